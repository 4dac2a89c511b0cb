// The windows of the window table: opening with their size and place on the
// display, selecting, hiding, closing, titles and icons, and the size
// queries. The windows have no surface of their own yet: what is drawn on
// the screen output reaches them with the screen drawing operations.
#include "screen/windows.h"

#include <algorithm>
#include <atomic>

#include "core/context.h"
#include "core/memory.h"
#include "platform/display.h"
#include "screen/pixel_device.h"

namespace talvek {

namespace {

// Identifiers of windows and bitmaps, unique in the process.
int64_t next_id() {
  static std::atomic<int32_t> last{0x100};
  return ++last;
}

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

}  // namespace

void qqwopn(PlotContext* ctx, int n, int large, int pagew, int pageh, int mode, int32_t rc[4], int* pw, int* ph) {
  PixelDevice* dev = qqwsta(ctx, 2);
  WindowTable* t = dev->wintab;
  DisplayInfo d;
  qqdspi(&d);
  int w = rc[2], h = rc[3];
  window_size(d, large, pagew, pageh, mode, &w, &h);
  int x = rc[0], y = rc[1];
  if (mode != 1) window_place(d, n, ctx->screen.nwinju, w, h, &x, &y);
  if (mode == 1) {
    x = std::max(x, 0);
    y = std::max(y, 0);
  }
  t->cur = n - 1;
  WindowSlot& s = t->slot[n - 1];
  qqfree(s.title);
  s = WindowSlot{};
  s.open = 1;
  s.id = next_id();
  s.bmp = next_id();
  s.x = x;
  s.y = y;
  s.clw = s.pw = w;
  s.clh = s.ph = h;
  s.clip[2] = w - 1;
  s.clip[3] = h - 1;
  t->prev = t->cur;
  t->hwnd = s.id;
  t->bmp = s.bmp;
  dev->width = w;
  dev->height = h;
  std::copy(s.clip, s.clip + 4, dev->clip);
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
  if (t->cur == n - 1) return;
  WindowSlot& old = t->slot[t->cur];
  if (old.open) std::copy(dev->clip, dev->clip + 4, old.clip);
  t->prev = t->cur;
  t->cur = n - 1;
  t->hwnd = s->id;
  t->bmp = s->bmp;
  dev->width = s->pw;
  dev->height = s->ph;
  std::copy(s->clip, s->clip + 4, dev->clip);
}

void qqwhid(PlotContext* ctx, int n, int flag) {
  if (WindowSlot* s = slot_of(ctx, n)) s->hidden = static_cast<uint8_t>(flag != 0);
}

void qqwcls(PlotContext* ctx, int n) {
  WindowSlot* s = slot_of(ctx, n);
  if (!s) return;
  WindowTable* t = table_of(ctx);
  qqfree(s->title);
  *s = WindowSlot{};
  if (t->cur == n - 1) {
    // The closed window is current: nothing of it is kept for selection.
    t->hwnd = 0;
    t->bmp = 0;
  }
  qqwsel(ctx, t->devslot + 1);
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
}

void qqwico(PlotContext* ctx, const char* name, int* error) {
  (void)ctx;
  *error = qqicon(name);
}

void qqwsiz(PlotContext* ctx, int* a, int* b, int* c, int mode) {
  if (mode == 0) {
    DisplayInfo d;
    qqdspi(&d);
    *a = d.width;
    *b = d.height;
    *c = d.depth;
    return;
  }
  *a = 0;
  *b = 0;
  WindowTable* t = table_of(ctx);
  if (!t) return;
  const WindowSlot& s = t->slot[t->cur];
  if (!s.open) return;
  *c = 0;
  *a = mode == 1 ? s.clw : s.x;
  *b = mode == 1 ? s.clh : s.y;
}

void qqwupd(PlotContext* ctx) {
  // The windows show their pictures as they are drawn: nothing waits to be
  // copied to the display.
  (void)ctx;
}

}  // namespace talvek
