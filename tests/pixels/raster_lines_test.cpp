// Lines in the raster picture: the 100-point polyline, dots, thin and
// clipped walks, widened runs, thick lines with caps and joins, and
// anti-aliased lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pixels/raster_fixture.h"

namespace talvek {
namespace {

using Pixels = std::vector<std::pair<int, int>>;

class RasterLinesTest : public test::RasterFixture {};

TEST_F(RasterLinesTest, MoveAndDrawToTheSamePixelIsADot) {
  struct Case {
    int width, cap;
    Pixels expected;
  };
  const Case cases[] = {
      {1, 2, {{5, 5}}},
      {1, 0, {{5, 5}}},
      {3, 0, {{5, 5}}},
      // Square cap: from x - w/2 to x + w - w/2 - 1.
      {3, 2, {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}},
      {2, 2, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}},
      // Round cap: the filled circle of radius w/2.
      {2, 1, {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}}},
  };
  for (const Case& c : cases) {
    open(12, 12);
    option(26, c.width);
    option(27, c.cap);
    line({{5, 5}, {5, 5}});
    EXPECT_EQ(drawn(), c.expected) << "width " << c.width << " cap " << c.cap;
    test::reset_library();
  }
}

TEST_F(RasterLinesTest, AFullBufferIsDrawnAndContinuedFromItsLastPoint) {
  open(120, 20);
  qqvlin(ctx, 0, 5, 3);
  for (int i = 1; i <= 99; ++i) qqvlin(ctx, i, i % 2 ? 6 : 5, 2);
  // The 100 points were drawn at once; the 99th draw's point is carried.
  EXPECT_TRUE(set(0, 5));
  EXPECT_TRUE(set(99, 6));
  EXPECT_EQ(dev->ras.nr, 1);
  EXPECT_EQ(dev->ras.rcarry, 1);
  EXPECT_EQ(dev->ras.rx[0], 99);
  EXPECT_FALSE(set(110, 6));
  qqvlin(ctx, 110, 6, 2);
  qqvflu(dev);
  // The joint is continuous: every column 0..110 holds a pixel.
  for (int x = 0; x <= 110; ++x) EXPECT_TRUE(set(x, 5) || set(x, 6)) << x;
  // A move after a lone carried point draws nothing more.
  const size_t before = drawn().size();
  qqvlin(ctx, 50, 15, 3);
  qqvflu(dev);
  EXPECT_EQ(drawn().size(), before);
}

