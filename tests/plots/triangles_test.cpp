// Delaunay triangulation and contours on triangles: the edge cases of the
// triangulation, the caller's arrays left as they were past n, the check of
// triangle lists, the linking of pieces through corners and shared edges,
// contri drawing the lines tripts returns, and conpts with its overflow
// rules. The triangle set against SciPy and the lines against matplotlib
// are tested through Python (tests/python/test_triangles.py).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/memory.h"
#include "draw/pen.h"
#include "plots/triangles.h"
#include "support/contour_support.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::Line;

struct Mesh {
  std::vector<int> i1, i2, i3;
  int count = 0;
};

Mesh triangulate(const std::vector<double>& x, const std::vector<double>& y, int nmax = -1) {
  const int n = static_cast<int>(x.size());
  if (nmax < 0) nmax = 2 * n + 1;
  Mesh m;
  m.i1.assign(std::max(nmax, 1), 0);
  m.i2 = m.i1;
  m.i3 = m.i1;
  m.count = triang(x.data(), y.data(), n, m.i1.data(), m.i2.data(), m.i3.data(), nmax);
  return m;
}

class TriangulationTest : public test::LibraryTest {};

TEST_F(TriangulationTest, CallerArraysHoldOnlyThePoints) {
  // Arrays of exactly n points followed by guard values: nothing past n is
  // written (the enclosing triangle lives in the library's own copy).
  const int n = 40;
  std::vector<double> x(n + 3), y(n + 3);
  for (int i = 0; i < n; ++i) {
    x[i] = std::cos(0.7 * i) * (1 + 0.01 * i);
    y[i] = std::sin(1.3 * i) * (1 + 0.02 * i);
  }
  for (int k = 0; k < 3; ++k) x[n + k] = y[n + k] = 12345.0 + k;
  std::vector<int> i1(2 * n + 1), i2(2 * n + 1), i3(2 * n + 1);
  const int nt = triang(x.data(), y.data(), n, i1.data(), i2.data(), i3.data(), 2 * n + 1);
  EXPECT_GT(nt, n);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(x[n + k], 12345.0 + k);
    EXPECT_EQ(y[n + k], 12345.0 + k);
  }
}

struct TriangCase {
  const char* name;
  std::vector<double> x, y;
  int nmax;  // -1: 2n + 1
  int triangles;
  const char* warning;  // expected in the console, "" none
};

TEST_F(TriangulationTest, EdgeCases) {
  const std::vector<TriangCase> cases = {
      {"square", {0, 1, 1, 0}, {0, 0, 1, 1}, -1, 2, ""},
      {"single point", {3}, {4}, -1, 0, "Warning 102: Points are collinear in triang!"},
      {"copies of one point", {3, 3, 3, 3}, {4, 4, 4, 4}, -1, 0, "Warning 102: Points are collinear in triang!"},
      {"two points", {0, 1}, {0, 1}, -1, 0, "Warning 102: Points are collinear in triang!"},
      {"two points with copies", {0, 1, 0, 1, 1}, {0, 1, 0, 1, 1}, -1, 0, "Warning 102: Points are collinear in triang!"},
      {"collinear", {0, 1, 2, 3, 4}, {0, 2, 4, 6, 8}, -1, 0, "Warning 102: Points are collinear in triang!"},
      {"collinear and copies, first pair alike", {5, 5, 5, 1, 3}, {1, 1, 1, 5, 3}, -1, 0, "Warning 102: Points are collinear in triang!"},
      {"collinear but one, found last", {0, 1, 2, 3, 4, 5, 2}, {0, 1, 2, 3, 4, 5, 1e-9}, -1, 5, ""},
      {"room of 2n", {0, 1, 1, 0}, {0, 0, 1, 1}, 8, 0, "Warning 2: Incorrect parameter in triang!"},
      {"room of 2n + 1", {0, 1, 1, 0}, {0, 0, 1, 1}, 9, 2, ""},
      // Any scale: the tests of the triangulation are exact.
      {"tiny coordinates", {0, 1e-5, 1e-5, 0, 0.5e-5}, {0, 0, 1e-5, 1e-5, 0.4e-5}, -1, 4, ""},
      {"coordinates of 1e-300", {0, 1e-300, 1e-300, 0, 0.5e-300}, {0, 0, 1e-300, 1e-300, 0.4e-300}, -1, 4, ""},
      {"coordinates of 1e300", {0, 1e300, 1e300, 0, 0.5e300}, {0, 0, 1e300, 1e300, 0.4e300}, -1, 4, ""},
      {"not a number", {0, 1, NAN, 0}, {0, 0, 1, 1}, -1, 0, "Warning 2: Incorrect parameter in triang!"},
      {"infinity", {0, 1, INFINITY, 0}, {0, 0, 1, 1}, -1, 0, "Warning 2: Incorrect parameter in triang!"},
  };
  for (const TriangCase& c : cases) {
    capture();
    const Mesh m = triangulate(c.x, c.y, c.nmax);
    const std::string out = captured();
    EXPECT_EQ(m.count, c.triangles) << c.name;
    if (*c.warning)
      EXPECT_NE(out.find(c.warning), std::string::npos) << c.name << ": " << out;
    else
      EXPECT_EQ(out.find("Warning"), std::string::npos) << c.name << ": " << out;
  }
}

