// Legends: the text buffer and its size, the entries recorded by curves and
// bars or defined by legpat, the layout, size and position, the warnings,
// and a golden page with a legend of lines, symbols and patterns.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "axes/legend.h"
#include "core/constants.h"
#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

const double kX[] = {0, 1, 2};
const double kY[] = {0, 1, 0};

class LegendTest : public test::RecordingTest {
 protected:
  char buf[3 * 20 + 1] = {};
  void axes() {
    axspos(500, 1500);
    axslen(1001, 801);
    graf(-1, 3, -1, 1, -1, 2, -1, 1);
    qqflsh(ctx);
    recorded().clear();
  }
  void three_curves() {
    chncrv("BOTH");
    curve(kX, kY, 3);
    incmrk(1);
    curve(kX, kY, 3);
    incmrk(0);
    shdpat(5);
    bars(kX, kY, kY, 3);
  }
  void three_lines() {
    legini(buf, 3, 20);
    leglin(buf, "first", 1);
    leglin(buf, "second", 2);
    leglin(buf, "third", 3);
  }
  // Bounding box of everything drawn since the last clear.
  void box(double* x1, double* y1, double* x2, double* y2) {
    qqflsh(ctx);
    *x1 = *y1 = 1e9;
    *x2 = *y2 = -1e9;
    for (const auto& r : recorded()) {
      if (r.op != 2 && r.op != 3) continue;
      *x1 = std::min(*x1, r.u);
      *y1 = std::min(*y1, r.v);
      *x2 = std::max(*x2, r.u);
      *y2 = std::max(*y2, r.v);
    }
  }
};

TEST_F(LegendTest, CurvesRecordTheirAttributes) {
  axes();
  three_curves();
  const LegendArea& g = ctx->legend;
  EXPECT_EQ(g.nlgncv, 2);
  // The curve entries: 1 a line, 2 a line with symbols; the first bars call
  // records entry 1 again, with its pattern.
  EXPECT_EQ(g.nlgept[0], 5);
  EXPECT_EQ(g.nlgelt[1], 1);
  EXPECT_EQ(g.nlgesy[1], 0);
  EXPECT_EQ(g.nlgesy[0], -1);
  EXPECT_EQ(g.nlgept[1], -1);
}

TEST_F(LegendTest, LineSymbolAndPatternSamples) {
  axes();
  chncrv("BOTH");
  curve(kX, kY, 3);  // entry 1: a line
  incmrk(-1);
  marker(3);
  curve(kX, kY, 3);  // entry 2: symbols only
  incmrk(0);
  ctx->legend.nlgncv = 3;
  three_lines();
  legpat(-1, 1, -1, -1, 16, 3);  // entry 3 by legpat: a pattern
  // legpat makes every line need a definition.
  capture();
  legend(buf, 7);
  EXPECT_NE(captured().find("Warning 149: Undefined legend line in legend!   ( 1)"), std::string::npos);
  recorded().clear();
  legpat(0, 1, -1, -1, -1, 1);
  legpat(-1, 1, 3, -1, -1, 2);
  capture();
  legend(buf, 7);
  EXPECT_EQ(captured(), "");
  qqflsh(ctx);
  EXPECT_FALSE(recorded().empty());
  EXPECT_EQ(ctx->core.nnoflp, 0);
}

TEST_F(LegendTest, PositionSevenLiesInsideTheUpperRightCorner) {
  axes();
  three_curves();
  ctx->legend.nlgncv = 3;
  three_lines();
  const int nx = nxlegn(buf), ny = nylegn(buf);
  EXPECT_GT(nx, 0);
  EXPECT_GT(ny, 0);
  recorded().clear();
  legend(buf, 7);
  double x1, y1, x2, y2;
  box(&x1, &y1, &x2, &y2);
  const int h = ctx->text.nheigh;
  const int m = h / 2;
  // The frame of thickness 1 (the axis system's) is the outline of the box
  // inside the legend's size.
  EXPECT_EQ(x1, ctx->axes.naxcrn[0] - m - nx + 2);
  EXPECT_EQ(y1, ctx->axes.naxcrn[1] + m);
  EXPECT_EQ(x2 - x1, nx - 3);
  EXPECT_EQ(y2 - y1, ny - 3);
}

