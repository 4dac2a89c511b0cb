// Polar axis systems: the circle of the shorter side centred in the axis
// rectangle, the scaling and the stored axis area, the angle scale with
// its ticks, labels (compared with the texts drawn by hand at the places
// the layout gives) and name, the zero direction and sense of polmod, the
// further scale of ypolar, the frame circles, the background disc, and the
// polar grid of grdpol with its checks.
#include <cmath>
#include <set>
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
using test::recorded_polylines;
using Polyline = std::vector<std::pair<double, double>>;

constexpr double kPi = 3.14159265358979323846;

class PolarTest : public test::RecordingTest {
 protected:
  // A polar system of radius 5 in a 1400 x 1000 rectangle whose corner is
  // (300, 1500): the circle of diameter 1000 around (1000, 1000).
  void open_polar(double yor = 0, double ystp = 30) {
    axspos(300, 1500);
    axslen(1400, 1000);
    grafp(5, 0, 1, yor, ystp);
    ASSERT_EQ(ctx->core.nlevel, 2);
  }
  template <typename Draw>
  std::string drawn(Draw draw) {
    ctx->axes.ntkalt = 0;
    return output_of(draw);
  }
};

// The polylines of which every point lies at distance r from (cx, cy).
int circles_of_radius(const std::vector<Polyline>& lines, double cx, double cy, double r) {
  int n = 0;
  for (const Polyline& l : lines) {
    if (l.size() < 10) continue;
    bool on = true;
    for (const auto& [x, y] : l) on = on && std::fabs(std::hypot(x - cx, y - cy) - r) < 0.01;
    if (on) ++n;
  }
  return n;
}

// Angle in degrees (0..360, anticlockwise from the right, y downwards) of
// the direction of a plot point from the centre.
double direction(double x, double y, double cx, double cy) {
  double a = std::atan2(cy - y, x - cx) * 180 / kPi;
  if (a < -1e-6) a += 360;
  return a;
}

TEST_F(PolarTest, CircleOfTheShorterSideCentredInTheRectangle) {
  ticks(0, "XY");
  labels("NONE", "XY");
  frame(0);
  auto lines = lines_of([&] { open_polar(); });
  const AxisArea& x = ctx->axes;
  EXPECT_EQ(x.naxtyp, 1);
  EXPECT_EQ(x.naxorg[0], 1000);
  EXPECT_EQ(x.naxorg[1], 1000);
  // The lengths are those of the rectangle again, the square's corner is
  // the offset, and the radius factor spans 5 over (L - 1) / 2.
  EXPECT_EQ(x.naxlnx, 1400);
  EXPECT_EQ(x.naxlny, 1000);
  EXPECT_EQ(x.xaxofs[0], 500);
  EXPECT_EQ(x.xaxofs[1], 1500);
  EXPECT_DOUBLE_EQ(x.xaxfac[0], 999.0 / 10.0);
  double px = 0, py = 0;
  qqpos2(ctx, 5, 0, &px, &py);
  EXPECT_DOUBLE_EQ(px, 1000 + 499.5);
  EXPECT_DOUBLE_EQ(py, 1000);
  qqpos2(ctx, 2, kPi / 2, &px, &py);
  EXPECT_NEAR(px, 1000, 1e-4);
  EXPECT_NEAR(py, 1000 - 199.8, 1e-4);
  // The stored axis area keeps the whole rectangle; the clip circle is the
  // system's circle (grace -1).
  EXPECT_EQ(x.naxclp[0], 301);
  EXPECT_EQ(x.naxclp[1], 502);
  EXPECT_EQ(x.naxclp[2], 1698);
  EXPECT_EQ(x.naxclp[3], 1499);
  EXPECT_EQ(x.xmapsc[0], 1000);
  EXPECT_EQ(x.xmapsc[1], 1000);
  EXPECT_EQ(x.xmapsc[2], 499);
  // Drawn: the two diameters across the circle and the circle itself.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (Polyline{{500, 1000}, {1499, 1000}}));
  EXPECT_EQ(lines[1], (Polyline{{1000, 1500}, {1000, 501}}));
  EXPECT_EQ(circles_of_radius(lines, 1000, 1000, 500), 1);
  endgrf();

  // Placed by its centre, the rectangle's corner follows from it.
  axsorg(1200, 900);
  axslen(800, 1200);
  grafp(5, 0, 1, 0, 30);
  EXPECT_EQ(x.naxpos[0], 800);
  EXPECT_EQ(x.naxpos[1], 1500);
  EXPECT_EQ(x.xaxofs[0], 800);
  EXPECT_EQ(x.xaxofs[1], 1300);
}

