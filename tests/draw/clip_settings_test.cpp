// The clipping settings: the script's clipping window, the clipping border
// (page or axis system) and the clipping mode of the plotting routines.
// Lines are watched through the recording output; the clip that the output
// itself applies is seen in the raster picture and in Ghostscript's
// rendering of the same page as EPS.
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/raster_picture.h"
#include "support/recording_test.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

class ClipSettingsTest : public test::RecordingTest {
 protected:
  using Lines = std::vector<std::vector<std::pair<double, double>>>;
  // The pieces of a horizontal line across the whole page at height y.
  Lines across(int y) {
    return lines_of([&] { line(0, y, ctx->core.npagx, y); });
  }
  std::vector<int> clip() {
    int x = 0, y = 0, w = 0, h = 0;
    getclp(&x, &y, &w, &h);
    return {x, y, w, h};
  }
};

TEST_F(ClipSettingsTest, WindowCutsLinesAndIsReadBack) {
  capture();
  clpwin(500, 600, 1000, 800);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(clip(), (std::vector<int>{500, 600, 1000, 800}));
  EXPECT_EQ(ctx->draw.nclpbr, 1);
  const Lines in = across(1000);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].front(), std::make_pair(500.0, 1000.0));
  EXPECT_EQ(in[0].back(), std::make_pair(1499.0, 1000.0));
  // Above and below the window nothing is drawn.
  EXPECT_TRUE(across(599).empty());
  EXPECT_TRUE(across(1400).empty());
  EXPECT_EQ(across(1399).size(), 1u);
}

TEST_F(ClipSettingsTest, WindowWithThePageOriginAtTheBottom) {
  pagorg("BOTT");
  const int npagy = ctx->core.npagy;
  clpwin(100, 900, 300, 200);
  // The corner given is the upper left one, counted from the bottom.
  EXPECT_EQ(ctx->draw.nclpwn[1], npagy - 900);
  EXPECT_EQ(ctx->draw.nclpwn[3], npagy - 900 + 199);
  EXPECT_EQ(clip(), (std::vector<int>{100, 900, 300, 200}));
  // A corner above the page.
  capture();
  clpwin(0, npagy + 1, 10, 10);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in clpwin!\n");
  EXPECT_EQ(clip(), (std::vector<int>{100, 900, 300, 200}));
}

TEST_F(ClipSettingsTest, RefusedWindowsChangeNothing) {
  clpwin(10, 20, 30, 40);
  const int npagx = ctx->core.npagx, npagy = ctx->core.npagy;
  struct Case {
    int x, y, w, h;
    const char* message;
  };
  const Case cases[] = {
      {-5, 10, 100, 100, " <<<< Warning 2: Incorrect parameter in clpwin!   ( -5)\n"},
      {10, -7, 100, 100, " <<<< Warning 2: Incorrect parameter in clpwin!   ( -7)\n"},
      {-3, -9, 0, 0, " <<<< Warning 2: Incorrect parameter in clpwin!   ( -9)\n"},
      {10, 10, 0, 100, " <<<< Warning 2: Incorrect parameter in clpwin!   ( 0)\n"},
      {10, 10, 100, -4, " <<<< Warning 2: Incorrect parameter in clpwin!   ( -4)\n"},
      // Reaching one unit past the right or the lower edge.
      {1, 0, npagx + 1, 10, " <<<< Warning 2: Incorrect parameter in clpwin!\n"},
      {0, 1, 10, npagy + 1, " <<<< Warning 2: Incorrect parameter in clpwin!\n"},
      // Sums beyond the int range.
      {2147483000, 0, 2147483000, 1, " <<<< Warning 2: Incorrect parameter in clpwin!\n"},
  };
  for (const Case& c : cases) {
    capture();
    clpwin(c.x, c.y, c.w, c.h);
    EXPECT_EQ(captured(), c.message) << c.x << " " << c.y << " " << c.w << " " << c.h;
    EXPECT_EQ(clip(), (std::vector<int>{10, 20, 30, 40}));
  }
  // The whole page is a window.
  capture();
  clpwin(0, 0, npagx + 1, npagy + 1);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(clip(), (std::vector<int>{0, 0, npagx + 1, npagy + 1}));
  tlvfin();
  capture();
  clpwin(0, 0, 10, 10);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in clpwin!   ( 0)\n");
  start_plot();
}

TEST_F(ClipSettingsTest, BorderOfTheAxisSystemUntilEndgrf) {
  capture();
  clpbor("AXIS");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in clpbor!   ( 1)\n");
  axspos(500, 1500);
  axslen(1000, 800);
  nograf();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  const int x1 = ctx->axes.naxclp[0], x2 = ctx->axes.naxclp[2];
  ASSERT_LT(x1, x2);
  ASSERT_GT(x1, 0);
  // Inside the axis system a line runs across the page until the border
  // is set.
  EXPECT_EQ(across(1000)[0].front().first, 0.0);
  capture();
  clpbor("AXIS");
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(ctx->draw.nclpbr, 2);
  Lines in = across(1000);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].front().first, x1);
  EXPECT_EQ(in[0].back().first, x2);
  // A curve's own axis clipping leaves the border as it is.
  const double cx[2] = {0, 10}, cy[2] = {5, 5};
  curve(cx, cy, 2);
  EXPECT_EQ(across(1000)[0].front().first, x1);
  // PAGE: the whole page again.
  clpbor("PAGE");
  EXPECT_EQ(ctx->draw.nclpbr, 0);
  EXPECT_EQ(across(1000)[0].back().first, ctx->core.npagx);
  clpbor("AXIS");
  endgrf();
  EXPECT_EQ(ctx->draw.nclpbr, 0);
  EXPECT_EQ(across(1000)[0].front().first, 0.0);
  capture();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  clpbor("SIDE");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in clpbor!   (SIDE)\n");
  endgrf();
}

