// The windows of the window table: screen open, opening a window with its
// size and place on the display, selecting, hiding, closing, titles and
// icons, the size queries, and closing everything at the end.
#include "screen/windows.h"

#include <algorithm>
#include <cstdio>

#include "core/context.h"
#include "core/core.h"
#include "core/memory.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "platform/display.h"
#include "platform/gdi.h"

namespace talvek {

namespace {

WindowTable* table_of(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  return dev ? dev->wintab : nullptr;
}

// The slot of window n, or null outside 1..8.
WindowSlot* slot_of(PlotContext* ctx, int n) {
  WindowTable* t = table_of(ctx);
  return t && n >= 1 && n <= 8 ? &t->slot[n - 1] : nullptr;
}

// Size of a new window: from the page's aspect (mode 0), else the given
// size cut to what the display holds with the frame.
void window_size(const DisplayInfo& d, int large, int pagew, int pageh, int mode, int* w, int* h) {
  const double pw = std::max(pagew, 1), ph = std::max(pageh, 1);
  if (mode == 0) {
    if (ph < pw) {
      *w = large ? d.width - 2 * d.framew : d.width * 2 / 3;
      *h = static_cast<int>(*w / (pw / ph) + 0.5);
    } else {
      *h = large ? d.height - d.caption - 2 * d.frameh : d.height * 2 / 3;
      *w = static_cast<int>(pw / ph * *h + 0.5);
    }
  } else {
    *w = std::min(*w, d.width - 2 * d.framew);
    *h = std::min(*h, d.height - 2 * d.frameh - d.caption);
  }
  *w = std::max(*w, 1);
  *h = std::max(*h, 1);
}

// Place of a new window of client size w x h: by the justification
// (1 RBOT, 2 RTOP, 3 LTOP, 4 LBOT, 5 CENT), or without one by the window
// number, windows 6..8 cascading down and to the right.
void window_place(const DisplayInfo& d, int n, int justify, int w, int h, int* x, int* y) {
  const int fw = d.framew, fh = d.frameh, cap = d.caption, sw = d.width, sh = d.height;
  int kind = justify;
  if (kind == 0) kind = n <= 5 ? n : 0;
  switch (kind) {
    case 1:
      *x = sw - w - 2 * fw;
      *y = sh - h - 2 * fh - cap;
      break;
    case 2:
      *x = sw - w - 2 * fw;
      *y = 0;
      break;
    case 3:
      *x = 0;
      *y = 0;
      break;
    case 4:
      *x = 0;
      *y = sh - h - 2 * fh - cap;
      break;
    case 5:
      *x = (sw - w) / 2 - fw;
      *y = (sh - h) / 2 - fh - cap / 2;
      break;
    default:
      *x = fw + (n - 5) * sw / 16;
      *y = cap + fh + (n - 5) * sh / 16 - 1;
      break;
  }
  *x = std::max(*x, 0);
  *y = std::max(*y, 0);
}

// Gives up a slot's surface and drawing context, and destroys its window
// (unless it belongs to the caller of setxid). The slot is closed.
void release_slot(PixelDevice* dev, WindowSlot& s, bool destroy) {
  WindowTable* t = dev->wintab;
  if (dev->ras.base && dev->ras.base == s.surf) qqwdet(dev);
  if (s.dc) {
    if (t->dc == s.dc) {
      t->dc = nullptr;
      t->fontsel = 0;
      t->font = 0;
      t->pen = 0;
    }
    qqgdcf(s.dc);
    s.dc = nullptr;
  }
  qqfree(s.surf);
  s.surf = nullptr;
  s.bmp = 0;
  s.open = 0;
  s.gl = 0;
  const int64_t id = s.id;
  const bool external = s.external;
  if (destroy && id && !external) qqxdes(id);
}

void retitle(const WindowTable* t, int i, const char* suffix) {
  const WindowSlot& s = t->slot[i];
  if (!s.open || s.title || s.external || !s.id) return;
  char name[64];
  qqwnam(name, i + 1, 0);
  qqscat(name, suffix, 40);
  qqxtit(s.id, name);
}

}  // namespace

void qqwnam(char out[16], int n, int gl) { std::snprintf(out, 16, "TALVEK%s %d", gl ? " GL" : "", n); }

void qqwatt(PixelDevice* dev) {
  WindowTable* t = dev->wintab;
  if (!t) return;
  WindowSlot& s = t->slot[t->cur];
  if (!s.open) {
    qqwdet(dev);
    t->hwnd = 0;
    t->bmp = 0;
    return;
  }
  t->hwnd = s.id;
  t->bmp = s.bmp;
  t->clw = s.clw;
  t->clh = s.clh;
  if (s.dc) t->dc = s.dc;
  dev->width = s.pw;
  dev->height = s.ph;
  std::copy(s.clip, s.clip + 4, dev->clip);
  RasterPart& r = dev->ras;
  if (!s.surf) {
    qqwdet(dev);
    return;
  }
  r.base = r.pixels = s.surf;
  r.rowbytes = s.srow;
  r.rgba = s.srgba;
  r.pixmode = 1;
  r.nr = 0;
  r.rcarry = 0;
}

void qqwdet(PixelDevice* dev) {
  RasterPart& r = dev->ras;
  bool ours = false;
  if (WindowTable* t = dev->wintab)
    for (const WindowSlot& s : t->slot) ours = ours || (r.base && r.base == s.surf);
  if (!ours && r.base) return;
  r.base = r.pixels = nullptr;
  r.pixmode = 0;
  r.nr = 0;
  r.rcarry = 0;
}

int qqwini(PlotContext* ctx, int slot, int large, int opengl, int pagew, int pageh, int mode, int32_t rc[4],
           int* bpp, int colmode, int* w, int* h, int backing, int option) {
  PixelDevice* dev = qqwsta(ctx, 0);
  if (!dev) return 53;
  WindowTable* t = dev->wintab;
  // A raster picture of an earlier plot gives way to the windows.
  qqwdet(dev);
  qqvfin(ctx);
  dev->onscreen = 1;
  t->store = backing == 1 ? 0 : 1;
  t->show = backing == 3 ? 0 : 1;
  dev->whitebg = option % 10 == 2 ? 1 : 0;
  t->justify = static_cast<uint8_t>(option / 10 % 10);
  t->popup = static_cast<uint8_t>(option / 100 % 10);
  if (!t->registered) {
    const ScreenMetrics m = qqxmtg();
    dev->scrw = m.width;
    dev->scrh = m.height;
    dev->bpp = m.depth;
    t->registered = 1;
  }
  t->colmap = static_cast<uint8_t>(colmode);
  t->devslot = slot;
  dev->opengl = opengl ? 1 : 0;
  if (!t->ready) qqwpsu(dev);
  if (t->palmode == 3) {
    const uint8_t v = dev->whitebg ? 255 : 0;
    t->palent[0][0] = t->palent[0][1] = t->palent[0][2] = v;
  }
  *bpp = dev->bpp;
  qqwopn(ctx, t->devslot + 1, large, pagew, pageh, mode, rc, w, h);
  t->ready = 1;
  return 0;
}

void qqwopn(PlotContext* ctx, int n, int large, int pagew, int pageh, int mode, int32_t rc[4], int* pw, int* ph) {
  *pw = *ph = 0;
  PixelDevice* dev = qqwsta(ctx, 2);
  if (!dev || n < 1 || n > 8) return;
  WindowTable* t = dev->wintab;
  DisplayInfo d;
  qqdspi(&d);
  if (t->popup) d.framew = d.frameh = d.caption = 0;
  int w = rc[2], h = rc[3], x = rc[0], y = rc[1];
  if (!t->external || t->xscroll) {
    window_size(d, large, pagew, pageh, mode, &w, &h);
    if (mode != 1) window_place(d, n, t->justify, w, h, &x, &y);
    x = std::max(x, 0);
    y = std::max(y, 0);
  }
  // The current window's clip rectangle is kept with it.
  WindowSlot& old = t->slot[t->cur];
  if (old.open && t->cur != n - 1) std::copy(dev->clip, dev->clip + 4, old.clip);
  t->cur = n - 1;
  WindowSlot& s = t->slot[n - 1];
  qqfree(dev->glrow);
  dev->glrow = nullptr;
  if (s.open) release_slot(dev, s, true);
  qqfree(s.title);
  s = WindowSlot{};
  s.open = 1;
  s.scroll = t->xscroll;
  s.gl = dev->opengl;
  if (t->prev >= 0 && t->prev != t->cur) retitle(t, t->prev, "");
  t->prev = t->cur;
  t->creating = 1;
  int64_t win = 0;
  char name[64];
  qqwnam(name, n, dev->opengl);
  if (t->external) {
    win = t->xhwnd;
    s.external = 1;
  } else {
    qqscat(name, " / Working", 64);
    WindowSpec spec{"tlvmain", t->popup ? " " : name, x, y, w, h, n, t->show, t->popup, qqwprc, 0};
    win = qqxcrt(spec);
    if (!win) qqwmsg(ctx, -1, "Window cannot be created: 8");
  }
  s.id = win;
  t->hwnd = win;
  if (win) qqxfoc(win);
  int fx = x, fy = y, cw = w, ch = h;
  if (win && qqxgeo(win, &fx, &fy, &cw, &ch) && !(s.external && s.scroll)) {
    w = cw;
    h = ch;
  }
  s.x = fx;
  s.y = fy;
  s.pw = s.cbw = w;
  s.ph = s.cbh = h;
  s.cbx = fx;
  s.cby = fy;
  dev->width = w;
  dev->height = h;
  if (s.external) {
    qqwkpf(dev, win);
    qqwbmc(ctx, win);
  }
  t->creating = 0;
  if (t->cur == t->devslot && win) qqxcle(win, 0);
  s.clip[0] = s.clip[1] = 0;
  s.clip[2] = w - 1;
  s.clip[3] = h - 1;
  qqwatt(dev);
  rc[0] = x;
  rc[1] = y;
  rc[2] = w;
  rc[3] = h;
  *pw = w;
  *ph = h;
}

void qqwqry(PlotContext* ctx, int n, int* open) {
  if (n == 0) {
    *open = 1;
    return;
  }
  const WindowSlot* s = slot_of(ctx, n);
  *open = s && s->open && !s->closed ? 1 : 0;
}

void qqwsel(PlotContext* ctx, int n) {
  WindowSlot* s = slot_of(ctx, n);
  if (!s) return;
  PixelDevice* dev = ctx->ptr.pwin;
  WindowTable* t = dev->wintab;
  if (t->cur == n - 1 && t->hwnd == s->id && s->open) return;
  qqwflg(dev);
  WindowSlot& old = t->slot[t->cur];
  if (old.open) std::copy(dev->clip, dev->clip + 4, old.clip);
  if (t->cur != n - 1) {
    t->prev = t->cur;
    retitle(t, t->cur, "");
  }
  t->cur = n - 1;
  retitle(t, t->cur, " / Working");
  qqfree(dev->glrow);
  dev->glrow = nullptr;
  qqwatt(dev);
}

void qqwhid(PlotContext* ctx, int n, int flag) {
  WindowSlot* s = slot_of(ctx, n);
  if (!s || s->hidden == (flag != 0)) return;
  s->hidden = static_cast<uint8_t>(flag != 0);
  if (s->id) qqxshw(s->id, flag ? 0 : 1);
}

void qqwcls(PlotContext* ctx, int n) {
  WindowSlot* s = slot_of(ctx, n);
  if (!s) return;
  PixelDevice* dev = ctx->ptr.pwin;
  WindowTable* t = dev->wintab;
  qqwflg(dev);
  qqfree(s->title);
  s->title = nullptr;
  qqfree(dev->glrow);
  dev->glrow = nullptr;
  release_slot(dev, *s, true);
  s->id = 0;
  // The device's own window becomes current. When that is the window just
  // closed (the screen window and the OpenGL window share window 1), the
  // lowest open window takes its place; with none left nothing is current,
  // so no handle names the closed window.
  int next = t->devslot;
  if (!t->slot[next].open)
    for (int i = 0; i < 8; ++i)
      if (t->slot[i].open) {
        next = i;
        break;
      }
  if (t->slot[next].open) {
    t->cur = next;
    retitle(t, next, " / Working");
    qqwatt(dev);
    return;
  }
  t->cur = next;
  qqwatt(dev);
}

int qqwcur(PlotContext* ctx) {
  const WindowTable* t = table_of(ctx);
  return t && t->cur >= 0 && t->cur < 8 && t->slot[t->cur].open ? t->cur + 1 : 0;
}

void qqwtit(PlotContext* ctx, const char* title) {
  WindowTable* t = table_of(ctx);
  if (!t) return;
  WindowSlot& s = t->slot[t->cur];
  if (!s.open) return;
  char* copy = qqsdup(title);
  if (!copy) return;
  qqfree(s.title);
  s.title = copy;
  if (s.id) qqxtit(s.id, copy);
}

void qqwico(PlotContext* ctx, const char* name, int* error) {
  (void)ctx;
  *error = qqicon(name);
  if (*error == 0) qqxico("tlvmain", name);
}

void qqwsiz(PlotContext* ctx, int* a, int* b, int* c, int mode) {
  WindowTable* t = table_of(ctx);
  if (mode == 0) {
    if (t && t->ready) {
      const PixelDevice* dev = ctx->ptr.pwin;
      *a = dev->scrw;
      *b = dev->scrh;
      *c = dev->bpp;
      return;
    }
    DisplayInfo d;
    qqdspi(&d);
    *a = d.width;
    *b = d.height;
    *c = d.depth;
    return;
  }
  *a = 0;
  *b = 0;
  if (!t || !t->ready) return;
  WinEvent ev;
  while (qqxpek(&ev)) qqxdsp(ev);
  *c = 0;
  if (!t->hwnd) return;
  int x = 0, y = 0, w = 0, h = 0;
  if (!qqxgeo(t->hwnd, &x, &y, &w, &h)) return;
  *a = mode == 1 ? w : x;
  *b = mode == 1 ? h : y;
}

void qqwend(PixelDevice* dev) {
  WindowTable* t = dev->wintab;
  if (!t) return;
  qqwflg(dev);
  for (WindowSlot& s : t->slot) {
    qqfree(s.title);
    s.title = nullptr;
  }
  // Every other window first, the current one last: destroying the current
  // window is what ends a running wait.
  for (int i = 0; i < 8; ++i)
    if (i != t->cur && t->slot[i].open) release_slot(dev, t->slot[i], true);
  if (t->cur >= 0 && t->cur < 8 && t->slot[t->cur].open) release_slot(dev, t->slot[t->cur], true);
  qqfree(dev->glrow);
  dev->glrow = nullptr;
  qqfree(t->bits);
  t->bits = nullptr;
  t->nbits = 0;
  t->hwnd = 0;
  t->bmp = 0;
  if (!dev->opengl) t->ready = 0;
  t->registered = 0;
  dev->opengl = 0;
  qqwdet(dev);
}

}  // namespace talvek
