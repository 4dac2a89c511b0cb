// Rounding, angles and plane normals.
#include "draw/geometry.h"

#include <climits>
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "talvek.h"

namespace talvek {

int qqnint(double x) { return saturate_int(x >= 0 ? x + 0.5 : x - 0.5); }

int qqtrun(double v) { return saturate_int(v); }

double qqrad(double degrees) { return degrees * kDegToRad; }

double qqnrma(double a) {
  // NaN and infinities come back unchanged; without this an infinity would become NaN in fmod.
  if (!std::isfinite(a)) return a;
  // Far-away angles are first reduced, so that the steps below stay few.
  if (std::fabs(a) > 1e6) a = std::fmod(a, kTwoPi);
  while (a < kAngleLowTol) a += kTwoPi;
  while (a > kTwoPiUpper) a -= kTwoPi;
  return a;
}

void qqnorm(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
            double z3, double* nx, double* ny, double* nz, int flag) {
  double ax = x2 - x1, ay = y2 - y1, az = z2 - z1;
  double bx = x3 - x2, by = y3 - y2, bz = z3 - z2;
  // Swapping the two edge vectors reverses the sign of the cross product and so turns the normal
  // round.
  if (flag != 0) {
    // (P3 - P2) x (P2 - P1)
    double tx = ax, ty = ay, tz = az;
    ax = bx, ay = by, az = bz;
    bx = tx, by = ty, bz = tz;
  }
  double cx = ay * bz - az * by;
  double cy = az * bx - ax * bz;
  double cz = ax * by - ay * bx;
  const double len = std::sqrt(cx * cx + cy * cy + cz * cz);
  // Collinear or coincident points give a product near zero; it is returned undivided, so the
  // result is then not a unit vector.
  if (len > kEps) {
    cx /= len;
    cy /= len;
    cz /= len;
  }
  *nx = cx;
  *ny = cy;
  *nz = cz;
}

void qqtrf2(const PlotContext* ctx, double* x, double* y) {
  const double* m = ctx->draw.xtrfmt;
  // Both results are computed from the old coordinates before either is stored, because the point
  // is overwritten in place.
  const double xx = m[0] * *x + m[1] * *y + m[2];
  const double yy = m[3] * *x + m[4] * *y + m[5];
  *x = xx;
  *y = yy;
}

int qqreg2(double x, double y, int* cx, int* cy, double x1, double y1, double x2, double y2) {
  const double t = kTol1e3;
  *cx = x < x1 - t ? 1 : (x > x2 + t ? 3 : 2);
  *cy = y < y1 - t ? 1 : (y > y2 + t ? 3 : 2);
  return (*cx != 2 ? 1 : 0) + (*cy != 2 ? 1 : 0);
}

int qqlnel(double a, double b, double x1, double y1, double x2, double y2, double px[2], double py[2]) {
  const double a2 = a * a, b2 = b * b;
  // A nearly vertical line has no usable slope, so it is taken as x = x1 and the ellipse is solved
  // for y.
  if (std::fabs(x2 - x1) < 0.1) {
    const double q = 1.0 - x1 * x1 / a2;
    if (!(q >= 0.0)) return 0;
    const double h = b * std::sqrt(q);
    px[0] = px[1] = x1;
    py[0] = h;
    py[1] = -h;
    return q == 0.0 ? 1 : 2;
  }
  const double m = (y2 - y1) / (x2 - x1);
  const double c = y1 - m * x1;
  // Putting y = m x + c into the ellipse gives a quadratic with the roots -p + sqrt(q) and -p -
  // sqrt(q). For a = b = 5 and the line y = 3, p is 0 and q is 16, which gives (4, 3) and (-4, 3).
  const double den = m * m * a2 + b2;
  const double p = m * a2 * c / den;
  const double q = p * p - (c * c * a2 - a2 * b2) / den;
  // The negated test also sends NaN to the result without intersections.
  if (!(q >= 0.0)) return 0;
  const double r = std::sqrt(q);
  px[0] = -p + r;
  px[1] = -p - r;
  py[0] = m * px[0] + c;
  py[1] = m * px[1] + c;
  return q == 0.0 ? 1 : 2;
}

}  // namespace talvek
