// Clipping of plotted data to the axis area: lines drawn between the two
// halves of the clip bracket are cut at the border of the area on
// PostScript, PDF and SVG output (read back by Ghostscript, qpdf and
// rsvg-convert), the device clip commands, the clip circle of polar
// systems, the mode NONE and noclip.
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

// The axis area of the systems below: x 300..1199, y 301..1200, and with
// the grace margin -1 the clip rectangle x 301..1198, y 302..1199.
constexpr int kX1 = 301, kY1 = 302, kX2 = 1198, kY2 = 1199;

struct Box {
  double x1, y1, x2, y2;
};

class ClippingTest : public test::LibraryTest {
 protected:
  PlotContext* ctx = nullptr;

  // Opens a square page of 1500 units with a 900 x 900 system that is
  // computed and not drawn, so that only the data lines reach the file.
  void open(const char* format) {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl(format);
    if (std::string(format) == "PDF") pdfmod("OFF", "COMP");
    page(1500, 1500);
    tlvini();
    errmod("PROT", "OFF");
    ctx = qqgctx();
    axspos(300, 1200);
    axslen(900, 900);
    nograf();
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 2);
  }

  // A line between two user points through the pen.
  void user_line(double x1, double y1, double x2, double y2) {
    double px = 0, py = 0;
    qqpos2(ctx, x1, y1, &px, &py);
    qqmove(ctx, px, py);
    qqpos2(ctx, x2, y2, &px, &py);
    qqdraw(ctx, px, py);
  }

  // Lines that run far beyond the axis area on every side.
  void lines_beyond() {
    qqclpa(ctx, 0);
    user_line(-5, 5, 15, 5);
    user_line(5, -5, 5, 15);
    user_line(-5, -5, 15, 15);
    user_line(-5, 15, 15, -5);
    qqclpa(ctx, 1);
  }

  void close() {
    endgrf();
    tlvfin();
    unsetenv("SOURCE_DATE_EPOCH");
  }

  // The ink box that Ghostscript finds, in points.
  Box ink_box(const std::string& file) {
    const test::ToolResult r =
        test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", file});
    EXPECT_EQ(r.rc, 0) << r.output;
    std::smatch m;
    const std::string out = r.out + r.err;
    Box b{0, 0, 0, 0};
    if (!std::regex_search(out, m, std::regex(R"(%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+))"))) {
      ADD_FAILURE() << out;
      return b;
    }
    b = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    return b;
  }

  // The clip rectangle in points, for a page placed at (ox, oy) points with
  // the given points per plot unit (y upwards from the bottom of the page).
  Box clip_points(double ox, double oy, double per_unit) {
    const int npagy = ctx->core.npagy;
    return {ox + kX1 * per_unit, oy + (npagy - kY2) * per_unit, ox + kX2 * per_unit, oy + (npagy - kY1) * per_unit};
  }

  // The SVG file rendered by rsvg-convert (an error text when it fails).
  test::Picture render_svg() {
    const test::ToolResult r = test::run_tool("rsvg-convert -o out.png talvek.svg");
    if (r.rc != 0) {
      test::Picture failed;
      failed.error = "rsvg-convert: " + r.output;
      return failed;
    }
    return test::read_png((dir_ / "out.png").string());
  }

  // Ink within one pixel of the plot point (px, py) at s pixels per unit.
  static bool ink_near(const test::Picture& pic, double s, double px, double py) {
    const int x = static_cast<int>(px * s), y = static_cast<int>(py * s);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < pic.width && v < pic.height && pic.at(u, v)[3] > 100) return true;
      }
    return false;
  }

  static void expect_filled_to(const Box& ink, const Box& clip, double tol) {
    EXPECT_NEAR(ink.x1, clip.x1, tol);
    EXPECT_NEAR(ink.y1, clip.y1, tol);
    EXPECT_NEAR(ink.x2, clip.x2, tol);
    EXPECT_NEAR(ink.y2, clip.y2, tol);
  }
};

