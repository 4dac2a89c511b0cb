// Filled contours drawn as one region per band: the cut lines derived from
// the piece tables, the regions against the pieces of the cell method
// (areas per band on small grids of many kinds), the cases in which the
// cell method draws unchanged, outputs that refuse regions, the stroke
// flag and the state after the call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/memory.h"
#include "draw/clipping.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "plots/contour_bands.h"
#include "support/contour_support.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::Point;
using test::recorded_fills;
using test::recorded_rects;
using test::recorded_shapes;

// ---- The cut lines ----------------------------------------------------------

// The boundary between the band's pieces, read off the table of pieces by
// hand: for each case the lines from cell side to cell side.
TEST(CellCutTest, CutLinesAreTheSidesBetweenTheTwoBands) {
  struct Want {
    const char* name;
    std::vector<std::vector<uint8_t>> lines;
  };
  const Want want[8] = {
      {"centre high, P2 high, P3 high", {{E01, E0M, E03}}},
      {"centre high, P2 high, P3 low", {{E01, E0M, E3M, E23}}},
      {"centre high, P2 low, P3 high", {{E01, E0M, E03}, {E12, E2M, E23}}},
      {"centre high, P2 low, P3 low", {{E01, E0M, E3M, E2M, E12}}},
      {"centre low, P2 high, P3 high", {{E01, E1M, E2M, E3M, E03}}},
      {"centre low, P2 high, P3 low", {{E01, E1M, E2M, E23}}},
      {"centre low, P2 low, P3 high", {{E01, E1M, E12}, {E03, E3M, E23}}},
      {"centre low, P2 low, P3 low", {{E01, E1M, E12}}},
  };
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(want[k].name);
    const CellCut& cut = qqcfcu(k);
    // A line is the same read from either end.
    std::vector<std::vector<uint8_t>> got;
    for (int l = 0; l < cut.lines; ++l) {
      std::vector<uint8_t> line(cut.code[l], cut.code[l] + cut.length[l]);
      if (line.back() < line.front()) std::reverse(line.begin(), line.end());
      got.push_back(line);
    }
    std::vector<std::vector<uint8_t>> expected;
    for (auto line : want[k].lines) {
      if (line.back() < line.front()) std::reverse(line.begin(), line.end());
      expected.push_back(line);
    }
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
  }
}

// ---- A test double of the output that takes regions of rings -----------------

struct RingCall {
  int colour, stroke;
  std::vector<std::vector<Point>> rings;
};
std::vector<RingCall>& ring_log() {
  static std::vector<RingCall> log;
  return log;
}
// Calls of the rings operation refused: none (-1), all (-2) or the k-th.
int g_refuse = -1;
int g_calls = 0;

int record_rings(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings, int stroke) {
  const int call = g_calls++;
  if (g_refuse == -2 || g_refuse == call) return 0;
  RingCall r{ctx->draw.nclr, stroke, {}};
  for (int k = 0; k < nrings; ++k) {
    std::vector<Point> ring;
    for (int i = start[k]; i < start[k + 1]; ++i) ring.push_back({x[i], y[i]});
    r.rings.push_back(ring);
  }
  ring_log().push_back(r);
  return 1;
}

double signed_area(const std::vector<Point>& p) {
  double a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].first * p[i].second - p[i].first * p[j].second;
  return a / 2;
}

double segment_distance(Point p, Point a, Point b) {
  const double dx = b.first - a.first, dy = b.second - a.second;
  const double l = dx * dx + dy * dy;
  double t = l > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / l : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy);
}

// Whether ring a lies inside ring b (rings that do not cross): decided by
// a point of a that is not on b.
bool inside(const std::vector<Point>& a, const std::vector<Point>& b) {
  for (const Point& p : a) {
    double near = 1e300;
    for (size_t i = 0, j = b.size() - 1; i < b.size(); j = i++) near = std::min(near, segment_distance(p, b[j], b[i]));
    if (near < 1e-7) continue;
    bool in = false;
    for (size_t i = 0, j = b.size() - 1; i < b.size(); j = i++)
      if ((b[i].second > p.second) != (b[j].second > p.second) &&
          p.first < b[j].first + (b[i].first - b[j].first) * (p.second - b[j].second) / (b[i].second - b[j].second))
        in = !in;
    return in;
  }
  return false;
}