TEST_F(LegendTest, SizeOfTheLayouts) {
  axes();
  ctx->legend.nlgncv = 3;
  frame(0);
  three_lines();
  legtit(" ");
  const int h = ctx->text.nheigh;
  const int marg = static_cast<int>(0.5 * ctx->draw.xlinsp * h);
  const int step = static_cast<int>(h * ctx->draw.xlinsp);
  const int samp = 4 * h;
  const int w1 = nlmess("first"), w2 = nlmess("second"), w3 = nlmess("third");
  EXPECT_EQ(nxlegn(buf), std::max({w1, w2, w3}) + h + samp + 2 * marg);
  EXPECT_EQ(nylegn(buf), 2 * step + h + 2 * marg);
  tlvfin();
  start_plot();
  legtyp("HORI");
  axes();
  ctx->legend.nlgncv = 3;
  frame(0);
  three_lines();
  legtit(" ");
  EXPECT_EQ(nxlegn(buf), w1 + w2 + w3 + 2 * 2 * h + 3 * (h + samp) + 2 * marg);
  EXPECT_EQ(nylegn(buf), h + 2 * marg);
}

TEST_F(LegendTest, SelectingNoLinesLeavesFrameAndTitle) {
  axes();
  three_lines();
  ctx->legend.nlgncv = 3;
  legsel(nullptr, 0);
  frame(0);
  const int h = ctx->text.nheigh;
  const int marg = static_cast<int>(0.5 * ctx->draw.xlinsp * h);
  EXPECT_EQ(nxlegn(buf), nlmess("Legende") + 2 * marg);
  EXPECT_EQ(nylegn(buf), static_cast<int>(ctx->draw.xlinsp * 1.5 * h) + 2 * marg);
  const int sel[] = {2, 7};
  capture();
  legsel(sel, 2);
  legend(buf, 3);
  EXPECT_NE(captured().find("Warning 149: Undefined legend line by legsel in legend!   ( 7)"),
            std::string::npos);
}

TEST_F(LegendTest, MixedLinesAndSampleLength) {
  axes();
  three_lines();
  ctx->legend.nlgncv = 3;
  frame(0);
  legtit(" ");
  const int before = nylegn(buf);
  mixleg();
  leglin(buf, "one/two", 2);
  const int h = ctx->text.nheigh;
  EXPECT_EQ(nylegn(buf), before + static_cast<int>(h * ctx->draw.xlinsp));
  // PATT 0: no samples, texts start dist after the corner.
  legval(0, "PATT");
  recorded().clear();
  legend(buf, 8);
  qqflsh(ctx);
  EXPECT_FALSE(recorded().empty());
  // A negative margin is an absolute length.
  legval(-7, "MARG");
  const int w = nxlegn(buf);
  legval(-17, "MARG");
  EXPECT_EQ(nxlegn(buf), w + 20);
}

TEST_F(LegendTest, HugeFactorsStayInRange) {
  axes();
  legtyp("HORI");
  three_lines();
  ctx->legend.nlgncv = 3;
  for (const char* key : {"PATT", "MARG", "LINE", "SYMB", "HSPA", "DIST"}) legval(1e300, key);
  linesp(1e300);
  EXPECT_GT(nxlegn(buf), 0);
  EXPECT_GT(nylegn(buf), 0);
  legend(buf, 7);
  legval(-1e300, "MARG");
  legend(buf, 1);
}

TEST_F(LegendTest, HugeSpacingsAndFramesStayInRange) {
  axes();
  three_lines();
  ctx->legend.nlgncv = 3;
  // Any frame thickness is taken, as the geometry limit beyond it; the
  // legend's size holds the frame on both sides (each as long as the
  // legend's lengths may be: 10^6 plot units).
  frame(INT32_MAX);
  EXPECT_EQ(ctx->axes.nframe, kGeomLimit);
  EXPECT_GE(nxlegn(buf), 2000000);
  EXPECT_GE(nylegn(buf), 2000000);
  legend(buf, 3);
  frame(1);
  // Character spacings that make the texts longer than any page.
  for (double spacing : {1e19, 3e9, -3e9}) {
    chaspc(spacing);
    const int w = nxlegn(buf);
    if (spacing > 0) {
      EXPECT_GT(w, 0) << spacing;
    }
    legend(buf, 3);
    legtit("a title that is long");
    legend(buf, 7);
  }
  chaspc(0);
  for (double factor : {1e19, 3e9}) {
    fixspc(factor);
    EXPECT_GT(nxlegn(buf), 0) << factor;
    legend(buf, 5);
  }
}

