// A page of formulas on every output, read back by outside programs:
// Ghostscript renders the PostScript and PDF pages, rsvg-convert the SVG
// picture, ipetoipe compiles the IPE document (rendered by Ghostscript),
// and the VAZAZO page is read by the library-independent reader. Each
// formula leaves ink inside the box that its length, height and depth
// give, and nothing lies outside the boxes; with stroke fonts and with a
// PostScript font.
#include <algorithm>
#include <string>
#include <vector>

#include "core/core.h"
#include "formats/pdf_reader.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "support/vazazo_reader.h"
#include "talvek.h"
#include "text/device_font_fixture.h"
#include "text/text.h"

namespace talvek {
namespace {

using test::read_file;
using test::run_program;

constexpr int kW = 1001, kH = 1401;  // the upright page
constexpr int kHeight = 50;

const char* const kFormulas[] = {
    "$x^2 + y_1^2 = \\alpha\\beta$",
    "$\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}$",
    "$\\int_0^1 f(x)\\,dx \\neq \\sqrt[3]{x+y}$",
    "$\\left( \\frac{a}{b} \\right) \\big( \\overline{AB} \\vec{v} \\hat{a}$",
    "$\\lim_{x \\to 0} \\frac{\\sin x}{x} = 1$",
    "{\\red $e^{i\\pi}$} $\\leq \\infty \\cdot \\pi$",
};

// A formula's box in plot units: from its point, its length along the
// baseline and its height and depth about the baseline, widened for what
// the nominal extents leave out: the side bearings and ascenders of device
// fonts, limits wider than their operator, and delimiter glyphs reaching
// beyond their nominal height.
struct Box {
  double x1, y1, x2, y2;
};

Box widened(double x, double base, int h, int d, int len) {
  const double mx = 0.5 * kHeight, my = 0.3 * kHeight + 0.25 * (h + d);
  return {x - mx, base - h - my, x + len + mx, base + d + my};
}

class FormulaPageTest : public test::DeviceFontFixture {
 protected:
  std::vector<Box> boxes;

  // Draws the page; font is "" for the stroke font.
  void draw(const char* format, const char* font) {
    start(format, kW, kH);
    if (*font)
      psfont(font);
    else
      complx();
    height(kHeight);
    texmod("ON");
    PlotContext* ctx = qqgctx();
    boxes.clear();
    int y = 100;
    for (const char* f : kFormulas) {
      messag(f, 100, y);
      int h = 0, d = 0, len = 0;
      qqtxex(ctx, f, &h, &d, &len);
      const double base = y + kHeight - 1;
      boxes.push_back(widened(100.0, base, h, d, len));
      y += 220;
    }
    capture();
    tlvfin();
    // The end-of-run protocol is off: nothing is reported.
    EXPECT_EQ(captured(), "") << format << " " << font;
  }

  // Ink in every box and none outside; to_px maps plot units to pixels.
  template <typename ToPixel>
  void expect_ink_in_boxes(const test::Picture& pic, ToPixel to_px, const std::string& what) {
    std::vector<test::PixelRect> px;
    for (const Box& b : boxes) {
      int ax, ay, bx, by;
      to_px(b.x1, b.y1, &ax, &ay);
      to_px(b.x2, b.y2, &bx, &by);
      px.push_back({std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)});
    }
    for (size_t i = 0; i < px.size(); ++i)
      EXPECT_GT(test::count_pixels(pic, px[i].x1, px[i].y1, px[i].x2, px[i].y2, test::any_ink), 40)
          << what << ": no ink for " << kFormulas[i];
    const int stray = test::ink_outside(pic, px);
    EXPECT_EQ(stray, 0) << what << ": ink outside the formulas";
  }

  // Renders a PDF file with Ghostscript; the page fills the picture.
  void check_pdf(const std::string& file, const std::string& what) {
    const test::ProgramResult r = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                                               "-r144", "-sOutputFile=page.png", file});
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "") << what;
    const test::Picture pic = test::read_png((dir_ / "page.png").string());
    ASSERT_EQ(pic.error, "");
    expect_ink_in_boxes(
        pic,
        [&](double x, double y, int* px, int* py) {
          *px = static_cast<int>(x * pic.width / kW);
          *py = static_cast<int>(y * pic.height / kH);
        },
        what);
  }
};

