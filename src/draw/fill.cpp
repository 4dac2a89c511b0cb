// Filled polygons and rectangles: the output fills where it can, the
// kernel hatches or draws lines where it cannot.
#include "draw/fill.h"

#include <algorithm>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"

namespace talvek {

void qqfpol(PlotContext* ctx, double* x, double* y, int n) {
  if (n < 1) return;
  qqflsh(ctx);
  for (int i = 0; i < n; ++i) {
    x[i] += ctx->core.nxorg;
    y[i] += ctx->core.nyorg;
  }
  const DeviceOps* ops = ctx->draw.pdops;
  const bool device_fill = ctx->core.nhwshd == 1 && ctx->draw.npat == 16 && ctx->axes.nproj < 30;
  if (device_fill && ops && ops->polygon && ops->polygon(ctx, x, y, n)) return;
  qqhfil(ctx, x, y, n);
}

void qqhfil(PlotContext* ctx, double* x, double* y, int n) {
  // Until the scan-line hatcher draws the pattern, the outline is drawn.
  const int colour = ctx->draw.nclr;
  qqmova(ctx, x[0], y[0]);
  for (int i = 1; i < n; ++i) qqdrwa(ctx, x[i], y[i]);
  qqdrwa(ctx, x[0], y[0]);
  qqflsh(ctx);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

void qqfrec(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  x1 += ctx->core.nxorg;
  x2 += ctx->core.nxorg;
  y1 += ctx->core.nyorg;
  y2 += ctx->core.nyorg;
  const int* clip = ctx->draw.nclpwn;
  x1 = std::max(x1, static_cast<double>(clip[0]));
  y1 = std::max(y1, static_cast<double>(clip[1]));
  x2 = std::min(x2, static_cast<double>(clip[2]));
  y2 = std::min(y2, static_cast<double>(clip[3]));
  if (x1 > x2 || y1 > y2) return;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->rect) ops->rect(ctx, x1, y1, x2, y2, colour);
}

void qqfrln(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  qqsclr(ctx, colour);
  const double d = 1.4 / ctx->core.xunit;
  // Bounded: a rectangle never needs more lines than its height in steps.
  for (double y = y1; y <= y2; y += d) {
    qqvect(ctx, x1, y, 3);
    qqvect(ctx, x2, y, 2);
  }
  qqvect(ctx, x1, y2, 3);
  qqvect(ctx, x2, y2, 2);
}

}  // namespace talvek
