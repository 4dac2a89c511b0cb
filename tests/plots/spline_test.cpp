// Spline interpolation: knots, interval search, the band solver against a
// dense solve, collocation and evaluation, the public routines `splmod` and
// `spline`, and the pen output of the spline curve modes.
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/pen.h"
#include "plots/spline.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;
using test::recorded_polylines;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Knots ------------------------------------------------------------------

TEST(SplineKnots, OddAndEvenOrders) {
  struct Case {
    int k;
    std::vector<double> tau;
    std::vector<double> interior;  // knots k .. n-1
  };
  const Case cases[] = {
      // Even orders: data points without k/2 at each end.
      {2, {0, 1, 2, 3}, {1, 2}},
      {4, {0, 1, 2, 3, 4, 5}, {2, 3}},
      {4, {0, 0.5, 2, 2.5, 7, 9, 10}, {2, 2.5, 7}},
      {6, {0, 1, 2, 3, 4, 5, 6, 7}, {3, 4}},
      // Odd orders: midpoints of neighbouring data.
      {3, {0, 1, 3, 6, 10}, {2, 4.5}},
      {5, {0, 1, 2, 4, 8, 16, 32}, {3, 6}},
      {7, {0, 1, 2, 3, 5, 8, 13, 21, 34}, {4, 6.5}},
      // n = k: no interior knots.
      {4, {1, 2, 3, 4}, {}},
      {3, {1, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.tau.size());
    std::vector<double> t(n + c.k, -99.0);
    qqknot(c.tau.data(), n, c.k, t.data());
    std::vector<double> want(c.k, c.tau.front());
    want.insert(want.end(), c.interior.begin(), c.interior.end());
    // The end knots lie just behind the last point, by 1e-7 in single precision.
    const double end = c.tau.back() + 1.0000000116860974e-7;
    for (int i = 0; i < c.k; ++i) want.push_back(end);
    EXPECT_EQ(t, want) << "k " << c.k << " n " << n;
  }
}

// ---- Interval search ------------------------------------------------------------

TEST(SplineInterval, Table) {
  // t[1..10] with repeated knots at both ends and inside.
  const double t[] = {0, 0, 0, 1, 2, 2, 3, 4, 4, 4};
  const int lt = 10;
  struct Case {
    double x;
    int left;
    int mflag;
  };
  const Case cases[] = {
      {-1.0, 1, -1}, {-1e300, 1, -1}, {-kInf, 1, -1},  // below t[1]
      {0.0, 3, 0},                                      // the last of equal knots
      {0.5, 3, 0},   {1.0, 4, 0},     {1.999, 4, 0},
      {2.0, 6, 0},   {2.5, 6, 0},     {3.0, 7, 0},  {3.999, 7, 0},
      {4.0, 10, 1},  {5.0, 10, 1},    {kInf, 10, 1},  // at or beyond t[lt]
  };
  // The result does not depend on where the search starts, also from starts
  // outside the table.
  const int starts[] = {1, 2, 5, 8, 9, 10, 0, -7, 1000, std::numeric_limits<int>::min()};
  for (const Case& c : cases) {
    for (int start : starts) {
      int left = -5, ilo = start;
      const int mflag = qqintv(t, lt, c.x, &left, &ilo);
      EXPECT_EQ(mflag, c.mflag) << c.x << " from " << start;
      EXPECT_EQ(left, c.left) << c.x << " from " << start;
      EXPECT_GE(ilo, 1);
      EXPECT_LE(ilo, lt - 1);
    }
  }
  // Successive searches reuse the remembered start.
  int ilo = 1, left = 0;
  for (double x = 0.0; x < 4.0; x += 0.25) {
    qqintv(t, lt, x, &left, &ilo);
    EXPECT_LE(t[left - 1], x);
    EXPECT_LT(x, t[left]);
  }
}

TEST(SplineInterval, ShortTablesAndNaN) {
  const double one[] = {2.0};
  int left = 0, ilo = 1;
  EXPECT_EQ(qqintv(one, 1, 1.0, &left, &ilo), -1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(qqintv(one, 1, 2.0, &left, &ilo), 1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(qqintv(one, 0, 2.0, &left, &ilo), -1);
  EXPECT_EQ(qqintv(nullptr, -3, 2.0, &left, &ilo), -1);
  EXPECT_EQ(left, 1);
  // A NaN ends the search (it takes no endless loop) in some interval.
  const double t[] = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int start : {1, 4, 7}) {
    ilo = start;
    EXPECT_EQ(qqintv(t, 8, kNaN, &left, &ilo), 0);
    EXPECT_GE(left, 1);
    EXPECT_LE(left, 7);
  }
}

// ---- Band solver --------------------------------------------------------------

// Dense solve with partial pivoting, for comparison.
std::vector<double> dense_solve(std::vector<std::vector<double>> a, std::vector<double> b) {
  const int n = static_cast<int>(b.size());
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[p], a[c]);
    std::swap(b[p], b[c]);
    for (int r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int j = c; j < n; ++j) a[r][j] -= f * a[c][j];
      b[r] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (int r = n - 1; r >= 0; --r) {
    double s = b[r];
    for (int j = r + 1; j < n; ++j) s -= a[r][j] * x[j];
    x[r] = s / a[r][r];
  }
  return x;
}

TEST(SplineBand, SolveMatchesDenseSolve) {
  struct Case {
    int n, nbandl, nbandu;
  };
  const Case cases[] = {{12, 3, 3}, {9, 2, 1}, {9, 1, 2}, {7, 0, 2}, {7, 2, 0},
                        {5, 0, 0},  {1, 3, 3}, {4, 5, 5}, {20, 1, 1}};
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (const Case& c : cases) {
    const int nrow = c.nbandl + c.nbandu + 1;
    std::vector<std::vector<double>> a(c.n, std::vector<double>(c.n, 0.0));
    std::vector<double> band(static_cast<size_t>(nrow) * c.n, 0.0);
    for (int i = 0; i < c.n; ++i) {
      for (int j = 0; j < c.n; ++j) {
        if (i - j > c.nbandl || j - i > c.nbandu) continue;
        // Dominant diagonal: no pivoting is needed.
        a[i][j] = i == j ? 4.0 + value(rng) : value(rng);
        band[(c.nbandu + i - j) + static_cast<size_t>(j) * nrow] = a[i][j];
      }
    }
    std::vector<double> b(c.n);
    for (double& v : b) v = value(rng) * 10.0;
    const std::vector<double> want = dense_solve(a, b);
    ASSERT_EQ(qqbfac(band.data(), nrow, c.n, c.nbandl, c.nbandu), 1);
    qqbslv(band.data(), nrow, c.n, c.nbandl, c.nbandu, b.data());
    for (int i = 0; i < c.n; ++i)
      EXPECT_NEAR(b[i], want[i], 1e-12) << "n " << c.n << " bands " << c.nbandl << "/" << c.nbandu;
  }
}

TEST(SplineBand, ZeroPivotAndBadLayoutFail) {
  // [[0, 1], [1, 0]] needs a row exchange: the first pivot is zero.
  double q[] = {0.0, 0.0, 1.0, 1.0, 0.0, 0.0};  // nrow 3, columns of (upper, diag, lower)
  EXPECT_EQ(qqbfac(q, 3, 2, 1, 1), 2);
  // A singular last diagonal entry.
  double r[] = {0.0, 1.0, 1.0, 1.0, 1.0, 0.0};  // [[1, 1], [1, 1]]
  EXPECT_EQ(qqbfac(r, 3, 2, 1, 1), 2);
  // Triangular matrices with a zero on the diagonal.
  double u[] = {0.0, 1.0, 2.0, 0.0};  // upper: diag 1, 0
  EXPECT_EQ(qqbfac(u, 2, 2, 0, 1), 2);
  double l[] = {1.0, 2.0, 0.0, 0.0};  // lower: diag 1, 0
  EXPECT_EQ(qqbfac(l, 2, 2, 1, 0), 2);
  double nan[] = {kNaN};
  EXPECT_EQ(qqbfac(nan, 1, 1, 0, 0), 2);
  // Layouts that do not fit are refused without touching the array.
  double one[] = {5.0};
  EXPECT_EQ(qqbfac(one, 1, 1, 1, 1), 2);
  EXPECT_EQ(qqbfac(one, 1, 0, 0, 0), 2);
  EXPECT_EQ(qqbfac(one, 1, 1, -1, 0), 2);
  double b[] = {3.0};
  qqbslv(one, 1, 1, 1, 1, b);
  EXPECT_EQ(b[0], 3.0);
  EXPECT_EQ(one[0], 5.0);
}

// ---- Collocation and evaluation -------------------------------------------------

struct Fit {
  std::vector<double> t, q, coef;
};

Fit fit(const std::vector<double>& tau, const std::vector<double>& g, int k, int* result) {
  const int n = static_cast<int>(tau.size());
  Fit f{std::vector<double>(n + k), std::vector<double>(static_cast<size_t>(n) * (2 * k - 1)),
        std::vector<double>(n)};
  qqknot(tau.data(), n, k, f.t.data());
  *result = qqsplt(tau.data(), g.data(), f.t.data(), n, k, f.q.data(), f.coef.data());
  return f;
}

TEST(SplineCollocation, InterpolatesTheDataForEveryOrder) {
  const std::vector<double> tau = {-3, -2.5, -1, 0, 0.2, 1, 2.5, 3, 4.5, 6, 6.1, 8, 9, 11, 12};
  std::vector<double> g;
  for (double x : tau) g.push_back(std::sin(x) * 3 + x);
  const int n = static_cast<int>(tau.size());
  for (int k = 2; k <= 12; ++k) {
    int rc = 0;
    const Fit f = fit(tau, g, k, &rc);
    ASSERT_EQ(rc, 1) << "k " << k;
    int left = 1;
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(qqbval(f.t.data(), f.coef.data(), n, k, tau[i], 0, &left), g[i], 1e-9)
          << "k " << k << " i " << i;
  }
}

TEST(SplineCollocation, ReproducesPolynomialsAndDerivatives) {
  // A spline of degree k - 1 reproduces every polynomial of that degree.
  const std::vector<double> tau = {0, 0.3, 1, 1.7, 2.2, 3, 4.1, 5};
  const int n = static_cast<int>(tau.size());
  auto p = [](double x) { return 0.5 * x * x * x - 2 * x * x + x - 4; };
  auto dp = [](double x) { return 1.5 * x * x - 4 * x + 1; };
  std::vector<double> g;
  for (double x : tau) g.push_back(p(x));
  for (int k : {4, 5, 6}) {
    int rc = 0;
    const Fit f = fit(tau, g, k, &rc);
    ASSERT_EQ(rc, 1);
    int left = 1;
    for (double x = 0.0; x <= 5.0; x += 0.125) {
      EXPECT_NEAR(qqbval(f.t.data(), f.coef.data(), n, k, x, 0, &left), p(x), 1e-10) << x;
      EXPECT_NEAR(qqbval(f.t.data(), f.coef.data(), n, k, x, 1, &left), dp(x), 1e-8) << x;
      EXPECT_NEAR(qqbval(f.t.data(), f.coef.data(), n, k, x, 3, &left), 3.0, 1e-6) << x;
    }
  }
}

TEST(SplineCollocation, ValuesOutsideAndBadArguments) {
  const std::vector<double> tau = {0, 1, 2, 3, 4};
  const std::vector<double> g = {1, 1, 1, 1, 1};
  int rc = 0;
  const Fit f = fit(tau, g, 4, &rc);
  ASSERT_EQ(rc, 1);
  int left = 1;
  const double* t = f.t.data();
  const double* c = f.coef.data();
  EXPECT_EQ(qqbval(t, c, 5, 4, -0.5, 0, &left), 0.0);
  EXPECT_EQ(qqbval(t, c, 5, 4, 4.5, 0, &left), 0.0);
  EXPECT_EQ(qqbval(t, c, 5, 4, kInf, 0, &left), 0.0);
  EXPECT_NEAR(qqbval(t, c, 5, 4, 4.0, 0, &left), 1.0, 1e-12);  // inside the last interval
  EXPECT_TRUE(std::isnan(qqbval(t, c, 5, 4, kNaN, 0, &left)));
  EXPECT_EQ(qqbval(t, c, 5, 4, 2.0, 4, &left), 0.0);   // derivative order >= k
  EXPECT_EQ(qqbval(t, c, 5, 4, 2.0, -1, &left), 0.0);
  EXPECT_EQ(qqbval(t, c, 5, 21, 2.0, 0, &left), 0.0);  // beyond the highest order
  // Order 1: piecewise constant, the coefficient of the interval.
  const double t1[] = {0, 1, 2, 3};
  const double c1[] = {5, 6, 7};
  EXPECT_EQ(qqbval(t1, c1, 3, 1, 1.5, 0, &left), 6.0);
}

TEST(SplineCollocation, SingularSystems) {
  int rc = 0;
  // Two data points at one abscissa.
  fit({0, 1, 1, 2, 3}, {0, 1, 2, 3, 4}, 4, &rc);
  EXPECT_EQ(rc, 2);
  // All points at one abscissa: every knot interval is empty.
  fit({2, 2, 2, 2, 2}, {0, 1, 2, 3, 4}, 4, &rc);
  EXPECT_EQ(rc, 2);
  // Abscissae that are not numbers or infinite.
  fit({0, 1, kNaN, 3, 4}, {0, 1, 2, 3, 4}, 4, &rc);
  EXPECT_EQ(rc, 2);
  fit({0, 1, 2, 3, kInf}, {0, 1, 2, 3, 4}, 4, &rc);
  EXPECT_EQ(rc, 2);
  // Decreasing data: the first point after a step back lies before its interval.
  fit({0, 1, 2, 3, 0.5, 5}, {0, 1, 2, 3, 4, 5}, 4, &rc);
  EXPECT_EQ(rc, 2);
  // Fewer points than the order and orders the routine does not take.
  double q[64] = {}, coef[8] = {};
  const double tau[] = {0, 1, 2}, t[] = {0, 0, 0, 0, 1, 1, 1};
  EXPECT_EQ(qqsplt(tau, tau, t, 3, 4, q, coef), 2);
  EXPECT_EQ(qqsplt(tau, tau, t, 3, 0, q, coef), 2);
  EXPECT_EQ(qqsplt(tau, tau, t, 3, kSplineMaxOrder + 1, q, coef), 2);
}

// ---- spline and splmod ----------------------------------------------------------

class SplineTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    tlvini();
    ctx = qqgctx();
  }
  void TearDown() override {
    errmod("PROT", "OFF");
    tlvfin();
    LibraryTest::TearDown();
  }
  // Runs spline on the data; the outputs start as -7 and the count as -1.
  static constexpr int kAll = std::numeric_limits<int>::min();
  int run(const std::vector<double>& x, const std::vector<double>& y, int n = kAll) {
    if (n == kAll) n = static_cast<int>(x.size());
    xs.assign(30001, -7.0);
    ys.assign(30001, -7.0);
    int count = -1;
    spline(x.data(), y.data(), n, xs.data(), ys.data(), &count);
    return count;
  }
  static std::vector<double> line(int n, double a, double b, double c, double d) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = a + b * i + c * std::sin(i * d);
    return v;
  }
  PlotContext* ctx = nullptr;
  std::vector<double> xs, ys;
};