// The area that the even-odd rule fills for rings that do not cross one
// another: a ring inside an odd number of others is a hole.
double even_odd_area(const std::vector<std::vector<Point>>& rings) {
  double area = 0;
  for (size_t k = 0; k < rings.size(); ++k) {
    int depth = 0;
    for (size_t j = 0; j < rings.size(); ++j)
      if (j != k && inside(rings[k], rings[j])) ++depth;
    area += (depth % 2 ? -1 : 1) * std::fabs(signed_area(rings[k]));
  }
  return area;
}

class ContourBandsTest : public test::RecordingTest {
 protected:
  DeviceOps ops{};
  void TearDown() override {
    qqcfbt(1);
    g_refuse = -1;
    test::RecordingTest::TearDown();
  }
  // The contour axes (100 plot units per user unit) and the recording
  // output that fills polygons, takes whole shapes and regions of rings.
  void axes() {
    test::contour_axes();
    test::install_shape_recorder(ctx);
    ops = *ctx->draw.pdops;
    ops.rings = record_rings;
    ctx->draw.pdops = &ops;
    clear();
  }
  void clear() {
    qqflsh(ctx);
    recorded_fills().clear();
    recorded_rects().clear();
    recorded_shapes().clear();
    ring_log().clear();
    g_calls = 0;
  }
  // Area per colour value of what the cell method filled, in user units.
  std::map<int, double> piece_areas() {
    qqflsh(ctx);
    std::map<int, double> out;
    for (const auto& f : recorded_fills()) out[f.colour] += test::polygon_area(f.points) / 1e4;
    for (const auto& r : recorded_rects()) out[r.colour] += (r.x2 - r.x1) * (r.y2 - r.y1) / 1e4;
    for (const auto& s : recorded_shapes()) out[s.colour] += test::polygon_area(s.points) / 1e4;
    return out;
  }
  // Area per colour value of the regions, in user units.
  std::map<int, double> region_areas() {
    std::map<int, double> out;
    for (const auto& r : ring_log()) out[r.colour] += even_odd_area(r.rings) / 1e4;
    return out;
  }
};

// A small grid with its levels and the shading options of one case.
struct GridCase {
  std::string name;
  std::vector<double> x = {}, y = {}, z = {}, levels = {};
  const char* outer = "BOTH";  // shdmod CELL
  std::vector<int> colours = {};  // conclr
  bool closed_only = false;    // every line closed (none touches the border)
  bool touches_border = false; // some line ends on the border
};

std::vector<double> steps(int k, double from, double step, double bend = 0.0) {
  std::vector<double> v;
  for (int i = 0; i < k; ++i) v.push_back(from + step * i + bend * i * i);
  return v;
}

