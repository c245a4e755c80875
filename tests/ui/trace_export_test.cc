// The trace export, from a real pipeline on the simulated clock: the file
// is read back as Perfetto would read it and checked against the clock
// times the workers' pauses and holds must give, against the history it
// was made from and against what the pipeline itself holds at the end.

#include "inspector/trace_export.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using inspect::RunHistory;

// A slice as the file has it.
struct Slice {
  std::string name;
  qint64 ts = 0;
  qint64 dur = 0;
  bool operator==(const Slice&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Slice& s) {
  return os << s.name << " @" << s.ts << "+" << s.dur;
}

std::string Str(const QJsonValue& v) {
  return v.toString().toStdString();
}

class TraceExportTest : public ::testing::Test {
 protected:
  // Starts a run and watches it for `ms`, refreshing the history every
  // 100 ms as the inspector's timer does.
  void Run(const std::array<int, kStageCount>& threads,
           const std::array<int, kStageCount>& speeds, int ms) {
    rig.SetThreads(threads);
    rig.SetSpeeds(speeds);
    rig.control.Start();
    Watch(ms);
  }
  void Watch(int ms) {
    for (int t = 0; t < ms; t += 100) {
      rig.env.RunFor(100);
      Refresh();
    }
  }
  // Both histories see the same snapshots and events.
  void Refresh() {
    const port::Snapshot snapshot = rig.env.Inspect();
    const port::EventBatch batch = rig.env.DrainEvents();
    for (RunHistory* h : {&history, &recent}) {
      h->Observe(snapshot);
      h->Consume(batch);
    }
  }

  // Exports a history and reads the file back.
  QJsonArray ExportAndRead(const RunHistory& h) {
    const QString path = QString::fromStdString(scratch.PathOf("run.json"));
    const std::optional<QString> failure = ui::ExportTrace(h, path);
    EXPECT_FALSE(failure) << failure->toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString();
    EXPECT_EQ(Str(doc.object()["displayTimeUnit"]), "ms");
    return doc.object()["traceEvents"].toArray();
  }

  static std::vector<QJsonObject> Phase(const QJsonArray& events,
                                        const char* ph) {
    std::vector<QJsonObject> out;
    for (const QJsonValue& v : events)
      if (v.toObject()["ph"] == ph) out.push_back(v.toObject());
    return out;
  }

  // Each thread's slices in time order, by tid.
  static std::map<qint64, std::vector<Slice>> SlicesByThread(
      const QJsonArray& events) {
    std::map<qint64, std::vector<Slice>> out;
    for (const QJsonObject& e : Phase(events, "X"))
      out[e["tid"].toInteger()].push_back(
          {Str(e["name"]), e["ts"].toInteger(), e["dur"].toInteger()});
    for (auto& [tid, slices] : out)
      std::sort(slices.begin(), slices.end(),
                [](const Slice& a, const Slice& b) { return a.ts < b.ts; });
    return out;
  }

  // Each counter's samples in file order, by name.
  static std::map<std::string, std::vector<std::pair<qint64, int>>> Counters(
      const QJsonArray& events) {
    std::map<std::string, std::vector<std::pair<qint64, int>>> out;
    for (const QJsonObject& e : Phase(events, "C")) {
      EXPECT_EQ(e["pid"].toInt(), 100);
      out[Str(e["name"])].push_back(
          {e["ts"].toInteger(), e["args"].toObject()["个数"].toInt(-1)});
    }
    return out;
  }

  // The worker's stretches that lasted some time, as slices.
  static std::vector<Slice> ExpectedSlices(const RunHistory& h,
                                           const inspect::WorkerTrack& w) {
    std::vector<Slice> out;
    const std::int64_t endUs =
        w.exited ? w.stretches.back().startUs : h.nowUs();
    for (std::size_t i = 0; i < w.stretches.size(); ++i) {
      const std::int64_t from = w.stretches[i].startUs;
      const std::int64_t to =
          i + 1 < w.stretches.size() ? w.stretches[i + 1].startUs : endUs;
      if (to > from)
        out.push_back({inspect::WorkerStateText(w.stretches[i].state),
                       from - h.startUs(), to - from});
    }
    return out;
  }

