// Rounding, angles, normals and the least-squares line.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/core.h"
#include "draw/geometry.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

// Checks the numeric helpers behind the drawing code: the least-squares fit, rounding, saturating
// conversion, angle reduction and plane normals. The fit tests also read the captured warnings and
// start their outputs at 9, so a refused call shows by leaving them untouched. Much of the rest
// concerns extreme input, where NaN, infinity and huge values must give a defined result.
class GeometryTest : public LibraryTest {};

TEST_F(GeometryTest, LinfitOfAPerfectLine) {
  const double x[] = {0, 1, 2}, y[] = {1, 3, 5};
  double a = 0, b = 0, r = 0;
  linfit(x, y, 3, &a, &b, &r, "NONE");
  EXPECT_DOUBLE_EQ(a, 2.0);
  EXPECT_DOUBLE_EQ(b, 1.0);
  EXPECT_DOUBLE_EQ(r, 1.0);
}

TEST_F(GeometryTest, LinfitOfScatteredPoints) {
  const double x[] = {1, 2, 3, 4, 5}, y[] = {2.2, 2.8, 4.5, 3.7, 5.5};
  double a = 0, b = 0, r = 0;
  // The means are 3 and 3.74, and the sums of products are 7.5 for xy and 10 for xx. The slope is
  // therefore 0.75 and the intercept 3.74 - 2.25 = 1.49. The option is in lower case here, so case
  // does not matter.
  linfit(x, y, 5, &a, &b, &r, "none");
  // Reference values of the least-squares formulas.
  EXPECT_NEAR(a, 0.75, 1e-12);
  EXPECT_NEAR(b, 1.49, 1e-12);
  // The sum of squares for y is 6.932, so r = 7.5 / sqrt(10 * 6.932).
  EXPECT_NEAR(r, 0.9008074854226189, 1e-12);
}

TEST_F(GeometryTest, LinfitErrors) {
  const double x[] = {0, 1}, y[] = {1, 3};
  double a = 9, b = 9, r = 9;
  capture();
  linfit(x, y, 1, &a, &b, &r, "NONE");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in linfit!   ( 1)\n");
  EXPECT_EQ(a, 9);
  capture();
  linfit(x, y, 2, &a, &b, &r, "SOME");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in linfit!   (SOME)\n");
  EXPECT_EQ(a, 9);
  capture();
  // Both the data and the option are valid here, so the level is what stops the call.
  linfit(x, y, 2, &a, &b, &r, "LINE");  // needs an axis system
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in linfit!   ( 0)\n");
  EXPECT_EQ(a, 9);
}

TEST_F(GeometryTest, LinfitDegenerateData) {
  const double x[] = {2, 2, 2}, y[] = {1, 2, 3};
  double a = 9, b = 9, r = 9;
  // With equal x values the spread in x is zero and a slope would need a division by zero. Slope
  // and correlation come back as 0 instead of NaN.
  linfit(x, y, 3, &a, &b, &r, "NONE");
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(r, 0.0);
}

TEST_F(GeometryTest, Rounding) {
  // Halves round away from zero on both sides, so -2.5 gives -3 and not -2.
  EXPECT_EQ(qqnint(-2.5), -3);
  EXPECT_EQ(qqnint(2.5), 3);
  EXPECT_EQ(qqnint(2.49), 2);
  EXPECT_EQ(qqnint(-0.4), 0);
  EXPECT_EQ(qqnint(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(qqnint(1e300), 2147483647);
  // The lowest int is written as a difference because 2147483648 by itself does not fit an int.
  EXPECT_EQ(qqnint(-1e300), -2147483647 - 1);
  // The factor differs from pi / 180 from the eighth significant digit on, so a more exact
  // constant would fail this check.
  EXPECT_DOUBLE_EQ(qqrad(180.0), 180.0 * 0.01745329277777778);
}

// The one conversion of doubles to integers: truncation toward zero,
// saturation at the given limits, one rule for values that are not numbers.
TEST(SaturateInt, TruncatesSaturatesAndGivesOneValueForNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int lo, hi, want;
  };
  const int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // NaN counts as 0 and is then clamped: 1..40 gives 1 and -40..-8 gives -8. Elsewhere the
  // fraction is cut first, so 255.7 fits 0..255 as 255.
  const Case cases[] = {
      {2.9, kMin, kMax, 2},         {-2.9, kMin, kMax, -2},     {-0.7, kMin, kMax, 0},
      {1e300, kMin, kMax, kMax},    {-1e300, kMin, kMax, kMin}, {2147483647.5, kMin, kMax, kMax},
      {inf, kMin, kMax, kMax},      {-inf, kMin, kMax, kMin},   {nan, kMin, kMax, 0},
      {3e9, -2000000000, 2000000000, 2000000000},                {-3e9, -2000000000, 2000000000, -2000000000},
      {nan, -2000000000, 2000000000, 0},                          {255.7, 0, 255, 255},
      {-4.0, 0, 255, 0},            {nan, 1, 40, 1},            {nan, -40, -8, -8},
      {12.99, 8, 40, 12},           {-inf, 8, 40, 8},           {inf, -40, -8, -8},
  };
  for (const Case& c : cases) EXPECT_EQ(saturate_int(c.v, c.lo, c.hi), c.want) << c.v << " in " << c.lo << ".." << c.hi;
  // Wider types keep values an int cannot hold and saturate at their own range.
  EXPECT_EQ(saturate_int<int64_t>(9.5e15), static_cast<int64_t>(9500000000000000));
  // The largest int64_t has no exact double. The nearest one is one past the range, so the limit
  // itself must be returned.
  EXPECT_EQ(saturate_int<int64_t>(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(saturate_int<int64_t>(-1e300), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(saturate_int<int64_t>(nan, -5, 5), 0);
  // The conversion must stay usable in constant expressions, otherwise this line does not compile.
  static_assert(saturate_int(7.9, 0, 5) == 5);
}

TEST_F(GeometryTest, AngleNormalisation) {
  EXPECT_DOUBLE_EQ(qqnrma(-0.1), -0.1 + 6.2831854820251465);
  const double just_above = 6.2831854820251465 + 1e-6;
  // A value barely above a full turn is left alone, so the reduction has a small tolerance.
  EXPECT_EQ(qqnrma(just_above), just_above);
  EXPECT_DOUBLE_EQ(qqnrma(7.0), 7.0 - 6.2831854820251465);
  // At 1e300 one turn is far smaller than the gap between neighbouring doubles, so repeated
  // subtraction would never make progress.
  const double far = qqnrma(1e300);
  EXPECT_GE(far, -1e-5);
  EXPECT_LE(far, 6.3);
  EXPECT_TRUE(std::isnan(qqnrma(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(GeometryTest, PlaneNormal) {
  double nx, ny, nz;
  qqnorm(0, 0, 0, 1, 0, 0, 1, 1, 0, &nx, &ny, &nz, 0);
  EXPECT_DOUBLE_EQ(nx, 0);
  EXPECT_DOUBLE_EQ(ny, 0);
  EXPECT_DOUBLE_EQ(nz, 1);
  // The cross product has z = 2 * 3 = 6, which is scaled to 1. The final argument of 1 then flips
  // the sign.
  qqnorm(0, 0, 0, 2, 0, 0, 2, 3, 0, &nx, &ny, &nz, 1);
  EXPECT_DOUBLE_EQ(nz, -1);
  qqnorm(0, 0, 0, 0, 0, 0, 0, 0, 0, &nx, &ny, &nz, 0);  // degenerate: left unnormalised
  EXPECT_EQ(nz, 0);
}

}  // namespace
}  // namespace talvek
