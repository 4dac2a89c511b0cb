// The 3-D axis system and its view: the view setters and the user
// transformation, the view set up by graf3d, the projection of box points,
// the three 3-D clippers, the 3-D pen, the planes of the box and the level
// rules of the 3-D routines.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

class View3dTest : public test::RecordingTest {
 protected:
  // A 3-D axis system of the default box without axes drawn.
  void open_3d() {
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 3);
    ctx->axes.nnogrf = 0;
  }
  void project(double x, double y, double z, double* xp, double* yp) { qqabs3(ctx, x, y, z, xp, yp); }
  // The recorded draws and moves of a drawing step.
  template <typename Draw>
  std::vector<test::RecordedOp> ops_of(Draw draw) {
    qqflsh(ctx);
    test::recorded().clear();
    draw();
    qqflsh(ctx);
    std::vector<test::RecordedOp> out;
    for (const test::RecordedOp& op : test::recorded())
      if (op.op == 2 || op.op == 3) out.push_back(op);
    test::recorded().clear();
    return out;
  }
};

TEST_F(View3dTest, ViewSettersStoreAndRefuse) {
  struct Case {
    const char* what;
    void (*call)();
    double front, back, half_angle;
    bool warned;
  };
  const double dflt = ctx->g3d.xvang;
  EXPECT_EQ(dflt, 0.24497869610786438);
  const Case cases[] = {
      {"vang3d 90", [] { vang3d(90); }, 1.0, -1.0, 90 * 3.1415927 / 360, false},
      {"vang3d 0", [] { vang3d(0); }, 1.0, -1.0, dflt, true},
      {"vang3d 180", [] { vang3d(180); }, 1.0, -1.0, dflt, true},
      {"vang3d NaN", [] { vang3d(NAN); }, 1.0, -1.0, dflt, true},
      {"vclp3d 2 0", [] { vclp3d(2, 0); }, 2.0, -1.0, dflt, false},
      {"vclp3d 2 5", [] { vclp3d(2, 5); }, 2.0, 5.0, dflt, false},
      {"vclp3d 2 1", [] { vclp3d(2, 1); }, 2.0, -1.0, dflt, true},
      // A back plane at the front plane would divide the depth by zero.
      {"vclp3d 2 2", [] { vclp3d(2, 2); }, 2.0, -1.0, dflt, true},
      {"vclp3d 0 3", [] { vclp3d(0, 3); }, 1.0, 3.0, dflt, true},
      {"vclp3d -1 0.5", [] { vclp3d(-1, 0.5); }, 1.0, -1.0, dflt, true},
  };
  for (const Case& c : cases) {
    ctx->g3d.xvang = dflt;
    ctx->g3d.xvclp[0] = 1.0;
    ctx->g3d.xvclp[1] = -1.0;
    capture();
    c.call();
    const std::string out = captured();
    EXPECT_EQ(out.find("Warning 2") != std::string::npos, c.warned) << c.what << out;
    EXPECT_EQ(ctx->g3d.xvclp[0], c.front) << c.what;
    EXPECT_EQ(ctx->g3d.xvclp[1], c.back) << c.what;
    EXPECT_DOUBLE_EQ(ctx->g3d.xvang, c.half_angle) << c.what;
  }
  vup3d(30);
  EXPECT_DOUBLE_EQ(ctx->g3d.xvup3d, 30 * 3.1415927 / 180);
  view3d(1, 2, 3, "user");
  EXPECT_EQ(ctx->g3d.nvwmod, 2);
  capture();
  view3d(7, 8, 9, "PLAN");
  vfoc3d(1, 1, 1, "ANGL");
  EXPECT_NE(captured().find("Warning 2: Incorrect parameter in vfoc3d!"), std::string::npos);
  EXPECT_EQ(ctx->g3d.xview[0], 1.0);
  EXPECT_EQ(ctx->g3d.nfcmod, 0);
}

