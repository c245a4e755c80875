/*
 * Lists the items now in the buffers beside the path of one chosen item. A click in the list, the
 * number box and ShowItem all set shownItem_ and end in Redraw, as does each refresh. Redraw fills
 * the list, the step table and the summary from one history.
 */
#include "inspector/pages/items_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "builder/source_text.h"
#include "inspector/models/item_step_table_model.h"
#include "inspector/pages/inspector_table.h"
#include "settings/app_language.h"
#include "stage_route.h"

namespace varnel::ui {

namespace {

QLabel* NewLabel(const char* source, QWidget* parent) {
  auto* label = new QLabel(parent);
  ShowText(*label, source);
  return label;
}

}  // namespace

ItemsPage::ItemsPage(QWidget* parent) : InspectorPage(parent) {
  heldItems_ = new QListWidget(this);
  itemNumber_ = new QSpinBox(this);
  // The upper bound fits an int, the spin box's value type. The minimum, 0, is displayed as the
  // "none chosen" text that Retranslate sets.
  itemNumber_->setRange(0, 2'000'000'000);
  itemSummary_ = new QLabel(this);
  itemSummary_->setWordWrap(true);
  model_ = new ItemStepTableModel(this);
  table_ = NewInspectorTable(model_, this);

  // Before the first redraw there is no history, so the number is only remembered and the next
  // Refresh shows it.
  connect(itemNumber_, &QSpinBox::valueChanged, this, [this](int v) {
    shownItem_ = static_cast<std::uint64_t>(v);
    if (history_) Redraw(*history_);
  });
  connect(heldItems_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* entry) {
            // The number is read from the entry before ShowItem runs, because the redraw may
            // reword or delete that very entry.
            if (history_)
              ShowItem(entry->data(Qt::UserRole).toULongLong(), *history_);
          });

  auto* left = new QVBoxLayout;
  left->addWidget(
      NewLabel(QT_TRANSLATE_NOOP("Varnel", "缓冲区中的数据项："), this));
  left->addWidget(heldItems_, 1);
  auto* pick = new QHBoxLayout;
  pick->addWidget(NewLabel(QT_TRANSLATE_NOOP("Varnel", "数据项编号："), this));
  pick->addWidget(itemNumber_);
  pick->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addLayout(pick);
  right->addWidget(itemSummary_);
  right->addWidget(table_, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right, 3);
  Retranslate();
}

void ItemsPage::Retranslate() {
  itemNumber_->setSpecialValueText(tr("（未选择）"));
  model_->Retranslate();
}

void ItemsPage::Refresh(const port::Snapshot&,
                        const inspect::RunHistory& history) {
  Redraw(history);
}

void ItemsPage::ShowItem(std::uint64_t item,
                         const inspect::RunHistory& history) {
  // Without the blocker, setValue would fire valueChanged and redraw once more, from the history
  // of the last redraw rather than the one given here.
  const QSignalBlocker block(itemNumber_);
  itemNumber_->setValue(static_cast<int>(item));
  shownItem_ = item;
  Redraw(history);
}

void ItemsPage::Redraw(const inspect::RunHistory& h) {
  // Kept for the click and number handlers, which redraw between refreshes and so need the history
  // to stay alive.
  history_ = &h;
  // The items the buffers hold now, each once, Buffer1 first.
  int n = 0;
  for (BufferId b : kAllBuffers)
    for (std::uint64_t item : h.ItemsIn(b)) {
      const QString text = QStringLiteral("#%1  %2").arg(item).arg(
          QString::fromUtf8(BufferName(b)));
      // Entries are reused by position, and a new one appends itself to the list. With 5 entries
      // and 3 items, the first 3 are reworded if needed and the loop below deletes the other 2.
      QListWidgetItem* entry = heldItems_->item(n);
      if (!entry) entry = new QListWidgetItem(heldItems_);
      if (entry->text() != text) entry->setText(text);
      entry->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(item));
      ++n;
    }
  while (heldItems_->count() > n) delete heldItems_->takeItem(n);

  const inspect::ItemHistory* item = h.FindItem(shownItem_);
  // Called even when no item was found, since a null item empties the table of the path shown
  // before.
  model_->Show(h, item);
  if (!item) {
    itemSummary_->setText(shownItem_ == 0
                              ? tr("选择一个数据项，查看它的经历。")
                              : tr("没有数据项 #%1 的记录。").arg(shownItem_));
    return;
  }
  itemSummary_->setText(
      tr("数据项 #%1：%2")
          .arg(item->item)
          .arg(item->taken ? tr("已被 Get 取走") : tr("仍在缓冲区中")));
  columns_.Fit(*table_);
}

}  // namespace varnel::ui
