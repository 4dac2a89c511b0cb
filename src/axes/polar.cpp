// Polar axis systems: grafp with its two diameters, the angle scale round
// the circle and the frame circles; the further circular scale of ypolar;
// the polar grid of grdpol; and the placing of round systems (polar and
// Smith charts) in their axis rectangle.
//
// In a polar system x is the radius and y the angle in radians, counted
// from the zero direction of polmod (right, top, left, bottom) anticlockwise
// or clockwise. The circle has the diameter L = min(width, height) and
// stands centred in the axis rectangle.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "draw/figures.h"
#include "draw/geometry.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// The tick room beside an axis of the axis index ai: the major length
// when ticks point to the labels, half of it when centred.
int tick_room(const AxisArea& x, int ai) {
  if (x.axis[ai].lent.nticks < 1) return 0;
  if (x.axis[ai].lent.nticps == 0) return std::abs(x.ntcln1);
  if (x.axis[ai].lent.nticps == 2) return std::abs(x.ntcln1) / 2;
  return 0;
}

// Angle in degrees 0 <= a < 360 of an angle in radians.
double degrees(const PlotContext* ctx, double t) {
  double a = std::fmod(t * 180.0 / ctx->core.xpi, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

// trunc(v) for a count of steps, bounded; NaN gives 0.
int steps(double v) { return saturate_int(v, -kMaxTicks, kMaxTicks); }

// The centre of a round system in the rectangle w x h: the origin when the
// system is placed by it, else the middle of the rectangle.
void round_centre(const AxisArea& x, int w, int h, int* cx, int* cy) {
  if (x.norgmd == 1) {
    *cx = x.naxorg[0];
    *cy = x.naxorg[1];
  } else {
    *cx = x.naxpos[0] + w / 2;
    *cy = x.naxpos[1] - h / 2;
  }
}

// The first label at or above -xe of the labels xor + k * xstp, for the
// diameters that run from -xe to xe.
double diameter_first_label(double xe, double xor_, double xstp) {
  const double k = std::trunc((xor_ + xe) / xstp + kTol1e4);
  if (!std::isfinite(k) || std::fabs(k) > kMaxTicks) return -xe;
  return xor_ - k * xstp;
}

}  // namespace

void qqpcrc(PlotContext* ctx, int cx, int cy, int r) {
  if (r < 1) return;
  DrawArea& d = ctx->draw;
  const int pattern = d.npat, outline = d.narlin;
  if (pattern != 0) qqpatn(ctx, 0);
  d.narlin = 1;
  qqarcp(ctx, cx, cy, r, r, 0.0, 360.0, 0.0, 1, 0);
  d.narlin = outline;
  if (pattern != 0) qqpatn(ctx, pattern);
}

void qqpmix(PlotContext* ctx, int on, int32_t saved[2]) {
  TextArea& t = ctx->text;
  const AxisArea& x = ctx->axes;
  if (on) {
    saved[0] = t.nmixal;
    saved[1] = t.ntexmd;
    if (x.axis[1].lent.naxknd == kKindMap || x.axis[1].lent.nlabtp == kLabExp) {
      t.nmixal = 1;
      t.ntexmd = 0;
    }
  } else {
    t.nmixal = saved[0];
    t.ntexmd = saved[1];
  }
}

void qqpcir(PlotContext* ctx, int cx, int cy, int r) {
  const AxisArea& x = ctx->axes;
  if (!x.axis[1].lent.naxlin) return;
  qqincl(ctx, x.axis[1].lent.naxclr[0], [&] { qqpcrc(ctx, cx, cy, r); });
}

void qqptic(PlotContext* ctx, int cx, int cy, int r, int length, double angle) {
  const AxisArea& x = ctx->axes;
  length = std::abs(length);
  double r1 = r, r2 = static_cast<double>(r) + length;
  if (x.axis[1].lent.nticps == 1) {
    r1 = static_cast<double>(r) - length;
    r2 = r;
  } else if (x.axis[1].lent.nticps == 2) {
    r1 = r - length / 2.0;
    r2 = r + length / 2.0;
  }
  const double c = std::cos(angle), s = std::sin(angle);
  qqlnal(ctx, qqtrun(cx + r1 * c + 0.5), qqtrun(cy - r1 * s + 0.5), qqtrun(cx + r2 * c + 0.5),
         qqtrun(cy - r2 * s + 0.5));
}

int qqplab(PlotContext* ctx, int cx, int cy, int r, int index, double value, double angle) {
  const AxisArea& x = ctx->axes;
  const int d = x.axis[1].lent.nlabds + tick_room(x, 1);
  char text[82];
  qqlabl(ctx, value, index, 0, 2, text, 81);
  const int w = qqtxln(ctx, text);
  const int h = ctx->text.nheigh;
  const double a = degrees(ctx, angle);
  const double c = std::cos(angle), s = std::sin(angle);
  int px = 0, py = 0, turn = 0;
  if (x.npolhl == 1) {
    const double rho = static_cast<double>(r) + d;
    const int qx = qqtrun(cx + rho * c + 0.5), qy = qqtrun(cy - rho * s + 0.5);
    if (a >= 80 && a <= 100) {
      px = qx - w / 2;
      py = qy - h;
    } else if (a > 100 && a < 260) {
      px = qx - w;
      py = qy - h / 2;
    } else if (a >= 260 && a <= 280) {
      px = qx - w / 2;
      py = qy;
    } else {
      px = qx;
      py = qy - h / 2;
    }
  } else if (x.axis[1].lent.nlabor != 0) {
    turn = qqnint(a - 90.0);
    const double rho = static_cast<double>(h) + r + d;
    px = qqtrun(rho * c + cx - w * s / 2 + 0.5);
    py = qqtrun(cy - rho * s - w * c / 2 + 0.5);
  } else if (a > 90.001 && a <= 270.001) {
    turn = qqnint(a - 180.0);
    const double rho = static_cast<double>(r) + w + d;
    px = qqtrun(cx + rho * c + h * s / 2 + 0.5);
    py = qqtrun(cy - rho * s + h * c / 2 + 0.5);
  } else {
    turn = qqnint(a);
    const double rho = static_cast<double>(r) + d;
    px = qqtrun(cx + rho * c - h * s / 2 + 0.5);
    py = qqtrun(cy - rho * s - h * c / 2 + 0.5);
  }
  qqtxta(ctx, text, px, py, turn, h);
  return w;
}

void qqpnam(PlotContext* ctx, int cx, int cy, int r, int extent, const char* name) {
  if (!name || trmlen(name) == 0) return;
  const AxisArea& x = ctx->axes;
  const int h = ctx->text.nheigh;
  int y = cy + r + x.axis[1].lent.nnamds + tick_room(x, 1);
  const AxisExchange& ya = x.axis[1].lent;
  if (ya.nlabtp != kLabNone) y += ya.nlabds + ((x.npolhl == 1 || ya.nlabor != 0) ? h : extent);
  qqincl(ctx, x.axis[1].lent.naxclr[3], [&] { qqtxta(ctx, name, cx - qqtxln(ctx, name) / 2, y, 0, h); });
}

void qqpfrm(PlotContext* ctx, int r) {
  const AxisArea& x = ctx->axes;
  const int t = std::min(std::abs(x.nframe), kGeomLimit);
  if (t == 0 || (t == 1 && x.axis[1].lent.naxlin)) return;
  qqincl(ctx, x.nfrmcl, [&] {
    for (int k = 0; k < t; ++k) qqpcrc(ctx, x.naxorg[0], x.naxorg[1], x.nframe > 0 ? r + k : r - k);
  });
}

double qqpdir(const PlotContext* ctx, double t) {
  const double turn = ctx->axes.npolzr * ctx->core.xpi / 2;
  return ctx->axes.npoldr == 1 ? turn + (2 * ctx->core.xpi - t) : t + turn;
}

void qqpang(PlotContext* ctx, double a, double e, double org, double step, int cx, int cy, int r,
            const char* name) {
  AxisArea& x = ctx->axes;
  const double pi2 = 2 * ctx->core.xpi;
  auto angle_of = [&](double v) { return qqpdir(ctx, (v - a) * pi2 / (e - a)); };
  qqpcir(ctx, cx, cy, r);

  // Ticks; the one that falls on the first (360 on 0) is not drawn twice.
  const int k = x.axis[1].lent.nticks;
  if (k > 0) {
    const double d = step / k;
    const int before = steps((org - a) / d + kTol1e3);
    const int after = steps((e - org) / d + kTol1e3);
    qqincl(ctx, x.axis[1].lent.naxclr[1], [&] {
      const double first = angle_of(org - before * d);
      // Steps lost in a huge origin give one angle again: a tick there is
      // drawn once.
      double last[2] = {NAN, NAN};
      for (int i = -before; i <= after; ++i) {
        const double t = angle_of(org + i * d);
        if (i > -before && std::fabs(t - first) >= pi2 - kTol1e3) break;
        const int kind = i % k == 0 ? 0 : 1;
        if (t == last[kind]) continue;
        last[kind] = t;
        qqptic(ctx, cx, cy, r, kind == 0 ? x.ntcln1 : x.ntcln2, t);
      }
    });
  }

  int widest = 0;
  if (x.axis[1].lent.nlabtp != kLabNone) {
    int32_t text[2];
    qqpmix(ctx, 1, text);
    if (x.axis[1].lent.nautdg == 1 && x.nautsc[1] == 0) x.axis[1].lent.nlabdg = std::max(qqndig(org), qqndig(step));
    const int m = std::min(steps((e - org) / step + kTol1e3), kMaxLabels);
    qqincl(ctx, x.axis[1].lent.naxclr[2], [&] {
      const double first = angle_of(org);
      for (int j = 0; j <= m; ++j) {
        const double v = org + j * step;
        if (j > 0 && v == org + (j - 1) * step) continue;  // the same label again
        const double t = angle_of(v);
        if (j == m && j > 0 && std::fabs(t - first) >= pi2 - kTol1e3) break;
        widest = std::max(widest, qqplab(ctx, cx, cy, r, j, v, t));
      }
    });
    qqpmix(ctx, 0, text);
  }
  qqpnam(ctx, cx, cy, r, widest, name);
}

void qqrdpl(PlotContext* ctx, int w, int h, int* sx, int* sy) {
  AxisArea& x = ctx->axes;
  const int l = std::min(w, h);
  round_centre(x, w, h, &x.naxorg[0], &x.naxorg[1]);
  if (x.norgmd == 1) {
    x.naxpos[0] = x.naxorg[0] - w / 2;
    x.naxpos[1] = x.naxorg[1] + h / 2;
  }
  *sx = (w - l) / 2 + x.naxpos[0];
  *sy = x.naxpos[1] - (h - l) / 2;
  x.xaxofs[0] = *sx;
  x.xaxofs[1] = *sy;
}

void qqrdsy(PlotContext* ctx, int w, int h, int* sx, int* sy) {
  AxisArea& x = ctx->axes;
  qqrdpl(ctx, w, h, sx, sy);
  // The rectangle and its room are centred, with the circle in its middle.
  if (x.ncentr == 1) {
    const int lx = x.naxlnx, ly = x.naxlny;
    x.naxlnx = w;
    x.naxlny = h;
    qqaxft(ctx);
    x.naxlnx = lx;
    x.naxlny = ly;
    x.ncentr = 2;
  }
  qqaxps(ctx, w, h);
}

void qqgrdp(PlotContext* ctx, int ncircles, int nsectors) {
  AxisArea& x = ctx->axes;
  if (ncircles < 0) qqwint(ctx, 2, ncircles);
  if (nsectors < 0) qqwint(ctx, 2, nsectors);
  if (x.axis[0].lent.nlog || x.axis[1].lent.nlog) {
    qqcmsg(ctx, "Non linear scaling");
    qqwarn(ctx, 103);
    return;
  }
  const bool polar = x.naxtyp == 1;
  int cx = x.naxorg[0], cy = x.naxorg[1];
  if (!polar) {
    const double eps = ctx->core.xeps;
    const bool origin = x.xvalrg[0][0] - eps <= 0 && 0 <= x.xvalrg[0][1] + eps && x.xvalrg[1][0] - eps <= 0 &&
                        0 <= x.xvalrg[1][1] + eps;
    if (!origin) {
      qqcmsg(ctx, "No origin found in axis system scaling");
      qqwarn(ctx, 104);
      return;
    }
    double px = 0.0, py = 0.0;
    qqrel2(ctx, 0.0, 0.0, &px, &py);
    cx = qqtrun(px + 0.5);
    cy = qqtrun(py + 0.5);
    qqclpa(ctx, 0);
  }
  const int pattern = ctx->draw.npat;
  if (pattern != 0) qqpatn(ctx, 0);
  // Radii are measured along the zero direction.
  const bool along_y = polar && (x.npolzr == 1 || x.npolzr == 3);
  auto radius = [&](double v) {
    double px = 0.0, py = 0.0;
    qqrel2(ctx, v, 0.0, &px, &py);
    const double p = along_y ? py : px;
    const int c = along_y ? cy : cx;
    return std::abs(static_cast<int64_t>(qqtrun(p + 0.5)) - c);
  };
  const double xe = x.xaxscx[1];
  if (ncircles > 0) {
    const double step = x.xaxscx[3] / ncircles;
    const int n = qqcnt(xe / step + kTol1e4, kMaxTicks);
    for (int j = 1; j <= n; ++j) {
      const int64_t rho = radius(j * step);
      if (rho != 0) qqpcrc(ctx, cx, cy, static_cast<int>(std::min<int64_t>(rho, kGeomLimit)));
    }
  }
  if (nsectors > 0) {
    const double big = static_cast<double>(std::min<int64_t>(radius(xe), kGeomLimit));
    // More spokes than ticks an axis may have fill the circle all the same.
    const int spokes = std::min(nsectors, kMaxTicks);
    const double s = 360.0 / spokes;
    for (int j = 1; j <= spokes; ++j) {
      const double t = qqrad(j * s);
      qqline(ctx, cx, cy, qqtrun(cx + big * std::cos(t)), qqtrun(cy - big * std::sin(t)));
    }
  }
  if (pattern != 0) qqpatn(ctx, pattern);
  if (!polar) qqclpa(ctx, 1);
}

}  // namespace talvek

