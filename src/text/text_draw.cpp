// What the text core hands to the drawing kernel besides glyph strokes: the
// marker symbols of the instruction alphabet, the solid fills of outline
// glyphs and background boxes, and the frames around messages. Each goes
// through one function here, so that the text code does not depend on how
// the kernel draws them.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "text/text.h"

namespace talvek {

namespace {

// Closed polyline through n points in absolute plot coordinates.
void closed_outline(PlotContext* ctx, const double* x, const double* y, int n) {
  if (n < 1) return;
  qqmova(ctx, x[0], y[0]);
  for (int i = 1; i < n; ++i) qqdrwa(ctx, x[i], y[i]);
  qqdrwa(ctx, x[0], y[0]);
}

}  // namespace

void text_symbol(PlotContext* ctx, int n, int nx, int ny, int size) {
  // The marker itself comes with the symbol routine of the drawing kernel;
  // until it is connected, the square that the marker fills is drawn,
  // turned by the text angle like the marker.
  (void)n;
  const TextArea& t = ctx->text;
  const double r = size / 2.0;
  const double px[4] = {-r, r, r, -r};
  const double py[4] = {-r, -r, r, r};
  double x[4], y[4];
  for (int k = 0; k < 4; ++k) {
    x[k] = nx + ctx->core.nxorg + px[k] * t.xcosan + py[k] * t.xsinan;
    y[k] = ny + ctx->core.nyorg - px[k] * t.xsinan + py[k] * t.xcosan;
  }
  closed_outline(ctx, x, y, 4);
}

void text_fill_polygon(PlotContext* ctx, double* x, double* y, int n) {
  // The solid fill comes with the polygon fill of the drawing kernel (pattern
  // 16, restored afterwards); until it is connected, the outline is drawn.
  for (int i = 0; i < n; ++i) {
    x[i] += ctx->core.nxorg;
    y[i] += ctx->core.nyorg;
  }
  closed_outline(ctx, x, y, n);
}

void text_frame(PlotContext* ctx, int nx, int ny, int w, int h, int thickness, double sina, double cosa) {
  if (thickness == 0) return;
  const CoreArea& c = ctx->core;
  // A frame never needs more rectangles than the page has units.
  const double page = std::max(c.npagx, c.npagy) + 1.0;
  const int count = std::max(1, qqnint(std::min(std::fabs(static_cast<double>(thickness)) * c.xunit, page)));
  const double x0 = static_cast<double>(nx) + c.nxorg;
  const double y0 = static_cast<double>(ny) + c.nyorg;
  const double w1 = w - 1.0, h1 = h - 1.0;
  for (int k = 0; k < count; ++k) {
    const double o = thickness > 0 ? k : -k;
    const double px[4] = {-o, w1 + o, w1 + o, -o};
    const double py[4] = {-o, -o, h1 + o, h1 + o};
    double x[4], y[4];
    for (int i = 0; i < 4; ++i) {
      x[i] = x0 + px[i] * cosa + py[i] * sina;
      y[i] = y0 - px[i] * sina + py[i] * cosa;
    }
    closed_outline(ctx, x, y, 4);
  }
}

}  // namespace talvek
