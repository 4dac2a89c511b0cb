// Settings of 3-D drawing, the 3-D figures' checks and the conversion of
// user points to the coordinates of the 3-D axis box.
#include <cmath>
#include <string>

#include "core/core.h"
#include "graph3d/graph3d.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

// Checks 3-D settings by calling the public routine and then reading the fields it writes in the
// plot context, or the text of the warning it prints. The fixture imitates an axis system instead
// of opening one: enter_3d writes the level, the axis kind and the axis limits straight into the
// context, and leave_3d sets level and kind back to 1 and 0. Tests that need a 3-D level call
// enter_3d first; the others work at the level of the started plot or set one themselves.
class Settings3dTest : public test::RecordingTest {
 protected:
  // A 3-D axis system as its opening routine leaves it: level 3 and the
  // scaling of the three axes (the view is not part of the library yet).
  void enter_3d(int kind = 3) {
    ctx->core.nlevel = 3;
    ctx->axes.naxtyp = kind;
    // The first two numbers of a row are the ends of the axis, which pos3pt scales by.
    const double limits[3][4] = {{0, 10, 0, 2}, {-5, 5, -5, 1}, {1, 1000, 1, 1}};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 4; ++k) ctx->g3d.xax3d[i][k] = limits[i][k];
  }
  void leave_3d() {
    ctx->core.nlevel = 1;
    ctx->axes.naxtyp = 0;
  }
};

TEST_F(Settings3dTest, DefaultsOfEveryPlot) {
  const Graph3dArea& g = ctx->g3d;
  EXPECT_EQ(g.nprj3d, 0);
  EXPECT_EQ(g.nface, 2);
  EXPECT_EQ(g.nclp3d, 0);
  EXPECT_EQ(g.nmshcl, -1);
  EXPECT_EQ(g.nmshcb, -1);
  EXPECT_EQ(g.nmshcv, 0);
  EXPECT_EQ(g.nnohid, 0);
  // This is the float 0.08 widened to double, so an exact comparison with the double 0.08 would
  // fail.
  EXPECT_EQ(g.xhsym3, 0.07999999821186066);
  EXPECT_EQ(g.nrotfl[0] + g.nrotfl[1] + g.nrotfl[2], 0);
  // Move three settings off their defaults, so that the zeros after the restart prove a reset.
  proj3d("ORTH");
  nohide();
  mshcrv(9);
  tlvfin();
  start_plot();
  EXPECT_EQ(ctx->g3d.nprj3d, 0);
  EXPECT_EQ(ctx->g3d.nnohid, 0);
  EXPECT_EQ(ctx->g3d.nmshcv, 0);
}

TEST_F(Settings3dTest, ProjectionOnlyAtLevelOne) {
  proj3d("orth");
  EXPECT_EQ(ctx->g3d.nprj3d, 1);
  capture();
  proj3d("PARA");
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
  EXPECT_EQ(ctx->g3d.nprj3d, 1);
  // At the wrong level even a valid keyword leaves the old projection, unlike mshcrv and hsym3d,
  // which store in spite of warning 3.
  ctx->core.nlevel = 2;
  capture();
  proj3d("PERS");
  EXPECT_NE(captured().find("Warning 3"), std::string::npos);
  EXPECT_EQ(ctx->g3d.nprj3d, 1);
  ctx->core.nlevel = 1;
}

TEST_F(Settings3dTest, RotationOnlyAboutAxesWithAnAngle) {
  // The angle 0.0005 is stored, yet its axis stays switched off: it counts as no rotation.
  rot3d(0.0, 30.0, 0.0005);
  const Graph3dArea& g = ctx->g3d;
  EXPECT_EQ(g.nrotfl[0], 0);
  EXPECT_EQ(g.nrotfl[1], 1);
  EXPECT_EQ(g.nrotfl[2], 0);
  EXPECT_EQ(g.xrot3d[1], 30.0);
  EXPECT_EQ(g.xrot3d[2], 0.0005);
  // xrot3d holds three angles, then three sines, then three cosines, so index 3 + 1 is the sine
  // for Y. The shortened pi matters: a more exact one shifts the sine by about 7e-9, far more than
  // EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(g.xrot3d[3 + 1], std::sin(30.0 * 3.1415927 / 180.0));
  EXPECT_DOUBLE_EQ(g.xrot3d[6 + 1], std::cos(30.0 * 3.1415927 / 180.0));
  // Switched off, the sine and cosine stay.
  rot3d(0.0, 0.0, 0.0);
  EXPECT_EQ(g.nrotfl[1], 0);
  EXPECT_DOUBLE_EQ(g.xrot3d[3 + 1], std::sin(30.0 * 3.1415927 / 180.0));
}

