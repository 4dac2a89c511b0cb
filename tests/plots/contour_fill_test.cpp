// Filled contours: band areas against contourpy, the pieces of saddle
// cells, mosaics, the polygon method, curvilinear grids, the colour rules,
// user colours and the warnings.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "formats/pdf_reader.h"
#include "plots/contour.h"
#include "plots/contour_bands.h"
#include "support/contour_support.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded_fills;
using test::recorded_rects;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ContourFillTest : public test::RecordingTest {
 protected:
  // 100 plot units per user unit.
  void axes() {
    test::contour_axes();
    test::install_filling_recorder(ctx);
  }
  // Filled area per colour since the last call, in user units.
  std::map<int, double> areas() {
    qqflsh(ctx);
    std::map<int, double> out;
    for (const auto& f : recorded_fills()) out[f.colour] += test::polygon_area(f.points) / 1e4;
    for (const auto& r : recorded_rects()) out[r.colour] += (r.x2 - r.x1) * (r.y2 - r.y1) / 1e4;
    recorded_fills().clear();
    recorded_rects().clear();
    return out;
  }
  size_t fills() { return recorded_fills().size() + recorded_rects().size(); }
};

// A smooth field on a non-square grid with uneven x steps, fine enough
// that no cell crosses two of the levels used with it.
struct Field : test::SmoothField {
  Field() : SmoothField(41, 27, 0.1, 0.0008, 0.1, 0.2) {}
};

TEST_F(ContourFillTest, BandAreasMatchContourpy) {
  axes();
  const Field f;
  const std::vector<double> levels = {-0.4, 0.1, 0.6, 1.0};
  const int user[4] = {10, 20, 30, 40};
  conclr(user, 4);
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
  const auto got = areas();
  const auto want = test::contourpy_band_areas(f.x, f.y, f.z, levels);
  ASSERT_EQ(want.size(), 5u);
  const int colour_of_band[5] = {ctx->draw.nclrlo, 10, 20, 30, 40};
  double total = 0;
  for (int b = 0; b < 5; ++b) {
    ASSERT_GT(want[b], 0.01) << b;
    ASSERT_TRUE(got.count(colour_of_band[b])) << b;
    EXPECT_NEAR(got.at(colour_of_band[b]), want[b], 1e-9 * want[b] + 1e-12) << "band " << b;
    total += got.at(colour_of_band[b]);
  }
  EXPECT_EQ(got.size(), 5u);
  EXPECT_NEAR(total, (f.x.back() - f.x.front()) * (f.y.back() - f.y.front()), 1e-9);
}

TEST_F(ContourFillTest, CurvilinearGridGivesTheSameBands) {
  axes();
  const Field f;
  std::vector<double> xm, ym;
  for (int i = 0; i < f.n; ++i)
    for (int j = 0; j < f.m; ++j) {
      xm.push_back(f.x[i]);
      ym.push_back(f.y[j]);
    }
  const double levels[3] = {-0.4, 0.1, 0.6};
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels, 3);
  const auto a = areas();
  conshd2(xm.data(), ym.data(), f.z.data(), f.n, f.m, levels, 3);
  const auto b = areas();
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [colour, area] : a) EXPECT_NEAR(b.at(colour), area, 1e-9) << colour;
}

