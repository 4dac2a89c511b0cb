// Curves: `curve` with its nine interpolation modes, symbols, thick lines,
// gaps and missing points, the attribute cycle of curves (`chnatt`), the
// curve thickness (`thkcrv`) and the 2-D data checks shared with the other
// plotting routines.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/line_style.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "plots/contour.h"
#include "plots/curves.h"
#include "plots/spline.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

void qqcvtp(PlotContext* ctx, double x, double y, double* xp, double* yp) { qqpos2(ctx, x, y, xp, yp); }

void qqcfil(PlotContext* ctx, double* x, double* y, int n) {
  const DrawArea& d = ctx->draw;
  const int ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  const int32_t* w = d.nclpwn;
  bool inside = true;
  for (int i = 0; i < n && inside; ++i)
    inside = x[i] + ox >= w[0] && x[i] + ox <= w[2] && y[i] + oy >= w[1] && y[i] + oy <= w[3];
  if (inside || d.nclpcr == 1 || n < 3) {
    qqfpol(ctx, x, y, n);
    return;
  }
  // Each edge adds at most one point per edge of the polygon.
  const int cap = 2 * n + 8;
  double* work = static_cast<double*>(qqcall(4 * static_cast<size_t>(cap), sizeof(double)));
  if (!work) {
    qqfpol(ctx, x, y, n);
    return;
  }
  double* ax = work;
  double* ay = work + cap;
  double* bx = work + 2 * cap;
  double* by = work + 3 * cap;
  // Keep y >= top (edge 3), x >= left (2), y <= bottom (1), x <= right (4),
  // in coordinates without the origin.
  const int edges[4] = {3, 2, 1, 4};
  const double bounds[4] = {static_cast<double>(w[1]) - oy, static_cast<double>(w[0]) - ox,
                            static_cast<double>(w[3]) - oy, static_cast<double>(w[2]) - ox};
  const double* sx = x;
  const double* sy = y;
  int m = n;
  for (int k = 0; k < 4 && m > 0; ++k) {
    double* tx = (k % 2 == 0) ? ax : bx;
    double* ty = (k % 2 == 0) ? ay : by;
    m = qqpcls(sx, sy, m, tx, ty, cap, bounds[k], edges[k]);
    sx = tx;
    sy = ty;
  }
  if (m < 0)
    qqfpol(ctx, x, y, n);
  else if (m >= 3)
    qqfpol(ctx, bx, by, m);
  qqfree(work);
}

int qqgap2(const PlotContext* ctx, double x1, double x2, double y1, double y2) {
  const PlotsArea& p = ctx->plots;
  if (p.ngapfl[0] == 1 && std::fabs(x1 - x2) > p.xgapsz[0]) return 1;
  if (p.ngapfl[1] == 1 && std::fabs(y1 - y2) > p.xgapsz[1]) return 1;
  return 0;
}

namespace {

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Pen moves and draws in user coordinates. A point without a finite plot
// position is left out and lifts the pen, so that no such value reaches the
// pen or an integer conversion.
struct UserPen {
  PlotContext* ctx;
  bool up = true;  // the next point starts a new polyline

