/*
 * Turns the result of an input file check into the sentence shown to the user. An empty string
 * means there is nothing to report, and the caller in the input-source dialog relies on that to go
 * on. A missing path gets its own prompt; the other problems share one sentence with a phrase from
 * Reason() filled in.
 */
#include "windows/input_file_notice.h"

#include <QCoreApplication>

namespace varnel::ui {

namespace {

QString Reason(const InputFileCheck& check) {
  switch (check.problem) {
    // InputFileNoticeText answers kNoPath before it calls here, so no phrase is needed.
    case InputFileProblem::kNone:
    case InputFileProblem::kNoPath:
      break;
    case InputFileProblem::kMissing:
      return QCoreApplication::translate("Varnel", "文件不存在");
    case InputFileProblem::kDirectory:
      return QCoreApplication::translate("Varnel", "这是一个文件夹");
    case InputFileProblem::kFifo:
      return QCoreApplication::translate("Varnel", "这是一个管道（FIFO）");
    case InputFileProblem::kDevice:
      return QCoreApplication::translate("Varnel", "这是一个设备");
    case InputFileProblem::kSocket:
      return QCoreApplication::translate("Varnel", "这是一个套接字");
    case InputFileProblem::kNotRegular:
      return QCoreApplication::translate("Varnel", "这不是普通文件");
    case InputFileProblem::kNoPermission:
      return QCoreApplication::translate("Varnel", "没有读取它的权限");
    case InputFileProblem::kCannotOpen:
      return QCoreApplication::translate("Varnel", "无法打开（错误 %1）")
          .arg(check.error);
  }
  return QString();
}

}  // namespace

QString InputFileNoticeText(const QString& path, const InputFileCheck& check) {
  if (check.ok()) return QString();
  if (check.problem == InputFileProblem::kNoPath)
    return QCoreApplication::translate("Varnel",
                                       "请指定一个文本文件作为输入。");
  // The two-argument arg() fills both places in one pass, so a path such as "a%2.txt" keeps its
  // "%2"; chained calls would put the reason into the file name.
  return QCoreApplication::translate(
             "Varnel",
             "无法读取文件“%1”：%2。\n请选择一个可以读取的普通文本文件。")
      .arg(path, Reason(check));
}

}  // namespace varnel::ui
