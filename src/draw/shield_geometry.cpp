// Lines against shielded regions: a segment is cut where it crosses the
// border of a visible region, and each piece is drawn or passed over by
// whether its midpoint lies inside a region. Also the point-in-region test
// and the outlines of the pie and polygon frames.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/constants.h"
#include "core/core.h"
#include "core/numeric.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "draw/shields.h"

namespace talvek {

namespace {

// Crossings collected for one segment. Regions are examined while at most
// kCrossLimit crossings are known; a region adds at most four, a polygon
// stops at the capacity.
constexpr int kCrossLimit = 300;
constexpr int kCrossCap = 304;

struct Crossings {
  double x[kCrossCap];
  double y[kCrossCap];
  int n = 0;
  void add(double px, double py) {
    if (n < kCrossCap) {
      x[n] = px;
      y[n] = py;
      ++n;
    }
  }
};

constexpr double kMilli = 1000.0;
constexpr double kVertical = 1e-6;  // run below which a line counts as vertical

// One record unpacked.
struct Region {
  int type;
  bool hidden;
  const int16_t* v;  // the values after the id word
};

// Walks the visible regions in list order.
template <typename Visit>
void for_each_visible(const DrawArea& d, Visit visit) {
  for (int at = 0; at + 1 < d.nshlwd;) {
    const int16_t header = d.nshlbf[at];
    const int type = header / 100;
    int len = 0;
    if (type == kShieldPolygon)
      len = 2 * std::max<int>(d.nshlbf[at + 2], 0) + 3;
    else if (type >= 1 && type <= 5)
      len = type == kShieldRect ? 6 : (type == kShieldCircle ? 5 : 7);
    if (len <= 0 || at + len > d.nshlwd) return;
    const Region r{type, header % 10 == 1, &d.nshlbf[at + 2]};
    if (!r.hidden && !visit(r)) return;
    at += len;
  }
}

void rotate(double* x, double* y, double a) {
  const double s = std::sin(a), c = std::cos(a);
  const double u = *x, v = *y;
  *x = u * c - v * s;
  *y = u * s + v * c;
}

bool inside(const Region& r, double x, double y) {
  const int16_t* v = r.v;
  switch (r.type) {
    case kShieldRect:
      return x >= v[0] && x <= v[2] && y >= v[1] && y <= v[3];
    case kShieldRotRect: {
      double dx = x - v[0], dy = y - v[1];
      rotate(&dx, &dy, v[4] / kMilli);
      return dx >= 0.0 && dx <= v[2] - v[0] && dy >= 0.0 && dy <= v[3] - v[1];
    }
    case kShieldCircle: {
      const double dx = x - v[0], dy = y - v[1];
      return dx * dx + dy * dy <= static_cast<double>(v[2]) * v[2];
    }
    case kShieldEllipse: {
      double dx = x - v[0], dy = y - v[1];
      rotate(&dx, &dy, v[4] / kMilli);
      const double a = v[2], b = v[3];
      return dy * dy / (b * b) + dx * dx / (a * a) <= 1.0;
    }
    case kShieldPie: {
      const double dx = x - v[0], dy = v[1] - y;
      if (dx * dx + dy * dy > static_cast<double>(v[2]) * v[2]) return false;
      if (std::fabs(dx) < 0.00001 && std::fabs(dy) < 0.00001) return true;
      const double a1 = v[3] / kMilli, a2 = v[4] / kMilli;
      double a = std::atan2(dy, dx);
      const double turn = 6.2831853;
      a = a1 + std::fmod(std::fmod(a - a1, turn) + turn, turn);
      return a <= a2;
    }
    case kShieldPolygon: {
      const int n = v[0];
      const int16_t* p = v + 1;
      double py = y;
      if (std::fabs(py - std::round(py)) <= 0.01) py += 0.1;
      int count = 0;
      for (int i = 0, j = n - 1; i < n; j = i++) {
        const double x1 = p[2 * j], y1 = p[2 * j + 1], x2 = p[2 * i], y2 = p[2 * i + 1];
        if (std::fabs(y2 - y1) <= 0.001) continue;
        if (py < std::min(y1, y2) || py >= std::max(y1, y2)) continue;
        if (x >= qqxaty(x1, y1, x2, y2, py)) ++count;
      }
      return count % 2 == 1;
    }
    default:
      return false;
  }
}

// Segment against the axis-parallel rectangle x1..x2, y1..y2: the points
// where it enters and leaves it. True when the whole segment lies inside.
bool cross_rect(double rx1, double ry1, double rx2, double ry2, double x1, double y1, double x2, double y2,
                Crossings& out) {
  bool moved1 = false, moved2 = false;
  for (int iter = 0; iter < 6; ++iter) {
    int h1, v1, h2, v2;
    qqreg2(x1, y1, &h1, &v1, rx1, ry1, rx2, ry2);
    qqreg2(x2, y2, &h2, &v2, rx1, ry1, rx2, ry2);
    const bool in1 = h1 == 2 && v1 == 2, in2 = h2 == 2 && v2 == 2;
    if (in1 && in2) {
      // The ends that had to be moved lie on the border: the crossings.
      if (moved1) out.add(x1, y1);
      if (moved2) out.add(x2, y2);
      return !moved1 && !moved2;
    }
    if ((h1 == h2 && h1 != 2) || (v1 == v2 && v1 != 2)) return false;
    const bool first = !in1;
    double& px = first ? x1 : x2;
    double& py = first ? y1 : y2;
    const double ox = first ? x2 : x1, oy = first ? y2 : y1;
    const int hc = first ? h1 : h2, vc = first ? v1 : v2;
    if (hc != 2) {
      const double bx = hc == 1 ? rx1 : rx2;
      py = qqyatx(px, py, ox, oy, bx);
      px = bx;
    } else {
      const double by = vc == 1 ? ry1 : ry2;
      px = qqxaty(px, py, ox, oy, by);
      py = by;
    }
    (first ? moved1 : moved2) = true;
  }
  return false;
}

// Segment against the axis-parallel ellipse with half axes a, b around
// (xm, ym). True when both ends lie inside or on it.
bool cross_ellipse(double xm, double ym, double a, double b, double x1, double y1, double x2, double y2,
                   Crossings& out) {
  auto in = [&](double x, double y) {
    const double u = (x - xm) / a, v = (y - ym) / b;
    return u * u + v * v <= 1.0;
  };
  if (in(x1, y1) && in(x2, y2)) return true;
  double px[2], py[2];
  const int k = qqlnel(a, b, x1 - xm, y1 - ym, x2 - xm, y2 - ym, px, py);
  for (int i = 0; i < k; ++i) out.add(px[i] + xm, py[i] + ym);
  return false;
}

// Where the line through the segment meets the line through (x3, y3) and
// (x4, y4), when that point lies on the second line between those points.
void cross_edge(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                Crossings& out) {
  double x = 0.0, y = 0.0;
  if (!qqlnix(x1, y1, x2, y2, x3, y3, x4, y4, &x, &y)) return;
  const double t = kTol1e3;
  if (x < std::min(x3, x4) - t || x > std::max(x3, x4) + t || y < std::min(y3, y4) - t ||
      y > std::max(y3, y4) + t)
    return;
  out.add(x, y);
}

// Segment against a pie sector: its two radial edges and the part of the
// circle between the angles a1..a2.
void cross_pie(double xm, double ym, double r, double a1, double a2, double x1, double y1, double x2, double y2,
               Crossings& out) {
  if ((x1 < xm - r && x2 < xm - r) || (x1 > xm + r && x2 > xm + r) || (y1 < ym - r && y2 < ym - r) ||
      (y1 > ym + r && y2 > ym + r))
    return;
  for (double a : {a1, a2}) cross_edge(x1, y1, x2, y2, xm, ym, xm + r * std::cos(a), ym - r * std::sin(a), out);
  double px[2], py[2];
  const int k = qqlnel(r, r, x1 - xm, y1 - ym, x2 - xm, y2 - ym, px, py);
  for (int i = 0; i < k; ++i) {
    double a = std::atan2(-py[i], px[i]);
    while (a < a1) a += kTwoPi;
    if (a <= a2) out.add(px[i] + xm, py[i] + ym);
  }
}

// Segment against the edges of a polygon (from the last vertex to the
// first, then in order). False when the capacity was reached.
bool cross_polygon(const int16_t* v, double x1, double y1, double x2, double y2, Crossings& out) {
  const int n = v[0];
  const int16_t* p = v + 1;
  const double lx = std::min(x1, x2) - kTol1e3, hx = std::max(x1, x2) + kTol1e3;
  const double ly = std::min(y1, y2) - kTol1e3, hy = std::max(y1, y2) + kTol1e3;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double ex1 = p[2 * j], ey1 = p[2 * j + 1], ex2 = p[2 * i], ey2 = p[2 * i + 1];
    // Edges that cannot meet the segment are passed over.
    if (std::max(ex1, ex2) < lx || std::min(ex1, ex2) > hx || std::max(ey1, ey2) < ly || std::min(ey1, ey2) > hy)
      continue;
    if (out.n >= kCrossCap) return false;
    cross_edge(x1, y1, x2, y2, ex1, ey1, ex2, ey2, out);
  }
  return true;
}

// Runs a crossing routine in the frame of a turned region: the segment
// moved by minus (ox, oy) and turned by a; the crossings it adds are turned
// back and moved back. Returns what the routine returns.
template <typename Cross>
bool in_frame(double ox, double oy, double a, double x1, double y1, double x2, double y2, Crossings& c,
              Cross cross) {
  double u1 = x1 - ox, w1 = y1 - oy, u2 = x2 - ox, w2 = y2 - oy;
  rotate(&u1, &w1, a);
  rotate(&u2, &w2, a);
  const int from = c.n;
  const bool inside = cross(u1, w1, u2, w2);
  for (int i = from; i < c.n; ++i) {
    rotate(&c.x[i], &c.y[i], -a);
    c.x[i] += ox;
    c.y[i] += oy;
  }
  return inside;
}

// Keeps the crossings strictly between the ends along the segment's
// longer direction and sorts them from the first end to the second.
void filter_and_sort(double x1, double y1, double x2, double y2, Crossings& c) {
  const bool along_x = std::fabs(x2 - x1) >= std::fabs(y2 - y1);
  const double a = along_x ? x1 : y1, b = along_x ? x2 : y2;
  const double lo = std::min(a, b), hi = std::max(a, b);
  int m = 0;
  for (int i = 0; i < c.n; ++i) {
    const double t = along_x ? c.x[i] : c.y[i];
    if (t > lo && t < hi) {
      c.x[m] = c.x[i];
      c.y[m] = c.y[i];
      ++m;
    }
  }
  c.n = m;
  if (m < 2) return;
  if (along_x)
    qqsrt2(c.x, c.y, m, b < a);
  else
    qqsrt2(c.y, c.x, m, b < a);
}

}  // namespace

