// Shading patterns: the pattern table and codes, spacing and grouping, the
// scan-line hatchers, and the choice between a device fill and hatching.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

// Segments collected by a hatcher's segment routine.
std::vector<std::array<double, 4>>& segments() {
  // The vector outlives a single test, which is why start() clears it before anything is hatched.
  static std::vector<std::array<double, 4>> s;
  return s;
}
// Stores a segment as {x0, y0, x1, y1}, so index 1 is the height of a horizontal hatch line and
// indices 0 and 2 are its ends. The tests below rely on this layout.
void collect(PlotContext*, const double x[2], const double y[2]) { segments().push_back({x[0], y[0], x[1], y[1]}); }

class PatternTest : public test::LibraryTest {
 protected:
  // The recorder goes in after tlvini, on the context that the started plot uses. A test that
  // wants device fills replaces it later with the filling recorder.
  PlotContext* start() {
    metafl("VAZA");
    tlvini();
    PlotContext* ctx = qqgctx();
    test::install_recorder(ctx);
    segments().clear();
    return ctx;
  }
  // Whatever tlvfin prints is captured and thrown away, so closing the plot adds nothing to the
  // test output.
  void finish() {
    capture();
    tlvfin();
    captured();
  }
};

TEST_F(PatternTest, TableDecoding) {
  PlotContext* ctx = start();
  struct Row {
    int code, angle, type, density, cross;
  };
  // A code packs its fields as angle * 1000 + type * 100 + density * 10 + cross: 150450 is angle
  // 150, type 4, density 5, no cross, and 151 is angle 0, type 1, density 5 with cross.
  const Row table[18] = {
      {0, 0, 0, 0, 0},       {45150, 45, 1, 5, 0}, {150450, 150, 4, 5, 0}, {135150, 135, 1, 5, 0},
      {45450, 45, 4, 5, 0},  {45151, 45, 1, 5, 1}, {135210, 135, 2, 1, 0}, {45451, 45, 4, 5, 1},
      {30140, 30, 1, 4, 0},  {45211, 45, 2, 1, 1}, {151, 0, 1, 5, 1},      {45310, 45, 3, 1, 0},
      {70470, 70, 4, 7, 0},  {45311, 45, 3, 1, 1}, {451, 0, 4, 5, 1},      {45210, 45, 2, 1, 0},
      {100, 0, 1, 0, 0},     {550, 0, 5, 5, 0},
  };
  for (int n = 0; n < 18; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(qqpatc(n), table[n].code);
    qqpatn(ctx, n);
    const DrawArea& d = ctx->draw;
    // npat keeps the number that was asked for, not the code behind it. FillChoice depends on this
    // difference between 16 and its code 100.
    EXPECT_EQ(d.npat, n);
    EXPECT_EQ(d.npatan, table[n].angle);
    EXPECT_EQ(d.narfil, table[n].type);
    EXPECT_EQ(d.npatdn, table[n].density);
    EXPECT_EQ(d.npatcr, table[n].cross);
  }
  finish();
}

TEST_F(PatternTest, CodesAboveTheTable) {
  PlotContext* ctx = start();
  struct Case {
    int n, angle, type, density, cross;
  };
  // These numbers are decoded digit by digit without the table. For 18 the tens digit gives
  // density 1, the even 8 gives no cross, and type and angle are 0.
  const Case cases[] = {
      {45152, 45, 1, 5, 0},   // an even units digit is no cross
      {45153, 45, 1, 5, 1},   // an odd one is
      {179771, 179, 7, 7, 1}, // every field at the top of its range
      {18, 0, 0, 1, 0},       // the first number above the table is a code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    shdpat(c.n);
    const DrawArea& d = ctx->draw;
    EXPECT_EQ(d.npat, c.n);
    EXPECT_EQ(d.npatan, c.angle);
    EXPECT_EQ(d.narfil, c.type);
    EXPECT_EQ(d.npatdn, c.density);
    EXPECT_EQ(d.npatcr, c.cross);
  }
  // mypat stores the code rebuilt from its parts.
  mypat(30, 3, 2, 1);
  // 30 * 1000 + 3 * 100 + 2 * 10 + 1.
  EXPECT_EQ(ctx->draw.npat, 30321);
  finish();
}

