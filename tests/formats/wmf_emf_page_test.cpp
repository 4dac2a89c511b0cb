// One page drawn as PostScript, WMF and EMF: the metafiles are turned into
// SVG by their outside readers (wmf2svg, emf2svg-conv) and rendered by
// rsvg-convert, the PostScript by Ghostscript; lines, fills, the clipped
// curve and the text must show at the same places in all three.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::Picture;
using test::read_file;
using test::run_program;
using test::ToolResult;

constexpr int kPageX = 2969, kPageY = 2099;

// The text's box: its point and height.
constexpr int kTextX = 300, kTextY = 1100, kTextH = 80;

// Draws the page and returns the output's device units per plot unit.
double draw_page(const char* format, const char* file) {
  test::reset_library();
  metafl(format);
  setfil(file);
  filmod("DELE");
  if (std::string(format) == "WMF") wmfmod("PLAC", "FORM");
  tlvini();
  const double scale = qqgctx()->core.xscale;
  // The page's frame: wmf2svg fits the extent of what is drawn into the
  // picture, which is then the page.
  pagera();
  linwid(8);
  line(200, 200, 2700, 200);
  color("RED");
  line(300, 1900, 1200, 1000);
  color("FORE");
  recfll(1500, 300, 500, 300, test::nearest_table_entry(qqgctx(), 0, 0, 255));
  color("GREEN");
  shdpat(16);
  const int px[3] = {300, 900, 600}, py[3] = {900, 900, 500};
  areaf(px, py, 3);
  color("FORE");
  hwfont();
  height(kTextH);
  messag("TALVEK", kTextX, kTextY);
  // An axis system whose curve runs beyond its right side.
  axspos(1400, 1900);
  axslen(800, 600);
  graf(0., 10., 0., 5., 0., 10., 0., 5.);
  color("RED");
  const double x[2] = {0, 15}, y[2] = {5, 5};
  curve(x, y, 2);
  color("FORE");
  endgrf();
  ::testing::internal::CaptureStdout();
  tlvfin();
  ::testing::internal::GetCapturedStdout();
  return scale;
}

// A rendered page with the pixel of a plot point.
struct Page {
  Picture pic;
  double sx = 1, sy = 1;  // pixels per plot unit
  bool landscape_ps = false;
  double ps_scale = 1;
  const uint8_t* at(double x, double y) const {
    int col, row;
    if (landscape_ps) {
      // Ghostscript's upright A4 at 254 dots per inch, halved: plot x runs
      // up the picture and plot y to the right.
      col = static_cast<int>((y * ps_scale + 150) * 0.5);
      row = pic.height - 1 - static_cast<int>((x * ps_scale + 200) * 0.5);
    } else {
      col = static_cast<int>(x * sx);
      row = static_cast<int>(y * sy);
    }
    col = std::clamp(col, 0, pic.width - 1);
    row = std::clamp(row, 0, pic.height - 1);
    return pic.at(col, row);
  }
  // Pixels within two of a plot point pass the test.
  bool near(double x, double y, bool (*is)(const uint8_t*)) const {
    const double ux = landscape_ps ? 2 / ps_scale : 1 / sx, uy = landscape_ps ? 2 / ps_scale : 1 / sy;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (is(at(x + dx * ux, y + dy * uy))) return true;
    return false;
  }
  // The box of dark pixels in a rectangle of plot units, in plot units:
  // left, top, right, bottom (empty when there are none).
  std::vector<double> ink_box(double x1, double y1, double x2, double y2) const {
    std::vector<double> box;
    const double step = 1.0;
    for (double y = y1; y <= y2; y += step)
      for (double x = x1; x <= x2; x += step)
        if (test::dark_ink(at(x, y))) {
          if (box.empty()) box = {x, y, x, y};
          box[0] = std::min(box[0], x);
          box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x);
          box[3] = std::max(box[3], y);
        }
    return box;
  }
};

// Colours of thin lines, which the renderers smooth into the paper.
bool greyish(const uint8_t* p) { return p[3] > 128 && p[0] < 160 && p[1] < 160 && p[2] < 160; }
bool reddish(const uint8_t* p) { return p[3] > 128 && p[0] > 180 && p[1] < 150 && p[2] < 150; }
bool bluish(const uint8_t* p) { return p[3] > 128 && p[2] > 180 && p[0] < 110 && p[1] < 110; }
bool greenish(const uint8_t* p) { return p[3] > 128 && p[1] > 180 && p[0] < 110 && p[2] < 110; }
bool paper(const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }

// A metafile through its reader into an SVG, rendered on white.
Page render_metafile(const std::string& file) {
  Page page;
  const bool wmf = file.substr(file.size() - 3) == "wmf";
  const std::string svg = file + ".svg", png = file + ".png";
  const ToolResult c = wmf ? run_program({"wmf2svg", "-o", svg, file}) : run_program({"emf2svg-conv", "-i", file, "-o", svg});
  EXPECT_EQ(c.rc, 0) << c.output;
  EXPECT_EQ(c.err, "") << file;
  const ToolResult r = run_program({"rsvg-convert", "-b", "white", "-o", png, svg});
  EXPECT_EQ(r.rc, 0) << r.output;
  page.pic = test::read_png(png);
  EXPECT_EQ(page.pic.error, "") << file;
  // The picture spans the page: the placeable head's box for WMF, the
  // picture in pixels for EMF.
  page.sx = page.pic.width / static_cast<double>(kPageX);
  page.sy = page.pic.height / static_cast<double>(kPageY);
  return page;
}

