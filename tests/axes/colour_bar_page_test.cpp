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
  if (!test::need_programs({"gs"})) return;
  draw_page("PS");
  const PlotContext* ctx = qqgctx();
  const test::PostScriptPage page =
      test::render_postscript_page((dir_ / "talvek.ps").string(), (dir_ / "page.png").string(), ctx->core.xscale);
  EXPECT_EQ(page.check.rc, 0) << page.check.out << page.check.err;
  EXPECT_EQ(page.check.output, "");
  // The landscape page stands turned on upright A4 paper (device units of
  // 0.05 mm, half a pixel each at 254 dots per inch).
  ASSERT_EQ(page.render.rc, 0) << page.render.err;
  EXPECT_EQ(page.render.err, "");
  ASSERT_EQ(page.picture.error, "");
  ASSERT_GT(page.picture.height, 2900);
  auto pixel = [&](double x, double y) { return page.at(x, y); };
  // The middle of every box of the first bar shows its colour (the
  // neighbour at most, where a pixel edge falls near a box edge).
  const BarGeometry& b = kFirstBar;
  for (int k = 1; k <= 254; ++k) {
    const double y = (b.box_low(k) + b.box_high(k)) / 2;
    const uint8_t* rgb = pixel(b.x + b.width / 2, y);
    const int found = test::nearest_table_entry(ctx, rgb[0], rgb[1], rgb[2]);
    EXPECT_LE(std::abs(found - k), 1) << "box " << k;
  }
  // Beside the bar the page is white.
  const uint8_t* paper = pixel(b.x - 40, 700);
  EXPECT_EQ(paper[0] + paper[1] + paper[2], 3 * 255);
}

// The labels and name of a bar in a standard PostScript font come in the
// current colour on PDF as on every other output, not in the colour of the
// last box; so does text drawn after the bar.
TEST_F(ColourBarPageTest, PdfLabelsInTheCurrentColour) {
  if (!test::need_programs({"pdftoppm", "qpdf"})) return;
  metafl("PDF");
  setpag("DA4P");
  capture();
  tlvini();
  errmod("PROT", "OFF");
  psfont("Helvetica");
  height(40);
  zaxis(0, 10, 0, 2, 1600, "Temperature", 0, 0, 700, 2000);
  messag("after bar", 700, 2300);
  const double s = qqgctx()->core.xscale;
  tlvfin();
  EXPECT_EQ(captured(), "");
  const std::string pdf = (dir_ / "talvek.pdf").string();
  const test::ProgramResult q = test::run_program({"qpdf", "--check", pdf});
  EXPECT_EQ(q.rc, 0) << q.out << q.err;
  const test::ProgramResult r = test::run_program({"pdftoppm", "-r", "50", "-png", pdf, (dir_ / "bar").string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const test::Picture pic = test::read_png((dir_ / "bar-1.png").string());
  ASSERT_EQ(pic.error, "");
  // The page stands upright: plot units times the scale are points from
  // the upper left corner, 50/72 pixels each.
  struct Count {
    int red = 0, dark = 0;
  };
  auto count = [&](int x1, int y1, int x2, int y2) {
    Count c;
    const double k = s * 50.0 / 72.0;
    for (int row = static_cast<int>(y1 * k); row <= static_cast<int>(y2 * k) && row < pic.height; ++row)
      for (int col = static_cast<int>(x1 * k); col <= static_cast<int>(x2 * k) && col < pic.width; ++col) {
        const uint8_t* p = pic.at(col, row);
        c.red += p[0] > 200 && p[1] < 80 && p[2] < 80;
        c.dark += p[0] < 100 && p[1] < 100 && p[2] < 100;
      }
    return c;
  };
  // The last (top) box is red: the picture shows the colours.
  EXPECT_GT(count(710, 405, 775, 420).red, 10);
  // Labels and name right of the bar, and the text after it: black ink,
  // none of it red.
  const Count labels = count(800, 360, 1400, 2040);
  EXPECT_GT(labels.dark, 100);
  EXPECT_EQ(labels.red, 0);
  const Count after = count(690, 2240, 1200, 2320);
  EXPECT_GT(after.dark, 20);
  EXPECT_EQ(after.red, 0);
}

}  // namespace
}  // namespace talvek
