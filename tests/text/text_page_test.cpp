// A page of text in every stroke font and alphabet, written as a VAZAZO file
// and compared byte for byte with its golden copy; an independent reader
// then checks that every line of the file stays within the boxes that
// nlmess measured for the strings.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "support/vazazo_reader.h"
#include "talvek.h"

namespace talvek {
namespace {

// The measured box of one string: its point, angle, height and length,
// how far slanted glyphs may lean beyond it, and how far exponents and
// indices rise above and drop below it (in units of the height).
struct Placed {
  std::string text;
  int nx, ny, degrees, h, length;
  double lean, rise;
};

class TextPageTest : public test::LibraryTest {
 protected:
  std::vector<Placed> boxes;

  void put(const char* text, int nx, int ny, double lean = 0.0, double rise = 0.0) {
    PlotContext* ctx = qqgctx();
    boxes.push_back({text, nx, ny, ctx->text.nangle, ctx->text.nheigh, nlmess(text), lean, rise});
    messag(text, nx, ny);
  }
};

TEST_F(TextPageTest, GoldenPageOfAllFontsStaysInItsBoxes) {
  setenv("SOURCE_DATE_EPOCH", "931147500", 1);
  tlvini();
  errmod("PROT", "OFF");
  chacod("UTF8");

  // One line per font: letters, digits, punctuation and national letters
  // (blanks where a font lacks them).
  struct Font {
    void (*load)();
    const char* name;
  };
  const Font fonts[] = {{tlvalf, "tlvalf"}, {complx, "complx"}, {simplx, "simplx"}, {duplx, "duplx"},
                        {triplx, "triplx"}, {gothic, "gothic"}, {helve, "helve"},   {helves, "helves"},
                        {helvet, "helvet"}, {serif, "serif"}};
  int y = 120;
  for (const Font& f : fonts) {
    f.load();
    height(60);
    const std::string line = std::string(f.name) + " Ag9,(\xC3\x84\xC3\xB6\xC3\x9F)";
    put(line.c_str(), 100, y);
    y += 160;
  }

  // The other alphabets of the complex font, and Greek and Cyrillic by
  // their UTF-8 letters.
  complx();
  height(50);
  const struct {
    const char* key;
    const char* text;
    double lean;
  } alphabets[] = {{"GREE", "ABGDE abgde", 0.0},     {"MATH", "ABC+-=<>", 0.0}, {"ITAL", "Italic 12", 0.3},
                   {"SCRI", "Script Aa", 0.3},        {"RUSS", "ABVGD abvgd", 0.0}};
  y = 120;
  for (const auto& a : alphabets) {
    basalf(a.key);
    put(a.text, 1700, y, a.lean);
    y += 130;
  }
  basalf("STAN");
  put("\xCE\xB1\xCE\xB2\xCE\xB3 \xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C", 1700, y);
  y += 130;

  // Rotated and slanted strings, a continued string, mixed alphabets and
  // an underline of the instruction alphabet.
  angle(30);
  put("Rotated 30", 1700, 1500);
  angle(-90);
  put("Down", 2850, 900);
  angle(0);
  chaang(20);
  put("Slanted", 1700, y, std::tan(20 * 3.14159265 / 180));
  chaang(0);
  y += 130;
  put("Conti", 1700, y);
  PlotContext* ctx = qqgctx();
  const double gap = ctx->text.xchgap;
  put("nued", 999, 999);
  boxes.back().nx = static_cast<int>(std::lround(1700 + nlmess("Conti") + gap));
  boxes.back().ny = y;
  mixalf();
  put("E = mc[2$ x]i", 100, 1750, 0.0, 0.4);
  ctx->text.nmixal = 0;
  smxalf("INST", "{", "}", 1);
  put("Under{L}lined", 1000, 1750);

  // The page header, at 0.6 of the height.
  height(40);
  paghdr("talvek", "fonts", 4, 0);
  height(24);
  boxes.push_back({"", 100, 15, 0, 24, nlmess("talvek 05.07.1999, 04:05:00, TALVEK 11.5 fonts"), 0.0, 0.0});
  const int npagx = ctx->core.npagx, npagy = ctx->core.npagy;
  tlvfin();
  unsetenv("SOURCE_DATE_EPOCH");

  const std::string file = test::read_file(dir_ / "talvek.met");
  test::expect_golden(file, "text_fonts.met");

  // Independent check: every point of the file lies in a measured box.
  const test::Parsed parsed = test::parse_vazazo(file);
  ASSERT_EQ(parsed.error, "");
  const double scale = std::max(npagx, npagy);
  std::vector<int> hits(boxes.size(), 0);
  int points = 0, outside = 0;
  for (const auto& line : test::vazazo_polylines(parsed)) {
    for (const auto& [u, v] : line) {
      const double x = u * scale, yy = npagy - v * scale;
      ++points;
      bool inside = false;
      for (size_t k = 0; k < boxes.size() && !inside; ++k) {
        const Placed& b = boxes[k];
        const double a = b.degrees * 3.14159265358979 / 180;
        const double s = std::sin(a), c = std::cos(a);
        const double bx = b.nx + s * (b.h - 1), by = b.ny + c * (b.h - 1);
        const double along = (x - bx) * c - (yy - by) * s;
        const double up = -(x - bx) * s - (yy - by) * c;
        const double lean = b.lean * std::max(up, 0.0);
        const double tol = 0.501;  // the length is rounded
        // Descenders of the script alphabet reach 0.6 h, accents 1.3 h.
        const double low = -(0.6 + b.rise) * b.h, high = (1.3 + b.rise) * b.h;
        if (along >= -tol && along <= b.length + lean + tol && up >= low && up <= high) {
          inside = true;
          ++hits[k];
        }
      }
      if (!inside && ++outside <= 5) ADD_FAILURE() << "point (" << x << ", " << yy << ") outside every box";
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(points, 2000);
  for (size_t k = 0; k < boxes.size(); ++k) EXPECT_GT(hits[k], 0) << "nothing drawn for " << boxes[k].text;
}

TEST_F(TextPageTest, GoldenShortString) {
  // The same plot is drawn through the Python module in its tests.
  page(1001, 601);
  tlvini();
  errmod("PROT", "OFF");
  height(50);
  messag("Hi", 100, 100);
  tlvfin();
  EXPECT_EQ(test::read_file(dir_ / "talvek.met"),
            "      10.0       6.0\n"
            "99.000000099.000000086.0000000 0.1000000 0.5000000 3.0000000 0.1000000 0.4510000\n"
            " 2.0000000 0.1326667 0.5000000 3.0000000 0.1326667 0.4510000 2.0000000 0.1000000\n"
            " 0.4790000 3.0000000 0.1326667 0.4790000 2.0000000 0.1653333 0.5000000 3.0000000\n"
            " 0.1653333 0.5070000 2.0000000 0.1653333 0.4860000 3.0000000 0.1653333 0.4510000\n"
            " 2.0000000 9.0000000\n");
}

}  // namespace
}  // namespace talvek
