// Windows fonts on screen windows, measured and rendered from installed
// fonts: the face that a font name maps to, checked against fc-match; the
// width table of winfnt against the advances that FreeType reads from the
// same file; and a character drawn on a screen window against FreeType's
// own rendering of the glyph.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/context.h"
#include "pixels/pixel_device.h"
#include "platform/fonts.h"
#include "platform/window_system.h"
#include "screen/windows.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

// What fc-match answers for a pattern: the file of the best font.
std::string fc_match(const std::string& pattern) {
  const std::string cmd = "fc-match -f '%{file}' '" + pattern + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[512];
  while (size_t got = std::fread(buf, 1, sizeof buf, p)) out.append(buf, got);
  pclose(p);
  return out;
}

// A face of a font file read by FreeType itself, for reference values.
struct Reference {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit Reference(const std::string& file) {
    if (FT_Init_FreeType(&lib) == 0) FT_New_Face(lib, file.c_str(), 0, &face);
  }
  ~Reference() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  // The em in pixels of a font whose cell (Windows ascent and descent)
  // is `cell` pixels high.
  double em_of_cell(int cell) const {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double units = os2 && os2->usWinAscent + os2->usWinDescent > 0 ? os2->usWinAscent + os2->usWinDescent
                                                                         : face->ascender - face->descender;
    return cell * face->units_per_EM / units;
  }
  int advance(double em, int code) const {
    FT_Set_Char_Size(face, 0, std::lround(em * 64.0), 72, 72);
    if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING) != 0) return -1;
    return static_cast<int>(std::lround(face->glyph->advance.x / 64.0));
  }
};

class ScreenFontTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    qqxrst();
    LibraryTest::SetUp();
  }
  void TearDown() override {
    LibraryTest::TearDown();
    qqxrst();
  }
};

TEST_F(ScreenFontTest, FaceNamesGoToTheClosestInstalledFamily) {
  if (!test::need_programs({"fc-match"})) return;
  struct Case {
    const char* name;     // given to the font layer as a face
    int weight, italic;
    const char* pattern;  // what fc-match is asked
  };
  const Case cases[] = {
      {"Arial", 0, 0, "Arial:weight=80:slant=0:scalable=true"},
      {"Arial", kWeightBold, 0, "Arial:weight=200:slant=0:scalable=true"},
      // The old names of the standard families stand for their scalable
      // fonts, as a screen context substitutes them.
      {"Times", 0, 1, "Times New Roman:weight=80:slant=100:scalable=true"},
      {"Courier", kWeightBold, 0, "Courier New:weight=200:slant=0:scalable=true"},
      {"Helvetica", 0, 0, "Arial:weight=80:slant=0:scalable=true"},
      {"Arial Unicode MS", 0, 0, "Arial Unicode MS:weight=80:slant=0:scalable=true"},
  };
  for (const Case& c : cases) {
    GdiFont f{};
    f.height = 20;
    f.weight = c.weight;
    f.italic = static_cast<uint8_t>(c.italic);
    std::snprintf(f.face, sizeof f.face, "%s", c.name);
    const std::string file = qqffil(f);
    EXPECT_FALSE(file.empty()) << c.name;
    EXPECT_EQ(file, fc_match(c.pattern)) << c.name;
  }
}

TEST_F(ScreenFontTest, WidthTableAgainstFreeTypeAdvances) {
  if (!test::need_programs({"fc-match"})) return;
  const std::string file = fc_match("Arial:weight=80:slant=0:scalable=true");
  ASSERT_FALSE(file.empty());
  Reference ref(file);
  ASSERT_NE(ref.face, nullptr) << file;
  metafl("XWIN");
  tlvini();
  errmod("PROT", "OFF");
  winmod("NONE");
  for (int h : {20, 36, 80}) {
    height(h);
    winfnt("Arial");
    const WindowTable* t = qqgctx()->ptr.pwin->wintab;
    ASSERT_EQ(t->fontsel, 1);
    const double em = ref.em_of_cell(t->fheight);
    for (int code = 32; code < 127; ++code)
      EXPECT_EQ(qqgctx()->text.nchwid[code - 32], 10 * ref.advance(em, code)) << "height " << h << " code " << code;
    // Latin-1 letters of the library's codes: internal 127 is A umlaut.
    EXPECT_EQ(qqgctx()->text.nchwid[127 - 32], 10 * ref.advance(em, 0xC4));
    EXPECT_EQ(qqwchw(qqgctx(), 'W', 0), 10 * ref.advance(em, 'W'));
  }
  tlvfin();
}

TEST_F(ScreenFontTest, CharacterDrawnOnTheScreenAsFreeTypeRendersIt) {
  if (!test::need_programs({"fc-match"})) return;
  const std::string file = fc_match("Arial:weight=80:slant=0:scalable=true");
  Reference ref(file);
  ASSERT_NE(ref.face, nullptr) << file;
  metafl("XWIN");
  tlvini();
  errmod("PROT", "OFF");
  winmod("NONE");
  height(120);
  winfnt("Arial");
  color("FORE");
  messag("H", 600, 600);
  sendbf();
  const WindowTable* t = qqgctx()->ptr.pwin->wintab;
  const WindowSlot& s = t->slot[t->cur];
  // Ink on the window: everything that is not the background.
  const int32_t bg = qqxrgb(t->hwnd, 0, 0);
  int x1 = s.clw, y1 = s.clh, x2 = -1, y2 = -1, ink = 0;
  for (int y = 0; y < s.clh; ++y)
    for (int x = 0; x < s.clw; ++x)
      if (qqxrgb(t->hwnd, x, y) != bg) {
        ++ink;
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
      }
  // FreeType's bitmap of the same glyph at the same size.
  const double em = ref.em_of_cell(t->fheight);
  FT_Set_Char_Size(ref.face, 0, std::lround(em * 64.0), 72, 72);
  ASSERT_EQ(FT_Load_Char(ref.face, 'H', FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
  const FT_Bitmap& bm = ref.face->glyph->bitmap;
  int covered = 0;
  for (unsigned r = 0; r < bm.rows; ++r)
    for (unsigned c = 0; c < bm.width; ++c) covered += bm.buffer[r * bm.pitch + c] != 0;
  ASSERT_GT(ink, 0);
  EXPECT_EQ(ink, covered);
  EXPECT_EQ(x2 - x1 + 1, static_cast<int>(bm.width));
  EXPECT_EQ(y2 - y1 + 1, static_cast<int>(bm.rows));
  // The character sits at the text position: its left edge a bearing
  // right of it, its top below the top of the cell.
  const double xs = qqgctx()->core.xscale;
  EXPECT_NEAR(x1, 600 * xs + ref.face->glyph->bitmap_left, 3);
  EXPECT_GT(y1, 600 * xs - 2);
  EXPECT_LT(y2, 600 * xs + t->fheight + 2);
  tlvfin();
}

}  // namespace
}  // namespace talvek
