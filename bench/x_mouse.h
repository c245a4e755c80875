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
  // Returns once the X server has moved the pointer.
  void MoveTo(int x, int y);
  // Each sends its event and returns without waiting for the X server's
  // answer, as a physical button would: the benchmark runs on the window
  // thread, which a round trip of its own would keep from the click.
  void Press();
  void Release();

 private:
  void* display_;
};

}  // namespace varnel::bench
