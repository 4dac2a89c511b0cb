// Surfaces as nets of lines with hidden lines (surfce, surmat, surfun) and
// their options, observed through the recording output: which lines come
// out, in which order, and which parts the horizon hides.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "plots/plots_area.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::RecordedOp;

struct Pt {
  double x, y;
};

class SurfaceTest : public test::RecordingTest {
 protected:
  // A 3-D axis system from 0 to 4 on every axis (no axes drawn), seen from
  // the box point (vx, vy, vz).
  void open_3d(double vx = -3, double vy = -8, double vz = 4, double ya = 0, double ye = 4) {
    view3d(vx, vy, vz, "ABS");
    nograf();
    graf3d(0, 4, 0, 1, ya, ye, ya, 1, 0, 4, 0, 1);
    ASSERT_EQ(ctx->core.nlevel, 3);
    ctx->axes.nnogrf = 0;
  }
  // Plot coordinates of a user point.
  Pt at(double x, double y, double z) {
    double b[3];
    qqubox(ctx, x, y, z, &b[0], &b[1], &b[2]);
    Pt p{};
    qqabs3(ctx, b[0], b[1], b[2], &p.x, &p.y);
    return p;
  }
  // The moves and draws of a drawing step.
  template <typename Draw>
  std::vector<RecordedOp> ops_of(Draw draw) {
    qqflsh(ctx);
    recorded().clear();
    draw();
    qqflsh(ctx);
    std::vector<RecordedOp> out;
    for (const RecordedOp& op : recorded())
      if (op.op == 2 || op.op == 3) out.push_back(op);
    recorded().clear();
    return out;
  }
  // The drawn segments of a step (each draw from the point before it).
  template <typename Draw>
  std::vector<std::pair<Pt, Pt>> segments_of(Draw draw) {
    std::vector<std::pair<Pt, Pt>> out;
    Pt last{NAN, NAN};
    for (const RecordedOp& op : ops_of(draw)) {
      const Pt p{op.u, op.v};
      if (op.op == 2 && !(p.x == last.x && p.y == last.y)) out.push_back({last, p});
      last = p;
    }
    return out;
  }
  static double distance(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
    double t = l > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
  }
  static double nearest(Pt p, const std::vector<std::pair<Pt, Pt>>& segs) {
    double d = INFINITY;
    for (const auto& s : segs) d = std::min(d, distance(p, s.first, s.second));
    return d;
  }
  // Segments as a set of undirected pairs of rounded end points.
  static std::set<std::tuple<long, long, long, long>> segment_set(const std::vector<std::pair<Pt, Pt>>& segs) {
    std::set<std::tuple<long, long, long, long>> out;
    for (const auto& s : segs) {
      long a[4] = {std::lround(s.first.x * 100), std::lround(s.first.y * 100), std::lround(s.second.x * 100),
                   std::lround(s.second.y * 100)};
      if (std::make_pair(a[0], a[1]) > std::make_pair(a[2], a[3])) {
        std::swap(a[0], a[2]);
        std::swap(a[1], a[3]);
      }
      out.insert({a[0], a[1], a[2], a[3]});
    }
    return out;
  }
  bool near(const RecordedOp& op, Pt p) { return std::fabs(op.u - p.x) < 1e-6 && std::fabs(op.v - p.y) < 1e-6; }
  // Page y of a polyline of plot points at page x (NaN outside it).
  static double y_at(const std::vector<Pt>& line, double x) {
    for (size_t k = 1; k < line.size(); ++k) {
      const Pt a = line[k - 1], b = line[k];
      if ((x - a.x) * (x - b.x) <= 0 && a.x != b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return NAN;
  }
};

// Three lines along x, nearest first: a flat line, a ridge with a peak in
// the middle and a line behind it. The back line disappears exactly where
// it passes between the two lines drawn before it.
TEST_F(SurfaceTest, RidgeHidesTheLineBehindIt) {
  open_3d(-0.5, -8, 2, 0, 2);
  suropt("XISO");
  std::vector<double> x, y = {0, 1, 2}, z;
  for (int i = 0; i <= 8; ++i) x.push_back(0.5 * i);
  const auto ridge = [](double v) { return std::max(0.0, 3.5 * (1 - std::fabs(v - 2))); };
  for (double v : x) {
    z.push_back(0.0);
    z.push_back(ridge(v));
    z.push_back(1.0);
  }
  const auto segs = segments_of([&] { surfce(x.data(), 9, y.data(), 3, z.data()); });
  ASSERT_FALSE(segs.empty());
  std::vector<Pt> front, crest;
  for (double v : x) {
    front.push_back(at(v, 0, 0));
    crest.push_back(at(v, 1, ridge(v)));
  }
  // The first two lines are drawn whole.
  for (double v = 0; v <= 4; v += 0.05) {
    EXPECT_LT(nearest(at(v, 0, 0), segs), 1.0) << v;
    EXPECT_LT(nearest(at(v, 1, ridge(v)), segs), 1.0) << v;
  }
  // The pieces of the back line: both ends on its image.
  std::vector<Pt> back;
  for (double v : x) back.push_back(at(v, 2, 1));
  const auto on_back = [&](Pt p) { return std::fabs(y_at(back, p.x) - p.y) < 1.0; };
  std::vector<std::pair<Pt, Pt>> back_segs;
  for (const auto& sg : segs)
    if (on_back(sg.first) && on_back(sg.second)) back_segs.push_back(sg);
  int hidden = 0, shown = 0;
  for (double v = 0; v <= 4; v += 0.02) {
    const Pt p = at(v, 2, 1);
    const double a = y_at(front, p.x), b = y_at(crest, p.x);
    if (std::isnan(a) || std::isnan(b)) continue;
    const double upper = std::min(a, b), lower = std::max(a, b);
    // A margin of a few units: a steep line enters the horizon of a column
    // at the point where it leaves the column.
    if (p.y > upper + 8 && p.y < lower - 8) {
      ++hidden;
      EXPECT_GT(nearest(p, back_segs), 2.0) << "hidden point at x = " << v;
    } else if (p.y < upper - 8 || p.y > lower + 8) {
      ++shown;
      EXPECT_LT(nearest(p, back_segs), 1.0) << "visible point at x = " << v;
    }
  }
  EXPECT_GT(hidden, 20);
  EXPECT_GT(shown, 20);
}

// The same fixture seen without hidden lines draws the back line whole.
TEST_F(SurfaceTest, NohideDrawsEverything) {
  nohide();
  open_3d(-0.5, -8, 2, 0, 2);
  suropt("XISO");
  const double x[] = {0, 2, 4}, y[] = {0, 1, 2};
  const double z[] = {0, 3.5, 1, 0, 3.5, 1, 0, 3.5, 1};
  const auto segs = segments_of([&] { surfce(x, 3, y, 3, z); });
  for (double v = 0; v <= 4; v += 0.05) EXPECT_LT(nearest(at(v, 2, 1), segs), 1.0) << v;
  EXPECT_EQ(ctx->draw.nhorz, 0);
}

// 2 by 2 values: the two front edges, then the one cell's two far edges.
TEST_F(SurfaceTest, TwoByTwoDrawsFrontEdgesAndOneCell) {
  nohide();
  open_3d();
  const double x[] = {1, 3}, y[] = {1, 3}, z[] = {1, 2, 3, 4};
  const auto ops = ops_of([&] { surfce(x, 2, y, 2, z); });
  // The viewer is at negative x and y: the traversals start at the first
  // values.
  const Pt want[] = {at(1, 1, 1), at(3, 1, 3), at(1, 1, 1), at(1, 3, 2), at(3, 1, 3), at(3, 3, 4), at(1, 3, 2)};
  const int kinds[] = {3, 2, 3, 2, 3, 2, 2};
  ASSERT_EQ(ops.size(), 7u);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(ops[k].op, kinds[k]) << k;
    EXPECT_TRUE(near(ops[k], want[k])) << k << ": " << ops[k].u << " " << ops[k].v;
  }
}

// Where each traversal starts: on the viewer's side of the data, by the
// viewpoint's component and the direction of the data against the axis.
TEST_F(SurfaceTest, TraversalStartsOnTheViewersSide) {
  struct Case {
    double vx, vy;
    bool x_reversed, y_reversed;
    double x0, y0;  // expected first point
  } cases[] = {
      {-3, -8, false, false, 1, 1},
      {-3, -8, true, false, 1, 1},   // reversed x data: starts at its last value, still x = 1
      {3, -8, false, false, 3, 1},
      {3, 8, false, false, 3, 3},
      {-3, 8, false, true, 1, 3},
      {0, -8, false, false, 3, 1},   // a component of 0 starts at the last value
      {0, -8, true, false, 1, 1},
  };
  for (const Case& c : cases) {
    tlvfin();
    start_plot();
    nohide();
    open_3d(c.vx, c.vy, 4);
    const double xa[] = {1, 3}, xr[] = {3, 1}, ya[] = {1, 3}, yr[] = {3, 1};
    const double* x = c.x_reversed ? xr : xa;
    const double* y = c.y_reversed ? yr : ya;
    double z[4];
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) z[i * 2 + j] = (x[i] + y[j]) / 2;
    const auto ops = ops_of([&] { surfce(x, 2, y, 2, z); });
    ASSERT_FALSE(ops.empty());
    EXPECT_TRUE(near(ops[0], at(c.x0, c.y0, (c.x0 + c.y0) / 2)))
        << c.vx << " " << c.vy << " " << c.x_reversed << c.y_reversed << ": " << ops[0].u << " " << ops[0].v;
  }
}

