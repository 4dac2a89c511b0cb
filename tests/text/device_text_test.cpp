// Text in the standard PostScript fonts read back by outside programs:
// Ghostscript renders a PostScript page (the text is where it was placed and
// nowhere else), poppler reads the text of a PDF file, rsvg-convert renders
// an SVG picture and xmllint accepts it, ipetoipe compiles the labels of an
// IPE file; and two small golden files (PostScript and SVG) with text.
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/pdf_reader.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"
#include "text/device_font_fixture.h"
#include "text/text.h"

namespace talvek {
namespace {

using test::read_file;
using test::run_program;

// Dark pixels of a picture inside a rectangle of pixels (inclusive).
int dark(const test::Picture& pic, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = std::max(y1, 0); y <= std::min(y2, pic.height - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, pic.width - 1); ++x) {
      const uint8_t* p = pic.at(x, y);
      if (p[3] > 128 && p[0] < 100 && p[1] < 100 && p[2] < 100) ++n;
    }
  return n;
}

// Ghostscript reads a PostScript file without a complaint.
void expect_ghostscript_accepts(const char* path) {
  const test::ProgramResult r =
      run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

using DeviceTextTest = test::DeviceFontFixture;
using test::expect_golden;

// ---- PostScript --------------------------------------------------------------------------

TEST_F(DeviceTextTest, GhostscriptRendersTheTextWhereItWasPlaced) {
  if (!test::need_programs({"gs"})) return;
  // An upright page of 1001 x 1401 units at 2 PostScript units each.
  start("POST", 1001, 1401);
  psfont("Helvetica-Bold");
  height(100);
  messag("HELLO", 100, 100);
  const int length = nlmess("HELLO");
  tlvfin();
  const test::ProgramResult r = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                                             "-r72", "-g320x440", "-sOutputFile=page.png", "talvek.psc"});
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const test::Picture pic = test::read_png((dir_ / "page.png").string());
  ASSERT_EQ(pic.error, "");
  // Plot point to pixel: 1/20 mm units from the origin (150, 200) in points.
  const double k = 0.1417322835;
  auto px = [&](double x) { return static_cast<int>((150 + 2 * x) * k); };
  auto py = [&](double y) { return pic.height - static_cast<int>((200 + 2 * (1400 - y)) * k); };
  // The capitals fill the band from the top of the string to its baseline.
  const int inside = dark(pic, px(100), py(105), px(100 + length), py(195));
  const int area = (px(100 + length) - px(100)) * (py(195) - py(105));
  EXPECT_GT(inside, area / 5) << "too little ink where the text is";
  // Nothing above, below or right of it.
  EXPECT_EQ(dark(pic, 0, 0, pic.width - 1, py(80)), 0);
  EXPECT_EQ(dark(pic, 0, py(220), pic.width - 1, pic.height - 1), 0);
  EXPECT_EQ(dark(pic, px(100 + length + 20), 0, pic.width - 1, pic.height - 1), 0);
}

TEST_F(DeviceTextTest, EveryFontWithGreekItalicAndNationalLettersRenders) {
  if (!test::need_programs({"gs"})) return;
  start("PSCL", 2969, 2099);  // a turned page with the black background
  setrgb(1.0, 1.0, 0.0);
  psmode("BOTH");
  smxalf("GREE", "<", ">", 1);
  smxalf("ITAL", "{", "}", 2);
  chacod("UTF8");
  height(40);
  for (int i = 0; i < kPsFonts; ++i) {
    psfont(qqpsnm(i));
    angle(i * 15);
    messag("Ag (x) \\ <abg> {it} \xC3\x84\xC3\xB6\xC3\x9F\xC3\xA9\xC2\xA9", 200 + 75 * i, 1000);
  }
  tlvfin();
  expect_ghostscript_accepts("talvek.psc");
}

TEST_F(DeviceTextTest, GoldenPostScriptPageWithText) {
  start("POST", 1001, 701);
  psfont("Times-Roman");
  height(40);
  messag("Text (1)", 50, 50);
  chacod("UTF8");
  messag("\xC3\x84\xC3\xB6", 50, 150);
  psmode("GREE");
  smxalf("GREE", "<", ">", 1);
  messag("<ab>c", 500, 150);
  angle(90);
  chawth(0.5);
  height(30);
  messag("Up", 900, 600);
  tlvfin();
  expect_golden(read_file(dir_ / "talvek.psc"), "device_text.psc");
}

// ---- PDF -----------------------------------------------------------------------------------

