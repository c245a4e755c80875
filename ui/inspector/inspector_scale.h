#pragma once

// The inspector's own pixel sizes at the display scale. Its texts follow
// the application font (builder/display_scale.h); what it sizes in pixels
// follows here: the window, its layouts' margins and spacing, the margins
// of its labels, its tables' rows and columns, and the legend's swatches.

namespace varnel::ui {

class InspectorWindow;

// Brings `window`, built at the normal sizes, to the current display scale
// now and again each time the scale changes.
void FollowDisplayScale(InspectorWindow& window);

}  // namespace varnel::ui
