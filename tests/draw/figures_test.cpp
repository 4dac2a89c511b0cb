// Composite primitives: the marker symbols, frames, arcs and ellipses,
// polygons of integer points, and the small geometry routines.
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/geometry.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

// Drives the symbol, frame, arc and polygon routines and compares the strokes, fills and colour
// changes that reach a recording output with expected coordinates. A FigureTest test opens the
// library with start(), which puts the recorder in place of the output, and closes it with
// finish(). The recorder accumulates, so tests clear it between steps. Arc and areaf points wait
// in the pen until qqflsh, so the tests flush before reading lines. Page y grows downward, so a
// point above another has the smaller y. The geometry tests at the end need no started library.
class FigureTest : public test::LibraryTest {
 protected:
  // tlvini has to run first, because the recorder is installed into the context of the running
  // library.
  PlotContext* start() {
    tlvini();
    PlotContext* ctx = qqgctx();
    test::install_filling_recorder(ctx);
    return ctx;
  }
  // Closing the library may print, so the output is captured and dropped to keep it out of the
  // test log.
  void finish() {
    capture();
    tlvfin();
    captured();
  }
};

// A polyline as text relative to a centre: "x,y x,y ...".
std::string relative(const std::vector<std::pair<double, double>>& line, double cx, double cy) {
  std::string s;
  char buf[48];
  for (const auto& p : line) {
    // %g keeps six significant digits and drops trailing zeros, so tiny floating-point noise
    // vanishes and whole coordinates compare as plain text such as "-50,20".
    std::snprintf(buf, sizeof buf, "%s%g,%g", s.empty() ? "" : " ", p.first - cx, p.second - cy);
    s += buf;
  }
  return s;
}

TEST_F(FigureTest, SymbolTable) {
  PlotContext* ctx = start();
  // With a height of 100 the corners lie 50 units either side of the centre, which is where the
  // strings below get their values.
  ctx->plots.nhsym = 100;  // the grid units are plot units
  const std::string sq = "-50,-50 -50,50 50,50 50,-50 -50,-50";
  const std::string oct = "-20,-50 -50,-20 -50,20 -20,50 20,50 50,20 50,-20 20,-50 -20,-50";
  const std::string tu = "0,-50 50,50 -50,50 0,-50", td = "-50,-50 0,50 50,-50 -50,-50";
  const std::string di = "0,-50 50,0 0,50 -50,0 0,-50";
  const std::string ph = "-50,0 50,0", pv = "0,-50 0,50", c1 = "-50,-50 50,50", c2 = "50,-50 -50,50";
  // The circle starts at the right and runs over the top in 20 degree steps. It ends on its second
  // point, 49,-9, so the last stroke overlaps the first one.
  const std::string ci =
      "49,0 49,-9 42,-27 27,-42 9,-49 -9,-49 -27,-42 -42,-27 -49,-9 -49,0 -49,9 -42,27 -27,42 -9,49 9,49 27,42 "
      "42,27 49,9 49,-9";
  // The half circle takes the first ten points of the circle, from 49,0 to -49,0, and closes along
  // the diameter.
  const std::string hc = "49,0 49,-9 42,-27 27,-42 9,-49 -9,-49 -27,-42 -42,-27 -49,-9 -49,0 49,0";
  struct Row {
    std::vector<std::string> lines;
    bool filled;
  };
  // The row index is the symbol number. Lines are listed in drawing order, so a symbol that draws
  // the same strokes in another order fails. The filled rows are 16 to 21 and 23, and each has a
  // single line.
  const Row table[24] = {
      {{sq}, false},          {{oct}, false},         {{tu}, false},          {{ph, pv}, false},
      {{c1, c2}, false},      {{di}, false},          {{td}, false},          {{sq, c1, c2}, false},
      {{ph, pv, c1, c2}, false}, {{di, ph, pv}, false}, {{oct, ph, pv}, false}, {{td, tu}, false},
      {{sq, ph, pv}, false},  {{oct, c1, c2}, false}, {{sq, tu}, false},      {{ci}, false},
      {{sq}, true},           {{oct}, true},          {{tu}, true},           {{di}, true},
      {{td}, true},           {{ci}, true},           {{hc}, false},          {{hc}, true},
  };
  for (int n = 0; n < 24; ++n) {
    SCOPED_TRACE(n);
    recorded().clear();
    test::recorded_fills().clear();
    qqsymb(ctx, n, 1000, 800);
    const auto lines = recorded_polylines();
    // A fatal check, because the loop below indexes the table row with the recorded line count.
    ASSERT_EQ(lines.size(), table[n].lines.size());
    for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(relative(lines[k], 1000, 800), table[n].lines[k]);
    ASSERT_EQ(test::recorded_fills().size(), table[n].filled ? 1u : 0u);
    if (table[n].filled) {
      // The filled polygon has the same points as the outline, including the repeated closing
      // point.
      EXPECT_EQ(relative(test::recorded_fills()[0].points, 1000, 800), table[n].lines[0]);
    }
  }
  // Filling a symbol keeps the current pattern.
  shdpat(5);
  // Symbol 16 is the filled square. Drawing it needs a fill, yet the pattern 5 chosen by the
  // caller must still be set afterwards.
  qqsymb(ctx, 16, 1000, 800);
  EXPECT_EQ(ctx->draw.npat, 5);
  // Nothing for -1.
  recorded().clear();
  qqsymb(ctx, -1, 1000, 800);
  EXPECT_TRUE(recorded().empty());
  finish();
}

