// Shaded surfaces, shaded triangles and vertex arrays on an output that
// fills polygons itself: the cell colours of the colour scale, the order
// and attributes of the two sides, the cells of parametric walks, the
// settings restored afterwards, triangles out of range, and the primitives
// that the vertex-array modes assemble.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/patterns.h"
#include "graph3d/graph3d.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

class ShadedSurfaceTest : public test::RecordingTest {
 protected:
  void open_3d() {
    test::install_filling_recorder(ctx);
    view3d(-4.0, -7.0, 6.0, "ABS");
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 3);
  }
  std::vector<int> fills_of(const std::function<void()>& draw) {
    qqflsh(ctx);
    test::recorded_fills().clear();
    draw();
    qqflsh(ctx);
    std::vector<int> out;
    for (const auto& f : test::recorded_fills()) out.push_back(f.colour);
    test::recorded_fills().clear();
    return out;
  }
};

const double kX[3] = {1.0, 5.0, 9.0};
const double kY[3] = {2.0, 6.0, 8.0};
// z[i][j]: every cell has its own mean.
const double kZ[9] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.5};

TEST_F(ShadedSurfaceTest, UnlitFlatCellsTakeTheScaleColourOfTheirMeanValue) {
  open_3d();
  shdmod("OFF", "CULL");
  survis("TOP");
  dbfmod("OFF");  // cells drawn in the order of the renderer
  const auto fills = fills_of([] { surshd(kX, 3, kY, 3, kZ); });
  ASSERT_EQ(fills.size(), 8u);  // two triangles per cell
  // The colour range is the Z axis, 0..10.
  std::vector<int> want;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const double mean =
          (kZ[i * 3 + j] + kZ[(i + 1) * 3 + j] + kZ[(i + 1) * 3 + j + 1] + kZ[i * 3 + j + 1]) / 4;
      const int c = qqzclr(ctx, mean);
      want.push_back(c);
      want.push_back(c);
    }
  EXPECT_EQ(fills, want);
}

TEST_F(ShadedSurfaceTest, ColourRangeComesFromZscaleOrFromTheSecondMatrix) {
  open_3d();
  zscale(-5.0, 20.0);
  surshd(kX, 3, kY, 3, kZ);
  EXPECT_DOUBLE_EQ(ctx->axes.xzbar[0], -5.0);
  EXPECT_DOUBLE_EQ(ctx->axes.xzbar[1], 20.0);
  ctx->g3d.nzscal = 0;
  const double w[9] = {3, 1, 4, 1, 5, 9, 2, 6, 5};
  surshc(kX, 3, kY, 3, kZ, w);
  EXPECT_DOUBLE_EQ(ctx->axes.xzbar[0], 1.0);
  EXPECT_DOUBLE_EQ(ctx->axes.xzbar[1], 9.0);
}

TEST_F(ShadedSurfaceTest, BottomSideFirstWithTheBottomColour) {
  open_3d();
  shdmod("OFF", "CULL");
  shdmod("OFF", "ZSCA");
  surclr(10, 20);
  dbfmod("OFF");
  struct Case {
    const char* vis;
    std::vector<int> want;
  };
  const std::vector<Case> cases = {{"TOP", std::vector<int>(8, 10)},
                                   {"BOTT", std::vector<int>(8, 20)},
                                   {"BOTH", {20, 20, 20, 20, 20, 20, 20, 20, 10, 10, 10, 10, 10, 10, 10, 10}},
                                   {"AUTO", {20, 20, 20, 20, 20, 20, 20, 20, 10, 10, 10, 10, 10, 10, 10, 10}}};
  for (const Case& c : cases) {
    survis(c.vis);
    EXPECT_EQ(fills_of([] { surshd(kX, 3, kY, 3, kZ); }), c.want) << c.vis;
    EXPECT_EQ(ctx->g3d.nsurcc[0], 10) << "the side colours are swapped back";
  }
}

