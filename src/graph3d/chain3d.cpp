// The 3-D coordinate chain: box coordinates of user values and back, the
// view matrix and the projection to plot coordinates, the placing of the
// view when a 3-D axis system opens, the small geometric routines of the
// 3-D plots and the data checks of 3-D point arrays.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

// The smallest w of a homogeneous point that is projected: points at or
// behind the eye plane have no image on the page.
constexpr double kMinW = 1e-9;

// Linear box coordinate of a raw value on axis i (no logarithm).
double linear_box(const Graph3dArea& g, int i, double v) {
  // Maps lo to -len/2 and hi to +len/2, so the box is centred on 0: with limits 0 to 10 and length
  // 2, 7.5 becomes 0.5. Equal limits give the centre instead of a division by zero.
  const double lo = g.xax3d[i][0], hi = g.xax3d[i][1], len = g.xbox3d[i];
  return hi != lo ? (v - lo) * len / (hi - lo) - len / 2 : 0.0;
}

// (a, b, r) in degrees and length to a point: x = r cos b sin a,
// y = r cos b cos a, z = r sin b.
void from_angles(const PlotContext* ctx, double* v) {
  // The inputs are read out first because v is overwritten in place. Angle a counts from the y
  // axis towards x: (90, 0, 5) becomes (5, 0, 0).
  const double a = v[0] * ctx->core.xdeg, b = v[1] * ctx->core.xdeg, r = v[2];
  v[0] = r * std::cos(b) * std::sin(a);
  v[1] = r * std::cos(b) * std::cos(a);
  v[2] = r * std::sin(b);
}

// m holds three rows of four; the fourth entry of a row is the shift.
void apply_row(const double* m, double x, double y, double z, double* r) {
  for (int i = 0; i < 3; ++i) r[i] = m[4 * i] * x + m[4 * i + 1] * y + m[4 * i + 2] * z + m[4 * i + 3];
}

}  // namespace

// Works in place, so a second call on the same arrays would convert them twice.
void qqarr3(PlotContext* ctx, double* x, double* y, double* z, int n) {
  for (int i = 0; i < n; ++i) qqpos3(ctx, x[i], y[i], z[i], &x[i], &y[i], &z[i]);
}

// Scales a difference, not a position: neither the lower limit nor the half length is subtracted.
// On a log axis the difference is a factor, so 10 stands for one decade and the value must be
// positive.
void qqdlt3(PlotContext* ctx, double dx, double dy, double dz, double* bx, double* by, double* bz) {
  const Graph3dArea& g = ctx->g3d;
  const double v[3] = {dx, dy, dz};
  double b[3];
  for (int i = 0; i < 3; ++i) {
    const double value = ctx->axes.axis[i].lent.nlog == 1 ? std::log10(v[i]) : v[i];
    const double span = g.xax3d[i][1] - g.xax3d[i][0];
    b[i] = span != 0.0 ? value * g.xbox3d[i] / span : 0.0;
  }
  if (g.ntr3on) {
    const double* m = g.xtr3mt;
    double r[3];
    // The shift column is left out because a difference has no position.
    for (int i = 0; i < 3; ++i) r[i] = m[4 * i] * b[0] + m[4 * i + 1] * b[1] + m[4 * i + 2] * b[2];
    std::copy(r, r + 3, b);
  }
  *bx = b[0];
  *by = b[1];
  *bz = b[2];
}

// Reverses the scaling of linear_box: with limits 0 to 10 and length 2, 0.5 gives 7.5. An axis
// without length yields its lower limit.
void qqinv3(PlotContext* ctx, double xb, double yb, double zb, double* x, double* y, double* z) {
  const Graph3dArea& g = ctx->g3d;
  const double b[3] = {xb, yb, zb};
  double* out[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    const double len = g.xbox3d[i];
    const double lo = g.xax3d[i][0], hi = g.xax3d[i][1];
    double v = len != 0.0 ? (b[i] + len / 2) * (hi - lo) / len + lo : lo;
    // The limits of a log axis are exponents, so the power comes after the linear step.
    if (ctx->axes.axis[i].lent.nlog == 1) v = std::pow(10.0, v);
    *out[i] = v;
  }
}

