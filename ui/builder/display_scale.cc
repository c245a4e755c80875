#include "builder/display_scale.h"

#include <QApplication>
#include <algorithm>
#include <iterator>

#include "paint/control_scale.h"

namespace varnel::ui {

bool IsScaleChoice(int percent) {
  return std::ranges::find(kScaleChoices, percent) != std::end(kScaleChoices);
}

int NextScaleUp(int percent) {
  const auto it = std::ranges::upper_bound(kScaleChoices, percent);
  return it == std::end(kScaleChoices) ? std::end(kScaleChoices)[-1] : *it;
}

int NextScaleDown(int percent) {
  const auto it = std::ranges::lower_bound(kScaleChoices, percent);
  return it == std::begin(kScaleChoices) ? kScaleChoices[0] : it[-1];
}

DisplayScale& DisplayScale::Instance() {
  static DisplayScale scale;
  return scale;
}

bool DisplayScale::SetPercent(int percent) {
  if (!IsScaleChoice(percent)) return false;
  if (percent == percent_) return true;
  // Windows made without a template (the prompts, file dialogs, menus,
  // tooltips, the inspector) draw with the application font: it follows
  // the scale, from the font the program started with.
  if (!normalFont_) normalFont_ = QApplication::font();
  percent_ = percent;
  // Before the font: the repaint the new font brings draws the circles,
  // handles and arrows at the new scale too.
  SetControlScale(factor());
  QApplication::setFont(ScaledFont(*normalFont_));
  Q_EMIT changed(percent_);
  return true;
}

QFont ScaledFont(const QFont& font) {
  QFont scaled = font;
  const double factor = DisplayScale::Instance().factor();
  if (font.pointSizeF() > 0)
    scaled.setPointSizeF(font.pointSizeF() * factor);
  else if (font.pixelSize() > 0)
    scaled.setPixelSize(static_cast<int>(font.pixelSize() * factor + 0.5));
  return scaled;
}

}  // namespace varnel::ui