TEST_F(FigureTest, SymbolSizeRotationAndOrigin) {
  PlotContext* ctx = start();
  EXPECT_EQ(ctx->plots.nhsym, 36);
  // The highest symbol number is 23, matching the 24 rows of the symbol table, so 24 is the first
  // number refused in SymbolWarnings.
  EXPECT_EQ(ctx->plots.nsymmx, 23);
  ctx->plots.nhsym = 20;
  ctx->text.xsymrt = 90.0;  // counter-clockwise on the page
  // The origin shifts user coordinates: 500,500 becomes 600,550 on the page, and the checks below
  // are relative to that centre.
  origin(100, 50);
  symbol(2, 500, 500);
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  // The apex (0, -10) turns to the left: (-10, 0).
  EXPECT_NEAR(lines[0][0].first, 600 - 10, 1e-5);
  EXPECT_NEAR(lines[0][0].second, 550, 1e-5);
  finish();
}

TEST_F(FigureTest, SymbolWarnings) {
  start();
  capture();
  symbol(24, 100, 100);
  // The symbol number is valid here and just the position is wrong, so this call gives the page
  // warning and not the parameter warning.
  symbol(3, 2975, 10);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in symbol!   ( 24)"), std::string::npos) << out;
  EXPECT_NE(out.find(" <<<< Warning 193: (2975/10) out of page in symbol!\n"), std::string::npos) << out;
  // Drawn all the same (and clipped by the pipeline).
  EXPECT_FALSE(recorded().empty());
  finish();
}

