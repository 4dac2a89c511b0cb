// Clipping of a closed polygon at one straight edge (one stage of a
// polygon clipper).
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "core/numeric.h"
#include "talvek.h"

namespace talvek {

int qqplin(double x, double y, double xv, int edge) {
  switch (edge) {
    case 1: return y <= xv ? 1 : 0;  // TOP
    case 2: return x >= xv ? 1 : 0;  // LEFT
    case 3: return y >= xv ? 1 : 0;  // BOTT
    case 4: return x <= xv ? 1 : 0;  // RIGH
    default: return 1;
  }
}

namespace {

// Crossing of the edge with the segment from (xi, yi) towards (xp, yp),
// interpolated from the first point; a segment parallel to the edge gives
// the first point's coordinate.
void crossing(double xi, double yi, double xp, double yp, double xv, int edge, double* cx,
              double* cy) {
  if (edge == 1 || edge == 3) {
    const double d = yp - yi;
    *cx = std::fabs(d) < kEps ? xi : xi + (xv - yi) * (xp - xi) / d;
    *cy = xv;
  } else {
    const double d = xp - xi;
    *cx = xv;
    *cy = std::fabs(d) < kEps ? yi : yi + (xv - xi) * (yp - yi) / d;
  }
}

}  // namespace

int qqpcls(const double* x, const double* y, int n, double* xout, double* yout, int nmax, double xv, int edge) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const int p = i == 0 ? n - 1 : i - 1;
    const bool in_i = qqplin(x[i], y[i], xv, edge) != 0;
    const bool in_p = qqplin(x[p], y[p], xv, edge) != 0;
    if (in_i != in_p) {
      if (m >= nmax) return -1;
      crossing(x[i], y[i], x[p], y[p], xv, edge, &xout[m], &yout[m]);
      ++m;
    }
    if (in_i) {
      if (m >= nmax) return -1;
      xout[m] = x[i];
      yout[m] = y[i];
      ++m;
    }
  }
  return m;
}

}  // namespace talvek

using namespace talvek;

extern "C" int polclp(const double* x, const double* y, int n, double* xout, double* yout,
                      int nmax, double xv, const char* edge) {
  PlotContext* ctx = qqlevl(0, 3, "polclp");
  if (!ctx) return 0;
  const int e = qqkeyw(ctx, "TOP +LEFT+BOTT+RIGH", 4, edge);
  if (e == 0) return 0;
  if (n < 1 || nmax < 1) {
    qqwint(ctx, 2, n < 1 ? n : nmax);
    return 0;
  }
  if (!x || !y || !xout || !yout) {
    qqwarn(ctx, 2);
    return 0;
  }
  const int m = qqpcls(x, y, n, xout, yout, nmax, xv, e);
  if (m < 0) {
    qqwmsg(ctx, 112, "Too many points");
    return 0;
  }
  return m;
}
