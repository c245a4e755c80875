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
#include <array>
#include <cstdint>

#include "pipeline_state.h"
#include "protocol.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace varnel::ui {

class BuffersPage;
class InspectorPage;
class InspectorScale;
class ItemsPage;
class RunRecorder;
class SimulationControl;
class SimulationPanel;
class StatisticsPage;
class ThreadsPage;
class TimelinePage;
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

  // Moves and sizes the window, not shown yet, to open beside `main`
  // inside the screen's available area, moving `main` aside if need be
  // (inspector/inspector_placement.h).
  void PlaceBeside(QWidget& main);

  // The protocol the workers run: the stall line reads the run under it,
  // and the caption says "协议已修改" while it is not the standard one.
  void SetProtocol(const Protocol& protocol);
  const Protocol& protocol() const { return protocol_; }

  // A page's widgets are made one page at a time once the window has been
  // painted, a frame apart, and at once if the page is shown or asked for
  // sooner.
  static constexpr int kPageGapMs = 16;

  // For tests and the screenshot script.
  QTabWidget* tabs() const { return tabs_; }
  QTableView* threadTable() const;
  QTableView* bufferTable();
  QTableView* stageTable();
  QTableView* fillTable();
  QTableView* itemTable();
  QLabel* stallLabel() const { return stall_; }
  // "重复 2 个，丢失 1 个" while a changed protocol has duplicated or lost
  // items or put a count out of step with its list; hidden otherwise.
  QLabel* findingsLabel() const { return findings_; }
  QLabel* historyNote();
  TimelineView* timeline();
  QPushButton* exportButton() const { return export_; }
  SimulationPanel* simulationPanel();
  std::uint64_t shownItem() const;
  // How many times the window has redrawn its pages.
  int refreshes() const { return refreshes_; }

  // Asks for a file name and writes the trace there.
  void ExportTrace();

  // The window's caption, "线程观察" in Chinese.
  static constexpr const char* kTitleText =
      QT_TRANSLATE_NOOP("Varnel", "线程观察");
  // Added to the caption while a changed protocol is in force.
  static constexpr const char* kProtocolChangedText =
      QT_TRANSLATE_NOOP("Varnel", "协议已修改");

 protected:
  // A change of language shows every text anew.
  void changeEvent(QEvent* e) override;
  // Esc closes the window.
  void keyPressEvent(QKeyEvent* e) override;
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

  static constexpr int kPageCount = kSimulationPage + 1;

  // Shows the titles, column titles and legend in the language in effect
  // and redraws the pages.
  void RetranslateUi();

  // Makes the page of tab `index` unless it is made already.
  void EnsurePage(int index);
  // Whether tab `index` holds its page (an empty one until it is made).
  bool PageMade(int index) const;
  // The first tab whose page is not made yet; -1 if every page is.
  int FirstPageNotMade() const;
  // Makes that page, and comes back for the next a frame later.
  void MakeNextPage();
  InspectorPage* BuildPage(int index);
  QWidget* BuildLegend();

  RunRecorder& recorder_;
  SimulationControl* simulationControl_;
  InspectorScale* scale_ = nullptr;
  QTimer pageMaker_;
  QLabel* stall_ = nullptr;
  QLabel* findings_ = nullptr;
  void ShowFindings();
  QTabWidget* tabs_ = nullptr;
  // Each page once made, in the order of the tabs.
  std::array<InspectorPage*, kPageCount> pages_{};
  ThreadsPage* threads_ = nullptr;
  BuffersPage* buffers_ = nullptr;
  TimelinePage* timeline_ = nullptr;
  ItemsPage* items_ = nullptr;
  StatisticsPage* statistics_ = nullptr;
  SimulationPanel* simulation_ = nullptr;
  QPushButton* export_ = nullptr;
  QList<QLabel*> legendTexts_;  // in the order of kAllWorkerStates
  int refreshes_ = 0;
  Protocol protocol_ = StandardProtocol();
};

}  // namespace varnel::ui
