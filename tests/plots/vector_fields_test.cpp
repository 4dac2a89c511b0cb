// Vector fields and the spatial arrow: the closest pair of the automatic
// scaling against comparing every pair, the scaling-factor table of the
// fields (single vector, equal positions, zero vectors, positions outside
// the axis, vecopt SCAL), the grid order of the matrix forms, the colours
// by length at level 2 and in a colour axis system, the checks, and the
// spatial arrow (cone heads and their shaft, clipping at the box, the user
// transformation applied once) with its depth-list bracket in the fields.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "graph3d/graph3d.h"
#include "plots/arrows.h"
#include "plots/fields.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using Line = std::vector<std::pair<double, double>>;

// ---- The closest pair -------------------------------------------------------

double brute(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>* z) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = i + 1; j < x.size(); ++j) {
      const double dx = x[i] - x[j], dy = y[i] - y[j], dz = z ? (*z)[i] - (*z)[j] : 0.0;
      const double d = dx * dx + dy * dy + dz * dz;
      if (d > 1e-35 && d < best) best = d;
    }
  return std::isfinite(best) ? best : -1.0;
}

TEST(ClosestPair, EqualsComparingEveryPair) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  struct Case {
    const char* name;
    std::vector<double> x, y, z;
    bool space;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, int n, bool space, auto gen) {
    Case c{name, {}, {}, {}, space};
    for (int i = 0; i < n; ++i) {
      double p[3];
      gen(i, p);
      c.x.push_back(p[0]);
      c.y.push_back(p[1]);
      c.z.push_back(p[2]);
    }
    cases.push_back(c);
  };
  add("uniform plane", 3000, false, [&](int, double* p) { p[0] = u(rng), p[1] = u(rng), p[2] = 0; });
  add("uniform space", 3000, true, [&](int, double* p) { p[0] = u(rng), p[1] = u(rng), p[2] = u(rng); });
  // A dense cluster in a wide field: the cells of the grid hold many points.
  add("cluster", 2000, false, [&](int i, double* p) {
    const double s = i % 10 == 0 ? 100.0 : 1e-3;
    p[0] = s * u(rng), p[1] = s * u(rng), p[2] = 0;
  });
  // A regular grid with duplicates of every point.
  add("grid with duplicates", 1800, false, [&](int i, double* p) {
    p[0] = (i / 2) % 30 * 0.1, p[1] = (i / 2) / 30 * 0.25, p[2] = 0;
  });
  add("on a line", 1000, false, [&](int, double* p) { p[0] = u(rng), p[1] = 3.0, p[2] = 0; });
  add("flat in space", 1000, true, [&](int, double* p) { p[0] = u(rng), p[1] = u(rng), p[2] = 7; });
  add("tiny extent", 500, false, [&](int, double* p) { p[0] = 1e-150 * u(rng), p[1] = 1e-150 * u(rng), p[2] = 0; });
  add("huge extent", 500, false, [&](int, double* p) { p[0] = 1e300 * u(rng), p[1] = 1e300 * u(rng), p[2] = 0; });
  add("beyond the double range", 50, false, [&](int i, double* p) {
    p[0] = i % 2 ? 1.7e308 : -1.7e308, p[1] = i, p[2] = 0;
  });
  add("all equal", 100, false, [&](int, double* p) { p[0] = 2, p[1] = 2, p[2] = 0; });
  add("one point", 1, false, [&](int, double* p) { p[0] = 2, p[1] = 2, p[2] = 0; });
  add("with NaN", 200, false, [&](int i, double* p) { p[0] = i % 7 ? u(rng) : NAN, p[1] = u(rng), p[2] = 0; });
  add("closer than the threshold", 3, false, [&](int i, double* p) {
    p[0] = i == 2 ? 5.0 : i * 1e-20, p[1] = 0, p[2] = 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> x = c.x, y = c.y, z = c.z;
    // The reference skips points with NaN, as the search does.
    std::vector<double> rx, ry, rz;
    for (size_t i = 0; i < x.size(); ++i)
      if (!std::isnan(x[i]) && !std::isnan(y[i])) rx.push_back(x[i]), ry.push_back(y[i]), rz.push_back(z[i]);
    const double want = brute(rx, ry, c.space ? &rz : nullptr);
    const double got = qqnpr2(x.data(), y.data(), c.space ? z.data() : nullptr, static_cast<int64_t>(x.size()));
    EXPECT_EQ(got, want);
  }
}

