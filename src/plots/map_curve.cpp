// curvmp: a curve in longitude and latitude, its points joined by the
// connection mode of map lines and cut where the curve has gaps.
#include <cmath>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/line_style.h"
#include "draw/pen.h"
#include "plots/curves.h"
#include "talvek.h"

using namespace talvek;

// The sign of nincmk picks what is drawn: negative gives symbols alone, 0 the line alone, positive
// both, symbols first.
extern "C" void curvmp(const double* x, const double* y, int n) {
  PlotContext* ctx = qqlevl(2, 3, "curvmp");
  if (!ctx) return;
  PlotsArea& p = ctx->plots;
  DrawArea& dr = ctx->draw;
  CoreArea& c = ctx->core;
  p.nshdon = 0;
  if (n <= 0 || !x || !y) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqchlg(ctx, x, y, n)) return;
  const int saved_check = c.nchek;
  CurveAttributes attrs;
  qqcvbg(ctx, &attrs);
  qqrng2(ctx, x, y, n);
  const bool clip = !qqppsd(ctx->axes.nproj);
  if (clip) qqclpa(ctx, 0);
  // Stays 0 only while drawing; qqrng2 above still runs with the caller's value, which is put back
  // at the end.
  c.nchek = 0;

  if (p.nincmk != 0) {
    const int colour = dr.nclr;
    if (p.nsymcl != -1) qqsclr(ctx, p.nsymcl);
    // Widened before the negation, so even the smallest int gives a positive step and i += k
    // cannot overflow.
    const long long k = p.nincmk < 0 ? -static_cast<long long>(p.nincmk) : p.nincmk;
    for (long long i = 0; i < n; i += k) {
      double xp = 0.0, yp = 0.0;
      qqpos2(ctx, x[i], y[i], &xp, &yp);
      // Skips points without a finite position and keeps the rest small enough to round into an
      // int.
      if (!std::isfinite(xp) || !std::isfinite(yp) || std::fabs(xp) > 1e9 || std::fabs(yp) > 1e9) continue;
      qqsymb(ctx, p.nsymb, qqtrun(xp + 0.5), qqtrun(yp + 0.5));
    }
    if (p.nsymcl != -1) qqsclr(ctx, colour);
  }
  if (p.nincmk >= 0) {
    const double passes_d = std::floor(p.nthkcv * c.xunit + 0.5);
    const int passes = passes_d >= 1.0 ? (passes_d > 10000.0 ? 10000 : static_cast<int>(passes_d)) : 1;
    for (int t = 1; t <= passes; ++t) {
      // Passes fan out from the middle: t = 1, 2, 3, 4, 5 gives o = 0, 1, -1, 2, -2.
      const int o = (t % 2 == 0) ? t / 2 : -(t / 2);
      qqflsh(ctx);
      dr.xsegof = o / c.xunit;
      qqltrs(ctx);
      if (p.npolcv != 0) qqwarn(ctx, 14);
      qqmmov(ctx, x[0], y[0]);
      for (int i = 1; i < n; ++i) {
        // A gap moves without drawing, so x[i] starts a new piece.
        if (qqgap2(ctx, x[i - 1], x[i], y[i - 1], y[i]))
          qqmmov(ctx, x[i], y[i]);
        else
          qqmlin(ctx, x[i], y[i]);
      }
    }
    qqflsh(ctx);
    dr.xsegof = 0.0;
  }
  c.nchek = saved_check;
  qqcven(ctx, attrs);
  if (clip) qqclpa(ctx, 1);
}
