// The parameter-settings dialog: spinners, trackbars, the integer prompt
// and the ways of closing it, driven through its real widgets.

#include "windows/settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>

#include "builder/int_exchange.h"
#include "builder/up_down.h"
#include "modal_script.h"
#include "run_dialog_templates.h"
#include "windows/input_source_dialog.h"
#include "windows/qt_run_dialogs.h"

namespace varnel::ui {
namespace {

namespace ids = res::setting_ids;
using testing::Click;
using testing::Control;
using testing::ModalScript;

// Up is the negative delta although it raises the value: the sign says which arrow is meant, not
// which way the count goes.
constexpr int kUp = UpDown::kUpDelta;
constexpr int kDown = UpDown::kDownDelta;

// The cast gives nullptr for a control that is no line edit, and the callers do not check for it,
// so `id` must be that of an edit.
QLineEdit* Edit(QWidget* dialog, int id) {
  return qobject_cast<QLineEdit*>(Control(dialog, id));
}

// Presses the up (-1) or down (+1) arrow of spinner `id`.
void Press(QWidget* dialog, int spinId, int delta) {
  auto* spin = qobject_cast<UpDown*>(Control(dialog, spinId));
  // On failure only Press is left, not the test that called it; the click is skipped and the later
  // checks still run.
  ASSERT_NE(spin, nullptr);
  (delta == kUp ? spin->upButton() : spin->downButton())->click();
}

// Every thread count and capacity, for comparing whole states.
std::vector<std::int32_t> Counts(const PipelineState& s) {
  // The tables of expected values below are written in this order, six thread counts and then four
  // capacities, and RowOfSpin gives positions in it.
  std::vector<std::int32_t> v;
  for (const StageState& st : s.stages) v.push_back(st.threadCount);
  for (const BufferState& b : s.buffers) v.push_back(b.capacity);
  return v;
}

// Index into Counts() of the row a spinner belongs to.
int RowOfSpin(int spinId) {
  for (int i = 0; i < kStageCount; ++i)
    if (ids::kThreadSpins[i] == spinId) return i;
  // Capacities come after the six stages, so spinner 1036, the last of the four, is row 6 + 3 = 9.
  for (int i = 0; i < kBufferCount; ++i)
    if (ids::kCapacitySpins[i] == spinId) return kStageCount + i;
  // An ID from neither table gives -1, which the callers do not check before indexing.
  return -1;
}

// Maps a spinner to the edit of the same row: 1017 is row 0 and gives 1011, while 1036 is row 9
// and gives kCapacityEdits[3], which is 1032.
int EditOfSpin(int spinId) {
  const int row = RowOfSpin(spinId);
  return row < kStageCount ? ids::kThreadEdits[row]
                           : ids::kCapacityEdits[row - kStageCount];
}

QString IntPrompt() {
  return QString::fromUtf8(kNotAnIntegerText);
}

// The integer prompt is captioned with the program's name.
const QString kPromptCaption = QStringLiteral("Varnel");

// `stage` is an index from 0 (Put) to 5 (Get), not a control ID as in Edit.
QSlider* Slider(QWidget* dialog, int stage) {
  return qobject_cast<QSlider*>(Control(dialog, ids::kSpeedSliders[stage]));
}

// Taken from the state, while SliderValues reads the widgets. Both go in stage order, so either
// can be compared with the same list of expected pauses.
std::vector<int> Speeds(const PipelineState& s) {
  std::vector<int> v;
  for (const StageState& st : s.stages) v.push_back(st.speedMs);
  return v;
}

std::vector<int> SliderValues(QWidget* dialog) {
  std::vector<int> v;
  for (int i = 0; i < kStageCount; ++i) v.push_back(Slider(dialog, i)->value());
  return v;
}

// The counts are read before show(), so filling the edits is the constructor's work. Put, Get and
// Buffer2 differ from the defaults of 2 and 10, which would bring out a row shown in the wrong
// place.
TEST(SettingsDialogTest, OpensWithTheValuesInForceAndTheFixedSpeeds) {
  PipelineState state;
  state.stage(StageId::Put).threadCount = 5;
  state.stage(StageId::Get).threadCount = 0;
  state.buffer(BufferId::Buffer2).capacity = 7;
  SettingHistory history;
  SettingsDialog dlg(state, history);

  const char* shown[] = {"5", "2", "2", "2", "2", "0"};
  for (int i = 0; i < kStageCount; ++i)
    EXPECT_EQ(Edit(&dlg, ids::kThreadEdits[i])->text().toStdString(), shown[i]);
  const char* capacities[] = {"10", "7", "10", "10"};
  for (int i = 0; i < kBufferCount; ++i)
    EXPECT_EQ(Edit(&dlg, ids::kCapacityEdits[i])->text().toStdString(),
              capacities[i]);

  // The trackbars stand at their opening positions but reach the stages
  // only when the dialog is first displayed.
  for (int i = 0; i < kStageCount; ++i) {
    auto* slider = qobject_cast<QSlider*>(Control(&dlg, ids::kSpeedSliders[i]));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 5000);
    EXPECT_EQ(slider->value(), kOpeningSpeedMs[i]);
    EXPECT_EQ(state.stages[i].speedMs, 0);
  }
  // The dividing line of this test: until here each stage's pause is 0, and showing the dialog is
  // what writes the trackbars' positions into the state.
  dlg.show();
  // Literal values rather than kOpeningSpeedMs, so that an altered table does not pass unnoticed.
  const int speeds[] = {2000, 3000, 4000, 4000, 4000, 4000};
  for (int i = 0; i < kStageCount; ++i)
    EXPECT_EQ(state.stages[i].speedMs, speeds[i]);
  // EveryWayOfClosingConfirmsTheStartAndKeepsTheSteps sends Enter to whatever holds the focus and
  // expects a rejection, which depends on this.
  EXPECT_EQ(dlg.focusWidget(), Control(&dlg, ids::kCancel));
}

TEST(SettingsDialogTest, ATrackbarSetsItsStageSpeedAtEveryMove) {
  PipelineState state;
  SettingHistory history;
  SettingsDialog dlg(state, history);
  dlg.show();
  // Stages count from Put as 0, so index 3 is Move3.
  auto* slider = qobject_cast<QSlider*>(Control(&dlg, ids::kSpeedSliders[3]));
  QTest::keyClick(slider, Qt::Key_Home);
  EXPECT_EQ(state.stage(StageId::Move3).speedMs, 0);
  QTest::keyClick(slider, Qt::Key_End);
  EXPECT_EQ(state.stage(StageId::Move3).speedMs, 5000);
  // Checks that a move to somewhere between the ends also reaches the stage. How far a page goes
  // is not fixed here, only that the value drops below 5000 and that the stage has the same one.
  QTest::keyClick(slider, Qt::Key_PageDown);
  EXPECT_EQ(state.stage(StageId::Move3).speedMs, slider->value());
  EXPECT_LT(slider->value(), 5000);
  EXPECT_EQ(state.stage(StageId::Move4).speedMs, 4000);  // the others stay
}

// The typed number, not the value in force, is what a press steps from, and the result must lie in
// 0 to 10 for threads or 0 to 20 for capacities. "19" up gives 20 and is applied; "20" up would
// give 21, so the capacity keeps its 10 and the edit its "20". "-3" up gives -2 and is refused as
// well.
TEST(SettingsDialogTest, ASpinnerAppliesItsEditPlusOrMinusOneWithinRange) {
  struct Case {
    const char* name;
    const char* typed;  // into the row's edit before the press
    int spinId;
    int delta;
    std::int32_t applied;  // the row's field afterwards
    const char* shown;     // the row's edit afterwards
  };
  // In the refused cases `applied` repeats the default of the row, 2 or 10, and `shown` repeats
  // the typed text.
  const Case cases[] = {
      {"up from the default", "2", 1017, kUp, 3, "3"},
      {"typed value plus one", "7", 1020, kUp, 8, "8"},
      {"down to zero", "1", 1022, kDown, 0, "0"},
      {"thread count at its top", "10", 1017, kUp, 2, "10"},
      {"thread count at zero", "0", 1018, kDown, 2, "0"},
      {"typed out of range, stepping back in", "50", 1022, kDown, 2, "50"},
      {"negative", "-3", 1019, kUp, 2, "-3"},
      {"leading blank, trailing text", " 7abc", 1021, kUp, 8, "8"},
      {"capacity up to its top", "19", 1036, kUp, 20, "20"},
      {"capacity at its top", "20", 1033, kUp, 10, "20"},
      {"capacity down to zero", "1", 1035, kDown, 0, "0"},
      {"capacity at zero", "0", 1034, kDown, 10, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipelineState state;
    SettingHistory history;
    SettingsDialog dlg(state, history);
    dlg.show();
    // Taken from the state itself with one row replaced, so a press that disturbs any other count
    // fails the case too.
    std::vector<std::int32_t> expected = Counts(state);
    expected[RowOfSpin(c.spinId)] = c.applied;

    Edit(&dlg, EditOfSpin(c.spinId))->setText(QString::fromUtf8(c.typed));
    Press(&dlg, c.spinId, c.delta);

    EXPECT_EQ(Counts(state), expected);
    EXPECT_EQ(Edit(&dlg, EditOfSpin(c.spinId))->text().toStdString(), c.shown);
  }
}

// What an edit shows and what the state holds may differ after a press. Only Buffer1 is stepped,
// from 10 to 9; the 9 typed for Move1 stays in its edit without reaching the stage, and " 4x" is
// rewritten as the 4 that was read from it.
TEST(SettingsDialogTest, OnlyThePressedRowIsAppliedThoughAllEditsAreRewritten) {
  PipelineState state;
  SettingHistory history;
  SettingsDialog dlg(state, history);
  dlg.show();
  Edit(&dlg, 1012)->setText(QStringLiteral("9"));    // Move1
  Edit(&dlg, 1030)->setText(QStringLiteral(" 4x"));  // Buffer2
  Press(&dlg, 1033, kDown);                          // Buffer1

  EXPECT_EQ(state.buffer(BufferId::Buffer1).capacity, 9);
  EXPECT_EQ(state.stage(StageId::Move1).threadCount, 2);
  EXPECT_EQ(state.buffer(BufferId::Buffer2).capacity, 10);
  EXPECT_EQ(Edit(&dlg, 1012)->text(), QStringLiteral("9"));
  EXPECT_EQ(Edit(&dlg, 1030)->text(), QStringLiteral("4"));
}

// Reading goes from Put downwards, so Put's "4" is taken before the bad text is met and the step
// still gives 4 + 1 = 5.
TEST(SettingsDialogTest, TextThatIsNoIntegerPromptsAndStopsTheReadingThere) {
  PipelineState state;
  SettingHistory history;
  SettingsDialog dlg(state, history);
  dlg.show();
  // "abc" in Move1 stops the reading there: Get's typed 9 is never read.
  Edit(&dlg, 1012)->setText(QStringLiteral("abc"));
  Edit(&dlg, 1016)->setText(QStringLiteral("9"));
  Edit(&dlg, 1011)->setText(QStringLiteral("4"));

  ModalScript script;
  script.OnBox(kPromptCaption, IntPrompt(), QMessageBox::Ok);
  // The script must be running before the press, because the prompt is answered while Press is
  // still under way.
  script.Start();
  Press(&dlg, 1017, kUp);  // Put
  EXPECT_TRUE(script.Done());

  // Put is applied from its own edit; the rewrite puts the members back,
  // replacing "abc" and the unread 9 with their earlier values.
  EXPECT_EQ(state.stage(StageId::Put).threadCount, 5);
  EXPECT_EQ(state.stage(StageId::Get).threadCount, 2);
  EXPECT_EQ(Edit(&dlg, 1011)->text(), QStringLiteral("5"));
  EXPECT_EQ(Edit(&dlg, 1012)->text(), QStringLiteral("2"));
  EXPECT_EQ(Edit(&dlg, 1016)->text(), QStringLiteral("2"));
}

// 确定 and 取消 treat the same bad text differently: 确定 names the field and its range and stays open,
// while 取消 shows the general integer prompt and closes all the same.
TEST(SettingsDialogTest, OkWithABadEditKeepsTheDialogOpenWithTheTextSelected) {
  PipelineState state;
  state.startConfirmed = 0;
  SettingHistory history;
  SettingsDialog dlg(state, history);

  // Filled in by the first step, so that the later one can tell that the focus is on the very edit
  // that was spoilt.
  QLineEdit* get = nullptr;
  ModalScript script;
  script
      .OnDialog(QStringLiteral("参数设置"),
                [&](QWidget* w) {
                  get = Edit(w, 1016);
                  get->setText(QStringLiteral("abc"));
                  Click(w, ids::kOk);
                })
      .OnNotice(QStringLiteral("Get线程数必须是 0 到 10 之间的整数。"))
      .OnDialog(QStringLiteral("参数设置"),
                [&](QWidget* w) {
                  // Still open, already confirmed, the bad text selected.
                  EXPECT_EQ(state.startConfirmed, 1);
                  EXPECT_EQ(w->focusWidget(), get);
                  EXPECT_EQ(get->selectedText(), QStringLiteral("abc"));
                  Click(w, ids::kCancel);
                })
      // 取消 reads the edits too: the integer prompt, then it closes.
      .OnBox(kPromptCaption, IntPrompt(), QMessageBox::Ok);
  script.Start();
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_TRUE(script.Done());
  // The notice after 确定 and the prompt after 取消 both count as boxes.
  EXPECT_EQ(script.boxes().size(), 2);
}

// An arrow writes to the state at once, so a rejected dialog leaves Put at 3 and Buffer4 at 9 just
// as an accepted one does. startConfirmed is set to 0 beforehand, so that the 1 afterwards is the
// dialog's doing.
TEST(SettingsDialogTest, EveryWayOfClosingConfirmsTheStartAndKeepsTheSteps) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> close;
    int result;
  };
  const Case cases[] = {
      {"确定", [](QWidget* w) { Click(w, ids::kOk); }, QDialog::Accepted},
      {"Enter in an edit",
       [](QWidget* w) {
         // Takes the focus away from 取消, on which Enter would reject instead of accept.
         Edit(w, 1013)->setFocus();
         QTest::keyClick(Edit(w, 1013), Qt::Key_Return);
       },
       QDialog::Accepted},
      {"取消", [](QWidget* w) { Click(w, ids::kCancel); }, QDialog::Rejected},
      {"Enter on 取消, which holds the focus",
       [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); },
       QDialog::Rejected},
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
       QDialog::Rejected},
      {"close box", [](QWidget* w) { w->close(); }, QDialog::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipelineState state;
    state.startConfirmed = 0;
    SettingHistory history;
    SettingsDialog dlg(state, history);
    ModalScript script;
    // The presses are part of the script because exec() does not return until the dialog is
    // closed.
    script.OnDialog(QStringLiteral("参数设置"), [&](QWidget* w) {
      Press(w, 1017, kUp);
      Press(w, 1036, kDown);
      c.close(w);
    });
    script.Start();
    EXPECT_EQ(dlg.exec(), c.result);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(state.startConfirmed, 1);
    EXPECT_EQ(state.stage(StageId::Put).threadCount, 3);
    EXPECT_EQ(state.buffer(BufferId::Buffer4).capacity, 9);
  }
}

