// Cursor input from the current screen window: one point, several points,
// a mouse movement, a polygon, a rubber-band line or rectangle, a key, or
// the pointer position with the key that ended a wait.
//
// Each public routine checks level and device, shows what was drawn, and
// runs a loop of the window system's messages on the calling thread. While
// it runs, WindowTable::loop tells the window procedure (qqwcev) what to
// collect; the procedure posts the quit message when the input is complete.
// Results are client pixels shifted by the scroll position of a scrollable
// drawing widget, and are given in plot units unless csruni("PIXE") asked
// for pixels.
//
// Rubber bands are drawn inverted on the window's front buffer only, never
// into the backing surface: drawing a band twice gives back what was shown.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/context.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "pixels/pixel_device.h"
#include "screen/windows.h"
#include "talvek.h"

namespace talvek {

// The window procedure's part while a cursor routine runs (loop not 0):
// 1 when the event was handled, 0 for the rest of the window procedure.
// The routines hand it to the screen driver as WindowTable::csrevt.
int qqwcev(PlotContext* ctx, const WinEvent& ev);

namespace {

// Kinds of the running loop (WindowTable::loop).
enum : int {
  kLoopNone = 0,
  kLoopPoints = 1,  // csrpts
  kLoopMove = 2,    // csrmov
  kLoopOne = 3,     // csrpt1
  kLoopKey = 4,     // csrpos
  kLoopRect = 5,    // csrrec
  kLoopLine = 6,    // csrlin
  kLoopPoly = 7,    // csrpol
};

// Key codes kept in WindowTable::key for the mouse buttons.
constexpr int kKeyLeftButton = 5;
constexpr int kKeyRightButton = 6;

// What the window system says when the input ends with no events left.
void say(const char* line) {
  if (PlotContext* ctx = qqgctx()) qqwmsg(ctx, -1, line);
}

WindowTable* table_of(PlotContext* ctx) { return ctx->ptr.pwin ? ctx->ptr.pwin->wintab : nullptr; }

// Scroll offset (qqwsof): only a scrollable external drawing widget has
// one; its bars run over 0..100. Direction 0 adds it (client to picture),
// 1 subtracts it.
void scroll_points(const WindowTable* t, int* x, int* y, int n, int direction) {
  const WindowSlot& s = t->slot[t->cur];
  if (!t->external || !s.scroll) return;
  const int ox = std::max(0, s.hpos * (s.bw - s.clw) / 100);
  const int oy = std::max(0, s.vpos * (s.bh - s.clh) / 100);
  const int sign = direction == 0 ? 1 : -1;
  for (int i = 0; i < n; ++i) {
    x[i] += sign * ox;
    y[i] += sign * oy;
  }
}

// The pixels of a line band from (x1, y1) towards (x2, y2), the end point
// excluded, as a one-pixel pen draws it.
void line_pixels(int x1, int y1, int x2, int y2, std::vector<int>* xs, std::vector<int>* ys) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    xs->push_back(x);
    ys->push_back(y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// The outline of a rectangle band: the rectangle between (min + 1, min + 1)
// and (max, max), its right and bottom edges outside, each pixel once.
void rect_pixels(const int b[4], std::vector<int>* xs, std::vector<int>* ys) {
  const int l = std::min(b[0], b[2]) + 1, r = std::max(b[0], b[2]) - 1;
  const int t = std::min(b[1], b[3]) + 1, m = std::max(b[1], b[3]) - 1;
  if (l > r || t > m) return;
  for (int x = l; x <= r; ++x) {
    xs->push_back(x);
    ys->push_back(t);
    if (m != t) {
      xs->push_back(x);
      ys->push_back(m);
    }
  }
  for (int y = t + 1; y < m; ++y) {
    xs->push_back(l);
    ys->push_back(y);
    if (r != l) {
      xs->push_back(r);
      ys->push_back(y);
    }
  }
}

// Draws (or, drawn again, erases) a band between two points (qqwbnd).
void draw_band(const WindowTable* t, int x1, int y1, int x2, int y2, bool rectangle) {
  std::vector<int> xs, ys;
  if (rectangle) {
    const int b[4] = {x1, y1, x2, y2};
    rect_pixels(b, &xs, &ys);
  } else {
    line_pixels(x1, y1, x2, y2, &xs, &ys);
  }
  if (!xs.empty()) qqxinv(t->hwnd, xs.data(), ys.data(), static_cast<int>(xs.size()));
}

void draw_band(const WindowTable* t) {
  draw_band(t, t->band[0], t->band[1], t->band[2], t->band[3], t->loop == kLoopRect);
}

// Ends the running loop: the quit message, and the window's own cursor
// back when another was shown during the input.
void finish(WindowTable* t) {
  qqxqut();
  if (t->ctype != 0) qqxcsh(t->cshape);
}

// Stores a point in the caller's arrays, or notes the overflow.
void store_point(WindowTable* t, int x, int y) {
  if (t->npt >= t->maxpt || !t->xarr || !t->yarr) {
    t->ovfl = 1;
    return;
  }
  t->xarr[t->npt] = x;
  t->yarr[t->npt] = y;
  ++t->npt;
}

// Takes a new band end; each coordinate only when it lies in the picture.
void take_band_end(const WindowTable* t, int32_t* band, int x, int y) {
  const WindowSlot& s = t->slot[t->cur];
  if (x >= 0 && x < s.pw) band[2] = x;
  if (y >= 0 && y < s.ph) band[3] = y;
}

// Runs the thread's messages until the quit message (or until no event is
// left), with the Close item of a window other than the device's own
// greyed meanwhile.
void run_loop(PlotContext* ctx) {
  WindowTable* t = table_of(ctx);
  const int64_t win = t->hwnd;
  const bool other = t->cur != t->devslot;
  if (other) qqxcle(win, 0);
  WinEvent ev;
  while (qqxgtn(&ev, say)) qqxdsp(ev);
  if (other) qqxcle(win, 1);
  // Also when the input ended without its last event.
  t = table_of(ctx);
  if (t->ctype != 0) qqxcsh(t->cshape);
}

// The common entry of the cursor routines: level check, device check, the
// screen shown, the input cursor. Null when no input can be taken.
PlotContext* enter(const char* name, bool cursor_type) {
  PlotContext* ctx = qqlevl(1, 3, name);
  if (!ctx) return nullptr;
  if (!qqdflg(ctx, kDcScreen)) {
    qqcmsg(ctx, "Bad output device");
    qqwarn(ctx, 161);
    return nullptr;
  }
  qqflsh(ctx);
  qqwupd(ctx);
  if (cursor_type) {
    int v = ctx->screen.ncsrtp;
    qqwopt(ctx, 20, &v, 1);
  }
  WindowTable* t = table_of(ctx);
  if (!t || !t->hwnd || !t->slot[t->cur].open) return nullptr;
  // The window procedure hands its events to the running routine.
  t->csrevt = qqwcev;
  return ctx;
}

// Plot units from pixels, as the cursor routines return them.
int to_plot(const PlotContext* ctx, int p) {
  const double s = ctx->core.xscale;
  if (!(s > 0)) return p;
  return saturate_int(p / s + 0.5, -2000000000, 2000000000);
}

int to_pixels(const PlotContext* ctx, int p) {
  return saturate_int(p * ctx->core.xscale + 0.5, -2000000000, 2000000000);
}

// The loops of csrpts, csrmov and csrpol: n points into x, y.
void point_loop(PlotContext* ctx, int kind, int* x, int* y, int nmax, int* n, int* status) {
  WindowTable* t = table_of(ctx);
  t->loop = static_cast<uint8_t>(kind);
  t->xarr = x;
  t->yarr = y;
  t->npt = 0;
  t->maxpt = std::max(nmax, 0);
  t->ovfl = 0;
  t->bandst = 0;
  run_loop(ctx);
  t = table_of(ctx);
  const int got = std::min(t->npt, t->maxpt);
  scroll_points(t, x, y, got, 0);
  if (ctx->screen.ncsrun == 0)
    for (int i = 0; i < got; ++i) {
      x[i] = to_plot(ctx, x[i]);
      y[i] = to_plot(ctx, y[i]);
    }
  *n = got;
  *status = t->ovfl;
  t->loop = kLoopNone;
  t->xarr = t->yarr = nullptr;
}

// The loops of csrlin and csrrec. The outputs stay as they were when no
// band was started before the input ended.
void band_loop(PlotContext* ctx, int kind, int* x1, int* y1, int* x2, int* y2) {
  WindowTable* t = table_of(ctx);
  t->loop = static_cast<uint8_t>(kind);
  t->bandst = 0;
  t->npt = 0;
  qqxfoc(t->hwnd);
  int px, py;
  const WindowSlot& s = t->slot[t->cur];
  if (t->ctype != 0 && qqxcpg(t->hwnd, &px, &py) && px >= 0 && py >= 0 && px < s.pw && py < s.ph)
    qqxcsh(t->ctype);
  bool started = false;
  run_loop(ctx);
  t = table_of(ctx);
  started = t->bandst != 0;
  t->loop = kLoopNone;
  if (!started) return;
  int xs[2] = {t->band[0], t->band[2]}, ys[2] = {t->band[1], t->band[3]};
  t->bandst = 0;
  scroll_points(t, xs, ys, 2, 0);
  if (ctx->screen.ncsrun == 0)
    for (int i = 0; i < 2; ++i) {
      xs[i] = to_plot(ctx, xs[i]);
      ys[i] = to_plot(ctx, ys[i]);
    }
  *x1 = xs[0];
  *y1 = ys[0];
  *x2 = xs[1];
  *y2 = ys[1];
}

// The key wait of csrpos and the key read of csrkey (qqwcps). mode is
// ncsrmd (0 STAN, 1 SET, 2 READ, 3 GET) or 4 for csrkey; x, y are pixels.
int key_wait(PlotContext* ctx, int* x, int* y, int mode) {
  WindowTable* t = table_of(ctx);
  const PixelDevice* dev = ctx->ptr.pwin;
  int key = 0;
  if (mode == 0 || mode == 1) {
    int px = *x, py = *y;
    scroll_points(t, &px, &py, 1, 1);
    px = std::clamp(px, std::min(dev->clip[0], dev->clip[2]), std::max(dev->clip[0], dev->clip[2]));
    py = std::clamp(py, std::min(dev->clip[1], dev->clip[3]), std::max(dev->clip[1], dev->clip[3]));
    qqxcps(t->hwnd, px, py);
    if (mode == 1) return 0;
  }
  qqxfoc(t->hwnd);
  if (mode == 0 || mode == 2) {
    t->key = -1;
    t->loop = kLoopKey;
    run_loop(ctx);
    t = table_of(ctx);
    t->loop = kLoopNone;
    if (t->key == -1) t->key = 0;  // no event was left: no key
    key = t->key;
    int px = *x, py = *y;
    if (qqxcpg(t->hwnd, &px, &py)) {
      scroll_points(t, &px, &py, 1, 0);
      *x = px;
      *y = py;
    }
    return key;
  }
  if (mode == 3) {
    int px = *x, py = *y;
    if (qqxcpg(t->hwnd, &px, &py)) {
      scroll_points(t, &px, &py, 1, 0);
      *x = px;
      *y = py;
    }
    key = t->key;
  } else {
    key = t->key == kKeyLeftButton || t->key == kKeyRightButton ? 0 : t->key;
  }
  t->key = 0;
  return key;
}

}  // namespace

int qqwcev(PlotContext* ctx, const WinEvent& ev) {
  PixelDevice* dev = ctx->ptr.pwin;
  WindowTable* t = dev ? dev->wintab : nullptr;
  if (!t || t->loop == kLoopNone) return 0;
  if (ev.kind == kEvDestroy) {
    // The window goes while input runs: the input ends with it.
    if (ev.win == t->hwnd) qqxqut();
    return 0;
  }
  if (ev.win != t->hwnd) return 0;
  const int kind = t->loop;
  const int x = static_cast<int16_t>(ev.a), y = static_cast<int16_t>(ev.b);
  const bool banded = kind == kLoopRect || kind == kLoopLine || kind == kLoopPoly;
  switch (ev.kind) {
    case kEvMouseMove:
      if (t->ctype != 0) qqxcsh(t->ctype);
      if (kind == kLoopMove) {
        store_point(t, x, y);
      } else if (banded && t->bandst != 0) {
        if (kind == kLoopPoly && t->npt == 0) store_point(t, t->band[0], t->band[1]);
        draw_band(t);
        take_band_end(t, t->band, x, y);
        draw_band(t);
        t->bandst = 2;
      }
      return 1;
    case kEvLeftDown:
      t->key = kKeyLeftButton;
      switch (kind) {
        case kLoopPoints:
          store_point(t, x, y);
          break;
        case kLoopMove:
          t->npt = 0;
          store_point(t, x, y);
          break;
        case kLoopOne:
          if (t->xarr && t->yarr) {
            *t->xarr = x;
            *t->yarr = y;
          }
          finish(t);
          break;
        case kLoopKey:
          finish(t);
          break;
        default:
          if (kind == kLoopPoly && t->bandst == 2) {
            // The edge to this vertex ends where the button went down.
            draw_band(t);
            take_band_end(t, t->band, x, y);
            draw_band(t);
          }
          t->band[0] = t->band[2] = x;
          t->band[1] = t->band[3] = y;
          if (t->ctype != 0) qqxcsh(t->ctype);
          t->bandst = 1;
          draw_band(t);
          break;
      }
      return 1;
    case kEvLeftUp:
      if (kind == kLoopMove) {
        finish(t);
      } else if ((kind == kLoopRect || kind == kLoopLine) && t->bandst != 0) {
        draw_band(t);
        take_band_end(t, t->band, x, y);
        finish(t);
      } else if (kind == kLoopPoly) {
        if (t->bandst == 2) {
          draw_band(t);
          take_band_end(t, t->band, x, y);
          draw_band(t);
        }
        if (t->bandst != 0 && t->npt == 0) store_point(t, t->band[0], t->band[1]);
        t->band[0] = t->band[2] = x;
        t->band[1] = t->band[3] = y;
        t->bandst = 3;
        store_point(t, x, y);
      }
      return 1;
    case kEvRightUp:
      t->key = kKeyRightButton;
      if (kind == kLoopPoints || kind == kLoopKey) {
        finish(t);
      } else if (kind == kLoopPoly) {
        const int n = std::min(t->npt, t->maxpt);
        for (int i = 1; i < n; ++i)
          draw_band(t, t->xarr[i - 1], t->yarr[i - 1], t->xarr[i], t->yarr[i], false);
        if (t->bandst == 2) draw_band(t);
        t->bandst = 0;
        finish(t);
      }
      return 1;
    case kEvKeyDown: {
      int code = 0;
      if (ev.a == kKeyEscape) code = 27;
      if (ev.a >= kKeyLeft && ev.a <= kKeyDown) code = ev.a - kKeyLeft + 1;
      if (code) {
        t->key = code;
        if (kind == kLoopKey) finish(t);
      }
      return 1;
    }
    case kEvChar:
      t->key = ev.a;
      if (kind == kLoopKey) finish(t);
      return 1;
    default:
      return 0;
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" int csrpos(int* ix, int* iy) {
  PlotContext* ctx = enter("csrpos", true);
  if (!ctx) return -1;
  const bool plot = ctx->screen.ncsrun == 0;
  const int cx = plot ? to_pixels(ctx, *ix) : *ix, cy = plot ? to_pixels(ctx, *iy) : *iy;
  int px = cx, py = cy;
  const int key = key_wait(ctx, &px, &py, std::clamp(ctx->screen.ncsrmd, 0, 3));
  if (px != cx || py != cy) {
    *ix = plot ? to_plot(ctx, px) : px;
    *iy = plot ? to_plot(ctx, py) : py;
  }
  return key;
}

extern "C" int csrkey(void) {
  PlotContext* ctx = enter("csrkey", false);
  if (!ctx) return -1;
  int x = 0, y = 0;
  return key_wait(ctx, &x, &y, 4);
}

extern "C" void csrpt1(int* ix, int* iy) {
  PlotContext* ctx = enter("csrpt1", true);
  if (!ctx) return;
  WindowTable* t = table_of(ctx);
  int px = *ix, py = *iy;
  t->loop = kLoopOne;
  t->xarr = &px;
  t->yarr = &py;
  t->npt = 0;
  t->maxpt = 1;
  bool clicked = false;
  {
    // A click writes the cells; px keeps a sentinel until then.
    px = py = INT32_MIN;
    run_loop(ctx);
    t = table_of(ctx);
    clicked = px != INT32_MIN;
  }
  t->loop = kLoopNone;
  t->xarr = t->yarr = nullptr;
  if (!clicked) return;
  scroll_points(t, &px, &py, 1, 0);
  *ix = ctx->screen.ncsrun == 0 ? to_plot(ctx, px) : px;
  *iy = ctx->screen.ncsrun == 0 ? to_plot(ctx, py) : py;
}

extern "C" void csrpts(int* ix, int* iy, int nmax, int* n, int* iret) {
  PlotContext* ctx = enter("csrpts", true);
  if (ctx) point_loop(ctx, kLoopPoints, ix, iy, nmax, n, iret);
}

extern "C" void csrmov(int* ix, int* iy, int nmax, int* n, int* iret) {
  PlotContext* ctx = enter("csrmov", true);
  if (ctx) point_loop(ctx, kLoopMove, ix, iy, nmax, n, iret);
}

extern "C" void csrpol(int* ix, int* iy, int nmax, int* n, int* iret) {
  PlotContext* ctx = enter("csrpol", true);
  if (ctx) point_loop(ctx, kLoopPoly, ix, iy, nmax, n, iret);
}

extern "C" void csrlin(int* ix1, int* iy1, int* ix2, int* iy2) {
  PlotContext* ctx = enter("csrlin", true);
  if (ctx) band_loop(ctx, kLoopLine, ix1, iy1, ix2, iy2);
}

extern "C" void csrrec(int* ix1, int* iy1, int* ix2, int* iy2) {
  PlotContext* ctx = enter("csrrec", true);
  if (ctx) band_loop(ctx, kLoopRect, ix1, iy1, ix2, iy2);
}

extern "C" void csruni(const char* copt) {
  PlotContext* ctx = qqpctx("csruni");
  const int k = qqkeyw(ctx, "PLOT+PIXE", 2, copt);
  if (k) ctx->screen.ncsrun = k - 1;
}

extern "C" void csrtyp(const char* copt) {
  PlotContext* ctx = qqpctx("csrtyp");
  const int k = qqkeyw(ctx, "NONE+CROS+ARRO+VARR", 4, copt);
  if (k) ctx->screen.ncsrtp = k - 1;
}

extern "C" void csrmod(const char* cmod, const char* ckey) {
  PlotContext* ctx = qqpctx("csrmod");
  char key[4];
  qqkeyu(ckey ? ckey : "", key, 3);
  if (std::strcmp(key, "POS") != 0) {
    qqwstr(ctx, 2, ckey ? ckey : "");
    return;
  }
  const int k = qqkeyw(ctx, "STAN+SET +READ+GET ", 4, cmod);
  if (k) ctx->screen.ncsrmd = k - 1;
}

extern "C" void setcsr(const char* copt) {
  PlotContext* ctx = qqlevl(1, 3, "setcsr");
  if (!ctx || !qqdflg(ctx, kDcScreen)) return;
  qqflsh(ctx);
  qqwupd(ctx);
  int k = qqkeyw(ctx, "CROS+ARRO+VARR", 3, copt);
  if (!k) return;
  qqwopt(ctx, 30, &k, 1);
  const WindowTable* t = table_of(ctx);
  if (t && t->hwnd) qqxcsh(k);
}