TEST(ClosestPair, FactorIsClosestSpacingOverLongestVector) {
  EXPECT_DOUBLE_EQ(qqvfac(9.0, 4.0), 1.5);
  EXPECT_EQ(qqvfac(-1.0, 4.0), 1.0);  // no pair
  EXPECT_EQ(qqvfac(9.0, 0.0), 1.0);   // zero vectors
  EXPECT_EQ(qqvfac(9.0, 1e-80), 1.0);  // below 1e-35 in length
  EXPECT_EQ(qqvfac(9.0, NAN), 1.0);
}

// ---- 2-D fields on the recording output -------------------------------------

class VectorFieldTest : public test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    test::install_filling_recorder(ctx, 1);
    nograf();
    graf(0, 10, 0, 1, 0, 10, 0, 1);
  }
  Line expect(double x1, double y1, double x2, double y2) {
    double a, b, c, d;
    qqpos2(ctx, x1, y1, &a, &b);
    qqpos2(ctx, x2, y2, &c, &d);
    return {{a + ctx->core.nxorg, b + ctx->core.nyorg}, {c + ctx->core.nxorg, d + ctx->core.nyorg}};
  }
};

bool same(const Line& a, const Line& b, double tol = 0.02) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].first - b[i].first) > tol || std::fabs(a[i].second - b[i].second) > tol) return false;
  return true;
}

std::string show(const std::vector<Line>& ls) {
  std::string s;
  for (const Line& l : ls) {
    for (const auto& p : l) s += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
    s += "\n";
  }
  return s;
}

