#include "inspector/inspector_scale.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <cmath>

#include "builder/display_scale.h"
#include "inspector/inspector_window.h"

namespace varnel::ui {

namespace {

int Times(int pixels, double factor) {
  return static_cast<int>(std::lround(pixels * factor));
}

}  // namespace

// The sizes as they are at 100 %, taken once when a part of the window is
// built, and put back times the factor at every scale.
InspectorScale::InspectorScale(InspectorWindow& window)
    : QObject(&window), window_(window) {
  Collect(window);
  Apply(Counts());
  connect(&DisplayScale::Instance(), &DisplayScale::changed, this, [this] {
    Apply(Counts());
    // Columns are fitted to their texts from their narrowest again.
    for (const auto& [table, height] : rows_) {
      if (!table) continue;
      const int narrowest = table->horizontalHeader()->minimumSectionSize();
      for (int c = 0; c + 1 < table->horizontalHeader()->count(); ++c)
        table->setColumnWidth(c, narrowest);
    }
    window_.Refresh();
  });
}

void InspectorScale::Adopt(QWidget& part) {
  const Counts before{layouts_.size(), margins_.size(), fixed_.size(),
                      rows_.size()};
  Collect(part);
  Apply(before);
}

void InspectorScale::Collect(QObject& root) {
  const double built = DisplayScale::Instance().factor();
  // The window's size, margins, spacing and row heights are set in pixels
  // of the normal scale; a swatch is as tall as the font, which already
  // follows the scale.
  for (QLayout* l : root.findChildren<QLayout*>()) {
    LayoutSizes s{l, l->contentsMargins(), -1, -1};
    if (auto* grid = qobject_cast<QGridLayout*>(l)) {
      s.spacing = grid->horizontalSpacing();
      s.vertical = grid->verticalSpacing();
    } else {
      s.spacing = l->spacing();
    }
    layouts_.push_back(s);
  }
  for (QLabel* label : root.findChildren<QLabel*>()) {
    if (label->margin() > 0) margins_.push_back({label, label->margin()});
    if (label->minimumSize() == label->maximumSize() &&
        !label->minimumSize().isEmpty())
      fixed_.push_back({label, label->minimumSize() / built});
  }
  // A page may be a table itself.
  QList<QTableView*> tables = root.findChildren<QTableView*>();
  if (auto* table = qobject_cast<QTableView*>(&root)) tables.prepend(table);
  for (QTableView* table : tables)
    rows_.push_back({table, table->verticalHeader()->defaultSectionSize()});
}

void InspectorScale::Apply(const Counts& from) {
  const double factor = DisplayScale::Instance().factor();
  for (std::size_t i = from.layouts; i < layouts_.size(); ++i) {
    const LayoutSizes& s = layouts_[i];
    if (!s.layout) continue;
    const QMargins& m = s.margins;
    s.layout->setContentsMargins(
        Times(m.left(), factor), Times(m.top(), factor),
        Times(m.right(), factor), Times(m.bottom(), factor));
    // A layout given its spacing again is laid out again, even if the
    // spacing is the same.
    const int spacing = Times(s.spacing, factor);
    if (auto* grid = qobject_cast<QGridLayout*>(s.layout.data())) {
      const int vertical = Times(s.vertical, factor);
      if (s.spacing >= 0 && grid->horizontalSpacing() != spacing)
        grid->setHorizontalSpacing(spacing);
      if (s.vertical >= 0 && grid->verticalSpacing() != vertical)
        grid->setVerticalSpacing(vertical);
    } else if (s.spacing >= 0 && s.layout->spacing() != spacing) {
      s.layout->setSpacing(spacing);
    }
  }
  for (std::size_t i = from.margins; i < margins_.size(); ++i)
    if (const auto& [label, margin] = margins_[i]; label)
      label->setMargin(Times(margin, factor));
  for (std::size_t i = from.fixed; i < fixed_.size(); ++i)
    if (const auto& [label, size] = fixed_[i]; label)
      label->setFixedSize((QSizeF(size) * factor).toSize());
  for (std::size_t i = from.rows; i < rows_.size(); ++i) {
    const auto& [table, height] = rows_[i];
    QHeaderView* rowsHeader = table ? table->verticalHeader() : nullptr;
    if (rowsHeader && rowsHeader->defaultSectionSize() != Times(height, factor))
      rowsHeader->setDefaultSectionSize(Times(height, factor));
  }
  if (factor == applied_) return;
  // The window keeps the size the user gave it, at the new scale, as far
  // as the screen has room.
  QSize size = (QSizeF(window_.size()) * (factor / applied_)).toSize();
  if (const QScreen* screen = window_.screen())
    size = size.boundedTo(screen->availableGeometry().size());
  window_.resize(size);
  applied_ = factor;
}

}  // namespace varnel::ui
