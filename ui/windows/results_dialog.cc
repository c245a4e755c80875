#include "windows/results_dialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>

#include "builder/file_dialog_room.h"
#include "builder/message_box.h"
#include "builder/source_text.h"
#include "report/run_report.h"
#include "run_dialog_templates.h"
#include "windows/result_fields.h"

namespace varnel::ui {

namespace {

// Points the dialog's file list at the patterns of the selected type and
// sets the extension a bare name gets. Qt reads patterns only from ASCII,
// so the first type's single Chinese name is set on the list directly.
void ApplyFilter(QFileDialog& dialog, const QString& filter) {
  const bool report = filter == Translated(kReportFilter);
  dialog.setDefaultSuffix(report ? QString::fromUtf8(kReportSuffix)
                                 : QString());
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!model) return;
  if (report)
    model->setNameFilters({QString::fromUtf8(kReportFilterName)});
  else
    model->setNameFilters({QStringLiteral("*.*")});
}

}  // namespace

ResultsDialog::ResultsDialog(const PipelineState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
  controls_ = BuildDialog(*this, res::kDataTemplate);
  ResultFields& fields = ProcessResultFields();
  fields.Bind(controls_);
  fields.Show(FiguresOf(state_));
  connect(controls_.Get<QPushButton>(res::data_ids::kSave),
          &QPushButton::clicked, this, &ResultsDialog::SaveReport);
}

void SetUpReportSaveDialog(QFileDialog& dialog, const QString& fileName) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  const QString reportFilter = Translated(kReportFilter);
  dialog.setNameFilters({reportFilter, QString::fromUtf8(kAllFilesFilter)});
  dialog.selectNameFilter(reportFilter);
  ApplyFilter(dialog, reportFilter);
  // Qt's own answer to a chosen type swaps the extension of the name in the
  // file name box for the type's. The name is the user's: only the list and
  // the extension a bare name gets follow the type (filterSelected).
  if (auto* types =
          dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    QObject::disconnect(types, &QComboBox::activated, &dialog, nullptr);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& f) { ApplyFilter(dialog, f); });
  dialog.selectFile(fileName);
}

void ResultsDialog::SaveReport() {
  if (!AskYesNo(this, kSaveQuestionText)) return;
  // The results dialog closes before the save dialog opens, whatever the
  // user does there.
  accept();
  const RunFigures figures = FiguresOf(state_);
  const QString name = DefaultReportName(QDateTime::currentDateTime());

  // This dialog is hidden now; the window that showed it owns the rest.
  QWidget* owner = parentWidget();
  QFileDialog dialog(owner);
  SetUpReportSaveDialog(dialog, name);
  GiveRoomForPaths(dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return;
  if (auto failure = SaveRunReport(chosen.first(), figures))
    ShowNotice(owner, *failure);
}

}  // namespace varnel::ui
