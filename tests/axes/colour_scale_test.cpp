// The colour scale: value-to-colour tables on linear, descending and
// logarithmic scales with the under and over colours and values that are
// not numbers; colray and nzposn against the mapping; the coloured cells
// and rectangles of colour plots with their point check; cell sizes and
// autres; the exchange of axis settings.
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ColourScaleTest : public test::RecordingTest {
 protected:
  int lo() const { return ctx->draw.nclrlo; }
  int hi() const { return ctx->draw.nclrhi; }
  // An axis system 0..10 x 0..10 with the colour scale za..ze.
  void scale(double za, double ze, double zor, double zstp) {
    axspos(600, 1300);
    ax3len(1001, 1001, 1001);
    graf3(0, 10, 0, 2, 0, 10, 0, 2, za, ze, zor, zstp);
    ASSERT_EQ(ctx->core.nlevel, 3);
  }
};

struct Case {
  double z;
  int colour;  // -1 under colour, -2 over colour
};

void check_table(int under, int over, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const int want = c.colour == -1 ? under : c.colour == -2 ? over : c.colour;
    EXPECT_EQ(nzposn(c.z), want) << "z = " << c.z;
  }
}

TEST_F(ColourScaleTest, LinearTableWithUnderAndOverColours) {
  scale(0, 1, 0, 0.25);
  ASSERT_EQ(ctx->draw.nclrn1, 1);
  ASSERT_EQ(ctx->draw.nclrn2, 254);
  EXPECT_EQ(lo(), 0);
  EXPECT_EQ(hi(), 255);
  EXPECT_DOUBLE_EQ(ctx->axes.xzfac, 254.0);
  check_table(lo(), hi(),
              {{0.0, 1},
               {1.0, 254},
               {0.5, 128},  // trunc(0.5 * 254 + 1)
               {0.25, 64},
               {0.999, 254},
               {1.0 / 254, 2},
               {-0.1, -1},
               {1.1, -2},
               {-kInf, -1},
               {kInf, -2},
               {kNaN, -1}});
}

TEST_F(ColourScaleTest, DescendingScaleExchangesUnderAndOver) {
  scale(1, 0, 1, -0.25);
  check_table(lo(), hi(),
              {{1.0, 1}, {0.0, 254}, {0.5, 128}, {-0.1, -2}, {1.1, -1}, {kInf, -1}, {-kInf, -2}, {kNaN, -1}});
}

TEST_F(ColourScaleTest, LogarithmicScale) {
  axsscl("LOG", "Z");
  scale(0, 2, 0, 1);  // 1 .. 100
  EXPECT_DOUBLE_EQ(ctx->axes.xvalrg[2][0], 1.0);
  EXPECT_DOUBLE_EQ(ctx->axes.xvalrg[2][1], 100.0);
  check_table(lo(), hi(),
              {{1.0, 1},
               {100.0, 254},
               {10.0, 128},
               {0.5, -1},
               {0.0, -1},   // non-positive values are below every positive range
               {-5.0, -1},
               {1000.0, -2},
               {kNaN, -1}});
}

TEST_F(ColourScaleTest, AutomaticLogarithmicScaleUsesTheDataRange) {
  axsscl("LOG", "Z");
  const double z[2] = {0.5, 200.0};
  setscl(z, 2, "Z");
  scale(-99, -99, -99, -99);  // replaced by the automatic scaling
  EXPECT_DOUBLE_EQ(ctx->axes.xvalrg[2][0], 0.5);
  EXPECT_DOUBLE_EQ(ctx->axes.xvalrg[2][1], 200.0);
  EXPECT_EQ(nzposn(0.5), 1);
  EXPECT_EQ(nzposn(200.0), 254);
  EXPECT_EQ(nzposn(0.49), lo());
}

TEST_F(ColourScaleTest, ColourRangeOfColran) {
  colran(10, 19);
  scale(0, 10, 0, 2);
  EXPECT_DOUBLE_EQ(ctx->axes.xzfac, 1.0);
  check_table(lo(), hi(), {{0.0, 10}, {0.99, 10}, {1.0, 11}, {9.5, 19}, {10.0, 19}, {10.5, -2}});
  endgrf();
  colran(50, 50);
  scale(0, 10, 0, 2);
  check_table(lo(), hi(), {{0.0, 50}, {5.0, 50}, {10.0, 50}, {-1.0, -1}});
}

