// Coloured and 3-D curves: curv3d as a projected polyline (thick, with
// gaps and missing points), its flat and solid symbols, points outside the
// box, the attribute cycle and legend entries, the tube with its side
// counts, passes and joints; curv4d colours by the fourth value; curve3
// symbols and cells coloured by the third value; thkc3d and the refusals.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "support/ply_reader.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Curves3dTest : public test::RecordingTest {
 protected:
  // A 3-D axis system with X, Y, Z 0..10 (box -1..1) on an output that
  // fills polygons itself.
  void open_3d() {
    test::install_filling_recorder(ctx);
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 3);
    qqflsh(ctx);
    test::recorded().clear();
    test::recorded_fills().clear();
  }
  std::pair<double, double> page(double x, double y, double z) {
    double b[3], xp = 0, yp = 0;
    qqpos3(ctx, x, y, z, &b[0], &b[1], &b[2]);
    qqabs3(ctx, b[0], b[1], b[2], &xp, &yp);
    return {xp, yp};
  }
  size_t fills() {
    qqflsh(ctx);
    const size_t n = test::recorded_fills().size();
    test::recorded_fills().clear();
    return n;
  }
  std::string warnings_of(void (*call)()) {
    capture();
    call();
    return captured();
  }
};

const double kX[3] = {2, 5, 8}, kY[3] = {2, 5, 3}, kZ[3] = {1, 6, 9};

TEST_F(Curves3dTest, PolylineThroughTheProjectedPoints) {
  open_3d();
  const auto lines = lines_of([&] { curv3d(kX, kY, kZ, 3); });
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto p = page(kX[i], kY[i], kZ[i]);
    EXPECT_NEAR(lines[0][i].first, p.first, 1e-6) << i;
    EXPECT_NEAR(lines[0][i].second, p.second, 1e-6) << i;
  }
  EXPECT_EQ(fills(), 0u);
  // A missing point lifts the pen: two pieces.
  const double x[5] = {1, 2, kNaN, 4, 5}, y[5] = {1, 2, 3, 4, 5}, z[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(lines_of([&] { curv3d(x, y, z, 5); }).size(), 2u);
  // A gap in X also breaks the line.
  gapcrv(1.5);
  const double xg[4] = {1, 2, 5, 6};
  EXPECT_EQ(lines_of([&] { curv3d(xg, y, z, 4); }).size(), 2u);
}

TEST_F(Curves3dTest, ThickLinesArePassesOfTheSameLine) {
  open_3d();
  thkcrv(3);
  const auto lines = lines_of([&] { curv3d(kX, kY, kZ, 3); });
  ASSERT_EQ(lines.size(), 3u);
  // The passes lie side by side: offsets 0, +1, -1 from the first.
  const double dy1 = lines[1][0].second - lines[0][0].second, dy2 = lines[2][0].second - lines[0][0].second;
  const double dx1 = lines[1][0].first - lines[0][0].first, dx2 = lines[2][0].first - lines[0][0].first;
  EXPECT_NEAR(std::hypot(dx1, dy1), 1.0, 1e-6);
  EXPECT_NEAR(std::hypot(dx2, dy2), 1.0, 1e-6);
  EXPECT_NEAR(dx1 + dx2, 0.0, 1e-6);
}

TEST_F(Curves3dTest, SymbolsFlatOrSolidAndOutsideTheBox) {
  open_3d();
  incmrk(-1);
  marker(3);
  // Symbols only: flat symbols at the projected points, no line.
  const double x[3] = {2, 5, 15}, y[3] = {2, 5, 5}, z[3] = {2, 5, 5};
  // Count the symbols by their drawing: symbol 3 (a plus) centred at the
  // point; the third point lies outside the box and gets none.
  int near[3] = {0, 0, 0};
  for (const auto& l : lines_of([&] { curv3d(x, y, z, 3); }))
    for (int i = 0; i < 3; ++i) {
      const auto p = page(x[i], y[i], z[i]);
      for (const auto& q : l)
        if (std::hypot(q.first - p.first, q.second - p.second) < ctx->plots.nhsym) ++near[i];
    }
  EXPECT_GT(near[0], 0);
  EXPECT_GT(near[1], 0);
  EXPECT_EQ(near[2], 0);
  EXPECT_EQ(fills(), 0u);
  // With clip3d NONE the point outside gets its symbol.
  clip3d("NONE");
  int far = 0;
  for (const auto& l : lines_of([&] { curv3d(x, y, z, 3); }))
    for (const auto& q : l) {
      const auto p = page(x[2], y[2], z[2]);
      if (std::hypot(q.first - p.first, q.second - p.second) < ctx->plots.nhsym) ++far;
    }
  EXPECT_GT(far, 0);
  clip3d("WORL");
  // SYMB 3D: solid symbols (a cube of 6 faces, culled to 3) in a depth
  // list of the call; nothing flat.
  shdmod("3D", "SYMB");
  marker(0);
  const int pattern = ctx->draw.npat;
  test::recorded_fills().clear();
  const auto flat = lines_of([&] { curv3d(x, y, z, 2); });
  EXPECT_TRUE(flat.empty());
  EXPECT_EQ(fills(), 2u * 3 * 2);
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
  EXPECT_EQ(ctx->draw.npat, pattern) << "the pattern is restored";
}

