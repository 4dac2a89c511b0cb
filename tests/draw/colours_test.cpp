// Colour tables, named colours and their device adjustments, colour-table
// files, colour values and HSV conversions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/core.h"
#include "draw/colours.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

// open_on stands in for a started plot by writing level, device code, bits per pixel and
// background into the context, because setvlt adjusts its result to the device. The tests then
// call the colour routines and read ctx->draw. Two byte orders meet there: entries of nvlt are
// 0xRRGGBB, while explicit colour values carry 0x01 on top and have red in the low byte.
class ColourTest : public test::LibraryTest {
 protected:
  // Stays null until open_on or the test itself sets it, so checksum() needs one of them first.
  PlotContext* ctx = nullptr;
  // A plot context at level 1 on a given device code without opening a file.
  void open_on(int code, int bpp = 24, int background = 0) {
    ctx = qqlevl(0, 3, "test");
    ctx->core.nlevel = 1;
    ctx->core.ndev = code;
    ctx->core.nbpp = bpp;
    ctx->core.nclrbg = background;
  }
  // The weight i + 1 makes the sum change when two different entries trade places, and lets entry
  // 0 count. For 24-bit entries the sum stays below 5.6e11, far under the modulus 2^61 - 1, so the
  // remainder leaves it as it is. GREY gives 0x010101 * 5592320 = 367935509760.
  int64_t checksum() {
    int64_t s = 0;
    for (int i = 0; i < 256; ++i) s = (s + (i + 1) * static_cast<int64_t>(ctx->draw.nvlt[i])) % ((int64_t{1} << 61) - 1);
    return s;
  }
};

TEST_F(ColourTest, TableKindsByChecksum) {
  open_on(801);
  // Sums of (i + 1) * entry, computed independently from the published tables.
  struct Case {
    const char* kind;
    int64_t sum;
  };
  const Case cases[] = {
      {"RAIN", 328751124614}, {"SPEC", 289461929442}, {"GREY", 367935509760}, {"TEMP", 486797113245},
      {"RRAI", 94956126822},  {"RSPE", 156327128990}, {"RGRE", 183967754880},
  };
  for (const Case& cs : cases) {
    setvlt(cs.kind);
    EXPECT_EQ(checksum(), cs.sum) << cs.kind;
  }
  // GREY goes in first as a known ground: entry i is i * 0x010101, so a higher entry that SMAL or
  // VGA touched would show.
  setvlt("GREY");
  setvlt("SMAL");  // entries 9..255 stay as they were
  EXPECT_EQ(ctx->draw.nvlt[0], 0x000000);
  EXPECT_EQ(ctx->draw.nvlt[6], 0xFF8000);
  EXPECT_EQ(ctx->draw.nvlt[100], 100 * 0x010101);
  setvlt("VGA");
  EXPECT_EQ(ctx->draw.nvlt[6], 0xAA5500);
  EXPECT_EQ(ctx->draw.nvlt[15], 0xFFFFFF);
  EXPECT_EQ(ctx->draw.nvlt[100], 100 * 0x010101);
}

TEST_F(ColourTest, DeviceAdjustments) {
  struct Case {
    int code, bpp, bg;
    const char* kind;
    int fg, bk, whit, blac, hi;
  };
  // Values under 256 are table indices, and those with 0x01 on top are explicit colours. The same
  // kind appears with several devices because the adjustment depends on both together.
  const Case cases[] = {
      {211, 24, 0, "RAIN", 0, 255, 0x01000000, 0x01000000, 255},   // CGM: WHIT is explicit black
      {501, 24, 0, "RAIN", 0, 255, 0x01FFFFFF, 0x01000000, 255},   // PostScript: WHIT stays white
      {72, 8, 0, "RAIN", 255, 0, 0x01FFFFFF, 0x01000000, 255},     // screen
      {801, 24, 0, "SMAL", 1, 0, 0x01FFFFFF, 0x01FFFFFF, 9},       // BLAC takes the value of WHIT
      {501, 24, 0, "SMAL", 1, 0, 0x01000000, 0x01000000, 9},
      {801, 24, 0, "VGA", 15, 0, 0x01FFFFFF, 0x01000000, 15},
      {501, 24, 0, "VGA", 15, 0, 0x01000000, 0x01FFFFFF, 15},
      {201, 8, 0, "RRAI", 255, 0, 0x01000000, 0x01FFFFFF, 255},    // 8 bits: WHIT and BLAC exchanged
      {801, 24, 0, "RRAI", 0, 255, 0x01FFFFFF, 0x01000000, 255},
      {801, 24, 2, "RAIN", 255, 0, 0x01000000, 0x01FFFFFF, 0},     // reversed background
  };
  for (const Case& cs : cases) {
    open_on(cs.code, cs.bpp, cs.bg);
    setvlt(cs.kind);
    const DrawArea& d = ctx->draw;
    const std::string what = std::string(cs.kind) + " on " + std::to_string(cs.code);
    EXPECT_EQ(d.nclrfg, cs.fg) << what;
    EXPECT_EQ(d.nclrbk, cs.bk) << what;
    EXPECT_EQ(d.nnamcl[0], cs.whit) << what;
    EXPECT_EQ(d.nnamcl[8], cs.blac) << what;
    EXPECT_EQ(d.nclrhi, cs.hi) << what;
    EXPECT_EQ(d.nclr, cs.fg) << what;
  }
  open_on(501);
  setvlt("SMAL");
  EXPECT_EQ(ctx->draw.nvlt[0], 0xFFFFFF);  // white background, black foreground
  EXPECT_EQ(ctx->draw.nvlt[1], 0x000000);
  EXPECT_EQ(ctx->draw.nclrn1, 1);
  EXPECT_EQ(ctx->draw.nclrn2, 8);
}