TEST_F(Settings3dTest, MeshColoursByFace) {
  // setfce chooses which colour the following mshclr calls write: nmshcb for BOTT, nmshcl for TOP,
  // both for BOTH.
  setfce("BOTT");
  mshclr(5);
  EXPECT_EQ(ctx->g3d.nmshcl, -1);
  EXPECT_EQ(ctx->g3d.nmshcb, 5);
  setfce("top");
  mshclr(7);
  EXPECT_EQ(ctx->g3d.nmshcl, 7);
  EXPECT_EQ(ctx->g3d.nmshcb, 5);
  setfce("BOTH");
  mshclr(-1);
  EXPECT_EQ(ctx->g3d.nmshcl, -1);
  EXPECT_EQ(ctx->g3d.nmshcb, -1);
  capture();
  // -1 is still accepted as a colour, -2 is refused.
  mshclr(-2);
  setfce("SIDE");
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in mshclr!"), std::string::npos) << out;
  EXPECT_NE(out.find("in setfce"), std::string::npos) << out;
  EXPECT_EQ(ctx->g3d.nmshcl, -1);
  EXPECT_EQ(ctx->g3d.nface, 2);
}

TEST_F(Settings3dTest, TableOfSetters) {
  struct Case {
    const char* name;
    void (*call)();
    int (*value)(const Graph3dArea&);
    int expected;
  };
  // The cases share one context without a reset, so their order counts: -7 has to bring back 0
  // after the 4 before it, and WORLD has to replace the 2 left by "none".
  const Case cases[] = {
      {"mshcrv 3 is automatic", [] { mshcrv(3); }, [](const Graph3dArea& g) { return g.nmshcv; }, 0},
      {"mshcrv 4", [] { mshcrv(4); }, [](const Graph3dArea& g) { return g.nmshcv; }, 4},
      {"mshcrv -7", [] { mshcrv(-7); }, [](const Graph3dArea& g) { return g.nmshcv; }, 0},
      {"clip3d EYE", [] { clip3d("EYE"); }, [](const Graph3dArea& g) { return g.nclp3d; }, 1},
      {"clip3d none", [] { clip3d("none"); }, [](const Graph3dArea& g) { return g.nclp3d; }, 2},
      {"clip3d WORLD", [] { clip3d("WORLD"); }, [](const Graph3dArea& g) { return g.nclp3d; }, 0},
      {"nohide", [] { nohide(); }, [](const Graph3dArea& g) { return g.nnohid; }, 1},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(c.value(ctx->g3d), c.expected) << c.name;
  }
}

TEST_F(Settings3dTest, SizesOfSymbolsAndCells) {
  setres3d(1.0, 2.0, 3.0);
  capture();
  // The warning does not stop the call: the second size drops from 2 to 1, while the zero never
  // reaches the first.
  setres3d(0.0, 1.0, 1.0);
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
  EXPECT_EQ(ctx->g3d.xres3d[0], 1.0);
  EXPECT_EQ(ctx->g3d.xres3d[1], 1.0);
  EXPECT_EQ(ctx->g3d.nres3u, 1);
  hsym3d(0.25);
  EXPECT_EQ(ctx->g3d.xhsym3, 0.25);
  // nres3u follows the later call: setres3d sets it, hsym3d clears it.
  EXPECT_EQ(ctx->g3d.nres3u, 0);
  capture();
  hsym3d(0.0);
  // NaN compares false with every number, so a plain "<= 0" test would let it through.
  hsym3d(NAN);
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
  EXPECT_EQ(ctx->g3d.xhsym3, 0.25);
}

