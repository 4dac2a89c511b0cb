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

}  // namespace
}  // namespace talvek
