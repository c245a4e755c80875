#include "inspect/stall_wording.h"

#include <algorithm>
#include <string>
#include <vector>

#include "stage_route.h"

namespace varnel::inspect {

namespace {

std::string JoinNames(const std::vector<const char*>& names,
                      Language language = Language::kChinese) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      if (language == Language::kChinese)
        out += "、";
      else
        out += i + 1 == names.size() ? " and " : ", ";
    }
    out += names[i];
  }
  return out;
}

std::vector<const char*> StageNames(const std::vector<StageId>& stages) {
  std::vector<const char*> out;
  for (StageId s : stages) out.push_back(StageName(s));
  return out;
}

std::vector<const char*> BufferNames(const std::vector<BufferId>& buffers) {
  std::vector<const char*> out;
  for (BufferId b : buffers) out.push_back(BufferName(b));
  return out;
}

// One clause; `lead` is "随后 " or "最后 " or "".
std::string ClauseInChinese(const StallClause& c, const std::string& lead) {
  const std::string buffers = JoinNames(BufferNames(c.buffers));
  const std::string stages = JoinNames(StageNames(c.waiting));
  const bool later = c.step >= 2;
  switch (c.kind) {
    case StallClause::Kind::kZeroCapacity:
    case StallClause::Kind::kHeld: {
      std::vector<std::string> parts;
      const std::string producers = JoinNames(StageNames(c.noSpace));
      const std::string consumers = JoinNames(StageNames(c.noData));
      if (c.kind == StallClause::Kind::kZeroCapacity) {
        if (!producers.empty())
          parts.push_back(producers + " 的线程永远得不到空位");
        if (!consumers.empty())
          parts.push_back(consumers + " 的线程永远得不到数据");
      } else {
        const std::string holders = JoinNames(StageNames(c.holders));
        const char* from = c.present ? " 从此" : " 将";
        parts.push_back(c.present
                            ? buffers + " 的全部位置已被等待空位的 " + holders +
                                  " 线程占住"
                            : lead + buffers + " 的全部位置终将被等待空位的 " +
                                  holders + " 线程占住");
        if (!producers.empty())
          parts.push_back(producers + from + "一直等待空位");
        if (!consumers.empty())
          parts.push_back(consumers + from + "一直等待数据");
      }
      std::string out;
      for (const std::string& p : parts) out += (out.empty() ? "" : "，") + p;
      return out;
    }
    case StallClause::Kind::kFill:
      if (c.present)
        return buffers + " 已满，" + stages + (later ? " 也" : " ") +
               "从此一直等待空位";
      if (!later) return buffers + " 满后 " + stages + " 将一直等待空位";
      return lead + buffers + " 会填满，" + stages + " 也将一直等待空位";
    case StallClause::Kind::kDrain:
      if (c.present)
        return buffers + " 已空，" + stages + (later ? " 也" : " ") +
               "从此一直等待数据";
      if (!later) return buffers + " 被取空后 " + stages + " 将一直等待数据";
      return lead + buffers + " 会被取空，" + stages + " 也将一直等待数据";
  }
  return std::string();
}

// The same clause in English; `lead` is "then " or "finally " or "".
std::string ClauseInEnglish(const StallClause& c, const std::string& lead) {
  const Language en = Language::kEnglish;
  const std::string buffers = JoinNames(BufferNames(c.buffers), en);
  const std::string stages = JoinNames(StageNames(c.waiting), en);
  const std::string is = c.buffers.size() > 1 ? " are" : " is";
  // "Put waits", "Move1 and Move2 wait".
  const auto wait = [](const std::vector<StageId>& who) {
    return std::string(who.size() > 1 ? " wait" : " waits");
  };
  const bool later = c.step >= 2;
  switch (c.kind) {
    case StallClause::Kind::kZeroCapacity:
    case StallClause::Kind::kHeld: {
      std::vector<std::string> parts;
      const std::string producers = JoinNames(StageNames(c.noSpace), en);
      const std::string consumers = JoinNames(StageNames(c.noData), en);
      if (c.kind == StallClause::Kind::kZeroCapacity) {
        if (!producers.empty())
          parts.push_back("the threads of " + producers +
                          " never get a free place");
        if (!consumers.empty())
          parts.push_back("the threads of " + consumers + " never get an item");
      } else {
        const std::string holders = JoinNames(StageNames(c.holders), en);
        parts.push_back(c.present
                            ? "every place of " + buffers + " is taken by " +
                                  holders + " threads waiting for a free place"
                            : lead + "every place of " + buffers +
                                  " will be taken by " + holders +
                                  " threads waiting for a free place");
        const auto from = [&](const std::vector<StageId>& who) {
          return c.present ? wait(who) + " from now on for "
                           : std::string(" will wait forever for ");
        };
        if (!producers.empty())
          parts.push_back(producers + from(c.noSpace) + "a free place");
        if (!consumers.empty())
          parts.push_back(consumers + from(c.noData) + "an item");
      }
      std::string out;
      for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
      return out;
    }
    case StallClause::Kind::kFill:
    case StallClause::Kind::kDrain: {
      // A full buffer holds back its producers, an empty one its consumers.
      const bool fill = c.kind == StallClause::Kind::kFill;
      const std::string state = fill ? " full, " : " empty, ";
      const std::string want = fill ? "a free place" : "an item";
      if (c.present)
        return buffers + is + state + stages + (later ? " also" : "") +
               wait(c.waiting) + " from now on for " + want;
      if (!later)
        return "once " + buffers + is + state + stages +
               " will wait forever for " + want;
      return lead + buffers + (fill ? " will fill up, " : " will run empty, ") +
             stages + " will also wait forever for " + want;
    }
  }
  return std::string();
}

