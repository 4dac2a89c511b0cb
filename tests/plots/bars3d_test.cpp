// 3-D bars: the three faces produced per viewing quadrant (with a Z axis
// cap seen from below and an X axis that runs backwards), the drawing from
// the farthest face with outlines in the border colour, a depth list that
// the script opened and that the bars join, boxes outside the scaling
// left out one by one, clamping, widths (negative, logarithmic), legend
// entries per distinct colour and the refusals.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Bars3dTest : public test::RecordingTest {
 protected:
  // A 3-D axis system (X, Y, Z 0..10 unless given) seen from a viewpoint
  // in box coordinates, on an output that fills polygons itself.
  void open_3d(double vx, double vy, double vz, double xa = 0, double xe = 10) {
    if (ctx->core.nlevel >= 2) endgrf();
    test::install_filling_recorder(ctx);
    view3d(vx, vy, vz, "ABS");
    nograf();
    graf3d(xa, xe, xa, (xe - xa) / 5, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 3);
    qqflsh(ctx);
    test::recorded().clear();
    test::recorded_fills().clear();
  }
  // Plot point (origin added) of a user point, as the fills record it.
  std::pair<double, double> page(double x, double y, double z) {
    double b[3], u = 0, v = 0, d = 0;
    qqpos3(ctx, x, y, z, &b[0], &b[1], &b[2]);
    EXPECT_EQ(qqprjd(ctx, b[0], b[1], b[2], &u, &v, &d), 1);
    return {u + ctx->core.nxorg, v + ctx->core.nyorg};
  }
  // The faces ("-x", "+x", "-y", "+y", "-z", "+z") of the user box
  // [x1, x2] x [y1, y2] x [z1, z2] that the recorded fills cover: each
  // filled triangle must have its three corners among the corners of one
  // face.
  std::multiset<std::string> faces(double x1, double x2, double y1, double y2, double z1, double z2) {
    qqflsh(ctx);
    const double xs[2] = {x1, x2}, ys[2] = {y1, y2}, zs[2] = {z1, z2};
    std::pair<double, double> corner[8];
    for (int i = 0; i < 8; ++i) corner[i] = page(xs[i & 1], ys[(i >> 1) & 1], zs[(i >> 2) & 1]);
    // Corners of each face by bit: axis a at side s.
    const char* names[3][2] = {{"-x", "+x"}, {"-y", "+y"}, {"-z", "+z"}};
    std::multiset<std::string> out;
    for (const auto& f : test::recorded_fills()) {
      EXPECT_EQ(f.points.size(), 3u);
      std::vector<int> hit;
      for (const auto& p : f.points) {
        int k = -1;
        for (int i = 0; i < 8; ++i)
          if (std::hypot(p.first - corner[i].first, p.second - corner[i].second) < 0.01) k = i;
        hit.push_back(k);
      }
      std::string name = "?";
      for (int a = 0; a < 3; ++a)
        for (int s = 0; s < 2; ++s)
          if (std::all_of(hit.begin(), hit.end(), [&](int k) { return k >= 0 && ((k >> a) & 1) == s; }))
            name = names[a][s];
      out.insert(name);
    }
    test::recorded_fills().clear();
    return out;
  }
  std::vector<int> fill_colours() {
    qqflsh(ctx);
    std::vector<int> out;
    for (const auto& f : test::recorded_fills()) out.push_back(f.colour);
    test::recorded_fills().clear();
    return out;
  }
  void one_bar(double x, double y, double z1, double z2, double xw, double yw, int colour = 40) {
    const double xs[1] = {x}, ys[1] = {y}, za[1] = {z1}, zb[1] = {z2}, ws[1] = {xw}, hs[1] = {yw};
    const int ic[1] = {colour};
    bars3d(xs, ys, za, zb, ws, hs, ic, 1);
  }
};

std::multiset<std::string> set_of(std::initializer_list<const char*> names) {
  std::multiset<std::string> out;
  for (const char* n : names) {
    out.insert(n);
    out.insert(n);  // a quad is filled as two triangles
  }
  return out;
}

