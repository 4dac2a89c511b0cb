// The rules of the device codes (from the format tables and from the class
// table of the codes without a writer), the record of the open format, and
// the clipping and device-font operations as the kernel calls them.
#include <cstdio>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "formats/picture.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

class DeviceRulesTest : public test::LibraryTest {};

TEST_F(DeviceRulesTest, RulesOfEachDeviceCode) {
  constexpr uint32_t kPs = kDcPsFamily | kDcPsFonts | kDcStrokeCopy;
  struct Case {
    int code;
    uint32_t flags;
    int driver;
    double hatch;
  };
  const Case cases[] = {
      {0, kDcScreen | kDcPixels | kDcPixelUnits | kDcWinFonts | kDcReverse, kDrvNone, 0.0},
      {72, kDcScreen | kDcPixels | kDcPixelUnits | kDcWinFonts | kDcReverse, kDrvNone, 0.0},
      {81, kDcScreen | kDcPixels | kDcPixelUnits | kDcWinFonts | kDcReverse, kDrvNone, 0.0},
      {201, kDcFracUnits, kDrvMain, 0.0},
      {211, kDcPaperTable | kDcWhitBlack | kDcWhiteBack | kDcKeepBack, kDrvMain, 0.0},
      {221, kDcPixelUnits | kDcWinFonts | kDcPaperTable | kDcWhitBlack | kDcWhiteBack | kDcKeepBack, kDrvMain,
       kHatchSpacingWmf},
      {231, kDcPixelUnits | kDcWinFonts | kDcKeepBack | kDcWhiteAuto | kDcReverse, kDrvMain, 0.0},
      {401, 0, kDrvMain, 0.0},
      {405, 0, kDrvMain, 0.0},
      {501, kPs | kDcPaperTable | kDcWhiteBack | kDcKeepBack | kDcGreyTable, kDrvMain, 0.0},
      {502, kPs | kDcReverse, kDrvMain, 0.0},
      {503, kPs | kDcReverse | kDcWhiteAuto, kDrvMain, 0.0},
      {504, kPs | kDcReverse | kDcWhiteAuto, kDrvMain, 0.0},
      {511, kDcPsFamily | kDcPsFonts | kDcWhiteAuto | kDcReverse | kDcPdfDelims, kDrvMain, 0.0},
      {601, kDcPixels | kDcPixelUnits | kDcReverse, kDrvPixel, 0.0},
      {607, kDcPixels | kDcPixelUnits | kDcReverse, kDrvPixel, 0.0},
      {701, kDcWhiteBack | kDcReverse, kDrvDot, 0.0},
      {801, kDcPsFonts | kDcWhiteAuto | kDcReverse, kDrvNone, 0.0},
      {802, kDcPsFonts | kDcTimesOnly | kDcWhiteAuto | kDcReverse, kDrvNone, 0.0},
      {150, 0, kDrvNone, 0.0},  // no output has this code
      {900, 0, kDrvNone, 0.0},
  };
  for (const Case& cs : cases) {
    const DeviceClass& c = qqdcls(cs.code);
    EXPECT_EQ(c.flags, cs.flags) << cs.code;
    EXPECT_EQ(c.driver, cs.driver) << cs.code;
    EXPECT_EQ(c.hatch, cs.hatch) << cs.code;
  }
}

TEST_F(DeviceRulesTest, EveryWrittenCodeHasRulesFromItsFormat) {
  // Every code of a format with a writer finds a class in that format's
  // table, so that no code falls back to the rules of no output.
  for (int code = 1; code <= 999; ++code) {
    const DeviceOps* ops = qqdops(code);
    if (!ops) continue;
    const DeviceClass& c = qqdcls(code);
    EXPECT_LE(c.lo, code) << code;
    EXPECT_GE(c.hi, code) << code;
    EXPECT_NE(c.lo, 0) << code << " " << ops->name;
  }
}

