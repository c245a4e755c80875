#pragma once

// The buffers page's table: one row per buffer of the run: its free and
// filled places, who holds its lock, and who waits for a free place, an
// item and the lock, in the order they will be served.

#include <vector>

#include "inspect/inspector_rows.h"
#include "inspector/models/text_table_model.h"

namespace varnel::ui {

class BufferTableModel final : public TextTableModel {
  Q_OBJECT

 public:
  explicit BufferTableModel(QObject* parent = nullptr);

  void Show(const std::vector<inspect::BufferRow>& rows);
};

}  // namespace varnel::ui
