#include "inspector/trace_export.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <map>
#include <set>

#include "stage_route.h"

namespace varnel::ui {

namespace {

using inspect::RunHistory;
using port::Event;
using port::EventKind;
using port::ObjectKind;

// The buffers' counters live apart from the six stages' processes.
constexpr int kBufferPid = 100;
constexpr const char* kItemCategory = "item";

// The trace's clock: microseconds since the run began.
qint64 Ts(const RunHistory& h, std::int64_t us) {
  return static_cast<qint64>(us - h.startUs());
}

int PidOf(StageId stage) {
  return static_cast<int>(stage) + 1;
}

// An item entering or leaving a buffer (`value`).
bool IsItemStep(const Event& e) {
  return (e.kind == EventKind::kItemEntered ||
          e.kind == EventKind::kItemLeft) &&
         e.value >= 0 && e.value < kBufferCount;
}

// "process_name", "thread_sort_index", …: one value in its args.
QJsonObject Metadata(const char* name, int pid, qint64 tid, const char* key,
                     const QJsonValue& value) {
  return {{"ph", "M"},
          {"name", name},
          {"pid", pid},
          {"tid", tid},
          {"args", QJsonObject{{key, value}}}};
}

void AddNames(const RunHistory& h, QJsonArray& out) {
  std::set<StageId> stages;
  for (const auto& [id, w] : h.workers()) {
    if (!w.stage) continue;
    stages.insert(*w.stage);
    const int pid = PidOf(*w.stage);
    out.append(Metadata("thread_name", pid, id, "name",
                        QString::fromStdString(w.name)));
    out.append(Metadata("thread_sort_index", pid, id, "sort_index", w.slot));
  }
  for (StageId s : stages) {
    out.append(Metadata("process_name", PidOf(s), 0, "name", StageName(s)));
    out.append(Metadata("process_sort_index", PidOf(s), 0, "sort_index",
                        static_cast<int>(s)));
  }
  out.append(Metadata("process_name", kBufferPid, 0, "name", "缓冲区"));
  out.append(
      Metadata("process_sort_index", kBufferPid, 0, "sort_index", kStageCount));
}

// One "X" slice per stretch of a worker's states. Stretches that lasted no
// time (a wait that found its unit free) are left out: nothing shows them, and
// a flow arrow at that instant belongs to the slice that follows. A worker that
// has exited ends where it was stopped; one still running, now.
void AddSlices(const RunHistory& h, QJsonArray& out) {
  for (const auto& [id, w] : h.workers()) {
    if (!w.stage) continue;
    const std::int64_t endUs =
        w.exited ? w.stretches.back().startUs : h.nowUs();
    for (std::size_t i = 0; i < w.stretches.size(); ++i) {
      const std::int64_t startUs = w.stretches[i].startUs;
      const std::int64_t untilUs =
          i + 1 < w.stretches.size() ? w.stretches[i + 1].startUs : endUs;
      if (untilUs <= startUs) continue;
      out.append(
          QJsonObject{{"ph", "X"},
                      {"name", inspect::WorkerStateText(w.stretches[i].state)},
                      {"pid", PidOf(*w.stage)},
                      {"tid", static_cast<qint64>(id)},
                      {"ts", Ts(h, startUs)},
                      {"dur", static_cast<qint64>(untilUs - startUs)}});
    }
  }
}

QJsonObject Counter(const QString& name, qint64 ts, int value) {
  return {{"ph", "C"}, {"name", name}, {"pid", kBufferPid},
          {"tid", 0},  {"ts", ts},     {"args", QJsonObject{{"个数", value}}}};
}

QString ItemsCounterName(int buffer) {
  return QStringLiteral("%1 数据个数")
      .arg(BufferName(static_cast<BufferId>(buffer)));
}

// A free-places or filled-places semaphore of a buffer; nullptr for any
// other object.
const inspect::ObjectInfo* PlacesSemaphore(const RunHistory& h,
                                           port::ObjectId id) {
  const inspect::ObjectInfo* o = h.FindObject(id);
  if (!o || !o->semaphore || !BufferOfObject(o->tag)) return nullptr;
  const bool places = o->tag.kind == ObjectKind::kFreePlaces ||
                      o->tag.kind == ObjectKind::kFilledPlaces;
  return places ? o : nullptr;
}

QString SemaphoreCounterName(const inspect::ObjectInfo& o) {
  return QStringLiteral("%1 %2").arg(
      BufferName(*BufferOfObject(o.tag)),
      o.tag.kind == ObjectKind::kFreePlaces ? "空闲位置" : "已填位置");
}

// Each buffer's items and its semaphores' units, a sample at every change.
// The history finds an object only by its id, and the ids come from the
// events: a semaphore no worker has taken, given back or waited for is not
// drawn.
void AddCounters(const RunHistory& h, QJsonArray& out) {
  // Where the kept events begin; later than the run's start when older
  // history was dropped.
  const std::int64_t fromUs = h.droppedBeforeUs() > 0 && !h.events().empty()
                                  ? h.events().front().time
                                  : h.startUs();
  // Items: worked back from what each buffer holds now, so that a history
  // with its beginning dropped still ends where the buffers are.
  std::array<int, kBufferCount> items{};
  for (int b = 0; b < kBufferCount; ++b)
    items[b] = static_cast<int>(h.ItemsIn(static_cast<BufferId>(b)).size());
  std::map<port::ObjectId, int> units;
  for (const Event& e : h.events()) {
    if (IsItemStep(e))
      items[e.value] -= e.kind == EventKind::kItemEntered ? 1 : -1;
    if (const inspect::ObjectInfo* o = PlacesSemaphore(h, e.object))
      units.emplace(e.object, o->initial);
  }
  // Semaphore units can only be counted forward from their first value, so
  // without the beginning of the run they would be wrong: left out then.
  if (h.droppedBeforeUs() > 0) units.clear();

  for (int b = 0; b < kBufferCount; ++b)
    out.append(Counter(ItemsCounterName(b), Ts(h, fromUs), items[b]));
  for (const auto& [id, count] : units)
    out.append(
        Counter(SemaphoreCounterName(*h.FindObject(id)), Ts(h, fromUs), count));

  for (const Event& e : h.events()) {
    const qint64 ts = Ts(h, e.time);
    if (IsItemStep(e)) {
      items[e.value] += e.kind == EventKind::kItemEntered ? 1 : -1;
      out.append(Counter(ItemsCounterName(e.value), ts, items[e.value]));
    }
    const auto unit = units.find(e.object);
    if (unit == units.end()) continue;
    if (e.kind == EventKind::kTook || e.kind == EventKind::kGaveBack) {
      unit->second += e.kind == EventKind::kTook ? -1 : 1;
      out.append(Counter(SemaphoreCounterName(*h.FindObject(e.object)), ts,
                         unit->second));
    }
  }
}

// An arrow from the Put worker that placed the item through every Move
// worker that carried it to the Get worker that took it, one point per
// step on the thread of the worker that moved it.
void AddFlow(const RunHistory& h, const inspect::ItemHistory& item,
             QJsonArray& out) {
  const std::vector<inspect::ItemStep>& steps = item.steps;
  if (steps.size() < 2) return;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const inspect::WorkerTrack* w = h.FindWorker(steps[i].worker);
    if (!w || !w->stage) continue;
    const char* phase = i == 0 ? "s" : i + 1 == steps.size() ? "f" : "t";
    out.append(QJsonObject{
        {"ph", phase},
        {"name", "数据"},
        {"cat", kItemCategory},
        {"id", static_cast<qint64>(item.item)},
        {"bp", "e"},
        {"pid", PidOf(*w->stage)},
        {"tid", static_cast<qint64>(steps[i].worker)},
        {"ts", Ts(h, steps[i].timeUs)},
        {"args", QJsonObject{{"编号", static_cast<qint64>(item.item)}}}});
  }
}

// The history can be asked for an item only by number: the numbers come
// from the kept events.
void AddFlows(const RunHistory& h, QJsonArray& out) {
  std::set<std::uint64_t> seen;
  for (const Event& e : h.events()) {
    if (!IsItemStep(e) || !seen.insert(e.item).second) continue;
    if (const inspect::ItemHistory* item = h.FindItem(e.item))
      AddFlow(h, *item, out);
  }
}

QString FailureText(const QString& path, const QString& reason) {
  return QCoreApplication::translate("Varnel", "无法导出跟踪文件“%1”：%2")
      .arg(path, reason);
}

}  // namespace

QJsonDocument TraceDocument(const inspect::RunHistory& history) {
  QJsonArray events;
  AddNames(history, events);
  AddSlices(history, events);
  AddCounters(history, events);
  AddFlows(history, events);
  return QJsonDocument(
      QJsonObject{{"traceEvents", events}, {"displayTimeUnit", "ms"}});
}

std::optional<QString> ExportTrace(const inspect::RunHistory& history,
                                   const QString& path) {
  const QByteArray bytes =
      TraceDocument(history).toJson(QJsonDocument::Compact);
  // Unbuffered, so a failed write shows in write()'s result rather than in
  // a flush inside commit() that QSaveFile would not notice.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return FailureText(path, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    file.commit();  // removes the temporary file; the target is untouched
    return FailureText(path, reason);
  }
  if (!file.commit()) return FailureText(path, file.errorString());
  return std::nullopt;
}

}  // namespace varnel::ui
