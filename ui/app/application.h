#pragma once

// The application object: names the program to the platform (settings key,
// version, icon), puts the windows into the language the user chose (Qt's
// own texts into Chinese with the program's) and shows the main window
// modally. The program ends when that window closes: ShowMainWindow
// returns and main returns.

#include <QApplication>
#include <chrono>

class QTranslator;

namespace varnel::ui {

class VarnelApplication final : public QApplication {
  Q_OBJECT

 public:
  // Call before constructing the application: high-DPI settings.
  static void ConfigureBeforeConstruction();

  VarnelApplication(int& argc, char** argv);

  // Qt's Chinese catalogs in Qt's translations folder, the first found is
  // used: qt_zh_CN gathers every module's, qtbase_zh_CN the widgets' own.
  static constexpr const char* kQtCatalogs[] = {"qt_zh_CN", "qtbase_zh_CN"};

  // Puts Qt's own texts (standard buttons, the file dialog and its
  // questions) into Chinese whatever the system locale, as the program's
  // own are: loads the first of kQtCatalogs found and installs it on `app`,
  // which owns it. Returns the translator, or nullptr with the reason in
  // `problem` when no catalog is there (package qt6-translations-l10n).
  static QTranslator* InstallQtTranslation(QCoreApplication& app,
                                           QString* problem = nullptr);

  // How long closing lets the stopped workers take to leave.
  static constexpr std::chrono::milliseconds kWorkersGoneLimit{1000};

  // Shows the main window (dialog 102) modally on a real ThreadEnv and the
  // process-wide PipelineState; returns when it has closed, after every
  // worker has been stopped and joined: the program ends when its one
  // window closes. When a worker has not left within
  // kWorkersGoneLimit (it is inside a read that does not return), the
  // process ends there with status 0 instead of waiting for it.
  void ShowMainWindow();

 private:
  [[noreturn]] static void EndProcessNow();
};

}  // namespace varnel::ui
