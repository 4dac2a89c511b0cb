// Device codes, the coordinate conversion of every device range and the
// record buffer shared by the text formats and CGM.
#include <cstdio>
#include <string>

#include "core/core.h"
#include "draw/device_ops.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

// Selects outputs by keyword, converts page points for each conversion kind and fills the record
// buffer, on a context that qqlevl returns without a plot being opened. The tests write page size,
// scale and page mode straight into that context, then compare what the library computes or
// writes. Tests that need a certain output hang their own DeviceOps into ctx->draw.pdops and take
// it out again before it goes out of scope. The record tests also supply the file and the buffer,
// and end the pending record before they close the file.
class DeviceSwitchTest : public test::LibraryTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    LibraryTest::SetUp();
    // The name given here turns up in later messages, as in "Internal overflow in qqsbuf in
    // test!".
    ctx = qqlevl(0, 3, "test");
  }
};

TEST_F(DeviceSwitchTest, MetaflKeywords) {
  struct Case {
    const char* key;
    int code;
    const char* cdev;
  };
  // Case does not matter and cdev holds capitals; "postscript" is found through its first four
  // letters, while "ps" is a keyword of its own with code 504 instead of 501. BMP must stay the
  // last row, since the check after the bad keywords expects its 606.
  const Case cases[] = {
      {"ps", 504, "PS"},     {"Ps", 504, "PS"},       {"PS", 504, "PS"},   {"post", 501, "POST"},
      {"postscript", 501, "POST"}, {"cgm", 211, "CGM"}, {"MET5", 80, "MET5"}, {"CONS", 80, "CONS"},
      {"XWIN", 72, "XWIN"},  {"xwi1", 72, "XWI1"},     {"XWI8", 79, "XWI8"}, {"VIRT", 603, "VIRT"},
      {"pdf", 511, "PDF"},   {"svg", 801, "SVG"},      {"ipe", 802, "IPE"},  {"GL", 81, "GL"},
      {"java", 701, "JAVA"}, {"hpa1", 405, "HPA1"},    {"eps", 503, "EPS"},  {"bmp", 606, "BMP"},
  };
  for (const Case& cs : cases) {
    metafl(cs.key);
    EXPECT_EQ(ctx->core.ndev, cs.code) << cs.key;
    EXPECT_STREQ(ctx->core.cdev, cs.cdev) << cs.key;
  }
  EXPECT_EQ(ctx->core.nmetfl, 1);
  for (const char* bad : {"MET0", "META", "XYZ"}) {
    capture();
    metafl(bad);
    EXPECT_EQ(captured(), std::string(" <<<< Warning 2: Incorrect parameter in metafl!   (") + bad + ")\n");
    EXPECT_EQ(ctx->core.ndev, 606);  // the last valid choice stays
  }
}

TEST_F(DeviceSwitchTest, Extensions) {
  struct Case {
    int code;
    const char* ext;
    int len;
  };
  const Case cases[] = {
      {201, "met", 3}, {211, "cgm", 3}, {401, "hpg", 3}, {405, "hpg", 3}, {501, "psc", 3}, {502, "psc", 3},
      {503, "eps", 3}, {504, "ps", 3},  {511, "pdf", 3}, {601, "tif", 3}, {602, "img", 3}, {603, "   ", 3},
      {604, "png", 3}, {605, "ppm", 3}, {606, "bmp", 3}, {607, "gif", 3}, {701, "java", 4}, {801, "svg", 3},
      {802, "ipe", 3}, {221, "wmf", 3}, {231, "emf", 3}, {72, "   ", 3},
  };
  for (const Case& cs : cases) {
    char buf[8];
    // The 4 counts characters without the terminator: "java" fills all four and needs a fifth
    // byte. Codes without an extension, such as 603 and 72, give three blanks and still return 3.
    EXPECT_EQ(qqdext(cs.code, buf, 4), cs.len) << cs.code;
    EXPECT_STREQ(buf, cs.ext) << cs.code;
  }
}

