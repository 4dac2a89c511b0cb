// Bitmap fonts: the BDF reader on a small fixture (that bdftopcf accepts
// too) and on damaged copies, glyphs set into the raster picture, upright
// and turned, the choice of the file by family and size, the width table,
// bmpfnt's warnings, and text of the data folder's fonts drawn into a plot
// in the raster picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "pixels/pixel_device.h"
#include "pixels/raster_fixture.h"
#include "support/raster_picture.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"
#include "text/font_files.h"
#include "text/text.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(TALVEK_TEST_DATA_DIR) / "fonts" / "tiny.bdf";
const fs::path kDataFonts = fs::path(TALVEK_TEST_DATA_DIR) / ".." / ".." / "data" / "fonts";

std::string fixture_text() { return test::read_file(kFixture); }

int parse_status(const std::string& text) {
  BitmapFont* f = nullptr;
  const int status = qqbdfm(text.data(), text.size(), &f);
  qqbdff(f);
  return status;
}

BitmapFont* parse(const std::string& text) {
  BitmapFont* f = nullptr;
  EXPECT_EQ(qqbdfm(text.data(), text.size(), &f), 0);
  return f;
}

// The fixture and the twelve fonts of the data folder are fonts that
// bdftopcf converts; a truncated copy, which it must refuse, shows that
// the check can fail.
class BdfCheckTest : public test::LibraryTest {};

TEST_F(BdfCheckTest, FixtureAndDataFontsAreValidForBdftopcf) {
  if (!test::need_programs({"bdftopcf"})) return;
  std::vector<fs::path> fonts = {kFixture};
  for (const char* name : {"complx10", "complx12", "complx14", "complx18", "simplx8", "simplx10", "simplx12",
                           "simplx14", "helve10", "helve12", "helve14", "helve18"})
    fonts.push_back(kDataFonts / (std::string(name) + ".bdf"));
  for (const fs::path& font : fonts) {
    const auto r = test::run_program({"bdftopcf", font.string(), "-o", "/dev/null"});
    EXPECT_EQ(r.rc, 0) << font << r.output;
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << font << r.output;
    // The reader's own check agrees: no damage.
    EXPECT_EQ(parse_status(test::read_file(font)), 0) << font;
  }
  const fs::path cut = dir_ / "tiny_cut.bdf";
  const std::string text = fixture_text();
  std::ofstream(cut, std::ios::binary) << text.substr(0, text.find("ENDCHAR") + 3);
  const auto r = test::run_program({"bdftopcf", cut.string(), "-o", "/dev/null"});
  EXPECT_NE(r.rc, 0) << r.output;
  EXPECT_EQ(parse_status(test::read_file(cut)), kBdfDamaged);
}

TEST(BdfReaderTest, ReadsHeaderGlyphsAndBitmaps) {
  BitmapFont* f = parse(fixture_text());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->size[0], 8);
  EXPECT_EQ(f->size[1], 75);
  EXPECT_EQ(f->size[2], 75);
  EXPECT_EQ(f->fbbx[0], 5);
  EXPECT_EQ(f->fbbx[1], 7);
  EXPECT_EQ(f->fbbx[3], -1);
  ASSERT_EQ(f->nchars, 4);
  const BitmapGlyph& a = f->glyphs[1];
  EXPECT_EQ(a.encoding, 65);
  EXPECT_EQ(a.dwidth[0], 5);
  EXPECT_EQ(a.bbx[0], 3);
  EXPECT_EQ(a.bbx[1], 4);
  EXPECT_EQ(a.bbx[2], 1);
  EXPECT_EQ(a.bbx[3], 0);
  ASSERT_NE(a.bits, nullptr);
  EXPECT_STREQ(a.bits, "40\nA0\nE0\nA0\n");
  EXPECT_STREQ(f->glyphs[0].bits, "");
  // The index: A and the A with diaeresis (internal code 127, U+00C4).
  EXPECT_EQ(f->index['A' - 32], 1);
  EXPECT_EQ(f->index[127 - 32], 3);
  EXPECT_EQ(f->index['B' - 32], -1);
  qqbdff(f);
}

