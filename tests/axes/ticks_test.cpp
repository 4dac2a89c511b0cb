// Ticks: the tick lines an axis draws for a table of scalings (linear,
// logarithmic in both modes, centred, Y axes, date axes with day, hour and
// month ticks), the drawing direction, the bounded loops, and the setters.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

// One tick line: position along the axis, the two ends across it.
struct Tick {
  int at, from, to;
  bool operator<(const Tick& o) const { return std::tie(at, from, to) < std::tie(o.at, o.from, o.to); }
  bool operator==(const Tick& o) const { return at == o.at && from == o.from && to == o.to; }
};

class TickTest : public test::RecordingTest {
 protected:
  // The tick lines drawn so far, sorted; y_axis: lines across a Y axis.
  std::vector<Tick> take(bool y_axis = false) {
    qqflsh(ctx);
    std::vector<Tick> out;
    for (const auto& line : recorded_polylines()) {
      EXPECT_EQ(line.size(), 2u);
      if (line.size() != 2) continue;
      const auto [x1, y1] = line[0];
      const auto [x2, y2] = line[1];
      if (y_axis) {
        EXPECT_EQ(y1, y2);
        out.push_back({static_cast<int>(y1), static_cast<int>(std::min(x1, x2)), static_cast<int>(std::max(x1, x2))});
      } else {
        EXPECT_EQ(x1, x2);
        out.push_back({static_cast<int>(x1), static_cast<int>(std::min(y1, y2)), static_cast<int>(std::max(y1, y2))});
      }
    }
    std::sort(out.begin(), out.end());
    recorded().clear();
    return out;
  }
  // X axis from (100, 500) of length 1001 with ticks 24 / 16 downwards.
  std::vector<Tick> x_ticks(double a, double e, double org, double step, int n, int log = 0, int pos = 0) {
    qqtick(ctx, a, e, org, step, 1001, 16, 24, n, 100, 500, log, pos, 1);
    return take();
  }
};

Tick major(int at) { return {at, 500, 524}; }
Tick minor(int at) { return {at, 500, 516}; }

TEST_F(TickTest, LinearMajorAndMinor) {
  std::vector<Tick> want;
  for (int k = 0; k <= 10; ++k) want.push_back(k % 2 == 0 ? major(100 + 100 * k) : minor(100 + 100 * k));
  EXPECT_EQ(x_ticks(0, 10, 0, 2, 2), want);

  // Labels starting at 1: a minor tick below the first label too.
  want.clear();
  for (int k = 0; k <= 10; ++k) want.push_back(k % 2 == 1 ? major(100 + 100 * k) : minor(100 + 100 * k));
  EXPECT_EQ(x_ticks(0, 10, 1, 2, 2), want);

  // One tick interval: majors only; none: nothing.
  want.clear();
  for (int k = 0; k <= 5; ++k) want.push_back(major(100 + 200 * k));
  EXPECT_EQ(x_ticks(0, 10, 0, 2, 1), want);
  EXPECT_TRUE(x_ticks(0, 10, 0, 2, 0).empty());

  // Four intervals on a descending axis.
  want.clear();
  for (int k = 0; k <= 8; ++k) want.push_back(k % 4 == 0 ? major(100 + 125 * k) : minor(100 + 125 * k));
  EXPECT_EQ(x_ticks(8, 0, 8, -4, 4), want);
}

TEST_F(TickTest, CentredAndYAxis) {
  // CENT: majors from b - 12 to b + 12, minors from b - 8 to b + 8.
  const std::vector<Tick> centred = x_ticks(0, 2, 0, 2, 2, 0, 2);
  EXPECT_EQ(centred, (std::vector<Tick>{{100, 488, 512}, {600, 492, 508}, {1100, 488, 512}}));
  // A Y axis at x 300 from y 800 upwards, ticks to the left (negative).
  qqtick(ctx, 0, 4, 0, 2, 401, -16, -24, 2, 300, 800, 0, 0, 2);
  EXPECT_EQ(take(true), (std::vector<Tick>{{400, 276, 300}, {500, 284, 300}, {600, 276, 300}, {700, 284, 300},
                                           {800, 276, 300}}));
}

