// The position transform qqpos2 for every kind of axis system, its bounds,
// lengths in polar and Smith systems, the Smith-chart conversions, pos2pt
// and the three user callbacks with their registration, clearing and the
// two calling forms.
#include <cmath>
#include <limits>
#include <string>

#include "axes/axes.h"
#include "core/core.h"
#include "pixels/callbacks.h"
#include "pixels/pixel_device.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class PositionTest : public test::RecordingTest {
 protected:
  // A linear system 0..10 x 0..10 of 1000 x 1000 plot units with its lower
  // left corner at (300, 1300).
  void linear_system() {
    axspos(300, 1300);
    axslen(1000, 1000);
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 2);
  }
  // A polar system centred at (1000, 800) with 100 plot units per radius unit.
  void polar_system() {
    linear_system();
    ctx->axes.naxtyp = 1;
    ctx->axes.naxorg[0] = 1000;
    ctx->axes.naxorg[1] = 800;
    ctx->axes.xaxfac[0] = 100.0;
  }
  // A Smith chart whose unit circle fills (100..1100, 100..1100).
  void smith_chart() {
    linear_system();
    ctx->axes.naxtyp = 4;
    ctx->axes.xaxfac[0] = ctx->axes.xaxfac[1] = 500.0;
    ctx->axes.xaxofs[0] = 100.0;
    ctx->axes.xaxofs[1] = 1100.0;
  }
  static void pos(PlotContext* c, double x, double y, double* xp, double* yp) { qqpos2(c, x, y, xp, yp); }
};

TEST_F(PositionTest, LinearAndLogarithmicAxes) {
  linear_system();
  double xp = 0, yp = 0;
  qqpos2(ctx, 5, 5, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 300 + 5 * 99.9);
  EXPECT_DOUBLE_EQ(yp, 1300 - 5 * 99.9);
  qqpos2(ctx, 0, 10, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 300);
  EXPECT_DOUBLE_EQ(yp, 301);
  endgrf();

  // Decades 10^0 .. 10^2 on X, linear Y.
  axsscl("LOG", "X");
  graf(0, 2, 0, 1, 0, 10, 0, 2);
  qqpos2(ctx, 10, 0, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 300 + 499.5);
  qqpos2(ctx, 100, 0, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 1299);
  // 0 on a logarithmic axis lands at the bound; neglog places it.
  qqpos2(ctx, 0, 0, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, -1e6);
  neglog(0.1);
  qqpos2(ctx, 0, 0, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 300 - 499.5);
  qqpos2(ctx, -5, 0, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 300 - 499.5);
}

TEST_F(PositionTest, RectangularPositionsAreBounded) {
  linear_system();
  double xp = 0, yp = 0;
  const struct {
    double x, y, xp, yp;
  } cases[] = {
      {1e9, -1e9, 1e6, 1e6},
      {-1e9, 1e9, -1e6, -1e6},
      {kInf, -kInf, 1e6, 1e6},
      {-1e300, 5, -1e6, 1300 - 5 * 99.9},
  };
  for (const auto& c : cases) {
    qqpos2(ctx, c.x, c.y, &xp, &yp);
    EXPECT_DOUBLE_EQ(xp, c.xp) << c.x;
    EXPECT_DOUBLE_EQ(yp, c.yp) << c.y;
  }
  qqpos2(ctx, kNaN, 1, &xp, &yp);
  EXPECT_TRUE(std::isnan(xp));
  // qqrel2 is the same transform for rectangular systems.
  double rx = 0, ry = 0;
  qqrel2(ctx, 3.3, 7.7, &rx, &ry);
  qqpos2(ctx, 3.3, 7.7, &xp, &yp);
  EXPECT_EQ(rx, xp);
  EXPECT_EQ(ry, yp);
}