// The spacing in xpatwk is the shading factor times a base spacing, divided by the unit. Types 2
// to 4 also draw lines in groups: nhtgrp holds the lines per group and the lines left out between
// groups.
TEST_F(PatternTest, SpacingAndGroups) {
  PlotContext* ctx = start();
  DrawArea& d = ctx->draw;
  qqpatn(ctx, 16);
  EXPECT_EQ(d.xpatwk, 0.9999899864196777);
  d.xshdfc = 2.0;
  ctx->core.xunit = kUnitInch;
  struct Case {
    int angle, type, density;
    double base;
    int group, gap;
  };
  // For types 1 and 5 the base grows by 5 per density step, 5 * 5 + 1.9999 for density 5, summed
  // in float and then widened. Types 2 and 3 keep a fixed base and use the density as the gap. For
  // type 4 the gaps fit 5 * density + 4, which gives 29 and 4. A group of -1 means that the
  // grouping is not checked.
  const Case cases[] = {
      {0, 1, 0, 0.9999899864196777, -1, -1},
      {0, 1, 5, static_cast<double>(25.0f + 1.9999f), -1, -1},
      {0, 5, 9, static_cast<double>(45.0f + 1.9999f), -1, -1},
      {0, 2, 1, 20.0, 2, 1},
      {0, 2, 0, 20.0, 2, 0},
      {0, 3, 2, 15.0, 3, 2},
      {0, 4, 5, 1.0, 8, 29},
      {0, 4, 0, 1.0, 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.density);
    qqpatd(ctx, c.angle, c.type, c.density, 0);
    EXPECT_DOUBLE_EQ(d.xpatwk, 2.0 * c.base / kUnitInch);
    if (c.group >= 0) {
      EXPECT_EQ(d.nhtgrp[0], c.group);
      EXPECT_EQ(d.nhtgrp[1], c.gap);
    }
  }
  // Solid lines lie closer on WMF.
  ctx->core.ndev = 221;
  // With unit and factor back at 1 the bare base spacing can be compared exactly.
  ctx->core.xunit = 1.0;
  d.xshdfc = 1.0;
  qqpatn(ctx, 16);
  EXPECT_EQ(d.xpatwk, 0.3999899923801422);
  ctx->core.ndev = 201;
  finish();
}

// Lines lie at multiples of the spacing. One that falls on the edge y = 0 is drawn, one that falls
// exactly on the far edge y = 1 is not: spacing 0.5 gives 0 and 0.5 only, while 0.99999 still fits
// a second line below 1.
TEST_F(PatternTest, UnitSquareLineCounts) {
  PlotContext* ctx = start();
  const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
  struct Case {
    double d;
    std::vector<double> lines;  // heights of the hatch lines
  };
  const Case cases[] = {
      {1.0, {0.0}},
      {0.5, {0.0, 0.5}},
      {0.9999899864196777, {0.0, 0.9999899864196777}},
      {0.3, {0.0, 0.3, 0.6, 0.9}},
      {2.0, {0.0}},
  };
  // The work arrays belong to the caller. Here link has one entry more than the polygon has
  // points, and cross has as many places as the capacity passed to qqhtch.
  int link[5];
  double cross[8];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    segments().clear();
    EXPECT_EQ(qqhtch(ctx, 4, x, y, c.d, link, 8, cross, collect), 0);
    ASSERT_EQ(segments().size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_NEAR(segments()[i][1], c.lines[i], 1e-12);
      EXPECT_EQ(segments()[i][0], 0.0);
      EXPECT_EQ(segments()[i][2], 1.0);
    }
  }
  // The first line lies at a multiple of the spacing below the polygon.
  const double ys[4] = {0.25, 0.25, 1.25, 1.25};
  // The polygon spans 0.25 to 1.25, so the multiple 0 misses it and 1.0 is the single line inside.
  segments().clear();
  qqhtch(ctx, 4, x, ys, 1.0, link, 8, cross, collect);
  ASSERT_EQ(segments().size(), 1u);
  EXPECT_EQ(segments()[0][1], 1.0);
  EXPECT_EQ(ctx->axes.nhtcfl, 0);
  finish();
}

