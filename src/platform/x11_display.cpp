// The X display behind the window system (display_backend.h): every window
// of the window system is an X window that shows its front buffer, and the
// server's input becomes the window system's events.
//
// libX11 is loaded at run time (dlopen of libX11.so.6), so the library and
// the Python module load and write files on machines without X libraries;
// the display is opened only when a screen output or a dialog asks for the
// display. The window system calls everything here with its lock held:
// the state below needs no lock of its own.
#include "platform/display_backend.h"

#if defined(TALVEK_HAVE_XLIB)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace talvek {

namespace {

// The entry points of libX11 that are used, with the types of its header.
#define TALVEK_XLIB_CALLS(X)                                                                               \
  X(XOpenDisplay) X(XCloseDisplay) X(XDefaultScreen) X(XDisplayWidth) X(XDisplayHeight) X(XDefaultDepth)  \
  X(XDefaultVisual) X(XRootWindow) X(XDefaultColormap) X(XBlackPixel) X(XCreateWindow) X(XDestroyWindow) \
  X(XMapRaised) X(XUnmapWindow) X(XMoveResizeWindow) X(XChangeProperty) X(XDeleteProperty)               \
  X(XInternAtom) X(XSetWMProtocols) X(XCreateGC) X(XFreeGC) X(XCreateImage) X(XPutImage) \
  X(XPending) X(XNextEvent) X(XPeekEvent) X(XFlush) X(XConnectionNumber) X(XWarpPointer)                  \
  X(XCreateFontCursor) X(XDefineCursor) X(XSetErrorHandler) X(XLookupString) X(XOpenIM) X(XCloseIM)      \
  X(XCreateIC) X(XDestroyIC) X(Xutf8LookupString) X(XSetICFocus) X(XFilterEvent) X(XSetLocaleModifiers)   \
  X(XSetWMNormalHints) X(XSetWMHints) X(XSetClassHint) X(XQueryPointer) X(XCreateColormap) X(XStoreColors) \
  X(XAllocColor) X(XMatchVisualInfo) X(XFree) X(XSync) X(XSetInputFocus) X(XEventsQueued) \
  X(XRefreshKeyboardMapping)

// A pointer for each name in the list, typed from the header through decltype, which names the
// function without calling it, so no reference to libX11 is left for the linker.
struct Xlib {
  void* handle = nullptr;
#define TALVEK_XLIB_FIELD(name) decltype(&::name) name = nullptr;
  TALVEK_XLIB_CALLS(TALVEK_XLIB_FIELD)
#undef TALVEK_XLIB_FIELD
  decltype(&::XSetIOErrorExitHandler) XSetIOErrorExitHandler = nullptr;  // libX11 1.7 and later
};

// Loads libX11 once; false when it is missing or lacks an entry point.
bool load(Xlib* x) {
  // The handle doubles as the mark of a complete load, because it is stored last. The function
  // pointers may be called only once it is set.
  if (x->handle) return true;
  // RTLD_NOW resolves the library's own symbols here, so a broken installation fails in this call
  // and not in the middle of drawing. RTLD_LOCAL keeps its symbols from serving other modules.
  void* h = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!h) return false;
  bool ok = true;
#define TALVEK_XLIB_LOAD(name) \
  x->name = reinterpret_cast<decltype(&::name)>(dlsym(h, #name)); \
  ok = ok && x->name;
  TALVEK_XLIB_CALLS(TALVEK_XLIB_LOAD)
#undef TALVEK_XLIB_LOAD
  if (!ok) {
    // The handle stays null on this path, so a later call tries the load again from the start.
    dlclose(h);
    return false;
  }
  // Looked up outside the list, since a null result here must not count as a failed load; open()
  // tests the pointer before it calls it.
  x->XSetIOErrorExitHandler = reinterpret_cast<decltype(&::XSetIOErrorExitHandler)>(dlsym(h, "XSetIOErrorExitHandler"));
  x->handle = h;
  return true;
}

// What is kept per window of the window system. An xw of 0 means that there is no X window any
// more, and a within of 0 marks a top-level window; many functions below test both before they
// send a request.
struct XWin {
  int64_t id = 0;
  Window xw = 0;
  int64_t within = 0;
  int x = 0, y = 0, w = 0, h = 0;  // embedded: relative to the parent's client
  std::string cls;
  GC gc = nullptr;
  XIC ic = nullptr;
  // place() adds to this list and ConfigureNotify in handle() searches it, to tell the echo of a
  // requested size from a resize by the user.
  std::deque<std::pair<int, int>> expect;  // sizes asked for, not yet confirmed
  // The state last asked for through create() or show(), not what the window manager made of it.
  bool mapped = false;
};

// The place of one colour in a pixel value: its lowest bit and its width in bits.
struct Channel {
  int shift = 0, bits = 0;
};

struct State {
  Xlib x;
  Display* dpy = nullptr;
  // Set when the connection breaks and not cleared here. Functions that would send requests return
  // early once it is set, while the maps can still be tidied.
  bool lost = false;
  const BackendHost* host = nullptr;
  int screen = 0, depth = 0;
  Visual* visual = nullptr;
  Window root = 0;
  Colormap cmap = 0;
  bool own_cmap = false;
  bool truecolour = false;
  // Red, green, blue; filled for TrueColor and DirectColor visuals.
  Channel ch[3];
  unsigned long lut[256] = {};  // palette entries of 1-byte front buffers
  Atom protocols = 0, del = 0, netname = 0, utf8 = 0, neticon = 0, motif = 0;
  XIM im = nullptr;
  Cursor cursor[4] = {};
  // Shape given to new windows, an index into cursor; 2 until shape() changes it.
  int shape = 2;
  std::map<int64_t, XWin> wins;
  // The way back from an X window to its id, which handle() needs because server events name the X
  // window.
  std::map<Window, int64_t> byx;
  // Kept by class, so that windows made after icon() was called get the icon too. The layout is
  // width, height, then one ARGB value per pixel.
  std::map<std::string, std::vector<long>> icons;  // _NET_WM_ICON of a class
  XErrorHandler previous = nullptr;
};

State& st() {
  static State* s = new State;  // lives to the end of the process
  return *s;
}

// Xlib's default handler ends the process on a protocol error, so a late request on a vanished
// window would take the host program with it. Returning from here lets the program go on.
int ignore_errors(Display* d, XErrorEvent* e) {
  State& s = st();
  // Requests on windows the user or the server has destroyed meanwhile are
  // no faults of the plot; errors of another client library in the process
  // go to that library's handler.
  if (d == s.dpy || !s.previous) return 0;
  return s.previous(d, e);
}

// Xlib calls this in place of ending the process when the connection breaks. It only sets the
// flag, since no request can succeed on this display any more.
void connection_lost(Display*, void*) { st().lost = true; }

// Splits a visual's colour mask by counting the zero bits below it and then its one bits: 0x07E0
// gives shift 5 and bits 6.
Channel channel(unsigned long mask) {
  Channel c;
  // Without this return a zero mask would keep the first loop below running for ever.
  if (!mask) return c;
  while (!(mask & 1)) {
    mask >>= 1;
    ++c.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++c.bits;
  }
  return c;
}

// Scales 8-bit colours to the widths of the visual and puts them in place. With 5-6-5 masks, (255,
// 128, 0) gives 255 >> 3 = 31 at bit 11 and 128 >> 2 = 32 at bit 5, together 0xFC00.
unsigned long pixel_of(const State& s, unsigned r, unsigned g, unsigned b) {
  const unsigned v[3] = {r, g, b};
  unsigned long p = 0;
  for (int k = 0; k < 3; ++k) {
    const Channel& c = s.ch[k];
    if (c.bits <= 0) continue;
    // Channels wider than 8 bits are filled from the top and their low bits stay 0: with 10 bits,
    // 255 becomes 1020.
    const unsigned long part = c.bits >= 8 ? static_cast<unsigned long>(v[k]) << (c.bits - 8) : v[k] >> (8 - c.bits);
    p |= part << c.shift;
  }
  return p;
}

// The display pixels of the palette entries (1-byte front buffers).
void make_lut(State& s, const uint8_t (*rgb)[3]) {
  // With a colormap of our own, entry i is pixel i, so only the cells' colours change. A display
  // of depth 4 has 16 cells, and the entries beyond them are not stored.
  if (s.own_cmap) {
    const int n = std::min(256, 1 << std::min(s.depth, 8));
    std::vector<XColor> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      cells[i].pixel = static_cast<unsigned long>(i);
      // X colours have 16 bits per channel; the factor 257 repeats the byte, so 255 becomes 65535
      // and 0x80 becomes 0x8080.
      cells[i].red = static_cast<unsigned short>(rgb[i][0] * 257);
      cells[i].green = static_cast<unsigned short>(rgb[i][1] * 257);
      cells[i].blue = static_cast<unsigned short>(rgb[i][2] * 257);
      cells[i].flags = DoRed | DoGreen | DoBlue;
      s.lut[i] = static_cast<unsigned long>(i);
    }
    s.x.XStoreColors(s.dpy, s.cmap, cells.data(), n);
    return;
  }
  for (int i = 0; i < 256; ++i) {
    if (s.truecolour) {
      s.lut[i] = pixel_of(s, rgb[i][0], rgb[i][1], rgb[i][2]);
      continue;
    }
    XColor c{};
    c.red = static_cast<unsigned short>(rgb[i][0] * 257);
    c.green = static_cast<unsigned short>(rgb[i][1] * 257);
    c.blue = static_cast<unsigned short>(rgb[i][2] * 257);
    // A shared colormap picks the pixel itself, the closest colour the hardware offers. When it
    // has no cell to give, the entry falls back to pixel 0.
    s.lut[i] = s.x.XAllocColor(s.dpy, s.cmap, &c) ? c.pixel : 0;
  }
}

// Null for an unknown id, which is also the answer for windows that create() gave up on. The
// pointer stays good until that window is erased, as map nodes do not move.
XWin* win_of(State& s, int64_t id) {
  auto it = s.wins.find(id);
  return it == s.wins.end() ? nullptr : &it->second;
}

// Writes the title twice: the first property is for window managers that follow the desktop
// conventions, the second for those that read the older name. The caller flushes.
void set_title(State& s, const XWin& w, const char* utf8) {
  const auto* text = reinterpret_cast<const unsigned char*>(utf8);
  const int n = static_cast<int>(std::strlen(utf8));
  s.x.XChangeProperty(s.dpy, w.xw, s.netname, s.utf8, 8, PropModeReplace, text, n);
  s.x.XChangeProperty(s.dpy, w.xw, XA_WM_NAME, s.utf8, 8, PropModeReplace, text, n);
}

void set_icon(State& s, const XWin& w) {
  auto it = s.icons.find(w.cls);
  // Embedded windows have no entry with the window manager and so take no icon.
  if (it == s.icons.end() || w.within) return;
  // For properties of format 32 Xlib reads an array of long, even where long has 64 bits; that is
  // why the icon data is not held in 32-bit integers.
  s.x.XChangeProperty(s.dpy, w.xw, s.neticon, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(it->second.data()), static_cast<int>(it->second.size()));
}

// Connects to the server and collects what the other functions rely on: visual, colormap, atoms,
// input method and cursors. On failure it returns false with the reason in why; dpy is then null,
// which pump(), fd() and flush() test for.
bool open(const BackendHost* host, ScreenMetrics* m, std::string* why) {
  State& s = st();
  if (!load(&s.x)) {
    *why = "libX11.so.6 cannot be loaded";
    return false;
  }
  const char* name = std::getenv("DISPLAY");
  // The null argument makes Xlib read DISPLAY itself; name serves the message alone.
  s.dpy = s.x.XOpenDisplay(nullptr);
  if (!s.dpy) {
    *why = std::string("cannot open display \"") + (name ? name : "") + "\"";
    return false;
  }
  s.host = host;
  // The handler belongs to the whole process, not to this display, so the one found here is kept
  // for ignore_errors() to pass foreign errors on to.
  s.previous = s.x.XSetErrorHandler(ignore_errors);
  if (s.x.XSetIOErrorExitHandler) s.x.XSetIOErrorExitHandler(s.dpy, connection_lost, nullptr);
  s.screen = s.x.XDefaultScreen(s.dpy);
  s.root = s.x.XRootWindow(s.dpy, s.screen);
  s.depth = s.x.XDefaultDepth(s.dpy, s.screen);
  s.visual = s.x.XDefaultVisual(s.dpy, s.screen);
  s.cmap = s.x.XDefaultColormap(s.dpy, s.screen);
  const int cls = s.visual->c_class;
  s.truecolour = cls == TrueColor || cls == DirectColor;
  if (s.truecolour) {
    s.ch[0] = channel(s.visual->red_mask);
    s.ch[1] = channel(s.visual->green_mask);
    s.ch[2] = channel(s.visual->blue_mask);
  } else if (cls == PseudoColor || cls == GrayScale) {
    // A colormap of our own holds the system palette entry for entry.
    s.cmap = s.x.XCreateColormap(s.dpy, s.root, s.visual, AllocAll);
    // From here on make_lut() stores colours in the cells, and palette() need not paint the
    // windows again.
    s.own_cmap = true;
  }
  s.protocols = s.x.XInternAtom(s.dpy, "WM_PROTOCOLS", False);
  s.del = s.x.XInternAtom(s.dpy, "WM_DELETE_WINDOW", False);
  s.netname = s.x.XInternAtom(s.dpy, "_NET_WM_NAME", False);
  s.utf8 = s.x.XInternAtom(s.dpy, "UTF8_STRING", False);
  s.neticon = s.x.XInternAtom(s.dpy, "_NET_WM_ICON", False);
  s.motif = s.x.XInternAtom(s.dpy, "_MOTIF_WM_HINTS", False);
  // Typed text through the input method of the environment, else Xlib's
  // own (compose tables of the locale).
  s.x.XSetLocaleModifiers("");
  // im may stay null even after the second attempt. Windows then get no input context, and
  // key_press() falls back to plain key symbols.
  s.im = s.x.XOpenIM(s.dpy, nullptr, nullptr, nullptr);
  if (!s.im) {
    s.x.XSetLocaleModifiers("@im=none");
    s.im = s.x.XOpenIM(s.dpy, nullptr, nullptr, nullptr);
  }
  s.cursor[1] = s.x.XCreateFontCursor(s.dpy, XC_crosshair);
  s.cursor[2] = s.x.XCreateFontCursor(s.dpy, XC_left_ptr);
  s.cursor[3] = s.x.XCreateFontCursor(s.dpy, XC_sb_up_arrow);
  // Rounds up to the depths the window system knows: 15 becomes 16 and 30 becomes 32. The frame
  // and caption sizes are given as 0.
  const int d = s.depth <= 4 ? 4 : s.depth <= 8 ? 8 : s.depth <= 16 ? 16 : s.depth <= 24 ? 24 : 32;
  *m = ScreenMetrics{s.x.XDisplayWidth(s.dpy, s.screen), s.x.XDisplayHeight(s.dpy, s.screen), d, 0, 0, 0};
  uint8_t black[256][3] = {};
  // Gives the lookup table defined pixels before the first palette arrives.
  make_lut(s, black);
  return true;
}

// Makes the X window and enters it in both maps. If the connection is lost or no window results,
// nothing is entered, and later calls with this id find no window and do nothing.
void create(int64_t id, const WindowSpec& spec, int64_t within) {
  State& s = st();
  if (s.lost) return;
  XWin w;
  w.id = id;
  w.within = within;
  w.x = spec.x;
  w.y = spec.y;
  // X refuses windows with a width or height of 0, so the smallest size is 1 x 1; place() keeps
  // the same rule.
  w.w = std::max(spec.w, 1);
  w.h = std::max(spec.h, 1);
  w.cls = spec.cls ? spec.cls : "";
  const XWin* parent = within ? win_of(s, within) : nullptr;
  XSetWindowAttributes a{};
  a.background_pixmap = None;  // exposed parts are painted from the front buffer
  // StructureNotifyMask brings the ConfigureNotify events that resizing depends on, and
  // FocusChangeMask the FocusIn that activates the input context.
  a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                 StructureNotifyMask | FocusChangeMask;
  a.colormap = s.cmap;
  // The picture keeps its top left corner when the size changes, so the server need not discard
  // what is already shown.
  a.bit_gravity = NorthWestGravity;
  a.cursor = s.cursor[s.shape];
  w.xw = s.x.XCreateWindow(s.dpy, parent ? parent->xw : s.root, w.x, w.y, static_cast<unsigned>(w.w),
                           static_cast<unsigned>(w.h), 0, s.depth, InputOutput, s.visual,
                           CWBackPixmap | CWEventMask | CWColormap | CWBitGravity | CWCursor, &a);
  if (!w.xw) return;
  w.gc = s.x.XCreateGC(s.dpy, w.xw, 0, nullptr);
  if (!parent) {
    // Asks the window manager to send a message when the user closes the window; handle() turns it
    // into kEvClose. Without this the manager may cut the whole connection.
    s.x.XSetWMProtocols(s.dpy, w.xw, &s.del, 1);
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = w.x;
    hints.y = w.y;
    hints.width = w.w;
    hints.height = w.h;
    s.x.XSetWMNormalHints(s.dpy, w.xw, &hints);
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    s.x.XSetWMHints(s.dpy, w.xw, &wm);
    // XClassHint takes pointers to writable characters, hence the copy of the class name and the
    // local array.
    std::string res = w.cls;
    char name[] = "talvek";
    XClassHint ch{name, res.data()};
    s.x.XSetClassHint(s.dpy, w.xw, &ch);
    set_title(s, w, spec.title ? spec.title : "");
    if (spec.popup) {
      // No frame and no caption: the decorations of the Motif hints off.
      const long motif[5] = {2, 0, 0, 0, 0};
      s.x.XChangeProperty(s.dpy, w.xw, s.motif, s.motif, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(motif), 5);
    }
    set_icon(s, w);
    // Only top-level windows get an input context, because handle() passes the keys of embedded
    // windows up to them.
    if (s.im)
      w.ic = s.x.XCreateIC(s.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w.xw,
                           XNFocusWindow, w.xw, nullptr);
  }
  if (spec.show) {
    s.x.XMapRaised(s.dpy, w.xw);
    w.mapped = true;
  }
  // Must come before the move below, while w still holds its values.
  s.byx[w.xw] = id;
  s.wins[id] = std::move(w);
  s.x.XFlush(s.dpy);
}

// Releases the server's objects while the connection lives, then drops the window from the maps.
// The maps are tidied even after the connection is lost.
void destroy(int64_t id) {
  State& s = st();
  XWin* w = win_of(s, id);
  if (!w) return;
  if (!s.lost) {
    if (w->ic) s.x.XDestroyIC(w->ic);
    if (w->gc) s.x.XFreeGC(s.dpy, w->gc);
    s.x.XDestroyWindow(s.dpy, w->xw);
    s.x.XFlush(s.dpy);
  }
  // Windows embedded in it went with it.
  for (auto& [k, c] : s.wins)
    if (c.within == id) c.xw = 0;
  // The order matters: w points into wins, so its xw has to be read before the entry is erased.
  s.byx.erase(w->xw);
  s.wins.erase(id);
}

void title(int64_t id, const char* utf8) {
  State& s = st();
  XWin* w = win_of(s, id);
  if (!w || s.lost || w->within || !w->xw) return;
  set_title(s, *w, utf8 ? utf8 : "");
  s.x.XFlush(s.dpy);
}

void show(int64_t id, int on) {
  State& s = st();
  XWin* w = win_of(s, id);
  // Asking for the state the window already has sends nothing, so a repeated show does not raise
  // it; raise() is there for that.
  if (!w || s.lost || !w->xw || w->mapped == (on != 0)) return;
  if (on)
    s.x.XMapRaised(s.dpy, w->xw);
  else
    s.x.XUnmapWindow(s.dpy, w->xw);
  w->mapped = on != 0;
  s.x.XFlush(s.dpy);
}

// Moves and resizes a window; x and y of an embedded window count from its parent's client area.
// The new values are stored at once, so an unchanged place costs no request.
void place(int64_t id, int x, int y, int wd, int ht) {
  State& s = st();
  XWin* w = win_of(s, id);
  if (!w || s.lost || !w->xw) return;
  wd = std::max(wd, 1);
  ht = std::max(ht, 1);
  if (w->x == x && w->y == y && w->w == wd && w->h == ht) return;
  if (!w->within && (w->w != wd || w->h != ht)) {
    // Only changes of size are noted, because handle() compares sizes and takes no notice of
    // moves. The limit of 16 keeps the list short if the window manager does not grant what was
    // asked.
    w->expect.emplace_back(wd, ht);
    if (w->expect.size() > 16) w->expect.pop_front();
  }
  w->x = x;
  w->y = y;
  w->w = wd;
  w->h = ht;
  s.x.XMoveResizeWindow(s.dpy, w->xw, x, y, static_cast<unsigned>(wd), static_cast<unsigned>(ht));
  if (!w->within) {
    // The hints are renewed with the request, so that the window manager does not hold on to the
    // place and size given at creation.
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = x;
    hints.y = y;
    hints.width = wd;
    hints.height = ht;
    s.x.XSetWMNormalHints(s.dpy, w->xw, &hints);
  }
  s.x.XFlush(s.dpy);
}

// Copies a rectangle of the front buffer to the X window, converting it to the server's pixel
// format. It serves Expose events and palette changes as well as the window system's own calls.
void present(int64_t id, int x, int y, int wd, int ht) {
  State& s = st();
  XWin* w = win_of(s, id);
  if (!w || s.lost || !w->xw) return;
  const uint8_t* front = nullptr;
  int fw = 0, fh = 0;
  if (!s.host->front(id, &front, &fw, &fh) || !front) return;
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The front buffer and the X window can differ in size for a while during a resize, so the
  // rectangle is cut to both. For x = 90, wd = 50 and a buffer 100 wide, x1 is 100 and 10 columns
  // are copied.
  const int x1 = std::min({x + wd, fw, w->w}), y1 = std::min({y + ht, fh, w->h});
  if (x1 <= x0 || y1 <= y0) return;
  const int iw = x1 - x0, ih = y1 - y0;
  // Made without data first, because Xlib works out bytes_per_line from the server's row padding
  // of 32 bits, and the buffer is sized from that.
  XImage* img = s.x.XCreateImage(s.dpy, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(iw), static_cast<unsigned>(ih), 32, 0);
  if (!img) return;
  std::vector<char> data(static_cast<size_t>(img->bytes_per_line) * ih);
  img->data = data.data();
  const bool palette = s.depth <= 8;
  const int b = palette ? 1 : 4;
  for (int j = 0; j < ih; ++j) {
    // Rows of the front buffer follow each other without padding, so its width is also the stride
    // in pixels.
    const uint8_t* src = front + (static_cast<size_t>(y0 + j) * fw + x0) * b;
    char* row = img->data + static_cast<size_t>(j) * img->bytes_per_line;
    for (int i = 0; i < iw; ++i) {
      const unsigned long p = palette ? s.lut[src[i]] : pixel_of(s, src[4 * i], src[4 * i + 1], src[4 * i + 2]);
      switch (img->bits_per_pixel) {
        case 32:
          // The common layout is written byte by byte, lowest byte first, whatever the byte order
          // of this machine. Other layouts go through XPutPixel, which is slower but knows the
          // image's format.
          if (img->byte_order == LSBFirst) {
            row[4 * i] = static_cast<char>(p);
            row[4 * i + 1] = static_cast<char>(p >> 8);
            row[4 * i + 2] = static_cast<char>(p >> 16);
            row[4 * i + 3] = static_cast<char>(p >> 24);
            break;
          }
          [[fallthrough]];
        default: XPutPixel(img, i, j, p); break;
      }
    }
  }
  s.x.XPutImage(s.dpy, w->xw, w->gc, img, 0, 0, x0, y0, static_cast<unsigned>(iw), static_cast<unsigned>(ih));
  // XDestroyImage would free the pixels with the image, but they belong to the vector; with null
  // it frees the structure alone.
  img->data = nullptr;  // ours
  XDestroyImage(img);
  s.x.XFlush(s.dpy);
}

void palette(const uint8_t (*rgb)[3]) {
  State& s = st();
  // Displays deeper than 8 bits have front buffers with full colours, which no palette change
  // affects.
  if (s.lost || s.depth > 8) return;
  make_lut(s, rgb);
  if (s.own_cmap) return;
  // Pixels of a shared colormap: the windows are painted anew.
  for (auto& [id, w] : s.wins) present(id, 0, 0, w.w, w.h);
}

void icon(const char* cls, const uint8_t* rgba, int wd, int ht) {
  State& s = st();
  if (wd <= 0 || ht <= 0) return;
  // The property begins with width and height, then the pixels row by row. An opaque red pixel,
  // RGBA 255, 0, 0, 255, becomes 0xFFFF0000.
  std::vector<long> data{wd, ht};
  for (int k = 0; k < wd * ht; ++k) {
    const uint8_t* p = rgba + 4 * k;
    data.push_back(static_cast<long>(static_cast<unsigned long>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2]));
  }
  s.icons[cls ? cls : ""] = std::move(data);
  if (s.lost) return;
  for (auto& [id, w] : s.wins)
    if (w.cls == (cls ? cls : "") && w.xw) set_icon(s, w);
  s.x.XFlush(s.dpy);
}