TEST_F(ColourTest, NamedColours) {
  open_on(801);
  setvlt("RAIN");
  color("RED");
  EXPECT_EQ(ctx->draw.nclr, 0x010000FF);
  color("GRAY");
  EXPECT_EQ(ctx->draw.nclr, 0x01808080);
  color("BACK");
  EXPECT_EQ(ctx->draw.nclr, 0);
  // HALF works on the current colour, so RED has to be set again after BACK. Half of 255 is 127.5,
  // which rounds up to 0x80.
  color("RED");
  color("HALF");  // half way to the black background
  EXPECT_EQ(ctx->draw.nclr, 0x01000080);
  capture();
  color("PINK");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in color!   (PINK)\n");
  EXPECT_EQ(ctx->draw.nclr, 0x01000080);
}

TEST_F(ColourTest, NearestIndex) {
  open_on(801);
  setvlt("RAIN");
  EXPECT_EQ(qqnclr(ctx, 255, 255, 255), 255);
  EXPECT_EQ(qqnclr(ctx, 255, 0, 0), 254);
  setvlt("SMAL");
  EXPECT_EQ(qqnclr(ctx, 255, 255, 255), 1);
  // Orange (255, 128, 0) is off by 127 in red alone, while black is off by 128 in both red and
  // green.
  EXPECT_EQ(qqnclr(ctx, 128, 128, 0), 6);  // orange
  EXPECT_EQ(indrgb(1, 1, 1), 1);
  setind(5, 0, 1, 0);  // entries 3 and 5 equally close: the lower index
  EXPECT_EQ(qqnclr(ctx, 0, 250, 0), 3);
  // indrgb takes parts from 0 to 1: 0.98 is about 250 of 255 and so finds the same entry.
  EXPECT_EQ(indrgb(0, 0.98, 0), 3);
}

TEST_F(ColourTest, ColourValues) {
  EXPECT_EQ(intrgb(1, 0, 0), 0x010000FF);
  EXPECT_EQ(intrgb(0, 0, 1), 0x01FF0000);
  // A part slightly outside 0 to 1 is accepted: 1.0009 and -0.0009 are cut to 255 and 0, while
  // 1.002 makes the result -1. The 0.5 becomes 0x80.
  EXPECT_EQ(intrgb(1.002, 0, 0), -1);
  EXPECT_EQ(intrgb(1.0009, -0.0009, 0.5), 0x018000FF);
  open_on(801);
  setvlt("RAIN");
  setind(0, 1, 1, 1);
  EXPECT_EQ(ctx->draw.nvlt[0], 0xFFFFFF);
  capture();
  setind(256, 0, 0, 0);
  setind(3, 1.5, 0, 0);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in setind!   ( 256)\n"
            " <<<< Warning 2: Incorrect parameter in setind!\n");
  setvlt("SMAL");
  revscr();
  EXPECT_EQ(ctx->draw.nvlt[0], 0xFFFFFF);
  EXPECT_EQ(ctx->draw.nvlt[1], 0x000000);
  setclr(0x0100FF00);
  EXPECT_EQ(ctx->draw.nclr, 0x0100FF00);
  setrgb(0, 0, 1);
  EXPECT_EQ(ctx->draw.nclr, 0x01FF0000);
}

