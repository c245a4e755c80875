/*
 * Turns one recorded event into a sentence by joining the worker's name, a phrase chosen by the
 * event's kind and, where it applies, an object, activity, item or buffer. Names come from the
 * RunHistory passed in, so the history should have observed the objects and consumed the worker's
 * creation first; otherwise plain numbers stand in for them. The meaning of `detail` and `value`
 * depends on the kind, which is why they are cast only inside the matching case.
 */
#include "inspect/event_text.h"

#include "inspect/inspector_rows.h"
#include "stage_route.h"

namespace varnel::inspect {

namespace {

using port::Activity;
using port::Block;
using port::EventKind;

// An object the history has not learned from a snapshot is still named, by its id: id 12 gives
// "object #12".
std::string ObjectText(const RunHistory& h, port::ObjectId id,
                       Language language) {
  const ObjectInfo* o = h.FindObject(id);
  return o ? ObjectLabel(o->tag, o->name, language)
           : Say(language, "对象 #", "object #") + std::to_string(id);
}

const char* ActivityText(Activity a, Language language) {
  switch (a) {
    case Activity::kStarting:
      return Say(language, "启动", "starting");
    case Activity::kPacing:
      return Say(language, "传送前停顿", "pausing before transfer");
    case Activity::kProducing:
      return Say(language, "生成数据", "producing an item");
    case Activity::kWaiting:
      return Say(language, "等待", "waiting");
    case Activity::kTransferring:
      return Say(language, "传送", "transferring");
    case Activity::kPublishing:
      return Say(language, "更新窗口", "updating the window");
  }
  // Reached only when the event's number matches no enumerator, since the switch has no default.
  return "";
}

}  // namespace

std::string DescribeEvent(const port::Event& e, const RunHistory& h,
                          Language language) {
  // Returns std::string because the phrases are joined with +, which two bare character pointers
  // do not allow.
  const auto say = [language](const char* chinese, const char* english) {
    return std::string(Say(language, chinese, english));
  };
  std::string who = h.WorkerName(e.worker);
  // WorkerName gives an empty string for a worker the history does not track; worker 7 then reads
  // "thread #7".
  if (who.empty()) who = say("线程 #", "thread #") + std::to_string(e.worker);
  const std::string item = say("数据项 #", "item #") + std::to_string(e.item);
  // A lambda, so the object is looked up only for the kinds that mention one.
  const auto object = [&] { return ObjectText(h, e.object, language); };
  switch (e.kind) {
    case EventKind::kWorkerCreated:
      return say("创建线程 ", "thread created: ") + who;
    case EventKind::kActivity:
      return who + say(" 开始", " starts ") +
             ActivityText(static_cast<Activity>(e.detail), language);
    case EventKind::kBlock:
      // A block value outside the enum leaves the inner switch and ends at the final return, which
      // gives the worker's name alone.
      switch (static_cast<Block>(e.detail)) {
        case Block::kRunning:
          return who + say(" 运行", " runs");
        case Block::kStarting:
          return who +
                 say(" 等待第一次运行", " waits to run for the first time");
        case Block::kSleeping:
          return who + say(" 休眠", " sleeps");
        case Block::kSemaphore:
        case Block::kMutex:
          return who + say(" 等待 ", " waits for ") + object();
        case Block::kViewCall:
          return who + say(" 等待窗口更新", " waits for the window to update");
        case Block::kIo:
          return who + say(" 读取输入文件", " reads the input file");
        case Block::kSuspended:
          return who + say(" 停在暂停处", " is held by Pause");
        case Block::kExited:
          return who + say(" 已结束", " has ended");
      }
      break;
    case EventKind::kTook:
      return who + say(" 取得 ", " takes ") + object();
    case EventKind::kGaveBack:
      return who + say(" 归还 ", " gives back ") + object();
    case EventKind::kRefused:
      return who + say(" 归还 ", " gives back ") + object() +
             say(" 被拒绝（已是最大值）", ", refused (already at its maximum)");
    case EventKind::kCallPosted:
      return who + say(" 请窗口更新", " asks the window to update");
    // Here the worker stands in the middle or at a different end in each language, so the whole
    // sentence is chosen instead of a suffix.
    case EventKind::kCallDone:
      return language == Language::kEnglish ? "window updated for " + who
                                            : "窗口已为 " + who + " 更新";
    case EventKind::kCallDropped:
      return language == Language::kEnglish
                 ? "window update of " + who + " cancelled"
                 : who + " 的窗口更新被取消";
    case EventKind::kSuspended:
      return who + say(" 被暂停", " is suspended");
    case EventKind::kResumed:
      return who + say(" 继续", " continues");
    case EventKind::kStopped:
      return who + say(" 被结束", " is ended");
    case EventKind::kExited:
      return who + say(" 退出", " exits");
    case EventKind::kItemEntered:
    case EventKind::kItemLeft: {
      // The range is tested before the cast. RunHistory ignores such a value when it updates its
      // buffers but still keeps the event, so the text has to cope with it.
      const char* buffer = e.value >= 0 && e.value < kBufferCount
                               ? BufferName(static_cast<BufferId>(e.value))
                               : "?";
      return item +
             (e.kind == EventKind::kItemEntered ? say(" 进入 ", " enters ")
                                                : say(" 离开 ", " leaves ")) +
             buffer;
    }
  }
  return who;
}

}  // namespace varnel::inspect
