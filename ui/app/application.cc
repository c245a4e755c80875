#include "app/application.h"

#include <cstdio>
#include <cstdlib>

#include "app/run_session.h"
#include "app_icon.h"
#include "paint/fast_paint_style.h"
#include "pipeline_state.h"
#include "port/thread_env.h"
#include "settings/app_language.h"
#include "settings/language_setting.h"
#include "settings/scale_setting.h"
#include "settings/settings_file.h"
#include "strings.h"
#include "windows/main_window.h"
#include "windows/qt_run_dialogs.h"

namespace varnel::ui {

void VarnelApplication::ConfigureBeforeConstruction() {
  // Qt 6 scales by the screen's device pixel ratio on its own (the program
  // is DPI-aware); fractional factors (125 %, 150 %) are used as they are,
  // and the dialog-unit layout follows the font, so it keeps its shape.
  QApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

VarnelApplication::VarnelApplication(int& argc, char** argv)
    : QApplication(argc, argv) {
  // The organisation the program's settings are kept under (the language
  // and the display scale, settings/settings_file.h). The application name
  // stays the executable's, by which the desktop knows the program.
  setOrganizationName(QString::fromUtf8(res::kAppName));
  setApplicationVersion(QString::fromUtf8(res::kAppVersion));
  // The file description of the version record. (Not the display name:
  // the window system would append it to every caption, turning the About
  // box's "关于 Varnel" into "关于 Varnel — Varnel".)
  setProperty("applicationDescription",
              QString::fromUtf8(res::kAppDescription));
  setDesktopFileName(QStringLiteral("varnel"));
  setWindowIcon(res::AppIcon());
  InstallFastPaintStyle();
  // Chinese, the texts' own language, with Qt's Chinese catalog; the
  // user's choice is put into effect when the main window is shown.
  QString problem;
  if (!InstallLanguage(Language::kChinese, &problem))
    std::fprintf(stderr, "varnel: %s\n", qPrintable(problem));
}

void VarnelApplication::ShowMainWindow() {
  // Destroyed in reverse order: the session first (it stops every worker and
  // drops the view-call hook), then the window, the dialogs, and the Env,
  // which joins the stopped workers' threads.
  // The scale the user chose last time, before any window opens; the
  // settings of an earlier version are moved into place first.
  MoveEarlierSettings();
  RestoreDisplayScale();
  // And the language.
  SetLanguage(StoredLanguage());
  port::ThreadEnv env;
  PipelineState& state = ProcessPipeline();
  QtRunDialogs dialogs(state);  // input source, settings, results
  {
    MainWindow window;
    RunSession session(window, state, env, dialogs);
    dialogs.SetOwner(&window);
    window.exec();  // the result is not examined
  }
  // A stopped worker leaves at its next step, but one inside a read the
  // system does not end (a file on a hung network share) never does.
  // Closing must not wait for it: nothing of a run is kept once the window
  // is gone, so the process ends at once.
  if (!env.StopAllWithin(kWorkersGoneLimit)) EndProcessNow();
}

void VarnelApplication::EndProcessNow() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace varnel::ui