// XISO and YISO draw one family each; BARS ignores the option.
TEST_F(SurfaceTest, LineOptions) {
  nohide();
  open_3d();
  const double x[] = {0, 2, 4}, y[] = {0, 1, 2, 3}, z[12] = {1, 2, 1, 2, 3, 2, 3, 2, 1, 2, 1, 0};
  struct Case {
    const char* option;
    size_t polylines, points_each;
  } cases[] = {{"XISO", 4, 3}, {"YISO", 3, 4}};
  for (const Case& c : cases) {
    suropt(c.option);
    const auto ops = ops_of([&] { surfce(x, 3, y, 4, z); });
    const size_t moves = std::count_if(ops.begin(), ops.end(), [](const RecordedOp& o) { return o.op == 3; });
    EXPECT_EQ(moves, c.polylines) << c.option;
    EXPECT_EQ(ops.size(), c.polylines * c.points_each) << c.option;
  }
  // BOTH: two front edges and two far edges per cell.
  suropt("BOTH");
  EXPECT_EQ(ops_of([&] { surfce(x, 3, y, 4, z); }).size(), 3u + 4u + 6u * 3u);
  // BARS: one bar of two polylines (9 and 2 points) per grid point.
  polcrv("BARS");
  const double xb[] = {1, 2, 3}, yb[] = {1, 1.5, 2, 2.5};
  for (const char* option : {"XISO", "BOTH"}) {
    suropt(option);
    const auto ops = ops_of([&] { surfce(xb, 3, yb, 4, z); });
    EXPECT_EQ(ops.size(), 12u * 11u) << option;
  }
}

