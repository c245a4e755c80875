// Every run numbers its items from 1, as the inspector shows them: the
// second run of the window has its own items 1, 2, 3, ..., made in that
// run, whatever the first run numbered.

#include <gtest/gtest.h>

#include "app/run_session.h"
#include "control_ids.h"
#include "inspect/run_history.h"
#include "inspector/run_recorder.h"
#include "window_harness.h"

namespace varnel::testing {
namespace {

TEST(ItemNumbersInTheWindowTest, EveryRunNumbersItsItemsFromOne) {
  WindowHarness h;
  h.Show();
  constexpr ItemId kItems = 6;
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::int64_t startedUs = h.env.ClockMs() * 1000;
    h.Click(kStartButton);
    ASSERT_TRUE(h.env.RunUntil(
        [&] { return ProducedTotal(h.state) >= static_cast<int>(kItems); },
        120'000));
    h.run.recorder().Refresh();
    const inspect::RunHistory& history = h.run.recorder().history();
    for (ItemId id = 1; id <= kItems; ++id) {
      const inspect::ItemHistory* item = history.FindItem(id);
      ASSERT_NE(item, nullptr) << "no item " << id;
      EXPECT_GE(item->madeUs, startedUs) << "item " << id << " is older";
    }
    EXPECT_EQ(history.FindItem(kItems + 20), nullptr);
    h.Click(kEndButton);
    h.Click(kResetButton);
  }
}

}  // namespace
}  // namespace varnel::testing
