// The pen buffer and line pipeline, observed through the recording output.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;
using test::recorded_text;

class PenTest : public test::RecordingTest {
 protected:
  void clip(int x1, int y1, int x2, int y2) {
    qqflsh(ctx);
    ctx->draw.nclpwn[0] = x1;
    ctx->draw.nclpwn[1] = y1;
    ctx->draw.nclpwn[2] = x2;
    ctx->draw.nclpwn[3] = y2;
  }
  int count(int op) {
    int n = 0;
    for (auto& r : recorded()) n += r.op == op;
    return n;
  }
};

TEST_F(PenTest, SimpleLineIsMoveAndDraw) {
  qqmove(ctx, 10, 20);
  qqdraw(ctx, 110, 220);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 10.00 20.00\nD 110.00 220.00\n");
}

TEST_F(PenTest, OriginOffsetIsAdded) {
  ctx->core.nxorg = 5;
  ctx->core.nyorg = 7;
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 10, 10);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 5.00 7.00\nD 15.00 17.00\n");
}

TEST_F(PenTest, HundredAndFirstPointContinuesSeamlessly) {
  qqmove(ctx, 0, 0);
  for (int i = 1; i <= 150; ++i) qqdraw(ctx, i, i % 2);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 100u);
  EXPECT_EQ(lines[1].front(), lines[0].back());  // restarts at point 100
  EXPECT_EQ(lines[0].size() + lines[1].size() - 1, 151u);
  EXPECT_EQ(count(2), 150);  // every segment drawn once
}

TEST_F(PenTest, SegmentThroughTheClipIsCutAtTheBorder) {
  clip(100, 100, 200, 200);
  qqmove(ctx, 50, 150);
  qqdraw(ctx, 250, 150);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 100.00 150.00\nD 200.00 150.00\n");
}

TEST_F(PenTest, SegmentLeavingTheClip) {
  clip(100, 100, 200, 200);
  qqmove(ctx, 150, 150);
  qqdraw(ctx, 150, 50);
  qqdraw(ctx, 180, 120);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 150.00 150.00\nD 150.00 100.00\nM 171.43 100.00\nD 180.00 120.00\n");
}

TEST_F(PenTest, PolylineOutsideDrawsNothing) {
  clip(100, 100, 200, 200);
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 50, 0);
  qqdraw(ctx, 50, 50);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "");
}

TEST_F(PenTest, RepeatedAbsolutePointsAddNoSegment) {
  qqmova(ctx, 10, 10);
  qqdrwa(ctx, 10, 10);
  qqdrwa(ctx, 20, 10);
  qqdrwa(ctx, 20, 10);
  qqdrwa(ctx, 30, 10);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 10.00 10.00\nD 20.00 10.00\nD 30.00 10.00\n");
}

TEST_F(PenTest, DashesRunOnAcrossJointsAndMoves) {
  const int pattern[2] = {10, 5};
  myline(pattern, 2);
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 12, 0);   // dash 0..10, gap 10..12
  qqdraw(ctx, 12, 20);  // gap to 15 (3 more), dash 3..13 along y, gap...
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(),
            "M 0.00 0.00\nD 10.00 0.00\n"
            "M 12.00 0.00\n"  // the pen stood still in the gap at the joint
            "M 12.00 3.00\nD 12.00 13.00\n"
            "M 12.00 18.00\nD 12.00 20.00\n");
  recorded().clear();
  qqmove(ctx, 100, 0);  // the pattern goes on: 8 of the dash are left
  qqdraw(ctx, 120, 0);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 100.00 0.00\nD 108.00 0.00\nM 113.00 0.00\nD 120.00 0.00\n");
}

TEST_F(PenTest, DashColoursChangePerDash) {
  const int pattern[2] = {10, 10};
  const int colours[2] = {3, 7};
  myline(pattern, 2);
  linclr(colours, 2);
  qqline(ctx, 0, 0, 45, 0);
  std::string text = recorded_text();
  EXPECT_EQ(text,
            "C 3\nM 0.00 0.00\nD 10.00 0.00\nC 7\nM 20.00 0.00\nD 30.00 0.00\nC 3\nM 40.00 0.00\nD 45.00 "
            "0.00\nC 255\n");
}

