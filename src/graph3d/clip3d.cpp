// The three 3-D clippers: segments against the view volume in homogeneous
// coordinates (parametric, over six boundary functions), segments against
// the axis box (region codes, one end moved to a box plane at a time), and
// polygons against the axis box (one pass per box plane).
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "graph3d/graph3d.h"

namespace talvek {

namespace {

// The six boundary values of a homogeneous point; negative is outside.
void boundaries(const double p[4], double b[6]) {
  b[0] = p[3] + p[0];
  b[1] = p[3] - p[0];
  b[2] = p[3] + p[1];
  b[3] = p[3] - p[1];
  b[4] = p[2];
  b[5] = p[3] - p[2];
}

int outcode(const double b[6]) {
  int code = 0;
  for (int i = 0; i < 6; ++i)
    if (b[i] < 0) code |= 1 << i;
  return code;
}

// Half lengths of the box.
void halves(const PlotContext* ctx, double h[3]) {
  for (int i = 0; i < 3; ++i) h[i] = ctx->g3d.xbox3d[i] / 2;
}

bool inside_plane(double v, double c, int kind) { return (kind % 2 == 1) ? v >= c : v <= c; }

}  // namespace

int qqhrej(const double h[4]) {
  double b[6];
  boundaries(h, b);
  return outcode(b) != 0 ? 1 : 0;
}

int qqclph(double s[4], double e[4]) {
  double bs[6], be[6];
  boundaries(s, bs);
  boundaries(e, be);
  const int cs = outcode(bs), ce = outcode(be);
  if ((cs & ce) != 0) return 0;
  double tin = 0.0, tout = 1.0;
  for (int i = 0; i < 6; ++i) {
    if (bs[i] >= 0 && be[i] >= 0) continue;
    const double t = bs[i] / (bs[i] - be[i]);
    if (bs[i] < 0)
      tin = std::max(tin, t);
    else
      tout = std::min(tout, t);
  }
  // Not a number (a point that is not one) shows nothing as well.
  if (!(tout > tin)) return 0;
  const double s0[4] = {s[0], s[1], s[2], s[3]};
  double d[4];
  for (int k = 0; k < 4; ++k) d[k] = e[k] - s0[k];
  if (tout != 1.0)
    for (int k = 0; k < 4; ++k) e[k] = s0[k] + tout * d[k];
  if (tin != 0.0)
    for (int k = 0; k < 4; ++k) s[k] = s0[k] + tin * d[k];
  return 1;
}

int qqclpb(const PlotContext* ctx, double s[3], double e[3]) {
  double h[3];
  halves(ctx, h);
  // Each pass moves one end onto a box plane, so that end is inside on
  // that axis afterwards: six passes suffice; NaN coordinates end early.
  for (int pass = 0; pass < 8; ++pass) {
    int cs[3], ce[3];
    const int os = qqreg3(ctx, s[0], s[1], s[2], cs);
    const int oe = qqreg3(ctx, e[0], e[1], e[2], ce);
    if (os == 0 && oe == 0) {
      for (int i = 0; i < 3; ++i)
        if (std::isnan(s[i]) || std::isnan(e[i])) return 0;
      return 1;
    }
    for (int i = 0; i < 3; ++i)
      if (cs[i] == ce[i] && cs[i] != 2) return 0;
    double* p = os != 0 ? s : e;
    const int* code = os != 0 ? cs : ce;
    int axis = 0;
    while (code[axis] == 2) ++axis;
    const double plane = code[axis] == 1 ? -h[axis] : h[axis];
    const double dv = e[axis] - s[axis];
    if (std::fabs(dv) < 1e-35) {
      const double keep[3] = {s[0], s[1], s[2]};
      std::copy(keep, keep + 3, p);
      p[axis] = plane;
      continue;
    }
    const double t = (plane - s[axis]) / dv;
    double q[3];
    for (int i = 0; i < 3; ++i) q[i] = s[i] + t * (e[i] - s[i]);
    q[axis] = plane;
    std::copy(q, q + 3, p);
  }
  return 0;
}

int qqclp1(const double* const in[6], int n, double* const out[6], int cap, double v, int kind, bool attributes) {
  if (n <= 0) return 0;
  const int axis = (kind - 1) / 2;
  int m = 0;
  auto put = [&](const double* vals) {
    if (m >= cap) {
      m = -1;
      return;
    }
    const int count = attributes ? 6 : 3;
    for (int k = 0; k < count; ++k) out[k][m] = vals[k];
    ++m;
  };
  for (int i = 0; i < n && m >= 0; ++i) {
    const int j = i == 0 ? n - 1 : i - 1;
    double cur[6], prev[6];
    for (int k = 0; k < 6; ++k) {
      cur[k] = (attributes || k < 3) ? in[k][i] : 0.0;
      prev[k] = (attributes || k < 3) ? in[k][j] : 0.0;
    }
    const bool ci = inside_plane(cur[axis], v, kind), pi = inside_plane(prev[axis], v, kind);
    if (ci != pi) {
      double x[6];
      const double dv = cur[axis] - prev[axis];
      if (std::fabs(dv) < 1e-35) {
        std::copy(cur, cur + 6, x);
      } else {
        const double t = (v - prev[axis]) / dv;
        for (int k = 0; k < 3; ++k) x[k] = prev[k] + t * (cur[k] - prev[k]);
      }
      x[axis] = v;
      if (attributes) {
        // Colours run from V towards P by the share of the distance.
        const double dvp = std::sqrt((cur[0] - prev[0]) * (cur[0] - prev[0]) +
                                     (cur[1] - prev[1]) * (cur[1] - prev[1]) +
                                     (cur[2] - prev[2]) * (cur[2] - prev[2]));
        const double dvi = std::sqrt((cur[0] - x[0]) * (cur[0] - x[0]) + (cur[1] - x[1]) * (cur[1] - x[1]) +
                                     (cur[2] - x[2]) * (cur[2] - x[2]));
        const double q = dvp > 0 ? static_cast<double>(static_cast<float>(dvi / dvp)) : 0.0;
        for (int k = 3; k < 6; ++k) x[k] = cur[k] + (prev[k] - cur[k]) * q;
      }
      put(x);
    }
    if (ci && m >= 0) put(cur);
  }
  return m < 0 ? 0 : m;
}

int qqclpp(PlotContext* ctx, double* x, double* y, double* z, double* a, double* b, double* c, int n) {
  if (n <= 0 || n > kClipPolyMax) return 0;
  const bool attributes = (ctx->core.nimgon == 1) && a && b && c;
  double h[3];
  halves(ctx, h);
  double buf[6][kClipPolyMax];
  double* caller[6] = {x, y, z, attributes ? a : buf[3], attributes ? b : buf[4], attributes ? c : buf[5]};
  double* inner[6] = {buf[0], buf[1], buf[2], buf[3], buf[4], buf[5]};
  // Passes alternate between the caller's arrays and the buffer; after six
  // passes the result is back in the caller's arrays.
  for (int pass = 0; pass < 6 && n > 0; ++pass) {
    const int axis = pass / 2;
    const double v = pass % 2 == 0 ? -h[axis] : h[axis];
    const bool even = pass % 2 == 0;
    double* const* from = even ? caller : inner;
    double* const* to = even ? inner : caller;
    n = qqclp1(from, n, to, kClipPolyMax, v, pass + 1, attributes);
  }
  return n;
}

}  // namespace talvek
