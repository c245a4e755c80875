// The run report: its bytes, its default name, and saving that never
// destroys an existing file or hides a failure.

#include "report/run_report.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <functional>

#include "report_files.h"
#include "special_files.h"
#include "text_decoding.h"

namespace varnel::ui {
namespace {

using testing::ExpectedReport;
using testing::ReadAll;
using testing::SampleFigures;

// Everything in `dir` but the names listed: a failed save must leave no
// temporary file behind.
QStringList Leftovers(const QString& dir, const QStringList& keep = {}) {
  QStringList names =
      QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& k : keep) names.removeAll(k);
  return names;
}

TEST(RunReportTest, BytesMatchTheCheckedInReport) {
  const QByteArray expected = ExpectedReport();
  ASSERT_FALSE(expected.isEmpty());
  // Code page 936, CR LF after each of the fourteen lines, no BOM.
  EXPECT_EQ(expected.count("\r\n"), 14);
  EXPECT_TRUE(expected.endsWith("\r\n"));
  EXPECT_TRUE(expected.startsWith("\xB1\xBE"));        // 本
  EXPECT_TRUE(expected.contains("\xA1\xAD\xA1\xAD"));  // ……
  EXPECT_TRUE(expected.contains(":1234"));             // ASCII colon, line 2
  EXPECT_TRUE(
      expected.contains("\xA3\xBA"
                        "10/3"));  // ：10/3, line 8

  const std::string bytes = RunReportBytes(SampleFigures());
  EXPECT_EQ(QByteArray::fromStdString(bytes), expected);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("运行结果.txt"));
  EXPECT_EQ(SaveRunReport(path, SampleFigures()), std::nullopt);
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("运行结果.txt")}),
            QStringList());
}

TEST(RunReportTest, SavingOverAnExistingFileReplacesItWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.txt"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(4096, 'x'));  // longer than the report
  old.close();

  EXPECT_EQ(SaveRunReport(path, SampleFigures()), std::nullopt);
  EXPECT_EQ(ReadAll(path), ExpectedReport());
}

TEST(RunReportTest, DefaultNameComesFromTheLocalTime) {
  struct Case {
    QDate date;
    QTime time;
    const char* name;
  };
  const Case cases[] = {
      {{2017, 3, 5}, {14, 7, 9}, "17年03月05日14时07分09秒log"},
      {{2009, 12, 31}, {23, 59, 59}, "09年12月31日23时59分59秒log"},
      {{2024, 1, 2}, {0, 0, 0}, "24年01月02日00时00分00秒log"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultReportName(QDateTime(c.date, c.time)).toStdString(),
              c.name);
}

// Runs `fn` with the permissions of an ordinary user: root passes every
// permission check, so a test that needs one to fail drops to "nobody".
#if defined(_WIN32)
void AsOrdinaryUser(const std::function<void()>& fn) {
  fn();  // no case needs it on Windows
}
#else
void AsOrdinaryUser(const std::function<void()>& fn) {
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(seteuid(65534), 0);
  }
  fn();
  if (root) {
    ASSERT_EQ(seteuid(0), 0);
  }
}
#endif

struct FailureCase {
  const char* name;
  // Prepares the target inside `dir` and returns its path.
  std::function<QString(const QString& dir)> target;
  bool unprivileged;   // the save runs as an ordinary user
  const char* reason;  // as the message gives it
};

TEST(RunReportTest, FailuresNameTheFileAndTheReasonAndKeepWhatWasThere) {
  const QByteArray oldContent("earlier report\r\n");
  const FailureCase cases[] = {
      {"a directory as target",
       [](const QString& dir) {
         QDir(dir).mkdir(QStringLiteral("folder.txt"));
         return dir + QStringLiteral("/folder.txt");
       },
       false, "这是一个文件夹，不是文件"},
      {"a folder that does not exist",
       [](const QString& dir) {
         return dir + QStringLiteral("/missing/report.txt");
       },
       false, "文件夹不存在"},
#if defined(_WIN32)
      // Read-only is an attribute of the file on Windows.
      {"a read-only file",
       [&oldContent](const QString& dir) {
         const QString path = dir + QStringLiteral("/report.txt");
         QFile f(path);
         f.open(QIODevice::WriteOnly);
         f.write(oldContent);
         f.close();
         f.setPermissions(QFile::ReadOwner | QFile::ReadUser |
                          QFile::ReadOther);
         return path;
       },
       false, "没有写入权限"},
#else
      {"a full disk",
       [](const QString&) { return QStringLiteral("/dev/full"); }, false,
       "磁盘空间不足"},
      {"an unwritable directory",
       [](const QString& dir) {
         QDir(dir).mkdir(QStringLiteral("locked"));
         QFile::setPermissions(dir + QStringLiteral("/locked"),
                               QFile::ReadOwner | QFile::ExeOwner |
                                   QFile::ReadOther | QFile::ExeOther);
         return dir + QStringLiteral("/locked/report.txt");
       },
       true, "没有写入权限"},
      {"an unwritable file in an unwritable directory",
       [&oldContent](const QString& dir) {
         QDir(dir).mkdir(QStringLiteral("locked"));
         const QString path = dir + QStringLiteral("/locked/report.txt");
         QFile f(path);
         f.open(QIODevice::WriteOnly);
         f.write(oldContent);
         f.close();
         f.setPermissions(QFile::ReadOwner | QFile::ReadOther);
         QFile::setPermissions(dir + QStringLiteral("/locked"),
                               QFile::ReadOwner | QFile::ExeOwner |
                                   QFile::ReadOther | QFile::ExeOther);
         return path;
       },
       true, "没有写入权限"},
#endif
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // An ordinary user must be able to reach the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                          QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther);
    const QString path = c.target(dir.path());
    const QFileInfo before(path);
    const QByteArray existing = before.isFile() ? ReadAll(path) : QByteArray();
    if (path.startsWith(QStringLiteral("/dev/")) && !before.exists())
      continue;  // no such device here

    std::optional<QString> failure;
    if (c.unprivileged)
      AsOrdinaryUser([&] { failure = SaveRunReport(path, SampleFigures()); });
    else
      failure = SaveRunReport(path, SampleFigures());

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->toStdString(),
              QStringLiteral("无法保存文件“%1”：%2")
                  .arg(path, QString::fromUtf8(c.reason))
                  .toStdString());

    // Whatever was at the path is still there, and nothing was added.
    const QFileInfo after(path);
    EXPECT_EQ(after.exists(), before.exists());
    EXPECT_EQ(after.isDir(), before.isDir());
    if (before.isFile()) {
      EXPECT_EQ(ReadAll(path), existing);
    }
    const QString folder = after.absolutePath();
    if (!path.startsWith(QStringLiteral("/dev/")) &&
        QFileInfo(folder).isDir()) {
      EXPECT_EQ(Leftovers(folder, {after.fileName()}), QStringList());
    }

    QFile::setPermissions(
        dir.path() + QStringLiteral("/locked"),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  }
}

