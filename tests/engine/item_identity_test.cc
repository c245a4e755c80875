// Item numbers followed from Put to Get after every single step of long
// runs: a number is made by Put, stands beside its entry in each buffer's
// list, is in at most one buffer at a time, moves only downstream, and is
// neither lost nor doubled; Reset empties the buffers' numbers and a later
// run never reuses one.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using Ids = std::vector<ItemId>;

Ids IdsOf(const BufferState& b) {
  return Ids(b.itemIds.begin(), b.itemIds.end());
}

// Where an item may go from each buffer: Buffer1 to Buffer2 or Buffer3,
// those to Buffer4, Buffer4 only out (Get).
bool MayMove(BufferId from, BufferId to) {
  if (from == to) return true;
  if (from == BufferId::Buffer1)
    return to == BufferId::Buffer2 || to == BufferId::Buffer3;
  return to == BufferId::Buffer4 && from != BufferId::Buffer4;
}

// Watches the numbers of every buffer, one moment after the other.
class ItemFollower {
 public:
  // `texts`: the item each number stands for, when one Put thread makes
  // them in order (the first number of the run is the first item).
  ItemFollower(PipelineRig& rig, const std::vector<std::string>* texts)
      : rig_(rig), texts_(texts), firstId_(rig.state.nextItemId.load()) {}

  // Every rule broken at this moment, or "".
  std::string Observe() {
    std::ostringstream out;
    const ItemId next = rig_.state.nextItemId.load();
    std::map<ItemId, BufferId> where;
    bool quiet = true;
    for (BufferId b : kAllBuffers) {
      const BufferState& buf = rig_.Buf(b);
      const Ids ids = IdsOf(buf);
      for (ItemId id : ids) {
        if (id < firstId_ || id >= next)
          out << "item " << id << " in " << BufferName(b)
              << " was never made (made " << firstId_ << ".." << next - 1
              << "); ";
        const auto [at, fresh] = where.emplace(id, b);
        if (!fresh)
          out << "item " << id << " in " << BufferName(at->second) << " and "
              << BufferName(b) << "; ";
      }
      if (rig_.LockOwner(b) != port::kNoWorker) {
        quiet = false;
        continue;
      }
      // Nobody is inside a transfer of this buffer: its numbers stand beside
      // its entries one for one.
      const std::vector<std::string> list = rig_.List(b);
      if (ids.size() != list.size() ||
          static_cast<int>(ids.size()) != buf.count)
        out << BufferName(b) << " keeps " << ids.size() << " numbers for "
            << list.size() << " entries, count " << buf.count << "; ";
      else if (texts_ != nullptr)
        for (std::size_t i = 0; i < ids.size(); ++i) {
          const std::size_t made = ids[i] - firstId_;
          if (made >= texts_->size() || (*texts_)[made] != list[i])
            out << BufferName(b) << " entry " << i << " \"" << list[i]
                << "\" carries number " << ids[i] << "; ";
        }
    }

    for (const auto& [id, b] : where) {
      if (taken_.count(id) != 0)
        out << "item " << id << " back in " << BufferName(b)
            << " after Get took it; ";
      const auto last = lastSeen_.find(id);
      if (last == lastSeen_.end() && b != BufferId::Buffer1)
        out << "item " << id << " first seen in " << BufferName(b) << "; ";
      if (last != lastSeen_.end() && !MayMove(last->second, b))
        out << "item " << id << " went from " << BufferName(last->second)
            << " to " << BufferName(b) << "; ";
    }
    for (auto it = lastSeen_.begin(); it != lastSeen_.end();) {
      if (where.count(it->first) != 0) {
        ++it;
        continue;
      }
      if (it->second == BufferId::Buffer4) {  // Get took it
        taken_.insert(it->first);
        it = lastSeen_.erase(it);
        continue;
      }
      // Between two buffers only while a mover holds both locks.
      if (quiet)
        out << "item " << it->first << " of " << BufferName(it->second)
            << " is in no buffer; ";
      ++it;
    }
    for (const auto& [id, b] : where) lastSeen_[id] = b;

    if (quiet) {
      ++quietMoments;
      // Every number Put placed and every one Get took, as the counters
      // say.
      const std::size_t placed = lastSeen_.size() + taken_.size();
      if (placed != static_cast<std::size_t>(ProducedTotal(rig_.state)) ||
          taken_.size() != static_cast<std::size_t>(ConsumedTotal(rig_.state)))
        out << "seen " << placed << " placed and " << taken_.size()
            << " taken; counters say " << ProducedTotal(rig_.state) << " and "
            << ConsumedTotal(rig_.state) << "; ";
    }
    std::string broken = out.str();
    if (!broken.empty())
      broken += "at " + std::to_string(rig_.env.NowMs()) + " ms";
    return broken;
  }

  std::size_t taken() const { return taken_.size(); }
  int quietMoments = 0;

 private:
  PipelineRig& rig_;
  const std::vector<std::string>* texts_;
  const ItemId firstId_;
  std::map<ItemId, BufferId> lastSeen_;  // numbers in a buffer or between
  std::set<ItemId> taken_;               // by Get
};

struct Shape {
  const char* name;
  std::array<int, kStageCount> threads;
  std::array<int, kStageCount> speeds;
  std::array<int, kBufferCount> capacities;
};
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

class ItemNumbersTest : public ::testing::TestWithParam<Shape> {};

