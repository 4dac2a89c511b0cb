// Semi-transparent output on true-colour pixel outputs. Outside a
// z-buffer a transparency group draws into an RGBA layer of the picture's
// size, which is composited onto the picture with each layer pixel's own
// alpha when the group ends; inside a z-buffer the group only switches
// alpha blending of the shaded spans on and off.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "pixels/raster.h"
#include "raster/image_mode.h"
#include "talvek.h"

namespace talvek {

namespace {

uint8_t* layer_row(const PixelDevice* dev, int y) {
  return dev->ras.layer + static_cast<int64_t>(y) * dev->ras.rowbytes;
}

// Message numbers above 100 with their own texts.
void message(PlotContext* ctx, int number, const char* text) {
  qqcmsg(ctx, text);
  qqwarn(ctx, number);
}

// The output is a true-colour pixel output: messages 169 and 170.
bool rgb_output(PlotContext* ctx) {
  if (!qqdflg(ctx, kDcPixels)) {
    message(ctx, 169, "Output format must be a raster format");
    return false;
  }
  if (ctx->core.nbpp < 24) {
    message(ctx, 170, "Output format must be in RGB mode");
    return false;
  }
  return true;
}

// One channel moved towards the layer's value by (a + 1) / 256 of the
// difference, the shift rounding towards minus infinity.
inline uint8_t mix(int d, int s, int a) { return static_cast<uint8_t>(d + (((a + 1) * (s - d)) >> 8)); }

}  // namespace

void qqlbox(const PixelDevice* dev, int* x1, int* y1, int* x2, int* y2) {
  *x1 = dev->width;
  *y1 = dev->height;
  *x2 = *y2 = -1;
  if (!dev->ras.layer) return;
  for (int y = 0; y < dev->height; ++y) {
    const uint8_t* row = layer_row(dev, y);
    int first = -1, last = -1;
    for (int x = 0; x < dev->width; ++x) {
      if (row[4 * x + 3] == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    *x1 = std::min(*x1, first);
    *x2 = std::max(*x2, last);
    if (*y2 < 0) *y1 = y;
    *y2 = y;
  }
}

int qqwcmp(PixelDevice* dev) {
  int x1, y1, x2, y2;
  qqlbox(dev, &x1, &y1, &x2, &y2);
  if (x2 < 0) return 0;
  RasterPart& r = dev->ras;
  const int bg = dev->whitebg && r.rgba ? 255 : 0;
  for (int y = y1; y <= y2; ++y) {
    uint8_t* src = layer_row(dev, y);
    uint8_t* dst = r.base + static_cast<int64_t>(y) * r.rowbytes;
    for (int x = x1; x <= x2; ++x) {
      uint8_t* s = src + 4 * static_cast<int64_t>(x);
      const int a = s[3];
      if (a == 0) continue;
      uint8_t* d = dst + 4 * static_cast<int64_t>(x);
      const bool on_background = d[0] == bg && d[1] == bg && d[2] == bg;
      if (a == 255 || (dev->opaquebg == 0 && on_background)) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      } else {
        for (int k = 0; k < 3; ++k) d[k] = mix(d[k], s[k], a);
      }
      // The picture pixel keeps the layer's alpha; the layer pixel is used.
      d[3] = static_cast<uint8_t>(a);
      s[3] = 0;
    }
  }
  return 0;
}

void qqwalp(PlotContext* ctx, int op, int* error) {
  *error = 0;
  PixelDevice* dev = ctx->ptr.pwin;
  if (op == 3 || op == 4) {
    if (dev) dev->blendon = op == 3 ? 1 : 0;
    return;
  }
  if (!dev || !dev->ras.base) {
    if (op == 1) *error = 1;
    return;
  }
  RasterPart& r = dev->ras;
  if (op == 1) {
    qqvflu(dev);
    // The layer is RGBA; a palette picture has no room for its alpha.
    if (!r.rgba) {
      *error = 1;
      return;
    }
    if (!r.layer) {
      const size_t bytes = static_cast<size_t>(r.rowbytes) * static_cast<size_t>(dev->height);
      r.layer = static_cast<uint8_t*>(qqcall(bytes, 1));
      if (!r.layer) {
        *error = 1;
        return;
      }
      qqvfbg(dev, r.layer);
    }
    r.pixels = r.layer;
    r.savemode = r.pixmode;
    r.pixmode = 2;
    return;
  }
  if (op == 2) {
    qqvflu(dev);
    if (r.pixmode == 2) *error = qqwcmp(dev);
    r.pixels = r.base;
    if (r.pixmode == 2) r.pixmode = r.savemode;
  }
}

void qqtprs(PlotContext* ctx, int op) {
  CoreArea& c = ctx->core;
  if (op == 1) {
    if (c.ntpron > 0) {
      ++c.ntpron;
      return;
    }
    qqflsh(ctx);
    int error = 0;
    qqwalp(ctx, ctx->g3d.nzbfon ? 3 : 1, &error);
    if (error) {
      qqwarn(ctx, 53);
      return;
    }
    c.ntpron = 1;
    return;
  }
  if (c.ntpron == 0) return;
  if (c.ntpron > 1) {
    --c.ntpron;
    return;
  }
  qqflsh(ctx);
  int error = 0;
  qqwalp(ctx, ctx->g3d.nzbfon ? 4 : 2, &error);
  if (error) qqwarn(ctx, 53);
  c.ntpron = 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void tprini(void) {
  PlotContext* ctx = qqlevl(1, 3, "tprini");
  if (!ctx || !rgb_output(ctx)) return;
  const CoreArea& c = ctx->core;
  if (c.ntpron > 0) {
    message(ctx, 171, "Transparency is already in use");
    return;
  }
  if (c.nimgon && !ctx->g3d.nzbfon) {
    message(ctx, 172, "Routine cannot be used between IMGINI and IMGFIN");
    return;
  }
  qqtprs(ctx, 1);
}

extern "C" void tprfin(void) {
  PlotContext* ctx = qqlevl(1, 3, "tprfin");
  if (!ctx) return;
  const CoreArea& c = ctx->core;
  if (c.ntpron == 0) {
    message(ctx, 174, "Transparency is not in use");
    return;
  }
  if (c.nimgon && !ctx->g3d.nzbfon) {
    message(ctx, 172, "Routine cannot be used between IMGINI and IMGFIN");
    return;
  }
  qqtprs(ctx, 2);
}

extern "C" void tprmod(const char* mode, const char* key) {
  PlotContext* ctx = qqpctx("tprmod");
  const int k = qqkeyw(ctx, "FIGU+BACK", 2, key ? key : "");
  if (k == 1) {
    const int m = qqkeyw(ctx, "NOAU+AUTO", 2, mode ? mode : "");
    if (m) ctx->core.ntprmd = m - 1;
  } else if (k == 2) {
    const int m = qqkeyw(ctx, "OPAQ+NOOP", 2, mode ? mode : "");
    if (m) ctx->core.ntprbg = m - 1;
    qqswop(ctx, 21, ctx->core.ntprbg);
  }
}

extern "C" void tprval(double x) {
  PlotContext* ctx = qqlevl(1, 3, "tprval");
  if (!ctx || !rgb_output(ctx)) return;
  const double v = std::trunc(x * 255.0 + 0.5);
  if (!(v >= 0.0 && v <= 255.0)) {
    qqwint(ctx, 2, saturate_int(v, -2000000000, 2000000000));
    return;
  }
  const int a = static_cast<int>(v);
  ctx->core.ntpral = a;
  qqswop(ctx, 19, a);
}