int qqshin(const PlotContext* ctx, double x, double y) {
  bool in = false;
  for_each_visible(ctx->draw, [&](const Region& r) {
    in = inside(r, x, y);
    return !in;
  });
  return in ? 3 : 2;
}

void qqshmv(PlotContext* ctx, double x, double y, int op) {
  DrawArea& d = ctx->draw;
  if (d.nshlnr != 0 && op == 2)
    qqshln(ctx, d.xshllp[0], d.xshllp[1], x, y);
  else
    qqvect(ctx, x, y, op);
  d.xshllp[0] = x;
  d.xshllp[1] = y;
}

void qqshln(PlotContext* ctx, double x1, double y1, double x2, double y2) {
  const double t = kTol1e3;
  if (std::fabs(x2 - x1) < t && std::fabs(y2 - y1) < t) {
    qqvect(ctx, x2, y2, qqshin(ctx, (x1 + x2) / 2, (y1 + y2) / 2));
    return;
  }
  Crossings c;
  bool hidden = false, full = false;
  for_each_visible(ctx->draw, [&](const Region& r) {
    if (c.n > kCrossLimit) {
      full = true;
      return false;
    }
    const int16_t* v = r.v;
    switch (r.type) {
      case kShieldRect:
        hidden = cross_rect(v[0], v[1], v[2], v[3], x1, y1, x2, y2, c);
        break;
      case kShieldRotRect:
        // In the frame of the rectangle: moved to its anchor and turned.
        hidden = in_frame(v[0], v[1], v[4] / kMilli, x1, y1, x2, y2, c,
                          [&](double u1, double w1, double u2, double w2) {
                            return cross_rect(0.0, 0.0, v[2] - v[0], v[3] - v[1], u1, w1, u2, w2, c);
                          });
        break;
      case kShieldCircle:
        hidden = cross_ellipse(v[0], v[1], v[2], v[2], x1, y1, x2, y2, c);
        break;
      case kShieldEllipse:
        hidden = in_frame(v[0], v[1], v[4] / kMilli, x1, y1, x2, y2, c,
                          [&](double u1, double w1, double u2, double w2) {
                            return cross_ellipse(0.0, 0.0, v[2], v[3], u1, w1, u2, w2, c);
                          });
        break;
      case kShieldPie:
        cross_pie(v[0], v[1], v[2], v[3] / kMilli, v[4] / kMilli, x1, y1, x2, y2, c);
        break;
      case kShieldPolygon:
        if (!cross_polygon(v, x1, y1, x2, y2, c)) {
          full = true;
          return false;
        }
        break;
      default:
        break;
    }
    return !hidden;
  });
  if (hidden) {
    qqvect(ctx, x2, y2, 3);
    return;
  }
  if (full) qqwarn(ctx, 26);
  filter_and_sort(x1, y1, x2, y2, c);
  double cx = x1, cy = y1;
  for (int i = 0; i < c.n; ++i) {
    if (std::fabs(c.x[i] - cx) <= t && std::fabs(c.y[i] - cy) <= t) continue;
    qqvect(ctx, c.x[i], c.y[i], qqshin(ctx, (cx + c.x[i]) / 2, (cy + c.y[i]) / 2));
    cx = c.x[i];
    cy = c.y[i];
  }
  qqvect(ctx, x2, y2, qqshin(ctx, (cx + x2) / 2, (cy + y2) / 2));
}