TEST_F(ColourScaleTest, DegenerateScalesStayInTheColourRange) {
  // Scales that graf3 refuses can still be set by colour plots: an empty
  // range maps onto the first colour, a range that is not a number never
  // reaches an integer conversion.
  scale(0, 1, 0, 0.5);
  qqzscl(ctx, 3.0, 3.0);
  EXPECT_EQ(ctx->axes.xzfac, 0.0);
  EXPECT_EQ(qqzclr(ctx, 3.0), 1);
  EXPECT_EQ(qqzclr(ctx, 2.0), hi());  // equal limits count as a descending scale
  qqzscl(ctx, kNaN, 1.0);
  EXPECT_EQ(ctx->axes.xzfac, 0.0);
  for (double z : {0.0, 1.0, kNaN, kInf, 1e308}) {
    const int c = qqzclr(ctx, z);
    EXPECT_TRUE(c == lo() || c == hi() || (c >= 1 && c <= 254)) << z;
  }
  // A scale far below the smallest double: 10^zmin is 0, and log10(0) is
  // not taken.
  ctx->axes.axis[2].lent.nlog = 1;
  qqzscl(ctx, -400.0, 1.0);
  EXPECT_EQ(qqzclr(ctx, 0.0), lo());
  EXPECT_EQ(qqzclr(ctx, 10.0), 254);
}

TEST_F(ColourScaleTest, ColrayAgreesWithNzposn) {
  scale(-3, 7, -3, 1);
  std::vector<double> z;
  for (int i = -40; i <= 120; ++i) z.push_back(i / 10.0 - 0.003 * i);
  z.push_back(kNaN);
  z.push_back(kInf);
  std::vector<int> colours(z.size(), -7);
  colray(z.data(), colours.data(), static_cast<int>(z.size()));
  for (size_t i = 0; i < z.size(); ++i) EXPECT_EQ(colours[i], nzposn(z[i])) << z[i];
  // n <= 0 writes nothing.
  colours.assign(3, -7);
  colray(z.data(), colours.data(), 0);
  colray(z.data(), colours.data(), -5);
  EXPECT_EQ(colours, std::vector<int>(3, -7));
}

TEST_F(ColourScaleTest, NzposnRoundTripThroughTheBins) {
  // Each colour k owns the bin [zmin + (k - n1) / f, zmin + (k - n1 + 1) / f):
  // the value at the centre of a bin gives its colour back, and the colours
  // of increasing values never decrease.
  scale(-50, 150, -50, 50);
  const double f = ctx->axes.xzfac;
  for (int k = 1; k <= 254; ++k) {
    const double centre = -50 + (k - 1 + 0.5) / f;
    EXPECT_EQ(nzposn(centre), k);
  }
  int last = 0;
  for (int i = 0; i <= 2000; ++i) {
    const int c = nzposn(-50 + i * 0.1);
    EXPECT_GE(c, last);
    last = c;
  }
  EXPECT_EQ(last, 254);
}

TEST_F(ColourScaleTest, ConversionsNeedLevelThree) {
  int colours[2] = {-7, -7};
  const double z[2] = {0.0, 1.0};
  capture();
  EXPECT_EQ(nzposn(0.5), 0);
  colray(z, colours, 2);
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(nzposn(0.5), 0);
  endgrf();
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in nzposn!   ( 1)\n"
            " <<<< Warning 3: Incorrect level in colray!   ( 1)\n"
            " <<<< Warning 3: Incorrect level in nzposn!   ( 2)\n");
  EXPECT_EQ(colours[0], -7);
}

TEST_F(ColourScaleTest, Graf3RefusesBadZScalings) {
  axspos(600, 1300);
  ax3len(1001, 1001, 1001);
  capture();
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 5, 5, 5, 1);
  EXPECT_EQ(getlev(), 1);
  graf3(0, 10, 0, 2, 0, 10, 0, 2, kNaN, 1, 0, 1);
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, kInf, 0, 1);
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, 1, 0, 0);
  EXPECT_EQ(getlev(), 1);
  // Automatic logarithmic scaling of data without positive values.
  axsscl("LOG", "Z");
  const double z[2] = {-1.0, 0.0};
  setscl(z, 2, "Z");
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, 0, 0, 0);
  EXPECT_EQ(getlev(), 3);
  endgrf();
  const std::string out = captured();
  EXPECT_EQ(out,
            " <<<< Warning 10: Begin and end of scaling are equal in graf3!\n"
            " <<<< Warning 50: Incorrect sign for step in graf3!\n"
            " <<<< Warning 10: Begin and end of scaling are equal in graf3!\n"
            " <<<< Warning 10: Begin and end of scaling are equal in graf3!\n"
            " <<<< Warning 9: Step equal zero in graf3!\n"
            " <<<< Warning 23: Non positive minimum for log scaling (set to 0.1) in graf3!\n"
            " <<<< Warning 24: Non positive maximum for log scaling (set to 1.0) in graf3!\n");
}