TEST_F(ColourTest, UserTableAtLevelZeroIsKeptByTheNextSetvlt) {
  const double r[2] = {1.0, 0.5}, g[2] = {0.0, 0.5}, b[2] = {0.0, 0.5};
  // At level 0 the table is stored and nvltdf set. The next setvlt leaves the table alone because
  // of that flag and clears it, so the second setvlt loads RAIN, whose entry 0 is black.
  myvlt(r, g, b, 2);
  ctx = qqgctx();
  EXPECT_EQ(ctx->draw.nvltdf, 1);
  EXPECT_EQ(ctx->draw.nvlt[1], 0x808080);
  open_on(801);
  setvlt("RAIN");
  EXPECT_EQ(ctx->draw.nvlt[0], 0xFF0000);  // kept once
  EXPECT_EQ(ctx->draw.nvltdf, 0);
  setvlt("RAIN");
  EXPECT_EQ(ctx->draw.nvlt[0], 0x000000);
  capture();
  myvlt(r, g, b, 257);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in myvlt!   ( 257)\n");
}

TEST_F(ColourTest, HsvTables) {
  struct Case {
    double h, s, v, r, g, b;
  };
  // Hue is in degrees, and 360 equals 0. For hue 60 with saturation 0.5 and value 1, the smallest
  // part is 1 * (1 - 0.5) = 0.5.
  const Case cases[] = {
      {120, 1, 1, 0, 1, 0}, {360, 1, 1, 1, 0, 0}, {0, 0, 0.5, 0.5, 0.5, 0.5},
      {240, 1, 1, 0, 0, 1}, {60, 0.5, 1, 1, 1, 0.5}, {300, 1, 0.5, 0.5, 0, 0.5},
  };
  for (const Case& cs : cases) {
    double r = -1, g = -1, b = -1;
    hsvrgb(cs.h, cs.s, cs.v, &r, &g, &b);
    EXPECT_NEAR(r, cs.r, 1e-12) << cs.h;
    EXPECT_NEAR(g, cs.g, 1e-12) << cs.h;
    EXPECT_NEAR(b, cs.b, 1e-12) << cs.h;
  }
  double h, s, v;
  rgbhsv(0, 1, 0, &h, &s, &v);
  EXPECT_DOUBLE_EQ(h, 120);
  EXPECT_DOUBLE_EQ(s, 1);
  EXPECT_DOUBLE_EQ(v, 1);
  rgbhsv(0.5, 0.5, 0.5, &h, &s, &v);
  EXPECT_DOUBLE_EQ(h, 0);
  EXPECT_DOUBLE_EQ(s, 0);
  EXPECT_DOUBLE_EQ(v, 0.5);
  rgbhsv(0, 0, 1, &h, &s, &v);
  EXPECT_DOUBLE_EQ(h, 240);
  // The 7 shows that refused input leaves the output as it was.
  h = 7;
  capture();
  rgbhsv(2, 0, 0, &h, &s, &v);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in rgbhsv!\n");
  EXPECT_EQ(h, 7);
}

TEST_F(ColourTest, TableFileRoundTrip) {
  open_on(801);
  setvlt("SPEC");
  int saved[256];
  std::copy(ctx->draw.nvlt, ctx->draw.nvlt + 256, saved);
  vltfil("table.txt", "SAVE");
  EXPECT_EQ(ctx->draw.nvltsv, 1);
  EXPECT_STREQ(ctx->draw.cvltfl, "table.txt");
  const std::string text = test::read_file(dir_ / "table.txt");
  // Each row is three numbers of ten characters and a line end, 31 bytes.
  EXPECT_EQ(text.size(), 256u * 31u);
  EXPECT_EQ(text.substr(0, 62), "  0.000000  0.000000  0.000000\n  1.000000  0.000000  1.000000\n");
  // Without another table in between, the load would prove nothing, as the entries would still be
  // those of SPEC.
  setvlt("GREY");
  vltfil("table.txt", "LOAD");
  for (int i = 0; i < 256; ++i) ASSERT_EQ(ctx->draw.nvlt[i], saved[i]) << i;
}

TEST_F(ColourTest, PartialTableFileChangesOnlyItsEntries) {
  {
    // The inner block closes the stream, and so writes out its buffer, before vltfil reads the
    // file.
    std::ofstream f(dir_ / "ten.txt");
    for (int i = 0; i < 10; ++i) f << "1.0, 0.0 1.0\n";
    f << "only two fields\n";
  }
  open_on(801);
  setvlt("GREY");
  capture();
  vltfil("ten.txt", "LOAD");
  EXPECT_EQ(captured(),
            " <<<< Warning 164: Colour table file is damaged: the entries it lacks are unchanged in VLTFIL!\n");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ctx->draw.nvlt[i], 0xFF00FF) << i;
  EXPECT_EQ(ctx->draw.nvlt[10], 10 * 0x010101);
  capture();
  vltfil("missing.txt", "LOAD");
  EXPECT_EQ(captured(), " <<<< Warning 36: File error in VLTFIL!\n");
}

