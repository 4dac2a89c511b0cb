// A headless window system of our own, in place of the desktop's windows
// that the screen driver expects: top-level windows with a title, a place
// on a display of configurable size and depth, a visible picture (the
// front buffer) that the driver presents its own surfaces into, a window
// procedure per window, and a message queue per thread with the usual
// get/post/send calls.
//
// Nothing here draws plot pixels: the library draws into its own surfaces
// and copies them into a window's front buffer to show them. Headless there
// is no user: events come from tests (qqxfed), or for scripts from an
// event-script file named by the environment variable TALVEK_EVENTS
// (syntax in docs/ARCHITECTURE.md), and a blocking get on an empty queue
// never waits: it says so on the message stream and ends as if the user had
// closed the window in front, so nothing hangs. With a display back end
// (display_backend.h, the X display) the front buffers are shown there and
// the display's input is queued like fed events; a get then waits for it.
#pragma once
#include <cstdint>
#include <string>

namespace talvek {

// The display: size in pixels, bits per pixel, frame and caption sizes.
struct ScreenMetrics {
  int width, height, depth;
  int framew, frameh, caption;
};

// The display's metrics (1920 x 1080 x 24 without frames unless set).
ScreenMetrics qqxmtg();
// Sets the display's metrics (test interface; also the environment
// variable TALVEK_SCREEN "WIDTHxHEIGHTxDEPTH" at first use). Depths 4, 8,
// 16, 24 and 32 are taken; others give 24.
void qqxmts(const ScreenMetrics& m);
// Back to the defaults and the environment; forgets all windows, queues
// and the virtual clock (test interface).
void qqxrst();

// ---- Events ---------------------------------------------------------------------

enum WinEventKind : int {
  kEvNone = 0,
  kEvCreate,     // sent while the window is made
  kEvDestroy,    // sent while the window is destroyed
  kEvSize,       // client size changed: a = width, b = height
  kEvPaint,      // the window must be shown again
  kEvClose,      // the user closes the window
  kEvKeyDown,    // a key went down: a = key code (kKey...)
  kEvChar,       // a character was typed: a = its code
  kEvRightUp,    // right button released: a, b = position
  kEvLeftDown,   // left button pressed: a, b = position
  kEvLeftUp,     // left button released
  kEvMouseMove,  // pointer moved: a, b = position
  kEvExitSize,   // the user let go of the frame after a move or resize
  kEvHScroll,    // scroll bars: a = scroll code, b = position
  kEvVScroll,
  kEvWheel,      // the mouse wheel: a = 1 away from the user, -1 towards; b = x | y << 16
};

// Key codes of kEvKeyDown.
enum : int { kKeyReturn = 13, kKeyEscape = 27, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };
// Further keys of a real keyboard (the event script has none of them).
enum : int {
  kKeyBack = 8, kKeyTab = 9, kKeyPrior = 33, kKeyNext = 34, kKeyEnd = 35, kKeyHome = 36, kKeyDelete = 46,
};
// Modifiers in b of kEvKeyDown.
enum : int { kModShift = 1, kModControl = 2 };

struct WinEvent {
  int64_t win;  // the window
  int kind;     // WinEventKind
  int a, b;
};

// A window procedure: handles one event of its window, returns 1 when
// handled, 0 for the default handling (which does nothing).
using WinProc = int (*)(const WinEvent& ev);

// ---- Windows ----------------------------------------------------------------------

struct WindowSpec {
  const char* cls;    // class name
  const char* title;
  int x, y;           // place of the frame
  int w, h;           // client size
  int tag;            // number the event script names the window by (1..8), 0 none
  uint8_t show;       // shown when made
  uint8_t popup;      // no frame, no caption
  WinProc proc;
  int64_t within;     // the window this one is shown inside (0 none): x, y stay
                      // display positions, like those of the window it lies in
};

// Makes a window on the calling thread (sending it kEvCreate) and brings it
// to the front; 0 when no memory.
int64_t qqxcrt(const WindowSpec& spec);
// Destroys a window (sending it kEvDestroy); unknown windows are ignored.
void qqxdes(int64_t win);
// True while the window exists.
bool qqxexs(int64_t win);
void qqxtit(int64_t win, const char* title);
std::string qqxgtt(int64_t win);
// The title that the window destroyed last had (test interface).
std::string qqxdtt();
void qqxshw(int64_t win, int show);
bool qqxvis(int64_t win);
// Place of the frame and client size; false for an unknown window.
bool qqxgeo(int64_t win, int* x, int* y, int* w, int* h);
// Makes the window the one in front (what events without a window number
// go to).
void qqxfoc(int64_t win);
int64_t qqxfrn();
// The close item of the window's menu: enabled 1, greyed 0.
void qqxcle(int64_t win, int enabled);
bool qqxclg(int64_t win);
// The class icon of the window's class was set from an icon file.
void qqxico(const char* cls, const char* file);

// ---- The visible picture -------------------------------------------------------------

// Bytes per pixel of front buffers: 4 (R, G, B, 0) on displays deeper than
// 8 bits, else 1 (an entry of the system palette).
int qqxbpp();
// Copies a surface of w x h pixels (rows of `stride` bytes in the front
// buffer's format) into the window's front buffer at (0, 0) from the
// surface's (sx, sy); what lies outside either is left.
void qqxput(int64_t win, const uint8_t* pixels, int stride, int w, int h, int sx, int sy);
// The colour shown at a pixel of the window, 0x00RRGGBB; -1 outside.
int32_t qqxrgb(int64_t win, int x, int y);
// Sets n entries of the system palette from entry `first` (R, G, B each);
// entries 0..9 and 246..255 of an 8-bit display are the static colours.
void qqxpal(int first, int n, const uint8_t* rgb);
void qqxpag(int index, uint8_t rgb[3]);

// ---- Queues ----------------------------------------------------------------------------

// Feeds an event for the window numbered tag (0: the window in front) to
// the calling thread's queue (the test interface; the event script does
// the same line by line). A kEvSize also resizes the window, and is
// followed by kEvExitSize.
void qqxfed(int kind, int tag, int a, int b);
// Posts an event to the queue of the window's thread.
void qqxpst(int64_t win, int kind, int a, int b);
// Sends an event to the window's procedure at once; its result.
int qqxsnd(int64_t win, int kind, int a, int b);
// Posts the quit message of the calling thread.
void qqxqut();
// Takes the next event of the calling thread: 0 with the quit message, 1
// otherwise. An empty queue reads the event script; when nothing is left,
// `say` receives the line that tells so, and the result is a kEvClose of
// the window in front (or the quit message without windows).
int qqxget(WinEvent* ev, void (*say)(const char* line));
// Takes an event when one is queued (never the script): 1, else 0.
int qqxpek(WinEvent* ev);
// Test interface: a routine that sees every event qqxget hands out, just
// before it is dispatched (null: none).
void qqxhok(void (*hook)(const WinEvent& ev));
// Hands an event to its window's procedure.
int qqxdsp(const WinEvent& ev);
// Events queued for the calling thread.
int qqxqln();
// Takes the next event as qqxget, except that when nothing is left the
// line goes to `say` and the result is 0, as with the quit message: no
// window is closed (the loops of the cursor routines).
int qqxgtn(WinEvent* ev, void (*say)(const char* line));

// ---- The mouse pointer -------------------------------------------------------------

// Moves the pointer to the client position (x, y) of the window
// (SetCursorPos after ClientToScreen).
void qqxcps(int64_t win, int x, int y);
// The pointer's position in client coordinates of the window; false for
// an unknown window. Fed mouse events move the pointer when they are
// taken.
bool qqxcpg(int64_t win, int* x, int* y);
// The pointer's shape: 1 cross, 2 arrow, 3 up-arrow (SetCursor); and the
// shape shown now.
void qqxcsh(int shape);
int qqxcsq();
// Inverts n pixels of the window's front buffer (an inverting raster mode
// drawing on the window itself, not on a backing surface): the same
// pixels twice give back what was shown. Pixels outside are skipped.
void qqxinv(int64_t win, const int* x, const int* y, int n);

// ---- Moving windows and further script words ----------------------------------------

// Moves a window's frame to (x, y) and gives it a client size of w x h
// (what a dialog does when it sizes itself to its contents).
void qqxmov(int64_t win, int x, int y, int w, int h);
// A parser of further event-script words (the dialog widgets' own): it is
// asked about every line the window system does not know, feeds the events
// of a line through `emit` (kind, window number, a, b) and returns false
// for a line that is none of its words either. Null: none.
using ScriptEmit = void (*)(int kind, int tag, int a, int b);
void qqxscx(bool (*parser)(const char* line, ScriptEmit emit));
// Reads the event script now when it was not read yet (its answers are
// then queued before a dialog asks for one outside any loop).
void qqxsrd(void (*say)(const char* line));

// ---- The display ---------------------------------------------------------------------

// The display the windows are shown on: "x11" when they are windows of the
// X display, "headless" otherwise. Chosen once, at the first use of the
// display: the environment variable TALVEK_DISPLAY ("headless" or "x11")
// decides; without it the X display is used when DISPLAY names one that
// opens and no event script (TALVEK_EVENTS) is set.
const char* qqxdnm();
// True while windows are shown on a real display (and waits wait for its
// input instead of ending when no event is queued).
bool qqxrdy();
// Rows reserved at the top of a window above the client area that its
// embedded windows are placed in (a dialog's menu bar).
void qqxbnd(int64_t win, int rows);
// Test interface: windows made from now on are shown on the back end `be`
// (display_backend.h) with the metrics m; null: headless again.
struct DisplayBackend;
void qqxtbe(const DisplayBackend* be, const ScreenMetrics& m);

// ---- Time ----------------------------------------------------------------------------

// The virtual clock in milliseconds: sleeps advance it without waiting.
int64_t qqxclk();
void qqxslp(int ms);

}  // namespace talvek