// The position is in client coordinates of the window. With None as the source window the pointer
// moves wherever it was before.
void warp(int64_t id, int x, int y) {
  State& s = st();
  XWin* w = win_of(s, id);
  if (!w || s.lost || !w->xw) return;
  s.x.XWarpPointer(s.dpy, None, w->xw, 0, 0, 0, 0, x, y);
  s.x.XFlush(s.dpy);
}

bool pointer(int64_t id, int* x, int* y) {
  State& s = st();
  XWin* w = win_of(s, id);
  if (!w || s.lost || !w->xw) return false;
  Window r, c;
  int rx, ry, wx, wy;
  unsigned mask;
  // Fails when the pointer is on another screen of the display; x and y are then left as they
  // were.
  if (!s.x.XQueryPointer(s.dpy, w->xw, &r, &c, &rx, &ry, &wx, &wy, &mask)) return false;
  *x = wx;
  *y = wy;
  return true;
}

void shape(int k) {
  State& s = st();
  // Shapes outside 1 to 3 have no cursor and leave the present one in place.
  if (k < 1 || k > 3 || s.lost) return;
  s.shape = k;
  for (auto& [id, w] : s.wins)
    if (w.xw) s.x.XDefineCursor(s.dpy, w.xw, s.cursor[k]);
  s.x.XFlush(s.dpy);
}

