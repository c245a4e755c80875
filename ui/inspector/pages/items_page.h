#pragma once

// The page "数据项": the items the buffers hold now, and the path of the
// item chosen among them or by its number, step by step.

#include <cstdint>

#include "inspector/parts/column_fitter.h"
#include "inspector/pages/inspector_page.h"

class QLabel;
class QListWidget;
class QSpinBox;
class QTableView;

namespace varnel::ui {

class ItemStepTableModel;

class ItemsPage final : public InspectorPage {
  Q_OBJECT

 public:
  explicit ItemsPage(QWidget* parent = nullptr);

  void Refresh(const port::Snapshot& snapshot,
               const inspect::RunHistory& history) override;
  void Retranslate() override;

  // Shows item `item`'s path in the run `history`.
  void ShowItem(std::uint64_t item, const inspect::RunHistory& history);
  std::uint64_t shownItem() const { return shownItem_; }

  QTableView* table() const { return table_; }

 private:
  void Redraw(const inspect::RunHistory& history);

  const inspect::RunHistory* history_ = nullptr;  // the last refresh's
  QListWidget* heldItems_ = nullptr;
  QSpinBox* itemNumber_ = nullptr;
  QLabel* itemSummary_ = nullptr;
  ItemStepTableModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  ColumnFitter columns_;
  std::uint64_t shownItem_ = 0;
};

}  // namespace varnel::ui