  void move(double x, double y) {
    double xp = 0.0, yp = 0.0;
    qqcvtp(ctx, x, y, &xp, &yp);
    if (!finite(xp, yp)) {
      up = true;
      return;
    }
    qqmove(ctx, xp, yp);
    up = false;
  }
  void draw(double x, double y) {
    double xp = 0.0, yp = 0.0;
    qqcvtp(ctx, x, y, &xp, &yp);
    if (!finite(xp, yp)) {
      up = true;
      return;
    }
    if (up)
      qqmove(ctx, xp, yp);
    else
      qqdraw(ctx, xp, yp);
    up = false;
  }
};

// The data of one curve call and its missing-point test.
struct CurveData {
  PlotContext* ctx;
  const double* x;
  const double* y;
  int n;
  bool missing(int i) const { return qqnan(ctx, x[i]) || qqnan(ctx, y[i]); }
  bool gap(int i) const { return qqgap2(ctx, x[i], x[i - 1], y[i], y[i - 1]) == 1; }
};

// The walk of the modes LINE, STEP and STAI from point 1 on: a missing
// point lifts the pen, the next valid point and a point after a gap are
// moves, every other point is reached by to(i).
template <typename To>
void walk(const CurveData& d, UserPen& pen, To to) {
  for (int i = 1; i < d.n; ++i) {
    if (d.missing(i))
      pen.up = true;
    else if (pen.up || d.gap(i))
      pen.move(d.x[i], d.y[i]);
    else
      to(i);
  }
}

void draw_line(const CurveData& d) {
  UserPen pen{d.ctx};
  if (!d.missing(0)) pen.move(d.x[0], d.y[0]);
  const PlotsArea& p = d.ctx->plots;
  if (p.ngapfl[0] == 1 || p.ngapfl[1] == 1) {
    walk(d, pen, [&](int i) { pen.draw(d.x[i], d.y[i]); });
    return;
  }
  // The walk without gaps, the missing-point test taken out of the loop:
  // a missing point lifts the pen, and the draw after it moves.
  PlotContext* ctx = d.ctx;
  const bool nan_check = ctx->text.nnanck == 1;
  if (!qqpsep(ctx)) {
    for (int i = 1; i < d.n; ++i) {
      if (nan_check && (std::isnan(d.x[i]) || std::isnan(d.y[i])))
        pen.up = true;
      else
        pen.draw(d.x[i], d.y[i]);
    }
    return;
  }
  // Axes whose position transform is plain arithmetic: the points are
  // converted a block at a time, and each run of points that continue the
  // line goes to the pen in one call.
  constexpr int kBlock = 256;
  double px[kBlock], py[kBlock];
  for (int first = 1; first < d.n; first += kBlock) {
    const int m = std::min(kBlock, d.n - first);
    const double* x = d.x + first;
    const double* y = d.y + first;
    qqpos2n(ctx, x, y, m, px, py);
    // A missing or unplaceable point is marked by a non-finite position.
    if (nan_check)
      for (int k = 0; k < m; ++k)
        if (std::isnan(x[k]) || std::isnan(y[k])) px[k] = NAN;
    // Mostly every point of the block has a position: one test of all,
    // kept as a double so that the compiler vectorises it (x - x is 0 for
    // a finite x only), and the block goes to the pen in one call.
    double bad = 0.0;
    for (int k = 0; k < m; ++k) bad = (px[k] - px[k] == 0.0) & (py[k] - py[k] == 0.0) ? bad : 1.0;
    if (bad == 0.0) {
      int k = 0;
      if (pen.up) {
        qqmove(ctx, px[0], py[0]);
        pen.up = false;
        k = 1;
      }
      qqdrwn(ctx, px + k, py + k, m - k);
      continue;
    }
    for (int k = 0; k < m;) {
      if (!finite(px[k], py[k])) {
        pen.up = true;
        ++k;
      } else if (pen.up) {
        qqmove(ctx, px[k], py[k]);
        pen.up = false;
        ++k;
      } else {
        int end = k + 1;
        while (end < m && finite(px[end], py[end])) ++end;
        qqdrwn(ctx, px + k, py + k, end - k);
        k = end;
      }
    }
  }
}

void draw_step(const CurveData& d) {
  UserPen pen{d.ctx};
  const double* x = d.x;
  const double* y = d.y;
  double f = (qqnan(d.ctx, x[0]) || qqnan(d.ctx, x[1])) ? 0.0 : (x[1] - x[0]) / 2.0;
  if (!d.missing(0)) {
    pen.move(x[0] - f, y[0]);
    pen.draw(x[0], y[0]);
  }
  walk(d, pen, [&](int i) {
    f = (x[i] - x[i - 1]) / 2.0;
    pen.draw(x[i - 1] + f, y[i - 1]);
    pen.draw(x[i - 1] + f, y[i]);
    pen.draw(x[i], y[i]);
  });
  if (!pen.up && !d.gap(d.n - 1)) pen.draw(x[d.n - 1] + f, y[d.n - 1]);
}

void draw_stairs(const CurveData& d) {
  UserPen pen{d.ctx};
  if (!d.missing(0)) pen.move(d.x[0], d.y[0]);
  walk(d, pen, [&](int i) {
    pen.draw(d.x[i], d.y[i - 1]);
    pen.draw(d.x[i], d.y[i]);
  });
}

void draw_stems(const CurveData& d) {
  const bool polar = d.ctx->axes.naxtyp == 1;
  UserPen pen{d.ctx};
  for (int i = 0; i < d.n; ++i) {
    if (d.missing(i)) continue;
    pen.move(polar ? 0.0 : d.x[i], 0.0);
    pen.draw(d.x[i], d.y[i]);
  }
}

// One bar of the modes BARS and FBAR: the outline through the corners and,
// for FBAR, the fill of the polygon they form.
void draw_bar_shape(PlotContext* ctx, const double* xp, const double* yp, int n, bool closed, bool fill) {
  for (int k = 0; k < n; ++k)
    if (!finite(xp[k], yp[k])) return;
  qqmove(ctx, xp[0], yp[0]);
  for (int k = 1; k < n; ++k) qqdraw(ctx, xp[k], yp[k]);
  if (closed) qqdraw(ctx, xp[0], yp[0]);
  if (fill) {
    double fx[4], fy[4];
    for (int k = 0; k < n; ++k) {
      fx[k] = xp[k];
      fy[k] = yp[k];
    }
    qqflsh(ctx);
    qqcfil(ctx, fx, fy, n);
  }
}

void draw_bars(const CurveData& d, bool fill) {
  PlotContext* ctx = d.ctx;
  const PlotsArea& p = ctx->plots;
  const AxisArea& a = ctx->axes;
  const double* x = d.x;
  const double* y = d.y;
  const double wd = p.xbarwd;
  if (a.naxtyp == 1) {
    double h = 0.0;
    if (wd > 0)
      h = (qqnan(ctx, y[0]) || qqnan(ctx, y[1])) ? 0.0 : (y[1] - y[0]) * wd / 2.0;
    else
      h = std::fabs(wd * ctx->core.xdeg) / 2.0;
    for (int i = 0; i < d.n; ++i) {
      if (d.missing(i)) continue;
      double xp[3], yp[3];
      qqcvtp(ctx, 0.0, 0.0, &xp[0], &yp[0]);
      qqcvtp(ctx, x[i], y[i] + h, &xp[1], &yp[1]);
      qqcvtp(ctx, x[i], y[i] - h, &xp[2], &yp[2]);
      draw_bar_shape(ctx, xp, yp, 3, true, fill);
    }
    return;
  }
  if (wd > 0) {
    const double w = (qqnan(ctx, x[0]) || qqnan(ctx, x[1])) ? 0.0 : (x[1] - x[0]) * wd / 2.0;
    // The base is the lower limit of the Y scaling as a data value (on a
    // logarithmic axis the limit is an exponent).
    const double b = a.axis[1].lent.nlog ? std::pow(10.0, a.xaxscy[0]) : a.xaxscy[0];
    for (int i = 0; i < d.n; ++i) {
      if (d.missing(i)) continue;
      double xp[4], yp[4];
      qqcvtp(ctx, x[i] - w, b, &xp[0], &yp[0]);
      qqcvtp(ctx, x[i] - w, y[i], &xp[1], &yp[1]);
      qqcvtp(ctx, x[i] + w, y[i], &xp[2], &yp[2]);
      qqcvtp(ctx, x[i] + w, b, &xp[3], &yp[3]);
      draw_bar_shape(ctx, xp, yp, 4, false, fill);
    }
    return;
  }
  const double w = std::fabs(wd) / 2.0;
  const double yb = a.naxpos[1];
  for (int i = 0; i < d.n; ++i) {
    if (d.missing(i)) continue;
    double px = 0.0, py = 0.0;
    qqcvtp(ctx, x[i], y[i], &px, &py);
    const double xp[4] = {px - w, px - w, px + w, px + w};
    const double yp[4] = {yb, py, py, yb};
    draw_bar_shape(ctx, xp, yp, 4, false, fill);
  }
}

// One pass of the line of a curve in the mode in force; xi, yi are the
// inverted points of an admittance chart (or the data itself).
void draw_pass(const CurveData& d, const double* xi, const double* yi) {
  PlotContext* ctx = d.ctx;
  const bool smith = ctx->axes.naxtyp == 4;
  switch (ctx->plots.npolcv) {
    case kCurveStep:
      draw_step(d);
      break;
    case kCurveBars:
      draw_bars(d, false);
      break;
    case kCurveFbar: {
      const int saved = ctx->draw.npat;
      qqpatn(ctx, kSolidPattern);
      draw_bars(d, true);
      qqpatn(ctx, saved);
      break;
    }
    case kCurveSpli:
    case kCurvePspl:
      qqcspl(ctx, xi, yi, d.n, qqcvtp);
      break;
    case kCurveStem:
      draw_stems(d);
      break;
    case kCurveStai:
      draw_stairs(d);
      break;
    case kCurveCurv:
      if (smith)
        qqcrvm(ctx, xi, yi, d.n);
      else
        draw_line(d);
      break;
    default:
      draw_line(d);
      break;
  }
  qqflsh(ctx);
}

void draw_symbols(PlotContext* ctx, const CurveData& d) {
  const PlotsArea& p = ctx->plots;
  const int colour = ctx->draw.nclr;
  if (p.nsymcl != -1) qqsclr(ctx, p.nsymcl);
  // |nincmk| as a step; INT_MIN has no magnitude in int.
  const long long k = p.nincmk < 0 ? -static_cast<long long>(p.nincmk) : p.nincmk;
  for (long long i = 0; i < d.n; i += k) {
    const int j = static_cast<int>(i);
    if (d.missing(j)) continue;
    double xp = 0.0, yp = 0.0;
    qqcvtp(ctx, d.x[j], d.y[j], &xp, &yp);
    if (!finite(xp, yp)) continue;
    qqsymb(ctx, p.nsymb, qqtrun(xp + 0.5), qqtrun(yp + 0.5));
  }
  if (p.nsymcl != -1) qqsclr(ctx, colour);
}

}  // namespace

