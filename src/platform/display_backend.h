// The display behind the window system: the operations a back end that
// shows the windows on a real display gives the window system, and what
// the window system gives it back. Without a back end the window system is
// headless (window_system.h); with one, every window (except those embedded
// in another) is a window of that display showing its front buffer, and the
// display's input feeds the same queues as the event script.
//
// The window system calls every operation with its own lock held, so a back
// end needs no lock of its own and must never call the window system's
// public routines: it reaches the windows only through BackendHost.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window_system.h"

namespace talvek {

struct BackendHost {
  // Queues an event for the window, on the queue of the thread that owns it
  // (kEvSize resizes the window's front buffer first).
  void (*emit)(int64_t win, int kind, int a, int b);
  // The window's front buffer (rows of w * bpp bytes, bpp 4 or 1); false
  // for an unknown window.
  bool (*front)(int64_t win, const uint8_t** pixels, int* w, int* h);
  // The window moved on the display: its client origin is now at x, y.
  void (*moved)(int64_t win, int x, int y);
};

struct DisplayBackend {
  const char* name;
  // Opens the display: its metrics (depth 4, 8, 16, 24 or 32 as the
  // library sees it), or false with the reason.
  bool (*open)(const BackendHost* host, ScreenMetrics* metrics, std::string* why);
  // A new window of client size w x h at x, y on the display; `within`: the
  // window it is embedded in (0 none), x, y are then relative to that
  // window's client origin.
  void (*create)(int64_t win, const WindowSpec& spec, int64_t within);
  void (*destroy)(int64_t win);
  void (*title)(int64_t win, const char* utf8);
  void (*show)(int64_t win, int show);
  void (*place)(int64_t win, int x, int y, int w, int h);
  // Shows the part x, y, w, h of the front buffer in the window.
  void (*present)(int64_t win, int x, int y, int w, int h);
  // The system palette changed (palette displays).
  void (*palette)(const uint8_t (*rgb)[3]);
  // The icon of a window class: R, G, B, A rows, w x h pixels.
  void (*icon)(const char* cls, const uint8_t* rgba, int w, int h);
  // The pointer: moved to a client position, read in client coordinates,
  // and its shape (1 cross, 2 arrow, 3 up-arrow).
  void (*warp)(int64_t win, int x, int y);
  bool (*pointer)(int64_t win, int* x, int* y);
  void (*shape)(int shape);
  // The window comes to the front and takes the keyboard.
  void (*raise)(int64_t win);
  // Takes what the display has sent, without waiting, through the host.
  void (*pump)();
  // The descriptor to wait on for input.
  int (*fd)();
  // Writes out what is buffered.
  void (*flush)();
};

// The X display (x11_display.cpp): null when the X library cannot be loaded.
const DisplayBackend* qqx11b();

}  // namespace talvek
