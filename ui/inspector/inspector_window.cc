/*
 * Puts up the window's frame at once, its pages later, and feeds the page in front from the
 * recorder. EnsurePage makes a page, whether a tab change, a getter or the timer started by
 * paintEvent asks for it. Recorder signals, tab changes, language changes and protocol changes all
 * end in Refresh, which renews the findings, the stall line and the current page alone, so a page
 * behind catches up when its tab is chosen. Refresh and SetProtocol call each other; this ends
 * because SetProtocol stores the protocol before it leads back to Refresh.
 */
#include "inspector/inspector_window.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include "builder/file_dialog_room.h"
#include "builder/message_box.h"
#include "builder/source_text.h"
#include "inspect/stall_explanation.h"
#include "inspector/inspector_placement.h"
#include "inspector/inspector_scale.h"
#include "inspector/pages/buffers_page.h"
#include "inspector/pages/items_page.h"
#include "inspector/pages/simulation_panel.h"
#include "inspector/pages/statistics_page.h"
#include "inspector/pages/threads_page.h"
#include "inspector/pages/timeline_page.h"
#include "inspector/run_recorder.h"
#include "inspector/parts/state_colors.h"
#include "inspector/trace_export.h"
#include "paint/backing_store_headroom.h"
#include "protocol_record.h"
#include "stage_route.h"
#include "settings/app_language.h"
#include "simulation/simulation_control.h"