// With one Put thread the numbers follow the random sequence, so each
// entry's text tells which number it must carry; where the buffers fill up,
// that also tells whether the numbers keep the entries' order.
TEST_P(ItemNumbersTest, FollowEveryItemFromPutToGet) {
  const Shape& shape = GetParam();
  const bool onePut = shape.threads[0] == 1;
  const std::vector<std::string> texts = RandomItems(5000);
  PipelineRig rig;
  // A fresh record numbers from 1; 0 numbers no item.
  ASSERT_EQ(rig.state.nextItemId.load(), 1u);
  rig.SetThreads(shape.threads);
  rig.SetSpeeds(shape.speeds);
  rig.SetCapacities(shape.capacities);
  rig.control.Start();

  ItemFollower follower(rig, onePut ? &texts : nullptr);
  std::string broken;
  rig.env.RunUntil(
      [&] {
        broken = follower.Observe();
        return !broken.empty();
      },
      300'000);
  EXPECT_EQ(broken, "");
  EXPECT_GT(follower.quietMoments, 0);
  EXPECT_GE(follower.taken(), 30u);
  ASSERT_LT(rig.state.nextItemId.load(), texts.size());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ItemNumbersTest,
    ::testing::Values(Shape{"OnePutTeaching",
                            {1, 2, 2, 2, 2, 2},
                            {2000, 3000, 4000, 4000, 4000, 4000},
                            {10, 10, 10, 10}},
                      Shape{"OnePutNoPauses",
                            {1, 1, 1, 1, 1, 1},
                            {0, 0, 0, 0, 0, 0},
                            {3, 1, 2, 5}},
                      Shape{"OnePutBacklogs",
                            {1, 2, 1, 1, 1, 1},
                            {0, 1000, 2000, 500, 800, 2500},
                            {8, 5, 5, 6}},
                      Shape{"SeveralPerStage",
                            {3, 2, 3, 2, 3, 4},
                            {0, 700, 100, 300, 0, 200},
                            {5, 4, 7, 2}},
                      Shape{"TenPerStage",
                            {10, 10, 10, 10, 10, 10},
                            {0, 0, 0, 0, 0, 0},
                            {3, 1, 2, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

// End leaves the numbers as the stopped workers left them, Reset empties
// them, and the next run numbers its items from 1 again.
TEST(ItemNumbersTest, EndKeepsResetEmptiesTheNextRunCountsFromOne) {
  PipelineRig rig;
  rig.SetSpeeds({0, 0, 0, 0, 0, 5000});  // items pile up in every buffer
  rig.control.Start();
  rig.env.RunFor(20'000);
  std::array<Ids, kBufferCount> before;
  for (int i = 0; i < kBufferCount; ++i) {
    before[i] = IdsOf(rig.state.buffers[i]);
    ASSERT_FALSE(before[i].empty()) << i;
  }
  rig.control.End();
  for (int i = 0; i < kBufferCount; ++i)
    EXPECT_EQ(IdsOf(rig.state.buffers[i]), before[i]) << i;
  ASSERT_GT(rig.state.nextItemId.load(), 10u);

  rig.control.Reset();
  for (const BufferState& b : rig.state.buffers) EXPECT_TRUE(b.itemIds.empty());
  EXPECT_EQ(rig.state.nextItemId.load(), 1u);

  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return !rig.Buf(BufferId::Buffer1).itemIds.empty(); }, 10'000));
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).itemIds.front(), 1u);
}

// The event stream tells every move of every item: folded into lists of
// numbers per buffer, the events end where the buffers' numbers are, each
// item leaves from the front of the buffer it entered last, and its
// journey is Buffer1, Buffer2 or Buffer3, Buffer4, then out.
TEST(ItemEventsTest, EventsRetraceEveryItemsJourney) {
  PipelineRig rig;
  rig.SetThreads({2, 2, 1, 2, 1, 2});
  rig.SetSpeeds({0, 300, 900, 0, 500, 700});
  rig.SetCapacities({4, 2, 3, 5});
  rig.control.Start();
  std::array<std::deque<ItemId>, kBufferCount> lists;
  std::map<ItemId, std::vector<int>> journeys;
  std::string problem;
  int gone = 0;
  for (int second = 0; second < 120 && problem.empty(); ++second) {
    rig.env.RunFor(1000);
    const port::EventBatch batch = rig.env.DrainEvents();
    ASSERT_EQ(batch.lost, 0u);
    for (const port::Event& e : batch.events) {
      if (e.kind != port::EventKind::kItemEntered &&
          e.kind != port::EventKind::kItemLeft)
        continue;
      auto& list = lists.at(e.value);
      if (e.kind == port::EventKind::kItemEntered) {
        list.push_back(e.item);
        journeys[e.item].push_back(e.value);
        continue;
      }
      if (list.empty() || list.front() != e.item) {
        problem = "item " + std::to_string(e.item) + " left Buffer" +
                  std::to_string(e.value + 1) + " but was not at its front";
        break;
      }
      list.pop_front();
      if (e.value == 3) ++gone;
    }
  }
  ASSERT_EQ(problem, "");
  for (BufferId id : kAllBuffers)
    EXPECT_EQ(Ids(lists[static_cast<int>(id)].begin(),
                  lists[static_cast<int>(id)].end()),
              IdsOf(rig.Buf(id)))
        << BufferName(id);
  for (const auto& [item, path] : journeys) {
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], 0) << "item " << item;
    if (path.size() > 1) {
      EXPECT_TRUE(path[1] == 1 || path[1] == 2) << "item " << item;
    }
    if (path.size() > 2) {
      EXPECT_EQ(path[2], 3) << "item " << item;
    }
    EXPECT_LE(path.size(), 3u) << "item " << item;
  }
  EXPECT_EQ(gone, ConsumedTotal(rig.state));
  EXPECT_GT(gone, 10);
}

}  // namespace
}  // namespace varnel::testing