// Lines of a damaged or odd file that the reader takes without leaving its
// arrays: each is the fixture with one change.
struct Damage {
  const char* name;
  std::string from;
  std::string to;
  int status;  // of the damaged copy
};

// Damaged copies of the fixture are read within the arrays, keep the
// glyphs they hold and are reported as damaged; faultless variants are not.
TEST(BdfReaderTest, DamagedFilesStayWithinTheArrays) {
  const std::string good = fixture_text();
  EXPECT_EQ(parse_status(good), 0);
  const std::string long_row(3000, 'F');
  const int D = kBdfDamaged;
  const Damage table[] = {
      {"glyph lines before CHARS", "CHARS 4\n", "ENCODING 66\nBBX 1 1 0 0\nBITMAP\nFF\nENDCHAR\nCHARS 4\n", D},
      {"more glyphs than CHARS", "CHARS 4\n", "CHARS 2\n", D},
      {"fewer glyphs than CHARS", "CHARS 4\n", "CHARS 5\n", D},
      {"CHARS zero", "CHARS 4\n", "CHARS 0\n", D},
      {"CHARS negative", "CHARS 4\n", "CHARS -7\n", D},
      {"CHARS huge", "CHARS 4\n", "CHARS 2147483647\n", D},
      {"CHARS twice", "CHARS 4\n", "CHARS 4\nCHARS 400\n", D},
      {"CHARS not a number", "CHARS 4\n", "CHARS four\n", D},
      {"no STARTFONT", "STARTFONT 2.1\n", "", D},
      {"no FONTBOUNDINGBOX", "FONTBOUNDINGBOX 5 7 0 -1\n", "", D},
      {"SIZE cut short", "SIZE 8 75 75", "SIZE 8 75", D},
      {"bitmap longer than its text", "40\nA0\n", "40\n" + long_row + "\nA0\n", D},
      {"a row too many", "40\nA0\n", "40\n40\nA0\n", D},
      {"a row too few", "40\nA0\n", "A0\n", D},
      {"a row too short for its box", "40\nA0\n", "4\nA0\n", D},
      {"a row that is no hexadecimal", "40\nA0\n", "4G\nA0\n", D},
      {"huge box", "BBX 3 4 1 0", "BBX 2147483647 2147483647 -2147483647 2147483647", D},
      {"negative box", "BBX 3 4 1 0", "BBX 3 -4 1 0", D},
      {"no BBX", "BBX 3 4 1 0\n", "", D},
      {"no ENCODING", "ENCODING 65\n", "", D},
      {"no STARTCHAR", "STARTCHAR A\n", "", D},
      {"no ENDCHAR", "ENDCHAR\nENDFONT", "ENDFONT", D},
      {"no ENDFONT", "ENDFONT", "", D},
      {"text after ENDFONT", "ENDFONT", "ENDFONT\nSTARTCHAR c", D},
      {"BITMAP never ended", "ENDCHAR\nSTARTCHAR b", "STARTCHAR b", D},
      {"NUL bytes", "A0\nE0", std::string("A0\n\0E0", 6), D},
      {"huge width", "DWIDTH 5 0", "DWIDTH 99999999 0", 0},
      {"negative width", "DWIDTH 5 0", "DWIDTH -5 0", 0},
      {"carriage returns", "\n", "\r\n", 0},
  };
  for (const Damage& d : table) {
    std::string text = good;
    const std::string& from = d.from;
    const std::string& to = d.to;
    if (std::string(d.name) == "carriage returns") {
      std::string out;
      for (char ch : text) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      text = out;
    } else {
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << d.name;
      text.replace(at, from.size(), to);
    }
    BitmapFont* f = nullptr;
    ASSERT_EQ(qqbdfm(text.data(), text.size(), &f), d.status) << d.name;
    ASSERT_NE(f, nullptr) << d.name;
    EXPECT_LE(f->nchars, static_cast<int>(text.size() / 8 + 1)) << d.name;
    for (int i = 0; i < f->nchars; ++i) {
      if (f->glyphs[i].bits) {
        EXPECT_LE(std::strlen(f->glyphs[i].bits), static_cast<size_t>(kBdfBitmapText)) << d.name;
      }
    }
    qqbdff(f);
  }
}