namespace varnel::ui {

InspectorWindow::InspectorWindow(RunRecorder& recorder,
                                 SimulationControl* simulation, QWidget* parent)
    : QWidget(parent, Qt::Window),
      recorder_(recorder),
      simulationControl_(simulation) {
  setObjectName(QStringLiteral("inspector"));
  // A window the user widens to see more columns and rows.
  new BackingStoreHeadroom(this);

  stall_ = new QLabel(this);
  stall_->setWordWrap(true);
  stall_->setFrameShape(QFrame::StyledPanel);
  stall_->setMargin(6);
  stall_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  findings_ = new QLabel(this);
  findings_->setWordWrap(true);
  findings_->setMargin(6);
  findings_->hide();

  tabs_ = new QTabWidget(this);
  // Each tab holds an empty page until its page is made: the window is
  // opened by the window thread while a run goes on, and all the pages made
  // at once would keep the workers' view calls waiting for a frame or more.
  // The page in front is made now, the others one at a time a frame apart
  // once the window is painted, each in a turn of its own. The pages' titles
  // are shown by RetranslateUi.
  const int pages = simulation ? kPageCount : kSimulationPage;
  // Without a simulation this makes five tabs, 0 to 4, and kSimulationPage, which is 5, has none.
  for (int i = 0; i < pages; ++i) {
    auto* holder = new QWidget(tabs_);
    auto* fill = new QVBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    tabs_->addTab(holder, QString());
  }

  export_ = new QPushButton(this);
  ShowText(*export_, QT_TRANSLATE_NOOP("Varnel", "导出跟踪…"));
  connect(export_, &QPushButton::clicked, this, &InspectorWindow::ExportTrace);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(BuildLegend(), 1);
  bottom->addWidget(export_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stall_);
  layout->addWidget(findings_);
  layout->addWidget(tabs_, 1);
  layout->addLayout(bottom);
  resize(760, 520);
  // Stands after the layouts, whose sizes it reads here, and before the first EnsurePage, which
  // hands its page to scale_.
  scale_ = new InspectorScale(*this);  // sizes above are at 100 %
  EnsurePage(tabs_->currentIndex());
  pageMaker_.setSingleShot(true);
  pageMaker_.setInterval(kPageGapMs);
  connect(&pageMaker_, &QTimer::timeout, this, &InspectorWindow::MakeNextPage);

  connect(&recorder_, &RunRecorder::Refreshed, this, [this] {
    if (isVisible()) Refresh();
  });
  // Connected only now because adding the first tab already emits currentChanged, and Refresh
  // would then run before scale_ exists.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { Refresh(); });
  // Words the tabs and legend, which are still blank, and ends in the window's first Refresh.
  RetranslateUi();
}

void InspectorWindow::PlaceBeside(QWidget& main) {
  const QScreen* screen = main.screen();
  if (!screen) return;
  // Before the window is first shown its frame is not known: the main
  // window's title bar and borders stand in for its own.
  const QSize border = main.frameGeometry().size() - main.size();
  // PlaceInspector reckons in frames, while size() and resize() leave the frame out, so the border
  // is added here and taken off again below. With a border of 2 by 32, a window of 760 by 520 is
  // placed as 762 by 552.
  const QSize minimum = minimumSizeHint().expandedTo(minimumSize()) + border;
  const InspectorPlacement at =
      PlaceInspector(main.frameGeometry(), size() + border, minimum,
                     screen->availableGeometry());
  if (at.mainWindow != main.frameGeometry().topLeft()) main.move(at.mainWindow);
  resize(at.inspector.size() - border);
  move(at.inspector.topLeft());
}

// Makes nothing itself: this page is the first tab, which the constructor has already made.
QTableView* InspectorWindow::threadTable() const {
  return threads_ ? threads_->table() : nullptr;
}
// The comma matters: EnsurePage sets buffers_ through BuildPage before the right side reads it.
// The getters below work the same way.
QTableView* InspectorWindow::bufferTable() {
  return EnsurePage(kBuffersPage), buffers_->table();
}
QTableView* InspectorWindow::stageTable() {
  return EnsurePage(kStatisticsPage), statistics_->stageTable();
}
QTableView* InspectorWindow::fillTable() {
  return EnsurePage(kStatisticsPage), statistics_->fillTable();
}
QTableView* InspectorWindow::itemTable() {
  return EnsurePage(kItemsPage), items_->table();
}
QLabel* InspectorWindow::historyNote() {
  return EnsurePage(kTimelinePage), timeline_->historyNote();
}
TimelineView* InspectorWindow::timeline() {
  return EnsurePage(kTimelinePage), timeline_->timeline();
}
// Null without a simulation, since EnsurePage then turns the index away as past the last tab.
SimulationPanel* InspectorWindow::simulationPanel() {
  return EnsurePage(kSimulationPage), simulation_;
}
std::uint64_t InspectorWindow::shownItem() const {
  return items_ ? items_->shownItem() : 0;
}

// An index of -1, which a tab widget gives when it has no current tab, is ignored, and so is a
// page already made. The new page is not refreshed here; Refresh does that once its tab is in
// front.
void InspectorWindow::EnsurePage(int index) {
  if (index < 0 || index >= tabs_->count() || PageMade(index)) return;
  InspectorPage* page = BuildPage(index);
  pages_[static_cast<std::size_t>(index)] = page;
  // The page was built as a child of the window; addWidget moves it under the tab's holder, which
  // owns it from then on. This is also the moment PageMade turns true.
  tabs_->widget(index)->layout()->addWidget(page);
  // Shown now, as the layout would only later: a page laid out while it is
  // still hidden in a window on screen keeps a needless scroll bar.
  page->show();
  scale_->Adopt(*page);  // built at 100 %
}

bool InspectorWindow::PageMade(int index) const {
  return tabs_->widget(index)->layout()->count() > 0;
}

int InspectorWindow::FirstPageNotMade() const {
  for (int i = 0; i < tabs_->count(); ++i)
    if (!PageMade(i)) return i;
  return -1;
}

// Looks for the first gap afresh at each turn, as a click or a getter may have made a page
// meanwhile. If pages 0 and 3 exist, the turns make 1, 2, 4 and 5, and the timer then rests.
void InspectorWindow::MakeNextPage() {
  const int page = FirstPageNotMade();
  if (page < 0) return;
  EnsurePage(page);
  if (FirstPageNotMade() >= 0) pageMaker_.start();
}

// A running timer is left alone: start() would begin its 16 ms anew, and a stream of paints could
// keep putting the next page off.
void InspectorWindow::paintEvent(QPaintEvent* e) {
  // Not in the turn of the first paint, which is long enough already.
  if (!pageMaker_.isActive() && FirstPageNotMade() >= 0) pageMaker_.start();
  QWidget::paintEvent(e);
}

InspectorPage* InspectorWindow::BuildPage(int index) {
  switch (index) {
    case kThreadsPage:
      return threads_ = new ThreadsPage(this);
    case kBuffersPage:
      return buffers_ = new BuffersPage(this);
    case kTimelinePage:
      return timeline_ = new TimelinePage(this);
    case kItemsPage:
      return items_ = new ItemsPage(this);
    case kStatisticsPage:
      return statistics_ = new StatisticsPage(this);
    // Reached only for kSimulationPage, whose tab exists only with a simulation, so the pointer is
    // not null here.
    default:
      return simulation_ = new SimulationPanel(*simulationControl_, this);
  }
}

void InspectorWindow::RetranslateUi() {
  setWindowTitle(IsStandard(protocol_)
                     ? Translated(kTitleText)
                     : QStringLiteral("%1 - %2").arg(
                           Translated(kTitleText),
                           Translated(kProtocolChangedText)));
  static constexpr const char* kPageTitles[] = {
      QT_TRANSLATE_NOOP("Varnel", "线程"),
      QT_TRANSLATE_NOOP("Varnel", "缓冲区"),
      QT_TRANSLATE_NOOP("Varnel", "时间线"),
      QT_TRANSLATE_NOOP("Varnel", "数据项"),
      QT_TRANSLATE_NOOP("Varnel", "统计"),
      QT_TRANSLATE_NOOP("Varnel", "运行方式")};
  // The titles must stand in the order of PageIndex. The loop goes by the tabs, so without a
  // simulation the last title is not used.
  for (int i = 0; i < tabs_->count(); ++i)
    tabs_->setTabText(i, Translated(kPageTitles[i]));
  for (InspectorPage* page : pages_)
    if (page) page->Retranslate();
  for (int i = 0; i < legendTexts_.size(); ++i)
    legendTexts_[i]->setText(QString::fromUtf8(inspect::WorkerStateText(
        inspect::kAllWorkerStates[i], CurrentLanguage())));
  RetranslateTexts(*this);
  // The stall line and the findings are worded in Refresh, so they change language only through
  // this call.
  Refresh();
}

void InspectorWindow::keyPressEvent(QKeyEvent* e) {
  // Esc closes the window, as it does a dialog; it opens again as it was.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void InspectorWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(e);
}

QWidget* InspectorWindow::BuildLegend() {
  auto* legend = new QWidget(this);
  auto* row = new QHBoxLayout(legend);
  row->setContentsMargins(0, 0, 0, 0);
  for (inspect::WorkerState s : inspect::kAllWorkerStates) {
    auto* swatch = new QLabel(legend);
    const int side = fontMetrics().height() - 4;
    // Equal minimum and maximum sizes are how InspectorScale picks out a swatch. It keeps the side
    // divided by the scale: a font 22 pixels high at 150 % gives 18, kept as 12.
    swatch->setFixedSize(side, side);
    // Without this the label would not paint the Window colour set below.
    swatch->setAutoFillBackground(true);
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, StateColor(s));
    swatch->setPalette(p);
    row->addWidget(swatch);
    legendTexts_.push_back(new QLabel(legend));  // worded by RetranslateUi
    row->addWidget(legendTexts_.back());
    row->addSpacing(6);
  }
  row->addStretch(1);
  return legend;
}

