// Lines against shielded regions: a segment is cut where it crosses the
// border of a visible region, and each piece is drawn or passed over by
// whether its midpoint lies inside a region. Also the point-in-region test
// and the outlines of the pie and polygon frames.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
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

constexpr double kTurn = 6.283185307179586;

// Points of a closed curve of radius r (the larger half axis) over `span`
// radians so that no chord strays more than kShieldChord from the curve.
int curve_steps(double r, double span) {
  if (!(r > kShieldChord)) return 4;
  const double step = 2.0 * std::acos(1.0 - kShieldChord / r);
  const double n = std::ceil(std::fabs(span) / std::max(step, 1e-4));
  return saturate_int(n, 4, 20000);
}

// The border of one region as a closed polygon, through add(x, y).
template <typename Add>
void outline(const Region& r, Add add) {
  const int16_t* v = r.v;
  switch (r.type) {
    case kShieldRect:
      add(v[0], v[1]);
      add(v[2], v[1]);
      add(v[2], v[3]);
      add(v[0], v[3]);
      return;
    case kShieldRotRect: {
      // The inside test turns the point by the angle into the frame of the
      // rectangle; its corners come back by the opposite turn.
      const double w = v[2] - v[0], h = v[3] - v[1], a = -v[4] / kMilli;
      const double corner[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
      for (const auto& c : corner) {
        double x = c[0], y = c[1];
        rotate(&x, &y, a);
        add(v[0] + x, v[1] + y);
      }
      return;
    }
    case kShieldCircle:
    case kShieldEllipse: {
      const double a = v[2], b = r.type == kShieldCircle ? v[2] : v[3];
      const double turn = r.type == kShieldCircle ? 0.0 : -v[4] / kMilli;
      const int n = curve_steps(std::max(std::fabs(a), std::fabs(b)), kTurn);
      for (int i = 0; i < n; ++i) {
        const double t = kTurn * i / n;
        double x = a * std::cos(t), y = b * std::sin(t);
        rotate(&x, &y, turn);
        add(v[0] + x, v[1] + y);
      }
      return;
    }
    case kShieldPie: {
      // Angles count counter-clockwise with y upwards on the page.
      const double a1 = v[3] / kMilli, a2 = v[4] / kMilli, rad = v[2];
      const int n = curve_steps(rad, a2 - a1);
      add(v[0], v[1]);
      for (int i = 0; i <= n; ++i) {
        const double t = a1 + (a2 - a1) * i / n;
        add(v[0] + rad * std::cos(t), v[1] - rad * std::sin(t));
      }
      return;
    }
    case kShieldPolygon: {
      const int n = v[0];
      for (int i = 0; i < n; ++i) add(v[1 + 2 * i], v[2 + 2 * i]);
      return;
    }
    default:
      return;
  }
}

// True when no two edges of the closed polygon cross.
bool simple_polygon(const double* x, const double* y, int n) {
  auto side = [&](int a, int b, int c) {
    const double v = (x[b] - x[a]) * (y[c] - y[a]) - (y[b] - y[a]) * (x[c] - x[a]);
    return (v > 0) - (v < 0);
  };
  for (int i = 0; i < n; ++i) {
    const int i2 = (i + 1) % n;
    for (int j = i + 2; j < n; ++j) {
      const int j2 = (j + 1) % n;
      if (j2 == i) continue;
      if (side(i, i2, j) * side(i, i2, j2) < 0 && side(j, j2, i) * side(j, j2, i2) < 0) return false;
    }
  }
  return true;
}

// Moves every edge of the closed polygon (n points in place) by e towards
// its inside, each new corner where two moved edges meet (no farther than
// 4e from the old one at sharp corners). Returns the number of points
// left: repeated points are dropped first, and 0 when the polygon is
// gone (no room for the move, or turned inside out by it).
int inset_polygon(double* x, double* y, int n, double e) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    if (m > 0 && x[i] == x[m - 1] && y[i] == y[m - 1]) continue;
    x[m] = x[i];
    y[m] = y[i];
    ++m;
  }
  while (m > 1 && x[m - 1] == x[0] && y[m - 1] == y[0]) --m;
  if (m < 3) return 0;
  auto area = [&](const double* px, const double* py) {
    double a = 0.0;
    for (int i = 0, j = m - 1; i < m; j = i++) a += px[j] * py[i] - px[i] * py[j];
    return a / 2.0;
  };
  const double before = area(x, y);
  if (std::fabs(before) < 1e-9) return 0;
  const double s = before > 0 ? 1.0 : -1.0;
  std::vector<double> nx(static_cast<size_t>(m)), ny(static_cast<size_t>(m)), ox(static_cast<size_t>(m)),
      oy(static_cast<size_t>(m));
  // The inward normal of each edge i (from point i to point i + 1).
  for (int i = 0; i < m; ++i) {
    const int j = (i + 1) % m;
    const double dx = x[j] - x[i], dy = y[j] - y[i], len = std::hypot(dx, dy);
    nx[static_cast<size_t>(i)] = -s * dy / len;
    ny[static_cast<size_t>(i)] = s * dx / len;
  }
  for (int i = 0; i < m; ++i) {
    const size_t a = static_cast<size_t>((i + m - 1) % m), b = static_cast<size_t>(i);
    // The corner moves along the sum of the two normals, scaled so that it
    // lies e from both moved edges.
    const double sx = nx[a] + nx[b], sy = ny[a] + ny[b];
    const double dot = 1.0 + nx[a] * nx[b] + ny[a] * ny[b];
    double k = dot > 1e-9 ? e / dot : 0.0;
    const double len = std::hypot(sx, sy) * k;
    if (len > 4.0 * e) k *= 4.0 * e / len;
    if (dot <= 1e-9) {
      ox[b] = x[i] + e * nx[b];
      oy[b] = y[i] + e * ny[b];
    } else {
      ox[b] = x[i] + sx * k;
      oy[b] = y[i] + sy * k;
    }
  }
  const double after = area(ox.data(), oy.data());
  if (after * s <= 0.0 || std::fabs(after) < 1e-9) return 0;
  std::copy(ox.begin(), ox.end(), x);
  std::copy(oy.begin(), oy.end(), y);
  return m;
}

}  // namespace

