#pragma once

// How much larger than normal the program's style draws the parts of a
// control that do not follow its font: a radio button's circle, a check
// box, a trackbar's handle, a spinner's arrows. The display scale sets it
// (builder/display_scale.h); the style reads it at every paint.

namespace varnel::ui {

double ControlScale();
void SetControlScale(double factor);

// The normal scale for as long as it lives, then the one before: for
// measuring the room a text needs at the normal scale while another one
// is shown.
class NormalControlScale {
 public:
  NormalControlScale();
  ~NormalControlScale();
  NormalControlScale(const NormalControlScale&) = delete;
  NormalControlScale& operator=(const NormalControlScale&) = delete;

 private:
  double before_;
};

}  // namespace varnel::ui
