// The least-squares line of linfit, drawn with the points as a curve.
#include <cmath>

#include "core/core.h"
#include "plots/curves.h"
#include "talvek.h"

using namespace talvek;

extern "C" void linfit(const double* x, const double* y, int n, double* a, double* b, double* r,
                       const char* mode) {
  PlotContext* ctx = qqlevl(0, 3, "linfit");
  if (!ctx) return;
  const int imode = qqkeyw(ctx, "NONE+ALL +LINE", 3, mode);
  if (imode == 0) return;
  if (n < 2 || !x || !y) {
    qqwint(ctx, 2, n);
    return;
  }
  // Drawing the points and the line needs an axis system.
  if (imode > 1 && !qqlevl(2, 3, "linfit")) return;

  double sx = 0.0, sy = 0.0;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
  }
  const double xm = sx / n, ym = sy / n;
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  for (int i = 0; i < n; ++i) {
    const double dx = x[i] - xm, dy = y[i] - ym;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // All x equal leaves no slope; all y equal a horizontal line without a
  // correlation: both give slope 0 through the mean and correlation 0.
  const double slope = sxx > 0.0 ? sxy / sxx : 0.0;
  const double corr = (sxx > 0.0 && syy > 0.0) ? sxy / (std::sqrt(syy) * std::sqrt(sxx)) : 0.0;
  const double intercept = ym - slope * xm;
  if (a) *a = slope;
  if (b) *b = intercept;
  if (r) *r = corr;
  if (imode == 1) return;
  // ALL: the points as symbols only; ALL and LINE: the fitted line from the
  // first to the last point given, as a curve without symbols.
  PlotsArea& p = ctx->plots;
  const int saved = p.nincmk;
  if (imode == 2) {
    p.nincmk = -1;
    qqcurv(ctx, x, y, n);
  }
  const double lx[2] = {x[0], x[n - 1]};
  const double ly[2] = {slope * x[0] + intercept, slope * x[n - 1] + intercept};
  p.nincmk = 0;
  qqcurv(ctx, lx, ly, 2);
  p.nincmk = saved;
}
