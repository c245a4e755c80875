/*
 * Turns the arguments after "check" into a CheckCommand, then runs it: the run file is loaded, its
 * protocol, threads and capacities go to the checker, and the verdict comes back as text or JSON
 * with an exit status. ReadCheckCommand looks at the arguments alone and opens no file.
 * RunCheckCommand does not repeat its range check on the seconds. Neither prints; the caller
 * writes the returned strings.
 */
#include "app/check_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdlib>
#include <variant>

#include "check/checker.h"
#include "check/verdict_text.h"
#include "simulation/run_file.h"
#include "stage_route.h"

namespace varnel::ui {

namespace {

constexpr const char* kCheckUsage =
    "用法：varnel check 文件 [--seconds N] [--json] [--counterexample 输出文件]\n"
    "检查运行文件中的配置与协议：所有线程可能的执行顺序里，是否会死锁、\n"
    "两个转移是否会同时作用于同一缓冲区（竞争）、是否有被拒绝的释放。\n"
    "\n"
    "选项：\n"
    "  --seconds N             最多检查 N 秒（默认 10，1 到 3600）\n"
    "  --json                  以一个 JSON 对象输出结论\n"
    "  --counterexample 文件   把找到的调度写成运行文件，可载入后逐步重放\n"
    "\n"
    "退出状态：0 已穷尽检查，没有问题；1 找到问题；\n"
    "          3 未能穷尽，也没有找到问题；2 文件或命令行有误。\n";

const char* KindName(check::ProblemKind k) {
  switch (k) {
    case check::ProblemKind::kDeadlock:
      return "deadlock";
    case check::ProblemKind::kLockCycle:
      return "lock-cycle";
    case check::ProblemKind::kRace:
      return "race";
    case check::ProblemKind::kRefusedRelease:
      return "refused-release";
    case check::ProblemKind::kNone:
      break;
  }
  // Reached for kNone, so the JSON of a run without a problem still has the key "problem", with
  // the value "none".
  return "none";
}

// The object as the layer names it: "Buffer1.emptySlots", "Buffer1.lock".
QString ObjectName(const check::ObjectRef& o) {
  if (o.kind == check::ObjectKind::kLock) {
    return QString::fromUtf8(BufferName(o.buffer)) + ".lock";
  }
  return QString::fromStdString(SemaphoreName(
      o.buffer, o.kind == check::ObjectKind::kFullSlots ? SlotKind::kFullSlots
                                                         : SlotKind::kEmptySlots));
}

QByteArray VerdictJson(const check::Verdict& v, const std::string& text) {
  QJsonObject o;
  const bool problem = v.problem.kind != check::ProblemKind::kNone;
  // A found problem outranks the exhaustive flag: a search that was not exhaustive but found a
  // deadlock is "problem", not "not-exhaustive".
  o["verdict"] = problem        ? "problem"
                 : v.exhaustive ? "clean"
                                : "not-exhaustive";
  o["exhaustive"] = v.exhaustive;
  o["problem"] = KindName(v.problem.kind);
  // QJsonValue keeps such a count as a double; whole numbers are exact up to 2^53.
  o["states"] = static_cast<double>(v.states);
  o["scheduleLength"] = static_cast<int>(v.schedule.size());
  o["seconds"] = v.seconds;
  o["search"] = v.search == check::SearchKind::kExhaustive ? "breadth-first"
                                                           : "random";
  // These two keys exist only after a random search, so a reader of the JSON must look at "search"
  // first.
  if (v.search == check::SearchKind::kRandom) {
    o["schedulesTried"] = static_cast<double>(v.schedulesTried);
    o["seed"] = static_cast<double>(v.seed);
  }
  QJsonArray workers, objects;
  for (const check::WorkerRef& w : v.problem.workers) {
    workers.append(QString::fromStdString(check::WorkerText(w)));
  }
  for (const check::ObjectRef& x : v.problem.objects) {
    objects.append(ObjectName(x));
  }
  o["workers"] = workers;
  o["objects"] = objects;
  o["text"] = QString::fromStdString(text);
  return QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
}

// The run of `script` held to the schedule the checker found: the same
// configuration and protocol, no commands (the schedule ends in the
// problem, where the run stands), the moves in order.
replay::RunScript WithSchedule(const replay::RunScript& script,
                               const check::Verdict& v) {
  replay::RunScript out;
  out.config = script.config;
  // The loaded file may carry a schedule of its own; without this the checker's moves would be
  // appended after it.
  out.config.schedule.clear();
  for (const check::ScheduleMove& m : v.schedule) {
    out.config.schedule.push_back({m.worker.stage, m.worker.slot});
  }
  return out;
}

}  // namespace

const char* CheckUsage() { return kCheckUsage; }

// The first bad argument ends the reading with command left empty, which is how the caller
// recognises a refusal.
CheckCommandRead ReadCheckCommand(const std::vector<std::string>& args) {
  CheckCommandRead r;
  CheckCommand c;
  bool haveFile = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      c.help = true;
    } else if (a == "--json") {
      c.json = true;
    } else if (a == "--seconds" || a == "--counterexample") {
      if (i + 1 == args.size()) {
        r.error = "选项“" + a + "”缺少参数";
        return r;
      }
      // The value is consumed whatever it looks like, so "--seconds -5" fails the range test below
      // rather than being reported as an unknown option.
      const std::string& value = args[++i];
      if (a == "--counterexample") {
        c.counterexample = value;
        continue;
      }
      char* end = nullptr;
      const double s = std::strtod(value.c_str(), &end);
      // strtod stops at the first character it cannot use: "10s" leaves end at 's' and is refused,
      // while "1e2" is accepted as 100. An empty value leaves end on the terminator, hence its own
      // test. The negated range also refuses NaN, for which both comparisons are false.
      if (value.empty() || *end != '\0' || !(s >= 1 && s <= 3600)) {
        r.error = "“--seconds”应是 1 到 3600 之间的秒数：“" + value + "”";
        return r;
      }
      c.seconds = s;
    } else if (!a.empty() && a[0] == '-') {
      r.error = "未知选项“" + a + "”";
      return r;
    } else if (haveFile) {
      r.error = "多余的参数“" + a + "”";
      return r;
    } else {
      c.file = a;
      // A flag rather than a test of c.file, because an empty argument also counts as the file
      // name.
      haveFile = true;
    }
  }
  // --help stands without a file, but the other arguments were still read: "--help --x" has
  // already been refused.
  if (!haveFile && !c.help) {
    r.error = "缺少要检查的运行文件";
    return r;
  }
  r.command = c;
  return r;
}