// The spline of order 3 with 200 steps (201 points) is where every plot and
// reset("SPLMOD") start.
TEST_F(SplineTest, EachPlotAndResetStartFromOrderThreeAndTwoHundredSteps) {
  const std::vector<double> x = {0, 1, 2.5, 3, 4.5, 6}, y = {1, -2, 0.5, 3, -1, 2};
  ASSERT_EQ(run(x, y), 201);
  const std::vector<double> first = ys;
  splmod(5, 1000);
  EXPECT_EQ(run(x, y), 1001);
  splmod(5, 200);
  ASSERT_EQ(run(x, y), 201);
  EXPECT_NE(ys, first);  // the order shows in the points
  reset("SPLMOD");
  ASSERT_EQ(run(x, y), 201);
  EXPECT_EQ(ys, first);
  splmod(2, 5);
  errmod("PROT", "OFF");
  tlvfin();
  tlvini();
  ASSERT_EQ(run(x, y), 201);
  EXPECT_EQ(ys, first);
}

TEST_F(SplineTest, SplmodChecksTheCountFirstAndStoresOnlyBoth) {
  struct Case {
    int m, npts;
    const char* warning;  // "" when both are stored
  };
  const Case cases[] = {
      {3, 4, " <<<< Warning 2: Incorrect parameter in splmod!   ( 4)\n"},
      {3, 30001, " <<<< Warning 2: Incorrect parameter in splmod!   ( 30001)\n"},
      {1, 100, " <<<< Warning 2: Incorrect parameter in splmod!   ( 1)\n"},
      {11, 100, " <<<< Warning 2: Incorrect parameter in splmod!   ( 11)\n"},
      // Both wrong: only the count is reported.
      {0, 0, " <<<< Warning 2: Incorrect parameter in splmod!   ( 0)\n"},
      {2, 5, ""},
      {10, 30000, ""},
  };
  for (const Case& c : cases) {
    splmod(4, 77);
    capture();
    splmod(c.m, c.npts);
    EXPECT_EQ(captured(), c.warning) << c.m << " " << c.npts;
    const bool stored = c.warning[0] == '\0';
    EXPECT_EQ(ctx->plots.nsplor, stored ? c.m : 4);
    EXPECT_EQ(ctx->plots.nsplnp, stored ? c.npts : 77);
  }
}

