// The driver-option dispatcher: what each option sets, which options make
// the window table, the reset at every tlvini, and the setters that send
// options.
#include <cstring>

#include "core/core.h"
#include "draw/device_ops.h"
#include "pixels/pixel_device.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

// Option codes go in through qqswop or the public setters, and the tests then read the resulting
// state straight from the context. That state lies in three places: the device record at ptr.pwin,
// the window table that hangs off it as wintab, and screen.nxwopt outside both. ctx() fetches the
// context without opening a plot, so the first four tests work on a record made on demand or by
// qqwsta. The last two call tlvini, which puts the record back to its defaults before the checks.
class DriverOptionsTest : public test::LibraryTest {
 protected:
  PlotContext* ctx() {
    int status = 0;
    return qqthrd(kThrGet, &status);
  }
};

TEST_F(DriverOptionsTest, RecordIsMadeOnDemandTheTableOnlyForWindowOptions) {
  PlotContext* c = ctx();
  ASSERT_EQ(c->ptr.pwin, nullptr);
  qqswop(c, 19, 0x180);  // alpha: the low byte
  ASSERT_NE(c->ptr.pwin, nullptr);
  EXPECT_EQ(c->ptr.pwin->alpha, 0x80);
  EXPECT_EQ(c->ptr.pwin->wintab, nullptr);
  // Option 26 must come after this loop: it makes the table, and the null check that follows the
  // loop would then prove nothing.
  for (int code : {3, 11, 17, 21, 31, 32, 34, 99}) qqswop(c, code, 1);
  EXPECT_EQ(c->ptr.pwin->wintab, nullptr);
  qqswop(c, 26, 3);
  ASSERT_NE(c->ptr.pwin->wintab, nullptr);
  EXPECT_EQ(c->ptr.pwin->linwid, 3);
  EXPECT_EQ(c->ptr.pwin->wintab->ctype, 1);
  EXPECT_EQ(c->ptr.pwin->wintab->cshape, 2);
}

TEST_F(DriverOptionsTest, EachOptionSetsItsField) {
  PlotContext* c = ctx();
  struct Case {
    int code, value;
    // Captureless lambdas convert to this plain function pointer, so one table of cases can read
    // fields of different types from the record or from its window table.
    int (*field)(const PixelDevice*);
    int expected;
  };
  // The cases run in order on one record. The last one expects 0 because option 0 clears the two
  // flags that options 1 and 2 set just before. Those two pack a flag and a value into one number:
  // 77 + 1000 * 1 = 1077. Options 21, 31 and 33 store the inverse of what is sent, so 33 with 1
  // turns clipon off.
  const Case cases[] = {
      {3, 0x101, [](const PixelDevice* d) { return int{d->lighton}; }, 1},
      {11, 4, [](const PixelDevice* d) { return d->clip[0]; }, 4},
      {12, 5, [](const PixelDevice* d) { return d->clip[1]; }, 5},
      {13, 6, [](const PixelDevice* d) { return d->clip[2]; }, 6},
      {14, 7, [](const PixelDevice* d) { return d->clip[3]; }, 7},
      {17, 0, [](const PixelDevice* d) { return static_cast<int>(d->ztol * 1e6f + 0.5f); }, 10},
      {18, 0, [](const PixelDevice* d) { return static_cast<int>(d->ztol * 1e6f + 0.5f); }, 1000},
      {21, 1, [](const PixelDevice* d) { return int{d->opaquebg}; }, 0},
      {26, 9, [](const PixelDevice* d) { return d->linwid; }, 9},
      {27, 0, [](const PixelDevice* d) { return d->lincap; }, 0},
      {28, 1, [](const PixelDevice* d) { return d->linjoin; }, 1},
      {31, 1, [](const PixelDevice* d) { return int{d->cbkref}; }, 0},
      {33, 0, [](const PixelDevice* d) { return int{d->clipon}; }, 1},
      {33, 1, [](const PixelDevice* d) { return int{d->clipon}; }, 0},
      {34, 2, [](const PixelDevice* d) { return int{d->smooth}; }, 1},
      {34, 1, [](const PixelDevice* d) { return int{d->smooth}; }, 0},
      {20, 3, [](const PixelDevice* d) { return d->wintab->ctype; }, 3},
      {30, 1, [](const PixelDevice* d) { return d->wintab->cshape; }, 1},
      {5, 0x101, [](const PixelDevice* d) { return int{d->wintab->xscroll}; }, 1},
      {1, 77, [](const PixelDevice* d) { return static_cast<int>(d->wintab->xhwnd) + 1000 * d->wintab->external; }, 1077},
      {2, 55, [](const PixelDevice* d) { return static_cast<int>(d->wintab->xpixmap) + 1000 * d->wintab->xpixon; }, 1055},
      {0, 0, [](const PixelDevice* d) { return d->wintab->external + d->wintab->xpixon; }, 0},
  };
  for (const Case& k : cases) {
    qqswop(c, k.code, k.value);
    EXPECT_EQ(k.field(c->ptr.pwin), k.expected) << "option " << k.code;
  }
  // Options without an entry change nothing.
  const PixelDevice before = *c->ptr.pwin;
  for (int code : {4, 6, 15, 22, 29, 35, 98, 100, -1}) qqswop(c, code, 5);
  // The byte comparison covers the record and the address of its table, not the contents of the
  // table.
  EXPECT_EQ(std::memcmp(&before, c->ptr.pwin, sizeof before), 0);
  // The external-window options are kept in nxwopt.
  qqswop(c, 1, 3);
  // The option code is kept, not the value sent with it: option 1 with 3 leaves 1.
  EXPECT_EQ(c->screen.nxwopt, 1);
  qqswop(c, 0, 0);
  EXPECT_EQ(c->screen.nxwopt, 0);
}

