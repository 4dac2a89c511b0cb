// Polygons of integer points, frames, and arcs, ellipses and sectors.
#include "draw/figures.h"

#include <algorithm>
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

// Turns (x, y) counter-clockwise on the page (y downwards) by the angle
// whose sine and cosine are given.
void turn_ccw(double* x, double* y, double s, double c) {
  // Both inputs are copied first because *x is overwritten before *y is computed. A quarter turn
  // (s = 1, c = 0) takes (1, 0) to (0, -1), which is upwards on the page.
  const double u = *x, v = *y;
  *x = u * c + v * s;
  *y = -u * s + v * c;
}

}  // namespace

void qqarea(PlotContext* ctx, const int* nx, const int* ny, int n) {
  if (n < 1 || !nx || !ny) return;
  const DrawArea& d = ctx->draw;
  const bool outline = d.narlin == 1, fill = d.narfil != 0;
  if (!outline && !fill) return;
  double small[16];
  double* heap;
  // One work array holds the n x values followed by the n y values. The heap pointer is what gets
  // released at the end, not x, which may point into small.
  double* x = qqxyws(small, 16, n, &heap);
  if (!x) {
    qqwarn(ctx, 53);
    return;
  }
  double* y = x + n;
  for (int i = 0; i < n; ++i) {
    x[i] = nx[i];
    y[i] = qqypag(ctx, ny[i]);
  }
  qqarpl(ctx, x, y, n);
  qqfree(heap);
}

void qqarpl(PlotContext* ctx, double* x, double* y, int n) {
  const DrawArea& d = ctx->draw;
  bool same = true;
  for (int i = 1; i < n && same; ++i)
    if (x[i] != x[0] || y[i] != y[0]) same = false;
  // A single point also ends here, as the loop above never runs for it. The dot is drawn whatever
  // narlin and narfil say.
  if (same) {
    qqmove(ctx, x[0], y[0]);
    qqdraw(ctx, x[0], y[0]);
    return;
  }
  // The outline comes first because the fill may change x and y.
  if (d.narlin == 1) qqpoly(ctx, x, y, n);
  if (d.narfil != 0) qqfpol(ctx, x, y, n);
}

void qqfram(PlotContext* ctx, int nx, int ny, int width, int height, int thickness, double angle) {
  if (thickness == 0) return;
  const CoreArea& c = ctx->core;
  DrawArea& d = ctx->draw;
  const int saved = d.nclr;
  const int frame_colour = ctx->axes.nfrmcl;
  if (frame_colour != -1) qqsclr(ctx, frame_colour);
  // Rectangles beyond the size of the page would only be clipped away.
  const double lines = std::max(1.0, std::round(std::abs(static_cast<double>(thickness)) * c.xunit));
  const int count = saturate_int(lines, std::numeric_limits<int>::min(), std::max(c.npagx, c.npagy) + 2);
  const double x0 = static_cast<double>(nx) + c.nxorg, y0 = static_cast<double>(ny) + c.nyorg;
  const double x1 = x0, y1 = y0, x2 = x0 + width - 1.0, y2 = y0 + height - 1.0;
  const bool turned = std::isfinite(angle) && std::fabs(angle) > kTol1e3;
  const double s = turned ? std::sin(qqrad(angle)) : 0.0, co = turned ? std::cos(qqrad(angle)) : 1.0;
  for (int k = 0; k < count; ++k) {
    // With xunit 1, no origin offset, nx = 10 and width = 100, the first rectangle spans 10 to
    // 109; the second spans 9 to 110 for a positive thickness and 11 to 108 for a negative one.
    const double o = thickness > 0 ? k : -k;
    double px[5] = {x1 - o, x2 + o, x2 + o, x1 - o, x1 - o};
    double py[5] = {y1 - o, y1 - o, y2 + o, y2 + o, y1 - o};
    for (int i = 0; i < 5; ++i) {
      if (turned) {
        double u = px[i] - x0, v = py[i] - y0;
        turn_ccw(&u, &v, s, co);
        px[i] = u + x0;
        py[i] = v + y0;
      }
      if (i == 0)
        qqmova(ctx, px[i], py[i]);
      else
        qqdrwa(ctx, px[i], py[i]);
    }
  }
  qqflsh(ctx);
  if (frame_colour != -1) qqsclr(ctx, saved);
}

