#include "inspector/pages/inspector_table.h"

#include <QHeaderView>
#include <QTableView>

#include "paint/cell_picture_delegate.h"

namespace varnel::ui {

QTableView* NewInspectorTable(QAbstractItemModel* model, QWidget* parent) {
  auto* table = new QTableView(parent);
  table->setModel(model);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setWordWrap(false);
  table->setItemDelegate(new CellPictureDelegate(table));
  // The header measuring every cell on every change would cost the window
  // thread a frame with sixty workers: each refresh fits the columns with a
  // ColumnFitter instead, which measures only texts it has not seen.
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

}  // namespace varnel::ui
