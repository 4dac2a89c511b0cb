// Filled contours of triangles (confll: pieces of one band each that tile
// the triangle, a corner on a level, bad corner numbers, outer bands) and
// filled contours on a 3-D surface (conshd3d: the band above a level,
// omitted bands, sides, mesh lines only along levels, refusals).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "graph3d/graph3d.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

double polygon_area(const std::vector<std::pair<double, double>>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& u = p[i];
    const auto& v = p[(i + 1) % p.size()];
    a += u.first * v.second - v.first * u.second;
  }
  return std::fabs(a) / 2;
}

class TriangleFillTest : public test::RecordingTest {
 protected:
  // A 2-D axis system of -1..11 on both axes over 1200 x 1200 plot units
  // (the data of 0..10 stays off the clipped frame).
  void open_2d() {
    test::install_filling_recorder(ctx);
    axspos(500, 1500);
    axslen(1200, 1200);
    nograf();
    graf(-1, 11, -1, 2, -1, 11, -1, 2);
    ASSERT_EQ(ctx->core.nlevel, 2);
  }
  // The filled area per colour value, in plot units.
  std::map<int, double> areas() {
    qqflsh(ctx);
    std::map<int, double> out;
    for (const auto& f : test::recorded_fills()) out[f.colour] += polygon_area(f.points);
    test::recorded_fills().clear();
    return out;
  }
  // Plot units squared per user unit squared.
  double unit_area() {
    double x0, y0, x1, y1;
    qqpos2(ctx, 0, 0, &x0, &y0);
    qqpos2(ctx, 10, 10, &x1, &y1);
    return std::fabs((x1 - x0) * (y1 - y0)) / 100;
  }
  static double total(const std::map<int, double>& m) {
    double t = 0;
    for (const auto& [c, a] : m) t += a;
    return t;
  }
};

// One triangle of area 0.5 * 10 * 10 user units = 500000 plot units^2:
// every piece lies in one band, the pieces tile the triangle, and the area
// of each band matches the exact area between the levels of a linear z.
TEST_F(TriangleFillTest, PiecesTileTheTriangleWithExactBandAreas) {
  open_2d();
  const double x[3] = {0, 10, 0}, y[3] = {0, 0, 10}, z[3] = {0, 10, 0};  // z = x
  const int i1[1] = {1}, i2[1] = {2}, i3[1] = {3};
  const int colours[4] = {21, 22, 23, 24};
  conclr(colours, 4);
  const double levels[3] = {2.5, 5, 7.5};
  test::recorded_fills().clear();
  confll(x, y, z, 3, i1, i2, i3, 1, levels, 3);
  const auto a = areas();
  const double s = unit_area();
  EXPECT_NEAR(total(a), 50 * s, 1.0);
  // Area of the triangle with x in [u, v].
  auto strip = [s](double u, double v) { return s * ((10 - u) * (10 - u) - (10 - v) * (10 - v)) / 2; };
  ASSERT_EQ(a.count(21), 1u);
  EXPECT_NEAR(a.at(21), strip(2.5, 5), 1.0);
  EXPECT_NEAR(a.at(22), strip(5, 7.5), 1.0);
  EXPECT_NEAR(a.at(23), strip(7.5, 10), 1.0);
  EXPECT_NEAR(a.at(ctx->draw.nclrlo), strip(0, 2.5), 1.0);
}

TEST_F(TriangleFillTest, CornerOnALevelGivesTwoPiecesMeetingThere) {
  open_2d();
  const double x[3] = {0, 10, 5}, y[3] = {0, 0, 10}, z[3] = {0, 10, 5};
  const int i1[1] = {1}, i2[1] = {2}, i3[1] = {3};
  const double levels[1] = {5};
  test::recorded_fills().clear();
  confll(x, y, z, 3, i1, i2, i3, 1, levels, 1);
  qqflsh(ctx);
  const auto fills = test::recorded_fills();
  ASSERT_EQ(fills.size(), 2u);
  // The two halves share the corner on the level and the crossing on the
  // opposite side, and nothing else.
  int shared = 0;
  for (const auto& p : fills[0].points)
    for (const auto& q : fills[1].points) shared += std::hypot(p.first - q.first, p.second - q.second) < 1e-6;
  EXPECT_EQ(shared, 2);
  for (const auto& f : fills) {
    EXPECT_EQ(f.points.size(), 3u);
    EXPECT_NEAR(polygon_area(f.points), 25 * unit_area(), 1.0);
  }
}