void raise(int64_t id) {
  State& s = st();
  XWin* w = win_of(s, id);
  // Setting the focus to a window that is not viewable is an error in X, so hidden windows are
  // left alone.
  if (!w || s.lost || !w->xw || !w->mapped) return;
  s.x.XMapRaised(s.dpy, w->xw);
  s.x.XSetInputFocus(s.dpy, w->xw, RevertToParent, CurrentTime);
  s.x.XFlush(s.dpy);
}

// ---- Input ------------------------------------------------------------------------

int special_key(KeySym k) {
  switch (k) {
    case XK_Return: case XK_KP_Enter: return kKeyReturn;
    case XK_Escape: return kKeyEscape;
    case XK_Left: case XK_KP_Left: return kKeyLeft;
    case XK_Up: case XK_KP_Up: return kKeyUp;
    case XK_Right: case XK_KP_Right: return kKeyRight;
    case XK_Down: case XK_KP_Down: return kKeyDown;
    case XK_Tab: case XK_ISO_Left_Tab: case XK_KP_Tab: return kKeyTab;
    case XK_BackSpace: return kKeyBack;
    case XK_Delete: case XK_KP_Delete: return kKeyDelete;
    case XK_Home: case XK_KP_Home: return kKeyHome;
    case XK_End: case XK_KP_End: return kKeyEnd;
    case XK_Prior: case XK_KP_Prior: return kKeyPrior;
    case XK_Next: case XK_KP_Next: return kKeyNext;
    default: return 0;
  }
}

