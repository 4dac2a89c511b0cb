// Areas in the raster picture: scan-line polygons and their crossing limit,
// rectangles, pixels, the marker symbols, circles and triangles.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pixels/raster_fixture.h"

namespace talvek {
namespace {

class RasterFillsTest : public test::RasterFixture {};

TEST_F(RasterFillsTest, RectangleAsPolygonFillsScanLinesOneToFive) {
  open(20, 10);
  const double x[4] = {0.0, 10.0, 10.0, 0.0}, y[4] = {0.0, 0.0, 5.0, 5.0};
  EXPECT_EQ(qqvpfl(ctx, x, y, 4), 0);
  EXPECT_EQ(extent(0), std::make_pair(-1, -1));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(extent(k), std::make_pair(0, 10)) << k;
  EXPECT_EQ(extent(6), std::make_pair(-1, -1));
}

TEST_F(RasterFillsTest, ScanLinesHoldNinetyNineCrossings) {
  // A saw of n points (n even): its n - 1 tooth edges and the closing edge
  // cross scan line 5, n crossings in all.
  for (int n : {98, 100}) {
    open(220, 30);
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
      x.push_back(2.0 * i);
      y.push_back(i % 2 ? 10.0 : 0.0);
    }
    x.push_back(2.0 * (n - 1));
    y.push_back(20.0);
    x.push_back(0.0);
    y.push_back(20.0);
    EXPECT_EQ(qqvpfl(ctx, x.data(), y.data(), static_cast<int>(x.size())), n == 100 ? 1 : 0) << n;
    // Rows below the teeth are whole either way.
    EXPECT_EQ(extent(15), std::make_pair(0, 2 * (n - 1))) << n;
    test::reset_library();
  }
}

TEST_F(RasterFillsTest, PolygonIsCutToTheClipRectangle) {
  open(30, 30);
  clip(5, 6, 20, 21, false);  // the fill cuts to the rectangle even with clipping off
  const double x[3] = {-100.0, 100.0, 0.0}, y[3] = {-50.0, 0.0, 100.0};
  qqvpfl(ctx, x, y, 3);
  for (const auto& p : drawn()) {
    EXPECT_GE(p.first, 5);
    EXPECT_LE(p.first, 20);
    EXPECT_GE(p.second, 6);
    EXPECT_LE(p.second, 21);
  }
  EXPECT_EQ(drawn().size(), 16u * 16u);
}

TEST_F(RasterFillsTest, SquareSymbolOutlineAndFill) {
  open(40, 40);
  qqvsym(ctx, 0, 20, 20, 9);
  const std::vector<std::string> outline = {
      "#########", "#.......#", "#.......#", "#.......#", "#.......#",
      "#.......#", "#.......#", "#.......#", "#########",
  };
  EXPECT_EQ(rows(16, 16, 24, 24), outline);
  EXPECT_EQ(drawn().size(), 32u);
  test::reset_library();
  open(40, 40);
  qqvsym(ctx, 16, 20, 20, 9);
  EXPECT_EQ(rows(16, 16, 24, 24), std::vector<std::string>(9, "#########"));
  EXPECT_EQ(drawn().size(), 81u);
}

TEST_F(RasterFillsTest, OctagonSymbol) {
  open(20, 20);
  qqvsym(ctx, 1, 10, 10, 8);
  const std::vector<std::string> expected = {
      "..#####..", ".#.....#.", "#.......#", "#.......#", "#.......#",
      "#.......#", "#.......#", ".#.....#.", "..#####..",
  };
  EXPECT_EQ(rows(6, 6, 14, 14), expected);
  EXPECT_EQ(drawn().size(), 24u);
}

TEST_F(RasterFillsTest, EverySymbolStaysInsideItsSquareAndDrawsSomething) {
  // Outline parts of each symbol, by what the symbol is made of.
  for (int n = 0; n <= 23; ++n) {
    open(30, 30);
    qqvsym(ctx, n, 15, 15, 10);
    const auto pixels = drawn();
    EXPECT_FALSE(pixels.empty()) << n;
    for (const auto& p : pixels) {
      EXPECT_LE(std::abs(p.first - 15), 5) << n;
      EXPECT_LE(std::abs(p.second - 15), 5) << n;
    }
    // Centre pixel: set by the strokes through it and by the filled symbols.
    const bool centre = n == 3 || n == 4 || (n >= 7 && n <= 13 && n != 11) || (n >= 16 && n <= 23);
    EXPECT_EQ(set(15, 15), centre) << n;
    // Rows below the centre are empty for the upper half circles.
    if (n == 22 || n == 23) EXPECT_EQ(extent(16), std::make_pair(-1, -1));
    test::reset_library();
  }
  open(30, 30);
  qqvsym(ctx, 24, 15, 15, 10);
  qqvsym(ctx, -1, 15, 15, 10);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(RasterFillsTest, SymbolsAreClippedWhateverTheClipSwitch) {
  open(30, 30);
  clip(0, 0, 14, 29, false);
  option(26, 3);
  qqvsym(ctx, 7, 15, 15, 10);
  for (const auto& p : drawn()) EXPECT_LE(p.first, 14);
  EXPECT_FALSE(drawn().empty());
  EXPECT_EQ(dev->clipon, 0);
}

TEST_F(RasterFillsTest, CircleOutlineIsSymmetric) {
  open(30, 30);
  qqvcir(dev, 15, 15, 6, 0);
  const auto pixels = drawn();
  for (const auto& p : pixels) {
    const int dx = p.first - 15, dy = p.second - 15;
    EXPECT_TRUE(set(15 - dx, 15 + dy) && set(15 + dx, 15 - dy) && set(15 + dy, 15 + dx));
    const double r = std::sqrt(dx * dx + dy * dy);
    EXPECT_NEAR(r, 6.0, 0.75);
  }
  EXPECT_TRUE(set(15, 9) && set(21, 15) && set(15, 21) && set(9, 15));
  test::reset_library();
  // The upper half only, widened along y at the poles.
  open(30, 30);
  option(26, 2);
  qqvcir(dev, 15, 15, 6, 1);
  EXPECT_TRUE(set(15, 9) && set(15, 10));
  for (const auto& p : drawn()) EXPECT_LE(p.second, 15);
}

TEST_F(RasterFillsTest, Triangles) {
  struct Case {
    int x[3], y[3];
    std::vector<std::pair<int, int>> rows;  // extent of rows 0..11
  };
  std::vector<std::pair<int, int>> point_down, point_up, none(12, {-1, -1});
  for (int k = 0; k <= 10; ++k) point_up.push_back({10 - k, 10 + k});
  point_up.push_back({-1, -1});
  for (int k = 0; k <= 10; ++k) point_down.push_back({k, 20 - k});
  point_down.push_back({-1, -1});
  std::vector<std::pair<int, int>> one_row = none;
  one_row[5] = {3, 12};
  const Case cases[] = {
      {{10, 0, 20}, {0, 10, 10}, point_up},    // flat bottom: stops after the middle row
      {{0, 20, 10}, {0, 0, 10}, point_down},   // flat top
      {{12, 3, 7}, {5, 5, 5}, one_row},        // one row
  };
  for (const Case& c : cases) {
    open(25, 12);
    qqvcol(ctx, 4);
    qqvtri(ctx, c.x, c.y, 7);
    for (int y = 0; y < 12; ++y) EXPECT_EQ(extent(y), c.rows[y]) << "row " << y;
    EXPECT_EQ(dev->ras.pixels[5 * 25 + 10], 7);  // drawn in the triangle's colour
    EXPECT_EQ(dev->rindex, 4);                   // which does not stay current
    EXPECT_EQ(dev->colour, 4);
    test::reset_library();
  }
  // A general triangle covers the rows from its top to its bottom corner.
  open(30, 30);
  const int x[3] = {5, 25, 12}, y[3] = {2, 14, 27};
  qqvtri(ctx, x, y, 3);
  EXPECT_EQ(extent(1), std::make_pair(-1, -1));
  EXPECT_EQ(extent(2), std::make_pair(5, 5));
  EXPECT_EQ(extent(14).second, 25);
  EXPECT_EQ(extent(27), std::make_pair(12, 12));
  EXPECT_EQ(extent(28), std::make_pair(-1, -1));
}

TEST_F(RasterFillsTest, RectanglesAndPixelsKeepTheCurrentColour) {
  open(20, 20);
  qqvcol(ctx, 4);
  qqvrct(ctx, 2, 3, 6, 5, 9);
  EXPECT_EQ(rows(1, 2, 7, 6), (std::vector<std::string>{".......", ".#####.", ".#####.", ".#####.", "......."}));
  EXPECT_EQ(dev->ras.pixels[3 * 20 + 2], 9);
  EXPECT_EQ(dev->rindex, 4);
  // Cut to the clip rectangle while clipping is on; never outside the picture.
  clip(0, 0, 9, 9);
  qqvrct(ctx, 8, 8, 30, 30, 9);
  EXPECT_EQ(extent(8), std::make_pair(8, 9));
  EXPECT_EQ(extent(10), std::make_pair(-1, -1));
  option(33, 1);
  qqvrct(ctx, 15, 15, 300, 300, 9);
  EXPECT_EQ(extent(19), std::make_pair(15, 19));
  // A pixel outside the clip rectangle but inside the picture draws nothing,
  // whatever the clip switch.
  clip(0, 0, 9, 9, false);
  qqvpix(ctx, 12, 2, 9);
  EXPECT_FALSE(set(12, 2));
  qqvpix(ctx, 4, 8, 0x01808080);
  EXPECT_TRUE(set(4, 8));
}

}  // namespace
}  // namespace talvek
