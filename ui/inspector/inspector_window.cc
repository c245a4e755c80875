#include "inspector/inspector_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/app_language.h"
#include "builder/message_box.h"
#include "builder/source_text.h"
#include "inspect/inspector_rows.h"
#include "inspect/stall_explanation.h"
#include "inspector/inspector_scale.h"
#include "inspector/run_recorder.h"
#include "inspector/simulation_panel.h"
#include "inspector/state_colors.h"
#include "inspector/timeline_view.h"
#include "inspector/trace_export.h"
#include "paint/backing_store_headroom.h"
#include "paint/cell_picture_delegate.h"
#include "stage_route.h"

namespace varnel::ui {

namespace {

using inspect::RunHistory;

QString Utf8(const std::string& s) {
  return QString::fromStdString(s);
}

QString Ms(double ms) {
  return QCoreApplication::translate("Varnel", "%1 毫秒")
      .arg(QString::number(ms, 'f', 1));
}

QString SecondsSinceStart(const RunHistory& h, std::int64_t us) {
  return QCoreApplication::translate("Varnel", "%1 秒")
      .arg(
          QString::number(static_cast<double>(us - h.startUs()) / 1e6, 'f', 3));
}

// A table's column titles as written, kept for a change of language.
constexpr char kSourceHeaders[] = "varnelSourceHeaders";

void ShowHeaders(QTableWidget* table) {
  QStringList shown;
  for (const QString& source : table->property(kSourceHeaders).toStringList())
    shown << Translated(source);
  table->setHorizontalHeaderLabels(shown);
}

QTableWidget* NewTable(std::initializer_list<const char*> headers,
                       QWidget* parent) {
  QStringList sources;
  for (const char* h : headers) sources << QString::fromUtf8(h);
  auto* table = new QTableWidget(0, sources.size(), parent);
  table->setProperty(kSourceHeaders, sources);
  ShowHeaders(table);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setWordWrap(false);
  table->setItemDelegate(new CellPictureDelegate(table));
  // The header measuring every cell on every change would cost the window
  // thread a frame with sixty workers: each refresh fits the columns with a
  // ColumnFitter instead, which measures only texts it has not seen.
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// Sets a row's texts, making its cells the first time; `state` colours the
// second column.
void SetRow(QTableWidget* table, int row, const QStringList& cells,
            const QColor& colour = QColor()) {
  for (int c = 0; c < cells.size(); ++c) {
    QTableWidgetItem* item = table->item(row, c);
    if (!item) {
      item = new QTableWidgetItem;
      table->setItem(row, c, item);
    }
    if (item->text() != cells[c]) item->setText(cells[c]);
    if (c == 1 && colour.isValid()) item->setBackground(colour);
  }
}

void SetRowCount(QTableWidget* table, int rows) {
  if (table->rowCount() != rows) table->setRowCount(rows);
}

// The zoom slider's position for a span, on a logarithmic scale.
constexpr int kZoomSteps = 100;
int ZoomPosition(std::int64_t spanUs) {
  const double lo = std::log(static_cast<double>(TimelineView::kMinSpanUs));
  const double hi = std::log(static_cast<double>(TimelineView::kMaxSpanUs));
  return static_cast<int>(std::lround(
      (std::log(static_cast<double>(spanUs)) - lo) / (hi - lo) * kZoomSteps));
}
std::int64_t ZoomSpan(int position) {
  const double lo = std::log(static_cast<double>(TimelineView::kMinSpanUs));
  const double hi = std::log(static_cast<double>(TimelineView::kMaxSpanUs));
  return static_cast<std::int64_t>(
      std::exp(lo + (hi - lo) * position / kZoomSteps));
}

// No live worker moves: the run is paused, over, or not begun.
// A label whose text is kept for a change of language.
QLabel* NewLabel(const char* source, QWidget* parent) {
  auto* label = new QLabel(parent);
  ShowText(*label, source);
  return label;
}

bool RunStandsStill(const port::Snapshot& s) {
  return std::none_of(s.workers.begin(), s.workers.end(),
                      [](const port::WorkerInfo& w) {
                        return w.block != port::Block::kExited && !w.suspended;
                      });
}

}  // namespace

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

