// True 3-D axes: the axes of graf3d along three edges of the box, chosen
// by the quadrant of the viewpoint. Each axis line, its ticks, labels and
// name are projected point by point; ticks point away from the screen
// direction of the neighbouring axis, and labels are turned by the label
// mode of labl3d (HORI horizontal, PARA along the axis, OTHE along the
// neighbouring axis).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

enum : int { kHori = 1, kPara = 2, kOthe = 3 };

constexpr double kR = f32(0.0001);

// One axis as it is drawn: its scaling, the edge it runs along and the
// screen angles of itself (p) and of its neighbour (q).
struct Axis3 {
  int k;             // 0 X, 1 Y, 2 Z
  double a, e, f, s;  // limits, first label, step (exponents on a log axis)
  int log;
  int side;          // 1 mirrors ticks, labels and name
  double c1, c2;     // the fixed coordinates of the edge
  double p, q;       // angles in radians, counter-clockwise on the page
};

double value(const Axis3& ax, double v) { return ax.log ? std::pow(10.0, v) : v; }

// Plot position of the axis point at the (user) value v.
void point(PlotContext* ctx, const Axis3& ax, double v, double* xp, double* yp) {
  double u[3];
  if (ax.k == 0) {
    u[0] = v;
    u[1] = ax.c1;
    u[2] = ax.c2;
  } else if (ax.k == 1) {
    u[0] = ax.c1;
    u[1] = v;
    u[2] = ax.c2;
  } else {
    u[0] = ax.c1;
    u[1] = ax.c2;
    u[2] = v;
  }
  qqpag3(ctx, u[0], u[1], u[2], xp, yp);
}

int tick_room(const AxisArea& x, int k) {
  if (x.axis[k].lent.nticks < 1) return 0;
  if (x.axis[k].lent.nticps == 0) return std::abs(x.ntcln1);
  if (x.axis[k].lent.nticps == 2) return std::abs(x.ntcln1) / 2;
  return 0;
}

void stroke(PlotContext* ctx, double x0, double y0, double len, double sign, double q) {
  qqmove(ctx, x0, y0);
  qqdraw(ctx, x0 - sign * len * std::cos(q), y0 + sign * len * std::sin(q));
}

void ticks(PlotContext* ctx, const Axis3& ax) {
  const AxisArea& x = ctx->axes;
  int u = x.axis[ax.k].lent.nticks;
  double sign = ax.side == 1 ? -1.0 : 1.0;
  if (x.axis[ax.k].lent.nticps == 1) sign = -sign;
  const double l1 = std::abs(x.ntcln1), l2 = std::abs(x.ntcln2);
  double g = ax.s;
  bool decades = false;
  if (ax.log && u >= 2) {
    const double near = x.nlgtic == 1 ? std::fabs(ax.s - std::round(ax.s)) : std::fabs(std::fabs(ax.s) - 1.0);
    if (near <= kR && std::fabs(ax.f - std::round(ax.f)) <= kR && std::fabs(ax.s) >= 1.0 - kR) {
      g = ax.s > 0 ? 1.0 : -1.0;
      u = 1;
      decades = true;
    }
  }
  g /= u;
  const int lo = -qqcnt((ax.f - ax.a) / g + kR, kMaxTicks), hi = qqcnt((ax.e - ax.f) / g + kR, kMaxTicks);
  for (int j = lo; j <= hi; ++j) {
    double xp, yp;
    point(ctx, ax, value(ax, ax.f + j * g), &xp, &yp);
    stroke(ctx, xp, yp, j % u == 0 ? l1 : l2, sign, ax.q);
  }
  if (!decades) return;
  const int i0 = -qqcnt((ax.f - ax.a) / g + kR + 1, kMaxTicks), i1 = qqcnt((ax.e - ax.f) / g + kR + 1, kMaxTicks);
  const double lo_v = std::min(ax.a, ax.e), hi_v = std::max(ax.a, ax.e);
  for (int i = i0; i <= i1; ++i) {
    for (int m = 2; m <= 9; ++m) {
      const double lv = std::log10(static_cast<double>(m)) + ax.f + i * g;
      if (lv < lo_v || lv > hi_v) continue;
      double xp, yp;
      point(ctx, ax, std::pow(10.0, lv), &xp, &yp);
      stroke(ctx, xp, yp, l2, sign, ax.q);
    }
  }
}

// Raised exponents of powers of ten.
bool raised(const PlotContext* ctx, const Axis3& ax) { return ax.log && ctx->axes.axis[ax.k].lent.nlgsty == 1; }

