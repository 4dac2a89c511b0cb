// The horizon of hidden lines: segments that the pen flushes while it is
// on are traced column by column and drawn only where they lie outside
// what was drawn before, observed through the recording output.
#include <string>

#include "core/core.h"
#include "core/memory.h"
#include "draw/horizon.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;

class HorizonTest : public test::RecordingTest {
 protected:
  // Starts a surface: an empty horizon that the pen traces into.
  void start(int kind = 1) {
    qqhorz(ctx, 0, 0, 0);
    ctx->draw.nhorz = 1;
    ctx->draw.nhorzk = kind;
  }
  std::string line(double x1, double y1, double x2, double y2) {
    return output_of([&] {
      qqmove(ctx, x1, y1);
      qqdraw(ctx, x2, y2);
    });
  }
};

TEST_F(HorizonTest, FirstLineIsVisibleAndLinesBetweenAreHidden) {
  start();
  EXPECT_EQ(line(100, 400, 300, 400), "M 100.00 400.00\nD 300.00 400.00\n");
  EXPECT_EQ(line(100, 600, 300, 600), "M 100.00 600.00\nD 300.00 600.00\n");
  // Between the two: visible where nothing was drawn, hidden from column
  // 100 to 299 (a segment leaves its last column out of the horizon).
  EXPECT_EQ(line(0, 500, 400, 500), "M 0.00 500.00\nD 99.00 500.00\nM 300.00 500.00\nD 400.00 500.00\n");
  // Exactly along the horizon: hidden; above or below it: visible.
  EXPECT_EQ(line(150, 400, 250, 400), "M 150.00 400.00\nM 250.00 400.00\n");
  EXPECT_EQ(line(150, 300, 250, 300), "M 150.00 300.00\nD 250.00 300.00\n");
  EXPECT_EQ(line(150, 700, 250, 700), "M 150.00 700.00\nD 250.00 700.00\n");
}

TEST_F(HorizonTest, SteepLineBehindAFlatOne) {
  start();
  line(0, 500, 200, 500);
  line(0, 700, 200, 700);
  // A vertical line crosses the band: hidden between 500 and 700.
  EXPECT_EQ(line(100, 300, 100, 900), "M 100.00 300.00\nD 100.00 499.00\nM 100.00 701.00\nD 100.00 900.00\n");
  // A steep line raises each column it leaves to the point where it left
  // it: here column 300 to y = 140 (a step in x after 41 steps in y).
  EXPECT_EQ(line(300, 100, 310, 900), "M 300.00 100.00\nD 310.00 900.00\n");
  EXPECT_EQ(line(290, 140, 300, 140), "M 290.00 140.00\nD 299.00 140.00\nM 300.00 140.00\n");
}

TEST_F(HorizonTest, KindsOfTracing) {
  // 2: the horizon grows, nothing is drawn.
  start(2);
  EXPECT_EQ(line(100, 400, 300, 400), "M 100.00 400.00\n");
  ctx->draw.nhorzk = 1;
  EXPECT_EQ(line(150, 400, 250, 400), "M 150.00 400.00\nM 250.00 400.00\n");
  // 0: drawn by the horizon, which stays as it was.
  ctx->draw.nhorzk = 0;
  EXPECT_EQ(line(100, 500, 300, 500), "M 100.00 500.00\nD 300.00 500.00\n");
  EXPECT_EQ(line(100, 450, 300, 450), "M 100.00 450.00\nD 300.00 450.00\n");
  // A new surface starts from an empty horizon.
  start();
  EXPECT_EQ(line(150, 400, 250, 400), "M 150.00 400.00\nD 250.00 400.00\n");
}

TEST_F(HorizonTest, VisibleSides) {
  start();
  line(100, 500, 300, 500);
  // TOP: nothing below the horizon is visible; BOTT: nothing above it.
  ctx->g3d.nsurvs = 1;
  EXPECT_EQ(line(150, 600, 250, 600), "M 150.00 600.00\nM 250.00 600.00\n");
  EXPECT_EQ(line(150, 300, 250, 300), "M 150.00 300.00\nD 250.00 300.00\n");
  ctx->g3d.nsurvs = 2;
  EXPECT_EQ(line(150, 200, 250, 200), "M 150.00 200.00\nM 250.00 200.00\n");
  EXPECT_EQ(line(150, 700, 250, 700), "M 150.00 700.00\nD 250.00 700.00\n");
}

TEST_F(HorizonTest, SidesInTheirOwnColours) {
  start();
  Graph3dArea& g = ctx->g3d;
  g.nsurcl = 1;
  g.nsurcc[0] = 0x01000011;
  g.nsurcc[1] = 0x01000022;
  g.nsurcs = 7;
  const std::string first = line(100, 500, 310, 500);
  const std::string above = line(100, 300, 300, 300);
  const std::string below = line(100, 700, 300, 700);
  const std::string again = line(100, 800, 300, 800);
  // The first line is visible on both sides and takes the bottom colour;
  // each side change selects the other colour, the same side none.
  EXPECT_NE(first.find("C " + std::to_string(0x01000022)), std::string::npos) << first;
  EXPECT_NE(above.find("C " + std::to_string(0x01000011)), std::string::npos) << above;
  EXPECT_NE(below.find("C " + std::to_string(0x01000022)), std::string::npos) << first << above << below;
  EXPECT_EQ(again.find("C "), std::string::npos) << again;
}

TEST_F(HorizonTest, ShieldsCutTheVisiblePieces) {
  shlrec(180, 0, 41, 1000);
  start();
  EXPECT_EQ(line(100, 400, 300, 400), "M 100.00 400.00\nD 180.00 400.00\nM 220.00 400.00\nD 300.00 400.00\n");
}

TEST_F(HorizonTest, NothingWithoutArrays) {
  ctx->draw.nhorz = 1;
  ctx->draw.nhorzk = 1;
  EXPECT_EQ(line(100, 400, 300, 400), "M 100.00 400.00\n");
  qqafst(1);
  capture();
  qqhorz(ctx, 0, 0, 0);
  const std::string out = captured();
  qqafst(0);
  EXPECT_NE(out.find("Warning 53"), std::string::npos) << out;
  EXPECT_EQ(ctx->draw.nhzall, 0);
}

// The arrays follow the page: a later plot on a wider and taller page
// traces its far columns, and points far below y = 32767 keep their order.
TEST_F(HorizonTest, SecondPlotOnAWiderPage) {
  start();
  line(100, 400, 300, 400);
  const int narrow = ctx->draw.nhzcol;
  EXPECT_EQ(narrow, ctx->core.npagx + 1);
  tlvfin();
  page(90001, 50001);
  start_plot();
  start();
  EXPECT_EQ(ctx->draw.nhzcol, 90001);
  EXPECT_EQ(line(80000, 30000, 85000, 30000), "M 80000.00 30000.00\nD 85000.00 30000.00\n");
  EXPECT_EQ(line(80000, 40000, 85000, 40000), "M 80000.00 40000.00\nD 85000.00 40000.00\n");
  EXPECT_EQ(line(81000, 35000, 84000, 35000), "M 81000.00 35000.00\nM 84000.00 35000.00\n");
  // Above both, far above 10000 plot units: visible.
  EXPECT_EQ(line(81000, 20000, 84000, 20000), "M 81000.00 20000.00\nD 84000.00 20000.00\n");
  EXPECT_EQ(line(81000, 25000, 83000, 25000), "M 81000.00 25000.00\nM 83000.00 25000.00\n");
}

}  // namespace
}  // namespace talvek
