/*
 * Words a verdict as a sentence in English or, for any other language value, in Chinese.
 * VerdictText picks the sentence: a found problem gets a heading with its step number and then its
 * description, otherwise the text says how far the search came. Descriptions of a deadlock are
 * drawn from the recorded worker positions, those of a circle or a race from the problem's own
 * workers and objects, and a refused release needs both. The helpers return fragments without
 * articles or final punctuation, which the callers supply.
 */
#include "check/verdict_text.h"

#include <cstdio>

#include "stage_route.h"

namespace varnel::check {

namespace {

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The workers of `list` joined: "Move1 #1、Move1 #2" or "Move1 #1 and
// Move1 #2".
std::string JoinWorkers(const std::vector<WorkerRef>& list,
                        Language language) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) {
      if (language == Language::kEnglish) {
        // Only the last name is joined with "and", so three workers read "A, B and C".
        out += i + 1 == list.size() ? " and " : ", ";
      } else {
        out += "、";
      }
    }
    out += WorkerText(list[i]);
  }
  return out;
}

// The problem itself does not say which operation a worker stands at, so this is looked up in the
// positions. The protocol must be the one the model was built from, since the position is an index
// into its operations. A worker that is not listed, or an index out of range, gives an empty text.
std::string OperationAt(const Verdict& v, const Protocol& protocol,
                        const WorkerRef& w) {
  for (const WorkerPosition& p : v.positions) {
    if (p.worker == w) {
      const auto& ops = protocol.stage(w.stage).operations;
      if (p.operation >= 0 && p.operation < static_cast<int>(ops.size())) {
        return OperationText(ops[p.operation]);
      }
    }
  }
  return "";
}

// One clause per group of waiters: those that own something each get
// their own, those that only wait are grouped by what they wait for.
// Where locks are held, only the holders and those waiting for a lock
// are named: the others only wait for the items the knot holds back.
std::string WaitsText(const Verdict& v, Language language) {
  const bool en = language == Language::kEnglish;
  std::vector<std::string> clauses;
  std::vector<bool> done(v.positions.size(), false);
  bool knot = false;
  for (const WorkerPosition& p : v.positions) {
    // One waiting worker that owns a lock is enough to switch to the shorter account.
    knot = knot || (p.waits && !p.owns.empty());
  }
  for (std::size_t i = 0; i < v.positions.size(); ++i) {
    const WorkerPosition& p = v.positions[i];
    // Marking them done before the grouping pass is what leaves them out of the text.
    if (knot && p.owns.empty() && !p.waitsForOwnedLock) done[i] = true;
  }
  for (std::size_t i = 0; i < v.positions.size(); ++i) {
    const WorkerPosition& p = v.positions[i];
    // Holders come first and are never grouped, since each may hold something different. Marking
    // them done keeps the grouping pass from naming them again.
    if (!p.waits || p.owns.empty()) continue;
    done[i] = true;
    std::string held;
    for (std::size_t k = 0; k < p.owns.size(); ++k) {
      // The article is repeated here because ObjectText gives none: "lock of X and the lock of Y".
      if (k > 0) held += en ? " and the " : "和";
      held += ObjectText(p.owns[k], language);
    }
    clauses.push_back(en ? WorkerText(p.worker) + " holds the " + held +
                               " and waits for the " +
                               ObjectText(p.waitsFor, language)
                         : WorkerText(p.worker) + " 持有 " + held + "，等待 " +
                               ObjectText(p.waitsFor, language));
  }
  for (std::size_t i = 0; i < v.positions.size(); ++i) {
    const WorkerPosition& p = v.positions[i];
    if (!p.waits || done[i]) continue;
    std::vector<WorkerRef> group;
    // Starts at i, so the group has at least the worker at i, and waiters before it are already
    // done. Marking members as they are found gives each waited-for object one clause, placed
    // where its first waiter stands.
    for (std::size_t j = i; j < v.positions.size(); ++j) {
      const WorkerPosition& q = v.positions[j];
      if (q.waits && !done[j] && q.waitsFor == p.waitsFor) {
        group.push_back(q.worker);
        done[j] = true;
      }
    }
    const std::string who = JoinWorkers(group, language);
    // The verb follows the group's size: one worker "waits", two or more "wait".
    clauses.push_back(en ? who + (group.size() > 1 ? " wait" : " waits") +
                               " for the " + ObjectText(p.waitsFor, language)
                         : who + " 等待 " + ObjectText(p.waitsFor, language));
  }
  std::string out;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    if (i > 0) out += en ? "; " : "；";
    out += clauses[i];
  }
  return out;
}

}  // namespace