void qqcrvm(PlotContext* ctx, const double* x, const double* y, int n) {
  if (n < 1) return;
  double xp = 0.0, yp = 0.0;
  qqcvtp(ctx, x[0], y[0], &xp, &yp);
  bool up = !finite(xp, yp);
  if (!up) qqmove(ctx, xp, yp);
  for (int i = 0; i + 1 < n; ++i) {
    double sx = x[i], sy = y[i];
    for (int guard = 0; guard < 100000; ++guard) {
      double f = 1.0;
      double cx = x[i + 1], cy = y[i + 1];
      double spx = 0.0, spy = 0.0, cpx = 0.0, cpy = 0.0;
      qqcvtp(ctx, sx, sy, &spx, &spy);
      qqcvtp(ctx, cx, cy, &cpx, &cpy);
      int halvings = 0;
      while (finite(spx, spy) && finite(cpx, cpy) &&
             (cpx - spx) * (cpx - spx) + (cpy - spy) * (cpy - spy) > 100.0 && halvings < 100) {
        f /= 2.0;
        cx = sx + f * (x[i + 1] - sx);
        cy = sy + f * (y[i + 1] - sy);
        qqcvtp(ctx, cx, cy, &cpx, &cpy);
        ++halvings;
      }
      if (finite(cpx, cpy)) {
        if (up)
          qqmove(ctx, cpx, cpy);
        else
          qqdraw(ctx, cpx, cpy);
        up = false;
      } else {
        up = true;
      }
      sx = cx;
      sy = cy;
      if (halvings == 0) break;
    }
  }
}

