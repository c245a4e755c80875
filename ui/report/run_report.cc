#include "report/run_report.h"

#if defined(_WIN32)
#include <winerror.h>
#else
#include <unistd.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "text_decoding.h"

namespace varnel::ui {

namespace {

constexpr const char* kBufferLines[kBufferCount] = {
    "buffer1容量/剩余数据：%d/%d", "buffer2容量/剩余数据：%d/%d",
    "buffer3容量/剩余数据：%d/%d", "buffer4容量/剩余数据：%d/%d"};
constexpr const char* kStageLines[kStageCount] = {
    "put1线程数/速率：%d/%d",  "move1线程数/速率：%d/%d",
    "move2线程数/速率：%d/%d", "move3线程数/速率：%d/%d",
    "move4线程数/速率：%d/%d", "get线程数/速率：%d/%d"};

// The common reasons a save fails, in the program's words; the system's
// own text (English on most systems) stays for the rare rest.
struct KnownReason {
  int error;
  const char* text;
};
constexpr char kNoWritePermission[] = "没有写入权限";
constexpr char kIsFolder[] = "这是一个文件夹，不是文件";
#if defined(_WIN32)
// Qt words a failed call on Windows with the text of its Win32 error.
constexpr KnownReason kKnownReasons[] = {
    {ERROR_DISK_FULL, "磁盘空间不足"},
    {ERROR_HANDLE_DISK_FULL, "磁盘空间不足"},
    {ERROR_WRITE_PROTECT, "文件系统是只读的"},
    {ERROR_ACCESS_DENIED, kNoWritePermission},
    {ERROR_PATH_NOT_FOUND, "文件夹不存在"},
    {ERROR_DIRECTORY, "文件夹不存在"},
};
#else
constexpr KnownReason kKnownReasons[] = {
    {ENOSPC, "磁盘空间不足"},    {EDQUOT, "磁盘空间不足"},
    {EROFS, "文件系统是只读的"}, {EACCES, kNoWritePermission},
    {EPERM, kNoWritePermission}, {ENOENT, "文件夹不存在"},
    {ENOTDIR, "文件夹不存在"},   {EISDIR, kIsFolder},
};
#endif

// Qt reports a failed call with the system's text for its error number
// (qt_error_string); that text identifies the number again.
QString ReasonOf(const QString& systemText) {
  for (const KnownReason& k : kKnownReasons)
    if (systemText == qt_error_string(k.error))
      return QString::fromUtf8(k.text);
  return systemText;
}

QString FailureText(const QString& path, const QString& reason) {
  return QStringLiteral("无法保存文件“%1”：%2").arg(path, ReasonOf(reason));
}

// Writes `bytes` to `file`, already open; the reason on failure.
std::optional<QString> WriteAll(QFileDevice& file, const std::string& bytes) {
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size || !file.flush())
    return file.errorString();
  return std::nullopt;
}

}  // namespace

std::array<std::string, kReportLineCount> RunReportLines(const RunFigures& f) {
  std::array<std::string, kReportLineCount> lines;
  std::size_t i = 0;
  lines[i++] = "本次运行数据汇总……";
  lines[i++] = FormatInts("运行时间:%d毫秒", {f.runTimeMs});
  lines[i++] = FormatInts("生产总数：%d", {f.produced});
  lines[i++] = FormatInts("消费总数：%d", {f.consumed});
  for (int b = 0; b < kBufferCount; ++b)
    lines[i++] = FormatInts(kBufferLines[b], {f.capacity[b], f.count[b]});
  for (int s = 0; s < kStageCount; ++s)
    lines[i++] = FormatInts(kStageLines[s], {f.threadCount[s], f.speedMs[s]});
  return lines;
}

std::string RunReportBytes(const RunFigures& f) {
  std::string text;
  for (const std::string& line : RunReportLines(f)) {
    text += line;
    text += "\r\n";
  }
  return EncodeGbk(text);
}

QString DefaultReportName(const QDateTime& localTime) {
  return localTime.toString(
      QStringLiteral("yy'年'MM'月'dd'日'HH'时'mm'分'ss'秒log'"));
}

std::optional<QString> SaveRunReport(const QString& path, const RunFigures& f) {
  std::string bytes;
  try {
    bytes = RunReportBytes(f);
  } catch (const EncodingError& e) {
    return FailureText(path, QString::fromUtf8(e.what()));
  }

  // Said in the program's words before Qt says it in its own.
  const QFileInfo info(path);
  if (info.isDir()) return FailureText(path, QString::fromUtf8(kIsFolder));
#if defined(_WIN32)
  // A read-only file: Windows keeps it as the file's attribute.
  if (info.exists() && info.isFile() && !info.isWritable())
    return FailureText(path, QString::fromUtf8(kNoWritePermission));
#else
  if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
    return FailureText(path, qt_error_string(errno));
#endif

  // A device or pipe cannot be replaced by a renamed file (and must not
  // be: the name would stop being the device), so it is written directly.
  if (info.exists() && !info.isFile()) {
    QFile device(path);
    if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
      return FailureText(path, device.errorString());
    if (auto reason = WriteAll(device, bytes))
      return FailureText(path, *reason);
    return std::nullopt;
  }

  // Unbuffered, so a failed write shows in write()'s result rather than in
  // a flush inside commit() that QSaveFile would not notice. A folder that
  // takes no new file (the temporary one) still lets an existing writable
  // report be rewritten in place; that alone is not atomic.
  QSaveFile file(path);
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return FailureText(path, file.errorString());
  if (auto reason = WriteAll(file, bytes)) {
    file.cancelWriting();
    file.commit();  // removes the temporary file; the target is untouched
    return FailureText(path, *reason);
  }
  if (!file.commit()) return FailureText(path, file.errorString());
  return std::nullopt;
}

}  // namespace varnel::ui