TEST_F(ColourScaleTest, RefusedXYScalingLeavesNoBar) {
  axspos(600, 1300);
  ax3len(1001, 1001, 1001);
  capture();
  graf3(1, 1, 1, 1, 0, 10, 0, 2, 0, 1, 0, 0.5);
  EXPECT_EQ(captured(),
            " <<<< Warning 10: Begin and end of scaling are equal in graf3!\n"
            " <<<< Warning 50: Incorrect sign for step in graf3!\n");
  EXPECT_EQ(getlev(), 1);
  EXPECT_EQ(ctx->axes.ncbar, 0);
}

// ---- Cells and rectangles --------------------------------------------------

class ColourCellTest : public ColourScaleTest {
 protected:
  void SetUp() override {
    ColourScaleTest::SetUp();
    test::install_filling_recorder(ctx);
    scale(0, 1, 0, 0.25);
    test::recorded_rects().clear();
  }
};

TEST_F(ColourCellTest, CellCentredAtThePoint) {
  double xp = 0, yp = 0;
  qqpos2(ctx, 4.0, 6.0, &xp, &yp);
  qqzrec(ctx, 4.0, 6.0, 0.5, 20, 10);
  ASSERT_EQ(test::recorded_rects().size(), 1u);
  const test::RecordedRect& r = test::recorded_rects()[0];
  EXPECT_DOUBLE_EQ(r.x1, xp - 10);
  EXPECT_DOUBLE_EQ(r.x2, xp + 10);
  EXPECT_DOUBLE_EQ(r.y1, yp - 5);
  EXPECT_DOUBLE_EQ(r.y2, yp + 5);
  EXPECT_EQ(r.colour, 128);
}

TEST_F(ColourCellTest, PointsOutsideTheScalingAreReported) {
  capture();
  EXPECT_EQ(qqchxy(ctx, 11.0, 5.0), 1);
  EXPECT_EQ(qqchxy(ctx, 5.0, -1.0), 2);
  EXPECT_EQ(qqchxy(ctx, 5.0, 5.0), 0);
  qqzrec(ctx, -0.5, 5.0, 0.5, 20, 20);
  nochek();
  EXPECT_EQ(qqchxy(ctx, 11.0, 5.0), 1);
  EXPECT_EQ(captured(),
            " <<<< (  1.1000e+01 /  5.0000e+00) out of axis scaling in graf3!\n"
            " <<<< (  5.0000e+00 / -1.0000e+00) out of axis scaling in graf3!\n"
            " <<<< ( -5.0000e-01 /  5.0000e+00) out of axis scaling in graf3!\n");
  EXPECT_EQ(ctx->core.nrange, 3);
  EXPECT_TRUE(test::recorded_rects().empty());
}

TEST_F(ColourCellTest, ValuesThatAreNotNumbers) {
  // With NaN checking the points and values are counted and not drawn.
  nancrv("ON");
  capture();
  EXPECT_EQ(qqchxy(ctx, kNaN, 5.0), 1);
  EXPECT_EQ(qqchxy(ctx, 5.0, kNaN), 2);
  qqzrec(ctx, kNaN, 5.0, 0.5, 20, 20);
  qqzbox(ctx, 1, 1, 2, 2, kNaN);
  EXPECT_EQ(ctx->core.nnan, 4);
  // Without it a point that is not a number passes the range test but has
  // no plot position, and a value that is not a number takes the under
  // colour.
  nancrv("OFF");
  qqzrec(ctx, kNaN, 5.0, 0.5, 20, 20);
  qqzrec(ctx, 5.0, kNaN, 0.5, 20, 20);
  EXPECT_TRUE(test::recorded_rects().empty());
  qqzbox(ctx, 1, 1, 2, 2, kNaN);
  qqzrec(ctx, 5.0, 5.0, kNaN, 20, 20);
  EXPECT_EQ(captured(), "");
  ASSERT_EQ(test::recorded_rects().size(), 2u);
  EXPECT_EQ(test::recorded_rects()[0].colour, lo());
  EXPECT_EQ(test::recorded_rects()[1].colour, lo());
}