TEST_F(View3dTest, UserTransformationComposesFromTheLeft) {
  open_3d();
  const double* m = ctx->g3d.xtr3mt;
  tr3rot(0.0005, 0, 0);
  ASSERT_EQ(ctx->g3d.ntr3on, 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], (i == 0 || i == 5 || i == 10) ? 1.0 : 0.0) << i;
  // X from 0 to 10 on a box length of 2: one unit is 0.2 box units.
  tr3shf(1, 0, 0);
  EXPECT_DOUBLE_EQ(m[3], 0.2);
  // Scale after the shift scales the shift too; reset starts anew.
  tr3scl(2, 3, 4);
  EXPECT_DOUBLE_EQ(m[3], 0.4);
  EXPECT_DOUBLE_EQ(m[5], 3.0);
  tr3res();
  EXPECT_EQ(ctx->g3d.ntr3on, 0);
  tr3scl(2, 3, 4);
  tr3shf(1, 0, 0);
  EXPECT_DOUBLE_EQ(m[3], 0.2);
  tr3res();
  // A turn by 90 degrees about z, and the same about the axis (0, 0, 2).
  tr3rot(0, 0, 90);
  double x, y, z;
  pos3pt(10, 5, 5, &x, &y, &z);  // box (1, 0, 0) turned to (0, 1, 0)
  EXPECT_NEAR(x, 0.0, 1e-7);
  EXPECT_NEAR(y, 1.0, 1e-7);
  tr3res();
  tr3axs(0, 0, 2, 90);
  pos3pt(10, 5, 5, &x, &y, &z);
  EXPECT_NEAR(x, 0.0, 1e-7);
  EXPECT_NEAR(y, 1.0, 1e-7);
  tr3res();
  capture();
  tr3axs(0, 0, 0, 90);
  EXPECT_NE(captured().find("Warning 2: Incorrect parameter in tr3axs!"), std::string::npos);
  EXPECT_EQ(ctx->g3d.ntr3on, 0);
  endgrf();
  capture();
  tr3rot(1, 2, 3);
  tr3res();
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3: Incorrect level in tr3rot!"), std::string::npos);
  EXPECT_NE(out.find("Warning 3: Incorrect level in tr3scl!"), std::string::npos);
}

TEST_F(View3dTest, DefaultViewCentresTheBox) {
  axspos(300, 1800);
  axslen(1600, 1200);
  open_3d();
  const Graph3dArea& g = ctx->g3d;
  EXPECT_EQ(ctx->axes.naxtyp, 3);
  EXPECT_EQ(g.xview[0], 4.0);
  EXPECT_EQ(g.xview[1], -5.0);
  EXPECT_EQ(g.xview[2], 4.0);
  EXPECT_EQ(g.nvwmod, 0);  // an unset viewpoint follows the box lengths
  EXPECT_EQ(g.x3dcen[0], 300 + 800);
  EXPECT_EQ(g.x3dcen[1], 1800 - 600);
  EXPECT_EQ(g.x3dscl, 600);
  double xp, yp;
  project(0, 0, 0, &xp, &yp);
  EXPECT_NEAR(xp, g.x3dcen[0], 1e-9);
  EXPECT_NEAR(yp, g.x3dcen[1], 1e-9);
  for (int i = 0; i < 8; ++i) {
    project(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, &xp, &yp);
    EXPECT_LT(std::hypot(xp - g.x3dcen[0], yp - g.x3dcen[1]), g.x3dscl) << i;
  }
  // The top of the box lies above its bottom on the page.
  double xt, yt;
  project(0, 0, 1, &xt, &yt);
  EXPECT_LT(yt, yp + 1e9);
  EXPECT_LT(yt, g.x3dcen[1]);
}