TEST_F(DeviceRulesTest, WhatTheKernelAsksOfAnOutputIsDataOfItsFormat) {
  // The picture each raster file writes, the large screen windows, the PDF
  // document kept for pdfbuf and the finer logo hatch of WMF: nothing
  // else answers them, so a code that lost its row would lose its file or
  // its look.
  PlotContext* ctx = qqlevl(0, 3, "test");
  struct Case {
    int code;
    int picture, large, memdoc;
    double logohatch;
  };
  const Case cases[] = {
      {601, 1, 0, 0, kLogoHatch}, {602, 2, 0, 0, kLogoHatch}, {603, 0, 0, 0, kLogoHatch},
      {604, 4, 0, 0, kLogoHatch}, {605, 5, 0, 0, kLogoHatch}, {606, 6, 0, 0, kLogoHatch},
      {607, 7, 0, 0, kLogoHatch}, {72, 0, 0, 0, kLogoHatch},  {79, 0, 0, 0, kLogoHatch},
      {80, 0, 1, 0, kLogoHatch},  {81, 0, 1, 0, kLogoHatch},  {221, 0, 0, 0, 0.4},
      {231, 0, 0, 0, kLogoHatch}, {511, 0, 0, 1, kLogoHatch}, {501, 0, 0, 0, kLogoHatch},
      {801, 0, 0, 0, kLogoHatch},
  };
  for (const Case& cs : cases) {
    const DeviceClass& c = qqdcls(cs.code);
    const DeviceOps* ops = qqdops(cs.code);
    ASSERT_NE(ops, nullptr) << cs.code;
    EXPECT_EQ(c.picture, cs.picture) << cs.code;
    EXPECT_EQ(c.large, cs.large) << cs.code;
    EXPECT_EQ(ops->memdoc, cs.memdoc) << cs.code;
    EXPECT_EQ(ops->logohatch, cs.logohatch) << cs.code;
    // A picture that the end of the plot writes has its encoder.
    if (cs.picture) EXPECT_EQ(qqwenc(ctx, cs.picture), 1) << cs.code;
  }
  // No output chosen: code 0 has no format, which is what the quick plots
  // ask before they choose the screen window.
  EXPECT_EQ(qqdops(0), nullptr);
}

TEST_F(DeviceRulesTest, DefaultOutputIsVazazo) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  qqdvaz(ctx, 0);
  EXPECT_EQ(ctx->core.ndev, 201);
  EXPECT_STREQ(ctx->core.cdev, "VAZA");
  metafl("PDF");
  qqdvaz(ctx, 0);  // a chosen output stays
  EXPECT_EQ(ctx->core.ndev, 511);
  qqdvaz(ctx, 1);
  EXPECT_EQ(ctx->core.ndev, 201);
}

// ---- The record of the open format ------------------------------------------

int g_released = 0;
void count_release(void* record) {
  EXPECT_NE(record, nullptr);
  ++g_released;
}
const DeviceOps kCountingOps = {.name = "counting", .release = count_release};
const DeviceOps kOtherOps = {.name = "other"};

struct Record {
  int a;
  double b[4];
};

TEST_F(DeviceRulesTest, RecordBelongsToTheFormatThatMadeIt) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  g_released = 0;
  Record* r = qqfmtn<Record>(ctx, &kCountingOps);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->a, 0);  // zero-filled
  EXPECT_EQ(r->b[3], 0.0);
  EXPECT_EQ(qqfmtr<Record>(ctx, &kCountingOps), r);
  EXPECT_EQ(qqfmtr<Record>(ctx, &kOtherOps), nullptr);
  // A new record replaces the old one, which its owner releases.
  Record* s = qqfmtn<Record>(ctx, &kOtherOps);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(g_released, 1);
  EXPECT_EQ(qqfmtr<Record>(ctx, &kCountingOps), nullptr);
  qqfmtf(ctx);
  EXPECT_EQ(ctx->draw.pfmt, nullptr);
  EXPECT_EQ(ctx->draw.pfmtop, nullptr);
  qqfmtf(ctx);  // nothing left: nothing happens
  EXPECT_EQ(g_released, 1);
}

TEST_F(DeviceRulesTest, RecordIsFreedWithTheContext) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  g_released = 0;
  ASSERT_NE(qqfmtn<Record>(ctx, &kCountingOps), nullptr);
  delglb();
  EXPECT_EQ(g_released, 1);
}

TEST_F(DeviceRulesTest, NoMemoryForTheRecord) {
  PlotContext* ctx = qqlevl(0, 3, "test");
  qqafst(1);
  capture();
  EXPECT_EQ(qqfmtn<Record>(ctx, &kCountingOps), nullptr);
  qqafst(0);
  EXPECT_EQ(captured(), " <<<< Warning 53: Not enough memory in test!\n");
  EXPECT_EQ(ctx->draw.pfmt, nullptr);
}

TEST_F(DeviceRulesTest, EachOutputKeepsItsStateFromOpenToEnd) {
  struct Case {
    const char* keyword;
    const char* file;
  };
  const Case cases[] = {{"VAZA", "a.met"}, {"POST", "a.ps"}, {"EPS", "a.eps"}, {"SVG", "a.svg"}, {"IPE", "a.ipe"}};
  for (const Case& cs : cases) {
    metafl(cs.keyword);
    setfil(cs.file);
    tlvini();
    errmod("PROT", "OFF");
    PlotContext* ctx = qqgctx();
    EXPECT_NE(ctx->draw.pfmt, nullptr) << cs.keyword;
    EXPECT_EQ(ctx->draw.pfmtop, ctx->draw.pdops) << cs.keyword;
    line(10, 10, 200, 200);
    tlvfin();
    EXPECT_EQ(ctx->draw.pfmt, nullptr) << cs.keyword;
    EXPECT_FALSE(test::read_file(dir_ / cs.file).empty()) << cs.keyword;
  }
}

