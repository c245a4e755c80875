// Put's random-character items: every Put thread draws from its own
// generator, which starts from the same state, so every thread makes the
// same sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pipeline_rig.h"

namespace varnel::testing {
namespace {

using Items = std::vector<std::string>;

TEST(RandomItemsTest, EveryPutThreadMakesTheSameSequence) {
  const Items kFirstTen = {")", "#", ">", "\x04", "a",
                           "l", "V", ".", "R",    "\x10"};
  ASSERT_EQ(RandomItems(10), kFirstTen);

  PipelineRig rig;
  rig.state.inputMode = InputMode::RandomChar;
  std::vector<Items> made(3);
  for (Items& items : made)
    rig.env.CreateWorker("producer", [&rig, &items] {
      for (int i = 0; i < 10; ++i) {
        items.push_back(ProduceItem(rig.ctx));
        rig.env.Sleep(1);  // let the others draw in between
      }
      rig.env.Sleep(1 << 30);
    });
  rig.env.RunFor(100);
  for (const Items& items : made) EXPECT_EQ(items, kFirstTen);
}

// The threads of a later run start from the beginning of the sequence.
TEST(RandomItemsTest, EveryRunStartsTheSequenceAfresh) {
  PipelineRig rig;
  rig.SetThreads({1, 0, 0, 0, 0, 0});
  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.List(BufferId::Buffer1).size() == 3; }, 10'000));
  rig.control.End();
  rig.control.Reset();
  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.List(BufferId::Buffer1).size() == 3; }, 10'000));
  EXPECT_EQ(rig.List(BufferId::Buffer1), (Items{")", "#", ">"}));
}

// Two Put threads fill an otherwise idle Buffer1: each character of the
// sequence arrives twice.
TEST(RandomItemsTest, TwoPutThreadsPlaceEachCharacterTwice) {
  PipelineRig rig;
  rig.SetThreads({2, 0, 0, 0, 0, 0});
  rig.SetCapacities({20, 10, 10, 10});
  rig.control.Start();
  rig.env.RunFor(60'000);

  Items placed = rig.List(BufferId::Buffer1);
  const Items once = RandomItems(10);
  Items expected = once;
  expected.insert(expected.end(), once.begin(), once.end());
  std::sort(placed.begin(), placed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(placed, expected);
}

// Code 0 makes the empty text; it is placed, counted and moved along like
// any other item. With one thread per stage on the Buffer2 path, every list
// sees the sequence in order.
TEST(RandomItemsTest, CodeZeroIsAnEmptyItemThatTravelsLikeAnyOther) {
  const Items sequence = RandomItems(120);
  const auto zero = std::find(sequence.begin(), sequence.end(), "");
  ASSERT_NE(zero, sequence.end());
  const auto zeroAt = static_cast<std::size_t>(zero - sequence.begin());

  PipelineRig rig;
  rig.SetThreads({1, 1, 0, 1, 0, 1});
  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.Buf(BufferId::Buffer4).putCount >= 120; }, 400'000));

  for (int list : {1000, 1001, 1003}) {
    Items inserted = rig.view.Inserted(list);
    ASSERT_GE(inserted.size(), sequence.size()) << list;
    inserted.resize(sequence.size());
    EXPECT_EQ(inserted, sequence) << "list " << list;
  }
  EXPECT_EQ(rig.view.Inserted(1001)[zeroAt], "");
  // It was taken out of Buffer4 again: counted in the consumed total.
  EXPECT_GT(ConsumedTotal(rig.state), static_cast<int>(zeroAt));
}

}  // namespace
}  // namespace varnel::testing
