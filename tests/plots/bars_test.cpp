// Bar graphs: the layout of bars and groups, widths, the tick and axis
// positions, 3-D and horizontal bars, labels, patterns and legend entries,
// the warnings, NaN values, and financial bars.
#include <algorithm>
#include <cmath>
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
using test::recorded_polylines;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A bar as the extent of the outline drawn for it.
struct Rect {
  double x1, y1, x2, y2;
};

class BarsTest : public test::RecordingTest {
 protected:
  // 100 plot units per user unit: X 0..4, Y 0..3.
  void axes() {
    axspos(500, 1500);
    axslen(401, 301);
    graf(0, 4, 0, 1, 0, 3, 0, 1);
    qqflsh(ctx);
    recorded().clear();
  }
  double px(double x) {
    double xp = 0, yp = 0;
    qqrel2(ctx, x, 0, &xp, &yp);
    return xp;
  }
  double py(double y) {
    double xp = 0, yp = 0;
    qqrel2(ctx, 0, y, &xp, &yp);
    return yp;
  }
  // The outlines drawn (polylines of 4 or 5 points: the clipping to the
  // axis area removes the edge on its border), as rectangles.
  std::vector<Rect> rects() {
    qqflsh(ctx);
    std::vector<Rect> out;
    for (const auto& l : recorded_polylines()) {
      if (l.size() != 5 && l.size() != 4) continue;
      Rect r{1e9, 1e9, -1e9, -1e9};
      for (const auto& p : l) {
        r.x1 = std::min(r.x1, p.first);
        r.y1 = std::min(r.y1, p.second);
        r.x2 = std::max(r.x2, p.first);
        r.y2 = std::max(r.y2, p.second);
      }
      out.push_back(r);
    }
    recorded().clear();
    return out;
  }
};

const double kPos[] = {1, 2, 3};
const double kLow[] = {0, 0, 0};
const double kHigh[] = {1, 2, 1.5};

TEST_F(BarsTest, DefaultWidthIsCentredOnThePositions) {
  axes();
  bars(kPos, kLow, kHigh, 3);
  const auto r = rects();
  ASSERT_EQ(r.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(r[i].x1, std::round(px(kPos[i]) - 37.5), 0.6) << i;
    EXPECT_NEAR(r[i].x2 - r[i].x1, 75, 0.6) << i;
    EXPECT_NEAR(r[i].y1, std::round(py(kHigh[i])), 0.6) << i;
  }
}

TEST_F(BarsTest, GroupsFillTheirSlots) {
  axes();
  bargrp(2, 0.1);
  // e = 75, b = 75 / 2.1, g = 0.1 b.
  const double b = 75 / 2.1, g = 0.1 * b;
  for (int call = 0; call < 3; ++call) {
    bars(kPos, kLow, kHigh, 3);
    const auto r = rects();
    ASSERT_EQ(r.size(), 3u);
    const int slot = call % 2;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(r[i].x1, std::round((g + b) * slot + px(kPos[i]) - 37.5), 0.6) << call << " " << i;
      EXPECT_NEAR(r[i].x2 - r[i].x1, std::round(b), 0.6);
    }
  }
  // An absolute gap in plot units.
  bargrp(3, -6);
  bars(kPos, kLow, kHigh, 3);
  const auto r = rects();
  EXPECT_NEAR(r[0].x2 - r[0].x1, std::round((75 - 12) / 3.0), 0.6);
}

TEST_F(BarsTest, AbsoluteAndVariableWidths) {
  axes();
  barwth(-30);
  bars(kPos, kLow, kHigh, 3);
  for (const Rect& r : rects()) EXPECT_EQ(r.x2 - r.x1, 30);
  const double x[] = {0.5, 1, 3};
  barwth(0.5);
  barmod("VARI", "WIDTH");
  bars(x, kLow, kHigh, 3);
  const auto r = rects();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[0].x2 - r[0].x1, 25, 0.6);
  EXPECT_NEAR(r[1].x2 - r[1].x1, 25, 0.6);  // the narrower neighbour distance
  EXPECT_NEAR(r[2].x2 - r[2].x1, 100, 0.6);
  capture();
  barmod("VARI", "SIZE");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in barmod!   (SIZE)\n");
}