TEST_F(DeviceSwitchTest, ConversionTable) {
  ctx->core.npagx = 3000;
  ctx->core.npagy = 2000;
  ctx->core.xscale = 0.5;
  struct Case {
    DevConv conv;
    int pagmd;
    double u, v;
  };
  // The point (101, 51) on a 3000 x 2000 page with scale 0.5.
  const Case cases[] = {
      {DevConv::kPlain, 0, 50.5, 25.5},      {DevConv::kPlain, 1, 25.5, 1449.5},
      {DevConv::kRounded, 0, 51, 26},        {DevConv::kRounded, 1, 26, 1450},
      {DevConv::kFlipY, 0, 50.5, 974.5},     {DevConv::kFlipY, 1, 25.5, 50.5},
      {DevConv::kHpgl401, 0, 51, 975},       {DevConv::kHpgl401, 1, 26, 51},
      {DevConv::kHpgl, 0, 51, 975},          {DevConv::kHpgl, 1, 51, 975},
      {DevConv::kPostScript, 0, 25.5, 50.5}, {DevConv::kPostScript, 2, 50.5, 974.5},
  };
  for (const Case& cs : cases) {
    DeviceOps ops;
    ops.conv = cs.conv;
    ctx->draw.pdops = &ops;
    ctx->core.npagmd = static_cast<uint8_t>(cs.pagmd);
    double u, v;
    qqdcnv(ctx, 101, 51, &u, &v);
    EXPECT_DOUBLE_EQ(u, cs.u) << static_cast<int>(cs.conv) << " mode " << cs.pagmd;
    EXPECT_DOUBLE_EQ(v, cs.v) << static_cast<int>(cs.conv) << " mode " << cs.pagmd;
  }
  // HPGL sheets on a portrait-shaped page turn the picture.
  DeviceOps hpgl;
  hpgl.conv = DevConv::kHpgl;
  ctx->draw.pdops = &hpgl;
  ctx->core.npagmd = 0;
  ctx->core.npagx = 2000;
  ctx->core.npagy = 3000;
  double u, v;
  qqdcnv(ctx, 101, 51, &u, &v);
  // The axes are swapped and both reversed: (3000 - 51) * 0.5 = 1474.5 rounds to 1475, and (2000 -
  // 101) * 0.5 = 949.5 to 950.
  EXPECT_DOUBLE_EQ(u, 1475);
  EXPECT_DOUBLE_EQ(v, 950);
  // Non-finite values never reach an integer conversion.
  qqdcnv(ctx, -1e308, 0.0 / 0.0, &u, &v);
  // The page is still turned, so u comes from the NaN in y and becomes 0, while v comes from the
  // huge x and is held at the largest 32-bit integer.
  EXPECT_DOUBLE_EQ(u, 0.0);
  EXPECT_DOUBLE_EQ(v, 2147483647.0);
  // hpgl is local to this test, so the context must not keep its address for the teardown.
  ctx->draw.pdops = nullptr;
}

TEST_F(DeviceSwitchTest, VectorsAreCountedForEveryDevice) {
  qqvect(ctx, 1, 1, 2);
  qqvect(ctx, 1, 1, 3);
  qqvect(ctx, 1, 1, 2);
  // Only the calls ending in 2 count; the one ending in 3 does not.
  EXPECT_EQ(ctx->core.nvect, 2u);
}

class RecordBufferTest : public DeviceSwitchTest {
 protected:
  // A member, not a local of open(), because the context points to it until close().
  DeviceOps ops;
  std::string path;
  void open(bool binary) {
    ops.records = 1;
    ops.binary = binary ? 1 : 0;
    ctx->draw.pdops = &ops;
    path = (dir_ / "rec.out").string();
    ctx->core.pplfil = std::fopen(path.c_str(), binary ? "wb" : "w");
    ctx->core.precbf = static_cast<char*>(std::calloc(82, 1));
    ctx->core.nreclen = 80;
    ctx->core.nrecps = 0;
  }
  std::string close() {
    // Closing does not write a pending record, so a test must end it first; the file is closed
    // before it is read back so that buffered output is on disk.
    std::fclose(ctx->core.pplfil);
    ctx->core.pplfil = nullptr;
    std::free(ctx->core.precbf);
    ctx->core.precbf = nullptr;
    ctx->draw.pdops = nullptr;
    return test::read_file(path);
  }
};

