#pragma once

// The application object: names the program to the platform (organisation,
// version, icon), puts the windows into the language and scale the user
// chose (Qt's own texts into Chinese with the program's) and shows the main
// window modally. The program ends when that window closes: ShowMainWindow
// returns and main returns.

#include <QApplication>
#include <chrono>

namespace varnel::ui {

class VarnelApplication final : public QApplication {
  Q_OBJECT

 public:
  // Call before constructing the application: high-DPI settings.
  static void ConfigureBeforeConstruction();

  VarnelApplication(int& argc, char** argv);

  // How long closing lets the stopped workers take to leave.
  static constexpr std::chrono::milliseconds kWorkersGoneLimit{1000};

  // Shows the main window modally on a real ThreadEnv and the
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