// State and history outlive the first dialog, which is gone before the second is built. Put was
// stepped from 2 to 4 and Buffer2 from 10 to 9; the last press, giving 5, shows that stepping goes
// on from the reopened value and not from the default.
TEST(SettingsDialogTest, ReopeningShowsWhatWasAppliedAndStepsFromIt) {
  PipelineState state;
  SettingHistory history;
  {
    SettingsDialog first(state, history);
    first.show();
    Press(&first, 1017, kUp);
    Press(&first, 1017, kUp);
    Press(&first, 1034, kDown);
    first.reject();
  }
  SettingsDialog again(state, history);
  EXPECT_EQ(Edit(&again, 1011)->text(), QStringLiteral("4"));
  EXPECT_EQ(Edit(&again, 1030)->text(), QStringLiteral("9"));
  again.show();
  Press(&again, 1017, kUp);
  EXPECT_EQ(state.stage(StageId::Put).threadCount, 5);
}

// Clicks OK on every message box that comes up and counts them: a held
// arrow's prompts would otherwise pile up with nobody to close them.
class BoxCloser {
 public:
  explicit BoxCloser(std::function<void(QMessageBox*)> look) {
    // An interval of 0 fires whenever the event loop is idle, and this includes the loop that a
    // modal box runs while the code that raised it waits.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, look] {
      // Most ticks find no message box and do nothing; another kind of modal window is left alone
      // too.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Counted before `look` is called, so that `look` sees 1 for the first box, and while the
      // box is still open.
      ++count;
      look(box);
      box->button(QMessageBox::Ok)->click();
    });
    timer_.start();
  }

  int count = 0;

 private:
  QTimer timer_;
};

