// Stream lines: the spacing grid (cell counts, the spacing test, the line
// queue, a tiny distance), the field direction and the integrators, the
// closed-line test, stmpts, automatic seeding and its spacing, arrows along
// lines, and the warnings.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "plots/stream.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

// A field sampled on an nx x ny grid over [x0, x1] x [y0, y1].
struct Grid {
  std::vector<double> xp, yp, u, v;
  Grid(int nx, int ny, double x0, double x1, double y0, double y1, double (*fu)(double, double),
       double (*fv)(double, double)) {
    for (int i = 0; i < nx; ++i) xp.push_back(x0 + (x1 - x0) * i / (nx - 1));
    for (int j = 0; j < ny; ++j) yp.push_back(y0 + (y1 - y0) * j / (ny - 1));
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        u.push_back(fu(xp[i], yp[j]));
        v.push_back(fv(xp[i], yp[j]));
      }
  }
  StreamField field() const {
    StreamField f{u.data(), v.data(), static_cast<int>(xp.size()), static_cast<int>(yp.size()), xp.data(), yp.data(),
                  0, 0, 0, 0};
    qqstmb(&f);
    return f;
  }
};

double one(double, double) { return 1.0; }
double zero(double, double) { return 0.0; }
double minus_y(double, double y) { return -y; }
double plus_x(double x, double) { return x; }

class StreamGridTest : public ::testing::Test {};

TEST_F(StreamGridTest, CellCountsAndMembership) {
  const double lo[2] = {0, 0}, hi[2] = {1, 1};
  StreamGrid* g = qqstmg(lo, hi, 0.02, 2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->nx, 51);
  EXPECT_EQ(g->ny, 51);
  EXPECT_EQ(g->nz, 1);
  const double x[1] = {1.0}, y[1] = {0.5};
  ASSERT_EQ(qqstms(g, x, y, nullptr, 1, 0, 0), 0);
  EXPECT_EQ(g->cells[50 * 51 + 25].count, 1);
  qqstmx(g);
  const double hi2[2] = {2, 1};
  g = qqstmg(lo, hi2, 0.04, 2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->nx, 51);
  EXPECT_EQ(g->ny, 26);
  // The right half is tested in its own cells.
  const double x2[1] = {1.9}, y2[1] = {0.5};
  qqstms(g, x2, y2, nullptr, 1, 0, 0);
  EXPECT_EQ(qqstmn(g, 1.9, 0.52, 0, 0.999), 1);
  EXPECT_EQ(qqstmn(g, 1.5, 0.5, 0, 0.999), 0);
  qqstmx(g);
}

