// The pen buffer and the 2-D line pipeline: dashes and parallel offsets at
// draw-to time, a buffer of 100 points, and a flush that clips the
// polyline to the clip rectangle or circle, hands the visible pieces to the
// horizon of hidden lines, the shielded regions or the device switch, and
// draws thick lines as nested outlines.
#include "draw/pen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/horizon.h"
#include "draw/shields.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr int kPenMax = 100;
// Coordinates beyond this magnitude are clamped on entry, so that clipping
// arithmetic stays finite; no real page comes near it.
constexpr double kCoordMax = 1e15;
constexpr double kPiF = 3.1415927;  // the single-precision pi of the outlines
constexpr double kHalfPiF = 1.57079635;

bool finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

double clampc(double v) { return std::clamp(v, -kCoordMax, kCoordMax); }

// Plane mapping and 2-D transformation of a buffered point.
void map_point(PlotContext* ctx, double* x, double* y) {
  if (ctx->g3d.ngrfin == 1) ctx->draw.pgrfmp(ctx, x, y);
  if (ctx->draw.ntrfon == 1) qqtrf2(ctx, x, y);
  *x = clampc(*x);
  *y = clampc(*y);
}

bool mapping_active(const PlotContext* ctx) { return ctx->draw.ntrfon == 1 || ctx->g3d.ngrfin == 1; }

void select_dash_colour(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  if (d.ndashn != 1 && d.nlnclc > 0) {
    const int i = std::clamp(d.ndshcx, 1, d.nlnclc);
    qqsclr(ctx, d.ndshcl[i - 1]);
  }
}

// Stores a mapped point at the end of the buffer; at 100 points the buffer
// is drawn and restarts with its last point.
void append(PlotContext* ctx, double x, double y) {
  DrawArea& d = ctx->draw;
  d.xpenx[d.npen] = x;
  d.xpeny[d.npen] = y;
  ++d.npen;
  if (d.npen >= kPenMax) {
    qqflsh(ctx);
    d.xpenx[0] = x;
    d.xpeny[0] = y;
    d.npen = 1;
  }
}

// A non-finite point breaks the line: what is buffered is drawn and the
// next draw starts a new polyline.
void break_line(PlotContext* ctx) {
  qqflsh(ctx);
  ctx->draw.npen = 0;
}

// Clip box widened by a margin, for the parameter range of a dashed segment
// that can be visible.
void visible_range(PlotContext* ctx, double cx, double cy, double dx, double dy, double len, double* t0,
                   double* t1) {
  *t0 = 0.0;
  *t1 = len;
  if (mapping_active(ctx)) return;
  const DrawArea& d = ctx->draw;
  double bx1, by1, bx2, by2;
  if (d.nclpcr == 1) {
    const double* c = ctx->axes.xmapsc;
    bx1 = c[0] - c[2];
    bx2 = c[0] + c[2];
    by1 = c[1] - c[2];
    by2 = c[1] + c[2];
  } else {
    bx1 = d.nclpwn[0];
    by1 = d.nclpwn[1];
    bx2 = d.nclpwn[2];
    by2 = d.nclpwn[3];
  }
  const double margin = 2.0 + std::fabs(d.xsegof);
  bx1 -= margin;
  by1 -= margin;
  bx2 += margin;
  by2 += margin;
  double lo = 0.0, hi = len;
  auto slab = [&](double p, double dp, double a, double b) {
    if (std::fabs(dp) < 1e-300) {
      if (p < a || p > b) hi = -1.0;
      return;
    }
    double ta = (a - p) / dp, tb = (b - p) / dp;
    if (ta > tb) std::swap(ta, tb);
    lo = std::max(lo, ta);
    hi = std::min(hi, tb);
  };
  slab(cx, dx, bx1, bx2);
  slab(cy, dy, by1, by2);
  if (hi < lo) {
    *t0 = *t1 = len;  // nothing of the segment can be seen
  } else {
    *t0 = lo;
    *t1 = hi;
  }
}

}  // namespace

double qqatan(double y, double x) {
  if (std::fabs(x) <= 1e-6) return y >= 0 ? 1.570796 : -1.570796;
  return std::atan2(y, x);
}