TEST_F(RasterLinesTest, ThinPathWalksFromTheFirstPointClippedPathFromTheSmallerX) {
  // Both walk the segment (10, 10)-(0, 13) with the same error rule, from
  // opposite ends: column 5 tells them apart.
  const Pixels thin = {{10, 10}, {9, 10}, {8, 11}, {7, 11}, {6, 11}, {5, 11},
                       {4, 12},  {3, 12}, {2, 12}, {1, 13}, {0, 13}};
  const Pixels walked = {{0, 13}, {1, 13}, {2, 12}, {3, 12}, {4, 12}, {5, 12},
                         {6, 11}, {7, 11}, {8, 11}, {9, 10}, {10, 10}};
  auto sorted = [](Pixels p) {
    std::sort(p.begin(), p.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    return p;
  };
  open(20, 20);
  line({{10, 10}, {0, 13}});
  EXPECT_EQ(drawn(), sorted(thin));
  test::reset_library();
  open(20, 20);
  clip(0, 0, 19, 19);
  line({{10, 10}, {0, 13}});
  EXPECT_EQ(drawn(), sorted(walked));
}

TEST_F(RasterLinesTest, WideRunsAlternateBelowAndAbove) {
  struct Case {
    int width;
    int clip_bottom;  // -1: clipping off
    std::vector<int> rows;
  };
  const Case cases[] = {
      {2, -1, {10, 11}},
      {3, -1, {9, 10, 11}},
      {4, -1, {9, 10, 11, 12}},  // a horizontal segment of width 4 is a filled quadrilateral
      {3, 10, {9, 10}},          // row 11 is outside the clip rectangle
  };
  for (const Case& c : cases) {
    open(20, 20);
    option(26, c.width);
    option(27, 0);
    if (c.clip_bottom >= 0) clip(0, 0, 19, c.clip_bottom);
    line({{2, 10}, {8, 10}});
    std::vector<int> rows;
    for (int y = 0; y < 20; ++y) {
      const auto e = extent(y);
      if (e.first < 0) continue;
      rows.push_back(y);
      if (c.width < 4) EXPECT_EQ(e, std::make_pair(2, 8)) << "width " << c.width << " row " << y;
    }
    EXPECT_EQ(rows, c.rows) << "width " << c.width;
    test::reset_library();
  }
  // Vertical runs widen to the right first.
  open(20, 20);
  option(26, 2);
  line({{5, 2}, {5, 9}});
  EXPECT_EQ(extent(4), std::make_pair(5, 6));
}

TEST_F(RasterLinesTest, TrueColourWideLineKeepsTheExtraPixelsOfACutCentre) {
  for (bool rgba : {false, true}) {
    open(40, 30, rgba);
    option(26, 3);
    clip(0, 0, 39, 19);
    line({{0, 20}, {30, 21}});
    if (!rgba) {
      EXPECT_TRUE(drawn().empty());
    } else {
      // Row 20 holds the centre pixels of x 0..15; row 19 the pixels above them.
      EXPECT_EQ(extent(19), std::make_pair(0, 15));
      EXPECT_EQ(drawn().size(), 16u);
    }
    test::reset_library();
  }
}

TEST_F(RasterLinesTest, ThickSegmentCaps) {
  // Width 6 from (10, 20) to (30, 20): the quadrilateral covers rows 18..23
  // (scan line 17 lies on its upper edge); the square cap reaches 3 pixels
  // beyond both ends, the round cap is a circle of radius 3 at each end.
  struct Case {
    int cap;
    int left, right;      // extent of rows 19..21
    bool row17;           // the round caps reach row 17
  };
  const Case cases[] = {{0, 10, 30, false}, {1, 7, 33, true}, {2, 7, 33, false}};
  for (const Case& c : cases) {
    open(50, 40);
    option(26, 6);
    option(27, c.cap);
    line({{10, 20}, {30, 20}});
    for (int y = 18; y <= 23; ++y) {
      const auto e = extent(y);
      if (c.cap == 1 && (y == 18 || y == 22 || y == 23)) continue;  // rows of the circles
      if (y >= 19 && y <= 21)
        EXPECT_EQ(e, std::make_pair(c.left, c.right)) << "cap " << c.cap << " row " << y;
      else
        EXPECT_EQ(e, c.cap == 2 ? std::make_pair(7, 33) : std::make_pair(10, 30)) << "cap " << c.cap << " row " << y;
    }
    EXPECT_EQ(extent(17), c.row17 ? std::make_pair(10, 30) : std::make_pair(-1, -1)) << "cap " << c.cap;
    EXPECT_EQ(extent(24), std::make_pair(-1, -1));
    if (c.cap == 1) {
      EXPECT_TRUE(set(10, 17));
      EXPECT_FALSE(set(11, 17));
      EXPECT_EQ(extent(22), std::make_pair(8, 32));
      EXPECT_EQ(extent(23), std::make_pair(10, 30));
    }
    test::reset_library();
  }
}

// Signed distances of a point to the three sides of a triangle (positive
// inside); the smallest of them.
double inside_distance(const double* tx, const double* ty, double px, double py) {
  double best = 1e9;
  // Orientation of the triangle, so that inside is positive.
  const double area = (tx[1] - tx[0]) * (ty[2] - ty[0]) - (ty[1] - ty[0]) * (tx[2] - tx[0]);
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const double ex = tx[j] - tx[i], ey = ty[j] - ty[i];
    const double d = (ex * (py - ty[i]) - ey * (px - tx[i])) / std::hypot(ex, ey);
    best = std::min(best, area > 0 ? d : -d);
  }
  return best;
}

