// Pie charts: segment angles with and without rotation, tilted pies,
// explosion, the callback (hiding a segment, moving it), colours from
// pieclr, legend entries, labels inside and outside, automatic shields,
// the warnings and the work arrays that cannot be allocated.
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

// The angular range (degrees, counter-clockwise on the page) that a filled
// sector covers around the centre, and its colour.
struct Sector {
  double lo, hi;
  int colour;
  double cx, cy;  // mean of the points other than the centre
};

// The difference of two angles in -180..180 degrees.
double turn(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d >= 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

class PiesTest : public test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    test::install_filling_recorder(ctx, 1);
    axspos(500, 1500);
    axslen(1000, 1000);
    labels("NONE", "PIE");
    chnpie("NONE");
    shdpat(16);
    const int area[4] = {10, 20, 30, 40}, wall[4] = {-1, -1, -1, -1};
    pieclr(area, wall, 4);
  }
  // The sectors filled by a pie of the values, measured from the centre.
  std::vector<Sector> sectors(const std::vector<double>& values, double cx = 1000, double cy = 1000) {
    test::recorded_fills().clear();
    qqflsh(ctx);
    piegrf(nullptr, 0, values.data(), static_cast<int>(values.size()));
    qqflsh(ctx);
    std::vector<Sector> out;
    for (const auto& f : test::recorded_fills()) {
      Sector s{1e9, -1e9, f.colour, 0, 0};
      std::vector<double> angles;
      int n = 0;
      for (const auto& p : f.points) {
        const double dx = p.first - cx, dy = cy - p.second;
        if (std::hypot(dx, dy) < 5) continue;
        angles.push_back(std::atan2(dy, dx) * 180 / M_PI);
        s.cx += p.first;
        s.cy += p.second;
        ++n;
      }
      s.cx /= n;
      s.cy /= n;
      // Unwrap around the mean direction.
      const double mid = std::atan2(cy - s.cy, s.cx - cx) * 180 / M_PI;
      for (double a : angles) {
        while (a < mid - 180) a += 360;
        while (a > mid + 180) a -= 360;
        s.lo = std::min(s.lo, a);
        s.hi = std::max(s.hi, a);
      }
      out.push_back(s);
    }
    endgrf();
    return out;
  }
};

// Four equal values: segment 1 spans -45..45 degrees, then counter-clockwise;
// with pierot 45 segment 1 spans 0..90.
TEST_F(PiesTest, AnglesWithAndWithoutRotation) {
  for (double rot : {0.0, 45.0}) {
    SCOPED_TRACE(rot);
    pierot(rot);
    const auto s = sectors({1, 1, 1, 1});
    ASSERT_EQ(s.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(s[k].colour, 10 * (k + 1));
      double lo = -45 + rot + 90 * k;
      if (lo > 180) lo -= 360;
      EXPECT_NEAR(turn(s[k].lo, lo), 0, 1.0) << k;
      EXPECT_NEAR(turn(s[k].hi, lo + 90), 0, 1.0) << k;
    }
  }
  // Centre and radius of the pie: the square in the axis rectangle.
  EXPECT_EQ(ctx->axes.naxpos[0] + ctx->axes.naxlnx / 2, 1000);
}

// A callback that hides segment 2 and moves segment 3 outwards: the label
// flag and the others stay; the segment number, value and percentage
// arrive as computed.
std::vector<std::string> g_calls;
void callback(int iseg, double xdat, double xper, int* nrad, int* noff, double* angle, int* nvx, int* nvy,
              int* idrw, int* iann) {
  char line[120];
  std::snprintf(line, sizeof line, "%d %.1f %.1f %d %d %.1f %d %d %d %d", iseg, xdat, xper, *nrad, *noff, *angle,
                *nvx, *nvy, *idrw, *iann);
  g_calls.push_back(line);
  if (iseg == 2) *idrw = 0;
  if (iseg == 3) *noff = 100;
}

TEST_F(PiesTest, CallbackHidesAndMovesSegments) {
  g_calls.clear();
  piecbk(callback);
  const auto s = sectors({1, 1, 2});
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0], "1 1.0 25.0 500 0 360.0 0 0 1 1");
  EXPECT_EQ(g_calls[1], "2 1.0 25.0 500 0 90.0 0 0 1 1");
  EXPECT_EQ(g_calls[2], "3 2.0 50.0 500 0 225.0 0 0 1 1");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].colour, 10);
  EXPECT_EQ(s[1].colour, 30);
  // Segment 3 moved 100 units along its bisector (225 degrees).
  const auto moved = sectors({1, 1, 2}, 1000 - 70, 1000 + 70);
  EXPECT_NEAR(turn(moved[1].lo, 135), 0, 1.5);
  EXPECT_NEAR(turn(moved[1].hi, 315), 0, 1.5);
}

// Negative values count by their size and are exploded by 8 % of the radius.
TEST_F(PiesTest, NegativeValuesAreExploded) {
  const auto s = sectors({1, -1});
  ASSERT_EQ(s.size(), 2u);
  // Segment 2 (90..270 degrees) moved 40 units to the left.
  const auto moved = sectors({1, -1}, 960, 1000);
  EXPECT_NEAR(turn(moved[1].lo, 90), 0, 1.0);
  EXPECT_NEAR(turn(moved[1].hi, 270), 0, 1.0);
}