// A stored point exactly factor * d away does not reject; a nearer one
// does; outside the box every point is rejected, also in an empty grid.
TEST_F(StreamGridTest, SpacingTest) {
  const double lo[2] = {0, 0}, hi[2] = {1, 1};
  StreamGrid* g = qqstmg(lo, hi, 0.25, 2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(qqstmn(g, 1.0001, 0.5, 0, 0.5), 1);
  EXPECT_EQ(qqstmn(g, 0.5, -0.0001, 0, 0.5), 1);
  EXPECT_EQ(qqstmn(g, 1.0, 1.0, 0, 0.5), 0);
  const double x[1] = {0.5}, y[1] = {0.5};
  qqstms(g, x, y, nullptr, 1, 0, 0);
  EXPECT_EQ(qqstmn(g, 0.625, 0.5, 0, 0.5), 0);       // exactly 0.125 away
  EXPECT_EQ(qqstmn(g, 0.6249, 0.5, 0, 0.5), 1);      // nearer
  EXPECT_EQ(qqstmn(g, 0.5 + 0.24, 0.5, 0, 1.0), 1);  // in the next cell
  qqstmx(g);
}

// The queue: lines come back in the order of storage; the last fetch
// releases every line's points.
TEST_F(StreamGridTest, LineQueue) {
  const double lo[2] = {0, 0}, hi[2] = {1, 1};
  StreamGrid* g = qqstmg(lo, hi, 0.1, 2);
  ASSERT_NE(g, nullptr);
  for (int k = 0; k < 150; ++k) {
    const double x[2] = {0.001 * k, 0.5}, y[2] = {0.2, 0.3};
    ASSERT_EQ(qqstms(g, x, y, nullptr, 1, 1, k == 0 ? 0 : 1), 0);
  }
  EXPECT_EQ(g->maxlines, 200);
  double bx[2], by[2];
  int r = 0, s = 0, fetched = 0;
  while (qqstmf(g, bx, by, nullptr, &r, &s) == 0) {
    ++fetched;
    EXPECT_DOUBLE_EQ(bx[0], 0.001 * fetched);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(s, 1);
  }
  EXPECT_EQ(fetched, 149);
  for (int k = 0; k < g->nlines; ++k) EXPECT_EQ(g->lines[k].pts, nullptr);
  EXPECT_EQ(qqstmx(g), 0);
}

// A tiny separating distance is refused instead of allocating a cell
// array whose size overflowed.
TEST_F(StreamGridTest, TinyDistanceIsRefused) {
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  EXPECT_EQ(qqstmg(lo, hi, 1e-9, 2), nullptr);
  EXPECT_EQ(qqstmg(lo, hi, 1e-6, 2), nullptr);   // 10^12 cells
  EXPECT_EQ(qqstmg(lo, hi, 0.001, 3), nullptr);  // 10^9 cells in 3-D
  EXPECT_EQ(qqstmg(lo, hi, 0.0, 2), nullptr);
  EXPECT_EQ(qqstmg(lo, hi, NAN, 2), nullptr);
  StreamGrid* g = qqstmg(lo, hi, 0.001, 2);  // 10^6 cells
  EXPECT_NE(g, nullptr);
  qqstmx(g);
}

class StreamTest : public test::RecordingTest {};

TEST_F(StreamTest, CellSearch) {
  const double up[4] = {0, 1, 2, 3}, down[4] = {3, 2, 1, 0};
  EXPECT_EQ(qqcell(up, 4, 1.0), 0);  // on a grid line: the lower interval
  EXPECT_EQ(qqcell(up, 4, 2.5), 2);
  EXPECT_EQ(qqcell(up, 4, 3.0), 2);
  EXPECT_EQ(qqcell(up, 4, 3.1), -1);
  EXPECT_EQ(qqcell(down, 4, 2.5), 0);
  EXPECT_EQ(qqcell(down, 4, 0.0), 2);
}

// A uniform field on [0, 1]^2: about 100 steps of 0.01 to the right border;
// with nstmpt = 2 every part holds the seed and one more point.
TEST_F(StreamTest, UniformField) {
  const Grid gr(11, 11, 0, 1, 0, 1, one, zero);
  const StreamField f = gr.field();
  std::vector<double> x(2000), y(2000);
  int r = 0, s = 0;
  qqstmi(ctx, f, 0.0, 0.5, 0, nullptr, x.data(), y.data(), &r, &s);
  EXPECT_GE(r, 100);
  EXPECT_LE(r, 101);
  EXPECT_EQ(s, 0);
  EXPECT_NEAR(x[r - 1], 1.0, 0.011);
  EXPECT_DOUBLE_EQ(y[r - 1], 0.5);
  qqstmi(ctx, f, 0.5, 0.5, 0, nullptr, x.data(), y.data(), &r, &s);
  EXPECT_EQ(x[r], 0.5);  // the seed again at the start of the second part
  EXPECT_NEAR(x[r + s - 1], 0.0, 0.011);
  stmopt(2, "POIN");
  qqstmi(ctx, f, 0.5, 0.5, 0, nullptr, x.data(), y.data(), &r, &s);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(s, 2);
}

// A circular field: the Runge-Kutta integrators stay on the circle and
// close the loop with the closed-line test (no second part); Euler steps
// spiral outwards and never close it.
TEST_F(StreamTest, CircularFieldClosesItsLoop) {
  const Grid gr(21, 21, -1, 1, -1, 1, minus_y, plus_x);
  const StreamField f = gr.field();
  std::vector<double> x(2000), y(2000);
  int r = 0, s = 0;
  for (const char* method : {"RK2", "RK4"}) {
    SCOPED_TRACE(method);
    stmmod(method, "INTE");
    stmmod("ON", "CLOS");
    qqstmi(ctx, f, 0.5, 0.0, 0, nullptr, x.data(), y.data(), &r, &s);
    EXPECT_EQ(s, 0);
    EXPECT_GE(r, 10);
    // One turn of radius 0.5 with steps of 0.02: about 157 steps.
    EXPECT_NEAR(r, 158, 3);
    for (int i = 0; i < r; ++i) EXPECT_NEAR(std::hypot(x[i], y[i]), 0.5, 1e-3);
  }
  stmmod("EULE", "INTE");
  qqstmi(ctx, f, 0.5, 0.0, 0, nullptr, x.data(), y.data(), &r, &s);
  EXPECT_EQ(r, 1000);
  for (int i = 1; i < r; ++i) EXPECT_GT(std::hypot(x[i], y[i]), std::hypot(x[i - 1], y[i - 1]));
}

// stmpts: nmax = 4 gives at most 3 points in field direction; a seed
// outside gives warning 180 and n = 0.
TEST_F(StreamTest, StmptsOrderAndLimits) {
  const Grid gr(11, 11, 0, 1, 0, 1, one, zero);
  double x[8], y[8];
  int n = -1;
  stmpts(gr.u.data(), gr.v.data(), 11, 11, gr.xp.data(), gr.yp.data(), 0.5, 0.5, x, y, 4, &n);
  ASSERT_EQ(n, 3);
  EXPECT_NEAR(x[0], 0.49, 1e-9);  // a step of 0.01 in single precision
  EXPECT_EQ(x[1], 0.5);
  EXPECT_NEAR(x[2], 0.51, 1e-9);
  EXPECT_EQ(ctx->plots.nstmpt, 1000);
  capture();
  stmpts(gr.u.data(), gr.v.data(), 11, 11, gr.xp.data(), gr.yp.data(), 1.5, 0.5, x, y, 8, &n);
  EXPECT_NE(captured().find("Warning 180: Starting point is outside in stmpts!"), std::string::npos);
  EXPECT_EQ(n, 0);
  capture();
  stmpts(gr.u.data(), gr.v.data(), 11, 11, gr.xp.data(), gr.yp.data(), 0.5, 0.5, x, y, 3, &n);
  EXPECT_NE(captured().find("Warning 2:"), std::string::npos);
}

struct Collected {
  std::vector<std::vector<std::pair<double, double>>> lines;
};
void collect(PlotContext*, const double* x, const double* y, int r, int s, void* user) {
  std::vector<std::pair<double, double>> l;
  for (int i = 0; i < r + s; ++i) l.push_back({x[i], y[i]});
  static_cast<Collected*>(user)->lines.push_back(l);
}

// Automatic seeding spaces its lines: no point of a line comes nearer than
// TEST x dsep to a point of a line stored before it, and the lines cover a
// domain twice as wide as high over its whole width.
TEST_F(StreamTest, AutomaticSeedingKeepsItsSpacing) {
  const Grid gr(21, 11, 0, 2, 0, 1, minus_y, plus_x);
  const StreamField f = gr.field();
  std::vector<double> buf(4 * 2000);
  Collected c;
  ASSERT_EQ(qqstma(ctx, f, &buf[0], &buf[2000], &buf[4000], &buf[6000], collect, &c), 0);
  ASSERT_GT(c.lines.size(), 10u);
  const double dsep = ctx->plots.xstmds * 2.0, limit = ctx->plots.xstmts * dsep;
  bool left = false, right = false;
  for (size_t a = 1; a < c.lines.size(); ++a) {
    for (const auto& p : c.lines[a]) {
      if (p.first < 0.2) left = true;
      if (p.first > 1.8) right = true;
      for (size_t b = 0; b < a; ++b)
        for (const auto& q : c.lines[b])
          ASSERT_GE(std::hypot(p.first - q.first, p.second - q.second), limit * (1 - 1e-12))
              << "line " << a << " against " << b;
    }
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
}

// A zero field finds no first line and draws nothing; a tiny separating
// distance gives warning 53.
TEST_F(StreamTest, ZeroFieldAndTinyDistance) {
  const Grid zero_field(5, 5, 0, 1, 0, 1, zero, zero);
  const Grid gr(5, 5, 0, 1, 0, 1, one, zero);
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  qqflsh(ctx);
  test::recorded().clear();
  stream(zero_field.u.data(), zero_field.v.data(), 5, 5, zero_field.xp.data(), zero_field.yp.data(), nullptr,
         nullptr, 0);
  qqflsh(ctx);
  EXPECT_TRUE(test::recorded_polylines().empty());
  stmval(1e-9, "DIST");
  capture();
  stream(gr.u.data(), gr.v.data(), 5, 5, gr.xp.data(), gr.yp.data(), nullptr, nullptr, 0);
  EXPECT_NE(captured().find("Warning 53"), std::string::npos);
  endgrf();
}

// Given seeds: a seed on the border is inside, one outside gives warning
// 180 and the next seed is drawn.
TEST_F(StreamTest, GivenSeeds) {
  const Grid gr(5, 5, 0, 1, 0, 1, one, zero);
  axspos(500, 1500);
  axslen(1001, 1001);
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  const double xs[3] = {0.0, 2.0, 0.5}, ys[3] = {0.25, 0.5, 0.75};
  capture();
  const auto lines = lines_of(
      [&] { stream(gr.u.data(), gr.v.data(), 5, 5, gr.xp.data(), gr.yp.data(), xs, ys, 3); });
  EXPECT_NE(captured().find("Warning 180: Starting point is outside in stream!"), std::string::npos);
  // The seed on the border has no backward part; the middle one has both.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(lines[0].front().first, 500, 1.5);  // clipped at the axis border
  EXPECT_NEAR(lines[0].back().first, 1500, 11);
  endgrf();
}

// Arrows along a straight line of plot length 3 D lie after D/2, 3D/2 and
// 5D/2, pointing along the field also on the backward part.
TEST_F(StreamTest, ArrowsAlongTheLine) {
  const Grid gr(5, 5, 0, 1, 0, 1, one, zero);
  axspos(500, 1500);
  axslen(1001, 1001);
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  stmmod("ON", "ARRO");
  stmopt(21, "ARRO");  // open V heads of 10 units
  stmval(1.0 / 3.0 * 0.999, "ARRO");
  const double xs[1] = {0.0}, ys[1] = {0.5};
  const auto lines = lines_of(
      [&] { stream(gr.u.data(), gr.v.data(), 5, 5, gr.xp.data(), gr.yp.data(), xs, ys, 1); });
  std::vector<double> tips;
  for (const auto& l : lines)
    if (l.size() == 3) {
      tips.push_back(l[1].first);
      EXPECT_LT(l[0].first, l[1].first);  // pointing right
    }
  const double d = 1000.0 / 3 * 0.999;
  ASSERT_EQ(tips.size(), 3u);
  // Each arrow stands at the first point beyond its length: up to one
  // step of 10 units later for every arrow before it.
  EXPECT_NEAR(tips[0], 500 + d / 2 + 5, 5.5);
  EXPECT_NEAR(tips[1], 500 + 3 * d / 2 + 10, 10.5);
  EXPECT_NEAR(tips[2], 500 + 5 * d / 2 + 15, 15.5);
  // The same line seeded at its right end: its backward part carries the
  // arrows, still pointing right.
  const double xe[1] = {1.0};
  const auto back = lines_of(
      [&] { stream(gr.u.data(), gr.v.data(), 5, 5, gr.xp.data(), gr.yp.data(), xe, ys, 1); });
  int heads = 0;
  for (const auto& l : back)
    if (l.size() == 3) {
      ++heads;
      EXPECT_LT(l[0].first, l[1].first);
    }
  EXPECT_EQ(heads, 3);
  endgrf();
}

// The setters check their values and keys.
TEST_F(StreamTest, Setters) {
  struct Case {
    std::function<void()> call;
    bool refused;
  };
  capture();
  stmopt(1, "POIN");
  stmopt(10000, "ARRO");
  stmopt(3, "STRE");
  stmval(0, "STEP");
  stmval(1.5, "TEST");
  stmmod("RK3", "INTE");
  stmmod("ON", "XXXX");
  const std::string out = captured();
  size_t count = 0;
  for (size_t p = out.find("Warning 2:"); p != std::string::npos; p = out.find("Warning 2:", p + 1)) ++count;
  EXPECT_EQ(count, 7u) << out;
  EXPECT_EQ(ctx->plots.nstmpt, 1000);
  EXPECT_EQ(ctx->plots.nstmit, 1);
  stmopt(-2, "ARRO");
  stmval(0.3, "TEST");
  stmmod("EULE", "INTE");
  EXPECT_EQ(ctx->plots.nstmas, -2);
  EXPECT_EQ(ctx->plots.xstmts, 0.3);
  EXPECT_EQ(ctx->plots.nstmit, 0);
}

}  // namespace
}  // namespace talvek