// Twice the signed area of triangle k (counter-clockwise positive).
double twice_area(const Mesh& m, int k, const std::vector<double>& x, const std::vector<double>& y) {
  const int a = m.i1[k] - 1, b = m.i2[k] - 1, c = m.i3[k] - 1;
  return (x[b] - x[a]) * (y[c] - y[a]) - (y[b] - y[a]) * (x[c] - x[a]);
}

TEST_F(TriangulationTest, CopiesAreLeftOutAndTheFirstCopyIsTheCorner) {
  // 300 points, then copies of them in reverse order, and copies of the
  // later ones put in front: every corner is the first of its copies, and
  // the triangles are those of the 300 points alone.
  std::vector<double> x, y;
  uint64_t seed = 7;
  auto uniform = [&]() {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 300; ++i) {
    x.push_back(uniform());
    y.push_back(uniform());
  }
  const Mesh plain = triangulate(x, y);
  ASSERT_GT(plain.count, 500);
  std::vector<double> cx(x.begin() + 200, x.end()), cy(y.begin() + 200, y.end());
  cx.insert(cx.end(), x.begin(), x.end());
  cy.insert(cy.end(), y.begin(), y.end());
  for (int i = 299; i >= 0; i -= 3) {
    cx.push_back(x[i]);
    cy.push_back(y[i]);
  }
  const Mesh m = triangulate(cx, cy);
  ASSERT_EQ(m.count, plain.count);
  // Point i of the plain set is copy 100 + i, or i - 200 for the last 100.
  auto first = [](int i) { return i >= 200 ? i - 200 : 100 + i; };
  std::vector<std::vector<int>> want, got;
  for (int k = 0; k < plain.count; ++k) {
    std::vector<int> t = {first(plain.i1[k] - 1), first(plain.i2[k] - 1), first(plain.i3[k] - 1)};
    std::sort(t.begin(), t.end());
    want.push_back(t);
  }
  for (int k = 0; k < m.count; ++k) {
    std::vector<int> t = {m.i1[k] - 1, m.i2[k] - 1, m.i3[k] - 1};
    std::sort(t.begin(), t.end());
    got.push_back(t);
    EXPECT_GT(twice_area(m, k, cx, cy), 0.0) << k;
  }
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

TEST_F(TriangulationTest, PointsOneStepApartAreDistinctAndCornersAreOneBased) {
  // Point 5 lies one representable step beside point 2: a distinct point,
  // which takes its part of the square; point 7 is an exact copy of point
  // 3 and is no corner.
  const std::vector<double> x = {0, 2, 2, 0, std::nextafter(2.0, 3.0), 1, 2};
  const std::vector<double> y = {0, 0, 2, 2, 0, 0.8, 2};
  const Mesh m = triangulate(x, y);
  ASSERT_EQ(m.count, 5);
  bool five = false;
  for (int k = 0; k < m.count; ++k) {
    EXPECT_GT(twice_area(m, k, x, y), 0.0) << k;
    for (int c : {m.i1[k], m.i2[k], m.i3[k]}) {
      EXPECT_GE(c, 1);
      EXPECT_LE(c, 6);
      five = five || c == 5;
    }
  }
  EXPECT_TRUE(five);
}

TEST_F(TriangulationTest, ScalingByPowersOfTwoGivesTheSameTriangles) {
  // Scaling by a power of two changes no decision of the exact tests: the
  // lists come out the same, down to the order, from 2^-1000 to 2^1000 and
  // with an offset that is exact at every scale.
  std::vector<double> x, y;
  for (int i = 0; i < 2000; ++i) {
    x.push_back(std::fmod(0.6180339887 * i, 1.0) + 3.0);
    y.push_back(std::fmod(0.7548776662 * i * i, 1.0) + 5.0);
  }
  const Mesh base = triangulate(x, y);
  ASSERT_GT(base.count, 3900);
  for (int e : {-1000, -40, -1, 1, 40, 1000}) {
    std::vector<double> sx(x), sy(y);
    for (double& v : sx) v = std::ldexp(v, e);
    for (double& v : sy) v = std::ldexp(v, e);
    const Mesh m = triangulate(sx, sy);
    ASSERT_EQ(m.count, base.count) << e;
    EXPECT_TRUE(m.i1 == base.i1 && m.i2 == base.i2 && m.i3 == base.i3) << e;
  }
}

TEST_F(TriangulationTest, FlatTrianglesAtTheHullAreKept) {
  // The unit square with 19 points on its lower side and, above the middle
  // of each gap between them, a point 1e-4 higher: the flat triangles of
  // each gap and its point have circles reaching far below the square, and
  // they belong to the triangulation all the same. n points with h on the
  // hull make 2n - 2 - h triangles; their areas add up to 1.
  std::vector<double> x = {0, 1, 1, 0}, y = {0, 0, 1, 1};
  for (int k = 1; k < 20; ++k) {
    x.push_back(0.05 * k);
    y.push_back(0.0);
  }
  for (int k = 0; k < 20; ++k) {
    x.push_back(0.05 * k + 0.025);
    y.push_back(1e-4);
  }
  for (int k = 0; k < 30; ++k) {
    x.push_back(std::fmod(0.618034 * (k + 1), 0.9) + 0.05);
    y.push_back(0.2 + std::fmod(0.3819660 * (k + 1), 0.7));
  }
  const int n = static_cast<int>(x.size());
  const Mesh m = triangulate(x, y);
  EXPECT_EQ(m.count, 2 * n - 2 - (4 + 19));
  double area = 0.0;
  for (int k = 0; k < m.count; ++k) {
    const double a = twice_area(m, k, x, y);
    EXPECT_GT(a, 0.0) << k;
    area += a / 2;
  }
  EXPECT_NEAR(area, 1.0, 1e-12);
}

TEST_F(TriangulationTest, TrianglesAreCounterClockwiseAndFillTheHull) {
  // A grid with jittered inner points: the triangle areas add up to the
  // area of the rectangle 8 x 6 and every triangle turns counter-clockwise
  // with y upwards.
  std::vector<double> x, y;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 7; ++j) {
      const bool inner = i > 0 && i < 8 && j > 0 && j < 6;
      x.push_back(i + (inner ? 0.1 * std::sin(3.1 * i + 1.7 * j) : 0.0));
      y.push_back(j + (inner ? 0.1 * std::cos(2.3 * i - 0.9 * j) : 0.0));
    }
  const Mesh m = triangulate(x, y);
  ASSERT_GT(m.count, 0);
  double area = 0.0;
  for (int k = 0; k < m.count; ++k) {
    const int a = m.i1[k] - 1, b = m.i2[k] - 1, c = m.i3[k] - 1;
    const double det = (x[b] - x[a]) * (y[c] - y[a]) - (y[b] - y[a]) * (x[c] - x[a]);
    EXPECT_GT(det, 0.0) << "triangle " << k;
    area += det / 2;
  }
  EXPECT_NEAR(area, 48.0, 1e-9);
}

