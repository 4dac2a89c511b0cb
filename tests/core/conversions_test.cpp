// Conversions of angles and coordinate systems in place.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

// Runs trfco1, trfco2 and trfco3 on small arrays and checks the values they leave in those same
// arrays. Fixed tables pin down the order of the coordinates, the sign of the angles and the
// results at the origin and on the polar axis. Later tests feed the output of one call to the
// next, so two directions that do not match show up as a distance from the starting points.
constexpr double kTol = 1e-7;  // the angle factor is 3.141592654 / 180

class ConversionTest : public LibraryTest {};

TEST_F(ConversionTest, AnglesBetweenDegreesAndRadians) {
  double x[] = {180.0, -90.0, 0.0};
  trfco1(x, 3, "DEGR", "RADI");
  // The expected value is the rounded constant, not pi: the two differ by about 4e-10, far more
  // than EXPECT_DOUBLE_EQ lets pass.
  EXPECT_DOUBLE_EQ(x[0], 3.141592654);
  EXPECT_DOUBLE_EQ(x[1], -3.141592654 / 2);
  EXPECT_EQ(x[2], 0.0);
  trfco1(x, 3, "radians", "degrees");  // only the first four letters count
  EXPECT_DOUBLE_EQ(x[0], 180.0);
  EXPECT_DOUBLE_EQ(x[1], -90.0);
}

TEST_F(ConversionTest, KeywordsAndCounts) {
  struct Case {
    const char* from;
    const char* to;
    int n;
    const char* out;
  };
  // One unknown keyword ends the call with a single warning; two unknown ones are both reported
  // and then count as equal, hence the additional warning 110.
  const Case cases[] = {
      {"DEGR", "DEGR", 2, " <<<< Warning 110: No conversion necessary in trfco1!\n"},
      {"DEGR", "GRAD", 2, " <<<< Warning 2: Incorrect parameter in trfco1!   (GRAD)\n"},
      {"XXXX", "YYYY", 2,
       " <<<< Warning 2: Incorrect parameter in trfco1!   (XXXX)\n"
       " <<<< Warning 2: Incorrect parameter in trfco1!   (YYYY)\n"
       " <<<< Warning 110: No conversion necessary in trfco1!\n"},
      {"DEGR", "RADI", 0, " <<<< Warning 2: Incorrect parameter in trfco1!   ( 0)\n"},
      {"DEGR", "RADI", -1, " <<<< Warning 2: Incorrect parameter in trfco1!   ( -1)\n"},
  };
  for (const Case& cs : cases) {
    double x[] = {45.0, 90.0};
    capture();
    trfco1(x, cs.n, cs.from, cs.to);
    EXPECT_EQ(captured(), cs.out) << cs.from << " " << cs.to;
    EXPECT_EQ(x[0], 45.0);  // the array stays
    EXPECT_EQ(x[1], 90.0);
  }
}

TEST_F(ConversionTest, RectangularAndPolar) {
  struct Case {
    double x, y, angle, radius;
  };
  // After the first call x holds the angle in degrees and y the radius, so (1, -1) gives -45 and
  // the root of 2. The last row needs the origin treated apart: atan2(-0.0, -0.0) is -pi, which
  // would come out as -180 instead of 0.
  const Case cases[] = {
      {0, 1, 90, 1}, {0, 0, 0, 0}, {-1, 0, 180, 1}, {1, -1, -45, std::sqrt(2.0)}, {3, 4, 53.13010235415598, 5},
      {-0.0, -0.0, 0, 0},
  };
  for (const Case& cs : cases) {
    double x = cs.x, y = cs.y;
    trfco2(&x, &y, 1, "RECT", "POLA");
    // The rounded angle factor puts 180 degrees off by about 2.4e-8, which kTol covers. On the way
    // back the same factor cancels, so the tighter 1e-9 holds there.
    EXPECT_NEAR(x, cs.angle, kTol) << cs.x << "," << cs.y;
    EXPECT_NEAR(y, cs.radius, 1e-12);
    trfco2(&x, &y, 1, "POLA", "RECT");
    EXPECT_NEAR(x, cs.x, 1e-9);
    EXPECT_NEAR(y, cs.y, 1e-9);
  }
}

