#pragma once

// A table of texts as the inspector shows one: each refresh gives every
// row's cells whole, and only the rows added or taken and the cells whose
// text changed are announced to the view, so the view repaints and the
// column fitter measures only what changed (sixty workers' rows are
// refreshed ten times a second, and most of their cells stay the same).
// Column titles are kept as written and shown in the language in effect.
//
// Requires: used on the window thread. Guarantees: after SetRowCount(n)
// and SetRow(r, ...) for every r < n the model holds exactly those texts;
// a column may carry a background colour per row (the threads' states).

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace varnel::ui {

class TextTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index,
                int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The text of a cell, as shown.
  const QString& text(int row, int column) const;
  // Shows the column titles in the language now in effect.
  void Retranslate();

 protected:
  // A column title as written (QT_TRANSLATE_NOOP in the "Varnel" context),
  // with what tells it from the same words elsewhere, if anything does
  // (QT_TRANSLATE_NOOP3: "线程" over a column of single threads is not the
  // page "线程" of all of them).
  struct Header {
    Header(const char* source, const char* disambiguation = nullptr)
        : source(source), disambiguation(disambiguation) {}
    const char* source;
    const char* disambiguation;
  };

  // The background of column `shaded`, if any, is the colour given with
  // each row.
  TextTableModel(std::initializer_list<Header> headers, QObject* parent,
                 int shaded = -1);

  void SetRowCount(int rows);
  // Row `row` (below rowCount()) shows `cells`, one per column, and
  // `colour` behind the shaded column.
  void SetRow(int row, const QStringList& cells, const QColor& colour = {});

 private:
  struct Row {
    QStringList cells;
    QColor colour;
  };
  std::vector<Header> headers_;
  QStringList shownHeaders_;  // in the language in effect
  int shaded_;
  std::vector<Row> rows_;
};

}  // namespace varnel::ui