// Style 0 draws each arrow as its shaft only, so every line is start and
// end of one arrow: P to P + s v.
TEST_F(VectorFieldTest, ScalingFactorTable) {
  struct Arrow {
    double x, y, vx, vy;
  };
  struct Case {
    const char* name;
    double scal;
    std::vector<Arrow> in;
    double factor;
  };
  const Case cases[] = {
      {"one vector: factor 1", 0, {{5, 5, 2, 1}}, 1.0},
      {"spacing 3, longest 2", 0, {{1, 1, 1, 0}, {4, 1, 0, 2}, {1, 5, 0.5, 0}}, 1.5},
      {"all positions equal: factor 1", 0, {{5, 5, 1, 0}, {5, 5, 2, 0}, {5, 5, 3, 0}}, 1.0},
      // Outside the axis: neither the long vector nor the close position counts.
      {"outside positions", 0, {{2, 2, 0, 1}, {4, 2, 0, 0.5}, {-0.1, 2, 50, 0}, {4.05, 11, 0, 50}}, 2.0},
      // A position on the limit is inside (the clipping takes the
      // border's own unit off the arrows).
      {"limit is inside", 0, {{10, 5, -4, 0}, {10, 7, -1, 0}}, 0.5},
      {"vecopt SCAL 2", 2, {{1, 1, 1, 0}, {4, 1, 0, 2}}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vecopt(c.scal, "SCAL");
    std::vector<double> xv, yv, xp, yp;
    for (const Arrow& a : c.in) xp.push_back(a.x), yp.push_back(a.y), xv.push_back(a.vx), yv.push_back(a.vy);
    capture();
    const auto lines = lines_of(
        [&] { vecfld(xv.data(), yv.data(), xp.data(), yp.data(), static_cast<int>(xv.size()), 0); });
    const std::string console = captured();
    // The arrows inside the axis area are drawn whole, in index order.
    size_t k = 0;
    for (const Arrow& a : c.in) {
      const double ex = a.x + c.factor * a.vx, ey = a.y + c.factor * a.vy;
      if (a.x < 0 || a.x > 10 || a.y < 0 || a.y > 10 || ex < 0 || ex > 10 || ey < 0 || ey > 10) continue;
      ASSERT_LT(k, lines.size()) << show(lines);
      EXPECT_TRUE(same(lines[k], expect(a.x, a.y, ex, ey), a.x == 10 ? 1.5 : 0.02)) << show(lines);
      ++k;
    }
  }
  vecopt(0, "SCAL");
}

TEST_F(VectorFieldTest, ZeroVectorsDrawNothing) {
  const double v[3] = {0, 0, 0}, x[3] = {1, 2, 3}, y[3] = {1, 1, 1};
  EXPECT_TRUE(lines_of([&] { vecfld(v, v, x, y, 3, 1); }).empty());
  EXPECT_TRUE(test::recorded_fills().empty());
}

// The vector of grid point (i, j) is element i * ny + j.
TEST_F(VectorFieldTest, MatrixElementOrder) {
  const double xray[3] = {1, 3, 5}, yray[2] = {2, 6};
  double xm[6] = {}, ym[6] = {};
  xm[2] = 1.0;  // only (xray[1], yray[0]) has a vector
  vecopt(1, "SCAL");
  const auto lines = lines_of([&] { vecmat(xm, ym, 3, 2, xray, yray, 0); });
  ASSERT_EQ(lines.size(), 1u) << show(lines);
  EXPECT_TRUE(same(lines[0], expect(3, 2, 4, 2))) << show(lines);
  // Automatic: spacing 2 (the x steps), longest vector 1.
  vecopt(0, "SCAL");
  const auto auto_lines = lines_of([&] { vecmat(xm, ym, 3, 2, xray, yray, 0); });
  ASSERT_EQ(auto_lines.size(), 1u);
  EXPECT_TRUE(same(auto_lines[0], expect(3, 2, 5, 2))) << show(auto_lines);
}

// field draws its pairs as given; a pair with a point that a logarithmic
// axis cannot show is skipped with warning 27, the others are drawn.
TEST_F(VectorFieldTest, FieldPairsAsGivenAndBadLogPairSkipped) {
  const double x1[2] = {1, 2}, y1[2] = {1, 1}, x2[2] = {3, 5}, y2[2] = {4, 1};
  const auto lines = lines_of([&] { field(x1, y1, x2, y2, 2, 0); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(same(lines[0], expect(1, 1, 3, 4)));
  EXPECT_TRUE(same(lines[1], expect(2, 1, 5, 1)));
  endgrf();
  axsscl("LOG", "X");
  graf(0, 1, 0, 1, 0, 10, 0, 1);
  const double lx1[2] = {-1, 2}, lx2[2] = {3, 5};
  capture();
  const auto log_lines = lines_of([&] { field(lx1, y1, lx2, y2, 2, 0); });
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 27"), std::string::npos) << out;
  ASSERT_EQ(log_lines.size(), 1u);
  EXPECT_TRUE(same(log_lines[0], expect(2, 1, 5, 1)));
}

// Colours of the arrows (the colour set before each move) and the colour
// after the call.
std::vector<int> arrow_colours() {
  std::vector<int> out;
  int colour = -1;
  for (const auto& op : test::recorded()) {
    if (op.op == -1) colour = op.value;
    if (op.op == 3) out.push_back(colour);
  }
  return out;
}

TEST_F(VectorFieldTest, ColourByLengthSpansTheScaleAtLevel2) {
  const int entry = ctx->draw.nclr;
  vecclr(-2);
  vecopt(0.5, "SCAL");
  const double xv[3] = {2, 1, 3}, yv[3] = {0, 0, 0}, xp[3] = {1, 1, 1}, yp[3] = {1, 4, 7};
  qqflsh(ctx);
  test::recorded().clear();
  vecfld(xv, yv, xp, yp, 3, 0);
  qqflsh(ctx);
  const std::vector<int> colours = arrow_colours();
  ASSERT_EQ(colours.size(), 3u);
  const DrawArea& d = ctx->draw;
  EXPECT_EQ(colours[1], d.nclrn1);  // shortest
  EXPECT_EQ(colours[2], d.nclrn2);  // longest
  EXPECT_GT(colours[0], d.nclrn1);
  EXPECT_LT(colours[0], d.nclrn2);
  EXPECT_EQ(ctx->draw.nclr, entry);
  vecclr(-1);
  vecopt(0, "SCAL");
}

TEST_F(VectorFieldTest, ColourByLengthInAColourAxisSystemKeepsItsScale) {
  endgrf();
  graf3(0, 10, 0, 1, 0, 10, 0, 1, 0, 2, 0, 1);
  vecclr(-2);
  vecopt(1, "SCAL");
  // Lengths 1, 3 (above the scale), 0.5.
  const double xv[3] = {1, 3, 0.5}, yv[3] = {0, 0, 0}, xp[3] = {1, 1, 1}, yp[3] = {1, 4, 7};
  qqflsh(ctx);
  test::recorded().clear();
  vecfld(xv, yv, xp, yp, 3, 0);
  qqflsh(ctx);
  const std::vector<int> colours = arrow_colours();
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0], qqzclr(ctx, 1.0));
  EXPECT_EQ(colours[1], ctx->draw.nclrhi);
  EXPECT_EQ(colours[2], qqzclr(ctx, 0.5));
  EXPECT_LT(colours[2], colours[0]);
  // The scale of graf3 is unchanged.
  EXPECT_EQ(ctx->axes.xzbar[0], 0.0);
  EXPECT_EQ(ctx->axes.xzbar[1], 2.0);
  vecclr(-1);
  vecopt(0, "SCAL");
}

TEST_F(VectorFieldTest, ChecksAndTheirWarnings) {
  const double a[2] = {1, 2}, b[2] = {1, 2};
  struct Case {
    const char* name;
    void (*call)(const double*, const double*);
    const char* warning;
  };
  const Case cases[] = {
      {"bad style", [](const double* a, const double* b) { vecfld(a, a, a, b, 2, 10000); }, "Warning 2:"},
      {"style -2 is 3-D only", [](const double* a, const double* b) { vecfld(a, a, a, b, 2, -2); }, "Warning 2:"},
      {"n < 1", [](const double* a, const double* b) { vecfld(a, a, a, b, 0, 1); }, "( 0)"},
      {"nx < 1", [](const double* a, const double* b) { vecmat(a, a, -3, 2, a, b, 1); }, "( -3)"},
      {"field n < 1", [](const double* a, const double* b) { field(a, a, b, b, 0, 1); }, "Warning 2:"},
      {"vecf3d in graf", [](const double* a, const double* b) { vecf3d(a, a, a, b, b, b, 2, 1); }, "Warning 3:"},
      {"vectr3 in graf", [](const double*, const double*) { vectr3(0, 0, 0, 1, 1, 1, 1); }, "Warning 3:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture();
    const auto lines = lines_of([&] { c.call(a, b); });
    const std::string out = captured();
    EXPECT_NE(out.find(c.warning), std::string::npos) << out;
    EXPECT_TRUE(lines.empty());
  }
}

TEST_F(VectorFieldTest, ThreeDRoutinesInsideGraf3AndTwoDInsideGraf3d) {
  endgrf();
  graf3(0, 10, 0, 1, 0, 10, 0, 1, 0, 2, 0, 1);
  const double a[2] = {1, 2};
  capture();
  vecf3d(a, a, a, a, a, a, 2, 1);
  vecmat3d(a, a, a, 1, 1, 2, a, a, a, 1);
  field3d(a, a, a, a, a, a, 2, 1);
  std::string out = captured();
  size_t count = 0;
  for (size_t p = out.find("Warning 35"); p != std::string::npos; p = out.find("Warning 35", p + 1)) ++count;
  EXPECT_EQ(count, 3u) << out;
  endgrf();
  graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
  capture();
  vecfld(a, a, a, a, 2, 1);
  out = captured();
  EXPECT_NE(out.find("Warning 35"), std::string::npos) << out;
}

// ---- The spatial arrow ---------------------------------------------------------

class SpatialArrowTest : public test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    test::install_filling_recorder(ctx, 1);
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    test::recorded_fills().clear();
  }
  struct Drawn {
    std::vector<Line> lines;
    size_t fills;
    std::string console;
  };
  Drawn draw(double x1, double y1, double z1, double x2, double y2, double z2, int style) {
    Drawn d;
    test::recorded_fills().clear();
    capture();
    d.lines = lines_of([&] { vectr3(x1, y1, z1, x2, y2, z2, style); });
    d.console = captured();
    d.fills = test::recorded_fills().size();
    return d;
  }
  std::pair<double, double> page(double x, double y, double z) {
    double u, v;
    qqabs3(ctx, x, y, z, &u, &v);
    return {u + ctx->core.nxorg, v + ctx->core.nyorg};
  }
};