TEST_F(PolarTest, CentringCentresTheRectangleAndItsCircle) {
  center();
  nograf();
  axspos(0, 1000);
  axslen(1400, 1000);
  grafp(5, 0, 1, 0, 30);
  const CoreArea& c = ctx->core;
  const AxisArea& x = ctx->axes;
  // The whole rectangle (not the square) with the room of its sides is
  // centred; the circle stands in its middle.
  const int l = qqlbsp(ctx, 3), r = qqlbsp(ctx, 1), t = qqlbsp(ctx, 2), b = qqlbsp(ctx, 0);
  EXPECT_EQ(c.nxorg, (c.npagx - 1400 - r - l) / 2 + l);
  EXPECT_EQ(c.nyorg, (1000 + c.npagy + t + b) / 2 - 1000 - b);
  EXPECT_EQ(x.ncentr, 2);
  EXPECT_EQ(x.xmapsc[0], c.nxorg + 700);
  EXPECT_EQ(x.xmapsc[1], c.nyorg + 500);
}

TEST_F(PolarTest, FailuresLeaveLevelOne) {
  capture();
  axsscl("LOG", "X");
  grafp(5, 0, 1, 0, 30);
  axsscl("LIN", "X");
  grafp(5, 0, 0, 0, 30);
  grafp(0, 0, 1, 0, 30);
  EXPECT_EQ(ctx->core.nlevel, 1);
  EXPECT_EQ(captured(),
            " <<<< Warning 132: Polar axis systems must have linear scaling in grafp!\n"
            " <<<< Warning 9: Step equal zero in grafp!\n"
            " <<<< Warning 10: Begin and end of scaling are equal in grafp!\n"
            " <<<< Warning 50: Incorrect sign for step in grafp!\n");
  open_polar();
  capture();
  grafp(5, 0, 1, 0, 30);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in grafp!   ( 2)\n");
}

TEST_F(PolarTest, StepsLostInAHugeOriginDrawEachTickAndLabelOnce) {
  // An angle origin of -1e308: every step of 1 gives the same angle and
  // the same label. Each is drawn once, not thousands of times over itself.
  open_polar(-1e308, 1);
  qqflsh(ctx);
  const size_t once = recorded_polylines().size();
  EXPECT_LT(once, 2000u);
  // The same system with an ordinary origin draws its 360 ticks.
  recorded().clear();
  endgrf();
  open_polar(0, 1);
  qqflsh(ctx);
  EXPECT_GT(recorded_polylines().size(), 360u);
}

TEST_F(PolarTest, AutomaticScalingStartsTheRadiusAtZero) {
  const double r[3] = {2.5, 7.2, 3.0};
  setscl(r, 3, "X");
  const double a[2] = {0.1, 2.0};
  setscl(a, 2, "Y");
  axslen(1500, 1500);
  grafp(1, 1, 1, 45, 45);
  ASSERT_EQ(ctx->core.nlevel, 2);
  const AxisArea& x = ctx->axes;
  EXPECT_EQ(x.xaxscx[0], -x.xaxscx[1]);
  EXPECT_EQ(x.xaxscx[1], 7.2);
  EXPECT_EQ(x.xaxscx[2], 0.0);
  EXPECT_EQ(x.xaxscx[3], 1.0);
  EXPECT_EQ(x.xautsc[0][0], 2.5);  // the collected range is kept
  EXPECT_EQ(x.xaxscy[2], 0.0);
  EXPECT_EQ(x.xaxscy[3], 30.0);
  EXPECT_EQ(x.axis[1].lent.nlabdg, -1);
}

TEST_F(PolarTest, TwelveAngleLabelsWithoutThreeHundredSixty) {
  open_polar();
  const std::string scale = drawn([&] { qqpang(ctx, 0, 360, 0, 30, 1000, 1000, 500, ""); });
  // Circle, ticks every 15 degrees (the one at 360 falls on 0), then the
  // labels 0 .. 330.
  const double pi2 = 2 * ctx->core.xpi;
  const std::string by_hand = drawn([&] {
    qqpcir(ctx, 1000, 1000, 500);
    for (int i = 0; i < 24; ++i)
      qqptic(ctx, 1000, 1000, 500, i % 2 ? ctx->axes.ntcln2 : ctx->axes.ntcln1, (i * 15.0) * pi2 / 360);
    for (int j = 0; j < 12; ++j) qqplab(ctx, 1000, 1000, 500, j, j * 30.0, (j * 30.0) * pi2 / 360);
  });
  EXPECT_EQ(scale, by_hand);
  labels("NONE", "Y");
  ticks(1, "Y");
  auto ticks = lines_of([&] { qqpang(ctx, 0, 360, 0, 50, 1000, 1000, 500, ""); });
  EXPECT_EQ(ticks.size(), 1u + 8u);  // 0, 50, .., 350: none falls on 0
}

