#include "windows/qt_main_view.h"

#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

#include "builder/list_entry.h"
#include "builder/source_text.h"

namespace varnel::ui {

void QtMainView::InsertAtEnd(int listId, const std::string& text) {
  if (auto* list = controls_.Get<QListWidget>(listId))
    list->insertItem(list->count(), NewListEntry(text));
}

std::string QtMainView::FirstText(int listId) {
  auto* list = controls_.Get<QListWidget>(listId);
  if (!list || list->count() == 0) return std::string();
  return ListEntryText(*list->item(0));
}

void QtMainView::DeleteFirst(int listId) {
  auto* list = controls_.Get<QListWidget>(listId);
  if (!list || list->count() == 0) return;
  delete list->takeItem(0);
}

int QtMainView::Count(int listId) {
  auto* list = controls_.Get<QListWidget>(listId);
  return list ? list->count() : 0;
}

void QtMainView::ResetContent(int listId) {
  if (auto* list = controls_.Get<QListWidget>(listId)) list->clear();
}

void QtMainView::SetText(int labelId, const std::string& text) {
  // The engine writes Chinese; kept, so a change of language shows it anew.
  if (auto* label = controls_.Get<QLabel>(labelId))
    ShowText(*label, QString::fromStdString(text), Mnemonics::kStrip);
}

void QtMainView::SetBarPos(int barId, int pos) {
  if (auto* bar = controls_.Get<QProgressBar>(barId))
    bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
}

void QtMainView::EnableButton(int buttonId, bool enabled) {
  if (QWidget* w = controls_.Find(buttonId)) w->setEnabled(enabled);
}

WindowCallPump::WindowCallPump(port::Env& env, QObject* parent)
    : QObject(parent), env_(env) {
  // The hook runs on a worker thread; the destructor removes it, and once
  // the removal returns the hook runs nowhere, so `this` is alive whenever
  // it runs. It only queues: it never calls back into the Env. One queued
  // run carries out every call pending by then, so while one is queued,
  // later calls need none of their own.
  env_.SetCallPostedHook([this] {
    if (queued_.exchange(true, std::memory_order_acq_rel)) return;
    QMetaObject::invokeMethod(this, &WindowCallPump::RunPending,
                              Qt::QueuedConnection);
  });
}

WindowCallPump::~WindowCallPump() {
  env_.SetCallPostedHook(nullptr);
}

void WindowCallPump::RunPending() {
  // Cleared before the calls are taken: a call posted from here on either
  // is among them or queues a run of its own.
  queued_.store(false, std::memory_order_release);
  ++runs_;
  env_.RunPendingCalls();
}

}  // namespace varnel::ui
