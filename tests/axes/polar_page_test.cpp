// A page with a polar system and a Smith chart: the polar circle of the
// shorter side centred in a wide rectangle, zero at the top and angles
// clockwise, its grid, a further scale of hours outside, a red cardioid
// and a green spiral clipped at the circle; beside it a Smith chart with
// blue circles of constant real and imaginary part. Written as a VAZAZO
// file and compared byte for byte with its golden copy, in which an
// independent reader finds the curves inside their circles; the same page
// as PostScript is rendered by Ghostscript and the ink of circles, curves
// and labels is found where it belongs. The Python tests draw the page
// too and compare its bytes.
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

constexpr double kPi = 3.14159265358979323846;
// The polar circle: centre and radius in plot units; the Smith chart's.
constexpr double kPolarX = 900, kPolarY = 1200, kPolarR = 500;
constexpr double kSmithX = 2250, kSmithY = 1200, kSmithR = 550;

class PolarPageTest : public test::LibraryTest {
 protected:

  void draw_page(const char* format) {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl(format);
    capture();
    tlvini();
    errmod("PROT", "OFF");

    axspos(250, 1700);
    axslen(1300, 1000);
    polmod("TOP", "CLOC");
    labdig(-1, "XY");
    name("Radius", "X");
    grafp(4, 0, 1, 0, 30);
    grid(1, 1);
    ypolar(0, 24, 0, 2, "Hours", 150);
    std::vector<double> r, t;
    for (int i = 0; i <= 360; ++i) {
      t.push_back(i * kPi / 180);
      r.push_back(1.5 * (1 + std::sin(t.back())));
    }
    color("RED");
    curve(r.data(), t.data(), static_cast<int>(r.size()));
    // A spiral out to radius 6, clipped at the circle of radius 4.
    for (int i = 0; i <= 360; ++i) r[i] = 6.0 * i / 360;
    color("GREEN");
    curve(r.data(), t.data(), static_cast<int>(r.size()));
    color("FORE");
    endgrf();

    reset("NAME");
    polmod("RIGH", "ANTI");
    axspos(1700, 1750);
    axslen(1100, 1100);
    name("Resistance", "X");
    name("Reactance", "Y");
    const double re[6] = {0, 0.2, 0.5, 1, 2, 5};
    const double im[10] = {-5, -2, -1, -0.5, -0.2, 0.2, 0.5, 1, 2, 5};
    labdig(1, "Y");
    grafr(re, 6, im, 10);
    color("BLUE");
    for (int i = 1; i < 6; ++i) gridre(re[i], -10, 10, 401);
    for (int i = 0; i < 10; ++i) gridim(im[i], 0, 10, 201);
    color("FORE");
    endgrf();
    tlvfin();
    // Everything lies on the page: no warning at all.
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
  }
  static PlotContext* ctx() { return qqgctx(); }
};

TEST_F(PolarPageTest, GoldenVazazoPage) {
  draw_page("VAZA");
  const std::string file = test::read_file(dir_ / "talvek.met");
  test::expect_golden(file, "polar_page.met");

  const test::Parsed parsed = test::parse_vazazo(file);
  ASSERT_EQ(parsed.error, "");
  ASSERT_TRUE(parsed.ended);
  const int npagy = ctx()->core.npagy;
  const double scale = std::max(ctx()->core.npagx, npagy);
  const int red = test::nearest_table_entry(ctx(), 255, 0, 0), green = test::nearest_table_entry(ctx(), 0, 255, 0),
            blue = test::nearest_table_entry(ctx(), 0, 0, 255);
  int colour = -1, reds = 0, greens = 0, blues = 0, outside_red = 0;
  double green_far = 0;
  for (const std::string& op : parsed.ops) {
    if (op[0] == 'C') {
      colour = std::stoi(op.substr(2));
      continue;
    }
    double u = 0, v = 0;
    std::sscanf(op.c_str() + 2, "%lf %lf", &u, &v);
    const double px = u * scale, py = npagy - v * scale;
    if (colour == red) {
      // The cardioid: r = 1.5 (1 + sin t), at most 3 of 4 radius units.
      const double d = std::hypot(px - kPolarX, py - kPolarY);
      if (d > 3.0 * 999.0 / 8 + 0.5) ++outside_red;
      ++reds;
    } else if (colour == green) {
      green_far = std::max(green_far, std::hypot(px - kPolarX, py - kPolarY));
      ++greens;
    } else if (colour == blue) {
      // Smith circles lie in the unit circle.
      EXPECT_LE(std::hypot(px - kSmithX, py - kSmithY), kSmithR + 0.5) << op;
      ++blues;
    }
  }
  EXPECT_GT(reds, 300);
  EXPECT_EQ(outside_red, 0);
  EXPECT_GT(greens, 100);
  // The spiral ends at the clip circle (grace -1: one unit inside).
  EXPECT_NEAR(green_far, kPolarR - 1, 1.0);
  EXPECT_GT(blues, 5 * 401 + 10 * 201 - 20);
}

