/*
 * Shows the workers as rows of text, with column 1, the state, shaded in the colour of that state.
 * Show passes both texts and colour to SetRow, so a change of either repaints the cell.
 */
#include "inspector/models/thread_table_model.h"

#include "inspector/parts/state_colors.h"

namespace varnel::ui {

ThreadTableModel::ThreadTableModel(QObject* parent)
    : TextTableModel({QT_TRANSLATE_NOOP3("Varnel", "线程", "one thread"),
                      QT_TRANSLATE_NOOP("Varnel", "状态"),
                      QT_TRANSLATE_NOOP("Varnel", "等待"),
                      QT_TRANSLATE_NOOP("Varnel", "持有"),
                      QT_TRANSLATE_NOOP("Varnel", "持续"),
                      QT_TRANSLATE_NOOP("Varnel", "已传送")},
                     parent, /*shaded=*/1) {}

// The state and duration texts are worded here in `language`, unlike the titles, which Retranslate
// renews. Rows go by position: when a worker leaves the list, those after it move up and are
// rewritten.
void ThreadTableModel::Show(const std::vector<inspect::ThreadRow>& rows,
                            Language language) {
  SetRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const inspect::ThreadRow& r = rows[static_cast<std::size_t>(i)];
    SetRow(i,
           {QString::fromStdString(r.name),
            QString::fromUtf8(inspect::WorkerStateText(r.state, language)),
            QString::fromStdString(r.waitsFor), QString::fromStdString(r.holds),
            QString::fromStdString(inspect::DurationText(r.forUs, language)),
            QString::number(r.itemsMoved)},
           StateColor(r.state));
  }
}

}  // namespace varnel::ui
