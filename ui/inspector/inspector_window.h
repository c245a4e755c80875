#pragma once

// The inspector "线程观察": a window beside the main window that shows what
// every worker of the current or last run is doing and why it waits, each
// buffer's semaphores, lock and waiters, why a run stalls, a timeline of
// every worker's states, the path of any item, per-stage figures, and
// exports the run as a trace file. It reads only the RunRecorder (the
// layer's snapshots and events); it never touches the pipeline or the main
// window's view, so the workers run the same with it open or closed.

#include <QList>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "inspector/column_fitter.h"
#include "pipeline_state.h"

class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace varnel::ui {

class InspectorScale;
class RunRecorder;
class SimulationControl;
class SimulationPanel;
class TimelineView;

class InspectorWindow final : public QWidget {
  Q_OBJECT

 public:
  // `recorder` and `simulation` must outlive the window; without a
  // simulation the page "运行方式" is left out.
  InspectorWindow(RunRecorder& recorder, SimulationControl* simulation,
                  QWidget* parent = nullptr);

  // Shows item `item`'s history on the items page and brings it forward.
  void ShowItem(std::uint64_t item);
  // Shows the item at `row` of a buffer's list (the main window's lists
  // hold the items in the order the history does).
  void ShowItemAt(BufferId buffer, int row);

  // Redraws every page from the recorder's latest picture.
  void Refresh();

  // A page's widgets are made one page at a time once the window has been
  // painted, a frame apart, and at once if the page is shown or asked for
  // sooner.
  static constexpr int kPageGapMs = 16;

  // For tests and the screenshot script.
  QTabWidget* tabs() const { return tabs_; }
  QTableWidget* threadTable() const { return threads_; }
  QTableWidget* bufferTable() { return EnsurePage(kBuffersPage), buffers_; }
  QTableWidget* stageTable() { return EnsurePage(kStatisticsPage), stages_; }
  QTableWidget* fillTable() { return EnsurePage(kStatisticsPage), fills_; }
  QTableWidget* itemTable() { return EnsurePage(kItemsPage), itemSteps_; }
  QLabel* stallLabel() const { return stall_; }
  QLabel* historyNote() { return EnsurePage(kTimelinePage), historyNote_; }
  TimelineView* timeline() { return EnsurePage(kTimelinePage), timeline_; }
  QPushButton* exportButton() const { return export_; }
  SimulationPanel* simulationPanel() {
    return EnsurePage(kSimulationPage), simulation_;
  }
  std::uint64_t shownItem() const { return shownItem_; }
  // How many times the window has redrawn its pages.
  int refreshes() const { return refreshes_; }

  // Asks for a file name and writes the trace there.
  void ExportTrace();

  // The window's caption, "线程观察" in Chinese.
  static constexpr const char* kTitleText =
      QT_TRANSLATE_NOOP("Varnel", "线程观察");

 protected:
  // A change of language shows every text anew.
  void changeEvent(QEvent* e) override;
  // Once the window is painted, the pages not made yet are made.
  void paintEvent(QPaintEvent* e) override;

 private:
  // The pages in the order of their tabs.
  enum PageIndex : int {
    kThreadsPage,
    kBuffersPage,
    kTimelinePage,
    kItemsPage,
    kStatisticsPage,
    kSimulationPage,  // only with a simulation
  };

  // Shows the titles, column titles and legend in the language in effect
  // and redraws the pages.
  void RetranslateUi();
  // The texts of made pages that are not kept with their widgets.
  void ShowPageTexts();

  // Makes the page of tab `index` unless it is made already.
  void EnsurePage(int index);
  // Whether tab `index` holds its page (an empty one until it is made).
  bool PageMade(int index) const;
  // The first tab whose page is not made yet; -1 if every page is.
  int FirstPageNotMade() const;
  // Makes that page, and comes back for the next a frame later.
  void MakeNextPage();
  QWidget* BuildPage(int index);
  QWidget* BuildThreadsPage();
  QWidget* BuildBuffersPage();
  QWidget* BuildTimelinePage();
  QWidget* BuildItemsPage();
  QWidget* BuildStatisticsPage();
  QWidget* BuildLegend();

  void RefreshThreads();
  void RefreshBuffers();
  void RefreshTimeline();
  void RefreshItems();
  void RefreshStatistics();
  void SyncScrollBar();

  RunRecorder& recorder_;
  SimulationControl* simulationControl_;
  InspectorScale* scale_ = nullptr;
  QTimer pageMaker_;
  QLabel* stall_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QTableWidget* threads_ = nullptr;
  QTableWidget* buffers_ = nullptr;
  TimelineView* timeline_ = nullptr;
  QScrollBar* timelineScroll_ = nullptr;
  QSlider* zoom_ = nullptr;
  QLabel* historyNote_ = nullptr;
  QSpinBox* itemNumber_ = nullptr;
  QListWidget* heldItems_ = nullptr;
  QTableWidget* itemSteps_ = nullptr;
  QLabel* itemSummary_ = nullptr;
  QTableWidget* stages_ = nullptr;
  QTableWidget* fills_ = nullptr;
  ColumnFitter threadColumns_;
  ColumnFitter bufferColumns_;
  ColumnFitter itemStepColumns_;
  ColumnFitter stageColumns_;
  ColumnFitter fillColumns_;
  QPushButton* export_ = nullptr;
  QList<QLabel*> legendTexts_;  // in the order of kAllWorkerStates
  SimulationPanel* simulation_ = nullptr;
  std::uint64_t shownItem_ = 0;
  bool syncingScroll_ = false;
  int refreshes_ = 0;
};

}  // namespace varnel::ui