TEST_F(TriangulationTest, NoMemoryGivesWarning53AndNoTriangles) {
  const std::vector<double> x = {0, 1, 1, 0}, y = {0, 0, 1, 1};
  ASSERT_EQ(triangulate(x, y).count, 2);  // the context exists
  capture();
  qqafst(1);
  const Mesh m = triangulate(x, y);
  qqafst(0);
  const std::string out = captured();
  EXPECT_EQ(m.count, 0);
  EXPECT_NE(out.find("Warning 53"), std::string::npos) << out;
}

TEST_F(TriangulationTest, EveryAllocationMayFail) {
  // 4000 points on a circle and its centre: the centre lies in the circle
  // of every triangle made before it, and the rounds of insertion put
  // thousands of points before it but for a chance of 3 in 200, so its
  // cavity outgrows the first room of the cavity buffers. Whichever
  // allocation fails, the call ends with warning 53 and no triangles (and
  // frees the rest: the sanitizers watch); once the failure comes after
  // the last allocation the full triangulation comes out.
  std::vector<double> x, y;
  for (int i = 0; i < 4000; ++i) {
    x.push_back(std::cos(i * 0.0015707963267948967));
    y.push_back(std::sin(i * 0.0015707963267948967));
  }
  x.push_back(0.0);
  y.push_back(0.0);
  const int full = triangulate(x, y).count;
  ASSERT_EQ(full, 2 * 4001 - 2 - 4000);  // all but the centre on the hull
  int failures = 0;
  for (int k = 1; k <= 60; ++k) {
    capture();
    qqafst(k);
    const Mesh m = triangulate(x, y);
    qqafst(0);
    const std::string out = captured();
    if (out.find("Warning 53") != std::string::npos) {
      EXPECT_EQ(m.count, 0) << k;
      EXPECT_EQ(failures, k - 1) << "allocation " << k << " failed after one that did not";
      ++failures;
    } else {
      EXPECT_EQ(m.count, full) << k;
      EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    }
  }
  // The fixed work arrays and at least one growth of a cavity buffer.
  EXPECT_GT(failures, 13);
  EXPECT_LT(failures, 60);
}