TEST_F(ClipSettingsTest, ModeOfThePlottingRoutines) {
  axspos(500, 1500);
  axslen(1000, 1000);
  nograf();
  // A curve far beyond its axis system, and a point in the corner of the
  // axis area, outside the circle of the area.
  auto reach = [this](const char* mode) {
    clpmod(mode);
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    const double x[2] = {0, 30}, y[2] = {5, 5};
    const Lines far = lines_of([&] { curve(x, y, 2); });
    const double cx[2] = {0.2, 0.3}, cy[2] = {0.2, 0.3};
    const Lines corner = lines_of([&] { curve(cx, cy, 2); });
    endgrf();
    double right = 0;
    for (const auto& l : far)
      for (const auto& p : l) right = std::max(right, p.first);
    return std::make_pair(right, corner.size());
  };
  const int x2 = 500 + 1000 - 1;
  const auto automatic = reach("AUTO"), none = reach("NONE"), circle = reach("CIRC"), rect = reach("RECT");
  EXPECT_LE(automatic.first, x2);
  EXPECT_EQ(automatic.second, 1u);
  EXPECT_GT(none.first, 2000);
  EXPECT_EQ(none.second, 1u);
  EXPECT_LE(circle.first, x2);
  EXPECT_EQ(circle.second, 0u);  // the corner lies outside the circle
  EXPECT_LE(rect.first, x2);
  EXPECT_EQ(rect.second, 1u);
  capture();
  clpmod("OVAL");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in clpmod!   (OVAL)\n");
  EXPECT_EQ(ctx->draw.nclpmd, 3);
  // A parameter routine: at level 0 it warns and stores all the same.
  tlvfin();
  capture();
  clpmod("NONE");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in clpmod!   ( 0)\n");
  EXPECT_EQ(qqgctx()->draw.nclpmd, 1);
  start_plot();
}

// The same page with a clipping window, drawn into the raster picture and
// as EPS: fills and thick lines that the output draws itself stop at the
// window in both, and the window is inked inside.
void clipped_page(const char* device, const char* file) {
  metafl(device);
  setfil(file);
  filmod("DELE");
  setpag("DA4P");
  scrmod("REVERS");
  tlvini();
  errmod("PROT", "OFF");
  clpwin(400, 600, 1200, 1400);
  shdpat(16);
  const int tx[3] = {0, 2099, 1000}, ty[3] = {0, 0, 2969};
  areaf(tx, ty, 3);
  linwid(40);
  line(0, 2500, 2099, 100);
  tlvfin();
}

// Ink of the picture outside the pixels of the window (one pixel of grace)
// and inside it.
std::pair<int, int> ink_outside_inside(const test::RgbPicture& pic, double s) {
  const int x1 = static_cast<int>(400 * s) - 1, y1 = static_cast<int>(600 * s) - 1;
  const int x2 = static_cast<int>(1599 * s) + 2, y2 = static_cast<int>(1999 * s) + 2;
  int outside = 0, inside = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* p = pic.at(x, y);
      if (p[0] >= 128 && p[1] >= 128 && p[2] >= 128) continue;
      (x < x1 || x > x2 || y < y1 || y > y2 ? outside : inside) += 1;
    }
  return {outside, inside};
}

class ClippedPageTest : public test::LibraryTest {};

TEST_F(ClippedPageTest, OutputsClipToTheWindow) {
  clipped_page("VIRT", "page.virt");
  const test::RgbPicture raster = test::raster_rgb(qqgctx());
  ASSERT_EQ(raster.width, 603);
  const double s = 602.0 / 2099.0;
  const auto r = ink_outside_inside(raster, s);
  EXPECT_EQ(r.first, 0);
  // The triangle covers most of the window.
  EXPECT_GT(r.second, 200 * 200);
  test::reset_library();
  clipped_page("EPS", "page.eps");
  if (!test::need_programs({"gs"})) return;
  const test::ProgramResult g =
      test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-dEPSFitPage", "-g603x853",
                         "-sOutputFile=ghostscript.png", "page.eps"});
  ASSERT_EQ(g.rc, 0) << g.output;
  const test::Picture png = test::read_png("ghostscript.png");
  ASSERT_EQ(png.error, "");
  test::RgbPicture gs{png.width, png.height, {}};
  for (size_t i = 0; i < png.rgba.size(); i += 4) gs.rgb.insert(gs.rgb.end(), &png.rgba[i], &png.rgba[i] + 3);
  const auto e = ink_outside_inside(gs, s);
  EXPECT_EQ(e.first, 0);
  EXPECT_GT(e.second, 200 * 200);
  EXPECT_NEAR(e.second, r.second, r.second * 0.05);
}

}  // namespace
}  // namespace talvek