TEST_F(SplineTest, LinearDataStayOnTheLineAndEndsAreExact) {
  const std::vector<double> x = {0.1, 0.7, 1.0, 2.5, 2.6, 4.0, 7.3};
  std::vector<double> y;
  for (double v : x) y.push_back(3.0 * v - 1.7);
  for (int m : {2, 3, 4, 6}) {
    splmod(m, 200);
    ASSERT_EQ(run(x, y), 201) << m;
    EXPECT_EQ(xs[0], x.front());
    EXPECT_EQ(ys[0], y.front());
    EXPECT_EQ(xs[200], x.back());
    EXPECT_EQ(ys[200], y.back());
    EXPECT_EQ(xs[201], -7.0);  // nothing beyond the points delivered
    for (int j = 1; j < 200; ++j) {
      EXPECT_NEAR(xs[j], 0.1 + j * (7.3 - 0.1) / 200, 1e-12);
      EXPECT_NEAR(ys[j], 3.0 * xs[j] - 1.7, 1e-9) << m << " " << j;
    }
  }
}

TEST_F(SplineTest, PointLimitsOfTheWorkArea) {
  struct Case {
    int m, n;
    bool ok;
  };
  const Case cases[] = {
      {3, 3, false}, {3, 4, true}, {3, 142, true}, {3, 143, false},  // cubic: 4..142
      {2, 2, false}, {2, 3, true}, {2, 200, true}, {2, 201, false},  // quadratic: 3..200
      {10, 47, true}, {10, 48, false}, {10, 10, false}, {10, 11, true},
      {3, 0, false}, {3, -5, false}, {3, 1000000, false},
  };
  const std::vector<double> x = line(1000, 0.0, 1.0, 0.3, 0.9);
  const std::vector<double> y = line(1000, 2.0, -0.5, 1.0, 0.4);
  for (const Case& c : cases) {
    splmod(c.m, 50);
    capture();
    // A refused count reads no data (1000000 is beyond the arrays).
    const int count = run(x, y, c.n);
    const std::string out = captured();
    if (c.ok) {
      EXPECT_EQ(count, 51) << c.m << " " << c.n;
      EXPECT_EQ(out, "");
    } else {
      EXPECT_EQ(count, -1) << c.m << " " << c.n;
      char want[128];
      std::snprintf(want, sizeof want,
                    " <<<< Warning 31: Incorrect number of points for spline interpolation in "
                    "spline!   ( %d)\n",
                    c.n);
      EXPECT_EQ(out, want);
      EXPECT_EQ(xs[0], -7.0);
    }
  }
}