void qqchna(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  if (p.ncvchg == 1) return;
  p.ncvchg = 1;
  p.ncvcyc = p.ncvcyc % 30 + 1;
  if (p.ncvcnt < INT32_MAX) ++p.ncvcnt;
  if (p.nincmk != 0) {
    const int m = p.nsymmx - 1 > 0 ? p.nsymmx - 1 : 1;
    p.nsymb = ((p.nsymb % m) + m) % m + 1;
  }
  p.ncvrst = 1;
}

void qqcurv(PlotContext* ctx, const double* x, const double* y, int n) {
  PlotsArea& p = ctx->plots;
  DrawArea& dr = ctx->draw;
  CoreArea& c = ctx->core;
  AxisArea& a = ctx->axes;
  p.nshdon = 0;
  if (n < 1 || (n == 1 && p.nincmk >= 0) || !x || !y) {
    qqwarn(ctx, 2);
    return;
  }
  const int mode = p.npolcv;
  if (a.naxtyp == 1 && mode != kCurveLine && mode != kCurveBars && mode != kCurveStem && mode != kCurveFbar) {
    qqcmsg(ctx, "Bad interpolation method for polar scaling");
    qqwarn(ctx, 160);
    return;
  }
  if (qqchlg(ctx, x, y, n)) return;

  const int saved_check = c.nchek;
  const uint8_t saved_noflp = c.nnoflp;
  c.nnoflp = 1;
  const int saved_pattern = dr.npat;
  CurveAttributes attrs;
  qqcvbg(ctx, &attrs);
  const int nan_before = c.nnan;
  qqrng2(ctx, x, y, n);
  if (ctx->text.nnanck == 1 && c.nnan > nan_before && (mode == kCurveSpli || mode == kCurvePspl)) {
    qqcmsg(ctx, "NaN Values are not handled for spline interpolation");
    qqwarn(ctx, 160);
  }

  qqclpa(ctx, 0);
  const CurveData d{ctx, x, y, n};
  if (p.nincmk != 0) draw_symbols(ctx, d);

  const int saved_sym = a.naxsym;
  double* xi = nullptr;
  double* yi = nullptr;
  if (p.nincmk >= 0) {
    const double passes_d = std::floor(p.nthkcv * c.xunit + 0.5);
    int passes = passes_d >= 1.0 ? (passes_d > 10000.0 ? 10000 : static_cast<int>(passes_d)) : 1;
    const double* px = x;
    const double* py = y;
    bool ok = true;
    if (a.naxtyp == 4 && a.naxsym == 1 && (mode == kCurveCurv || mode == kCurvePspl)) {
      xi = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
      yi = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
      if (!xi || !yi) {
        qqwarn(ctx, 53);
        ok = false;
      } else {
        for (int i = 0; i < n; ++i) {
          const double u = x[i] * x[i] + y[i] * y[i];
          if (u < 1e-35) {
            xi[i] = 1e35;
            yi[i] = 0.0;
          } else {
            xi[i] = x[i] / u;
            yi[i] = -y[i] / u;
          }
        }
        px = xi;
        py = yi;
        a.naxsym = 0;
      }
    }
    if (ok) {
      const CurveData di{ctx, px, py, n};
      for (int t = 1; t <= passes; ++t) {
        const int o = (t % 2 == 0) ? t / 2 : -(t / 2);
        qqflsh(ctx);
        dr.xsegof = o / c.xunit;
        qqltrs(ctx);
        // The modes that walk the points use the data (gaps and missing
        // points); CURV and PSPL take the inverted points in an admittance
        // chart.
        draw_pass(mode == kCurveCurv || mode == kCurvePspl ? di : d, px, py);
      }
      qqflsh(ctx);
      dr.xsegof = 0.0;
    }
  }
  qqclpa(ctx, 1);
  qqfree(xi);
  qqfree(yi);
  a.naxsym = saved_sym;

  if (dr.npat != saved_pattern) qqpatn(ctx, saved_pattern);
  c.nnoflp = saved_noflp;
  c.nchek = saved_check;
  qqcven(ctx, attrs);
}