void qqarcp(PlotContext* ctx, double xm, double ym, double r1, double r2, double start, double end,
            double rotation, int dashed, int close) {
  if (!(r1 >= 1.0) || !(r2 >= 1.0) || !std::isfinite(r1) || !std::isfinite(r2)) {
    qqwarn(ctx, 2);
    return;
  }
  if (!std::isfinite(xm) || !std::isfinite(ym) || !std::isfinite(start) || !std::isfinite(end) ||
      !std::isfinite(rotation)) {
    qqwarn(ctx, 2);
    return;
  }
  double a = qqnrma(qqrad(start));
  double e = qqnrma(qqrad(end));
  // An end at or before the start lies one turn further on, so equal angles give a whole turn, not
  // an empty arc.
  if (a >= e) e += kTwoPiFloat;
  const double span = e - a;
  DrawArea& d = ctx->draw;
  // The step count follows the longer half axis: radius 100, half a turn and xcirsp 10 give 31
  // steps. Below one step nothing is drawn; otherwise n is kept between 5 and 1000.
  const double steps = std::trunc(std::max(r1, r2) * span / d.xcirsp);
  if (!(steps >= 1.0)) return;
  const int n = steps > 1000.0 ? 1000 : std::max(static_cast<int>(steps), 5);
  const double step = span / n;

  // The line style is solid for the arc unless the caller keeps it.
  const int32_t saved_ndashn = d.ndashn;
  if (!dashed) {
    qqflsh(ctx);
    d.ndashn = 1;
  }
  // A sector gets two more points, the centre and the first point again. A whole turn is left out,
  // since closing it would draw a radius into the ellipse.
  const bool closed = span < 6.28 && (close == 1 || d.narfil != 0);
  const int m = n + 1 + (closed ? 2 : 0);
  double* x = static_cast<double*>(qqcall(2 * static_cast<size_t>(m), sizeof(double)));
  if (!x) {
    qqwarn(ctx, 53);
    if (!dashed) d.ndashn = saved_ndashn;
    return;
  }
  double* y = x + m;
  // On a partial elliptic arc t must be the true direction from the centre. For r1 = 200, r2 = 100
  // and 45 degrees, the parametric form gives (141, -71), which lies at about 27 degrees; the
  // polar form gives (89, -89).
  const bool parametric = r1 == r2 || span > 6.28;
  for (int i = 0; i <= n; ++i) {
    const double t = i == n ? e : a + i * step;
    const double ct = std::cos(t), st = std::sin(t);
    if (parametric) {
      x[i] = r1 * ct;
      y[i] = -r2 * st;
    } else {
      const double rho = 1.0 / std::sqrt(ct * ct / (r1 * r1) + st * st / (r2 * r2));
      x[i] = rho * ct;
      y[i] = -rho * st;
    }
  }
  if (closed) {
    x[n + 1] = 0.0;
    y[n + 1] = 0.0;
    x[n + 2] = x[0];
    y[n + 2] = y[0];
  }
  const bool turned = std::fabs(rotation) > kTol1e3;
  const double s = std::sin(qqrad(rotation)), c = std::cos(qqrad(rotation));
  for (int i = 0; i < m; ++i) {
    if (turned) turn_ccw(&x[i], &y[i], s, c);
    x[i] += xm;
    y[i] += ym;
  }
  const int colour = d.nclr;
  if (d.narlin == 1) {
    qqmove(ctx, x[0], y[0]);
    for (int i = 1; i < m; ++i) qqdraw(ctx, x[i], y[i]);
  }
  if (d.narfil != 0) qqfpol(ctx, x, y, m);
  // The buffer is emptied while ndashn still holds the style of the arc; restoring it earlier
  // would let the last segments take the caller's dashes.
  qqflsh(ctx);
  if (!dashed) d.ndashn = saved_ndashn;
  if (d.nclr != colour) qqsclr(ctx, colour);
  qqfree(x);
}

}  // namespace talvek

using namespace talvek;

extern "C" void areaf(const int* nx, const int* ny, int n) {
  PlotContext* ctx = qqlevl(1, 3, "areaf");
  if (!ctx) return;
  qqarea(ctx, nx, ny, n);
}

extern "C" void arcell(int nx, int ny, int r1, int r2, double start, double end, double rotation) {
  PlotContext* ctx = qqlevl(1, 3, "arcell");
  if (!ctx) return;
  // Keeps the current line style and asks for no closing, yet qqarcp still closes a partial arc
  // when a fill pattern is on.
  qqarcp(ctx, nx, qqypag(ctx, ny), r1, r2, start, end, rotation, 1, 0);
}