TEST_F(ColourCellTest, NobgdLeavesUnderRangeCellsOut) {
  nobgd();
  qqzrec(ctx, 5.0, 5.0, -0.5, 20, 20);
  qqzbox(ctx, 1, 1, 2, 2, -0.5);
  EXPECT_TRUE(test::recorded_rects().empty());
  qqzrec(ctx, 5.0, 5.0, 1.5, 20, 20);  // the over colour is drawn
  ASSERT_EQ(test::recorded_rects().size(), 1u);
  EXPECT_EQ(test::recorded_rects()[0].colour, hi());
}

TEST_F(ColourCellTest, PixelModeOnPixelOutputs) {
  ctx->plots.ncrvmd = 2;
  qqzrec(ctx, 5.0, 5.0, 0.5, 20, 20);  // VAZAZO: a cell
  ctx->core.ndev = 601;
  qqzrec(ctx, 5.0, 5.0, 0.5, 20, 20);  // a raster picture: one pixel
  ctx->core.ndev = 201;
  ASSERT_EQ(test::recorded_rects().size(), 2u);
  const test::RecordedRect& cell = test::recorded_rects()[0];
  const test::RecordedRect& pixel = test::recorded_rects()[1];
  EXPECT_DOUBLE_EQ(cell.x2 - cell.x1, 20.0);
  EXPECT_DOUBLE_EQ(pixel.x1, pixel.x2);
  EXPECT_DOUBLE_EQ(pixel.y1, pixel.y2);
  EXPECT_DOUBLE_EQ(pixel.x1, (cell.x1 + cell.x2) / 2);
}

TEST_F(ColourCellTest, BoxesInUserCoordinates) {
  // Corners in any order; 0..10 over 1001 units is 100 units per user unit.
  qqzbox(ctx, 4.0, 6.0, 2.0, 1.0, 0.25);
  ASSERT_EQ(test::recorded_rects().size(), 1u);
  const test::RecordedRect& r = test::recorded_rects()[0];
  EXPECT_DOUBLE_EQ(r.x1, 600 + 200);
  EXPECT_DOUBLE_EQ(r.x2, 600 + 400);
  EXPECT_DOUBLE_EQ(r.y1, 1300 - 600);
  EXPECT_DOUBLE_EQ(r.y2, 1300 - 100);
  EXPECT_EQ(r.colour, 64);
  // Huge corners are clipped by the rectangle fill, not converted.
  qqzbox(ctx, -1e300, -1e300, 1e300, 1e300, 0.5);
  EXPECT_EQ(test::recorded_rects().size(), 2u);
}

TEST_F(ColourCellTest, BoxesOnLogarithmicAxes) {
  endgrf();
  axsscl("LOG", "XY");
  scale(0, 1, 0, 0.25);  // X and Y 1 .. 10^10
  test::recorded_rects().clear();
  qqzbox(ctx, 10.0, 10.0, 100.0, 1000.0, 0.5);
  ASSERT_EQ(test::recorded_rects().size(), 1u);
  const test::RecordedRect& r = test::recorded_rects()[0];
  EXPECT_DOUBLE_EQ(r.x1, 600 + 100);
  EXPECT_DOUBLE_EQ(r.x2, 600 + 200);
  EXPECT_DOUBLE_EQ(r.y1, 1300 - 300);
  EXPECT_DOUBLE_EQ(r.y2, 1300 - 100);
  // Corners <= 0 have no place on a logarithmic axis.
  qqzbox(ctx, 0.0, 10.0, 100.0, 1000.0, 0.5);
  qqzbox(ctx, 10.0, -1.0, 100.0, 1000.0, 0.5);
  EXPECT_EQ(test::recorded_rects().size(), 1u);
}

// ---- Cell sizes and autres --------------------------------------------------

TEST_F(ColourScaleTest, CellSizes) {
  const struct {
    int n, m, npx, npy, sx, sy;
  } cases[] = {
      {11, 11, 1001, 1001, 100, 100},  // (1001 - 1) / 10 exactly
      {11, 21, 1000, 1000, 100, 50},   // ceil(999 / 10), ceil(999 / 20)
      {3, 3, 2, 2, 1, 1},              // never below 1
      {10000, 2, 500, 7000, 1, 6999},
  };
  for (const auto& c : cases) {
    int sx = 0, sy = 0;
    ctx->core.ndev = 80;  // a screen: cells meet
    qqpxst(ctx, &sx, &sy, c.n, c.m, c.npx, c.npy);
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
    ctx->core.ndev = 201;  // files: neighbouring cells overlap by a unit
    qqpxst(ctx, &sx, &sy, c.n, c.m, c.npx, c.npy);
    EXPECT_EQ(sx, c.sx + 1);
    EXPECT_EQ(sy, c.sy + 1);
  }
}

