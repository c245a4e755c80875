#pragma once

// The mouse, driven through the X server (the XTest extension) as a user's
// would be: the events reach the window as real clicks and drags do. Kept
// apart from Qt's headers, which the X headers' macros would break.

namespace varnel::bench {

class XMouse final {
 public:
  XMouse();  // opens the display in $DISPLAY
  ~XMouse();
  XMouse(const XMouse&) = delete;
  XMouse& operator=(const XMouse&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Each returns once the X server has the event.
  void MoveTo(int x, int y);
  void Press();
  void Release();

 private:
  void* display_;
};

}  // namespace varnel::bench