TEST(BdfReaderTest, TruncatedAndCorruptedCopiesOfADataFont) {
  const std::string good = test::read_file(kDataFonts / "helve12.bdf");
  ASSERT_GT(good.size(), 1000u);
  // Every prefix length in steps, and copies with bytes overwritten: a
  // copy cut before its end is damaged, and keeps the glyphs it holds.
  EXPECT_EQ(parse_status(good), 0);
  for (size_t n = 0; n < good.size() - 1; n += 97) {
    BitmapFont* f = nullptr;
    ASSERT_EQ(qqbdfm(good.data(), n, &f), kBdfDamaged) << n;
    ASSERT_NE(f, nullptr);
    qqbdff(f);
  }
  uint32_t seed = 12345;
  for (int copy = 0; copy < 200; ++copy) {
    std::string bad = good;
    for (int k = 0; k < 20; ++k) {
      seed = seed * 1103515245u + 12345u;
      bad[(seed >> 8) % bad.size()] = static_cast<char>(seed >> 24);
    }
    BitmapFont* f = nullptr;
    const int status = qqbdfm(bad.data(), bad.size(), &f);
    ASSERT_TRUE(status == 0 || status == kBdfDamaged) << status;
    ASSERT_NE(f, nullptr);
    qqbdff(f);
  }
}

TEST(BdfReaderTest, MissingFileAndNoMemory) {
  PixelDevice dev{};
  EXPECT_EQ(qqbdfr(&dev, "/nonexistent/x.bdf"), 1);
  EXPECT_EQ(qqbdfr(&dev, "/"), 1);  // a folder is no font
  const std::string text = fixture_text();
  for (int n = 1; n <= 8; ++n) {
    qqafst(n);
    BitmapFont* f = nullptr;
    const int status = qqbdfm(text.data(), text.size(), &f);
    qqafst(0);
    EXPECT_TRUE(status == 0 || status == 2) << n;
    EXPECT_EQ(status == 0, f != nullptr) << n;
    qqbdff(f);
  }
  qqbdfx(&dev);
}

// ---- Glyphs in the raster picture ----------------------------------------------------------

class BdfGlyphTest : public test::RasterFixture {
 protected:
  void use(const std::string& text) {
    BitmapFont* f = parse(text);
    ASSERT_NE(f, nullptr);
    dev->bdf = new BitmapFontSlots();
    dev->bdf->font[0] = f;
    dev->bdf->current = f;
  }
};

TEST_F(BdfGlyphTest, UprightGlyphSitsOnItsOrigin) {
  open(20, 20);
  use(fixture_text());
  qqbdfd(ctx, 'A', 5, 10, 0);
  // BBX 3 x 4 at x offset 1, y offset 0: the bottom row on the baseline y = 10.
  EXPECT_EQ(rows(5, 6, 9, 11), (std::vector<std::string>{
                                    ".....",
                                    "..#..",
                                    ".#.#.",
                                    ".###.",
                                    ".#.#.",
                                    ".....",
                                }));
}

// Rows below the baseline (negative y offsets) and columns left of the
// origin (negative x offsets) keep their own pixels: each lies one pixel
// further out, none falls back onto the baseline row or the origin column.
TEST_F(BdfGlyphTest, DescendersAndNegativeOffsetsKeepTheirRows) {
  open(20, 20);
  use("STARTFONT 2.1\nSIZE 8 75 75\nFONTBOUNDINGBOX 3 3 -2 -2\nCHARS 2\nSTARTCHAR g\nENCODING 103\nDWIDTH 2 0\nBBX 1 3 0 -2\nBITMAP\n80\n80\n80\n"
      "ENDCHAR\nSTARTCHAR j\nENCODING 106\nDWIDTH 2 0\nBBX 3 1 -2 -1\nBITMAP\nE0\nENDCHAR\nENDFONT\n");
  qqbdfd(ctx, 'g', 5, 10, 0);
  EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{5, 10}, {5, 11}, {5, 12}}));
  open(20, 20);
  qqbdfd(ctx, 'j', 5, 10, 0);
  EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{3, 11}, {4, 11}, {5, 11}}));
}