TEST_F(SplineTest, NonIncreasingXIsRefused) {
  const std::vector<std::vector<double>> xs_bad = {
      {0, 1, 2, 2, 4, 5}, {0, 1, 3, 2, 4, 5}, {5, 4, 3, 2, 1, 0},
      {0, 1, kNaN, 3, 4, 5}, {kNaN, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, kNaN}};
  const std::vector<double> y = {1, 2, 3, 4, 5, 6};
  for (const auto& x : xs_bad) {
    capture();
    EXPECT_EQ(run(x, y), -1);
    EXPECT_EQ(captured(),
              " <<<< Warning 32: No increasing x coordinates for spline interpolation in spline!\n");
    EXPECT_EQ(xs[0], -7.0);
  }
  // Infinite x increases, but leaves no knot interval: a singular system.
  capture();
  EXPECT_EQ(run({0, 1, 2, 3, 4, kInf}, y), -1);
  EXPECT_EQ(captured(), " <<<< Warning 38: Singular matrix in spline!\n");
}

TEST_F(SplineTest, NaNOrdinatesArePassedOn) {
  // Without missing-point handling a NaN value spreads over the spline.
  ASSERT_EQ(run({0, 1, 2, 3, 4, 5}, {0, 1, kNaN, 3, 4, 5}), 201);
  EXPECT_EQ(ys[0], 0.0);
  EXPECT_EQ(ys[200], 5.0);
  EXPECT_TRUE(std::isnan(ys[100]));
  EXPECT_EQ(xs[100], 2.5);
}