std::string WorkerText(const WorkerRef& w) {
  // Slots count from 0 but are shown from 1.
  return std::string(StageName(w.stage)) + " #" + std::to_string(w.slot + 1);
}

// The English text has no article, so that callers can put "the" before it or join several. Places
// and items are plural and a lock is singular, which the sentences around them must match.
std::string ObjectText(const ObjectRef& o, Language language) {
  const std::string b = BufferName(o.buffer);
  const bool en = language == Language::kEnglish;
  switch (o.kind) {
    case ObjectKind::kEmptySlots:
      return en ? "free places of " + b : b + " 的空位";
    case ObjectKind::kFullSlots:
      return en ? "items of " + b : b + " 的数据";
    case ObjectKind::kLock:
      break;
  }
  return en ? "lock of " + b : b + " 的锁";
}

std::string GroupedNumber(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
    // with 6 left and one with 3 left, giving 1,234,567. The test on i keeps 123456 from starting
    // with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The problem's lists must be filled as ProblemIn fills them, because entries are read without
// checking sizes. For a deadlock or a refused release the positions must also belong to the
// problem state; without them the waits or the operation would be missing from the sentence.
std::string ProblemDescription(const Verdict& v, const Protocol& protocol,
                        Language language) {
  const bool en = language == Language::kEnglish;
  const Problem& p = v.problem;
  switch (p.kind) {
    case ProblemKind::kNone:
      return "";
    case ProblemKind::kDeadlock:
      return WaitsText(v, language) +
             (en ? ": they wait for each other and will never go on."
                 : "：互相等待，永远不会继续。");
    case ProblemKind::kLockCycle: {
      std::string out;
      for (std::size_t i = 0; i < p.workers.size(); ++i) {
        // The next worker in the list holds the lock this one waits for, and the remainder closes
        // the circle: with three workers the last one (i = 2) is followed by worker 0.
        const WorkerRef& next = p.workers[(i + 1) % p.workers.size()];
        if (i > 0) out += en ? "; " : "；";
        out += en ? WorkerText(p.workers[i]) + " waits for the " +
                        ObjectText(p.objects[i], language) + ", held by " +
                        WorkerText(next)
                  : WorkerText(p.workers[i]) + " 等待 " +
                        ObjectText(p.objects[i], language) + "，它由 " +
                        WorkerText(next) + " 持有";
      }
      return out + (en ? ": a circle of lock waits that never ends, while "
                         "the other threads still run."
                       : "：锁的等待成环，永远不会解开，其他线程仍在运行。");
    }
    case ProblemKind::kRace: {
      // The object is stored as a lock, but only its buffer is used here.
      const std::string b = BufferName(p.objects[0].buffer);
      return en ? WorkerText(p.workers[0]) + " and " +
                      WorkerText(p.workers[1]) + " transfer on " + b +
                      " at the same time, without its lock: both take the "
                      "same oldest item."
                : WorkerText(p.workers[0]) + " 和 " +
                      WorkerText(p.workers[1]) + " 同时在 " + b +
                      " 上转移数据，没有持有它的锁：两者取到同一个最旧的数据。";
    }
    case ProblemKind::kRefusedRelease: {
      // The worker was left at the refused operation, so its position names the release that
      // failed.
      const std::string op = OperationAt(v, protocol, p.workers[0]);
      const std::string who = WorkerText(p.workers[0]);
      // The flag tells which object is in objects[0]: a lock for an unlock by a worker that does
      // not own it, otherwise a semaphore at its maximum.
      if (p.notOwner) {
        return en ? who + " does " + op + " without owning the " +
                        ObjectText(p.objects[0], language) +
                        ": the release is refused."
                  : who + " 做 " + op + " 时并不持有 " +
                        ObjectText(p.objects[0], language) + "：释放被拒绝。";
      }
      return en ? who + " does " + op + " while the " +
                      ObjectText(p.objects[0], language) +
                      " are at their maximum: the release is refused."
                : who + " 做 " + op + " 时 " +
                      ObjectText(p.objects[0], language) +
                      " 已达最大值：释放被拒绝。";
    }
  }
  return "";
}

// A problem is reported before the search's extent is considered, since one found schedule settles
// the matter however little was searched. Only an exhaustive search without a problem is worded as
// a proof.
std::string VerdictText(const Verdict& v, const Protocol& protocol,
                        Language language) {
  const bool en = language == Language::kEnglish;
  // The number of moves up to the problem; 0 means the initial state already shows it.
  const std::string steps = std::to_string(v.schedule.size());
  switch (v.problem.kind) {
    case ProblemKind::kDeadlock:
      // The brackets are needed: + binds tighter than the conditional, so without them only the
      // Chinese heading would get the description.
      return (en ? "Deadlock found (step " + steps + "): "
                 : "找到死锁（第 " + steps + " 步）：") +
             ProblemDescription(v, protocol, language);
    case ProblemKind::kLockCycle:
      return (en ? "Circle of lock waits found (step " + steps + "): "
                 : "找到锁的循环等待（第 " + steps + " 步）：") +
             ProblemDescription(v, protocol, language);
    case ProblemKind::kRace:
      return (en ? "Race found (step " + steps + "): "
                 : "找到竞争（第 " + steps + " 步）：") +
             ProblemDescription(v, protocol, language);
    case ProblemKind::kRefusedRelease:
      return (en ? "Refused release found (step " + steps + "): "
                 : "找到被拒绝的释放（第 " + steps + " 步）：") +
             ProblemDescription(v, protocol, language);
    case ProblemKind::kNone:
      break;
  }
  if (v.exhaustive) {
    return en ? "All " + GroupedNumber(v.states) +
                    " states checked: no deadlock, no race, no refused "
                    "release."
              : "已检查全部 " + GroupedNumber(v.states) +
                    " 个状态：不会死锁，没有竞争，没有被拒绝的释放。";
  }
  // Handled ahead of the other limits because a user's stop says nothing about the size of the
  // state space.
  if (v.limit == Limit::kCancelled) {
    return en ? "Check stopped after " + GroupedNumber(v.states) +
                    " states: nothing found so far, which proves nothing."
              : "检查已停止（" + GroupedNumber(v.states) +
                    " 个状态）：到目前为止没有发现问题，但这不能说明没有问题。";
  }
  std::string why;
  switch (v.limit) {
    case Limit::kTime:
      why = en ? "did not fit the time bound" : "超出了时间限制";
      break;
    case Limit::kLockDepth:
      why = en ? "is unbounded (a lock is taken again and again)"
               : "没有上限（某个锁被反复获取）";
      break;
    // Stands for the memory bound, and also takes a verdict that names no limit.
    default:
      why = en ? "did not fit the memory bound" : "超出了内存限制";
      break;
  }
  // States come from an exhaustive search, schedules and seed from a random one. SearchRandomly
  // leaves `states` at 0, so its verdict must be given the exhaustive count, and the limit that
  // goes with it, for this sentence to describe both.
  return en ? "Not exhaustive: the state space " + why + " after " +
                  GroupedNumber(v.states) + " states; " +
                  GroupedNumber(v.schedulesTried) +
                  " random schedules (seed " + std::to_string(v.seed) +
                  ", " + Fixed(v.seconds, 1) +
                  " s) found nothing, which proves nothing."
            : "未能穷尽：状态空间" + why + "（已检查 " +
                  GroupedNumber(v.states) + " 个状态）；随机尝试了 " +
                  GroupedNumber(v.schedulesTried) + " 个调度（种子 " +
                  std::to_string(v.seed) + "，" + Fixed(v.seconds, 1) +
                  " 秒），没有发现问题，但这不能说明没有问题。";
}

}  // namespace varnel::check
