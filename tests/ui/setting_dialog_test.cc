// The parameter-settings dialog: spinners, trackbars, the integer prompt
// and the ways of closing it, driven through its real widgets.

#include "setting_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "int_exchange.h"
#include "modal_script.h"
#include "run_dialog_templates.h"
#include "up_down.h"

namespace varnel::ui {
namespace {

namespace ids = res::setting_ids;
using testing::Click;
using testing::Control;
using testing::ModalScript;

// The deltas run against the value: up is -1 yet raises a count by one, down is +1 and lowers it.
// With "2" in the edit, kUp applies 3.
constexpr int kUp = UpDown::kUpDelta;
constexpr int kDown = UpDown::kDownDelta;

// Gives nullptr when the control under `id` is not a line edit. Callers use the result unchecked,
// so the ID of an edit is a precondition; a spinner's ID has to go through EditOfSpin first.
QLineEdit* Edit(QWidget* dialog, int id) {
  return qobject_cast<QLineEdit*>(Control(dialog, id));
}

// Presses the up (-1) or down (+1) arrow of spinner `id`.
void Press(QWidget* dialog, int spinId, int delta) {
  auto* spin = qobject_cast<UpDown*>(Control(dialog, spinId));
  // A fatal assertion returns from this helper alone: the calling test goes on, marked as failed,
  // without the click.
  ASSERT_NE(spin, nullptr);
  (delta == kUp ? spin->upButton() : spin->downButton())->click();
}

// Every thread count and capacity, for comparing whole states.
std::vector<std::int32_t> Counts(const PipelineState& s) {
  // Stages first, then buffers: RowOfSpin counts on this order, so the two have to change
  // together.
  std::vector<std::int32_t> v;
  for (const StageState& st : s.stages) v.push_back(st.threadCount);
  for (const BufferState& b : s.buffers) v.push_back(b.capacity);
  return v;
}

// Index into Counts() of the row a spinner belongs to.
int RowOfSpin(int spinId) {
  for (int i = 0; i < kStageCount; ++i)
    if (ids::kThreadSpins[i] == spinId) return i;
  // The buffers' rows follow those of the six stages: spinner 1034 is the second capacity spinner,
  // so its row is 6 + 1 = 7.
  for (int i = 0; i < kBufferCount; ++i)
    if (ids::kCapacitySpins[i] == spinId) return kStageCount + i;
  // Callers index with the result unchecked, so they must pass an ID that stands in one of the two
  // tables.
  return -1;
}

// Finds the edit beside a spinner by way of their common row. For 1034 the row is 7, past the six
// stages, so kCapacityEdits[1] is taken: 1030, the edit of Buffer2.
int EditOfSpin(int spinId) {
  const int row = RowOfSpin(spinId);
  return row < kStageCount ? ids::kThreadEdits[row]
                           : ids::kCapacityEdits[row - kStageCount];
}

QString IntPrompt() {
  return QString::fromUtf8(kNotAnIntegerText);
}

// The edits are compared before show(), so the constructor must already have filled them. The
// first stage, the last stage and an inner buffer are moved off the defaults (2 threads, capacity
// 10), so a shifted row would be noticed.
TEST(SettingDialogTest, OpensWithTheValuesInForceAndTheFixedSpeeds) {
  PipelineState state;
  state.stage(StageId::Put).threadCount = 5;
  state.stage(StageId::Get).threadCount = 0;
  state.buffer(BufferId::Buffer2).capacity = 7;
  setting dlg(state);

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
  dlg.show();
  // Written out as numbers, so that a change to kOpeningSpeedMs is noticed here; the loop above
  // only shows that the trackbars follow that table.
  const int speeds[] = {2000, 3000, 4000, 4000, 4000, 4000};
  for (int i = 0; i < kStageCount; ++i)
    EXPECT_EQ(state.stages[i].speedMs, speeds[i]);
  // With the focus here, Enter pressed straight after opening rejects the dialog; a case of the
  // closing test below relies on it.
  EXPECT_EQ(dlg.focusWidget(), Control(&dlg, ids::kCancel));
}

TEST(SettingDialogTest, ATrackbarSetsItsStageSpeedAtEveryMove) {
  PipelineState state;
  setting dlg(state);
  dlg.show();
  // Index 3 is Move3, because Put is stage 0.
  auto* slider = qobject_cast<QSlider*>(Control(&dlg, ids::kSpeedSliders[3]));
  QTest::keyClick(slider, Qt::Key_Home);
  EXPECT_EQ(state.stage(StageId::Move3).speedMs, 0);
  QTest::keyClick(slider, Qt::Key_End);
  EXPECT_EQ(state.stage(StageId::Move3).speedMs, 5000);
  // The size of a page step is left open: the stage is compared with the slider's own value, and
  // the check against 5000 makes sure that the key moved it at all.
  QTest::keyClick(slider, Qt::Key_PageDown);
  EXPECT_EQ(state.stage(StageId::Move3).speedMs, slider->value());
  EXPECT_LT(slider->value(), 5000);
  EXPECT_EQ(state.stage(StageId::Move4).speedMs, 4000);  // the others stay
}

// A step is applied only if its result lies in the range, 0 to 10 for threads and 0 to 20 for
// capacities. "50" stepped down gives 49, still outside, so the field keeps its 2 and the edit its
// "50"; nothing is pulled back to the bound. " 7abc" is read as 7 and steps up to 8.
TEST(SettingDialogTest, ASpinnerAppliesItsEditPlusOrMinusOneWithinRange) {
  struct Case {
    const char* name;
    const char* typed;  // into the row's edit before the press
    int spinId;
    int delta;
    std::int32_t applied;  // the row's field afterwards
    const char* shown;     // the row's edit afterwards
  };
  // Where a step is refused, `applied` is the default, 2 or 10, and not the typed number.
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
    setting dlg(state);
    dlg.show();
    // Copying the whole state and changing one row makes the comparison fail also when a press
    // alters another row's count.
    std::vector<std::int32_t> expected = Counts(state);
    expected[RowOfSpin(c.spinId)] = c.applied;

    Edit(&dlg, EditOfSpin(c.spinId))->setText(QString::fromUtf8(c.typed));
    Press(&dlg, c.spinId, c.delta);

    EXPECT_EQ(Counts(state), expected);
    EXPECT_EQ(Edit(&dlg, EditOfSpin(c.spinId))->text().toStdString(), c.shown);
  }
}

// A press reads the edits into the dialog, hands only its own row to the state and then writes the
// edits back from what was read. So the edit of Move1 shows 9 while the stage still has 2, and "
// 4x" comes back as "4".
TEST(SettingDialogTest, OnlyThePressedRowIsAppliedThoughAllEditsAreRewritten) {
  PipelineState state;
  setting dlg(state);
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

// The edits are read in row order. Put's "4" comes before the bad text, so it counts and the step
// gives 5.
TEST(SettingDialogTest, TextThatIsNoIntegerPromptsAndStopsTheReadingThere) {
  PipelineState state;
  setting dlg(state);
  dlg.show();
  // "abc" in Move1 stops the reading there: Get's typed 9 is never read.
  Edit(&dlg, 1012)->setText(QStringLiteral("abc"));
  Edit(&dlg, 1016)->setText(QStringLiteral("9"));
  Edit(&dlg, 1011)->setText(QStringLiteral("4"));

  ModalScript script;
  script.OnBox(QApplication::applicationDisplayName(), IntPrompt(),
               QMessageBox::Ok);
  // Has to come before the press: the prompt is raised and answered inside Press, which is why
  // Done() can be checked right after it.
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

// startConfirmed begins at 0, so the 1 seen in the second step comes from the first 确定, even
// though that one was refused.
TEST(SettingDialogTest, OkWithABadEditKeepsTheDialogOpenWithTheTextSelected) {
  PipelineState state;
  state.startConfirmed = 0;
  setting dlg(state);

  // Set by the first step and used by the second; both run inside one exec(), on the same dialog.
  QLineEdit* get = nullptr;
  ModalScript script;
  script
      .OnDialog(QStringLiteral("参数设置"),
                [&](QWidget* w) {
                  get = Edit(w, 1016);
                  get->setText(QStringLiteral("abc"));
                  Click(w, ids::kOk);
                })
      .OnBox(QApplication::applicationDisplayName(), IntPrompt(),
             QMessageBox::Ok)
      .OnDialog(QStringLiteral("参数设置"),
                [&](QWidget* w) {
                  // Still open, already confirmed, the bad text selected.
                  EXPECT_EQ(state.startConfirmed, 1);
                  EXPECT_EQ(w->focusWidget(), get);
                  EXPECT_EQ(get->selectedText(), QStringLiteral("abc"));
                  Click(w, ids::kCancel);
                })
      // 取消 reads the edits too: the prompt again, then it closes.
      .OnBox(QApplication::applicationDisplayName(), IntPrompt(),
             QMessageBox::Ok);
  script.Start();
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(script.boxes().size(), 2);
}

// The ways of closing differ only in the result code. The steps reached the state when the arrows
// were pressed, so even 取消 does not take them back: Put goes from 2 to 3 and Buffer4 from 10 to 9.
TEST(SettingDialogTest, EveryWayOfClosingConfirmsTheStartAndKeepsTheSteps) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> close;
    int result;
  };
  const Case cases[] = {
      {"确定", [](QWidget* w) { Click(w, ids::kOk); }, QDialog::Accepted},
      {"Enter in an edit",
       [](QWidget* w) {
         // The focus first has to leave 取消, where Enter would reject the dialog.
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
    setting dlg(state);
    ModalScript script;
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

// The first dialog is destroyed before the second is built, so only `state` carries the values
// over: Put went 2, 3, 4 and Buffer2 went from 10 to 9.
TEST(SettingDialogTest, ReopeningShowsWhatWasAppliedAndStepsFromIt) {
  PipelineState state;
  {
    setting first(state);
    first.show();
    Press(&first, 1017, kUp);
    Press(&first, 1017, kUp);
    Press(&first, 1034, kDown);
    first.reject();
  }
  setting again(state);
  EXPECT_EQ(Edit(&again, 1011)->text(), QStringLiteral("4"));
  EXPECT_EQ(Edit(&again, 1030)->text(), QStringLiteral("9"));
  again.show();
  Press(&again, 1017, kUp);
  EXPECT_EQ(state.stage(StageId::Put).threadCount, 5);
}

}  // namespace
}  // namespace varnel::ui