void qqmatv(const PlotContext* ctx, double x, double y, double z, double h[4]) {
  const auto& m = ctx->g3d.x3dmat;
  for (int i = 0; i < 4; ++i) h[i] = m[i][0] * x + m[i][1] * y + m[i][2] * z + m[i][3];
}

int qqprj3(const PlotContext* ctx, const double h[4], double* xp, double* yp) {
  // Written as a negated comparison so that a w that is not a number is refused too. The outputs
  // then stay untouched, and callers must preset them or test the result.
  if (!(h[3] > kMinW)) return 0;
  const Graph3dArea& g = ctx->g3d;
  *xp = g.x3dscl * h[0] / h[3] + g.x3dcen[0];
  *yp = g.x3dcen[1] - g.x3dscl * h[1] / h[3];
  return 1;
}

void qqabs3(PlotContext* ctx, double x, double y, double z, double* xp, double* yp) {
  double h[4];
  qqmatv(ctx, x, y, z, h);
  *xp = 0.0;
  *yp = 0.0;
  qqprj3(ctx, h, xp, yp);
}

void qqpag3(PlotContext* ctx, double x, double y, double z, double* xp, double* yp) {
  double b[3];
  qqubox(ctx, x, y, z, &b[0], &b[1], &b[2]);
  qqabs3(ctx, b[0], b[1], b[2], xp, yp);
  // Measures y from the opposite page edge when the origin setting asks for it; nnoflp suppresses
  // this, as qqaxt3 needs while it draws in unflipped plot coordinates.
  if (ctx->core.npgorg == 1 && ctx->core.nnoflp == 0) *yp = ctx->core.npagy - *yp;
}

void qqtrfa(double* x, double* y, double* z, int n, const double m[12]) {
  for (int i = 0; i < n; ++i) {
    double r[3];
    apply_row(m, x[i], y[i], z[i], r);
    x[i] = r[0];
    y[i] = r[1];
    z[i] = r[2];
  }
}

// Builds the matrix that turns the z axis into the direction from p1 to p2. len must be the
// distance between the points and not zero; the clamps keep rounding from pushing acos out of its
// domain.
void qqrotm(const double p1[3], const double p2[3], double len, double m[12]) {
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1], h = std::hypot(dx, dy);
  double p = 0.0;
  if (h > 1e-35) {
    p = std::acos(std::clamp(dx / h, -1.0, 1.0));
    // acos gives only 0 to pi, so the sign of dy selects the half plane. A vertical segment has no
    // heading and keeps 0.
    if (dy < 0) p = -p;
  }
  const double q = std::acos(std::clamp((p2[2] - p1[2]) / len, -1.0, 1.0));
  double r[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const double cq = std::cos(q), sq = std::sin(q), cp = std::cos(p), sp = std::sin(p);
  // The tilt about y must come before the heading about z; swapped, the z axis would miss the
  // target direction.
  for (int k = 0; k < 4; ++k) {
    const double rx = r[0][k], rz = r[2][k];
    r[0][k] = rx * cq + rz * sq;
    r[2][k] = rz * cq - rx * sq;
  }
  for (int k = 0; k < 4; ++k) {
    const double rx = r[0][k], ry = r[1][k];
    r[0][k] = rx * cp - ry * sp;
    r[1][k] = ry * cp + rx * sp;
  }
  // A body centred on the origin with its length along z ends up between p1 - p2 and the origin,
  // so the caller still has to add the position of p2.
  for (int i = 0; i < 3; ++i) r[i][3] += (p1[i] - p2[i]) / 2;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) m[4 * i + k] = r[i][k];
}

