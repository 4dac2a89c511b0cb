// The clipping of plotted data to the axis area, the checks of data
// against logarithmic axes and the axis scaling, and error bars.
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

void qqdclp(PlotContext* ctx, int x1, int y1, int x2, int y2, int reset) {
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->clip) ops->clip(ctx, x1, y1, x2, y2, reset, 0);
}

void qqclpa(PlotContext* ctx, int mode) {
  qqflsh(ctx);
  DrawArea& d = ctx->draw;
  AxisArea& x = ctx->axes;
  // The axis area of a system on a plane of the 3-D box is not where its
  // output lands on the page: nothing is clipped to it.
  if (d.nclpbr == 2 || ctx->g3d.ngrfin == 1) return;
  if (mode == 1) {
    if (d.nclpmd == 1) return;
    d.nclpcr = 0;
    std::copy(x.nclpsv, x.nclpsv + 4, d.nclpwn);
  } else {
    std::copy(d.nclpwn, d.nclpwn + 4, x.nclpsv);
    if (d.nclpmd == 1) return;
    if (d.nclpmd == 2 || x.naxtyp == 1) {
      d.nclpcr = 1;
    } else if (x.nproj >= 30 && x.nproj <= 39 && x.nmapfr == 1 && d.nclpmd == 0) {
      d.nclpcr = 1;
    } else {
      d.nclpcr = 0;
      d.nclpwn[0] = std::max(d.nclpwn[0], x.naxclp[0]);
      d.nclpwn[1] = std::max(d.nclpwn[1], x.naxclp[1]);
      d.nclpwn[2] = std::min(d.nclpwn[2], x.naxclp[2]);
      d.nclpwn[3] = std::min(d.nclpwn[3], x.naxclp[3]);
    }
  }
  // The output clips as well where it can; the axis area with the default
  // grace lies one unit inside the axis lines.
  const DeviceOps* ops = ctx->draw.pdops;
  const int margin = mode == 0 && x.ngracu == -1 ? 1 : 0;
  if (ops && ops->clip) ops->clip(ctx, d.nclpwn[0], d.nclpwn[1], d.nclpwn[2], d.nclpwn[3], mode, margin);
}

void qqclpm(PlotContext* ctx, int mode) {
  DrawArea& d = ctx->draw;
  if (d.nclpbr != 2) {
    d.nclpmd = mode;
    return;
  }
  // The saved rectangle that endgrf restores stays the one from before
  // the axis system.
  d.nclpbr = 0;
  qqclpa(ctx, 1);
  d.nclpmd = mode;
  qqclpa(ctx, 0);
  d.nclpbr = 2;
}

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

void qqrng2(PlotContext* ctx, const double* x, const double* y, int n) {
  CoreArea& c = ctx->core;
  const AxisArea& a = ctx->axes;
  if (ctx->text.nnanck == 1)
    for (int i = 0; i < n; ++i)
      if (std::isnan(x[i]) || std::isnan(y[i])) ++c.nnan;
  if (!c.nchek || c.nmsgun == 0 || a.naxtyp == 1) return;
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
