// Pixel coordinates of the outputs that draw into a pixel surface of their
// own (the raster picture and the screen windows), so that both turn plot
// positions into the same pixels.
#include "core/context.h"
#include "core/core.h"
#include "draw/device_ops.h"

namespace talvek {

namespace {
// Largest marker symbol drawn as pixels.
constexpr double kMaxSymbolPixels = 1 << 20;
}  // namespace

int qqdpxn(double v) { return saturate_int(v, -2000000000, 2000000000); }

void qqdpxd(const PlotContext* ctx, double x, double y, double* u, double* v) {
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  if (c.npagmd == 1) {
    *u = s * y;
    *v = s * (c.npagx - x);
  } else {
    *u = s * x;
    *v = s * y;
  }
}

void qqdpxi(const PlotContext* ctx, double x, double y, int* u, int* v) {
  double a, b;
  qqdpxd(ctx, x, y, &a, &b);
  *u = qqdpxn(a + 0.5);
  *v = qqdpxn(b + 0.5);
}

void qqdpxr(const PlotContext* ctx, double x1, double y1, double x2, double y2, int box[4]) {
  if (ctx->core.npagmd == 1) {
    qqdpxi(ctx, x2, y1, &box[0], &box[1]);
    qqdpxi(ctx, x1, y2, &box[2], &box[3]);
  } else {
    qqdpxi(ctx, x1, y1, &box[0], &box[1]);
    qqdpxi(ctx, x2, y2, &box[2], &box[3]);
  }
}

int qqdpxs(const PlotContext* ctx, double size) {
  const double px = size * ctx->core.xscale + 0.5;
  return px >= 0.0 && px < kMaxSymbolPixels ? static_cast<int>(px) : -1;
}

}  // namespace talvek
