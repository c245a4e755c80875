// The dialog builder: dialog units to pixels, template to widgets.

#include "builder/dialog_builder.h"
#include "builder/captioned_group_box.h"
#include "paint/cell_picture_delegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <set>
#include <vector>

#include "builder/browse_edit.h"
#include "builder/up_down.h"
#include "main_templates.h"
#include "run_dialog_templates.h"
#include "scoped_scale.h"

namespace varnel::ui {
namespace {

using res::ControlKind;
using res::ControlSpec;

// The font the set-up installs, WenQuanYi Micro Hei, at 96 dots per inch:
// at 9 points its letters A-Z a-z average 6.62 px and a line is 14.06 px
// high, so a dialog unit (a quarter letter, an eighth line) is
// 1.656 x 1.758 px; at 8 points 1.517 x 1.611 px.
TEST(DialogUnitsTest, TheInstalledFontGivesKnownUnits) {
  struct Case {
    int points;
    double x, y;
  };
  for (const Case c : {Case{9, 1.6556, 1.7578}, Case{8, 1.5169, 1.6113}}) {
    const DialogUnitScale s = ScaleForFont(DialogFont(c.points));
    EXPECT_NEAR(s.x, c.x, 0.001) << c.points << " pt";
    EXPECT_NEAR(s.y, c.y, 0.001) << c.points << " pt";
  }
}

TEST(DialogUnitsTest, ToPixelsRoundsTheEdges) {
  const DialogUnitScale s{1.5, 2.25};
  EXPECT_EQ(ToPixels(s, 0, 0, 0, 0), QRect(0, 0, 0, 0));
  // Left 1 * 1.5 = 1.5 -> 2, right 4 * 1.5 = 6; top 1 * 2.25 -> 2, bottom
  // 4 * 2.25 = 9.
  EXPECT_EQ(ToPixels(s, 1, 1, 3, 3), QRect(2, 2, 4, 7));
  // Controls that touch in dialog units touch in pixels.
  EXPECT_EQ(ToPixels(s, 1, 1, 3, 3).right() + 1, ToPixels(s, 4, 1, 3, 3).x());
  EXPECT_EQ(ToPixels(s, 386, 224, 10, 8), QRect(579, 504, 15, 18));
  const DialogUnitScale classic{6.0 / 4.0, 13.0 / 8.0};  // 6 x 13 base units
  EXPECT_EQ(ToPixels(classic, 14, 16, 314, 181), QRect(21, 26, 471, 294));
}

TEST(DialogFontTest, NinePointsWithChineseGlyphs) {
  const QFont font = DialogFont(9);
  EXPECT_EQ(font.pointSize(), 9);
  EXPECT_TRUE(font.families().contains(QStringLiteral("WenQuanYi Micro Hei")));
  // The family actually chosen can draw Simplified Chinese.
  const QString chosen = QFontInfo(font).family();
  EXPECT_TRUE(QFontDatabase::families(QFontDatabase::SimplifiedChinese)
                  .contains(chosen))
      << chosen.toStdString();
}

struct Built {
  QDialog dialog;
  ControlMap map;
  explicit Built(const res::DialogTemplate& t) : map(BuildDialog(dialog, t)) {}
};

// Every dialog at its known size in pixels with the installed font, and
// controls of each at their known places: the sizes the screenshots show
// with every text whole.
TEST(DialogBuilderTest, DialogsAndControlsHaveTheirKnownPixelSizes) {
  struct Place {
    int id;
    QRect rect;
  };
  struct Case {
    const res::DialogTemplate* t;
    QSize size;
    std::vector<Place> places;
  };
  const Case cases[] = {
      {&res::kMainDialogTemplate,
       {656, 394},
       {{1000, {51, 153, 56, 135}},    // Buffer1's list
        {1007, {116, 153, 35, 135}},   // Buffer1's fill bar
        {1009, {575, 65, 51, 25}},     // 开始
        {1043, {51, 308, 102, 17}}}},  // 总线程个数：
      {&res::kAboutDialogTemplate, {281, 109}, {{1, {187, 72, 83, 25}}}},
      {&res::kChooseTemplate,
       {267, 229},
       {{1009, {140, 197, 45, 21}}, {1027, {114, 134, 80, 19}}}},
      {&res::kSettingTemplate,
       {524, 295},
       {{1, {340, 261, 83, 23}},
        {1011, {106, 58, 36, 19}},
        {1023, {190, 60, 149, 16}}}},
      {&res::kDataTemplate,
       {505, 295},
       {{1009, {419, 261, 62, 23}}, {1028, {104, 63, 47, 14}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t->caption);
    Built b(*c.t);
    EXPECT_EQ(b.dialog.minimumSize(), c.size);
    EXPECT_EQ(b.dialog.maximumSize(), c.size);  // not resizable
    for (const Place& p : c.places) {
      ASSERT_NE(b.map.Find(p.id), nullptr) << p.id;
      EXPECT_EQ(b.map.Find(p.id)->geometry(), p.rect) << p.id;
    }
  }
}

// Children in template order, each control with an ID found by it.
TEST(DialogBuilderTest, ControlsComeInTemplateOrderAndByTheirIds) {
  Built b(res::kMainDialogTemplate);
  EXPECT_EQ(b.dialog.windowTitle(), QStringLiteral("Varnel"));
  EXPECT_EQ(b.dialog.font().pointSize(), 9);
  const QList<QWidget*> children =
      b.dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(children.size(), 35);
  int i = 0;
  for (const ControlSpec& c : res::kMainDialogTemplate.controls) {
    QWidget* w = children[i++];
    if (c.id != res::kNoId) {
      EXPECT_EQ(b.map.Find(c.id), w) << c.id;
    }
  }
  EXPECT_EQ(b.map.Find(4711), nullptr);
}

TEST(DialogBuilderTest, MainWindowKindsAndInitialTexts) {
  Built b(res::kMainDialogTemplate);
  int ided = 0;
  for (const ControlSpec& c : res::kMainDialogTemplate.controls) {
    if (c.id == res::kNoId) continue;
    ++ided;
    switch (c.kind) {
      case ControlKind::kStatic:
        ASSERT_NE(b.map.Get<QLabel>(c.id), nullptr) << c.id;
        break;
      case ControlKind::kListBox:
        ASSERT_NE(b.map.Get<QListWidget>(c.id), nullptr) << c.id;
        EXPECT_EQ(b.map.Get<QListWidget>(c.id)->count(), 0);
        EXPECT_FALSE(b.map.Get<QListWidget>(c.id)->isSortingEnabled());
        break;
      case ControlKind::kProgressBar: {
        auto* bar = b.map.Get<QProgressBar>(c.id);
        ASSERT_NE(bar, nullptr) << c.id;
        EXPECT_EQ(bar->orientation(), Qt::Vertical);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_FALSE(bar->isTextVisible());
        break;
      }
      case ControlKind::kPushButton: {
        auto* button = b.map.Get<QPushButton>(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
        break;
      }
      default:
        ADD_FAILURE() << "unexpected kind for " << c.id;
    }
  }
  EXPECT_EQ(ided, 29);
  const std::pair<int, const char*> texts[] = {{1009, "开始"},
                                               {1010, "暂停"},
                                               {1014, "继续"},
                                               {1011, "结束"},
                                               {1012, "复位"},
                                               {1013, "参数设置"},
                                               {1043, "总线程个数："},
                                               {1044, "等待/阻塞线程个数："},
                                               {1045, "运行线程个数："},
                                               {1029, "Buffer1数据个数："},
                                               {1042, "Buffer4空闲个数："},
                                               {1028, "已放入数据个数："}};
  for (const auto& [id, text] : texts) {
    QWidget* w = b.map.Find(id);
    const QString shown = qobject_cast<QLabel*>(w)
                              ? qobject_cast<QLabel*>(w)->text()
                              : qobject_cast<QPushButton*>(w)->text();
    EXPECT_EQ(shown, QString::fromUtf8(text)) << id;
  }
  const auto groups = b.dialog.findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0]->title(), QStringLiteral("数据显示"));
  EXPECT_EQ(groups[1]->title(), QStringLiteral("操作"));
}

TEST(DialogBuilderTest, ListKeepsInsertionOrder) {
  Built b(res::kMainDialogTemplate);
  auto* list = b.map.Get<QListWidget>(1000);
  for (const char* s : {"z", "a", "m"}) list->addItem(QString::fromUtf8(s));
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("z"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("a"));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("m"));
}

// A control character among a list's entries is drawn as its picture from
// the block Control Pictures: the text the list draws is the picture's, the
// row looks exactly like a row holding the picture itself (where no font
// has the pictures, both show the same box), and the entry keeps its text.
TEST(DialogBuilderTest, ListsShowControlCharactersAsTheirPictures) {
  const std::pair<const char*, const char*> cases[] = {{"\x01", "␁"},
                                                       {"\x07", "␇"},
                                                       {"\t", "␉"},
                                                       {"\n", "␊"},
                                                       {"\x1b", "␛"},
                                                       {"\x7f", "␡"},
                                                       {"a\x07"
                                                        "b",
                                                        "a␇b"}};
  Built b(res::kMainDialogTemplate);
  auto* list = b.map.Get<QListWidget>(1000);
  b.dialog.show();
  for (const auto& [item, picture] : cases) {
    SCOPED_TRACE(picture);
    list->clear();
    list->addItem(QString::fromUtf8(item));
    list->addItem(QString::fromUtf8(picture));
    const auto row = [&](int i) {
      return list->viewport()
          ->grab(list->visualItemRect(list->item(i)))
          .toImage();
    };
    auto* delegate = qobject_cast<QStyledItemDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(
        delegate->displayText(list->item(0)->data(Qt::DisplayRole), QLocale()),
        QString::fromUtf8(picture));
    EXPECT_EQ(row(0), row(1));
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8(item));
  }
}

// The four buffers' lists draw their entries from pictures they share,
// and the group boxes are the templates' own (both keep repaints cheap).
TEST(DialogBuilderTest, ListsSharePicturesAndGroupBoxesAreCaptioned) {
  Built b(res::kMainDialogTemplate);
  const auto lists = b.dialog.findChildren<QListWidget*>();
  ASSERT_EQ(lists.size(), 4);
  std::set<const CellPictureDelegate::Pictures*> stores;
  for (const QListWidget* list : lists) {
    auto* d = qobject_cast<CellPictureDelegate*>(list->itemDelegate());
    ASSERT_NE(d, nullptr);
    stores.insert(d->pictures().get());
  }
  EXPECT_EQ(stores.size(), 1u);
  for (QGroupBox* box : b.dialog.findChildren<QGroupBox*>())
    EXPECT_NE(qobject_cast<CaptionedGroupBox*>(box), nullptr)
        << box->title().toStdString();
}

TEST(DialogBuilderTest, NoMinimiseMaximiseOrHelpButton) {
  Built b(res::kMainDialogTemplate);
  const Qt::WindowFlags f = b.dialog.windowFlags();
  EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowContextHelpButtonHint);
  EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(f & Qt::WindowTitleHint);
}

