// Robust orientation and in-circle tests of points in the plane.
//
// Both routines return a value whose sign is the sign of the exact
// determinant of the doubles they are given (its size is only an
// approximation). A floating-point filter with a proven error bound decides
// almost every call inline; the rest go to the exact evaluation in
// predicates.cpp, which works with floating-point expansions (sums of
// doubles that do not overlap) and never rounds.
//
// The results are exact as long as no product of four coordinates (or of
// their differences) overflows or underflows into subnormal numbers; the
// triangulation scales its points by a power of two to a largest
// coordinate between 0.5 and 1, where that cannot happen.
//
// The filters stay valid when the compiler fuses a multiplication and an
// addition (one rounding less than the bound allows for); the exact part is
// compiled without fused operations.
#pragma once

namespace talvek {

// Exact sign of the orientation of a, b, c (slow path of qqornt).
double qqorex(double ax, double ay, double bx, double by, double cx, double cy);
// Exact sign of the in-circle determinant (slow path of qqicir).
double qqicex(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

// Positive when a, b, c turn counter-clockwise (with y upwards), negative
// when they turn clockwise, zero when they lie on one straight line.
inline double qqornt(double ax, double ay, double bx, double by, double cx, double cy) {
  // Bound of the rounding error relative to the sum of the magnitudes of
  // the two products: (3 + 16 eps) eps with eps = 2^-53.
  constexpr double kEps = 1.1102230246251565e-16;
  constexpr double kBound = (3.0 + 16.0 * kEps) * kEps;
  const double detl = (ax - cx) * (by - cy);
  const double detr = (ay - cy) * (bx - cx);
  const double det = detl - detr;
  double sum;
  if (detl > 0.0) {
    if (detr <= 0.0) return det;
    sum = detl + detr;
  } else if (detl < 0.0) {
    if (detr >= 0.0) return det;
    sum = -detl - detr;
  } else {
    return det;
  }
  const double bound = kBound * sum;
  if (det >= bound || -det >= bound) return det;
  return qqorex(ax, ay, bx, by, cx, cy);
}

// Positive when d lies inside the circle through a, b, c (which turn
// counter-clockwise), negative outside, zero on the circle. With a, b, c
// turning clockwise the sign is reversed.
inline double qqicir(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  // (10 + 96 eps) eps relative to the permanent of the determinant.
  constexpr double kEps = 1.1102230246251565e-16;
  constexpr double kBound = (10.0 + 96.0 * kEps) * kEps;
  const double adx = ax - dx, ady = ay - dy;
  const double bdx = bx - dx, bdy = by - dy;
  const double cdx = cx - dx, cdy = cy - dy;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double alift = adx * adx + ady * ady;
  const double blift = bdx * bdx + bdy * bdy;
  const double clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (__builtin_fabs(bdxcdy) + __builtin_fabs(cdxbdy)) * alift +
                           (__builtin_fabs(cdxady) + __builtin_fabs(adxcdy)) * blift +
                           (__builtin_fabs(adxbdy) + __builtin_fabs(bdxady)) * clift;
  const double bound = kBound * permanent;
  if (det > bound || -det > bound) return det;
  return qqicex(ax, ay, bx, by, cx, cy, dx, dy);
}

}  // namespace talvek