// One saddle cell, corners (0,0) and (1,1) at 1, the others at 0.
TEST_F(ContourFillTest, SaddleCellsAreSplitByTheCentreMean) {
  axes();
  const double x[2] = {0, 2}, y[2] = {0, 2};
  const double z[4] = {1, 0, 0, 1};
  const int user[1] = {50};
  conclr(user, 1);
  struct Case {
    double level;
    int pieces_low, pieces_high;
  };
  // Centre above the level: each low corner is one piece of the lower
  // band, the upper band joins the high corners through the centre in four
  // pieces; centre not above: the other way round. Each corner cut off is
  // two triangles of area 2 d^2 (d: how far the level lies from the
  // corner's value, the centre at 0.5).
  for (const Case c : {Case{0.4, 2, 4}, Case{0.6, 4, 2}}) {
    conshd(x, 2, y, 2, z, &c.level, 1);
    qqflsh(ctx);
    std::map<int, int> pieces;
    std::map<int, double> area;
    for (const auto& fill : recorded_fills()) {
      ++pieces[fill.colour];
      area[fill.colour] += test::polygon_area(fill.points) / 1e4;
    }
    EXPECT_EQ(pieces[ctx->draw.nclrlo], c.pieces_low) << c.level;
    EXPECT_EQ(pieces[50], c.pieces_high) << c.level;
    const double d = c.level < 0.5 ? c.level : 1 - c.level;
    const double cut = 2 * 2 * 2 * d * d;
    EXPECT_NEAR(c.level < 0.5 ? area[ctx->draw.nclrlo] : area[50], cut, 1e-9) << c.level;
    EXPECT_NEAR(area[ctx->draw.nclrlo] + area[50], 4.0, 1e-9);
    recorded_fills().clear();
    recorded_rects().clear();
  }
}

TEST_F(ContourFillTest, CellsOverTwoLevelsAreMosaics) {
  axes();
  // One cell of 1 x 1 user units (100 x 100 plot units): 20 x 20 sub-cells
  // of 5 plot units coloured by their bilinear centre values.
  const double x[2] = {0, 1}, y[2] = {0, 1};
  const double z[4] = {0, 1, 1, 2};
  const double levels[2] = {0.5, 1.5};
  const int user[2] = {60, 70};
  conclr(user, 2);
  conshd(x, 2, y, 2, z, levels, 2);
  qqflsh(ctx);
  EXPECT_TRUE(recorded_fills().empty());
  EXPECT_EQ(recorded_rects().size(), 400u);
  const auto got = areas();
  // The bilinear value at a sub-cell centre is u + v with u, v =
  // (k + 0.5) / 20: band 0 up to 0.5 (55 cells, the sum 0.5 included),
  // band 2 above 1.5 (45 cells, the sum 1.5 left out).
  EXPECT_NEAR(got.at(ctx->draw.nclrlo), 55 / 400.0, 1e-9);
  EXPECT_NEAR(got.at(70), 45 / 400.0, 1e-9);
  EXPECT_NEAR(got.at(60), 300 / 400.0, 1e-9);
  // A cell of 4 x 4 plot units is one sub-cell in the colour of its centre.
  const double xs[2] = {0, 0.04}, ys[2] = {0, 0.04};
  conshd(xs, 2, ys, 2, z, levels, 2);
  qqflsh(ctx);
  ASSERT_EQ(recorded_rects().size(), 1u);
  EXPECT_EQ(recorded_rects()[0].colour, 60);
  areas();
  // The same on a curvilinear grid: quadrilaterals.
  const double xm[4] = {0, 0, 1, 1}, ym[4] = {0, 1, 0, 1};
  conshd2(xm, ym, z, 2, 2, levels, 2);
  qqflsh(ctx);
  EXPECT_EQ(recorded_fills().size(), 400u);
  const auto quads = areas();
  EXPECT_NEAR(quads.at(60), 300 / 400.0, 0.05);
}

// A cell whose corners lie 10^9 plot units apart would need 10^16
// sub-cells of 5 units: it gets at most 40000, coarser ones, and the fill
// ends (the grids of scripts can hold such coordinates).
TEST_F(ContourFillTest, MosaicsOfHugeCellsAreBounded) {
  axes();
  const double z[4] = {0, 1, 1, 2};
  const double levels[2] = {0.5, 1.5};
  const double x[2] = {-3e7, 3e7}, y[2] = {-3e7, 3e7};
  conshd(x, 2, y, 2, z, levels, 2);
  qqflsh(ctx);
  EXPECT_GT(recorded_rects().size(), 0u);
  EXPECT_LE(recorded_rects().size(), 40000u);
  areas();
  const double xm[4] = {-3e7, -3e7, 3e7, 3e7}, ym[4] = {-3e7, 3e7, -3e7, 3e7};
  conshd2(xm, ym, z, 2, 2, levels, 2);
  qqflsh(ctx);
  EXPECT_GT(recorded_fills().size(), 0u);
  EXPECT_LE(recorded_fills().size(), 40000u);
}

