// Curves: the interpolation modes on a small table of points through the
// recording output, missing points and gaps, symbols, thick lines, the
// attribute cycle, the data checks and their warnings, linfit's drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "plots/curves.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

// Draws small curves with known points and compares the polylines that reach the recording output
// with ones worked out by hand. A test usually sets up the axes through the fixture, changes a
// setting, calls curve() and then takes the recording, which also empties it for the next call.
// Expected points go through the library's own conversion from user to plot coordinates, so they
// hold only for the axis system in force. Warnings are collected between capture() and captured(),
// and other results are read straight from the shared context, such as counters, legend entries
// and attributes that must be back in place.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Polyline = std::vector<std::pair<double, double>>;

class CurveTest : public test::RecordingTest {
 protected:
  // An axis system of 100 plot units per user unit: X -1..3, Y -1..2.
  void axes() {
    axspos(500, 1500);
    // A length of 401 covers 400 steps, so the 4 user units in X get 100 each; 301 does the same
    // for the 3 units in Y.
    axslen(401, 301);
    graf(-1, 3, -1, 1, -1, 2, -1, 1);
    // The axis lines must reach the recorder before it is cleared, or they would turn up among the
    // polylines of the first curve.
    qqflsh(ctx);
    recorded().clear();
  }
  // The plot point of a user point.
  std::pair<double, double> at(double x, double y) {
    double xp = 0.0, yp = 0.0;
    qqrel2(ctx, x, y, &xp, &yp);
    return {xp, yp};
  }
  // The expected polyline through user points.
  Polyline user(const std::vector<std::pair<double, double>>& pts) {
    Polyline out;
    for (const auto& p : pts) out.push_back(at(p.first, p.second));
    return out;
  }
  // Hands over what was drawn since the last call and empties the recorder, so a second call
  // without drawing in between returns nothing. The flush comes first because output still pending
  // would otherwise be missed.
  std::vector<Polyline> lines() {
    qqflsh(ctx);
    auto l = recorded_polylines();
    recorded().clear();
    return l;
  }
  // Order counts, for the polylines as well as for their points. The tolerance of 0.01 plot units
  // is 0.0001 user units on the axes of axes(). A failed ASSERT leaves only this helper, so the
  // calling test runs on.
  static void expect_same(const std::vector<Polyline>& got, const std::vector<Polyline>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), want[i].size()) << "polyline " << i;
      for (size_t k = 0; k < got[i].size(); ++k) {
        EXPECT_NEAR(got[i][k].first, want[i][k].first, 0.01) << "polyline " << i << " point " << k;
        EXPECT_NEAR(got[i][k].second, want[i][k].second, 0.01) << "polyline " << i << " point " << k;
      }
    }
  }
};

const double kX[] = {0, 1, 2};
const double kY[] = {0, 1, 0};