using namespace talvek;

extern "C" void grafp(double xe, double xor_, double xstp, double yor, double ystp) {
  PlotContext* ctx = qqlevl(1, 1, "grafp");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  AxisArea& x = ctx->axes;
  if (x.axis[0].lent.nlog || x.axis[1].lent.nlog) {
    qqcmsg(ctx, "Polar axis systems must have linear scaling");
    qqwarn(ctx, 132);
    return;
  }
  c.nlevel = 2;
  x.naxtyp = 1;
  // The radius starts at 0, whatever the data.
  double xa = 0.0;
  if (x.nautsc[0]) {
    const double low = x.xautsc[0][0];
    x.xautsc[0][0] = 0.0;
    qqsclx(ctx, &xa, &xe, &xor_, &xstp, 1);
    x.xautsc[0][0] = low;
  }
  if (x.nautsc[1]) {
    ystp = 30.0;
    yor = 0.0;
    x.axis[1].lent.nlabdg = -1;
  }
  int bad = qqchax(ctx, 0.0, xe, xor_, xstp, 2, 1 - c.nxorg, 1 - c.nyorg);
  bad |= qqchax(ctx, 0.0, 360.0, yor, ystp, 2, 1 - c.nxorg, 1 - c.nyorg);
  if (bad) {
    c.nlevel = 1;
    return;
  }
  const int w = x.naxlnx, h = x.naxlny, l = std::min(w, h);
  x.naxlnx = l;
  x.naxlny = l;
  qqscal(ctx, -xe, xe, xor_, xstp, 0.0, 360.0, yor, ystp);
  int sx = 0, sy = 0;
  qqrdsy(ctx, w, h, &sx, &sy);
  if (!x.nnogrf) {
    if (x.naxbgc != -1) qqaxbg(ctx);
    // The diameters are drawn from the square's corner, which names them
    // from the centre; their labels are radii, shown without sign.
    const int px = x.naxpos[0], py = x.naxpos[1];
    x.naxpos[0] = sx;
    x.naxpos[1] = sy;
    x.nlbabs = 1;
    const double first = diameter_first_label(xe, xor_, xstp);
    qqaxsd(ctx, 1, 0);
    qqaxdr(ctx, -xe, xe, first, xstp, l, x.axis[0].kept.cname, 0, sx, x.naxorg[1], 0, 1);
    qqaxsd(ctx, 1, 1);
    qqaxsd(ctx, 3, 0);
    qqswax(ctx, 1, 2);
    qqaxdr(ctx, -xe, xe, first, xstp, l, x.axis[0].kept.cname, 1, x.naxorg[0], sy, 0, 2);
    qqswax(ctx, 1, 2);
    qqaxsd(ctx, 3, 1);
    x.nlbabs = 0;
    x.naxpos[0] = px;
    x.naxpos[1] = py;
    qqpang(ctx, 0.0, 360.0, yor, ystp, x.naxorg[0], x.naxorg[1], l / 2, x.axis[1].kept.cname);
    qqpfrm(ctx, l / 2);
  }
  x.naxlnx = w;
  x.naxlny = h;
}

extern "C" void ypolar(double a, double e, double org, double step, const char* name, int distance) {
  PlotContext* ctx = qqlevl(2, 3, "ypolar");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  AxisArea& x = ctx->axes;
  // A scale without a range or a step has no angles to place.
  if (qqchax(ctx, a, e, org, step, 2, 1 - c.nxorg, 1 - c.nyorg)) return;
  // The centre of the system in force; the scale goes round the circle
  // of the shorter side at the distance.
  const int w = x.naxlnx, h = x.naxlny;
  int cx = 0, cy = 0;
  round_centre(x, w, h, &cx, &cy);
  const int r = (w < h ? w / 2 : h / 2) + qqgeom(distance);
  qqpang(ctx, a, e, org, step, cx, cy, r, name ? name : "");
}

extern "C" void grdpol(int ncircles, int nsectors) {
  PlotContext* ctx = qqlevl(2, 3, "grdpol");
  if (ctx) qqgrdp(ctx, ncircles, nsectors);
}
