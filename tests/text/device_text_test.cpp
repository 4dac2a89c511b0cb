// Text in the standard PostScript fonts read back by outside programs:
// Ghostscript renders a PostScript page (the text is where it was placed and
// nowhere else), poppler reads the text of a PDF file, rsvg-convert renders
// an SVG picture and xmllint accepts it, ipetoipe compiles the labels of an
// IPE file; and two small golden files (PostScript and SVG) with text.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "formats/pdf_reader.h"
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
  return test::count_pixels(pic, x1, y1, x2, y2, test::dark_ink);
}

bool blue_ink(const uint8_t* p) { return p[3] > 128 && p[2] > 150 && p[0] < 120 && p[1] < 120; }

// A rectangle of plot units where a golden file has text, and the ink test
// of its colour.
struct TextBox {
  const char* text;
  double x1, y1, x2, y2;
  bool (*ink)(const uint8_t*);
};

// Checks a rendered golden page: ink of the right colour in every box, and
// no ink anywhere else (a margin of 15 plot units around the boxes).
// to_px maps plot units to pixels.
template <typename ToPixel>
void expect_ink_only_in(const test::Picture& pic, const std::vector<TextBox>& boxes, ToPixel to_px) {
  std::vector<test::PixelRect> near;
  for (const TextBox& b : boxes) {
    int ax, ay, bx, by;
    to_px(b.x1, b.y1, &ax, &ay);
    to_px(b.x2, b.y2, &bx, &by);
    const test::PixelRect p{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    EXPECT_GT(test::count_pixels(pic, p.x1, p.y1, p.x2, p.y2, b.ink), 20) << "no ink at " << b.text;
    int mx, my, ox, oy;
    to_px(0, 0, &ox, &oy);
    to_px(15, 15, &mx, &my);
    const int m = std::max(std::abs(mx - ox), std::abs(my - oy));
    near.push_back({p.x1 - m, p.y1 - m, p.x2 + m, p.y2 + m});
  }
  const int stray = test::ink_outside(pic, near);
  EXPECT_EQ(stray, 0) << "ink outside the texts";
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

// The golden page read by Ghostscript: the page of 1001 x 701 units is
// turned onto upright paper and fills the file's bounding box, its x axis
// running up the paper.
TEST_F(DeviceTextTest, GoldenPostScriptPageIsReadByGhostscript) {
  if (!test::need_programs({"gs"})) return;
  const std::string path = std::string(TALVEK_TEST_DATA_DIR) + "/device_text.psc";
  expect_ghostscript_accepts(path.c_str());
  const std::vector<double> bbox = test::ps_bounding_box(read_file(path));
  ASSERT_EQ(bbox.size(), 4u);
  const test::ProgramResult r =
      run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r144", "-g1190x1684",
                   "-sOutputFile=" + (dir_ / "golden.png").string(), path});
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "");
  const test::Picture pic = test::read_png((dir_ / "golden.png").string());
  ASSERT_EQ(pic.error, "");
  auto to_px = [&](double x, double y, int* px, int* py) {
    *px = static_cast<int>(2 * (bbox[0] + y * (bbox[2] - bbox[0]) / 701));
    *py = pic.height - static_cast<int>(2 * (bbox[1] + x * (bbox[3] - bbox[1]) / 1001));
  };
  expect_ink_only_in(pic,
                     {{"Text (1)", 50, 50, 280, 100, test::dark_ink},
                      {"umlauts", 50, 140, 130, 190, test::dark_ink},
                      {"Greek letters", 500, 150, 590, 190, test::dark_ink},
                      {"turned text", 900, 560, 945, 600, test::dark_ink}},
                     to_px);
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

// The golden picture read by xmllint (well-formed and valid against the
// SVG 1.0 DTD) and rendered by rsvg-convert: in the default scaling mode
// DOWN a unit is 852 / 2969 pixels. The box of the turned string is
// checked for ink only; where turned text lands against the PDF of the
// same page is the test of tests/python/test_svg_text.py.
TEST_F(DeviceTextTest, GoldenSvgPictureIsReadAndRendered) {
  if (!test::need_programs({"xmllint", "rsvg-convert"}) ||
      !test::need_path("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG-20010904/svg10.dtd", "w3c-sgml-lib"))
    return;
  const std::string path = std::string(TALVEK_TEST_DATA_DIR) + "/device_text.svg";
  const test::ProgramResult x = run_program({"xmllint", "--noout", "--valid", "--nonet", path});
  EXPECT_EQ(x.rc, 0) << x.err;
  EXPECT_EQ(x.out + x.err, "");
  const std::string png = (dir_ / "golden.png").string();
  const test::ProgramResult r = run_program({"rsvg-convert", "-b", "white", "-o", png, path});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  const test::Picture pic = test::read_png(png);
  ASSERT_EQ(pic.error, "");
  EXPECT_EQ(pic.width, 853);
  EXPECT_EQ(pic.height, 603);
  const double k = 852.0 / 2969.0;
  auto to_px = [&](double x, double y, int* px, int* py) {
    *px = static_cast<int>(x * k);
    *py = static_cast<int>(y * k);
  };
  expect_ink_only_in(pic,
                     {{"Sum & <n> in black", 50, 50, 290, 85, test::dark_ink},
                      {"accented letters in blue", 50, 150, 130, 185, blue_ink},
                      {"Greek letters in blue", 400, 150, 470, 185, blue_ink},
                      {"turned text in blue", 400, 300, 540, 430, blue_ink}},
                     to_px);
  // The first string is black only, the others blue only.
  int ax, ay, bx, by;
  to_px(50, 50, &ax, &ay);
  to_px(290, 85, &bx, &by);
  EXPECT_EQ(test::count_pixels(pic, ax, ay, bx, by, blue_ink), 0);
  to_px(50, 150, &ax, &ay);
  to_px(470, 185, &bx, &by);
  EXPECT_EQ(test::count_pixels(pic, ax, ay, bx, by, test::dark_ink), 0);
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
  // ipetoipe's LaTeX work folder inside the test folder: tests running side
  // by side must not share one.
  std::filesystem::create_directories(dir_ / "latexrun");
  setenv("IPELATEXDIR", (dir_ / "latexrun").c_str(), 1);
  const test::ProgramResult r = run_program({"ipetoipe", "-pdf", "talvek.ipe", "labels.pdf"});
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  const test::ProgramResult t = run_program({"pdftotext", "labels.pdf", "-"});
  ASSERT_EQ(t.rc, 0) << t.err;
  EXPECT_NE(t.out.find("Cost"), std::string::npos) << t.out;
}

}  // namespace
}  // namespace talvek
