// A complete axis system with axis names, four title lines (one
// underlined), numbers in two formats and a data line converted with
// trfrel and drawn with xmove/xdraw, written as PostScript: compared byte
// for byte with its golden copy and rendered by Ghostscript.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

class TitlePageTest : public test::LibraryTest {
 protected:
  void draw_page(bool titles = true) {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl("PS");
    capture();
    tlvini();
    errmod("PROT", "OFF");

    axspos(450, 1750);
    axslen(2200, 1200);
    name("Frequency [Hz]", "X");
    name("Power [dB]", "Y");
    titlin("Spectrum of the test signal", 1);
    titlin("second run", -3);
    titlin("(averaged)", 4);
    graf(0, 100, 0, 20, -10, 10, -10, 5);
    if (titles) title();

    // A data line in the axis area.
    double x[6] = {0, 20, 40, 60, 80, 100}, y[6] = {-8, 3, 9.5, -2, 1, -9};
    trfrel(x, y, 6);
    xmove(x[0], y[0]);
    for (int i = 1; i < 6; ++i) xdraw(x[i], y[i]);

    // Numbers below the system in two formats and modes.
    height(30);
    number(1234.5, 1, 500, 1960);
    numode("COMM", "POIN", "PLUS", "NOEQ");
    number(1234.5, 1, 1000, 1960);
    numfmt("EXP");
    number(0.000125, 2, 1500, 1960);
    endgrf();
    tlvfin();
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
  }
};

TEST_F(TitlePageTest, GoldenPostScriptPage) {
  draw_page();
  const std::string file = test::read_file(dir_ / "talvek.ps");
  test::expect_golden(file, "axis_titles.ps");
}

TEST_F(TitlePageTest, GhostscriptRendersThePage) {
  if (!test::need_programs({"gs"})) return;
  auto ink = [&](bool titles) {
    draw_page(titles);
    const std::string path = (dir_ / "talvek.ps").string();
    const test::ToolResult r =
        test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path});
    EXPECT_EQ(r.rc, 0) << r.output;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const test::ToolResult b =
        test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path});
    EXPECT_EQ(b.rc, 0) << b.err;
    std::smatch m;
    const std::string out = b.out + b.err;
    std::vector<double> box;
    if (std::regex_search(out, m, std::regex(R"(%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+))")))
      for (int k = 1; k <= 4; ++k) box.push_back(std::stod(m[k]));
    std::filesystem::remove(path);
    return box;
  };
  const std::vector<double> with = ink(true), without = ink(false);
  ASSERT_EQ(with.size(), 4u);
  ASSERT_EQ(without.size(), 4u);
  // The titles add ink on one side only (the landscape page is turned onto
  // upright paper): from the ticks of the upper X axis at plot y 551 - 24
  // to the text point of title line 1 at y 1750 - 1200 - 3 * 54 - 3 * 36 =
  // 280; the first capital of the stroke font begins a little below it.
  const double per_unit = 72.0 / 254.0;
  int moved = 0;
  for (int k = 0; k < 4; ++k) {
    const double d = std::fabs(with[k] - without[k]);
    if (d < 0.5) continue;
    ++moved;
    EXPECT_NEAR(d / per_unit, 527 - 280 - 8, 8) << k;
  }
  EXPECT_EQ(moved, 1);
}

// The golden page read by Ghostscript: it runs without a complaint, its ink
// lies inside the bounding box it declares, and rendered, the landscape
// page of 2969 x 2099 units is turned onto upright paper (plot x running up
// the paper, plot y to the right) and fills that box: the frame of the axis
// system, the titles above it, the Y name and labels on its left, the X name
// and the numbers below it are inked, and nothing lies above the titles or
// beyond the last label.
TEST_F(TitlePageTest, GoldenPageIsReadByGhostscript) {
  if (!test::need_programs({"gs"})) return;
  const std::string path = std::string(TALVEK_TEST_DATA_DIR) + "/axis_titles.ps";
  const std::vector<double> bbox = test::ps_bounding_box(test::read_file(path));
  ASSERT_EQ(bbox.size(), 4u);
  const test::ToolResult r =
      test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path});
  EXPECT_EQ(r.rc, 0) << r.output;
  EXPECT_EQ(r.output, "");
  const test::ToolResult b = test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path});
  EXPECT_EQ(b.rc, 0) << b.err;
  std::smatch m;
  const std::string bbox_out = b.out + b.err;
  ASSERT_TRUE(std::regex_search(bbox_out, m, std::regex(R"(%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+))")));
  EXPECT_GE(std::stod(m[1]), bbox[0] - 1);
  EXPECT_GE(std::stod(m[2]), bbox[1] - 1);
  EXPECT_LE(std::stod(m[3]), bbox[2] + 1);
  EXPECT_LE(std::stod(m[4]), bbox[3] + 1);

  const std::string png = (dir_ / "page.png").string();
  const test::ToolResult g = test::run_program(
      {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72", "-g595x842", "-sOutputFile=" + png, path});
  ASSERT_EQ(g.rc, 0) << g.output;
  const test::Picture pic = test::read_png(png);
  ASSERT_EQ(pic.error, "");
  auto px = [&](double y) { return static_cast<int>(bbox[0] + y * (bbox[2] - bbox[0]) / 2099); };
  auto py = [&](double x) { return pic.height - static_cast<int>(bbox[1] + x * (bbox[3] - bbox[1]) / 2969); };
  // Dark pixels in a rectangle of plot units.
  auto ink = [&](double x1, double y1, double x2, double y2) {
    return test::count_pixels(pic, px(y1), py(x2), px(y2), py(x1), test::dark_ink);
  };
  // The frame: axis lines at x 450 and 2650, y 551 and 1750, each inked
  // over most of its length (a strip of 8 units around it).
  const double x_len = (py(450) - py(2650)), y_len = (px(1750) - px(551));
  EXPECT_GT(ink(450, 547, 2650, 555), 0.8 * x_len) << "upper X axis";
  EXPECT_GT(ink(450, 1746, 2650, 1754), 0.8 * x_len) << "lower X axis";
  EXPECT_GT(ink(446, 551, 454, 1750), 0.8 * y_len) << "left Y axis";
  EXPECT_GT(ink(2646, 551, 2654, 1750), 0.8 * y_len) << "right Y axis";
  // The data line crosses the inside of the frame.
  EXPECT_GT(ink(500, 600, 2600, 1700), 100);
  // Titles between the page top and the ticks of the upper X axis, over the
  // middle of the axis system.
  EXPECT_GT(ink(900, 270, 2200, 520), 200) << "titles";
  EXPECT_EQ(ink(0, 0, 2969, 250), 0) << "ink above the titles";
  // Y labels and name on the left, X labels and name below, the numbers
  // further down.
  EXPECT_GT(ink(150, 600, 440, 1700), 100) << "Y labels and name";
  EXPECT_GT(ink(600, 1760, 2500, 1940), 100) << "X labels and name";
  EXPECT_GT(ink(500, 1950, 2000, 2000), 30) << "numbers";
  EXPECT_EQ(ink(2760, 0, 2969, 2099), 0) << "ink beyond the last label";
}

}  // namespace
}  // namespace talvek
