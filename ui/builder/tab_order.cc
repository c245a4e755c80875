/*
 * Derives a tab order from the rectangles in a dialog template and applies it to the built
 * widgets. ReadingOrder assigns controls to group boxes by their middles, then uses InRows twice:
 * on the parts of the dialog, and on the contents of each box. Controls are passed around as
 * template indexes, so the widgets must be in template order, one for each control.
 */
#include "builder/tab_order.h"

#include <QWidget>
#include <algorithm>

namespace varnel::ui {

namespace {

struct Box {
  int left, top, right, bottom;  // dialog units, right and bottom outside
  int MiddleY() const { return (top + bottom) / 2; }
  bool Holds(int x, int y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

Box BoxOf(const res::ControlSpec& c) {
  return {c.x, c.y, c.x + c.w, c.y + c.h};
}

// One middle inside the other's height is enough: a list from 10 to 60 (middle 35) shares a row
// with a button from 10 to 24 (middle 17), though 35 lies outside the button.
bool ShareARow(const Box& a, const Box& b) {
  return (b.MiddleY() >= a.top && b.MiddleY() < a.bottom) ||
         (a.MiddleY() >= b.top && a.MiddleY() < b.bottom);
}

// `items` (indexes into `boxes`) in rows from the top, each from the left.
std::vector<int> InRows(std::vector<int> items, const std::vector<Box>& boxes) {
  std::ranges::sort(items, [&](int a, int b) {
    return std::pair(boxes[a].top, boxes[a].left) <
           std::pair(boxes[b].top, boxes[b].left);
  });
  std::vector<int> out;
  while (!items.empty()) {
    // The row is measured against its topmost item only, so it cannot creep downwards from
    // neighbour to neighbour. The rest keeps its sorted order, which makes its front the topmost
    // item of the next pass.
    const Box first = boxes[items.front()];
    std::vector<int> row;
    std::vector<int> rest;
    for (int i : items) (ShareARow(first, boxes[i]) ? row : rest).push_back(i);
    std::ranges::stable_sort(
        row, [&](int a, int b) { return boxes[a].left < boxes[b].left; });
    out.insert(out.end(), row.begin(), row.end());
    items = std::move(rest);
  }
  return out;
}

}  // namespace

std::vector<int> ReadingOrder(const res::DialogTemplate& t) {
  const int n = static_cast<int>(t.controls.size());
  std::vector<Box> boxes;
  for (const res::ControlSpec& c : t.controls) boxes.push_back(BoxOf(c));
  // The smallest group box around each control's middle, if any.
  std::vector<int> boxOf(n, -1);
  for (int i = 0; i < n; ++i) {
    if (t.controls[i].kind == res::ControlKind::kGroupBox) continue;
    const Box& b = boxes[i];
    const int x = (b.left + b.right) / 2;
    const int y = b.MiddleY();
    for (int g = 0; g < n; ++g) {
      if (t.controls[g].kind != res::ControlKind::kGroupBox ||
          !boxes[g].Holds(x, y))
        continue;
      const auto area = [&](int k) {
        return (boxes[k].right - boxes[k].left) *
               (boxes[k].bottom - boxes[k].top);
      };
      // With nested boxes the innermost wins by its smaller area; on equal areas the box listed
      // first stays.
      if (boxOf[i] < 0 || area(g) < area(boxOf[i])) boxOf[i] = g;
    }
  }
  // The parts of the dialog: each group box with what it holds, and each
  // loose control.
  std::vector<int> parts;
  for (int i = 0; i < n; ++i) {
    const bool isBox = t.controls[i].kind == res::ControlKind::kGroupBox;
    // A group box is a part even when it lies inside another box, since boxOf stays -1 for it.
    if (isBox || boxOf[i] < 0) parts.push_back(i);
  }
  std::vector<int> order;
  for (int part : InRows(parts, boxes)) {
    if (t.controls[part].kind != res::ControlKind::kGroupBox) {
      order.push_back(part);
      continue;
    }
    std::vector<int> inside;
    for (int i = 0; i < n; ++i)
      if (boxOf[i] == part) inside.push_back(i);
    const std::vector<int> rows = InRows(inside, boxes);
    order.insert(order.end(), rows.begin(), rows.end());
  }
  return order;
}

void ChainTabsInReadingOrder(const res::DialogTemplate& t,
                             const std::vector<QWidget*>& widgets) {
  // Qt chains only widgets that can take the focus at all.
  QWidget* last = nullptr;
  for (int i : ReadingOrder(t)) {
    // Skipped without touching last, so the chain links the focusable widgets on either side.
    if (widgets[i]->focusPolicy() == Qt::NoFocus) continue;
    if (last != nullptr) QWidget::setTabOrder(last, widgets[i]);
    last = widgets[i];
  }
}

}  // namespace varnel::ui
