#pragma once

// The application object: names the program to the platform (settings key,
// version, icon) and shows the main window modally. When the window has
// closed, however, the program ends: InitInstance returns false and main
// returns.

#include <QApplication>
#include <chrono>

namespace varnel::ui {

class CVarnelApp : public QApplication {
  Q_OBJECT

 public:
  // Call before constructing the application: high-DPI settings.
  static void ConfigureBeforeConstruction();

  CVarnelApp(int& argc, char** argv);

  // How long closing lets the stopped workers take to leave.
  static constexpr std::chrono::milliseconds kWorkersGoneLimit{1000};

  // Shows the main window (dialog 102) modally on a real ThreadEnv and the
  // process-wide PipelineState; returns when it has closed, after every
  // worker has been stopped and joined. Always false: the program ends when
  // its one window closes. When a worker has not left within
  // kWorkersGoneLimit (it is inside a read that does not return), the
  // process ends there with status 0 instead of waiting for it.
  bool InitInstance();

 private:
  [[noreturn]] static void EndProcessNow();
};

}  // namespace varnel::ui
