#include "varnel_dlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "about_dlg.h"
#include "app_icon.h"
#include "control_ids.h"
#include "main_templates.h"
#include "strings.h"
#include "view_binding.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace varnel::ui {

namespace {

// System commands (the window system's SC_* values) the menu offers.
constexpr unsigned kScClose = 0xF060;

}  // namespace

QPoint MinimizedIconPos(QSize client, QSize icon) {
  // Integer division truncates toward zero: an odd gap puts the extra pixel
  // on the right and below.
  const int x = (client.width() - icon.width() + 1) / 2;
  const int y = (client.height() - icon.height() + 1) / 2;
  return QPoint(x, y);
}

CVarnelDlg::CVarnelDlg(PipelineState& state, port::Env& env,
                       RunDialogs& dialogs, QWidget* parent)
    : QDialog(parent), state_(state), env_(env) {
  setObjectName(QStringLiteral("CVarnelDlg"));
  controls_ = BuildDialog(*this, res::kMainDialogTemplate);
  appIcon_ = res::AppIcon();  // icon resource 128
  view_ = std::make_unique<QtMainView>(controls_);
  runControl_ = std::make_unique<RunControl>(state_, env_, *view_, dialogs);
  pump_ = new WindowCallPump(env_, this);
  ConnectButtons();
  OnInitDialog();
}

CVarnelDlg::~CVarnelDlg() {
  // No worker may run once the widgets start to go: drop the hook, stop
  // every worker (a pending view call of a stopped worker is discarded),
  // and only then let the controls be destroyed.
  delete pump_;
  pump_ = nullptr;
  runControl_.reset();
  view_.reset();
}

void CVarnelDlg::ConnectButtons() {
  // The message map: BN_CLICKED of each command button.
  struct Entry {
    int id;
    void (CVarnelDlg::*handler)();
  };
  constexpr Entry kMap[] = {
      {kIdcStart, &CVarnelDlg::OnBnClickedStart},
      {kIdcPause, &CVarnelDlg::OnBnClickedPause},
      {kIdcContinue, &CVarnelDlg::OnBnClickedContinue},
      {kIdcEnd, &CVarnelDlg::OnBnClickedEnd},
      {kIdcReset, &CVarnelDlg::OnBnClickedReset},
      {kIdcSettings, &CVarnelDlg::OnBnClickedSettings},
  };
  for (const Entry& e : kMap) {
    if (auto* button = controls_.Get<QPushButton>(e.id))
      connect(button, &QPushButton::clicked, this, e.handler);
  }
}

bool CVarnelDlg::OnInitDialog() {
  // The system menu: Close, then a separator and the About item (string
  // 101, command 16) when the string is not empty.
  systemMenu_ = new QMenu(this);
  systemMenu_->setObjectName(QStringLiteral("systemMenu"));
  QAction* close = systemMenu_->addAction(QStringLiteral("关闭(&C)"));
  close->setData(kScClose);
  const QString about = QString::fromUtf8(res::kAboutBoxText);
  if (!about.isEmpty()) {
    systemMenu_->addSeparator();
    QAction* item = systemMenu_->addAction(about);
    item->setData(res::kIdmAboutBox);
  }
  connect(systemMenu_, &QMenu::triggered, this,
          [this](QAction* a) { OnSysCommand(a->data().toUInt(), 0); });

  setWindowIcon(appIcon_);  // big and small icon

  BindWindowControls(state_);
  return true;
}

void CVarnelDlg::OnSysCommand(unsigned nID, qintptr lParam) {
  if ((nID & 0xFFF0) == res::kIdmAboutBox) {
    CAboutDlg dlgAbout(this);
    dlgAbout.exec();
    return;
  }
  // Default processing of the commands this window offers.
  if ((nID & 0xFFF0) == kScClose) close();
}

void CVarnelDlg::OnBnClickedStart() {
  runControl_->Start();
}
void CVarnelDlg::OnBnClickedPause() {
  runControl_->Pause();
}
void CVarnelDlg::OnBnClickedContinue() {
  runControl_->Continue();
}
void CVarnelDlg::OnBnClickedEnd() {
  runControl_->End();
}
void CVarnelDlg::OnBnClickedReset() {
  runControl_->Reset();
}
void CVarnelDlg::OnBnClickedSettings() {
  runControl_->Settings();
}

void CVarnelDlg::done(int r) {
  // However the window closes, no worker runs on past it.
  runControl_->StopAllWorkers();
  QDialog::done(r);
}

void CVarnelDlg::OnPaint() {
  QPainter painter(this);
  // Erase the background, then the icon centred in the client area.
  painter.fillRect(rect(), palette().window());
  const int side =
      style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
  const QSize iconSize(side, side);
  const QPoint pos = MinimizedIconPos(rect().size(), iconSize);
  painter.drawPixmap(pos, appIcon_.pixmap(iconSize, devicePixelRatioF()));
}

void CVarnelDlg::paintEvent(QPaintEvent* e) {
  if (isMinimized()) {
    OnPaint();
    return;
  }
  QDialog::paintEvent(e);
}

void CVarnelDlg::contextMenuEvent(QContextMenuEvent* e) {
  // Right click on the window's background (or on a control that shows no
  // menu of its own) opens the system menu.
  systemMenu_->popup(e->globalPos());
  e->accept();
}

void CVarnelDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
#ifdef Q_OS_WIN
  if (!nativeMenuAdded_) {
    nativeMenuAdded_ = true;
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
    const std::wstring text =
        QString::fromUtf8(res::kAboutBoxText).toStdWString();
    if (menu && !text.empty()) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING, res::kIdmAboutBox, text.c_str());
    }
  }
#endif
}

bool CVarnelDlg::nativeEvent(const QByteArray& eventType, void* message,
                             qintptr* result) {
#ifdef Q_OS_WIN
  if (eventType == "windows_generic_MSG") {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SYSCOMMAND &&
        (msg->wParam & 0xFFF0) == res::kIdmAboutBox) {
      OnSysCommand(static_cast<unsigned>(msg->wParam), msg->lParam);
      *result = 0;
      return true;
    }
  }
#endif
  return QDialog::nativeEvent(eventType, message, result);
}

}  // namespace varnel::ui
