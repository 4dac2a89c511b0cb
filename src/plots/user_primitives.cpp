// Plotting in user coordinates: the rl routines give positions and lengths
// in the units of the axis system in force, convert them to plot
// coordinates and call the plot-coordinate primitive. Placed with them: the
// rounded rectangle, the ellipse outline and the pen moves with floating
// plot coordinates.
//
// Each converting routine runs in one order, which decides the messages the
// script sees: level check, logarithmic check of its points (warning 27
// ends it), out-of-scaling report, clipping to the axis area, conversion,
// drawing, restore.
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "pixels/raster.h"
#include "plots/arrows.h"
#include "raster/image_mode.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr int kRoundSides = 32000;  // largest side of a rounded rectangle
constexpr int kArcSteps = 400;      // most steps per quarter of its corners

inline int rnd(double v) { return qqtrun(v + 0.5); }

// The arc generator inside a transparency group while figures are grouped
// automatically and the alpha is below 255.
void arc(PlotContext* ctx, double xm, double ym, double r1, double r2, double a, double b, double t, int close) {
  const CoreArea& c = ctx->core;
  const bool group = c.ntprmd == 1 && c.ntpral != 255;
  if (group) qqtprs(ctx, 1);
  qqarcp(ctx, xm, ym, r1, r2, a, b, t, 1, close);
  if (group) qqtprs(ctx, 2);
}

// Level check and the logarithmic check of n points: the context, or null.
PlotContext* enter(const char* name, const double* x, const double* y, int n) {
  PlotContext* ctx = qqlevl(2, 3, name);
  if (!ctx) return nullptr;
  if (n > 0 && qqchlg(ctx, x, y, n) != 0) return nullptr;
  return ctx;
}

// Lengths in polar systems and Smith charts are radial lengths.
inline bool radial(const PlotContext* ctx) { return ctx->axes.naxtyp == 1 || ctx->axes.naxtyp == 4; }

// A length d along x from the user point (x, y), whose plot position is
// (xp, yp), in plot units.
double length_x(PlotContext* ctx, double x, double y, double d, double xp) {
  if (radial(ctx)) return qqrlen(ctx, d);
  double x2, y2;
  qqpos2(ctx, x + d, y, &x2, &y2);
  return std::fabs(x2 - xp);
}
double length_y(PlotContext* ctx, double x, double y, double d, double yp) {
  if (radial(ctx)) return qqrlen(ctx, d);
  double x2, y2;
  qqpos2(ctx, x, y + d, &x2, &y2);
  return std::fabs(y2 - yp);
}

// The arc routines: centre (xm, ym), half axes a along x and b along y in
// user units, angles and rotation in degrees.
void user_arc(PlotContext* ctx, double xm, double ym, double a, double b, bool apart, double alpha, double beta,
              double theta, int close) {
  const double cx[2] = {xm, xm};
  const double cy[2] = {ym, ym};
  qqrng2(ctx, cx, cy, 1);
  qqclpa(ctx, 0);
  double xp, yp;
  qqpos2(ctx, xm, ym, &xp, &yp);
  double ra, rb;
  if (apart) {
    ra = length_x(ctx, xm, ym, a, xp);
    rb = length_y(ctx, xm, ym, b, yp);
  } else {
    // The half axes of rlell both come from the corner (xm + a, ym + b).
    double x2, y2;
    qqpos2(ctx, xm + a, ym + b, &x2, &y2);
    ra = radial(ctx) ? qqrlen(ctx, a) : std::fabs(x2 - xp);
    rb = radial(ctx) ? qqrlen(ctx, b) : std::fabs(y2 - yp);
  }
  if (std::isfinite(xp) && std::isfinite(yp) && std::isfinite(ra) && std::isfinite(rb))
    arc(ctx, xp, yp, ra, rb, alpha, beta, theta, close);
  qqclpa(ctx, 1);
}

