// Simple figures in plot coordinates: circles, rectangles, points, ring
// sectors, the page fill, and the geometry of circles and Bezier curves.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "talvek.h"

namespace talvek {

namespace {

// Room for a full ring at one point per degree: each arc takes at most 361 stepped points plus its
// exact end point, so 2 * 362 = 724 fit.
constexpr int kSectorPoints = 800;

// The sector as a polygon of at most 800 points around (x, y) (plot
// coordinates without the origin offset), filled solid in the colour.
void sector_polygon(PlotContext* ctx, double x, double y, int r1, int r2, double a1, double a2, int colour) {
  // One block holds both coordinate arrays, py being its second half, so the single qqfree(px) at
  // the end releases both.
  double* px = static_cast<double*>(qqcall(2 * kSectorPoints, sizeof(double)));
  if (!px) {
    qqwarn(ctx, 53);
    return;
  }
  double* py = px + kSectorPoints;
  const double step = kDegToRad;
  const double s = a1 * kDegToRad;
  // The sweep is cut to one turn: 30 to 500 degrees ends at 390.
  const double e = (a2 - a1 > 360.0 ? a1 + 360.0 : a2) * kDegToRad;
  int n = 0;
  // Outer arc in whole degrees from the start angle. The end angle is added separately after the
  // loop, so a sweep from 0 to 2.5 gets points at 0, 1, 2 and 2.5. Sine is subtracted because page
  // y runs downwards.
  for (int k = 0; n < kSectorPoints; ++k) {
    const double t = s + k * step;
    if (t > e) break;
    px[n] = x + std::cos(t) * r2;
    py[n++] = y - std::sin(t) * r2;
  }
  if (n < kSectorPoints) {
    px[n] = x + std::cos(e) * r2;
    py[n++] = y - std::sin(e) * r2;
  }
  // The inner arc runs back from the end angle to the start, so that the outline goes round the
  // ring without crossing itself. With an inner radius of 0 the centre point alone closes the pie.
  if (r1 > 0) {
    for (int k = 0; n < kSectorPoints; ++k) {
      const double t = e - k * step;
      if (t < s) break;
      px[n] = x + std::cos(t) * r1;
      py[n++] = y - std::sin(t) * r1;
    }
    if (n < kSectorPoints) {
      px[n] = x + std::cos(s) * r1;
      py[n++] = y - std::sin(s) * r1;
    }
  } else if (n < kSectorPoints) {
    px[n] = x;
    py[n++] = y;
  }
  DrawArea& d = ctx->draw;
  const int saved_pattern = d.npat, saved_colour = d.nclr;
  if (saved_pattern != kSolidPattern) qqpatn(ctx, kSolidPattern);
  qqsclr(ctx, colour);
  qqfpol(ctx, px, py, n);
  if (saved_pattern != kSolidPattern) qqpatn(ctx, saved_pattern);
  qqsclr(ctx, saved_colour);
  qqfree(px);
}

}  // namespace

void qqrect(PlotContext* ctx, int nx, int ny, int nw, int nh) {
  // The far corner in 64 bits, then within the int range (a corner beyond
  // it lies far off the page either way).
  auto corner = [](int a, int w) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + w - 1, INT32_MIN, INT32_MAX));
  };
  // Corners are inclusive: nx 100 with nw 50 gives 149.
  const int x2 = corner(nx, nw), y2 = corner(ny, nh);
  const int px[4] = {nx, x2, x2, nx};
  const int py[4] = {ny, ny, y2, y2};
  qqarea(ctx, px, py, 4);
}

}  // namespace talvek

using namespace talvek;

extern "C" void circle(int nx, int ny, int nr) {
  PlotContext* ctx = qqlevl(1, 3, "circle");
  if (!ctx) return;
  qqarcp(ctx, nx, qqypag(ctx, ny), nr, nr, 0.0, 360.0, 0.0, 1, 0);
}

extern "C" void circ3p(double x1, double y1, double x2, double y2, double x3, double y3, double* xm, double* ym,
                       double* r) {
  PlotContext* ctx = qqlevl(0, 3, "circ3p");
  if (!ctx) return;
  // Works relative to the first point: the centre offset (u, v) solves 2(ua + vb) = p and 2(uc +
  // vd) = q. For (0,0), (2,0), (0,2) det is 4, p and q are 4, and the centre is (1, 1) with radius
  // sqrt(2).
  const double a = x2 - x1, b = y2 - y1, c = x3 - x1, d = y3 - y1;
  const double det = d * a - c * b;
  // Coinciding points also end here, as they make det 0; the outputs are then left unchanged.
  if (std::fabs(det) < kEps) {
    qqcmsg(ctx, "Points are collinear");
    qqwarn(ctx, 102);
    return;
  }
  const double s = 0.5 / det, p = b * b + a * a, q = d * d + c * c;
  const double u = (p * d - q * b) * s, v = (q * a - p * c) * s;
  if (r) *r = std::sqrt(u * u + v * v);
  if (xm) *xm = x1 + u;
  if (ym) *ym = y1 + v;
}

