// A Start whose threads cannot all be created, through the real main window
// and the real dialogs: after the input source and the settings are
// confirmed, a "提示" box says the run could not start, and the window stays
// as it was.

#include <gtest/gtest.h>

#include <QLabel>

#include "control_ids.h"
#include "creation_failing_env.h"
#include "modal_script.h"
#include "port/sim_env.h"
#include "run_dialog_templates.h"
#include "windows/input_source_dialog.h"
#include "app/run_session.h"
#include "windows/main_window.h"
#include "windows/qt_run_dialogs.h"

namespace varnel::ui {
namespace {

using testing::Click;
using testing::Control;
using testing::ModalScript;
using Failure = varnel::testing::CreationFailingEnv::Failure;

TEST(StartFailedDialogTest, TellsTheUserAndLeavesTheWindowOpened) {
  PipelineState state;
  port::SimEnv sim;
  varnel::testing::CreationFailingEnv env(sim);
  QtRunDialogs dialogs(state);
  MainWindow window;
  RunSession run(window, state, env, dialogs);
  dialogs.SetOwner(&window);
  window.show();

  env.FailCreation(5, Failure::kThrows);
  ModalScript start;
  start
      .OnDialog(QStringLiteral("选择方式"),
                [](QWidget* w) {
                  Click(w, res::choose_ids::kRandomChar);
                  Click(w, res::choose_ids::kConfirm);
                })
      .OnDialog(QStringLiteral("参数设置"),
                [](QWidget* w) { Click(w, res::setting_ids::kOk); })
      .OnNotice(QString::fromUtf8(kLetsGoText))
      .OnNotice(QStringLiteral("无法创建线程，运行未能开始。"));
  start.Start();
  Click(&window, kStartButton);
  ASSERT_TRUE(start.Done());
  EXPECT_EQ(env.failures(), 1);

  // Every button as the window opened with, the total as before the run.
  for (int id : {kStartButton, kPauseButton, kContinueButton, kEndButton,
                 kResetButton, kSettingsButton})
    EXPECT_TRUE(Control(&window, id)->isEnabled()) << id;
  EXPECT_EQ(qobject_cast<QLabel*>(Control(&window, kTotalThreadsLabel))
                ->text()
                .toStdString(),
            "总线程个数：0");
  for (const port::WorkerInfo& w : sim.Inspect().workers)
    EXPECT_TRUE(w.stopped || w.block == port::Block::kExited) << w.name;
  EXPECT_EQ(state.totalThreads, 0);
}

}  // namespace
}  // namespace varnel::ui
