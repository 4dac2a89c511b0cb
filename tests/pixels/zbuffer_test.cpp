// The depth buffer and the shaded primitives on the raster picture: the
// buffer's states, depth-tested lines with their tolerance, smooth
// triangles drawn opaque or blended, and colour-number triangles and
// bilinear quadrilaterals.
#include <string>
#include <vector>

#include "pixels/raster.h"
#include "raster_fixture.h"

namespace talvek {
namespace {

class ZBufferTest : public test::RasterFixture {
 protected:
  void start(int w, int h, bool rgba = true) {
    open(w, h, rgba);
    int error = -1;
    qqwzbf(ctx, 0, &error);
    ASSERT_EQ(error, 0);
  }
  float depth(int x, int y) const { return dev->zbuf[x + y * dev->zbufw]; }
  void triangle(const double x[3], const double y[3], double z, double r, double g, double b) {
    const double zs[3] = {z, z, z}, rs[3] = {r, r, r}, gs[3] = {g, g, g}, bs[3] = {b, b, b};
    qqwgtr(ctx, x, y, zs, rs, gs, bs);
  }
};

TEST_F(ZBufferTest, BufferStates) {
  open(4, 3, true);
  int error = -1;
  qqwzbf(ctx, 2, &error);
  EXPECT_EQ(error, 2);  // nothing to clear
  qqwzbf(ctx, 0, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dev->zbuf[11], 2.0f);
  float* first = dev->zbuf;
  qqwzbf(ctx, 0, &error);
  EXPECT_EQ(error, 2);  // a second buffer is refused, the first kept
  EXPECT_EQ(dev->zbuf, first);
  dev->zbuf[5] = 0.25f;
  qqwzbf(ctx, 2, &error);
  EXPECT_EQ(dev->zbuf[5], 2.0f);
  qqvpix(ctx, 1, 1, 0x01FFFFFF);
  qqwzbf(ctx, 3, &error);  // erases the picture
  EXPECT_FALSE(set(1, 1));
  qqwzbf(ctx, 1, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dev->zbuf, nullptr);
  qqwzbf(ctx, 1, &error);
  EXPECT_EQ(error, 2);
}

TEST_F(ZBufferTest, LinesAreDepthTestedWithTheTolerance) {
  start(12, 5);
  const double x[2] = {1, 10}, y[2] = {2, 2}, z[2] = {0.5, 0.5};
  qqwzln(ctx, x, y, 0x010000FF, z);
  EXPECT_EQ(rgba(1, 2)[0], 255);
  EXPECT_EQ(rgba(10, 2)[0], 255);
  EXPECT_FLOAT_EQ(depth(5, 2), 0.5f);
  // Equal depth and a depth behind by less than the tolerance (0.001)
  // still draw; behind by more does not.
  struct Case {
    double z;
    bool drawn;
  };
  const Case cases[] = {{0.5, true}, {0.5009, true}, {0.502, false}, {0.4, true}};
  int colour = 0x01000010;
  for (const Case& c : cases) {
    const double zc[2] = {c.z, c.z};
    dev->zbuf[6 + 2 * 12] = 0.5f;
    qqwzln(ctx, x, y, colour, zc);
    EXPECT_EQ(rgba(6, 2)[0] == (colour & 0xFF), c.drawn) << c.z;
    colour += 1;
  }
  // A line whose ends round to one pixel draws it, with the first depth.
  const double px[2] = {3.2, 2.8}, py[2] = {0.1, -0.2}, pz[2] = {0.3, 0.9};
  qqwzln(ctx, px, py, 0x0100FF00, pz);
  EXPECT_EQ(rgba(3, 0)[1], 255);
  EXPECT_FLOAT_EQ(depth(3, 0), 0.3f);
  EXPECT_EQ(drawn().size(), 11u);
}

TEST_F(ZBufferTest, SteepLinesStepAlongYAndStayInTheClip) {
  start(6, 8);
  clip(0, 0, 5, 5);
  const double x[2] = {4, 1}, y[2] = {-100, 7}, z[2] = {0.1, 0.1};
  qqwzln(ctx, x, y, 0x01FFFFFF, z);
  for (int yy = 0; yy <= 5; ++yy) EXPECT_EQ(extent(yy).first, extent(yy).second) << yy;
  EXPECT_FALSE(set(1, 6));
  EXPECT_FALSE(set(1, 7));
}

TEST_F(ZBufferTest, EqualDepthsWinWhenOpaqueAndLoseWhileBlending) {
  const double x[3] = {1, 8, 1}, y[3] = {1, 1, 8};
  for (int blend : {0, 1}) {
    start(10, 10);
    triangle(x, y, 0.5, 1, 0, 0);
    EXPECT_EQ(rgba(2, 2)[0], 255);
    dev->blendon = static_cast<uint8_t>(blend);
    option(19, 127);
    triangle(x, y, 0.5, 0, 0, 1);
    if (!blend) {
      EXPECT_EQ(rgba(2, 2)[2], 255) << "opaque: the second one wins";
      EXPECT_EQ(rgba(2, 2)[0], 0);
    } else {
      EXPECT_EQ(rgba(2, 2)[0], 255) << "blending: the second one loses";
      EXPECT_EQ(rgba(2, 2)[2], 0);
    }
  }
}

TEST_F(ZBufferTest, BlendingMixesWhatLiesBehind) {
  start(10, 10);
  const double x[3] = {1, 8, 1}, y[3] = {1, 1, 8};
  triangle(x, y, 0.5, 1, 0, 0);
  dev->blendon = 1;
  option(19, 127);
  triangle(x, y, 0.2, 0, 0, 1);
  // (1 - a) * 255 + a * 0 + 0.5 with a = 127 / 255.
  EXPECT_EQ(rgba(2, 2)[0], 128);
  EXPECT_EQ(rgba(2, 2)[2], 127);
  EXPECT_EQ(rgba(2, 2)[3], 127);
  EXPECT_FLOAT_EQ(depth(2, 2), 0.2f);
}

TEST_F(ZBufferTest, SmoothTriangleInterpolatesAndFlatOnesAreOneRow) {
  start(12, 6);
  const double x[3] = {0, 10, 0}, y[3] = {0, 0, 0.05}, z[3] = {0.5, 0.5, 0.5};
  const double r[3] = {0, 1, 0}, g[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  qqwgtr(ctx, x, y, z, r, g, b);
  // Within 0.1 of a row: one row, red rising from left to right.
  EXPECT_EQ(drawn().size(), 10u);  // pixel 0 is black: no ink
  EXPECT_EQ(extent(0), std::make_pair(1, 10));
  EXPECT_EQ(rgba(5, 0)[0], 128);  // 5 * 25.5 + 0.5
  EXPECT_EQ(rgba(10, 0)[0], 255);
  EXPECT_EQ(extent(1), std::make_pair(-1, -1));
  // A right triangle covers its rows with shrinking spans.
  const double tx[3] = {0, 4, 0}, ty[3] = {1, 1, 5}, tz[3] = {0.2, 0.2, 0.2};
  const double w[3] = {1, 1, 1};
  qqwgtr(ctx, tx, ty, tz, w, w, w);
  EXPECT_EQ(extent(1), std::make_pair(0, 4));
  EXPECT_EQ(extent(3), std::make_pair(0, 2));
  EXPECT_EQ(extent(5), std::make_pair(0, 0));
}

TEST_F(ZBufferTest, ColourNumberTriangleAndQuadrilateral) {
  open(12, 12, false);
  // Row 0 from colour 10 to 20 over 10 pixels: one number per pixel.
  const int x[3] = {0, 10, 5}, y[3] = {0, 0, 0}, c[3] = {10, 20, 15};
  qqwtrc(ctx, x, y, c);
  const uint8_t* row = dev->ras.base;
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(row[i], 10 + i) << i;
  // A square of colour numbers 0, 100, 200, 100: the centre is their mean.
  const int qx[4] = {0, 10, 10, 0}, qy[4] = {2, 2, 11, 11}, qc[4] = {0, 100, 200, 100};
  qqwqdc(ctx, qx, qy, qc, 1);
  qqwqdc(ctx, qx, qy, qc, 2);
  const auto at = [&](int px, int py) { return dev->ras.base[py * 12 + px]; };
  EXPECT_EQ(at(0, 2), 0);
  EXPECT_EQ(at(10, 2), 100);
  EXPECT_EQ(at(10, 11), 200);
  EXPECT_EQ(at(5, 11), 150);
  const double px[4] = {0, 10, 10, 0}, py[4] = {2, 2, 11, 11}, pc[4] = {0, 100, 200, 100};
  EXPECT_EQ(qqbilc(px, py, pc, 5, 6.5), 100);
  // Outside the patch: -1.
  EXPECT_EQ(qqbilc(px, py, pc, 12, 6.5), -1);
  EXPECT_EQ(qqbilc(px, py, pc, 5, 0), -1);
  // Colour numbers past 255 wrap.
  const double wc[4] = {300, 300, 300, 300};
  EXPECT_EQ(qqbilc(px, py, wc, 5, 5), 44);
}

TEST_F(ZBufferTest, QuadrilateralPixelsOutsideThePatchStayUnwritten) {
  open(20, 6, false);
  // A bow-tie: corners 1 and 2 crossed, so part of the triangle 0, 1, 2
  // lies outside the bilinear patch; pixels after a gap keep their place.
  const int qx[4] = {0, 18, 8, 2}, qy[4] = {0, 5, 0, 5}, qc[4] = {50, 50, 50, 50};
  qqwqdc(ctx, qx, qy, qc, 1);
  const double px[4] = {0, 18, 8, 2}, py[4] = {0, 5, 0, 5}, pc[4] = {50, 50, 50, 50};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 20; ++x) {
      const int v = dev->ras.base[y * 20 + x];
      if (v != 0) EXPECT_EQ(qqbilc(px, py, pc, x, y), 50) << x << "," << y;
    }
}

TEST(ThreeValueOrder, IndicesOfSmallestMiddleLargest) {
  int o[3];
  const int a[3] = {5, -1, 3};
  qqsrt3(a, o);
  EXPECT_EQ(o[0], 1);
  EXPECT_EQ(o[1], 2);
  EXPECT_EQ(o[2], 0);
  const double d[3] = {0.5, 0.25, 0.75};
  qqsrtd(d, o);
  EXPECT_EQ(o[0], 1);
  EXPECT_EQ(o[1], 0);
  EXPECT_EQ(o[2], 2);
}

}  // namespace
}  // namespace talvek