class MetafilePageTest : public test::LibraryTest {};

TEST_F(MetafilePageTest, MetafilesShowWhatPostScriptShows) {
  if (!test::need_programs({"gs", "wmf2svg", "emf2svg-conv", "rsvg-convert"})) return;
  Page ps;
  ps.ps_scale = draw_page("PS", "page.ps");
  const test::PostScriptPage gs = test::render_postscript_page("page.ps", "page_ps.png", ps.ps_scale);
  ASSERT_EQ(gs.render.rc, 0) << gs.render.err;
  ps.pic = gs.picture;
  ps.landscape_ps = true;
  ASSERT_EQ(ps.pic.error, "");
  draw_page("WMF", "page.wmf");
  draw_page("EMF", "page.emf");
  const Page wmf = render_metafile("page.wmf");
  const Page emf = render_metafile("page.emf");
  ASSERT_EQ(wmf.pic.error, "");
  ASSERT_EQ(emf.pic.error, "");
  // The picture of the WMF has the page's aspect.
  EXPECT_NEAR(wmf.pic.width / static_cast<double>(wmf.pic.height), static_cast<double>(kPageX) / kPageY, 0.01);

  const struct {
    const char* name;
    const Page* page;
  } pages[] = {{"PostScript", &ps}, {"WMF", &wmf}, {"EMF", &emf}};
  std::vector<std::vector<double>> boxes;
  for (const auto& p : pages) {
    const Page& g = *p.page;
    SCOPED_TRACE(p.name);
    // The black line along the top and the red diagonal, with paper
    // beside them.
    for (int x : {400, 1000, 2500}) {
      EXPECT_TRUE(g.near(x, 200, greyish)) << x;
      EXPECT_TRUE(paper(g.at(x, 240))) << x;
    }
    for (double t : {0.2, 0.5, 0.8}) {
      EXPECT_TRUE(g.near(300 + 900 * t, 1900 - 900 * t, reddish)) << t;
      EXPECT_FALSE(g.near(300 + 900 * t + 60, 1900 - 900 * t + 60, reddish)) << t;
    }
    // The blue rectangle and the green triangle, filled, with paper
    // outside them.
    EXPECT_TRUE(bluish(g.at(1750, 450)));
    EXPECT_TRUE(bluish(g.at(1520, 320)));
    EXPECT_TRUE(bluish(g.at(1980, 580)));
    EXPECT_TRUE(paper(g.at(1750, 640)));
    EXPECT_TRUE(paper(g.at(2040, 450)));
    EXPECT_TRUE(greenish(g.at(600, 760)));
    EXPECT_TRUE(greenish(g.at(400, 880)));
    EXPECT_TRUE(paper(g.at(350, 600)));
    // The curve inside the axis area and nothing beyond its right side.
    EXPECT_TRUE(g.near(1800, 1600, reddish));
    EXPECT_TRUE(g.near(2150, 1600, reddish));
    EXPECT_FALSE(g.near(2300, 1600, reddish));
    EXPECT_FALSE(g.near(2500, 1600, reddish));
    // The text's ink.
    boxes.push_back(g.ink_box(kTextX - 60, kTextY - 60, kTextX + 700, kTextY + kTextH + 60));
    ASSERT_EQ(boxes.back().size(), 4u);
  }
  // The text stands where the PostScript font puts it: its capitals
  // between the point and the baseline, starting at the point. The
  // metafile text is set by the reader in a Times of its choice, and each
  // reader finds the baseline below the cell's top by its own estimate of
  // the ascent (both put it lower than the font's ascent would): the ends
  // agree within a few units, the top and bottom within 0.4 of the height.
  // A text at the wrong point, on the wrong side of it or in the wrong
  // size is off by more.
  const std::vector<double>& want = boxes[0];
  EXPECT_NEAR(want[0], kTextX, 12);
  EXPECT_NEAR(want[1], kTextY, 12);
  EXPECT_NEAR(want[3], kTextY + kTextH - 1, 12);
  for (size_t i = 1; i < boxes.size(); ++i) {
    const std::vector<double>& b = boxes[i];
    EXPECT_NEAR(b[0], want[0], 12) << pages[i].name;
    EXPECT_NEAR(b[2], want[2], 0.06 * (want[2] - want[0])) << pages[i].name;
    EXPECT_NEAR(b[1], want[1], 0.4 * kTextH) << pages[i].name;
    EXPECT_NEAR(b[3], want[3], 0.4 * kTextH) << pages[i].name;
    EXPECT_NEAR(b[3] - b[1], want[3] - want[1], 0.1 * kTextH) << pages[i].name;
  }
}

}  // namespace
}  // namespace talvek