TEST_F(TriangleFillTest, OneBandIsOneTriangleAndOuterBandsFollowShdmod) {
  open_2d();
  const double x[4] = {0, 10, 0, 10}, y[4] = {0, 0, 10, 10}, z[4] = {1, 2, 3, 9};
  const int i1[2] = {1, 2}, i2[2] = {2, 4}, i3[2] = {3, 3};
  const double levels[2] = {5, 0.5};
  test::recorded_fills().clear();
  // First triangle wholly between 0.5 and 5 (levels sorted), the second crosses 5.
  confll(x, y, z, 4, i1, i2, i3, 1, levels, 2);
  qqflsh(ctx);
  EXPECT_EQ(test::recorded_fills().size(), 1u);
  test::recorded_fills().clear();
  shdmod("NONE", "CELL");
  confll(x, y, z, 4, i1, i2, i3, 2, levels, 2);
  const auto a = areas();
  // Without the outer bands only the area between 0.5 and 5 is filled.
  EXPECT_GT(total(a), 50 * unit_area());
  EXPECT_LT(total(a), 100 * unit_area());
  EXPECT_EQ(ctx->plots.ncfmth, 0);
}

TEST_F(TriangleFillTest, BadCornersAndArgumentsWarn) {
  open_2d();
  const double x[3] = {0, 10, 0}, y[3] = {0, 0, 10}, z[3] = {0, 1, 2};
  const int i1[2] = {1, 0}, i2[2] = {2, 2}, i3[2] = {3, 4};
  const double levels[1] = {1};
  capture();
  test::recorded_fills().clear();
  confll(x, y, z, 3, i1, i2, i3, 2, levels, 1);
  const auto a = areas();
  const double good = 50 * unit_area();  // the good triangle only
  confll(x, y, z, 3, i1, i2, i3, 0, levels, 1);
  confll(x, y, z, 3, i1, i2, i3, 1, levels, 0);
  const double nan_level[1] = {NAN};
  confll(x, y, z, 3, i1, i2, i3, 1, nan_level, 1);
  const std::string out = captured();
  EXPECT_NEAR(total(a), good, 1.0);
  size_t warnings = 0;
  for (size_t p = out.find("Warning 2:"); p != std::string::npos; p = out.find("Warning 2:", p + 1)) ++warnings;
  EXPECT_EQ(warnings, 4u) << out;
  EXPECT_TRUE(test::recorded_fills().empty());
}

// Missing data: a triangle with a corner whose value or place is not
// finite has no data and stays unfilled; the others are filled as without
// it, so the areas per colour are those of the whole field less those of
// the triangles at that corner.
TEST_F(TriangleFillTest, TrianglesWithMissingDataStayUnfilled) {
  open_2d();
  // A 5 x 5 grid of points over 0..10, two triangles per cell, z = x + y / 2.
  std::vector<double> x, y, z;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      x.push_back(2.5 * i);
      y.push_back(2.5 * j);
      z.push_back(2.5 * i + 1.25 * j);
    }
  std::vector<int> i1, i2, i3;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const int a = i * 5 + j + 1;
      i1.insert(i1.end(), {a, a});
      i2.insert(i2.end(), {a + 5, a + 6});
      i3.insert(i3.end(), {a + 6, a + 1});
    }
  const int colours[4] = {21, 22, 23, 24};
  conclr(colours, 4);
  const double levels[3] = {3, 6, 9};
  auto fill = [&](const std::vector<double>& px, const std::vector<double>& pz, const std::vector<int>& t) {
    std::vector<int> a, b, c;
    for (int k : t) a.push_back(i1[k]), b.push_back(i2[k]), c.push_back(i3[k]);
    test::recorded_fills().clear();
    confll(px.data(), y.data(), pz.data(), 25, a.data(), b.data(), c.data(), static_cast<int>(t.size()), levels, 3);
    return areas();
  };
  std::vector<int> all(i1.size());
  for (size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
  const auto whole = fill(x, z, all);
  struct Case {
    const char* name;
    int point;  // 0-based
    bool place;  // the x coordinate is missing, not the value
    double value;
  };
  for (const Case c : {Case{"NaN inside", 12, false, NAN}, Case{"+Inf inside", 6, false, HUGE_VAL},
                       Case{"-Inf at a corner", 0, false, -HUGE_VAL}, Case{"no place", 18, true, NAN}}) {
    std::vector<double> hx = x, hz = z;
    (c.place ? hx : hz)[c.point] = c.value;
    std::vector<int> touching;
    for (int k : all)
      if (i1[k] == c.point + 1 || i2[k] == c.point + 1 || i3[k] == c.point + 1) touching.push_back(k);
    ASSERT_FALSE(touching.empty()) << c.name;
    auto want = whole;
    for (const auto& [colour, area] : fill(x, z, touching)) want[colour] -= area;
    const auto got = fill(hx, hz, all);
    for (const auto& [colour, area] : want) {
      const double g = got.count(colour) ? got.at(colour) : 0.0;
      EXPECT_NEAR(g, area, 1.0) << c.name << " colour " << colour;
    }
    for (const auto& [colour, area] : got) EXPECT_TRUE(want.count(colour)) << c.name << " colour " << colour;
  }
}