// Causes, then the chain, then the stages cut off on both sides.
std::string StructuralSentence(const StallAnalysis& a, Language language) {
  if (!a.HasStall()) return std::string();
  int maxStep = 0;
  for (const StallClause& c : a.chain) maxStep = std::max(maxStep, c.step);

  std::string chain;
  int ledStep = 1;  // the deepest step that already opened with a lead
  for (const StallClause& c : a.chain) {
    // A capacity of 0 is a cause, not a step of the chain.
    const bool toCome =
        !c.present && c.kind != StallClause::Kind::kZeroCapacity;
    std::string lead;
    if (toCome && c.step > ledStep) {
      lead = c.step == maxStep && maxStep >= 3
                 ? Say(language, "最后 ", "finally ")
                 : Say(language, "随后 ", "then ");
      ledStep = c.step;
    }
    if (!chain.empty()) chain += Say(language, "，", ", ");
    chain += language == Language::kEnglish ? ClauseInEnglish(c, lead)
                                            : ClauseInChinese(c, lead);
  }
  if (!a.cutOff.empty()) {
    if (!chain.empty()) chain += Say(language, "；", "; ");
    chain += JoinNames(StageNames(a.cutOff), language) +
             Say(language, " 前后都已断流，最终将一直等待数据或空位",
                 a.cutOff.size() > 1
                     ? " are cut off on both sides and will end up waiting "
                       "forever for an item or a free place"
                     : " is cut off on both sides and will end up waiting "
                       "forever for an item or a free place");
  }

  std::string causes;
  if (!a.noThreads.empty())
    causes =
        JoinNames(StageNames(a.noThreads), language) +
        Say(language, " 没有线程",
            a.noThreads.size() > 1 ? " have no threads" : " has no threads");
  if (!a.zeroCapacity.empty()) {
    if (!causes.empty()) causes += Say(language, "，", ", ");
    causes += JoinNames(BufferNames(a.zeroCapacity), language) +
              Say(language, " 容量为 0",
                  a.zeroCapacity.size() > 1 ? " have a capacity of 0"
                                            : " has a capacity of 0");
  }
  std::string sentence =
      (causes.empty() ? "" : causes + Say(language, "：", ": ")) + chain +
      Say(language, "。", ".");
  // An English sentence begins with a capital ("the threads of", "once").
  if (language == Language::kEnglish && !sentence.empty() &&
      sentence[0] >= 'a' && sentence[0] <= 'z')
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  return sentence;
}

}  // namespace

std::string StallText(const StallAnalysis& a, Language language) {
  if (a.noRun)
    return Say(language, "没有正在运行的线程。", "No thread is running.");
  const std::string structural = StructuralSentence(a, language);
  if (a.paused) {
    const std::string live = std::to_string(a.liveWorkers);
    std::string text =
        language == Language::kEnglish
            ? "The run is paused: all " + live +
                  " threads are suspended and go on only after Continue."
            : "运行已暂停：全部 " + live +
                  " 个线程都已挂起，按“继续”后才会接着运行。";
    if (!structural.empty())
      text += Say(language, "此外，", " Also, ") + structural;
    return text;
  }
  if (!structural.empty()) return structural;
  return Say(language, "没有停滞：每个等待的线程都会被其他线程唤醒。",
             "No stall: every waiting thread will be woken by another "
             "thread.");
}

}  // namespace varnel::inspect
