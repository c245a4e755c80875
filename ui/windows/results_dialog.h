#pragma once

// The results dialog "数据", shown by End after every worker
// has stopped: the run time, the totals produced and consumed, each
// buffer's capacity and remaining items and each stage's thread count and
// speed. "保存数据" writes the same figures as the run report. The dialog
// only reads PipelineState.

#include <QDialog>

#include "builder/dialog_builder.h"
#include "pipeline_state.h"

class QFileDialog;

namespace varnel::ui {

inline constexpr const char* kSaveQuestionText =
    QT_TRANSLATE_NOOP("Varnel", "保存数据到txt文件？");
// The save dialog's two file types, each with its pattern between ASCII
// brackets, the only ones Qt reads it from. The first lists this one name.
inline constexpr const char* kReportFilter =
    QT_TRANSLATE_NOOP("Varnel", "结果文件(*.txt)");
inline constexpr const char* kReportFilterName = "运行结果.txt";
inline constexpr const char* kAllFilesFilter = "All file(*.*)";
// The extension a name without one gets while the first type is chosen.
inline constexpr const char* kReportSuffix = "txt";

class ResultsDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit ResultsDialog(const PipelineState& state, QWidget* parent = nullptr);

  const ControlMap& controls() const { return controls_; }

  // Asks, closes this dialog, then offers the save dialog and writes the
  // report where the user chose; a failure is reported in a message box.
  void SaveReport();

 private:
  const PipelineState& state_;
  ControlMap controls_;
};

// Sets up `dialog` as the report's save dialog: default name `fileName`,
// overwrite confirmation, the two file types with the first selected. A
// name without an extension gets ".txt" while the first type is chosen and
// stays as it is under the second; choosing a type never rewrites the name
// in the file name box. Qt's own dialog is used: the first type lists a
// single Chinese file name, which the pattern syntax handed to a native
// dialog cannot express.
void SetUpReportSaveDialog(QFileDialog& dialog, const QString& fileName);

}  // namespace varnel::ui
