#include "window_harness.h"

#include <QApplication>
#include <sstream>

namespace varnel::testing {

void WindowHarness::Show() {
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
  for (int id : kPhaseButtons) s += Button(id)->isEnabled() ? '1' : '0';
  return s;
}

std::string WindowHarness::Picture() const {
  std::ostringstream out;
  for (int id : {kIdcList1, kIdcList2, kIdcList3, kIdcList4}) {
    out << id << ":";
    for (const std::string& item : Items(id)) out << " [" << item << "]";
    out << "\n";
  }
  for (int id : {kIdcPut1, kIdcCount1, kIdcFree1, kIdcPut2, kIdcCount2,
                 kIdcFree2, kIdcPut3, kIdcCount3, kIdcFree3, kIdcPut4,
                 kIdcCount4, kIdcFree4, kIdcTotal, kIdcWaiting, kIdcRunning})
    out << id << ": " << Text(id) << "\n";
  for (int id : {kIdcBar1, kIdcBar2, kIdcBar3, kIdcBar4})
    out << id << ": " << BarPos(id) << "\n";
  out << "phase " << Phase() << "\n";
  return out.str();
}

void WindowHarness::SetSpeeds(std::initializer_list<int> ms) {
  int i = 0;
  for (int v : ms) state.stages[i++].speedMs = v;
}

void WindowHarness::SetThreadCounts(std::initializer_list<int> counts) {
  int i = 0;
  for (int v : counts) state.stages[i++].threadCount = v;
}

}  // namespace varnel::testing
