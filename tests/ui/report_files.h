#pragma once

// Reading report files back in the dialog and report tests.

#include <QByteArray>
#include <QFile>
#include <QString>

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

}  // namespace varnel::ui::testing
