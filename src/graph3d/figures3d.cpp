// Simple figures inside a 3-D axis system: the edges of the axis box,
// shaded cuboids and pyramids, and the conversion of user points to box
// and plot coordinates.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/patterns.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

// Each entry point first passes the level 3 check in qqlevl. The shaded figures then turn their
// centre into box coordinates with qqubox and their sizes into box lengths, and draw a back pass,
// a front pass or both as nsurvs selects. The fill pattern is shared plot state, so select_fill
// and restore_fill must bracket those passes. The box outline goes through the 3-D pen instead,
// and the point conversions only compute.
constexpr int kSolidFill = 16;

// Length in box units of an extent of user units along axis i.
double box_length(const PlotContext* ctx, int i, double extent) {
  const Graph3dArea& g = ctx->g3d;
  const double span = g.xax3d[i][1] - g.xax3d[i][0];
  // A result of 0 makes the callers' size tests drop the figure.
  if (span == 0.0 || !std::isfinite(extent)) return 0.0;
  // With limits 0 to 10 and a box length of 2, an extent of 3 or -3 gives 0.6.
  return std::fabs(extent * g.xbox3d[i] / span);
}

// The solid fill while the figure is drawn, unless a z-buffer or image
// mode paints the faces itself; returns the pattern to restore.
int select_fill(PlotContext* ctx) {
  const int pattern = ctx->draw.npat;
  if (ctx->core.nimgon == 0 && pattern != kSolidFill) qqpatn(ctx, kSolidFill);
  return pattern;
}

void restore_fill(PlotContext* ctx, int pattern) {
  if (ctx->draw.npat != pattern) qqpatn(ctx, pattern);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void box3d(void) {
  PlotContext* ctx = qqlevl(3, 3, "box3d");
  if (!ctx) return;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  Graph3dArea& g = ctx->g3d;
  const uint8_t transformed = g.ntr3on;
  // qqmov3 and qqdrw3 apply the user transformation, which would move the outline off the axis
  // box, so it is switched off until the edges are drawn.
  g.ntr3on = 0;
  const int colour = ctx->draw.nclr;
  const double hx = g.xbox3d[0] / 2, hy = g.xbox3d[1] / 2, hz = g.xbox3d[2] / 2;
  qqmov3(ctx, -hx, -hy, -hz);
  // One pen stroke covers nine edges: four at the bottom, one vertical, four at the top. The three
  // remaining verticals follow as separate moves and draws.
  const double ring[9][3] = {{hx, -hy, -hz}, {hx, hy, -hz},  {-hx, hy, -hz}, {-hx, -hy, -hz}, {-hx, -hy, hz},
                             {hx, -hy, hz},  {hx, hy, hz},   {-hx, hy, hz},  {-hx, -hy, hz}};
  for (const auto& p : ring) qqdrw3(ctx, p[0], p[1], p[2]);
  const double edges[3][2][3] = {{{hx, -hy, hz}, {hx, -hy, -hz}},
                                 {{hx, hy, -hz}, {hx, hy, hz}},
                                 {{-hx, hy, hz}, {-hx, hy, -hz}}};
  for (const auto& e : edges) {
    qqmov3(ctx, e[0][0], e[0][1], e[0][2]);
    qqdrw3(ctx, e[1][0], e[1][1], e[1][2]);
  }
  g.ntr3on = transformed;
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

extern "C" void quad3d(double xm, double ym, double zm, double xl, double yl, double zl) {
  PlotContext* ctx = qqlevl(3, 3, "quad3d");
  if (!ctx || qqzbck(ctx, 1) != 0) return;
  double xc = 0.0, yc = 0.0, zc = 0.0;
  qqubox(ctx, xm, ym, zm, &xc, &yc, &zc);
  const double lx = box_length(ctx, 0, xl), ly = box_length(ctx, 1, yl), lz = box_length(ctx, 2, zl);
  const double eps = ctx->core.xeps;
  // The negated comparisons also reject NaN.
  if (!(lx >= eps) || !(ly >= eps) || !(lz >= eps)) return;
  const int pattern = select_fill(ctx);
  const int side = ctx->g3d.nsurvs;
  if (side == 2 || side == 3) {
    // qqswfb exchanges front and back attributes, so the second call after the pass puts them
    // back.
    qqswfb(ctx);
    qqbox3(ctx, xc, yc, zc, lx, ly, lz, 1);
    qqswfb(ctx);
  }
  if (side != 2) qqbox3(ctx, xc, yc, zc, lx, ly, lz, 0);
  restore_fill(ctx, pattern);
}

extern "C" void pyra3d(double xm, double ym, double zm, double xl, double h1, double h2, int n) {
  PlotContext* ctx = qqlevl(3, 3, "pyra3d");
  if (!ctx) return;
  if (n != 3 && n != 4) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqzbck(ctx, 1) != 0) return;
  double xc = 0.0, yc = 0.0, zc = 0.0;
  qqubox(ctx, xm, ym, zm, &xc, &yc, &zc);
  const double side = box_length(ctx, 0, xl);
  double low = box_length(ctx, 2, h1), high = box_length(ctx, 2, h2);
  // Heights of 5 and 2 in box units, in either order, give a pyramid of height 5 cut at 2; equal
  // heights leave it whole.
  if (low > high) std::swap(low, high);
  const double eps = ctx->core.xeps;
  if (!(side >= eps) || !(high >= eps)) return;
  const int pattern = select_fill(ctx);
  const int visible = ctx->g3d.nsurvs;
  if (visible != 1) {
    qqswfb(ctx);
    qqpyr3(ctx, xc, yc, zc, side, low, high, n, 1);
    qqswfb(ctx);
  }
  if (visible != 2) qqpyr3(ctx, xc, yc, zc, side, low, high, n, 0);
  restore_fill(ctx, pattern);
}

extern "C" void pos3pt(double x, double y, double z, double* xa, double* ya, double* za) {
  // These zeros are what the caller receives when the level check fails.
  double a[3] = {0.0, 0.0, 0.0};
  PlotContext* ctx = qqlevl(3, 3, "pos3pt");
  if (ctx) qqpos3(ctx, x, y, z, &a[0], &a[1], &a[2]);
  if (xa) *xa = a[0];
  if (ya) *ya = a[1];
  if (za) *za = a[2];
}

extern "C" void rel3pt(double x, double y, double z, double* xp, double* yp) {
  double p[2] = {0.0, 0.0};
  PlotContext* ctx = qqlevl(3, 3, "rel3pt");
  if (ctx) {
    double a[3];
    qqpos3(ctx, x, y, z, &a[0], &a[1], &a[2]);
    // The result has no page-origin flip, unlike that of x3drel and y3drel.
    qqabs3(ctx, a[0], a[1], a[2], &p[0], &p[1]);
  }
  if (xp) *xp = p[0];
  if (yp) *yp = p[1];
}
