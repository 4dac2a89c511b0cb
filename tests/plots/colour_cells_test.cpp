// Colour-coded cell plots: the cells of crvmat (one per grid point, the
// bilinear sub-cells and their colours, the exact rectangles of autres
// with both counts 0, symbols, the mesh, the settings left as found), the
// flat quadrilaterals and triangles of crvqdr and crvtri, their smooth
// colour numbers on the raster picture against the bilinear values, the
// rows and columns of curvx3 and curvy3, cross, and the checks.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "graph3d/graph3d.h"
#include "support/raster_picture.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

class ColourCellsTest : public test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    test::install_filling_recorder(ctx, 1);
    nograf();
    graf3(0, 10, 0, 1, 0, 10, 0, 1, 0, 4, 0, 1);
    // Cells large enough that those on the border of the axis area keep
    // a part inside its clipping.
    setres(20, 20);
    clear();
  }
  void clear() {
    qqflsh(ctx);
    test::recorded_fills().clear();
    test::recorded_rects().clear();
    test::recorded().clear();
  }
  // Plot position (origin added) of a user point.
  std::pair<double, double> at(double x, double y) {
    double u, v;
    qqpos2(ctx, x, y, &u, &v);
    return {u + ctx->core.nxorg, v + ctx->core.nyorg};
  }
  // The lines that one drawing step sends, each from its move.
  template <typename Draw>
  std::vector<std::vector<std::pair<double, double>>> mesh_of(Draw draw) {
    clear();
    draw();
    qqflsh(ctx);
    return test::recorded_polylines();
  }
  // The cells drawn: rectangles, and the polygons of rectangles that the
  // clipping to the axis area cut, as their bounding boxes.
  std::vector<test::RecordedRect> cells() {
    qqflsh(ctx);
    std::vector<test::RecordedRect> out = test::recorded_rects();
    for (const auto& f : test::recorded_fills()) {
      test::RecordedRect r{1e30, 1e30, -1e30, -1e30, f.colour};
      for (const auto& p : f.points) {
        r.x1 = std::min(r.x1, p.first), r.x2 = std::max(r.x2, p.first);
        r.y1 = std::min(r.y1, p.second), r.y2 = std::max(r.y2, p.second);
      }
      out.push_back(r);
    }
    return out;
  }
  // Of the cells that hold the plot point p, the one drawn last (the one
  // that shows there).
  std::optional<test::RecordedRect> rect_at(std::pair<double, double> p) {
    std::optional<test::RecordedRect> found;
    for (const auto& r : cells())
      if (p.first >= r.x1 - 1.5 && p.first <= r.x2 + 1.5 && p.second >= r.y1 - 1.5 && p.second <= r.y2 + 1.5) found = r;
    return found;
  }
};

// The matrix z(i, j) = i + 2 j on a 3 x 2 grid over the axis range 0..10.
const double kZ[6] = {0, 2, 1, 3, 2, 4};

TEST_F(ColourCellsTest, OneCellPerGridPointAtItsColour) {
  crvmat(kZ, 3, 2, 1, 1);
  qqflsh(ctx);
  ASSERT_EQ(cells().size(), 6u);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      const auto r = rect_at(at(i * 5.0, j * 10.0));
      ASSERT_TRUE(r) << i << "," << j;
      EXPECT_EQ(r->colour, qqzclr(ctx, kZ[i * 2 + j]));
    }
}

// Sub-cells: every point of the refined grid, the last row and column
// included, takes the bilinear value of its cell.
TEST_F(ColourCellsTest, SubCellsTakeBilinearValues) {
  const int ix = 4, iy = 3;
  crvmat(kZ, 3, 2, ix, iy);
  qqflsh(ctx);
  const int cols = 2 * ix + 1, rows = 1 * iy + 1;
  EXPECT_EQ(cells().size(), static_cast<size_t>(cols * rows));
  for (int a = 0; a < cols; ++a)
    for (int b = 0; b < rows; ++b) {
      const double x = a * 5.0 / ix, y = b * 10.0 / iy;
      // z = i + 2 j is bilinear itself: its value at (x, y) in grid units.
      const double value = x / 5.0 + 2 * (y / 10.0);
      const auto r = rect_at(at(x, y));
      ASSERT_TRUE(r) << a << "," << b;
      EXPECT_EQ(r->colour, qqzclr(ctx, value)) << a << "," << b << " value " << value;
    }
}

