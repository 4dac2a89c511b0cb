// The position transform from user to plot coordinates for every kind of
// axis system (rectangular, logarithmic, polar, Smith chart, the map
// projections and the user map projection), the Smith-chart reflection
// coefficients and lengths in polar and Smith systems. The user map
// projection is the projection callback of the pixel device record
// (pixels/callbacks.h).
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/core.h"
#include "pixels/callbacks.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr double kPole = 1e-35;  // below this a Smith-chart division has no value
constexpr double kFar = 1e35;    // the value given in place of infinity

// A plot coordinate cut to -1e6 .. 1e6; NaN stays NaN.
double bounded(double v) { return std::clamp(v, -1.0e6, 1.0e6); }

// One user value of axis i (0 X, 1 Y) as the value its scaling counts in:
// log10 on a logarithmic axis, the neglog substitute for values <= 0.
double scaled(const AxisArea& a, double v, int i) {
  if (!a.axis[i].lent.nlog) return v;
  if (v <= 0 && a.nneglg == 1) return a.xneglg;
  return std::log10(v);
}

// The transform of every system kind; maps = false leaves the map branch
// out (qqrel2).
void transform(PlotContext* ctx, double x, double y, double* xp, double* yp, bool maps) {
  const AxisArea& a = ctx->axes;
  const double fx = a.xaxfac[0], fy = a.xaxfac[1], x0 = a.xaxofs[0], y0 = a.xaxofs[1];
  const double pi = ctx->core.xpi;
  if (a.naxtyp == 1) {
    const double r = x * fx;
    const double turn = a.npolzr * pi * 0.5;
    const double phi = a.npoldr == 1 ? turn + (2.0 * pi - y) : turn + y;
    *xp = std::cos(phi) * r + a.naxorg[0];
    *yp = a.naxorg[1] - std::sin(phi) * r;
    return;
  }
  if (a.naxtyp == 4) {
    double gx = 0.0, gy = 0.0;
    qqgrco(ctx, x, y, &gx, &gy);
    *xp = (gx + 1.0) * fx + x0;
    *yp = y0 - (gy + 1.0) * fy;
    return;
  }
  if (maps && a.nproj != 0 && (a.naxtyp == 2 || a.naxtyp == 3)) {
    if (a.nproj == 100) {
      double u = x, v = y;
      qqcbkc(ctx, &u, &v);
      *xp = x0 + u;
      *yp = y0 - v;
      return;
    }
    if (a.nproj >= 1 && a.nproj <= 39) {
      qqmpos(ctx, x, y, xp, yp);
      return;
    }
  }
  *xp = bounded((scaled(a, x, 0) - a.xaxscx[0]) * fx + x0);
  *yp = bounded(y0 - (scaled(a, y, 1) - a.xaxscy[0]) * fy);
}

}  // namespace

void qqpos2(PlotContext* ctx, double x, double y, double* xp, double* yp) { transform(ctx, x, y, xp, yp, true); }

void qqpos2n(PlotContext* ctx, const double* x, const double* y, int n, double* xp, double* yp) {
  if (!qqpsep(ctx)) {
    for (int i = 0; i < n; ++i) transform(ctx, x[i], y[i], &xp[i], &yp[i], true);
    return;
  }
  // Plot x from user x and plot y from user y, each in a loop of its own
  // with the axis settings read once.
  const AxisArea& a = ctx->axes;
  const double fx = a.xaxfac[0], fy = a.xaxfac[1], x0 = a.xaxofs[0], y0 = a.xaxofs[1];
  const double sx = a.xaxscx[0], sy = a.xaxscy[0];
  if (a.axis[0].lent.nlog) {
    for (int i = 0; i < n; ++i) xp[i] = bounded((scaled(a, x[i], 0) - sx) * fx + x0);
  } else {
    for (int i = 0; i < n; ++i) xp[i] = bounded((x[i] - sx) * fx + x0);
  }
  if (a.axis[1].lent.nlog) {
    for (int i = 0; i < n; ++i) yp[i] = bounded(y0 - (scaled(a, y[i], 1) - sy) * fy);
  } else {
    for (int i = 0; i < n; ++i) yp[i] = bounded(y0 - (y[i] - sy) * fy);
  }
}

void qqrel2(PlotContext* ctx, double x, double y, double* xp, double* yp) { transform(ctx, x, y, xp, yp, false); }

bool qqpsep(const PlotContext* ctx) {
  const AxisArea& a = ctx->axes;
  if (a.naxtyp == 1 || a.naxtyp == 4) return false;
  return !(a.nproj != 0 && (a.naxtyp == 2 || a.naxtyp == 3));
}

int qqrlen(PlotContext* ctx, double length) {
  const AxisArea& a = ctx->axes;
  if (a.naxtyp == 4) {
    double x1 = 0.0, y1 = 0.0, x0 = 0.0, y0 = 0.0;
    qqpos2(ctx, length, 0.0, &x1, &y1);
    qqpos2(ctx, 0.0, 0.0, &x0, &y0);
    return qqtrun(std::fabs(x1 - x0) + 0.5);
  }
  if (a.naxtyp == 1) return qqtrun(std::fabs(length * a.xaxfac[0]) + 0.5);
  return 0;
}

void qqgrco(const PlotContext* ctx, double re, double im, double* x, double* y) {
  if (ctx->axes.naxsym == 1) {
    const double q = re * re + im * im;
    if (q < kPole) {
      *x = 1.0;
      *y = 0.0;
      return;
    }
    re = re / q;
    im = -im / q;
  }
  const double d = (re + 1.0) * (re + 1.0) + im * im;
  if (d < kPole) {
    *x = -1.0;
    *y = 0.0;
    return;
  }
  *x = ((re - 1.0) * (re + 1.0) + im * im) / d;
  *y = 2.0 * im / d;
}

void qqgico(const PlotContext* ctx, double x, double y, double* re, double* im) {
  const double d = (1.0 - x) * (1.0 - x) + y * y;
  if (d < kPole) {
    *re = kFar;
    *im = 0.0;
    return;
  }
  double r = ((1.0 - x) * (1.0 + x) - y * y) / d, i = 2.0 * y / d;
  if (ctx->axes.naxsym == 1) {
    const double q = r * r + i * i;
    if (q < kPole) {
      r = kFar;
      i = 0.0;
    } else {
      r = r / q;
      i = -i / q;
    }
  }
  *re = r;
  *im = i;
}

}  // namespace talvek

using namespace talvek;

extern "C" void pos2pt(double x, double y, double* xp, double* yp) {
  PlotContext* ctx = qqgctx();
  if (!ctx) {
    // Without a context there is no axis system to convert in.
    *xp = 0.0;
    *yp = 0.0;
    return;
  }
  qqpos2(ctx, x, y, xp, yp);
  const CoreArea& c = ctx->core;
  if (c.npgorg == 1 && c.nnoflp != 1) *yp = c.npagy - *yp;
}

extern "C" void getrco(double re, double im, double* x, double* y) {
  PlotContext* ctx = qqlevl(1, 3, "getrco");
  if (ctx) qqgrco(ctx, re, im, x, y);
}

extern "C" void getico(double x, double y, double* re, double* im) {
  PlotContext* ctx = qqlevl(1, 3, "getico");
  if (ctx) qqgico(ctx, x, y, re, im);
}