  tabs_ = new QTabWidget(this);
  // Each tab holds an empty page until its page is made: the window is
  // opened by the window thread while a run goes on, and all the pages made
  // at once would keep the workers' view calls waiting for a frame or more.
  // The page in front is made now, the others one at a time a frame apart
  // once the window is painted, each in a turn of its own. The pages' titles
  // are shown by RetranslateUi.
  const int pages = simulation ? kSimulationPage + 1 : kSimulationPage;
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
  layout->addWidget(tabs_, 1);
  layout->addLayout(bottom);
  resize(760, 520);
  scale_ = new InspectorScale(*this);  // sizes above are at 100 %
  EnsurePage(tabs_->currentIndex());
  pageMaker_.setSingleShot(true);
  pageMaker_.setInterval(kPageGapMs);
  connect(&pageMaker_, &QTimer::timeout, this, &InspectorWindow::MakeNextPage);

  connect(&recorder_, &RunRecorder::Refreshed, this, [this] {
    if (isVisible()) Refresh();
  });
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { Refresh(); });
  RetranslateUi();
}

void InspectorWindow::EnsurePage(int index) {
  if (index < 0 || index >= tabs_->count() || PageMade(index)) return;
  QWidget* page = BuildPage(index);
  tabs_->widget(index)->layout()->addWidget(page);
  // Shown now, as the layout would only later: a page laid out while it is
  // still hidden in a window on screen keeps a needless scroll bar.
  page->show();
  scale_->Adopt(*page);  // built at 100 %
  ShowPageTexts();
}

bool InspectorWindow::PageMade(int index) const {
  return tabs_->widget(index)->layout()->count() > 0;
}

int InspectorWindow::FirstPageNotMade() const {
  for (int i = 0; i < tabs_->count(); ++i)
    if (!PageMade(i)) return i;
  return -1;
}

void InspectorWindow::MakeNextPage() {
  const int page = FirstPageNotMade();
  if (page < 0) return;
  EnsurePage(page);
  if (FirstPageNotMade() >= 0) pageMaker_.start();
}

void InspectorWindow::paintEvent(QPaintEvent* e) {
  // Not in the turn of the first paint, which is long enough already.
  if (!pageMaker_.isActive() && FirstPageNotMade() >= 0) pageMaker_.start();
  QWidget::paintEvent(e);
}

QWidget* InspectorWindow::BuildPage(int index) {
  switch (index) {
    case kThreadsPage:
      return BuildThreadsPage();
    case kBuffersPage:
      return BuildBuffersPage();
    case kTimelinePage:
      return BuildTimelinePage();
    case kItemsPage:
      return BuildItemsPage();
    case kStatisticsPage:
      return BuildStatisticsPage();
    default:
      simulation_ = new SimulationPanel(*simulationControl_, this);
      return simulation_;
  }
}

void InspectorWindow::RetranslateUi() {
  setWindowTitle(Translated(kTitleText));
  static constexpr const char* kPageTitles[] = {
      QT_TRANSLATE_NOOP("Varnel", "线程"),
      QT_TRANSLATE_NOOP("Varnel", "缓冲区"),
      QT_TRANSLATE_NOOP("Varnel", "时间线"),
      QT_TRANSLATE_NOOP("Varnel", "数据项"),
      QT_TRANSLATE_NOOP("Varnel", "统计"),
      QT_TRANSLATE_NOOP("Varnel", "运行方式")};
  for (int i = 0; i < tabs_->count(); ++i)
    tabs_->setTabText(i, Translated(kPageTitles[i]));
  for (QTableWidget* table : findChildren<QTableWidget*>()) ShowHeaders(table);
  ShowPageTexts();
  for (int i = 0; i < legendTexts_.size(); ++i)
    legendTexts_[i]->setText(QString::fromUtf8(inspect::WorkerStateText(
        inspect::kAllWorkerStates[i], CurrentLanguage())));
  RetranslateTexts(*this);
  Refresh();
}