TEST_F(TickTest, LogarithmicTicks) {
  // Decades 0..3 with step 1: majors at 1, 10, 100, 1000 and minors at
  // 2..9 times each power of ten.
  std::set<Tick> want;
  for (int k = 0; k <= 3; ++k) want.insert(major(qqtrun(1000.0 * k / 3 + 100.5)));
  for (int k = 0; k < 3; ++k)
    for (int j = 2; j <= 9; ++j) want.insert(minor(100 + qqnint((k + std::log10(j)) * 1000 / 3.0)));
  const std::vector<Tick> got = x_ticks(0, 3, 0, 1, 2, 1);
  EXPECT_EQ(std::set<Tick>(got.begin(), got.end()), want);
  EXPECT_EQ(got.size(), want.size());

  // Step 2 with AUTO: linear subdivision, majors at 0 and 2, minors at 1 and 3.
  EXPECT_EQ(x_ticks(0, 3, 0, 2, 2, 1),
            (std::vector<Tick>{major(100), minor(433), major(767), minor(1100)}));
  // FULL: decade ticks at every power of ten.
  logtic("FULL");
  const std::vector<Tick> full = x_ticks(0, 3, 0, 2, 2, 1);
  EXPECT_EQ(std::set<Tick>(full.begin(), full.end()), want);
  logtic("AUTO");
  // A first label that is not a whole exponent: linear subdivision.
  EXPECT_EQ(x_ticks(0, 1, 0.5, 1, 2, 1).size(), 3u);
}

TEST_F(TickTest, DateTicks) {
  basdat(1, 1, 2023);
  ctx->axes.axis[0].lent.naxknd = kKindDate;
  // Monthly labels from 1 February on 15 January .. 15 April with a tick
  // at every day, the days before the first label included.
  const double a = 14, e = 104, org = 31;  // 15 Jan, 15 Apr, 1 Feb
  ctx->axes.axis[0].kept.ndtstp = 1;
  ticmod("DAYS", "X");
  qqtick(ctx, a, e, org, 1, 91, 16, 24, 2, 0, 500, 0, 0, 1);
  std::vector<Tick> got = take();
  std::vector<Tick> want;
  for (int d = 14; d <= 104; ++d) want.push_back(minor(d - 14));
  for (int d : {31, 59, 90}) want.push_back(major(d - 14));
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);

  // Month ticks on quarterly labels: a tick at every first of a month.
  ctx->axes.axis[0].kept.ndtstp = 2;
  ticmod("MONT", "X");
  qqtick(ctx, 0, 364, 0, 1, 365, 16, 24, 2, 0, 500, 0, 0, 1);
  got = take();
  want.clear();
  const int firsts[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int k = 0; k < 12; ++k) want.push_back(k % 3 == 0 ? major(firsts[k]) : minor(firsts[k]));
  for (int k = 0; k < 12; k += 3) want.push_back(minor(firsts[k]));
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);

  // Hour ticks on day labels: 24 ticks per day, every 24th major.
  ctx->axes.axis[0].kept.ndtstp = 0;
  ticmod("HOUR", "X");
  qqtick(ctx, 0, 2, 0, 1, 481, 16, 24, 2, 0, 500, 0, 0, 1);
  got = take();
  ASSERT_EQ(got.size(), 49u);
  int majors = 0;
  for (const Tick& t : got) majors += t.to == 524 ? 1 : 0;
  EXPECT_EQ(majors, 3);
  EXPECT_EQ(got[1], minor(10));
}

TEST_F(TickTest, TicksAlternateTheirDirection) {
  ctx->axes.ntkalt = 0;
  qqtick(ctx, 0, 2, 0, 1, 201, 16, 24, 1, 100, 500, 0, 0, 1);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0][0].second, 500);
  EXPECT_EQ(lines[1][0].second, 524);
  EXPECT_EQ(lines[2][0].second, 500);
  EXPECT_EQ(ctx->axes.ntkalt, 1);
}