TEST_F(ColourScaleTest, AutresModesAndChecks) {
  const struct {
    int nx, ny, mode;
  } modes[] = {{0, 0, 2}, {10, 20, 1}, {-10, -20, 3}, {-10, 20, 4}, {10, -20, 5}};
  for (const auto& m : modes) {
    autres(m.nx, m.ny);
    EXPECT_EQ(ctx->axes.nautrs, m.mode) << m.nx << " " << m.ny;
  }
  EXPECT_EQ(ctx->axes.nautnc[0], 10);
  EXPECT_EQ(ctx->axes.nautnc[1], 20);
  capture();
  autres(1, 5);
  autres(5, -10001);
  autres(INT_MIN, 5);
  autres(0, 7);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in autres!   ( 1)\n"
            " <<<< Warning 2: Incorrect parameter in autres!   ( -10001)\n"
            " <<<< Warning 2: Incorrect parameter in autres!   ( -2147483648)\n"
            " <<<< Warning 2: Incorrect parameter in autres!   ( 0)\n");
  EXPECT_EQ(ctx->axes.nautrs, 5);
  EXPECT_EQ(ctx->axes.nautnc[0], 10);
}

TEST_F(ColourScaleTest, AutresSetsTheCellSizesOfTheAxisSystem) {
  autres(11, 21);
  const int32_t before[2] = {ctx->axes.nres[0], ctx->axes.nres[1]};
  // Outside an axis system only the counts are stored; graf3 computes the
  // sizes from them.
  scale(0, 1, 0, 0.5);
  EXPECT_NE(before[0], 101);
  EXPECT_EQ(ctx->axes.nres[0], 101);  // ceil(1000 / 10) + 1
  EXPECT_EQ(ctx->axes.nres[1], 51);
  autres(-6, -3);
  EXPECT_EQ(ctx->axes.nres[0], 201);
  EXPECT_EQ(ctx->axes.nres[1], 501);
  int nx = 0, ny = 0;
  getres(&nx, &ny);
  EXPECT_EQ(nx, 201);
  // setres gives explicit sizes again.
  setres(7, 8);
  EXPECT_EQ(ctx->axes.nautrs, 0);
}

// ---- Axis exchange -------------------------------------------------------------

TEST_F(ColourScaleTest, AxisExchangeTwiceRestoresEverything) {
  labels("EXP", "Z");
  labdig(3, "Z");
  ticks(5, "Z");
  mylab("a", 1, "Z");
  mylab("b", 3, "Z");
  mylab("x", 1, "X");
  axclrs(77, "TICK", "Z");
  labtyp("VERT", "Y");
  AxisArea saved;
  std::memcpy(&saved, &ctx->axes, sizeof saved);
  qqswax(ctx, 1, 3);
  const AxisArea& a = ctx->axes;
  EXPECT_EQ(a.axis[0].lent.nlabtp, kLabExp);
  EXPECT_EQ(a.axis[2].lent.nlabtp, kLabFloa);
  EXPECT_EQ(a.axis[0].lent.nlabdg, 3);
  EXPECT_EQ(a.axis[0].lent.nticks, 5);
  EXPECT_EQ(a.axis[0].lent.nmylab, 3);
  EXPECT_EQ(a.axis[2].lent.nmylab, 1);
  EXPECT_STREQ(a.axis[0].lent.cmylab[0], "a");
  EXPECT_STREQ(a.axis[0].lent.cmylab[2], "b");
  EXPECT_STREQ(a.axis[2].lent.cmylab[0], "x");
  EXPECT_STREQ(a.axis[2].lent.cmylab[2], "");
  EXPECT_EQ(a.axis[0].lent.naxclr[1], 77);
  EXPECT_EQ(a.axis[1].lent.nlabor, 1);  // Y is not part of the exchange
  qqswax(ctx, 1, 3);
  EXPECT_EQ(std::memcmp(&saved, &ctx->axes, sizeof saved), 0);
  // Pairs that are not two different axes change nothing.
  for (const auto& p : {std::pair{1, 1}, std::pair{0, 2}, std::pair{2, 4}, std::pair{-1, 3}}) {
    qqswax(ctx, p.first, p.second);
    EXPECT_EQ(std::memcmp(&saved, &ctx->axes, sizeof saved), 0);
  }
}

}  // namespace
}  // namespace talvek
