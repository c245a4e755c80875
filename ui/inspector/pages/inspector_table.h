#pragma once

// A table of the inspector's pages, on its model: read only, no selection,
// no row numbers, cells on one line drawn from kept pictures, the last
// column stretching and the others as wide as a ColumnFitter makes them.

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace varnel::ui {

QTableView* NewInspectorTable(QAbstractItemModel* model, QWidget* parent);

}  // namespace varnel::ui
