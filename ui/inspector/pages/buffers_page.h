#pragma once

// The page "缓冲区": each buffer's semaphores, its lock's holder, and who
// waits for what, in the order they will be served.

#include "inspector/parts/column_fitter.h"
#include "inspector/pages/inspector_page.h"

class QTableView;

namespace varnel::ui {

class BufferTableModel;

class BuffersPage final : public InspectorPage {
  Q_OBJECT

 public:
  explicit BuffersPage(QWidget* parent = nullptr);

  void Refresh(const port::Snapshot& snapshot,
               const inspect::RunHistory& history) override;
  void Retranslate() override;

  QTableView* table() const { return table_; }

 private:
  BufferTableModel* model_;
  QTableView* table_;
  ColumnFitter columns_;
};

}  // namespace varnel::ui
