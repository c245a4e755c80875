#include "windows/main_window.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

#include "app_icon.h"
#include "builder/source_text.h"
#include "control_ids.h"
#include "main_templates.h"
#include "simulation/simulation_control.h"
#include "strings.h"
#include "windows/about_box.h"
#include "windows/help_window.h"
#include "windows/language_menu.h"
#include "windows/repaint_pacer.h"
#include "windows/scale_menu.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace varnel::ui {

namespace {

// System commands (the window system's SC_* values) the menu offers.
constexpr unsigned kScClose = 0xF060;
constexpr char kCloseText[] = QT_TRANSLATE_NOOP("Varnel", "关闭(&C)");

}  // namespace

QPoint MinimizedIconPos(QSize client, QSize icon) {
  // Integer division truncates toward zero: an odd gap puts the extra pixel
  // on the right and below.
  const int x = (client.width() - icon.width() + 1) / 2;
  const int y = (client.height() - icon.height() + 1) / 2;
  return QPoint(x, y);
}

MainWindow::MainWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MainWindow"));
  // Before the template: its layout leaves room above it for the menu bar.
  menu_ = MakeMainMenu(*this);
  controls_ = BuildDialog(*this, res::kMainDialogTemplate);
  MirrorRunButtons(menu_, controls_);
  connect(menu_.inspector, &QAction::triggered, this,
          &MainWindow::inspectorRequested);
  connect(menu_.help, &QAction::triggered, this, &MainWindow::ShowHelp);
  connect(menu_.about, &QAction::triggered, this,
          [this] { RunMenuCommand(res::kAboutCommand); });
  appIcon_ = res::AppIcon();
  // Workers change this window far more often than a display can show.
  new RepaintPacer(this);
  ConnectLists();
  SetUpWindow();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::ShowHelp() {
  if (!help_) help_ = new HelpWindow(this);
  help_->show();
  help_->raise();
  help_->activateWindow();
  return help_;
}

RunPhase MainWindow::Phase() const {
  const auto on = [this](int id) {
    const QWidget* w = controls_.Find(id);
    return w && w->isEnabled();
  };
  if (on(kStartButton)) return RunPhase::kIdle;
  if (on(kPauseButton)) return RunPhase::kRunning;
  if (on(kContinueButton)) return RunPhase::kPaused;
  return RunPhase::kEnded;
}

void MainWindow::ConnectLists() {
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
  connect(shortcut, &QShortcut::activated, this,
          &MainWindow::inspectorRequested);
  const int lists[kBufferCount] = {kBuffer1List, kBuffer2List, kBuffer3List,
                                   kBuffer4List};
  for (BufferId b : kAllBuffers) {
    auto* list = controls_.Get<QListWidget>(lists[static_cast<int>(b)]);
    if (!list) continue;
    // Only the user's choice: rows shift under the selection as items
    // leave, and that must not move the inspector.
    const auto chosen = [this, b, list](QListWidgetItem* entry) {
      Q_EMIT entryChosen(b, list->row(entry));
    };
    connect(list, &QListWidget::itemClicked, this, chosen);
    connect(list, &QListWidget::itemActivated, this, chosen);
  }
}

void MainWindow::SetUpWindow() {
  // The system menu: Close, then a separator and the About item (command
  // 16) when its text is not empty.
  systemMenu_ = new QMenu(this);
  systemMenu_->setObjectName(QStringLiteral("systemMenu"));
  QAction* close = systemMenu_->addAction(QString());
  ShowText(*close, QString::fromUtf8(kCloseText));
  close->setData(kScClose);
  ShowText(*AddDisplayScaleCommands(*systemMenu_, *this),
           QString::fromUtf8(kScaleMenuText));
  AddLanguageCommands(*systemMenu_);
  const QString about = QString::fromUtf8(res::kAboutBoxText);
  if (!about.isEmpty()) {
    systemMenu_->addSeparator();
    QAction* inspector = systemMenu_->addAction(QString());
    ShowText(*inspector, QString::fromUtf8(res::kInspectorText));
    inspector->setData(res::kInspectorCommand);
    inspector->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    QAction* item = systemMenu_->addAction(QString());
    ShowText(*item, about);
    item->setData(res::kAboutCommand);
  }
  connect(systemMenu_, &QMenu::triggered, this,
          [this](QAction* a) { RunMenuCommand(a->data().toUInt()); });

  setWindowIcon(appIcon_);  // big and small icon
}

void MainWindow::RunMenuCommand(unsigned command) {
  if ((command & 0xFFF0) == res::kAboutCommand) {
    AboutBox about(this);
    about.exec();
    return;
  }
  if ((command & 0xFFF0) == res::kInspectorCommand) {
    Q_EMIT inspectorRequested();
    return;
  }
  // Default processing of the commands this window offers.
  if ((command & 0xFFF0) == kScClose) close();
}

void MainWindow::done(int r) {
  // However the window closes, no worker runs on past it.
  Q_EMIT closing();
  QDialog::done(r);
}

void MainWindow::PaintMinimizedIcon() {
  QPainter painter(this);
  // Erase the background, then the icon centred in the client area.
  painter.fillRect(rect(), palette().window());
  const int side =
      style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
  const QSize iconSize(side, side);
  const QPoint pos = MinimizedIconPos(rect().size(), iconSize);
  painter.drawPixmap(pos, appIcon_.pixmap(iconSize, devicePixelRatioF()));
}

void MainWindow::paintEvent(QPaintEvent* e) {
  if (isMinimized()) {
    PaintMinimizedIcon();
    return;
  }
  QDialog::paintEvent(e);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* e) {
  // Right click on the window's background (or on a control that shows no
  // menu of its own) opens the system menu.
  systemMenu_->popup(e->globalPos());
  e->accept();
}

void MainWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
#ifdef Q_OS_WIN
  if (!nativeMenuAdded_) {
    nativeMenuAdded_ = true;
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
    const std::wstring text = Translated(res::kAboutBoxText).toStdWString();
    if (menu && !text.empty()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      const std::wstring inspector =
          Translated(res::kInspectorText).toStdWString();
      AppendMenuW(menu, MF_STRING, res::kInspectorCommand, inspector.c_str());
      AppendMenuW(menu, MF_STRING, res::kAboutCommand, text.c_str());
    }
  }
#endif
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message,
                             qintptr* result) {
#ifdef Q_OS_WIN
  if (eventType == "windows_generic_MSG") {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SYSCOMMAND &&
        ((msg->wParam & 0xFFF0) == res::kAboutCommand ||
         (msg->wParam & 0xFFF0) == res::kInspectorCommand)) {
      RunMenuCommand(static_cast<unsigned>(msg->wParam));
      *result = 0;
      return true;
    }
  }
#endif
  return QDialog::nativeEvent(eventType, message, result);
}

}  // namespace varnel::ui