// Bars are drawn towards the viewer's side; a bar whose value lies below
// the Z axis is left out. Under hidden lines a bar behind another is cut.
TEST_F(SurfaceTest, BarSurface) {
  polcrv("BARS");
  barwth(0.5);
  open_3d();
  const double x[] = {1, 2, 3}, y[] = {1, 2}, z[] = {2, -1, 3, 1, 2, 2};
  nohide();
  const auto ops = ops_of([&] { surfce(x, 3, y, 2, z); });
  ASSERT_EQ(ops.size(), 5u * 11u);
  // The first bar is the nearest, at (1, 1): its top corner P1 is
  // (x + hx, y - hy, z) with the half widths 0.25.
  EXPECT_TRUE(near(ops[0], at(1.25, 0.75, 2)));
  EXPECT_TRUE(near(ops[5], at(1.25, 0.75, 0)));
  // Each bar: move, eight draws, move, one draw.
  for (size_t k = 0; k < ops.size(); ++k) EXPECT_EQ(ops[k].op, (k % 11 == 0 || k % 11 == 9) ? 3 : 2) << k;
  // With hidden lines the tall bar at (3, 1) hides part of the one behind
  // it, and the edges of one bar never hide each other.
  ctx->g3d.nnohid = 0;
  const auto segs = segments_of([&] { surfce(x, 3, y, 2, z); });
  for (double t = 0; t <= 1; t += 0.05) {
    // The front top edge of the first bar, whole.
    const Pt a = at(1.25, 0.75, 2), b = at(0.75, 0.75, 2);
    EXPECT_LT(nearest({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, segs), 1.0) << t;
  }
  const double drawn = [&] {
    double len = 0;
    for (const auto& s : segs) len += std::hypot(s.second.x - s.first.x, s.second.y - s.first.y);
    return len;
  }();
  double all = 0;
  for (size_t k = 1; k < ops.size(); ++k)
    if (ops[k].op == 2) all += std::hypot(ops[k].u - ops[k - 1].u, ops[k].v - ops[k - 1].v);
  EXPECT_LT(drawn, all - 50);
  EXPECT_GT(drawn, all / 2);
}

// surmat over the axis range draws what surfce draws for the same values
// at the same x and y: one family in the same order, and both families as
// the same set of segments.
TEST_F(SurfaceTest, MatrixSurfaceEqualsSurfce) {
  open_3d();
  const double x[] = {0, 1, 2, 3, 4}, y[] = {0, 2, 4};
  double z[15];
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) z[i * 3 + j] = 2 + std::sin(i + 2.0 * j);
  suropt("XISO");
  const std::string xiso = output_of([&] { surfce(x, 5, y, 3, z); });
  suropt("YISO");
  const std::string yiso = output_of([&] { surfce(x, 5, y, 3, z); });
  EXPECT_EQ(output_of([&] { surmat(z, 5, 3, 0, 1); }), xiso);
  EXPECT_EQ(output_of([&] { surmat(z, 5, 3, 1, 0); }), yiso);
  EXPECT_NE(xiso, yiso);
  nohide();
  suropt("BOTH");
  const auto both = segment_set(segments_of([&] { surfce(x, 5, y, 3, z); }));
  EXPECT_EQ(both.size(), 4u * 3u + 2u * 5u);
  EXPECT_EQ(segment_set(segments_of([&] { surmat(z, 5, 3, 1, 1); })), both);
}

