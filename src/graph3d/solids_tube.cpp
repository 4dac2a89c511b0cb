// The tube along a 3-D curve: per segment between two user points a ring
// of c quads around the segment, whose ends are mitred with the segments
// before and after it so that neighbouring rings meet without a crack.
// The facets go through the common facet processing of the solids.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "graph3d/graph3d.h"

namespace talvek {

namespace {

// Most sides of one ring: mshcrv takes any count, and each side is a facet
// of every segment.
constexpr int kMostSides = 1000;

// One segment in its local frame: the matrix that turns the local z axis
// (0..len) onto it, its midpoint, its length and its two radii.
struct Segment {
  double m[12];
  double mid[3];
  double len, rs, re;
};

Segment make_segment(const double a[3], const double b[3], double len, double rs, double re) {
  Segment s{};
  qqrotm(a, b, len, s.m);
  for (int k = 0; k < 3; ++k) s.mid[k] = (a[k] + b[k]) / 2;
  s.len = len;
  s.rs = rs;
  s.re = re;
  return s;
}

// The line of a segment's mantle at the angle t: its start and end point,
// placed (object rotation, shift to the midpoint, user transformation).
void mantle_line(PlotContext* ctx, const Segment& s, double t, double p[3], double q[3]) {
  double x[2] = {s.rs * std::cos(t), s.re * std::cos(t)};
  double y[2] = {s.rs * std::sin(t), s.re * std::sin(t)};
  double z[2] = {0.0, s.len};
  qqtrfa(x, y, z, 2, s.m);
  qqrot3(ctx, x, y, z, 2, s.mid[0], s.mid[1], s.mid[2]);
  p[0] = x[0], p[1] = y[0], p[2] = z[0];
  q[0] = x[1], q[1] = y[1], q[2] = z[1];
}

bool finite3(const double p[3]) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

double distance(const double a[3], const double b[3]) {
  return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

double magnitude(double v) { return std::isfinite(v) ? std::fabs(v) : 0.0; }

}  // namespace

void qqtub3(PlotContext* ctx, const double* x, const double* y, const double* z, int n, const double* r, int nr,
            const int* colours, int nc, int side) {
  Graph3dArea& g = ctx->g3d;
  ShadingArea& sh = g.shd;
  if (!x || !y || !z || !r || nr < 1) return;
  double rmax = 0.0;
  for (int k = 0; k < nr; ++k) rmax = std::max(rmax, magnitude(r[k]));
  int c = g.nmshcv;
  if (c == 0) c = saturate_int(200.0 * rmax, 8, 40);
  c = std::clamp(c, 3, kMostSides);
  const double dt = 2 * ctx->core.xpi / c;
  const double eps = ctx->core.xeps;

  const int colour = ctx->draw.nclr;
  const int mesh = g.nmshcl;
  if (g.nmshcl == -1) g.nmshcl = colour;
  double diffuse[3];
  std::copy(sh.xmtdff, sh.xmtdff + 3, diffuse);
  const bool per_vertex = nr == n;
  double rs = magnitude(r[0]), re = rs;
  Segment prev{};
  bool have_prev = false;

  for (int i = 1; i < n; ++i) {
    // A gap, or a point that is not a number, ends the tube there: the
    // next piece starts without a joint.
    if (qqgap3(ctx, x[i], x[i - 1], y[i], y[i - 1], z[i], z[i - 1])) {
      have_prev = false;
      continue;
    }
    if (colours && i - 1 < nc) {
      const int col = colours[i - 1] == -1 ? colour : colours[i - 1];
      if (sh.nlight != 1 || sh.nsurmh == 2) {
        qqsclr(ctx, col);
      } else {
        qqcrgb(ctx, col, &sh.xmtdff[0], &sh.xmtdff[1], &sh.xmtdff[2]);
      }
    }
    double p0[3], p1[3];
    qqubox(ctx, x[i - 1], y[i - 1], z[i - 1], &p0[0], &p0[1], &p0[2]);
    qqubox(ctx, x[i], y[i], z[i], &p1[0], &p1[1], &p1[2]);
    if (!finite3(p0) || !finite3(p1)) {
      have_prev = false;
      continue;
    }
    const double len = distance(p0, p1);
    if (!std::isfinite(len)) {
      have_prev = false;
      continue;
    }
    if (!(len >= eps)) continue;  // a repeated point: joined over
    if (per_vertex) {
      rs = magnitude(r[i - 1]);
      re = magnitude(r[i]);
    }
    const Segment cur = make_segment(p0, p1, len, rs, re);

    // The next segment: from this end to the first later point that lies
    // apart from it, unless a gap or a missing point comes first.
    bool have_next = false;
    Segment next{};
    for (int k = i + 1; k < n; ++k) {
      if (qqgap3(ctx, x[k], x[k - 1], y[k], y[k - 1], z[k], z[k - 1])) break;
      double pk[3];
      qqubox(ctx, x[k], y[k], z[k], &pk[0], &pk[1], &pk[2]);
      if (!finite3(pk)) break;
      const double d = distance(p1, pk);
      if (!std::isfinite(d)) break;
      if (d >= eps) {
        next = make_segment(p1, pk, d, re, per_vertex ? magnitude(r[k]) : re);
        have_next = true;
        break;
      }
    }

    // Reference points of the normals: the segment's axis at its start
    // and its end.
    double ax[4] = {0, 0, 0, 0}, ay[4] = {0, 0, 0, 0}, az[4] = {0, 0, len, len};
    qqtrfa(ax, ay, az, 4, cur.m);
    qqrot3(ctx, ax, ay, az, 4, cur.mid[0], cur.mid[1], cur.mid[2]);

    for (int m = 0; m < c; ++m) {
      const double t = m * dt, t2 = t + dt;
      double a0[3], a1[3], b0[3], b1[3];  // current lines at t and t2
      mantle_line(ctx, cur, t, a0, a1);
      mantle_line(ctx, cur, t2, b0, b1);
      // Output order Q0, Q2, Q3, Q1: start t, start t2, end t2, end t.
      double v[4][3];
      std::copy(a0, a0 + 3, v[0]);
      std::copy(b0, b0 + 3, v[1]);
      std::copy(b1, b1 + 3, v[2]);
      std::copy(a1, a1 + 3, v[3]);
      if (have_prev) {
        double p[3], q[3];
        mantle_line(ctx, prev, t, p, q);
        qqlnln(p, q, a0, a1, v[0]);
        mantle_line(ctx, prev, t2, p, q);
        qqlnln(p, q, b0, b1, v[1]);
      }
      if (have_next) {
        double p[3], q[3];
        mantle_line(ctx, next, t2, p, q);
        qqlnln(b0, b1, p, q, v[2]);
        mantle_line(ctx, next, t, p, q);
        qqlnln(a0, a1, p, q, v[3]);
      }
      double fx[kPolyRoom], fy[kPolyRoom], fz[kPolyRoom];
      for (int k = 0; k < 4; ++k) fx[k] = v[k][0], fy[k] = v[k][1], fz[k] = v[k][2];
      qqfacn(ctx, fx, fy, fz, 4, side, ax, ay, az);
    }
    prev = cur;
    have_prev = true;
  }

  std::copy(diffuse, diffuse + 3, sh.xmtdff);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
  g.nmshcl = mesh;
}

}  // namespace talvek