std::vector<GridCase> grid_cases() {
  std::vector<GridCase> out;
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  {
    // Random values about one level: saddles and every case of the pieces.
    GridCase c{"random, one level", steps(15, 0.2, 0.4, 0.003), steps(11, 0.1, 0.33)};
    for (int k = 0; k < 15 * 11; ++k) c.z.push_back(u01(rng));
    c.levels = {0.5};
    c.touches_border = true;
    out.push_back(c);
  }
  {
    // A random slope with levels one unit apart: no cell crosses two.
    GridCase c{"random slope, many levels", steps(17, 0.0, 0.35), steps(12, 0.2, 0.3)};
    for (int i = 0; i < 17; ++i)
      for (int j = 0; j < 12; ++j) c.z.push_back((i + j) / 4.0 + 0.2 * u01(rng));
    c.levels = {4.0, 1.0, 3.0, 2.0, 5.0, 6.0};  // given unsorted
    c.touches_border = true;
    out.push_back(c);
  }
  {
    // More levels than fit a byte: the bands of the points kept as ints.
    GridCase c = out.back();
    c.name = "random slope, 300 levels";
    c.levels.clear();
    for (int k = 300; k >= 1; --k) c.levels.push_back(k);
    out.push_back(c);
  }
  for (const double level : {0.5, 0.4, 0.6}) {
    // A checkerboard: every cell a saddle, the centre at, above or below
    // the level.
    GridCase c{"checkerboard, level " + std::to_string(level), steps(9, 0.5, 0.5), steps(7, 0.5, 0.5)};
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 7; ++j) c.z.push_back((i + j) % 2);
    c.levels = {level};
    c.touches_border = true;
    out.push_back(c);
  }
  {
    // Values equal to the levels (a value on a level in the band below):
    // every crossing on a grid point.
    GridCase c{"values on the levels", steps(10, 0.3, 0.5), steps(8, 0.2, 0.4)};
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 8; ++j) c.z.push_back(std::floor((i + 2 * j) / 4.0));
    c.levels = {1.0, 2.0, 3.0, 4.0};
    out.push_back(c);
  }
  {
    // A bump inside the grid: closed lines only; holes and islands.
    GridCase c{"closed lines only", steps(41, 0.0, 0.15), steps(31, 0.0, 0.125)};
    for (int i = 0; i < 41; ++i)
      for (int j = 0; j < 31; ++j) {
        const double dx = i * 0.15 - 3.0, dy = j * 0.125 - 1.9;
        c.z.push_back(std::exp(-(dx * dx + dy * dy)) + 0.3 * std::exp(-4 * ((dx - 1.6) * (dx - 1.6) + dy * dy)));
      }
    c.levels = {0.2, 0.45, 0.7};
    c.closed_only = true;
    out.push_back(c);
  }
  {
    // The smooth field of the contour tests: lines that end on the border.
    const test::SmoothField f(41, 27, 0.1, 0.0008, 0.1, 0.2);
    GridCase c{"smooth field", f.x, f.y, f.z, {-0.4, 0.1, 0.6, 1.0}};
    c.touches_border = true;
    out.push_back(c);
    // The same with descending coordinates.
    GridCase d = c;
    d.name = "smooth field, descending coordinates";
    std::reverse(d.x.begin(), d.x.end());
    std::reverse(d.y.begin(), d.y.end());
    std::reverse(d.z.begin(), d.z.end());
    out.push_back(d);
    GridCase below = c, above = c, one = c;
    below.name = "levels below the data";
    below.levels = {-5.0, -4.0};
    below.touches_border = false;
    above.name = "levels above the data";
    above.levels = {7.0};
    above.touches_border = false;
    one.name = "one level";
    one.levels = {0.3};
    out.push_back(below);
    out.push_back(above);
    out.push_back(one);
    // A grid on the axis lines, one unit outside the clip window: the
    // regions are cut at the window as the pieces are.
    GridCase e{"grid on the axis lines", steps(33, -1.0, 0.25), steps(21, -1.0, 0.25)};
    for (const double u : e.x)
      for (const double v : e.y) e.z.push_back(std::sin(1.3 * u) * std::cos(1.1 * v) + 0.2 * u);
    e.levels = {-0.5, 0.3, 1.1};
    e.touches_border = true;
    out.push_back(e);
    for (const char* outer : {"NONE", "UPPE", "LOWE"}) {
      GridCase u = c;
      u.name = std::string("user colours, outer bands ") + outer;
      u.outer = outer;
      u.colours = {40, 80, 120, 160};
      out.push_back(u);
    }
  }
  return out;
}

