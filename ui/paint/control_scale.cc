#include "paint/control_scale.h"

namespace varnel::ui {

namespace {
// Read and written by the window thread only, like every widget.
double controlScale = 1.0;
}  // namespace

double ControlScale() {
  return controlScale;
}

void SetControlScale(double factor) {
  controlScale = factor;
}

NormalControlScale::NormalControlScale() : before_(controlScale) {
  controlScale = 1.0;
}

NormalControlScale::~NormalControlScale() {
  controlScale = before_;
}

}  // namespace varnel::ui