TEST_F(ContourFillTest, ValuesOnALevelBelongToTheBandBelow) {
  axes();
  const double x[2] = {0, 1}, y[2] = {0, 1};
  const double levels[2] = {0, 1};
  const int user[2] = {60, 70};
  conclr(user, 2);
  struct Case {
    double value;
    int colour;
  };
  const int lo = ctx->draw.nclrlo;
  for (const Case c : {Case{1.0, 60}, Case{0.0, lo}, Case{1.5, 70}, Case{0.5, 60}}) {
    const double z[4] = {c.value, c.value, c.value, c.value};
    conshd(x, 2, y, 2, z, levels, 2);
    qqflsh(ctx);
    ASSERT_EQ(recorded_rects().size(), 1u) << c.value;
    EXPECT_EQ(recorded_rects()[0].colour, c.colour) << c.value;
    areas();
  }
  // A value that is not finite is missing data: its cell is not filled,
  // whether all its corners or only one of them has no data.
  for (const double missing : {kNaN, HUGE_VAL, -HUGE_VAL}) {
    const double all[4] = {missing, missing, missing, missing}, one[4] = {missing, 2, 2, 2};
    conshd(x, 2, y, 2, all, levels, 2);
    conshd(x, 2, y, 2, one, levels, 2);
    EXPECT_EQ(fills(), 0u) << missing;
  }
}

// Missing data (values that are not finite): a cell with such a corner has
// no data and stays unfilled, the other cells are filled as without it. The
// band areas match contourpy, which leaves out the same cells; no piece lies
// in a cell without data; conshd2 fills the same areas.
TEST_F(ContourFillTest, MissingValuesLeaveTheirCellsUnfilled) {
  axes();
  const Field f;
  std::vector<double> xm, ym;
  for (int i = 0; i < f.n; ++i)
    for (int j = 0; j < f.m; ++j) {
      xm.push_back(f.x[i]);
      ym.push_back(f.y[j]);
    }
  const std::vector<double> levels = {-0.4, 0.1, 0.6, 1.0};
  const int user[4] = {10, 20, 30, 40};
  conclr(user, 4);
  const int colour_of_band[5] = {ctx->draw.nclrlo, 10, 20, 30, 40};
  const double whole = (f.x.back() - f.x.front()) * (f.y.back() - f.y.front());
  for (const auto& h : test::missing_data_cases(f.n, f.m)) {
    SCOPED_TRACE(h.name);
    const std::vector<double> z = test::with_missing(f.z, f.m, h);
    const auto holes = test::cells_without_data(f.x, f.y, z);
    double hole_area = 0;
    for (const auto& c : holes) hole_area += (c[1] - c[0]) * (c[3] - c[2]);
    conshd(f.x.data(), f.n, f.y.data(), f.m, z.data(), levels.data(), 4);
    qqflsh(ctx);
    // Every piece lies outside the cells without data: the centre of each
    // polygon (a piece of one cell), and each rectangle (cells of a column
    // in one colour) overlaps none of them.
    for (const auto& fill : recorded_fills()) {
      double cx = 0, cy = 0;
      for (const auto& p : fill.points) cx += p.first / fill.points.size(), cy += p.second / fill.points.size();
      const test::Point c = test::user_point(ctx, cx, cy);
      EXPECT_FALSE(test::in_cells(holes, c, -1e-9)) << c.first << " " << c.second;
    }
    for (const auto& r : recorded_rects()) {
      const test::Point a = test::user_point(ctx, r.x1, r.y1), b = test::user_point(ctx, r.x2, r.y2);
      for (const auto& c : holes) {
        const double ox = std::min(std::max(a.first, b.first), c[1]) - std::max(std::min(a.first, b.first), c[0]);
        const double oy = std::min(std::max(a.second, b.second), c[3]) - std::max(std::min(a.second, b.second), c[2]);
        EXPECT_FALSE(ox > 1e-9 && oy > 1e-9) << a.first << " " << a.second;
      }
    }
    const auto got = areas();
    const auto want = test::contourpy_band_areas(f.x, f.y, z, levels);
    ASSERT_EQ(want.size(), 5u);
    double total = 0;
    for (int b = 0; b < 5; ++b) {
      const int colour = colour_of_band[b];
      const double area = got.count(colour) ? got.at(colour) : 0.0;
      EXPECT_NEAR(area, want[b], 1e-9 * want[b] + 1e-12) << "band " << b;
      total += area;
    }
    EXPECT_NEAR(total, whole - hole_area, 1e-9);
    EXPECT_GT(hole_area, 0.0);
    conshd2(xm.data(), ym.data(), z.data(), f.n, f.m, levels.data(), 4);
    const auto curvilinear = areas();
    ASSERT_EQ(curvilinear.size(), got.size());
    for (const auto& [colour, area] : got) EXPECT_NEAR(curvilinear.at(colour), area, 1e-9) << colour;
  }
}

