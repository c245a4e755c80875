/*
 * Builds the shared record on the first call and keeps it until exit.
 */
#include "pipeline_state.h"

namespace varnel {

PipelineState& ProcessPipeline() {
  static PipelineState state;
  return state;
}

}  // namespace varnel
