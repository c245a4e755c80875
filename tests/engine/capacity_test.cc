// Fill levels, and buffers that can hold nothing.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

TEST(FillPercentTest, TruncatesAndShowsNothingForCapacityZero) {
  struct Case {
    int entries, capacity, percent;
  };
  const Case kCases[] = {{3, 10, 30}, {1, 3, 33},    {2, 3, 66}, {10, 10, 100},
                         {0, 10, 0},  {20, 20, 100}, {0, 0, 0},  {1, 0, 0}};
  for (const Case& c : kCases)
    EXPECT_EQ(FillPercent(c.entries, c.capacity), c.percent)
        << c.entries << " of " << c.capacity;
}

// A buffer of capacity 0 admits no item; the workers that need a place in
// it wait for the rest of the run, and the rest of the pipeline goes on.
struct ZeroCase {
  BufferId zero;
  std::vector<StageId> starved;  // stages that place into it
};
void PrintTo(const ZeroCase& c, std::ostream* os) {
  *os << BufferName(c.zero) << " of capacity 0";
}

class CapacityZeroTest : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(CapacityZeroTest, BufferAdmitsNothingAndItsBarStaysAtZero) {
  const ZeroCase& c = GetParam();
  PipelineRig rig;
  std::array<int, kBufferCount> caps = {10, 10, 10, 10};
  caps[static_cast<int>(c.zero)] = 0;
  rig.SetCapacities(caps);
  rig.control.Start();
  rig.env.RunFor(60'000);

  const BufferState& b = rig.Buf(c.zero);
  EXPECT_TRUE(rig.List(c.zero).empty());
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.putCount, 0);
  EXPECT_EQ(rig.view.Bar(b.fillBar), 0);
  for (const std::string& call : rig.view.CallsOn(b.fillBar))
    EXPECT_EQ(call, "SetBarPos(" + std::to_string(b.fillBar) + ", 0)");
  EXPECT_EQ(rig.Units(b.emptySlots), 0);

  const port::Snapshot snap = rig.env.Inspect();
  for (StageId s : c.starved)
    for (int slot = 0; slot < rig.state.stage(s).threadCount; ++slot) {
      const auto* w = PipelineRig::Find(
          snap, rig.state.stage(s).threads.threadSlots[slot].handle);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->block, port::Block::kSemaphore) << w->name;
      EXPECT_EQ(w->waitingFor, b.emptySlots->name()) << w->name;
    }
  // The other buffers keep within their capacities.
  for (BufferId id : kAllBuffers) {
    EXPECT_LE(rig.Buf(id).count, rig.Buf(id).capacity) << BufferName(id);
    EXPECT_EQ(static_cast<int>(rig.List(id).size()), rig.Buf(id).count);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryBuffer, CapacityZeroTest,
    ::testing::Values(ZeroCase{BufferId::Buffer1, {StageId::Put}},
                      ZeroCase{BufferId::Buffer2, {StageId::Move1}},
                      ZeroCase{BufferId::Buffer3, {StageId::Move2}},
                      ZeroCase{BufferId::Buffer4,
                               {StageId::Move3, StageId::Move4}}),
    [](const auto& info) { return std::string(BufferName(info.param.zero)); });

}  // namespace
}  // namespace varnel::testing