// A system without the GBK converter cannot write the report: saving says
// so and leaves an existing file as it was.
TEST(RunReportTest, NoGbkConverterIsAFailureThatKeepsTheExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/report.txt");
  const QByteArray oldContent("earlier report\r\n");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldContent);
  }
  const bool previous = SetGbkConverterMissingForTesting(true);
  const std::optional<QString> failure = SaveRunReport(path, SampleFigures());
  SetGbkConverterMissingForTesting(previous);

  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(failure->startsWith(QStringLiteral("无法保存文件“") + path))
      << failure->toStdString();
  EXPECT_TRUE(failure->contains(QStringLiteral("GBK")))
      << failure->toStdString();
  EXPECT_EQ(ReadAll(path), oldContent);
  EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("report.txt")}),
            QStringList());
}

#if !defined(_WIN32)
// Both need the file-size limit of the process, which Windows does not
// have.
TEST(RunReportTest, AWriteThatFailsHalfwayLeavesTheExistingFileIntact) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("report.txt"));
  const QByteArray oldContent("earlier report\r\n");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(oldContent);
  }

  // Files may grow to 100 bytes only: the 331-byte report fails midway
  // (EFBIG) as on a disk that fills up while it is written.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::optional<QString> failure = SaveRunReport(path, SampleFigures());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, SIG_DFL);

  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(failure->contains(path)) << failure->toStdString();
  EXPECT_EQ(ReadAll(path), oldContent);
  EXPECT_EQ(Leftovers(dir.path(), {QStringLiteral("report.txt")}),
            QStringList());
}

// A writable report in a folder that takes no new file (so no temporary
// one) is rewritten in place; a failure there is still reported.
TEST(RunReportTest, AWritableFileInAReadOnlyFolderIsRewrittenInPlace) {
  struct Case {
    const char* name;
    rlim_t sizeLimit;  // RLIM_INFINITY: as the system has it
    bool saved;
  };
  const Case cases[] = {
      {"the whole report", RLIM_INFINITY, true},
      // The 331-byte report stops at 100 bytes (EFBIG).
      {"a write that fails halfway", 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/report.txt");
    {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write(QByteArray(4096, 'x'));  // longer than the report
    }
    ASSERT_TRUE(
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    std::optional<QString> failure;
    {
      // Root creates files anywhere: without the override the folder's
      // mode bits apply to this thread, as to an ordinary user.
      varnel::testing::WithoutReadOverride ordinaryWriter;
      QFile probe(folder + QStringLiteral("/probe"));
      ASSERT_FALSE(probe.open(QIODevice::WriteOnly))
          << "the folder still takes new files";

      std::signal(SIGXFSZ, SIG_IGN);
      rlimit saved{};
      ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
      rlimit limit = saved;
      limit.rlim_cur = std::min(c.sizeLimit, saved.rlim_max);
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
      failure = SaveRunReport(path, SampleFigures());
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
      std::signal(SIGXFSZ, SIG_DFL);
    }
    QFile::setPermissions(
        folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (c.saved) {
      EXPECT_FALSE(failure.has_value()) << failure->toStdString();
      EXPECT_EQ(ReadAll(path), ExpectedReport());
    } else {
      ASSERT_TRUE(failure.has_value());
      EXPECT_TRUE(failure->startsWith(QStringLiteral("无法保存文件“") + path))
          << failure->toStdString();
    }
    EXPECT_EQ(Leftovers(folder, {QStringLiteral("report.txt")}), QStringList());
  }
}

#endif  // !_WIN32

}  // namespace
}  // namespace varnel::ui