int labels(PlotContext* ctx, const Axis3& ax) {
  AxisArea& x = ctx->axes;
  const TextArea& t = ctx->text;
  const int mode = ctx->g3d.nlab3d;
  const int h = t.nheigh;
  const int k = ax.k;
  const double ee = t.xexpsz + t.xexpsh;
  const bool use_height = !(k == 2 || (mode == kHori && ax.side == 0) || ((mode == kHori || mode == kOthe) && ax.side == 1));
  int extent = use_height ? (raised(ctx, ax) ? qqtrun(ee * h + 0.5) : h) : qqlbwd(ctx, ax.e, ax.f, ax.s, k + 1);
  double d = x.axis[k].lent.nlabds + tick_room(x, k);
  if (use_height && raised(ctx, ax)) d += qqtrun((t.xexpsh + t.xexpsz - 1) * h);
  const int n = qqcnt((ax.e - ax.f) / ax.s + 0.0001, kMaxLabels);
  int first = 0, last = 0, inc = 1;
  qqlmod(n, x.axis[k].lent.naxend, &first, &last, &inc);
  if (inc < 1) inc = 1;
  const int32_t mixal = ctx->text.nmixal, texmd = ctx->text.ntexmd;
  if (raised(ctx, ax)) {
    ctx->text.nmixal = 1;
    ctx->text.ntexmd = 0;
  }
  const double p = ax.p, q = ax.q, cp = std::cos(p), sp = std::sin(p), cq = std::cos(q), sq = std::sin(q);
  const double deg = 180.0 / 3.1415927;
  char text[82];
  for (int i = first; i <= last; i += inc) {
    const double v = ax.f + i * ax.s;
    if (x.naxcrs == 1 && std::fabs(v) < ctx->core.xeps) continue;
    const int index = (x.axis[k].lent.nlabtp == kLabMyla && x.axis[k].lent.nmylab < 0) ? n - i : i;
    qqlabl(ctx, v, index, ax.log, k + 1, text, 81);
    const double s = qqtxln(ctx, text);
    double x0, y0;
    point(ctx, ax, value(ax, v), &x0, &y0);
    double px, py, angle = 0.0;
    const bool para_like = mode == kPara || mode == kOthe;
    if (k == 2) {
      px = x0 + d * cq - s;
      py = y0 - d * sq - h / 2.0;
    } else if (mode == kHori) {
      if (ax.side == 0) {
        px = x0 - d * cq - s;
        py = y0 + d * sq;
      } else {
        px = x0 + d * cq;
        py = y0 - d * sq - h / 2.0;
      }
    } else if (para_like && ax.side == 0) {
      angle = p * deg;
      px = x0 - d * cq - s * cp / 2;
      py = y0 + d * sq + s * sp / 2;
    } else if (mode == kOthe) {
      angle = q * deg;
      px = x0 + d * cq + h * cp / 2;
      py = y0 - d * sq - h * sp / 2;
    } else {
      angle = p * deg;
      px = x0 + d * cq - s * cp / 2;
      py = y0 - d * sq + s * sp / 2;
    }
    qqtxta(ctx, text, qqtrun(px), qqtrun(py), qqtrun(angle), h);
  }
  ctx->text.nmixal = mixal;
  ctx->text.ntexmd = texmd;
  return extent;
}

void name(PlotContext* ctx, const Axis3& ax, int extent) {
  AxisArea& x = ctx->axes;
  const int k = ax.k;
  const char* nm = x.axis[k].kept.cname;
  const int hn = x.nhname, h = ctx->text.nheigh;
  double e = x.axis[k].lent.nnamds + tick_room(x, k);
  if (x.axis[k].lent.nlabtp != kLabNone) e += x.axis[k].lent.nlabds;
  const int saved = ctx->text.nheigh;
  qqshgt(ctx, hn);
  const double len = qqtxln(ctx, nm);
  qqshgt(ctx, saved);
  const double mid = (ax.a + ax.e) / 2;
  double x0, y0;
  point(ctx, ax, value(ax, mid), &x0, &y0);
  const double p = ax.p, q = ax.q;
  double j = e;
  if (k != 2) {
    const double hh = raised(ctx, ax) ? qqtrun((ctx->text.xexpsz + ctx->text.xexpsh) * h + 0.5) : h;
    j = ctx->g3d.nlab3d == kHori ? std::fabs(std::sin(p)) * extent + e + hh : extent + e;
  }
  if (ax.side == 1) j = -j;
  double px = x0 - j * std::cos(q) - len * std::cos(p) / 2;
  const double py = y0 + j * std::sin(q) + len * std::sin(p) / 2;
  if (k == 2) px -= hn + extent;
  qqtxta(ctx, nm, qqtrun(px), qqtrun(py), qqtrun(p * 180.0 / 3.1415927), hn);
}

