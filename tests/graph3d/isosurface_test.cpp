// Isosurfaces: the case table (every triangle's edges cross the level), the
// vertices of one cell, the count that isopts returns on every early return,
// the limit nmax, the orientation towards the viewer, a sphere's area and
// closed surface, cells cut at the axis box (also on logarithmic axes), and
// suriso's sides, culling and refusals.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/patterns.h"
#include "graph3d/graph3d.h"
#include "graph3d/isosurface.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

constexpr int kEdgeCorners[13][2] = {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {0, 3}, {4, 5}, {5, 6},
                                     {6, 7}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Every case: the edges its triangles use are exactly the edges whose two
// corners lie on different sides of the level, each triangle uses three
// different edges, and the complement of a case gives the same triangles.
TEST(IsoCaseTable, TrianglesUseExactlyTheCrossedEdges) {
  for (int index = 0; index < 256; ++index) {
    double w[8];
    for (int c = 0; c < 8; ++c) w[c] = (index >> c) & 1 ? 0.0 : 1.0;  // bit set: below 0.5
    const int looked = qqisoi(w, 0.5);
    EXPECT_EQ(looked, index > 127 ? 255 - index : index);
    int edges[12];
    const int n = qqisoe(looked, edges);
    std::vector<bool> used(13, false), crossed(13, false);
    for (int e = 1; e <= 12; ++e) crossed[e] = ((index >> kEdgeCorners[e][0]) & 1) != ((index >> kEdgeCorners[e][1]) & 1);
    for (int t = 0; t < n; ++t) {
      const int a = edges[3 * t], b = edges[3 * t + 1], c = edges[3 * t + 2];
      EXPECT_TRUE(a != b && b != c && a != c) << "case " << index;
      for (int e : {a, b, c}) {
        ASSERT_TRUE(e >= 1 && e <= 12) << "case " << index;
        used[e] = true;
      }
    }
    EXPECT_EQ(used, crossed) << "case " << index;
  }
}

// Within one cell the triangles of a case form a surface whose border runs
// on the cell's faces: every segment between two edge points that is not
// on a face is shared by exactly two triangles.
TEST(IsoCaseTable, TrianglesOfACaseJoinInsideTheCell) {
  auto face_of = [](int e) {
    // Faces a corner pair lies on: bit per face x0 x1 y0 y1 z0 z1.
    const int offs[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    int mask = 0;
    for (int a = 0; a < 3; ++a) {
      const int p = offs[kEdgeCorners[e][0]][a], q = offs[kEdgeCorners[e][1]][a];
      if (p == q) mask |= 1 << (2 * a + p);
    }
    return mask;
  };
  for (int index = 1; index < 128; ++index) {
    int edges[12];
    const int n = qqisoe(index, edges);
    std::map<std::pair<int, int>, int> count;
    for (int t = 0; t < n; ++t)
      for (int k = 0; k < 3; ++k) {
        int a = edges[3 * t + k], b = edges[3 * t + (k + 1) % 3];
        if (a > b) std::swap(a, b);
        ++count[{a, b}];
      }
    for (const auto& [seg, c] : count) {
      const bool on_face = (face_of(seg.first) & face_of(seg.second)) != 0;
      if (on_face)
        EXPECT_EQ(c, 1) << "case " << index << " border segment " << seg.first << "-" << seg.second;
      else
        EXPECT_EQ(c, 2) << "case " << index << " inner segment " << seg.first << "-" << seg.second;
    }
  }
}

TEST(IsoVertex, LevelOnACornerAndFlatEdges) {
  double x, y, z;
  qqisov(0, 0, 0, 1.0, 1, 2, 3, 3.0, 2.0, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 0.5);
  EXPECT_DOUBLE_EQ(y, 1.0);
  EXPECT_DOUBLE_EQ(z, 1.5);
  qqisov(0, 0, 0, 1.0, 1, 2, 3, 3.0, 3.0, &x, &y, &z);  // on the second corner
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(z, 3.0);
  qqisov(4, 5, 6, 1.0, 1, 2, 3, 3.0, 1.0, &x, &y, &z);  // on the first
  EXPECT_EQ(x, 4.0);
  qqisov(4, 5, 6, 2.0, 1, 2, 3, 2.0, 7.0, &x, &y, &z);  // no slope: the first corner
  EXPECT_EQ(y, 5.0);
}

class IsosurfaceTest : public test::RecordingTest {
 protected:
  // A 3-D axis system over 0..1 on every axis (or the given limits).
  void open_3d(double lo = 0, double hi = 1) {
    test::install_filling_recorder(ctx);
    nograf();
    graf3d(lo, hi, lo, (hi - lo) / 2, lo, hi, lo, (hi - lo) / 2, lo, hi, lo, (hi - lo) / 2);
    ASSERT_EQ(ctx->core.nlevel, 3);
  }
  struct Field {
    std::vector<double> x, y, z, w;
    int n = 0;
  };
  // f sampled on n points per axis over [a, b].
  template <typename F>
  static Field sample(int n, double a, double b, F f) {
    Field g;
    g.n = n;
    for (int i = 0; i < n; ++i) {
      const double v = a + (b - a) * i / (n - 1);
      g.x.push_back(v);
      g.y.push_back(v);
      g.z.push_back(v);
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) g.w.push_back(f(g.x[i], g.y[j], g.z[k]));
    return g;
  }
  std::vector<std::array<double, 3>> points(const Field& g, double level, int nmax, int* count) {
    std::vector<double> x(std::max(nmax, 1)), y(x.size()), z(x.size());
    isopts(g.x.data(), g.n, g.y.data(), g.n, g.z.data(), g.n, g.w.data(), level, x.data(), y.data(), z.data(),
           nmax, count);
    std::vector<std::array<double, 3>> out;
    for (int i = 0; i < *count; ++i) out.push_back({x[i], y[i], z[i]});
    return out;
  }
};

TEST_F(IsosurfaceTest, OneCornerBelowGivesOneTriangleAtTheEdgeMiddles) {
  open_3d();
  const Field g = sample(2, 0, 1, [](double x, double y, double z) { return x + y + z; });
  int count = -1;
  auto v = points(g, 0.5, 30, &count);
  ASSERT_EQ(count, 3);
  std::vector<std::array<double, 3>> want = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}};
  std::vector<std::array<double, 3>> got = v;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  // The returned order faces the viewer: the normal (V1 - V0) x (V2 - V1)
  // in box coordinates does not point away from the viewpoint.
  double bx[3], by[3], bz[3];
  for (int i = 0; i < 3; ++i) qqpos3(ctx, v[i][0], v[i][1], v[i][2], &bx[i], &by[i], &bz[i]);
  EXPECT_EQ(qqface(ctx, bx, by, bz, 0), 2);
}

