#include "pixels/pixel_device.h"

#include <cstdlib>
#include <initializer_list>

#include "core/context.h"
#include "core/core.h"
#include "core/memory.h"

namespace talvek {

namespace {

WindowTable* new_table() {
  auto* t = qqnew<WindowTable>();
  if (!t) return nullptr;
  t->wmode = 10;
  t->ctype = 1;
  t->cshape = 2;
  t->penstyle = kPenDefault;
  t->prev = -1;
  return t;
}

}  // namespace

PixelDevice* qqwsta(PlotContext* ctx, int mode) {
  // Without memory for the record or its table nothing is drawn: the
  // caller leaves its plot or option undone after warning 53.
  PixelDevice* dev = ctx->ptr.pwin;
  bool made = false;
  if (!dev) {
    made = true;
    dev = qqnew<PixelDevice>();
    if (!dev) {
      qqwarn(ctx, 53);
      return nullptr;
    }
    dev->cbkref = 1;
    ctx->ptr.pwin = dev;
  }
  if (mode != 1 && !dev->wintab) {
    made = true;
    dev->wintab = new_table();
    if (!dev->wintab) {
      qqwarn(ctx, 53);
      return nullptr;
    }
  }
  if (made) qqwdef(ctx);
  return dev;
}

void qqwdef(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev) return;
  dev->lighton = 0;
  dev->ztol = 0.001f;
  dev->moved = 0;
  dev->opaquebg = 1;
  dev->transp = -1;
  dev->alpha = 255;
  dev->prjcbk = nullptr;
  dev->piecbk = nullptr;
  dev->wincbk = nullptr;
  dev->linwid = 1;
  dev->lincap = 2;
  dev->linjoin = 2;
  if (dev->wintab) dev->wintab->penstyle = kPenDefault;
}

int qqwnpi(const PixelDevice* dev, int r, int g, int b) {
  const int last = dev->ctkind == 0 ? 8 : dev->ctkind == 7 ? 15 : 255;
  auto equal = [dev](int i, int v) { return dev->red[i] == v && dev->green[i] == v && dev->blue[i] == v; };
  // Black and white are looked for at both ends of the table first.
  for (int v : {0, 255}) {
    if (r != v || g != v || b != v) continue;
    if (equal(0, v)) return 0;
    if (equal(last, v)) return last;
  }
  int best = 1000, found = 0;
  const int step = b == 0 ? -1 : 1;
  for (int k = 0, i = b == 0 ? last : 0; k <= last; ++k, i += step) {
    const int d = std::abs(r - dev->red[i]) + std::abs(g - dev->green[i]) + std::abs(b - dev->blue[i]);
    if (d == 0) return i;
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

}  // namespace talvek