void one_axis(PlotContext* ctx, const Axis3& ax) {
  AxisArea& x = ctx->axes;
  const int k = ax.k;
  const int labds = x.axis[k].lent.nlabds, namds = x.axis[k].lent.nnamds;
  if (k == 2) {
    x.axis[k].lent.nlabds = -labds;
    x.axis[k].lent.nnamds = -namds;
  }
  const int32_t* colours = x.axis[k].lent.naxclr;
  if (x.axis[k].lent.naxlin) {
    qqincl(ctx, colours[0], [&] {
      double x1, y1, x2, y2;
      point(ctx, ax, value(ax, ax.a), &x1, &y1);
      point(ctx, ax, value(ax, ax.e), &x2, &y2);
      qqmove(ctx, x1, y1);
      qqdraw(ctx, x2, y2);
    });
  }
  if (x.axis[k].lent.nticks > 0) qqincl(ctx, colours[1], [&] { ticks(ctx, ax); });
  int extent = 0;
  if (x.axis[k].lent.nlabtp != kLabNone) qqincl(ctx, colours[2], [&] { extent = labels(ctx, ax); });
  if (trmlen(x.axis[k].kept.cname) > 0) qqincl(ctx, colours[3], [&] { name(ctx, ax, extent); });
  qqflsh(ctx);
  x.axis[k].lent.nlabds = labds;
  x.axis[k].lent.nnamds = namds;
}

double screen_angle(PlotContext* ctx, const Axis3& ax, double from, double to) {
  double px, py, qx, qy;
  point(ctx, ax, value(ax, from), &px, &py);
  point(ctx, ax, value(ax, to), &qx, &qy);
  return std::atan2(py - qy, qx - px);
}

}  // namespace

void qqaxt3(PlotContext* ctx, const double lim[12]) {
  const Graph3dArea& g = ctx->g3d;
  const AxisArea& x = ctx->axes;
  const uint8_t noflip = ctx->core.nnoflp;
  ctx->core.nnoflp = 1;
  const double xa = lim[0], xe = lim[1], ya = lim[4], ye = lim[5], za = lim[8];
  const double vx = g.xview[0], vy = g.xview[1];
  Axis3 ax[3];
  for (int k = 0; k < 3; ++k) {
    ax[k].k = k;
    ax[k].a = lim[4 * k];
    ax[k].e = lim[4 * k + 1];
    ax[k].f = lim[4 * k + 2];
    ax[k].s = lim[4 * k + 3];
    ax[k].log = x.axis[k].lent.nlog;
  }
  // Edges by the quadrant of the viewpoint: X at y = yx, Y at x = xy, Z at
  // (zx, zy); side flags of X and Y; the direction of the X and Y angles.
  double yx, xy, zx, zy;
  int sx, sy;
  bool x_fwd, y_fwd;
  if (vx >= 0 && vy < 0) {
    yx = ya, xy = xe, zx = xa, zy = ya, sx = 0, sy = 1, x_fwd = true, y_fwd = true;
  } else if (vx >= 0) {
    yx = ye, xy = xe, zx = xe, zy = ya, sx = 1, sy = 0, x_fwd = false, y_fwd = true;
  } else if (vy >= 0) {
    yx = ye, xy = xa, zx = xe, zy = ye, sx = 0, sy = 1, x_fwd = false, y_fwd = false;
  } else {
    yx = ya, xy = xa, zx = xa, zy = ye, sx = 1, sy = 0, x_fwd = true, y_fwd = false;
  }
  // On logarithmic axes the fixed coordinates are values, not exponents.
  auto val = [&](int k, double v) { return x.axis[k].lent.nlog ? std::pow(10.0, v) : v; };
  ax[0].c1 = val(1, yx);
  ax[0].c2 = val(2, za);
  ax[0].side = sx;
  ax[1].c1 = val(0, xy);
  ax[1].c2 = val(2, za);
  ax[1].side = sy;
  ax[2].c1 = val(0, zx);
  ax[2].c2 = val(1, zy);
  ax[2].side = 1;
  const double px = x_fwd ? screen_angle(ctx, ax[0], xa, xe) : screen_angle(ctx, ax[0], xe, xa);
  const double py = y_fwd ? screen_angle(ctx, ax[1], ya, ye) : screen_angle(ctx, ax[1], ye, ya);
  const double pz = screen_angle(ctx, ax[2], lim[8], lim[9]);
  ax[0].p = px;
  ax[0].q = py;
  ax[1].p = py;
  ax[1].q = px;
  ax[2].p = pz;
  ax[2].q = sx == 1 ? py : px;
  for (const Axis3& a : ax) one_axis(ctx, a);
  ctx->core.nnoflp = noflip;
}

}  // namespace talvek