TEST_F(IsosurfaceTest, LevelOnACornerValuePutsTheVertexOnTheCorner) {
  open_3d();
  const Field g = sample(2, 0, 1, [](double x, double y, double z) { return x + y + z; });
  int count = 0;
  auto v = points(g, 1.0, 30, &count);
  ASSERT_GT(count, 0);
  bool corner = false;
  for (const auto& p : v) corner = corner || (p == std::array<double, 3>{1, 0, 0});
  EXPECT_TRUE(corner);
}

TEST_F(IsosurfaceTest, NmaxCutsInsideATriangle) {
  open_3d();
  // Corners 0 and 1 below: case 3, two triangles.
  const Field g = sample(2, 0, 1, [](double, double y, double z) { return y + z; });
  int count = 0;
  points(g, 0.5, 30, &count);
  EXPECT_EQ(count, 6);
  points(g, 0.5, 4, &count);
  EXPECT_EQ(count, 4);
  points(g, 0.5, 1, &count);
  EXPECT_EQ(count, 1);
}

TEST_F(IsosurfaceTest, NoTrianglesAboveOrBelowEverywhere) {
  open_3d();
  const Field g = sample(4, 0, 1, [](double x, double, double) { return x; });
  int count = -1;
  points(g, 5.0, 300, &count);
  EXPECT_EQ(count, 0);
  points(g, -5.0, 300, &count);
  EXPECT_EQ(count, 0);
}