TEST_F(ContourFillTest, EveryCellOfAGridIsFilledAsOnItsOwn) {
  // Values on the levels, between them, beyond them and NaN, on a grid of
  // several rows and columns, with a level given twice: the grid gives per
  // colour the area of its cells filled one by one.
  axes();
  const int n = 7, m = 6;
  std::vector<double> x, y, z;
  for (int i = 0; i < n; ++i) x.push_back(0.3 * i + 0.01 * i * i);
  for (int j = 0; j < m; ++j) y.push_back(0.25 * j);
  const double values[] = {1, 2, 1.5, 0, 3, kNaN, 2.5, 1, 3.5, 2, 2, 1};
  for (int k = 0; k < n * m; ++k) z.push_back(values[(k * 5 + k / 4) % 12]);
  const double levels[4] = {2, 1, 3, 1};
  conshd(x.data(), n, y.data(), m, z.data(), levels, 4);
  const auto whole = areas();
  std::map<int, double> cells;
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j + 1 < m; ++j) {
      const double cx[2] = {x[i], x[i + 1]}, cy[2] = {y[j], y[j + 1]};
      const double cz[4] = {z[i * m + j], z[i * m + j + 1], z[(i + 1) * m + j], z[(i + 1) * m + j + 1]};
      conshd(cx, 2, cy, 2, cz, levels, 4);
      for (const auto& [colour, area] : areas()) cells[colour] += area;
    }
  ASSERT_GT(whole.size(), 3u);
  ASSERT_EQ(whole.size(), cells.size());
  for (const auto& [colour, area] : cells) EXPECT_NEAR(whole.at(colour), area, 1e-9) << colour;
}

TEST_F(ContourFillTest, UserColoursFollowTheirLevelsThroughTheSort) {
  axes();
  const double x[2] = {0, 1}, y[2] = {0, 1};
  const double descending[3] = {2, 1, 0};
  const int user[3] = {80, 81, 82};  // colours of the levels 2, 1, 0
  conclr(user, 3);
  struct Case {
    double value;
    int colour;
  };
  for (const Case c : {Case{0.5, 82}, Case{1.5, 81}, Case{3.0, 80}}) {
    const double z[4] = {c.value, c.value, c.value, c.value};
    conshd(x, 2, y, 2, z, descending, 3);
    qqflsh(ctx);
    ASSERT_EQ(recorded_rects().size(), 1u);
    EXPECT_EQ(recorded_rects()[0].colour, c.colour) << c.value;
    areas();
  }
}

