// Grids: the lines of grid at the label and tick positions of linear and
// logarithmic axes, clipped to the axis area; circles and radial lines in
// polar systems; the checks of grid and grid3d and the faces of the 3-D
// box that grid3d chooses for a viewpoint.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using Polyline = std::vector<std::pair<double, double>>;

class GridTest : public test::RecordingTest {
 protected:
  // The vertical lines (x positions) and the horizontal lines (y
  // positions) of the output; every line spans the clipped axis area.
  void split(const std::vector<Polyline>& lines, std::vector<double>* xs, std::vector<double>* ys) {
    const int32_t* c = ctx->axes.naxclp;
    for (const Polyline& l : lines) {
      ASSERT_EQ(l.size(), 2u);
      if (l[0].first == l[1].first) {
        xs->push_back(l[0].first);
        EXPECT_EQ(std::min(l[0].second, l[1].second), c[1]);
        EXPECT_EQ(std::max(l[0].second, l[1].second), c[3]);
      } else {
        ASSERT_EQ(l[0].second, l[1].second);
        ys->push_back(l[0].second);
        EXPECT_EQ(std::min(l[0].first, l[1].first), c[0]);
        EXPECT_EQ(std::max(l[0].first, l[1].first), c[2]);
      }
    }
    std::sort(xs->begin(), xs->end());
    std::sort(ys->begin(), ys->end());
  }
};

TEST_F(GridTest, LinesAtLabelsAndBetweenThem) {
  axspos(300, 1500);
  axslen(1001, 801);
  graf(0, 10, 0, 2, 0, 100, 0, 20);
  // One line per label; those on the frame fall outside the clipping one
  // unit inside the axis rectangle.
  std::vector<double> xs, ys;
  split(lines_of([] { grid(1, 1); }), &xs, &ys);
  EXPECT_EQ(xs, (std::vector<double>{500, 700, 900, 1100}));
  EXPECT_EQ(ys, (std::vector<double>{860, 1020, 1180, 1340}));
  // Two per label step: a line between the labels too.
  xs.clear();
  ys.clear();
  split(lines_of([] { grid(2, 2); }), &xs, &ys);
  EXPECT_EQ(xs, (std::vector<double>{400, 500, 600, 700, 800, 900, 1000, 1100, 1200}));
  EXPECT_EQ(ys.size(), 9u);
  EXPECT_EQ(ys[0], 780);
  // The clip rectangle is the one of the axis area again.
  EXPECT_EQ(ctx->draw.nclpwn[0], 0);
  // A negative count draws nothing in its direction.
  capture();
  xs.clear();
  ys.clear();
  split(lines_of([] { grid(-1, 1); }), &xs, &ys);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in grid!   ( -1)\n");
  EXPECT_TRUE(xs.empty());
  EXPECT_EQ(ys.size(), 4u);
}

TEST_F(GridTest, LogarithmicDecadesAndTheirMinorPositions) {
  axsscl("LOG", "X");
  axspos(300, 1500);
  axslen(1000, 800);
  graf(0, 3, 0, 1, 0, 1, 0, 1);
  std::vector<double> xs, ys;
  split(lines_of([] { grid(1, 0); }), &xs, &ys);
  EXPECT_EQ(xs, (std::vector<double>{633, 966}));
  xs.clear();
  split(lines_of([] { grid(2, 0); }), &xs, &ys);
  ASSERT_EQ(xs.size(), 2u + 3u * 8u);
  for (const double x : xs) {
    const double decades = (x - 300) / 333.0;
    const double frac = decades - std::floor(decades);
    double nearest = 1;
    for (int j = 1; j <= 9; ++j) nearest = std::min(nearest, std::fabs(frac - std::log10(j)));
    EXPECT_LE(nearest, 0.5 / 333 + 1e-12) << x;
  }
  EXPECT_TRUE(ys.empty());
}

TEST_F(GridTest, PolarGridsFollowTheAngleStep) {
  axspos(300, 1500);
  axslen(1000, 1000);
  grafp(5, 0, 1, 0, 30);
  auto lines = lines_of([] { grid(1, 1); });
  int spokes = 0, circles = 0;
  for (const Polyline& l : lines) (l.size() == 2 ? spokes : circles)++;
  EXPECT_EQ(spokes, 12);
  EXPECT_EQ(circles, 5);
  endgrf();
  grafp(5, 0, 1, 0, 45);
  lines = lines_of([] { grid(0, 2); });
  EXPECT_EQ(lines.size(), 16u);
  for (const Polyline& l : lines) EXPECT_EQ(l.size(), 2u);
}