// Every early return leaves a defined count of 0.
TEST_F(IsosurfaceTest, EveryEarlyReturnSetsTheCountToZero) {
  const Field g = sample(3, 0, 1, [](double x, double y, double z) { return x + y + z; });
  std::vector<double> x(30), y(30), z(30);
  capture();
  int count = 12345;
  // Level 1 (no axis system): the level check returns.
  isopts(g.x.data(), 3, g.y.data(), 3, g.z.data(), 3, g.w.data(), 1.0, x.data(), y.data(), z.data(), 30, &count);
  EXPECT_EQ(count, 0);
  // Level 3 in the axis system of a colour plot (graf3): warning 35.
  graf3(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  count = 12345;
  isopts(g.x.data(), 3, g.y.data(), 3, g.z.data(), 3, g.w.data(), 1.0, x.data(), y.data(), z.data(), 30, &count);
  EXPECT_EQ(count, 0);
  endgrf();
  open_3d();
  // Not monotonic: message 124.
  const double bad[3] = {0, 1, 0.5};
  count = 12345;
  isopts(bad, 3, g.y.data(), 3, g.z.data(), 3, g.w.data(), 1.0, x.data(), y.data(), z.data(), 30, &count);
  EXPECT_EQ(count, 0);
  // Too few points along an axis: no cells.
  count = 12345;
  isopts(g.x.data(), 1, g.y.data(), 3, g.z.data(), 3, g.w.data(), 1.0, x.data(), y.data(), z.data(), 30, &count);
  EXPECT_EQ(count, 0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 35"), std::string::npos) << out;
  EXPECT_NE(out.find("124"), std::string::npos) << out;
}

// Missing data: a cell with a corner whose value is not finite has no data
// and no triangles; every other cell gives the triangles it gives alone,
// in cell order, and no vertex is not finite.
TEST_F(IsosurfaceTest, CellsWithMissingDataHaveNoTriangles) {
  open_3d(-1, 1);
  const int n = 7;
  const Field whole = sample(n, -1, 1, [](double x, double y, double z) { return x * x + y * y + z * z; });
  const double level = 0.61 * 0.61;
  auto at = [n](int i, int j, int k) { return (static_cast<size_t>(i) * n + j) * n + k; };
  struct Hole {
    const char* name;
    std::vector<std::array<int, 3>> points;
    double value;
  };
  const Hole holes[] = {{"single NaN", {{3, 3, 5}}, NAN},
                        {"+Inf", {{5, 3, 3}}, HUGE_VAL},
                        {"row", {{3, 2, 0}, {3, 2, 1}, {3, 2, 2}, {3, 2, 3}, {3, 2, 4}, {3, 2, 5}, {3, 2, 6}}, NAN}};
  for (const Hole& h : holes) {
    SCOPED_TRACE(h.name);
    Field holed = whole;
    for (const auto& p : h.points) holed.w[at(p[0], p[1], p[2])] = h.value;
    std::vector<std::array<double, 3>> want;
    size_t left_out = 0;
    for (int k = 0; k + 1 < n; ++k)
      for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
          Field cell;
          cell.n = 2;
          cell.x = {whole.x[i], whole.x[i + 1]};
          cell.y = {whole.y[j], whole.y[j + 1]};
          cell.z = {whole.z[k], whole.z[k + 1]};
          bool data = true;
          for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
              for (int c = 0; c < 2; ++c) {
                cell.w.push_back(whole.w[at(i + a, j + b, k + c)]);
                data = data && std::isfinite(holed.w[at(i + a, j + b, k + c)]);
              }
          int count = 0;
          const auto v = points(cell, level, 30, &count);
          if (data)
            want.insert(want.end(), v.begin(), v.end());
          else
            left_out += v.size();
        }
    EXPECT_GT(left_out, 0u);
    int count = 0;
    const auto got = points(holed, level, 20000, &count);
    EXPECT_EQ(got, want);
    for (const auto& p : got) EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
  }
  // The normals of suriso's lighting: beside a value without data the
  // derivative is one-sided, exact for a linear field; between two such
  // values it is 0.
  Field linear = sample(4, 0, 3, [](double x, double y, double z) { return 2 * x + 3 * y + 5 * z; });
  auto at4 = [](int i, int j, int k) { return (static_cast<size_t>(i) * 4 + j) * 4 + k; };
  linear.w[at4(0, 1, 1)] = NAN;  // before corner 0 of cell (1, 1, 1) along x
  linear.w[at4(1, 1, 0)] = NAN;  // before it along z ...
  linear.w[at4(1, 1, 2)] = NAN;  // ... and after it
  double gx[8], gy[8], gz[8];
  qqisog(linear.x.data(), 4, linear.y.data(), 4, linear.z.data(), 4, linear.w.data(), 1, 1, 1, gx, gy, gz);
  for (int c = 0; c < 8; ++c) {
    EXPECT_DOUBLE_EQ(gx[c], 2) << c;
    EXPECT_DOUBLE_EQ(gy[c], 3) << c;
    // Corner 0, (1, 1, 1), has no value with data on either side along z.
    EXPECT_DOUBLE_EQ(gz[c], c == 0 ? 0.0 : 5.0) << c;
  }
}

// A sphere of radius 0.61 around the box centre: a closed surface (every
// triangle edge shared by two triangles), its vertices on the sphere, and
// its area within 1 % of 4 pi r^2.
TEST_F(IsosurfaceTest, SphereIsClosedAndHasTheSphereArea) {
  open_3d(-1, 1);
  const double r = 0.61;  // r^2 is no grid value: no vertices on grid points
  const Field g = sample(41, -1, 1, [](double x, double y, double z) { return x * x + y * y + z * z; });
  int count = 0;
  auto v = points(g, r * r, 200000, &count);
  ASSERT_GT(count, 3000);
  ASSERT_EQ(count % 3, 0);
  double area = 0;
  std::map<std::pair<std::array<double, 3>, std::array<double, 3>>, int> edges;
  for (int t = 0; t < count / 3; ++t) {
    const auto &a = v[3 * t], &b = v[3 * t + 1], &c = v[3 * t + 2];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    // Neighbouring cells interpolate a shared grid edge from opposite ends,
    // so its vertex may differ in the last bits: compare rounded points.
    auto key = [](std::array<double, 3> p) {
      for (double& c : p) c = std::round(c * 1e9) / 1e9;
      return p;
    };
    for (int k = 0; k < 3; ++k) {
      auto p = key(v[3 * t + k]), q = key(v[3 * t + (k + 1) % 3]);
      if (q < p) std::swap(p, q);
      ++edges[{p, q}];
    }
    for (const auto* p : {&a, &b, &c})
      EXPECT_NEAR(std::sqrt((*p)[0] * (*p)[0] + (*p)[1] * (*p)[1] + (*p)[2] * (*p)[2]), r, 0.01);
  }
  const double want = 4 * M_PI * r * r;
  EXPECT_NEAR(area, want, 0.01 * want);
  int open = 0;
  for (const auto& [e, c] : edges) open += c != 2;
  EXPECT_EQ(open, 0);
}

// The axis box cuts cells: no vertex lies outside it, and a plane w = x
// at level 0.3 inside a box of 0.2..0.8 in y lies on x = 0.3 with y in
// 0.2..0.8 only.
TEST_F(IsosurfaceTest, CellsAreCutAtTheAxisBox) {
  test::install_filling_recorder(ctx);
  nograf();
  graf3d(0, 1, 0, 0.5, 0.2, 0.8, 0.2, 0.2, 0, 1, 0, 0.5);
  const Field g = sample(3, 0, 1, [](double x, double, double) { return x; });
  int count = 0;
  auto v = points(g, 0.3, 3000, &count);
  ASSERT_GT(count, 0);
  double ymin = 1, ymax = 0;
  for (const auto& p : v) {
    EXPECT_NEAR(p[0], 0.3, 1e-12);
    ymin = std::min(ymin, p[1]);
    ymax = std::max(ymax, p[1]);
  }
  EXPECT_NEAR(ymin, 0.2, 1e-12);
  EXPECT_NEAR(ymax, 0.8, 1e-12);
}

// On logarithmic axes the box limits are the user values 10^a and 10^e: a
// grid of 1..1000 on a box of 10..100 gives vertices between 10 and 100,
// not between the exponents 1 and 2.
TEST_F(IsosurfaceTest, LogarithmicAxesCutAtTheUserValuesOfTheLimits) {
  test::install_filling_recorder(ctx);
  nograf();
  axsscl("LOG", "XYZ");
  graf3d(1, 2, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1);
  ASSERT_EQ(ctx->core.nlevel, 3);
  Field g;
  g.n = 4;
  g.x = g.y = g.z = {1, 10, 100, 1000};
  for (double x : g.x)
    for (double y : g.y)
      for (double z : g.z) g.w.push_back(x + 0 * y * z);
  int count = 0;
  auto v = points(g, 30.0, 3000, &count);
  ASSERT_GT(count, 0);
  for (const auto& p : v) {
    EXPECT_NEAR(p[0], 30.0, 1e-9);
    for (int a = 1; a < 3; ++a) {
      EXPECT_GE(p[a], 10.0 - 1e-9);
      EXPECT_LE(p[a], 100.0 + 1e-9);
    }
  }
  double lo = 1e9, hi = 0;
  for (const auto& p : v) lo = std::min(lo, p[1]), hi = std::max(hi, p[1]);
  EXPECT_NEAR(lo, 10.0, 1e-9);
  EXPECT_NEAR(hi, 100.0, 1e-9);
}

TEST_F(IsosurfaceTest, SurisoSidesAndCulling) {
  open_3d(-1, 1);
  const Field g = sample(9, -1, 1, [](double x, double y, double z) { return x * x + y * y + z * z; });
  auto fills = [&](const char* visible, const char* cull) {
    survis(visible);
    shdmod(cull, "CULL");
    test::recorded_fills().clear();
    suriso(g.x.data(), g.n, g.y.data(), g.n, g.z.data(), g.n, g.w.data(), 0.49);
    qqflsh(ctx);
    return test::recorded_fills().size();
  };
  int count = 0;
  points(g, 0.49, 100000, &count);
  const size_t all = static_cast<size_t>(count / 3);
  ASSERT_GT(all, 20u);
  const size_t top = fills("TOP", "OFF"), both = fills("BOTH", "OFF"), bottom = fills("BOTT", "OFF");
  EXPECT_EQ(top, all);
  EXPECT_EQ(bottom, all);
  EXPECT_EQ(both, 2 * all);
  // Culling on: of a closed surface about half of the front side shows and
  // the back side the rest, together one of each triangle.
  const size_t top_culled = fills("TOP", "ON"), both_culled = fills("BOTH", "ON");
  EXPECT_GT(top_culled, all / 4);
  EXPECT_LT(top_culled, 3 * all / 4);
  EXPECT_EQ(both_culled, all);
  // The settings are as before.
  EXPECT_EQ(ctx->g3d.nmshcl, -1);
  EXPECT_EQ(ctx->core.nnoflp, 0);
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
}

TEST_F(IsosurfaceTest, SurisoMeshLinesAndRefusals) {
  open_3d(-1, 1);
  const Field g = sample(5, -1, 1, [](double x, double y, double z) { return x * x + y * y + z * z; });
  survis("TOP");
  shdmod("OFF", "CULL");
  surmsh("LINE");
  const std::string lines = output_of([&] {
    suriso(g.x.data(), g.n, g.y.data(), g.n, g.z.data(), g.n, g.w.data(), 0.49);
  });
  EXPECT_NE(lines.find("D "), std::string::npos);
  test::recorded_fills().clear();
  surmsh("OFF");
  endgrf();
  capture();
  suriso(g.x.data(), g.n, g.y.data(), g.n, g.z.data(), g.n, g.w.data(), 0.49);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning"), std::string::npos);
  EXPECT_TRUE(test::recorded_fills().empty());
}

}  // namespace
}  // namespace talvek