TEST_F(TickTest, TickLoopsAreBounded) {
  // A step 10^30 times below the range, a range of 10^308 and an infinite
  // one: every loop ends with at most the bounded number of lines.
  qqtick(ctx, 0, 1, 0, 1e-30, 1001, 16, 24, 2, 100, 500, 0, 0, 1);
  qqflsh(ctx);
  EXPECT_LE(recorded_polylines().size(), static_cast<size_t>(2 * kMaxTicks + 1));
  recorded().clear();
  qqtick(ctx, -1e308, 1e308, -1e308, 1e300, 1001, 16, 24, 1000, 100, 500, 1, 0, 1);
  qqtick(ctx, 0, 1e308, 0, 1, 1001, 16, 24, 2, 100, 500, 1, 0, 1);
  qqflsh(ctx);
  EXPECT_LE(recorded_polylines().size(), static_cast<size_t>(20 * kMaxTicks));
  recorded().clear();
  basdat(1, 1, 2000);
  ctx->axes.axis[0].lent.naxknd = kKindDate;
  ctx->axes.axis[0].kept.ndtstp = 1;
  ticmod("DAYS", "X");
  qqtick(ctx, 0, 1e15, 0, 1, 1001, 16, 24, 2, 100, 500, 0, 0, 1);
  qqflsh(ctx);
  EXPECT_LE(recorded_polylines().size(), static_cast<size_t>(3 * kMaxTicks + 3));
}

TEST_F(TickTest, TicksOnOnePlaceAreDrawnOnce) {
  // 20000 steps of 1 on an axis of 10^308 fall on its first plot unit: one
  // major and one minor tick there, not thousands of lines over each other.
  EXPECT_EQ(x_ticks(0, 1e308, 0, 1, 2), (std::vector<Tick>{minor(100), major(100)}));
  // Ticks one unit apart are all drawn.
  EXPECT_EQ(x_ticks(0, 1000, 0, 2, 2).size(), 1001u);
}

TEST_F(TickTest, SignsOfTheTickLengths) {
  ticlen(30, 20);
  qqtkdr(ctx, 1, 1);
  EXPECT_EQ(ctx->axes.ntcln1, 30);
  qqtkdr(ctx, 0, 1);
  EXPECT_EQ(ctx->axes.ntcln1, -30);
  EXPECT_EQ(ctx->axes.ntcln2, -20);
  qqtkdr(ctx, 1, 0);
  EXPECT_EQ(ctx->axes.ntcln2, -20);
  qqtkdr(ctx, 0, 0);
  EXPECT_EQ(ctx->axes.ntcln1, 30);
  EXPECT_EQ(ctx->axes.ntcln2, 20);
}

TEST_F(TickTest, Setters) {
  capture();
  ticks(1001, "X");
  ticlen(0, 10);
  ticlen(10, 10001);
  ticpos("SIDE", "X");
  ticmod("WEEK", "X");
  logtic("HALF");
  const std::string out = captured();
  EXPECT_NE(out.find("in ticks!   ( 1001)"), std::string::npos);
  EXPECT_NE(out.find("in ticlen!   ( 0)"), std::string::npos);
  EXPECT_NE(out.find("in ticlen!   ( 10001)"), std::string::npos);
  EXPECT_NE(out.find("in ticpos!   (SIDE)"), std::string::npos);
  EXPECT_NE(out.find("in ticmod!   (WEEK)"), std::string::npos);
  EXPECT_NE(out.find("in logtic!   (HALF)"), std::string::npos);
  EXPECT_EQ(ctx->axes.axis[0].lent.nticks, 2);
  EXPECT_EQ(ctx->axes.ntcln1, 24);
  EXPECT_EQ(ctx->axes.ntcln2, 16);
  ticks(5, "yz");
  ticpos("REVE", "Z");
  ticmod("DMON", "x");
  logtic("FULL");
  EXPECT_EQ(ctx->axes.axis[0].lent.nticks, 2);
  EXPECT_EQ(ctx->axes.axis[1].lent.nticks, 5);
  EXPECT_EQ(ctx->axes.axis[2].lent.nticps, 1);
  EXPECT_EQ(ctx->axes.axis[0].kept.ntcmod, 6);
  EXPECT_EQ(ctx->axes.nlgtic, 1);
  reset("TICKS");
  reset("TICPOS");
  reset("LOGTIC");
  EXPECT_EQ(ctx->axes.axis[1].lent.nticks, 2);
  EXPECT_EQ(ctx->axes.axis[2].lent.nticps, 0);
  EXPECT_EQ(ctx->axes.nlgtic, 0);
  // Nominal lengths follow the unit of the next plot.
  tlvfin();
  units("INCH");
  start_plot();
  EXPECT_EQ(ctx->axes.ntcln1, 9);
  EXPECT_EQ(ctx->text.nheigh, 14);
  ticlen(40, 30);
  reset("TICLEN");
  EXPECT_EQ(ctx->axes.ntcln1, 9);
  EXPECT_EQ(ctx->axes.ntcln2, 6);
}

}  // namespace
}  // namespace talvek