TEST_F(GridTest, LevelsAndTheThreeDimensionalGrid) {
  capture();
  grid(1, 1);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in grid!   ( 1)\n");
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  capture();
  grid3d(1, 1, "ALL");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in grid3d!   ( 2)\n");
  endgrf();
  graf3(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  capture();
  grid3d(1, 1, "ALL");
  EXPECT_EQ(captured(), " <<<< Warning 35: Confusion of graf3d and graf3 in grid3d!\n");
  // Inside a 3-D system the option and the counts are checked.
  endgrf();
  nograf();
  graf3d(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
  capture();
  grid3d(-2, 1, "SIDE");
  grid3d(1, -3, "back");
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in grid3d!   (SIDE)\n"
            " <<<< Warning 2: Incorrect parameter in grid3d!   ( -2)\n"
            " <<<< Warning 2: Incorrect parameter in grid3d!   ( -3)\n");
  endgrf();
}

TEST_F(GridTest, ThreeDimensionalGridLiesOnTheFaces) {
  nograf();
  graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 5);
  ctx->axes.nnogrf = 0;
  // The bottom face: six lines across X and six across Y, each from one
  // edge of the face to the opposite one.
  auto lines = lines_of([] { grid3d(1, 1, "BOTT"); });
  ASSERT_EQ(lines.size(), 12u);
  auto near = [&](std::pair<double, double> p, double bx, double by, double bz) {
    double x, y;
    qqabs3(ctx, bx, by, bz, &x, &y);
    // Tick positions are whole plot units on the face: within a unit.
    return std::hypot(p.first - x, p.second - y) < 1.0;
  };
  int across_x = 0, across_y = 0;
  for (const Polyline& l : lines) {
    ASSERT_GE(l.size(), 2u);
    for (int k = 0; k <= 5; ++k) {
      const double b = -1 + 0.4 * k;
      if ((near(l.front(), b, -1, -1) && near(l.back(), b, 1, -1)) ||
          (near(l.back(), b, -1, -1) && near(l.front(), b, 1, -1)))
        ++across_x;
      if ((near(l.front(), -1, b, -1) && near(l.back(), 1, b, -1)) ||
          (near(l.back(), -1, b, -1) && near(l.front(), 1, b, -1)))
        ++across_y;
    }
  }
  EXPECT_EQ(across_x, 6);
  EXPECT_EQ(across_y, 6);
  // The back faces of the default view (x > 0, y < 0): x = -1 and y = +1,
  // each with lines of its horizontal axis and of Z (three Z lines).
  // The line on the edge the two faces share may join into one polyline.
  lines = lines_of([] { grid3d(1, 1, "BACK"); });
  size_t segments = 0;
  for (const Polyline& l : lines) segments += l.size() - 1;
  EXPECT_EQ(segments, 2u * (6 + 3));
  EXPECT_EQ(ctx->core.nlevel, 3);
  EXPECT_EQ(ctx->axes.naxtyp, 3);
  endgrf();
}

TEST_F(GridTest, FacesOfTheBoxForEachViewpoint) {
  struct Case {
    double vx, vy;
    int option;
    std::vector<int> faces;
  };
  const Case cases[] = {
      {2, -3, 1, {kFaceBottom, kFaceXLow, kFaceYHigh}},
      {2, 3, 1, {kFaceBottom, kFaceYLow, kFaceXLow}},
      {-2, 3, 1, {kFaceBottom, kFaceYLow, kFaceXHigh}},
      {-2, -3, 1, {kFaceBottom, kFaceYHigh, kFaceXHigh}},
      {0, -3, 1, {kFaceBottom}},
      {2, 0, 1, {kFaceBottom}},
      {2, -3, 2, {kFaceXLow, kFaceYHigh}},
      {0, 3, 2, {}},
      {-2, -3, 3, {kFaceBottom}},
  };
  for (const Case& c : cases) {
    int faces[3] = {0, 0, 0};
    const int n = qqg3fc(c.vx, c.vy, c.option, faces);
    EXPECT_EQ(std::vector<int>(faces, faces + n), c.faces) << c.vx << " " << c.vy << " " << c.option;
  }
}

}  // namespace
}  // namespace talvek