TEST_F(ColourCellsTest, ExactRectanglesCoverTheAxisRange) {
  autres(0, 0);
  crvmat(kZ, 3, 2, 2, 2);
  qqflsh(ctx);
  ASSERT_EQ(cells().size(), 2u * 2 * 1 * 2);
  double area = 0, x1 = 1e9, x2 = -1e9, y1 = 1e9, y2 = -1e9;
  for (const auto& r : cells()) {
    area += (r.x2 - r.x1) * (r.y2 - r.y1);
    x1 = std::min(x1, r.x1), x2 = std::max(x2, r.x2), y1 = std::min(y1, r.y1), y2 = std::max(y2, r.y2);
  }
  const auto lo = at(0, 0), hi = at(10, 10);
  EXPECT_NEAR(x1, lo.first, 1.5);
  EXPECT_NEAR(x2, hi.first, 1.5);
  EXPECT_NEAR(y1, hi.second, 1.5);
  EXPECT_NEAR(y2, lo.second, 1.5);
  EXPECT_NEAR(area, (x2 - x1) * (y2 - y1), 0.01 * area);
  // The lower-left sub-rectangle has the value of its lower-left corner.
  const auto r = rect_at({(lo.first + at(2.5, 0).first) / 2, (lo.second + at(0, 5).second) / 2});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->colour, qqzclr(ctx, 0.0));
}

TEST_F(ColourCellsTest, SymbolsIgnoreTheSubCells) {
  // An output that takes whole symbols shows where each one goes and in
  // which colour.
  test::install_shape_recorder(ctx, 1);
  clear();
  // The grid over 2..8 (sursze), so that every symbol lies inside the
  // clipping of the axis area and goes to the output whole.
  sursze(2, 8, 2, 8);
  shdmod("SYMB", "CURV");
  const int start = ctx->draw.nclr;
  crvmat(kZ, 3, 2, 5, 5);
  qqflsh(ctx);
  shdmod("RECT", "CURV");
  EXPECT_TRUE(cells().empty());
  // One symbol on each grid point, none on the points of the sub-cells,
  // each in the colour of its value; the colour of the start comes back.
  const auto& shapes = test::recorded_shapes();
  ASSERT_EQ(shapes.size(), 6u);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      const test::RecordedShape& s = shapes[i * 2 + j];
      EXPECT_EQ(s.kind, 'S');
      const auto p = at(2 + i * 3.0, 2 + j * 6.0);
      ASSERT_FALSE(s.points.empty());
      EXPECT_NEAR(s.points[0].first, p.first, 1.0) << i << "," << j;
      EXPECT_NEAR(s.points[0].second, p.second, 1.0) << i << "," << j;
      EXPECT_EQ(s.colour, qqzclr(ctx, kZ[i * 2 + j])) << i << "," << j;
    }
  EXPECT_EQ(ctx->draw.nclr, start);
}

TEST_F(ColourCellsTest, MeshOnlyAndMeshAlongCellEdges) {
  // The grid over 2..8 (sursze), away from the clipped border.
  sursze(2, 8, 2, 8);
  // Cells centred on the points: the mesh runs along their edges, one
  // more line each way, shifted by half a cell; ONLY draws no cells.
  surmsh("ONLY");
  auto lines = mesh_of([&] { crvmat(kZ, 3, 2, 1, 1); });
  EXPECT_TRUE(cells().empty());
  ASSERT_EQ(lines.size(), 7u);
  const double hx = ctx->axes.nres[0] / 2.0, hy = ctx->axes.nres[1] / 2.0;
  EXPECT_NEAR(lines[0][0].first, at(2, 2).first - hx, 0.01);
  EXPECT_NEAR(lines[0][0].second, at(2, 2).second + hy, 0.01);
  EXPECT_NEAR(lines[0].back().second, at(2, 8).second - hy, 0.01);
  EXPECT_NEAR(lines[3][0].first, at(8, 2).first + hx, 0.01);
  EXPECT_NEAR(lines[6][0].second, at(2, 8).second - hy, 0.01);
  // Symbols: the mesh passes through the grid points, with the cells.
  surmsh("ON");
  shdmod("SYMB", "CURV");
  lines = mesh_of([&] { crvmat(kZ, 3, 2, 1, 1); });
  shdmod("RECT", "CURV");
  std::vector<std::vector<std::pair<double, double>>> mesh;
  for (const auto& l : lines)
    if (l.size() >= 2 && std::fabs(l[0].first - at(2, 2).first) < 0.01 && std::fabs(l[0].second - at(2, 2).second) < 0.01)
      mesh.push_back(l);
  // The vertical and the horizontal line through the first point.
  EXPECT_EQ(mesh.size(), 2u);
  surmsh("OFF");
}

