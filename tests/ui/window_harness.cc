/*
 * Turns the window's widgets into plain strings and numbers that tests can compare. Readers look a
 * widget up by control id on every call, and Phase and Picture are built from these same readers,
 * so each result shows the widgets at that moment. The setters write to the pipeline state and
 * leave the widgets alone.
 */
#include "window_harness.h"

#include <QApplication>
#include <sstream>

namespace varnel::testing {

void WindowHarness::Show() {
  // Showing only queues part of the work; processing events here delivers what is already pending
  // before the test goes on.
  dlg.show();
  QApplication::processEvents();
}

void WindowHarness::Click(int buttonId) {
  Button(buttonId)->click();
}

QLabel* WindowHarness::Label(int id) const {
  return dlg.controls().Get<QLabel>(id);
}
QListWidget* WindowHarness::List(int id) const {
  return dlg.controls().Get<QListWidget>(id);
}
QProgressBar* WindowHarness::Bar(int id) const {
  return dlg.controls().Get<QProgressBar>(id);
}
QPushButton* WindowHarness::Button(int id) const {
  return dlg.controls().Get<QPushButton>(id);
}

std::string WindowHarness::Text(int labelId) const {
  return Label(labelId)->text().toStdString();
}

std::vector<std::string> WindowHarness::Items(int listId) const {
  std::vector<std::string> items;
  const QListWidget* list = List(listId);
  for (int i = 0; i < list->count(); ++i)
    items.push_back(list->item(i)->text().toStdString());
  return items;
}

int WindowHarness::BarPos(int barId) const {
  return Bar(barId)->value();
}

std::string WindowHarness::Phase() const {
  std::string s;
  // Digits follow the order of kPhaseButtons, so with only Pause and End enabled the result is
  // "010100".
  for (int id : kPhaseButtons) s += Button(id)->isEnabled() ? '1' : '0';
  return s;
}

std::string WindowHarness::Picture() const {
  std::ostringstream out;
  for (int id : {kBuffer1List, kBuffer2List, kBuffer3List, kBuffer4List}) {
    out << id << ":";
    // Brackets keep item boundaries visible: an empty item gives " []", an empty list nothing
    // after the colon.
    for (const std::string& item : Items(id)) out << " [" << item << "]";
    out << "\n";
  }
  for (int id :
       {kBuffer1PutLabel, kBuffer1CountLabel, kBuffer1FreeLabel,
        kBuffer2PutLabel, kBuffer2CountLabel, kBuffer2FreeLabel,
        kBuffer3PutLabel, kBuffer3CountLabel, kBuffer3FreeLabel,
        kBuffer4PutLabel, kBuffer4CountLabel, kBuffer4FreeLabel,
        kTotalThreadsLabel, kWaitingThreadsLabel, kRunningThreadsLabel})
    out << id << ": " << Text(id) << "\n";
  for (int id : {kBuffer1Bar, kBuffer2Bar, kBuffer3Bar, kBuffer4Bar})
    out << id << ": " << BarPos(id) << "\n";
  out << "phase " << Phase() << "\n";
  return out.str();
}

void WindowHarness::SetSpeeds(std::initializer_list<int> ms) {
  int i = 0;
  // Values go to stages by position from index 0; a shorter list leaves the later stages
  // unchanged.
  for (int v : ms) state.stages[i++].speedMs = v;
}

void WindowHarness::SetThreadCounts(std::initializer_list<int> counts) {
  int i = 0;
  for (int v : counts) state.stages[i++].threadCount = v;
}

}  // namespace varnel::testing