TEST_F(PenTest, ParallelOffsetShiftsSideways) {
  ctx->draw.xsegof = 2.0;
  qqmove(ctx, 0, 10);
  qqdraw(ctx, 100, 10);
  qqflsh(ctx);
  ctx->draw.xsegof = 0.0;
  // Travel along +x: the offset moves the line by -o in y (towards the top).
  EXPECT_EQ(recorded_text(), "M 0.00 8.00\nD 100.00 8.00\n");
}

TEST_F(PenTest, ThickLineOutlines) {
  struct Case {
    int width;
    std::vector<double> half_widths;
  };
  const Case cases[] = {{2, {1.0}}, {9, {1.5, 3.0, 4.5}}};
  for (const Case& cs : cases) {
    ctx->draw.nlinwd = cs.width;
    ctx->draw.nlcap = 0;
    recorded().clear();
    qqmove(ctx, 100, 100);
    qqdraw(ctx, 200, 100);
    qqflsh(ctx);
    const auto lines = recorded_polylines();
    ASSERT_EQ(lines.size(), 1 + cs.half_widths.size()) << cs.width;
    for (size_t i = 0; i < cs.half_widths.size(); ++i) {
      const auto& band = lines[i + 1];
      ASSERT_EQ(band.size(), 5u);  // closed rectangle
      const double h = cs.half_widths[i];
      EXPECT_NEAR(band[0].first, 100, 1e-9);
      EXPECT_NEAR(band[0].second, 100 - h, 1e-9);
      EXPECT_NEAR(band[1].first, 200, 1e-9);
      EXPECT_NEAR(band[2].second, 100 + h, 1e-9);
      EXPECT_NEAR(band[4].first, band[0].first, 1e-9);
      EXPECT_NEAR(band[4].second, band[0].second, 1e-9);
    }
  }
  ctx->draw.nlinwd = 1;
}

TEST_F(PenTest, LongCapsExtendTheEnds) {
  ctx->draw.nlinwd = 2;
  ctx->draw.nlcap = 2;
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 200, 100);
  qqflsh(ctx);
  ctx->draw.nlinwd = 1;
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[1][0].first, 99.0, 1e-9);
  EXPECT_NEAR(lines[1][1].first, 201.0, 1e-9);
}

TEST_F(PenTest, RoundCapsAndSmallRadius) {
  ctx->draw.nlcap = 1;
  ctx->draw.nlinwd = 2;  // half width 1: fewer than 3 arc points, straight ends
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 200, 100);
  qqflsh(ctx);
  EXPECT_EQ(recorded_polylines()[1].size(), 5u);
  recorded().clear();
  ctx->draw.nlinwd = 20;  // last band half width 10: arcs of 11 points
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 200, 100);
  qqflsh(ctx);
  ctx->draw.nlinwd = 1;
  const auto lines = recorded_polylines();
  const auto& last = lines.back();
  EXPECT_EQ(last.size(), 5u + 2 * 12u);
  double maxx = 0;
  for (auto& p : last) maxx = std::max(maxx, p.first);
  EXPECT_GT(maxx, 209.0);  // the cap reaches around the end
  EXPECT_LE(maxx, 210.0 + 1e-9);
}

TEST_F(PenTest, ClosedPolylineGetsNoCaps) {
  ctx->draw.nlinwd = 2;
  ctx->draw.nlcap = 2;
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 200, 100);
  qqdraw(ctx, 200, 200);
  qqdraw(ctx, 100.3, 100.2);  // within 0.5 of the start: closed
  qqflsh(ctx);
  ctx->draw.nlinwd = 1;
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 3u);  // centre line and one outline per side
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(lines[i].front(), lines[i].back());
}

