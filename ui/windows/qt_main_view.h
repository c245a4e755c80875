#pragma once

// MainView on the widgets of the main window: the control IDs
// of control_ids.h name QListWidget, QLabel, QProgressBar and QPushButton
// children found through the builder's ControlMap.
//
// Used on the window thread only. The workers reach it through RunControl's
// ViewProxy: each worker call is handed to the window thread by the Env
// (CallOnWindowThread) and carried out there by Env::RunPendingCalls, which
// WindowCallPump schedules on the window thread's event loop.

#include <QObject>
#include <atomic>
#include <string>

#include "builder/dialog_builder.h"
#include "main_view.h"
#include "port/env.h"

namespace varnel::ui {

class QtMainView final : public MainView {
 public:
  // `controls` must outlive this view (the dialog's controls).
  explicit QtMainView(const ControlMap& controls) : controls_(controls) {}

  void InsertAtEnd(int listId, const std::string& text) override;
  std::string FirstText(int listId) override;
  void DeleteFirst(int listId) override;
  int Count(int listId) override;
  void ResetContent(int listId) override;
  void SetText(int labelId, const std::string& text) override;
  // Clamped to the bar's range, as the platform's progress bar does.
  void SetBarPos(int barId, int pos) override;
  void EnableButton(int buttonId, bool enabled) override;

 private:
  const ControlMap& controls_;
};

// Makes the window thread carry out the workers' view calls: the Env's
// call-posted hook (called on a worker thread) queues a call of
// env.RunPendingCalls() to this object, which lives on the window thread.
// The window thread never waits: it only runs calls already pending.
class WindowCallPump final : public QObject {
  Q_OBJECT

 public:
  // Create on the window thread; installs the hook.
  WindowCallPump(port::Env& env, QObject* parent = nullptr);
  // Removes the hook; calls queued but not yet run are dropped with this
  // object (a worker that still waits is stopped or is served by the next
  // RunPendingCalls of whoever owns the Env).
  ~WindowCallPump() override;

  // Carries out the pending view calls now (window thread).
  void RunPending();
  // How many times RunPending ran (a test aid).
  int runs() const { return runs_; }

 private:
  port::Env& env_;
  std::atomic<bool> queued_{false};  // a run is queued and not yet begun
  int runs_ = 0;
};

}  // namespace varnel::ui
