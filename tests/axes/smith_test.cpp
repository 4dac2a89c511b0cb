// Smith charts: the square of the shorter side centred in the rectangle,
// the real axis with ticks and labels at the reflection coefficients of
// its values, the imaginary ticks round the unit circle, the circles of
// constant real and imaginary part (every point checked against the
// circle of the reflection plane, for impedances and admittances), and the
// checks of grafr, gridre and gridim.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {
namespace {

using test::recorded;
using Polyline = std::vector<std::pair<double, double>>;

class SmithTest : public test::RecordingTest {
 protected:
  // The chart of the tests: a 1000 x 800 rectangle at (300, 1500), so a
  // square of 800 from x = 400 with the centre (800, 1100).
  void open_chart(const std::vector<double>& re, const std::vector<double>& im) {
    axspos(300, 1500);
    axslen(1000, 800);
    grafr(re.data(), static_cast<int>(re.size()), im.data(), static_cast<int>(im.size()));
  }
  // The reflection coefficient of a recorded plot point.
  std::pair<double, double> reflection(const std::pair<double, double>& p) const {
    return {(p.first - 400) / 399.5 - 1, (1500 - p.second) / 399.5 - 1};
  }
};

TEST_F(SmithTest, SquareScalingAndAxes) {
  labels("NONE", "XY");
  frame(0);
  const auto lines = lines_of([&] { open_chart({0, 1}, {-1, 0, 1}); });
  const AxisArea& x = ctx->axes;
  ASSERT_EQ(ctx->core.nlevel, 2);
  EXPECT_EQ(x.naxtyp, 4);
  EXPECT_EQ(x.naxlnx, 1000);
  EXPECT_EQ(x.naxlny, 800);
  EXPECT_EQ(x.naxorg[0], 800);
  EXPECT_EQ(x.naxorg[1], 1100);
  EXPECT_DOUBLE_EQ(x.xaxfac[0], 399.5);
  EXPECT_DOUBLE_EQ(x.xaxfac[1], 399.5);
  double px = 0, py = 0;
  qqpos2(ctx, 1, 0, &px, &py);  // the matched load in the middle
  EXPECT_DOUBLE_EQ(px, 799.5);
  EXPECT_DOUBLE_EQ(py, 1100.5);
  qqpos2(ctx, 0, 1, &px, &py);  // +j at the top
  EXPECT_DOUBLE_EQ(px, 799.5);
  EXPECT_DOUBLE_EQ(py, 1500 - 2 * 399.5);

  const int major = x.ntcln1;
  // The real axis, its ticks at 0 (the left end) and 1 (the centre), the
  // circle, and the imaginary ticks at -1, 0 and +1: bottom, left, top.
  ASSERT_EQ(lines.size(), 1u + 2u + 1u + 3u);
  EXPECT_EQ(lines[0], (Polyline{{400, 1100}, {1199, 1100}}));
  EXPECT_EQ(lines[1], (Polyline{{400, 1100}, {400, 1100.0 + major}}));
  EXPECT_EQ(lines[2], (Polyline{{800, 1100.0 + major}, {800, 1100}}));
  for (const auto& [cx, cy] : lines[3]) EXPECT_NEAR(std::hypot(cx - 800, cy - 1100), 400, 0.01);
  EXPECT_EQ(lines[4], (Polyline{{800, 1500}, {800, 1500.0 + major}}));
  EXPECT_EQ(lines[5], (Polyline{{400.0 - major, 1100}, {400, 1100}}));
  EXPECT_EQ(lines[6], (Polyline{{800, 700}, {800, 700.0 - major}}));
}

TEST_F(SmithTest, RealLabelsTakeTheLabelSettingsOfY) {
  ticks(0, "XY");
  labels("NONE", "Y");
  labels("FLOA", "X");
  labdig(3, "X");
  labdig(1, "Y");
  frame(0);
  const auto out = [&] {
    ctx->axes.ntkalt = 0;
    qqflsh(ctx);
    recorded().clear();
    open_chart({0, 1, 3}, {});
    qqflsh(ctx);
    std::string s = test::recorded_text();
    recorded().clear();
    return s;
  }();
  const AxisArea& x = ctx->axes;
  const int h = ctx->text.nheigh, y = 1100 + x.axis[0].lent.nlabds;
  const std::string by_hand = [&] {
    qqflsh(ctx);
    recorded().clear();
    qqline(ctx, 400, 1100, 1199, 1100);
    // 0, 1 and 3 at the reflection coefficients -1, 0 and 0.5.
    const double at[3] = {400, 799.5, 400 + 1.5 * 399.5};
    const char* texts[3] = {"0.0", "1.0", "3.0"};
    for (int i = 0; i < 3; ++i) qqtxta(ctx, texts[i], qqtrun(at[i] - qqtxln(ctx, texts[i]) / 2.0), y, 0, h);
    qqpcir(ctx, 800, 1100, 400);
    qqflsh(ctx);
    std::string s = test::recorded_text();
    recorded().clear();
    return s;
  }();
  EXPECT_EQ(out, by_hand);
}

TEST_F(SmithTest, CirclesOfConstantRealAndImaginaryPart) {
  open_chart({0, 0.5, 1, 2}, {-1, 1});
  for (const double r : {0.0, 0.5, 1.0, 4.0}) {
    const auto lines = lines_of([r] { gridre(r, -20, 20, 81); });
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 81u);
    for (const auto& p : lines[0]) {
      const auto [gx, gy] = reflection(p);
      EXPECT_NEAR(std::hypot(gx - r / (1 + r), gy), 1 / (1 + r), 1e-9) << r;
    }
  }
  for (const double v : {-2.0, -0.5, 0.5, 1.0}) {
    const auto lines = lines_of([v] { gridim(v, 0, 50, 101); });
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 101u);
    for (const auto& p : lines[0]) {
      const auto [gx, gy] = reflection(p);
      EXPECT_NEAR(std::hypot(gx - 1, gy - 1 / v), 1 / std::fabs(v), 1e-9) << v;
    }
    // From the real axis (re = 0 lies on the unit circle) inwards.
    const auto [gx, gy] = reflection(lines[0][0]);
    EXPECT_NEAR(std::hypot(gx, gy), 1, 1e-9);
  }
  endgrf();
  // An admittance chart mirrors the circles: constant conductance g.
  axstyp("ADMI");
  open_chart({0, 1}, {});
  const auto lines = lines_of([] { gridre(1, -20, 20, 41); });
  ASSERT_EQ(lines.size(), 1u);
  for (const auto& p : lines[0]) {
    const auto [gx, gy] = reflection(p);
    EXPECT_NEAR(std::hypot(gx + 0.5, gy), 0.5, 1e-9);
  }
}

