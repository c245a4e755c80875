#include "builder/dialog_units.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QVariant>
#include <cmath>

namespace varnel::ui {

namespace {

// The 52 letters whose average width is the dialog's horizontal base unit.
constexpr char kLatinLetters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

constexpr char kScaleXProperty[] = "varnelScaleX";
constexpr char kScaleYProperty[] = "varnelScaleY";

}  // namespace

QFont DialogFont(int pointSize) {
  QFont font;
  // "MS Shell Dlg" on a Chinese system draws with a CJK UI font; the first
  // of these that is installed is used, the later ones fill in glyphs.
  font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
                    QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Source Han Sans SC"),
                    QStringLiteral("Droid Sans Fallback")});
  font.setPointSize(pointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

DialogUnitScale ScaleForFont(const QFont& font) {
  const QFontMetricsF fm(font);
  const double average =
      fm.horizontalAdvance(QLatin1String(kLatinLetters)) / 52.0;
  return {average / 4.0, fm.height() / 8.0};
}

QRect ToPixels(const DialogUnitScale& scale, int x, int y, int w, int h) {
  // The edges are scaled and rounded, so controls that touch in dialog
  // units touch in pixels and never overlap by a rounding pixel.
  auto sx = [&](int v) { return static_cast<int>(std::lround(v * scale.x)); };
  auto sy = [&](int v) { return static_cast<int>(std::lround(v * scale.y)); };
  return QRect(QPoint(sx(x), sy(y)), QPoint(sx(x + w) - 1, sy(y + h) - 1));
}

DialogUnitScale ScaleOf(const QDialog& dialog) {
  return {dialog.property(kScaleXProperty).toDouble(),
          dialog.property(kScaleYProperty).toDouble()};
}

void SetScaleOf(QDialog& dialog, const DialogUnitScale& scale) {
  dialog.setProperty(kScaleXProperty, scale.x);
  dialog.setProperty(kScaleYProperty, scale.y);
}

}  // namespace varnel::ui