void InspectorWindow::Refresh() {
  ++refreshes_;
  // The protocol in force: set between runs, so it holds for the run shown.
  if (simulationControl_) {
    // A null protocol in the state stands for the standard one. On a change SetProtocol runs a
    // whole Refresh inside this one, so refreshes_ goes up by two. This must come before the stall
    // line, which is explained under protocol_.
    const PipelineState& state = simulationControl_->state();
    if (state.protocol ? !(*state.protocol == protocol_)
                       : !IsStandard(protocol_))
      SetProtocol(state.protocol ? *state.protocol : StandardProtocol());
  }
  const int shown = tabs_->currentIndex();
  // Ensures that the entry of pages_ read at the end is not null, even when the tab was chosen
  // before its turn came.
  EnsurePage(shown);
  ShowFindings();
  stall_->setText(QString::fromStdString(
      inspect::ExplainStall(recorder_.snapshot(), recorder_.history(),
                            protocol_, CurrentLanguage())));
  if (shown >= 0)
    pages_[static_cast<std::size_t>(shown)]->Refresh(recorder_.snapshot(),
                                                     recorder_.history());
}

void InspectorWindow::ShowFindings() {
  const PipelineState* state =
      simulationControl_ ? &simulationControl_->state() : nullptr;
  if (!state || !state->protocolRecord) {
    findings_->hide();
    return;
  }
  const ProtocolFindings f = state->protocolRecord->Findings();
  QStringList parts;
  if (!f.duplicated.empty() || !f.lost.empty()) {
    parts << tr("重复 %1 个，丢失 %2 个")
                 .arg(f.duplicated.size())
                 .arg(f.lost.size());
  }
  for (BufferId b : kAllBuffers) {
    // The buffer's value is used as an index, so counters must be laid out in the order of
    // BufferId.
    const CounterReading& c = f.counters[static_cast<int>(b)];
    if (c.Wrong()) {
      parts << tr("%1 的数据个数 %2 与列表的 %3 项不符")
                   .arg(QLatin1String(BufferName(b)))
                   .arg(c.count)
                   .arg(c.entries);
    }
  }
  findings_->setText(parts.join(tr("；")));
  // With nothing to report the parts are empty and the label gives up its room in the layout.
  findings_->setVisible(!parts.isEmpty());
}

