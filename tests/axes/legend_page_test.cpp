// A page of two legends written as a VAZAZO file and compared byte for byte
// with its golden copy: three curves (a line, a line with symbols, symbols
// only) and three bar sets with their shading patterns. An independent
// reader finds the legend boxes and the line samples at their places; the
// same page as PostScript and PDF is read by Ghostscript and poppler. The
// Python tests draw the page as well and compare its bytes.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "support/vazazo_reader.h"
#include "talvek.h"

namespace talvek {
namespace {

class LegendPageTest : public test::LibraryTest {
 protected:
  int box_x[2] = {}, box_y[2] = {}, box_w[2] = {}, box_h[2] = {};

  void draw_page(const char* format) {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl(format);
    capture();
    tlvini();
    errmod("PROT", "OFF");
    char cbuf[3 * 16];

    // Curves: a line, a line with squares, symbols only.
    axspos(300, 1600);
    axslen(1100, 1100);
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    double x[21], y1[21], y2[21], y3[21];
    for (int i = 0; i < 21; ++i) {
      x[i] = 0.5 * i;
      y1[i] = 5 + 3 * std::sin(x[i]);
      y2[i] = 1 + 0.4 * x[i];
      y3[i] = 9 - 0.3 * x[i];
    }
    chncrv("BOTH");
    curve(x, y1, 21);
    incmrk(4);
    marker(16);
    curve(x, y2, 21);
    incmrk(-2);
    curve(x, y3, 21);
    incmrk(0);
    legini(cbuf, 3, 16);
    leglin(cbuf, "sine", 1);
    leglin(cbuf, "rising", 2);
    leglin(cbuf, "falling", 3);
    legtit("Curves");
    box_w[0] = nxlegn(cbuf);
    box_h[0] = nylegn(cbuf);
    legend(cbuf, 7);
    endgrf();

    // Bars: three sets side by side, each with the next pattern.
    axspos(1700, 1600);
    axslen(1100, 1100);
    graf(0, 4, 0, 1, 0, 10, 0, 2);
    const double pos[3] = {1, 2, 3}, low[3] = {0, 0, 0};
    const double a[3] = {3, 5, 4}, b[3] = {6, 2, 5}, c[3] = {4, 4, 7};
    bargrp(3, 0.1);
    shdpat(3);
    bars(pos, low, a, 3);
    bars(pos, low, b, 3);
    bars(pos, low, c, 3);
    legini(cbuf, 3, 16);
    leglin(cbuf, "first", 1);
    leglin(cbuf, "second", 2);
    leglin(cbuf, "third", 3);
    legtit("Bars");
    box_w[1] = nxlegn(cbuf);
    box_h[1] = nylegn(cbuf);
    legend(cbuf, 8);
    endgrf();

    tlvfin();
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
  }
};

TEST_F(LegendPageTest, GoldenVazazoPage) {
  draw_page("VAZA");
  const std::string file = test::read_file(dir_ / "talvek.met");
  test::expect_golden(file, "legend_page.met");

  // Independent check: horizontal segments of the file in plot units.
  const test::Parsed parsed = test::parse_vazazo(file);
  ASSERT_EQ(parsed.error, "");
  const PlotContext* ctx = qqgctx();
  const int npagx = ctx->core.npagx, npagy = ctx->core.npagy;
  const double scale = std::max(npagx, npagy);
  std::set<std::pair<std::pair<int, int>, int>> horizontal;  // ((x1, x2), y)
  for (const auto& line : test::vazazo_polylines(parsed)) {
    for (size_t i = 1; i < line.size(); ++i) {
      const int px = static_cast<int>(std::lround(line[i].first * scale));
      const int py = static_cast<int>(std::lround(npagy - line[i].second * scale));
      const int qx = static_cast<int>(std::lround(line[i - 1].first * scale));
      const int qy = static_cast<int>(std::lround(npagy - line[i - 1].second * scale));
      if (py == qy) horizontal.insert({{std::min(px, qx), std::max(px, qx)}, py});
    }
  }
  const int h = 36, marg = static_cast<int>(0.5 * 1.5 * h), m = h / 2;
  // The curve legend lies at position 7 inside the upper right corner of
  // the first axis system (right x 1399, top y 501), framed by the axis
  // frame of thickness 1.
  const int x7 = 1399 - m - box_w[0] + 2, y7 = 501 + m;
  EXPECT_TRUE(horizontal.count({{x7, x7 + box_w[0] - 3}, y7})) << x7 << " " << y7;
  // Its first line sample: from the margin, below the title, half a
  // character height down.
  const int sx = x7 + marg + 1, sy = y7 + marg + 1 + static_cast<int>(1.5 * 1.5 * h) + h / 2;
  EXPECT_TRUE(horizontal.count({{sx, sx + 4 * h}, sy})) << sx << " " << sy;
  // The bar legend at position 8: the upper left corner of the second.
  const int x8 = 1700 + m, y8 = 501 + m;
  EXPECT_TRUE(horizontal.count({{x8, x8 + box_w[1] - 3}, y8})) << x8 << " " << y8;
}

TEST_F(LegendPageTest, PostScriptAndPdfPagesRender) {
  if (!test::need_programs({"gs", "pdftoppm", "qpdf"})) return;
  draw_page("PS");
  const std::string ps = (dir_ / "talvek.ps").string();
  const test::ProgramResult g =
      test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", ps});
  EXPECT_EQ(g.rc, 0) << g.err;
  EXPECT_EQ(g.out + g.err, "");
  test::reset_library();
  draw_page("PDF");
  const std::string pdf = (dir_ / "talvek.pdf").string();
  const test::ProgramResult q = test::run_program({"qpdf", "--check", pdf});
  EXPECT_EQ(q.rc, 0) << q.out << q.err;
  const test::ProgramResult r = test::run_program({"pdftoppm", "-r", "30", "-png", pdf, (dir_ / "page").string()});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.err, "");
  const test::Picture pic = test::read_png((dir_ / "page-1.png").string());
  ASSERT_EQ(pic.error, "");
  // The shaded bars put ink on the right half of the page.
  int dark = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = pic.width / 2; x < pic.width; ++x) dark += pic.at(x, y)[0] < 128;
  EXPECT_GT(dark, 100);
}

}  // namespace
}  // namespace talvek
