// Simple figures: circles through three points, Bezier curves, rectangles,
// points, ring sectors and the page fill.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "support/recorder.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;

std::vector<test::RecordedRect>& rects() { return test::recorded_rects(); }
std::array<double, 4> corners(const test::RecordedRect& r) { return {r.x1, r.y1, r.x2, r.y2}; }

// Tests that plot call start() first and finish() last; the circle and Bezier tests do neither, as
// those routines only compute numbers.
class SimpleFigureTest : public test::LibraryTest {
 protected:
  // The context is fetched after tlvini and then given the filling recorder, so filled shapes
  // arrive as recorded rectangles or polygons that a test can compare by their corners.
  PlotContext* start() {
    tlvini();
    PlotContext* ctx = qqgctx();
    test::install_filling_recorder(ctx);
    return ctx;
  }
  // Whatever tlvfin prints is captured and dropped, so it does not reach the test's own output.
  void finish() {
    capture();
    tlvfin();
    captured();
  }
};

TEST_F(SimpleFigureTest, CircleThroughThreePoints) {
  double xm = -1, ym = -1, r = -1;
  // The right angle lies at (0, 0), so the centre is the middle of the hypotenuse from (2, 0) to
  // (0, 2), which is (1, 1), at a distance of sqrt(2) from each point.
  circ3p(0, 0, 2, 0, 0, 2, &xm, &ym, &r);
  EXPECT_DOUBLE_EQ(xm, 1.0);
  EXPECT_DOUBLE_EQ(ym, 1.0);
  EXPECT_DOUBLE_EQ(r, std::sqrt(2.0));
  circ3p(3, 7, 8, 2, -4, 0, &xm, &ym, &r);
  for (const auto& p : std::vector<std::pair<double, double>>{{3, 7}, {8, 2}, {-4, 0}})
    EXPECT_NEAR(std::hypot(p.first - xm, p.second - ym), r, 1e-12);
  // Collinear points: message 102, outputs unchanged.
  xm = ym = r = -7;
  capture();
  circ3p(0, 0, 1, 1, 2, 2, &xm, &ym, &r);
  EXPECT_NE(captured().find(" <<<< Warning 102: Points are collinear in circ3p!"), std::string::npos);
  EXPECT_EQ(xm, -7);
  EXPECT_EQ(ym, -7);
  EXPECT_EQ(r, -7);
}

TEST_F(SimpleFigureTest, Bezier) {
  const double x[4] = {0, 1, 3, 4}, y[4] = {0, 3, 3, 0};
  double xp[5], yp[5];
  bezier(x, y, 4, xp, yp, 5);
  for (int k = 0; k < 5; ++k) {
    // The five points include both ends of the curve, so the parameter advances by 1/4. For k = 2,
    // t is 0.5 and the cubic gives (2, 2.25).
    const double t = k / 4.0, u = 1 - t;
    const double bx = u * u * u * x[0] + 3 * u * u * t * x[1] + 3 * u * t * t * x[2] + t * t * t * x[3];
    const double by = u * u * u * y[0] + 3 * u * u * t * y[1] + 3 * u * t * t * y[2] + t * t * t * y[3];
    EXPECT_NEAR(xp[k], bx, 1e-12);
    EXPECT_NEAR(yp[k], by, 1e-12);
  }
  // Two points: the first and last control points.
  double x2[2] = {9, 9}, y2[2] = {9, 9};
  // With two output points the parameter takes just 0 and 1. The arrays start at 9 so that an
  // unwritten element shows.
  bezier(x, y, 4, x2, y2, 2);
  EXPECT_EQ(x2[0], 0);
  EXPECT_EQ(x2[1], 4);
  EXPECT_EQ(y2[1], 0);
  // Out of range: warning 2, nothing written.
  double x3[3] = {5, 5, 5}, y3[3] = {5, 5, 5};
  capture();
  bezier(x, y, 1, x3, y3, 3);
  bezier(x, y, 22, x3, y3, 3);
  bezier(x, y, 4, x3, y3, 1);
  const std::string out = captured();
  EXPECT_NE(out.find("in bezier!   ( 1)"), std::string::npos) << out;
  EXPECT_NE(out.find("in bezier!   ( 22)"), std::string::npos) << out;
  EXPECT_EQ(x3[0], 5);
}