bool qqshol(const PlotContext* ctx, ShieldOutlines* out, double inset) {
  *out = ShieldOutlines{};
  const DrawArea& d = ctx->draw;
  // Counted first, then filled.
  int64_t points = 0;
  int regions = 0;
  for_each_visible(d, [&](const Region& r) {
    outline(r, [&](double, double) { ++points; });
    ++regions;
    return true;
  });
  if (regions == 0) return true;
  out->x = static_cast<double*>(qqcall(static_cast<size_t>(points), sizeof(double)));
  out->y = static_cast<double*>(qqcall(static_cast<size_t>(points), sizeof(double)));
  out->count = static_cast<int*>(qqcall(static_cast<size_t>(regions), sizeof(int)));
  if (!out->x || !out->y || !out->count) {
    qqshox(out);
    return false;
  }
  for_each_visible(d, [&](const Region& r) {
    double* px = out->x + out->points;
    double* py = out->y + out->points;
    int k = 0;
    outline(r, [&](double x, double y) {
      px[k] = x;
      py[k] = y;
      ++k;
    });
    // A polygon region may cross itself (the even-odd rule decides what
    // it covers): it keeps its border.
    if (inset > 0.0 && (r.type != kShieldPolygon || simple_polygon(px, py, k))) k = inset_polygon(px, py, k, inset);
    if (k >= 3) {
      out->count[out->n++] = k;
      out->points += k;
    }
    return true;
  });
  return true;
}

void qqshox(ShieldOutlines* out) {
  qqfree(out->x);
  qqfree(out->y);
  qqfree(out->count);
  *out = ShieldOutlines{};
}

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