TEST_F(ClippingTest, PostScriptLinesEndAtTheAxisArea) {
  if (!test::need_programs({"gs"})) return;
  open("PS");
  const double per_unit = ctx->core.xscale * 72.0 / 508.0;  // "cm" of the prolog
  lines_beyond();
  close();
  const std::string text = test::read_file(dir_ / "talvek.ps");
  // The device clip: the rectangle in device units (y from the bottom, the
  // last value truncated) inside a gsave of its own, and the reset after
  // the bracket its grestore.
  const int s = 2, npagy = 1499;
  char clp[96];
  std::snprintf(clp, sizeof clp, "gsave %d %d %d %d clp ", kX1 * s, (npagy - kY1) * s, kX2 * s, (npagy - kY2) * s);
  const size_t at = text.find(clp);
  ASSERT_NE(at, std::string::npos) << text.substr(text.find("%%Page:"));
  EXPECT_NE(text.find("grestore ", at + 9), std::string::npos);
  EXPECT_EQ(text.find("initclip"), std::string::npos);
  // Ghostscript: the ink of the four lines fills the clip rectangle exactly.
  const Box ink = ink_box((dir_ / "talvek.ps").string());
  expect_filled_to(ink, clip_points(150 * 72.0 / 508.0, 200 * 72.0 / 508.0, per_unit), 0.5);
}

TEST_F(ClippingTest, PostScriptLineAfterTheBracketIsNotCut) {
  if (!test::need_programs({"gs"})) return;
  open("PS");
  lines_beyond();
  // After the bracket the whole page is drawn on again.
  qqmove(ctx, 50, 1400);
  qqdraw(ctx, 1450, 1400);
  close();
  const Box ink = ink_box((dir_ / "talvek.ps").string());
  const double per_unit = 2 * 72.0 / 508.0, ox = 150 * 72.0 / 508.0, oy = 200 * 72.0 / 508.0;
  // Square line caps reach half a line width beyond the ends.
  EXPECT_NEAR(ink.x1, ox + 50 * per_unit, 1.0);
  EXPECT_NEAR(ink.x2, ox + 1450 * per_unit, 1.0);
  EXPECT_NEAR(ink.y1, oy + (1499 - 1400) * per_unit, 1.0);
  EXPECT_LT(ink.x1, ox + kX1 * per_unit - 50);
}

TEST_F(ClippingTest, PdfLinesEndAtTheAxisArea) {
  if (!test::need_programs({"gs", "qpdf"})) return;
  open("PDF");
  const double per_unit = ctx->core.xscale;
  lines_beyond();
  close();
  const std::string file = (dir_ / "talvek.pdf").string();
  const test::ToolResult q = test::run_program({"qpdf", "--check", file});
  EXPECT_EQ(q.rc, 0) << q.output;
  // The clip path of the bracket, closed and used as the clip.
  const std::string text = test::read_file(file);
  EXPECT_NE(text.find("h W n"), std::string::npos);
  const Box ink = ink_box(file);
  expect_filled_to(ink, clip_points(0, 0, per_unit), 0.5);
}

TEST_F(ClippingTest, SvgLinesEndAtTheAxisArea) {
  if (!test::need_programs({"rsvg-convert"})) return;
  open("SVG");
  const double s = ctx->core.xscale;
  lines_beyond();
  close();
  // The written points lie in the clip rectangle (up to the two decimals
  // of the SVG numbers).
  const std::string text = test::read_file(dir_ / "talvek.svg");
  const std::regex number(R"((x|y)[12]="([-0-9.]+)\")");
  int values = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
    const double v = std::stod((*it)[2]) / s;
    ++values;
    if ((*it)[1] == "x") {
      EXPECT_GE(v, kX1 - 0.02);
      EXPECT_LE(v, kX2 + 0.02);
    } else {
      EXPECT_GE(v, kY1 - 0.02);
      EXPECT_LE(v, kY2 + 0.02);
    }
  }
  EXPECT_EQ(values, 16);
  // Rendered: ink on the lines inside the area, none beyond its border.
  const test::Picture pic = render_svg();
  ASSERT_EQ(pic.error, "");
  auto inked = [&](double px, double py) { return ink_near(pic, s, px, py); };
  const double ymid = 1200 - 5 * 89.9;  // the line y = 5
  EXPECT_TRUE(inked(320, ymid));
  EXPECT_TRUE(inked(1180, ymid));
  EXPECT_FALSE(inked(280, ymid));
  EXPECT_FALSE(inked(1230, ymid));
  EXPECT_FALSE(inked(100, ymid));
  EXPECT_FALSE(inked(749.5, 270));
  EXPECT_FALSE(inked(749.5, 1230));
}