TEST_F(RecordBufferTest, WordsAreNeverSplit) {
  open(false);
  std::string words;
  for (int i = 0; i < 20; ++i) words += "word" + std::to_string(i) + " ";
  qqwtxt(ctx, words.c_str(), static_cast<int>(words.size()));
  qqwtxt(ctx, "", -1);
  const std::string out = close();
  // Each word counts with its blank: word0 to word11 take 60 + 14 = 74 characters, and "word12 "
  // would make 81, over the 80 of a record.
  EXPECT_EQ(out,
            "word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 word10 word11 \n"
            "word12 word13 word14 word15 word16 word17 word18 word19 \n");
}

TEST_F(RecordBufferTest, LoneBlanksAreSkipped) {
  open(false);
  qqwtxt(ctx, "a  b  ", 6);
  qqwtxt(ctx, "", -1);
  qqwtxt(ctx, "", -1);  // an empty line
  // The second blank after "a" is dropped, but the one that ends the text is kept.
  EXPECT_EQ(close(), "a b  \n\n");
}

TEST_F(RecordBufferTest, TextRecordsAndOverflow) {
  open(false);
  const std::string item = "0123456789";
  for (int i = 0; i < 9; ++i) qqsbuf(ctx, item.c_str(), 10);
  capture();
  const std::string big(81, 'x');
  qqsbuf(ctx, big.c_str(), 81);
  EXPECT_EQ(captured(), " <<<< Warning 176: Internal overflow in qqsbuf in test!\n");
  qqrecw(ctx);  // nothing pending: an empty line
  // Eight items fill the first record and the ninth starts another. The refused item of 81
  // characters is dropped, yet the ninth is written out before it.
  EXPECT_EQ(close(),
            "01234567890123456789012345678901234567890123456789012345678901234567890123456789\n"
            "0123456789\n\n");
}

TEST_F(RecordBufferTest, BinaryRecordsAreWholeRecords) {
  open(true);
  std::string bytes(100, 'a');
  qqsbuf(ctx, bytes.c_str(), 100);
  qqsbuf(ctx, "bc", 2);
  qqrecw(ctx);  // the last record is filled with blanks
  const std::string out = close();
  // Unlike text, binary data may be split and gets no line ends: 100 + 2 bytes fill one record and
  // 22 bytes of the next, leaving 58 to pad.
  ASSERT_EQ(out.size(), 160u);
  EXPECT_EQ(out.substr(0, 80), std::string(80, 'a'));
  EXPECT_EQ(out.substr(80, 22), std::string(20, 'a') + "bc");
  EXPECT_EQ(out.substr(102), std::string(58, ' '));
}

TEST_F(DeviceSwitchTest, FitRule) {
  ctx->core.npagx = 2969;
  ctx->core.npagy = 2099;
  ctx->core.xunit = 1.0;
  ctx->core.xsclfc = 1.0;
  // The smaller ratio wins, with one pixel taken off each side: 852 / 2969 is about 0.28697, so
  // the height decides.
  EXPECT_DOUBLE_EQ(qqfitr(ctx, 853, 603), 602.0 / 2099.0);  // about 0.28680
  ctx->core.nsclmd = 1;  // FULL: no shrinking limit
  EXPECT_DOUBLE_EQ(qqfitr(ctx, 1853, 603), 602.0 / 2099.0);
  ctx->core.npagx = 5938;
  ctx->core.npagy = 4198;
  ctx->core.nsclmd = 0;  // a page twice the default is shrunk in proportion
  EXPECT_DOUBLE_EQ(qqfitr(ctx, 853, 603), 602.0 / 4198.0);
  ctx->core.npagx = 1000;  // a small page does not grow beyond the default
  ctx->core.npagy = 700;
  // The width is divided by the default 2969 instead of 1000, which would give a scale of 3.
  EXPECT_DOUBLE_EQ(qqfitr(ctx, 3001, 3001), 3000.0 / 2969.0);
}

}  // namespace
}  // namespace talvek