TEST_F(FigureTest, FrameOutwardsInwardsAndTurned) {
  PlotContext* ctx = start();
  struct Case {
    int thickness;
    std::vector<std::string> rects;
  };
  // A frame 50 wide and 20 high covers units 0 to 49 and 0 to 19, hence the corner 49,19. A
  // positive thickness adds rectangles outwards, so 3 ends at -2,-2 to 51,21. A negative one goes
  // inwards, so -2 ends at 1,1 to 48,18. Zero draws nothing.
  const Case cases[] = {
      {3, {"0,0 49,0 49,19 0,19 0,0", "-1,-1 50,-1 50,20 -1,20 -1,-1", "-2,-2 51,-2 51,21 -2,21 -2,-2"}},
      {-2, {"0,0 49,0 49,19 0,19 0,0", "1,1 48,1 48,18 1,18 1,1"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thickness);
    recorded().clear();
    qqfram(ctx, 100, 200, 50, 20, c.thickness, 0.0);
    const auto lines = recorded_polylines();
    ASSERT_EQ(lines.size(), c.rects.size());
    for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(relative(lines[k], 100, 200), c.rects[k]);
  }
  // Turned by 90 degrees about the position: the frame rises from it.
  recorded().clear();
  // The second corner, 49 to the right in the unturned frame, moves to 49 above the position:
  // 100,151.
  qqfram(ctx, 100, 200, 50, 20, 1, 90.0);
  auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0][1].first, 100, 1e-4);
  EXPECT_NEAR(lines[0][1].second, 200 - 49, 1e-4);
  // In the frame colour, the current colour restored.
  const int current = ctx->draw.nclr;
  ctx->axes.nfrmcl = 7;
  recorded().clear();
  qqfram(ctx, 100, 200, 50, 20, 1, 0.0);
  // At least three entries are needed: the change to the frame colour, some drawing, and the
  // change back. Op -1 marks a colour change and carries the colour in value.
  ASSERT_GE(recorded().size(), 3u);
  EXPECT_EQ(recorded().front().op, -1);
  EXPECT_EQ(recorded().front().value, 7);
  EXPECT_EQ(recorded().back().op, -1);
  EXPECT_EQ(recorded().back().value, current);
  EXPECT_EQ(ctx->draw.nclr, current);
  finish();
}

TEST_F(FigureTest, FrameLinesFollowTheUnit) {
  // The unit is set before start(), so it is already in force when tlvini runs.
  units("INCH");
  PlotContext* ctx = start();
  qqfram(ctx, 100, 200, 50, 20, 3, 0.0);
  // Thickness is scaled by the unit before the rectangles are counted: 3 * 2.54 = 7.62, which
  // rounds to 8.
  EXPECT_EQ(recorded_polylines().size(), 8u);  // round(3 * 2.54)
  finish();
}

TEST_F(FigureTest, ArcPointsAndSteps) {
  PlotContext* ctx = start();
  EXPECT_EQ(ctx->draw.xcirsp, 10.0);
  // A full circle of radius 100: 62 steps and the end point.
  qqarcp(ctx, 500, 500, 100, 100, 0.0, 360.0, 0.0, 1, 0);
  qqflsh(ctx);
  auto lines = recorded_polylines();
  size_t points = 0;
  // The points are summed over the polylines, so the count does not depend on how the pen splits
  // the curve.
  for (const auto& l : lines) points += l.size();
  EXPECT_EQ(points, 63u);
  EXPECT_NEAR(lines[0][0].first, 600, 1e-9);
  EXPECT_NEAR(lines[0][0].second, 500, 1e-9);
  // At least 5 steps; a quarter of an ellipse ends on its short half axis.
  recorded().clear();
  // A quarter arc with these radii is shorter than 32 units, so a spacing of 10 would give three
  // steps at most. The minimum of five applies, and five steps make six points.
  qqarcp(ctx, 500, 500, 20, 10, 0.0, 90.0, 0.0, 1, 0);
  qqflsh(ctx);
  lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 6u);
  EXPECT_NEAR(lines[0].back().first, 500, 1e-4);
  EXPECT_NEAR(lines[0].back().second, 490, 1e-4);
  // At most 1000 steps.
  recorded().clear();
  // With a spacing of 1 the circumference of about 3142 would ask for over 3000 steps, so the
  // upper limit decides the count.
  circsp(1);
  qqarcp(ctx, 1000, 1000, 500, 500, 0.0, 360.0, 0.0, 1, 0);
  qqflsh(ctx);
  points = 0;
  for (const auto& l : recorded_polylines()) points += l.size();
  EXPECT_EQ(points, 1001u + 10u);  // the pen restarts every 100 points with the last one
  finish();
}

