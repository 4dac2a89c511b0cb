// Page formats, page modes, the page origin and the output options.
#include <cstdint>
#include <string>
#include <utility>

#include "core/constants.h"
#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

// The tests call the public routines and then read the context's fields directly to see what was
// stored. To check a message, capture() goes before the calls and captured() after them, so the
// expected text must hold the warnings of all calls in between, in order.
class PageTest : public test::LibraryTest {
 protected:
  // The level range 0 to 3 lets the context be fetched both before tlvini and after it.
  PlotContext* ctx() { return qqlevl(0, 3, "test"); }
};

TEST_F(PageTest, NamedFormats) {
  struct Case {
    const char* name;
    double w, h;
    const char* stored;
  };
  // The names mix upper and lower case to show that a format is found either way and stored in
  // capitals.
  const Case cases[] = {{"da4p", 2099, 2969, "DA4P"}, {"USEL", 11179, 8639, "USEL"}, {"hp2l", 5339, 3359, "HP2L"},
                        {"DA0L", 11889, 8409, "DA0L"}, {"ky4p", 1999, 2869, "KY4P"}};
  for (const Case& cs : cases) {
    setpag(cs.name);
    EXPECT_EQ(ctx()->core.xpagw, cs.w) << cs.name;
    EXPECT_EQ(ctx()->core.xpagh, cs.h) << cs.name;
    EXPECT_STREQ(ctx()->core.cpagfm, cs.stored);
  }
  capture();
  // An unknown name is quoted in the warning and changes nothing: the format is still KY4P from
  // the last pass of the loop.
  setpag("DA5L");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in setpag!   (DA5L)\n");
  EXPECT_STREQ(ctx()->core.cpagfm, "KY4P");
}

TEST_F(PageTest, SetpagChoosesVazazoOnlyBeforeMetafl) {
  setpag("DA4L");
  EXPECT_EQ(ctx()->core.ndev, 201);
  metafl("PDF");
  // Once metafl has chosen a device, setpag changes the page but must leave ndev alone.
  setpag("DA3L");
  EXPECT_EQ(ctx()->core.ndev, 511);
}

TEST_F(PageTest, FreePageSize) {
  // The fields hold the last coordinate, not the size, so 2970 by 2100 is stored as 2969 and 2099.
  page(2970, 2100);
  EXPECT_EQ(ctx()->core.xpagw, 2969);
  EXPECT_EQ(ctx()->core.xpagh, 2099);
  EXPECT_STREQ(ctx()->core.cpagfm, "PAGE");
  capture();
  page(0, 100);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in page!\n");
}

TEST_F(PageTest, PageBeyondTheGeometryLimitIsRefused) {
  // A valid page comes first, so that each refused call can be shown to leave 2999 and 1999 in
  // place.
  page(3000, 2000);
  const std::pair<int, int> sizes[] = {{INT32_MAX, 100}, {100, INT32_MAX}, {kGeomLimit + 1, 100}};
  for (const auto& [nx, ny] : sizes) {
    capture();
    page(nx, ny);
    EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in page!\n") << nx << " " << ny;
    EXPECT_EQ(ctx()->core.xpagw, 2999);
    EXPECT_EQ(ctx()->core.xpagh, 1999);
  }
  // The limit itself is still accepted; kGeomLimit + 1 above is the smallest refused size.
  page(kGeomLimit, kGeomLimit);
  EXPECT_EQ(ctx()->core.xpagw, kGeomLimit - 1);
}

