#pragma once

// The display scale kept from one start of the program to the next, in its
// settings file (settings/settings_file.h). Only the scale the user chose
// is stored here, nothing of a run.

namespace varnel::ui {

inline constexpr char kScaleSettingKey[] = "scale";  // in percent

// The stored scale, or 100 % when none is stored or the stored value is
// not one of the choices (kScaleChoices).
int StoredScale();
void StoreScale(int percent);

// Puts the stored scale into effect: at start, before any window opens.
void RestoreDisplayScale();

}  // namespace varnel::ui
