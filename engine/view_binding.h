#pragma once

#include "pipeline_state.h"

namespace varnel {

// Binds the labels and fill bars of `state` to the main window's controls,
// as the window does when it opens: totalLabel, waitingLabel, runningLabel,
// the put, count and free labels of each buffer, then the fill bars. The
// lists are bound by every Start instead.
void BindWindowControls(PipelineState& state);

}  // namespace varnel