TEST_F(DriverOptionsTest, TransparentColour) {
  PlotContext* c = ctx();
  PixelDevice* d = qqwsta(c, 1);
  // Red equals the index, so a wrong entry shows at once: entry 44 is (44, 255 - 44, 44 / 2) =
  // (44, 211, 22).
  for (int i = 0; i < 256; ++i) {
    d->red[i] = static_cast<uint8_t>(i);
    d->green[i] = static_cast<uint8_t>(255 - i);
    d->blue[i] = static_cast<uint8_t>(i / 2);
  }
  d->ctkind = 1;
  // The top byte 01 marks an explicit colour, with blue, green and red below it down to the low
  // byte.
  qqswop(c, 32, 0x01FF0000);  // pure blue
  EXPECT_EQ(d->trgb[0], 0);
  EXPECT_EQ(d->trgb[1], 0);
  EXPECT_EQ(d->trgb[2], 255);
  EXPECT_EQ(d->transp, qqwnpi(d, 0, 0, 255));
  // An index is reduced to its low byte: 300 - 256 = 44, and -2 becomes 254. Only -1 is exempt and
  // means no transparent colour; reduced like the others it would select 255.
  qqswop(c, 32, 300);
  EXPECT_EQ(d->transp, 44);
  EXPECT_EQ(d->trgb[0], 44);
  EXPECT_EQ(d->trgb[1], 211);
  EXPECT_EQ(d->trgb[2], 22);
  qqswop(c, 32, -1);
  EXPECT_EQ(d->transp, -1);
  qqswop(c, 32, -2);
  EXPECT_EQ(d->transp, 254);
  // The public setter sends it.
  imgtpr(7);
  EXPECT_EQ(d->transp, 7);
}

TEST_F(DriverOptionsTest, QueriesAnswerMinusOneForOptionsWithoutAValue) {
  PlotContext* c = ctx();
  EXPECT_EQ(qqgwop(c, 1), -1);
  EXPECT_EQ(qqgwop(c, 0), 0);  // no window
  EXPECT_EQ(qqgwop(c, 2), 0);
  ASSERT_NE(c->ptr.pwin->wintab, nullptr);  // a query makes the table
}

TEST_F(DriverOptionsTest, ResetAtEveryPlot) {
  PlotContext* c = ctx();
  qqwsta(c, 0);
  for (auto [code, value] : std::initializer_list<std::pair<int, int>>{
           {3, 1}, {17, 0}, {21, 1}, {32, 5}, {19, 7}, {26, 8}, {27, 0}, {28, 0}, {31, 0}})
    qqswop(c, code, value);
  // The pointer is taken before tlvini and read after it, so the reset has to happen in place,
  // without replacing the record or its table.
  PixelDevice* d = c->ptr.pwin;
  d->moved = 3;
  d->wintab->penstyle = 0;
  d->prjcbk = [](double*, double*) {};
  metafl("VIRT");
  tlvini();
  ASSERT_EQ(getlev(), 1);
  EXPECT_EQ(d->lighton, 0);
  EXPECT_FLOAT_EQ(d->ztol, 0.001f);
  EXPECT_EQ(d->opaquebg, 1);
  EXPECT_EQ(d->transp, -1);
  EXPECT_EQ(d->alpha, 255);
  EXPECT_EQ(d->moved, 0);
  EXPECT_EQ(d->prjcbk, nullptr);
  EXPECT_EQ(d->linwid, 1);
  EXPECT_EQ(d->lincap, 2);
  EXPECT_EQ(d->linjoin, 2);
  EXPECT_EQ(d->wintab->penstyle, kPenDefault);
  EXPECT_EQ(d->cbkref, 0);  // tlvini sends 31 with 1: callbacks by value
  tlvfin();
}

TEST_F(DriverOptionsTest, LineSettersSendTheirOptionsToTheRasterPicture) {
  metafl("VIRT");
  tlvini();
  PlotContext* c = qqgctx();
  const PixelDevice* d = c->ptr.pwin;
  linwid(20);
  // Plot units become pixels, rounded to nearest: at a scale of 0.2354, 20 units give 4.708 + 0.5,
  // cut to 5.
  EXPECT_EQ(d->linwid, static_cast<int>(20 * c->core.xscale + 0.5));
  // The sign tells who draws the width: negative when the device does, positive when the pen does,
  // as after hwmode below.
  EXPECT_EQ(c->draw.nlinwd, -20);
  lncap("ROUND");
  EXPECT_EQ(d->lincap, 1);
  lnjoin("SHARP");
  EXPECT_EQ(d->linjoin, 0);
  // Setting the cap and the join must leave the width already sent untouched.
  EXPECT_EQ(d->linwid, static_cast<int>(20 * c->core.xscale + 0.5));
  linmod("ON", "SMOOTH");
  EXPECT_EQ(d->smooth, 1);
  linmod("OFF", "SMOOTH");
  EXPECT_EQ(d->smooth, 0);
  // Without hardware lines the pen draws widths as outlines.
  hwmode("OFF", "LINE");
  linwid(20);
  EXPECT_EQ(d->linwid, 1);
  EXPECT_EQ(c->draw.nlinwd, 20);
  setxid(12, "WIND");
  EXPECT_EQ(d->wintab->external, 1);
  EXPECT_EQ(d->wintab->xhwnd, 12);
  EXPECT_EQ(c->screen.nxwopt, 1);
  setxid(0, "NONE");
  EXPECT_EQ(d->wintab->external, 0);
  tlvfin();
}

}  // namespace
}  // namespace talvek