// Missing data: a point whose value is not finite has no place. The lines
// run up to its neighbours and go on after it, so exactly the grid edges
// that end at it are left out (an infinity draws no spike to the box), and
// the rest of the net is drawn as without it. surmat draws the same net;
// its interpolated lines keep the grid lines beside the missing point (a
// value of weight 0 does not count) and leave out only what depends on it.
TEST_F(SurfaceTest, MissingValuesLeaveOutTheirEdges) {
  open_3d();
  nohide();
  suropt("BOTH");
  const int n = 6, m = 5;
  std::vector<double> x(n), y(m), z;
  for (int i = 0; i < n; ++i) x[i] = 0.8 * i;
  for (int j = 0; j < m; ++j) y[j] = 1.0 * j;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) z.push_back(2 + std::sin(x[i]) * std::cos(0.7 * y[j]));
  const auto whole = segments_of([&] { surfce(x.data(), n, y.data(), m, z.data()); });
  const auto whole_fine = segment_set(segments_of([&] { surmat(z.data(), n, m, 2, 2); }));
  struct Hole {
    const char* name;
    int i0, i1, j0, j1;
    double value;
  };
  for (const Hole h : {Hole{"block", 2, 3, 1, 2, NAN}, Hole{"row", 0, n - 1, 3, 3, NAN}, Hole{"single", 3, 3, 2, 2, NAN},
                       Hole{"+Inf", 1, 1, 1, 1, HUGE_VAL}, Hole{"-Inf", 5, 5, 4, 4, -HUGE_VAL}}) {
    SCOPED_TRACE(h.name);
    std::vector<double> holed = z;
    std::vector<Pt> missing;
    for (int i = h.i0; i <= h.i1; ++i)
      for (int j = h.j0; j <= h.j1; ++j) {
        holed[i * m + j] = h.value;
        missing.push_back(at(x[i], y[j], z[i * m + j]));
      }
    auto touches = [&](const std::pair<Pt, Pt>& s) {
      for (const Pt& p : missing)
        if (std::hypot(s.first.x - p.x, s.first.y - p.y) < 0.01 || std::hypot(s.second.x - p.x, s.second.y - p.y) < 0.01)
          return true;
      return false;
    };
    std::vector<std::pair<Pt, Pt>> want;
    for (const auto& s : whole)
      if (!touches(s)) want.push_back(s);
    ASSERT_LT(want.size(), whole.size());
    const auto got = segment_set(segments_of([&] { surfce(x.data(), n, y.data(), m, holed.data()); }));
    EXPECT_EQ(got, segment_set(want));
    EXPECT_EQ(segment_set(segments_of([&] { surmat(holed.data(), n, m, 1, 1); })), got);
    const auto fine = segment_set(segments_of([&] { surmat(holed.data(), n, m, 2, 2); }));
    EXPECT_TRUE(std::includes(fine.begin(), fine.end(), got.begin(), got.end()));
    EXPECT_TRUE(std::includes(whole_fine.begin(), whole_fine.end(), fine.begin(), fine.end()));
    EXPECT_LT(fine.size(), whole_fine.size());
  }
  // Bars: a point without data has none (these two lie inside the box,
  // where a bar is a move, eight draws, a move and a draw).
  polcrv("BARS");
  std::vector<double> holed = z;
  holed[1 * m + 2] = NAN;
  holed[1 * m + 3] = HUGE_VAL;
  const size_t all = ops_of([&] { surfce(x.data(), n, y.data(), m, z.data()); }).size();
  EXPECT_EQ(ops_of([&] { surfce(x.data(), n, y.data(), m, holed.data()); }).size(), all - 2 * 11);
}

// The surface of a function is the matrix surface of its sampled values,
// with hidden lines (both families interleaved) and without.
double wave(double x, double y) { return 2 + std::sin(x) * std::cos(1.5 * y); }
int calls = 0;
double counted(double x, double y) {
  ++calls;
  return x + y;
}

