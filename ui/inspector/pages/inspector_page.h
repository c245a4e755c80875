#pragma once

// A page of the inspector. The window makes a page when it is first shown
// or, a frame apart, after the window's first paint, and redraws the page
// in front from the recorder's latest picture ten times a second. A page
// reads only what it is given; it never touches the pipeline.

#include <QWidget>

#include "inspect/run_history.h"
#include "port/env.h"

namespace varnel::ui {

class InspectorPage : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // Redraws the page from the layer's latest `snapshot` and the run's
  // `history`; both outlive the page.
  virtual void Refresh(const port::Snapshot& snapshot,
                       const inspect::RunHistory& history) = 0;
  // Shows, in the language now in effect, the texts its widgets do not
  // keep themselves (column titles, tool tips); the window shows the kept
  // ones and refreshes the page after.
  virtual void Retranslate() {}
};

}  // namespace varnel::ui