// Runs a public plot-coordinate routine with nnoflp set, so that the
// converted position is not flipped a second time.
template <typename Call>
void internal_position(PlotContext* ctx, Call call) {
  CoreArea& c = ctx->core;
  const uint8_t saved = c.nnoflp;
  c.nnoflp = 1;
  call();
  c.nnoflp = saved;
}

// The position (999, 999) of messag and number: right after the last text.
inline bool after_last(double x, double y) { return std::fabs(x - 999.0) < 0.1 && std::fabs(y - 999.0) < 0.1; }

// The rounded rectangle in plot coordinates (y by the page-origin rule).
void round_rect(PlotContext* ctx, int nx, int ny, int nw, int nh, int iopt) {
  if (qqrang(ctx, nh, 1, kRoundSides) || qqrang(ctx, nw, 1, kRoundSides) || qqrang(ctx, iopt, 0, 9)) return;
  const double xpi = ctx->core.xpi;
  const double r = std::min(nh * 0.5 * iopt / 9, nw * 0.5 * iopt / 9);
  const double steps = std::trunc(r * xpi * 0.5 / ctx->draw.xcirsp);
  const int k = saturate_int(steps, std::numeric_limits<int>::min(), kArcSteps);
  if (iopt == 0 || k < 4) {
    qqrect(ctx, nx, ny, nw, nh);
    return;
  }
  const double y0 = qqypag(ctx, ny);
  const double x0 = nx;
  const int cap = 4 * k + 40;
  double* px = static_cast<double*>(qqcall(2 * static_cast<size_t>(cap), sizeof(double)));
  if (!px) {
    qqwarn(ctx, 53);
    return;
  }
  double* py = px + cap;
  const double cxs[4] = {x0 + r, x0 + nw - 1 - r, x0 + nw - 1 - r, x0 + r};
  const double cys[4] = {y0 + r, y0 + r, y0 + nh - 1 - r, y0 + nh - 1 - r};
  int n = 0;
  px[n] = x0;
  py[n++] = y0 + r;
  const double step = xpi / (2 * k);
  for (int q = 1; q <= 4; ++q) {
    const double start = xpi * (1 - (q - 1) / 2.0), end = xpi * (1 - q / 2.0);
    for (int i = 0; n < cap - 2; ++i) {
      const double a = start - i * step;
      if (a < end) break;
      px[n] = cxs[q - 1] + r * std::cos(a);
      py[n++] = cys[q - 1] - r * std::sin(a);
    }
    px[n] = cxs[q - 1] + r * std::cos(end);
    py[n++] = cys[q - 1] - r * std::sin(end);
  }
  px[n] = px[0];
  py[n++] = py[0];
  const DrawArea& d = ctx->draw;
  const CoreArea& c = ctx->core;
  const bool group = c.ntprmd == 1 && c.ntpral != 255;
  if (group) qqtprs(ctx, 1);
  if (d.narlin == 1) qqpoly(ctx, px, py, n);
  if (d.narfil != 0) qqfpol(ctx, px, py, n);
  if (group) qqtprs(ctx, 2);
  qqfree(px);
}