TEST_F(PenTest, MiterJoinsMeetAtTheCorner) {
  ctx->draw.nlinwd = 2;
  ctx->draw.nljoin = 0;
  ctx->draw.xmiter = 10;
  ctx->draw.nlcap = 0;
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 200, 100);
  qqdraw(ctx, 200, 200);
  qqflsh(ctx);
  ctx->draw.nlinwd = 1;
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 2u);
  // Left side: (100, 99) -> miter (201, 99) -> (201, 200); right side back.
  EXPECT_NEAR(lines[1][1].first, 201, 1e-5);
  EXPECT_NEAR(lines[1][1].second, 99, 1e-5);
  EXPECT_EQ(lines[1].size(), 7u);
}

TEST_F(PenTest, BevelWhenTheMiterIsTooLong) {
  ctx->draw.nlinwd = 2;
  ctx->draw.nljoin = 0;
  ctx->draw.xmiter = 1.2;  // a right angle needs 1.414
  ctx->draw.nlcap = 0;
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 200, 100);
  qqdraw(ctx, 200, 200);
  qqflsh(ctx);
  ctx->draw.nlinwd = 1;
  EXPECT_EQ(recorded_polylines()[1].size(), 9u);  // two points per join
}

TEST_F(PenTest, CircleClipGivesTheChord) {
  ctx->draw.nclpcr = 1;
  ctx->axes.xmapsc[0] = 500;
  ctx->axes.xmapsc[1] = 500;
  ctx->axes.xmapsc[2] = 100;
  qqmove(ctx, 300, 500);
  qqdraw(ctx, 700, 500);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 400.00 500.00\nD 600.00 500.00\n");
  recorded().clear();
  qqmove(ctx, 500, 500);
  qqdraw(ctx, 700, 500);
  qqflsh(ctx);
  const auto& r = recorded();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NEAR(r[1].u, 600, 0.1);
  ctx->draw.nclpcr = 0;
}

TEST_F(PenTest, NonFiniteValuesBreakTheLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 10, 0);
  qqdraw(ctx, nan, 5);
  qqdraw(ctx, 20, 0);
  qqdraw(ctx, 30, 0);
  qqdraw(ctx, std::numeric_limits<double>::infinity(), 0);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 0.00 0.00\nD 10.00 0.00\nM 20.00 0.00\nD 30.00 0.00\n");
}

TEST_F(PenTest, HugeValuesAreClampedNotWrapped) {
  clip(0, 0, 1000, 1000);
  qqmove(ctx, -1e300, 500);
  qqdraw(ctx, 1e300, 500);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 0.00 500.00\nD 1000.00 500.00\n");
}

TEST_F(PenTest, LongDashedLineOutsideTheClipDoesNotHang) {
  const int pattern[2] = {1, 1};
  myline(pattern, 2);
  clip(0, 0, 100, 100);
  qqmove(ctx, -1e14, 50);
  qqdraw(ctx, 1e14, 50);
  qqflsh(ctx);
  const int draws = count(2);
  EXPECT_GE(draws, 49);  // dashes of 1 with gaps of 1 across the 100 visible units
  EXPECT_LE(draws, 51);
}

TEST_F(PenTest, PageFrame) {
  pagera();
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(),
            "M 0.00 0.00\nD 0.00 2099.00\nD 2969.00 2099.00\nD 2969.00 0.00\nD 0.00 0.00\n");
}

TEST_F(PenTest, PublicLineFollowsThePageOrigin) {
  pagorg("BOTT");
  line(0, 0, 100, 100);
  qqflsh(ctx);
  EXPECT_EQ(recorded_text(), "M 0.00 2099.00\nD 100.00 1999.00\n");
}

TEST_F(PenTest, ColourChangeFlushesFirst) {
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 10, 0);
  qqsclr(ctx, 5);
  qqdraw(ctx, 20, 0);
  qqflsh(ctx);
  // The colour ends the polyline: the next draw starts a new one.
  EXPECT_EQ(recorded_text(), "M 0.00 0.00\nD 10.00 0.00\nC 5\nM 20.00 0.00\n");
}