// ---- Contours on triangles ----------------------------------------------

class TriangleContourTest : public test::RecordingTest {
 protected:
  void axes() {
    test::contour_axes();
    qqflsh(ctx);
    test::recorded().clear();
  }
  // The lines of tripts, each as a Line.
  std::vector<Line> points(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                           const Mesh& m, double level, int maxpts = 10000, int maxray = 1000) {
    std::vector<double> xp(maxpts), yp(maxpts);
    std::vector<int> np(maxray);
    const int nl = tripts(x.data(), y.data(), z.data(), static_cast<int>(x.size()), m.i1.data(), m.i2.data(),
                          m.i3.data(), m.count, level, xp.data(), yp.data(), maxpts, np.data(), maxray);
    std::vector<Line> lines;
    int at = 0;
    for (int k = 0; k < nl; ++k) {
      Line l;
      for (int i = 0; i < np[k] && at < maxpts; ++i, ++at) l.emplace_back(xp[at], yp[at]);
      lines.push_back(l);
    }
    return lines;
  }
};

// Scattered points of a smooth field over the contour axes.
struct Scatter {
  std::vector<double> x, y, z;
  Scatter() {
    for (int k = 0; k < 150; ++k) {
      const double u = std::fmod(0.6180339887 * k, 1.0), v = std::fmod(0.7548776662 * k + 0.3, 1.0);
      x.push_back(6 * u);
      y.push_back(3 * v);
      z.push_back(std::sin(1.3 * x.back()) * std::cos(1.1 * y.back()) + 0.2 * x.back());
    }
  }
};

TEST_F(TriangleContourTest, SharedEdgeOnTheLevelIsOnePiece) {
  // Two triangles share the edge (2, 3) whose corners lie on the level.
  const std::vector<double> x = {0, 1, 1, 2}, y = {0, 0, 1, 1}, z = {0, 1, 1, 2};
  Mesh m;
  m.i1 = {1, 2};
  m.i2 = {2, 4};
  m.i3 = {3, 3};
  m.count = 2;
  const auto lines = points(x, y, z, m, 1.0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (Line{{1, 1}, {1, 0}}));
}