TEST_F(SurfaceTest, FunctionSurfaceEqualsMatrixSurface) {
  double z[9 * 5];
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 5; ++j) z[i * 5 + j] = wave(0.5 * i, 1.0 * j);
  for (bool hide : {true, false}) {
    for (const auto& v : {std::make_pair(-3.0, -8.0), std::make_pair(5.0, 6.0)}) {
      tlvfin();
      start_plot();
      if (!hide) nohide();
      open_3d(v.first, v.second, 4);
      const std::string function = output_of([&] { surfun(wave, 1, 0.5, 1, 1.0); });
      const std::string matrix = output_of([&] { surmat(z, 9, 5, 1, 1); });
      EXPECT_FALSE(function.empty());
      EXPECT_EQ(function, matrix) << hide << " " << v.first;
    }
  }
}

TEST_F(SurfaceTest, FunctionSteps) {
  // Lines 1.5 apart from 0: the last one lies at 3, before the far limit 4.
  // The viewer at negative x starts at the lower limit.
  nohide();
  open_3d(-3, -8, 4);
  auto ops = ops_of([&] { surfun(counted, 0, 1.5, 1, 4.0); });
  std::vector<double> starts;
  for (const RecordedOp& op : ops)
    if (op.op == 3) starts.push_back(op.u);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[0], at(0, 0, 0).x, 1e-6);
  EXPECT_NEAR(starts[2], at(3, 0, 3).x, 1e-6);
  // A viewpoint exactly at x = 0 starts at the upper limit, 4.
  tlvfin();
  start_plot();
  nohide();
  open_3d(0, -8, 4);
  ops = ops_of([&] { surfun(counted, 0, 1.5, 1, 4.0); });
  ASSERT_FALSE(ops.empty());
  EXPECT_TRUE(near(ops[0], at(4, 0, 4))) << ops[0].u << " " << ops[0].v;
  // Points that two lines share are evaluated afresh for each: 3 by 3
  // positions, each line of 2 steps per cell.
  calls = 0;
  tlvfin();
  start_plot();
  open_3d();
  surfun(counted, 2, 2.0, 2, 2.0);
  EXPECT_GT(calls, 9 * 2);
}

TEST_F(SurfaceTest, FunctionArgumentsAreChecked) {
  open_3d();
  struct Case {
    int ixpts;
    double xdel;
    int iypts;
    double ydel;
    const char* warning;
  } cases[] = {
      {1, 0.0, 1, 1.0, "Warning 2"},  {1, 1.0, 1, -1.0, "Warning 2"}, {-1, 1.0, 1, 1.0, "Warning 2"},
      {1, 1.0, -1, 1.0, "Warning 2"}, {1, NAN, 1, 1.0, "Warning 2"},  {1, 1.0, 1, NAN, "Warning 2"},
      // Steps far below the page resolution would keep the routine busy for
      // hours.
      {1, 1e-30, 1, 1.0, "Warning 2"}, {1, 1.0, 100000000, 1.0, "Warning 2"},
      {0, 1.0, 0, 1.0, nullptr},
  };
  for (const Case& c : cases) {
    calls = 0;
    capture();
    const auto ops = ops_of([&] { surfun(counted, c.ixpts, c.xdel, c.iypts, c.ydel); });
    const std::string out = captured();
    EXPECT_TRUE(ops.empty()) << c.xdel;
    EXPECT_EQ(calls, 0);
    if (c.warning)
      EXPECT_NE(out.find(c.warning), std::string::npos) << c.ixpts << " " << c.xdel << " " << out;
    else
      EXPECT_EQ(out, "");
  }
  capture();
  surfun(nullptr, 1, 1.0, 1, 1.0);
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
}

// Lines of surmat: every k-th grid line for -k, whatever the view; p lines
// per cell at fractions 0, 1/p, ... and one at the last row.
TEST_F(SurfaceTest, MatrixLineSelection) {
  std::vector<double> z(10 * 2, 1.0);
  for (double vx : {-3.0, 3.0}) {
    tlvfin();
    start_plot();
    nohide();
    open_3d(vx, -8, 4);
    sursze(0, 4.5, 0, 4);
    std::set<long> xs;
    for (const RecordedOp& op : ops_of([&] { surmat(z.data(), 10, 2, -2, 0); }))
      if (op.op == 3) {
        for (int i = 0; i < 10; ++i)
          if (near(op, at(0.5 * i, 0, 1))) xs.insert(i);
      }
    EXPECT_EQ(xs, (std::set<long>{0, 2, 4, 6, 8})) << vx;
  }
  // Three lines per cell: at 0, 1/3 and 2/3 of each of the 2 cells, and the
  // last row.
  tlvfin();
  start_plot();
  nohide();
  open_3d();
  const double z3[6] = {1, 1, 2, 2, 1, 1};
  std::vector<double> starts;
  for (const RecordedOp& op : ops_of([&] { surmat(z3, 3, 2, 3, 0); }))
    if (op.op == 3) starts.push_back(op.u);
  ASSERT_EQ(starts.size(), 7u);
  const double fractions[] = {0, 4.0 / 6, 8.0 / 6, 2, 2 + 4.0 / 6, 2 + 8.0 / 6, 4};
  for (int k = 0; k < 7; ++k) {
    const double xv = fractions[k];
    const double zv = xv <= 2 ? 1 + xv / 2 : 2 - (xv - 2) / 2;
    EXPECT_NEAR(starts[k], at(xv, 0, zv).x, 1e-6) << k;
  }
  // Nothing to draw: no lines, no warning.
  capture();
  EXPECT_TRUE(ops_of([&] { surmat(z3, 3, 2, 0, 0); }).empty());
  EXPECT_EQ(captured(), "");
}