TEST_F(PositionTest, PolarSystemsFollowZeroDirectionAndSense) {
  polar_system();
  const double pi = ctx->core.xpi;
  const struct {
    const char* pos;
    const char* dir;
    double angle, x, y;
  } cases[] = {
      {"RIGH", "ANTI", 0, 1100, 800},
      {"TOP", "ANTI", 0, 1000, 700},       // (1, 0) straight above the centre
      {"LEFT", "ANTI", 0, 900, 800},
      {"BOTT", "ANTI", 0, 1000, 900},
      {"RIGH", "ANTI", pi / 2, 1000, 700},  // anticlockwise: up
      {"RIGH", "CLOC", pi / 2, 1000, 900},  // clockwise: down
      {"TOP", "CLOC", pi / 2, 1100, 800},
  };
  for (const auto& c : cases) {
    polmod(c.pos, c.dir);
    double xp = 0, yp = 0;
    qqpos2(ctx, 1, c.angle, &xp, &yp);
    EXPECT_NEAR(xp, c.x, 1e-4) << c.pos << " " << c.dir;
    EXPECT_NEAR(yp, c.y, 1e-4) << c.pos << " " << c.dir;
  }
  // Polar positions are not bounded.
  polmod("RIGH", "ANTI");
  double xp = 0, yp = 0;
  qqpos2(ctx, 1e5, 0, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 1000 + 1e7);
  EXPECT_EQ(qqrlen(ctx, 2.5), 250);
  EXPECT_EQ(qqrlen(ctx, -2.5), 250);
}

TEST_F(PositionTest, SmithChartUsesTheReflectionCoefficient) {
  smith_chart();
  double xp = 0, yp = 0;
  qqpos2(ctx, 1, 0, &xp, &yp);  // the centre of the chart
  EXPECT_DOUBLE_EQ(xp, 600);
  EXPECT_DOUBLE_EQ(yp, 600);
  qqpos2(ctx, 0, 0, &xp, &yp);  // short circuit: left end
  EXPECT_DOUBLE_EQ(xp, 100);
  qqpos2(ctx, 0, 1, &xp, &yp);  // z = i: gamma = i, the top
  EXPECT_NEAR(xp, 600, 1e-9);
  EXPECT_NEAR(yp, 100, 1e-9);
  // r = 1 is half the chart away from the short circuit.
  EXPECT_EQ(qqrlen(ctx, 1), 500);
  endgrf();
  linear_system();
  EXPECT_EQ(qqrlen(ctx, 1), 0);
}

TEST_F(PositionTest, SmithConversionsAndTheirPoles) {
  double x = 9, y = 9;
  const struct {
    int admittance;
    double re, im, x, y;
  } rco[] = {
      {0, 1, 0, 0, 0},
      {0, -1, 0, -1, 0},  // the pole of (z - 1) / (z + 1)
      {0, 0, 1, 0, 1},
      {0, 3, 0, 0.5, 0},
      {1, 2, 0, -1.0 / 3, 0},  // the coefficient of 0.5
      {1, 0, 0, 1, 0},         // the pole of the inversion
  };
  for (const auto& c : rco) {
    ctx->axes.naxsym = c.admittance;
    getrco(c.re, c.im, &x, &y);
    EXPECT_NEAR(x, c.x, 1e-15) << c.re << " " << c.im;
    EXPECT_NEAR(y, c.y, 1e-15) << c.re << " " << c.im;
  }
  const struct {
    int admittance;
    double x, y, re, im;
  } ico[] = {
      {0, 1, 0, 1e35, 0},
      {0, 0, 0, 1, 0},
      {0, 0.5, 0, 3, 0},
      {0, 0, 1, 0, 1},
      {1, 0.5, 0, 1.0 / 3, 0},
      {1, -1, 0, 1e35, 0},  // z = 0 has no admittance
  };
  for (const auto& c : ico) {
    ctx->axes.naxsym = c.admittance;
    double re = 9, im = 9;
    getico(c.x, c.y, &re, &im);
    EXPECT_NEAR(re, c.re, 1e-12 * std::fabs(c.re) + 1e-15) << c.x << " " << c.y;
    EXPECT_NEAR(im, c.im, 1e-15) << c.x << " " << c.y;
  }
  // Round trip away from the poles, both chart kinds.
  for (int adm : {0, 1}) {
    ctx->axes.naxsym = adm;
    double re = 0, im = 0;
    getrco(0.3, -2.2, &x, &y);
    getico(x, y, &re, &im);
    EXPECT_NEAR(re, 0.3, 1e-12);
    EXPECT_NEAR(im, -2.2, 1e-12);
  }
  tlvfin();
  capture();
  x = y = 7;
  getrco(1, 0, &x, &y);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in getrco!   ( 0)\n");
  EXPECT_EQ(x, 7);
  start_plot();
}