TEST_F(RasterLinesTest, ClosedThickTriangleWithMiterJoinsHasNoGap) {
  const double tx[3] = {30, 55, 5}, ty[3] = {8, 50, 50};
  for (int width : {6, 9}) {
    const double H = width / 2.0;
    open(60, 60);
    option(26, width);
    option(28, 0);
    line({{30, 8}, {55, 50}, {5, 50}, {30, 8}});
    int checked = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        const double d = inside_distance(tx, ty, x, y);
        // Within the stroke, one pixel from its edges: drawn (no gap at
        // any corner); more than one pixel outside the outer miter
        // triangle or inside the inner one: not drawn.
        if (d >= -H + 1 && d <= H - 1) {
          EXPECT_TRUE(set(x, y)) << "gap at " << x << ", " << y << " width " << width;
          ++checked;
        }
        if (d < -H - 1 || d > H + 1) EXPECT_FALSE(set(x, y)) << "outside at " << x << ", " << y;
      }
    }
    EXPECT_GT(checked, 100);
    test::reset_library();
  }
  // With a bevel join the sharp top corner is cut off.
  open(60, 60);
  option(26, 9);
  option(28, 2);
  line({{30, 8}, {55, 50}, {5, 50}, {30, 8}});
  EXPECT_FALSE(set(30, 1));
}

TEST_F(RasterLinesTest, AntiAliasedLineWeights) {
  open(20, 10, true);
  option(34, 2);
  line({{0, 0}, {10, 5}});
  auto px = [this](int x, int y) {
    const uint8_t* p = rgba(x, y);
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(0, 0), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(px(10, 5), (std::vector<int>{255, 255, 255, 255}));
  // Half weight at x = 1 on both rows.
  EXPECT_EQ(px(1, 0), (std::vector<int>{128, 128, 128, 255}));
  EXPECT_EQ(px(1, 1), (std::vector<int>{128, 128, 128, 255}));
  // At x = 2 the line passes through (2, 1): full colour there, weight 0
  // below (colour kept, alpha taken).
  EXPECT_EQ(px(2, 1), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(px(2, 2), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(px(3, 0), (std::vector<int>{0, 0, 0, 0}));
  // A 45-degree line is drawn exactly, in full colour.
  line({{12, 0}, {16, 4}});
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(px(12 + k, k), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(px(13, 0), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(RasterLinesTest, LinesOutsideThePictureDrawOnlyInsideIt) {
  // The raster vector takes what it is given: points outside the picture,
  // even far outside, draw only the pixels inside it.
  open(30, 20);
  line({{-10, 5}, {40, 5}});
  EXPECT_EQ(extent(5), std::make_pair(0, 29));
  line({{-5, -5}, {35, 15}});
  line({{-2000000000, 10}, {2000000000, 12}});
  EXPECT_EQ(extent(11).first, 0);
  option(26, 5);
  line({{15, -1000000}, {15, 1000000}});
  EXPECT_TRUE(set(15, 0));
  EXPECT_TRUE(set(15, 19));
}

TEST_F(RasterLinesTest, LineIntersection) {
  double x = 0, y = 0;
  ASSERT_TRUE(qqvisx(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
  EXPECT_DOUBLE_EQ(x, 5.0);
  EXPECT_DOUBLE_EQ(y, 5.0);
  // A vertical second line.
  ASSERT_TRUE(qqvisx(0, 0, 10, 5, 4, 0, 4, 9, &x, &y));
  EXPECT_DOUBLE_EQ(x, 4.0);
  EXPECT_DOUBLE_EQ(y, 2.0);
  // A vertical first line.
  ASSERT_TRUE(qqvisx(3, 0, 3, 9, 0, 1, 10, 21, &x, &y));
  EXPECT_DOUBLE_EQ(x, 3.0);
  EXPECT_DOUBLE_EQ(y, 7.0);
  // Slopes closer than 0.001 are parallel; two vertical lines never meet.
  EXPECT_FALSE(qqvisx(0, 0, 10, 5, 0, 1, 10, 6.005, &x, &y));
  EXPECT_FALSE(qqvisx(1, 0, 1, 5, 2, 0, 2, 5, &x, &y));
}

}  // namespace
}  // namespace talvek