// Hidden lines with only one family: only its lines, each family hiding
// only itself; with both families interleaved the picture differs.
TEST_F(SurfaceTest, MatrixFamilies) {
  open_3d();
  double z[25];
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) z[i * 5 + j] = 2 + std::cos(i) * std::sin(j);
  // Only lines along x: every drawn point lies on one of the 9 lines of
  // constant y (2 per cell and the last column), straight between the x
  // values of the grid.
  const auto only_x = ops_of([&] { surmat(z, 5, 5, 0, 2); });
  ASSERT_GT(only_x.size(), 9u);
  std::vector<std::vector<Pt>> lines;
  for (int k = 0; k <= 8; ++k) {
    const int w = std::min(k / 2, 3);
    const double u = 0.5 * k - w;
    std::vector<Pt> line;
    for (int i = 0; i < 5; ++i) line.push_back(at(i, 0.5 * k, (1 - u) * z[i * 5 + w] + u * z[i * 5 + std::min(w + 1, 4)]));
    lines.push_back(line);
  }
  for (const RecordedOp& op : only_x) {
    double best = INFINITY;
    for (const auto& line : lines)
      for (size_t k = 1; k < line.size(); ++k) best = std::min(best, distance({op.u, op.v}, line[k - 1], line[k]));
    EXPECT_LT(best, 1.0) << op.u << " " << op.v;  // the horizon rounds to whole units
  }
  // Both families with hidden lines hide each other: less is drawn than
  // without hiding.
  const auto length = [](const std::vector<std::pair<Pt, Pt>>& segs) {
    double len = 0;
    for (const auto& sg : segs) len += std::hypot(sg.second.x - sg.first.x, sg.second.y - sg.first.y);
    return len;
  };
  const double interleaved = length(segments_of([&] { surmat(z, 5, 5, 2, 2); }));
  nohide();
  const double separate = length(segments_of([&] { surmat(z, 5, 5, 2, 2); }));
  EXPECT_LT(interleaved, separate - 100);
}

// On a logarithmic X axis with limits 0 and 2 the x values run linearly
// from 1 to 100.
TEST_F(SurfaceTest, MatrixOnLogarithmicAxis) {
  nohide();
  axsscl("LOG", "X");
  view3d(-3, -8, 4, "ABS");
  nograf();
  graf3d(0, 2, 0, 1, 0, 4, 0, 1, 0, 4, 0, 1);
  ctx->axes.nnogrf = 0;
  const double z[6] = {1, 1, 2, 2, 3, 3};
  std::vector<RecordedOp> moves;
  for (const RecordedOp& op : ops_of([&] { surmat(z, 3, 2, 1, 0); }))
    if (op.op == 3) moves.push_back(op);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_TRUE(near(moves[0], at(1, 0, 1)));
  EXPECT_TRUE(near(moves[1], at(50.5, 0, 2)));
  EXPECT_TRUE(near(moves[2], at(100, 0, 3)));
}