TEST_F(CurveTest, InterpolationModesOnASmallTable) {
  axes();
  struct Case {
    const char* mode;
    // One inner list per expected polyline, in user coordinates; only STEM needs more than one.
    std::vector<std::vector<std::pair<double, double>>> user;
  };
  // STEP holds each value to halfway between neighbours, so the jumps lie at 0.5 and 1.5, and the
  // ends reach out by the same half distance to -0.5 and 2.5. STAI keeps the old value up to the
  // next X and jumps there. STEM starts at y = 0, so the points with value 0 give polylines of two
  // equal points.
  const Case cases[] = {
      {"LINE", {{{0, 0}, {1, 1}, {2, 0}}}},
      {"CURV", {{{0, 0}, {1, 1}, {2, 0}}}},
      {"STEP", {{{-0.5, 0}, {0, 0}, {0.5, 0}, {0.5, 1}, {1, 1}, {1.5, 1}, {1.5, 0}, {2, 0}, {2.5, 0}}}},
      {"STAI", {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 0}}}},
      {"STEM", {{{0, 0}, {0, 0}}, {{1, 0}, {1, 1}}, {{2, 0}, {2, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    polcrv(c.mode);
    curve(kX, kY, 3);
    std::vector<Polyline> want;
    for (const auto& pts : c.user) want.push_back(user(pts));
    expect_same(lines(), want);
  }
}

TEST_F(CurveTest, BarsOfTheCurveModes) {
  axes();
  polcrv("BARS");
  // A width of -20 plot units: bars from the lower edge of the axis system.
  barwth(-20);
  curve(kX, kY, 3);
  // The base lies on the lower edge, which the axis-area clipping moves
  // to its last row.
  const double yb = ctx->axes.naxclp[3];
  std::vector<Polyline> want;
  for (int i = 0; i < 3; ++i) {
    const auto p = at(kX[i], kY[i]);
    // Up the left side, across the top and down the right side; the base itself is not part of the
    // polyline.
    want.push_back({{p.first - 10, yb}, {p.first - 10, p.second}, {p.first + 10, p.second}, {p.first + 10, yb}});
  }
  expect_same(lines(), want);
  // A width of 0.5 of the position distance: 0.5 user units wide from the
  // lower Y limit.
  barwth(0.5);
  curve(kX, kY, 3);
  want.clear();
  for (int i = 0; i < 3; ++i)
    want.push_back(user({{kX[i] - 0.25, -1}, {kX[i] - 0.25, kY[i]}, {kX[i] + 0.25, kY[i]}, {kX[i] + 0.25, -1}}));
  // The conversion puts y = -1 on the unclipped edge, so both foot points are set to the clipped
  // row as above.
  for (auto& l : want) l[0].second = l[3].second = yb;
  expect_same(lines(), want);
}

TEST_F(CurveTest, SplineModesDrawThroughThePoints) {
  axes();
  splmod(3, 20);
  const double x[] = {0, 0.5, 1, 1.5, 2};
  const double y[] = {0, 0.5, 1, 0.5, 0};
  for (const char* mode : {"SPLI", "PSPL"}) {
    SCOPED_TRACE(mode);
    polcrv(mode);
    curve(x, y, 5);
    const auto l = lines();
    ASSERT_EQ(l.size(), 1u);
    // The 20 given to splmod results in 21 points. Beyond this count only the X positions of the
    // two ends are checked, not the shape between them.
    EXPECT_EQ(l[0].size(), 21u);
    EXPECT_NEAR(l[0].front().first, at(0, 0).first, 0.01);
    EXPECT_NEAR(l[0].back().first, at(2, 0).first, 0.01);
  }
}

TEST_F(CurveTest, ANaNSplitsACurveIntoTwoPolylines) {
  axes();
  const double x[] = {0, 0.5, 1, 1.5, 2};
  const double y[] = {0, 0.5, kNaN, 0.5, 0};
  nancrv("ON");
  curve(x, y, 5);
  expect_same(lines(), {user({{0, 0}, {0.5, 0.5}}), user({{1.5, 0.5}, {2, 0}})});
  // One missing point in the data, counted once.
  EXPECT_EQ(ctx->core.nnan, 1);
  // A missing first point: the line starts at the next valid one.
  const double y2[] = {kNaN, 0.5, 1, 0.5, 0};
  curve(x, y2, 5);
  expect_same(lines(), {user({{0.5, 0.5}, {1, 1}, {1.5, 0.5}, {2, 0}})});
  // Missing points in every mode end the line at them and never crash.
  for (const char* mode : {"STEP", "STAI", "STEM", "BARS", "FBAR", "CURV"}) {
    SCOPED_TRACE(mode);
    polcrv(mode);
    curve(x, y, 5);
    // Only finite coordinates are demanded here; the shapes around the missing point differ by
    // mode and are not compared.
    for (const auto& l : lines())
      for (const auto& p : l) EXPECT_TRUE(std::isfinite(p.first) && std::isfinite(p.second));
  }
}

// A long curve is drawn from blocks of points: missing points at the edges
// of the blocks, next to each other and at both ends split it where they
// lie, with and without the NaN check (without it, the point has no plot
// position, which lifts the pen all the same).
TEST_F(CurveTest, MissingPointsSplitALongCurveWhereverTheyLie) {
  axes();
  const int n = 1000;
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    // X runs from -0.5 to 2.5 and Y stays within -0.5 to 1.5, inside the axis limits, so breaks
    // come from the missing points alone.
    x[static_cast<size_t>(i)] = -0.5 + 3.0 * i / (n - 1);
    y[static_cast<size_t>(i)] = 0.5 + std::sin(i * 0.05);
  }
  // This leaves the runs 1, 3-254, 259-511, 514-699 and 701-998, which are the five polylines
  // asserted below. The first is the lone point between 0 and 2.
  const int missing[] = {0, 2, 255, 256, 257, 258, 512, 513, 700, 999};
  for (int i : missing) y[static_cast<size_t>(i)] = kNaN;
  // The expected polylines: the runs between the missing points (a lone
  // point is a move of the pen).
  std::vector<Polyline> want;
  Polyline run;
  // The extra pass at i == n closes a run that reaches the end of the data; the test for it comes
  // first so that y[n] is never read. Neighbouring missing points meet an empty run and add
  // nothing.
  for (int i = 0; i <= n; ++i) {
    if (i == n || std::isnan(y[static_cast<size_t>(i)])) {
      if (!run.empty()) want.push_back(run);
      run.clear();
      continue;
    }
    run.push_back(at(x[static_cast<size_t>(i)], y[static_cast<size_t>(i)]));
  }
  ASSERT_EQ(want.size(), 5u);
  for (const char* check : {"ON", "OFF"}) {
    SCOPED_TRACE(check);
    nancrv(check);
    curve(x.data(), y.data(), n);
    qqflsh(ctx);
    // Joined polylines are compared, so the places where the blocks cut the line do not matter.
    expect_same(test::recorded_joined_polylines(), want);
    recorded().clear();
  }
}

TEST_F(CurveTest, NaNsWithoutNaNCheckingReachNoPen) {
  axes();
  const double x[] = {0, 0.5, 1, 1.5, 2};
  const double y[] = {0, 0.5, kNaN, 0.5, 0};
  capture();
  curve(x, y, 5);
  captured();
  // The counter stays at 0 because nancrv was not switched on, unlike in the test with the split
  // curve.
  EXPECT_EQ(ctx->core.nnan, 0);
  for (const auto& l : lines())
    for (const auto& p : l) EXPECT_TRUE(std::isfinite(p.first) && std::isfinite(p.second));
}

TEST_F(CurveTest, SplineWithNaNsWarns) {
  axes();
  const double x[] = {0, 0.5, 1, 1.5, 2};
  const double y[] = {0, 0.5, kNaN, 0.5, 0};
  nancrv("ON");
  polcrv("SPLI");
  capture();
  curve(x, y, 5);
  EXPECT_NE(captured().find("Warning 160: NaN Values are not handled for spline interpolation in curve!"),
            std::string::npos);
}

TEST_F(CurveTest, GapsTurnLongStepsIntoMoves) {
  axes();
  const double x[] = {0, 0.5, 1.5, 2};
  const double y[] = {0, 0, 1, 1};
  // Only the step from 0.5 to 1.5 is longer than 0.6; the two steps of 0.5 are drawn.
  gapcrv(0.6);
  curve(x, y, 4);
  expect_same(lines(), {user({{0, 0}, {0.5, 0}}), user({{1.5, 1}, {2, 1}})});
  polcrv("STAI");
  curve(x, y, 4);
  // The corner and the jump of a stair are both emitted even when the value does not change, hence
  // the doubled point at the end of each piece.
  expect_same(lines(), {user({{0, 0}, {0.5, 0}, {0.5, 0}}), user({{1.5, 1}, {2, 1}, {2, 1}})});
  polcrv("STEP");
  curve(x, y, 4);
  // Halfway points lie at 0.25 and 1.75, and the outer ends reach out by 0.25. Beside the gap a
  // step stops at the data point itself, 0.5 or 1.5, and not at the middle of the gap.
  expect_same(lines(), {user({{-0.25, 0}, {0, 0}, {0.25, 0}, {0.25, 0}, {0.5, 0}}),
                        user({{1.5, 1}, {1.75, 1}, {1.75, 1}, {2, 1}, {2.25, 1}})});
  // Steps not larger than the gap size are drawn.
  gapcrv(1.0);
  polcrv("LINE");
  curve(x, y, 4);
  expect_same(lines(), {user({{0, 0}, {0.5, 0}, {1.5, 1}, {2, 1}})});
}

TEST_F(CurveTest, SymbolsAtEveryKthPoint) {
  axes();
  const double x[] = {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5};
  const double y[] = {0, 0, 0, 0, 0, 0, 0};
  marker(16);  // a filled square: one polyline per symbol on this output
  // A negative step draws symbols alone, a positive one adds the line; both put a symbol at every
  // third point.
  incmrk(-3);
  curve(x, y, 7);
  const auto symbols_only = lines();
  incmrk(3);
  marker(16);
  curve(x, y, 7);
  const auto both = lines();
  // The symbols are drawn first, then the line.
  ASSERT_GE(both.size(), symbols_only.size() + 1);
  EXPECT_EQ(both.back().size(), 7u);
  // Three symbols at points 0, 3 and 6.
  std::vector<double> xs;
  for (const auto& l : symbols_only) {
    double sum = 0;
    for (const auto& p : l) sum += p.first;
    // The mean X of a symbol's polyline stands for its centre.
    xs.push_back(sum / l.size());
  }
  ASSERT_FALSE(xs.empty());
  int near0 = 0, near3 = 0, near6 = 0;
  for (double v : xs) {
    // The three points lie 75 plot units apart, so with a reach of 30 a polyline counts for one of
    // them at most. The sum below then shows that none lies away from all three.
    near0 += std::fabs(v - at(0, 0).first) < 30;
    near3 += std::fabs(v - at(0.75, 0).first) < 30;
    near6 += std::fabs(v - at(1.5, 0).first) < 30;
  }
  EXPECT_GT(near0, 0);
  EXPECT_GT(near3, 0);
  EXPECT_GT(near6, 0);
  EXPECT_EQ(near0 + near3 + near6, static_cast<int>(xs.size()));
}

TEST_F(CurveTest, OnePointNeedsSymbolsOnly) {
  axes();
  const double x[] = {1};
  const double y[] = {1};
  // A line needs two points, but a single symbol can be drawn, so n = 1 is accepted only while the
  // line is switched off.
  incmrk(-1);
  capture();
  curve(x, y, 1);
  EXPECT_EQ(captured(), "");
  EXPECT_FALSE(lines().empty());
  incmrk(0);
  capture();
  curve(x, y, 1);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in curve!\n");
  EXPECT_TRUE(lines().empty());
}

TEST_F(CurveTest, EmptyArraysAndWrongLevelsWarn) {
  axes();
  capture();
  curve(kX, kY, 0);
  // The null arrays must be refused before any point is read, although the count of 3 is valid.
  curve(nullptr, nullptr, 3);
  curve(kX, kY, -5);
  EXPECT_EQ(captured(),
                            " <<<< Warning 2: Incorrect parameter in curve!\n"
                            " <<<< Warning 2: Incorrect parameter in curve!\n"
                            " <<<< Warning 2: Incorrect parameter in curve!\n");
  // Ending the axis system takes the program to a level where curve() is refused.
  endgrf();
  capture();
  curve(kX, kY, 3);
  EXPECT_NE(captured().find("Warning 3: Incorrect level in curve!"), std::string::npos);
}

TEST_F(CurveTest, NonPositiveValuesOnLogAxesWarnPerArray) {
  axspos(500, 1500);
  axslen(401, 301);
  scale("LOG", "XY");
  graf(-1, 3, -1, 1, -1, 2, -1, 1);
  recorded().clear();
  const double x[] = {0, 1, 2};
  const double y[] = {-1, 1, 2};
  capture();
  curve(x, y, 3);
  const std::string out = captured();
  const std::string w = " <<<< Warning 27: Non positive values for log scaling in curve!\n";
  // The 0 in x and the -1 in y each spoil their array, and the warning comes once for each of
  // them.
  EXPECT_EQ(out, w + w);
  EXPECT_TRUE(lines().empty());
}

TEST_F(CurveTest, PointsOutsideTheScalingAreReported) {
  axes();
  const double x[] = {0, 5};
  const double y[] = {0, 0};
  errmod("PROT", "OFF");
  capture();
  curve(x, y, 2);
  EXPECT_NE(captured().find("(  5.0000e+00 /  0.0000e+00) out of axis scaling in curve!"), std::string::npos);
  // Only x = 5 lies beyond the upper limit of 3, so one point is counted; nochek() then silences
  // the report.
  EXPECT_EQ(ctx->core.nrange, 1);
  nochek();
  capture();
  curve(x, y, 2);
  EXPECT_EQ(captured(), "");
}

TEST_F(CurveTest, ThickCurvesArePassesAtOffsets) {
  axes();
  const double x[] = {0, 2};
  const double y[] = {0, 0};
  thkcrv(3);
  curve(x, y, 2);
  const auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  const double y0 = at(0, 0).second;
  std::vector<double> offsets;
  for (const auto& p : l) offsets.push_back(p[0].second - y0);
  // Sorting makes the check independent of the order in which the passes are drawn.
  std::sort(offsets.begin(), offsets.end());
  EXPECT_NEAR(std::fabs(offsets[0]), 1.0, 1e-9);
  EXPECT_NEAR(offsets[1], 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(offsets[2]), 1.0, 1e-9);
  // The offset must be back at zero, or later drawing would be shifted by the last pass.
  EXPECT_EQ(ctx->draw.xsegof, 0.0);
  thkcrv(1);
  curve(x, y, 2);
  EXPECT_EQ(lines().size(), 1u);
  capture();
  thkcrv(0);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in thkcrv!   ( 0)\n");
  EXPECT_EQ(ctx->plots.nthkcv, 1);
}

TEST_F(CurveTest, AttributeCycle) {
  axes();
  chncrv("COLO");
  int colours[4];
  for (int k = 0; k < 4; ++k) {
    curve(kX, kY, 3);
    colours[k] = ctx->legend.nlgecl[k];
  }
  EXPECT_EQ(colours[0], ctx->draw.nclrcy[0]);
  EXPECT_EQ(colours[1], ctx->draw.nclrcy[1]);
  EXPECT_EQ(ctx->legend.nlgncv, 4);
  // The colour in force is restored after each curve.
  EXPECT_EQ(ctx->draw.nclr, ctx->draw.nclrfg);
  endgrf();
  axes();
  // Each set of attributes now serves two curves, so four curves fill two legend entries. Cycle
  // and legend start again with the new axis system, as entry 0 holds the first colour once more.
  inccrv(2);
  for (int k = 0; k < 4; ++k) curve(kX, kY, 3);
  EXPECT_EQ(ctx->legend.nlgncv, 2);
  EXPECT_EQ(ctx->legend.nlgecl[0], ctx->draw.nclrcy[0]);
  EXPECT_EQ(ctx->legend.nlgecl[1], ctx->draw.nclrcy[1]);
  // A direct chnatt after a curve that advanced the cycle does nothing.
  const int cyc = ctx->plots.ncvcyc;
  chnatt();
  EXPECT_EQ(ctx->plots.ncvcyc, cyc);
}

TEST_F(CurveTest, LineStyleCyclingIsRestored) {
  axes();
  chncrv("BOTH");
  curve(kX, kY, 3);
  curve(kX, kY, 3);
  EXPECT_EQ(ctx->legend.nlgelt[0], 0);
  EXPECT_EQ(ctx->legend.nlgelt[1], 1);
  // The second curve was drawn with line style 1, yet the style in force afterwards is the one
  // from before.
  EXPECT_EQ(ctx->draw.nlintp, 0);
  EXPECT_EQ(ctx->draw.ndashn, 1);
}

TEST_F(CurveTest, TheCycleReturnsAfterThirtySteps) {
  PlotsArea& p = ctx->plots;
  for (int k = 0; k < 30; ++k) {
    // chnatt() does nothing while this flag is set after a step, so it is cleared before each call
    // to make all thirty count.
    p.ncvchg = 0;
    chnatt();
  }
  EXPECT_EQ(p.ncvcyc, 1);
  // Symbols cycle through 1..22 while symbols are drawn.
  incmrk(1);
  p.nsymb = 22;
  p.ncvchg = 0;
  chnatt();
  EXPECT_EQ(p.nsymb, 1);
}

TEST_F(CurveTest, LinfitDrawsPointsAndLine) {
  axes();
  // The points lie exactly on y = 0.5x, and the largest X is deliberately not last: the line has
  // to end at x = 1, not at 2.
  const double x[] = {0, 2, 1};
  const double y[] = {0, 1, 0.5};
  double a = 0, b = 0, r = 0;
  linfit(x, y, 3, &a, &b, &r, "LINE");
  EXPECT_DOUBLE_EQ(a, 0.5);
  EXPECT_DOUBLE_EQ(b, 0.0);
  // From the first to the last point given.
  expect_same(lines(), {user({{0, 0}, {1, 0.5}})});
  marker(16);
  linfit(x, y, 3, &a, &b, &r, "ALL");
  auto l = lines();
  ASSERT_GE(l.size(), 4u);  // three symbols and the line
  expect_same({l.back()}, {user({{0, 0}, {1, 0.5}})});
  // Drawing the symbols for ALL must not leave the symbol setting changed for later curves.
  EXPECT_EQ(ctx->plots.nincmk, 0);
  endgrf();
  capture();
  linfit(x, y, 3, &a, &b, &r, "LINE");
  EXPECT_NE(captured().find("Warning 3: Incorrect level in linfit!"), std::string::npos);
}

TEST_F(CurveTest, ExtremeValuesReachNoIntegerConversion) {
  axes();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double x[] = {0, 1e300, -kInf, 2, kNaN, 1};
  const double y[] = {kInf, 0, 1, -1e300, 1, kNaN};
  capture();
  // The recording is not emptied between modes, so the check after the loop covers the output of
  // all of them together. The widths include huge ones of both signs, as a negative width is taken
  // in plot units and a positive one as a share of the point distance.
  for (const char* mode : {"LINE", "STEP", "BARS", "SPLI", "PSPL", "STEM", "STAI", "FBAR", "CURV"}) {
    polcrv(mode);
    incmrk(1);
    thkcrv(2);
    curve(x, y, 6);
    barwth(-1e300);
    curve(x, y, 6);
    barwth(1e300);
    curve(x, y, 6);
    barwth(0.75);
  }
  // Warnings are expected with such data; their text is dropped and only the coordinates are
  // judged.
  captured();
  for (const auto& l : lines())
    for (const auto& p : l) EXPECT_TRUE(std::isfinite(p.first) && std::isfinite(p.second));
  const double bx[] = {1, 1e300, kNaN};
  const double by[] = {0, kInf, 1};
  capture();
  for (double w : {0.75, -1e300, 1e300, 0.0}) {
    barwth(w);
    for (const char* type : {"VERT", "HORI", "3DVE", "3DHO"}) {
      bartyp(type);
      labels("DELT", "BAR");
      bars(bx, by, bx, 3);
      fbars(bx, by, bx, by, bx, 3);
    }
  }
  captured();
  for (const auto& l : lines())
    for (const auto& p : l) EXPECT_TRUE(std::isfinite(p.first) && std::isfinite(p.second));
}

TEST_F(CurveTest, ResetRestoresCurveAndBarSettings) {
  // Each setting is first moved away from its default, so a key that reset() ignored would show up
  // below.
  chncrv("BOTH");
  thkcrv(5);
  barwth(-3);
  bargrp(4, 0.2);
  barpos("BOTH");
  bartyp("3DHO");
  legclr();
  for (const char* key : {"CHNCRV", "THKCRV", "BARWTH", "BARGRP", "BARPOS", "BARTYP", "LEGCLR"}) reset(key);
  const PlotsArea& p = ctx->plots;
  EXPECT_EQ(p.nchncv, 0);
  EXPECT_EQ(p.nthkcv, 1);
  EXPECT_EQ(p.xbarwd, 0.75);
  EXPECT_EQ(p.nbargr, 1);
  EXPECT_EQ(p.nbarax + p.nbartk, 0);
  EXPECT_EQ(p.nbartp, 0);
  EXPECT_EQ(ctx->legend.nlgclr, 0);
}

TEST_F(CurveTest, SettersCheckTheirValues) {
  capture();
  // A longer word is accepted for SPLI, whereas WAVE matches no mode and is refused.
  polcrv("SPLINE");
  EXPECT_EQ(ctx->plots.npolcv, kCurveSpli);
  polcrv("WAVE");
  inccrv(0);
  hsymbl(10001);
  marker(24);
  chncrv("ALL");
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in polcrv!"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in inccrv!   ( 0)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in hsymbl!   ( 10001)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in marker!   ( 24)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in chncrv!"), std::string::npos);
  EXPECT_EQ(ctx->plots.ninccv, 1);
  // The flag is forced to -1 to reach the refusal in nancrv, and set back to 0 at the end.
  ctx->text.nnanck = -1;
  capture();
  nancrv("ON");
  EXPECT_EQ(captured(), " <<<< Warning 161: The NaN option is not supported in nancrv!\n");
  ctx->text.nnanck = 0;
}

}  // namespace
}  // namespace talvek