TEST_F(ShadedSurfaceTest, CullingKeepsTheSideThatFacesTheViewer) {
  open_3d();
  dbfmod("OFF");
  shdmod("OFF", "ZSCA");
  surclr(10, 20);
  // Seen from above: the top side only; with FRON the bottom side only.
  shdmod("ON", "CULL");
  EXPECT_EQ(fills_of([] { surshd(kX, 3, kY, 3, kZ); }), std::vector<int>(8, 10));
  shdmod("FRON", "CULL");
  EXPECT_EQ(fills_of([] { surshd(kX, 3, kY, 3, kZ); }), std::vector<int>(8, 20));
}

TEST_F(ShadedSurfaceTest, SettingsAreRestored) {
  open_3d();
  light("ON");
  mshclr(-1);
  setclr(77);
  shdpat(3);
  const double diffuse[3] = {ctx->g3d.shd.xmtdff[0], ctx->g3d.shd.xmtdff[1], ctx->g3d.shd.xmtdff[2]};
  surmsh("ON");
  surshd(kX, 3, kY, 3, kZ);
  EXPECT_EQ(ctx->draw.nclr, 77);
  EXPECT_EQ(ctx->draw.npat, 3);
  EXPECT_EQ(ctx->g3d.nmshcl, -1);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(ctx->g3d.shd.xmtdff[k], diffuse[k]);
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0) << "the own depth list is closed";
}

TEST_F(ShadedSurfaceTest, MeshModesLineAndPointDrawNoFills) {
  open_3d();
  for (const char* mode : {"LINE", "POIN"}) {
    surmsh(mode);
    std::vector<int> fills;
    const std::string ops = output_of([&] { fills = fills_of([] { surshd(kX, 3, kY, 3, kZ); }); });
    EXPECT_TRUE(fills.empty()) << mode;
    EXPECT_NE(ops.find("D "), std::string::npos) << mode << ": lines drawn";
  }
}

// Missing data: a cell with a corner whose value is not finite (z, or the
// colour value of surshc) has no data and leaves a hole; every other cell
// gives the same facets as without it, unlit or lit, and in the mesh mode
// LINE the same outlines.
TEST_F(ShadedSurfaceTest, CellsWithMissingDataLeaveAHole) {
  open_3d();
  shdmod("OFF", "CULL");
  survis("TOP");
  dbfmod("OFF");  // cells drawn in the order of the renderer
  const int n = 6, m = 5;
  std::vector<double> x(n), y(m), z, w;
  for (int i = 0; i < n; ++i) x[i] = 1 + 1.6 * i;
  for (int j = 0; j < m; ++j) y[j] = 1 + 2.0 * j;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      z.push_back(2 + std::sin(0.7 * x[i]) * std::cos(0.5 * y[j]) + 0.3 * x[i]);
      w.push_back(0.2 * i - 0.1 * j);
    }
  auto facets = [&](const std::function<void()>& draw) {
    qqflsh(ctx);
    test::recorded_fills().clear();
    test::recorded().clear();
    draw();
    qqflsh(ctx);
    auto out = test::recorded_fills();
    test::recorded_fills().clear();
    return out;
  };
  auto same = [](const test::RecordedFill& a, const test::RecordedFill& b) {
    return a.colour == b.colour && a.points == b.points;
  };
  struct Hole {
    const char* name;
    int i0, i1, j0, j1;
    double value;
    bool colour_matrix;  // the missing values are in w, not in z
  };
  const Hole holes[] = {{"block", 1, 2, 1, 2, NAN, false},     {"row", 0, n - 1, 2, 2, NAN, false},
                        {"single", 3, 3, 3, 3, NAN, false},    {"+Inf", 2, 2, 4, 4, HUGE_VAL, false},
                        {"-Inf", 0, 0, 0, 0, -HUGE_VAL, false}, {"colour value", 3, 3, 1, 1, NAN, true}};
  for (const bool lit : {false, true}) {
    light(lit ? "ON" : "OFF");
    const auto whole = facets([&] { surshc(x.data(), n, y.data(), m, z.data(), w.data()); });
    ASSERT_EQ(whole.size(), 2u * (n - 1) * (m - 1));  // two triangles per cell
    for (const Hole& h : holes) {
      SCOPED_TRACE(std::string(h.name) + (lit ? ", lit" : ""));
      std::vector<double> hz = z, hw = w;
      for (int i = h.i0; i <= h.i1; ++i)
        for (int j = h.j0; j <= h.j1; ++j) (h.colour_matrix ? hw : hz)[i * m + j] = h.value;
      std::vector<test::RecordedFill> want;
      for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < m; ++j) {
          const bool hole = i + 1 >= h.i0 && i <= h.i1 && j + 1 >= h.j0 && j <= h.j1;
          const size_t k = 2 * (static_cast<size_t>(i) * (m - 1) + j);
          if (!hole) want.insert(want.end(), whole.begin() + k, whole.begin() + k + 2);
        }
      const auto got = facets([&] { surshc(x.data(), n, y.data(), m, hz.data(), hw.data()); });
      ASSERT_EQ(got.size(), want.size());
      for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(same(got[k], want[k])) << "facet " << k;
      if (!h.colour_matrix) {
        // surshd takes its colours from z: the same cells are left out.
        const auto by_z = facets([&] { surshd(x.data(), n, y.data(), m, hz.data()); });
        EXPECT_EQ(by_z.size(), want.size());
      }
    }
  }
  light("OFF");
  // Mesh mode LINE: the outlines of the cells with data only.
  surmsh("LINE");
  std::vector<double> hz = z;
  hz[2 * m + 2] = NAN;  // the corner of four cells
  const auto outlines = lines_of([&] { surshd(x.data(), n, y.data(), m, hz.data()); });
  const auto all = lines_of([&] { surshd(x.data(), n, y.data(), m, z.data()); });
  EXPECT_EQ(all.size(), static_cast<size_t>((n - 1) * (m - 1)));
  EXPECT_EQ(outlines.size(), all.size() - 4);
  surmsh("OFF");
}

