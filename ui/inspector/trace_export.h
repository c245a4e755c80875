#pragma once

// The run as a Chrome trace-event file (what Perfetto's UI and
// chrome://tracing open).

#include <QJsonDocument>
#include <QString>
#include <optional>

#include "inspect/run_history.h"

namespace varnel::ui {

QJsonDocument TraceDocument(const inspect::RunHistory& history);

// Writes the trace to `path` atomically; the "提示" text on failure.
std::optional<QString> ExportTrace(const inspect::RunHistory& history,
                                   const QString& path);

}  // namespace varnel::ui