TEST_F(PolarTest, LabelPlacesInTheThreeLayouts) {
  open_polar();
  const AxisArea& x = ctx->axes;
  const int h = ctx->text.nheigh, d = x.axis[1].lent.nlabds + x.ntcln1;
  const double t = 120 * kPi / 180;
  const double c = std::cos(t), s = std::sin(t);
  auto width = [&](const char* text) { return qqtxln(ctx, text); };
  labdig(-1, "Y");
  // Along the radius, turned half round on the left side.
  std::string got = drawn([&] { qqplab(ctx, 1000, 1000, 500, 4, 120, t); });
  const double rho = 500.0 + width("120") + d;
  std::string want = drawn([&] {
    qqtxta(ctx, "120", qqtrun(1000 + rho * c + h * s / 2 + 0.5), qqtrun(1000 - rho * s + h * c / 2 + 0.5), -60, h);
  });
  EXPECT_EQ(got, want);
  // Along the radius on the right side: the text starts at the circle.
  got = drawn([&] { qqplab(ctx, 1000, 1000, 500, 1, 30, kPi / 6); });
  want = drawn([&] {
    const double r2 = 500.0 + d;
    qqtxta(ctx, "30", qqtrun(1000 + r2 * std::cos(kPi / 6) - h * std::sin(kPi / 6) / 2 + 0.5),
           qqtrun(1000 - r2 * std::sin(kPi / 6) - h * std::cos(kPi / 6) / 2 + 0.5), 30, h);
  });
  EXPECT_EQ(got, want);
  // Horizontal labels: left of the point on the left side, above it at
  // the top.
  labtyp("HORI", "POLAR");
  got = drawn([&] {
    qqplab(ctx, 1000, 1000, 500, 4, 120, t);
    qqplab(ctx, 1000, 1000, 500, 3, 90, kPi / 2);
  });
  want = drawn([&] {
    const int px = qqtrun(1000 + (500.0 + d) * c + 0.5), py = qqtrun(1000 - (500.0 + d) * s + 0.5);
    qqtxta(ctx, "120", px - width("120"), py - h / 2, 0, h);
    qqtxta(ctx, "90", 1000 - width("90") / 2, 1000 - 500 - d - h, 0, h);
  });
  EXPECT_EQ(got, want);
  // Vertical labels stand across the radius.
  labtyp("VERT", "Y");
  EXPECT_EQ(x.npolhl, 0);
  got = drawn([&] { qqplab(ctx, 1000, 1000, 500, 4, 120, t); });
  want = drawn([&] {
    const double r3 = static_cast<double>(h) + 500 + d;
    qqtxta(ctx, "120", qqtrun(r3 * c + 1000 - width("120") * s / 2 + 0.5),
           qqtrun(1000 - r3 * s - width("120") * c / 2 + 0.5), 30, h);
  });
  EXPECT_EQ(got, want);
}

TEST_F(PolarTest, ZeroAtTheTopGoingClockwise) {
  polmod("TOP", "CLOC");
  labtyp("HORI", "POL");
  labdig(-1, "Y");
  open_polar();
  double px = 0, py = 0;
  // Angle 0 straight above the centre, 90 degrees to its right.
  qqpos2(ctx, 5, 0, &px, &py);
  EXPECT_NEAR(px, 1000, 1e-3);
  EXPECT_NEAR(py, 500.5, 1e-3);
  qqpos2(ctx, 5, kPi / 2, &px, &py);
  EXPECT_NEAR(px, 1499.5, 1e-3);
  EXPECT_NEAR(py, 1000, 1e-3);
  // The labels 0 and 90 stand above and to the right of the circle.
  const AxisArea& x = ctx->axes;
  const int h = ctx->text.nheigh, d = x.axis[1].lent.nlabds + x.ntcln1;
  const std::string scale = drawn([&] { qqpang(ctx, 0, 360, 0, 90, 1000, 1000, 500, ""); });
  const std::string by_hand = drawn([&] {
    qqpcir(ctx, 1000, 1000, 500);
    for (int i = 0; i < 8; ++i) {
      const double t = ctx->core.xpi / 2 + (2 * ctx->core.xpi - (i * 45.0) * (2 * ctx->core.xpi) / 360);
      qqptic(ctx, 1000, 1000, 500, i % 2 ? x.ntcln2 : x.ntcln1, t);
    }
    qqtxta(ctx, "0", 1000 - qqtxln(ctx, "0") / 2, 1000 - 500 - d - h, 0, h);
    qqtxta(ctx, "90", 1000 + 500 + d, 1000 - h / 2, 0, h);
    qqtxta(ctx, "180", 1000 - qqtxln(ctx, "180") / 2, 1000 + 500 + d, 0, h);
    qqtxta(ctx, "270", 1000 - 500 - d - qqtxln(ctx, "270"), 1000 - h / 2, 0, h);
  });
  EXPECT_EQ(scale, by_hand);
}

