// Transparency layers on the raster picture: what a group composites, the
// background modes, the reuse of the layer, and the messages of the
// public routines.
#include <string>

#include "core/core.h"
#include "pixels/raster.h"
#include "pixels/raster_fixture.h"
#include "raster/image_mode.h"
#include "talvek.h"

namespace talvek {
namespace {

class LayerTest : public test::RasterFixture {
 protected:
  // Draws one pixel of colour (r, g, b) with alpha a into a layer group
  // over a picture pixel of colour under (or none), and composites.
  const uint8_t* composite(int r, int g, int b, int a, const int* under) {
    if (under) {
      qqvcol(ctx, 0x01000000 | under[2] << 16 | under[1] << 8 | under[0]);
      qqvpix(ctx, 2, 2, 0x01000000 | under[2] << 16 | under[1] << 8 | under[0]);
    }
    int error = -1;
    qqwalp(ctx, 1, &error);
    EXPECT_EQ(error, 0);
    option(19, a);
    qqvpix(ctx, 2, 2, 0x01000000 | b << 16 | g << 8 | r);
    option(19, 255);
    qqwalp(ctx, 2, &error);
    EXPECT_EQ(error, 0);
    return rgba(2, 2);
  }
};

TEST_F(LayerTest, CompositingCases) {
  struct Case {
    const char* what;
    int r, g, b, a;
    bool under;
    int ur, ug, ub;
    int er, eg, eb, ea;
  };
  const Case cases[] = {
      // Alpha 255 replaces the destination exactly.
      {"opaque over grey", 10, 200, 30, 255, true, 90, 90, 90, 10, 200, 30, 255},
      // Alpha 127 over black: 0 + (128 * 255) >> 8 = 127.
      {"half red over black", 255, 0, 0, 127, false, 0, 0, 0, 127, 0, 0, 127},
      // Towards a smaller value the shift rounds down: 200 + (64 * -100) >> 8 = 175.
      {"quarter over light", 100, 100, 100, 63, true, 200, 200, 200, 175, 175, 175, 63},
  };
  for (const Case& c : cases) {
    open(6, 6, true);
    const int under[3] = {c.ur, c.ug, c.ub};
    const uint8_t* p = composite(c.r, c.g, c.b, c.a, c.under ? under : nullptr);
    EXPECT_EQ(p[0], c.er) << c.what;
    EXPECT_EQ(p[1], c.eg) << c.what;
    EXPECT_EQ(p[2], c.eb) << c.what;
    EXPECT_EQ(p[3], c.ea) << c.what;
    // The layer pixel is used up.
    EXPECT_EQ(dev->ras.layer[(2 * 6 + 2) * 4 + 3], 0) << c.what;
    EXPECT_EQ(dev->ras.pixels, dev->ras.base) << c.what;
    EXPECT_EQ(dev->ras.pixmode, 1) << c.what;
  }
}

TEST_F(LayerTest, AnEmptyGroupChangesNothing) {
  open(8, 5, true);
  qqvpix(ctx, 3, 3, 0x01123456);
  const std::string before(reinterpret_cast<char*>(dev->ras.base), 8 * 5 * 4);
  int error = -1;
  qqwalp(ctx, 1, &error);
  qqwalp(ctx, 2, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dev->ras.base), 8 * 5 * 4), before);
  int x1, y1, x2, y2;
  qqlbox(dev, &x1, &y1, &x2, &y2);
  EXPECT_EQ(x1, 8);
  EXPECT_EQ(y1, 5);
  EXPECT_EQ(x2, -1);
  EXPECT_EQ(y2, -1);
}

TEST_F(LayerTest, BackgroundModesOnAWhitePicture) {
  // White background (reverse mode): a half-transparent pixel over a
  // still-white pixel is copied at full colour without the opaque
  // background, mixed with white with it.
  for (int noop : {1, 0}) {
    int W = 4, H = 4, status = 0;
    ctx = qqthrd(kThrGet, &status);
    ASSERT_EQ(qqvini(ctx, 2968, 2098, &W, &H, 1, 2, 1), 0);
    dev = ctx->ptr.pwin;
    option(21, noop);
    const uint8_t* p = composite(0, 0, 255, 127, nullptr);
    if (noop) {
      EXPECT_EQ(p[0], 0);
      EXPECT_EQ(p[2], 255);
    } else {
      EXPECT_EQ(p[0], 127);  // 255 + (128 * -255) >> 8, the shift rounding down
      EXPECT_EQ(p[2], 255);
    }
  }
}

TEST_F(LayerTest, TwoGroupsReuseTheLayerWithoutCompositingTwice) {
  open(6, 6, true);
  composite(255, 0, 0, 127, nullptr);
  const uint8_t* layer = dev->ras.layer;
  // A second group that draws elsewhere leaves (2, 2) as the first left it.
  int error = -1;
  qqwalp(ctx, 1, &error);
  EXPECT_EQ(dev->ras.layer, layer);
  qqvpix(ctx, 4, 4, 0x0100FF00);
  qqwalp(ctx, 2, &error);
  EXPECT_EQ(rgba(2, 2)[0], 127);
  EXPECT_EQ(rgba(4, 4)[1], 255);
}

TEST_F(LayerTest, PublicRoutinesGiveTheirMessages) {
  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  capture();
  tprini();  // a palette picture
  tprfin();
  EXPECT_NE(captured().find("Warning 170: Output format must be in RGB mode in tprini"), std::string::npos);
  tlvfin();

  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  capture();
  tprfin();
  std::string out = captured();
  EXPECT_NE(out.find("Warning 174: Transparency is not in use in tprfin"), std::string::npos);
  tlvfin();
}

TEST_F(LayerTest, OpacityIsStoredRoundedAndCheckedForRange) {
  metafl("VIRT");
  imgfmt("RGB");
  tlvini();
  errmod("PROT", "OFF");
  PlotContext* c = qqgctx();
  tprval(0.5);
  EXPECT_EQ(c->core.ntpral, 128);
  EXPECT_EQ(c->ptr.pwin->alpha, 128);
  capture();
  tprval(1.01);
  tprval(-0.001);  // rounds to 0: accepted
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
  EXPECT_EQ(c->core.ntpral, 0);
  tprini();
  capture();
  tprini();
  EXPECT_NE(captured().find("Warning 171: Transparency is already in use"), std::string::npos);
  tlvfin();
  EXPECT_EQ(c->core.ntpron, 0);
}

}  // namespace
}  // namespace talvek