TEST_F(View3dTest, ViewpointsByKind) {
  // Given in user values: converted once, then kept as a box point.
  view3d(20, 5, 5, "USER");
  open_3d();
  EXPECT_EQ(ctx->g3d.nvwmod, 1);
  EXPECT_DOUBLE_EQ(ctx->g3d.xview[0], 3.0);
  endgrf();
  nograf();
  graf3d(0, 100, 0, 20, 0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_DOUBLE_EQ(ctx->g3d.xview[0], 3.0);
  endgrf();
  // Angles and a distance.
  view3d(30, 20, 10, "ANGL");
  open_3d();
  const double d = 3.1415927 / 180;
  EXPECT_NEAR(ctx->g3d.xview[0], 10 * std::cos(20 * d) * std::sin(30 * d), 1e-12);
  EXPECT_NEAR(ctx->g3d.xview[1], 10 * std::cos(20 * d) * std::cos(30 * d), 1e-12);
  EXPECT_NEAR(ctx->g3d.xview[2], 10 * std::sin(20 * d), 1e-12);
  endgrf();
  // On a face of the box counts as inside.
  view3d(1, 0.5, 0, "ABS");
  capture();
  open_3d();
  EXPECT_NE(captured().find("Warning 33: Incorrect viewpoint in graf3d!"), std::string::npos);
  EXPECT_EQ(ctx->g3d.xview[1], -5.0);
  endgrf();
  // Straight above: box x to the right, box y up the page.
  view3d(0, 0, 6, "ABS");
  open_3d();
  double x0, y0, x1, y1, x2, y2;
  project(0, 0, 0, &x0, &y0);
  project(1, 0, 0, &x1, &y1);
  project(0, 1, 0, &x2, &y2);
  EXPECT_GT(x1, x0 + 10);
  EXPECT_NEAR(y1, y0, 1e-9);
  EXPECT_LT(y2, y0 - 10);
  EXPECT_NEAR(x2, x0, 1e-9);
}

TEST_F(View3dTest, PageOriginAndPointsWithoutImage) {
  open_3d();
  double xp, yp, xb, yb;
  abs3pt(0.5, 0.2, -0.3, &xp, &yp);
  qqabs3(ctx, 0.5, 0.2, -0.3, &xb, &yb);
  EXPECT_EQ(xp, xb);
  EXPECT_EQ(yp, yb);
  ctx->core.npgorg = 1;
  abs3pt(0.5, 0.2, -0.3, &xp, &yp);
  EXPECT_EQ(yp, ctx->core.npagy - yb);
  ctx->core.npgorg = 0;
  // The eye itself and points behind it have no image: (0, 0).
  abs3pt(4, -5, 4, &xp, &yp);
  EXPECT_EQ(xp, 0.0);
  EXPECT_EQ(yp, 0.0);
  abs3pt(8, -10, 8, &xp, &yp);
  EXPECT_EQ(xp, 0.0);
  // Without a view (a matrix of zeros) neither.
  std::fill(&ctx->g3d.x3dmat[0][0], &ctx->g3d.x3dmat[0][0] + 16, 0.0);
  abs3pt(1, 1, 1, &xp, &yp);
  EXPECT_EQ(xp, 0.0);
  EXPECT_EQ(yp, 0.0);
}

TEST_F(View3dTest, BoxSegmentClippingAtFacesEdgesAndCorners) {
  open_3d();
  struct Case {
    const char* what;
    double s[3], e[3];
    int visible;
    double cs[3], ce[3];
  };
  const Case cases[] = {
      {"inside", {0, 0, 0}, {0.5, 0.5, 0.5}, 1, {0, 0, 0}, {0.5, 0.5, 0.5}},
      {"through a face", {0, 0, 0}, {2, 0, 0}, 1, {0, 0, 0}, {1, 0, 0}},
      {"in a face", {1, -2, 0}, {1, 2, 0}, 1, {1, -1, 0}, {1, 1, 0}},
      {"along an edge", {1, 1, -3}, {1, 1, 3}, 1, {1, 1, -1}, {1, 1, 1}},
      {"through two corners", {-2, -2, -2}, {2, 2, 2}, 1, {-1, -1, -1}, {1, 1, 1}},
      {"touching a corner", {2, 0, 1}, {0, 2, 1}, 1, {1, 1, 1}, {1, 1, 1}},
      {"one side", {2, -3, 0}, {3, 3, 0}, 0, {}, {}},
      {"past an edge", {0, 2.5, 0}, {2.5, 0, 0}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    double s[3] = {c.s[0], c.s[1], c.s[2]}, e[3] = {c.e[0], c.e[1], c.e[2]};
    ASSERT_EQ(qqclpb(ctx, s, e), c.visible) << c.what;
    if (!c.visible) continue;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(s[i], c.cs[i], 1e-12) << c.what;
      EXPECT_NEAR(e[i], c.ce[i], 1e-12) << c.what;
    }
  }
}

TEST_F(View3dTest, HomogeneousSegmentClipping) {
  // Both ends outside on different sides, the segment through the volume.
  double s[4] = {-3, 0, 0.5, 1}, e[4] = {3, 0, 0.5, 1};
  ASSERT_EQ(qqclph(s, e), 1);
  EXPECT_DOUBLE_EQ(s[0], -1);
  EXPECT_DOUBLE_EQ(e[0], 1);
  EXPECT_EQ(qqhrej(s), 0);
  // Both beyond the same boundary.
  double a[4] = {2, 0, 0.5, 1}, b[4] = {3, 0.5, 0.5, 1};
  EXPECT_EQ(qqclph(a, b), 0);
  // Through the back (w - z = 0) from inside.
  double p[4] = {0, 0, 0.5, 1}, q[4] = {0, 0, 1.5, 1};
  ASSERT_EQ(qqclph(p, q), 1);
  EXPECT_DOUBLE_EQ(q[2], 1.0);
  EXPECT_DOUBLE_EQ(p[2], 0.5);
  double r[4] = {0, 0, -1, 1};
  EXPECT_EQ(qqhrej(r), 1);
}

TEST_F(View3dTest, PolygonClippingKeepsEveryCorner) {
  open_3d();
  double x[kClipPolyMax], y[kClipPolyMax], z[kClipPolyMax];
  auto set = [&](std::initializer_list<std::array<double, 3>> pts) {
    int n = 0;
    for (const auto& p : pts) {
      x[n] = p[0];
      y[n] = p[1];
      z[n] = p[2];
      ++n;
    }
    return n;
  };
  // A triangle round a corner of the box gains corners.
  int n = set({{0.5, 0.5, 1.5}, {1.5, 0.5, 0.5}, {0.5, 1.5, 0.5}});
  n = qqclpp(ctx, x, y, z, nullptr, nullptr, nullptr, n);
  EXPECT_EQ(n, 6);
  for (int i = 0; i < n; ++i) {
    EXPECT_LE(x[i], 1.0);
    EXPECT_LE(y[i], 1.0);
    EXPECT_LE(z[i], 1.0);
    EXPECT_NEAR(x[i] + y[i] + z[i], 2.5, 1e-12);
  }
  // A pentagon in the plane x + y + z = 0 that reaches beyond all six
  // faces: each plane cuts one corner, eleven corners are left.
  const double pi = 3.14159265358979323846;
  double u[3] = {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0}, v[3] = {1 / std::sqrt(6.0), 1 / std::sqrt(6.0), -2 / std::sqrt(6.0)};
  n = 5;
  for (int i = 0; i < 5; ++i) {
    const double a = 2 * pi * i / 5, r = 1.42;
    x[i] = r * (std::cos(a) * u[0] + std::sin(a) * v[0]);
    y[i] = r * (std::cos(a) * u[1] + std::sin(a) * v[1]);
    z[i] = r * (std::cos(a) * u[2] + std::sin(a) * v[2]);
  }
  n = qqclpp(ctx, x, y, z, nullptr, nullptr, nullptr, n);
  EXPECT_EQ(n, 11);
  for (int i = 0; i < n; ++i) {
    EXPECT_LE(std::fabs(x[i]), 1.0 + 1e-12);
    EXPECT_LE(std::fabs(y[i]), 1.0 + 1e-12);
    EXPECT_LE(std::fabs(z[i]), 1.0 + 1e-12);
    EXPECT_NEAR(x[i] + y[i] + z[i], 0.0, 1e-12);
  }
  // Wholly outside: nothing left.
  n = set({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}});
  EXPECT_EQ(qqclpp(ctx, x, y, z, nullptr, nullptr, nullptr, n), 0);
}