void InspectorWindow::ShowPageTexts() {
  if (zoom_) zoom_->setToolTip(tr("缩放（也可按住 Ctrl 滚动鼠标滚轮）"));
  if (itemNumber_) itemNumber_->setSpecialValueText(tr("（未选择）"));
}

void InspectorWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(e);
}

QWidget* InspectorWindow::BuildThreadsPage() {
  threads_ = NewTable(
      {QT_TRANSLATE_NOOP("Varnel", "线程"), QT_TRANSLATE_NOOP("Varnel", "状态"),
       QT_TRANSLATE_NOOP("Varnel", "等待"), QT_TRANSLATE_NOOP("Varnel", "持有"),
       QT_TRANSLATE_NOOP("Varnel", "持续"),
       QT_TRANSLATE_NOOP("Varnel", "已传送")},
      this);
  return threads_;
}

QWidget* InspectorWindow::BuildBuffersPage() {
  buffers_ = NewTable(
      {QT_TRANSLATE_NOOP("Varnel", "缓冲区"),
       QT_TRANSLATE_NOOP("Varnel", "空位"), QT_TRANSLATE_NOOP("Varnel", "数据"),
       QT_TRANSLATE_NOOP("Varnel", "锁的持有者"),
       QT_TRANSLATE_NOOP("Varnel", "等待空位"),
       QT_TRANSLATE_NOOP("Varnel", "等待数据"),
       QT_TRANSLATE_NOOP("Varnel", "等待锁")},
      this);
  return buffers_;
}

QWidget* InspectorWindow::BuildTimelinePage() {
  auto* page = new QWidget(this);
  timeline_ = new TimelineView(page);
  auto* area = new QScrollArea(page);
  area->setWidget(timeline_);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  timelineScroll_ = new QScrollBar(Qt::Horizontal, page);
  zoom_ = new QSlider(Qt::Horizontal, page);
  zoom_->setRange(0, kZoomSteps);
  zoom_->setValue(ZoomPosition(timeline_->spanUs()));
  historyNote_ = new QLabel(page);
  historyNote_->setWordWrap(true);

  connect(zoom_, &QSlider::valueChanged, this,
          [this](int v) { timeline_->SetSpanUs(ZoomSpan(v)); });
  connect(timeline_, &TimelineView::ViewChanged, this, [this] {
    const QSignalBlocker block(zoom_);
    zoom_->setValue(ZoomPosition(timeline_->spanUs()));
    SyncScrollBar();
  });
  connect(timelineScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (syncingScroll_) return;
    // The bar counts tenths of a second from the run's start.
    if (v >= timelineScroll_->maximum())
      timeline_->Follow();
    else
      timeline_->ScrollTo(recorder_.history().startUs() +
                          static_cast<std::int64_t>(v) * 100'000 +
                          timeline_->spanUs());
  });

  auto* controls = new QHBoxLayout;
  controls->addWidget(NewLabel(QT_TRANSLATE_NOOP("Varnel", "缩放："), page));
  controls->addWidget(zoom_, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(controls);
  layout->addWidget(area, 1);
  layout->addWidget(timelineScroll_);
  layout->addWidget(historyNote_);
  return page;
}