TEST_F(SpatialArrowTest, ConeHeadWithAndWithoutShaft) {
  // Default options: a shaft and a cone of 10 x 5 facets on each side.
  Drawn d = draw(-0.5, 0, 0, 0.5, 0, 0, -2);
  ASSERT_EQ(d.lines.size(), 1u) << show(d.lines);
  EXPECT_TRUE(same(d.lines[0], Line{page(-0.5, 0, 0), page(0.5, 0, 0)}));
  EXPECT_EQ(d.fills, 100u);
  // Every corner of the cone lies within its base radius of the head's axis
  // part between the base (a quarter of the arrow back) and the tip.
  for (const auto& f : test::recorded_fills())
    for (const auto& p : f.points) {
      const auto base = page(0.25, 0, 0), tip = page(0.5, 0, 0);
      EXPECT_GE(p.first, std::min(base.first, tip.first) - 40);
      EXPECT_LE(p.first, std::max(base.first, tip.first) + 40);
    }
  // LENG 1: the head is the whole arrow, there is no shaft.
  vecopt(1, "LENG");
  d = draw(-0.5, 0, 0, 0.5, 0, 0, -2);
  EXPECT_TRUE(d.lines.empty()) << show(d.lines);
  EXPECT_EQ(d.fills, 100u);
  vecopt(0.25, "LENG");
  // ANGL 0: only the shaft.
  vecopt(0, "ANGL");
  d = draw(-0.5, 0, 0, 0.5, 0, 0, -2);
  EXPECT_EQ(d.lines.size(), 1u);
  EXPECT_EQ(d.fills, 0u);
  vecopt(20, "ANGL");
  // Only the top side visible: the back pass is left out.
  survis("TOP");
  d = draw(-0.5, 0, 0, 0.5, 0, 0, -2);
  EXPECT_EQ(d.fills, 50u);
  survis("AUTO");
}