TEST_F(Curves3dTest, CurveModeOtherThanLineWarnsAndDrawsStraight) {
  open_3d();
  polcrv("SPLI");
  capture();
  const auto lines = lines_of([&] { curv3d(kX, kY, kZ, 3); });
  EXPECT_NE(captured().find("Warning 14: Linear interpolation must be used in curv3d!"), std::string::npos);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 3u);
}

TEST_F(Curves3dTest, AttributeCycleAndLegendByCycleIndex) {
  open_3d();
  chncrv("COLOR");
  // 31 curves: the 31st records its attributes in legend entry 1.
  for (int k = 0; k < 31; ++k) {
    if (k == 30) ctx->draw.nclrcy[0] = 77;
    curv3d(kX, kY, kZ, 3);
  }
  EXPECT_EQ(ctx->legend.nlgecl[0], 77);
  EXPECT_EQ(ctx->legend.nlgncv, 30);
  // The colour at the call is back.
  EXPECT_NE(ctx->draw.nclr, 77);
}

TEST_F(Curves3dTest, TubeSidesFollowTheRadiusAndMshcrv) {
  open_3d();
  shdmod("3D", "CURV");
  shdmod("OFF", "CULL");
  clip3d("NONE");  // thick tubes reach out of the box: no facet is cut
  struct Case {
    double radius;
    int mesh;
    size_t sides;
  };
  // Two segments, each a ring of quads (two triangles each); AUTO draws
  // the front pass only.
  for (const Case c : {Case{0.01, 0, 8}, Case{0.04, 0, 8}, Case{0.1, 0, 20}, Case{0.5, 0, 40}, Case{0.04, 12, 12}}) {
    thkc3d(c.radius);
    mshcrv(c.mesh);
    curv3d(kX, kY, kZ, 3);
    EXPECT_EQ(fills(), 2 * c.sides * 2) << c.radius << " " << c.mesh;
  }
  mshcrv(0);
  thkc3d(0.04);
  // BOTH: a back pass and a front pass; BOTT: the back pass only.
  survis("BOTH");
  curv3d(kX, kY, kZ, 3);
  EXPECT_EQ(fills(), 2u * 2 * 8 * 2);
  survis("BOTT");
  curv3d(kX, kY, kZ, 3);
  EXPECT_EQ(fills(), 2u * 8 * 2);
  // Culling ON keeps about half of a ring (those turned to the viewer).
  survis("AUTO");
  shdmod("ON", "CULL");
  curv3d(kX, kY, kZ, 3);
  const size_t culled = fills();
  EXPECT_GT(culled, 0u);
  EXPECT_LT(culled, 2u * 8 * 2);
  // A repeated point adds no segment.
  shdmod("OFF", "CULL");
  const double x[4] = {2, 5, 5, 8}, y[4] = {2, 5, 5, 3}, z[4] = {1, 6, 6, 9};
  curv3d(x, y, z, 4);
  EXPECT_EQ(fills(), 2u * 8 * 2);
}