TEST_F(Bars3dTest, ThreeFacesTowardsTheViewerPerQuadrant) {
  struct Case {
    const char* what;
    double vx, vy, vz;
    double xa, xe;
    std::multiset<std::string> want;
  };
  const Case cases[] = {
      {"x >= 0, y < 0 (default side)", 3, -4, 2, 0, 10, set_of({"-y", "+x", "+z"})},
      {"x >= 0, y >= 0", 3, 4, 2, 0, 10, set_of({"+y", "+x", "+z"})},
      {"x < 0, y >= 0", -3, 4, 2, 0, 10, set_of({"+y", "-x", "+z"})},
      {"x < 0, y < 0", -3, -4, 2, 0, 10, set_of({"-y", "-x", "+z"})},
      {"seen from below", 3, -4, -2, 0, 10, set_of({"-y", "+x", "-z"})},
      // X runs from 10 down to 0: the box side at +x is the user's -x.
      {"X axis backwards", 3, -4, 2, 10, 0, set_of({"-y", "-x", "+z"})},
  };
  for (const Case& c : cases) {
    open_3d(c.vx, c.vy, c.vz, c.xa, c.xe);
    one_bar(5, 5, 2, 6, 2, 4);
    EXPECT_EQ(faces(4, 6, 3, 7, 2, 6), c.want) << c.what;
  }
}

TEST_F(Bars3dTest, FacesAreDrawnFromTheFarthestWithBorderOutlines) {
  open_3d(3, -4, 2);
  barbor(7);
  // The near box first in the arrays: the sort puts the far one first.
  const double x[2] = {9, 1}, y[2] = {1, 9}, z1[2] = {0, 0}, z2[2] = {3, 3}, w[2] = {1, 1};
  const int ic[2] = {30, 20};
  test::recorded().clear();
  bars3d(x, y, z1, z2, w, w, ic, 2);
  EXPECT_EQ(fill_colours(), (std::vector<int>{20, 20, 20, 20, 20, 20, 30, 30, 30, 30, 30, 30}));
  // Every face is followed by its closed outline in the border colour.
  int outlines = 0;
  bool border = false;
  for (const auto& op : test::recorded()) {
    if (op.op == -1) border = op.value == 7;
    if (op.op == 3) outlines += border ? 1 : 0;
  }
  EXPECT_EQ(outlines, 6);
  // Everything the call changed is back.
  EXPECT_EQ(ctx->g3d.shd.nsurmh, 0);
  EXPECT_EQ(ctx->g3d.nmshcl, -1);
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
  EXPECT_EQ(ctx->ptr.pdsort, nullptr);
}

TEST_F(Bars3dTest, AnOpenDepthListCollectsTheFacesWithThoseBeforeThem) {
  open_3d(3, -4, 2);
  ASSERT_EQ(dbfini(), 0);
  // A square far behind the bar (box y 0.9), added before the bars.
  double x[kPolyRoom] = {-0.2, 0.2, 0.2, -0.2}, y[kPolyRoom] = {0.9, 0.9, 0.9, 0.9},
         z[kPolyRoom] = {-0.2, -0.2, 0.2, 0.2};
  double r[kPolyRoom] = {}, g[kPolyRoom] = {}, b[kPolyRoom] = {};
  qqply3(ctx, x, y, z, r, g, b, 4, 11);
  one_bar(5, 1, 0, 3, 1, 1, 40);
  EXPECT_TRUE(fill_colours().empty()) << "the bars wait in the open list";
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 1);
  ASSERT_NE(ctx->ptr.pdsort, nullptr);
  setclr(99);
  barbor(7);  // too late for the bars drawn already
  // The list draws outlines by the mesh mode at its end; those of the bar
  // faces keep the border colour of the bars (the foreground), not the
  // colour at dbffin.
  surmsh("ON");
  test::recorded().clear();
  dbffin();
  // The far square first, then the bar's faces.
  EXPECT_EQ(fill_colours(), (std::vector<int>{11, 11, 40, 40, 40, 40, 40, 40}));
  int foreground = 0, other = 0;
  for (const auto& op : test::recorded())
    if (op.op == -1) (op.value == ctx->draw.nclrfg ? foreground : other) += 1;
  EXPECT_EQ(foreground, 3) << "one outline per bar face";
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
}