TEST_F(TriangleContourTest, CornerTouchGivesNothingAndACornerCrossingJoins) {
  // A level through corner 2 only touching it: no line.
  const std::vector<double> x = {0, 1, 0, 1}, y = {0, 0, 1, 1};
  Mesh m;
  m.i1 = {1, 2};
  m.i2 = {2, 4};
  m.i3 = {3, 3};
  m.count = 2;
  EXPECT_TRUE(points(x, y, {0, 1, 0, 0}, m, 1.0).empty());
  // The line passes corner 2 from the first triangle into the second: one
  // line of three points through the corner key.
  const auto lines = points(x, y, {0, 1, 2, 0.5}, m, 1.0);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  EXPECT_EQ(lines[0][1], (test::Point{1, 0}));
}

TEST_F(TriangleContourTest, BadTrianglesAreSkippedWithOneWarning) {
  axes();
  const Scatter s;
  Mesh m = triangulate(s.x, s.y);
  const auto want = test::canonical(points(s.x, s.y, s.z, m, 0.4));
  // Corners outside 1..n, in every position, between the good triangles.
  for (int bad : {0, -7, 151, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    Mesh b = m;
    b.i1.insert(b.i1.begin() + 3, bad);
    b.i2.insert(b.i2.begin() + 3, 1);
    b.i3.insert(b.i3.begin() + 3, 2);
    b.i1.insert(b.i1.begin() + 9, 3);
    b.i2.insert(b.i2.begin() + 9, 4);
    b.i3.insert(b.i3.begin() + 9, bad);
    b.count += 2;
    capture();
    const auto got = test::canonical(points(s.x, s.y, s.z, b, 0.4));
    const std::string out = captured();
    EXPECT_EQ(got, want) << bad;
    EXPECT_EQ(out.find("Warning"), out.rfind("Warning")) << out;
    EXPECT_NE(out.find("Warning 2: Incorrect parameter in tripts!"), std::string::npos) << out;
    EXPECT_NE(out.find(std::to_string(bad) + ")"), std::string::npos) << out;
    // contri skips them the same way.
    capture();
    contri(s.x.data(), s.y.data(), s.z.data(), 150, b.i1.data(), b.i2.data(), b.i3.data(), b.count, 0.4);
    EXPECT_NE(captured().find("Warning 2: Incorrect parameter in contri!"), std::string::npos);
  }
}

TEST_F(TriangleContourTest, ContriDrawsThePiecesThatTriptsLinks) {
  axes();
  const Scatter s;
  const Mesh m = triangulate(s.x, s.y);
  for (double level : {-0.3, 0.25, 0.7}) {
    const auto want = points(s.x, s.y, s.z, m, level);
    ASSERT_FALSE(want.empty());
    // Solid, thin and without labels every piece is drawn by itself: the
    // drawn segments are the segments of the returned lines.
    contri(s.x.data(), s.y.data(), s.z.data(), 150, m.i1.data(), m.i2.data(), m.i3.data(), m.count, level);
    qqflsh(ctx);
    std::vector<std::pair<test::Point, test::Point>> drawn, expected;
    auto key = [](test::Point a, test::Point b) {
      auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
      a = {r(a.first), r(a.second)};
      b = {r(b.first), r(b.second)};
      return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    };
    for (const Line& l : test::user_lines(ctx))
      for (size_t i = 1; i < l.size(); ++i) drawn.push_back(key(l[i - 1], l[i]));
    for (const Line& l : want)
      for (size_t i = 1; i < l.size(); ++i) expected.push_back(key(l[i - 1], l[i]));
    test::recorded().clear();
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected) << level;
  }
  // A thick line links the pieces: its first pass draws the lines whole.
  thkcrv(2);
  const auto want = test::canonical(points(s.x, s.y, s.z, m, 0.25));
  contri(s.x.data(), s.y.data(), s.z.data(), 150, m.i1.data(), m.i2.data(), m.i3.data(), m.count, 0.25);
  qqflsh(ctx);
  auto got = test::canonical(test::user_lines(ctx));
  for (const Line& l : want) {
    bool found = false;
    for (const Line& g : got) {
      if (g.size() != l.size()) continue;
      bool same = true;
      for (size_t i = 0; i < l.size() && same; ++i)
        same = std::fabs(g[i].first - l[i].first) < 1e-6 && std::fabs(g[i].second - l[i].second) < 1e-6;
      found = found || same;
    }
    EXPECT_TRUE(found) << "a line of " << l.size() << " points";
  }
}

