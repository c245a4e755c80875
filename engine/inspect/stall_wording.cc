/*
 * Turns a finished stall analysis into text by joining fragments in one language; no stall is
 * worked out here. StallText sets the order: each cycle, each missing signal, then one structural
 * sentence made of causes, chain clauses and cut-off stages, with refusals last. The clause
 * builders return fragments without a full stop, which StructuralSentence joins and closes, while
 * the other sentence builders return whole sentences. Each language has its own clause builder
 * because word order and plurals differ, so a new clause kind needs a case in both.
 */
#include "inspect/stall_wording.h"

#include <algorithm>
#include <string>
#include <vector>

#include "protocol.h"
#include "stage_route.h"

namespace varnel::inspect {

namespace {

// In English the last gap becomes " and ": Put, Move1, Get gives "Put, Move1 and Get", and two
// names give "Put and Move1". An empty list gives an empty string, which the clause builders test
// to leave out a side nobody waits on.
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

// The vector keeps pointers and copies no text, so what StageName returns must outlive it.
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
  // From step 2 on a clause follows from an earlier one, and the wording marks that with "也".
  const bool later = c.step >= 2;
  switch (c.kind) {
    case StallClause::Kind::kZeroCapacity:
    // Both kinds can strand two sides at once, producers without a place and consumers without an
    // item. Each side becomes a part of its own, so an empty side leaves neither a stray comma nor
    // a sentence without a subject.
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
        // A state already reached is told without `lead`; only the form still to come has a place
        // in the sequence.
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
      // Dropping `lead` loses nothing here: StructuralSentence gives one only to steps above 1.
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
  // The verb agrees with the number of buffers, while `wait` below agrees with the number of
  // stages; one clause may need "are" for the first and "waits" for the second.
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
        // Only the present form depends on how many wait; "will wait" fits one stage or several.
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
      // The two kinds differ only in these words, so one set of sentences serves both; a new
      // wording must read well with either pair.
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
  // Without this the code below would still return a lone full stop for an analysis that has
  // nothing to tell.
  if (!a.HasStall()) return std::string();
  int maxStep = 0;
  // The deepest step is needed before the first clause is worded, since "finally" may go only to
  // that one.
  for (const StallClause& c : a.chain) maxStep = std::max(maxStep, c.step);

  std::string chain;
  int ledStep = 1;  // the deepest step that already opened with a lead
  for (const StallClause& c : a.chain) {
    // A capacity of 0 is a cause, not a step of the chain.
    const bool toCome =
        !c.present && c.kind != StallClause::Kind::kZeroCapacity;
    std::string lead;
    // A lead opens a step once, however many clauses share it. Clauses still to come at steps 1,
    // 2, 2, 3 get "", "then ", "", "finally ". With steps 1 and 2 alone, step 2 gets "then ",
    // because a chain needs three steps before "finally" is used.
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
  // Cut-off stages come after a semicolon, since they are not a further step of the chain; with no
  // chain they open this part and need no separator.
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

  // Built after the chain but placed before it, with a colon between: "Get has no threads: once
  // Buffer4 is full, ...". Without causes the colon goes too.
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

// "Buffer1 的锁", "a free place of Buffer1".
std::string ObjectPhrase(const StallObject& o, Language language) {
  const std::string b = BufferName(o.buffer);
  const bool en = language == Language::kEnglish;
  switch (o.kind) {
    case port::ObjectKind::kFreePlaces:
      return en ? "a free place of " + b : b + " 的空位";
    case port::ObjectKind::kFilledPlaces:
      return en ? "an item of " + b : b + " 的数据";
    // Every kind other than the two slot counts is worded as the buffer's lock.
    default:
      return en ? "the lock of " + b : b + " 的锁";
  }
}

std::string JoinTexts(const std::vector<std::string>& texts,
                      Language language) {
  // These pointers reach into `texts`, which must stay unchanged until JoinNames has copied them
  // into its result.
  std::vector<const char*> names;
  for (const std::string& t : texts) names.push_back(t.c_str());
  return JoinNames(names, language);
}

// "Put #1 持有 Buffer1 的锁，等待 Buffer1 的空位；Move1 #1、Move1 #2 等待
// Buffer1 的锁：互相等待，永远不会继续。"
std::string CycleSentence(const DeadlockCycle& c, Language language) {
  const bool en = language == Language::kEnglish;
  std::string out;
  // Each party gives one part: who, what they hold if anything, and the one object they wait for.
  // The closing words are added once, after the last party.
  for (const CycleParty& p : c.parties) {
    if (!out.empty()) out += Say(language, "；", "; ");
    const bool many = p.workers.size() > 1;
    out += JoinTexts(p.workers, language);
    std::vector<std::string> held;
    for (const StallObject& o : p.holds)
      held.push_back(ObjectPhrase(o, language));
    // A party that holds nothing skips this, so the text runs straight from the workers to the
    // wait and no dangling "and" is left.
    if (!held.empty())
      out += en ? (many ? " hold " : " holds ") + JoinTexts(held, language) +
                      " and"
                : " 持有 " + JoinTexts(held, language) + "，";
    // In Chinese the space before the verb is needed only after a worker's name; after "，" there
    // is none.
    out += en ? (many ? " wait for " : " waits for ")
              : (held.empty() ? " 等待 " : "等待 ");
    out += ObjectPhrase(p.waitsFor, language);
  }
  return out + Say(language, "：互相等待，永远不会继续。",
                   ": they wait for each other and will never go on.");
}

std::string StageList(const std::vector<StageId>& stages, Language language) {
  return JoinNames(StageNames(stages), language);
}

// "Move3 的协议里没有 V(Buffer4.fullSlots)：Get 永远得不到数据。"
std::string MissingSentence(const MissingSignal& m, Language language) {
  // This one flag picks the operation that is lacking and what the waiting stages go without, so
  // the two halves of the sentence cannot disagree: filled slots go with "an item", empty slots
  // with "a free place".
  const bool full = m.semaphore.slotKind == SlotKind::kFullSlots;
  const std::string v = OperationText(
      {full ? OperationKind::kSignalFilled : OperationKind::kSignalFree,
       m.semaphore.buffer});
  const std::string lacking = StageList(m.stages, language);
  const std::string waiting = StageList(m.waiting, language);
  if (language != Language::kEnglish)
    return lacking + " 的协议里没有 " + v + "：" + waiting +
           (full ? " 永远得不到数据。" : " 永远得不到空位。");
  // The stages that lack the operation and the stages that wait are counted apart, as either group
  // may be single while the other is not.
  const bool many = m.stages.size() > 1;
  const bool manyWait = m.waiting.size() > 1;
  return std::string(many ? "The protocols of " : "The protocol of ") +
         lacking + (many ? " have no " : " has no ") + v + ": " + waiting +
         (manyWait ? " never get " : " never gets ") +
         (full ? "an item." : "a free place.");
}

// "Get #1 的 V(Buffer4.emptySlots) 被拒绝：Buffer4.emptySlots 已是最大值 10。"
std::string RefusedSentence(const RefusedRelease& r, Language language) {
  const bool en = language == Language::kEnglish;
  const bool lock = r.object.kind == port::ObjectKind::kBufferLock;
  // For a lock this falls through to kFullSlots, which has no effect: the operation tests `lock`
  // first, and the lock's sentence returns before `slots` is used again.
  const SlotKind slots = r.object.kind == port::ObjectKind::kFreePlaces
                             ? SlotKind::kEmptySlots
                             : SlotKind::kFullSlots;
  const Operation op{lock ? OperationKind::kUnlock
                     : slots == SlotKind::kEmptySlots
                         ? OperationKind::kSignalFree
                         : OperationKind::kSignalFilled,
                     r.object.buffer};
  const std::string times = std::to_string(r.times);
  // The count is told only from the second refusal on: 3 gives "was refused 3 times: ", 1 gives
  // "was refused: ".
  std::string out =
      r.worker + (en ? "'s " : " 的 ") + OperationText(op) +
      (en ? (r.times > 1 ? " was refused " + times + " times: "
                         : " was refused: ")
          : (r.times > 1 ? " 被拒绝 " + times + " 次：" : " 被拒绝："));
  // An unlock is refused over ownership, not over a count, so it is explained without `maximum`,
  // which RefusedReleases sets to 0 for a lock.
  if (lock)
    return out +
           (en ? "it does not hold " + ObjectPhrase(r.object, language) + "."
               : "它并不持有 " + ObjectPhrase(r.object, language) + "。");
  const std::string name = SemaphoreName(r.object.buffer, slots);
  const std::string max = std::to_string(r.maximum);
  return out + (en ? name + " is already at its maximum of " + max + "."
                   : name + " 已是最大值 " + max + "。");
}

}  // namespace

std::string StallText(const StallAnalysis& a, Language language) {
  // Sentences follow each other directly in Chinese, after a space in
  // English.
  const auto append = [&](std::string& text, const std::string& sentence) {
    if (sentence.empty()) return;
    if (!text.empty() && language == Language::kEnglish) text += " ";
    text += sentence;
  };
  std::string refusals;
  for (const RefusedRelease& r : a.refused)
    append(refusals, RefusedSentence(r, language));
  std::string text;
  // With no run the cycles, missing signals and chain are passed over, but refusals are still
  // told.
  if (a.noRun) {
    text = Say(language, "没有正在运行的线程。", "No thread is running.");
    append(text, refusals);
    return text;
  }
  // Gathered apart from `text` because it is either the whole message or an addition to the pause
  // sentence.
  std::string stall;
  for (const DeadlockCycle& c : a.deadlocks)
    append(stall, CycleSentence(c, language));
  for (const MissingSignal& m : a.missingSignals)
    append(stall, MissingSentence(m, language));
  append(stall, StructuralSentence(a, language));
  // A pause is named first, since it holds the threads whatever else is wrong; a stall found
  // beside it is added and not replaced. The "No stall" sentence is kept for runs that are not
  // paused.
  if (a.paused) {
    const std::string live = std::to_string(a.liveWorkers);
    text = language == Language::kEnglish
               ? "The run is paused: all " + live +
                     " threads are suspended and go on only after Continue."
               : "运行已暂停：全部 " + live +
                     " 个线程都已挂起，按“继续”后才会接着运行。";
    if (!stall.empty()) text += Say(language, "此外，", " Also, ") + stall;
  } else {
    text = !stall.empty()
               ? stall
               : Say(language, "没有停滞：每个等待的线程都会被其他线程唤醒。",
                     "No stall: every waiting thread will be woken by another "
                     "thread.");
  }
  // Refusals close the text in every case, even after "No stall", as a refused give-back need not
  // stop anything.
  append(text, refusals);
  return text;
}

}  // namespace varnel::inspect