TEST_F(PageTest, OriginBeyondTheGeometryLimitIsTheLimit) {
  tlvini();
  int nx = 0, ny = 0;
  // Unlike page, origin gives no refusal for huge values but clamps each coordinate to the limit
  // with its sign kept.
  origin(INT32_MAX, INT32_MIN);
  getor(&nx, &ny);
  EXPECT_EQ(nx, kGeomLimit);
  EXPECT_EQ(ny, -kGeomLimit);
  // With the page origin at the bottom the y origin is stored negated.
  pagorg("BOTT");
  // The clamp has to come before the sign change, because negating INT32_MIN overflows an int.
  // Here y becomes -kGeomLimit, is stored as +kGeomLimit, and getor turns the sign back.
  origin(INT32_MIN, INT32_MIN);
  EXPECT_EQ(ctx()->core.nyorg, kGeomLimit);
  getor(&nx, &ny);
  EXPECT_EQ(nx, -kGeomLimit);
  EXPECT_EQ(ny, -kGeomLimit);
  // An axis system drawn so far off the page: its clipping area and
  // positions are computed without leaving the int range.
  capture();
  // The first system lies at the negative limit in both directions, the second at the positive
  // one. No result is compared; the calls only have to complete, and their messages are dropped at
  // the end.
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  endgrf();
  origin(INT32_MAX, INT32_MAX);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  endgrf();
  tlvfin();
  captured();
}

TEST_F(PageTest, ModesAndScaling) {
  pagmod("PORT");
  EXPECT_EQ(ctx()->core.npagmd, 1);
  pagmod("NONE");
  EXPECT_EQ(ctx()->core.npagmd, 2);
  pagmod("COMI");
  EXPECT_EQ(ctx()->core.npagmd, 0);
  sclmod("FULL");
  EXPECT_EQ(ctx()->core.nsclmd, 1);
  // Setting a factor also ends the FULL mode chosen just before, so nsclmd returns to 0.
  sclfac(0.5);
  EXPECT_EQ(ctx()->core.xsclfc, 0.5);
  EXPECT_EQ(ctx()->core.nsclmd, 0);
  capture();
  sclfac(0.0);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in sclfac!\n");
  scrmod("NORE");
  EXPECT_EQ(ctx()->core.nscrmd, 0);
  scrmod("REVE");
  EXPECT_EQ(ctx()->core.nscrmd, 2);
}

TEST_F(PageTest, PageOriginConversion) {
  PlotContext* c = ctx();
  // With npagy as the last y coordinate, a bottom origin maps 100 to 2099 - 100 = 1999. A set
  // nnoflp suppresses this even while npgorg is 1.
  c->core.npagy = 2099;
  EXPECT_EQ(qqypag(c, 100), 100);
  c->core.npgorg = 1;
  EXPECT_EQ(qqypag(c, 100), 1999);
  c->core.nnoflp = 1;
  EXPECT_EQ(qqypag(c, 100), 100);
  c->core.nnoflp = 0;
  // The level is set by hand in place of tlvini. Since npgorg is still 1, the y origin 20 is
  // stored as -20.
  c->core.nlevel = 1;
  origin(10, 20);
  EXPECT_EQ(c->core.nyorg, -20);
}

