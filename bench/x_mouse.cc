/*
 * Turns each mouse action into an XTest request on a display connection that the object owns from
 * construction to destruction. Check ok() before the first action, since the calls use the
 * connection untested.
 */
#include "x_mouse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace varnel::bench {

namespace {
Display* D(void* d) {
  return static_cast<Display*>(d);
}
}  // namespace

XMouse::XMouse() : display_(XOpenDisplay(nullptr)) {}

XMouse::~XMouse() {
  if (display_) XCloseDisplay(D(display_));
}

void XMouse::MoveTo(int x, int y) {
  // Screen -1 means the one the pointer is on.
  XTestFakeMotionEvent(D(display_), -1, x, y, CurrentTime);
  XSync(D(display_), False);
}

void XMouse::Press() {
  XTestFakeButtonEvent(D(display_), 1, True, CurrentTime);
  XFlush(D(display_));
}

void XMouse::Release() {
  XTestFakeButtonEvent(D(display_), 1, False, CurrentTime);
  XFlush(D(display_));
}

}  // namespace varnel::bench