extern "C" void circsp(int n) {
  PlotContext* ctx = qqpctx("circsp");
  if (qqrang(ctx, n, 1, 10000)) return;
  ctx->draw.xcirsp = n;
}

extern "C" void rectan(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqlevl(1, 3, "rectan");
  if (!ctx) return;
  if (nw == 0 || nh == 0) {
    qqwint(ctx, 2, nw == 0 ? nw : nh);
    return;
  }
  qqrect(ctx, nx, ny, nw, nh);
}

extern "C" void recfll(int nx, int ny, int nw, int nh, int colour) {
  PlotContext* ctx = qqlevl(1, 3, "recfll");
  if (!ctx) return;
  const double y = qqypag(ctx, ny);
  qqfrec(ctx, nx, y, static_cast<double>(nx) + nw - 1.0, y + nh - 1.0, colour);
  qqsclr(ctx, ctx->draw.nclr);
}

extern "C" void point(int nx, int ny, int nb, int nh, int colour) {
  PlotContext* ctx = qqlevl(1, 3, "point");
  if (!ctx) return;
  const double x = nx, y = qqypag(ctx, ny);
  // Centred on the position, with halves kept: nb 5 at x 100 spans 97.5 to 102.5.
  qqfrec(ctx, x - nb / 2.0, y - nh / 2.0, x + nb / 2.0, y + nh / 2.0, colour);
  qqsclr(ctx, ctx->draw.nclr);
}

extern "C" void sector(int nx, int ny, int nr1, int nr2, double a1, double a2, int colour) {
  PlotContext* ctx = qqlevl(1, 3, "sector");
  if (!ctx) return;
  if (nr2 < 1) {
    qqwint(ctx, 51, nr2);
    // A negative inner radius is reported as well before returning, so both bad radii give their
    // warnings in one call.
    if (nr1 >= 0) return;
  }
  if (nr1 < 0) {
    qqwint(ctx, 1, nr1);
    return;
  }
  // Angles that are not numbers, or so large that a degree is below their
  // precision, cannot be drawn.
  if (!(std::fabs(a1) < 1e9) || !(std::fabs(a2) < 1e9)) {
    qqwarn(ctx, 2);
    return;
  }
  // The end angle must exceed the start: a sector across 0 degrees is given as 350 to 370, not 350
  // to 10.
  if (a2 - a1 < ctx->core.xeps) {
    qqwarn(ctx, 8);
    return;
  }
  if (nr2 < nr1) {
    qqwarn(ctx, 7);
    return;
  }
  const double x = nx, y = qqypag(ctx, ny);
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->sector)
    ops->sector(ctx, x + ctx->core.nxorg, y + ctx->core.nyorg, nr1, nr2, a1, a2, colour);
  else
    sector_polygon(ctx, x, y, nr1, nr2, a1, a2, colour);
}

extern "C" void bezier(const double* x, const double* y, int n, double* xp, double* yp, int np) {
  PlotContext* ctx = qqlevl(0, 3, "bezier");
  if (!ctx) return;
  // The upper limit of 21 control points is the size of bx and by below.
  if (qqrang(ctx, n, 2, 21) || qqrang(ctx, np, 2, 32000) || !x || !y || !xp || !yp) return;
  xp[0] = x[0];
  yp[0] = y[0];
  xp[np - 1] = x[n - 1];
  yp[np - 1] = y[n - 1];
  double bx[21], by[21];
  for (int k = 1; k < np - 1; ++k) {
    const double t = static_cast<double>(k) / (np - 1);
    for (int j = 0; j < n; ++j) {
      // Refilled for every curve point because the reduction overwrites it. The output arrays must
      // therefore not overlap x and y, which are read again each time.
      bx[j] = x[j];
      by[j] = y[j];
    }
    // De Casteljau reduction in place: each pass blends neighbours and leaves one value fewer,
    // until index 0 holds the curve point. Values 0, 10, 0 at t = 0.5 become 5, 5 and then 5. Here
    // j must ascend, since each step needs the still unblended value at j + 1.
    for (int m = n - 1; m > 0; --m)
      for (int j = 0; j < m; ++j) {
        bx[j] += t * (bx[j + 1] - bx[j]);
        by[j] += t * (by[j + 1] - by[j]);
      }
    xp[k] = bx[0];
    yp[k] = by[0];
  }
}

extern "C" void pagfll(int colour) {
  PlotContext* ctx = qqlevl(1, 3, "pagfll");
  if (!ctx) return;
  if (colour < 0) {
    qqwint(ctx, 2, colour);
    return;
  }
  // The whole page, wherever the origin was moved.
  const CoreArea& c = ctx->core;
  // Subtracting the origin gives the page borders in plot coordinates: with an origin of 200 on a
  // page 2970 wide, x runs from -200 to 2770.
  qqfrec(ctx, -c.nxorg, -c.nyorg, static_cast<double>(c.npagx) - c.nxorg, static_cast<double>(c.npagy) - c.nyorg,
         colour);
  qqsclr(ctx, ctx->draw.nclr);
}