// The character of a key symbol when no input method gives text: Latin-1
// symbols are their code, Unicode symbols carry theirs.
uint32_t keysym_char(KeySym k) {
  if ((k >= 0x20 && k <= 0x7E) || (k >= 0xA0 && k <= 0xFF)) return static_cast<uint32_t>(k);
  if ((k & 0xFF000000) == 0x01000000) return static_cast<uint32_t>(k & 0x00FFFFFF);
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<uint32_t>('0' + (k - XK_KP_0));
  return 0;
}

// Sends one character as UTF-16 units. Control characters and codes beyond Unicode are dropped.
// U+1F600 lies 0xF600 above 0x10000 and goes out as two events, 0xD83D and 0xDE00.
void emit_char(State& s, int64_t id, uint32_t c) {
  if (c < 32 || c == 127 || c > 0x10FFFF) return;
  if (c >= 0x10000) {
    s.host->emit(id, kEvChar, static_cast<int>(0xD800 + ((c - 0x10000) >> 10)), 0);
    s.host->emit(id, kEvChar, static_cast<int>(0xDC00 + ((c - 0x10000) & 0x3FF)), 0);
  } else {
    s.host->emit(id, kEvChar, static_cast<int>(c), 0);
  }
}

// Turns a key press into events in a fixed order of preference: special keys, Ctrl with a letter,
// then text. With an input context the status tells whether the symbol, the text or both are
// valid; without one the character comes from the symbol.
void key_press(State& s, XWin& w, XKeyEvent* e) {
  char buf[64];
  KeySym sym = NoSymbol;
  int n = 0;
  bool text = false;
  if (w.ic) {
    Status status = 0;
    n = s.x.Xutf8LookupString(w.ic, e, buf, sizeof buf - 1, &sym, &status);
    text = status == XLookupChars || status == XLookupBoth;
    if (status != XLookupKeySym && status != XLookupBoth) sym = NoSymbol;
  } else {
    n = s.x.XLookupString(e, buf, sizeof buf - 1, &sym, nullptr);
  }
  const int mods = (e->state & ShiftMask ? kModShift : 0) | (e->state & ControlMask ? kModControl : 0);
  if (const int k = special_key(sym)) {
    s.host->emit(w.id, kEvKeyDown, k, mods);
    // Return, Escape and Backspace are also reported as characters. They are emitted directly, as
    // emit_char() would drop codes below 32.
    if (k == kKeyReturn || k == kKeyEscape || k == kKeyBack) s.host->emit(w.id, kEvChar, k, 0);
    return;
  }
  if (mods & kModControl) {
    // Ctrl with a letter: the key, not its control character.
    if (sym >= XK_a && sym <= XK_z) s.host->emit(w.id, kEvKeyDown, static_cast<int>(sym - XK_a + 'A'), mods);
    else if (sym >= XK_A && sym <= XK_Z) s.host->emit(w.id, kEvKeyDown, static_cast<int>(sym), mods);
    // Other keys held with Ctrl end here without an event, so they type nothing.
    return;
  }
  if (!text) {
    if (const uint32_t c = keysym_char(sym)) emit_char(s, w.id, c);
    return;
  }
  buf[std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)] = '\0';
  const auto* p = reinterpret_cast<const unsigned char*>(buf);
  while (*p) {
    uint32_t c = *p;
    // The lead byte tells how many bytes follow and how many of its own bits count. For the bytes
    // C3 A9, more is 1, c becomes 3, and 3 << 6 | 0x29 gives 0xE9.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    ++p;
    // Stops at a byte that is not a continuation, including the closing zero, so a cut-off
    // sequence cannot run past the buffer.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) c = c << 6 | (*p & 63);
    emit_char(s, w.id, c);
  }
}