void qqcvbg(PlotContext* ctx, CurveAttributes* attrs) {
  PlotsArea& p = ctx->plots;
  DrawArea& dr = ctx->draw;
  attrs->colour = dr.nclr;
  const int cycle = (p.ncvcyc >= 1 && p.ncvcyc <= 30) ? p.ncvcyc - 1 : 0;
  if (p.nchncv == 1 || p.nchncv == 3) qqsclr(ctx, dr.nclrcy[cycle]);
  attrs->style = dr.nlintp;
  attrs->dashn = dr.ndashn;
  std::memcpy(attrs->dash, dr.ndash, sizeof attrs->dash);
  if (p.nchncv == 2 || p.nchncv == 3) qqlsty(ctx, dr.nlincy[cycle]);
  if (p.ncvrst == 1) {
    qqlgcv(ctx, p.ncvcnt);
    p.ncvrst = 0;
  }
}

void qqcven(PlotContext* ctx, const CurveAttributes& attrs) {
  PlotsArea& p = ctx->plots;
  DrawArea& dr = ctx->draw;
  if (dr.nclr != attrs.colour) qqsclr(ctx, attrs.colour);
  if (p.nchncv == 2 || p.nchncv == 3) {
    dr.nlintp = attrs.style;
    if (attrs.dashn >= 1 && attrs.dashn <= 10) qqmyln(ctx, attrs.dash, attrs.dashn);
  }
  if (p.ncvchg == p.ninccv) {
    p.ncvchg = 0;
    qqchna(ctx);
  } else if (p.ncvchg < INT32_MAX) {
    ++p.ncvchg;
  }
}

