// A whole run as the user meets it, through the real main window and the
// real dialogs: 开始, 随机字符, 确定, the settings, "let's go", items
// flowing on the simulated clock, 结束, the results and 保存数据 writing the
// run report to disk.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include "builder/up_down.h"
#include "control_ids.h"
#include "modal_script.h"
#include "port/sim_env.h"
#include "run_dialog_templates.h"
#include "text_decoding.h"
#include "windows/input_source_dialog.h"
#include "app/run_session.h"
#include "windows/main_window.h"
#include "windows/qt_run_dialogs.h"
#include "windows/results_dialog.h"

namespace varnel::ui {
namespace {

using testing::Click;
using testing::Control;
using testing::ModalScript;

std::string LabelText(QWidget* dialog, int id) {
  return qobject_cast<QLabel*>(Control(dialog, id))->text().toStdString();
}

bool Enabled(QWidget* window, int id) {
  return Control(window, id)->isEnabled();
}

TEST(WholeRunTest, FromStartToTheSavedReport) {
  PipelineState state;
  port::SimEnv env;
  QtRunDialogs dialogs(state);
  MainWindow window;
  RunSession run(window, state, env, dialogs);
  dialogs.SetOwner(&window);
  window.show();
  QTemporaryDir dir;

  // 开始: random characters, 确定, one more Get thread in the settings,
  // 确定 there, then "let's go".
  ModalScript start;
  start
      .OnDialog(QStringLiteral("选择方式"),
                [](QWidget* w) {
                  Click(w, res::choose_ids::kRandomChar);
                  Click(w, res::choose_ids::kConfirm);
                })
      .OnDialog(QStringLiteral("参数设置"),
                [](QWidget* w) {
                  qobject_cast<UpDown*>(Control(w, 1022))->upButton()->click();
                  Click(w, res::setting_ids::kOk);
                })
      .OnNotice(QString::fromUtf8(kLetsGoText));
  start.Start();
  Click(&window, kStartButton);
  ASSERT_TRUE(start.Done());

  EXPECT_EQ(state.stage(StageId::Get).threadCount, 3);
  EXPECT_EQ(state.stage(StageId::Put).speedMs, 2000);
  EXPECT_EQ(state.stage(StageId::Get).speedMs, 4000);
  EXPECT_EQ(LabelText(&window, kTotalThreadsLabel), "总线程个数：13");
  EXPECT_FALSE(Enabled(&window, kStartButton));
  EXPECT_TRUE(Enabled(&window, kEndButton));

  // Items flow on the simulated clock until Get has taken a few.
  ASSERT_TRUE(env.RunUntil([&] { return ConsumedTotal(state) >= 5; }, 120000));
  EXPECT_GT(state.runTimeMs.load(), 0);

  // 结束: the results show the run; 保存数据, Yes, a name in the save
  // dialog, and the results dialog is gone before the file is written.
  std::vector<std::string> shown;
  ModalScript end;
  end.OnDialog(QStringLiteral("数据"),
               [&](QWidget* w) {
                 for (int id : {1028, 1029, 1030, 1037, 1038, 1043})
                   shown.push_back(LabelText(w, id));
                 Click(w, res::data_ids::kSave);
               })
      .OnNotice(QString::fromUtf8(kSaveQuestionText), QMessageBox::Yes)
      .On(
          QStringLiteral("save dialog"),
          [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
          [&](QWidget* w) {
            auto* save = static_cast<QFileDialog*>(w);
            save->selectFile(dir.filePath(QStringLiteral("第一次")));
            static_cast<QDialog*>(save)->accept();
          });
  end.Start();
  Click(&window, kEndButton);
  ASSERT_TRUE(end.Done());

  const std::int32_t runTime = state.runTimeMs.load();
  const std::int32_t produced = ProducedTotal(state);
  const std::int32_t consumed = ConsumedTotal(state);
  const BufferState& b4 = state.buffer(BufferId::Buffer4);
  EXPECT_GE(consumed, 5);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       std::to_string(runTime) + "  ms",
                       std::to_string(produced),
                       std::to_string(consumed),
                       "10/" + std::to_string(b4.count),
                       "2/2000",
                       "3/4000",
                   }));
  EXPECT_EQ(LabelText(&window, kTotalThreadsLabel), "总线程个数：0");
  EXPECT_TRUE(Enabled(&window, kResetButton));

  // The report on disk: GBK, CR LF after each of the fourteen lines.
  QFile file(dir.filePath(QStringLiteral("第一次.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.count("\r\n"), 14);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  const std::string text = DecodeLine(bytes.toStdString());
  auto line = [](const std::string& s) { return s + "\r\n"; };
  const std::string expected =
      line("本次运行数据汇总……") +
      line("运行时间:" + std::to_string(runTime) + "毫秒") +
      line("生产总数：" + std::to_string(produced)) +
      line("消费总数：" + std::to_string(consumed)) +
      line("buffer1容量/剩余数据：10/" +
           std::to_string(state.buffers[0].count)) +
      line("buffer2容量/剩余数据：10/" +
           std::to_string(state.buffers[1].count)) +
      line("buffer3容量/剩余数据：10/" +
           std::to_string(state.buffers[2].count)) +
      line("buffer4容量/剩余数据：10/" + std::to_string(b4.count)) +
      line("put1线程数/速率：2/2000") + line("move1线程数/速率：2/3000") +
      line("move2线程数/速率：2/4000") + line("move3线程数/速率：2/4000") +
      line("move4线程数/速率：2/4000") + line("get线程数/速率：3/4000");
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace varnel::ui