TEST_F(SpatialArrowTest, ClippingAtTheBox) {
  // Style 1: a filled triangle head. End point outside: the clipped shaft
  // only, no head.
  Drawn d = draw(0, 0, 0, 2, 0, 0, 1);
  ASSERT_EQ(d.lines.size(), 1u) << show(d.lines);
  EXPECT_TRUE(same(d.lines[0], Line{page(0, 0, 0), page(1, 0, 0)})) << show(d.lines);
  EXPECT_EQ(d.fills, 0u);
  // Start point outside: the clipped shaft and the whole head.
  d = draw(-2, 0, 0, 0.5, 0, 0, 1);
  EXPECT_EQ(d.fills, 1u);
  ASSERT_GE(d.lines.size(), 1u);
  EXPECT_TRUE(same(d.lines[0], Line{page(-1, 0, 0), page(0.5, 0, 0)})) << show(d.lines);
  // Clipping off: the arrow is drawn whole.
  clip3d("NONE");
  d = draw(0, 0, 0, 2, 0, 0, 1);
  EXPECT_EQ(d.fills, 1u);
  EXPECT_TRUE(same(d.lines[0], Line{page(0, 0, 0), page(2, 0, 0)})) << show(d.lines);
  clip3d("WORL");
}

TEST_F(SpatialArrowTest, UserTransformationAppliedOnce) {
  tr3shf(0.25, 0.25, 0);
  ASSERT_EQ(ctx->g3d.ntr3on, 1);
  const Drawn moved = draw(-0.5, 0, 0, 0.5, 0, 0, 1);
  EXPECT_EQ(ctx->g3d.ntr3on, 1);
  ASSERT_FALSE(moved.lines.empty());
  double x[2] = {-0.5, 0.5}, y[2] = {0, 0}, z[2] = {0, 0};
  qqtrfa(x, y, z, 2, ctx->g3d.xtr3mt);
  EXPECT_TRUE(same(moved.lines[0], Line{page(x[0], y[0], z[0]), page(x[1], y[1], z[1])})) << show(moved.lines);
  EXPECT_GT(std::fabs(x[0] + 0.5) + std::fabs(y[0]), 0.01);  // the transformation moves the arrow
  tr3res();
}

