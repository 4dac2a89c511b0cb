// A page of colour bars: graf3 with a linear colour scale and its bar on
// the right, graf3 with a logarithmic scale from whole decades and a framed
// bar above the system under its title, and a free-standing descending bar
// with its axis on the left. Written as a VAZAZO file and compared byte for
// byte with its golden copy, where an independent reader finds every box
// in its colour at its place; the same page as PostScript is read by
// Ghostscript, and the colours of its rendered bar follow the scale. The
// Python tests draw the page as well and compare its bytes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "support/vazazo_reader.h"
#include "talvek.h"

namespace talvek {
namespace {

// The rectangle of box k (1-based) of a vertical bar with n colours whose
// lower-left corner is (x, y).
struct BarGeometry {
  double x, y, width, length;
  int n;
  double box_low(int k) const { return y - k * (length - 1) / n; }
  double box_high(int k) const { return y - (k - 1) * (length - 1) / n; }
};

// The linear bar of the first system: right of the axis system at
// x = 300 + 1000 + 85, from y = 1150 up over 800 units, 254 colours.
const BarGeometry kFirstBar = {300 + 1000 + 85, 1150, 85, 800, 254};

class ColourBarPageTest : public test::LibraryTest {
 protected:
  void draw_page(const char* format) {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl(format);
    capture();
    tlvini();
    errmod("PROT", "OFF");

    axspos(300, 1150);
    ax3len(1000, 800, 800);
    name("Longitude", "X");
    name("Latitude", "Y");
    name("Temperature [K]", "Z");
    titlin("Colour scale and colour bar", 1);
    graf3(0, 360, 0, 90, -90, 90, -90, 30, 200, 300, 200, 20);
    title();
    endgrf();

    reset("NAME");
    reset("TITLIN");
    axspos(2050, 1150);
    ax3len(650, 600, 650);
    posbar("TOP");
    widbar(30);
    frmbar(1);
    expzlb("BOTH");
    colran(1, 64);
    axsscl("LOG", "Z");
    labels("LOG", "Z");
    labdig(-1, "Z");
    name("Decades", "Z");
    titlin("Logarithmic", 4);
    graf3(0, 10, 0, 2, 0, 1, 0, 0.5, 0.3, 2.7, 1, 1);
    title();
    endgrf();

    reset("SCALE");
    reset("LABELS");
    reset("DIGITS");
    frmbar(0);
    widbar(60);
    colran(65, 127);
    zaxis(1, -1, 1, -0.5, 500, "zaxis", 1, 0, 2750, 1950);
    tlvfin();
    // Everything lies on the page: no warning at all.
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
  }
};

// The index of the colour-table entry nearest to a pixel.
int nearest_entry(const PlotContext* ctx, const uint8_t* rgb) {
  int best = -1, distance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int e = ctx->draw.nvlt[i];
    const int d = std::abs(((e >> 16) & 255) - rgb[0]) + std::abs(((e >> 8) & 255) - rgb[1]) +
                  std::abs((e & 255) - rgb[2]);
    if (d < distance) {
      distance = d;
      best = i;
    }
  }
  return best;
}

TEST_F(ColourBarPageTest, GoldenVazazoPage) {
  draw_page("VAZA");
  const std::string file = test::read_file(dir_ / "talvek.met");
  test::expect_golden(file, "colour_bar_page.met");

  // Independent check: the colours in the order of the file, and every
  // point drawn in a colour of the first bar inside its box.
  const test::Parsed parsed = test::parse_vazazo(file);
  ASSERT_EQ(parsed.error, "");
  const PlotContext* ctx = qqgctx();
  const int npagy = ctx->core.npagy;
  const double scale = std::max(ctx->core.npagx, npagy);
  std::vector<int> colours;
  for (const std::string& op : parsed.ops)
    if (op[0] == 'C') colours.push_back(std::stoi(op.substr(2)));
  auto run_at = [&](int first, int last, long from) {
    for (size_t i = from < 0 ? 0 : from; i + (last - first) < colours.size(); ++i) {
      bool run = true;
      for (int k = first; k <= last && run; ++k) run = colours[i + (k - first)] == k;
      if (run) return static_cast<long>(i);
    }
    return -1L;
  };
  const long first = run_at(1, 254, 0), second = run_at(1, 64, first + 254), third = run_at(65, 127, second + 64);
  EXPECT_GE(first, 0);
  EXPECT_GT(second, first);
  EXPECT_GT(third, second);

  int colour = -1, index = -1, inside = 0;
  for (const std::string& op : parsed.ops) {
    if (op[0] == 'C') {
      colour = std::stoi(op.substr(2));
      ++index;
      continue;
    }
    // Only the colours of the first bar's run.
    if (index < first || index > first + 253) continue;
    double u = 0, v = 0;
    std::sscanf(op.c_str() + 2, "%lf %lf", &u, &v);
    const double px = u * scale, py = npagy - v * scale;
    const BarGeometry& b = kFirstBar;
    EXPECT_GE(px, b.x - 0.01);
    EXPECT_LE(px, b.x + b.width - 1 + 0.01);
    EXPECT_GE(py, b.box_low(colour) - 0.01) << colour;
    EXPECT_LE(py, b.box_high(colour) + 0.01) << colour;
    ++inside;
  }
  EXPECT_GT(inside, 254 * 4);
}

TEST_F(ColourBarPageTest, PostScriptPageInGhostscript) {
  if (!test::have_program("gs")) GTEST_SKIP() << "gs not installed";
  draw_page("PS");
  const std::string path = (dir_ / "talvek.ps").string();
  const test::ProgramResult r =
      test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  // The landscape page stands turned on upright A4 paper.
  const std::string png = (dir_ / "page.png").string();
  const test::ProgramResult g = test::render_landscape_ps(path, png);
  ASSERT_EQ(g.rc, 0) << g.err;
  EXPECT_EQ(g.err, "");
  const test::Picture pic = test::read_png(png);
  ASSERT_EQ(pic.error, "");
  ASSERT_GT(pic.height, 2900);
  const PlotContext* ctx = qqgctx();
  const double s = ctx->core.xscale;
  auto pixel = [&](double x, double y) {
    const auto [col, row] = test::landscape_pixel(pic, s, x, y);
    return pic.at(col, row);
  };
  // The middle of every box of the first bar shows its colour (the
  // neighbour at most, where a pixel edge falls near a box edge).
  const BarGeometry& b = kFirstBar;
  for (int k = 1; k <= 254; ++k) {
    const double y = (b.box_low(k) + b.box_high(k)) / 2;
    const int found = nearest_entry(ctx, pixel(b.x + b.width / 2, y));
    EXPECT_LE(std::abs(found - k), 1) << "box " << k;
  }
  // Beside the bar the page is white.
  const uint8_t* paper = pixel(b.x - 40, 700);
  EXPECT_EQ(paper[0] + paper[1] + paper[2], 3 * 255);
}

}  // namespace
}  // namespace talvek