TEST_F(View3dTest, WorldPenEndsOnTheBoxFaces) {
  open_3d();
  double fx, fy;
  project(1, 0, 0, &fx, &fy);
  auto ops = ops_of([&] {
    qqmov3(ctx, 0, 0, 0);
    qqdrw3(ctx, 2, 0, 0);
  });
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_NEAR(ops[1].u, fx, 1e-6);
  EXPECT_NEAR(ops[1].v, fy, 1e-6);
  EXPECT_EQ(ctx->g3d.nout3d, 1);
  // Outside on one side: nothing; the next visible piece starts with a move.
  ops = ops_of([&] {
    qqdrw3(ctx, 3, 1, 0);
    qqdrw3(ctx, 0, 0, 0);
  });
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].op, 3);
  double ex, ey;
  project(1, 1.0 / 3, 0, &ex, &ey);
  EXPECT_NEAR(ops[0].u, ex, 1e-6);
  EXPECT_NEAR(ops[0].v, ey, 1e-6);
  // NONE projects without a test.
  clip3d("NONE");
  project(3, 0, 0, &ex, &ey);
  ops = ops_of([&] {
    qqmov3(ctx, 0, 0, 0);
    qqdrw3(ctx, 3, 0, 0);
  });
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_NEAR(ops[1].u, ex, 1e-6);
}