// Rotates about x, then y, then z, moves by (tx, ty, tz) and last applies the general matrix. The
// order matters, since rotations do not commute. Sines and cosines are read ready-made from
// xrot3d.
void qqrot3(PlotContext* ctx, double* x, double* y, double* z, int n, double tx, double ty, double tz) {
  const Graph3dArea& g = ctx->g3d;
  const double* s = g.xrot3d + 3;
  const double* c = g.xrot3d + 6;
  for (int i = 0; i < n; ++i) {
    double px = x[i], py = y[i], pz = z[i];
    if (g.nrotfl[0]) {
      const double ny = py * c[0] - pz * s[0], nz = pz * c[0] + py * s[0];
      py = ny;
      pz = nz;
    }
    if (g.nrotfl[1]) {
      const double nx = px * c[1] + pz * s[1], nz = pz * c[1] - px * s[1];
      px = nx;
      pz = nz;
    }
    if (g.nrotfl[2]) {
      const double nx = px * c[2] - py * s[2], ny = py * c[2] + px * s[2];
      px = nx;
      py = ny;
    }
    x[i] = px + tx;
    y[i] = py + ty;
    z[i] = pz + tz;
  }
  if (g.ntr3on) qqtrfa(x, y, z, n, g.xtr3mt);
}

// Finds the point of the line p1-p2 nearest to the line q1-q2, which is the intersection if they
// meet. It may lie beyond the segment: (0,0,0)-(1,0,0) against (3,-1,0)-(3,1,0) gives s = 3 and
// the point (3,0,0).
void qqlnln(const double p1[3], const double p2[3], const double q1[3], const double q2[3], double r[3]) {
  double d1[3], d2[3], w[3];
  for (int i = 0; i < 3; ++i) {
    d1[i] = p2[i] - p1[i];
    d2[i] = q2[i] - q1[i];
    w[i] = p1[i] - q1[i];
  }
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  const double a = dot(d1, d1), b = dot(d1, d2), c = dot(d2, d2);
  const double den = a * c - b * b;
  // Parallel lines or a segment without length have no single nearest point; p2 is returned.
  if (den < 1e-35) {
    std::copy(p2, p2 + 3, r);
    return;
  }
  const double s = (dot(w, d2) * b - dot(w, d1) * c) / den;
  for (int i = 0; i < 3; ++i) r[i] = p1[i] + s * d1[i];
}

// Finds where the line a-b crosses the height c. The share s is not limited to 0..1, so the caller
// must know that c lies between the ends if it wants a point of the segment. Returns 1, with x and
// y untouched, for a level line at another height.
int qqplnz(const double a[3], const double b[3], double c, double* x, double* y) {
  if (std::fabs(a[2] - b[2]) < 1e-35) {
    if (std::fabs(c - a[2]) >= 1e-35) return 1;
    *x = a[0];
    *y = a[1];
    return 0;
  }
  const double s = (c - a[2]) / (b[2] - a[2]);
  *x = a[0] + s * (b[0] - a[0]);
  *y = a[1] + s * (b[1] - a[1]);
  return 0;
}

int qqreg3(const PlotContext* ctx, double x, double y, double z, int code[3]) {
  const double v[3] = {x, y, z};
  int outside = 0;
  for (int i = 0; i < 3; ++i) {
    const double h = ctx->g3d.xbox3d[i] / 2;
    // A coordinate on a face counts as inside. One that is not a number also gets code 2, which is
    // why qqclpb tests for it separately.
    code[i] = v[i] < -h ? 1 : (v[i] > h ? 3 : 2);
    if (code[i] != 2) ++outside;
  }
  return outside;
}

int qqsphb(const PlotContext* ctx, double xc, double yc, double zc, double r) {
  if (ctx->g3d.ntr3on == 1) return 0;
  const double c[3] = {xc, yc, zc};
  for (int i = 0; i < 3; ++i) {
    const double h = ctx->g3d.xbox3d[i] / 2;
    // Touching a face still counts as inside; the negated test makes a value that is not a number
    // answer 0.
    if (!(-h <= c[i] - r && c[i] + r <= h)) return 0;
  }
  return 1;
}