QWidget* InspectorWindow::BuildItemsPage() {
  auto* page = new QWidget(this);
  heldItems_ = new QListWidget(page);
  itemNumber_ = new QSpinBox(page);
  itemNumber_->setRange(0, 2'000'000'000);
  itemSummary_ = new QLabel(page);
  itemSummary_->setWordWrap(true);
  itemSteps_ = NewTable(
      {QT_TRANSLATE_NOOP("Varnel", "时间"), QT_TRANSLATE_NOOP("Varnel", "线程"),
       QT_TRANSLATE_NOOP("Varnel", "经过"),
       QT_TRANSLATE_NOOP("Varnel", "在缓冲区中等待")},
      page);

  connect(itemNumber_, &QSpinBox::valueChanged, this, [this](int v) {
    shownItem_ = static_cast<std::uint64_t>(v);
    RefreshItems();
  });
  connect(heldItems_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* entry) {
            ShowItem(entry->data(Qt::UserRole).toULongLong());
          });

  auto* left = new QVBoxLayout;
  left->addWidget(
      NewLabel(QT_TRANSLATE_NOOP("Varnel", "缓冲区中的数据项："), page));
  left->addWidget(heldItems_, 1);
  auto* pick = new QHBoxLayout;
  pick->addWidget(NewLabel(QT_TRANSLATE_NOOP("Varnel", "数据项编号："), page));
  pick->addWidget(itemNumber_);
  pick->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addLayout(pick);
  right->addWidget(itemSummary_);
  right->addWidget(itemSteps_, 1);
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left, 1);
  layout->addLayout(right, 3);
  return page;
}