TEST_F(PatternTest, ConcavePolygonGivesTwoPiecesPerLine) {
  PlotContext* ctx = start();
  // A U: the notch from x 4..6 is open above y = 5 (y grows downwards).
  const double x[8] = {0, 4, 4, 6, 6, 10, 10, 0}, y[8] = {0, 0, 5, 5, 0, 0, 10, 10};
  int link[9];
  double cross[16];
  // At y = 2 the outline is crossed at x = 0, 4, 6 and 10. Taken in pairs from the left, these
  // give the pieces 0 to 4 and 6 to 10, with the notch left blank.
  EXPECT_EQ(qqhtch(ctx, 8, x, y, 1.0, link, 16, cross, collect), 0);
  std::vector<std::array<double, 4>> at2;
  for (const auto& s : segments())
    if (s[1] == 2.0) at2.push_back(s);
  ASSERT_EQ(at2.size(), 2u);
  EXPECT_EQ(at2[0][0], 0.0);
  EXPECT_EQ(at2[0][2], 4.0);
  EXPECT_EQ(at2[1][0], 6.0);
  EXPECT_EQ(at2[1][2], 10.0);
  finish();
}

TEST_F(PatternTest, TooManyCrossings) {
  PlotContext* ctx = start();
  // One piece per line down to y = 5, two below.
  const double x[8] = {0, 10, 10, 6, 6, 4, 4, 0}, y[8] = {0, 0, 10, 10, 5, 5, 10, 10};
  int link[9];
  // Three places are enough for the two crossings of the upper lines but not for the four
  // crossings below y = 5. The warning reports that 4.
  double cross[3];
  capture();
  EXPECT_EQ(qqhtch(ctx, 8, x, y, 1.0, link, 3, cross, collect), 1);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 26: Too many intersections in"), std::string::npos) << out;
  EXPECT_NE(out.find("( 4)"), std::string::npos) << out;
  // The lines before the one that overflowed stay; the hatcher is not left running.
  EXPECT_FALSE(segments().empty());
  EXPECT_EQ(ctx->axes.nhtcfl, 0);
  finish();
}

TEST_F(PatternTest, GroupsOfTypeTwo) {
  PlotContext* ctx = start();
  mypat(0, 2, 1, 0);  // pairs 20 units apart, one line skipped
  double x[4] = {0, 1000, 1000, 0}, y[4] = {0, 0, 1000, 1000};
  qqfpol(ctx, x, y, 4);
  std::vector<double> heights;
  // Keeps only horizontal two-point lines, which leaves out a closed outline.
  for (const auto& l : recorded_polylines())
    if (l.size() == 2 && l[0].second == l[1].second) heights.push_back(l[0].second);
  ASSERT_GE(heights.size(), 6u);
  // The first group is one line short.
  const std::vector<double> want = {0, 40, 60, 100, 120, 160};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(heights[i], want[i]) << i;
  finish();
}

TEST_F(PatternTest, CrossPatternHatchesBothWays) {
  PlotContext* ctx = start();
  mypat(45, 1, 5, 1);
  double x[4] = {100, 600, 600, 100}, y[4] = {100, 100, 600, 600};
  qqfpol(ctx, x, y, 4);
  std::set<int> angles;
  for (const auto& l : recorded_polylines()) {
    if (l.size() != 2) continue;
    const double dx = l[1].first - l[0].first, dy = l[1].second - l[0].second;
    // Tiny pieces, as at the corners, have no reliable direction after rounding.
    if (std::hypot(dx, dy) < 1.0) continue;
    // Counter-clockwise on the page: y grows downwards.
    int a = static_cast<int>(std::lround(std::atan2(-dy, dx) * 180.0 / 3.141592653589793));
    // A line has no sense of direction here: one drawn from right to left at -135 degrees counts
    // as 45.
    if (a < 0) a += 180;
    angles.insert(a % 180);
  }
  EXPECT_EQ(angles, (std::set<int>{45, 135}));
  finish();
}

TEST_F(PatternTest, HatchLineStyleIsRestored) {
  PlotContext* ctx = start();
  dash();
  const int32_t before = ctx->draw.ndash[0];
  // Type 5 with density 5 spaces the lines about 27 units apart, so this polygon, 40 units high,
  // takes at most two. More than 20 recorded pieces can therefore only come from dotting them.
  shdpat(17);  // type 5: dotted hatch lines
  double x[4] = {100, 300, 300, 100}, y[4] = {100, 100, 140, 140};
  qqfpol(ctx, x, y, 4);
  EXPECT_EQ(ctx->draw.nlintp, 2);
  EXPECT_EQ(ctx->draw.ndashn, 2);
  EXPECT_EQ(ctx->draw.ndash[0], before);
  // The dotted lines give many short pieces.
  EXPECT_GT(recorded_polylines().size(), 20u);
  finish();
}

