#include "pixels/pixel_device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

namespace {

// Slots of the look-up cache of qqwnpi: direct-mapped by a hash of the
// colour, each slot holding the whole colour it answers for, so that an
// answer is only ever reused for the very colour it was found for.
constexpr int kNearBits = 15;
constexpr int kNearSlots = 1 << kNearBits;
constexpr uint32_t kNearValid = 0x01000000;

// The search over the loaded table, for components in 0..255.
int nearest_entry(const PixelDevice* dev, int r, int g, int b) {
  const int last = dev->ctkind == 0 ? 8 : dev->ctkind == 7 ? 15 : 255;
  auto equal = [dev](int i, int v) { return dev->red[i] == v && dev->green[i] == v && dev->blue[i] == v; };
  // Black and white are looked for at both ends of the table first.
  for (int v : {0, 255}) {
    if (r != v || g != v || b != v) continue;
    if (equal(0, v)) return 0;
    if (equal(last, v)) return last;
  }
  // The least sum of differences; of equal sums the first one in the
  // order of the search, which runs downwards for blue 0 and upwards
  // otherwise. The sums of all entries first, in a loop the compiler
  // turns into vector code.
  uint16_t sum[256];
  for (int i = 0; i <= last; ++i)
    sum[i] = static_cast<uint16_t>(std::abs(r - dev->red[i]) + std::abs(g - dev->green[i]) +
                                   std::abs(b - dev->blue[i]));
  uint16_t least = sum[0];
  for (int i = 1; i <= last; ++i) least = std::min(least, sum[i]);
  if (b == 0) {
    for (int i = last; i > 0; --i)
      if (sum[i] == least) return i;
    return 0;
  }
  for (int i = 0; i < last; ++i)
    if (sum[i] == least) return i;
  return last;
}

// The same search step by step, for components out of range: the first
// entry of the search order whose sum is below 1000 and least, else 0.
int nearest_out_of_range(const PixelDevice* dev, int r, int g, int b) {
  const int last = dev->ctkind == 0 ? 8 : dev->ctkind == 7 ? 15 : 255;
  int64_t best = 1000;
  int found = 0;
  const int step = b == 0 ? -1 : 1;
  for (int k = 0, i = b == 0 ? last : 0; k <= last; ++k, i += step) {
    const int64_t d = std::llabs(int64_t{r} - dev->red[i]) + std::llabs(int64_t{g} - dev->green[i]) +
                      std::llabs(int64_t{b} - dev->blue[i]);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

}  // namespace

int qqwnpi(PixelDevice* dev, int r, int g, int b) {
  if ((r | g | b) & ~0xFF) return nearest_out_of_range(dev, r, g, b);
  if (!dev->nearkey) {
    dev->nearkey = static_cast<uint32_t*>(qqcall(kNearSlots, sizeof(uint32_t)));
    dev->nearidx = static_cast<uint8_t*>(qqcall(kNearSlots, 1));
    if (!dev->nearkey || !dev->nearidx) {
      qqfree(dev->nearkey);
      qqfree(dev->nearidx);
      dev->nearkey = nullptr;
      dev->nearidx = nullptr;
      return nearest_entry(dev, r, g, b);
    }
  }
  const uint32_t colour = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
  const uint32_t slot = (colour * 2654435761u) >> (32 - kNearBits);
  if (dev->nearkey[slot] == (colour | kNearValid)) return dev->nearidx[slot];
  const int i = nearest_entry(dev, r, g, b);
  dev->nearkey[slot] = colour | kNearValid;
  dev->nearidx[slot] = static_cast<uint8_t>(i);
  return i;
}

void qqwnpx(PixelDevice* dev) {
  if (dev && dev->nearkey) std::memset(dev->nearkey, 0, kNearSlots * sizeof(uint32_t));
}


}  // namespace talvek