CheckOutcome RunCheckCommand(const CheckCommand& command) {
  CheckOutcome out;
  if (command.help) {
    out.out = kCheckUsage;
    out.status = kCheckClean;
    return out;
  }
  const auto loaded = LoadRunFile(QString::fromStdString(command.file));
  // The variant holds either the reason for a failure or the script, so std::get below cannot
  // throw once this branch has returned.
  if (const QString* reason = std::get_if<QString>(&loaded)) {
    out.err = "varnel check：" + reason->toStdString() + "\n";
    out.status = kCheckBadInput;
    return out;
  }
  const replay::RunScript& script = std::get<replay::RunScript>(loaded);
  check::CheckRequest request;
  request.protocol = script.config.protocol;
  request.threads = script.config.threads;
  request.capacities = script.config.capacities;
  // Only the time limit comes from the command; the other bounds keep their defaults.
  check::SearchBounds bounds;
  bounds.seconds = command.seconds;
  const check::Verdict v = check::Check(request, bounds);
  const std::string text =
      check::VerdictText(v, request.protocol, Language::kChinese);
  const bool problem = v.problem.kind != check::ProblemKind::kNone;
  if (command.counterexample) {
    // Having nothing to write is no failure: the message goes to err, and the verdict and its
    // status are still returned.
    if (!problem) {
      out.err = "varnel check：没有找到问题，未写出调度\n";
    } else if (auto failed = SaveRunFile(
                   WithSchedule(script, v),
                   QString::fromStdString(*command.counterexample))) {
      out.err = "varnel check：" + failed->toStdString() + "\n";
      // A failed write replaces the verdict: out stays empty and the status is 2, although a
      // problem was found.
      out.status = kCheckBadInput;
      return out;
    }
  }
  out.out = command.json ? VerdictJson(v, text).toStdString() : text + "\n";
  out.status = problem        ? kCheckProblem
               : v.exhaustive ? kCheckClean
                              : kCheckNotExhaustive;
  return out;
}

}  // namespace varnel::ui