TEST_F(PatternTest, FillChoice) {
  PlotContext* ctx = start();
  struct Case {
    const char* name;
    int hwshd, pattern, proj, accept;
    bool device, hatched;
  };
  // The device is offered the polygon only for pattern number 16, with hardware shading on and
  // without the azimuthal projection. If it declines, the fill falls back to hatching, so that
  // case expects both a recorded fill and lines.
  const Case cases[] = {
      {"solid on a filling device", 1, 16, 0, 1, true, false},
      {"hardware shading off", 0, 16, 0, 1, false, true},
      {"a hatch pattern", 1, 5, 0, 1, false, true},
      {"the solid code is not pattern 16", 1, 100, 0, 1, false, true},
      {"azimuthal projection", 1, 16, 30, 1, false, true},
      {"the device declines", 1, 16, 0, 0, true, true},
      {"no fill", 1, 0, 0, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx->core.nhwshd = static_cast<uint8_t>(c.hwshd);
    shdpat(c.pattern);
    ctx->axes.nproj = c.proj;
    // Some cases expect empty records, so nothing from the previous case may be left when the
    // polygon is drawn.
    test::install_filling_recorder(ctx, c.accept);
    double x[4] = {10, 50, 50, 10}, y[4] = {10, 10, 30, 30};
    qqfpol(ctx, x, y, 4);
    // Lines wait in the pen buffer, and the last of them reach the recorder only with this flush.
    qqflsh(ctx);
    EXPECT_EQ(!test::recorded_fills().empty(), c.device);
    EXPECT_EQ(!recorded_polylines().empty(), c.hatched);
  }
  ctx->axes.nproj = 0;
  ctx->core.nhwshd = 1;
  finish();
}

TEST_F(PatternTest, OriginIsAddedOnce) {
  PlotContext* ctx = start();
  test::install_filling_recorder(ctx, 1);
  origin(100, 0);
  shdpat(16);
  // The device receives the polygon with the origin added.
  double x[4] = {10, 50, 50, 10}, y[4] = {10, 10, 30, 30};
  qqfpol(ctx, x, y, 4);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  EXPECT_EQ(test::recorded_fills()[0].points[0].first, 110.0);
  // When it declines, the hatch lines lie at the same place.
  test::install_filling_recorder(ctx, 0);
  // Fresh arrays keep the second fill independent of whatever the first call left in x and y.
  double x2[4] = {10, 50, 50, 10}, y2[4] = {10, 10, 30, 30};
  qqfpol(ctx, x2, y2, 4);
  qqflsh(ctx);
  // The extent over all moves and draws must be 10 + 100 to 50 + 100. An origin added twice would
  // show up as 210 to 250.
  double lo = 1e9, hi = -1e9;
  for (const auto& r : recorded())
    if (r.op == 2 || r.op == 3) {
      lo = std::min(lo, r.u);
      hi = std::max(hi, r.u);
    }
  EXPECT_EQ(lo, 110.0);
  EXPECT_EQ(hi, 150.0);
  finish();
}

TEST_F(PatternTest, SolidWithoutHardwareShading) {
  // The outline and then horizontal lines about one unit apart.
  PlotContext* ctx = start();
  ctx->core.nhwshd = 0;
  shdpat(16);
  double x[4] = {0, 100, 100, 0}, y[4] = {0, 0, 10, 10};
  qqfpol(ctx, x, y, 4);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 5u);  // the closed outline
  // Ten steps of 0.99999 end at 9.9999, just inside the height of 10, which makes eleven lines. At
  // a spacing of exactly 1 the last would fall on the far edge.
  EXPECT_EQ(lines.size(), 1u + 11u);  // and lines at 0, 0.99999, ..., 9.9999
  finish();
}