TEST(DialogBuilderTest, AboutBox) {
  Built b(res::kAboutDialogTemplate);
  EXPECT_EQ(b.dialog.windowTitle(), QStringLiteral("关于 Varnel"));
  const auto labels = b.dialog.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_FALSE(labels[0]->pixmap().isNull());  // the icon
  EXPECT_EQ(labels[1]->text(), QStringLiteral("Varnel，1.0 版"));
  auto* ok = b.map.Get<QPushButton>(res::kIdOk);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->text(), QStringLiteral("确定"));
  QSignalSpy accepted(&b.dialog, &QDialog::accepted);
  b.dialog.show();
  ok->click();
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_EQ(b.dialog.result(), QDialog::Accepted);
}

TEST(DialogBuilderTest, EnterWithoutFocusedButtonAcceptsEscapeRejects) {
  {
    Built b(res::kMainDialogTemplate);
    b.dialog.show();
    auto* list = b.map.Get<QListWidget>(1000);
    list->setFocus();
    QSignalSpy start(b.map.Get<QPushButton>(1009), &QPushButton::clicked);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(start.count(), 0);
    EXPECT_FALSE(b.dialog.isVisible());
    EXPECT_EQ(b.dialog.result(), QDialog::Accepted);
  }
  {
    Built b(res::kMainDialogTemplate);
    b.dialog.show();
    QTest::keyClick(b.map.Find(1000), Qt::Key_Escape);
    EXPECT_FALSE(b.dialog.isVisible());
    EXPECT_EQ(b.dialog.result(), QDialog::Rejected);
  }
}

