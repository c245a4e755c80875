#pragma once

// The statistics page's table of buffers: each buffer's mean number of
// items over the run, and its capacity.

#include <vector>

#include "inspect/inspector_rows.h"
#include "inspect/run_history.h"
#include "inspector/models/text_table_model.h"

namespace varnel::ui {

class FillTableModel final : public TextTableModel {
  Q_OBJECT

 public:
  explicit FillTableModel(QObject* parent = nullptr);

  // Always four rows, Buffer1 first; a buffer the run has not shown yet
  // has no capacity.
  void Show(const inspect::RunHistory& history,
            const std::vector<inspect::BufferRow>& buffers);
};

}  // namespace varnel::ui
