// The orientation and in-circle tests against exact integer arithmetic
// (Boost.Multiprecision): every double is an integer times a power of two,
// so the points of a case become integers of one common scale and the
// determinants are evaluated without rounding. The cases are the hard ones:
// nearly or exactly collinear and cocircular points, with coordinates of
// mixed magnitudes, so that the rounded formula gets many signs wrong and
// both exact stages of the library are taken.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/predicates.h"
#include "support/tools.h"

#if __has_include(<boost/multiprecision/cpp_int.hpp>)
#include <boost/multiprecision/cpp_int.hpp>
#define TALVEK_HAVE_CPP_INT 1
#endif

namespace talvek {
namespace {

#ifdef TALVEK_HAVE_CPP_INT
using Big = boost::multiprecision::cpp_int;

// The doubles as integers of one common scale (the smallest unit of any of
// them): v[i] = result[i] * 2^e for one e.
std::vector<Big> as_integers(const std::vector<double>& v) {
  int emin = INT_MAX;
  for (double d : v)
    if (d != 0.0) {
      int e;
      std::frexp(d, &e);
      emin = std::min(emin, e - 53);
    }
  std::vector<Big> out;
  for (double d : v) {
    Big b = 0;
    if (d != 0.0) {
      int e;
      const double f = std::frexp(d, &e);
      b = static_cast<long long>(std::ldexp(f, 53));
      b <<= (e - 53 - emin);
    }
    out.push_back(b);
  }
  return out;
}

int sign(const Big& b) { return b > 0 ? 1 : (b < 0 ? -1 : 0); }
int sign(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

int exact_orient(double ax, double ay, double bx, double by, double cx, double cy) {
  const std::vector<Big> p = as_integers({ax, ay, bx, by, cx, cy});
  return sign((p[0] - p[4]) * (p[3] - p[5]) - (p[1] - p[5]) * (p[2] - p[4]));
}

int exact_incircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const std::vector<Big> p = as_integers({ax, ay, bx, by, cx, cy, dx, dy});
  const Big adx = p[0] - p[6], ady = p[1] - p[7];
  const Big bdx = p[2] - p[6], bdy = p[3] - p[7];
  const Big cdx = p[4] - p[6], cdy = p[5] - p[7];
  const Big det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                  (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                  (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  return sign(det);
}
#endif

// A fixed sequence of uniform doubles in [0, 1).
struct Uniform {
  uint64_t s;
  double operator()() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

bool have_reference() {
#ifdef TALVEK_HAVE_CPP_INT
  return true;
#else
  return test::missing_reader("the headers of Boost.Multiprecision", "libboost-dev");
#endif
}

#ifdef TALVEK_HAVE_CPP_INT

TEST(Predicates, OrientationOfPointsNearALine) {
  // The points 0.5 + i ulp, 0.5 + j ulp against the line through (12, 12)
  // and (24, 24): the rounded formula errs on many of them.
  if (!have_reference()) return;
  const double ulp = std::ldexp(1.0, -53);
  int naive_wrong = 0, zeros = 0;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      const double ax = 0.5 + i * ulp, ay = 0.5 + j * ulp;
      const int want = exact_orient(ax, ay, 12, 12, 24, 24);
      ASSERT_EQ(sign(qqornt(ax, ay, 12, 12, 24, 24)), want) << i << " " << j;
      ASSERT_EQ(sign(qqornt(12, 12, 24, 24, ax, ay)), want) << i << " " << j;
      ASSERT_EQ(sign(qqornt(24, 24, ax, ay, 12, 12)), want) << i << " " << j;
      const double naive = (ax - 24) * (12 - 24) - (ay - 24) * (12 - 24);
      naive_wrong += sign(naive) != want;
      zeros += want == 0;
    }
  EXPECT_GT(naive_wrong, 100);
  EXPECT_EQ(zeros, 64);  // the diagonal i == j
}

TEST(Predicates, OrientationOfRoundedCollinearPoints) {
  // Three points of a line through a point of any size, at distances of
  // any size, rounded: the differences are inexact, and the exact sign is
  // often zero or the opposite of the rounded one.
  if (!have_reference()) return;
  Uniform u{11};
  int naive_wrong = 0, zeros = 0;
  for (int k = 0; k < 20000; ++k) {
    const double scale = std::ldexp(1.0, static_cast<int>(u() * 80) - 40);
    const double ox = (u() - 0.5) * scale * (k % 3 == 0 ? 1e6 : 1.0), oy = (u() - 0.5) * scale;
    const double dx = u() - 0.5, dy = u() - 0.5;
    const double t1 = (u() - 0.5) * std::ldexp(1.0, static_cast<int>(u() * 60) - 30) * scale;
    const double t2 = (u() - 0.5) * scale;
    double ax = ox, ay = oy, bx = ox + t1 * dx, by = oy + t1 * dy, cx = ox + t2 * dx, cy = oy + t2 * dy;
    if (k % 4 == 1) cx = std::nextafter(cx, 1e300);
    if (k % 7 == 2) std::swap(ax, cx);
    if (k % 5 == 3) {
      // Points (t, t 2^j) of sizes far apart: exactly collinear.
      const double j = std::ldexp(1.0, static_cast<int>(u() * 8) - 4);
      ax = ox;
      bx = t1;
      cx = t2 * 1e-9;
      ay = ax * j;
      by = bx * j;
      cy = cx * j;
    }
    const int want = exact_orient(ax, ay, bx, by, cx, cy);
    ASSERT_EQ(sign(qqornt(ax, ay, bx, by, cx, cy)), want) << k;
    const double naive = (ax - cx) * (by - cy) - (ay - cy) * (bx - cx);
    naive_wrong += sign(naive) != want;
    zeros += want == 0;
  }
  EXPECT_GT(naive_wrong, 1000);
  EXPECT_GE(zeros, 20000 / 5);
}

TEST(Predicates, InCircleOfNearlyCocircularPoints) {
  // Four points of a circle, rounded, at every scale and offset; every
  // other case moves the fourth point by one representable step.
  if (!have_reference()) return;
  Uniform u{12};
  int naive_wrong = 0;
  for (int k = 0; k < 20000; ++k) {
    const double scale = std::ldexp(1.0, static_cast<int>(u() * 60) - 30);
    const double cx = (u() - 0.5) * scale * (k % 5 == 0 ? 1e8 : 1.0), cy = (u() - 0.5) * scale;
    const double r = (0.01 + u()) * scale;
    double p[8];
    for (int i = 0; i < 4; ++i) {
      const double a = 6.283185307179586 * u();
      p[2 * i] = cx + r * std::cos(a);
      p[2 * i + 1] = cy + r * std::sin(a);
    }
    if (k & 1) p[6] = std::nextafter(p[6], (k & 2) ? 1e300 : -1e300);
    const int want = exact_incircle(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    ASSERT_EQ(sign(qqicir(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7])), want) << k;
    // Swapping two of the first three points reverses the sign.
    ASSERT_EQ(sign(qqicir(p[2], p[3], p[0], p[1], p[4], p[5], p[6], p[7])), -want) << k;
    const double adx = p[0] - p[6], ady = p[1] - p[7], bdx = p[2] - p[6], bdy = p[3] - p[7];
    const double cdx = p[4] - p[6], cdy = p[5] - p[7];
    const double naive = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                         (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                         (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    naive_wrong += sign(naive) != want;
  }
  EXPECT_GT(naive_wrong, 100);
}

TEST(Predicates, ExactlyCocircularAndCollinearPointsGiveZero) {
  // Corners of rectangles are cocircular, points of the diagonal y = x are
  // collinear: the answer is exactly zero, whether the differences of the
  // coordinates are exact (grids, nearby values) or not (mixed sizes).
  if (!have_reference()) return;
  struct Rect {
    double x1, x2, y1, y2;
  };
  const Rect rects[] = {
      {0, 1, 0, 1},
      {3, 7, -2, 5},
      {1e-30, 0.3, 1e-20, 7e10},
      {0.1, 0.30000000000000004, -0.7, 1e-30},
      {1e6, 1e6 + 0.1, 45.0, 45.0001},
      {-1e30, 1e30, -1e-30, 3.0},
      {100.0, 100.0000001, 45, 45.00000001},
  };
  for (const Rect& r : rects) {
    const double x[4] = {r.x1, r.x2, r.x2, r.x1}, y[4] = {r.y1, r.y1, r.y2, r.y2};
    for (int s = 0; s < 4; ++s) {
      const int a = s, b = (s + 1) % 4, c = (s + 2) % 4, d = (s + 3) % 4;
      EXPECT_EQ(qqicir(x[a], y[a], x[b], y[b], x[c], y[c], x[d], y[d]), 0.0) << r.x1 << " " << r.y2 << " " << s;
      EXPECT_EQ(exact_incircle(x[a], y[a], x[b], y[b], x[c], y[c], x[d], y[d]), 0);
    }
  }
  const double diag[] = {1e-30, 0.1, 0.30000000000000004, 7.0, 1e10, -3e-7};
  for (double a : diag)
    for (double b : diag)
      for (double c : diag) EXPECT_EQ(qqornt(a, a, b, b, c, c), 0.0) << a << " " << b << " " << c;
}

TEST(Predicates, GridPointsAgainstTheirNeighbours) {
  // Small integer grids (exact differences): every quadruple and triple of
  // a 4 x 4 grid, many of them cocircular or collinear.
  if (!have_reference()) return;
  std::vector<double> g;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      g.push_back(1000.0 + i);
      g.push_back(-7.0 + 2.0 * j);
    }
  const int n = 16;
  int zeros = 0;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      for (int c = 0; c < n; ++c) {
        ASSERT_EQ(sign(qqornt(g[2 * a], g[2 * a + 1], g[2 * b], g[2 * b + 1], g[2 * c], g[2 * c + 1])),
                  exact_orient(g[2 * a], g[2 * a + 1], g[2 * b], g[2 * b + 1], g[2 * c], g[2 * c + 1]));
        for (int d = 0; d < n; d += 3) {
          const int want = exact_incircle(g[2 * a], g[2 * a + 1], g[2 * b], g[2 * b + 1], g[2 * c], g[2 * c + 1],
                                          g[2 * d], g[2 * d + 1]);
          ASSERT_EQ(sign(qqicir(g[2 * a], g[2 * a + 1], g[2 * b], g[2 * b + 1], g[2 * c], g[2 * c + 1], g[2 * d],
                                g[2 * d + 1])),
                    want);
          zeros += want == 0;
        }
      }
  EXPECT_GT(zeros, 1000);
}

#else

TEST(Predicates, ExactReference) { have_reference(); }

#endif

}  // namespace
}  // namespace talvek
