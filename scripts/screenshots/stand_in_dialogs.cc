/*
 * Answers the input-source prompt by writing straight into the caller's pipeline state.
 */
#include "stand_in_dialogs.h"

namespace varnel::ui {

void StandInDialogs::ShowInputSource() {
  state_.inputMode = InputMode::RandomChar;
  state_.startConfirmed = 1;
}

}  // namespace varnel::ui