QWidget* InspectorWindow::BuildStatisticsPage() {
  auto* page = new QWidget(this);
  stages_ = NewTable({QT_TRANSLATE_NOOP("Varnel", "阶段"),
                      QT_TRANSLATE_NOOP("Varnel", "线程数"),
                      QT_TRANSLATE_NOOP("Varnel", "已传送"),
                      QT_TRANSLATE_NOOP("Varnel", "每秒数据项"),
                      QT_TRANSLATE_NOOP("Varnel", "信号量平均等待"),
                      QT_TRANSLATE_NOOP("Varnel", "信号量等待 P95"),
                      QT_TRANSLATE_NOOP("Varnel", "锁平均等待"),
                      QT_TRANSLATE_NOOP("Varnel", "锁等待 P95")},
                     page);
  fills_ = NewTable({QT_TRANSLATE_NOOP("Varnel", "缓冲区"),
                     QT_TRANSLATE_NOOP("Varnel", "平均数据个数"),
                     QT_TRANSLATE_NOOP("Varnel", "容量")},
                    page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(stages_, 3);
  layout->addWidget(fills_, 2);
  return page;
}

QWidget* InspectorWindow::BuildLegend() {
  auto* legend = new QWidget(this);
  auto* row = new QHBoxLayout(legend);
  row->setContentsMargins(0, 0, 0, 0);
  for (inspect::WorkerState s : inspect::kAllWorkerStates) {
    auto* swatch = new QLabel(legend);
    const int side = fontMetrics().height() - 4;
    swatch->setFixedSize(side, side);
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
  EnsurePage(tabs_->currentIndex());
  stall_->setText(
      Utf8(inspect::ExplainStall(recorder_.snapshot(), CurrentLanguage())));
  switch (tabs_->currentIndex()) {
    case kThreadsPage:
      RefreshThreads();
      break;
    case kBuffersPage:
      RefreshBuffers();
      break;
    case kTimelinePage:
      RefreshTimeline();
      break;
    case kItemsPage:
      RefreshItems();
      break;
    case kStatisticsPage:
      RefreshStatistics();
      break;
    default:
      if (simulation_) simulation_->Refresh();
      break;
  }
}

void InspectorWindow::RefreshThreads() {
  const std::vector<inspect::ThreadRow> rows = inspect::ThreadRows(
      recorder_.snapshot(), recorder_.history(), CurrentLanguage());
  SetRowCount(threads_, static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const inspect::ThreadRow& r = rows[i];
    SetRow(threads_, i,
           {Utf8(r.name),
            QString::fromUtf8(
                inspect::WorkerStateText(r.state, CurrentLanguage())),
            Utf8(r.waitsFor), Utf8(r.holds),
            Utf8(inspect::DurationText(r.forUs, CurrentLanguage())),
            QString::number(r.itemsMoved)},
           StateColor(r.state));
  }
  threadColumns_.Fit(*threads_);
}

void InspectorWindow::RefreshBuffers() {
  const std::vector<inspect::BufferRow> rows =
      inspect::BufferRows(recorder_.snapshot(), CurrentLanguage());
  SetRowCount(buffers_, static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const inspect::BufferRow& r = rows[i];
    SetRow(buffers_, i,
           {QString::fromUtf8(BufferName(r.buffer)), Utf8(r.freePlaces),
            Utf8(r.filledPlaces), Utf8(r.lockOwner), Utf8(r.freeWaiters),
            Utf8(r.filledWaiters), Utf8(r.lockWaiters)});
  }
  bufferColumns_.Fit(*buffers_);
}

void InspectorWindow::RefreshTimeline() {
  const RunHistory& h = recorder_.history();
  std::vector<std::uint32_t> lanes;
  for (const inspect::ThreadRow& r :
       inspect::ThreadRows(recorder_.snapshot(), h))
    lanes.push_back(r.id);
  // After End no worker is live: the lanes of the last run stay.
  if (lanes.empty())
    for (const auto& [id, w] : h.workers()) lanes.push_back(id);
  timeline_->SetLanes(&h, std::move(lanes));
  timeline_->SetFrozen(RunStandsStill(recorder_.snapshot()));
  timeline_->SetNow(h.nowUs());
  SyncScrollBar();
  if (h.droppedBeforeUs() > 0) {
    historyNote_->setText(tr("只保留最近的记录：%1 之前的记录已丢弃。")
                              .arg(SecondsSinceStart(h, h.droppedBeforeUs())));
  } else if (h.lostEvents() > 0) {
    historyNote_->setText(
        tr("有 %1 条记录来不及读取，已丢失。").arg(h.lostEvents()));
  } else {
    historyNote_->clear();
  }
}

void InspectorWindow::SyncScrollBar() {
  const RunHistory& h = recorder_.history();
  const std::int64_t length =
      std::max<std::int64_t>(0, h.nowUs() - h.startUs());
  const int maximum = static_cast<int>(
      std::max<std::int64_t>(0, length - timeline_->spanUs()) / 100'000);
  syncingScroll_ = true;
  timelineScroll_->setRange(0, maximum);
  timelineScroll_->setPageStep(static_cast<int>(timeline_->spanUs() / 100'000));
  timelineScroll_->setValue(
      timeline_->following()
          ? maximum
          : static_cast<int>(
                (timeline_->endUs() - timeline_->spanUs() - h.startUs()) /
                100'000));
  syncingScroll_ = false;
}

void InspectorWindow::ShowItem(std::uint64_t item) {
  EnsurePage(kItemsPage);
  tabs_->setCurrentIndex(kItemsPage);
  const QSignalBlocker block(itemNumber_);
  itemNumber_->setValue(static_cast<int>(item));
  shownItem_ = item;
  RefreshItems();
}

void InspectorWindow::ShowItemAt(BufferId buffer, int row) {
  const std::deque<std::uint64_t>& held = recorder_.history().ItemsIn(buffer);
  if (row < 0 || row >= static_cast<int>(held.size())) return;
  ShowItem(held[static_cast<std::size_t>(row)]);
}

void InspectorWindow::RefreshItems() {
  const RunHistory& h = recorder_.history();
  // The items the buffers hold now, each once, Buffer1 first.
  int n = 0;
  for (BufferId b : kAllBuffers)
    for (std::uint64_t item : h.ItemsIn(b)) {
      const QString text = QStringLiteral("#%1  %2").arg(item).arg(
          QString::fromUtf8(BufferName(b)));
      QListWidgetItem* entry = heldItems_->item(n);
      if (!entry) {
        entry = new QListWidgetItem(heldItems_);
      }
      if (entry->text() != text) entry->setText(text);
      entry->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(item));
      ++n;
    }
  while (heldItems_->count() > n) delete heldItems_->takeItem(n);

  const inspect::ItemHistory* item = h.FindItem(shownItem_);
  if (!item) {
    itemSummary_->setText(shownItem_ == 0
                              ? tr("选择一个数据项，查看它的经历。")
                              : tr("没有数据项 #%1 的记录。").arg(shownItem_));
    SetRowCount(itemSteps_, 0);
    return;
  }
  itemSummary_->setText(
      tr("数据项 #%1：%2")
          .arg(item->item)
          .arg(item->taken ? tr("已被 Get 取走") : tr("仍在缓冲区中")));
  SetRowCount(itemSteps_, static_cast<int>(item->steps.size()) + 1);
  SetRow(itemSteps_, 0,
         {SecondsSinceStart(h, item->madeUs), Utf8(h.WorkerName(item->maker)),
          tr("生成"), QString()});
  std::int64_t enteredUs = 0;
  for (int i = 0; i < static_cast<int>(item->steps.size()); ++i) {
    const inspect::ItemStep& s = item->steps[i];
    const QString buffer = QString::fromUtf8(BufferName(s.buffer));
    QString what;
    QString waited;
    if (s.entered) {
      what = tr("放入 %1").arg(buffer);
      enteredUs = s.timeUs;
    } else {
      what = item->taken && i + 1 == static_cast<int>(item->steps.size())
                 ? tr("从 %1 取走").arg(buffer)
                 : tr("从 %1 取出").arg(buffer);
      waited =
          Utf8(inspect::DurationText(s.timeUs - enteredUs, CurrentLanguage()));
    }
    SetRow(itemSteps_, i + 1,
           {SecondsSinceStart(h, s.timeUs), Utf8(h.WorkerName(s.worker)), what,
            waited});
  }
  itemStepColumns_.Fit(*itemSteps_);
}

void InspectorWindow::RefreshStatistics() {
  const RunHistory& h = recorder_.history();
  const std::vector<inspect::StageRow> rows =
      inspect::StageRows(recorder_.snapshot(), h);
  SetRowCount(stages_, static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const inspect::StageRow& r = rows[i];
    SetRow(
        stages_, i,
        {QString::fromUtf8(StageName(r.stage)), QString::number(r.threads),
         QString::number(r.transfers),
         QString::number(r.itemsPerSecond, 'f', 2), Ms(r.semaphoreWaitMeanMs),
         Ms(r.semaphoreWaitP95Ms), Ms(r.lockWaitMeanMs), Ms(r.lockWaitP95Ms)});
  }
  const std::vector<inspect::BufferRow> buffers =
      inspect::BufferRows(recorder_.snapshot(), CurrentLanguage());
  SetRowCount(fills_, kBufferCount);
  for (BufferId b : kAllBuffers) {
    QString capacity;
    for (const inspect::BufferRow& r : buffers)
      if (r.buffer == b)
        capacity = Utf8(r.freePlaces).section(QLatin1Char('/'), 1);
    SetRow(fills_, static_cast<int>(b),
           {QString::fromUtf8(BufferName(b)),
            QString::number(h.MeanFill(b), 'f', 2), capacity});
  }
  stageColumns_.Fit(*stages_);
  fillColumns_.Fit(*fills_);
}

void InspectorWindow::ExportTrace() {
  QFileDialog dialog(this, tr("导出跟踪"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(tr("跟踪文件 (*.json)"));
  dialog.setDefaultSuffix(QStringLiteral("json"));
  dialog.selectFile(QStringLiteral("varnel-trace.json"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  if (const auto failure =
          ui::ExportTrace(recorder_.history(), dialog.selectedFiles().first()))
    ShowNotice(this, *failure);
}

}  // namespace varnel::ui
