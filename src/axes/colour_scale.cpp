// The colour scale of colour-coded plots: a z range mapped onto the colour
// range nclrn1..nclrn2 of the colour table, with the under and over colours
// outside it; the coloured cells and rectangles that colour plots draw, their
// point check and cell sizes; the cell counts of autres, and the public
// conversions of z values to colours (nzposn, colray).
#include <algorithm>
#include <climits>
#include <cmath>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "talvek.h"

namespace talvek {

void qqzscl(PlotContext* ctx, double zmin, double zmax) {
  AxisArea& x = ctx->axes;
  const DrawArea& d = ctx->draw;
  x.xzbar[0] = zmin;
  x.xzbar[1] = zmax;
  double lo = zmin, hi = zmax;
  if (x.axis[2].lent.nlog) {
    if (x.nautsc[2]) {
      lo = x.xautsc[0][2];
      hi = x.xautsc[1][2];
    } else {
      lo = std::pow(10.0, zmin);
      hi = std::pow(10.0, zmax);
    }
  }
  x.xvalrg[2][0] = std::min(lo, hi);
  x.xvalrg[2][1] = std::max(lo, hi);
  const double range = zmax - zmin;
  // An empty range (or one that is not a number) maps every value in it
  // onto the first colour.
  if (!std::isfinite(range) || std::fabs(range) < ctx->core.xeps)
    x.xzfac = 0.0;
  else
    x.xzfac = (d.nclrn2 - d.nclrn1 + 1) / range;
}

void qqzsnp(const PlotContext* ctx, ZScale* s) {
  const AxisArea& x = ctx->axes;
  const DrawArea& d = ctx->draw;
  const bool ascending = x.xzbar[1] > x.xzbar[0];
  s->lo = x.xvalrg[2][0];
  s->hi = x.xvalrg[2][1];
  s->zmin = x.xzbar[0];
  s->fac = x.xzfac;
  s->below = ascending ? d.nclrlo : d.nclrhi;
  s->above = ascending ? d.nclrhi : d.nclrlo;
  // A value that is not a number has no place on the scale.
  s->nan = d.nclrlo;
  s->n1 = d.nclrn1;
  // The upper limit itself takes the last colour; rounding never leaves
  // the colour range.
  s->first = std::min(d.nclrn1, d.nclrn2);
  s->last = std::max(d.nclrn1, d.nclrn2);
  s->log = x.axis[2].lent.nlog != 0;
}

int qqzclr(PlotContext* ctx, double z) {
  ZScale s;
  qqzsnp(ctx, &s);
  return qqzcol(s, z);
}

int qqchxy(PlotContext* ctx, double x, double y) {
  CoreArea& c = ctx->core;
  const AxisArea& a = ctx->axes;
  if (ctx->text.nnanck == 1) {
    if (std::isnan(x)) {
      ++c.nnan;
      return 1;
    }
    if (std::isnan(y)) {
      ++c.nnan;
      return 2;
    }
  }
  int result = 0;
  if (x < a.xvalrg[0][0] || x > a.xvalrg[0][1])
    result = 1;
  else if (y < a.xvalrg[1][0] || y > a.xvalrg[1][1])
    result = 2;
  if (result != 0 && c.nchek == 1 && c.nmsgun != 0) qqoutm(ctx, x, y);
  return result;
}

void qqzrec(PlotContext* ctx, double x, double y, double z, int nw, int nh) {
  if (qqchxy(ctx, x, y) != 0) return;
  const int colour = qqzclr(ctx, z);
  if (ctx->axes.nnobgd == 1 && colour == ctx->draw.nclrlo) return;
  double xp = 0.0, yp = 0.0;
  qqpos2(ctx, x, y, &xp, &yp);
  // Coordinates that are not numbers (NaN checking off) have no cell.
  if (!std::isfinite(xp) || !std::isfinite(yp)) return;
  if (ctx->plots.ncrvmd == 2 && qqdflg(ctx, kDcPixels)) {
    // One pixel: the rectangle of a single point.
    qqfrec(ctx, xp, yp, xp, yp, colour);
    return;
  }
  qqfrec(ctx, xp - nw / 2.0, yp - nh / 2.0, xp + nw / 2.0, yp + nh / 2.0, colour);
}

void qqzbox(PlotContext* ctx, double x1, double y1, double x2, double y2, double z) {
  if (ctx->text.nnanck == 1 && std::isnan(z)) {
    ++ctx->core.nnan;
    return;
  }
  const int colour = qqzclr(ctx, z);
  if (ctx->axes.nnobgd == 1 && colour == ctx->draw.nclrlo) return;
  double px1 = qqaxpl(ctx, x1, 0), px2 = qqaxpl(ctx, x2, 0);
  double py1 = qqaxpl(ctx, y1, 1), py2 = qqaxpl(ctx, y2, 1);
  // Corners without a plot position (values <= 0 on logarithmic axes, or
  // not numbers) give no rectangle.
  if (!std::isfinite(px1) || !std::isfinite(px2) || !std::isfinite(py1) || !std::isfinite(py2)) return;
  if (px1 > px2) std::swap(px1, px2);
  if (py1 > py2) std::swap(py1, py2);
  qqfrec(ctx, px1, py1, px2, py2, colour);
}

void qqpxst(PlotContext* ctx, int* sx, int* sy, int n, int m, int npx, int npy) {
  auto size = [](int np, int count) {
    const double s = std::ceil((np - 1.0) / std::max(count - 1, 1));
    return std::clamp(qqtrun(s), 1, kGeomLimit);
  };
  *sx = size(npx, n);
  *sy = size(npy, m);
  if (!qqdflg(ctx, kDcScreen)) {
    ++*sx;
    ++*sy;
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void autres(int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 3, "autres");
  if (!ctx) return;
  AxisArea& x = ctx->axes;
  if (nx == 0 && ny == 0) {
    x.nautrs = 2;
    return;
  }
  int mode = 1;
  if (nx < 0)
    mode = ny < 0 ? 3 : 4;
  else if (ny < 0)
    mode = 5;
  // The magnitudes, without overflow for the most negative int.
  const int64_t ax = nx < 0 ? -static_cast<int64_t>(nx) : nx;
  const int64_t ay = ny < 0 ? -static_cast<int64_t>(ny) : ny;
  if (ax < 2 || ax > 10000) {
    qqwint(ctx, 2, nx);
    return;
  }
  if (ay < 2 || ay > 10000) {
    qqwint(ctx, 2, ny);
    return;
  }
  x.nautrs = mode;
  x.nautnc[0] = static_cast<int32_t>(ax);
  x.nautnc[1] = static_cast<int32_t>(ay);
  if (ctx->core.nlevel >= 2) qqpxst(ctx, &x.nres[0], &x.nres[1], x.nautnc[0], x.nautnc[1], x.naxlnx, x.naxlny);
}

extern "C" int nzposn(double z) {
  PlotContext* ctx = qqlevl(3, 3, "nzposn");
  return ctx ? qqzclr(ctx, z) : 0;
}

extern "C" void colray(const double* z, int* ncol, int n) {
  PlotContext* ctx = qqlevl(3, 3, "colray");
  if (!ctx || n <= 0 || !z || !ncol) return;
  for (int i = 0; i < n; ++i) ncol[i] = qqzclr(ctx, z[i]);
}
