#include "view_binding.h"

#include "control_ids.h"

namespace varnel {

void BindWindowControls(PipelineState& s) {
  s.totalLabel = kIdcTotal;
  s.waitingLabel = kIdcWaiting;
  s.runningLabel = kIdcRunning;
  struct Labels {
    int put, count, free, bar;
  };
  constexpr Labels kLabels[kBufferCount] = {
      {kIdcPut1, kIdcCount1, kIdcFree1, kIdcBar1},
      {kIdcPut2, kIdcCount2, kIdcFree2, kIdcBar2},
      {kIdcPut3, kIdcCount3, kIdcFree3, kIdcBar3},
      {kIdcPut4, kIdcCount4, kIdcFree4, kIdcBar4},
  };
  for (int i = 0; i < kBufferCount; ++i) {
    s.buffers[i].putLabel = kLabels[i].put;
    s.buffers[i].countLabel = kLabels[i].count;
    s.buffers[i].freeLabel = kLabels[i].free;
  }
  for (int i = 0; i < kBufferCount; ++i) s.buffers[i].fillBar = kLabels[i].bar;
}

}  // namespace varnel
