/*
 * Writes times with a fixed number of decimals and a translated unit, one decimal for milliseconds
 * and three for seconds.
 */
#include "inspector/parts/figure_texts.h"

#include <QCoreApplication>

namespace varnel::ui {

QString MillisecondsText(double ms) {
  return QCoreApplication::translate("Varnel", "%1 毫秒")
      .arg(QString::number(ms, 'f', 1));
}

// Rounds to the nearest: 1'234'567 becomes "1.235 秒".
QString SecondsText(std::int64_t us) {
  return QCoreApplication::translate("Varnel", "%1 秒")
      .arg(QString::number(static_cast<double>(us) / 1e6, 'f', 3));
}

QString SecondsSinceStartText(const inspect::RunHistory& history,
                              std::int64_t us) {
  return SecondsText(us - history.startUs());
}

}  // namespace varnel::ui
