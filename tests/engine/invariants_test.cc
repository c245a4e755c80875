// The pipeline's invariants, checked after every single step of runs in
// several shapes: while nobody holds a buffer's lock its list holds exactly
// `count` entries and 0 <= count <= capacity; no place is counted twice by
// the two semaphores; 0 <= runningThreads <= totalThreads.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <sstream>
#include <string>

#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

struct Shape {
  const char* name;
  // Entry 0 belongs to Put and the last to Get, in `speeds` as well; speeds are pauses in
  // simulated milliseconds.
  std::array<int, kStageCount> threads;
  std::array<int, kStageCount> speeds;
  std::array<int, kBufferCount> capacities;
};
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

// The first broken invariant at this moment, or "".
std::string Broken(PipelineRig& rig) {
  const port::Snapshot snap = rig.env.Inspect();
  std::ostringstream out;
  for (BufferId id : kAllBuffers) {
    const BufferState& b = rig.Buf(id);
    // A lock or semaphore absent from the snapshot counts as free or as zero units, so the list
    // check below still runs.
    port::WorkerId owner = port::kNoWorker;
    int empty = 0, full = 0;
    if (const port::LockInfo* l = snap.FindLock(b.lock->id())) owner = l->owner;
    if (const port::SemaphoreInfo* s = snap.FindSemaphore(b.emptySlots->id()))
      empty = s->count;
    if (const port::SemaphoreInfo* s = snap.FindSemaphore(b.fullSlots->id()))
      full = s->count;
    // A sum below capacity is normal: a worker in mid-transfer has taken a free unit and not yet
    // released a filled one. With capacity 10 and two Put workers at Buffer1, 8 free and 0 filled
    // is fine; only a sum above 10 is broken.
    if (empty + full > b.capacity)
      out << BufferName(id) << ": " << empty << " free and " << full
          << " filled units exceed capacity " << b.capacity;
    // The unit check above holds at any moment, but list and count may differ while a lock is
    // held, because Put inserts the entry before it raises the count.
    if (owner != port::kNoWorker) continue;
    const int entries = static_cast<int>(rig.List(id).size());
    if (entries != b.count || b.count < 0 || b.count > b.capacity)
      out << BufferName(id) << ": " << entries << " entries, count " << b.count
          << ", capacity " << b.capacity;
  }
  const int running = rig.state.runningThreads;
  const int total = rig.state.totalThreads;
  if (running < 0 || running > total)
    out << "running " << running << " of " << total;
  // The time is added only to a reported problem; otherwise the result would never be empty and
  // the run would stop at its first check.
  if (!out.str().empty()) out << " at " << snap.nowMs << " ms";
  return out.str();
}

class InvariantsTest : public ::testing::TestWithParam<Shape> {};

TEST_P(InvariantsTest, HoldAfterEveryStep) {
  const Shape& shape = GetParam();
  PipelineRig rig;
  rig.SetThreads(shape.threads);
  rig.SetSpeeds(shape.speeds);
  rig.SetCapacities(shape.capacities);
  rig.control.Start();

  std::string broken;
  std::uint64_t checks = 0;
  // The result is ignored because reaching the time limit is the good outcome; the predicate turns
  // true only on a broken invariant, which stays in `broken`.
  rig.env.RunUntil(
      [&] {
        ++checks;
        broken = Broken(rig);
        return !broken.empty();
      },
      120'000);
  EXPECT_EQ(broken, "");
  // Without this, a run that stalled early would pass after checking almost nothing.
  EXPECT_GT(checks, 1000u);
  EXPECT_GT(rig.Buf(BufferId::Buffer1).putCount, 0);  // something happened
}

// In NothingLeaves no Get thread empties Buffer4, so the buffers fill up and the upper bound of
// `count` is tested.
INSTANTIATE_TEST_SUITE_P(
    Shapes, InvariantsTest,
    ::testing::Values(Shape{"Teaching",
                            {2, 2, 2, 2, 2, 2},
                            {2000, 3000, 4000, 4000, 4000, 4000},
                            {10, 10, 10, 10}},
                      Shape{"TenThreadsTinyBuffers",
                            {10, 10, 10, 10, 10, 10},
                            {0, 0, 0, 0, 0, 0},
                            {3, 1, 2, 5}},
                      Shape{"UnevenPaces",
                            {3, 1, 4, 2, 1, 5},
                            {0, 700, 100, 2500, 0, 300},
                            {20, 4, 7, 1}},
                      Shape{"NothingLeaves",
                            {10, 3, 3, 3, 3, 0},
                            {0, 0, 0, 0, 0, 0},
                            {5, 5, 5, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnel::testing