// Missing data in crvmat (values that are not finite): a cell centred on a
// point is left out when its value is interpolated from such a value with
// a weight that is not 0, that is when the point lies nearer to a point
// without data than one grid step in x and in y; an exact rectangle
// (autres 0, 0) when its grid cell has a corner without data. Every other
// cell is drawn as for the matrix without the missing data, in the same
// order; symbols are left out at the points without data.
TEST_F(ColourCellsTest, MissingValuesLeaveTheirCellsOut) {
  sursze(1, 9, 1, 9);  // no cell is cut by the clipping
  const int n = 6, m = 5;
  const double dx = 8.0 / (n - 1), dy = 8.0 / (m - 1);
  std::vector<double> z;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) z.push_back(0.5 * i + 0.25 * j);
  struct Hole {
    const char* name;
    int i0, i1, j0, j1;
    double value;
  };
  const Hole holes[] = {{"block", 1, 2, 1, 2, NAN}, {"row", 0, n - 1, 3, 3, NAN}, {"single", 3, 3, 2, 2, NAN},
                        {"+Inf", 5, 5, 4, 4, HUGE_VAL}, {"-Inf", 0, 0, 1, 1, -HUGE_VAL}};
  struct Mode {
    const char* name;
    int ix, iy;
    bool rectangles;
  };
  const auto step = at(1 + dx, 1 + dy), origin = at(1, 1);
  const double sx = std::fabs(step.first - origin.first), sy = std::fabs(step.second - origin.second);
  for (const Mode mode : {Mode{"one cell per point", 1, 1, false}, Mode{"sub-cells", 2, 3, false},
                          Mode{"exact rectangles", 2, 2, true}}) {
    if (mode.rectangles)
      autres(0, 0);
    else
      setres(20, 20);
    clear();
    crvmat(z.data(), n, m, mode.ix, mode.iy);
    const auto whole = cells();
    for (const Hole& h : holes) {
      SCOPED_TRACE(std::string(mode.name) + ", " + h.name);
      std::vector<double> holed = z;
      std::vector<std::pair<double, double>> missing;
      for (int i = h.i0; i <= h.i1; ++i)
        for (int j = h.j0; j <= h.j1; ++j) {
          holed[i * m + j] = h.value;
          missing.push_back(at(1 + i * dx, 1 + j * dy));
        }
      auto near_missing = [&](const test::RecordedRect& r) {
        const double cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
        for (const auto& p : missing)
          if (std::fabs(cx - p.first) < sx - 0.5 && std::fabs(cy - p.second) < sy - 0.5) return true;
        return false;
      };
      std::vector<test::RecordedRect> want;
      for (const auto& r : whole)
        if (!near_missing(r)) want.push_back(r);
      clear();
      crvmat(holed.data(), n, m, mode.ix, mode.iy);
      const auto got = cells();
      ASSERT_LT(got.size(), whole.size());
      ASSERT_EQ(got.size(), want.size());
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].colour, want[k].colour) << k;
        EXPECT_EQ(got[k].x1, want[k].x1) << k;
        EXPECT_EQ(got[k].y1, want[k].y1) << k;
        EXPECT_EQ(got[k].x2, want[k].x2) << k;
        EXPECT_EQ(got[k].y2, want[k].y2) << k;
      }
    }
  }
  // Symbols: one colour per point with data, then the colour of the start.
  setres(20, 20);
  shdmod("SYMB", "CURV");
  std::vector<double> holed = z;
  holed[7] = NAN;
  holed[12] = HUGE_VAL;
  clear();
  crvmat(holed.data(), n, m, 1, 1);
  qqflsh(ctx);
  int colours = 0;
  for (const auto& op : test::recorded())
    if (op.op == -1) ++colours;
  EXPECT_EQ(colours, n * m - 2 + 1);
  shdmod("RECT", "CURV");
}