TEST_F(DeviceRulesTest, OutputThatCannotKeepItsStateIsNotOpened) {
  for (const char* keyword : {"VAZA", "PS", "SVG", "IPE"}) {
    metafl(keyword);
    // The plot file's record buffer comes first on the record formats.
    const bool records = std::string(keyword) == "VAZA" || std::string(keyword) == "PS";
    qqafst(records ? 2 : 1);
    capture();
    tlvini();
    const std::string out = captured();
    qqafst(0);
    EXPECT_NE(out.find("Warning 53"), std::string::npos) << keyword << out;
    EXPECT_EQ(qqgctx()->core.nlevel, 0) << keyword;
    EXPECT_EQ(qqgctx()->draw.pfmt, nullptr) << keyword;
    EXPECT_EQ(qqgctx()->core.pplfil, nullptr) << keyword;
  }
}

// ---- Clipping and device fonts through the table ------------------------------

struct Call {
  std::string what;
  int a, b, c, d, e, f;
};
std::vector<Call>& calls() {
  static std::vector<Call> log;
  return log;
}

void rec_clip(PlotContext*, int x1, int y1, int x2, int y2, int reset, int margin) {
  calls().push_back({"clip", x1, y1, x2, y2, reset, margin});
}
void rec_font(PlotContext* ctx) { calls().push_back({"font", ctx->text.npsfnt[0], 0, 0, 0, 0, 0}); }
void rec_fontsize(PlotContext* ctx) { calls().push_back({"size", ctx->text.nheigh, 0, 0, 0, 0, 0}); }
void rec_glyph(PlotContext*, int code, double x, double y, double w) {
  calls().push_back({"glyph", code, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w + 0.5), 0, 0});
}
void rec_vector(PlotContext*, double, double, int) {}

const DeviceOps kTextOps = {
    .name = "text recorder",
    .vector = rec_vector,
    .clip = rec_clip,
    .font = rec_font,
    .fontsize = rec_fontsize,
    .glyph = rec_glyph,
};

class DeviceOpsCallTest : public DeviceRulesTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    DeviceRulesTest::SetUp();
    metafl("SVG");  // the rules of an output with PostScript fonts
    setfil("t.svg");
    tlvini();
    errmod("PROT", "OFF");
    ctx = qqgctx();
    ctx->draw.pdops = &kTextOps;
    calls().clear();
  }
  void TearDown() override {
    tlvfin();
    DeviceRulesTest::TearDown();
  }
};

TEST_F(DeviceOpsCallTest, AxisClippingReachesTheOutput) {
  graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0);
  const int32_t* area = ctx->axes.naxclp;
  qqclpa(ctx, 0);
  qqclpa(ctx, 1);
  ASSERT_EQ(calls().size(), 2u);
  // The default grace: the axis area lies a unit inside the axis lines.
  const Call& set = calls()[0];
  EXPECT_EQ(set.what, "clip");
  EXPECT_EQ(set.a, area[0]);
  EXPECT_EQ(set.b, area[1]);
  EXPECT_EQ(set.c, area[2]);
  EXPECT_EQ(set.d, area[3]);
  EXPECT_EQ(set.e, 0);
  EXPECT_EQ(set.f, 1);
  EXPECT_EQ(calls()[1].e, 1);  // removed again
  EXPECT_EQ(calls()[1].f, 0);
  calls().clear();
  qqdclp(ctx, 5, 6, 7, 8, 0);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].a, 5);
  EXPECT_EQ(calls()[0].d, 8);
  EXPECT_EQ(calls()[0].f, 0);  // a rectangle of its own has no margin
  endgrf();
}

TEST_F(DeviceOpsCallTest, DeviceFontsReachTheOutputOnlyWhenDrawn) {
  psfont("Helvetica");
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].what, "font");
  EXPECT_EQ(calls()[0].a, 4);
  calls().clear();
  height(50);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].what, "size");
  EXPECT_EQ(calls()[0].a, 50);
  calls().clear();
  const int width = nlmess("AB");  // measured: nothing reaches the output
  EXPECT_GT(width, 0);
  EXPECT_TRUE(calls().empty());
  messag("AB", 100, 200);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].what, "glyph");
  EXPECT_EQ(calls()[0].a, 'A');
  EXPECT_EQ(calls()[1].a, 'B');
  EXPECT_EQ(calls()[0].b, 100);
  EXPECT_GT(calls()[1].b, calls()[0].b + calls()[0].d);  // B follows A and its gap
  EXPECT_EQ(calls()[0].c, calls()[1].c);
}

}  // namespace
}  // namespace talvek