void qqcvdf(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  p.nincmk = 0;
  p.nthkcv = 1;
  p.ninccv = 1;
  p.nchncv = 0;
  p.nchnbr = 0;
  p.nfbstl = 1;
  p.xbarwd = 0.75;
  p.nbarmd = 0;
  p.nbargr = 1;
  p.nbargc = 0;
  p.nbarst = 0;
  p.nbarax = 0;
  p.nbartk = 0;
  p.nbarcl[0] = p.nbarcl[1] = p.nbarcl[2] = -1;
  p.nbarbr = -1;
  p.xbardp = -1.0;
  p.xbarag = 45.0;
  qqcldf(ctx);
  qqcfdf(ctx);
}

void qqcvrs(PlotContext* ctx, const char* key) {
  PlotsArea& p = ctx->plots;
  if (std::memcmp(key, "BARG", 4) == 0) {
    // The group count restarts: a count left in a cycle of the old groups
    // would put the next bars in a slot of their own.
    p.nbargr = 1;
    p.nbargc = 0;
    p.xbargp = 0.0;
  } else if (std::memcmp(key, "BARP", 4) == 0) {
    p.nbarax = p.nbartk = 0;
  } else if (std::memcmp(key, "BART", 4) == 0) {
    p.nbartp = 0;
    p.nfbstl = 1;
  } else if (std::memcmp(key, "BARW", 4) == 0) {
    p.xbarwd = 0.75;
  } else if (std::memcmp(key, "CHNC", 4) == 0) {
    p.nchncv = 0;
  } else if (std::memcmp(key, "THKC", 4) == 0) {
    p.nthkcv = 1;
  } else if (std::memcmp(key, "LEGC", 4) == 0) {
    ctx->legend.nlgclr = 0;
  } else if (std::memcmp(key, "MIXL", 4) == 0) {
    ctx->legend.nlgmix = 0;
  } else if (std::memcmp(key, "CONG", 4) == 0) {
    p.xcngap = 0.5;
  } else if (std::memcmp(key, "CONM", 4) == 0) {
    p.xcnfac = 0.5;
    p.xcnrat = 1.5;
  } else if (std::memcmp(key, "CONC", 4) == 0) {
    p.ncfnuc = 0;
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void curve(const double* x, const double* y, int n) {
  PlotContext* ctx = qqlevl(2, 3, "curve");
  if (!ctx) return;
  qqcurv(ctx, x, y, n);
}

extern "C" void chnatt(void) {
  PlotContext* ctx = qqgctx();
  if (!ctx) return;
  qqchna(ctx);
}

extern "C" void thkcrv(int n) {
  PlotContext* ctx = qqpctx("thkcrv");
  if (qqrang(ctx, n, 1, 10000)) return;
  ctx->plots.nthkcv = n;
}
