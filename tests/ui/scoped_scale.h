#pragma once

// A display scale for the length of a test: set on construction, back to
// 100 % (and so the application font back to normal) on destruction, so
// the tests after it see the program as it starts.

#include "builder/display_scale.h"

namespace varnel::testing {

class ScopedScale {
 public:
  explicit ScopedScale(int percent) { Set(percent); }
  ~ScopedScale() { Set(ui::kNormalScale); }
  ScopedScale(const ScopedScale&) = delete;
  ScopedScale& operator=(const ScopedScale&) = delete;

  static void Set(int percent) {
    ui::DisplayScale::Instance().SetPercent(percent);
  }
};

}  // namespace varnel::testing