// qqdrwn hands a run of points to the pen at once: whatever the pen does
// with them (dashes, offsets, a 2-D transformation, clipping, thick lines,
// the flush at 100 points, non-finite points), it draws what one qqdraw
// per point draws, and leaves the pen where they leave it.
TEST_F(PenTest, RunOfPointsDrawsWhatSingleDrawsDraw) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    void (*setup)(PlotContext* ctx);
    bool lift_first;  // the pen was lifted by a non-finite point before the run
  };
  const Case cases[] = {
      {"solid", [](PlotContext*) {}, false},
      {"origin", [](PlotContext* c) { c->core.nxorg = 7, c->core.nyorg = -3; }, false},
      {"after a non-finite point", [](PlotContext*) {}, true},
      {"clipped", [](PlotContext* c) { c->draw.nclpwn[0] = 120, c->draw.nclpwn[2] = 900; }, false},
      {"dashed",
       [](PlotContext*) {
         const int pattern[2] = {13, 7};
         myline(pattern, 2);
       },
       false},
      {"offset", [](PlotContext* c) { c->draw.xsegof = 3.0; }, false},
      {"transformed",
       [](PlotContext* c) {
         const double m[6] = {0.8, -0.6, 50, 0.6, 0.8, 20};
         std::copy(m, m + 6, c->draw.xtrfmt);
         c->draw.ntrfon = 1;
       },
       false},
      {"thick", [](PlotContext*) { linwid(9); }, false},
  };
  // 250 points: two flushes of the buffer inside the run, non-finite
  // points in the middle, at a flush and at the end.
  std::vector<double> x, y;
  for (int i = 0; i < 250; ++i) {
    x.push_back(100.0 + 3.1 * i);
    y.push_back(500.0 + 200.0 * std::sin(i * 0.07));
  }
  y[40] = nan;
  x[41] = inf;
  y[98] = -inf;
  x[249] = nan;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&](bool run) {
      tlvfin();
      start_plot();
      c.setup(ctx);
      return output_of([&] {
        qqmove(ctx, 90, 480);
        if (c.lift_first) qqdraw(ctx, nan, 0);
        if (run) {
          qqdrwn(ctx, x.data(), y.data(), static_cast<int>(x.size()));
        } else {
          for (size_t i = 0; i < x.size(); ++i) qqdraw(ctx, x[i], y[i]);
        }
        // The pen goes on from where the run left it.
        qqdraw(ctx, 950, 300);
      });
    };
    const std::string single = draw(false);
    const double cur[2] = {ctx->draw.xcurpt[0], ctx->draw.xcurpt[1]};
    const std::string run = draw(true);
    EXPECT_GT(single.size(), 1000u);
    EXPECT_EQ(run, single);
    EXPECT_EQ(ctx->draw.xcurpt[0], cur[0]);
    EXPECT_EQ(ctx->draw.xcurpt[1], cur[1]);
  }
  // No points: nothing drawn.
  EXPECT_EQ(output_of([&] { qqdrwn(ctx, x.data(), y.data(), 0); }), "");
}

TEST_F(PenTest, Helpers) {
  EXPECT_DOUBLE_EQ(qqatan(1, 0), 1.570796);
  EXPECT_DOUBLE_EQ(qqatan(-1, 1e-7), -1.570796);
  EXPECT_DOUBLE_EQ(qqatan(1, 1), std::atan2(1.0, 1.0));
  EXPECT_DOUBLE_EQ(qqxaty(0, 0, 10, 10, 5), 5);
  EXPECT_DOUBLE_EQ(qqxaty(3, 1, 7, 1, 9), 3);
  EXPECT_DOUBLE_EQ(qqyatx(0, 0, 10, 20, 5), 10);
  EXPECT_EQ(qqclpt(ctx, 2969.0005, 0), 0);
  EXPECT_EQ(qqclpt(ctx, 2969.01, 0), 1);
}

}  // namespace
}  // namespace talvek