// The prompt has to end the auto-repeat; otherwise each repeat would meet "abc" again and raise a
// further box. Put's own edit is read before the bad one, so the single step from 2 to 3 is still
// applied.
TEST(SettingsDialogTest,
     AHeldArrowOverTextThatIsNoIntegerPromptsOnceStepsOnce) {
  PipelineState state;
  SettingHistory history;
  SettingsDialog dlg(state, history);
  dlg.show();
  Edit(&dlg, 1012)->setText(QStringLiteral("abc"));  // Move1
  QToolButton* up = qobject_cast<UpDown*>(Control(&dlg, 1017))->upButton();
  up->setAutoRepeatDelay(1);  // the repeat starts at once
  up->setAutoRepeatInterval(1);

  // Starts as true, so the check below also fails if the first box is never looked at.
  bool heldDuringPrompt = true;
  BoxCloser closer([&](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle().toStdString(), "Varnel");
    EXPECT_EQ(box->text().toStdString(), kNotAnIntegerText);
    // Only the first box counts here: it is the one that must find the arrow already released.
    if (closer.count == 1) heldDuringPrompt = up->isDown();
  });
  // Held down: the auto-repeat steps and meets the bad edit.
  QTest::mousePress(up, Qt::LeftButton);
  // Runs the event loop until a box has been closed. Without one the rest would prove nothing, so
  // the test ends here after five seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return closer.count > 0; }, 5000));
  // The box took the release; the mouse, still held, comes back over the
  // arrow and is let go there.
  QTest::mouseMove(up);
  QTest::mouseRelease(up, Qt::LeftButton);

  EXPECT_FALSE(heldDuringPrompt) << "the prompt did not end the repeat";
  // Checked after the mouse has come back and been let go: neither may bring another prompt or, as
  // the thread count shows, another step.
  EXPECT_EQ(closer.count, 1);
  EXPECT_EQ(state.stage(StageId::Put).threadCount, 3);  // one step from 2
  EXPECT_FALSE(up->isDown());
}