TEST_F(PageTest, OutputOptions) {
  PlotContext* c = ctx();
  // Resolution is kept per metre: 100 per inch is 100 / 0.0254, about 3937. A value given with
  // METE is stored unchanged.
  bmpmod(100, "INCH", "RESO");
  EXPECT_EQ(c->core.nbmpre, 3937);
  bmpmod(2000, "METE", "reso");
  EXPECT_EQ(c->core.nbmpre, 2000);
  pngmod("ON", "TRAN");
  gifmod("ON", "TRANSPARENCY");
  hpgmod("ARIS", "PLOT");
  cgmver(4);
  cgmbgd(1.0, 0.5, 0.0);
  cgmpic("picture");
  hworig(10, 20);
  hwpage(100, 200);
  hwscal(2.0);
  psmode("SING");
  imgfmt("RGB");
  EXPECT_EQ(c->core.npngtr, 1);
  EXPECT_EQ(c->core.ngiftr, 1);
  EXPECT_EQ(c->core.nhpgmd, 1);
  EXPECT_EQ(c->core.ncgmvr, 4u);
  EXPECT_EQ(c->core.ncgmbg[0], 255u);
  // Colour parts from 0 to 1 are scaled to 255 and rounded: 0.5 gives 127.5, stored as 128.
  EXPECT_EQ(c->core.ncgmbg[1], 128u);
  EXPECT_EQ(c->core.ncgmbs, 1);
  EXPECT_STREQ(c->core.ccgmpc, "picture");
  EXPECT_EQ(c->core.nhworg[1], 20);
  EXPECT_EQ(c->core.nhwpag[1], 200);
  EXPECT_EQ(c->core.xhwscl, 2.0);
  EXPECT_EQ(c->core.npsmul, 1);
  EXPECT_EQ(c->core.nimgfm, 1);
  capture();
  pngmod("ON", "COLO");
  cgmver(2);
  hwpage(0, 5);
  cgmbgd(1.5, 0, 0);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in pngmod!   (COLO)\n"
            " <<<< Warning 2: Incorrect parameter in cgmver!   ( 2)\n"
            " <<<< Warning 2: Incorrect parameter in hwpage!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in cgmbgd!\n");
  capture();
  psmode("GREE");  // a parameter: stored after warning 3
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in psmode!   ( 0)\n");
  EXPECT_EQ(c->core.npsgrk, 1);
  psmeta("creator text", "INFO");
  EXPECT_STREQ(c->core.ppsmet, "creator text");
  EXPECT_EQ(c->core.npsmet, 1);
}

TEST_F(PageTest, ImageBoxesAtLevelOne) {
  PlotContext* c = ctx();
  c->core.nlevel = 1;
  // These are the window width and height that imgclp checks against. A box of the full size fits
  // from 0, but starting at x = 1 it would reach 854 and is refused.
  c->screen.nwinrc[2] = 853;
  c->screen.nwinrc[3] = 603;
  imgbox(1, 2, 3, 4);
  EXPECT_EQ(c->core.nimgbs, 1);
  imgclp(0, 0, 853, 603);
  EXPECT_EQ(c->core.nimgcs, 1);
  capture();
  imgclp(1, 0, 853, 603);
  imgbox(-1, 5, 3, 4);
  imgsiz(0, 5);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in imgclp!\n"
            " <<<< Warning 2: Incorrect parameter in imgbox!   ( -1)\n"
            " <<<< Warning 2: Incorrect parameter in imgsiz!   ( 0)\n");
  imgmod("RGB");
  EXPECT_EQ(c->core.nimgmd, 1);
  imgmod("BOTTOM");
  EXPECT_EQ(c->core.nimgro, 1);
  imgtpr(7);
  EXPECT_EQ(c->core.nimgtp, 7);
}

TEST_F(PageTest, FileInclusionSettings) {
  PlotContext* c = ctx();
  c->core.nlevel = 1;
  c->core.npagx = 2969;
  c->core.npagy = 2099;
  filbox(10, 20, 100, 200);
  EXPECT_EQ(c->core.nfilbs, 1);
  EXPECT_EQ(c->core.nfilbx[3], 200);
  capture();
  // A zero size gives warning 2 and a negative position warning 1. In the third call each value is
  // valid alone, but 2900 + 100 runs past the page's 2969, so the warning quotes no single value.
  filbox(0, 0, 0, 5);
  filbox(-5, 0, 10, 10);
  filbox(2900, 0, 100, 10);
  filwin(1, 1, 1, 0);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in filbox!   ( 0)\n"
            " <<<< Warning 1: Negative parameter in filbox!   ( -5)\n"
            " <<<< Warning 2: Incorrect parameter in filbox!\n"
            " <<<< Warning 2: Incorrect parameter in filwin!   ( 0)\n");
  filclr("NONE");
  EXPECT_EQ(c->core.nfilcl, 1);
  filopt("ON", "SCAL");
  EXPECT_EQ(c->core.nfilsc, 1);
  filopt("VIEW", "SCAL");
  EXPECT_EQ(c->core.nfilsc, 2);
}

}  // namespace
}  // namespace talvek
