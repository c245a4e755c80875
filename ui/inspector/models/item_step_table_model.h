#pragma once

// The items page's table: the path of one item, a row per step: when, by
// which worker, what happened (made, put into a buffer, taken out of one,
// taken by Get at last) and, on leaving a buffer, how long it waited there.

#include "inspect/run_history.h"
#include "inspector/models/text_table_model.h"

namespace varnel::ui {

class ItemStepTableModel final : public TextTableModel {
  Q_OBJECT

 public:
  explicit ItemStepTableModel(QObject* parent = nullptr);

  // The steps of `item` of the run `history`; no rows without an item.
  void Show(const inspect::RunHistory& history,
            const inspect::ItemHistory* item);
};

}  // namespace varnel::ui