TEST_F(BdfGlyphTest, TurnedByNinetyDegrees) {
  open(20, 20);
  use(fixture_text());
  qqbdfd(ctx, 'A', 10, 10, 90);
  // Column c goes to row offset -c, row r to column offset -r.
  std::vector<std::pair<int, int>> expect;
  const char* bits[4] = {".#.", "#.#", "###", "#.#"};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      if (bits[r][c] == '#') expect.emplace_back(10 - (3 - r), 10 - (c + 1));
  std::sort(expect.begin(), expect.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  EXPECT_EQ(drawn(), expect);
}

TEST_F(BdfGlyphTest, LowerCaseHexadecimalDrawsNothing) {
  open(20, 20);
  use(fixture_text());
  qqbdfd(ctx, 'b', 5, 10, 0);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(BdfGlyphTest, ClipRectangleAndPictureEdgeBoundThePixels) {
  open(20, 20);
  use(fixture_text());
  clip(0, 0, 6, 19);
  qqbdfd(ctx, 'A', 5, 10, 0);
  for (const auto& p : drawn()) EXPECT_LE(p.first, 6);
  clip(0, 0, 19, 19);
  qqbdfd(ctx, 'A', 18, 2, 0);   // partly beyond the right and top edges
  qqbdfd(ctx, 'A', -100, -100, 0);
  qqbdfd(ctx, 'A', 2000000000, 2000000000, 45);
  SUCCEED();
}

TEST_F(BdfGlyphTest, MissingGlyphFallbackIsBounded) {
  open(60, 20);
  // Four glyphs: a code the font lacks draws nothing.
  use(fixture_text());
  qqbdfd(ctx, 'Z', 5, 10, 0);
  EXPECT_TRUE(drawn().empty());
  qqbdfx(dev);
  // 34 glyphs: the glyph at position 32 stands in for a missing code.
  std::string text = "STARTFONT 2.1\nSIZE 8 75 75\nFONTBOUNDINGBOX 1 3 0 0\nCHARS 34\n";
  for (int i = 0; i < 34; ++i) {
    text += "STARTCHAR g" + std::to_string(i) + "\nENCODING " + std::to_string(300 + i) + "\nDWIDTH 3 0\nBBX 1 " + std::to_string(i == 32 ? 3 : 1) +
            " 0 0\nBITMAP\n" + (i == 32 ? "80\n80\n80\n" : "80\n") + "ENDCHAR\n";
  }
  use(text + "ENDFONT\n");
  qqbdfd(ctx, 'Z', 5, 10, 0);
  EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{5, 8}, {5, 9}, {5, 10}}));
}

// ---- bmpfnt in a plot on the raster picture ---------------------------------------------------

class BitmapFontPlotTest : public test::LibraryTest {
 protected:
  int picture_w = 0, picture_h = 0;
  // The size of the next raster picture (0: the default size).
  void winsiz(int w, int h) {
    picture_w = w;
    picture_h = h;
  }
  PlotContext* start(const char* device = "VIRT") {
    metafl(device);
    if (picture_w > 0) {
      ScreenArea& s = qqgctx()->screen;
      s.nwinmd = 2;
      s.nwinus[2] = picture_w;
      s.nwinus[3] = picture_h;
    }
    filmod("DELE");
    tlvini();
    errmod("PROT", "OFF");
    return qqgctx();
  }
};