TEST_F(ContourFillTest, OuterBandsAndColourRules) {
  axes();
  const double x[2] = {0, 1}, y[2] = {0, 1};
  const double levels[3] = {0, 1, 2};
  const double below[4] = {-1, -1, -1, -1}, above[4] = {5, 5, 5, 5}, middle[4] = {0.5, 0.5, 0.5, 0.5};
  auto colour_of = [&](const double* z) {
    conshd(x, 2, y, 2, z, levels, 3);
    qqflsh(ctx);
    const int c = recorded_rects().empty() ? -1 : recorded_rects()[0].colour;
    areas();
    return c;
  };
  // CELL NONE: nothing below the lowest level, the legend has entries
  // 1..nlev - 1.
  shdmod("NONE", "CELL");
  ctx->legend.nlgncv = 0;
  EXPECT_EQ(colour_of(below), -1);
  EXPECT_EQ(ctx->legend.nlgncv, 2);
  EXPECT_EQ(colour_of(above), -1);
  shdmod("UPPE", "CELL");
  EXPECT_EQ(colour_of(below), -1);
  EXPECT_NE(colour_of(above), -1);
  shdmod("LOWE", "CELL");
  EXPECT_NE(colour_of(below), -1);
  EXPECT_EQ(colour_of(above), -1);
  shdmod("BOTH", "CELL");
  // COLO UPPE: band nlev takes the colour above the range, band 0 the
  // colour of the lowest level.
  qqzscl(ctx, 0, 2);
  const int lowest = qqzclr(ctx, 0.0), mid = qqzclr(ctx, 0.5), first = qqzclr(ctx, 1.0);
  shdmod("UPPE", "COLO");
  EXPECT_EQ(colour_of(above), ctx->draw.nclrhi);
  EXPECT_EQ(colour_of(below), lowest);
  EXPECT_EQ(colour_of(middle), first);
  shdmod("MIDD", "COLO");
  EXPECT_EQ(colour_of(middle), mid);
  EXPECT_EQ(colour_of(below), ctx->draw.nclrlo);
  shdmod("LOWE", "COLO");
  EXPECT_EQ(colour_of(middle), lowest);
  EXPECT_EQ(colour_of(below), ctx->draw.nclrlo);
}

TEST_F(ContourFillTest, PolygonMethodFillsClosedLinesOnly) {
  axes();
  const int n = 41, m = 31;
  std::vector<double> x(n), y(m), z;
  for (int i = 0; i < n; ++i) x[i] = 0.1 * i;
  for (int j = 0; j < m; ++j) y[j] = 0.1 * j;
  // A bump in the middle and a ramp that rises to the right border.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j)
      z.push_back(std::exp(-((x[i] - 1.5) * (x[i] - 1.5) + (y[j] - 1.5) * (y[j] - 1.5))) + (x[i] > 3.2 ? (x[i] - 3.2) : 0));
  const double levels[1] = {0.5};
  const int user[1] = {90};
  conclr(user, 1);
  shdmod("POLY", "CONT");
  conshd(x.data(), n, y.data(), m, z.data(), levels, 1);
  const auto got = areas();
  ASSERT_EQ(got.size(), 1u);
  // Only the closed line around the bump is filled: a disc of radius
  // sqrt(ln 2) (the ramp's region touches the border and stays empty).
  const double disc = 3.14159265358979 * std::log(2.0);
  EXPECT_NEAR(got.at(90), disc, 0.01 * disc);
  EXPECT_EQ(ctx->plots.ncnpol, 0);
  EXPECT_EQ(ctx->plots.pcnplx, nullptr);
}