TEST_F(PolarTest, YpolarPutsTwelveLabelsAndTicksRoundTheCircle) {
  open_polar();
  ticks(1, "Y");
  labdig(-1, "Y");
  // Ticks only: twelve, 30 degrees apart, outside the circle at 520.
  labels("NONE", "Y");
  auto lines = lines_of([] { ypolar(0, 24, 0, 2, "", 20); });
  EXPECT_EQ(circles_of_radius(lines, 1000, 1000, 520), 1);
  std::set<long> angles;
  for (const Polyline& l : lines) {
    if (l.size() != 2) continue;
    const double a1 = direction(l[0].first, l[0].second, 1000, 1000);
    const double a2 = direction(l[1].first, l[1].second, 1000, 1000);
    EXPECT_NEAR(a1, a2, 0.2);
    const double r1 = std::hypot(l[0].first - 1000, l[0].second - 1000);
    const double r2 = std::hypot(l[1].first - 1000, l[1].second - 1000);
    EXPECT_NEAR(std::min(r1, r2), 520, 1.0);
    EXPECT_NEAR(std::max(r1, r2), 520 + ctx->axes.ntcln1, 1.0);
    angles.insert(std::lround(a1 / 30) % 12);
    EXPECT_NEAR(std::remainder(a1, 30.0), 0.0, 0.2);
  }
  EXPECT_EQ(angles.size(), 12u);
  EXPECT_EQ(lines.size(), 13u);
  // With labels: the twelve labels 0 .. 22 of the scale.
  reset("LABELS");
  const std::string scale = drawn([] { ypolar(0, 24, 0, 2, "Hours", 20); });
  const std::string by_hand = drawn([&] { qqpang(ctx, 0, 24, 0, 2, 1000, 1000, 520, "Hours"); });
  EXPECT_EQ(scale, by_hand);
  const std::string labels12 = drawn([&] {
    for (int j = 0; j < 12; ++j) qqplab(ctx, 1000, 1000, 520, j, 2.0 * j, (2.0 * j) * (2 * ctx->core.xpi) / 24);
  });
  EXPECT_NE(scale.find(labels12), std::string::npos);
  // The name centred under the circle, beyond ticks and labels.
  const AxisArea& x = ctx->axes;
  int widest = 0;
  for (const char* t : {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22"})
    widest = std::max(widest, qqtxln(ctx, t));
  const int y = 1000 + 520 + x.axis[1].lent.nnamds + x.ntcln1 + x.axis[1].lent.nlabds + widest;
  const std::string name = drawn([&] { qqtxta(ctx, "Hours", 1000 - qqtxln(ctx, "Hours") / 2, y, 0, ctx->text.nheigh); });
  EXPECT_EQ(scale.substr(scale.size() - name.size()), name);
  // A scale without a range gives the scaling warning and nothing.
  capture();
  EXPECT_EQ(drawn([] { ypolar(3, 3, 3, 1, "", 0); }), "");
  EXPECT_EQ(captured(),
            " <<<< Warning 10: Begin and end of scaling are equal in ypolar!\n"
            " <<<< Warning 50: Incorrect sign for step in ypolar!\n");
}

TEST_F(PolarTest, YpolarLeavesARectangularSystemAsItWas) {
  // A scale round a crossed axis system keeps its origin and scaling.
  axstyp("CROS");
  axspos(300, 1500);
  axslen(1001, 801);
  graf(-5, 5, -5, 1, -2, 6, -2, 2);
  const AxisArea& x = ctx->axes;
  const int ox = x.naxorg[0], oy = x.naxorg[1];
  double before[2], after[2];
  qqpos2(ctx, 1, 1, &before[0], &before[1]);
  const auto lines = lines_of([] { ypolar(0, 360, 0, 90, "", 0); });
  qqpos2(ctx, 1, 1, &after[0], &after[1]);
  EXPECT_EQ(x.naxorg[0], ox);
  EXPECT_EQ(x.naxorg[1], oy);
  EXPECT_EQ(before[0], after[0]);
  EXPECT_EQ(before[1], after[1]);
  // The circle of the shorter side around the middle of the rectangle.
  EXPECT_EQ(circles_of_radius(lines, 800, 1100, 400), 1);
}

TEST_F(PolarTest, FrameCirclesAndBackground) {
  ticks(0, "XY");
  labels("NONE", "XY");
  frame(3);
  auto lines = lines_of([&] { open_polar(); });
  EXPECT_EQ(circles_of_radius(lines, 1000, 1000, 500), 2);  // scale circle and first frame circle
  EXPECT_EQ(circles_of_radius(lines, 1000, 1000, 501), 1);
  EXPECT_EQ(circles_of_radius(lines, 1000, 1000, 502), 1);
  endgrf();
  // One frame line is the scale circle itself.
  frame(1);
  lines = lines_of([&] { open_polar(); });
  EXPECT_EQ(circles_of_radius(lines, 1000, 1000, 500), 1);
  endgrf();
  frame(-2);
  noline("Y");
  lines = lines_of([&] { open_polar(); });
  EXPECT_EQ(circles_of_radius(lines, 1000, 1000, 500), 1);
  EXPECT_EQ(circles_of_radius(lines, 1000, 1000, 499), 1);
  endgrf();
  // The background is a solid disc of the circle.
  test::install_filling_recorder(ctx);
  frame(0);
  axsbgd(9);
  open_polar();
  ASSERT_FALSE(test::recorded_fills().empty());
  const auto& disc = test::recorded_fills()[0];
  EXPECT_EQ(disc.colour, 9);
  for (const auto& [px, py] : disc.points) EXPECT_NEAR(std::hypot(px - 1000, py - 1000), 500, 0.01);
}

TEST_F(PolarTest, PolarGridCirclesAndSectors) {
  polmod("TOP", "CLOC");  // the sectors do not follow the zero direction
  open_polar();
  capture();
  auto lines = lines_of([] { grdpol(2, 4); });
  EXPECT_EQ(captured(), "");
  // Circles every half radius unit: radii trunc(k * 49.95 + 0.5).
  for (int k = 1; k <= 10; ++k) {
    const double r = std::abs(qqtrun(1000 - (k * 0.5 * 99.9) + 0.5) - 1000);
    EXPECT_EQ(circles_of_radius(lines, 1000, 1000, r), 1) << k;
  }
  // Lines at 90, 180, 270 and 360 degrees from the right.
  std::vector<Polyline> spokes;
  for (const Polyline& l : lines)
    if (l.size() == 2) spokes.push_back(l);
  // Their ends lie at the radius of the upper limit (truncated).
  const double big = std::abs(qqtrun(1000 - 499.5 + 0.5) - 1000);
  ASSERT_EQ(spokes.size(), 4u);
  for (int j = 0; j < 4; ++j) {
    const Polyline& l = spokes[j];
    EXPECT_EQ(l[0], (std::pair<double, double>{1000, 1000}));
    EXPECT_NEAR(std::hypot(l[1].first - 1000, l[1].second - 1000), big, 1.0);
    EXPECT_NEAR(std::remainder(direction(l[1].first, l[1].second, 1000, 1000) - 90 * (j + 1), 360.0), 0, 0.2) << j;
  }
  // Negative counts are reported; the other part is drawn.
  capture();
  lines = lines_of([] { grdpol(-1, 2); });
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in grdpol!   ( -1)\n");
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(PolarTest, PolarGridInRectangularSystems) {
  axspos(300, 1500);
  axslen(1001, 1001);
  graf(-5, 5, -5, 1, -5, 5, -5, 1);
  auto lines = lines_of([] { grdpol(1, 0); });
  // Circles around the user origin at 100, 200, .. (the one of radius
  // 500 meets the clipping at the axis edges).
  for (int r = 100; r <= 400; r += 100) EXPECT_EQ(circles_of_radius(lines, 800, 1000, r), 1) << r;
  endgrf();
  graf(1, 5, 1, 1, -5, 5, -5, 1);
  capture();
  EXPECT_TRUE(lines_of([] { grdpol(1, 4); }).empty());
  EXPECT_EQ(captured(), " <<<< Warning 104: No origin found in axis system scaling in grdpol!\n");
  endgrf();
  axsscl("LOG", "Y");
  graf(-5, 5, -5, 1, 0, 2, 0, 1);
  capture();
  EXPECT_TRUE(lines_of([] { grdpol(1, 4); }).empty());
  EXPECT_EQ(captured(), " <<<< Warning 103: Non linear scaling in grdpol!\n");
}

}  // namespace
}  // namespace talvek
