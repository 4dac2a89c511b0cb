// The sector primitive pie (outline closed through the centre, the fill of
// the current pattern, the page-origin rule) and the ranges and warnings of
// the setters piebor, marker and mdfmat.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;

// Adds nothing to RecordingTest. The tests call pie and the setters without opening a plot first,
// so they rely on the base class having one running.
class PieSectorTest : public test::RecordingTest {};

TEST_F(PieSectorTest, SectorClosedThroughTheCentre) {
  // Flushing before the clear keeps output still pending from earlier calls out of the record; the
  // second flush brings out the last stroke of the sector.
  qqflsh(ctx);
  recorded().clear();
  pie(1000, 800, 200, 0, 90);
  qqflsh(ctx);
  const auto lines = test::recorded_joined_polylines();
  ASSERT_EQ(lines.size(), 1u);
  const auto& l = lines[0];
  // From the right of the centre round to the top, to the centre and back.
  EXPECT_NEAR(l.front().first, 1200, 1e-3);
  EXPECT_NEAR(l.front().second, 800, 1e-3);
  // Compared exactly, not within a tolerance: the closing point must repeat the first point
  // itself.
  EXPECT_EQ(l.back(), l.front());
  EXPECT_NEAR(l[l.size() - 2].first, 1000, 1e-3);
  EXPECT_NEAR(l[l.size() - 2].second, 800, 1e-3);
  // The last point of the arc, at 90 degrees. Page y grows downward, so the top is at 800 - 200 =
  // 600.
  EXPECT_NEAR(l[l.size() - 3].first, 1000, 1e-3);
  EXPECT_NEAR(l[l.size() - 3].second, 600, 1e-3);
  // Leaves out the last two points, the centre and the closing point; the others must lie on the
  // arc, in the upper right quarter.
  for (size_t i = 0; i + 2 < l.size(); ++i) {
    EXPECT_NEAR(std::hypot(l[i].first - 1000, l[i].second - 800), 200, 1e-3);
    EXPECT_LE(l[i].first, 1200 + 1e-3);
    EXPECT_LE(l[i].second, 800 + 1e-3);
  }
}

TEST_F(PieSectorTest, SectorFilledInTheCurrentColourAndPattern) {
  test::install_filling_recorder(ctx);
  shdpat(16);
  color("RED");
  pie(1000, 800, 200, 90, 180);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  // Refers into the recorder's list, so f must not be used after the clear further down.
  const auto& f = test::recorded_fills()[0];
  EXPECT_EQ(f.colour, ctx->draw.nclr);
  // From 90 to 180 degrees is the upper left quarter, so no point may exceed x 1000 or y 800. The
  // centre must be among the points, or the fill would be a segment cut off by the chord.
  bool centre = false;
  for (const auto& [x, y] : f.points) {
    centre = centre || (std::fabs(x - 1000) < 1e-3 && std::fabs(y - 800) < 1e-3);
    EXPECT_LE(x, 1000 + 1e-3);
    EXPECT_LE(y, 800 + 1e-3);
  }
  EXPECT_TRUE(centre);
  // With the page origin at the bottom the centre is measured from there.
  test::recorded_fills().clear();
  // The recorded y still counts from the top: on a page 2100 units high, 800 from the bottom is
  // recorded as 1300. The check tells the two origins apart only while npagy is not 1600.
  pagorg("BOTT");
  pie(1000, 800, 200, 90, 180);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  bool moved = false;
  for (const auto& [x, y] : test::recorded_fills()[0].points)
    moved = moved || (std::fabs(x - 1000) < 1e-3 && std::fabs(y - (ctx->core.npagy - 800)) < 1e-3);
  EXPECT_TRUE(moved);
}

TEST_F(PieSectorTest, SectorChecks) {
  capture();
  qqflsh(ctx);
  recorded().clear();
  // A zero radius and an angle that is not a number each give warning 2 without a value, and
  // nothing is drawn.
  pie(1000, 800, 0, 0, 90);
  pie(1000, 800, 100, std::numeric_limits<double>::quiet_NaN(), 90);
  qqflsh(ctx);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in pie!\n"
            " <<<< Warning 2: Incorrect parameter in pie!\n");
  tlvfin();
  capture();
  pie(1000, 800, 100, 0, 90);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in pie!   ( 0)\n");
  start_plot();
}