// Table files of another layout or cut short set the entries they give and
// say so once; files of the saved layout (also with CR LF line ends, commas
// and blank lines after the table) say nothing.
TEST_F(ColourTest, DamagedTableFilesAreReported) {
  std::string saved;
  for (int i = 0; i < 256; ++i) {
    char row[40];
    std::snprintf(row, sizeof row, "%10.6f%10.6f%10.6f\n", i / 255.0, 0.0, 1.0);
    saved += row;
  }
  // Lines count from 0 here. The old line goes together with its line end, so the new text has to
  // bring its own.
  const auto replace_line = [&](int n, const std::string& with) {
    size_t at = 0;
    for (int k = 0; k < n; ++k) at = saved.find('\n', at) + 1;
    return saved.substr(0, at) + with + saved.substr(saved.find('\n', at) + 1);
  };
  std::string crlf;
  for (char c : saved) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string commas = saved;
  // Each run of blanks becomes a run of commas, which must count as one separator and not as empty
  // fields.
  std::replace(commas.begin(), commas.end(), ' ', ',');
  const char* kDamaged = "Warning 164: Colour table file is damaged";
  // The file cut in the middle ends 12 bytes into its 101st line, after one number; that line sets
  // nothing and the 100 whole ones count.
  struct Case {
    const char* what;
    std::string text;
    bool damaged;
    int set;  // entries set from the file (from 0 on)
  } cases[] = {
      {"the saved layout", saved, false, 256},
      {"carriage returns", crlf, false, 256},
      {"commas", commas, false, 256},
      {"blank lines after the table", saved + "\n  \n", false, 256},
      {"empty file", "", true, 0},
      {"cut in the middle", saved.substr(0, 31 * 100 + 12), true, 100},
      {"a line of two numbers", replace_line(7, "  0.5  0.5\n"), true, 256},
      {"a line of text", replace_line(7, "red green blue\n"), true, 256},
      {"text after the numbers", replace_line(7, "  0.5  0.5  0.5 and more\n"), true, 256},
      {"a line longer than any of the layout", replace_line(7, "  0.5  0.5  0.5" + std::string(100, ' ') + "x\n"),
       true, 256},
      {"lines after the 256th", saved + "  0.5  0.5  0.5\n", true, 256},
      {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true, 0},
  };
  open_on(801);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setvlt("GREY");
    // The temporary stream closes at the end of the statement, before the load, and binary mode
    // keeps the line ends as given.
    std::ofstream(dir_ / "t.txt", std::ios::binary) << c.text;
    capture();
    vltfil("t.txt", "LOAD");
    const std::string out = captured();
    EXPECT_EQ(out.find(kDamaged) != std::string::npos, c.damaged) << out;
    for (int i = 0; i < 256; ++i) {
      // This is the line that replace_line exchanges, and what becomes of its entry is left open
      // here.
      if (i == 7 && c.damaged && c.set == 256) continue;  // the line changed
      // Row i of the saved layout is red i / 255, green 0 and blue 1, so entry 16 becomes
      // 0x1000FF. Entries from c.set on keep the grey loaded before each case.
      const int want = i < c.set ? (i << 16) | 0xFF : i * 0x010101;
      ASSERT_EQ(ctx->draw.nvlt[i], want) << i;
    }
  }
}

TEST_F(ColourTest, ColourRangeAndCycles) {
  open_on(801);
  colran(10, 20);
  EXPECT_EQ(ctx->draw.nclrn1, 10);
  EXPECT_EQ(ctx->draw.nclrn2, 20);
  capture();
  colran(10, 256);
  // Cycle entries count from 1 to 30 but are stored from 0, so entry 30 lands in nclrcy[29]. A
  // negative colour is refused as well.
  clrcyc(31, 1);
  clrcyc(1, -3);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in colran!   ( 256)\n"
            " <<<< Warning 2: Incorrect parameter in clrcyc!   ( 31)\n"
            " <<<< Warning 2: Incorrect parameter in clrcyc!   ( -3)\n");
  clrcyc(30, 77);
  EXPECT_EQ(ctx->draw.nclrcy[29], 77);
}

TEST_F(ColourTest, IpeColourText) {
  char text[32];
  // Each part is divided by 255: 128 / 255 = 0.50196 becomes 0.502, while 255 and 0 come out
  // without decimals. The limit 31 leaves a byte for the terminator.
  qqipcl(255, 0, 128, text, 31);
  EXPECT_STREQ(text, "1 0 0.502");
}

}  // namespace
}  // namespace talvek