TEST_F(View3dTest, EyePenClipsToTheViewVolume) {
  clip3d("EYE");
  vclp3d(1, 9);
  open_3d();
  // From the box centre away from the eye, past the back plane at 9 (the centre lies 7.55 from the eye).
  const double* eye = ctx->g3d.xview;
  const double dist = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
  const double far = 3.0 / dist;
  auto ops = ops_of([&] {
    qqmov3(ctx, 0, 0, 0);
    qqdrw3(ctx, -eye[0] * far, -eye[1] * far, -eye[2] * far);
  });
  ASSERT_EQ(ops.size(), 2u);
  double h[4];
  qqmatv(ctx, -eye[0] * far, -eye[1] * far, -eye[2] * far, h);
  EXPECT_EQ(qqhrej(h), 1);
  EXPECT_EQ(ctx->g3d.nout3d, 1);
  // A segment from behind the eye to the centre: clipped at the front
  // plane, never divided by w = 0.
  ops = ops_of([&] {
    qqmov3(ctx, 2 * eye[0], 2 * eye[1], 2 * eye[2]);
    qqdrw3(ctx, 0, 0, 0);
  });
  ASSERT_EQ(ops.size(), 2u);
  for (const auto& op : ops) {
    EXPECT_TRUE(std::isfinite(op.u) && std::isfinite(op.v));
  }
  double cx, cy;
  project(0, 0, 0, &cx, &cy);
  EXPECT_NEAR(ops[1].u, cx, 1e-6);
}

TEST_F(View3dTest, WorldPenNeverProjectsPointsBehindTheEye) {
  clip3d("NONE");
  open_3d();
  const double* eye = ctx->g3d.xview;
  auto ops = ops_of([&] {
    qqmov3(ctx, 0, 0, 0);
    qqdrw3(ctx, eye[0], eye[1], eye[2]);
    qqdrw3(ctx, 2 * eye[0], 2 * eye[1], 2 * eye[2]);
    qqdrw3(ctx, 0.5, 0, 0);
    qqdrw3(ctx, 0, 0.5, 0);
  });
  for (const auto& op : ops) EXPECT_TRUE(std::isfinite(op.u) && std::isfinite(op.v));
  // Only the last segment is drawn, starting with a move.
  int draws = 0;
  for (const auto& op : ops) draws += op.op == 2;
  EXPECT_EQ(draws, 1);
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[ops.size() - 2].op, 3);
  EXPECT_EQ(ops.back().op, 2);
}