TEST(DialogBuilderTest, EnterOnFocusedButtonClicksIt) {
  Built b(res::kMainDialogTemplate);
  b.dialog.show();
  auto* pause = b.map.Get<QPushButton>(1010);
  pause->setFocus();
  QSignalSpy clicked(pause, &QPushButton::clicked);
  QTest::keyClick(pause, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_TRUE(b.dialog.isVisible());
}

TEST(DialogBuilderTest, EnterWithDefaultButtonClicksIt) {
  Built b(res::kAboutDialogTemplate);
  b.dialog.show();
  QTest::keyClick(&b.dialog, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(b.dialog.isVisible());
  EXPECT_EQ(b.dialog.result(), QDialog::Accepted);
}

// A template with the kinds the main window does not use.
constexpr ControlSpec kOtherControls[] = {
    {ControlKind::kRadioButton, 1100, "随机字符", 10, 10, 50, 10,
     res::kGroupStart},
    {ControlKind::kRadioButton, 1101, "指定文件", 10, 22, 50, 10},
    {ControlKind::kRadioButton, 1102, "其他", 10, 34, 50, 10, res::kGroupStart},
    {ControlKind::kRadioButton, 1103, "另一个", 10, 46, 50, 10},
    {ControlKind::kEdit, 1110, "2", 70, 10, 30, 12, res::kNumber},
    {ControlKind::kUpDown, 1111, "", 100, 10, 10, 12},
    {ControlKind::kBrowseEdit, 1112, "", 70, 30, 80, 12},
    {ControlKind::kTrackbar, 1113, "", 70, 50, 90, 10, res::kTooltips},
    {ControlKind::kStatic, 1114, "A&&B &Cd", 10, 60, 50, 9},
    {ControlKind::kStaticNoPrefix, 1115, "A&&B &Cd", 10, 70, 50, 9},
    {ControlKind::kEdit, 1116, "", 70, 70, 30, 12, res::kDisabled},
    {ControlKind::kPushButton, res::kIdCancel, "取消", 110, 80, 50, 14},
};
constexpr res::DialogTemplate kOtherTemplate = {4242, "测试", 170,
                                                100,  9,      kOtherControls};

// Where the controls of kOtherTemplate lie, worked out by hand from the
// dialog units of the 9-point font (1.6556 x 1.7578 px, measured above):
// each edge is its dialog-unit coordinate times the unit, rounded; e.g. the
// first radio button's left edge 10 x 1.6556 = 16.6 -> 17, its right edge
// 60 x 1.6556 = 99.3 -> 99 (width 82), its top 10 x 1.7578 = 17.6 -> 18
// and bottom 20 x 1.7578 = 35.2 -> 35 (height 17). Every text of the
// template fits these units, so none of them grows.
TEST(DialogBuilderTest, OtherKindsLieWhereTheirDialogUnitsSay) {
  struct Place {
    int id;
    QRect rect;
  };
  const Place places[] = {
      {1100, {17, 18, 82, 17}},   {1101, {17, 39, 82, 17}},
      {1102, {17, 60, 82, 17}},   {1103, {17, 81, 82, 17}},
      {1110, {116, 18, 50, 21}},  {1111, {166, 18, 16, 21}},
      {1112, {116, 53, 132, 21}}, {1113, {116, 88, 149, 17}},
      {1114, {17, 105, 82, 16}},  {1115, {17, 123, 82, 16}},
      {1116, {116, 123, 50, 21}}, {res::kIdCancel, {182, 141, 83, 24}},
  };
  Built b(kOtherTemplate);
  EXPECT_EQ(b.dialog.minimumSize(), QSize(281, 176));
  for (const Place& p : places)
    EXPECT_EQ(b.map.Find(p.id)->geometry(), p.rect) << p.id;
}

TEST(DialogBuilderTest, OtherKinds) {
  Built b(kOtherTemplate);

  // Two exclusive radio groups.
  auto* r0 = b.map.Get<QRadioButton>(1100);
  auto* r1 = b.map.Get<QRadioButton>(1101);
  auto* r2 = b.map.Get<QRadioButton>(1102);
  auto* r3 = b.map.Get<QRadioButton>(1103);
  ASSERT_TRUE(r0 && r1 && r2 && r3);
  EXPECT_EQ(r0->group(), r1->group());
  EXPECT_EQ(r2->group(), r3->group());
  EXPECT_NE(r0->group(), r2->group());
  EXPECT_FALSE(r0->isChecked());
  r0->click();
  r2->click();
  EXPECT_TRUE(r0->isChecked());
  r1->click();
  EXPECT_FALSE(r0->isChecked());
  EXPECT_TRUE(r2->isChecked());

  // A number edit takes digits only.
  auto* edit = b.map.Get<QLineEdit>(1110);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  edit->clear();
  QTest::keyClicks(edit, QStringLiteral("1a2-3"));
  EXPECT_EQ(edit->text(), QStringLiteral("123"));
  EXPECT_FALSE(b.map.Find(1116)->isEnabled());

  // The up-down reports -1 up, +1 down.
  auto* spin = b.map.Get<UpDown>(1111);
  ASSERT_NE(spin, nullptr);
  QSignalSpy deltas(spin, &UpDown::deltaPos);
  spin->upButton()->click();
  spin->downButton()->click();
  ASSERT_EQ(deltas.count(), 2);
  EXPECT_EQ(deltas[0][0].toInt(), -1);
  EXPECT_EQ(deltas[1][0].toInt(), +1);

  auto* browse = b.map.Get<BrowseEdit>(1112);
  ASSERT_NE(browse, nullptr);
  EXPECT_NE(browse->browseAction(), nullptr);
  browse->setEnabled(false);
  EXPECT_FALSE(browse->browseAction()->isEnabled());
  browse->setEnabled(true);
  EXPECT_TRUE(browse->browseAction()->isEnabled());

  auto* slider = b.map.Get<QSlider>(1113);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->orientation(), Qt::Horizontal);
  EXPECT_EQ(slider->minimum(), 0);
  EXPECT_EQ(slider->maximum(), 100);
  EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);

  EXPECT_EQ(b.map.Get<QLabel>(1114)->text(), QStringLiteral("A&B Cd"));
  EXPECT_EQ(b.map.Get<QLabel>(1115)->text(), QStringLiteral("A&&B &Cd"));

  // The Cancel button (ID 2) ends the dialog with reject.
  b.dialog.show();
  b.map.Get<QPushButton>(res::kIdCancel)->click();
  EXPECT_EQ(b.dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(b.dialog.isVisible());
}

TEST(BrowseEditTest, BrowsePutsTheChosenFullPathIn) {
  BrowseEdit::SetUseNativeDialog(false);
  BrowseEdit edit;
  const QString self = QCoreApplication::applicationFilePath();
  edit.setText(self);
  QSignalSpy chosen(&edit, &BrowseEdit::fileChosen);
  QString startDir;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    startDir = dlg->directory().absolutePath();
    dlg->selectFile(self);
    QMetaObject::invokeMethod(dlg, "accept");
  });
  edit.Browse();
  EXPECT_EQ(startDir, QFileInfo(self).absolutePath());
  ASSERT_EQ(chosen.count(), 1);
  // In the system's own form: backslashes on Windows.
  EXPECT_EQ(edit.text(),
            QDir::toNativeSeparators(QFileInfo(self).absoluteFilePath()));
}

