#pragma once

// The page "统计": each stage's threads, transfers, rate and waits, and
// each buffer's mean fill against its capacity.

#include "inspector/parts/column_fitter.h"
#include "inspector/pages/inspector_page.h"

class QTableView;

namespace varnel::ui {

class FillTableModel;
class StageTableModel;

class StatisticsPage final : public InspectorPage {
  Q_OBJECT

 public:
  explicit StatisticsPage(QWidget* parent = nullptr);

  void Refresh(const port::Snapshot& snapshot,
               const inspect::RunHistory& history) override;
  void Retranslate() override;

  QTableView* stageTable() const { return stageTable_; }
  QTableView* fillTable() const { return fillTable_; }

 private:
  StageTableModel* stages_;
  FillTableModel* fills_;
  QTableView* stageTable_;
  QTableView* fillTable_;
  ColumnFitter stageColumns_;
  ColumnFitter fillColumns_;
};

}  // namespace varnel::ui
