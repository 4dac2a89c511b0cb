// The checks of data against logarithmic axes and the axis scaling, and
// error bars. The clipping to the axis area is the pen's (draw/clipping.h).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

int qqchlg(PlotContext* ctx, const double* x, const double* y, int n) {
  const AxisArea& a = ctx->axes;
  int count = 0;
  const double* arrays[2] = {x, y};
  for (int k = 0; k < 2; ++k) {
    if (!a.axis[k].lent.nlog || a.nneglg == 1) continue;
    for (int i = 0; i < n; ++i) {
      if (arrays[k][i] <= 0) {
        qqwarn(ctx, 27);
        ++count;
        break;
      }
    }
  }
  return count;
}

int qqchl1(PlotContext* ctx, const double* v, int n, int axis) {
  const AxisArea& a = ctx->axes;
  if (axis < 1 || axis > 3 || !a.axis[axis - 1].lent.nlog || a.nneglg == 1 || n < 1) return 0;
  for (int i = 0; i < n; ++i) {
    if (v[i] <= 0) {
      qqwarn(ctx, 27);
      return 1;
    }
  }
  return 0;
}

void qqrng2(PlotContext* ctx, const double* x, const double* y, int n) {
  CoreArea& c = ctx->core;
  const AxisArea& a = ctx->axes;
  if (ctx->text.nnanck == 1) {
    int nan = 0;
    for (int i = 0; i < n; ++i) nan += std::isnan(x[i]) | std::isnan(y[i]);
    c.nnan += nan;
  }
  if (!c.nchek || c.nmsgun == 0 || a.naxtyp == 1) return;
  if (a.naxtyp != 4) {
    // The common case, a block of points at a time: most blocks lie
    // wholly inside the scaling and need no second look.
    const double x1 = a.xvalrg[0][0], x2 = a.xvalrg[0][1], y1 = a.xvalrg[1][0], y2 = a.xvalrg[1][1];
    auto out = [&](int i) { return (x[i] < x1) | (x[i] > x2) | (y[i] < y1) | (y[i] > y2); };
    constexpr int kBlock = 64;
    for (int first = 0; first < n; first += kBlock) {
      const int end = std::min(n, first + kBlock);
      // A flag kept as a double, so that the compiler vectorises the test.
      double any = 0.0;
      for (int i = first; i < end; ++i) any = out(i) ? 1.0 : any;
      if (any == 0.0) continue;
      for (int i = first; i < end; ++i)
        if (out(i)) qqoutm(ctx, x[i], y[i]);
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    bool out = false;
    if (a.naxtyp == 4) {
      // A Smith chart holds every value whose reflection coefficient
      // (z - 1)/(z + 1) lies in the unit circle, whatever its imaginary
      // part; an admittance's coefficient is the negated one, of the same
      // size. Compared without the division, so z = -1 lies outside; the
      // relative tolerance keeps points on the circle itself inside.
      const double re = x[i], im = y[i];
      const double num = (re - 1.0) * (re - 1.0) + im * im;
      const double den = (re + 1.0) * (re + 1.0) + im * im;
      out = num > den * (1.0 + 1e-9);
    } else {
      out = x[i] < a.xvalrg[0][0] || x[i] > a.xvalrg[0][1] || y[i] < a.xvalrg[1][0] || y[i] > a.xvalrg[1][1];
    }
    if (out) qqoutm(ctx, x[i], y[i]);
  }
}

void qqoutm(PlotContext* ctx, double x, double y) {
  ++ctx->core.nrange;
  char text[81];
  std::snprintf(text, sizeof text, "(%12.4e /%12.4e) out of axis scaling", x, y);
  qqwmsg(ctx, -1, text);
}

}  // namespace talvek

using namespace talvek;

extern "C" void errbar(const double* x, const double* y, const double* e1, const double* e2, int n) {
  PlotContext* ctx = qqlevl(2, 3, "errbar");
  if (!ctx) return;
  if (n < 1 || !x || !y || !e1 || !e2) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqchlg(ctx, x, y, n)) return;
  qqrng2(ctx, x, y, n);
  qqclpa(ctx, 0);
  const PlotsArea& p = ctx->plots;
  const int half = p.nhsym / 3;
  for (int i = 0; i < n; ++i) {
    double px = 0.0, py = 0.0;
    qqpos2(ctx, x[i], y[i], &px, &py);
    // A point without a plot position is left out.
    if (!std::isfinite(px) || !std::isfinite(py)) continue;
    const int nx = qqtrun(px + 0.5), ny = qqtrun(py + 0.5);
    const int colour = ctx->draw.nclr;
    if (p.nsymcl != -1) qqsclr(ctx, p.nsymcl);
    qqsymb(ctx, p.nsymb, nx, ny);
    if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
    double lx = 0.0, ly = 0.0, ux = 0.0, uy = 0.0;
    qqpos2(ctx, x[i] - e1[i], y[i] - e1[i], &lx, &ly);
    qqpos2(ctx, x[i] + e2[i], y[i] + e2[i], &ux, &uy);
    if (p.nbartp == 0) {
      if (!std::isfinite(ly) || !std::isfinite(uy)) continue;
      const int y1 = qqtrun(ly + 0.5), y2 = qqtrun(uy + 0.5);
      qqline(ctx, nx, y1, nx, y2);
      qqline(ctx, nx - half, y1, nx + half, y1);
      qqline(ctx, nx - half, y2, nx + half, y2);
    } else {
      if (!std::isfinite(lx) || !std::isfinite(ux)) continue;
      const int x1 = qqtrun(lx + 0.5), x2 = qqtrun(ux + 0.5);
      qqline(ctx, x1, ny, x2, ny);
      qqline(ctx, x1, ny - half, x1, ny + half);
      qqline(ctx, x2, ny - half, x2, ny + half);
    }
  }
  qqclpa(ctx, 1);
}