TEST_F(SmithTest, ChecksOfTheChartAndItsCircles) {
  capture();
  gridre(1, 0, 1, 10);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in gridre!   ( 1)\n");
  axspos(300, 1500);
  axslen(1000, 800);
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  capture();
  gridre(1, 0, 1, 10);
  gridim(1, 0, 1, 10);
  grid(1, 1);
  EXPECT_EQ(captured(),
            " <<<< Warning 35: No call to GRAFR before in gridre!\n"
            " <<<< Warning 35: No call to GRAFR before in gridim!\n");
  endgrf();
  const double bad[2] = {0, -0.5}, good[2] = {0, 1}, nan[1] = {std::nan("")};
  capture();
  grafr(bad, 2, good, 2);
  grafr(good, 2, nan, 1);
  axsscl("LOG", "Y");
  grafr(good, 2, good, 2);
  axsscl("LIN", "Y");
  EXPECT_EQ(ctx->core.nlevel, 1);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in grafr!\n"
            " <<<< Warning 2: Incorrect parameter in grafr!\n"
            " <<<< Warning 132: Axis systems must have linear scaling in grafr!\n");
  // Without labels at all a chart is drawn all the same.
  grafr(nullptr, 0, nullptr, 0);
  EXPECT_EQ(ctx->core.nlevel, 2);
  capture();
  const auto none = lines_of([] {
    gridim(1, 0, 1, 1);
    gridim(1, -1, 1, 10);
    gridre(-1, 0, 1, 10);
    gridre(1, 0, std::nan(""), 10);
    grid(1, 1);
  });
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in gridim!   ( 1)\n"
            " <<<< Warning 2: Incorrect parameter in gridim!\n"
            " <<<< Warning 2: Incorrect parameter in gridre!\n"
            " <<<< Warning 2: Incorrect parameter in gridre!\n"
            " <<<< Warning 35: Routine does not work for GRAFR in grid!\n");
  endgrf();
  // nograf computes the chart and draws nothing.
  nograf();
  EXPECT_TRUE(lines_of([&] { open_chart({0, 1}, {1}); }).empty());
  EXPECT_EQ(ctx->axes.naxlnx, 1000);
  EXPECT_EQ(ctx->axes.naxorg[0], 800);
}

// The out-of-scaling report of a Smith chart tests the reflection
// coefficient: every impedance with a real part >= 0 lies on the chart,
// however large its imaginary part; a negative real part (|G| > 1) and the
// pole z = -1 lie outside. Admittances have coefficients of the same size.
TEST_F(SmithTest, OutOfScalingReportTestsTheReflectionCoefficient) {
  struct Case {
    double re, im;
    bool outside;
  };
  const Case cases[] = {
      {1, 0, false},      {0, 0, false},     {0.5, 3, false},   {2, -7.5, false}, {0, 1e3, false},
      {0, -2, false},     {1e6, 1e6, false}, {25, 0, false},    {-1e-12, 1, false},
      {-0.01, 0, true},   {-0.5, 2, true},   {-1, 0, true},     {-3, -4, true},
  };
  open_chart({0, 0.5, 1, 2}, {-1, 1});
  for (int admittance = 0; admittance < 2; ++admittance) {
    ctx->axes.naxsym = admittance;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.re << " " << c.im << " admittance " << admittance);
      const long before = ctx->core.nrange;
      capture();
      // The point and the matched load (always inside).
      const double re[2] = {c.re, 1}, im[2] = {c.im, 0};
      curve(re, im, 2);
      const std::string out = captured();
      char line[96];
      std::snprintf(line, sizeof line, " <<<< (%12.4e /%12.4e) out of axis scaling in curve!\n", c.re, c.im);
      EXPECT_EQ(out, c.outside ? line : "");
      EXPECT_EQ(ctx->core.nrange - before, c.outside ? 1 : 0);
    }
  }
  ctx->axes.naxsym = 0;
  // A point outside is still reported with checking on and messages on
  // only: nochek silences it.
  nochek();
  const double re[2] = {-2, 1}, im[2] = {0, 0};
  capture();
  curve(re, im, 2);
  EXPECT_EQ(captured(), "");
}

}  // namespace
}  // namespace talvek
