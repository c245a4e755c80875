#pragma once

// The About box "关于 Varnel": the application icon,
// "Varnel，1.0 版" and the default button 确定, which closes it. It has no
// handlers of its own.

#include <QDialog>

#include "builder/dialog_builder.h"

namespace varnel::ui {

class AboutBox final : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
  const ControlMap& controls() const { return controls_; }

 private:
  ControlMap controls_;
};

}  // namespace varnel::ui