// The region of each band covers the union of the band's pieces: the same
// area per colour as the cell method fills, on grids with saddles, values
// on the levels, closed and open lines, levels outside the data, one level
// and user colours with bands that are not filled.
TEST_F(ContourBandsTest, RegionsCoverTheBandsPieces) {
  axes();
  // The clip window of the axis area while the bands are drawn.
  qqclpa(ctx, 0);
  int window[4];
  std::copy(ctx->draw.nclpwn, ctx->draw.nclpwn + 4, window);
  qqclpa(ctx, 1);
  for (const GridCase& c : grid_cases()) {
    SCOPED_TRACE(c.name);
    shdmod(c.outer, "CELL");
    conclr(c.colours.empty() ? nullptr : c.colours.data(), static_cast<int>(c.colours.size()));
    const int n = static_cast<int>(c.x.size()), m = static_cast<int>(c.y.size());
    const int nlev = static_cast<int>(c.levels.size());
    qqcfbt(0);
    conshd(c.x.data(), n, c.y.data(), m, c.z.data(), c.levels.data(), nlev);
    const auto want = piece_areas();
    EXPECT_TRUE(ring_log().empty());
    clear();
    qqcfbt(1);
    conshd(c.x.data(), n, c.y.data(), m, c.z.data(), c.levels.data(), nlev);
    qqflsh(ctx);
    // Only regions: no piece, rectangle or shape of the cell method.
    ASSERT_FALSE(ring_log().empty());
    EXPECT_TRUE(recorded_fills().empty());
    EXPECT_TRUE(recorded_rects().empty());
    EXPECT_TRUE(recorded_shapes().empty());
    const auto got = region_areas();
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [colour, area] : want) {
      ASSERT_TRUE(got.count(colour)) << colour;
      EXPECT_NEAR(got.at(colour), area, 1e-9 * area + 1e-12) << "colour " << colour;
    }
    // One call per band, each ring closed, no stroke off the PostScript
    // family.
    std::map<int, int> calls;
    bool closed_lines_only = true, on_border = false;
    const double x0 = std::min(c.x.front(), c.x.back()), x1 = std::max(c.x.front(), c.x.back());
    const double y0 = std::min(c.y.front(), c.y.back()), y1 = std::max(c.y.front(), c.y.back());
    for (const RingCall& r : ring_log()) {
      ++calls[r.colour];
      EXPECT_EQ(r.stroke, 0);
      for (const auto& ring : r.rings) {
        ASSERT_GE(ring.size(), 4u);
        EXPECT_EQ(ring.front(), ring.back());
        // A point on the border of the grid (origin added); none outside
        // the clip window.
        for (const Point& p : ring) {
          EXPECT_TRUE(p.first >= window[0] && p.first <= window[2] && p.second >= window[1] && p.second <= window[3])
              << p.first << " " << p.second;
          const Point u = test::user_point(ctx, p.first - ctx->core.nxorg, p.second - ctx->core.nyorg);
          const double near = 0.011;  // the window lies 1 plot unit inside the axis lines
          if (std::fabs(u.first - x0) < near || std::fabs(u.first - x1) < near || std::fabs(u.second - y0) < near ||
              std::fabs(u.second - y1) < near)
            on_border = true;
        }
      }
    }
    EXPECT_LE(ring_log().size(), c.levels.size() + 1);
    if (c.levels.size() < 100) {
      // (Under many levels, neighbouring bands share scale colours.)
      for (const auto& [colour, count] : calls) EXPECT_EQ(count, 1) << colour;
    }
    if (c.closed_only) {
      // The outer band is the border with holes; the others lie inside.
      for (const RingCall& r : ring_log()) closed_lines_only &= r.rings.size() >= 1;
      EXPECT_TRUE(closed_lines_only);
    }
    EXPECT_TRUE(on_border);  // every case has a band that reaches the border
    clear();
  }
}

// The bands are drawn from band 0 upwards, each in its colour; with all
// bands filled they tile the grid's rectangle.
TEST_F(ContourBandsTest, BandsTileTheGridInOrder) {
  axes();
  const test::SmoothField f(41, 27, 0.1, 0.0008, 0.1, 0.2);
  const std::vector<double> levels = {1.0, -0.4, 0.6, 0.1};
  const int user[4] = {11, 22, 33, 44};
  conclr(user, 4);
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
  ASSERT_EQ(ring_log().size(), 5u);
  // Level 1.0 is the caller's first, so its colour 11 fills band 4.
  const int order[5] = {ctx->draw.nclrlo, 22, 44, 33, 11};
  double total = 0;
  for (int b = 0; b < 5; ++b) {
    EXPECT_EQ(ring_log()[b].colour, order[b]) << b;
    total += even_odd_area(ring_log()[b].rings) / 1e4;
  }
  EXPECT_NEAR(total, (f.x.back() - f.x.front()) * (f.y.back() - f.y.front()), 1e-9);
  // The band areas of contourpy on the same grid.
  const auto want = test::contourpy_band_areas(f.x, f.y, f.z, {-0.4, 0.1, 0.6, 1.0});
  ASSERT_EQ(want.size(), 5u);
  for (int b = 0; b < 5; ++b)
    EXPECT_NEAR(even_odd_area(ring_log()[b].rings) / 1e4, want[b], 1e-9 * want[b] + 1e-12) << b;
}