TEST_F(Curves3dTest, CollinearTubeJointsAreThePlainRings) {
  open_3d();
  shdmod("3D", "CURV");
  shdmod("OFF", "CULL");
  thkc3d(0.2);  // 40 sides
  plyini("STAN");
  const double x[3] = {2, 4, 8}, y[3] = {5, 5, 5}, z[3] = {5, 5, 5};
  curv3d(x, y, z, 3);
  const std::string path = "tube.ply";
  plyfin(path.c_str(), "tube");
  const auto faces = test::read_ply_faces(path);
  ASSERT_EQ(faces.size(), 80u);
  // Every corner lies on a ring: x at a curve point, at the radius (0.2
  // box units = 1 user unit) from the axis y = z = 5.
  for (const auto& f : faces) {
    ASSERT_EQ(f.size(), 4u);
    for (const auto& p : f) {
      EXPECT_TRUE(std::fabs(p[0] - 2) < 1e-4 || std::fabs(p[0] - 4) < 1e-4 || std::fabs(p[0] - 8) < 1e-4) << p[0];
      EXPECT_NEAR(std::hypot(p[1] - 5, p[2] - 5), 1.0, 1e-4);
    }
  }
}

TEST_F(Curves3dTest, BentTubeRingsMeetAtTheJoint) {
  open_3d();
  shdmod("3D", "CURV");
  shdmod("OFF", "CULL");
  thkc3d(0.2);
  plyini("STAN");
  // A right angle in the plane z = 5.
  const double x[3] = {2, 6, 6}, y[3] = {5, 5, 9}, z[3] = {5, 5, 5};
  curv3d(x, y, z, 3);
  const std::string path = "bend.ply";
  plyfin(path.c_str(), "bend");
  const auto faces = test::read_ply_faces(path);
  ASSERT_EQ(faces.size(), 80u);
  // The end corners of the first segment's quads (2 and 3) are the start
  // corners (0 and 1) of the second segment's quads, in the same order,
  // and lie on the mitre plane x - 6 = -(y - 5) of the corner.
  for (int m = 0; m < 40; ++m) {
    const auto& a = faces[m];
    const auto& b = faces[40 + m];
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(a[3][k], b[0][k], 1e-4) << m;
      EXPECT_NEAR(a[2][k], b[1][k], 1e-4) << m;
    }
    EXPECT_NEAR(a[2][0] - 6, -(a[2][1] - 5), 1e-4) << m;
  }
}

TEST_F(Curves3dTest, Curv4dColoursEachPointByItsFourthValue) {
  open_3d();
  shdmod("OFF", "CULL");
  marker(0);  // 3-D symbol 0: a cube
  const double x[3] = {2, 5, 8}, y[3] = {2, 5, 8}, z[3] = {2, 5, 8}, w[3] = {0, 50, 100};
  test::recorded_fills().clear();
  curv4d(x, y, z, w, 3);
  qqflsh(ctx);
  std::set<int> colours;
  for (const auto& f : test::recorded_fills()) colours.insert(f.colour);
  test::recorded_fills().clear();
  const int lo = qqzclr(ctx, 0), mid = qqzclr(ctx, 50), hi = qqzclr(ctx, 100);
  EXPECT_EQ(colours, (std::set<int>{lo, mid, hi}));
  EXPECT_NE(lo, hi);
  // AUTO becomes BOTH for the call (both sides of the cube: 12 faces per
  // point with culling off), and stays AUTO.
  EXPECT_EQ(ctx->g3d.nsurvs, 0);
  curv4d(x, y, z, w, 3);
  EXPECT_EQ(fills(), 3u * 12 * 2);
  // All w equal: every point in the lowest scale colour.
  const double same[3] = {4, 4, 4};
  curv4d(x, y, z, same, 3);
  qqflsh(ctx);
  for (const auto& f : test::recorded_fills()) EXPECT_EQ(f.colour, ctx->draw.nclrn1);
  test::recorded_fills().clear();
  // zscale fixes the range instead of the data.
  zscale(0, 1000);
  curv4d(x, y, z, w, 3);
  qqflsh(ctx);
  for (const auto& f : test::recorded_fills()) EXPECT_LE(f.colour, qqzclr(ctx, 100));
  test::recorded_fills().clear();
}

TEST_F(Curves3dTest, Curv4dUnderLightingTakesTheColourAsMaterial) {
  open_3d();
  light("ON");
  const double front[3] = {ctx->g3d.shd.xmtdff[0], ctx->g3d.shd.xmtdff[1], ctx->g3d.shd.xmtdff[2]};
  const double x[2] = {2, 8}, w[2] = {0, 1};
  curv4d(x, x, x, w, 2);
  EXPECT_GT(fills(), 0u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ctx->g3d.shd.xmtdff[k], front[k]);
}