// A tilted pie: segment 1 centred on 0 degrees, the drawing order back to
// front, walls below the top faces, and the visible areas proportional.
TEST_F(PiesTest, TiltedPie) {
  pietyp("3D");
  test::recorded_fills().clear();
  qqflsh(ctx);
  const double values[3] = {1, 1, 2};
  piegrf(nullptr, 0, values, 3);
  qqflsh(ctx);
  endgrf();
  std::vector<int> colours;
  for (const auto& f : test::recorded_fills()) colours.push_back(f.colour);
  ASSERT_FALSE(colours.empty());
  // Segment 2 lies at the back (its key below 180) and is drawn first.
  EXPECT_EQ(colours.front(), 20);
  // Walls reach below the top ellipse: y beyond cy + Rv.
  double lowest = 0;
  for (const auto& f : test::recorded_fills())
    for (const auto& p : f.points) lowest = std::max(lowest, p.second);
  const int rv = static_cast<int>((std::sqrt(0.5) + 45.0 / 500) * 500);
  EXPECT_GT(lowest, 1000 + rv + 50);
}

// Without memory for the work arrays of a tilted pie: warning 53, nothing
// drawn, the level and the settings as before.
TEST_F(PiesTest, WorkArraysNotAllocated) {
  pietyp("3D");
  const double values[3] = {1, 1, 2};
  qqflsh(ctx);
  test::recorded().clear();
  capture();
  qqafst(1);
  piegrf(nullptr, 0, values, 3);
  qqafst(0);
  EXPECT_NE(captured().find("Warning 53: Not enough memory in piegrf!"), std::string::npos);
  EXPECT_EQ(ctx->core.nlevel, 1);
  EXPECT_EQ(ctx->plots.nshdon, 0);
  qqflsh(ctx);
  EXPECT_TRUE(test::recorded().empty());
  // The next pie is drawn.
  piegrf(nullptr, 0, values, 3);
  EXPECT_EQ(ctx->core.nlevel, 2);
  endgrf();
}

TEST_F(PiesTest, Warnings) {
  const double zeros[2] = {0, 0}, one[1] = {1};
  capture();
  piegrf(nullptr, 0, zeros, 2);
  EXPECT_NE(captured().find("Warning 29: Sum of data is zero in piegrf!"), std::string::npos);
  capture();
  piegrf(nullptr, 0, one, 0);
  EXPECT_NE(captured().find("Warning 2:"), std::string::npos);
  EXPECT_EQ(ctx->core.nlevel, 1);
  // pieclr with a bad third pair keeps the count, stores the others.
  const int a[5] = {1, 2, -3, 4, 5}, b[5] = {6, 7, 8, 9, 10};
  capture();
  pieclr(a, b, 5);
  EXPECT_NE(captured().find("( -3)"), std::string::npos);
  EXPECT_EQ(ctx->plots.npiecn, 4);
  EXPECT_EQ(ctx->plots.npietc[3], 4);
  EXPECT_EQ(ctx->plots.npiesc[4], 10);
  capture();
  pieopt(0, 95);
  const std::string s = captured();
  // Each value is checked on its own: two warnings.
  ASSERT_NE(s.find("Warning 2:"), std::string::npos);
  EXPECT_NE(s.find("Warning 2:"), s.rfind("Warning 2:"));
  EXPECT_EQ(ctx->plots.xpieva, 45.0);
  capture();
  pievec(10000, "STRA");
  EXPECT_NE(captured().find("( 10000)"), std::string::npos);
  EXPECT_EQ(ctx->plots.npievm, 1);
  EXPECT_EQ(ctx->plots.npievs, 2301);
}

// With automatic shielding of pies every segment, a full circle too,
// keeps later lines off the pie.
TEST_F(PiesTest, AutomaticShields) {
  shield("PIE", "ON");
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    const double values[2] = {1, 3};
    piegrf(nullptr, 0, values, n);
    endgrf();
    // The pieces of some length (where two sectors meet at the centre the
    // shield geometry leaves a dot).
    std::vector<std::vector<std::pair<double, double>>> lines;
    for (const auto& l : lines_of([] { line(300, 1000, 1700, 1000); }))
      if (std::fabs(l.back().first - l.front().first) > 1) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].back().first, 500, 2);
    EXPECT_NEAR(lines[1].front().first, 1500, 2);
    shield("PIE", "DELE");
  }
}

// Labels: one value gives an inside label centred on the pie; outside
// labels get their connecting arrow ending GAP beyond the rim; inside
// labels shield themselves from the sector fill only while it is drawn.
TEST_F(PiesTest, Labels) {
  labels("PERC", "PIE");
  const double one[1] = {1};
  // The strokes of the label text: short lines, centred on the pie.
  const auto text = lines_of([&] {
    piegrf(nullptr, 0, one, 1);
    endgrf();
  });
  double x1 = 1e9, x2 = -1e9;
  int strokes = 0;
  for (const auto& l : text) {
    double lo = 1e9, hi = -1e9;
    for (const auto& p : l) {
      lo = std::min(lo, p.first);
      hi = std::max(hi, p.first);
    }
    if (hi - lo > 100) continue;
    ++strokes;
    x1 = std::min(x1, lo);
    x2 = std::max(x2, hi);
  }
  ASSERT_GT(strokes, 5);
  EXPECT_NEAR((x1 + x2) / 2, 1000, 25);
  EXPECT_EQ(ctx->draw.nshlnr, 0);
  // An outside label of the right half: its arrow's tip lies 20 units
  // beyond the rim at the bisector.
  labpos("EXTE", "PIE");
  const double two[2] = {1, 1};
  const auto lines = lines_of([&] {
    piegrf(nullptr, 0, two, 2);
    endgrf();
  });
  bool found = false;
  for (const auto& l : lines)
    for (const auto& p : l)
      if (std::fabs(p.first - 1520) < 1.5 && std::fabs(p.second - 1000) < 1.5) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace talvek
