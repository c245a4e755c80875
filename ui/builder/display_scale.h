#pragma once

// The classroom display scale: how much larger than normal every window of
// the program is drawn, for a projector. One value for the whole process;
// the dialogs built from templates and the inspector read it when they open
// and follow it while open (changed); the application font follows it, so
// everything drawn in that font does too.

#include <QFont>
#include <QObject>
#include <optional>

namespace varnel::ui {

// The scales offered, in percent, smallest first.
inline constexpr int kScaleChoices[] = {100, 125, 150, 200, 250, 300};
inline constexpr int kNormalScale = 100;

// True for a value of kScaleChoices.
bool IsScaleChoice(int percent);
// The next choice above / below `percent` (itself at either end).
int NextScaleUp(int percent);
int NextScaleDown(int percent);

class DisplayScale final : public QObject {
  Q_OBJECT

 public:
  static DisplayScale& Instance();

  int percent() const { return percent_; }
  double factor() const { return percent_ / 100.0; }
  // Takes `percent` if it is a choice; anything else is ignored (false).
  bool SetPercent(int percent);

 Q_SIGNALS:
  void changed(int percent);

 private:
  DisplayScale() = default;
  int percent_ = kNormalScale;
  std::optional<QFont> normalFont_;  // the application font at 100 %
};

// `font` drawn at the current scale: its point (or pixel) size times the
// factor.
QFont ScaledFont(const QFont& font);

}  // namespace varnel::ui