TEST_F(BitmapFontPlotTest, FileChosenByFamilyAndPixelSize) {
  struct Case {
    int family, size, slot;
  };
  const Case table[] = {{1, 1, 0},  {1, 10, 0}, {1, 11, 1}, {1, 12, 1}, {1, 13, 2}, {1, 16, 2},
                        {1, 17, 3}, {1, 99, 3}, {2, 8, 4},  {2, 9, 5},  {2, 10, 5}, {2, 12, 6}, {2, 13, 7}, {2, 18, 7}, {3, 8, 8},  {3, 14, 10},
                        {3, 18, 11}};
  for (const Case& c : table) EXPECT_EQ(qqbdsl(c.family, c.size), c.slot) << c.family << " " << c.size;
}

// Width of A in tenths of pixels in a data font file.
int file_width_of_a(const char* name) {
  BitmapFont* f = nullptr;
  const std::string text = test::read_file(kDataFonts / name);
  EXPECT_EQ(qqbdfm(text.data(), text.size(), &f), 0);
  const int w = 10 * f->glyphs[f->index['A' - 32]].dwidth[0];
  qqbdff(f);
  return w;
}

TEST_F(BitmapFontPlotTest, HeightAndScaleChooseTheFile) {
  // Height 36 at scale 0.5 gives 18 pixels; at scale 0.25, 1.2 x 9 = 10.
  struct Case {
    int width;  // picture width of a page 2970 units wide
    const char* family;
    const char* file;
  };
  const Case table[] = {
      {1486, "COMP", "complx18.bdf"}, {1486, "SIMP", "simplx14.bdf"}, {1486, "HELV", "helve18.bdf"},
      {743, "COMP", "complx10.bdf"},  {743, "SIMP", "simplx10.bdf"},  {743, "HELV", "helve10.bdf"},
  };
  for (const Case& c : table) {
    page(2970, 2100);
    winsiz(c.width, c.width * 2100 / 2970);
    PlotContext* ctx = start();
    height(36);
    bmpfnt(c.family);
    EXPECT_EQ(ctx->text.nfnttp, 3) << c.family;
    EXPECT_EQ(ctx->text.nchwid['A' - 32], file_width_of_a(c.file)) << c.family << " " << c.width;
    EXPECT_STREQ(ctx->text.cfntnm, c.family);
    EXPECT_EQ(ctx->text.nchwid[280 - 32], 0);  // beyond the character set: no width
    tlvfin();
  }
}

TEST_F(BitmapFontPlotTest, WarningsLeaveTheFontKindAlone) {
  PlotContext* ctx = start("PDF");
  capture();
  bmpfnt("HELV");
  std::string out = captured();
  EXPECT_NE(out.find("Warning 157: Bitmat fonts can only be used for raster output in BMPFNT!"), std::string::npos)
      << out;
  EXPECT_EQ(ctx->text.nfnttp, 0);
  tlvfin();

  ctx = start();
  capture();
  bmpfnt("BOLD");
  out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in BMPFNT!"), std::string::npos) << out;
  EXPECT_EQ(ctx->text.nfnttp, 0);
  // A data folder without the font files.
  setenv("TALVEK", dir_.c_str(), 1);
  capture();
  bmpfnt("COMP");
  out = captured();
  unsetenv("TALVEK");
  EXPECT_NE(out.find("Warning 159: Open error for bitmap font in BMPFNT!"), std::string::npos) << out;
  EXPECT_EQ(ctx->text.nfnttp, 0);
  tlvfin();
}

// A damaged font file is used for the glyphs it holds, after its warning;
// choosing its slot again reads nothing and warns no more.
TEST_F(BitmapFontPlotTest, DamagedFileIsUsedAfterAWarning) {
  fs::create_directories(dir_ / "data" / "fonts");
  const std::string good = test::read_file(kDataFonts / "helve12.bdf");
  std::ofstream(dir_ / "data" / "fonts" / "helve12.bdf", std::ios::binary) << good.substr(0, good.size() / 2);
  setenv("TALVEK", (dir_ / "data").c_str(), 1);
  PlotContext* ctx = start();
  height(35);  // 1.2 x 35 x 0.287 = 12.06: helve12
  capture();
  bmpfnt("HELV");
  std::string out = captured();
  EXPECT_NE(out.find("Warning 163: Bitmap font file is damaged in BMPFNT!"), std::string::npos) << out;
  EXPECT_EQ(ctx->text.nfnttp, 3);
  EXPECT_GT(ctx->text.nchwid['A' - 32], 0);  // an early glyph of the file
  capture();
  bmpfnt("HELV");
  out = captured();
  unsetenv("TALVEK");
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  tlvfin();
}

