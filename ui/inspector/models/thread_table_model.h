#pragma once

// The threads page's table: one row per live worker, by stage and slot:
// its name, its state (on the state's colour), what it waits for, what it
// holds, how long it has been so and how many items it has moved.

#include <vector>

#include "inspect/inspector_rows.h"
#include "inspector/models/text_table_model.h"
#include "text_language.h"

namespace varnel::ui {

class ThreadTableModel final : public TextTableModel {
  Q_OBJECT

 public:
  explicit ThreadTableModel(QObject* parent = nullptr);

  void Show(const std::vector<inspect::ThreadRow>& rows, Language language);
};

}  // namespace varnel::ui