// rlrec and rlrnd: the upper left corner (x, y), width w and height h in
// user units.
void user_rect(PlotContext* ctx, double x, double y, double w, double h, int iopt, bool rounded) {
  const double rx[2] = {x, x + w};
  const double ry[2] = {y, y - h};
  qqrng2(ctx, rx, ry, rounded ? 2 : 1);
  CoreArea& c = ctx->core;
  c.nnoflp = 1;
  qqclpa(ctx, 0);
  double xp, yp;
  qqpos2(ctx, x, y, &xp, &yp);
  int nw, nh;
  if (radial(ctx)) {
    nw = qqrlen(ctx, w);
    nh = qqrlen(ctx, h);
  } else {
    double x2, y2;
    qqpos2(ctx, x + w, y - h, &x2, &y2);
    nw = rnd(std::fabs(x2 - xp));
    nh = rnd(std::fabs(y2 - yp));
  }
  if (std::isfinite(xp) && std::isfinite(yp)) {
    if (rounded)
      round_rect(ctx, rnd(xp), rnd(yp), nw, nh, iopt);
    else if (nw == 0 || nh == 0)
      qqwint(ctx, 2, nw == 0 ? nw : nh);
    else
      qqrect(ctx, rnd(xp), rnd(yp), nw, nh);
  }
  qqclpa(ctx, 1);
  c.nnoflp = 0;
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void rlarc(double xm, double ym, double a, double b, double alpha, double beta, double theta) {
  const double x[3] = {xm, xm + a, xm}, y[3] = {ym, ym, ym + b};
  PlotContext* ctx = enter("rlarc", x, y, 3);
  if (ctx) user_arc(ctx, xm, ym, a, b, true, alpha, beta, theta, 0);
}

namespace {

// A circle or pie of radius r (user units along x) about a user point.
void user_round(const char* name, double xm, double ym, double r, double alpha, double beta, int pie) {
  const double x[2] = {xm, xm + r}, y[2] = {ym, ym};
  PlotContext* ctx = enter(name, x, y, 2);
  if (!ctx) return;
  const double cx[1] = {xm}, cy[1] = {ym};
  qqrng2(ctx, cx, cy, 1);
  qqclpa(ctx, 0);
  double xp, yp;
  qqpos2(ctx, xm, ym, &xp, &yp);
  const double rp = length_x(ctx, xm, ym, r, xp);
  if (std::isfinite(xp) && std::isfinite(yp) && std::isfinite(rp)) arc(ctx, xp, yp, rp, rp, alpha, beta, 0.0, pie);
  qqclpa(ctx, 1);
}

}  // namespace

extern "C" void rlcirc(double xm, double ym, double r) { user_round("rlcirc", xm, ym, r, 0.0, 360.0, 0); }

extern "C" void rlell(double xm, double ym, double a, double b) {
  const double x[2] = {xm, xm + a}, y[2] = {ym, ym + b};
  PlotContext* ctx = enter("rlell", x, y, 2);
  if (ctx) user_arc(ctx, xm, ym, a, b, false, 0.0, 360.0, 0.0, 0);
}

extern "C" void rlpie(double xm, double ym, double r, double alpha, double beta) {
  user_round("rlpie", xm, ym, r, alpha, beta, 1);
}

extern "C" void rlarea(const double* x, const double* y, int n) {
  PlotContext* ctx = qqlevl(2, 3, "rlarea");
  if (!ctx) return;
  if (n < 1 || !x || !y) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqchlg(ctx, x, y, n) != 0) return;
  qqrng2(ctx, x, y, n);
  const DrawArea& d = ctx->draw;
  if (d.narlin != 1 && d.narfil == 0) return;
  double small[16];
  double* heap;
  double* px = qqxyws(small, 16, n, &heap);
  if (!px) {
    qqwarn(ctx, 53);
    return;
  }
  double* py = px + n;
  int m = 0;
  for (int i = 0; i < n; ++i) {
    qqpos2(ctx, x[i], y[i], &px[m], &py[m]);
    // A point without a plot position is left out.
    if (std::isfinite(px[m]) && std::isfinite(py[m])) ++m;
  }
  qqclpa(ctx, 0);
  if (m > 0) qqarpl(ctx, px, py, m);
  qqclpa(ctx, 1);
  qqfree(heap);
}

extern "C" void rlconn(double x, double y) {
  PlotContext* ctx = enter("rlconn", &x, &y, 1);
  if (!ctx) return;
  qqrng2(ctx, &x, &y, 1);
  double xp, yp;
  qqpos2(ctx, x, y, &xp, &yp);
  if (std::isfinite(xp) && std::isfinite(yp)) qqdraw(ctx, xp, yp);
}

extern "C" void rlstrt(double x, double y) {
  PlotContext* ctx = enter("rlstrt", &x, &y, 1);
  if (!ctx) return;
  qqrng2(ctx, &x, &y, 1);
  double xp, yp;
  qqpos2(ctx, x, y, &xp, &yp);
  if (std::isfinite(xp) && std::isfinite(yp)) qqmove(ctx, xp, yp);
}