// The polygon method with missing data: a closed line is traced through
// cells with data only, so a cell without data lies wholly inside it or
// outside; one that encloses such a cell is not filled, and a line cut by
// one ends there and is not filled, as lines that end at the border.
TEST_F(ContourFillTest, PolygonMethodLeavesMissingDataUnfilled) {
  axes();
  const int n = 41, m = 31;
  std::vector<double> x(n), y(m), z;
  for (int i = 0; i < n; ++i) x[i] = 0.1 * i;
  for (int j = 0; j < m; ++j) y[j] = 0.1 * j;
  // A bump at (1.5, 1.5) whose line at 0.5 is a circle of radius sqrt(ln 2).
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) z.push_back(std::exp(-((x[i] - 1.5) * (x[i] - 1.5) + (y[j] - 1.5) * (y[j] - 1.5))));
  const double levels[1] = {0.5};
  const int user[1] = {90};
  conclr(user, 1);
  shdmod("POLY", "CONT");
  const double disc = 3.14159265358979 * std::log(2.0);
  struct Case {
    const char* name;
    int i, j;
    double value;
    bool filled;
  };
  for (const Case c : {Case{"far from the line", 35, 5, kNaN, true}, Case{"inside the line", 15, 15, kNaN, false},
                       Case{"infinite inside the line", 14, 16, HUGE_VAL, false},
                       Case{"on the line", 23, 15, kNaN, false}}) {
    std::vector<double> holed = z;
    holed[static_cast<size_t>(c.i) * m + c.j] = c.value;
    conshd(x.data(), n, y.data(), m, holed.data(), levels, 1);
    const auto got = areas();
    if (c.filled) {
      ASSERT_EQ(got.size(), 1u) << c.name;
      EXPECT_NEAR(got.at(90), disc, 0.01 * disc) << c.name;
    } else {
      EXPECT_TRUE(got.empty()) << c.name;
    }
  }
  EXPECT_EQ(ctx->plots.pcnhol, nullptr);
  EXPECT_EQ(ctx->plots.ncnhol, 0);
  // Without memory for the points without data (the allocation after the
  // level arrays and the polygon buffer): warning 53, nothing drawn, the
  // state as before.
  std::vector<double> holed = z;
  holed[35 * m + 5] = kNaN;
  capture();
  qqafst(3);
  conshd(x.data(), n, y.data(), m, holed.data(), levels, 1);
  qqafst(0);
  EXPECT_NE(captured().find("Warning 53"), std::string::npos);
  EXPECT_TRUE(areas().empty());
  EXPECT_EQ(ctx->plots.pcnhol, nullptr);
  EXPECT_EQ(ctx->plots.ncnpol, 0);
}

TEST_F(ContourFillTest, StateIsRestoredAndWarningsAreGiven) {
  axes();
  const double x[2] = {0, 1}, y[2] = {0, 1}, z[4] = {0, 1, 1, 2};
  const double levels[2] = {0.5, 1.5};
  const int colour = ctx->draw.nclr, pattern = ctx->draw.npat;
  const int window[4] = {ctx->draw.nclpwn[0], ctx->draw.nclpwn[1], ctx->draw.nclpwn[2], ctx->draw.nclpwn[3]};
  capture();
  const int one[1] = {5};
  conclr(one, 1);
  conshd(x, 2, y, 2, z, levels, 2);  // 162: fewer colours than levels
  conshd(x, 2, y, 2, z, levels, 0);  // no level: 2
  std::vector<int> many(257, 3);
  conclr(many.data(), 257);  // 2, the colours stay
  const double nan_level[2] = {0.5, kNaN};
  conshd(x, 2, y, 2, z, nan_level, 2);  // 2
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 162: More contour levels as defined colours in conshd"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;
  EXPECT_EQ(ctx->plots.ncfnuc, 1);
  EXPECT_EQ(ctx->draw.nclr, colour);
  EXPECT_EQ(ctx->draw.npat, pattern);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ctx->draw.nclpwn[k], window[k]);
  EXPECT_EQ(ctx->plots.pcfidx, nullptr);
  EXPECT_EQ(ctx->core.nnoflp, 0);
}

TEST_F(ContourFillTest, NoMemoryForTheWorkArraysDrawsNothing) {
  axes();
  const double x[2] = {0, 1}, y[2] = {0, 1}, z[4] = {0, 1, 1, 2};
  const double levels[2] = {0.5, 1.5};
  for (const char* method : {"CELL", "POLY"}) {
    shdmod(method, "CONT");
    for (int failing : {1, 2}) {
      if (failing == 2 && method[0] == 'C') continue;  // the cell method allocates once
      capture();
      qqafst(failing);
      conshd(x, 2, y, 2, z, levels, 2);
      qqafst(0);
      EXPECT_NE(captured().find("Warning 53:"), std::string::npos) << method << failing;
      EXPECT_EQ(fills(), 0u) << method << failing;
      EXPECT_EQ(ctx->plots.pcfidx, nullptr);
      EXPECT_EQ(ctx->legend.nlgncv, 0);
    }
  }
}