TEST_F(Curves3dTest, SmoothShadingNeedsAZBufferOutput) {
  open_3d();
  shdmod("SMOO", "SURF");
  shdmod("3D", "CURV");
  capture();
  curv3d(kX, kY, kZ, 3);
  const double w[3] = {1, 2, 3};
  curv4d(kX, kY, kZ, w, 3);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 40: File format and output device are incompatible in curv3d!"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Warning 40: File format and output device are incompatible in curv4d!"), std::string::npos)
      << out;
  EXPECT_EQ(fills(), 0u);
}

TEST_F(Curves3dTest, Refusals) {
  const double w[3] = {1, 2, 3};
  // Not in a 3-D axis system (graf3 is at level 3 too).
  nograf();
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_NE(warnings_of([] { curv3d(kX, kY, kZ, 3); }).find("Warning 35"), std::string::npos);
  capture();
  curv4d(kX, kY, kZ, w, 3);
  EXPECT_NE(captured().find("Warning 35"), std::string::npos);
  endgrf();
  open_3d();
  EXPECT_NE(warnings_of([] { curv3d(kX, kY, kZ, 0); }).find("Warning 2: Incorrect parameter in curv3d!"),
            std::string::npos);
  capture();
  curv4d(kX, kY, kZ, w, -5);
  EXPECT_NE(captured().find("Warning 2: Incorrect parameter in curv4d!"), std::string::npos);
  // curve3 refuses a 3-D axis system.
  EXPECT_NE(warnings_of([] { curve3(kX, kY, kZ, 3); }).find("Warning 35"), std::string::npos);
  // thkc3d: radius <= 0 or not a number is refused and the value kept.
  EXPECT_EQ(ctx->plots.xthk3d, 0.03999999910593033);
  for (double r : {0.0, -1.0, kNaN}) {
    capture();
    thkc3d(r);
    EXPECT_NE(captured().find("Warning 2: Incorrect parameter in thkc3d!"), std::string::npos);
    EXPECT_EQ(ctx->plots.xthk3d, 0.03999999910593033);
  }
  thkc3d(0.25);
  EXPECT_EQ(ctx->plots.xthk3d, 0.25);
}

class Curve3Test : public test::RecordingTest {
 protected:
  void open_graf3() {
    test::install_filling_recorder(ctx);
    axspos(500, 1500);
    axslen(1001, 1001);
    nograf();
    graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, 100, 0, 20);
    qqflsh(ctx);
    test::recorded().clear();
    test::recorded_rects().clear();
    test::recorded_fills().clear();
  }
};

TEST_F(Curve3Test, CellsAndSymbolsColouredByTheThirdValue) {
  open_graf3();
  const double x[3] = {2, 5, 8}, y[3] = {2, 5, 8}, z[3] = {0, 50, 100};
  setres(10, 20);
  const int colour = ctx->draw.nclr;
  curve3(x, y, z, 3);
  qqflsh(ctx);
  const auto rects = test::recorded_rects();
  ASSERT_EQ(rects.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rects[i].colour, qqzclr(ctx, z[i])) << i;
    EXPECT_NEAR(std::fabs(rects[i].x2 - rects[i].x1), 10, 1e-6);
    EXPECT_NEAR(std::fabs(rects[i].y2 - rects[i].y1), 20, 1e-6);
  }
  EXPECT_EQ(ctx->draw.nclr, colour);
  // SYMB: a symbol per point in the point's colour; with NaN checking on a
  // point whose z is NaN is skipped.
  shdmod("SYMB", "CURV");
  nancrv("ON");
  const double zn[3] = {0, kNaN, 100};
  test::recorded().clear();
  curve3(x, y, zn, 3);
  qqflsh(ctx);
  std::vector<int> colours;
  for (const auto& op : test::recorded())
    if (op.op == -1) colours.push_back(op.value);
  EXPECT_NE(std::find(colours.begin(), colours.end(), qqzclr(ctx, 0)), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), qqzclr(ctx, 100)), colours.end());
  EXPECT_EQ(std::find(colours.begin(), colours.end(), qqzclr(ctx, 50)), colours.end());
  // n < 1 draws nothing and says nothing.
  capture();
  test::recorded().clear();
  curve3(x, y, z, 0);
  EXPECT_EQ(captured(), "");
  qqflsh(ctx);
  EXPECT_TRUE(test::recorded().empty());
}

}  // namespace
}  // namespace talvek
