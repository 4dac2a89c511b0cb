// Pie charts: `piegrf` with flat and tilted pies, explosion, colour and
// pattern cycling, borders, labels, legend entries, automatic shields and
// the segment callback, and the pie setters `pieclr`, `pieexp`, `pieopt`,
// `pierot` and `pietyp`.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "pixels/callbacks.h"
#include "plots/pies.h"
#include "talvek.h"

namespace talvek {

namespace {

// Angles and drawing order of a tilted pie: per call, n entries each.
struct PieWork {
  // Angles are in degrees; `key` is the sort value of a segment and `order` holds 0-based segment
  // indices.
  double* start;
  double* end;
  double* key;
  int* order;
};

// Distance of the ellipse with half axes rx, ry from its centre at the
// angle a (radians).
double rho(double rx, double ry, double a) {
  // Polar form of the ellipse: the result is rx at 0 degrees and ry at 90.
  const double s = std::sin(a), c = std::cos(a);
  return 1.0 / std::sqrt(s * s / (ry * ry) + c * c / (rx * rx));
}

// Start and end angles and the drawing order of a tilted pie: the visible
// areas of the sectors of the top ellipse are proportional to the values.
void pie_angles(const PlotContext* ctx, const double* x, int n, double sum, double a, double b, PieWork* w) {
  const double area = a * ctx->core.xpi * b;
  double s = 0.0, prev = 0.0;
  for (int k = 0; k < n; ++k) {
    const double part = std::fabs(x[k]) * area / sum;
    // `s` is the area swept from angle 0. Half of the first segment counts, because that segment
    // is centred on 0 and its other half lies below.
    s += k == 0 ? part / 2 : part;
    // A sector's area is a * b * theta / 2 in the ellipse's parameter angle, so theta follows from
    // the area and is then turned into the real angle phi. Four equal values with a = 100 and b =
    // 50 give theta = 45 degrees and phi = 26.6 for the first end.
    const double theta = 2 * s / (a * b);
    const double cx = a * std::cos(theta);
    // The clamp keeps rounding from pushing the argument of acos out of its range. acos covers the
    // upper half only, so areas past one half are mirrored to 360 - phi below.
    double phi = std::atan2(b * std::sin(std::acos(std::clamp(cx / a, -1.0, 1.0))), cx) / ctx->core.xdeg;
    if (phi < 0)
      phi += 360.0;
    else if (s > area / 2)
      phi = 360.0 - phi;
    w->start[k] = k == 0 ? 360.0 - phi : prev;
    w->end[k] = phi;
    prev = phi;
    // For the first segment start and end add up to 360, so its key is 180: it is drawn after the
    // segments centred in the upper half and before those in the lower half, whose walls face the
    // viewer.
    w->key[k] = (w->start[k] + w->end[k]) / 2;
    w->order[k] = k;
  }
  std::stable_sort(w->order, w->order + n, [w](int i, int j) { return w->key[i] < w->key[j]; });
}

// The curved side wall of a tilted segment between the angles v and w
// (degrees): outlined when narlin = 1, filled when narfil is set.
void side_wall(PlotContext* ctx, double cx, double cy, double rx, double ry, int thick, double v, double w) {
  DrawArea& d = ctx->draw;
  const double span = qqrad(w - v), big = std::max(rx, ry);
  // The number of steps is the arc length over the circle spacing: a half axis of 500 over 90
  // degrees is 785 units, or 78 steps at a spacing of 10. It is kept within 5 and 900, and an arc
  // shorter than one unit is left out.
  long long n = static_cast<long long>(big * span / d.xcirsp);
  if (!(d.xcirsp > 0)) n = 900;
  if (n > 900) n = 900;
  if (n <= 0) {
    n = static_cast<long long>(big * span);
    if (n <= 0) return;
    if (n > 900) n = 900;
  }
  if (n < 5) n = 5;
  // Each edge takes at most n + 2 points and one more closes the outline, so 2 * (n + 5) is enough
  // for x and the same again for y.
  const size_t cap = 2 * static_cast<size_t>(n + 5);
  auto* work = static_cast<double*>(qqcall(2 * cap, sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return;
  }
  double *px = work, *py = work + cap;
  int m = 0;
  const double step = (w - v) / static_cast<double>(n);
  for (long long i = 0; i <= n; ++i) {
    const double a = v + step * static_cast<double>(i);
    // Rounding can carry the last step past w; the exact end point is added after the loop in
    // either case.
    if (a > w) break;
    const double r = rho(rx, ry, qqrad(a));
    px[m] = cx + r * std::cos(qqrad(a));
    py[m] = cy - r * std::sin(qqrad(a));
    ++m;
  }
  const double rw = rho(rx, ry, qqrad(w));
  px[m] = cx + rw * std::cos(qqrad(w));
  py[m] = cy - rw * std::sin(qqrad(w));
  ++m;
  const int top = m;
  // The lower edge runs back from w to v, so that upper and lower edge form one closed outline
  // without crossing.
  for (int i = top - 1; i >= 0; --i) {
    px[m] = px[i];
    py[m] = py[i] + thick;
    ++m;
  }
  px[m] = px[0];
  py[m] = py[0];
  ++m;
  const int colour = d.nclr;
  if (d.narlin == 1) {
    qqmove(ctx, px[0], py[0]);
    for (int i = 1; i < m; ++i) qqdraw(ctx, px[i], py[i]);
    qqflsh(ctx);
    if (d.nclr != colour) qqsclr(ctx, colour);
  }
  if (d.narfil != 0) qqfpol(ctx, px, py, m);
  qqfree(work);
}

// The radial walls of an exploded tilted segment: at G when it faces the
// viewer's right, at D when it faces the left.
void radial_walls(PlotContext* ctx, double cx, double cy, double rx, double ry, int thick, double g, double dd) {
  DrawArea& d = ctx->draw;
  // The wall is the edge from centre to rim, joined to the same edge lowered by the thickness.
  auto wall = [&](double a) {
    const double r = rho(rx, ry, qqrad(a));
    const double ex = cx + r * std::cos(qqrad(a)), ey = cy - r * std::sin(qqrad(a));
    double px[4] = {cx, ex, ex, cx}, py[4] = {cy, ey, ey + thick, cy + thick};
    const int colour = d.nclr;
    if (d.narlin == 1) {
      qqmove(ctx, px[0], py[0]);
      for (int i = 1; i < 4; ++i) qqdraw(ctx, px[i], py[i]);
      qqdraw(ctx, px[0], py[0]);
      qqflsh(ctx);
      if (d.nclr != colour) qqsclr(ctx, colour);
    }
    if (d.narfil != 0) qqfpol(ctx, px, py, 4);
  };
  // A segment from 300 to 60 degrees shows its start wall at 300, while the end wall at 60 faces
  // away and is left out.
  if ((g >= 0 && g <= 90) || (g >= 270 && g <= 360)) wall(g);
  if (dd >= 90 && dd <= 270) wall(dd);
}

// Each segment passes through a fixed order: colours, callback, label, filled sector and walls,
// removal of the label's shield, borders, automatic shield. The label comes first so that its
// shield keeps the fill out of the box. Tilted pies take their angles and order from `w`, flat
// ones run on from the end of the previous segment.
void render(PlotContext* ctx, const char* cbuf, int nlin, const double* x, int n, double sum, PieWork* w) {
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  const AxisArea& ax = ctx->axes;
  const int colour = d.nclr, pattern = d.npat;
  const bool three_d = p.npie3d == 1;
  const int cx = ax.naxpos[0] + ax.naxlnx / 2, cy = ax.naxpos[1] - ax.naxlny / 2;
  const int r0 = std::min(ax.naxlnx, ax.naxlny) / 2;
  const double va = p.xpieva;
  // The vertical half axis shrinks with the view angle: 90 degrees gives a full circle, 45 gives
  // 0.707 + 0.09 = 0.797 of r0.
  const int rv = three_d ? qqtrun((std::sqrt(va / 90) + std::min(va, 90 - va) / 500) * r0) : r0;
  const int thick = three_d ? qqtrun(r0 * p.xpieth) : 0;
  if (three_d) pie_angles(ctx, x, n, sum, r0, rv, w);
  const double e0 = r0 * 8.0 / 100.0;
  const int wmax = qqpial(ctx, cbuf, nlin, x, n, sum);
  // The first flat segment is centred on the rotation angle: a quarter of the pie without rotation
  // runs from 315 to 405.
  double g = 360.0 - std::fabs(x[0]) * 180.0 / sum + p.xpiero;
  for (int idx = 0; idx < n; ++idx) {
    const int k = three_d ? w->order[idx] + 1 : idx + 1;
    const double xk = x[k - 1];
    double dd = 0.0;
    if (three_d) {
      g = w->start[k - 1];
      dd = w->end[k - 1];
    } else {
      dd = g + std::fabs(xk) * 360.0 / sum;
    }
    const double v = std::fabs(xk), pc = v * 100.0 / sum;
    const int cyc = (k - 1) % 30;
    if (p.nchnpi == 1 || p.nchnpi == 3)
      qqsclr(ctx, d.nclrcy[cyc]);
    else if (p.npiecn > 0)
      qqsclr(ctx, p.npietc[cyc] == -1 ? colour : p.npietc[cyc]);
    if (p.nchnpi == 2 || p.nchnpi == 3) qqpatn(ctx, d.npatcy[cyc]);
    const bool full = n == 1 || std::fabs(dd - g) > 359.999;
    // The first tilted segment starts just below 360 and ends above 0, so end minus start would be
    // negative. It is symmetric about 0, which makes its end angle the half-angle.
    const double half = three_d && k == 1 ? dd : (dd - g) / 2;
    const double bis = g + half;
    // A segment of at most 0.1 degrees gets no sector, but it can still have a label.
    const bool empty = !full && 2 * std::fabs(half) <= 0.1;
    // A negative value counts by its size and explodes its segment even without `pieexp`.
    int radius = r0, offset = (p.npieex == 1 || xk < 0) ? qqnint(e0) : 0;
    double angle = bis;
    int xshift = 0, yshift = 0, draw_segment = 1, draw_label = 1;
    // The callback gets the defaults by address and can replace them before anything of the
    // segment is drawn.
    if (p.npiecb == 1) {
      const KeepName keep(ctx);
      qqpcbk(ctx, k, v, pc, &radius, &offset, &angle, &xshift, &yshift, &draw_segment, &draw_label);
    }
    // Values of the callback reach plot coordinates: bounded there.
    radius = std::clamp(radius, 0, kGeomLimit / 4);
    offset = std::clamp(offset, -kGeomLimit / 4, kGeomLimit / 4);
    xshift = std::clamp(xshift, -kGeomLimit / 4, kGeomLimit / 4);
    yshift = std::clamp(yshift, -kGeomLimit / 4, kGeomLimit / 4);
    if (!std::isfinite(angle)) angle = bis;
    qqlgcv(ctx, cyc + 1);
    const int ox = qqtrun(std::cos(qqrad(angle)) * offset), oy = qqtrun(-std::sin(qqrad(angle)) * offset);
    // A tilted pie keeps its common radius, whatever radius the callback sets.
    const int rr = three_d ? r0 : radius, ry = three_d ? rv : rr;
    const double rim = three_d ? rho(rr, ry, qqrad(bis)) : rr;
    int shield = 0;
    if (draw_label == 1 && (nlin > 0 || p.npielt != 0)) {
      const PieSegment seg{cbuf, nlin, k, v, pc, cx, cy, ox, oy, rr, r0, rim, bis, half, thick, three_d,
                           offset > 0, xshift, yshift};
      shield = qqpilt(ctx, seg, wmax);
    }
    // The end angle is reduced after the half-angle and bisector are known, since they need the
    // unwrapped value: 405 becomes 45 here.
    if (dd > 360.0) dd -= 360.0;
    const bool separate = three_d || p.npiebr != -1;
    const double mx = cx + ox, my = cy + oy;
    double wv = 0.0, ww = 0.0;
    bool wall = false;
    // Only the part of the rim between 180 and 360 degrees has a visible wall. A segment from 150
    // to 210 gets one from 180 to 210, and one from 333 to 27 gets one from 333 to 360.
    if (three_d) {
      wall = true;
      if (full) {
        wv = 180.0;
        ww = 360.0;
      } else if (g > 180.0 && dd > 180.0) {
        wv = g;
        ww = dd;
      } else if (g > 180.0) {
        wv = g;
        ww = 360.0;
      } else if (dd > 180.0) {
        wv = 180.0;
        ww = dd;
      } else {
        wall = false;
      }
      // A wall that wraps past 360 ends there.
      if (wall && ww < wv) ww = 360.0;
    }
    if (draw_segment == 1 && rr >= 1) {
      const int outline = d.narlin;
      // With a separate border the first pass only fills; otherwise outline and fill come from the
      // same call in the same colour.
      if (separate) d.narlin = 0;
      if (!empty) qqarcp(ctx, mx, my, rr, ry, g, dd, 0.0, 0, 1);
      qqflsh(ctx);
      // The shield has done its work once the sector is filled, and must not hold back the walls
      // and borders that follow.
      if (shield) {
        const KeepName keep(ctx);
        shldel(shield);
      }
      if (three_d) {
        const int area = d.nclr;
        // Side walls can have their own colour, while the radial walls further down return to the
        // area colour.
        if (p.npiecn > 0 && p.npiesc[cyc] != -1) qqsclr(ctx, p.npiesc[cyc]);
        if (!empty && wall) side_wall(ctx, mx, my, rr, ry, thick, wv, ww);
        if (d.nclr != area) qqsclr(ctx, area);
        if (offset > 0) radial_walls(ctx, mx, my, rr, ry, thick, g, dd);
      }
      if (separate) {
        const int area = d.nclr;
        // Second pass, outlines alone, in the border colour or in the foreground colour if none is
        // set. It follows the fills of this segment so that they cannot cover its lines.
        qqsclr(ctx, p.npiebr != -1 ? p.npiebr : d.nclrfg);
        d.narlin = outline;
        const int fill = d.narfil;
        d.narfil = 0;
        if (!empty) qqarcp(ctx, mx, my, rr, ry, g, dd, 0.0, 0, 1);
        if (three_d) {
          if (!empty && wall && (g > 180.0 || dd > 180.0 || full)) side_wall(ctx, mx, my, rr, ry, thick, wv, ww);
          if (offset > 0) radial_walls(ctx, mx, my, rr, ry, thick, g, dd);
        }
        qqflsh(ctx);
        d.narfil = fill;
        if (d.nclr != area) qqsclr(ctx, area);
      }
    } else if (shield) {
      const KeepName keep(ctx);
      shldel(shield);
    }
    if (qqshau(ctx, kShieldPies) && rr >= 1) {
      const KeepName keep(ctx);
      // The tag marks the shield as one of the pies; it returns to the user tag so that later
      // shields are not counted among them.
      d.nshltg = kShieldPies;
      // A full circle: angles more than a turn apart.
      shlpie(qqtrun(mx), qqtrun(my), rr, g, full ? g + 361.0 : dd);
      d.nshltg = kShieldUser;
    }
    g = dd;
  }
  qqflsh(ctx);
  if (d.npat != pattern) qqpatn(ctx, pattern);
  if (d.nclr != colour) qqsclr(ctx, colour);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

// Arguments and the sum are checked and memory is taken before graf is called, so a failure up to
// there leaves the plot level unchanged.
extern "C" void piegrf(const char* cbuf, int nlin, const double* xray, int n) {
  PlotContext* ctx = qqlevl(1, 1, "piegrf");
  if (!ctx) return;
  PlotsArea& p = ctx->plots;
  if (n < 1 || !xray) {
    qqwint(ctx, 2, n);
    return;
  }
  // Legend lines are read only from a buffer that holds them.
  if (nlin < 0 || (nlin > 0 && qqlgus(ctx, cbuf))) nlin = 0;
  double sum = 0.0;
  // Absolute values are summed because the sign only marks an exploded segment. A zero, infinite
  // or NaN sum is refused below, as the angles are divided by it.
  for (int i = 0; i < n; ++i) sum += std::fabs(xray[i]);
  if (!(sum > 1e-35) || !std::isfinite(sum)) {
    qqwarn(ctx, 29);
    return;
  }
  // The work arrays of a tilted pie come first: without them nothing is
  // drawn and the plot stays as it was.
  PieWork w{};
  void* block = nullptr;
  if (p.npie3d == 1) {
    // One block holds three arrays of doubles followed by the ints; the doubles come first so that
    // they are aligned. Ten segments need 280 bytes where an int has 4.
    block = qqcall(static_cast<size_t>(n), 3 * sizeof(double) + sizeof(int));
    if (!block) {
      qqwarn(ctx, 53);
      return;
    }
    w.start = static_cast<double*>(block);
    w.end = w.start + n;
    w.key = w.end + n;
    w.order = reinterpret_cast<int*>(w.key + n);
  }
  p.nshdon = 1;
  const int nogrf = ctx->axes.nnogrf;
  // The axis setting is changed for this one graf call and put back directly after it.
  ctx->axes.nnogrf = 2;
  graf(0, 5, 0, 1, 0, 5, 0, 1);
  ctx->axes.nnogrf = nogrf;
  // graf is a routine of its own, so the name for messages is set again.
  qqscpy(ctx->core.chname, "piegrf", 8);
  // Nothing is drawn unless graf has reached level 2.
  if (ctx->core.nlevel == 2) {
    ctx->core.nnoflp = 1;
    render(ctx, cbuf, nlin, xray, n, sum, &w);
    ctx->core.nnoflp = 0;
  }
  qqfree(block);
}

// n = 0 is valid and drops the user colours; the arrays may then be null.
extern "C" void pieclr(const int* ic1, const int* ic2, int n) {
  PlotContext* ctx = qqpctx("pieclr");
  if (n < 0 || n > 30) {
    qqwint(ctx, 2, n);
    return;
  }
  if (n > 0 && (!ic1 || !ic2)) {
    qqwint(ctx, 2, n);
    return;
  }
  PlotsArea& p = ctx->plots;
  // A bad pair is reported and skipped while valid ones are stored, but the count and the entries
  // past n change only if all pairs were valid.
  bool all = true;
  for (int i = 0; i < n; ++i) {
    if (ic1[i] < -1) {
      qqwint(ctx, 2, ic1[i]);
      all = false;
      continue;
    }
    if (ic2[i] < -1) {
      qqwint(ctx, 2, ic2[i]);
      all = false;
      continue;
    }
    p.npietc[i] = ic1[i];
    p.npiesc[i] = ic2[i];
  }
  if (!all) return;
  p.npiecn = n;
  // Entries past n return to -1, so those segments use the colour of the call and their walls the
  // area colour.
  for (int i = n; i < 30; ++i) p.npietc[i] = p.npiesc[i] = -1;
}

extern "C" void pieexp(void) {
  PlotContext* ctx = qqpctx("pieexp");
  ctx->plots.npieex = 1;
}

// The angle and the thickness are checked separately, so one refused value does not stop the
// other. NaN fails both tests.
extern "C" void pieopt(double xf, double ang) {
  PlotContext* ctx = qqpctx("pieopt");
  PlotsArea& p = ctx->plots;
  if (ang > 0 && ang <= 90)
    p.xpieva = ang;
  else
    qqwarn(ctx, 2);
  if (xf > 0 && std::isfinite(xf) && xf <= 1e6)
    p.xpieth = xf;
  else
    qqwarn(ctx, 2);
}

// The angle has no effect on tilted pies, whose start angles come from pie_angles.
extern "C" void pierot(double angle) {
  PlotContext* ctx = qqpctx("pierot");
  if (!std::isfinite(angle)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->plots.xpiero = angle;
}

// The key position less 1 is stored, so 2D gives 0 and 3D gives 1; an unknown key keeps the
// current type.
extern "C" void pietyp(const char* copt) {
  PlotContext* ctx = qqpctx("pietyp");
  const int k = qqkeyw(ctx, "2D  +3D  ", 2, copt);
  if (k) ctx->plots.npie3d = k - 1;
}
