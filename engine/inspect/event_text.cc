#include "inspect/event_text.h"

#include "inspect/inspector_rows.h"
#include "stage_route.h"

namespace varnel::inspect {

namespace {

using port::Activity;
using port::Block;
using port::EventKind;

std::string ObjectText(const RunHistory& h, port::ObjectId id) {
  const ObjectInfo* o = h.FindObject(id);
  return o ? ObjectLabel(o->tag, o->name) : "对象 #" + std::to_string(id);
}

const char* ActivityText(Activity a) {
  switch (a) {
    case Activity::kStarting:
      return "启动";
    case Activity::kPacing:
      return "传送前停顿";
    case Activity::kProducing:
      return "生成数据";
    case Activity::kWaiting:
      return "等待";
    case Activity::kTransferring:
      return "传送";
    case Activity::kPublishing:
      return "更新窗口";
  }
  return "";
}

}  // namespace

std::string DescribeEvent(const port::Event& e, const RunHistory& h) {
  std::string who = h.WorkerName(e.worker);
  if (who.empty()) who = "线程 #" + std::to_string(e.worker);
  const std::string item = "数据项 #" + std::to_string(e.item);
  switch (e.kind) {
    case EventKind::kWorkerCreated:
      return "创建线程 " + who;
    case EventKind::kActivity:
      return who + " 开始" + ActivityText(static_cast<Activity>(e.detail));
    case EventKind::kBlock:
      switch (static_cast<Block>(e.detail)) {
        case Block::kRunning:
          return who + " 运行";
        case Block::kStarting:
          return who + " 等待第一次运行";
        case Block::kSleeping:
          return who + " 休眠";
        case Block::kSemaphore:
        case Block::kMutex:
          return who + " 等待 " + ObjectText(h, e.object);
        case Block::kViewCall:
          return who + " 等待窗口更新";
        case Block::kIo:
          return who + " 读取输入文件";
        case Block::kSuspended:
          return who + " 停在暂停处";
        case Block::kExited:
          return who + " 已结束";
      }
      break;
    case EventKind::kTook:
      return who + " 取得 " + ObjectText(h, e.object);
    case EventKind::kGaveBack:
      return who + " 归还 " + ObjectText(h, e.object);
    case EventKind::kRefused:
      return who + " 归还 " + ObjectText(h, e.object) + " 被拒绝（已是最大值）";
    case EventKind::kCallPosted:
      return who + " 请窗口更新";
    case EventKind::kCallDone:
      return "窗口已为 " + who + " 更新";
    case EventKind::kCallDropped:
      return who + " 的窗口更新被取消";
    case EventKind::kSuspended:
      return who + " 被暂停";
    case EventKind::kResumed:
      return who + " 继续";
    case EventKind::kStopped:
      return who + " 被结束";
    case EventKind::kExited:
      return who + " 退出";
    case EventKind::kItemEntered:
    case EventKind::kItemLeft: {
      const char* buffer = e.value >= 0 && e.value < kBufferCount
                               ? BufferName(static_cast<BufferId>(e.value))
                               : "?";
      return item + (e.kind == EventKind::kItemEntered ? " 进入 " : " 离开 ") +
             buffer;
    }
  }
  return who;
}

}  // namespace varnel::inspect
