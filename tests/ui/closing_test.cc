// Closing the program while a worker is inside a read the system never
// ends: the process is gone within 2 s, with exit status 0.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(ClosingTest, EndsWithinTwoSecondsWhileAWorkerIsStuckInARead) {
  QTemporaryDir dir;
  const QString input = dir.filePath(QStringLiteral("items.txt"));
  {
    QFile f(input);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\nb\n");
  }
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(VARNEL_STUCK_READ_PROGRAM), {input});
  ASSERT_TRUE(program.waitForStarted(10000));

  // The run starts after the settings' default pause of Put (2 s).
  QByteArray out;
  QElapsedTimer waiting;
  waiting.start();
  while (!out.contains("closing\n") && waiting.elapsed() < 60000 &&
         program.state() == QProcess::Running) {
    program.waitForReadyRead(1000);
    out += program.readAllStandardOutput();
    out.replace("\r\n", "\n");  // Windows ends a printed line with CR LF
  }
  ASSERT_TRUE(out.contains("closing\n")) << out.toStdString();

  QElapsedTimer closing;
  closing.start();
  const bool ended = program.waitForFinished(10000);
  const qint64 tookMs = closing.elapsed();
  if (!ended) {
    program.kill();
    program.waitForFinished();
  }
  ASSERT_TRUE(ended) << "still running 10 s after its window closed";
  EXPECT_LT(tookMs, 2000);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  out += program.readAllStandardOutput();
  EXPECT_FALSE(out.contains("every worker left"));
}

}  // namespace