int g_projection_calls = 0;
void shift_projection(double* x, double* y) {
  ++g_projection_calls;
  *x = *x * 2 + 10;
  *y = *y + 5;
}
void identity_projection(double*, double*) { ++g_projection_calls; }

TEST_F(PositionTest, UserProjectionThroughTheCallback) {
  linear_system();
  AxisArea& a = ctx->axes;
  a.naxtyp = 2;
  a.nproj = 100;
  a.xaxofs[0] = 300;
  a.xaxofs[1] = 1300;
  double xp = 0, yp = 0;
  // Without a callback the point is placed in plot units from the corner.
  qqpos2(ctx, 40, 30, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 340);
  EXPECT_DOUBLE_EQ(yp, 1270);
  g_projection_calls = 0;
  setcbk(identity_projection, "MYPR");
  qqpos2(ctx, 40, 30, &xp, &yp);
  EXPECT_EQ(g_projection_calls, 1);
  EXPECT_DOUBLE_EQ(xp, 340);
  EXPECT_DOUBLE_EQ(yp, 1270);
  setcbk(shift_projection, "mypr");
  qqpos2(ctx, 40, 30, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 300 + 90);
  EXPECT_DOUBLE_EQ(yp, 1300 - 35);
  // Positions of a projection are not bounded.
  qqpos2(ctx, 1e9, 0, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 300 + 2e9 + 10);
  // qqrel2 knows no projections.
  qqrel2(ctx, 5, 5, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 300 + 5 * 99.9);
  // A wrong key changes nothing.
  capture();
  setcbk(identity_projection, "PROJ");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in setcbk!   (PROJ)\n");
  qqpos2(ctx, 40, 30, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 390);
}