TEST_F(ConversionTest, SphericalAndCylindricalCases) {
  struct Case {
    const char* from;
    const char* to;
    double in[3], out[3];
  };
  const double r2 = std::sqrt(2.0);
  // Spherical triples are longitude, latitude, radius; cylindrical ones are angle, radius, z. For
  // example (30, 45, r2) has the cylindrical radius r2 * cos 45 = 1 and z = r2 * sin 45 = 1. On
  // the polar axis the longitude is 0 when it comes from RECT, but a given cylindrical angle of 30
  // is kept.
  const Case cases[] = {
      {"RECT", "SPHE", {-1, -1, 0}, {-135, 0, r2}},
      {"RECT", "SPHE", {0, 0, 0}, {0, 0, 0}},
      // A point on the polar axis lies at latitude +-90.
      {"RECT", "SPHE", {0, 0, 5}, {0, 90, 5}},
      {"RECT", "SPHE", {0, 0, -2}, {0, -90, 2}},
      {"RECT", "SPHE", {1, 0, 1}, {0, 45, r2}},
      {"RECT", "CYLI", {0, 2, 7}, {90, 2, 7}},
      {"RECT", "CYLI", {0, 0, 7}, {0, 0, 7}},
      {"SPHE", "RECT", {90, 0, 2}, {0, 2, 0}},
      {"SPHE", "RECT", {30, 90, 3}, {0, 0, 3}},
      {"SPHE", "CYLI", {30, 45, r2}, {30, 1, 1}},
      {"CYLI", "RECT", {180, 2, 5}, {-2, 0, 5}},
      {"CYLI", "SPHE", {30, 1, 1}, {30, 45, r2}},
      {"CYLI", "SPHE", {30, 0, -2}, {30, -90, 2}},
      {"CYLI", "SPHE", {30, 0, 0}, {30, 0, 0}},
  };
  for (const Case& cs : cases) {
    double x = cs.in[0], y = cs.in[1], z = cs.in[2];
    trfco3(&x, &y, &z, 1, cs.from, cs.to);
    EXPECT_NEAR(x, cs.out[0], kTol) << cs.from << " to " << cs.to << " of " << cs.in[0] << "," << cs.in[1] << "," << cs.in[2];
    EXPECT_NEAR(y, cs.out[1], kTol) << cs.from << " to " << cs.to;
    EXPECT_NEAR(z, cs.out[2], kTol) << cs.from << " to " << cs.to;
  }
}

TEST_F(ConversionTest, RoundTripsThroughEverySystem) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  const int n = 200;
  std::vector<double> x(n), y(n), z(n);
  for (int i = 0; i < n; ++i) x[i] = coord(gen), y[i] = coord(gen), z[i] = coord(gen);
  // Points on the axes and at the origin as well.
  x[0] = y[0] = 0.0, z[0] = 4.0;
  x[1] = y[1] = z[1] = 0.0;
  x[2] = 0.0, y[2] = -3.0, z[2] = 0.0;
  const char* chains[][3] = {{"RECT", "SPHE", "RECT"}, {"RECT", "CYLI", "RECT"},
                             {"RECT", "SPHE", "CYLI"}, {"RECT", "CYLI", "SPHE"}};
  for (const auto& ch : chains) {
    std::vector<double> a = x, b = y, c = z;
    trfco3(a.data(), b.data(), c.data(), n, ch[0], ch[1]);
    trfco3(a.data(), b.data(), c.data(), n, ch[1], ch[2]);
    // In the first two chains this call has RECT on both sides and must leave the arrays as they
    // are; in the other two it closes the loop.
    trfco3(a.data(), b.data(), c.data(), n, ch[2], "RECT");
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(a[i], x[i], 1e-9) << ch[0] << ">" << ch[1] << ">" << ch[2] << " point " << i;
      EXPECT_NEAR(b[i], y[i], 1e-9) << ch[0] << ">" << ch[1] << ">" << ch[2] << " point " << i;
      EXPECT_NEAR(c[i], z[i], 1e-9) << ch[0] << ">" << ch[1] << ">" << ch[2] << " point " << i;
    }
  }
  std::vector<double> a = x, b = y;
  trfco2(a.data(), b.data(), n, "RECT", "POLA");
  trfco2(a.data(), b.data(), n, "POLA", "RECT");
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(a[i], x[i], 1e-9);
    EXPECT_NEAR(b[i], y[i], 1e-9);
  }
}

TEST_F(ConversionTest, NonFiniteValuesPassThrough) {
  const double nan = std::nan("");
  double x[] = {nan, INFINITY}, y[] = {1.0, 1.0}, z[] = {1.0, nan};
  trfco3(x, y, z, 2, "RECT", "SPHE");
  trfco3(x, y, z, 2, "SPHE", "CYLI");
  trfco2(x, y, 2, "RECT", "POLA");
  trfco1(x, 2, "DEGR", "RADI");
  // The NaN has to survive four conversions in a row, so the special handling of the origin must
  // not turn it into 0.
  EXPECT_TRUE(std::isnan(x[0]));
}

}  // namespace
}  // namespace talvek
