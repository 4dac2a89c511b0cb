// The raster picture: opening and its size, backgrounds, colours and the
// palette, the bounding box, cropping, and the pixel, row and block
// transfers with their bounds.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "pixels/raster_fixture.h"
#include "talvek.h"

namespace talvek {
namespace {

class RasterDeviceTest : public test::RasterFixture {};

TEST_F(RasterDeviceTest, DefaultSizeFollowsThePage) {
  struct Case {
    int pagew, pageh, w, h;
  };
  const Case cases[] = {{2968, 2098, 853, 603}, {2098, 2968, 603, 853}, {1000, 1000, 603, 853}};
  int status = 0;
  ctx = qqthrd(kThrGet, &status);
  for (const Case& c : cases) {
    int w = 17, h = 19;
    ASSERT_EQ(qqvini(ctx, c.pagew, c.pageh, &w, &h, 0, 0, 0), 0);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    const PixelDevice* d = ctx->ptr.pwin;
    EXPECT_EQ(d->ras.rowbytes, c.w);
    EXPECT_EQ(d->clip[2], c.w - 1);
    EXPECT_EQ(d->clip[3], c.h - 1);
    EXPECT_EQ(d->wintab, nullptr);  // the raster picture needs no window table
  }
}

TEST_F(RasterDeviceTest, SizesThatCannotBeHadAreRefused) {
  int status = 0;
  ctx = qqthrd(kThrGet, &status);
  struct Case {
    int w, h, rgba;
  };
  const Case cases[] = {{0, 10, 0}, {10, -3, 0}, {100000, 100000, 1}, {2147483647, 2, 0}};
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    EXPECT_EQ(qqvini(ctx, 2968, 2098, &w, &h, 1, 0, c.rgba), 1) << c.w << " x " << c.h;
    EXPECT_EQ(w, c.w);
  }
  // Without memory the picture that was there stays.
  int w = 8, h = 6;
  ASSERT_EQ(qqvini(ctx, 2968, 2098, &w, &h, 1, 0, 0), 0);
  uint8_t* before = ctx->ptr.pwin->ras.base;
  qqafst(1);
  w = 9;
  EXPECT_EQ(qqvini(ctx, 2968, 2098, &w, &h, 1, 0, 0), 1);
  qqafst(0);
  EXPECT_EQ(ctx->ptr.pwin->ras.base, before);
  EXPECT_EQ(ctx->ptr.pwin->width, 8);
}

TEST_F(RasterDeviceTest, PlotWithAPictureTooLargeFailsWithWarning53) {
  metafl("VIRT");
  PlotContext* c = qqgctx();
  c->screen.nwinmd = 2;
  c->screen.nwinus[2] = 200000;
  c->screen.nwinus[3] = 200000;
  capture();
  tlvini();
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 53"), std::string::npos) << out;
  EXPECT_EQ(getlev(), 0);
}

TEST_F(RasterDeviceTest, Backgrounds) {
  int status = 0;
  ctx = qqthrd(kThrGet, &status);
  int w = 4, h = 3;
  ASSERT_EQ(qqvini(ctx, 2968, 2098, &w, &h, 1, 2, 1), 0);
  const uint8_t* p = ctx->ptr.pwin->ras.base;
  for (int i = 0; i < w * h; ++i) {
    EXPECT_EQ(p[4 * i], 255);
    EXPECT_EQ(p[4 * i + 3], 0);
  }
  ASSERT_EQ(qqvini(ctx, 2968, 2098, &w, &h, 1, 2, 0), 0);
  for (int i = 0; i < w * h; ++i) EXPECT_EQ(ctx->ptr.pwin->ras.base[i], 0);
  // True colour 2 is a palette picture too.
  ASSERT_EQ(qqvini(ctx, 2968, 2098, &w, &h, 1, 0, 2), 0);
  EXPECT_EQ(ctx->ptr.pwin->ras.rgba, 0);
}

TEST_F(RasterDeviceTest, ColourSelection) {
  open(4, 4, true);
  qqvcol(ctx, 5);
  EXPECT_EQ(dev->rindex, 5);
  qqvcol(ctx, 0x010000FF);
  EXPECT_EQ(dev->rgb[0], 255);
  EXPECT_EQ(dev->rgb[1], 0);
  EXPECT_EQ(dev->rgb[2], 0);
  EXPECT_EQ(dev->rindex, 5);  // kept in true colour
  test::reset_library();
  open(4, 4, false);
  // In palette mode an explicit colour ends as its nearest entry's colour.
  qqvcol(ctx, 0x01406080);  // R 0x80, G 0x60, B 0x40 -> nearest grey 0x60
  EXPECT_EQ(dev->rindex, 0x60);
  EXPECT_EQ(dev->rgb[0], 0x60);
  EXPECT_EQ(dev->rgb[2], 0x60);
  qqvcol(ctx, 300);
  EXPECT_EQ(dev->rindex, 44);
}

TEST_F(RasterDeviceTest, PaletteKinds) {
  int status = 0;
  ctx = qqthrd(kThrGet, &status);
  EXPECT_EQ(qqvpal(ctx, 1, nullptr), 0);  // no pixel device
  int w = 4, h = 4;
  ASSERT_EQ(qqvini(ctx, 2968, 2098, &w, &h, 1, 0, 0), 0);
  int32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = 0x102030;
  EXPECT_EQ(qqvpal(ctx, 1, table), 256);
  for (int i = 0; i < 256; ++i) table[i] = 0xAABBCC;
  EXPECT_EQ(qqvpal(ctx, 0, table), 9);
  const PixelDevice* d = ctx->ptr.pwin;
  EXPECT_EQ(d->red[8], 0xAA);
  EXPECT_EQ(d->blue[8], 0xCC);
  EXPECT_EQ(d->red[9], 0x10);  // entries past the kind keep their values
  EXPECT_EQ(qqvpal(ctx, 7, table), 16);
  EXPECT_EQ(d->green[15], 0xBB);
  EXPECT_EQ(d->green[16], 0x20);
}

TEST_F(RasterDeviceTest, NearestPaletteIndex) {
  open(2, 2);
  // Grey table: black and white are found at their ends first.
  EXPECT_EQ(qqwnpi(dev, 0, 0, 0), 0);
  EXPECT_EQ(qqwnpi(dev, 255, 255, 255), 255);
  EXPECT_EQ(qqwnpi(dev, 10, 12, 14), 12);
  // Ties: with blue 0 the search runs downwards, else upwards.
  dev->ctkind = 0;  // nine entries
  for (int i = 0; i < 9; ++i) dev->red[i] = dev->green[i] = dev->blue[i] = 100;
  qqwnpx(dev);  // the table was written here directly
  EXPECT_EQ(qqwnpi(dev, 100, 100, 0), 8);
  EXPECT_EQ(qqwnpi(dev, 100, 100, 1), 0);
  dev->red[8] = dev->green[8] = dev->blue[8] = 0;
  qqwnpx(dev);
  EXPECT_EQ(qqwnpi(dev, 0, 0, 0), 8);  // black at the last entry
}

// The nearest entry by the rule of the search, written out once more: black
// and white at the ends first, then the least sum of differences, the
// search running downwards for blue 0 and upwards otherwise.
int reference_nearest(const int32_t* table, int last, int r, int g, int b) {
  auto comp = [&](int i, int shift) { return (table[i] >> shift) & 0xFF; };
  for (int v : {0, 255}) {
    if (r != v || g != v || b != v) continue;
    for (int end : {0, last})
      if (comp(end, 16) == v && comp(end, 8) == v && comp(end, 0) == v) return end;
  }
  int best = 1000, found = 0;
  for (int k = 0; k <= last; ++k) {
    const int i = b == 0 ? last - k : k;
    const int d = std::abs(r - comp(i, 16)) + std::abs(g - comp(i, 8)) + std::abs(b - comp(i, 0));
    if (d == 0) return i;
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

TEST_F(RasterDeviceTest, NearestPaletteIndexIsKeptUntilTheTableChanges) {
  open(2, 2);
  // Two tables in turn, each loaded the way plots load them; the same
  // colours asked again and again (some of them twice in a row, some
  // sharing their upper bits) get the answer of the table loaded last.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) & 0xFFFFFF);
  };
  int32_t tables[2][256];
  for (auto& t : tables)
    for (int32_t& e : t) e = next();
  std::vector<int> colours;
  for (int i = 0; i < 4000; ++i) colours.push_back(next());
  for (int i = 0; i < 500; ++i) colours.push_back(colours[static_cast<size_t>(i)] ^ 0x010101);
  colours.push_back(0x000000);
  colours.push_back(0xFFFFFF);
  for (int round = 0; round < 4; ++round) {
    const int32_t* table = tables[round % 2];
    const int kind = round < 2 ? 1 : 7;  // 256 entries, then 16
    ASSERT_GT(qqvpal(ctx, kind, table), 0);
    const int last = kind == 7 ? 15 : 255;
    for (int pass = 0; pass < 2; ++pass) {
      for (int c : colours) {
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        ASSERT_EQ(qqwnpi(dev, r, g, b), reference_nearest(table, last, r, g, b))
            << "round " << round << " pass " << pass << " colour " << std::hex << c;
      }
    }
  }
}

TEST_F(RasterDeviceTest, BoundingBox) {
  for (bool rgba : {false, true}) {
    open(20, 10, rgba);
    int x1, y1, x2, y2;
    qqvbox(ctx, &x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({20, 10, -1, -1}));
    qqvpxw(ctx, 5, 7, 9);
    qqvbox(ctx, &x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({5, 7, 5, 7}));
    // A pending line counts: the box flushes first.
    qqvlin(ctx, 12, 2, 3);
    qqvlin(ctx, 15, 2, 2);
    qqvbox(ctx, &x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({5, 2, 15, 7}));
    test::reset_library();
  }
  // On a white true-colour picture alpha is not looked at.
  int status = 0;
  ctx = qqthrd(kThrGet, &status);
  int w = 6, h = 6;
  ASSERT_EQ(qqvini(ctx, 2968, 2098, &w, &h, 1, 2, 1), 0);
  ctx->ptr.pwin->ras.base[3] = 255;
  int x1, y1, x2, y2;
  qqvbox(ctx, &x1, &y1, &x2, &y2);
  EXPECT_EQ(x2, -1);
}

TEST_F(RasterDeviceTest, Crop) {
  open(10, 8);
  qqvpxw(ctx, 3, 2, 7);
  qqvpxw(ctx, 9, 7, 8);
  // One pixel past the right edge: refused, nothing changes.
  EXPECT_EQ(qqvcrp(ctx, 2, 1, 9, 3), -3);
  EXPECT_EQ(dev->width, 10);
  EXPECT_EQ(qqvcrp(ctx, -1, 0, 3, 3), -3);
  qqafst(1);
  EXPECT_EQ(qqvcrp(ctx, 2, 1, 8, 7), -2);
  qqafst(0);
  EXPECT_EQ(dev->width, 10);
  ASSERT_EQ(qqvcrp(ctx, 2, 1, 8, 7), 0);
  EXPECT_EQ(dev->width, 8);
  EXPECT_EQ(dev->height, 7);
  EXPECT_EQ(dev->ras.rowbytes, 8);
  EXPECT_EQ(dev->clip[2], 7);
  EXPECT_EQ(dev->clip[3], 6);
  EXPECT_EQ(qqvpxr(ctx, 1, 1, 0), 7);
  EXPECT_EQ(qqvpxr(ctx, 7, 6, 0), 8);
  // True colour keeps four bytes a pixel.
  test::reset_library();
  open(6, 6, true);
  qqvpxw(ctx, 4, 4, 0x01030201);
  ASSERT_EQ(qqvcrp(ctx, 3, 3, 3, 3), 0);
  EXPECT_EQ(dev->ras.rowbytes, 12);
  EXPECT_EQ(qqvpxr(ctx, 1, 1, 1), 0x01030201);
}

TEST_F(RasterDeviceTest, PixelWritesSkipTheTransparentColourLinesDoNot) {
  open(10, 4);
  option(32, 3);
  qqvpxw(ctx, 1, 1, 3);
  EXPECT_FALSE(set(1, 1));
  qqvpxw(ctx, 2, 1, 0x01030303);  // grey 3 is the transparent colour's R, G, B
  EXPECT_FALSE(set(2, 1));
  qqvpxw(ctx, 3, 1, 4);
  EXPECT_TRUE(set(3, 1));
  qqvcol(ctx, 3);
  line({{0, 2}, {9, 2}});
  EXPECT_EQ(extent(2), std::make_pair(0, 9));
  const uint8_t row[4] = {3, 5, 3, 6};
  qqvrww(ctx, row, 0, 3, 4, 0);
  EXPECT_EQ(rows(0, 3, 3, 3)[0], ".#.#");
  // Outside the picture: nothing, and reads give 0.
  qqvpxw(ctx, 10, 0, 5);
  qqvpxw(ctx, -1, 0, 5);
  EXPECT_EQ(qqvpxr(ctx, 10, 0, 0), 0);
  EXPECT_EQ(qqvpxr(ctx, 0, -1, 1), 0);
}

TEST_F(RasterDeviceTest, RowWritesArePassedOverOutsideThePicture) {
  open(6, 3, true);
  const uint8_t rgb[3 * 10] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10};
  qqvrww(ctx, rgb, -2, 1, 10, 1);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(rgba(x, 1)[0], x + 3) << x;
  EXPECT_EQ(rgba(0, 0)[0], 0);
  qqvrww(ctx, rgb, 0, 3, 10, 1);   // a row below the picture
  qqvrww(ctx, rgb, 4, 0, 10, 1);   // from column 4: two pixels
  EXPECT_EQ(rgba(5, 0)[0], 2);
  qqvrww(ctx, rgb, 2147483600, 0, 100, 1);
  qqvrww(ctx, rgb, -2147483600, 0, 100, 1);
  EXPECT_EQ(rgba(0, 0)[0], 0);
}

TEST_F(RasterDeviceTest, BlockReadsCheckTheirBounds) {
  open(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) qqvpxw(ctx, x, y, 10 * y + x);
  std::vector<uint8_t> buf(64, 0xEE);
  // Downwards and upwards.
  ASSERT_EQ(qqvrrw(ctx, buf.data(), 1, 1, 3, 2, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 6), (std::vector<uint8_t>{11, 12, 13, 21, 22, 23}));
  ASSERT_EQ(qqvrrw(ctx, buf.data(), 0, 3, 1, -4, 1), 0);
  EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 12),
            (std::vector<uint8_t>{30, 30, 30, 20, 20, 20, 10, 10, 10, 0, 0, 0}));
  // Blocks reaching out of the picture read nothing.
  std::fill(buf.begin(), buf.end(), 0xEE);
  struct Case {
    int x, y, n, rows;
  };
  const Case bad[] = {{3, 0, 3, 1}, {0, 2, 1, 3}, {0, 1, 1, -3}, {-1, 0, 2, 1}, {0, 4, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}};
  for (const Case& c : bad) EXPECT_EQ(qqvrrw(ctx, buf.data(), c.x, c.y, c.n, c.rows, 0), -3) << c.x << "," << c.y;
  for (uint8_t b : buf) EXPECT_EQ(b, 0xEE);
}

