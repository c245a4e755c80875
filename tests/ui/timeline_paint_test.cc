// What the timeline paints for a run worked out by hand. One Put and one
// Move1 thread, no pauses, Buffer1 and Buffer2 of capacity 1, the other
// stages without threads, watched for 10 s:
//
//   Put:    0-500 ms transferring item 1, 500-1000 waiting for Buffer1's
//           place, 1000-1500 transferring item 2, then waiting for good.
//   Move1:  0-500 waiting for Buffer1's data, 500-1000 transferring item
//           1, then waiting (for item 2's data, then for good for
//           Buffer2's place, which nobody frees).
//
// Each lane's middle row is read back as stretches of the inspector's state
// colours, written out here, and compared with these times.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <vector>

#include "history_feed.h"
#include "inspect/run_history.h"
#include "inspector/parts/timeline_view.h"
#include "pipeline_rig.h"

namespace varnel::ui {
namespace {

using varnel::testing::PipelineRig;

// A stretch as it is seen in the picture: a state by its colour, and where
// it begins and ends in milliseconds of the run.
struct Seen {
  char state;  // 'T' transferring, 'W' waiting, '?' any other state colour
  int fromMs;
  int toMs;
};

std::string Describe(const std::vector<Seen>& stretches) {
  std::string out;
  for (const Seen& s : stretches)
    out += std::string(1, s.state) + " " + std::to_string(s.fromMs) + "-" +
           std::to_string(s.toMs) + " ms; ";
  return out;
}

// The inspector's state colours, as a learner sees them in the legend. The
// greys of starting, suspended and stopped are left out: the smoothed edges
// of the names and the axis labels have greys of their own, and this run
// shows none of those states.
char StateOfColour(QRgb c) {
  switch (c & 0xffffff) {
    case 0x4caf50:
      return 'T';  // transferring: green
    case 0xf08070:
      return 'W';  // waiting: red
    case 0xa8d0f0:  // pacing
    case 0xb8e08c:  // producing
    case 0xffcc40:  // writing
      return '?';
    default:
      return 0;  // not a stretch: background, text, the axis
  }
}

class TimelinePaintTest : public ::testing::Test {
 protected:
  static constexpr int kPlotPixels = 1000;  // 10 ms a pixel over 10 s
  static constexpr int kRunMs = 10'000;

  TimelinePaintTest() {
    rig.SetThreads({1, 1, 0, 0, 0, 0});
    rig.SetSpeeds({0, 0, 0, 0, 0, 0});
    rig.SetCapacities({1, 1, 10, 10});
    rig.control.Start();
    varnel::testing::RunAndWatch(rig, history, kRunMs);
    for (port::WorkerId id : rig.TableWorkers())
      lanes.push_back(static_cast<std::uint32_t>(id));
  }

  // The picture of the whole run, `width` pixels wide; every lane's
  // stretches, left to right, as their colours show them.
  std::vector<std::vector<Seen>> Paint(int width) {
    TimelineView view;
    view.SetLanes(&history, lanes);
    view.SetSpanUs(std::int64_t{kRunMs} * 1000);
    view.SetNow(history.nowUs());
    view.resize(width, view.sizeHint().height());
    const QImage picture = view.grab().toImage();
    std::vector<std::vector<Seen>> out;
    const int laneHeight = view.fontMetrics().height() + 4;
    // The lanes lie below the axis, one under the other, from the bottom
    // of the axis labels on; the middle row of each is all stretches.
    const int axisBottom = LanesTop(picture);
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
      const int y = axisBottom + static_cast<int>(lane) * laneHeight +
                    laneHeight / 2;
      out.push_back(Row(picture, y));
    }
    return out;
  }

  // The first row, from the top, in which some pixel is a state colour,
  // less the two pixels of a lane's margin.
  static int LanesTop(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (StateOfColour(picture.pixel(x, y)) != 0) return y - 2;
    ADD_FAILURE() << "no stretch painted at all";
    return 0;
  }

  // One row read as stretches; the plot is taken to end at the right edge
  // and to begin where the first stretch does, which starts with the run.
  static std::vector<Seen> Row(const QImage& picture, int y) {
    struct Run {
      char state;
      int x0, x1;
    };
    std::vector<Run> runs;
    for (int x = 0; x < picture.width(); ++x) {
      const char s = StateOfColour(picture.pixel(x, y));
      if (s == 0) continue;
      if (!runs.empty() && runs.back().state == s && runs.back().x1 == x)
        ++runs.back().x1;
      else
        runs.push_back({s, x, x + 1});
    }
    std::vector<Seen> seen;
    if (runs.empty()) return seen;
    const int left = runs.front().x0;
    const int plot = picture.width() - left;
    auto ms = [&](int x) {
      return static_cast<int>(std::int64_t{x - left} * kRunMs / plot);
    };
    for (const Run& r : runs) seen.push_back({r.state, ms(r.x0), ms(r.x1)});
    return seen;
  }

  PipelineRig rig;
  inspect::RunHistory history;
  std::vector<std::uint32_t> lanes;
};

// Each stretch where the run put it, to two pixels (20 ms), the last one of
// each worker up to the newest time on the right edge.
TEST_F(TimelinePaintTest, EveryWorkersStretchesInTheirColoursAndPlaces) {
  ASSERT_EQ(lanes.size(), 2u);  // Put #1, Move1 #1
  const std::vector<std::vector<Seen>> expected = {
      {{'T', 0, 500}, {'W', 500, 1000}, {'T', 1000, 1500}, {'W', 1500, 10000}},
      {{'W', 0, 500}, {'T', 500, 1000}, {'W', 1000, 10000}},
  };
  const std::vector<std::vector<Seen>> seen =
      Paint(kPlotPixels + 150);  // with room for the lanes' names
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t lane = 0; lane < expected.size(); ++lane) {
    SCOPED_TRACE("lane " + std::to_string(lane) + ": " + Describe(seen[lane]));
    ASSERT_EQ(seen[lane].size(), expected[lane].size());
    for (std::size_t i = 0; i < expected[lane].size(); ++i) {
      EXPECT_EQ(seen[lane][i].state, expected[lane][i].state) << "stretch " << i;
      EXPECT_NEAR(seen[lane][i].fromMs, expected[lane][i].fromMs, 20)
          << "stretch " << i;
      EXPECT_NEAR(seen[lane][i].toMs, expected[lane][i].toMs, 20)
          << "stretch " << i;
    }
  }
}

}  // namespace
}  // namespace varnel::ui