bool qqlnix(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
            double* y) {
  const bool v1 = std::fabs(x2 - x1) < kVertical, v2 = std::fabs(x4 - x3) < kVertical;
  if (v1 && v2) return false;
  if (v1) {
    *x = x1;
    *y = qqyatx(x3, y3, x4, y4, x1);
    return true;
  }
  if (v2) {
    *x = x3;
    *y = qqyatx(x1, y1, x2, y2, x3);
    return true;
  }
  const double m1 = (y2 - y1) / (x2 - x1), m2 = (y4 - y3) / (x4 - x3);
  if (std::fabs(m1 - m2) < 0.001) return false;
  *x = (y3 - y1 + m1 * x1 - m2 * x3) / (m1 - m2);
  *y = y1 + m1 * (*x - x1);
  return true;
}

bool qqlnan(double x1, double y1, double x2, double y2, double a1, double a2, double* x, double* y) {
  if (std::fabs(a1 - a2) < 0.001) return false;
  const double c1 = std::cos(a1), c2 = std::cos(a2);
  const bool v1 = std::fabs(c1) <= 0.001, v2 = std::fabs(c2) <= 0.001;
  if (v1 && v2) return false;
  // Page y points down: a direction angle a has the slope -tan a.
  if (v1) {
    *x = x1;
    *y = y2 - std::tan(a2) * (x1 - x2);
    return true;
  }
  if (v2) {
    *x = x2;
    *y = y1 - std::tan(a1) * (x2 - x1);
    return true;
  }
  const double m1 = -std::tan(a1), m2 = -std::tan(a2);
  if (std::fabs(m1 - m2) < 1e-12) return false;
  *x = (y2 - y1 + m1 * x1 - m2 * x2) / (m1 - m2);
  *y = y1 + m1 * (*x - x1);
  return true;
}