// Where the bands cannot be drawn as regions the cell method draws, exactly
// as with the regions switched off.
TEST_F(ContourBandsTest, CellMethodWhereRegionsDoNotApply) {
  axes();
  const test::SmoothField f(41, 27, 0.1, 0.0008, 0.1, 0.2);
  const std::vector<double> levels = {-0.4, 0.1, 0.6, 1.0};
  auto with = [&](std::vector<double> z, size_t at, double v) {
    z[at] = v;
    return z;
  };
  std::vector<double> big_x = f.x;
  for (double& v : big_x) v = v * 3 - 2;  // beyond the axis area
  std::vector<double> unsorted_x = f.x;
  std::swap(unsorted_x[5], unsorted_x[6]);
  std::vector<double> xm, ym;
  for (int i = 0; i < f.n; ++i)
    for (int j = 0; j < f.m; ++j) {
      xm.push_back(f.x[i]);
      ym.push_back(f.y[j]);
    }
  struct Case {
    const char* name;
    std::vector<double> x, z, levels;
    bool curvilinear = false;
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {"a value that is not a number", f.x, with(f.z, 300, nan), levels},
      {"an infinite value", f.x, with(f.z, 27 * 20 + 3, INFINITY), levels},
      {"a cell across two levels", f.x, with(f.z, 500, 5.0), levels},
      {"two equal levels crossed by a cell", f.x, f.z, {-0.4, 0.1, 0.1, 0.6}},
      {"a grid larger than the axis area", big_x, f.z, levels},
      {"x not monotonic", unsorted_x, f.z, levels},
      {"curvilinear grid", f.x, f.z, levels, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text[2];
    std::vector<std::vector<Point>> fills[2];
    for (int on = 0; on < 2; ++on) {
      qqcfbt(on);
      clear();
      test::recorded().clear();
      if (c.curvilinear)
        conshd2(xm.data(), ym.data(), c.z.data(), f.n, f.m, c.levels.data(), static_cast<int>(c.levels.size()));
      else
        conshd(c.x.data(), f.n, f.y.data(), f.m, c.z.data(), c.levels.data(), static_cast<int>(c.levels.size()));
      qqflsh(ctx);
      EXPECT_TRUE(ring_log().empty());
      EXPECT_EQ(g_calls, 0);
      text[on] = test::recorded_text();
      for (const auto& r : recorded_fills()) fills[on].push_back(r.points);
      for (const auto& r : recorded_rects()) fills[on].push_back({{r.x1, r.y1}, {r.x2, r.y2}, {1.0 * r.colour, 0}});
    }
    EXPECT_FALSE(fills[0].empty());
    EXPECT_EQ(fills[0], fills[1]);
    EXPECT_EQ(text[0], text[1]);
  }
}

// The drawing state that rules the regions out: the cell method draws.
TEST_F(ContourBandsTest, DrawingStatesThatRuleRegionsOut) {
  const test::SmoothField f(41, 27, 0.1, 0.0008, 0.1, 0.2);
  const std::vector<double> levels = {-0.4, 0.1, 0.6, 1.0};
  struct Case {
    const char* name;
    void (*set)(PlotContext*);
  };
  const Case cases[] = {
      {"shielded regions", [](PlotContext* c) { c->draw.nshlnr = 1; }},
      {"software shading", [](PlotContext* c) { c->core.nhwshd = 0; }},
      {"no polygon fill", [](PlotContext* c) {
         static DeviceOps o;
         o = *c->draw.pdops;
         o.polygon = nullptr;
         c->draw.pdops = &o;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    axes();
    const int shields = ctx->draw.nshlnr, hardware = ctx->core.nhwshd;
    c.set(ctx);
    conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
    qqflsh(ctx);
    EXPECT_EQ(g_calls, 0);
    EXPECT_TRUE(ring_log().empty());
    ctx->draw.nshlnr = shields;
    ctx->core.nhwshd = hardware;
    endgrf();
  }
}

// Map projections that do not map longitude and latitude each on its own,
// and polar axes: the cell method draws, no region is offered.
TEST_F(ContourBandsTest, MapsAndPolarAxesKeepTheCellMethod) {
  std::vector<double> lon, lat, z;
  for (int i = 0; i < 19; ++i) lon.push_back(-90.0 + 10.0 * i);
  for (int j = 0; j < 13; ++j) lat.push_back(-60.0 + 10.0 * j);
  for (const double u : lon)
    for (const double v : lat) z.push_back(std::sin(u / 40.0) * std::cos(v / 30.0));
  const double levels[3] = {-0.5, 0.0, 0.5};
  struct Map {
    const char* key;
    double ya, ye, ystep;
  };
  for (const Map& p : {Map{"CYLI", -90, 90, 30}, Map{"MERC", -60, 60, 30}, Map{"MOLL", -90, 90, 30},
                       Map{"HAMM", -90, 90, 30}}) {
    const char* key = p.key;
    SCOPED_TRACE(key);
    axspos(300, 1700);
    axslen(1600, 1200);
    projct(key);
    grafmp(-180.0, 180.0, -180.0, 90.0, p.ya, p.ye, p.ya, p.ystep);
    ASSERT_EQ(ctx->core.nlevel, 2);
    test::install_shape_recorder(ctx);
    ops = *ctx->draw.pdops;
    ops.rings = record_rings;
    ctx->draw.pdops = &ops;
    clear();
    conshd(lon.data(), 19, lat.data(), 13, z.data(), levels, 3);
    qqflsh(ctx);
    // The plain cylindrical projection maps longitude and latitude each
    // on its own, as linear axes: regions; the others: none.
    if (key == std::string("CYLI"))
      EXPECT_GT(g_calls, 0);
    else
      EXPECT_EQ(g_calls, 0);
    endgrf();
  }
  // Polar axes: radius and angle.
  std::vector<double> r, phi, zp;
  for (int i = 0; i < 12; ++i) r.push_back(0.2 + 0.1 * i);
  for (int j = 0; j < 10; ++j) phi.push_back(0.3 * j);
  for (const double u : r)
    for (const double v : phi) zp.push_back(u * std::cos(v));
  axspos(500, 1800);
  axslen(1200, 1200);
  grafp(1.5, 0.0, 0.5, 0.0, 30.0);
  test::install_shape_recorder(ctx);
  ops = *ctx->draw.pdops;
  ops.rings = record_rings;
  ctx->draw.pdops = &ops;
  clear();
  conshd(r.data(), 12, phi.data(), 10, zp.data(), levels, 3);
  qqflsh(ctx);
  EXPECT_EQ(g_calls, 0);
  endgrf();
}

// An output that refuses the first region gets the cell method's pieces
// alone; one that refuses a later band gets that band's pieces in its
// place, the other bands as regions.
TEST_F(ContourBandsTest, RefusedRegionsAreFilledByTheCellMethod) {
  axes();
  const test::SmoothField f(41, 27, 0.1, 0.0008, 0.1, 0.2);
  const std::vector<double> levels = {-0.4, 0.1, 0.6, 1.0};
  const int user[4] = {11, 22, 33, 44};
  conclr(user, 4);
  qqcfbt(0);
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
  const auto want = piece_areas();
  clear();
  qqcfbt(1);
  g_refuse = 0;
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
  EXPECT_EQ(g_calls, 1);
  EXPECT_TRUE(ring_log().empty());
  EXPECT_EQ(piece_areas(), want);
  clear();
  g_refuse = 2;  // the third band drawn: band 2, colour 22
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
  qqflsh(ctx);
  EXPECT_EQ(g_calls, 5);
  ASSERT_EQ(ring_log().size(), 4u);
  auto pieces = piece_areas();
  ASSERT_EQ(pieces.size(), 1u);  // the refused band only
  const int refused = pieces.begin()->first;
  EXPECT_EQ(refused, 22);
  EXPECT_NEAR(pieces[refused], want.at(refused), 1e-9);
  const auto regions = region_areas();
  for (const auto& [colour, area] : want) {
    if (colour == refused) continue;
    EXPECT_NEAR(regions.at(colour), area, 1e-9 * area) << colour;
  }
}

// On the PostScript family the regions are stroked where the pieces were
// outlined; the lines count as vectors, the current point is where the
// last outline ends, and colour, pattern and clipping are as before.
TEST_F(ContourBandsTest, StrokedOnThePostScriptFamilyAndStateKept) {
  axes();
  const test::SmoothField f(41, 27, 0.1, 0.0008, 0.1, 0.2);
  const std::vector<double> levels = {-0.4, 0.1, 0.6, 1.0};
  const int device = ctx->core.ndev;
  ctx->core.ndev = 511;  // the flags of PDF, the recording output
  qqsclr(ctx, 7);
  const int pattern = ctx->draw.npat;
  int window[4];
  std::copy(ctx->draw.nclpwn, ctx->draw.nclpwn + 4, window);
  const uint32_t vectors = ctx->core.nvect;
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
  qqflsh(ctx);
  ctx->core.ndev = device;
  ASSERT_EQ(ring_log().size(), 5u);
  uint32_t lines = 0;
  for (const RingCall& r : ring_log()) {
    EXPECT_EQ(r.stroke, 1);
    for (const auto& ring : r.rings)
      for (size_t k = 1; k < ring.size(); ++k) lines += ring[k] != ring[k - 1];
  }
  EXPECT_EQ(ctx->core.nvect - vectors, lines);
  const Point last = ring_log().back().rings.back().front();
  EXPECT_EQ(ctx->draw.xcurpt[0], last.first);
  EXPECT_EQ(ctx->draw.xcurpt[1], last.second);
  EXPECT_EQ(ctx->draw.nclr, 7);
  EXPECT_EQ(ctx->draw.npat, pattern);
  EXPECT_TRUE(std::equal(window, window + 4, ctx->draw.nclpwn));
  // Dashed outlines are drawn by the pen: the pieces, not regions.
  clear();
  ctx->core.ndev = 511;
  lintyp(2);
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
  qqflsh(ctx);
  ctx->core.ndev = device;
  EXPECT_EQ(g_calls, 0);
  lintyp(0);
}

// Memory running out in the trace leaves the cell method to draw it all;
// no allocation is left behind (the asan build checks).
TEST_F(ContourBandsTest, NoMemoryFallsBackToTheCellMethod) {
  axes();
  const test::SmoothField f(41, 27, 0.1, 0.0008, 0.1, 0.2);
  const std::vector<double> levels = {-0.4, 0.1, 0.6, 1.0};
  qqcfbt(0);
  conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
  const auto want = piece_areas();
  qqcfbt(1);
  // Each allocation of the call in turn fails: either the call draws
  // nothing (warning 53 for its own work arrays) or the bands come out
  // whole, as regions, as pieces or both.
  int whole = 0;
  for (int k = 1; k < 40; ++k) {
    SCOPED_TRACE(k);
    clear();
    qqafst(k);
    conshd(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels.data(), 4);
    qqafst(0);
    qqflsh(ctx);
    auto got = piece_areas();
    for (const auto& [colour, area] : region_areas()) got[colour] += area;
    if (got.empty()) continue;
    ++whole;
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [colour, area] : want) EXPECT_NEAR(got.at(colour), area, 1e-9 * area) << colour;
  }
  EXPECT_GT(whole, 30);
}

}  // namespace
}  // namespace talvek