// The parent of an embedded window hears of presses and wheel turns inside
// it, at its own client position (a dialog tells its draw widgets' clicks).
void to_parent(State& s, const XWin& w, int kind, int a, int x, int y) {
  // Callers need not test for a parent. A press at (5, 6) in a window embedded at (20, 30) reaches
  // the parent as (25, 36).
  if (!w.within) return;
  if (kind == kEvWheel)
    s.host->emit(w.within, kind, a, ((w.x + x) & 0xFFFF) | (w.y + y) << 16);
  else
    s.host->emit(w.within, kind, w.x + x, w.y + y);
}

// Translates one server event into calls of the host's emit. Events for X windows that are not in
// the map, such as late ones after destroy(), are dropped.
void handle(State& s, XEvent& e) {
  // A changed keyboard mapping (tools that type characters the keyboard
  // lacks map them to a spare key for a moment) is read again.
  if (e.type == MappingNotify) {
    s.x.XRefreshKeyboardMapping(&e.xmapping);
    return;
  }
  auto it = s.byx.find(e.xany.window);
  if (it == s.byx.end()) return;
  XWin* w = win_of(s, it->second);
  if (!w) return;
  const int64_t id = w->id;
  switch (e.type) {
    case Expose:
      present(id, e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
      break;
    case ConfigureNotify: {
      // Embedded windows are sized by the program alone, so their notifications carry no news.
      if (w->within) break;
      const int nw = e.xconfigure.width, nh = e.xconfigure.height;
      if (nw == w->w && nh == w->h) break;
      w->w = nw;
      w->h = nh;
      auto at = std::find(w->expect.begin(), w->expect.end(), std::make_pair(nw, nh));
      if (at != w->expect.end()) {
        // Drops the match and the older requests before it. After quick requests for 300 x 200 and
        // 400 x 300, the first echo differs from the stored size but is found here, so no kEvSize
        // goes out for it.
        w->expect.erase(w->expect.begin(), at + 1);
        break;
      }
      // The user resized the window: the window system hears of it when
      // the size has settled (the events of a drag follow each other).
      s.host->emit(id, kEvSize, nw, nh);
      s.host->emit(id, kEvExitSize, 0, 0);
      break;
    }
    case ClientMessage:
      if (e.xclient.message_type == s.protocols && static_cast<Atom>(e.xclient.data.l[0]) == s.del)
        s.host->emit(id, kEvClose, 0, 0);
      break;
    case FocusIn:
      if (w->ic) s.x.XSetICFocus(w->ic);
      break;
    case KeyPress: {
      // Embedded windows pass their keys to the window they lie in.
      XWin* target = w;
      while (target->within && win_of(s, target->within)) target = win_of(s, target->within);
      // The chain ended at a window whose parent is gone, so there is no top-level window to take
      // the key.
      if (target->within) break;
      // The event must name the window the input context was made for.
      e.xkey.window = target->xw;
      key_press(s, *target, &e.xkey);
      break;
    }
    case ButtonPress:
      if (e.xbutton.button == Button1) {
        s.host->emit(id, kEvLeftDown, e.xbutton.x, e.xbutton.y);
        to_parent(s, *w, kEvLeftDown, 0, e.xbutton.x, e.xbutton.y);
      } else if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {
        // X reports wheel turns as presses of buttons 4 and 5. Inside an embedded window the turn
        // goes to the parent only, whereas left presses go to both.
        const int dir = e.xbutton.button == Button4 ? 1 : -1;
        if (w->within)
          to_parent(s, *w, kEvWheel, dir, e.xbutton.x, e.xbutton.y);
        else
          s.host->emit(id, kEvWheel, dir, (e.xbutton.x & 0xFFFF) | e.xbutton.y << 16);
      }
      break;
    case ButtonRelease:
      if (e.xbutton.button == Button1) {
        s.host->emit(id, kEvLeftUp, e.xbutton.x, e.xbutton.y);
        if (w->within) to_parent(s, *w, kEvLeftUp, 0, e.xbutton.x, e.xbutton.y);
      } else if (e.xbutton.button == Button3) {
        s.host->emit(id, kEvRightUp, e.xbutton.x, e.xbutton.y);
      }
      break;
    case MotionNotify: {
      // Only the last of a run of motions counts.
      if (s.x.XEventsQueued(s.dpy, QueuedAlready) > 0) {
        XEvent next;
        // Looks only at the event directly behind this one. A press between two motions therefore
        // keeps the earlier motion, and the order of the events holds.
        s.x.XPeekEvent(s.dpy, &next);
        if (next.type == MotionNotify && next.xany.window == e.xany.window) break;
      }
      s.host->emit(id, kEvMouseMove, e.xmotion.x, e.xmotion.y);
      if (w->within) to_parent(s, *w, kEvMouseMove, 0, e.xmotion.x, e.xmotion.y);
      break;
    }
    default: break;
  }
}

// Handles what has arrived without waiting for more. The flag is tested in each round, since the
// connection can break during any of these calls.
void pump() {
  State& s = st();
  if (s.lost || !s.dpy) return;
  while (!s.lost && s.x.XPending(s.dpy) > 0) {
    XEvent e;
    s.x.XNextEvent(s.dpy, &e);
    if (s.x.XFilterEvent(&e, None)) continue;  // taken by the input method
    handle(s, e);
  }
}

// The descriptor a wait can watch for input, or -1 when there is no live connection.
int fd() {
  State& s = st();
  return s.lost || !s.dpy ? -1 : s.x.XConnectionNumber(s.dpy);
}

void flush() {
  State& s = st();
  if (!s.lost && s.dpy) s.x.XFlush(s.dpy);
}

// Filled by position, so the order must follow the fields of DisplayBackend. Entries of the same
// type, such as pump and flush, would change places without a compiler error.
const DisplayBackend kX11{"x11", open,  create, destroy, title, show,  place, present, palette,
                          icon,  warp,  pointer, shape,  raise, pump,  fd,    flush};

}  // namespace

// Hands out the table without touching the display; libX11 is loaded when open() is called through
// it.
const DisplayBackend* qqx11b() { return &kX11; }

}  // namespace talvek

#else

namespace talvek {

// Built without Xlib there is no table, and null tells the caller so.
const DisplayBackend* qqx11b() { return nullptr; }

}  // namespace talvek

#endif