TEST_F(ContourFillTest, ColoursBeyondTheUserColoursComeFromTheScale) {
  axes();
  const double x[2] = {0, 1}, y[2] = {0, 1};
  // 300 levels and two user colours: the sort puts level 1 (position 300)
  // first; its band must not read past the user colours.
  std::vector<double> levels;
  for (int k = 0; k < 299; ++k) levels.push_back(2.0 + k);
  levels.push_back(1.0);
  const int user[2] = {11, 12};
  conclr(user, 2);
  const double z[4] = {1.5, 1.5, 1.5, 1.5};
  capture();
  conshd(x, 2, y, 2, z, levels.data(), 300);
  captured();
  qqflsh(ctx);
  ASSERT_EQ(recorded_rects().size(), 1u);
  qqzscl(ctx, 1.0, 300.0);
  EXPECT_EQ(recorded_rects()[0].colour, qqzclr(ctx, 1.0));
}

// On PDF the pieces of cut cells are outlined in their colour (no seams
// where renderers smooth the edges of neighbouring pieces).
class ContourFillPdfTest : public test::LibraryTest {};

TEST_F(ContourFillPdfTest, PiecesAreOutlinedInTheirColour) {
  // The cell method's pieces (not the regions of whole bands).
  struct RegionsOff {
    int was = qqcfbt(0);
    ~RegionsOff() { qqcfbt(was); }
  } off;
  metafl("PDF");
  setfil("pieces.pdf");
  pdfmod("OFF", "COMPRESS");
  tlvini();
  errmod("PROT", "OFF");
  nograf();
  graf(0, 2, 0, 1, 0, 2, 0, 1);
  const double x[2] = {0, 2}, y[2] = {0, 2}, z[4] = {1, 0, 0, 1};
  const double level = 0.4;
  conshd(x, 2, y, 2, z, &level, 1);
  endgrf();
  tlvfin();
  const test::PdfDoc doc = test::read_pdf(test::read_file("pieces.pdf"));
  ASSERT_EQ(doc.error, "");
  const std::string c = doc.content(0);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = c.find(what); at != std::string::npos; at = c.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\nf*\n"), 6u);  // two low corners and four pieces of the upper band
  EXPECT_GE(count("\nS\n"), 6u);
  EXPECT_EQ(test::validate_pdf("pieces.pdf"), "");
}