TEST_F(PieSectorTest, SetterRangesAndWarnings) {
  PlotsArea& p = ctx->plots;
  AxisArea& x = ctx->axes;
  EXPECT_EQ(p.npiebr, -1);
  EXPECT_EQ(x.nmdfmt[0], 2);
  EXPECT_EQ(x.nmdfmt[1], 2);
  EXPECT_EQ(x.xmdfmt, 2.0);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::function<void()> set;
    std::string warning;  // "" when accepted
    std::function<bool()> holds;
  };
  // The rows share one context and run in order: a refused call must leave what the last accepted
  // row stored. marker(24), for example, expects the 23 of the row before it, so moving a row can
  // change what later rows should hold. The mdfmat rows also show that one bad argument keeps the
  // good ones from being stored: with NaN as the third, nmdfmt[0] stays 3, not 2.
  const Case cases[] = {
      {[] { piebor(5); }, "", [&] { return p.npiebr == 5; }},
      {[] { piebor(-1); }, "", [&] { return p.npiebr == -1; }},
      {[] { piebor(-2); }, " <<<< Warning 2: Incorrect parameter in piebor!   ( -2)\n", [&] { return p.npiebr == -1; }},
      {[] { marker(-1); }, "", [&] { return p.nsymb == -1; }},
      {[] { marker(23); }, "", [&] { return p.nsymb == 23; }},
      {[] { marker(24); }, " <<<< Warning 2: Incorrect parameter in marker!   ( 24)\n", [&] { return p.nsymb == 23; }},
      {[] { marker(-2); }, " <<<< Warning 2: Incorrect parameter in marker!   ( -2)\n", [&] { return p.nsymb == 23; }},
      {[] { mdfmat(3, 4, 1.5); }, "", [&] { return x.nmdfmt[0] == 3 && x.nmdfmt[1] == 4 && x.xmdfmt == 1.5; }},
      {[] { mdfmat(0, 2, 2.0); }, " <<<< Warning 2: Incorrect parameter in mdfmat!   ( 0)\n",
       [&] { return x.nmdfmt[0] == 3 && x.xmdfmt == 1.5; }},
      {[] { mdfmat(2, -1, 2.0); }, " <<<< Warning 2: Incorrect parameter in mdfmat!   ( -1)\n",
       [&] { return x.nmdfmt[1] == 4; }},
      {[] { mdfmat(2, 2, 0.0); }, " <<<< Warning 2: Incorrect parameter in mdfmat!\n", [&] { return x.xmdfmt == 1.5; }},
      {[] { mdfmat(2, 2, std::nan("")); }, " <<<< Warning 2: Incorrect parameter in mdfmat!\n",
       [&] { return x.xmdfmt == 1.5 && x.nmdfmt[0] == 3; }},
      {[inf] { mdfmat(2, 2, inf); }, " <<<< Warning 2: Incorrect parameter in mdfmat!\n", [&] { return x.xmdfmt == 1.5; }},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k++);
    // Starts a new capture for each row, so the text compared holds that row's warning alone.
    capture();
    c.set();
    EXPECT_EQ(captured(), c.warning);
    EXPECT_TRUE(c.holds());
  }
  // A user symbol's number is a marker beyond the built-in ones.
  const double sx[3] = {-1, 1, 0}, sy[3] = {-1, -1, 1};
  // The table accepted 23 and refused 24; once symbol 40 is defined, marker takes 40 without a
  // warning.
  mysymb(sx, sy, 3, 40, 0);
  capture();
  marker(40);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(p.nsymb, 40);
  // Parameter setters store their value outside a plot after the warning,
  // and the next plot starts from the defaults.
  tlvfin();
  capture();
  piebor(7);
  mdfmat(5, 6, 3.0);
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in piebor!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in mdfmat!   ( 0)\n");
  // Read before start_plot, which puts the defaults back over the stored 7 and 5.
  EXPECT_EQ(ctx->plots.npiebr, 7);
  EXPECT_EQ(ctx->axes.nmdfmt[0], 5);
  start_plot();
  EXPECT_EQ(ctx->plots.npiebr, -1);
  EXPECT_EQ(ctx->axes.nmdfmt[0], 2);
  EXPECT_EQ(ctx->axes.xmdfmt, 2.0);
}

}  // namespace
}  // namespace talvek