TEST_F(LegendTest, WarningsOfTheLegendRoutines) {
  axes();
  capture();
  leglin(buf, "x", 1);
  legend(buf, 1);
  legtit("T");
  EXPECT_EQ(nxlegn(buf), 0);
  std::string out = captured();
  EXPECT_NE(out.find("Warning 15: No call to legini before in leglin!"), std::string::npos);
  EXPECT_NE(out.find("Warning 15: No call to legini before in legend!"), std::string::npos);
  EXPECT_NE(out.find("Warning 15: No call to legini before in legtit!"), std::string::npos);
  EXPECT_NE(out.find("Warning 15: No call to legini before in nxlegn!"), std::string::npos);
  three_lines();
  capture();
  leglin(buf, "a text that is longer than twenty", 2);
  leglin(buf, "x", 4);
  legend(buf, 11);
  legtyp("TABL");
  legini(buf, 81, 10);
  out = captured();
  EXPECT_NE(out.find("Warning 16: Too long string for legend line in leglin!"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in leglin!   ( 4)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in legend!   ( 11)"), std::string::npos);
  EXPECT_NE(out.find("Warning 182: legtyp must be called before legini in legtyp!"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in legini!   ( 81)"), std::string::npos);
  // The refused legini leaves no legend behind.
  EXPECT_EQ(ctx->legend.nlgini, 0);
  three_lines();
  capture();
  legend(buf, 7);
  EXPECT_NE(captured().find("Warning 42: More legend lines than calls to curve in legend!   ( 3)"),
            std::string::npos);
}

TEST_F(LegendTest, TheBufferHoldsItsLines) {
  axes();
  three_lines();
  // Line i occupies nmaxln characters padded with blanks, no terminators.
  EXPECT_EQ(std::string(buf, 60), std::string("first") + std::string(15, ' ') + "second" +
                                      std::string(14, ' ') + "third" + std::string(15, ' '));
  legini(buf, 3, 20);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], ' ');
  EXPECT_EQ(buf[59], ' ');
}

TEST_F(LegendTest, ABufferShorterThanItsLinesIsRefused) {
  axes();
  // A buffer of 2 x 10 bytes offered for a legend of 3 x 20.
  std::vector<char> small(21, 'q');
  qqlgbf(20);
  capture();
  legini(small.data(), 3, 20);
  EXPECT_NE(captured().find("Warning 17: Not enough store for the legend buffer in legini!   ( 20)"), std::string::npos);
  EXPECT_EQ(small[0], 'q');
  EXPECT_EQ(ctx->legend.nlgini, 0);
  // A legend set up for a larger buffer than the one passed later.
  qqlgbf(-1);
  three_lines();
  for (auto routine : {0, 1, 2, 3}) {
    qqlgbf(20);
    capture();
    switch (routine) {
      case 0: leglin(small.data(), "x", 3); break;
      case 1: legend(small.data(), 7); break;
      case 2: EXPECT_EQ(nxlegn(small.data()), 0); break;
      default: EXPECT_EQ(nylegn(small.data()), 0); break;
    }
    EXPECT_NE(captured().find("Warning 17: Not enough store for the legend buffer"), std::string::npos) << routine;
    qqlgbf(-1);
  }
  EXPECT_EQ(std::string(small.data(), 21), std::string(21, 'q'));
  // No buffer at all.
  capture();
  legend(nullptr, 7);
  EXPECT_NE(captured().find("Warning 17:"), std::string::npos);
}

TEST_F(LegendTest, SettersCheckTheirValues) {
  capture();
  legpos(10, 10);
  legopt(1, 1, 1);
  EXPECT_NE(captured().find("Warning 15: No call to legini before in legpos!"), std::string::npos);
  three_lines();
  capture();
  legopt(-1, 1, 1);
  legval(1, "WIDTH");
  legtbl(0, "VERT");
  legsel(std::vector<int>{1, 0}.data(), 2);
  legpat(8, 1, -1, -1, -1, 1);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in legopt!"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in legval!"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in legtbl!   ( 0)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in legsel!   ( 0)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in legpat!   ( 8)"), std::string::npos);
  EXPECT_EQ(ctx->legend.nlgsln, -1);
  EXPECT_EQ(ctx->legend.nlgpat, 0);
  legpos(100, 200);
  EXPECT_EQ(ctx->legend.nlgaut, 0);
  EXPECT_EQ(ctx->legend.nlgpos[1], 200);
  lfttit();
  EXPECT_EQ(ctx->axes.ntitju, 1);
}

}  // namespace
}  // namespace talvek
