// The library's quick plots: where they open the output, that they go into
// an open page and end it, their own checks (too many bars, a bad number
// of contour levels, an empty matrix, qplcrv's level and key) and the fixed
// scaling of qplscl.
#include <string>
#include <vector>

#include "core/context.h"
#include "platform/window_system.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

class QuickPlotTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    qqxrst();
    LibraryTest::SetUp();
  }
  void TearDown() override {
    LibraryTest::TearDown();
    qqxrst();
  }
  PlotContext* ctx() { return qqgctx(); }
};

const double kX[4] = {1, 2, 3, 4};
const double kY[4] = {2, 1, 4, 3};

TEST_F(QuickPlotTest, OpensTheScreenWithoutAFormatAndEndsThePlot) {
  capture();
  qplot(kX, kY, 4);
  const std::string out = captured();
  EXPECT_EQ(ctx()->core.nlevel, 0);
  EXPECT_EQ(ctx()->core.ndev, 80) << "CONS, a screen window";
  // The end-of-plot wait found no event and did not block.
  EXPECT_NE(out.find("No window events left"), std::string::npos) << out;
}

TEST_F(QuickPlotTest, GoesIntoAnOpenPageAndClosesIt) {
  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  ASSERT_EQ(ctx()->core.nlevel, 1);
  const int device = ctx()->core.ndev;
  capture();
  qplsca(kX, kY, 4);
  const std::string out = captured();
  EXPECT_EQ(ctx()->core.nlevel, 0);
  EXPECT_EQ(ctx()->core.ndev, device) << "the chosen output is kept";
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  EXPECT_EQ(ctx()->core.nwarn, 0);
}

TEST_F(QuickPlotTest, OwnChecks) {
  metafl("VIRT");
  struct Case {
    const char* what;
    void (*call)();
    const char* expected;
  };
  static std::vector<double> many(150, 1.0), grid(4, 1.0);
  const Case cases[] = {
      {"150 bars", [] { qplbar(many.data(), 150); }, "Warning 112: Too many points in qplbar!"},
      {"no levels", [] { qplcon(grid.data(), 2, 2, 0); }, "Warning 113: Bad number of levels in qplcon!"},
      {"2^31 - 1 levels", [] { qplcon(grid.data(), 2, 2, 2147483647); }, "Warning 113: Bad number of levels in qplcon!"},
      {"no rows", [] { qplcon(grid.data(), 0, 2, 3); }, "Incorrect parameter in qplcon!"},
      {"no columns", [] { qplcon(grid.data(), 2, -1, 3); }, "Incorrect parameter in qplcon!"},
      {"no cells", [] { qplclr(grid.data(), 2, 0); }, "Incorrect parameter in qplclr!"},
      {"NEXT at level 0", [] { qplcrv(kX, kY, 4, "NEXT"); }, "Warning 3: Incorrect level in qplcrv!"},
      {"a wrong key", [] { qplcrv(kX, kY, 4, "MIDD"); }, "Incorrect parameter in qplcrv!"},
  };
  for (const Case& c : cases) {
    capture();
    c.call();
    const std::string out = captured();
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << ": " << out;
    EXPECT_EQ(ctx()->core.nlevel, 0) << c.what;
  }
  // An empty matrix opens nothing.
  capture();
  qplcon(grid.data(), 0, 2, 3);
  captured();
  EXPECT_EQ(ctx()->core.nlevel, 0);
}

TEST_F(QuickPlotTest, CurvesGivenOneByOne) {
  metafl("VIRT");
  qplcrv(kX, kY, 4, "FIRS");
  EXPECT_EQ(ctx()->core.nlevel, 2);
  qplcrv(kY, kX, 4, "NEXT");
  EXPECT_EQ(ctx()->core.nlevel, 2);
  errmod("PROT", "OFF");
  qplcrv(kX, kX, 4, "LAST");
  EXPECT_EQ(ctx()->core.nlevel, 0);
}

TEST_F(QuickPlotTest, FixedScalingHoldsUntilReset) {
  metafl("VIRT");
  qplscl(0, 10, 0, 2, "xy");
  EXPECT_EQ(ctx()->plots.nqplsc[0], 1);
  EXPECT_EQ(ctx()->plots.nqplsc[1], 1);
  EXPECT_EQ(ctx()->plots.nqplsc[2], 0);
  EXPECT_EQ(ctx()->plots.xqplsc[1][1], 10.0);
  qplcrv(kX, kY, 4, "FIRS");
  // The axis runs 0..10: x = 0 at the axis start, 10 at its end.
  int nx = 0, ny = 0, lx = 0, ly = 0, lz = 0;
  getpos(&nx, &ny);
  getlen(&lx, &ly, &lz);
  EXPECT_NEAR(nxposn(0), nx, 1);
  EXPECT_NEAR(nxposn(10), nx + lx - 1, 1);
  errmod("PROT", "OFF");
  qplcrv(kX, kY, 4, "LAST");
  qplscl(0, 0, 0, 0, "yre");
  EXPECT_EQ(ctx()->plots.nqplsc[0], 1);
  EXPECT_EQ(ctx()->plots.nqplsc[1], 0);
  qplscl(0, 0, 0, 0, "Res");
  EXPECT_EQ(ctx()->plots.nqplsc[0], 0);
  // The scaling survives tlvini's defaults.
  qplscl(1, 2, 1, 1, "z");
  tlvini();
  errmod("PROT", "OFF");
  EXPECT_EQ(ctx()->plots.nqplsc[2], 1);
  tlvfin();
}

TEST_F(QuickPlotTest, BarsScaledFromZeroToOneAndAHalfTheLargest) {
  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  // The bars go into the open page, which qplbar ends.
  const double y[3] = {2, 4, 1};
  qplbar(y, 3);
  EXPECT_EQ(ctx()->core.nlevel, 0);
  // The Y axis 0..6 and the X axis 0.5..3.5 as the scaling of the last
  // axis system.
  EXPECT_DOUBLE_EQ(ctx()->axes.xaxscy[0], 0.0);
  EXPECT_DOUBLE_EQ(ctx()->axes.xaxscy[1], 6.0);
  EXPECT_DOUBLE_EQ(ctx()->axes.xaxscx[0], 0.5);
  EXPECT_DOUBLE_EQ(ctx()->axes.xaxscx[1], 3.5);
}

}  // namespace
}  // namespace talvek