// crvqdr and crvtri: a quadrilateral or triangle with a corner whose value
// or place is not finite has no data; it is neither filled nor outlined,
// and the others are drawn as without it.
TEST_F(ColourCellsTest, CellsWithMissingDataAreNeitherFilledNorOutlined) {
  const double x[8] = {1, 3, 3, 1, 5, 8, 8, 5}, y[8] = {1, 1, 3, 3, 5, 5, 8, 8};
  const double z[8] = {0, 1, 2, 1, 4, 4, 4, 4};
  const int i1[2] = {1, 5}, i2[2] = {2, 6}, i3[2] = {3, 7};
  surmsh("ON");
  for (const double missing : {static_cast<double>(NAN), HUGE_VAL, -HUGE_VAL}) {
    for (const bool place : {false, true}) {
      SCOPED_TRACE(std::to_string(missing) + (place ? " place" : " value"));
      double hx[8], hz[8];
      std::copy(x, x + 8, hx);
      std::copy(z, z + 8, hz);
      (place ? hx : hz)[2] = missing;  // a corner of the first cell
      for (const bool triangles : {false, true}) {
        clear();
        const auto lines = lines_of([&] {
          if (triangles)
            crvtri(hx, y, hz, 8, i1, i2, i3, 2);
          else
            crvqdr(hx, y, hz, 8);
        });
        const auto fills = test::recorded_fills();
        ASSERT_EQ(fills.size(), triangles ? 1u : 2u);
        for (const auto& f : fills) {
          EXPECT_EQ(f.colour, qqzclr(ctx, 4.0));
          for (const auto& p : f.points) EXPECT_GE(p.first, at(5, 5).first - 0.5);
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].size(), triangles ? 4u : 5u);
        for (const auto& p : lines[0]) EXPECT_GE(p.first, at(5, 5).first - 0.5);
      }
    }
  }
  surmsh("OFF");
}

TEST_F(ColourCellsTest, LogFlagsAndDataRangeLeftAsFound) {
  endgrf();
  axsscl("LOG", "X");
  graf3(0, 2, 0, 1, 0, 10, 0, 1, 0, 4, 0, 1);
  autres(-3, -2);
  const int log = ctx->axes.axis[0].lent.nlog;
  const double lo = ctx->axes.xvalrg[0][0], hi = ctx->axes.xvalrg[0][1];
  crvmat(kZ, 3, 2, 1, 1);
  EXPECT_EQ(ctx->axes.axis[0].lent.nlog, log);
  EXPECT_EQ(ctx->axes.xvalrg[0][0], lo);
  EXPECT_EQ(ctx->axes.xvalrg[0][1], hi);
  EXPECT_EQ(log, 1);
  qqflsh(ctx);
  EXPECT_EQ(cells().size(), 6u);
}

TEST_F(ColourCellsTest, MatrixChecks) {
  struct Case {
    int n, m, ix, iy;
    const char* value;
  };
  const Case cases[] = {{1, 2, 1, 1, "( 1)"}, {2, 0, 1, 1, "( 0)"}, {2, 2, 0, 1, "( 0)"},
                        {2, 2, 1, -5, "( -5)"}, {2, 2, 2147483647, 1, "2147483647"}};
  for (const Case& c : cases) {
    capture();
    crvmat(kZ, c.n, c.m, c.ix, c.iy);
    const std::string out = captured();
    EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
    EXPECT_NE(out.find(c.value), std::string::npos) << out;
  }
  EXPECT_TRUE(cells().empty());
}

TEST_F(ColourCellsTest, RoutinesRefuseOtherAxisSystems) {
  const double a[4] = {1, 2, 3, 4};
  const int t[1] = {1};
  endgrf();
  graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
  capture();
  crvmat(kZ, 3, 2, 1, 1);
  crvqdr(a, a, a, 4);
  crvtri(a, a, a, 4, t, t, t, 1);
  curvx3(a, 1, a, 4);
  curvy3(1, a, a, 4);
  std::string out = captured();
  size_t count = 0;
  for (size_t p = out.find("Warning 35"); p != std::string::npos; p = out.find("Warning 35", p + 1)) ++count;
  EXPECT_EQ(count, 5u) << out;
  endgrf();
  graf(0, 10, 0, 1, 0, 10, 0, 1);
  capture();
  crvmat(kZ, 3, 2, 1, 1);
  out = captured();
  EXPECT_NE(out.find("Warning 3"), std::string::npos) << out;
}

