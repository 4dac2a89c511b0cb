// The end of the pixel device: the record freed with its windows, kept
// pictures, raster picture and fonts, and the flush of the pending
// polyline of the raster picture or of the screen window.
#include "core/context.h"
#include "core/memory.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "screen/windows.h"

namespace talvek {

void qqwfre(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev) return;
  for (int i = 0; i < dev->nkept; ++i)
    if (dev->kept[i]) qqwkpf(dev, dev->kept[i]->win);
  qqfree(dev->kept);
  dev->kept = nullptr;
  dev->nkept = 0;
  if (dev->wintab) qqwend(dev);
  qqvfin(ctx);
  qqfree(dev->glrow);
  if (dev->bdffree) dev->bdffree(dev);
  if (WindowTable* t = dev->wintab)
    for (WindowSlot& s : t->slot) qqfree(s.title);
  delete dev->wintab;
  qqfree(dev->nearkey);
  qqfree(dev->nearidx);
  delete dev;
  ctx->ptr.pwin = nullptr;
}

void qqwflb(PixelDevice* dev, int flag) {
  if (!dev) return;
  if (flag == 0)
    qqvflu(dev);
  else
    qqwflg(dev);
}

}  // namespace talvek