double qqxaty(double x1, double y1, double x2, double y2, double y) {
  if (std::fabs(y2 - y1) < 1e-35) return x1;
  return x1 + (y - y1) * (x2 - x1) / (y2 - y1);
}

double qqyatx(double x1, double y1, double x2, double y2, double x) {
  if (std::fabs(x2 - x1) < 1e-35) return y1;
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

void qqltrs(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  d.ndshgp = 0;
  d.ndshix = 1;
  d.ndshcx = 1;
  d.xdshrm = d.ndash[0];
}

void qqmova(PlotContext* ctx, double x, double y) {
  qqflsh(ctx);
  DrawArea& d = ctx->draw;
  if (!finite2(x, y)) {
    d.npen = 0;
    return;
  }
  map_point(ctx, &x, &y);
  d.xpenx[0] = x;
  d.xpeny[0] = y;
  d.npen = 1;
}

void qqdrwa(PlotContext* ctx, double x, double y) {
  DrawArea& d = ctx->draw;
  if (!finite2(x, y)) {
    break_line(ctx);
    return;
  }
  map_point(ctx, &x, &y);
  if (d.npen == 2 && d.xpenx[0] == d.xpenx[1] && d.xpeny[0] == d.xpeny[1]) d.npen = 1;
  // A repeated point replaces the last one, so no zero-length segment is drawn.
  if (d.npen >= 2 && d.xpenx[d.npen - 1] == x && d.xpeny[d.npen - 1] == y) --d.npen;
  append(ctx, x, y);
}

void qqdrwk(PlotContext* ctx, double x, double y) {
  if (!finite2(x, y)) {
    break_line(ctx);
    return;
  }
  map_point(ctx, &x, &y);
  append(ctx, x, y);
}

void qqmove(PlotContext* ctx, double x, double y) {
  DrawArea& d = ctx->draw;
  const double px = x + ctx->core.nxorg, py = y + ctx->core.nyorg;
  d.xcurpt[0] = px;
  d.xcurpt[1] = py;
  if (d.xsegof != 0.0) {
    d.nmovpd = 1;
    return;
  }
  select_dash_colour(ctx);
  qqflsh(ctx);
  if (!finite2(px, py)) {
    d.npen = 0;
    return;
  }
  double mx = px, my = py;
  map_point(ctx, &mx, &my);
  d.xpenx[0] = mx;
  d.xpeny[0] = my;
  d.npen = 1;
}

void qqdraw(PlotContext* ctx, double x, double y) {
  DrawArea& d = ctx->draw;
  const double px = x + ctx->core.nxorg, py = y + ctx->core.nyorg;
  if (!finite2(px, py)) {
    d.xcurpt[0] = px;
    d.xcurpt[1] = py;
    break_line(ctx);
    return;
  }
  const double cx0 = d.xcurpt[0], cy0 = d.xcurpt[1];
  if (!finite2(cx0, cy0)) {
    // The line was broken at a non-finite point: this point starts anew.
    qqmove(ctx, x, y);
    return;
  }

  if (d.ndashn <= 1 && d.xsegof == 0.0) {
    d.xcurpt[0] = px;
    d.xcurpt[1] = py;
    double mx = px, my = py;
    map_point(ctx, &mx, &my);
    append(ctx, mx, my);
    return;
  }

  const double a = qqatan(cy0 - py, px - cx0);
  const double s = std::sin(a), c = std::cos(a);
  double len = (cy0 == py) ? std::fabs(px - cx0) : std::fabs((cy0 - py) / s);
  double cx = cx0, cy = cy0, ex = px, ey = py;

  const double o = d.xsegof;
  if (o != 0.0) {
    cx += -o * s;
    cy += -o * c;
    ex += -o * s;
    ey += -o * c;
    d.xcurpt[0] = cx;
    d.xcurpt[1] = cy;
    if (d.nmovpd == 1) {
      select_dash_colour(ctx);
      qqmova(ctx, cx, cy);
      d.nmovpd = 0;
    } else if (d.ndashn > 1 && d.ndshgp) {
      qqmova(ctx, cx, cy);
    } else {
      qqdrwa(ctx, cx, cy);
    }
    if (d.ndashn <= 1) {
      qqdrwa(ctx, ex, ey);
      d.xcurpt[0] = px;
      d.xcurpt[1] = py;
      return;
    }
  }

  // Dashing along (c, -s); the pattern runs on from the previous segment.
  const double dx = c, dy = -s;
  double period = 0.0;
  for (int i = 0; i < d.ndashn; ++i) period += d.ndash[i];
  int gaps = d.ndashn / 2;
  if (d.ndashn % 2 == 1) {  // an odd pattern repeats after two rounds
    period *= 2.0;
    gaps = d.ndashn;
  }
  double t0, t1;
  visible_range(ctx, cx, cy, dx, dy, len, &t0, &t1);
  double t = 0.0;
  while (len >= d.xdshrm) {
    // Whole periods that cannot be seen are skipped in one step: the
    // pattern state after a period is the same, only the dash colour moves on.
    if (period > 0.0 && (t + period < t0 || t > t1)) {
      const double zone_end = (t < t0) ? t0 : t + len;
      const double k = std::floor((zone_end - t) / period) - 1.0;
      if (k >= 1.0) {
        const double step = k * period;
        cx += step * dx;
        cy += step * dy;
        t += step;
        len -= step;
        if (d.nlnclc > 0) {
          const long long adv = static_cast<long long>(std::fmod(k * gaps, static_cast<double>(d.nlnclc)));
          d.ndshcx = static_cast<int>((d.ndshcx - 1 + adv) % d.nlnclc) + 1;
        }
        if (d.ndshgp)
          qqmova(ctx, cx, cy);
        else
          qqdrwa(ctx, cx, cy);
        continue;
      }
    }
    const double step = d.xdshrm;
    cx += step * dx;
    cy += step * dy;
    t += step;
    if (!d.ndshgp) {
      qqdrwa(ctx, cx, cy);
    } else {
      select_dash_colour(ctx);
      qqmova(ctx, cx, cy);
    }
    d.ndshix = d.ndshix % d.ndashn + 1;
    d.ndshgp = !d.ndshgp;
    if (d.ndshgp && d.nlnclc > 0) d.ndshcx = d.ndshcx % d.nlnclc + 1;
    len -= step;
    d.xdshrm = d.ndash[d.ndshix - 1];
  }
  if (d.ndshgp)
    qqmova(ctx, ex, ey);
  else
    qqdrwa(ctx, ex, ey);
  d.xdshrm -= len;
  d.xcurpt[0] = px;
  d.xcurpt[1] = py;
}

void qqdrwn(PlotContext* ctx, const double* x, const double* y, int n) {
  DrawArea& d = ctx->draw;
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  int i = 0;
  while (i < n) {
    // Dashes, offsets, mappings and non-finite points take the whole
    // draw-to, one point at a time.
    if (d.ndashn > 1 || d.xsegof != 0.0 || mapping_active(ctx) || !finite2(x[i] + ox, y[i] + oy) ||
        !finite2(d.xcurpt[0], d.xcurpt[1])) {
      qqdraw(ctx, x[i], y[i]);
      ++i;
      continue;
    }
    // A solid line only stores its points, up to the next flush (after
    // which the settings are looked at again) or the next non-finite point.
    // The points that fit before the flush are first stored all at once,
    // in a loop the compiler vectorises, and kept when all are finite.
    const int m = std::min(n - i, kPenMax - 1 - d.npen);
    if (m > 0) {
      double* bx = d.xpenx + d.npen;
      double* by = d.xpeny + d.npen;
      double bad = 0.0;
      for (int k = 0; k < m; ++k) {
        const double px = x[i + k] + ox, py = y[i + k] + oy;
        // x - x is 0 for a finite x, NaN for an infinite one or NaN.
        bad = (px - px == 0.0) & (py - py == 0.0) ? bad : 1.0;
        bx[k] = clampc(px);
        by[k] = clampc(py);
      }
      if (bad == 0.0) {
        d.npen += m;
        i += m;
        d.xcurpt[0] = x[i - 1] + ox;
        d.xcurpt[1] = y[i - 1] + oy;
      }
    }
    for (; i < n; ++i) {
      const double px = x[i] + ox, py = y[i] + oy;
      if (!finite2(px, py)) break;
      d.xcurpt[0] = px;
      d.xcurpt[1] = py;
      if (d.npen + 1 >= kPenMax) {
        append(ctx, clampc(px), clampc(py));
        ++i;
        break;
      }
      d.xpenx[d.npen] = clampc(px);
      d.xpeny[d.npen] = clampc(py);
      ++d.npen;
    }
  }
}

void qqsgab(PlotContext* ctx, const double x[2], const double y[2]) {
  qqmova(ctx, x[0], y[0]);
  qqdrwa(ctx, x[1], y[1]);
}

void qqline(PlotContext* ctx, int nx1, int ny1, int nx2, int ny2) {
  const int colour = ctx->draw.nclr;
  qqmove(ctx, nx1, ny1);
  qqdraw(ctx, nx2, ny2);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

void qqpoly(PlotContext* ctx, const double* x, const double* y, int n) {
  if (n < 1) return;
  const int colour = ctx->draw.nclr;
  qqmove(ctx, x[0], y[0]);
  for (int i = 1; i < n; ++i) qqdraw(ctx, x[i], y[i]);
  qqdraw(ctx, x[0], y[0]);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

int qqclpt(PlotContext* ctx, double x, double y) {
  const DrawArea& d = ctx->draw;
  if (d.nclpcr == 1) {
    const double* c = ctx->axes.xmapsc;
    const double dx = x - c[0], dy = y - c[1];
    return std::sqrt(dx * dx + dy * dy) > c[2] ? 1 : 0;
  }
  const double t = kTol1e3;
  if (x < d.nclpwn[0] - t || x > d.nclpwn[2] + t || y < d.nclpwn[1] - t || y > d.nclpwn[3] + t) return 1;
  return 0;
}

void qqsegd(PlotContext* ctx, double x1, double y1, double x2, double y2, int mode) {
  if (mode < 0) return;
  DrawArea& d = ctx->draw;
  if (mode == 1) qqshmv(ctx, x1, y1, 3);
  if (d.nhorz == 1) {
    // Hidden lines: the horizon traces the segment from its rounded start.
    d.nhzbeg[0] = saturate_int(x1 + 0.5, -2147483647, 2147483646);
    d.nhzbeg[1] = saturate_int(y1 + 0.5, -2147483647, 2147483646);
    qqhorz(ctx, x2, y2, 2);
  } else if (d.nshlnr != 0) {
    qqshln(ctx, x1, y1, x2, y2);
    d.xshllp[0] = x2;
    d.xshllp[1] = y2;
  } else {
    qqvect(ctx, x2, y2, 2);
  }
}

namespace {

int hcode(const DrawArea& d, double x) {
  const double t = kTol1e3;
  if (x < d.nclpwn[0] - t) return 1;
  if (x > d.nclpwn[2] + t) return 3;
  return 2;
}

int vcode(const DrawArea& d, double y) {
  const double t = kTol1e3;
  if (y < d.nclpwn[1] - t) return 1;
  if (y > d.nclpwn[3] + t) return 3;
  return 2;
}

void clip_rect(PlotContext* ctx, double x1, double y1, double x2, double y2) {
  const DrawArea& d = ctx->draw;
  const int proj = ctx->axes.nproj;
  bool first_replaced = false;
  for (int iter = 0; iter < 8; ++iter) {
    const int h1 = hcode(d, x1), v1 = vcode(d, y1), h2 = hcode(d, x2), v2 = vcode(d, y2);
    const bool in1 = h1 == 2 && v1 == 2, in2 = h2 == 2 && v2 == 2;
    if (in1 && in2) {
      qqsegd(ctx, x1, y1, x2, y2, first_replaced ? 1 : 0);
      return;
    }
    if ((h1 == h2 && h1 != 2) || (v1 == v2 && v1 != 2)) return;
    if (proj >= 20 && proj <= 29 && h1 != 2 && h2 != 2 && h1 != h2) return;
    const bool take_first = !in1;
    double& px = take_first ? x1 : x2;
    double& py = take_first ? y1 : y2;
    const int hc = take_first ? h1 : h2;
    const int vc = take_first ? v1 : v2;
    const double ox = take_first ? x2 : x1, oy = take_first ? y2 : y1;
    if (hc != 2) {
      const double bx = hc == 1 ? d.nclpwn[0] : d.nclpwn[2];
      if (std::fabs(ox - px) >= 1e-35) py = py + (bx - px) * (oy - py) / (ox - px);
      px = bx;
    } else {
      const double by = vc == 1 ? d.nclpwn[1] : d.nclpwn[3];
      if (std::fabs(oy - py) >= 1e-35) px = px + (by - py) * (ox - px) / (oy - py);
      py = by;
    }
    if (take_first) first_replaced = true;
  }
}

void clip_circle(PlotContext* ctx, double x1, double y1, double x2, double y2) {
  const double* c = ctx->axes.xmapsc;
  const double cx = c[0], cy = c[1], r = c[2];
  auto dist = [&](double x, double y) { return std::hypot(x - cx, y - cy); };
  const bool in1 = dist(x1, y1) <= r, in2 = dist(x2, y2) <= r;
  if (in1 && in2) {
    qqsegd(ctx, x1, y1, x2, y2, 0);
    return;
  }
  if (in1 != in2) {
    double ix = in1 ? x1 : x2, iy = in1 ? y1 : y2;  // inside end
    double ox = in1 ? x2 : x1, oy = in1 ? y2 : y1;  // outside end
    double mx = (ix + ox) / 2, my = (iy + oy) / 2;
    for (int k = 0; k < 20; ++k) {
      mx = (ix + ox) / 2;
      my = (iy + oy) / 2;
      const double dm = dist(mx, my);
      if (std::fabs(dm - r) <= f32(0.1)) break;
      if (dm < r) {
        ix = mx;
        iy = my;
      } else {
        ox = mx;
        oy = my;
      }
    }
    if (in1)
      qqsegd(ctx, x1, y1, mx, my, 0);
    else
      qqsegd(ctx, mx, my, x2, y2, 1);
    return;
  }
  const int proj = ctx->axes.nproj;
  if (proj >= 30 && proj <= 39 && ctx->axes.nmapfr == 1 && ctx->axes.nhtcfl == 0) return;
  if (std::fabs(x2 - x1) + std::fabs(y2 - y1) < f32(0.1)) return;
  // Chord: the line through both ends against the circle.
  double px[2], py[2];
  if (qqlnel(r, r, x1 - cx, y1 - cy, x2 - cx, y2 - cy, px, py) == 0) return;
  // The chord runs in the direction of the segment.
  const int f = (px[1] - px[0]) * (x2 - x1) + (py[1] - py[0]) * (y2 - y1) >= 0.0 ? 0 : 1;
  const double ax = px[f] + cx, ay = py[f] + cy, bx = px[1 - f] + cx, by = py[1 - f] + cy;
  const double lox = std::min(x1, x2), hix = std::max(x1, x2), loy = std::min(y1, y2), hiy = std::max(y1, y2);
  auto in_box = [&](double x, double y) {
    const double t = kTol1e3;
    return x >= lox - t && x <= hix + t && y >= loy - t && y <= hiy + t;
  };
  if (in_box(ax, ay) && in_box(bx, by)) qqsegd(ctx, ax, ay, bx, by, 1);
}

// One outline of a thick line, walked through the clipper.
struct Outline {
  PlotContext* ctx;
  bool started = false;
  double x = 0, y = 0;
  void to(double px, double py) {
    if (!started) {
      if (qqclpt(ctx, px, py) == 0) qqshmv(ctx, px, py, 3);
      started = true;
    } else {
      qqclsg(ctx, x, y, px, py);
    }
    x = px;
    y = py;
  }
};

struct Seg {
  double a, s, c;  // angle (y up), sine, cosine
};

// The points of one side of a polyline shifted by h, with miter or bevel
// joins at the inner vertices (and at the first vertex when closed).
void side_points(PlotContext* ctx, const double* px, const double* py, int n, const std::vector<Seg>& seg,
                 double h, bool closed, std::vector<double>& ox, std::vector<double>& oy) {
  const DrawArea& d = ctx->draw;
  const int m = n - 1;  // segments
  auto shifted_start = [&](int i, double* x, double* y) {
    *x = px[i] - h * seg[i].s;
    *y = py[i] - h * seg[i].c;
  };
  auto shifted_end = [&](int i, double* x, double* y) {
    *x = px[i + 1] - h * seg[i].s;
    *y = py[i + 1] - h * seg[i].c;
  };
  auto join = [&](int prev, int next) {
    double ex, ey, sx, sy;
    shifted_end(prev, &ex, &ey);
    shifted_start(next, &sx, &sy);
    const double cross = std::sin(seg[next].a - seg[prev].a);
    if (std::fabs(cross) < 0.001) {  // parallel: the next segment's start
      ox.push_back(sx);
      oy.push_back(sy);
      return;
    }
    bool too_long = false;
    if (d.nljoin == 0) {
      double p = kPiF - seg[prev].a + seg[next].a;
      while (p < 0) p += 6.28319;
      while (p > 6.28319) p -= 6.28319;
      double q = p / 2;
      if (p > kPiF) q = kPiF - q;
      too_long = q != 0.0 && 1.0 / std::sin(q) > d.xmiter;
    }
    if (d.nljoin == 0 && !too_long) {
      // Intersection of the two shifted lines.
      const double d1x = seg[prev].c, d1y = -seg[prev].s, d2x = seg[next].c, d2y = -seg[next].s;
      const double den = d1x * d2y - d1y * d2x;
      const double t = ((sx - ex) * d2y - (sy - ey) * d2x) / den;
      ox.push_back(ex + t * d1x);
      oy.push_back(ey + t * d1y);
    } else {
      ox.push_back(ex);
      oy.push_back(ey);
      ox.push_back(sx);
      oy.push_back(sy);
    }
  };
  if (closed) {
    join(m - 1, 0);
  } else {
    double x, y;
    shifted_start(0, &x, &y);
    ox.push_back(x);
    oy.push_back(y);
  }
  for (int i = 1; i < m; ++i) join(i - 1, i);
  if (!closed) {
    double x, y;
    shifted_end(m - 1, &x, &y);
    ox.push_back(x);
    oy.push_back(y);
  }
}

void thick_line(PlotContext* ctx, const double* px, const double* py, int n) {
  const DrawArea& d = ctx->draw;
  const double xunit = ctx->core.xunit;
  const int w = qqnint(d.nlinwd * xunit);
  if (w <= 1 || n < 2) return;
  const int count = (w + 1) / 3;
  std::vector<Seg> seg(static_cast<size_t>(n - 1));
  for (int i = 0; i < n - 1; ++i) {
    const double a = qqatan(py[i] - py[i + 1], px[i + 1] - px[i]);
    seg[static_cast<size_t>(i)] = {a, std::sin(a), std::cos(a)};
  }
  const bool closed = n >= 3 && std::fabs(px[n - 1] - px[0]) < 0.5 && std::fabs(py[n - 1] - py[0]) < 0.5;
  std::vector<double> lx, ly, rx, ry;
  for (int band = 1; band <= count; ++band) {
    const double h = (band < count ? 3.0 * band : static_cast<double>(w)) * 0.5 / xunit;
    const double e = d.nlcap == 2 ? h : 0.0;
    if (closed) {
      for (double side : {h, -h}) {
        lx.clear();
        ly.clear();
        side_points(ctx, px, py, n, seg, side, true, lx, ly);
        Outline out{ctx};
        for (size_t k = 0; k < lx.size(); ++k) out.to(lx[k], ly[k]);
        out.to(lx[0], ly[0]);
      }
      continue;
    }
    lx.clear();
    ly.clear();
    rx.clear();
    ry.clear();
    side_points(ctx, px, py, n, seg, h, false, lx, ly);
    side_points(ctx, px, py, n, seg, -h, false, rx, ry);
    // Long caps extend the first and last segments by h.
    const Seg& s0 = seg.front();
    const Seg& s1 = seg.back();
    lx.front() -= e * s0.c;
    ly.front() += e * s0.s;
    rx.front() -= e * s0.c;
    ry.front() += e * s0.s;
    lx.back() += e * s1.c;
    ly.back() -= e * s1.s;
    rx.back() += e * s1.c;
    ry.back() -= e * s1.s;
    Outline out{ctx};
    for (size_t k = 0; k < lx.size(); ++k) out.to(lx[k], ly[k]);
    if (d.nlcap == 1) {
      double x = out.x, y = out.y;
      qqcapr(ctx, px[n - 1], py[n - 1], h, s1.a, &x, &y);
      out.x = x;
      out.y = y;
    }
    for (size_t k = rx.size(); k-- > 0;) out.to(rx[k], ry[k]);
    if (d.nlcap == 1) {
      double x = out.x, y = out.y;
      qqcapr(ctx, px[0], py[0], h, s0.a + kPiF, &x, &y);
      out.x = x;
      out.y = y;
    }
    out.to(lx[0], ly[0]);
  }
}

}  // namespace

void qqclsg(PlotContext* ctx, double x1, double y1, double x2, double y2) {
  if (ctx->draw.nclpcr == 1)
    clip_circle(ctx, x1, y1, x2, y2);
  else
    clip_rect(ctx, x1, y1, x2, y2);
}

void qqcapr(PlotContext* ctx, double cx, double cy, double r, double angle, double* x, double* y) {
  const int n = saturate_int(r * kPiF / 2.5, std::numeric_limits<int>::min(), 1000000);
  if (n < 3) return;
  const double step = kPiF / (n + 1);
  for (int i = 1; i <= n; ++i) {
    const double g = angle + kHalfPiF - i * step;
    const double nx = cx + r * std::cos(g), ny = cy - r * std::sin(g);
    qqclsg(ctx, *x, *y, nx, ny);
    *x = nx;
    *y = ny;
  }
}

void qqflsh(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  if (d.npen == 0) return;
  d.nflsh = 1;
  const int n = d.npen;
  const double* px = d.xpenx;
  const double* py = d.xpeny;
  bool all_inside = qqclpt(ctx, px[0], py[0]) == 0;
  if (all_inside) qqshmv(ctx, px[0], py[0], 3);
  int i = 1;
  if (all_inside && d.nclpcr != 1 && d.nhorz != 1 && d.nshlnr == 0) {
    // The common case: a rectangle clips, and neither the horizon nor
    // shielded regions take the segments. The points inside the window
    // (the test of qqclpt) go straight to the device, as qqsegd would
    // send them.
    const double t = kTol1e3;
    const double x1 = d.nclpwn[0] - t, y1 = d.nclpwn[1] - t, x2 = d.nclpwn[2] + t, y2 = d.nclpwn[3] + t;
    // A NaN counts as outside here: the walk below hands it on alone, as
    // qqsegd does for a point that qqclpt lets pass.
    auto inside = [&](int k) { return (px[k] >= x1) & (px[k] <= x2) & (py[k] >= y1) & (py[k] <= y2); };
    // Mostly the whole buffer is inside: one test of all points, kept as
    // a double so that the compiler vectorises it, spares the search.
    double out = 0.0;
    for (int k = i; k < n; ++k) out = inside(k) ? out : 1.0;
    int end = n;
    if (out != 0.0) {
      end = i;
      while (end < n && inside(end)) ++end;
    }
    qqvecn(ctx, px + i, py + i, end - i);
    i = end;
  }
  for (; i < n; ++i) {
    if (all_inside) {
      if (qqclpt(ctx, px[i], py[i]) == 0) {
        qqsegd(ctx, px[i - 1], py[i - 1], px[i], py[i], 0);
        continue;
      }
      all_inside = false;
    }
    qqclsg(ctx, px[i - 1], py[i - 1], px[i], py[i]);
  }
  if (d.nlinwd > 1 && n >= 2) {
    // The outlines are drawn from a copy: drawing may not touch the buffer.
    double cx[kPenMax], cy[kPenMax];
    std::copy(px, px + n, cx);
    std::copy(py, py + n, cy);
    thick_line(ctx, cx, cy, n);
  }
  d.npen = 0;
  d.nflsh = 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void line(int nx1, int ny1, int nx2, int ny2) {
  PlotContext* ctx = qqlevl(1, 3, "line");
  if (!ctx) return;
  qqline(ctx, nx1, qqypag(ctx, ny1), nx2, qqypag(ctx, ny2));
}

extern "C" void pagera(void) {
  PlotContext* ctx = qqlevl(1, 3, "pagera");
  if (!ctx) return;
  const double w = ctx->core.npagx, h = ctx->core.npagy;
  qqmova(ctx, 0, 0);
  qqdrwa(ctx, 0, h);
  qqdrwa(ctx, w, h);
  qqdrwa(ctx, w, 0);
  qqdrwa(ctx, 0, 0);
}