class SurfaceFillTest : public test::RecordingTest {
 protected:
  void open_3d() {
    test::install_filling_recorder(ctx);
    nograf();
    graf3d(0, 1, 0, 0.5, 0, 1, 0, 0.5, 0, 1, 0, 0.5);
    ASSERT_EQ(ctx->core.nlevel, 3);
    shdmod("OFF", "CULL");
  }
  std::vector<int> colours() {
    qqflsh(ctx);
    std::vector<int> out;
    for (const auto& f : test::recorded_fills()) out.push_back(f.colour);
    test::recorded_fills().clear();
    return out;
  }
};

// A plane z = 0.5 on one cell with the level 0.5: the value equal to the
// level counts to the band above, so both triangles take the colour of
// band 1 (user colour 31).
TEST_F(SurfaceFillTest, ValueOnALevelBelongsToTheBandAbove) {
  open_3d();
  survis("TOP");
  const double x[2] = {0, 1}, y[2] = {0, 1}, z[4] = {0.5, 0.5, 0.5, 0.5};
  const int c[1] = {31};
  conclr(c, 1);
  const double levels[1] = {0.5};
  test::recorded_fills().clear();
  conshd3d(x, 2, y, 2, z, levels, 1);
  EXPECT_EQ(colours(), (std::vector<int>{31, 31}));
  // The same plane with conshd's rule would be band 0; UPPE leaves band 0
  // out, so a plane just below the level draws nothing at all.
  shdmod("UPPE", "CELL");
  const double below[4] = {0.4, 0.4, 0.4, 0.4};
  conshd3d(x, 2, y, 2, below, levels, 1);
  EXPECT_TRUE(colours().empty());
  // A tilted cell that reaches below the level is left out entirely.
  const double tilted[4] = {0.2, 0.2, 0.8, 0.8};
  conshd3d(x, 2, y, 2, tilted, levels, 1);
  EXPECT_TRUE(colours().empty());
  shdmod("BOTH", "CELL");
  conshd3d(x, 2, y, 2, tilted, levels, 1);
  const auto split = colours();
  EXPECT_GT(split.size(), 2u);
  EXPECT_NE(std::find(split.begin(), split.end(), 31), split.end());
}