TEST_F(View3dTest, PlaneMapsTheTwoDimensionalSystemOntoAFace) {
  axspos(300, 1800);
  axslen(1600, 1200);
  open_3d();
  grfini(-1, -1, -1, 1, -1, -1, 1, 1, -1);
  EXPECT_EQ(ctx->core.nlevel, 1);
  EXPECT_EQ(ctx->g3d.ngrfin, 1);
  // The corners of the axis rectangle land on the corners of the bottom face.
  const double corners[4][2] = {{300, 1800}, {1899, 1800}, {1899, 601}, {300, 601}};
  const double box[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    double x = corners[i][0], y = corners[i][1], bx, by;
    qqgrfp(ctx, &x, &y);
    project(box[i][0], box[i][1], -1, &bx, &by);
    EXPECT_NEAR(x, bx, 1e-9) << i;
    EXPECT_NEAR(y, by, 1e-9) << i;
  }
  // A line along the lower X axis is drawn on the edge y = -1.
  nograf();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  double ax, ay, bx, by;
  project(-1, -1, -1, &ax, &ay);
  project(1, -1, -1, &bx, &by);
  const auto ops = ops_of([&] { qqline(ctx, 300, 1800, 1899, 1800); });
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_NEAR(ops[0].u, ax, 1e-6);
  EXPECT_NEAR(ops[1].u, bx, 1e-6);
  EXPECT_NEAR(ops[1].v, by, 1e-6);
  endgrf();
  grffin();
  EXPECT_EQ(ctx->core.nlevel, 3);
  EXPECT_EQ(ctx->axes.naxtyp, 3);
  capture();
  grffin();
  EXPECT_NE(captured().find("Warning 34: No call to grfini before in grffin!"), std::string::npos);
  EXPECT_EQ(ctx->core.nlevel, 3);
}

TEST_F(View3dTest, LevelRules) {
  capture();
  strt3d(0, 0, 0);
  conn3d(1, 1, 1);
  grfini(0, 0, 0, 1, 0, 0, 1, 1, 0);
  std::string out = captured();
  EXPECT_NE(out.find("Warning 3: Incorrect level in strt3d!"), std::string::npos);
  EXPECT_NE(out.find("Warning 3: Incorrect level in conn3d!"), std::string::npos);
  EXPECT_NE(out.find("Warning 3: Incorrect level in grfini!"), std::string::npos);
  // Scalings without extent or step end graf3d without effect.
  capture();
  graf3d(0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1);
  out = captured();
  EXPECT_NE(out.find("Warning 10"), std::string::npos);
  EXPECT_NE(out.find("Warning 9"), std::string::npos);
  EXPECT_EQ(ctx->core.nlevel, 1);
  open_3d();
  capture();
  graf3d(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_NE(captured().find("Warning 3: Incorrect level in graf3d!"), std::string::npos);
  endgrf();
  EXPECT_EQ(ctx->core.nlevel, 1);
  // A plane in another kind of axis system.
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  ctx->core.nlevel = 3;
  capture();
  grfini(0, 0, 0, 1, 0, 0, 1, 1, 0);
  EXPECT_NE(captured().find("Warning 35: Confusion of graf3d and graf3 in grfini!"), std::string::npos);
  ctx->core.nlevel = 1;
}

TEST_F(View3dTest, FiguresDrawInTheAxisSystem) {
  open_3d();
  std::vector<test::RecordedOp> ops = ops_of([] { box3d(); });
  // Twelve edges: a ring of nine points and three single edges.
  int moves = 0, draws = 0;
  for (const auto& op : ops) (op.op == 3 ? moves : draws)++;
  EXPECT_EQ(moves, 4);
  EXPECT_EQ(draws, 12);
  double xp = 0, yp = 0, bx, by;
  rel3pt(10, 10, 10, &xp, &yp);
  project(1, 1, 1, &bx, &by);
  EXPECT_DOUBLE_EQ(xp, bx);
  EXPECT_DOUBLE_EQ(yp, by);
  // The cuboid fills its faces turned towards the viewer.
  ops = ops_of([] { quad3d(5, 5, 5, 4, 4, 4); });
  EXPECT_GT(ops.size(), 10u);
  capture();
  pyra3d(5, 5, 5, 4, 2, 4, 3);
  EXPECT_EQ(captured(), "");
}

}  // namespace
}  // namespace talvek
