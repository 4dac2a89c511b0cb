// A page of long curves through the whole line pipeline (dashes, dots,
// thick curves, wide pen lines, colours, missing points, gaps, steps,
// points on one output unit, clipping at every side of the axis frame, a
// filled area partly off the page) written as SVG, PostScript and EPS:
// compared byte for byte with golden copies, which Ghostscript, xmllint
// and rsvg-convert read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

// The axis frame of the page in plot units.
constexpr double kLeft = 450, kRight = 2650, kTop = 400, kBottom = 1800;

struct Format {
  const char* keyword;
  const char* file;    // the file the plot writes
  const char* golden;  // its golden copy in tests/data
};

const Format kFormats[] = {
    {"SVG", "talvek.svg", "line_page.svg"},
    {"PS", "talvek.ps", "line_page.ps"},
    {"EPS", "talvek.eps", "line_page.eps"},
};

class LinePageTest : public test::LibraryTest {
 protected:
  double scale_ = 0.0;  // device units per plot unit of the last page

  // Draws the page into the format's file and returns the file.
  std::string draw_page(const Format& f) {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl(f.keyword);
    capture();
    tlvini();
    errmod("PROT", "OFF");
    nochek();
    scale_ = qqgctx()->core.xscale;
    axspos(static_cast<int>(kLeft), static_cast<int>(kBottom));
    axslen(static_cast<int>(kRight - kLeft), static_cast<int>(kBottom - kTop));
    graf(0.0, 10.0, 0.0, 2.0, -1.5, 1.5, -1.5, 0.5);

    // 400 points from x = -1 to 11: every curve leaves the frame on the
    // left and the right, the first two also at the top and the bottom.
    const int n = 400;
    std::vector<double> x(n), y(n), y2(n), y3(n), y4(n);
    for (int i = 0; i < n; ++i) {
      const size_t k = static_cast<size_t>(i);
      x[k] = -1.0 + 12.0 * i / (n - 1);
      y[k] = 2.0 * std::sin(x[k] * 1.3);
      y2[k] = -1.8 * std::cos(x[k] * 0.9);
      y3[k] = 0.5 * std::sin(x[k] * 2.1) + 0.3;
      y4[k] = 0.3 * std::sin(x[k] * 3.7) - 0.7;
    }
    color("RED");
    dashl();
    curve(x.data(), y.data(), n);
    color("GREEN");
    dot();
    curve(x.data(), y2.data(), n);
    solid();
    thkcrv(5);
    curve(x.data(), y3.data(), n);
    thkcrv(1);
    color("BLUE");
    linwid(12);
    curve(x.data(), y4.data(), n);
    linwid(1);
    color("FORE");

    // Missing points and a gap.
    std::vector<double> ym(y3);
    for (double& v : ym) v -= 0.9;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ym[100] = ym[101] = ym[250] = nan;
    nancrv("ON");
    curve(x.data(), ym.data(), n);
    nancrv("OFF");
    std::vector<double> xg(x);
    for (size_t k = 200; k < xg.size(); ++k) xg[k] += 0.8;
    gapcrv(0.5);
    color("CYAN");
    curve(xg.data(), y4.data(), n);
    gapsiz(0.0, "RES");

    // Steps far smaller than one output unit, and a step curve.
    std::vector<double> xs(n), ys(n);
    for (int i = 0; i < n; ++i) {
      xs[static_cast<size_t>(i)] = 2.0 + 0.001 * i / (n - 1);
      ys[static_cast<size_t>(i)] = 1.2 + 0.0001 * std::sin(i * 0.3);
    }
    color("MAGENTA");
    curve(xs.data(), ys.data(), n);
    polcrv("STEP");
    const double sx[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const double sy[] = {1.0, 1.3, 0.9, 1.4, 1.1, 1.35, 0.95, 1.2};
    curve(sx, sy, 8);
    polcrv("LINEAR");
    endgrf();

    // A filled area that reaches beyond the page on the left and the top.
    color("ORANGE");
    shdpat(16);
    int ax[] = {-100, 300, 300, -100}, ay[] = {-50, -50, 300, 300};
    areaf(ax, ay, 4);
    color("FORE");
    tlvfin();
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
    return test::read_file(dir_ / f.file);
  }
};

std::string golden_path(const Format& f) { return std::string(TALVEK_TEST_DATA_DIR) + "/" + f.golden; }

TEST_F(LinePageTest, GoldenFiles) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.keyword);
    test::expect_golden(draw_page(f), f.golden);
  }
}

// Plot-unit rectangles on the page in which a reader must find no ink: the
// curves are cut at the right and the top edge of the frame, and nothing
// else is drawn there (beyond the ticks of the frame).
struct Blank {
  double x1, y1, x2, y2;
};
const Blank kBlank[] = {
    {kRight + 40, kTop, 2960, kBottom},  // right of the frame
    {kLeft, 320, kRight, kTop - 40},     // above the frame, beside the area
};