// The lines of one level built the plain way: pieces of the triangles in
// triangle order, later copies of a level edge dropped, and each line grown
// by searching the pieces from the first for the earliest unused one whose
// first or second end has the open key.
std::vector<Line> linear_search_lines(const std::vector<double>& x, const std::vector<double>& y,
                                      const std::vector<double>& z, const Mesh& m, double level) {
  struct Seg {
    double x1, y1, x2, y2;
    std::pair<int, int> k1, k2;
    bool used = false;
  };
  auto key = [](int a, int b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
  auto cross = [&](int p, int q) {
    const double t = (z[p] - level) / (z[p] - z[q]);
    return test::Point{x[p] - t * (x[p] - x[q]), y[p] - t * (y[p] - y[q])};
  };
  std::vector<Seg> segs;
  bool edges = false;
  for (int k = 0; k < m.count; ++k) {
    const int v[3] = {m.i1[k] - 1, m.i2[k] - 1, m.i3[k] - 1};
    // A corner without a value or a place gives no piece.
    bool finite = true;
    for (int c : v) finite = finite && std::isfinite(x[c]) && std::isfinite(y[c]) && std::isfinite(z[c]);
    if (!finite) continue;
    std::vector<int> below, above, on;
    for (int c : v) (z[c] < level ? below : z[c] > level ? above : on).push_back(c);
    Seg s;
    test::Point a, b;
    if (on.size() == 2) {
      a = {x[on[0]], y[on[0]]};
      b = {x[on[1]], y[on[1]]};
      s.k1 = key(on[0], on[0]);
      s.k2 = key(on[1], on[1]);
      edges = true;
    } else if (on.empty() && above.size() == 2) {
      a = cross(below[0], above[0]);
      b = cross(below[0], above[1]);
      s.k1 = key(below[0], above[0]);
      s.k2 = key(below[0], above[1]);
    } else if (on.empty() && below.size() == 2) {
      a = cross(above[0], below[0]);
      b = cross(above[0], below[1]);
      s.k1 = key(above[0], below[0]);
      s.k2 = key(above[0], below[1]);
    } else if (on.size() == 1 && above.size() == 1) {
      a = {x[on[0]], y[on[0]]};
      b = cross(above[0], below[0]);
      s.k1 = key(on[0], on[0]);
      s.k2 = key(above[0], below[0]);
    } else {
      continue;
    }
    s.x1 = a.first;
    s.y1 = a.second;
    s.x2 = b.first;
    s.y2 = b.second;
    segs.push_back(s);
  }
  auto corner = [](std::pair<int, int> k) { return k.first == k.second; };
  if (edges)
    for (size_t i = 0; i < segs.size(); ++i) {
      if (segs[i].used || !corner(segs[i].k1) || !corner(segs[i].k2)) continue;
      for (size_t j = 0; j < segs.size(); ++j)
        if (j != i && !segs[j].used && corner(segs[j].k1) && corner(segs[j].k2) &&
            ((segs[j].k1 == segs[i].k1 && segs[j].k2 == segs[i].k2) ||
             (segs[j].k1 == segs[i].k2 && segs[j].k2 == segs[i].k1)))
          segs[j].used = true;
    }
  std::vector<Line> lines;
  for (size_t first = 0; first < segs.size(); ++first) {
    if (segs[first].used) continue;
    segs[first].used = true;
    Line l{{segs[first].x2, segs[first].y2}};
    std::pair<int, int> open = segs[first].k2;
    for (int side = 0; side < 2; ++side) {
      for (bool found = true; found;) {
        found = false;
        for (Seg& q : segs) {
          if (q.used || (q.k1 != open && q.k2 != open)) continue;
          q.used = found = true;
          if (q.k1 == open) {
            l.emplace_back(q.x2, q.y2);
            open = q.k2;
          } else {
            l.emplace_back(q.x1, q.y1);
            open = q.k1;
          }
          break;
        }
      }
      if (side == 0) {
        std::reverse(l.begin(), l.end());
        l.emplace_back(segs[first].x1, segs[first].y1);
        open = segs[first].k1;
      }
    }
    if (l.size() >= 2) lines.push_back(l);
  }
  return lines;
}

TEST_F(TriangleContourTest, TriptsGivesTheLinesOfTheLinearSearchInAnyTriangleOrder) {
  // Values on a coarse scale, so that many points lie exactly on the
  // levels: corner keys, level edges shared by two triangles and lines
  // through corners take part besides the plain crossings.
  Scatter s;
  for (double& v : s.z) v = std::round(v * 4.0) / 4.0;
  const Mesh tri = triangulate(s.x, s.y);
  ASSERT_GT(tri.count, 200);
  // The same triangles in another order, with their corners turned.
  Mesh shuffled = tri;
  uint32_t seed = 12345;
  for (int k = tri.count - 1; k > 0; --k) {
    seed = seed * 1664525u + 1013904223u;
    const int j = static_cast<int>(seed % static_cast<uint32_t>(k + 1));
    std::swap(shuffled.i1[k], shuffled.i1[j]);
    std::swap(shuffled.i2[k], shuffled.i2[j]);
    std::swap(shuffled.i3[k], shuffled.i3[j]);
    if (k % 3 == 1) {
      std::swap(shuffled.i1[k], shuffled.i2[k]);
      std::swap(shuffled.i2[k], shuffled.i3[k]);
    }
  }
  for (const Mesh* m : std::vector<const Mesh*>{&tri, &shuffled})
    for (double level : {-0.5, 0.0, 0.25, 0.3, 0.75, 1.0}) {
      const auto want = linear_search_lines(s.x, s.y, s.z, *m, level);
      ASSERT_FALSE(want.empty()) << level;
      EXPECT_EQ(points(s.x, s.y, s.z, *m, level), want) << "level " << level << (m == &tri ? "" : " shuffled");
    }
  // Points without a value or a place: their triangles give no piece, and
  // the lines end there.
  s.z[5] = std::numeric_limits<double>::quiet_NaN();
  s.z[40] = -std::numeric_limits<double>::infinity();
  s.x[17] = std::numeric_limits<double>::quiet_NaN();
  s.y[33] = std::numeric_limits<double>::infinity();
  for (const Mesh* m : std::vector<const Mesh*>{&tri, &shuffled})
    for (double level : {-0.5, 0.25, 0.75}) {
      const auto want = linear_search_lines(s.x, s.y, s.z, *m, level);
      ASSERT_FALSE(want.empty()) << level;
      EXPECT_EQ(points(s.x, s.y, s.z, *m, level), want) << "gaps, level " << level;
    }
}

TEST_F(TriangleContourTest, EveryAllocationOfTriptsMayFail) {
  // Enough pieces that their list grows more than once.
  std::vector<double> x, y, z;
  for (int i = 0; i < 60; ++i)
    for (int j = 0; j < 60; ++j) {
      x.push_back(i + 0.001 * j);
      y.push_back(j + 0.001 * i);
      z.push_back(std::sin(0.3 * i) * std::cos(0.25 * j));
    }
  const Mesh m = triangulate(x, y);
  const auto full = points(x, y, z, m, 0.1, 20000);
  ASSERT_GT(full.size(), 3u);
  int failures = 0;
  for (int k = 1; k < 40; ++k) {
    capture();
    qqafst(k);
    const auto lines = points(x, y, z, m, 0.1, 20000);
    qqafst(0);
    const std::string out = captured();
    if (out.find("Warning 53") != std::string::npos) {
      EXPECT_TRUE(lines.empty()) << k;
      ++failures;
    } else {
      EXPECT_EQ(lines, full) << k;
    }
  }
  EXPECT_GT(failures, 5);
}

TEST_F(TriangleContourTest, TriptsOverflowWarnsPerPointAndPerLine) {
  const Scatter s;
  const Mesh m = triangulate(s.x, s.y);
  const auto full = points(s.x, s.y, s.z, m, 0.25);
  ASSERT_EQ(full.size(), 2u);
  const int total = static_cast<int>(full[0].size() + full[1].size());
  // Room for 10 points fewer: ten warnings 116; counts are full lengths.
  std::vector<double> xp(total - 10), yp(total - 10);
  std::vector<int> np(1);
  capture();
  const int nl = tripts(s.x.data(), s.y.data(), s.z.data(), 150, m.i1.data(), m.i2.data(), m.i3.data(), m.count,
                        0.25, xp.data(), yp.data(), total - 10, np.data(), 1);
  const std::string out = captured();
  EXPECT_EQ(nl, 1);
  EXPECT_EQ(np[0], static_cast<int>(full[0].size()));
  size_t n116 = 0, n117 = 0;
  for (size_t p = out.find("Warning 116: Overflow - Too many contour points in tripts!"); p != std::string::npos;
       p = out.find("Warning 116", p + 1))
    ++n116;
  for (size_t p = out.find("Warning 117: Overflow - Too many contour lines in tripts!"); p != std::string::npos;
       p = out.find("Warning 117", p + 1))
    ++n117;
  EXPECT_EQ(n116, 10u);
  EXPECT_EQ(n117, 1u);
}

TEST_F(TriangleContourTest, ConptsStoresTheTracedLinesAndOverflowsSafely) {
  axes();
  const test::SmoothField f(13, 9, 0.25, 0.02, 0.3, 0.1);
  // The lines that contur draws are the lines that conpts returns.
  contur(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), 0.25);
  qqflsh(ctx);
  const auto drawn = test::canonical(test::user_lines(ctx));
  std::vector<double> xp(2000), yp(2000);
  std::vector<int> np(100);
  const int nl = conpts(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), 0.25, xp.data(), yp.data(), 2000, np.data(), 100);
  std::vector<Line> lines;
  int at = 0, total = 0;
  for (int k = 0; k < nl; ++k) {
    Line l;
    for (int i = 0; i < np[k]; ++i, ++at) l.emplace_back(xp[at], yp[at]);
    total += np[k];
    lines.push_back(l);
  }
  const auto got = test::canonical(lines);
  ASSERT_EQ(got.size(), drawn.size());
  for (size_t l = 0; l < got.size(); ++l) {
    ASSERT_EQ(got[l].size(), drawn[l].size());
    for (size_t p = 0; p < got[l].size(); ++p) {
      EXPECT_NEAR(got[l][p].first, drawn[l][p].first, 1e-6);
      EXPECT_NEAR(got[l][p].second, drawn[l][p].second, 1e-6);
    }
  }
  ASSERT_GE(nl, 2);
  // One line entry: the points of the further lines go to it (warning 117
  // per extra line); too few points: warning 116 once, counts stay true.
  std::vector<int> one(1);
  capture();
  const int n1 = conpts(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), 0.25, xp.data(), yp.data(), 2000, one.data(), 1);
  std::string out = captured();
  EXPECT_EQ(n1, 1);
  EXPECT_EQ(one[0], total);
  EXPECT_NE(out.find("Warning 117: Overflow - Too many contour lines in conpts!"), std::string::npos) << out;
  capture();
  const int n2 = conpts(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), 0.25, xp.data(), yp.data(), 5, np.data(), 100);
  out = captured();
  EXPECT_EQ(n2, nl);
  int stored = 0;
  for (int k = 0; k < n2; ++k) stored += np[k];
  EXPECT_EQ(stored, 5);
  EXPECT_EQ(out.find("Warning 116"), out.rfind("Warning 116"));
  EXPECT_NE(out.find("Warning 116: Overflow - Too many contour points in conpts!"), std::string::npos) << out;
}

}  // namespace
}  // namespace talvek