TEST_F(SplineTest, LogarithmicXAxisSamplesEquidistantInLog) {
  ctx->axes.axis[0].lent.nlog = 1;
  splmod(3, 5);
  const std::vector<double> x = {1, 10, 100, 1000, 10000, 100000};
  const std::vector<double> y = {0, 1, 2, 3, 4, 5};
  ASSERT_EQ(run(x, y), 6);
  const double want[] = {1, 10, 100, 1000, 10000, 100000};
  for (int j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(xs[j], want[j]) << j;
  ctx->axes.axis[0].lent.nlog = 0;
  ASSERT_EQ(run(x, y), 6);
  EXPECT_DOUBLE_EQ(xs[1], 1 + 99999.0 / 5);
}

TEST_F(SplineTest, ParametricSplineThroughAClosedPolygon) {
  // A regular octagon, closed: the chord parameter of vertex i is i times
  // the side, so with 25 steps per side every 25th point is a vertex.
  ctx->plots.npolcv = kCurvePspl;
  std::vector<double> x, y;
  for (int i = 0; i <= 8; ++i) {
    x.push_back(std::cos(i * std::acos(-1.0) / 4) * 10 + 3);
    y.push_back(std::sin(i * std::acos(-1.0) / 4) * 10 - 2);
  }
  x.back() = x.front();
  y.back() = y.front();
  splmod(3, 200);
  ASSERT_EQ(run(x, y), 201);
  EXPECT_EQ(xs[0], xs[200]);
  EXPECT_EQ(ys[0], ys[200]);
  for (int i = 0; i <= 8; ++i) {
    EXPECT_NEAR(xs[25 * i], x[i], 1e-9) << i;
    EXPECT_NEAR(ys[25 * i], y[i], 1e-9) << i;
  }
  // The curve stays near the circle through the vertices.
  for (int j = 0; j <= 200; ++j) EXPECT_NEAR(std::hypot(xs[j] - 3, ys[j] + 2), 10.0, 0.3) << j;
  // The same data as y over x run backwards.
  ctx->plots.npolcv = kCurveSpli;
  capture();
  EXPECT_EQ(run(x, y), -1);
  EXPECT_EQ(captured(),
            " <<<< Warning 32: No increasing x coordinates for spline interpolation in spline!\n");
}

TEST_F(SplineTest, ParametricSplineWithRepeatedPointIsSingular) {
  ctx->plots.npolcv = kCurvePspl;
  capture();
  EXPECT_EQ(run({0, 1, 1, 2, 3}, {0, 0, 0, 1, 0}), -1);
  EXPECT_EQ(run({0, 1, kNaN, 2, 3}, {0, 0, 0, 1, 0}), -1);
  EXPECT_EQ(captured(), " <<<< Warning 38: Singular matrix in spline!\n"
                        " <<<< Warning 38: Singular matrix in spline!\n");
}

TEST_F(SplineTest, LevelAndMemory) {
  const std::vector<double> x = {0, 1, 2, 3, 4}, y = {0, 1, 0, 1, 0};
  qqafst(1);
  capture();
  EXPECT_EQ(run(x, y), -1);
  EXPECT_EQ(captured(), " <<<< Warning 53: Not enough memory in spline!\n");
  qqafst(0);
  errmod("PROT", "OFF");
  tlvfin();
  capture();
  EXPECT_EQ(run(x, y), -1);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in spline!   ( 0)\n");
  tlvini();
  EXPECT_EQ(run(x, y), 201);
}

// ---- Point generation and pen output of the curve modes --------------------------

class SplineCurveTest : public test::RecordingTest {
 protected:
  std::vector<std::pair<double, double>> all_points() {
    qqflsh(ctx);
    std::vector<std::pair<double, double>> points;
    for (const auto& line : recorded_polylines()) points.insert(points.end(), line.begin(), line.end());
    return points;
  }
};

TEST_F(SplineCurveTest, PointsHaveNoWorkAreaLimit) {
  // 500 points: far beyond the work area of `spline`.
  std::vector<double> x(500), y(500);
  for (int i = 0; i < 500; ++i) {
    x[i] = i * 0.5;
    y[i] = 2 * x[i] + 1;
  }
  splmod(3, 1000);
  std::vector<double> xo(1001), yo(1001);
  ASSERT_EQ(qqcspp(ctx, x.data(), y.data(), 500, 0, xo.data(), yo.data(), 1001), 1001);
  for (int j = 0; j <= 1000; ++j) EXPECT_NEAR(yo[j], 2 * xo[j] + 1, 1e-9);
  // Too small an output is refused without writing.
  xo[0] = -1;
  EXPECT_EQ(qqcspp(ctx, x.data(), y.data(), 500, 0, xo.data(), yo.data(), 1000), 0);
  EXPECT_EQ(xo[0], -1);
}

TEST_F(SplineCurveTest, DrawsThePointsAsOnePolyline) {
  ctx->plots.npolcv = kCurveSpli;
  splmod(3, 40);
  const double x[] = {100, 300, 500, 700, 900}, y[] = {500, 300, 600, 200, 400};
  qqcspl(ctx, x, y, 5);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 41u);
  EXPECT_EQ(lines[0].front(), std::make_pair(100.0, 500.0));
  EXPECT_EQ(lines[0].back(), std::make_pair(900.0, 400.0));
  EXPECT_NEAR(lines[0][20].first, 500, 1e-9);
  EXPECT_NEAR(lines[0][20].second, 600, 1e-9);
}