TEST_F(ShadedSurfaceTest, TrianglesOutOfRangeAreSkipped) {
  open_3d();
  shdmod("OFF", "CULL");
  survis("TOP");
  const double x[3] = {1, 9, 5}, y[3] = {1, 1, 9}, z[3] = {5, 5, 5};
  const int i1[5] = {1, 0, 1, -2147483647 - 1, 1}, i2[5] = {2, 2, 4, 2, 2}, i3[5] = {3, 3, 3, 3, 2147483647};
  EXPECT_EQ(fills_of([&] { surtri(x, y, z, 3, i1, i2, i3, 5); }).size(), 1u);
}

TEST_F(ShadedSurfaceTest, ParametricWalks) {
  open_3d();
  shdmod("OFF", "CULL");
  survis("TOP");
  auto plane = +[](double u, double v, int k) { return k == 1 ? 1 + 5 * u : k == 2 ? 1 + 5 * v : 5.0; };
  struct Case {
    double u0, u1, du, v0, v1, dv;
    size_t triangles;
  };
  // u includes a cell that starts half a step below its limit, v not.
  const Case cases[] = {
      {0, 1, 0.25, 0, 1, 0.25, 4 * 4 * 2},
      {1, 0, -0.25, 1, 0, -0.25, 4 * 4 * 2},
      {0, 1.25, 0.5, 0, 1.25, 0.5, 3 * 2 * 2},
      {0, 1, 0.5, 0.5, 0.5, -0.5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fills_of([&] { surfcp(plane, c.u0, c.u1, c.du, c.v0, c.v1, c.dv); }).size(), c.triangles)
        << c.u0 << " " << c.u1 << " " << c.du;
  capture();
  for (const Case& c : {Case{0, 1, 0, 0, 1, 0.5, 0}, Case{0, 1, -0.5, 0, 1, 0.5, 0}, Case{1, 0, 0.5, 0, 1, 0.5, 0},
                        Case{0, 1, 0.5, 0, 1, NAN, 0}, Case{0, 1, 1e-300, 0, 1, 0.5, 0},
                        Case{0, 1, 0.5, 0, INFINITY, 0.5, 0}})
    EXPECT_TRUE(fills_of([&] { surfcp(plane, c.u0, c.u1, c.du, c.v0, c.v1, c.dv); }).empty());
  const std::string out = captured();
  size_t warnings = 0;
  for (size_t p = out.find("Warning 2"); p != std::string::npos; p = out.find("Warning 2", p + 1)) ++warnings;
  EXPECT_EQ(warnings, 6u) << out;
}

TEST_F(ShadedSurfaceTest, VertexArrayModesAssembleTheirPrimitives) {
  open_3d();
  shdmod("OFF", "CULL");
  const double x[7] = {1, 2, 3, 4, 5, 6, 7}, y[7] = {1, 4, 1.5, 5, 2, 6, 1}, z[7] = {3, 5, 4, 6, 3, 7, 5};
  struct Case {
    const char* mode;
    int n;
    size_t triangles;
  };
  // Quadrilaterals fill as two triangles.
  const Case cases[] = {{"TRIA", 7, 2}, {"QUAD", 7, 2}, {"QSTR", 5, 2}, {"QSTR", 6, 4},
                        {"TSTR", 5, 3}, {"POLY", 5, 3}, {"TRIA", 2, 0}, {"TSTR", 2, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(fills_of([&] { vtx3d(x, y, z, c.n, c.mode); }).size(), c.triangles) << c.mode << " " << c.n;
}

TEST_F(ShadedSurfaceTest, VertexArraysDrawTheTopSideUnlessBothAreAsked) {
  open_3d();
  shdmod("OFF", "CULL");
  shdmod("OFF", "ZSCA");
  const double x[3] = {1, 9, 5}, y[3] = {1, 1, 9}, z[3] = {5, 5, 5};
  struct Case {
    const char* vis;
    size_t triangles;
  };
  for (const Case c : {Case{"AUTO", 1}, Case{"TOP", 1}, Case{"BOTT", 1}, Case{"BOTH", 2}}) {
    survis(c.vis);
    EXPECT_EQ(fills_of([&] { vtx3d(x, y, z, 3, "TRIA"); }).size(), c.triangles) << c.vis;
  }
}

TEST_F(ShadedSurfaceTest, ClosedPolylineEndsAtItsFirstVertex) {
  open_3d();
  std::vector<double> x(101), y(101), z(101, 5.0);
  for (int i = 0; i < 101; ++i) {
    x[i] = 5 + 4 * std::cos(i * 0.05);
    y[i] = 5 + 4 * std::sin(i * 0.05);
  }
  const auto lines = lines_of([&] { vtx3d(x.data(), y.data(), z.data(), 101, "PLIN"); });
  ASSERT_FALSE(lines.empty());
  size_t points = 0;
  for (const auto& l : lines) points += l.size();
  EXPECT_EQ(lines.size(), 1u) << "one unbroken line";
  EXPECT_EQ(points, 102u);
  EXPECT_NEAR(lines.front().front().first, lines.back().back().first, 1e-6);
  EXPECT_NEAR(lines.front().front().second, lines.back().back().second, 1e-6);
}

TEST_F(ShadedSurfaceTest, TrianglesNeedTheirLevelAndDevice) {
  capture();
  const double x[3] = {1, 2, 3}, y[3] = {1, 2, 1}, z[3] = {1, 1, 1};
  const int c[3] = {1, 2, 3};
  tria3d(x, y, z);  // level 1: warning 3
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
  tria3d(x, y, z);  // level 3 but no graf3d: warning 35
  triflc(x, y, c, 3);  // the recorder has no pixels: warning 40
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3:"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 35"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 40"), std::string::npos) << out;
  EXPECT_EQ(ctx->g3d.nzbfon, 0);
  EXPECT_EQ(ctx->g3d.ntrifc, 0);
}

}  // namespace
}  // namespace talvek
