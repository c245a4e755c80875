/*
 * Turns a run script into JSON bytes and back, and moves those bytes to and from disk. On the way
 * in the bytes pass through Parse, whose helpers throw Invalid at the first thing they cannot
 * accept; ParseRunFile catches it, so a caller gets either a whole script or a reason, and
 * LoadRunFile adds the path to that reason. Fields are checked for shape as they are read;
 * Validate and replay::ProblemOf then judge the protocol and the finished script. RunFileBytes
 * writes the keys that Parse reads, so a new field has to be added to both.
 */
#include "simulation/run_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstdint>

#include "settings/app_language.h"
#include "input_file_check.h"
#include "protocol.h"
#include "stage_route.h"

namespace varnel::ui {

namespace {

using replay::Command;
using replay::RunScript;

// Written to each file and demanded back by Parse: a changed value makes the files saved so far
// unreadable.
constexpr const char* kFormat = "varnel-run";
// Integers a JSON number holds exactly.
constexpr double kLargestExact = 9007199254740992.0;  // 2^53

// Carries a reason from any depth of the parsing helpers up to ParseRunFile, where it is caught; a
// helper called outside that try block would let it escape.
struct Invalid {
  QString reason;
};

// A number arrives as a double, so it counts as whole when it equals its floor: 3.0 passes, 3.5 is
// refused. The bound of 2^53 also keeps the cast to 64 bits in range. A missing key gives an
// undefined value, which fails the first test and is reported as not an integer.
std::int64_t Integer(const QJsonValue& v, const QString& what) {
  if (!v.isDouble())
    throw Invalid{what + QCoreApplication::translate("Varnel", " 不是整数")};
  const double d = v.toDouble();
  if (d != std::floor(d) || std::fabs(d) > kLargestExact)
    throw Invalid{what +
                  QCoreApplication::translate("Varnel", " 不是可用的整数")};
  return static_cast<std::int64_t>(d);
}

// The range is tested before the cast, so 3000000000 is refused and not turned into some other
// int.
int SmallInteger(const QJsonValue& v, const QString& what) {
  const std::int64_t n = Integer(v, what);
  if (n < INT32_MIN || n > INT32_MAX)
    throw Invalid{what + QCoreApplication::translate("Varnel", " 超出范围")};
  return static_cast<int>(n);
}

// Takes a list of exactly N numbers; a shorter one is refused, so no stage or buffer is left at
// the zero `out` starts with. Only the shape is judged here: a negative number passes.
template <std::size_t N>
std::array<int, N> Integers(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  const QString what = QStringLiteral("“%1”").arg(QLatin1String(key));
  if (v.isUndefined())
    throw Invalid{QCoreApplication::translate("Varnel", "缺少“%1”")
                      .arg(QLatin1String(key))};
  if (!v.isArray() || v.toArray().size() != static_cast<qsizetype>(N))
    throw Invalid{
        what + QCoreApplication::translate("Varnel", " 应是 %1 个整数").arg(N)};
  std::array<int, N> out{};
  const QJsonArray a = v.toArray();
  for (std::size_t i = 0; i < N; ++i)
    out[i] = SmallInteger(a[static_cast<qsizetype>(i)], what);
  return out;
}

template <std::size_t N>
QJsonArray Array(const std::array<int, N>& values) {
  QJsonArray a;
  for (int v : values) a.append(v);
  return a;
}

// "protocol": {"Put": ["P(Buffer1.emptySlots)", ...], ...}, each stage
// optional (the standard order); "initial": {"Buffer1.fullSlots": 3, ...},
// naming only the semaphores that do not start at their default.
// "schedule": ["Put #1", "Move1 #2", ...], the order the workers move in;
// absent for a run that goes its own way.
std::vector<ScheduledMove> ParseSchedule(const QJsonObject& root) {
  std::vector<ScheduledMove> out;
  const QJsonValue value = root.value(QStringLiteral("schedule"));
  // An absent key gives an empty schedule, and RunFileBytes leaves the key out for an empty one,
  // so a free run survives saving and loading.
  if (value.isUndefined()) return out;
  if (!value.isArray())
    throw Invalid{QCoreApplication::translate(
        "Varnel", "“schedule” 应是线程名的列表，如 \"Put #1\"")};
  const QJsonArray moves = value.toArray();
  if (static_cast<std::size_t>(moves.size()) > replay::kMaxScheduleMoves)
    throw Invalid{QCoreApplication::translate("Varnel", "调度超过 %1 步")
                      .arg(replay::kMaxScheduleMoves)};
  // One or two digits without a leading zero: "Put #1" to "Put #99" match, "Put #0" and "Put #100"
  // do not. The pattern does not know how many workers the run has.
  static const QRegularExpression kName(
      QStringLiteral("^(Put|Move1|Move2|Move3|Move4|Get) #([1-9][0-9]?)$"));
  for (qsizetype i = 0; i < moves.size(); ++i) {
    const QRegularExpressionMatch m = kName.match(moves[i].toString());
    if (!moves[i].isString() || !m.hasMatch())
      throw Invalid{QCoreApplication::translate(
                        "Varnel", "调度的第 %1 步不是线程名，如 \"Put #1\"")
                        .arg(i + 1)};
    ScheduledMove move;
    // The pattern above spells the stage names out, and they must stay the ones StageName gives: a
    // name that matched there but is not found here would leave move.stage unset by this loop.
    for (StageId stage : kAllStages) {
      if (m.captured(1) == QLatin1String(StageName(stage))) move.stage = stage;
    }
    // The file counts workers from 1, a slot counts from 0: "Move1 #2" gives slot 1. RunFileBytes
    // adds the 1 back.
    move.slot = m.captured(2).toInt() - 1;
    out.push_back(move);
  }
  return out;
}

// Starts from the standard protocol and overwrites just what the file names. An unknown stage,
// operation or semaphore is refused, not skipped. Whether the operations fit together is left to
// the Validate call in Parse.
Protocol ParseProtocol(const QJsonObject& root) {
  Protocol p = StandardProtocol();
  const QJsonValue stages = root.value(QStringLiteral("protocol"));
  if (!stages.isUndefined() && !stages.isObject())
    throw Invalid{QCoreApplication::translate("Varnel", "“protocol” 应是对象")};
  // An undefined value becomes an empty object, so without the key the loop does nothing and the
  // standard order stands.
  const QJsonObject stageObject = stages.toObject();
  for (auto it = stageObject.begin(); it != stageObject.end(); ++it) {
    std::optional<StageId> stage;
    for (StageId s : kAllStages)
      if (it.key() == QLatin1String(StageName(s))) stage = s;
    if (!stage)
      throw Invalid{
          QCoreApplication::translate("Varnel", "协议里的阶段“%1”未知")
              .arg(it.key())};
    if (!it.value().isArray())
      throw Invalid{
          QCoreApplication::translate("Varnel", "“%1”的协议应是操作的列表")
              .arg(it.key())};
    const QJsonArray texts = it.value().toArray();
    StageProtocol& ops = p.stage(*stage);
    // A named stage is replaced whole: an empty list leaves it with no operations, not with the
    // standard ones.
    ops.operations.clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
      const std::string text = texts[i].toString().toStdString();
      const auto op = texts[i].isString() ? ParseOperation(text) : std::nullopt;
      if (!op)
        throw Invalid{QString::fromStdString(
            ProblemText(UnreadableOperation(*stage, static_cast<int>(i), text),
                        CurrentLanguage()))};
      ops.operations.push_back(*op);
    }
  }
  const QJsonValue initial = root.value(QStringLiteral("initial"));
  if (!initial.isUndefined() && !initial.isObject())
    throw Invalid{QCoreApplication::translate("Varnel", "“initial” 应是对象")};
  const QJsonObject initialObject = initial.toObject();
  for (auto it = initialObject.begin(); it != initialObject.end(); ++it) {
    const auto semaphore = ParseSemaphoreName(it.key().toStdString());
    if (!semaphore)
      throw Invalid{
          QCoreApplication::translate("Varnel", "初值里的信号量“%1”未知")
              .arg(it.key())};
    // The name picks both the buffer and one of its two semaphores: "Buffer1.fullSlots": 3 sets
    // fullSlots of Buffer1 and leaves its emptySlots alone.
    const int value =
        SmallInteger(it.value(), QStringLiteral("“%1”").arg(it.key()));
    InitialValues& v = p.initial[static_cast<int>(semaphore->buffer)];
    (semaphore->slotKind == SlotKind::kEmptySlots ? v.emptySlots
                                                  : v.fullSlots) = value;
  }
  return p;
}

// The format and version are settled before any content, so a foreign file is reported as such and
// not by the first field it lacks.
RunScript Parse(const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    throw Invalid{QCoreApplication::translate(
        "Varnel", "这不是 Varnel 的运行文件（不是有效的 JSON 对象）")};
  const QJsonObject root = doc.object();
  if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
    throw Invalid{
        QCoreApplication::translate("Varnel", "这不是 Varnel 的运行文件")};
  const QJsonValue version = root.value(QStringLiteral("version"));
  // Compared as doubles, so 1.5 is refused and not cut down to 1.
  if (!version.isDouble() ||
      (version.toDouble() != kRunFileVersion && version.toDouble() != 1))
    throw Invalid{QCoreApplication::translate(
                      "Varnel", "文件格式版本 %1 无法读取（本程序读取版本 %2）")
                      .arg(version.isDouble()
                               ? QString::number(version.toDouble())
                               : QCoreApplication::translate("Varnel", "未知"))
                      .arg(kRunFileVersion)};

  RunScript script;
  const QJsonValue configValue = root.value(QStringLiteral("config"));
  if (configValue.isUndefined())
    throw Invalid{QCoreApplication::translate("Varnel", "缺少“%1”")
                      .arg(QStringLiteral("config"))};
  if (!configValue.isObject())
    throw Invalid{QCoreApplication::translate("Varnel", "“config” 应是对象")};
  const QJsonObject config = configValue.toObject();
  script.config.threads = Integers<kStageCount>(config, "threads");
  script.config.pausesMs = Integers<kStageCount>(config, "pausesMs");
  script.config.capacities = Integers<kBufferCount>(config, "capacities");
  const QString input = config.value(QStringLiteral("input")).toString();
  if (input == QLatin1String("random")) {
    script.config.input = InputMode::RandomChar;
  } else if (input == QLatin1String("file")) {
    script.config.input = InputMode::FromFile;
    // An input that is missing or not text is a broken file, never an
    // empty input.
    const QJsonValue bytesValue = config.value(QStringLiteral("inputBytes"));
    if (bytesValue.isUndefined())
      throw Invalid{QCoreApplication::translate("Varnel", "缺少“%1”")
                        .arg(QStringLiteral("inputBytes"))};
    if (!bytesValue.isString())
      throw Invalid{QCoreApplication::translate(
          "Varnel", "“inputBytes” 应是 Base64 文本")};
    const QByteArray encoded = bytesValue.toString().toLatin1();
    // Without the abort option the decoder would skip characters that are not Base64 and hand back
    // altered input without a word.
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
      throw Invalid{
          QCoreApplication::translate("Varnel", "输入文件的内容无法读取")};
    script.config.inputBytes = decoded.decoded.toStdString();
    // Tested apart from Integer, which would report a missing key as not being an integer.
    if (!config.contains(QStringLiteral("inputStart")))
      throw Invalid{QCoreApplication::translate("Varnel", "缺少“%1”")
                        .arg(QStringLiteral("inputStart"))};
    script.config.inputStart =
        Integer(config.value(QStringLiteral("inputStart")),
                QStringLiteral("“inputStart”"));
  } else {
    // Also reached when "input" is missing or not a string, since toString then gives an empty
    // text.
    throw Invalid{QCoreApplication::translate("Varnel", "输入方式未知")};
  }

  // Version 1 knew no protocol: its runs follow the standard one.
  if (version.toDouble() >= 2) script.config.protocol = ParseProtocol(root);
  // Done for both versions. It takes the capacities as well, so they must have been read by now.
  if (const auto problem =
          Validate(script.config.protocol, script.config.capacities))
    throw Invalid{
        QString::fromStdString(ProblemText(*problem, CurrentLanguage()))};

  script.config.schedule = ParseSchedule(root);

  const QJsonValue commands = root.value(QStringLiteral("commands"));
  if (!commands.isArray())
    throw Invalid{QCoreApplication::translate("Varnel", "缺少命令列表")};
  // An entry that is not an object becomes an empty one and is refused for its missing step.
  for (const QJsonValue& c : commands.toArray()) {
    const QJsonObject o = c.toObject();
    const std::int64_t step =
        Integer(o.value(QStringLiteral("step")),
                QCoreApplication::translate("Varnel", "命令的步数"));
    // Must come before the cast to unsigned below, where -1 would become an enormous step.
    if (step < 0)
      throw Invalid{
          QCoreApplication::translate("Varnel", "命令的步数不是可用的整数")};
    const auto command = replay::CommandNamed(
        o.value(QStringLiteral("command")).toString().toStdString());
    if (!command)
      throw Invalid{QCoreApplication::translate("Varnel", "命令未知")};
    script.commands.push_back(
        {static_cast<std::uint64_t>(step),
         Integer(o.value(QStringLiteral("ms")),
                 QCoreApplication::translate("Varnel", "命令的时间")),
         *command});
  }
  // Needs the finished script, so it stays after the schedule and the commands have been filled
  // in.
  if (const auto problem = replay::ProblemOf(script))
    throw Invalid{
        QString::fromStdString(ProblemText(*problem, CurrentLanguage()))};
  return script;
}

// Both texts go into one arg call, which replaces the placeholders together: a path that itself
// contains "%2" is left as it is.
QString LoadFailure(const QString& path, const QString& reason) {
  return QCoreApplication::translate("Varnel", "无法载入运行文件“%1”：%2。")
      .arg(path, reason);
}

}  // namespace