  // Every thread's slices follow one another without a gap or an overlap
  // from its first kept state to `endTs`, and are its stretches.
  static void ExpectTiledUntil(const RunHistory& h, const QJsonArray& events,
                               qint64 endTs) {
    const auto slices = SlicesByThread(events);
    EXPECT_EQ(slices.size(), h.workers().size());
    for (const auto& [id, w] : h.workers()) {
      SCOPED_TRACE(w.name);
      ASSERT_EQ(slices.count(id), 1u);
      const std::vector<Slice>& mine = slices.at(id);
      ASSERT_FALSE(mine.empty());
      EXPECT_EQ(mine.front().ts, w.stretches.front().startUs - h.startUs());
      for (std::size_t i = 1; i < mine.size(); ++i)
        EXPECT_EQ(mine[i].ts, mine[i - 1].ts + mine[i - 1].dur) << i;
      EXPECT_EQ(mine.back().ts + mine.back().dur, endTs);
      EXPECT_EQ(mine, ExpectedSlices(h, w));
    }
  }

  PipelineRig rig;
  RunHistory history;
  // The same run with all but its last 5 s dropped.
  RunHistory recent{{.keepUs = 5'000'000}};
  ScratchDir scratch;
};

// Two Put workers with a 2000 ms pause reach Buffer1's lock together: one
// holds it from 2000 ms to 2500 ms, the other waits for it and holds it
// until 3000 ms. Names, groups and order are the ones the window shows.
TEST_F(TraceExportTest, ThreadsGroupedByStageWithTheirStatesOverTime) {
  Run({2, 1, 1, 1, 1, 2}, {2000, 300, 300, 300, 300, 300}, 8000);
  const QJsonArray events = ExportAndRead(history);

  std::map<int, std::pair<std::string, int>> processes;  // name, sort index
  std::set<std::tuple<int, std::string, int>> threads;   // pid, name, sort
  std::map<qint64, std::string> threadNames;
  std::map<qint64, int> threadSort;
  for (const QJsonObject& e : Phase(events, "M")) {
    const int pid = e["pid"].toInt();
    const QJsonObject args = e["args"].toObject();
    const std::string what = Str(e["name"]);
    if (what == "process_name") processes[pid].first = Str(args["name"]);
    if (what == "process_sort_index")
      processes[pid].second = args["sort_index"].toInt(-1);
    if (what == "thread_name")
      threadNames[e["tid"].toInteger()] = Str(args["name"]);
    if (what == "thread_sort_index")
      threadSort[e["tid"].toInteger()] = args["sort_index"].toInt(-1);
  }
  EXPECT_EQ(processes,
            (std::map<int, std::pair<std::string, int>>{{1, {"Put", 0}},
                                                        {2, {"Move1", 1}},
                                                        {3, {"Move2", 2}},
                                                        {4, {"Move3", 3}},
                                                        {5, {"Move4", 4}},
                                                        {6, {"Get", 5}},
                                                        {100, {"缓冲区", 6}}}));
  for (const QJsonObject& e : Phase(events, "M")) {
    const qint64 tid = e["tid"].toInteger();
    if (Str(e["name"]) == "thread_name")
      threads.insert({e["pid"].toInt(), threadNames[tid], threadSort[tid]});
  }
  EXPECT_EQ(threads,
            (std::set<std::tuple<int, std::string, int>>{{1, "Put #1", 0},
                                                         {1, "Put #2", 1},
                                                         {2, "Move1 #1", 0},
                                                         {3, "Move2 #1", 0},
                                                         {4, "Move3 #1", 0},
                                                         {5, "Move4 #1", 0},
                                                         {6, "Get #1", 0},
                                                         {6, "Get #2", 1}}));
  std::map<std::string, qint64> tidOf;
  for (const auto& [id, w] : history.workers()) {
    EXPECT_EQ(threadNames[id], w.name) << "tid is the worker id";
    tidOf[w.name] = id;
  }

  ExpectTiledUntil(history, events, 8'000'000);

  // The clock's own account of the first transfers of Buffer1.
  const auto slices = SlicesByThread(events);
  const std::vector<Slice>& first = slices.at(tidOf["Put #2"]);
  const std::vector<Slice>& second = slices.at(tidOf["Put #1"]);
  ASSERT_GE(first.size(), 3u);
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ(first[0], (Slice{"传送前停顿", 0, 2'000'000}));
  EXPECT_EQ(first[1], (Slice{"传送中", 2'000'000, 500'000}));
  EXPECT_EQ(first[2], (Slice{"传送前停顿", 2'500'000, 2'000'000}));
  EXPECT_EQ(second[0], (Slice{"传送前停顿", 0, 2'000'000}));
  EXPECT_EQ(second[1], (Slice{"等待", 2'000'000, 500'000}));
  EXPECT_EQ(second[2], (Slice{"传送中", 2'500'000, 500'000}));
  EXPECT_EQ(second[3], (Slice{"传送前停顿", 3'000'000, 2'000'000}));
}

// Counters start from an empty pipeline, move one unit at a time and end
// where the pipeline's own counts and semaphores are. A slow Get backs the
// small buffers up, and the Move workers waiting for Buffer1's lock hold
// filled-place units, so the semaphores part from the counts. The same
// holds for a history whose beginning was dropped. After 结束 every thread
// ends where its worker was stopped.
TEST_F(TraceExportTest, CountersEndWhereThePipelineStands) {
  rig.SetCapacities({3, 2, 2, 3});
  Run({2, 1, 1, 1, 1, 1}, {0, 300, 300, 300, 300, 4000}, 20'000);
  auto counters = Counters(ExportAndRead(history));

  std::set<std::string> expectedNames;
  for (BufferId b : kAllBuffers) {
    const std::string name = BufferName(b);
    SCOPED_TRACE(name);
    const BufferState& buf = rig.Buf(b);
    const std::map<std::string, std::pair<int, int>> startAndEnd = {
        {name + " 数据个数", {0, buf.count}},
        {name + " 空闲位置", {buf.capacity, rig.Units(buf.emptySlots)}},
        {name + " 已填位置", {0, rig.Units(buf.fullSlots)}}};
    for (const auto& [counter, values] : startAndEnd) {
      SCOPED_TRACE(counter);
      expectedNames.insert(counter);
      const auto& samples = counters[counter];
      ASSERT_GE(samples.size(), 2u);
      EXPECT_EQ(samples.front(), std::make_pair(qint64{0}, values.first));
      EXPECT_EQ(samples.back().second, values.second);
      for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GE(samples[i].first, samples[i - 1].first);
        EXPECT_EQ(std::abs(samples[i].second - samples[i - 1].second), 1);
        EXPECT_GE(samples[i].second, 0);
        EXPECT_LE(samples[i].second, buf.capacity);
      }
    }
  }
  std::set<std::string> names;
  for (const auto& [name, samples] : counters) names.insert(name);
  EXPECT_EQ(names, expectedNames);
  const BufferState& first = rig.Buf(BufferId::Buffer1);
  EXPECT_EQ(first.count, first.capacity);
  EXPECT_LT(rig.Units(first.fullSlots), first.count);
  for (BufferId b : kAllBuffers)
    EXPECT_GT(rig.Buf(b).count, 0) << BufferName(b);

  // With its first 15 s dropped, the history's item counts start where its
  // kept events start, at the values the whole history had there, and end
  // the same. Semaphore units can be counted only from the run's start:
  // they are left out rather than drawn wrong.
  ASSERT_GT(recent.droppedBeforeUs(), 0);
  const QJsonArray recentEvents = ExportAndRead(recent);
  const auto recentCounters = Counters(recentEvents);
  EXPECT_EQ(recentCounters.size(), 4u);
  for (BufferId b : kAllBuffers) {
    const std::string name = std::string(BufferName(b)) + " 数据个数";
    SCOPED_TRACE(name);
    ASSERT_EQ(recentCounters.count(name), 1u);
    const auto& part = recentCounters.at(name);
    const auto& whole = counters[name];
    ASSERT_LE(part.size(), whole.size());
    EXPECT_GE(part.front().first, 15'000'000);
    EXPECT_EQ(part.front().first,
              recent.events().front().time - recent.startUs());
    const auto tail = whole.end() - static_cast<long>(part.size());
    EXPECT_TRUE(std::equal(part.begin() + 1, part.end(), tail + 1));
    EXPECT_EQ(part.front().second, tail->second);
  }
  ExpectTiledUntil(recent, recentEvents, 20'000'000);

  const std::int64_t endedMs = rig.env.NowMs();
  rig.control.End();
  rig.env.Settle();
  Refresh();
  Watch(1000);
  ExpectTiledUntil(history, ExportAndRead(history), endedMs * 1000);
}

// The first item Get took: an arrow from the Put worker that placed it
// through the two Move workers that carried it to the Get worker, each
// point at its step's time, inside a slice of that worker's thread.
TEST_F(TraceExportTest, FlowsFollowAnItemFromPutToGet) {
  Run({2, 1, 1, 1, 1, 2}, {2000, 300, 300, 300, 300, 300}, 8000);
  const QJsonArray events = ExportAndRead(history);
  const inspect::ItemHistory* item = history.FindItem(1);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->taken);

  std::vector<QJsonObject> points;
  std::set<qint64> ids;
  for (const char* ph : {"s", "t", "f"})
    for (const QJsonObject& e : Phase(events, ph)) {
      EXPECT_EQ(Str(e["cat"]), "item");
      EXPECT_EQ(Str(e["bp"]), "e");
      EXPECT_EQ(e["args"].toObject()["编号"].toInteger(), e["id"].toInteger());
      ids.insert(e["id"].toInteger());
      if (e["id"].toInteger() == 1) points.push_back(e);
    }
  std::stable_sort(points.begin(), points.end(),
                   [](const QJsonObject& a, const QJsonObject& b) {
                     return a["ts"].toInteger() < b["ts"].toInteger();
                   });
  ASSERT_EQ(points.size(), 6u);
  // Every item Get has taken by now has an arrow.
  for (const port::Event& e : history.events())
    if (e.kind == port::EventKind::kItemLeft && e.value == 3) {
      EXPECT_EQ(ids.count(static_cast<qint64>(e.item)), 1u) << e.item;
    }

  const auto stageOf = [&](const QJsonObject& e) {
    const inspect::WorkerTrack* w =
        history.FindWorker(static_cast<port::WorkerId>(e["tid"].toInteger()));
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(e["pid"].toInt(), static_cast<int>(*w->stage) + 1);
    return *w->stage;
  };
  const std::vector<std::string> phases = {"s", "t", "t", "t", "t", "f"};
  const auto slices = SlicesByThread(events);
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    const QJsonObject& p = points[i];
    EXPECT_EQ(Str(p["ph"]), phases[i]);
    EXPECT_EQ(p["tid"].toInteger(), item->steps[i].worker);
    EXPECT_EQ(p["ts"].toInteger(), item->steps[i].timeUs - history.startUs());
    if (i > 0) {
      const bool sameWorker = p["tid"] == points[i - 1]["tid"];
      EXPECT_EQ(sameWorker, i % 2 == 0) << "a Move worker takes and places";
      if (!sameWorker) {
        EXPECT_GT(p["ts"].toInteger(), points[i - 1]["ts"].toInteger());
      }
    }
    const qint64 ts = p["ts"].toInteger();
    const auto& mine = slices.at(p["tid"].toInteger());
    EXPECT_TRUE(std::any_of(mine.begin(), mine.end(), [&](const Slice& s) {
      return s.ts <= ts && ts < s.ts + s.dur;
    })) << "bound to the slice around it";
  }
  EXPECT_EQ(points[0]["ts"].toInteger(), 2'000'000) << "Put #2 placed it";
  EXPECT_EQ(stageOf(points[0]), StageId::Put);
  const StageId firstMove = stageOf(points[1]);
  EXPECT_TRUE(firstMove == StageId::Move1 || firstMove == StageId::Move2);
  const StageId secondMove = stageOf(points[3]);
  EXPECT_EQ(secondMove,
            firstMove == StageId::Move1 ? StageId::Move3 : StageId::Move4);
  EXPECT_EQ(stageOf(points[5]), StageId::Get);
}

// A file that cannot be written is reported in the program's words and
// leaves nothing behind: neither the file nor a temporary one.
TEST_F(TraceExportTest, FailureIsReportedAndLeavesNothingBehind) {
  Run({1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, 2000);
  namespace fs = std::filesystem;
  const fs::path dir = scratch.PathOf("");
  const fs::path folder = dir / "folder";
  fs::create_directory(folder);
  const auto contents = [&] {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      found.insert(entry.path().string());
    return found;
  };
  const std::set<std::string> before = contents();

  for (const fs::path& path : {dir / "missing" / "run.json", folder}) {
    const QString qpath = QString::fromStdString(path.string());
    SCOPED_TRACE(path.string());
    const std::optional<QString> failure = ui::ExportTrace(history, qpath);
    ASSERT_TRUE(failure);
    const QString prefix = QStringLiteral("无法导出跟踪文件“%1”：").arg(qpath);
    EXPECT_TRUE(failure->startsWith(prefix)) << failure->toStdString();
    EXPECT_GT(failure->size(), prefix.size()) << "names the reason";
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(fs::is_directory(folder));
  }
}

}  // namespace
}  // namespace varnel::testing
