#include "inspector/parts/state_colors.h"

namespace varnel::ui {

QColor StateColor(inspect::WorkerState s) {
  using inspect::WorkerState;
  // Waiting stands out (red); work that moves the run is green and blue;
  // pauses are calm; suspended and stopped are greys.
  switch (s) {
    case WorkerState::kStarting:
      return QColor(0xd0, 0xd0, 0xd0);
    case WorkerState::kPacing:
      return QColor(0xa8, 0xd0, 0xf0);
    case WorkerState::kProducing:
      return QColor(0xb8, 0xe0, 0x8c);
    case WorkerState::kWaiting:
      return QColor(0xf0, 0x80, 0x70);
    case WorkerState::kTransferring:
      return QColor(0x4c, 0xaf, 0x50);
    case WorkerState::kWriting:
      return QColor(0xff, 0xcc, 0x40);
    case WorkerState::kSuspended:
      return QColor(0x9e, 0x9e, 0x9e);
    case WorkerState::kStopped:
      return QColor(0x60, 0x60, 0x60);
  }
  return QColor(Qt::white);
}

}  // namespace varnel::ui
