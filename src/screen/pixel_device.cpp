/*
 * Manages the one device record a context holds in ptr.pwin, and matches R, G, B values to its
 * colour table. qqwsta makes the record, or adds a window table to one without, and runs qqwdef
 * only when it made something, so a repeated call keeps the settings. Running out of memory for
 * either ends the process. After qqwfre pwin is null, and qqwsta can build a fresh record.
 */
#include "screen/pixel_device.h"

#include <cstdlib>
#include <initializer_list>

#include "core/context.h"
#include "core/memory.h"
#include "platform/dialogs.h"
#include "raster/raster.h"
#include "text/font_files.h"

namespace talvek {

namespace {

[[noreturn]] void no_memory() {
  // Nothing can be drawn without the device record: the run ends here.
  qqmbox("Not enough memory for windows output", "tlvini");
  std::exit(1);  // a failure: never report it as success
}

WindowTable* new_table() {
  auto* t = qqnew<WindowTable>();
  if (!t) no_memory();
  t->ctype = 1;
  t->cshape = 2;
  t->penstyle = kPenDefault;
  t->prev = -1;
  return t;
}

}  // namespace

PixelDevice* qqwsta(PlotContext* ctx, int mode) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev) {
    dev = qqnew<PixelDevice>();
    if (!dev) no_memory();
    dev->cbkref = 1;
    ctx->ptr.pwin = dev;
    if (mode != 1) dev->wintab = new_table();
    qqwdef(ctx);
    return dev;
  }
  if (mode != 1 && !dev->wintab) {
    // Adding the table resets the whole record, so callbacks, line width and alpha set earlier go
    // back to their defaults.
    dev->wintab = new_table();
    qqwdef(ctx);
  }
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

void qqwfre(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev) return;
  qqvfin(ctx);
  qqbdfx(dev);
  if (WindowTable* t = dev->wintab)
    for (WindowSlot& s : t->slot) qqfree(s.title);
  delete dev->wintab;
  delete dev;
  ctx->ptr.pwin = nullptr;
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
  // Only a strictly smaller distance replaces the match, so among equals the first one reached
  // wins: the highest index when b is 0, otherwise the lowest. If entries 3 and 7 are equally
  // near, b 0 gives 7 and b 40 gives 3.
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

void qqwflb(PixelDevice* dev, int flag) {
  if (!dev) return;
  // The screen windows keep no polyline of their own here yet.
  if (flag == 0) qqvflu(dev);
}

}  // namespace talvek