// Writes the operations of each stage even where they are the standard ones, but an initial value
// only where one is set. Nothing is checked: a script that Parse would refuse is written all the
// same.
QByteArray RunFileBytes(const RunScript& script) {
  QJsonObject config;
  config.insert(QStringLiteral("threads"), Array(script.config.threads));
  config.insert(QStringLiteral("pausesMs"), Array(script.config.pausesMs));
  config.insert(QStringLiteral("capacities"), Array(script.config.capacities));
  if (script.config.input == InputMode::FromFile) {
    config.insert(QStringLiteral("input"), QStringLiteral("file"));
    config.insert(
        QStringLiteral("inputBytes"),
        QString::fromLatin1(
            QByteArray::fromStdString(script.config.inputBytes).toBase64()));
    // The cast is exact up to 2^53, the same bound Integer sets on reading; the step and ms of a
    // command below rely on it too.
    config.insert(QStringLiteral("inputStart"),
                  static_cast<double>(script.config.inputStart));
  } else {
    config.insert(QStringLiteral("input"), QStringLiteral("random"));
  }
  QJsonArray commands;
  for (const replay::CommandAt& c : script.commands) {
    QJsonObject o;
    o.insert(QStringLiteral("step"), static_cast<double>(c.step));
    o.insert(QStringLiteral("ms"), static_cast<double>(c.ms));
    o.insert(QStringLiteral("command"),
             QString::fromLatin1(replay::CommandName(c.command)));
    commands.append(o);
  }
  QJsonObject protocol;
  QJsonObject initial;
  const Protocol& p = script.config.protocol;
  for (StageId stage : kAllStages) {
    QJsonArray ops;
    for (const Operation& op : p.stage(stage).operations)
      ops.append(QString::fromStdString(OperationText(op)));
    protocol.insert(QLatin1String(StageName(stage)), ops);
  }
  for (BufferId b : kAllBuffers) {
    const InitialValues& v = p.initial[static_cast<int>(b)];
    // Asks whether a value is set, not whether it differs from zero: an initial value of 0 is
    // written.
    if (v.emptySlots)
      initial.insert(
          QString::fromStdString(SemaphoreName(b, SlotKind::kEmptySlots)),
          *v.emptySlots);
    if (v.fullSlots)
      initial.insert(
          QString::fromStdString(SemaphoreName(b, SlotKind::kFullSlots)),
          *v.fullSlots);
  }
  QJsonObject root;
  root.insert(QStringLiteral("format"), QLatin1String(kFormat));
  root.insert(QStringLiteral("version"), kRunFileVersion);
  root.insert(QStringLiteral("config"), config);
  root.insert(QStringLiteral("protocol"), protocol);
  root.insert(QStringLiteral("initial"), initial);
  root.insert(QStringLiteral("commands"), commands);
  if (!script.config.schedule.empty()) {
    QJsonArray schedule;
    for (const ScheduledMove& m : script.config.schedule) {
      schedule.append(QStringLiteral("%1 #%2")
                          .arg(QLatin1String(StageName(m.stage)))
                          .arg(m.slot + 1));
    }
    root.insert(QStringLiteral("schedule"), schedule);
  }
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The border between exceptions and returned values: Invalid stops here, and the caller gets its
// reason without any file name.
std::variant<RunScript, QString> ParseRunFile(const QByteArray& bytes) {
  try {
    return Parse(bytes);
  } catch (const Invalid& e) {
    return e.reason;
  }
}

// QSaveFile writes to a temporary file that commit puts in place, so after a failure an earlier
// file at this path is still whole. The order in the condition matters: a failed open or a short
// write skips the commit, and the unfinished file is dropped.
std::optional<QString> SaveRunFile(const RunScript& script,
                                   const QString& path) {
  QSaveFile file(path);
  const QByteArray bytes = RunFileBytes(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
      !file.commit())
    return QCoreApplication::translate("Varnel", "无法保存运行文件“%1”：%2")
        .arg(path, file.errorString());
  return std::nullopt;
}

// Checks the kind of file, then its size, then its content, so the content is not read before the
// cheaper tests have passed.
std::variant<RunScript, QString> LoadRunFile(const QString& path) {
  // A FIFO or a device could keep the window waiting or never end.
  if (!CheckInputFile(QFile::encodeName(path).toStdString()).ok())
    return LoadFailure(path, QCoreApplication::translate(
                                 "Varnel", "这不是一个可以读取的普通文件"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return LoadFailure(path, file.errorString());
  if (file.size() > kMaxRunFileBytes)
    return LoadFailure(path, QCoreApplication::translate("Varnel", "文件太大"));
  // Asks for one byte more than allowed: a file that has grown since the size test shows up as
  // 4194305 bytes and is refused, where reading just the limit would cut it short unnoticed.
  const QByteArray bytes = file.read(kMaxRunFileBytes + 1);
  if (bytes.size() > kMaxRunFileBytes)
    return LoadFailure(path, QCoreApplication::translate("Varnel", "文件太大"));
  auto parsed = ParseRunFile(bytes);
  // The reason comes back bare from ParseRunFile and gets the path here; a good script is returned
  // as it was parsed.
  if (const QString* reason = std::get_if<QString>(&parsed))
    return LoadFailure(path, *reason);
  return parsed;
}

}  // namespace varnel::ui