TEST_F(SplineCurveTest, ClosedCurveEndsWhereItStarts) {
  ctx->plots.npolcv = kCurvePspl;
  splmod(3, 60);
  qqlevl(1, 3, "curve");
  const double x[] = {500, 700, 600, 400, 300, 500}, y[] = {300, 500, 700, 650, 450, 300};
  qqcspl(ctx, x, y, 6);
  const auto points = all_points();
  ASSERT_EQ(points.size(), 61u);
  EXPECT_EQ(points.front(), points.back());
  EXPECT_EQ(points.front(), std::make_pair(500.0, 300.0));
  // The same data with SPLI: warning 32 and no line.
  test::recorded().clear();
  ctx->plots.npolcv = kCurveSpli;
  capture();
  qqcspl(ctx, x, y, 6);
  EXPECT_EQ(captured(),
            " <<<< Warning 32: No increasing x coordinates for spline interpolation in curve!\n");
  EXPECT_TRUE(all_points().empty());
}

TEST_F(SplineCurveTest, MapConvertsAndNonFinitePointsBreakTheLine) {
  ctx->plots.npolcv = kCurveSpli;
  splmod(3, 10);
  const double x[] = {0, 1, 2, 3, 4, 5}, y[] = {0, 1, 2, 3, 4, 5};
  // Plot x = 100 + 100 u, y = 800 - 100 v; points 3 and 4 are not finite.
  auto map = [](PlotContext*, double u, double v, double* px, double* py) {
    *px = 100 + 100 * u;
    *py = (u > 1.4 && u < 2.1) ? kNaN : 800 - 100 * v;
  };
  qqcspl(ctx, x, y, 6, map);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 3u);  // points 0, 1, 2
  EXPECT_EQ(lines[1].size(), 6u);  // points 5 .. 10
  EXPECT_NEAR(lines[0][2].first, 200, 1e-9);
  EXPECT_NEAR(lines[1][0].second, 550, 1e-9);
  EXPECT_EQ(lines[1].back(), std::make_pair(600.0, 300.0));
}

