#pragma once

// One colour per worker state, the same in every part of the inspector.

#include <QColor>

#include "inspect/worker_state.h"

namespace varnel::ui {

QColor StateColor(inspect::WorkerState s);

}  // namespace varnel::ui
