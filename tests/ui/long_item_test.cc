// Items far longer than a list can show: each list shows the first 200
// characters and "…", and the whole text is what moves on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <string>

#include "builder/list_entry.h"
#include "busy_meter.h"
#include "port/thread_env.h"
#include "window_harness.h"

namespace varnel::ui {
namespace {

using varnel::testing::StubDialogs;
using varnel::testing::WindowHarness;

const QString kEllipsis = QStringLiteral("…");

QString Repeat(const char* utf8, int times) {
  return QString::fromUtf8(utf8).repeated(times);
}

struct EntryCase {
  const char* name;
  QString text;
  QString shown;
};

// The oracle is written out by character count: 200 characters stay whole,
// one more is cut; a character outside the BMP (two UTF-16 units, four
// UTF-8 bytes) counts as one.
TEST(ListEntryTest, ShowsAtMost200CharactersAndKeepsTheWholeText) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
  const EntryCase cases[] = {
      {"Empty", QString(), QString()},
      {"Exactly200Ascii", Repeat("x", 200), Repeat("x", 200)},
      {"201Ascii", Repeat("x", 201), Repeat("x", 200) + kEllipsis},
      {"Exactly200Chinese", Repeat("汉", 200), Repeat("汉", 200)},
      {"201Chinese", Repeat("汉", 201), Repeat("汉", 200) + kEllipsis},
      {"Exactly200Emoji", emoji.repeated(200), emoji.repeated(200)},
      {"201Emoji", emoji.repeated(201), emoji.repeated(200) + kEllipsis},
      {"EmojiAsThe200th", Repeat("a", 199) + emoji + Repeat("b", 5),
       Repeat("a", 199) + emoji + kEllipsis},
      {"ControlCharactersAsTheyAre", QStringLiteral("a\tb\x01"),
       QStringLiteral("a\tb\x01")},
      {"ManyBytesFewCharacters", Repeat("\xE4\xB8\x80", 150),
       Repeat("\xE4\xB8\x80", 150)},
  };
  for (const EntryCase& c : cases) {
    const std::string text = c.text.toStdString();
    std::unique_ptr<QListWidgetItem> entry(NewListEntry(text));
    EXPECT_EQ(entry->text().toStdString(), c.shown.toStdString()) << c.name;
    EXPECT_EQ(ListEntryText(*entry), text) << c.name;
  }
}

// A line whose characters are known by position: "汉字ab" repeated, so the
// first 200 characters are 50 repetitions, whatever the line's length.
std::string PatternLine(std::size_t bytes) {
  const std::string unit = "汉字ab";  // 8 bytes, 4 characters
  std::string line;
  line.reserve(bytes + unit.size());
  while (line.size() < bytes) line += unit;
  return line;
}

QString PatternShown() {
  return Repeat("汉字ab", 50) + kEllipsis;
}

std::string WriteInput(const QTemporaryDir& dir, const std::string& bytes) {
  const std::string path =
      dir.filePath(QStringLiteral("long.txt")).toStdString();
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return path;
}

// A 50 MB line read from a file through the real main window, on the
// simulated clock: Put reads it, Move1 carries it to Buffer2, and both lists
// show the same 200 characters while the item stays whole.
TEST(LongItemTest, FiftyMegabyteLineTravelsWholeThroughTheWindow) {
  QTemporaryDir dir;
  const std::string line = PatternLine(50u << 20);
  WindowHarness h;
  h.state.inputFilePath = WriteInput(dir, line + "\n");
  h.dialogs.mode = InputMode::FromFile;
  h.SetThreadCounts({1, 1, 0, 0, 0, 0});
  h.SetSpeeds({0, 0, 0, 0, 0, 0});
  h.Show();
  h.Click(kStartButton);
  QListWidget* list1 = h.List(kBuffer1List);
  QListWidget* list2 = h.List(kBuffer2List);
  ASSERT_TRUE(h.env.RunUntil([&] { return list1->count() >= 1; }, 60000));
  EXPECT_EQ(list1->item(0)->text().left(300).toStdString(),
            PatternShown().toStdString());
  ASSERT_TRUE(h.env.RunUntil([&] { return list2->count() >= 1; }, 60000));
  EXPECT_EQ(list2->item(0)->text().left(300).toStdString(),
            PatternShown().toStdString());
  const std::string arrived = ListEntryText(*list2->item(0));
  EXPECT_EQ(arrived.size(), line.size());
  EXPECT_TRUE(arrived == line) << "the item changed on its way";
  h.Click(kEndButton);
}

// On real threads and the window's own event loop: a 5 MB item placed in
// Buffer1 and moved to Buffer2 while the window paints arrives whole and is
// shown cut. The window thread's longest stretch of work meanwhile is
// recorded with the test's results, not checked: a time depends on the
// machine (on one host it ranged from 15 to 34 ms on its CPU clock with the
// same build, as fresh pages of each copy of the item were faulted in), and
// the benchmarks measure the window thread's stretches.
TEST(LongItemTest, FiveMegabyteItemTravelsWholeOnRealThreads) {
  QTemporaryDir dir;
  const std::string line = PatternLine(5u << 20);
  PipelineState state;
  port::ThreadEnv env;
  StubDialogs dialogs(state);
  dialogs.mode = InputMode::FromFile;
  state.inputFilePath = WriteInput(dir, line + "\n");
  MainWindow window;
  RunSession run(window, state, env, dialogs);
  for (StageState& s : state.stages) {
    s.threadCount = 0;
    s.speedMs = 0;
  }
  state.stage(StageId::Put).threadCount = 1;
  state.stage(StageId::Move1).threadCount = 1;
  window.show();
  QApplication::processEvents();

  auto* list2 = window.controls().Get<QListWidget>(kBuffer2List);
  testing::BusyMeter meter;
  window.controls().Get<QPushButton>(kStartButton)->click();
  // The window's own event loop runs until the item has arrived and the
  // window has painted it; the limit only ends a run that went wrong.
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (list2->count() == 0) return;
    window.update();
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    check.stop();
  });
  check.start(5);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_GE(list2->count(), 1);
  EXPECT_EQ(list2->item(0)->text().left(300).toStdString(),
            PatternShown().toStdString());
  EXPECT_TRUE(ListEntryText(*list2->item(0)) == line)
      << "the item changed on its way";
  ::testing::Test::RecordProperty("longest_cpu_ms",
                                  std::to_string(meter.LongestCpuMs()));
  window.controls().Get<QPushButton>(kEndButton)->click();
}

}  // namespace
}  // namespace varnel::ui