// The file dialog opens wide enough for a path of 70 characters in its name
// field, whole, at 100 % and at 200 %; where the screen is too narrow for
// that (the test screen is 800 px wide), as wide as the screen allows.
TEST(BrowseEditTest, TheFileDialogHasRoomForAPath) {
  const QString path = QStringLiteral(
      "/home/student/worksheets/synchronisation/week-05/items-for-the-put.txt");
  ASSERT_EQ(path.size(), 70);
  for (int percent : {100, 200}) {
    SCOPED_TRACE(percent);
    varnel::testing::ScopedScale scale(percent);
    BrowseEdit::SetUseNativeDialog(false);
    BrowseEdit edit;
    edit.setText(QCoreApplication::applicationFilePath());
    int nameWidth = 0;
    int pathWidth = 0;
    QRect frame;
    QRect screen;
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      nameWidth = name->contentsRect().width();
      pathWidth = name->fontMetrics().horizontalAdvance(path);
      frame = dlg->frameGeometry();
      screen = dlg->screen()->availableGeometry();
      QMetaObject::invokeMethod(dlg, "reject");
    });
    edit.Browse();
    EXPECT_TRUE(nameWidth >= pathWidth ||
                frame.width() >= screen.width() * 85 / 100)
        << "name field " << nameWidth << " px for a path of " << pathWidth
        << " px, dialog " << frame.width() << " of " << screen.width();
    EXPECT_TRUE(screen.contains(frame))
        << frame.width() << " x " << frame.height();
  }
}

TEST(BrowseEditTest, EnterEmitsEnterPressed) {
  BrowseEdit edit;
  QSignalSpy enter(&edit, &BrowseEdit::enterPressed);
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(enter.count(), 1);
}

}  // namespace
}  // namespace varnel::ui