void qqrng3(PlotContext* ctx, const double* x, const double* y, const double* z, int n) {
  CoreArea& c = ctx->core;
  const Graph3dArea& g = ctx->g3d;
  for (int i = 0; i < n; ++i) {
    const bool nan = std::isnan(x[i]) || std::isnan(y[i]) || std::isnan(z[i]);
    if (nan) {
      if (ctx->text.nnanck == 1) ++c.nnan;
      continue;
    }
    // With checking or messages off, nrange is not counted either.
    if (!c.nchek || c.nmsgun == 0) continue;
    const double v[3] = {x[i], y[i], z[i]};
    bool out = false;
    for (int k = 0; k < 3; ++k) out = out || v[k] < g.xax3us[k][0] || v[k] > g.xax3us[k][1];
    if (!out) continue;
    ++c.nrange;
    char line[81];
    std::snprintf(line, sizeof line, "(%12.4e /%12.4e /%12.4e) out of axis scaling", x[i], y[i], z[i]);
    qqwmsg(ctx, -1, line);
  }
}

int qqchl3(PlotContext* ctx, const double* x, const double* y, const double* z, int n) {
  if (qqchl1(ctx, x, n, 1) || qqchl1(ctx, y, n, 2) || qqchl1(ctx, z, n, 3)) return 1;
  return 0;
}

int qqgap3(const PlotContext* ctx, double x1, double x2, double y1, double y2, double z1, double z2) {
  const PlotsArea& p = ctx->plots;
  const double d[3] = {x1 - x2, y1 - y2, z1 - z2};
  // One flagged axis with a jump above its limit is enough; a jump equal to the limit is no gap.
  for (int i = 0; i < 3; ++i)
    if (p.ngapfl[i] == 1 && std::fabs(d[i]) > p.xgapsz[i]) return 1;
  return 0;
}

// Must run before qqvpt3, which scales the focus and viewpoint with these limits.
void qqlim3(PlotContext* ctx, double xa, double xe, double ya, double ye, double za, double ze) {
  Graph3dArea& g = ctx->g3d;
  const double lim[3][2] = {{xa, xe}, {ya, ye}, {za, ze}};
  for (int i = 0; i < 3; ++i) {
    g.xax3d[i][0] = lim[i][0];
    g.xax3d[i][1] = lim[i][1];
    qqvrng(ctx, i, lim[i][0], lim[i][1], g.xax3us[i]);
  }
}

void qqvpt3(PlotContext* ctx) {
  Graph3dArea& g = ctx->g3d;
  // Focus point: recomputed from its user form at every axis system.
  if (g.nfcmod == 1) {
    std::copy(g.xfoc3d, g.xfoc3d + 3, g.xfocbx);
  } else if (g.nfcmod == 2) {
    for (int i = 0; i < 3; ++i) g.xfocbx[i] = linear_box(g, i, g.xfoc3d[i]);
  } else {
    g.xfocbx[0] = g.xfocbx[1] = g.xfocbx[2] = 0.0;
  }
  // Viewpoint: converted once, then kept as an absolute point.
  if (g.nvwmod == 2) {
    for (int i = 0; i < 3; ++i) g.xview[i] = linear_box(g, i, g.xview[i]);
    // Marks the point as absolute, since the conversion overwrote xview and a second one would
    // distort it. The focus needs no such mark because its user form is kept apart in xfoc3d.
    g.nvwmod = 1;
  } else if (g.nvwmod == 3) {
    from_angles(ctx, g.xview);
    g.nvwmod = 1;
  }
  bool fallback = g.nvwmod == 0;
  if (!fallback) {
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
      const double h = g.xbox3d[i] / 2;
      inside = inside && -h <= g.xview[i] && g.xview[i] <= h;
    }
    // A viewpoint that is not a number cannot be looked from either.
    for (int i = 0; i < 3; ++i) inside = inside || !std::isfinite(g.xview[i]);
    if (inside) {
      qqwarn(ctx, 33);
      fallback = true;
    }
  }
  if (fallback) {
    // Scales with the box: lengths of 2 give (4, -5, 4), which lies outside the box. Mode 0 stays
    // set, so the default is computed afresh for the next box.
    g.xview[0] = 2 * g.xbox3d[0];
    g.xview[1] = -2.5 * g.xbox3d[1];
    g.xview[2] = 2 * g.xbox3d[2];
  }
  // The lights given as user values or angles are placed the same way.
  qqlitv(ctx);
}

