#pragma once

// The dialogs the run commands show: "选择方式" for Start, "参数设置" for
// Parameter settings and "数据" for End. Each showing builds a fresh dialog,
// runs it modally over the owner window and destroys it; only whether
// "参数设置" has been opened before is kept. A Start that cannot create its
// threads says so in a "提示" box.

#include <QPointer>
#include <QWidget>

#include "pipeline_state.h"
#include "run_dialogs.h"
#include "windows/settings_dialog.h"

namespace varnel::ui {

inline constexpr const char* kStartFailedText =
    QT_TRANSLATE_NOOP("Varnel", "无法创建线程，运行未能开始。");

class QtRunDialogs final : public RunDialogs {
 public:
  explicit QtRunDialogs(PipelineState& state, QWidget* owner = nullptr)
      : state_(state), owner_(owner) {}

  // The window the dialogs are shown over (the main window).
  void SetOwner(QWidget* owner) { owner_ = owner; }

  void ShowInputSource() override;
  void ShowSettings() override;
  void ShowResults() override;
  void ShowStartFailed() override;

 private:
  PipelineState& state_;
  QPointer<QWidget> owner_;
  // Shared by every settings dialog, from the main window or from Start.
  SettingHistory settingHistory_;
};

}  // namespace varnel::ui