// The golden SVG picture: valid against the SVG 1.0 DTD, and rendered, the
// curves in their colours inside the frame and nothing where they are cut.
TEST_F(LinePageTest, GoldenSvgIsReadByXmllintAndRsvg) {
  if (!test::need_programs({"xmllint", "rsvg-convert"})) return;
  const std::string svg = golden_path(kFormats[0]);
  if (test::need_path("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG-20010904/svg10.dtd", "w3c-sgml-lib")) {
    const test::ToolResult v = test::run_program({"xmllint", "--noout", "--valid", "--nonet", svg});
    EXPECT_EQ(v.rc, 0) << v.output;
    EXPECT_EQ(v.output, "");
  }
  draw_page(kFormats[0]);  // the scale of the page
  const std::string png = (dir_ / "page.png").string();
  const test::ToolResult r = test::run_program({"rsvg-convert", "-b", "white", "-o", png, svg});
  ASSERT_EQ(r.rc, 0) << r.output;
  const test::Picture pic = test::read_png(png);
  ASSERT_EQ(pic.error, "");
  ASSERT_EQ(pic.width, 853);
  ASSERT_EQ(pic.height, 603);
  auto px = [&](double v) { return static_cast<int>(v * scale_); };
  for (const Blank& b : kBlank)
    EXPECT_EQ(test::count_pixels(pic, px(b.x1), px(b.y1), px(b.x2), px(b.y2), test::any_ink), 0) << b.x1 << " " << b.y1;
  // Each colour of the curves inside the frame.
  auto count = [&](bool (*colour)(const uint8_t*)) {
    return test::count_pixels(pic, px(kLeft) + 2, px(kTop) + 2, px(kRight) - 2, px(kBottom) - 2, colour);
  };
  EXPECT_GT(count([](const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; }), 100);   // red
  EXPECT_GT(count([](const uint8_t* p) { return p[0] < 80 && p[1] > 200 && p[2] < 80; }), 100);   // green
  EXPECT_GT(count([](const uint8_t* p) { return p[0] < 80 && p[1] < 80 && p[2] > 200; }), 300);   // blue
  EXPECT_GT(count([](const uint8_t* p) { return p[0] < 80 && p[1] > 200 && p[2] > 200; }), 100);  // cyan
  EXPECT_GT(count([](const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] > 200; }), 20);   // magenta
  // The area in the corner, cut by the picture.
  EXPECT_GT(test::count_pixels(pic, 0, 0, px(280), px(280), [](const uint8_t* p) {
              return p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 80;
            }),
            px(280) * px(280) * 9 / 10);
}

// The golden PostScript and EPS files: Ghostscript reads them without a
// word, the EPS ink lies in its bounding box, and the rendered page has the
// coloured curves inside the frame and nothing where they are cut.
TEST_F(LinePageTest, GoldenPostScriptIsReadByGhostscript) {
  if (!test::need_programs({"gs"})) return;
  const std::string eps = golden_path(kFormats[2]);
  const test::ToolResult c = test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", eps});
  EXPECT_EQ(c.rc, 0) << c.output;
  EXPECT_EQ(c.output, "");
  const std::vector<double> box = test::ps_bounding_box(test::read_file(eps));
  ASSERT_EQ(box.size(), 4u);
  const test::ToolResult b = test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", eps});
  ASSERT_EQ(b.rc, 0) << b.err;
  std::smatch m;
  const std::string out = b.out + b.err;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+))")));
  // The area reaches beyond the page at plot (0, 0), which is the lower
  // left corner of the turned page: ink there lies outside the box.
  EXPECT_LT(std::stod(m[1]), box[0] - 1);
  EXPECT_LT(std::stod(m[2]), box[1] - 1);
  EXPECT_LE(std::stod(m[3]), box[2] + 1);
  EXPECT_LE(std::stod(m[4]), box[3] + 1);

  draw_page(kFormats[1]);  // the scale of the page
  const test::PostScriptPage page =
      test::render_postscript_page(golden_path(kFormats[1]), (dir_ / "page.png").string(), scale_);
  EXPECT_EQ(page.check.rc, 0) << page.check.output;
  EXPECT_EQ(page.check.output, "");
  ASSERT_EQ(page.render.rc, 0) << page.render.output;
  ASSERT_EQ(page.picture.error, "");
  auto ink_in = [&](double x1, double y1, double x2, double y2, bool (*test)(const uint8_t*)) {
    int n = 0;
    for (double x = x1; x <= x2; x += 1.0)
      for (double y = y1; y <= y2; y += 1.0) n += test(page.at(x, y));
    return n;
  };
  for (const Blank& k : kBlank) EXPECT_EQ(ink_in(k.x1, k.y1, k.x2, k.y2, test::any_ink), 0) << k.x1 << " " << k.y1;
  auto inside = [&](bool (*colour)(const uint8_t*)) { return ink_in(kLeft + 5, kTop + 5, kRight - 5, kBottom - 5, colour); };
  EXPECT_GT(inside([](const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; }), 1000);   // red
  EXPECT_GT(inside([](const uint8_t* p) { return p[0] < 80 && p[1] > 200 && p[2] < 80; }), 1000);   // green
  EXPECT_GT(inside([](const uint8_t* p) { return p[0] < 80 && p[1] < 80 && p[2] > 200; }), 5000);   // blue
  EXPECT_GT(inside([](const uint8_t* p) { return p[0] < 80 && p[1] > 200 && p[2] > 200; }), 1000);  // cyan
  EXPECT_GT(inside([](const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] > 200; }), 100);   // magenta
  // The area from the corner of the page.
  EXPECT_GT(ink_in(0, 0, 280, 280, [](const uint8_t* p) { return p[0] > 200 && p[1] > 100 && p[1] < 200 && p[2] < 80; }),
            281 * 281 * 9 / 10);
}

}  // namespace
}  // namespace talvek