// The counterpart of the test above: with readable edits the repeat must not stop after one step.
// Reaching 7 from 10 takes three steps out of a single press.
TEST(SettingsDialogTest, AHeldArrowOverIntegersKeepsStepping) {
  PipelineState state;
  SettingHistory history;
  SettingsDialog dlg(state, history);
  dlg.show();
  QToolButton* down = qobject_cast<UpDown*>(Control(&dlg, 1036))->downButton();
  down->setAutoRepeatDelay(1);
  down->setAutoRepeatInterval(1);
  QTest::mousePress(down, Qt::LeftButton);
  // At or below 7 rather than exactly 7, since the repeat may run on between two looks at the
  // state. For the same reason the edit is compared with the capacity afterwards and not with a
  // fixed number.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return state.buffer(BufferId::Buffer4).capacity <= 7; }, 5000));
  QTest::mouseRelease(down, Qt::LeftButton);
  EXPECT_EQ(Edit(&dlg, 1032)->text().toInt(),
            state.buffer(BufferId::Buffer4).capacity);
}

// 确定 applies every edit when each holds an integer in its field's range;
// otherwise it names the first field that does not, with its range, puts
// the focus there and applies nothing until that edit is put right.
TEST(SettingsDialogTest, OkAppliesEveryEditOrNamesTheFirstOutOfRange) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> typed;  // edit ID, text
    const char* notice;                              // nullptr: accepted
    int badEdit;
    // Thread counts Put..Get, then capacities Buffer1..Buffer4, once 确定
    // has been accepted (after putting the bad edit right with "4").
    std::vector<std::int32_t> applied;
  };
  // Rows not typed into keep 2 or 10 in `applied`, and a row refused at first ends up as 4. For "a
  // thread count above 10", the 7 for Put is held back while Move2 has 11; once Move2 is corrected
  // both go in, giving 7, 2, 4. The " 3" in the second case shows that a leading blank is
  // accepted.
  const Case cases[] = {
      {"a typed thread count",
       {{1011, "7"}},
       nullptr,
       0,
       {7, 2, 2, 2, 2, 2, 10, 10, 10, 10}},
      {"every field at its bounds",
       {{1011, "0"},
        {1012, "10"},
        {1013, " 3"},
        {1016, "1"},
        {1024, "0"},
        {1030, "20"},
        {1032, "5"}},
       nullptr,
       0,
       {0, 10, 3, 2, 2, 1, 0, 20, 10, 5}},
      {"a thread count above 10",
       {{1011, "7"}, {1013, "11"}},
       "Move2线程数必须是 0 到 10 之间的整数。",
       1013,
       {7, 2, 4, 2, 2, 2, 10, 10, 10, 10}},
      {"a negative capacity",
       {{1031, "-1"}},
       "Buffer3容量必须是 0 到 20 之间的整数。",
       1031,
       {2, 2, 2, 2, 2, 2, 10, 10, 4, 10}},
      {"a capacity above 20",
       {{1024, "21"}, {1030, "15"}},
       "Buffer1容量必须是 0 到 20 之间的整数。",
       1024,
       {2, 2, 2, 2, 2, 2, 4, 15, 10, 10}},
      {"text that is no integer",
       {{1016, "abc"}},
       "Get线程数必须是 0 到 10 之间的整数。",
       1016,
       {2, 2, 2, 2, 2, 4, 10, 10, 10, 10}},
      {"an empty edit",
       {{1032, ""}},
       "Buffer4容量必须是 0 到 20 之间的整数。",
       1032,
       {2, 2, 2, 2, 2, 2, 10, 10, 10, 4}},
      {"the first of two bad fields",
       {{1015, "x"}, {1030, "99"}},
       "Move4线程数必须是 0 到 10 之间的整数。",
       1015,
       {}},  // the second stays bad: not accepted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipelineState state;
    SettingHistory history;
    SettingsDialog dlg(state, history);
    // Taken before the dialog runs, to show that a refusal applies nothing, not even the good
    // edits beside the bad one.
    const std::vector<std::int32_t> before = Counts(state);
    ModalScript script;
    script.OnDialog(QStringLiteral("参数设置"), [&](QWidget* w) {
      for (const auto& [id, text] : c.typed)
        Edit(w, id)->setText(QString::fromUtf8(text));
      Click(w, ids::kOk);
    });
    // For accepted cases the script ends with the first step, so an unexpected notice would find
    // no answer in it.
    if (c.notice) {
      script.OnNotice(QString::fromUtf8(c.notice))
          .OnDialog(QStringLiteral("参数设置"), [&](QWidget* w) {
            EXPECT_EQ(Counts(state), before) << "applied though refused";
            EXPECT_EQ(w->focusWidget(), Control(w, c.badEdit));
            // An empty list marks the case whose second field is bad as well. Correcting the first
            // and pressing 确定 would bring another notice, and 取消 would stop at "x" with the
            // integer prompt; the script has an answer for neither.
            if (c.applied.empty()) {
              // Closed without reading the edits again.
              static_cast<QDialog*>(w)->done(QDialog::Rejected);
              return;
            }
            Edit(w, c.badEdit)->setText(QStringLiteral("4"));
            Click(w, ids::kOk);
          });
    }
    script.Start();
    const int result = dlg.exec();
    EXPECT_TRUE(script.Done());
    // For the case that is never accepted, the state must still be the one from before exec().
    if (c.applied.empty()) {
      EXPECT_EQ(Counts(state), before);
    } else {
      EXPECT_EQ(result, QDialog::Accepted);
      EXPECT_EQ(Counts(state), c.applied);
    }
  }
}

