#pragma once

// The inspector's own pixel sizes at the display scale. Its texts follow
// the application font (builder/display_scale.h); what it sizes in pixels
// follows here: the window, its layouts' margins and spacing, the margins
// of its labels, its tables' rows and columns, and the legend's swatches.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <cstddef>
#include <utility>
#include <vector>

class QLabel;
class QLayout;
class QTableView;
class QWidget;

namespace varnel::ui {

class InspectorWindow;

class InspectorScale final : public QObject {
 public:
  // Brings `window`, built at the normal sizes, to the current display
  // scale now and again each time the scale changes. A child of `window`.
  explicit InspectorScale(InspectorWindow& window);

  // Brings `part` of the window, built later at the normal sizes (a page
  // made when it is first shown), under the same rule.
  void Adopt(QWidget& part);

 private:
  // How many sizes of each kind are taken: where a part's own begin.
  struct Counts {
    std::size_t layouts = 0, margins = 0, fixed = 0, rows = 0;
  };

  // Takes the sizes of `root` and what it holds as they are now.
  void Collect(QObject& root);
  // Puts back the sizes taken from `from` on, times the factor in effect:
  // a part adopted touches only its own, so the rest of the window is not
  // laid out anew.
  void Apply(const Counts& from);

  struct LayoutSizes {
    QPointer<QLayout> layout;
    QMargins margins;
    int spacing;
    int vertical;  // a grid's vertical spacing
  };
  InspectorWindow& window_;
  std::vector<LayoutSizes> layouts_;
  std::vector<std::pair<QPointer<QLabel>, int>> margins_;
  std::vector<std::pair<QPointer<QLabel>, QSize>> fixed_;
  std::vector<std::pair<QPointer<QTableView>, int>> rows_;
  double applied_ = 1.0;  // the factor the window's size is at
};

}  // namespace varnel::ui