TEST_F(ClippingTest, PolarSystemsClipToTheCircle) {
  if (!test::need_programs({"rsvg-convert"})) return;
  open("SVG");
  const double s = ctx->core.xscale;
  ctx->axes.naxtyp = 1;
  // The circle of the axis area: its centre, radius 450 plus the grace -1.
  const double cx = ctx->axes.xmapsc[0], cy = ctx->axes.xmapsc[1], r = ctx->axes.xmapsc[2];
  EXPECT_DOUBLE_EQ(cx, 750);
  EXPECT_DOUBLE_EQ(cy, 750);
  EXPECT_DOUBLE_EQ(r, 449);
  ctx->axes.naxtyp = 1;
  qqclpa(ctx, 0);
  EXPECT_EQ(ctx->draw.nclpcr, 1);
  qqmove(ctx, 0, 0);
  qqdraw(ctx, 1500, 1500);
  qqmove(ctx, 0, 750);
  qqdraw(ctx, 1500, 750);
  qqclpa(ctx, 1);
  EXPECT_EQ(ctx->draw.nclpcr, 0);
  close();
  const test::Picture pic = render_svg();
  ASSERT_EQ(pic.error, "");
  auto inked = [&](double px, double py) { return ink_near(pic, s, px, py); };
  const double d = r / std::sqrt(2.0);
  EXPECT_TRUE(inked(cx - d + 10, cy - d + 10));  // on the diagonal inside the circle
  EXPECT_FALSE(inked(cx - d - 20, cy - d - 20));  // inside the square, outside the circle
  EXPECT_FALSE(inked(310, 310));                 // the corner of the axis area
  EXPECT_TRUE(inked(cx - r + 10, 750));
  EXPECT_FALSE(inked(cx - r - 20, 750));
}

class ClipBracketTest : public test::RecordingTest {
 protected:
  void system() {
    axspos(300, 1200);
    axslen(900, 900);
    graf(0, 10, 0, 2, 0, 10, 0, 2);
  }
};

TEST_F(ClipBracketTest, BracketNarrowsAndRestores) {
  system();
  const int page[4] = {ctx->draw.nclpwn[0], ctx->draw.nclpwn[1], ctx->draw.nclpwn[2], ctx->draw.nclpwn[3]};
  qqclpa(ctx, 0);
  EXPECT_EQ(ctx->draw.nclpwn[0], kX1);
  EXPECT_EQ(ctx->draw.nclpwn[1], kY1);
  EXPECT_EQ(ctx->draw.nclpwn[2], kX2);
  EXPECT_EQ(ctx->draw.nclpwn[3], kY2);
  qqclpa(ctx, 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(ctx->draw.nclpwn[k], page[k]);
}

TEST_F(ClipBracketTest, NoclipOutsideAndInsideAnAxisSystemBorder) {
  system();
  noclip();
  EXPECT_EQ(ctx->draw.nclpmd, 1);
  const int page_x2 = ctx->draw.nclpwn[2];
  qqclpa(ctx, 0);
  EXPECT_EQ(ctx->draw.nclpwn[2], page_x2);  // not narrowed
  qqclpa(ctx, 1);
  endgrf();
  reset("NOCLIP");
  EXPECT_EQ(ctx->draw.nclpmd, 0);

  // The whole axis system clipped (the border mode of clpbor): noclip keeps
  // the border and switches the clipping off.
  system();
  qqclpa(ctx, 0);
  ctx->draw.nclpbr = 2;
  noclip();
  EXPECT_EQ(ctx->draw.nclpbr, 2);
  EXPECT_EQ(ctx->draw.nclpmd, 1);
  EXPECT_EQ(ctx->draw.nclpwn[2], page_x2);
  // While the border is the axis system the bracket does nothing.
  qqclpa(ctx, 0);
  EXPECT_EQ(ctx->draw.nclpwn[2], page_x2);
  endgrf();
  EXPECT_EQ(ctx->draw.nclpbr, 0);
  EXPECT_EQ(ctx->draw.nclpwn[2], page_x2);
}

TEST_F(ClipBracketTest, LandscapePostScriptClipTakesYFirst) {
  tlvfin();
  setenv("SOURCE_DATE_EPOCH", "931147500", 1);
  metafl("PS");
  tlvini();
  errmod("PROT", "OFF");
  axspos(300, 1200);
  axslen(900, 900);
  nograf();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  const double s = qqgctx()->core.xscale;
  qqclpa(qqgctx(), 0);
  qqclpa(qqgctx(), 1);
  endgrf();
  tlvfin();
  unsetenv("SOURCE_DATE_EPOCH");
  const std::string text = test::read_file(dir_ / "talvek.ps");
  char clp[96];
  std::snprintf(clp, sizeof clp, "gsave %d %d %d %d clp ", static_cast<int>(kY1 * s + 0.5),
                static_cast<int>(kX1 * s + 0.5), static_cast<int>(kY2 * s + 0.5), static_cast<int>(kX2 * s + 0.5));
  EXPECT_NE(text.find(clp), std::string::npos) << text.substr(text.find("%%Page:"));
  start_plot();
}

}  // namespace
}  // namespace talvek