TEST_F(SurfaceFillTest, SidesAndRefusals) {
  open_3d();
  const double x[3] = {0, 0.5, 1}, y[3] = {0, 0.5, 1};
  double z[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) z[i * 3 + j] = 0.1 + 0.2 * i + 0.1 * j;
  const double levels[2] = {0.3, 0.6};
  auto count = [&](const char* side) {
    survis(side);
    test::recorded_fills().clear();
    conshd3d(x, 3, y, 3, z, levels, 2);
    return colours().size();
  };
  const size_t top = count("TOP"), both = count("BOTH"), bottom = count("BOTT");
  EXPECT_GT(top, 8u);
  EXPECT_EQ(bottom, top);
  EXPECT_EQ(both, 2 * top);
  capture();
  const double same[2] = {0.3, 0.3};
  conshd3d(x, 3, y, 3, z, same, 2);
  conshd3d(x, 1, y, 3, z, levels, 2);
  conshd3d(x, 3, y, 3, z, levels, 0);
  const std::string out = captured();
  EXPECT_NE(out.find("Identical levels"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2:"), std::string::npos) << out;
  EXPECT_TRUE(colours().empty());
  EXPECT_EQ(ctx->g3d.shd.nshd3d, 0);
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
}

// Missing data: a cell with a corner whose value is not finite has no data
// and leaves a hole; every other cell gives the pieces it gives without it,
// in the same order.
TEST_F(SurfaceFillTest, CellsWithMissingDataLeaveAHole) {
  open_3d();
  survis("TOP");
  dbfmod("OFF");  // pieces in the order of the cells
  const int n = 5, m = 4;
  std::vector<double> x(n), y(m), z;
  for (int i = 0; i < n; ++i) x[i] = 0.25 * i;
  for (int j = 0; j < m; ++j) y[j] = j / 3.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) z.push_back(0.1 + 0.5 * x[i] + 0.3 * y[j] * y[j]);
  const double levels[3] = {0.25, 0.45, 0.65};
  auto pieces = [&](const std::vector<double>& px, int nx, const std::vector<double>& py, int ny,
                    const std::vector<double>& pz) {
    qqflsh(ctx);
    test::recorded_fills().clear();
    conshd3d(px.data(), nx, py.data(), ny, pz.data(), levels, 3);
    qqflsh(ctx);
    auto out = test::recorded_fills();
    test::recorded_fills().clear();
    return out;
  };
  const auto whole = pieces(x, n, y, m, z);
  // The pieces of each cell alone.
  std::vector<std::vector<test::RecordedFill>> cell;
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j + 1 < m; ++j) {
      const std::vector<double> cx = {x[i], x[i + 1]}, cy = {y[j], y[j + 1]};
      const std::vector<double> cz = {z[i * m + j], z[i * m + j + 1], z[(i + 1) * m + j], z[(i + 1) * m + j + 1]};
      cell.push_back(pieces(cx, 2, cy, 2, cz));
    }
  auto same = [](const test::RecordedFill& a, const test::RecordedFill& b) {
    if (a.colour != b.colour || a.points.size() != b.points.size()) return false;
    for (size_t k = 0; k < a.points.size(); ++k)
      if (std::fabs(a.points[k].first - b.points[k].first) > 1e-9 ||
          std::fabs(a.points[k].second - b.points[k].second) > 1e-9)
        return false;
    return true;
  };
  struct Case {
    const char* name;
    int i0, i1, j0, j1;
    double value;
  };
  for (const Case c : {Case{"block", 1, 2, 1, 2, NAN}, Case{"row", 0, n - 1, 2, 2, NAN},
                       Case{"single", 2, 2, 1, 1, NAN}, Case{"infinite", 4, 4, 0, 0, HUGE_VAL}}) {
    std::vector<double> holed = z;
    for (int i = c.i0; i <= c.i1; ++i)
      for (int j = c.j0; j <= c.j1; ++j) holed[i * m + j] = c.value;
    // The pieces expected: those of every cell with data, in cell order.
    std::vector<test::RecordedFill> want;
    for (int i = 0; i + 1 < n; ++i)
      for (int j = 0; j + 1 < m; ++j) {
        bool data = true;
        for (int a = i; a <= i + 1; ++a)
          for (int b = j; b <= j + 1; ++b) data = data && std::isfinite(holed[a * m + b]);
        if (data) want.insert(want.end(), cell[i * (m - 1) + j].begin(), cell[i * (m - 1) + j].end());
      }
    const auto got = pieces(x, n, y, m, holed);
    ASSERT_EQ(got.size(), want.size()) << c.name;
    ASSERT_LT(got.size(), whole.size()) << c.name;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(same(got[k], want[k])) << c.name << " piece " << k;
  }
}

// With mesh lines ON the only lines are pieces of the level lines: every
// drawn segment of a plane z = x has a constant x (a level), none runs
// along the cell diagonals or the grid lines in x.
TEST_F(SurfaceFillTest, MeshLinesLieOnTheLevels) {
  open_3d();
  survis("TOP");
  surmsh("ON");
  const double x[3] = {0, 0.5, 1}, y[3] = {0, 0.5, 1};
  double z[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) z[i * 3 + j] = x[i];
  const double levels[2] = {0.25, 0.75};
  auto lines = lines_of([&] { conshd3d(x, 3, y, 3, z, levels, 2); });
  ASSERT_FALSE(lines.empty());
  // Project the level lines x = 0.25 and x = 0.75 for comparison.
  std::vector<std::pair<double, double>> on;
  for (double lx : {0.25, 0.75})
    for (double ly : {0.0, 1.0}) {
      double px, py;
      qqpag3(ctx, lx, ly, lx, &px, &py);
      on.emplace_back(px, py);
    }
  auto near_level = [&](const std::pair<double, double>& p) {
    for (int k = 0; k < 2; ++k) {
      const auto &a = on[2 * k], &b = on[2 * k + 1];
      const double cross = (b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first);
      const double len = std::hypot(b.first - a.first, b.second - a.second);
      if (std::fabs(cross / len) < 1.5) return true;
    }
    return false;
  };
  for (const auto& l : lines)
    for (const auto& p : l) EXPECT_TRUE(near_level(p)) << p.first << " " << p.second;
  surmsh("OFF");
}

}  // namespace
}  // namespace talvek