TEST_F(SurfaceTest, ChecksOfTheDrawingRoutines) {
  const double x[] = {0, 1}, y[] = {0, 1}, z[] = {0, 1, 2, 3};
  // Outside level 3: the level warning.
  capture();
  surfce(x, 2, y, 2, z);
  std::string out = captured();
  EXPECT_NE(out.find("surfce"), std::string::npos) << out;
  // A 2-D axis system: warning 35.
  // A colour axis system is at level 3 too.
  nograf();
  graf3(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  ASSERT_EQ(ctx->core.nlevel, 3);
  for (auto call : {+[](const double* a, const double* b, const double* c) { surfce(a, 2, b, 2, c); },
                    +[](const double*, const double*, const double* c) { surmat(c, 2, 2, 1, 1); },
                    +[](const double*, const double*, const double*) { surfun(counted, 1, 1, 1, 1); }}) {
    capture();
    const auto ops = ops_of([&] { call(x, y, z); });
    out = captured();
    EXPECT_NE(out.find("Warning 35"), std::string::npos) << out;
    EXPECT_TRUE(ops.empty());
  }
  endgrf();
  open_3d();
  // Too few points: warning 2, nothing drawn, nothing changed.
  struct Case {
    int n, m;
  } cases[] = {{1, 2}, {2, 1}, {0, 0}};
  for (const Case& c : cases) {
    capture();
    const auto ops = ops_of([&] { surfce(x, c.n, y, c.m, z); });
    const auto mat = ops_of([&] { surmat(z, c.n, c.m, 1, 1); });
    out = captured();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n') >= 2, true) << out;
    EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
    EXPECT_TRUE(ops.empty());
    EXPECT_TRUE(mat.empty());
    EXPECT_EQ(ctx->draw.nhorz, 0);
  }
}

TEST_F(SurfaceTest, Setters) {
  Graph3dArea& g = ctx->g3d;
  struct Case {
    const char* what;
    void (*call)();
    int Graph3dArea::*field;
    int value;
    bool warned;
  } cases[] = {
      {"suropt YISO", [] { suropt("YISO"); }, &Graph3dArea::nsurop, 2, false},
      {"suropt NONE", [] { suropt("NONE"); }, &Graph3dArea::nsurop, 2, true},
      {"survis BOTT", [] { survis("BOTT"); }, &Graph3dArea::nsurvs, 2, false},
      {"survis TOP", [] { survis("TOP"); }, &Graph3dArea::nsurvs, 1, false},
      {"survis SIDE", [] { survis("SIDE"); }, &Graph3dArea::nsurvs, 1, true},
  };
  for (const Case& c : cases) {
    capture();
    c.call();
    const std::string out = captured();
    EXPECT_EQ(out.find("Warning 2") != std::string::npos, c.warned) << c.what << out;
    EXPECT_EQ(g.*c.field, c.value) << c.what;
  }
  // The mesh mode of the shaded surfaces.
  const std::pair<const char*, int> meshes[] = {{"ONLY", 2}, {"poin", 4}, {"BAD", 4}, {"off", 0}, {"LINE", 3}};
  for (const auto& [key, value] : meshes) {
    capture();
    surmsh(key);
    const std::string out = captured();
    EXPECT_EQ(out.find("Warning 2") != std::string::npos, std::string(key) == "BAD") << key << out;
    EXPECT_EQ(g.shd.nsurmh, value) << key;
  }
  surmsh("ON");
  surclr(-1, 5);
  EXPECT_EQ(g.nsurcl, 1);
  EXPECT_EQ(g.nsurcc[0], -1);
  EXPECT_EQ(g.nsurcc[1], 5);
  capture();
  surclr(-2, 7);
  std::string out = captured();
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  EXPECT_NE(out.find("-2"), std::string::npos) << out;
  EXPECT_EQ(g.nsurcc[1], 5);
  capture();
  surclr(3, -9);
  out = captured();
  EXPECT_EQ(g.nsurcc[0], -1);
  sursze(1, 2, 3, 4);
  EXPECT_EQ(g.nsursz, 1);
  EXPECT_EQ(g.xsursz[3], 4);
  for (auto bad : {+[] { sursze(1, 1, 3, 4); }, +[] { sursze(1, 2, 3, 3); }}) {
    capture();
    bad();
    out = captured();
    EXPECT_NE(out.find("Warning 10"), std::string::npos) << out;
  }
  capture();
  sursze(NAN, 2, 3, 4);
  out = captured();
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  EXPECT_EQ(g.xsursz[0], 1);
  // A new plot starts from the defaults.
  tlvfin();
  start_plot();
  EXPECT_EQ(g.nsursz, 0);
  EXPECT_EQ(g.shd.nsurmh, 0);
  EXPECT_EQ(g.nsurop, 0);
  EXPECT_EQ(g.nsurvs, 0);
  EXPECT_EQ(g.nsurcl, 0);
}

// A surface seen from above shows its top, seen from below its bottom:
// TOP leaves out what is seen from below, BOTT what is seen from above;
// BOTH and AUTO draw the same. surclr colours the sides, -1 with the colour
// in force at the start, which comes back at the end.
TEST_F(SurfaceTest, SidesAndTheirColours) {
  double z[25];
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) z[i * 5 + j] = 2 + 0.4 * std::sin(i + 0.5) * std::cos(j + 0.5);
  const double x[] = {0, 1, 2, 3, 4}, y[] = {0, 1, 2, 3, 4};
  const char* sides[] = {"AUTO", "TOP", "BOTT", "BOTH"};
  for (double vz : {4.0, -4.0}) {
    tlvfin();
    start_plot();
    open_3d(-3, -8, vz);
    std::string pictures[4];
    double lengths[4];
    for (int k = 0; k < 4; ++k) {
      survis(sides[k]);
      pictures[k] = output_of([&] { surfce(x, 5, y, 5, z); });
      lengths[k] = 0;
      for (const auto& sg : segments_of([&] { surfce(x, 5, y, 5, z); }))
        lengths[k] += std::hypot(sg.second.x - sg.first.x, sg.second.y - sg.first.y);
    }
    EXPECT_EQ(pictures[0], pictures[3]) << vz;
    const int seen = vz > 0 ? 1 : 2, unseen = vz > 0 ? 2 : 1;
    // The side in view: all but single points where a line meets the
    // other horizon.
    EXPECT_NEAR(lengths[seen], lengths[0], 5) << vz;
    // The other side: only the first edges, drawn before anything hides.
    EXPECT_LT(lengths[unseen], lengths[0] / 3) << vz;
  }
  endgrf();
  open_3d(-3, -8, 1);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) z[i * 5 + j] = 0.5 + 0.8 * j + 0.3 * std::sin(i);
  survis("AUTO");
  setrgb(0, 0, 1);
  const int start = ctx->draw.nclr;
  const int bottom = 0x0100FF00;
  surclr(-1, bottom);
  qqflsh(ctx);
  recorded().clear();
  surfce(x, 5, y, 5, z);
  qqflsh(ctx);
  std::set<int> colours;
  for (const RecordedOp& op : recorded())
    if (op.op == -1) colours.insert(op.value);
  EXPECT_TRUE(colours.count(start)) << start;
  EXPECT_TRUE(colours.count(bottom));
  EXPECT_EQ(ctx->draw.nclr, start);
  EXPECT_EQ(ctx->g3d.nsurcs, start);
}

