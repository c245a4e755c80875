/*
 * Copies the main window's control IDs into the pipeline state, pairing every label and bar with
 * its buffer by table position.
 */
#include "view_binding.h"

#include "control_ids.h"

namespace varnel {

void BindWindowControls(PipelineState& s) {
  s.totalLabel = kTotalThreadsLabel;
  s.waitingLabel = kWaitingThreadsLabel;
  s.runningLabel = kRunningThreadsLabel;
  struct Labels {
    int put, count, free, bar;
  };
  // Row i goes to buffers[i], so the rows must stay in buffer order; a missing row would compile
  // and silently leave ID 0.
  constexpr Labels kLabels[kBufferCount] = {
      {kBuffer1PutLabel, kBuffer1CountLabel, kBuffer1FreeLabel, kBuffer1Bar},
      {kBuffer2PutLabel, kBuffer2CountLabel, kBuffer2FreeLabel, kBuffer2Bar},
      {kBuffer3PutLabel, kBuffer3CountLabel, kBuffer3FreeLabel, kBuffer3Bar},
      {kBuffer4PutLabel, kBuffer4CountLabel, kBuffer4FreeLabel, kBuffer4Bar},
  };
  for (int i = 0; i < kBufferCount; ++i) {
    s.buffers[i].putLabel = kLabels[i].put;
    s.buffers[i].countLabel = kLabels[i].count;
    s.buffers[i].freeLabel = kLabels[i].free;
  }
  for (int i = 0; i < kBufferCount; ++i) s.buffers[i].fillBar = kLabels[i].bar;
}

}  // namespace varnel
