/*
 * Keeps a flat table of texts and tells its views only what changed. A derived model calls
 * SetRowCount and then SetRow for each row; the view reads the result back through data and
 * headerData. Titles are held twice, as source strings and as translated texts, so that
 * Retranslate can word them anew.
 */
#include "inspector/models/text_table_model.h"

#include <QBrush>
#include <QCoreApplication>
#include <algorithm>

#include "builder/source_text.h"

namespace varnel::ui {

namespace {

QString Shown(const char* source, const char* disambiguation) {
  return disambiguation
             ? QCoreApplication::translate(kTextContext, source, disambiguation)
             : Translated(source);
}

}  // namespace

TextTableModel::TextTableModel(std::initializer_list<Header> headers,
                               QObject* parent, int shaded)
    : QAbstractTableModel(parent), headers_(headers), shaded_(shaded) {
  for (const Header& h : headers_)
    shownHeaders_ << Shown(h.source, h.disambiguation);
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() ||
      index.column() >= columnCount())
    return QVariant();
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return text(index.row(), index.column());
  if (role == Qt::BackgroundRole && index.column() == shaded_ &&
      row.colour.isValid())
    return QBrush(row.colour);
  return QVariant();
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation,
                                    int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= headers_.size())
    return QVariant();
  return shownHeaders_[section];
}

const QString& TextTableModel::text(int row, int column) const {
  // Static because the function returns a reference. It stands in for cells not filled yet, such
  // as those of a row that SetRowCount has just added.
  static const QString kNone;
  const QStringList& cells = rows_[static_cast<std::size_t>(row)].cells;
  return column < cells.size() ? cells[column] : kNone;
}

void TextTableModel::Retranslate() {
  for (std::size_t c = 0; c < headers_.size(); ++c)
    shownHeaders_[static_cast<qsizetype>(c)] =
        Shown(headers_[c].source, headers_[c].disambiguation);
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Rows come and go at the end only: from 3 to 5 inserts rows 3 and 4. The resize must lie between
// the begin and end calls, or views would disagree with the model.
void TextTableModel::SetRowCount(int rows) {
  const int now = rowCount();
  if (rows > now) {
    beginInsertRows(QModelIndex(), now, rows - 1);
    rows_.resize(static_cast<std::size_t>(rows));
    endInsertRows();
  } else if (rows < now) {
    beginRemoveRows(QModelIndex(), rows, now - 1);
    rows_.resize(static_cast<std::size_t>(rows));
    endRemoveRows();
  }
}

void TextTableModel::SetRow(int row, const QStringList& cells,
                            const QColor& colour) {
  Row& r = rows_[static_cast<std::size_t>(row)];
  int first = -1;
  int last = -1;
  // The longer of the two lists is compared, so cells that a shorter new list drops count as
  // changed to empty.
  const qsizetype columns = std::max(cells.size(), r.cells.size());
  for (qsizetype c = 0; c < columns; ++c) {
    const QString none;
    const QString& was = c < r.cells.size() ? r.cells[c] : none;
    const QString& now = c < cells.size() ? cells[c] : none;
    if (was == now) continue;
    if (first < 0) first = static_cast<int>(c);
    last = static_cast<int>(c);
  }
  if (first >= 0) r.cells = cells;
  // A new colour widens the changed span to the shaded column: text changed in column 3 with
  // shading in column 1 announces columns 1 to 3. An invalid colour leaves the row's earlier one.
  if (shaded_ >= 0 && colour.isValid() && r.colour != colour) {
    r.colour = colour;
    first = first < 0 ? shaded_ : std::min(first, shaded_);
    last = std::max(last, shaded_);
  }
  if (first >= 0) Q_EMIT dataChanged(index(row, first), index(row, last));
}

}  // namespace varnel::ui