// After shlsur the surface's horizon stays in force: a line drawn later
// behind the surface disappears there, and does not raise the horizon.
TEST_F(SurfaceTest, ShieldedSurfaceHidesLaterLines) {
  open_3d();
  const double x[] = {0, 4}, y[] = {0, 4}, z[] = {2, 2, 2, 2};
  const auto line = [&] {
    double a[3], b[3];
    qqubox(ctx, 0, 2, 1, &a[0], &a[1], &a[2]);
    qqubox(ctx, 4, 2, 1, &b[0], &b[1], &b[2]);
    return segments_of([&] {
      strt3d(a[0], a[1], a[2]);
      conn3d(b[0], b[1], b[2]);
    });
  };
  surfce(x, 2, y, 2, z);
  EXPECT_EQ(ctx->draw.nhorz, 0);
  EXPECT_EQ(line().size(), 1u);
  shlsur();
  surfce(x, 2, y, 2, z);
  EXPECT_EQ(ctx->draw.nhorz, 1);
  EXPECT_EQ(ctx->draw.nhorzk, 0);
  const std::vector<int32_t> before(ctx->draw.phzmax, ctx->draw.phzmax + 2 * ctx->draw.nhzcol);
  const auto segs = line();
  // The line at z = 1 lies below the plane z = 2 and inside its outline.
  const Pt mid = at(2, 2, 1);
  EXPECT_GT(nearest(mid, segs), 5.0);
  const std::vector<int32_t> after(ctx->draw.phzmax, ctx->draw.phzmax + 2 * ctx->draw.nhzcol);
  EXPECT_TRUE(before == after);
  // The next plot clears the shield.
  tlvfin();
  start_plot();
  EXPECT_EQ(ctx->draw.nhorz, 0);
  EXPECT_EQ(ctx->g3d.nshlsf, 0);
}

// Without memory for the horizon: warning 53, and the surface draws
// nothing.
TEST_F(SurfaceTest, NoMemoryForTheHorizon) {
  open_3d();
  const double x[] = {0, 4}, y[] = {0, 4}, z[] = {2, 2, 2, 2};
  qqafst(1);
  capture();
  const auto ops = ops_of([&] { surfce(x, 2, y, 2, z); });
  const std::string out = captured();
  qqafst(0);
  EXPECT_NE(out.find("Warning 53"), std::string::npos) << out;
  for (const RecordedOp& op : ops) EXPECT_EQ(op.op, 3);
  EXPECT_EQ(ctx->draw.nhorz, 0);
}

// Values that are not numbers and points outside the box never reach the
// output as coordinates that are not numbers.
double hole(double x, double y) { return x > 1.5 && x < 2.5 ? NAN : y * 3; }
TEST_F(SurfaceTest, MissingValuesLeaveGaps) {
  open_3d();
  const auto ops = ops_of([&] { surfun(hole, 2, 0.5, 2, 0.5); });
  ASSERT_FALSE(ops.empty());
  for (const RecordedOp& op : ops) {
    EXPECT_TRUE(std::isfinite(op.u));
    EXPECT_TRUE(std::isfinite(op.v));
  }
}

}  // namespace
}  // namespace talvek
