/*
 * Fills two tables, stages above buffers, from one snapshot and the run's history, giving the
 * models their new rows first because the column fitters then read the texts back from them.
 */
#include "inspector/pages/statistics_page.h"

#include <QTableView>
#include <QVBoxLayout>

#include "inspect/inspector_rows.h"
#include "inspector/models/fill_table_model.h"
#include "inspector/models/stage_table_model.h"
#include "inspector/pages/inspector_table.h"
#include "settings/app_language.h"

namespace varnel::ui {

// Each table is built over its model, so the header must keep declaring the models before the
// tables: members are initialised in that order.
StatisticsPage::StatisticsPage(QWidget* parent)
    : InspectorPage(parent),
      stages_(new StageTableModel(this)),
      fills_(new FillTableModel(this)),
      stageTable_(NewInspectorTable(stages_, this)),
      fillTable_(NewInspectorTable(fills_, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stageTable_, 3);
  layout->addWidget(fillTable_, 2);
}

void StatisticsPage::Refresh(const port::Snapshot& snapshot,
                             const inspect::RunHistory& history) {
  stages_->Show(inspect::StageRows(snapshot, history));
  fills_->Show(history, inspect::BufferRows(snapshot, CurrentLanguage()));
  stageColumns_.Fit(*stageTable_);
  fillColumns_.Fit(*fillTable_);
}

void StatisticsPage::Retranslate() {
  stages_->Retranslate();
  fills_->Retranslate();
}

}  // namespace varnel::ui