TEST_F(RasterDeviceTest, PictureInMemoryOutlivesThePlotAndIsFreedWithTheContext) {
  metafl("VIRT");
  scrmod("REVERS");
  tlvini();
  ASSERT_EQ(getlev(), 1);
  PlotContext* c = qqgctx();
  const PixelDevice* d = c->ptr.pwin;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->width, 853);
  EXPECT_EQ(d->height, 603);
  EXPECT_EQ(c->core.nbpp, 8);
  EXPECT_DOUBLE_EQ(c->core.xscale, 602.0 / 2099.0);  // the fit rule: min(852 / 2969, 602 / 2099)
  recfll(100, 100, 300, 200, 2);
  ASSERT_NE(qqvpxr(c, 100, 70, 0), 0);
  erase();
  EXPECT_EQ(qqvpxr(c, 100, 70, 0), 0);
  recfll(100, 100, 300, 200, 2);
  tlvfin();
  // The plot ended; the picture stays for whoever reads it next.
  EXPECT_NE(d->ras.base, nullptr);
  EXPECT_EQ(qqvpxr(c, 100, 70, 0), 2);
  // A second plot replaces it (the sanitizer build sees the old one freed).
  metafl("VIRT");
  imgfmt("RGB");
  tlvini();
  EXPECT_EQ(d->ras.rgba, 1);
  EXPECT_EQ(c->core.nbpp, 24);
  tlvfin();
}

}  // namespace
}  // namespace talvek