extern "C" void rline(double x1, double y1, double x2, double y2) {
  const double x[2] = {x1, x2}, y[2] = {y1, y2};
  PlotContext* ctx = enter("rline", x, y, 2);
  if (!ctx) return;
  qqrng2(ctx, x, y, 2);
  qqclpa(ctx, 0);
  const int colour = ctx->draw.nclr;
  double xa, ya, xb, yb;
  qqpos2(ctx, x1, y1, &xa, &ya);
  qqpos2(ctx, x2, y2, &xb, &yb);
  if (std::isfinite(xa) && std::isfinite(ya) && std::isfinite(xb) && std::isfinite(yb)) {
    qqmove(ctx, xa, ya);
    qqdraw(ctx, xb, yb);
  }
  qqclpa(ctx, 1);
  // A dash pattern with colours may have changed the colour.
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

extern "C" void rlmess(const char* text, double x, double y) {
  PlotContext* ctx = qqlevl(2, 3, "rlmess");
  if (!ctx) return;
  if (after_last(x, y)) {
    internal_position(ctx, [&] { messag(text, 999, 999); });
    return;
  }
  double xp, yp;
  qqpos2(ctx, x, y, &xp, &yp);
  if (!std::isfinite(xp) || !std::isfinite(yp)) return;
  internal_position(ctx, [&] { messag(text, rnd(xp), rnd(yp)); });
}

extern "C" void rlnumb(double value, int ndig, double x, double y) {
  PlotContext* ctx = qqlevl(2, 3, "rlnumb");
  if (!ctx) return;
  if (qqrang(ctx, ndig, -1, 100)) return;
  if (after_last(x, y)) {
    internal_position(ctx, [&] { number(value, ndig, 999, 999); });
    return;
  }
  double xp, yp;
  qqpos2(ctx, x, y, &xp, &yp);
  if (!std::isfinite(xp) || !std::isfinite(yp)) return;
  internal_position(ctx, [&] { number(value, ndig, rnd(xp), rnd(yp)); });
}

extern "C" void rlpoin(double x, double y, int nb, int nh, int ncol) {
  PlotContext* ctx = qqlevl(2, 3, "rlpoin");
  if (!ctx) return;
  // A point outside the scaling is reported there and not drawn.
  if (qqchxy(ctx, x, y) != 0) return;
  qqclpa(ctx, 0);
  double xp, yp;
  qqrel2(ctx, x, y, &xp, &yp);
  if (std::isfinite(xp) && std::isfinite(yp)) {
    qqfrec(ctx, xp - nb / 2.0, yp - nh / 2.0, xp + nb / 2.0, yp + nh / 2.0, ncol);
    qqsclr(ctx, ctx->draw.nclr);
  }
  qqclpa(ctx, 1);
}

extern "C" void rlrec(double x, double y, double w, double h) {
  const double rx[2] = {x, x + w}, ry[2] = {y, y - h};
  PlotContext* ctx = enter("rlrec", rx, ry, 2);
  if (ctx) user_rect(ctx, x, y, w, h, 0, false);
}

extern "C" void rlrnd(double x, double y, double w, double h, int iopt) {
  const double rx[2] = {x, x + w}, ry[2] = {y, y - h};
  PlotContext* ctx = enter("rlnd", rx, ry, 2);
  if (ctx) user_rect(ctx, x, y, w, h, iopt, true);
}

extern "C" void rlsec(double xm, double ym, double r1, double r2, double alpha, double beta, int ncol) {
  PlotContext* ctx = qqlevl(2, 3, "rlsec");
  if (!ctx) return;
  double xp, yp;
  qqpos2(ctx, xm, ym, &xp, &yp);
  if (!std::isfinite(xp) || !std::isfinite(yp)) return;
  const int n1 = rnd(length_x(ctx, xm, ym, r1, xp)), n2 = rnd(length_x(ctx, xm, ym, r2, xp));
  internal_position(ctx, [&] { sector(rnd(xp), rnd(yp), n1, n2, alpha, beta, ncol); });
}

extern "C" void rlsymb(int nsym, double x, double y) {
  PlotContext* ctx = qqlevl(2, 3, "rlsymb");
  if (!ctx) return;
  if (after_last(x, y)) {
    // symbol knows no position after the last text: the plot position 999.
    qqclpa(ctx, 0);
    internal_position(ctx, [&] { symbol(nsym, 999, 999); });
    qqclpa(ctx, 1);
    return;
  }
  if (qqchlg(ctx, &x, &y, 1) != 0) return;
  qqrng2(ctx, &x, &y, 1);
  qqclpa(ctx, 0);
  double xp, yp;
  qqpos2(ctx, x, y, &xp, &yp);
  if (std::isfinite(xp) && std::isfinite(yp)) internal_position(ctx, [&] { symbol(nsym, rnd(xp), rnd(yp)); });
  qqclpa(ctx, 1);
}

extern "C" void rlvec(double x1, double y1, double x2, double y2, int ivec) {
  const double x[2] = {x1, x2}, y[2] = {y1, y2};
  PlotContext* ctx = enter("rlvec", x, y, 2);
  if (!ctx) return;
  qqrng2(ctx, x, y, 2);
  if (ivec < -1 || ivec > 9999) {
    qqwint(ctx, 2, ivec);
    return;
  }
  CoreArea& c = ctx->core;
  c.nnoflp = 1;
  qqclpa(ctx, 0);
  double xa, ya, xb, yb;
  qqpos2(ctx, x1, y1, &xa, &ya);
  qqpos2(ctx, x2, y2, &xb, &yb);
  if (std::isfinite(xa) && std::isfinite(ya) && std::isfinite(xb) && std::isfinite(yb))
    qqvec2(ctx, xa, ya, xb, yb, ivec, kArrowFixed, 0);
  qqclpa(ctx, 1);
  c.nnoflp = 0;
}

extern "C" void rlwind(double speed, double x, double y, int nw, double angle) {
  PlotContext* ctx = enter("rlwind", &x, &y, 1);
  if (!ctx) return;
  qqrng2(ctx, &x, &y, 1);
  CoreArea& c = ctx->core;
  c.nnoflp = 1;
  qqclpa(ctx, 0);
  double xp, yp;
  qqpos2(ctx, x, y, &xp, &yp);
  if (std::isfinite(xp) && std::isfinite(yp)) qqwind(ctx, speed, rnd(xp), rnd(yp), nw, angle);
  qqclpa(ctx, 1);
  c.nnoflp = 0;
}

extern "C" void rndrec(int nx, int ny, int nw, int nh, int iopt) {
  PlotContext* ctx = qqlevl(1, 3, "rndrec");
  if (ctx) round_rect(ctx, nx, ny, nw, nh, iopt);
}

extern "C" void ellips(int nx, int ny, int na, int nb) {
  PlotContext* ctx = qqlevl(1, 3, "ellips");
  if (ctx) arc(ctx, nx, qqypag(ctx, ny), na, nb, 0.0, 360.0, 0.0, 0);
}

namespace {

// The page-origin flip of a floating plot y.
double flip(const PlotContext* ctx, double y) {
  const CoreArea& c = ctx->core;
  return (c.npgorg == 1 && c.nnoflp != 1) ? c.npagy - y : y;
}

}  // namespace

extern "C" void strtpt(double x, double y) {
  PlotContext* ctx = qqlevl(1, 3, "strtpt");
  if (ctx && std::isfinite(x) && std::isfinite(y)) qqmove(ctx, x, flip(ctx, y));
}

extern "C" void connpt(double x, double y) {
  PlotContext* ctx = qqlevl(1, 3, "connpt");
  if (ctx && std::isfinite(x) && std::isfinite(y)) qqdraw(ctx, x, flip(ctx, y));
}