TEST_F(SpatialArrowTest, BadStyleAndColourLeftAsFound) {
  Drawn d = draw(0, 0, 0, 0.5, 0, 0, -3);
  EXPECT_NE(d.console.find("Warning 2:"), std::string::npos);
  EXPECT_TRUE(d.lines.empty());
  const int colour = ctx->draw.nclr;
  vecclr(3);
  const int pattern = ctx->draw.npat;
  d = draw(-0.5, 0, 0, 0.5, 0, 0, -2);
  for (const auto& f : test::recorded_fills()) EXPECT_EQ(f.colour, 3);
  EXPECT_EQ(ctx->draw.nclr, colour);
  EXPECT_EQ(ctx->draw.npat, pattern);
  vecclr(-1);
}

// The 3-D fields: the same scaling in user units, and cone heads sorted in
// a depth list that the call opens and closes.
TEST_F(SpatialArrowTest, FieldScalingAndDepthList) {
  const double xv[2] = {1, 0}, yv[2] = {0, 2}, zv[2] = {0, 0}, xp[2] = {2, 2}, yp[2] = {2, 6}, zp[2] = {5, 5};
  const auto lines = lines_of([&] { vecf3d(xv, yv, zv, xp, yp, zp, 2, 0); });
  ASSERT_EQ(lines.size(), 2u) << show(lines);
  auto user = [&](double x, double y, double z) {
    double b[3];
    qqubox(ctx, x, y, z, &b[0], &b[1], &b[2]);
    return page(b[0], b[1], b[2]);
  };
  // Spacing 4, longest vector 2: factor 2.
  EXPECT_TRUE(same(lines[0], Line{user(2, 2, 5), user(4, 2, 5)})) << show(lines);
  EXPECT_TRUE(same(lines[1], Line{user(2, 6, 5), user(2, 10, 5)})) << show(lines);
  test::recorded_fills().clear();
  vecf3d(xv, yv, zv, xp, yp, zp, 2, -2);
  qqflsh(ctx);
  EXPECT_EQ(test::recorded_fills().size(), 200u);
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
  // Smooth shading needs pixels: warning 40, nothing drawn.
  shdmod("SMOO", "SURF");
  test::recorded_fills().clear();
  capture();
  vecf3d(xv, yv, zv, xp, yp, zp, 2, -2);
  EXPECT_NE(captured().find("Warning 40"), std::string::npos);
  EXPECT_TRUE(test::recorded_fills().empty());
  shdmod("FLAT", "SURF");
}

TEST_F(SpatialArrowTest, MatrixAndPairForms) {
  // vecmat3d: element (i * ny + j) * nz + k at (xray[i], yray[j], zray[k]).
  const double xray[2] = {2, 8}, yray[2] = {2, 8}, zray[2] = {3, 7};
  double xm[8] = {}, ym[8] = {}, zm[8] = {};
  zm[(1 * 2 + 0) * 2 + 1] = 1.0;  // (8, 2, 7)
  vecopt(1, "SCAL");
  auto user = [&](double x, double y, double z) {
    double b[3];
    qqubox(ctx, x, y, z, &b[0], &b[1], &b[2]);
    return page(b[0], b[1], b[2]);
  };
  auto lines = lines_of([&] { vecmat3d(xm, ym, zm, 2, 2, 2, xray, yray, zray, 0); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(same(lines[0], Line{user(8, 2, 7), user(8, 2, 8)})) << show(lines);
  vecopt(0, "SCAL");
  const double a1[1] = {1}, b1[1] = {2}, c1[1] = {3}, a2[1] = {4}, b2[1] = {5}, c2[1] = {6};
  lines = lines_of([&] { field3d(a1, b1, c1, a2, b2, c2, 1, 0); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(same(lines[0], Line{user(1, 2, 3), user(4, 5, 6)})) << show(lines);
}

}  // namespace
}  // namespace talvek