TEST_F(SplineCurveTest, LogarithmicYAxisClampsNonPositiveValues) {
  ctx->plots.npolcv = kCurveSpli;
  ctx->axes.axis[1].lent.nlog = 1;
  splmod(3, 50);
  // The spline dips below zero between the first points.
  const double x[] = {0, 1, 2, 3, 4}, y[] = {5, 0.01, 5, 5, 5};
  double seen = 1.0;
  auto map = [](PlotContext* c, double u, double v, double* px, double* py) {
    (void)c;
    *px = u * 100;
    *py = v;
  };
  qqcspl(ctx, x, y, 5, map);
  std::vector<double> xo(51), yo(51);
  ASSERT_EQ(qqcspp(ctx, x, y, 5, 0, xo.data(), yo.data(), 51), 51);
  int negative = 0;
  for (double v : yo) negative += v <= 0;
  EXPECT_GT(negative, 0);  // the raw spline has non-positive values
  for (const auto& p : all_points()) seen = std::min(seen, p.second);
  EXPECT_EQ(seen, 1e-6f);  // drawn at 1e-6 in single precision
}

TEST_F(SplineCurveTest, TooFewPointsAndMemory) {
  ctx->plots.npolcv = kCurveSpli;
  splmod(3, 60);
  qqlevl(1, 3, "curve");
  const double x[] = {0, 100, 200, 300, 400, 500}, y[] = {100, 200, 100, 200, 100, 200};
  capture();
  qqcspl(ctx, x, y, 3);
  EXPECT_EQ(captured(),
            " <<<< Warning 31: Incorrect number of points for spline interpolation in curve!   ( 3)\n");
  for (int mode : {kCurveSpli, kCurvePspl}) {
    ctx->plots.npolcv = mode;
    // Every allocation of the call may fail: the outputs, the band, the
    // parameters, coefficients, knots and the second coefficients.
    for (int fail = 1; fail <= (mode == kCurvePspl ? 7 : 6); ++fail) {
      qqafst(fail);
      capture();
      qqcspl(ctx, x, y, 6);
      EXPECT_EQ(captured(), " <<<< Warning 53: Not enough memory in curve!\n") << fail;
      qqafst(0);
    }
  }
  EXPECT_TRUE(all_points().empty());
  qqcspl(ctx, x, y, 6);
  EXPECT_EQ(all_points().size(), 61u);
}

}  // namespace
}  // namespace talvek