TEST_F(FigureTest, TinyArcChangesNothing) {
  PlotContext* ctx = start();
  dash();
  const int dashes = ctx->draw.ndashn;
  recorded().clear();
  // The span is 0.0001 radians written in degrees, about 0.0057. An arc this short must return
  // before it touches the line style.
  const double span = 0.0001 * 180.0 / 3.141592653589793;
  qqarcp(ctx, 500, 500, 10, 10, 0.0, span, 0.0, 0, 0);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(ctx->draw.ndashn, dashes);
  capture();
  // A radius of 0.5 is refused with a warning, although the other radius is valid.
  qqarcp(ctx, 500, 500, 0.5, 10, 0.0, 90.0, 0.0, 0, 0);
  EXPECT_NE(captured().find("Warning 2:"), std::string::npos);
  finish();
}

TEST_F(FigureTest, ArcClosedFilledSolidAndTurned) {
  PlotContext* ctx = start();
  dash();
  shdpat(16);
  // A filled arc closes through the centre; an undashed arc is solid.
  qqarcp(ctx, 500, 500, 100, 100, 0.0, 90.0, 0.0, 0, 0);
  qqflsh(ctx);
  auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  const auto& l = lines[0];
  // The last two points are the centre and then the start again, so the outline is a closed pie
  // slice.
  EXPECT_NEAR(l[l.size() - 2].first, 500, 1e-9);
  EXPECT_NEAR(l[l.size() - 2].second, 500, 1e-9);
  EXPECT_NEAR(l.back().first, 600, 1e-9);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  EXPECT_EQ(test::recorded_fills()[0].points.size(), l.size());
  EXPECT_EQ(ctx->draw.ndashn, 2);
  // Turned by 90 degrees, the start lies above the centre.
  shdpat(0);
  recorded().clear();
  // Unturned, the start would be at 600,500. The quarter turn about the centre carries it to
  // 500,400.
  arcell(500, 500, 100, 50, 0.0, 180.0, 90.0);
  qqflsh(ctx);
  lines = recorded_polylines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines[0][0].first, 500, 1e-4);
  EXPECT_NEAR(lines[0][0].second, 400, 1e-4);
  // Outline off: only the fill.
  noarln();
  shdpat(16);
  recorded().clear();
  test::recorded_fills().clear();
  circle(500, 500, 50);
  qqflsh(ctx);
  EXPECT_TRUE(recorded_polylines().empty());
  EXPECT_EQ(test::recorded_fills().size(), 1u);
  finish();
}

TEST_F(FigureTest, AreafOutlineFillAndDots) {
  PlotContext* ctx = start();
  const int x[3] = {100, 200, 100}, y[3] = {100, 100, 200};
  areaf(x, y, 3);
  qqflsh(ctx);
  auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  // Three corners give four points because the outline returns to the first corner.
  EXPECT_EQ(relative(lines[0], 0, 0), "100,100 200,100 100,200 100,100");
  EXPECT_TRUE(test::recorded_fills().empty());
  // Coinciding points give a dot.
  recorded().clear();
  const int same[3] = {300, 300, 300};
  areaf(same, same, 3);
  qqflsh(ctx);
  lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  // The dot is a line of zero length, so the point appears twice.
  EXPECT_EQ(relative(lines[0], 0, 0), "300,300 300,300");
  // More than eight points, filled, page origin at the bottom.
  pagorg("BOTT");
  shdpat(16);
  std::vector<int> px, py;
  for (int i = 0; i < 12; ++i) {
    // The step of 0.5236 radians is about 30 degrees, so twelve points go once round. The cast
    // cuts toward zero, which does not matter because the check below uses the stored integers.
    px.push_back(static_cast<int>(1000 + 100 * std::cos(i * 0.5236)));
    py.push_back(static_cast<int>(1000 + 100 * std::sin(i * 0.5236)));
  }
  test::recorded_fills().clear();
  areaf(px.data(), py.data(), 12);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  // The polygon is handed to the fill as given, without repeating the first point.
  ASSERT_EQ(test::recorded_fills()[0].points.size(), 12u);
  // With the origin at the bottom y is mirrored, so a user y becomes the page height minus y.
  EXPECT_EQ(test::recorded_fills()[0].points[3].second, ctx->core.npagy - py[3]);
  // Nothing without points.
  recorded().clear();
  areaf(px.data(), py.data(), 0);
  EXPECT_TRUE(recorded().empty());
  finish();
}

