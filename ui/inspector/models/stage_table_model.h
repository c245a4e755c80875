#pragma once

// The statistics page's table of stages: one row per stage: its threads,
// its transfers, items a second, and the mean and 95th percentile of its
// workers' waits for semaphores and for locks.

#include <vector>

#include "inspect/inspector_rows.h"
#include "inspector/models/text_table_model.h"

namespace varnel::ui {

class StageTableModel final : public TextTableModel {
  Q_OBJECT

 public:
  explicit StageTableModel(QObject* parent = nullptr);

  void Show(const std::vector<inspect::StageRow>& rows);
};

}  // namespace varnel::ui
