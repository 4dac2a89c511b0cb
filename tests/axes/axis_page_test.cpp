// A page of axis systems (linear with error bars, logarithmic, time labels
// read vertically with labels on the right axis) written as a VAZAZO file
// and compared byte for byte with its golden copy; an independent reader
// finds the axis lines and ticks at their places. The same page as
// PostScript is read by Ghostscript; the Python tests draw it as well and
// compare its bytes with the golden copy.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "support/vazazo_reader.h"
#include "talvek.h"

namespace talvek {
namespace {

using Segment = std::pair<std::pair<int, int>, std::pair<int, int>>;

Segment seg(int x1, int y1, int x2, int y2) {
  std::pair<int, int> a{x1, y1}, b{x2, y2};
  if (b < a) std::swap(a, b);
  return {a, b};
}

class AxisPageTest : public test::LibraryTest {
 protected:
  void draw_page(const char* format) {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl(format);
    capture();
    tlvini();
    errmod("PROT", "OFF");

    // Linear: four tick intervals on X, names, error bars with squares.
    axspos(400, 900);
    axslen(1200, 700);
    name("Time [s]", "X");
    name("Amplitude", "Y");
    ticks(4, "X");
    graf(0, 10, 0, 2, -1, 1, -1, 0.5);
    const double x[4] = {1, 3.5, 6, 8.5}, y[4] = {-0.5, 0.25, 0.6, 0.1};
    const double e1[4] = {0.2, 0.3, 0.1, 0.4}, e2[4] = {0.1, 0.2, 0.3, 0.5};
    errbar(x, y, e1, e2, 4);
    endgrf();

    // Logarithmic with powers of ten and decade ticks.
    axspos(1950, 900);
    axslen(800, 700);
    axsscl("LOG", "XY");
    labels("LOG", "XY");
    labdig(-1, "XY");
    name("Frequency", "X");
    graf(-1, 3, -1, 1, 0, 2, 0, 1);
    endgrf();
    reset("SCALE");
    reset("LABELS");
    reset("NAME");

    // Times of day read vertically, labels on the right axis, exponents.
    axspos(400, 1800);
    axslen(2000, 500);
    labels("TIME", "X");
    timopt();
    labtyp("VERT", "X");
    labels("EXP", "Y");
    labdig(1, "XY");
    setgrf("LABE", "TICK", "TICK", "NAME");
    name("Right axis", "Y");
    ticpos("CENT", "Y");
    graf(0, 86400, 0, 10800, -5000, 5000, -5000, 2500);
    endgrf();

    tlvfin();
    // Everything lies on the page: no warning at all.
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
  }
};

TEST_F(AxisPageTest, GoldenVazazoPage) {
  draw_page("VAZA");
  const std::string file = test::read_file(dir_ / "talvek.met");
  test::expect_golden(file, "axes_page.met");

  // Independent check: the file's lines in plot coordinates.
  const test::Parsed parsed = test::parse_vazazo(file);
  ASSERT_EQ(parsed.error, "");
  const PlotContext* ctx = qqgctx();
  const int npagx = ctx->core.npagx, npagy = ctx->core.npagy;
  const double scale = std::max(npagx, npagy);
  std::set<Segment> segments;
  int points = 0;
  for (const auto& line : test::vazazo_polylines(parsed)) {
    for (size_t i = 0; i < line.size(); ++i) {
      const double px = line[i].first * scale, py = npagy - line[i].second * scale;
      EXPECT_GE(px, -0.5);
      EXPECT_LE(px, npagx + 0.5);
      EXPECT_GE(py, -0.5);
      EXPECT_LE(py, npagy + 0.5);
      ++points;
      if (i == 0) continue;
      const double qx = line[i - 1].first * scale, qy = npagy - line[i - 1].second * scale;
      segments.insert(seg(static_cast<int>(std::lround(qx)), static_cast<int>(std::lround(qy)),
                          static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))));
    }
  }
  EXPECT_GT(points, 2000);
  auto expect_segment = [&](int x1, int y1, int x2, int y2) {
    EXPECT_TRUE(segments.count(seg(x1, y1, x2, y2))) << x1 << "," << y1 << " - " << x2 << "," << y2;
  };

  // Linear system: the four axis lines, majors at the labels of X every
  // 2 units (1199 / 10 plot units per unit), three minors between them.
  expect_segment(400, 900, 1599, 900);
  expect_segment(400, 900, 400, 201);
  expect_segment(400, 201, 1599, 201);
  expect_segment(1599, 900, 1599, 201);
  for (int k = 0; k <= 20; ++k) {
    const int tx = static_cast<int>(k * 119.9 * 0.5 + 400.5);
    expect_segment(tx, 900, tx, k % 4 == 0 ? 924 : 916);  // lower X, downwards
    expect_segment(tx, 201, tx, k % 4 == 0 ? 177 : 185);  // upper X, upwards
  }
  // Left Y axis: majors at -1, -0.5, ..., 1 (699 / 2 units), to the left.
  for (int k = 0; k <= 4; ++k) {
    const int ty = static_cast<int>(900 + 0.5 - k * 0.5 * 349.5);
    expect_segment(376, ty, 400, ty);
  }
  // An error bar: x = 3.5 from 0.25 - 0.3 to 0.25 + 0.2.
  const int bx = static_cast<int>(3.5 * 119.9 + 400 + 0.5);
  expect_segment(bx, static_cast<int>(900 - 0.95 * 349.5 + 0.5), bx, static_cast<int>(900 - 1.45 * 349.5 + 0.5));

  // Logarithmic system: decade majors on the lower X axis (799 / 4 units
  // per decade) and minor ticks at 2..9 times each power of ten.
  for (int k = 0; k <= 4; ++k) {
    const int tx = static_cast<int>(k * 199.75 + 1950.5);
    expect_segment(tx, 900, tx, 924);
  }
  for (int j = 2; j <= 9; ++j) {
    const int tx = 1950 + static_cast<int>(std::lround(std::log10(j) * 199.75));
    expect_segment(tx, 900, tx, 916);
  }

  // Time system: centred ticks on the left Y axis from -12 to +12.
  for (int k = 0; k <= 4; ++k) {
    const int ty = static_cast<int>(1800 + 0.5 - k * 124.75);
    expect_segment(388, ty, 412, ty);
  }
}

TEST_F(AxisPageTest, PostScriptPageRendersInGhostscript) {
  if (!test::need_programs({"gs"})) return;
  draw_page("PS");
  const std::string path = (dir_ / "talvek.ps").string();
  const std::string text = test::read_file(path);
  ASSERT_FALSE(text.empty());
  // The error bars were clipped to the axis area on the device.
  EXPECT_NE(text.find("clp"), std::string::npos);
  EXPECT_NE(text.find("grestore"), std::string::npos);
  EXPECT_EQ(text.find("initclip"), std::string::npos);
  const test::ProgramResult r =
      test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // The ink lies on the paper and covers the three systems.
  const test::ProgramResult b =
      test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path});
  EXPECT_EQ(b.rc, 0) << b.err;
  std::smatch m;
  const std::string out = b.out + b.err;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(%%BoundingBox: (\d+) (\d+) (\d+) (\d+))"))) << out;
  const int x1 = std::stoi(m[1]), y1 = std::stoi(m[2]), x2 = std::stoi(m[3]), y2 = std::stoi(m[4]);
  EXPECT_GT(x2 - x1, 300);
  EXPECT_GT(y2 - y1, 500);
  EXPECT_LE(x2, 600);
  EXPECT_LE(y2, 850);
}

}  // namespace
}  // namespace talvek