TEST_F(Bars3dTest, ABoxOutsideTheScalingIsLeftOutAlone) {
  open_3d(3, -4, 2);
  capture();
  const double x[4] = {2, 20, kNaN, 8}, y[4] = {2, 5, 5, 8}, z1[4] = {0, 0, 0, 0}, z2[4] = {2, 2, 2, 2},
               w[4] = {1, 1, 1, 1};
  const int ic[4] = {21, 22, 23, 24};
  bars3d(x, y, z1, z2, w, w, ic, 4);
  captured();
  const auto colours = fill_colours();
  EXPECT_EQ(colours.size(), 12u);
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 24), 6) << "the box after the bad ones is drawn";
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 22), 0);
}

TEST_F(Bars3dTest, ClampedHeightsAndWidths) {
  open_3d(3, -4, 2);
  // Z reaches beyond the axis: the cap is drawn at the limit 10.
  one_bar(5, 5, 4, 15, 2, 2);
  EXPECT_EQ(faces(4, 6, 4, 6, 4, 10), set_of({"-y", "+x", "+z"}));
  // A negative width counts by its magnitude.
  one_bar(5, 5, 2, 6, -2, -4);
  EXPECT_EQ(faces(4, 6, 3, 7, 2, 6), set_of({"-y", "+x", "+z"}));
  // A box wider than the X axis is cut at the axis limits.
  one_bar(5, 5, 2, 6, 30, 2);
  EXPECT_EQ(faces(0, 10, 4, 6, 2, 6), set_of({"-y", "+x", "+z"}));
}

TEST_F(Bars3dTest, WidthsCountInDecadesOnALogarithmicAxis) {
  endgrf();
  test::install_filling_recorder(ctx);
  axsscl("log", "x");
  view3d(3, -4, 2, "ABS");
  nograf();
  graf3d(0, 3, 0, 1, 0, 10, 0, 2, 0, 10, 0, 2);
  qqflsh(ctx);
  test::recorded_fills().clear();
  one_bar(10, 5, 0, 4, 1, 2);
  const double s = std::sqrt(10.0);
  EXPECT_EQ(faces(10 / s, 10 * s, 4, 6, 0, 4), set_of({"-y", "+x", "+z"}));
  // A value <= 0 on the logarithmic axis draws nothing.
  capture();
  one_bar(-1, 5, 0, 4, 1, 2);
  EXPECT_NE(captured().find("Warning 27"), std::string::npos);
  EXPECT_TRUE(fill_colours().empty());
}

TEST_F(Bars3dTest, OneLegendEntryPerDistinctColour) {
  open_3d(3, -4, 2);
  setclr(9);
  const double x[4] = {2, 4, 6, 8}, z1[4] = {0, 0, 0, 0}, z2[4] = {1, 2, 3, 4}, w[4] = {1, 1, 1, 1};
  const int ic[4] = {3, 5, 3, -1};
  bars3d(x, x, z1, z2, w, w, ic, 4);
  const LegendArea& l = ctx->legend;
  EXPECT_EQ(l.nlgncv, 3);
  EXPECT_EQ(l.nlgecl[0], 3);
  EXPECT_EQ(l.nlgecl[1], 5);
  EXPECT_EQ(l.nlgecl[2], 9);
  EXPECT_EQ(ctx->draw.nclr, 9);
  // The box of colour -1 is filled in the colour at the call.
  const auto colours = fill_colours();
  EXPECT_EQ(std::count(colours.begin(), colours.end(), 9), 6);
}

TEST_F(Bars3dTest, Refusals) {
  const double x[1] = {5}, z1[1] = {0}, z2[1] = {1}, w[1] = {1};
  const int ic[1] = {3};
  // Level 3 of graf3: not a 3-D axis system.
  nograf();
  graf3(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
  capture();
  bars3d(x, x, z1, z2, w, w, ic, 1);
  EXPECT_NE(captured().find("Warning 35: Confusion of graf3d and graf3 in bars3d!"), std::string::npos);
  open_3d(3, -4, 2);
  capture();
  bars3d(x, x, z1, z2, w, w, ic, 0);
  EXPECT_NE(captured().find("Warning 2: Incorrect parameter in bars3d!"), std::string::npos);
  // No memory for the depth list: warning 53, nothing drawn, the mesh mode
  // as before.
  capture();
  qqafst(1);
  bars3d(x, x, z1, z2, w, w, ic, 1);
  qqafst(0);
  EXPECT_NE(captured().find("Warning 53"), std::string::npos);
  EXPECT_TRUE(fill_colours().empty());
  EXPECT_EQ(ctx->g3d.shd.nsurmh, 0);
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
}

}  // namespace
}  // namespace talvek