// Rows 0 and 1 of m give the position to the right and upwards, row 2 the depth for clipping and
// row 3 the divisor w used by qqprj3. Clipping keeps points with x and y within -w..w and z within
// 0..w.
void qqvmat(const double eye[3], const double focus[3], double up, double half_angle, double front, double back,
            double ortho, int kind, double m[4][4]) {
  const double ex = eye[0], ey = eye[1], ez = eye[2];
  const double dx = ex - focus[0], dy = ey - focus[1], dz = ez - focus[2];
  const double h = std::sqrt(dx * dx + dy * dy);
  const double cg = std::cos(up), sg = std::sin(up);
  double row_z[4];
  // With the eye above or below the focus there is no heading, and the divisions by h below would
  // fail.
  if (h < 1e-6) {
    // Looking straight down (or up): the box x axis points right for the
    // up angle 0.
    m[0][0] = cg;
    m[0][1] = -sg;
    m[0][2] = 0.0;
    m[0][3] = sg * ey - cg * ex;
    m[1][0] = sg;
    m[1][1] = cg;
    m[1][2] = 0.0;
    m[1][3] = -sg * ex - cg * ey;
    row_z[0] = 0.0;
    row_z[1] = 0.0;
    row_z[2] = -1.0;
    row_z[3] = ez;
  } else {
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double a = dy / h, b = dx / h, c = dz / d, s = h / d;
    // r points right, u up and v from the eye to the focus, each with a shift that puts the eye at
    // 0. Eye (0,-5,0) and focus (0,0,0) give the origin a depth of 5.
    const double r[4] = {-a, b, 0.0, a * ex - b * ey};
    const double u[4] = {-c * b, -c * a, s, -(-c * b * ex - c * a * ey + s * ez)};
    const double v[4] = {-s * b, -s * a, -c, (dx * ex + dy * ey + dz * ez) / d};
    for (int k = 0; k < 4; ++k) {
      // The up angle rolls the picture about the line of sight by mixing the right and up rows.
      m[0][k] = cg * r[k] - sg * u[k];
      m[1][k] = sg * r[k] + cg * u[k];
      row_z[k] = v[k];
    }
  }
  if (kind == 0) {
    const double t = std::tan(half_angle);
    // A back plane lies beyond the front plane (the setter refuses any
    // other), so the depth scale 1 - front/back is never zero.
    const bool back_plane = back >= 0 && back > front;
    const double k = back_plane ? t / (1 - front / back) : t;
    for (int j = 0; j < 4; ++j) {
      // w grows with depth, so the edge of the view angle falls on x = w: at 45 degrees, a point 5
      // deep and 5 aside lies on it.
      m[3][j] = t * row_z[j];
      m[2][j] = k * row_z[j];
    }
    // Puts z = 0 on the front plane, and the scale k puts z = w on the back plane: front 1 and
    // back 5 give 4t / 0.8 = 5t there.
    m[2][3] -= k * front;
  } else {
    const double dist = std::sqrt(ex * ex + ey * ey + ez * ez);
    const double q = back > 0 ? 1.0 / back : (dist > 0 ? 1.0 / (2 * dist) : 1.0);
    for (int j = 0; j < 4; ++j) m[2][j] = q * row_z[j];
    m[3][0] = m[3][1] = m[3][2] = 0.0;
    // w is constant, so size does not depend on depth. A larger ortho makes a smaller w and a
    // larger picture: 2 gives w = 1, twice the size of 1.
    m[3][3] = ortho != 0.0 ? 2.0 / ortho : 2.0;
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void abs3pt(double x, double y, double z, double* xp, double* yp) {
  double px = 0.0, py = 0.0;
  // No level check: the context of the thread is taken without creating
  // one; without a context or a view the point is (0, 0).
  PlotContext* ctx = qqgctx();
  if (ctx) {
    // Takes box coordinates, so unlike qqpag3 there is no scaling of user values first.
    qqabs3(ctx, x, y, z, &px, &py);
    if (ctx->core.npgorg == 1 && ctx->core.nnoflp == 0) py = ctx->core.npagy - py;
  }
  // Either result pointer may be null if the caller needs only one coordinate.
  if (xp) *xp = px;
  if (yp) *yp = py;
}
