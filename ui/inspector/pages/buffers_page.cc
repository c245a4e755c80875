/*
 * Puts the buffer table on a page that it fills edge to edge. Each refresh makes rows from the
 * snapshot, hands them to the model and then fits the columns, in that order, so that the widths
 * suit the new texts.
 */
#include "inspector/pages/buffers_page.h"

#include <QTableView>
#include <QVBoxLayout>

#include "inspect/inspector_rows.h"
#include "inspector/models/buffer_table_model.h"
#include "inspector/pages/inspector_table.h"
#include "settings/app_language.h"

namespace varnel::ui {

BuffersPage::BuffersPage(QWidget* parent)
    : InspectorPage(parent),
      model_(new BufferTableModel(this)),
      table_(NewInspectorTable(model_, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
}

void BuffersPage::Refresh(const port::Snapshot& snapshot,
                          const inspect::RunHistory&) {
  model_->Show(inspect::BufferRows(snapshot, CurrentLanguage()));
  columns_.Fit(*table_);
}

void BuffersPage::Retranslate() {
  model_->Retranslate();
}

}  // namespace varnel::ui
