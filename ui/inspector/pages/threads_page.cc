/*
 * Fills one table of workers from a snapshot and the run's history; the rows go to the model
 * before the columns are fitted, since the fitter measures what the model then holds.
 */
#include "inspector/pages/threads_page.h"

#include <QTableView>
#include <QVBoxLayout>

#include "inspect/inspector_rows.h"
#include "inspector/models/thread_table_model.h"
#include "inspector/pages/inspector_table.h"
#include "settings/app_language.h"

namespace varnel::ui {

// The header must declare model_ before table_, which is built over it.
ThreadsPage::ThreadsPage(QWidget* parent)
    : InspectorPage(parent),
      model_(new ThreadTableModel(this)),
      table_(NewInspectorTable(model_, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
}

void ThreadsPage::Refresh(const port::Snapshot& snapshot,
                          const inspect::RunHistory& history) {
  model_->Show(inspect::ThreadRows(snapshot, history, CurrentLanguage()),
               CurrentLanguage());
  columns_.Fit(*table_);
}

void ThreadsPage::Retranslate() {
  model_->Retranslate();
}

}  // namespace varnel::ui