void InspectorWindow::SetProtocol(const Protocol& protocol) {
  protocol_ = protocol;
  RetranslateUi();
}

void InspectorWindow::ShowItem(std::uint64_t item) {
  EnsurePage(kItemsPage);
  tabs_->setCurrentIndex(kItemsPage);
  // Comes last: changing the tab runs Refresh on the items page first. If that tab was in front
  // already, no signal comes and this call alone shows the item.
  items_->ShowItem(item, recorder_.history());
}

void InspectorWindow::ShowItemAt(BufferId buffer, int row) {
  const std::deque<std::uint64_t>& held = recorder_.history().ItemsIn(buffer);
  // A row outside the history's list is ignored: with three items held, rows 0 to 2 are shown and
  // row 3 does nothing.
  if (row < 0 || row >= static_cast<int>(held.size())) return;
  ShowItem(held[static_cast<std::size_t>(row)]);
}

void InspectorWindow::ExportTrace() {
  QFileDialog dialog(this, tr("导出跟踪"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(tr("跟踪文件 (*.json)"));
  dialog.setDefaultSuffix(QStringLiteral("json"));
  dialog.selectFile(QStringLiteral("varnel-trace.json"));
  GiveRoomForPaths(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QString path = dialog.selectedFiles().first();
  // The history is read after the dialog closes, so it includes what was recorded while the dialog
  // was open. The ui:: is needed because this method's own name hides the free function, which
  // returns a message only on failure.
  if (const auto failure = ui::ExportTrace(recorder_.history(), path))
    ShowNotice(this, *failure);
  else
    ShowNotice(this, tr("跟踪已导出到“%1”。").arg(path));
}

}  // namespace varnel::ui
