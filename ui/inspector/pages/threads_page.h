#pragma once

// The page "线程": what every live worker does, what it waits for and
// holds, since when, and how many items it has moved.

#include "inspector/parts/column_fitter.h"
#include "inspector/pages/inspector_page.h"

class QTableView;

namespace varnel::ui {

class ThreadTableModel;

class ThreadsPage final : public InspectorPage {
  Q_OBJECT

 public:
  explicit ThreadsPage(QWidget* parent = nullptr);

  void Refresh(const port::Snapshot& snapshot,
               const inspect::RunHistory& history) override;
  void Retranslate() override;

  QTableView* table() const { return table_; }
  ThreadTableModel* model() const { return model_; }

 private:
  ThreadTableModel* model_;
  QTableView* table_;
  ColumnFitter columns_;
};

}  // namespace varnel::ui