// Flat quadrilaterals: two triangles (p0, p1, p2), (p0, p3, p2) in the
// colour of the mean; the points after the last whole quadrilateral are
// ignored.
TEST_F(ColourCellsTest, FlatQuadrilateralsAndTriangles) {
  const double x[9] = {1, 3, 3, 1, 5, 8, 8, 5, 9}, y[9] = {1, 1, 3, 3, 5, 5, 8, 8, 9};
  const double z[9] = {0, 1, 2, 1, 4, 4, 4, 4, 0};
  crvqdr(x, y, z, 9);
  qqflsh(ctx);
  const auto& fills = test::recorded_fills();
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0].colour, qqzclr(ctx, 1.0));
  EXPECT_EQ(fills[1].colour, qqzclr(ctx, 1.0));
  EXPECT_EQ(fills[2].colour, qqzclr(ctx, 4.0));
  auto near = [](std::pair<double, double> a, std::pair<double, double> b) {
    return std::fabs(a.first - b.first) < 0.5 && std::fabs(a.second - b.second) < 0.5;
  };
  ASSERT_EQ(fills[1].points.size(), 3u);
  EXPECT_TRUE(near(fills[1].points[0], at(1, 1)));
  EXPECT_TRUE(near(fills[1].points[1], at(1, 3)));
  EXPECT_TRUE(near(fills[1].points[2], at(3, 3)));
  clear();
  // Triangles: 1-based corners; a triangle with a bad corner is skipped
  // after warning 2.
  const int i1[3] = {1, 2, 1}, i2[3] = {2, 3, 9}, i3[3] = {3, 4, 2};
  capture();
  crvtri(x, y, z, 4, i1, i2, i3, 3);
  const std::string out = captured();
  qqflsh(ctx);
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  ASSERT_EQ(test::recorded_fills().size(), 2u);
  EXPECT_EQ(test::recorded_fills()[0].colour, qqzclr(ctx, 1.0));
  EXPECT_EQ(test::recorded_fills()[1].colour, qqzclr(ctx, 4.0 / 3));
  // The outlines of surmsh ON; ONLY draws them alone.
  surmsh("ONLY");
  clear();
  const auto lines = lines_of([&] { crvqdr(x, y, z, 8); });
  EXPECT_TRUE(test::recorded_fills().empty());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 5u);
  surmsh("OFF");
}

TEST_F(ColourCellsTest, SmoothShadingNeedsPixels) {
  shdmod("SMOO", "SURF");
  const double x[4] = {1, 3, 3, 1}, y[4] = {1, 1, 3, 3}, z[4] = {0, 1, 2, 1};
  capture();
  crvqdr(x, y, z, 4);
  EXPECT_NE(captured().find("Warning 40"), std::string::npos);
  qqflsh(ctx);
  EXPECT_TRUE(test::recorded_fills().empty());
  shdmod("FLAT", "SURF");
}

TEST_F(ColourCellsTest, RowsColumnsAndCross) {
  setres(10, 20);
  const double x[3] = {1, 4, 7}, z[3] = {0, 2, 4};
  curvx3(x, 5, z, 3);
  qqflsh(ctx);
  ASSERT_EQ(cells().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto r = rect_at(at(x[i], 5));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->colour, qqzclr(ctx, z[i]));
    EXPECT_NEAR(r->x2 - r->x1, 10, 1.0);
    EXPECT_NEAR(r->y2 - r->y1, 20, 1.0);
  }
  clear();
  curvy3(2, x, z, 3);
  qqflsh(ctx);
  ASSERT_EQ(cells().size(), 3u);
  EXPECT_TRUE(rect_at(at(2, 4)));
  // cross: the lines through the origin of a system that spans it.
  endgrf();
  graf3(-5, 5, -5, 5, -5, 5, -5, 5, 0, 4, 0, 1);
  const auto lines = lines_of([&] { cross(); });
  bool xline = false, yline = false;
  for (const auto& l : lines) {
    if (l.size() < 2) continue;
    const double len = std::hypot(l.back().first - l.front().first, l.back().second - l.front().second);
    if (len < 100) continue;  // ticks
    if (std::fabs(l.front().second - at(0, 0).second) < 1 && std::fabs(l.back().second - at(0, 0).second) < 1)
      xline = true;
    if (std::fabs(l.front().first - at(0, 0).first) < 1 && std::fabs(l.back().first - at(0, 0).first) < 1)
      yline = true;
  }
  EXPECT_TRUE(xline);
  EXPECT_TRUE(yline);
}

// ---- Smooth cells on the raster picture -----------------------------------------

class SmoothCellsTest : public test::LibraryTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    LibraryTest::SetUp();
    metafl("VIRT");
    tlvini();
    errmod("PROT", "OFF");
    setvlt("GREY");
    ctx = qqgctx();
    nograf();
    axspos(300, 1800);
    axslen(2000, 1500);
    graf3(0, 10, 0, 1, 0, 10, 0, 1, 0, 254, 0, 50);
    shdmod("SMOO", "SURF");
  }
  void TearDown() override {
    tlvfin();
    LibraryTest::TearDown();
  }
  int pixel_index(const test::RgbPicture& pic, int x, int y) {
    const uint8_t* p = pic.at(x, y);
    return test::nearest_table_entry(ctx, p[0], p[1], p[2]);
  }
};

