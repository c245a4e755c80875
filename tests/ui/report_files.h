#pragma once

// Reading report files back in the dialog and report tests, and the
// figures of the checked-in report.

#include <QByteArray>
#include <QFile>
#include <QString>

#include "report/run_figures.h"

namespace varnel::ui::testing {

// The whole file; empty if it cannot be opened.
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The checked-in report every writer test compares against byte for byte.
inline QByteArray ExpectedReport() {
  return ReadAll(QStringLiteral(VARNEL_TEST_DATA "/expected_report.txt"));
}

// The figures behind tests/data/expected_report.txt.
inline RunFigures SampleFigures() {
  RunFigures f;
  f.runTimeMs = 1234;
  f.produced = 31;
  f.consumed = 22;
  f.capacity = {10, 10, 8, 10};
  f.count = {1, 2, 0, 3};
  f.threadCount = {3, 2, 1, 0, 10, 2};
  f.speedMs = {2000, 3000, 4000, 0, 5000, 4000};
  return f;
}

}  // namespace varnel::ui::testing
