// The input-source dialog takes only a regular file it can read. For any
// other choice its 确定 names the file and the reason in a "提示" box,
// stays open, and neither the settings dialog nor a run follows.

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "modal_script.h"
#include "run_dialog_templates.h"
#include "special_files.h"
#include "windows/input_source_dialog.h"
#include "windows/qt_run_dialogs.h"

namespace varnel::ui {
namespace {

namespace ids = res::choose_ids;
using testing::Click;
using testing::Control;
using testing::ModalScript;

const QString kTitle = QStringLiteral("选择方式");

QString WriteFile(const QString& dir, const char* name) {
  const QString path = dir + QLatin1Char('/') + QString::fromUtf8(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  f.write("a\n");
  return path;
}

#if !defined(_WIN32)
QString Link(const QString& dir, const QString& target) {
  const QString path = dir + QStringLiteral("/link");
  return ::symlink(QFile::encodeName(target).constData(),
                   QFile::encodeName(path).constData()) == 0
             ? path
             : QString();
}
#endif

struct RefusalCase {
  const char* name;
  std::function<QString(const QString& dir)> make;  // the path chosen
  const char* reason;  // nullptr: the notice for an empty path
  bool dropReadOverride = false;
};

QString Notice(const QString& path, const char* reason) {
  if (!reason) return QStringLiteral("请指定一个文本文件作为输入。");
  return QStringLiteral("无法读取文件“") + path + QStringLiteral("”：") +
         QString::fromUtf8(reason) +
         QStringLiteral("。\n请选择一个可以读取的普通文本文件。");
}

const RefusalCase kRefusals[] = {
    {"EmptyPath", [](const QString&) { return QString(); }, nullptr},
    {"Missing",
     [](const QString& d) { return d + QStringLiteral("/none.txt"); },
     "文件不存在"},
    {"InsideAFile",
     [](const QString& d) {
       return WriteFile(d, "f.txt") + QStringLiteral("/x");
     },
     "文件不存在"},
#if !defined(_WIN32)
    {"BrokenLink",
     [](const QString& d) { return Link(d, d + QStringLiteral("/none")); },
     "文件不存在"},
#endif
    {"Directory", [](const QString& d) { return d; }, "这是一个文件夹"},
    {"MissingWithAChineseName",
     [](const QString& d) { return d + QStringLiteral("/没有 这个.txt"); },
     "文件不存在"},
#if defined(_WIN32)
    {"NamedPipe",
     [](const QString&) {
       static varnel::testing::NamedPipe pipe;  // for the whole program
       return pipe.ok() ? QString::fromStdString(pipe.path()) : QString();
     },
     "这是一个管道（FIFO）"},
    {"NulDevice", [](const QString&) { return QStringLiteral("NUL"); },
     "这是一个设备"},
    {"ConsoleInAFolder",
     [](const QString& d) { return d + QStringLiteral("/con"); },
     "这是一个设备"},
    {"SerialPort", [](const QString&) { return QStringLiteral("COM1"); },
     "这是一个设备"},
    {"SerialPortWithExtension",
     [](const QString& d) { return d + QStringLiteral("/COM1.txt"); },
     "这是一个设备"},
    // A program that opened its document for itself alone: the system's
    // error number (32, a sharing violation) names the reason.
    {"HeldByAnotherProgram",
     [](const QString& d) {
       static std::unique_ptr<varnel::testing::HeldExclusively> held;
       const QString path = WriteFile(d, "held.txt");
       held = std::make_unique<varnel::testing::HeldExclusively>(
           path.toStdString());
       return held->ok() ? path : QString();
     },
     "无法打开（错误 32）"},
#else
    {"Fifo",
     [](const QString& d) {
       const QString path = d + QStringLiteral("/fifo");
       return varnel::testing::MakeFifo(path.toStdString()) ? path : QString();
     },
     "这是一个管道（FIFO）"},
    {"ZeroDevice", [](const QString&) { return QStringLiteral("/dev/zero"); },
     "这是一个设备"},
    {"NullDevice", [](const QString&) { return QStringLiteral("/dev/null"); },
     "这是一个设备"},
    {"LinkToADevice",
     [](const QString& d) { return Link(d, QStringLiteral("/dev/urandom")); },
     "这是一个设备"},
    {"Socket",
     [](const QString& d) {
       const QString path = d + QStringLiteral("/socket");
       return varnel::testing::MakeSocket(path.toStdString()) ? path
                                                              : QString();
     },
     "这是一个套接字"},
    {"Unreadable",
     [](const QString& d) {
       const QString path = WriteFile(d, "secret.txt");
       return varnel::testing::MakeUnreadable(path.toStdString()) ? path
                                                                  : QString();
     },
     "没有读取它的权限", true},
#endif
};

// The step of "选择方式" that picks 指定文件, types `path` and confirms.
ModalScript::Action ChooseFile(const QString& path) {
  return [path](QWidget* w) {
    Click(w, ids::kFromFile);
    qobject_cast<QLineEdit*>(Control(w, ids::kFilePath))->setText(path);
    Click(w, ids::kConfirm);
  };
}

TEST(InputFileRefusalTest, NamesTheFileAndTheReasonAndStaysOpen) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = c.make(dir.path());
    if (c.reason) {
      ASSERT_FALSE(path.isEmpty()) << "could not make the file";
    }
#if !defined(_WIN32)
    std::unique_ptr<varnel::testing::WithoutReadOverride> ordinaryReader;
    if (c.dropReadOverride)
      ordinaryReader = std::make_unique<varnel::testing::WithoutReadOverride>();
#endif

    PipelineState state;
    state.inputFilePath = "earlier.txt";
    QtRunDialogs dialogs(state);
    ModalScript script;
    script.OnDialog(kTitle, ChooseFile(path))
        .OnNotice(Notice(path, c.reason))
        // Still open: the user may choose again, or give up.
        .OnDialog(kTitle, [](QWidget* w) { Click(w, ids::kCancelStart); });
    script.Start();
    dialogs.ShowInputSource();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(state.startConfirmed, 0);
    EXPECT_EQ(state.inputFilePath, "earlier.txt");
  }
}

TEST(InputFileRefusalTest, TakesAReadableRegularFileAndALinkToOne) {
  QTemporaryDir dir;
  const QString file = WriteFile(dir.path(), "items.txt");
  const QString chinese = WriteFile(dir.path(), "输入 项目.txt");
#if defined(_WIN32)
  for (const QString& path : {file, chinese}) {
#else
  for (const QString& path : {file, chinese, Link(dir.path(), file)}) {
#endif
    SCOPED_TRACE(path.toStdString());
    PipelineState state;
    QtRunDialogs dialogs(state);
    ModalScript script;
    script.OnDialog(kTitle, ChooseFile(path))
        .OnDialog(QStringLiteral("参数设置"),
                  [](QWidget* w) { Click(w, res::setting_ids::kOk); })
        .OnNotice(QString::fromUtf8(kLetsGoText));
    script.Start();
    dialogs.ShowInputSource();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(state.startConfirmed, 1);
    EXPECT_EQ(state.inputFilePath, path.toStdString());
  }
}

}  // namespace
}  // namespace varnel::ui
