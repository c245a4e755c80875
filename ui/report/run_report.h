#pragma once

// The run report: the figures of a run as a 14-line text file in code page
// 936 (GBK), each line ended by CR LF, without a byte-order mark. The words
// differ from the results dialog's captions on purpose ("生产总数",
// "速率", lower-case names, "put1"): earlier reports read that way.

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "report/run_figures.h"

namespace varnel::ui {

inline constexpr std::size_t kReportLineCount = 14;

// The lines as UTF-8 text, without line ends.
std::array<std::string, kReportLineCount> RunReportLines(const RunFigures& f);

// The file's bytes. Throws EncodingError when the GBK converter cannot be
// opened.
std::string RunReportBytes(const RunFigures& f);

// The name the save dialog proposes, from the local time:
// "%y年%m月%d日%H时%M分%S秒log", e.g. 17年03月05日14时07分09秒log.
QString DefaultReportName(const QDateTime& localTime);

// Writes the report to `path` through a temporary file beside it that
// replaces the target only once it is complete, so a failed save leaves an
// existing file as it was. Only when the folder takes no new file is an
// existing writable file rewritten in place. Returns nothing on success,
// otherwise a message naming the file and the reason: the common reasons
// (no space, read-only file system, no permission, no such folder, a
// folder) in Chinese, others in the system's words.
std::optional<QString> SaveRunReport(const QString& path, const RunFigures& f);

}  // namespace varnel::ui