TEST_F(PatternTest, PolygonSetEvenOdd) {
  PlotContext* ctx = start();
  // A square with a square hole.
  const double x[8] = {0, 10, 10, 0, 3, 7, 7, 3}, y[8] = {0, 0, 10, 10, 3, 3, 7, 7};
  // The counts split the one point list into contours: the first four points are the outer square,
  // the next four the hole.
  const int counts[2] = {4, 4};
  EXPECT_EQ(qqfpls(ctx, x, y, counts, 2, 1.0, 8), 0);
  qqflsh(ctx);
  std::vector<std::vector<std::pair<double, double>>> at5;
  for (const auto& l : recorded_polylines())
    if (l[0].second == 4.5) at5.push_back(l);
  // Drawn from the second crossing to the first: (10 -> 7) and (3 -> 0).
  ASSERT_EQ(at5.size(), 2u);
  EXPECT_EQ(at5[0][0].first, 3.0);
  EXPECT_EQ(at5[0][1].first, 0.0);
  EXPECT_EQ(at5[1][0].first, 10.0);
  EXPECT_EQ(at5[1][1].first, 7.0);
  // Too few crossing places.
  capture();
  // A line through the hole crosses the contours four times, at 0, 3, 7 and 10, so three places
  // make the call fail with 1.
  EXPECT_EQ(qqfpls(ctx, x, y, counts, 2, 1.0, 3), 1);
  EXPECT_NE(captured().find("Warning 26: Too many intersections"), std::string::npos);
  finish();
}

TEST_F(PatternTest, GlyphOutlineWithVerticalLines) {
  PlotContext* ctx = start();
  const double gx[4] = {100, 110, 110, 100}, gy[4] = {200, 200, 230, 230};
  // qqhtpl is given only a point count and reads the outline from the glyph buffers of the
  // context.
  for (int i = 0; i < 4; ++i) {
    ctx->text.xglypx[i] = gx[i];
    ctx->text.xglypy[i] = gy[i];
  }
  qqhtpl(ctx, 4);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_GE(lines.size(), 10u);
  for (const auto& l : lines) {
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].first, l[1].first);  // vertical
    // A line may run up or down, so the ends are compared by minimum and maximum.
    EXPECT_EQ(std::min(l[0].second, l[1].second), 200.0);
    EXPECT_EQ(std::max(l[0].second, l[1].second), 230.0);
  }
  finish();
}

TEST_F(PatternTest, SettersAndWarnings) {
  PlotContext* ctx = start();
  capture();
  shdpat(-1);
  // Each argument lies just beyond its range, and each gets its own warning from the one call. The
  // pattern must stay unset, as the check of npat shows.
  mypat(180, 8, 10, 2);
  patcyc(1, 180001);
  patcyc(31, 5);
  shdfac(0.0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in shdpat!   ( -1)"), std::string::npos) << out;
  EXPECT_NE(out.find("in mypat!   ( 180)"), std::string::npos) << out;
  EXPECT_NE(out.find("in mypat!   ( 8)"), std::string::npos) << out;
  EXPECT_NE(out.find("in mypat!   ( 10)"), std::string::npos) << out;
  EXPECT_NE(out.find("in mypat!   ( 2)"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in patcyc!\n"), std::string::npos) << out;
  EXPECT_NE(out.find("in patcyc!   ( 31)"), std::string::npos) << out;
  EXPECT_NE(out.find("in shdfac!"), std::string::npos) << out;
  EXPECT_EQ(ctx->draw.npat, 0);
  EXPECT_EQ(ctx->draw.xshdfc, 1.0);

  // Defaults and their reset keys.
  EXPECT_EQ(ctx->draw.narlin, 1);
  noarln();
  EXPECT_EQ(ctx->draw.narlin, 0);
  reset("NOARLN");
  EXPECT_EQ(ctx->draw.narlin, 1);
  // The cycle has 30 places filled with the 18 table patterns in turn, starting over at the
  // nineteenth. patcyc counts from 1, so place 30 is index 29, whose default is 29 % 18 = 11.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(ctx->draw.npatcy[i], i % 18);
  patcyc(30, 99);
  EXPECT_EQ(ctx->draw.npatcy[29], 99);
  reset("PATCYC");
  EXPECT_EQ(ctx->draw.npatcy[29], 11);
  // Pattern 7 has type 4, so the reset must clear the decoded type as well as the number.
  shdpat(7);
  reset("SHDPAT");
  EXPECT_EQ(ctx->draw.npat, 0);
  EXPECT_EQ(ctx->draw.narfil, 0);
  finish();
}

}  // namespace
}  // namespace talvek