// A rectangle in pixels: the bilinear patch of its corners is linear in
// each pixel axis, so each pixel's colour number is known without
// inverting anything.
TEST_F(SmoothCellsTest, QuadrilateralPixelsFollowTheBilinearColours) {
  const double x[4] = {2, 8, 8, 2}, y[4] = {2, 2, 8, 8}, z[4] = {20, 200, 100, 60};
  crvqdr(x, y, z, 4);
  const test::RgbPicture pic = test::raster_rgb(ctx);
  ASSERT_GT(pic.width, 0);
  double u0, v0, u1, v1;
  qqpos2(ctx, 2, 8, &u0, &v0);
  qqpos2(ctx, 8, 2, &u1, &v1);
  double px0, py0, px1, py1;
  qqzpix(ctx, u0, v0, &px0, &py0);
  qqzpix(ctx, u1, v1, &px1, &py1);
  const int X0 = static_cast<int>(px0 + 0.5), Y0 = static_cast<int>(py0 + 0.5);
  const int X1 = static_cast<int>(px1 + 0.5), Y1 = static_cast<int>(py1 + 0.5);
  ASSERT_GT(X1 - X0, 20);
  ASSERT_GT(Y1 - Y0, 20);
  // Corner colour numbers at pixel corners: (2, 2) is the lower left,
  // at (X0, Y1); (8, 8) the upper right at (X1, Y0).
  const double c00 = qqzclr(ctx, 20), c10 = qqzclr(ctx, 200), c11 = qqzclr(ctx, 100), c01 = qqzclr(ctx, 60);
  int checked = 0;
  for (int py = Y0 + 2; py <= Y1 - 2; py += 3)
    for (int px = X0 + 2; px <= X1 - 2; px += 3) {
      const double s = static_cast<double>(px - X0) / (X1 - X0), t = static_cast<double>(Y1 - py) / (Y1 - Y0);
      const double want = (1 - s) * (1 - t) * c00 + s * (1 - t) * c10 + s * t * c11 + (1 - s) * t * c01;
      const int got = pixel_index(pic, px, py);
      EXPECT_NEAR(got, want, 1.6) << px << "," << py;
      ++checked;
    }
  EXPECT_GT(checked, 50);
  // The z-buffer of the call is ended.
  EXPECT_EQ(ctx->g3d.nzbfon, 0);
}

TEST_F(SmoothCellsTest, TrianglePixelsInterpolateTheCorners) {
  const double x[3] = {2, 8, 2}, y[3] = {2, 2, 8}, z[3] = {30, 230, 130};
  const int i1[1] = {1}, i2[1] = {2}, i3[1] = {3};
  crvtri(x, y, z, 3, i1, i2, i3, 1);
  const test::RgbPicture pic = test::raster_rgb(ctx);
  double u0, v0, u1, v1, px0, py0, px1, py1;
  qqpos2(ctx, 2, 8, &u0, &v0);
  qqpos2(ctx, 8, 2, &u1, &v1);
  qqzpix(ctx, u0, v0, &px0, &py0);
  qqzpix(ctx, u1, v1, &px1, &py1);
  const int X0 = static_cast<int>(px0 + 0.5), Y0 = static_cast<int>(py0 + 0.5);
  const int X1 = static_cast<int>(px1 + 0.5), Y1 = static_cast<int>(py1 + 0.5);
  const double c0 = qqzclr(ctx, 30), c1 = qqzclr(ctx, 230), c2 = qqzclr(ctx, 130);
  int checked = 0;
  for (int py = Y0 + 3; py <= Y1 - 3; py += 4)
    for (int px = X0 + 3; px <= X1 - 3; px += 4) {
      const double s = static_cast<double>(px - X0) / (X1 - X0), t = static_cast<double>(Y1 - py) / (Y1 - Y0);
      if (s + t > 0.9) continue;  // near or past the hypotenuse
      const double want = c0 + s * (c1 - c0) + t * (c2 - c0);
      EXPECT_NEAR(pixel_index(pic, px, py), want, 1.6) << px << "," << py;
      ++checked;
    }
  EXPECT_GT(checked, 30);
}

}  // namespace
}  // namespace talvek