TEST_F(FormulaPageTest, PostScriptPageRenderedByGhostscript) {
  if (!test::need_programs({"gs"})) return;
  for (const char* font : {"", "Times-Roman"}) {
    draw("POST", font);
    const test::ProgramResult r = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                                               "-r144", "-g640x880", "-sOutputFile=page.png", "talvek.psc"});
    ASSERT_EQ(r.rc, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const test::Picture pic = test::read_png((dir_ / "page.png").string());
    ASSERT_EQ(pic.error, "");
    // Two PostScript units of 1/20 mm per plot unit, from (150, 200).
    const double k = 144.0 / 72.0 * 72.0 / 508.0;
    expect_ink_in_boxes(
        pic,
        [&](double x, double y, int* px, int* py) {
          *px = static_cast<int>((150 + 2 * x) * k);
          *py = pic.height - static_cast<int>((200 + 2 * (kH - 1 - y)) * k);
        },
        std::string("PostScript ") + font);
  }
}

TEST_F(FormulaPageTest, PdfPageRenderedByGhostscript) {
  if (!test::need_programs({"gs", "qpdf"})) return;
  for (const char* font : {"", "Times-Roman"}) {
    draw("PDF", font);
    EXPECT_EQ(test::validate_pdf("talvek.pdf"), "");
    check_pdf("talvek.pdf", std::string("PDF ") + font);
  }
}

TEST_F(FormulaPageTest, SvgPictureRenderedByRsvg) {
  if (!test::need_programs({"rsvg-convert", "xmllint"})) return;
  for (const char* font : {"", "Times-Roman"}) {
    draw("SVG", font);
    const test::ProgramResult x = run_program({"xmllint", "--noout", "--nonet", "talvek.svg"});
    EXPECT_EQ(x.rc, 0) << x.err;
    const test::ProgramResult r = run_program({"rsvg-convert", "-b", "white", "-o", "page.png", "talvek.svg"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const test::Picture pic = test::read_png((dir_ / "page.png").string());
    ASSERT_EQ(pic.error, "");
    // In the default scaling mode DOWN a plot unit is 852 / 2969 pixels.
    const double k = 852.0 / 2969.0;
    expect_ink_in_boxes(
        pic,
        [&](double x, double y, int* px, int* py) {
          *px = static_cast<int>(x * k);
          *py = static_cast<int>(y * k);
        },
        std::string("SVG ") + font);
  }
}

TEST_F(FormulaPageTest, IpeDocumentCompiledAndRendered) {
  if (!test::need_programs({"ipetoipe", "pdflatex", "gs"})) return;
  for (const char* font : {"", "Times-Roman"}) {
    draw("IPE", font);
    const test::ToolResult r = test::run_tool("mkdir -p latexrun && IPELATEXDIR=latexrun ipetoipe -pdf talvek.ipe ipe.pdf");
    ASSERT_EQ(r.rc, 0) << r.output;
    check_pdf("ipe.pdf", std::string("IPE ") + font);
  }
}

TEST_F(FormulaPageTest, VazazoPageReadByTheReader) {
  draw("VAZA", "");
  const test::Parsed p = test::parse_vazazo(read_file(dir_ / "talvek.met"));
  ASSERT_EQ(p.error, "");
  ASSERT_TRUE(p.ended);
  // File units: fractions of the longer page side, y upwards.
  const PlotContext* ctx = qqgctx();
  const double scale = std::max(ctx->core.npagx, ctx->core.npagy);
  std::vector<int> points(boxes.size(), 0);
  int stray = 0;
  for (const auto& line : test::vazazo_polylines(p))
    for (const auto& [u, v] : line) {
      const double x = u * scale, y = ctx->core.npagy - v * scale;
      bool inside = false;
      for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2) {
          ++points[i];
          inside = true;
        }
      }
      stray += !inside;
    }
  EXPECT_EQ(stray, 0);
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_GT(points[i], 20) << kFormulas[i];
}

}  // namespace
}  // namespace talvek