TEST_F(PositionTest, CallbacksAreClearedByTlvini) {
  setcbk(shift_projection, "MYPR");
  ASSERT_NE(ctx->ptr.pwin, nullptr);
  EXPECT_EQ(ctx->ptr.pwin->prjcbk, &shift_projection);
  tlvfin();
  // Accepted at level 0, and forgotten by the next tlvini.
  setcbk(shift_projection, "MYPR");
  EXPECT_EQ(ctx->ptr.pwin->prjcbk, &shift_projection);
  start_plot();
  EXPECT_EQ(ctx->ptr.pwin->prjcbk, nullptr);
  double x = 1, y = 2;
  qqcbkc(ctx, &x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

struct PieCall {
  int segment = 0;
  double value = 0, percentage = 0;
  int calls = 0;
} g_pie;

void pie_by_value(int seg, double value, double pct, int* radius, int* offset, double* angle, int* xs, int* ys,
                  int* draw_segment, int* draw_label) {
  ++g_pie.calls;
  g_pie.segment = seg;
  g_pie.value = value;
  g_pie.percentage = pct;
  *radius += 1;
  *offset = 7;
  *angle = 45.5;
  *xs = -3;
  *ys = 4;
  *draw_segment = 0;
  *draw_label = 0;
}

void pie_by_address(int* seg, double* value, double* pct, int* radius, int*, double*, int*, int*, int*, int*) {
  ++g_pie.calls;
  g_pie.segment = *seg;
  g_pie.value = *value;
  g_pie.percentage = *pct;
  *radius = 99;
}

TEST_F(PositionTest, PieCallbackInBothForms) {
  int radius = 100, offset = 0, xs = 0, ys = 0, seg = 1, label = 1;
  double angle = 0;
  // Without a callback the cells stay.
  qqpcbk(ctx, 2, 10.0, 25.0, &radius, &offset, &angle, &xs, &ys, &seg, &label);
  EXPECT_EQ(radius, 100);
  EXPECT_EQ(ctx->plots.npiecb, 0);

  g_pie = {};
  piecbk(pie_by_value);
  EXPECT_EQ(ctx->plots.npiecb, 1);
  // tlvini leaves the callbacks receiving their arguments by value.
  ASSERT_EQ(ctx->ptr.pwin->cbkref, 0);
  qqpcbk(ctx, 3, 12.5, 50.0, &radius, &offset, &angle, &xs, &ys, &seg, &label);
  EXPECT_EQ(g_pie.calls, 1);
  EXPECT_EQ(g_pie.segment, 3);
  EXPECT_EQ(g_pie.value, 12.5);
  EXPECT_EQ(g_pie.percentage, 50.0);
  EXPECT_EQ(radius, 101);
  EXPECT_EQ(offset, 7);
  EXPECT_EQ(angle, 45.5);
  EXPECT_EQ(xs, -3);
  EXPECT_EQ(ys, 4);
  EXPECT_EQ(seg, 0);
  EXPECT_EQ(label, 0);

  // By address: the same slot, called with the addresses of the first three.
  ctx->ptr.pwin->cbkref = 1;
  piecbk(reinterpret_cast<TlvPieFunc>(reinterpret_cast<void (*)()>(&pie_by_address)));
  qqpcbk(ctx, 4, 1.5, 2.5, &radius, &offset, &angle, &xs, &ys, &seg, &label);
  EXPECT_EQ(g_pie.calls, 2);
  EXPECT_EQ(g_pie.segment, 4);
  EXPECT_EQ(g_pie.value, 1.5);
  EXPECT_EQ(g_pie.percentage, 2.5);
  EXPECT_EQ(radius, 99);

  // Levels 1..3 only.
  tlvfin();
  capture();
  piecbk(pie_by_value);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in piecbk!   ( 0)\n");
  start_plot();
  EXPECT_EQ(ctx->plots.npiecb, 0);
  EXPECT_EQ(ctx->ptr.pwin->piecbk, nullptr);
}

int g_window[6];
void window_by_value(int id, int x, int y, int w, int h) {
  ++g_window[0];
  g_window[1] = id;
  g_window[2] = x;
  g_window[3] = y;
  g_window[4] = w;
  g_window[5] = h;
}

TEST_F(PositionTest, WindowCallbackIsSetAndRemoved) {
  std::fill(g_window, g_window + 6, 0);
  wincbk(window_by_value, "SIZE");
  qqcbwn(ctx, 2, 10, 20, 300, 400);
  EXPECT_EQ(g_window[0], 1);
  EXPECT_EQ(g_window[1], 2);
  EXPECT_EQ(g_window[5], 400);
  capture();
  wincbk(window_by_value, "MOVE");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in wincbk!   (MOVE)\n");
  EXPECT_EQ(ctx->ptr.pwin->wincbk, &window_by_value);
  wincbk(window_by_value, "NOSI");
  EXPECT_EQ(ctx->ptr.pwin->wincbk, nullptr);
  qqcbwn(ctx, 2, 10, 20, 300, 400);
  EXPECT_EQ(g_window[0], 1);
}

TEST_F(PositionTest, Pos2ptFollowsThePageOrigin) {
  linear_system();
  double xp = 0, yp = 0;
  pos2pt(5, 5, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 799.5);
  EXPECT_DOUBLE_EQ(yp, 800.5);
  endgrf();
  pagorg("BOTTOM");
  axspos(300, ctx->core.npagy - 1300);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  pos2pt(5, 5, &xp, &yp);
  EXPECT_DOUBLE_EQ(xp, 799.5);
  EXPECT_DOUBLE_EQ(yp, ctx->core.npagy - 800.5);
  // Internal page coordinates are not flipped.
  ctx->core.nnoflp = 1;
  pos2pt(5, 5, &xp, &yp);
  EXPECT_DOUBLE_EQ(yp, 800.5);
  ctx->core.nnoflp = 0;
}

TEST(PositionNoContext, Pos2ptWithoutContextGivesZeros) {
  test::reset_library();
  double xp = 5, yp = 5;
  pos2pt(1, 2, &xp, &yp);
  EXPECT_EQ(xp, 0);
  EXPECT_EQ(yp, 0);
  EXPECT_EQ(qqgctx(), nullptr);
}

}  // namespace
}  // namespace talvek