TEST_F(DeviceTextTest, PopplerReadsTheTextOfAPdfFile) {
  if (!test::need_programs({"pdftotext", "qpdf", "pdfinfo"})) return;
  start("PDF", 2969, 2099);
  psfont("Helvetica");
  height(60);
  messag("Hello World", 200, 200);
  chacod("UTF8");
  messag("Gr\xC3\xBC\xC3\x9F (Paren) \\ back", 200, 400);
  psfont("Courier-Bold");
  angle(90);
  messag("Upward", 2500, 1500);
  tlvfin();
  const test::ProgramResult r = run_program({"pdftotext", "-enc", "UTF-8", "talvek.pdf", "-"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Hello World"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Gr\xC3\xBC\xC3\x9F (Paren) \\ back"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Upward"), std::string::npos) << r.out;
  EXPECT_EQ(test::validate_pdf("talvek.pdf"), "");
}

// ---- SVG -----------------------------------------------------------------------------------

TEST_F(DeviceTextTest, SvgTextIsReadAndRendered) {
  sclmod("FULL");  // one pixel per plot unit
  start("SVG", 853, 603);
  psfont("Times-Bold");
  height(60);
  messag("Hi & <you>", 100, 100);
  const int length = nlmess("Hi & <you>");
  tlvfin();
  const std::string file = read_file(dir_ / "talvek.svg");
  // The text elements hold the string, one character each.
  std::string text;
  const std::regex re("<text [^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(file.begin(), file.end(), re); it != std::sregex_iterator(); ++it)
    text += (*it)[1];
  EXPECT_EQ(text, "Hi &amp; &lt;you&gt;");
  if (!test::need_programs({"xmllint", "rsvg-convert"})) return;
  const test::ProgramResult x = run_program({"xmllint", "--noout", "--nonet", "talvek.svg"});
  EXPECT_EQ(x.rc, 0) << x.err;
  EXPECT_EQ(x.err, "");
  const test::ProgramResult r = run_program({"rsvg-convert", "-b", "white", "-o", "text.png", "talvek.svg"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const test::Picture pic = test::read_png((dir_ / "text.png").string());
  ASSERT_EQ(pic.error, "");
  ASSERT_EQ(pic.width, 853);
  // One pixel per unit: the text lies between its top (100) and baseline (159).
  EXPECT_GT(dark(pic, 100, 105, 100 + length, 158), length * 50 / 10);
  EXPECT_EQ(dark(pic, 0, 0, pic.width - 1, 85), 0);
  EXPECT_EQ(dark(pic, 0, 185, pic.width - 1, pic.height - 1), 0);
  EXPECT_EQ(dark(pic, 100 + length + 20, 0, pic.width - 1, pic.height - 1), 0);
}

TEST_F(DeviceTextTest, GoldenSvgPictureWithText) {
  start("SVG", 853, 603);
  psfont("Helvetica");
  height(30);
  messag("Sum & <n>", 50, 50);
  chacod("UTF8");
  setrgb(0.0, 0.0, 1.0);
  messag("\xC3\xA9t\xC3\xA9", 50, 150);
  psmode("GREE");
  smxalf("GREE", "<", ">", 1);
  messag("<ab>", 400, 150);
  angle(45);
  messag("Slope", 400, 400);
  tlvfin();
  expect_golden(read_file(dir_ / "talvek.svg"), "device_text.svg");
}

// ---- IPE -----------------------------------------------------------------------------------

TEST_F(DeviceTextTest, IpeLabelsAreEscapedAndCompile) {
  start("IPE", 2969, 2099);
  psfont("Times-Roman");
  height(60);
  messag("Cost $5 & {50%} ~x", 200, 200);
  angle(90);
  messag("Up", 2500, 1500);
  tlvfin();
  const std::string file = read_file(dir_ / "talvek.ipe");
  for (const char* label : {">\\$</text>", ">\\&amp;</text>", ">\\{</text>", ">\\%</text>", ">\\}</text>",
                            ">\\textasciitilde</text>", ">\\rotatebox{90}{U}</text>"})
    EXPECT_NE(file.find(label), std::string::npos) << label;
  if (!test::need_programs({"ipetoipe", "pdflatex", "pdftotext"})) return;
  const test::ProgramResult r = run_program({"ipetoipe", "-pdf", "talvek.ipe", "labels.pdf"});
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  const test::ProgramResult t = run_program({"pdftotext", "labels.pdf", "-"});
  ASSERT_EQ(t.rc, 0) << t.err;
  EXPECT_NE(t.out.find("Cost"), std::string::npos) << t.out;
}

}  // namespace
}  // namespace talvek