// Parameter routines store their value after warning 3 outside a plot.
TEST_F(Settings3dTest, SettersStoreOutsideAPlot) {
  tlvfin();
  capture();
  mshcrv(12);
  hsym3d(0.5);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3: Incorrect level in mshcrv!"), std::string::npos) << out;
  PlotContext* c = qqgctx();
  EXPECT_EQ(c->g3d.nmshcv, 12);
  EXPECT_EQ(c->g3d.xhsym3, 0.5);
  start_plot();
}

TEST_F(Settings3dTest, FiguresNeedAThreeDimensionalAxisSystem) {
  capture();
  box3d();
  quad3d(1, 1, 1, 1, 1, 1);
  std::string out = captured();
  EXPECT_NE(out.find("Warning 3: Incorrect level in box3d!"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 3: Incorrect level in quad3d!"), std::string::npos) << out;
  // Level 3 now passes the level check, and the axis kind 0 is what gets refused.
  enter_3d(0);
  capture();
  box3d();
  quad3d(1, 1, 1, 1, 1, 1);
  pyra3d(1, 1, 1, 1, 1, 2, 4);
  pyra3d(1, 1, 1, 1, 1, 2, 5);
  out = captured();
  EXPECT_NE(out.find("Warning 35: Confusion of graf3d and graf3 in box3d!"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 35: Confusion of graf3d and graf3 in quad3d!"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 35: Confusion of graf3d and graf3 in pyra3d!"), std::string::npos) << out;
  // A wrong corner count is refused before the axis system is looked at.
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in pyra3d!   ( 5)"), std::string::npos) << out;
  leave_3d();
}

TEST_F(Settings3dTest, UserPointsInBoxCoordinates) {
  enter_3d();
  ctx->axes.axis[2].lent.nlog = 1;  // Z logarithmic: 1 .. 1000 as exponents 0 .. 3
  // enter_3d stored the plain limits 1 and 1000; a logarithmic axis needs their exponents.
  ctx->g3d.xax3d[2][0] = 0.0;
  ctx->g3d.xax3d[2][1] = 3.0;
  ctx->g3d.xbox3d[0] = 2.0;
  ctx->g3d.xbox3d[1] = 4.0;
  ctx->g3d.xbox3d[2] = 3.0;
  double x = 9, y = 9, z = 9;
  // A coordinate becomes ((value - start) / (end - start) - 0.5) * box length. For Z, log10(10) =
  // 1 gives (1/3 - 0.5) * 3 = -0.5.
  pos3pt(5.0, 0.0, 10.0, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, 0.0);
  EXPECT_DOUBLE_EQ(z, -0.5);
  pos3pt(10.0, -5.0, 1000.0, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, -2.0);
  EXPECT_DOUBLE_EQ(z, 1.5);
  // The user transformation applies after the box coordinates.
  qqtr3i(ctx);
  ctx->g3d.xtr3mt[3] = 0.25;   // move in x
  ctx->g3d.xtr3mt[4] = 1.0;    // y' = x + y
  pos3pt(10.0, -5.0, 1000.0, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 1.25);
  // The sum takes x before the move: 1 + (-2) = -1, where the moved 1.25 would give -0.75.
  EXPECT_DOUBLE_EQ(y, -1.0);
  EXPECT_DOUBLE_EQ(z, 1.5);
  // Set up once: a second call keeps the matrix.
  qqtr3i(ctx);
  EXPECT_EQ(ctx->g3d.xtr3mt[3], 0.25);
  leave_3d();
  capture();
  pos3pt(1, 2, 3, &x, &y, &z);
  // Nonzero start values show that the outputs are set to 0 outside a 3-D axis system, not left
  // alone.
  double xp = 7, yp = 7;
  rel3pt(1, 2, 3, &xp, &yp);
  EXPECT_NE(captured().find("Warning 3: Incorrect level in rel3pt!"), std::string::npos);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(xp, 0.0);
}

}  // namespace
}  // namespace talvek
