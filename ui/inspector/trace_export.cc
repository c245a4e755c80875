#include "inspector/trace_export.h"

namespace varnel::ui {

QJsonDocument TraceDocument(const inspect::RunHistory&) {
  return QJsonDocument();
}

std::optional<QString> ExportTrace(const inspect::RunHistory&, const QString&) {
  return std::nullopt;
}

}  // namespace varnel::ui