TEST_F(SimpleFigureTest, ArcStep) {
  PlotContext* ctx = start();
  circsp(25);
  EXPECT_EQ(ctx->draw.xcirsp, 25.0);
  capture();
  circsp(0);
  circsp(10001);
  const std::string out = captured();
  EXPECT_NE(out.find("in circsp!   ( 0)"), std::string::npos);
  EXPECT_NE(out.find("in circsp!   ( 10001)"), std::string::npos);
  EXPECT_EQ(ctx->draw.xcirsp, 25.0);
  reset("CIRCSP");
  EXPECT_EQ(ctx->draw.xcirsp, 10.0);
  finish();
}

TEST_F(SimpleFigureTest, Rectangles) {
  PlotContext* ctx = start();
  // The size counts units including the first, so a width of 50 from 100 ends at 149 and a height
  // of 20 from 200 ends at 219. The outline repeats its first corner to close.
  rectan(100, 200, 50, 20);
  sendbf();
  const auto lines = test::recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<std::pair<double, double>> want = {{100, 200}, {149, 200}, {149, 219}, {100, 219}, {100, 200}};
  EXPECT_EQ(lines[0], want);
  capture();
  rectan(100, 200, 0, 20);
  rectan(100, 200, 5, 0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in rectan!   ( 0)"), std::string::npos) << out;
  // A filled rectangle in a colour; the current colour is sent again.
  setclr(4);
  recorded().clear();
  recfll(600, 100, 100, 50, 9);
  ASSERT_EQ(rects().size(), 1u);
  EXPECT_EQ(corners(rects()[0]), (std::array<double, 4>{600, 100, 699, 149}));
  EXPECT_EQ(rects()[0].colour, 9);
  ASSERT_FALSE(recorded().empty());
  EXPECT_EQ(recorded().back().op, -1);
  EXPECT_EQ(recorded().back().value, 4);
  EXPECT_EQ(ctx->draw.nclr, 4);
  // A point centred on its position; the page origin at the bottom.
  pagorg("BOTT");
  // Unlike the rectangles above, a point extends by half its size on both sides with nothing
  // subtracted: 500 - 5 to 500 + 5 in x, and 10.5 either way in y around the mirrored position.
  point(500, 500, 10, 21, 3);
  EXPECT_EQ(corners(rects()[1]),
            (std::array<double, 4>{495, ctx->core.npagy - 500 - 10.5, 505, ctx->core.npagy - 500 + 10.5}));
  finish();
}

TEST_F(SimpleFigureTest, RectanglesReachingPastTheIntRange) {
  // The far corner is computed in 64 bits and kept at the int limit: the
  // rectangle still runs right and down from its corner, off the page.
  start();
  // The far x is 100 + 2147483647 - 1, which is 99 above the 32-bit limit. A wrapped sum would be
  // negative and put the corner left of 100, which the bounds below would catch.
  rectan(100, 200, INT32_MAX, INT32_MAX);
  sendbf();
  const auto lines = test::recorded_polylines();
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines)
    for (const auto& [x, y] : line) {
      EXPECT_GE(x, 100);
      EXPECT_GE(y, 200);
    }
  recorded().clear();
  rectan(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
  rectan(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
  sendbf();
  EXPECT_TRUE(test::recorded_polylines().empty());
  finish();
}

TEST_F(SimpleFigureTest, PageFillCoversThePageWhateverTheOrigin) {
  PlotContext* ctx = start();
  origin(100, 50);
  pagfll(3);
  ASSERT_EQ(rects().size(), 1u);
  // npagx and npagy already hold the last page unit, one less than the page size, so the far
  // corner is used as it stands. The origin of (100, 50) must not shift either corner.
  EXPECT_EQ(corners(rects()[0]), (std::array<double, 4>{0, 0, static_cast<double>(ctx->core.npagx),
                                                       static_cast<double>(ctx->core.npagy)}));
  capture();
  pagfll(-1);
  EXPECT_NE(captured().find("Warning 2: Incorrect parameter in pagfll!   ( -1)"), std::string::npos);
  EXPECT_EQ(rects().size(), 1u);
  finish();
}

TEST_F(SimpleFigureTest, SectorCheckOrder) {
  start();
  struct Case {
    int r1, r2;
    double a1, a2;
    const char* warnings;  // the warning numbers in order
  };
  // The table fixes which check ends the routine. A zero outer radius gives 51 and still lets the
  // negative inner radius report 1, but keeps 7 from appearing. Radii 20 and 10 with angles 90 and
  // 0 break two rules and report only 8, so the angles are compared before the radii. Equal radii
  // are accepted.
  const Case cases[] = {
      {10, 0, 0, 90, "51"},     {-5, 0, 0, 90, "51 1"},  {-5, 10, 0, 90, "1"},    {0, 10, 90, 90, "8"},
      {0, 10, 90, 30, "8"},     {20, 10, 0, 90, "7"},    {20, 10, 90, 0, "8"},    {0, 10, 0, 90, ""},
      {10, 10, 0, 90, ""},      {0, 10, NAN, 90, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.r1) + " " + std::to_string(c.r2));
    test::recorded_fills().clear();
    capture();
    sector(500, 500, c.r1, c.r2, c.a1, c.a2, 5);
    const std::string out = captured();
    std::string got;
    // The number starts 8 characters after the match, the length of the search text, and atoi
    // stops at the colon. Two messages thus become a string such as "51 1", which keeps their
    // order.
    for (size_t at = out.find("Warning "); at != std::string::npos; at = out.find("Warning ", at + 1)) {
      if (!got.empty()) got += ' ';
      got += std::to_string(std::atoi(out.c_str() + at + 8));
    }
    EXPECT_EQ(got, c.warnings) << out;
    // One warning is enough to suppress the fill, so each case yields either a message or a
    // polygon.
    EXPECT_EQ(test::recorded_fills().size(), got.empty() ? 1u : 0u);
  }
  finish();
}

TEST_F(SimpleFigureTest, SectorAsPolygon) {
  PlotContext* ctx = start();
  setclr(4);
  shdpat(3);
  origin(100, 0);
  // A pie slice closes through the centre (origin added once).
  sector(500, 500, 0, 100, 0.0, 90.0, 7);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  const auto& pie = test::recorded_fills()[0];
  EXPECT_EQ(pie.colour, 7);
  ASSERT_EQ(pie.points.size(), 91u + 1u + 1u);  // 0..90 degrees, the exact end, the centre
  // The centre is (600, 500) after the origin is added. Angle 0 points right to x = 700, and 90
  // degrees points up the page, where y decreases, to y = 400.
  EXPECT_NEAR(pie.points[0].first, 700, 1e-9);
  EXPECT_NEAR(pie.points[0].second, 500, 1e-9);
  EXPECT_NEAR(pie.points[91].first, 600, 1e-4);
  EXPECT_NEAR(pie.points[91].second, 400, 1e-4);
  EXPECT_EQ(pie.points.back(), (std::pair<double, double>{600, 500}));
  // Pattern and colour come back.
  EXPECT_EQ(ctx->draw.npat, 3);
  EXPECT_EQ(ctx->draw.nclr, 4);
  // More than one turn gives a full ring within 800 points.
  sector(500, 500, 50, 100, 10.0, 410.0, 7);
  ASSERT_EQ(test::recorded_fills().size(), 2u);
  const auto& ring = test::recorded_fills()[1].points;
  EXPECT_LE(ring.size(), 800u);
  EXPECT_GT(ring.size(), 700u);
  double rmin = 1e9, rmax = 0;
  for (const auto& p : ring) {
    const double r = std::hypot(p.first - 600, p.second - 500);
    rmin = std::min(rmin, r);
    rmax = std::max(rmax, r);
  }
  // A ring has an inner arc in place of the centre point; a centre left in the outline would bring
  // the smallest distance down to 0.
  EXPECT_NEAR(rmin, 50, 1e-6);
  EXPECT_NEAR(rmax, 100, 1e-6);
  finish();
}

}  // namespace
}  // namespace talvek