// The first opening in the program's life sets the pauses from the
// trackbars; every later one, from the main window or from Start, shows
// the pauses in force and leaves them.
TEST(SettingsDialogTest, LaterOpeningsShowThePausesInForce) {
  PipelineState state;
  // One object serves all three openings; a new one for each would not show what carries over from
  // the first.
  QtRunDialogs dialogs(state);
  // Put at 5000 and Get at 0 differ from their opening pauses of 2000 and 4000, so a later opening
  // that reset the trackbars would be noticed. The four between them keep their opening values.
  const std::vector<int> inForce = {5000, 3000, 4000, 4000, 4000, 0};

  ModalScript first;
  first.OnDialog(QStringLiteral("参数设置"), [](QWidget* w) {
    QTest::keyClick(Slider(w, 0), Qt::Key_End);
    QTest::keyClick(Slider(w, 5), Qt::Key_Home);
    Click(w, ids::kOk);
  });
  first.Start();
  dialogs.ShowSettings();
  EXPECT_TRUE(first.Done());
  EXPECT_EQ(Speeds(state), inForce);

  ModalScript again;
  again.OnDialog(QStringLiteral("参数设置"), [&](QWidget* w) {
    // Compares the widgets as well as the state, since a dialog could leave the pauses alone and
    // still show the fixed opening positions.
    EXPECT_EQ(SliderValues(w), inForce);
    Click(w, ids::kCancel);
  });
  again.Start();
  dialogs.ShowSettings();
  EXPECT_TRUE(again.Done());
  EXPECT_EQ(Speeds(state), inForce);

  ModalScript start;
  // The way through Start: the choice of input comes first, then the settings, then the closing
  // notice. The settings dialog must treat this as a later opening too.
  start
      .OnDialog(QStringLiteral("选择方式"),
                [](QWidget* w) {
                  Click(w, res::choose_ids::kRandomChar);
                  Click(w, res::choose_ids::kConfirm);
                })
      .OnDialog(QStringLiteral("参数设置"),
                [&](QWidget* w) {
                  EXPECT_EQ(SliderValues(w), inForce);
                  Click(w, ids::kOk);
                })
      .OnNotice(QString::fromUtf8(kLetsGoText));
  start.Start();
  dialogs.ShowInputSource();
  EXPECT_TRUE(start.Done());
  EXPECT_EQ(Speeds(state), inForce);
}

TEST(SettingsDialogTest, ADraggedTrackbarShowsItsValueInMilliseconds) {
  PipelineState state;
  SettingHistory history;
  SettingsDialog dlg(state, history);
  dlg.show();
  QSlider* slider = Slider(&dlg, 2);  // Move2
  // What a drag does: the handle goes down, then follows the mouse.
  slider->setSliderDown(true);
  // The tip appears as soon as the handle is taken, before any movement, with the opening pause of
  // Move2.
  EXPECT_EQ(QToolTip::text().toStdString(), "4000 毫秒");
  slider->setSliderPosition(2600);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "2600 毫秒");
  // The stage follows while the handle is still down; letting go is not needed to apply the pause.
  EXPECT_EQ(state.stage(StageId::Move2).speedMs, 2600);
  slider->setSliderDown(false);
  // The tip need not vanish at the moment of release, so its going is waited for.
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

}  // namespace
}  // namespace varnel::ui