TEST_F(PolarPageTest, PostScriptPageInGhostscript) {
  if (!test::need_programs({"gs"})) return;
  draw_page("PS");
  const test::PostScriptPage page =
      test::render_postscript_page((dir_ / "talvek.ps").string(), (dir_ / "page.png").string(), ctx()->core.xscale);
  EXPECT_EQ(page.check.rc, 0) << page.check.out << page.check.err;
  EXPECT_EQ(page.check.output, "");
  ASSERT_EQ(page.render.rc, 0) << page.render.err;
  EXPECT_EQ(page.render.err, "");
  ASSERT_EQ(page.picture.error, "");
  const double s = page.scale;
  auto pixel = [&](double x, double y) { return page.at(x, y); };
  // Ink of a colour within two pixels of a plot point.
  auto ink_near = [&](double x, double y, auto is) {
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (is(pixel(x + dx / (0.5 * s), y + dy / (0.5 * s)))) return true;
    return false;
  };
  auto dark = [](const uint8_t* p) { return p[0] + p[1] + p[2] < 200; };
  auto white = [](const uint8_t* p) { return p[0] + p[1] + p[2] == 3 * 255; };
  auto reddish = [](const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; };
  auto bluish = [](const uint8_t* p) { return p[2] > 200 && p[0] < 80 && p[1] < 80; };
  for (int k = 0; k < 24; ++k) {
    const double a = k * kPi / 12 + kPi / 24;
    // Both circles, between their spokes and labels.
    EXPECT_TRUE(ink_near(kPolarX + kPolarR * std::cos(a), kPolarY - kPolarR * std::sin(a), dark)) << k;
    EXPECT_TRUE(ink_near(kSmithX + kSmithR * std::cos(a), kSmithY - kSmithR * std::sin(a), dark)) << k;
    // The hours circle; between it and the polar circle, away from the
    // angle labels, paper.
    EXPECT_TRUE(ink_near(kPolarX + 650 * std::cos(a), kPolarY - 650 * std::sin(a), dark)) << k;
    EXPECT_TRUE(white(pixel(kPolarX + 580 * std::cos(a), kPolarY - 580 * std::sin(a)))) << k;
  }
  // The cardioid, zero at the top and angles clockwise: its tip (t = 90
  // degrees, r = 3) right of the centre, 1.5 above and below it, and on
  // the left (t = 270) it passes through the centre.
  const double f = 999.0 / 8;
  EXPECT_TRUE(ink_near(kPolarX + 3 * f, kPolarY, reddish));
  EXPECT_TRUE(ink_near(kPolarX, kPolarY - 1.5 * f, reddish));
  EXPECT_TRUE(ink_near(kPolarX, kPolarY + 1.5 * f, reddish));
  EXPECT_FALSE(ink_near(kPolarX - 1.5 * f, kPolarY, reddish));
  EXPECT_FALSE(ink_near(kPolarX - 3 * f, kPolarY, reddish));
  // The constant-resistance circle of 1 through the middle of the chart.
  EXPECT_TRUE(ink_near(kSmithX, kSmithY, bluish));
  EXPECT_TRUE(ink_near(kSmithX + kSmithR / 2, kSmithY - kSmithR / 2, bluish));
}

}  // namespace
}  // namespace talvek