TEST(GeometryRoutines, LineEllipseIntersections) {
  struct Case {
    double a, b, x1, y1, x2, y2;
    int n;
    double px0, py0, px1, py1;
  };
  // The line is unbounded: in the last case the second hit, about -0.894,-0.894, lies outside the
  // stretch from 0,0 to 1,1. In the second case x differs by just 0.05, so the line counts as
  // vertical at x = 0.5.
  const Case cases[] = {
      {1, 1, -5, 0, 5, 0, 2, 1, 0, -1, 0},                                    // a diameter
      {1, 1, 0.5, -5, 0.55, 5, 2, 0.5, std::sqrt(0.75), 0.5, -std::sqrt(0.75)},  // vertical within 0.1
      {1, 1, -5, 1, 5, 1, 1, 0, 1, 0, 1},                                     // tangent
      {1, 1, -5, 2, 5, 2, 0, 0, 0, 0, 0},                                     // outside
      {2, 1, 0, 0, 1, 1, 2, 2 / std::sqrt(5.0), 2 / std::sqrt(5.0), -2 / std::sqrt(5.0), -2 / std::sqrt(5.0)},
  };
  for (const Case& c : cases) {
    double px[2], py[2];
    const int n = qqlnel(c.a, c.b, c.x1, c.y1, c.x2, c.y2, px, py);
    EXPECT_EQ(n, c.n);
    // Without a hit px and py may still be uninitialised, so they must not be read.
    if (n == 0) continue;
    EXPECT_NEAR(px[0], c.px0, 1e-12);
    EXPECT_NEAR(py[0], c.py0, 1e-12);
    // A tangent reports one hit but fills both slots with the same point, so the second slot is
    // compared there too.
    EXPECT_NEAR(px[1], c.px1, 1e-12);
    EXPECT_NEAR(py[1], c.py1, 1e-12);
  }
}

TEST(GeometryRoutines, RegionCodesAndTransformation) {
  struct Case {
    double x, y;
    int cx, cy, out;
  };
  // Codes are 1 below the range, 2 inside and 3 above it, and the result counts the coordinates
  // outside. Bounds have a small tolerance: -0.0009 still counts as inside, -0.002 does not. For
  // 11,-1 the codes are 3 and 1, and the result is 2.
  const Case cases[] = {
      {5, 5, 2, 2, 0},     {-0.0009, 5, 2, 2, 0}, {-0.002, 5, 1, 2, 1},
      {11, -1, 3, 1, 2},   {10.0009, 10, 2, 2, 0}, {5, 10.01, 2, 3, 1},
  };
  for (const Case& c : cases) {
    int cx, cy;
    EXPECT_EQ(qqreg2(c.x, c.y, &cx, &cy, 0, 0, 10, 10), c.out);
    EXPECT_EQ(cx, c.cx);
    EXPECT_EQ(cy, c.cy);
  }
  PlotContext ctx{};
  // The six values are two rows of x factor, y factor and shift. For 10,20 they give x = -20 + 100
  // = 80 and y = 10 + 50 = 60. The new y must use the old x, not the 80.
  const double m[6] = {0, -1, 100, 1, 0, 50};  // a quarter turn and a shift
  std::copy(m, m + 6, ctx.draw.xtrfmt);
  double x = 10, y = 20;
  qqtrf2(&ctx, &x, &y);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 60);
}

}  // namespace
}  // namespace talvek