TEST_F(BitmapFontPlotTest, FileIsReadOncePerPixelDevice) {
  fs::create_directories(dir_ / "data" / "fonts");
  fs::copy_file(kDataFonts / "helve12.bdf", dir_ / "data" / "fonts" / "helve12.bdf");
  setenv("TALVEK", (dir_ / "data").c_str(), 1);
  PlotContext* ctx = start();
  height(40);  // scale 0.287: 1.2 x 40 x 0.287 = 13.8 -> helve14? choose a height for helve12
  height(35);  // 1.2 x 35 x 0.287 = 12.06 -> 12
  bmpfnt("HELV");
  ASSERT_EQ(ctx->text.nfnttp, 3);
  const BitmapFont* first = ctx->ptr.pwin->bdf->current;
  fs::remove(dir_ / "data" / "fonts" / "helve12.bdf");
  capture();
  bmpfnt("HELV");
  tlvfin();
  start();
  bmpfnt("HELV");  // the pixel device keeps its fonts across plots
  height(35);
  const std::string out = captured();
  unsetenv("TALVEK");
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  EXPECT_EQ(qqgctx()->ptr.pwin->bdf->current, first);
  tlvfin();
}

// Ink of the picture inside and outside a box.
struct Ink {
  int inside = 0, outside = 0;
};
Ink ink(const test::RgbPicture& pic, int x1, int y1, int x2, int y2) {
  Ink k;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* p = pic.at(x, y);
      if (p[0] + p[1] + p[2] == 0) continue;
      (x >= x1 && x <= x2 && y >= y1 && y <= y2 ? k.inside : k.outside)++;
    }
  return k;
}

TEST_F(BitmapFontPlotTest, TextDrawnIntoTheRasterPicture) {
  page(2970, 2100);
  winsiz(990, 700);  // scale 1/3
  PlotContext* ctx = start();
  height(36);
  bmpfnt("HELV");  // 1.2 x 36 / 3 = 14 pixels: helve14
  ASSERT_EQ(ctx->text.nfnttp, 3);
  const int length = nlmess("TALVEK Ag");
  // Ten times the pixel widths of the glyphs plus the gaps, in plot units.
  EXPECT_GT(length, 9 * 14);
  messag("TALVEK Ag", 300, 300);
  angle(90);
  messag("TALVEK", 1500, 1500);
  angle(0);
  const test::RgbPicture pic = test::raster_rgb(ctx);
  ASSERT_EQ(pic.width, 990);
  if (const char* keep = std::getenv("TALVEK_KEEP_PICTURES")) test::write_ppm(pic, std::string(keep) + "/bdf_text.ppm");
  // The upright line: from (100, 100) on the picture, 12 pixels of capital
  // height above its baseline at y = 100 + 35/3; the turned one runs upwards
  // from (500, 500 + 35/3 ...) to the left of its baseline.
  const int base = (300 + 35) / 3;
  const Ink upright = ink(pic, 100, base - 16, 100 + length / 3 + 2, base + 5);
  EXPECT_GT(upright.inside, 100);
  const int tx = (1500 + 35) / 3;
  const Ink turned = ink(pic, tx - 16, 500 - 110, tx + 2, 502);
  EXPECT_GT(turned.inside, 60);
  EXPECT_EQ(upright.inside + turned.inside, upright.outside + upright.inside);
  tlvfin();
}

}  // namespace
}  // namespace talvek