// Pieces inside the clip window reach the output as one filled and
// stroked shape (fillstroke): each once, its outline closed back to its
// first point, and the page looks as when the kernel fills and then
// outlines every piece (the output without the operation). So on the grid
// (conshd) and on the triangles of the same points (confll).
TEST_F(ContourFillPdfTest, PiecesAreOneShapeThatLooksAsFillAndOutline) {
  // A 6 x 5 grid inside the axis area: saddles, cells crossing one level
  // and cells crossing several (mosaics of one piece each).
  const double x[6] = {0.5, 0.7, 0.9, 1.1, 1.3, 1.5}, y[5] = {0.5, 0.75, 1.0, 1.25, 1.5};
  double z[30];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) z[i * 5 + j] = std::sin(3.1 * x[i]) * std::cos(4.3 * y[j]) + 0.3 * ((i + j) % 2);
  const double levels[4] = {-0.4, 0.0, 0.3, 0.6};
  // The same points as a list with two triangles a cell (1-based indices).
  double px[30], py[30];
  int t1[40], t2[40], t3[40], ntri = 0;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 5; ++j) {
      px[i * 5 + j] = x[i];
      py[i * 5 + j] = y[j];
    }
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      const int a = i * 5 + j + 1, b = a + 5, c = a + 6, d = a + 1;
      t1[ntri] = a, t2[ntri] = b, t3[ntri] = c, ++ntri;
      t1[ntri] = a, t2[ntri] = c, t3[ntri] = d, ++ntri;
    }
  for (int mesh = 0; mesh < 2; ++mesh)
  for (const char* format : {"PDF", "PS"}) {
    SCOPED_TRACE(std::string(format) + (mesh ? ", triangles" : ", grid"));
    const std::string ext = format == std::string("PDF") ? ".pdf" : ".ps";
    for (int whole = 0; whole < 2; ++whole) {
      metafl(format);
      setfil((std::string(whole ? "whole" : "kernel") + ext).c_str());
      filmod("DELE");
      if (ext == ".pdf") pdfmod("OFF", "COMPRESS");
      tlvini();
      errmod("PROT", "OFF");
      graf(0, 2, 0, 1, 0, 2, 0, 1);
      PlotContext* ctx = qqgctx();
      const DeviceOps* ops = ctx->draw.pdops;
      ASSERT_NE(ops, nullptr);
      ASSERT_NE(ops->fillstroke, nullptr);
      DeviceOps without = *ops;
      without.fillstroke = nullptr;
      if (!whole) ctx->draw.pdops = &without;
      if (mesh)
        confll(px, py, z, 30, t1, t2, t3, ntri, levels, 4);
      else
        conshd(x, 6, y, 5, z, levels, 4);
      ctx->draw.pdops = ops;
      endgrf();
      tlvfin();
    }
    if (ext == ".pdf") {
      const test::PdfDoc w = test::read_pdf(test::read_file("whole.pdf"));
      const test::PdfDoc k = test::read_pdf(test::read_file("kernel.pdf"));
      ASSERT_EQ(w.error, "");
      ASSERT_EQ(k.error, "");
      const std::string wc = w.content(0), kc = k.content(0);
      auto count = [](const std::string& c, const std::string& what) {
        size_t n = 0;
        for (size_t at = c.find(what); at != std::string::npos; at = c.find(what, at + 1)) ++n;
        return n;
      };
      // Every piece the kernel fills and outlines is one shape; nothing
      // else of the page is filled as a path.
      const size_t pieces = count(kc, "\nf*\n");
      EXPECT_GT(pieces, 30u);
      EXPECT_EQ(count(wc, "\nB*\n"), pieces);
      EXPECT_EQ(count(wc, "\nf*\n"), 0u);
      EXPECT_LT(wc.size(), kc.size());
      // Each shape's path ends where it starts (the closed outline).
      size_t checked = 0;
      for (size_t end = wc.find("\nB*\n"); end != std::string::npos; end = wc.find("\nB*\n", end + 1)) {
        const size_t move = wc.rfind(" m\n", end);
        ASSERT_NE(move, std::string::npos);
        const size_t start = wc.rfind('\n', move) + 1;
        const size_t last = wc.rfind('\n', end - 1) + 1;
        EXPECT_EQ(wc.substr(start, move - start), wc.substr(last, end - 2 - last)) << wc.substr(start, end - start);
        ++checked;
      }
      EXPECT_EQ(checked, pieces);
      EXPECT_EQ(test::validate_pdf("whole.pdf"), "");
    } else {
      EXPECT_LT(test::read_file("whole.ps").size(), test::read_file("kernel.ps").size());
    }
    // The same pixels from both pages (Ghostscript; poppler for PDF).
    if (!test::need_programs({"gs", "pdftoppm"})) return;
    std::string gs[2];
    for (int whole = 0; whole < 2; ++whole) {
      const std::string name = whole ? "whole" : "kernel";
      const test::ToolRun g = test::run_tool("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r100 -o " + name +
                                             ".ppm " + name + ext);
      ASSERT_EQ(g.rc, 0) << g.output;
      gs[whole] = test::read_file(name + ".ppm");
    }
    ASSERT_GT(gs[0].size(), 100000u);
    EXPECT_TRUE(gs[0] == gs[1]);
    if (ext == ".pdf") {
      std::string pp[2];
      for (int whole = 0; whole < 2; ++whole) {
        const std::string name = whole ? "whole" : "kernel";
        const test::ToolRun r = test::run_tool("pdftoppm -r 100 " + name + ".pdf " + name);
        ASSERT_EQ(r.rc, 0) << r.err;
        pp[whole] = test::read_file(name + "-1.ppm");
      }
      ASSERT_EQ(pp[0].size(), pp[1].size());
      // Smoothed edges may differ by a shade where a piece's fill and
      // outline meet the next piece.
      int worst = 0;
      for (size_t i = 0; i < pp[0].size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(static_cast<uint8_t>(pp[0][i])) -
                                         static_cast<int>(static_cast<uint8_t>(pp[1][i]))));
      EXPECT_LE(worst, 8);
    }
  }
}

}  // namespace
}  // namespace talvek