TEST_F(BarsTest, BarsAtTheTicksAndFromTheAxis) {
  axspos(500, 1500);
  axslen(1001, 301);
  graf(0, 10, 0, 2, 0, 3, 0, 1);
  recorded().clear();
  barpos("TICK");
  const double x[] = {9, 9, 9, 9, 9};
  const double y1[] = {0, 0, 0, 0, 0};
  const double y2[] = {1, 1, 1, 1, 1};
  capture();
  bars(x, y1, y2, 5);
  EXPECT_NE(captured().find("Warning 28: Number of bars unequal number of main ticks in bars!"),
            std::string::npos);
  const auto r = rects();
  ASSERT_EQ(r.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((r[i].x1 + r[i].x2) / 2, px(2.0 * (i + 1)), 1.0) << i;
  // The caller's positions stay as they were.
  EXPECT_EQ(x[0], 9);
  barpos("AXIS");
  const double y1b[] = {2, 2, 2};
  bars(kPos, y1b, kHigh, 3);
  const auto r2 = rects();
  ASSERT_EQ(r2.size(), 3u);
  EXPECT_NEAR(r2[0].y2, std::min(py(0), static_cast<double>(ctx->axes.naxclp[3])), 0.6);
}

TEST_F(BarsTest, PatternsAndLegendEntriesOfSuccessiveCalls) {
  axes();
  shdpat(3);
  const int first = ctx->draw.npat;
  for (int k = 0; k < 3; ++k) bars(kPos, kLow, kHigh, 3);
  EXPECT_EQ(ctx->legend.nlgept[0], first);
  EXPECT_EQ(ctx->legend.nlgept[1], ctx->draw.npatcy[1]);
  EXPECT_EQ(ctx->legend.nlgept[2], ctx->draw.npatcy[2]);
  EXPECT_EQ(ctx->legend.nlgncv, 3);
  EXPECT_EQ(ctx->plots.nbarst, 3);
  endgrf();
  EXPECT_EQ(ctx->plots.nbarst, 0);
}

TEST_F(BarsTest, AFlatBarIsAnOutlineOnly) {
  axes();
  test::install_filling_recorder(ctx);
  shdpat(16);
  const double y[] = {1, 1, 1};
  bars(kPos, y, y, 3);
  EXPECT_TRUE(test::recorded_fills().empty());
  shdpat(16);
  bars(kPos, kLow, kHigh, 3);
  EXPECT_EQ(test::recorded_fills().size(), 3u);
}

TEST_F(BarsTest, HorizontalAndThreeDimensionalBars) {
  axes();
  bartyp("HORI");
  const double pos[] = {0.5, 1.5, 2.5};
  bars(pos, kLow, kHigh, 3);
  auto r = rects();
  ASSERT_EQ(r.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(r[i].y2 - r[i].y1, 75, 0.6);
    EXPECT_NEAR((r[i].y1 + r[i].y2) / 2, py(pos[i]), 1.0);
    EXPECT_NEAR(r[i].x2, px(kHigh[i]), 0.6);
  }
  bartyp("3DVE");
  baropt(10, 45);
  bars(kPos, kLow, kHigh, 3);
  r = rects();
  // Front, side and top of each bar, drawn twice (faces and borders).
  EXPECT_EQ(r.size(), 18u);
  bartyp("3DHO");
  const double left[] = {2, 2, 2};
  bars(pos, left, kLow, 3);  // drawn leftwards: the end face at the left
  r = rects();
  // The end faces (as wide as the depth offset, 7 units) lie at the left.
  int ends = 0;
  for (const Rect& q : r)
    if (q.x2 - q.x1 <= 8 && q.x1 <= px(0) + 1) ++ends;
  EXPECT_GE(ends, 3);
}

TEST_F(BarsTest, LabelsInsideAndAbove) {
  axes();
  labels("SECO", "BAR");
  const double y[] = {0.1, 2, 1.5};
  bars(kPos, kLow, y, 3);
  qqflsh(ctx);
  // Something beyond the outlines: the numbers.
  EXPECT_GT(recorded_polylines().size(), 3u);
  recorded().clear();
  // A NaN value leaves its bar and its label out.
  const double yn[] = {kNaN, 2, 1.5};
  bars(kPos, kLow, yn, 3);
  for (const auto& l : recorded_polylines())
    for (const auto& p : l) EXPECT_TRUE(std::isfinite(p.first) && std::isfinite(p.second));
}

TEST_F(BarsTest, WarningsOfBars) {
  axes();
  capture();
  bars(kPos, kLow, kHigh, 0);
  bars(nullptr, kLow, kHigh, 3);
  fbars(kPos, kLow, kHigh, kLow, kHigh, -1);
  bargrp(31, 0);
  barclr(-2, 0, 0);
  barbor(-3);
  bartyp("DIAG");
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in bars!   ( 0)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in bars!   ( 3)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in fbars!   ( -1)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in bargrp!   ( 31)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in barclr!   ( -2)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in barbor!   ( -3)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in bartyp!"), std::string::npos);
  EXPECT_EQ(ctx->plots.nbargr, 1);
  scale("LOG", "Y");
  endgrf();
  axes();
  capture();
  bars(kPos, kLow, kHigh, 3);
  EXPECT_NE(captured().find("Warning 27: Non positive values for log scaling in bars!"), std::string::npos);
}

TEST_F(BarsTest, FinancialBars) {
  axes();
  const double open[] = {1, 2, 1.5};
  const double high[] = {2, 2.5, 1.5};
  const double low[] = {0.5, 1, 1.5};
  const double close[] = {1.5, 1, 1.5};
  test::install_filling_recorder(ctx);
  fbars(kPos, open, high, low, close, 3);
  // The falling candle is filled, the rising ones (and close = open) are
  // outlines.
  EXPECT_EQ(test::recorded_fills().size(), 1u);
  EXPECT_EQ(ctx->draw.npat, 0);
  barclr(-1, 5, 6);
  fbars(kPos, open, high, low, close, 3);
  EXPECT_EQ(test::recorded_fills().size(), 4u);
  recorded().clear();
  bartyp("TICK");
  fbars(kPos, open, high, low, close, 3);
  qqflsh(ctx);
  EXPECT_EQ(recorded_polylines().size(), 9u);
}

}  // namespace
}  // namespace talvek