void qqhtln(PlotContext* ctx, const double* x, const double* y, int n, double d) {
  if (n < 3) return;
  auto edge_angle = [&](int i) {
    const int j = (i + 1) % n;
    return std::atan2(y[j] - y[i], x[j] - x[i]);
  };
  double fx = 0.0, fy = 0.0;
  for (int i = 0; i < n; ++i) {
    const int prev = (i + n - 1) % n;
    const double ap = edge_angle(prev), an = edge_angle(i);
    // Each edge moved by d at its angle minus pi/2.
    const double opx = d * std::cos(ap - kPi / 2), opy = d * std::sin(ap - kPi / 2);
    const double onx = d * std::cos(an - kPi / 2), ony = d * std::sin(an - kPi / 2);
    double px = x[i] + onx, py = y[i] + ony;  // the moved vertex of the next edge
    double diff = std::fmod(std::fabs(ap - an), kTwoPi);
    if (diff < 0.001 || std::fabs(diff - kTwoPi) < 0.001) {
      // Collinear edges: the moved vertex itself.
    } else if (std::fabs(diff - kPi) < 0.001) {
      // Edges pointing back: the other moved vertex.
      px = x[i] + opx;
      py = y[i] + opy;
    } else {
      double ix = 0.0, iy = 0.0;
      if (qqlnix(x[prev] + opx, y[prev] + opy, x[i] + opx, y[i] + opy, x[i] + onx, y[i] + ony,
                 x[(i + 1) % n] + onx, y[(i + 1) % n] + ony, &ix, &iy)) {
        px = ix;
        py = iy;
      }
    }
    if (i == 0) {
      fx = px;
      fy = py;
      qqmova(ctx, px, py);
    } else {
      qqdrwa(ctx, px, py);
    }
  }
  qqdrwa(ctx, fx, fy);
  qqflsh(ctx);
}

}  // namespace talvek
