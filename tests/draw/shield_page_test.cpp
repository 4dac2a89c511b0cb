// A page of texts that shield themselves from a grid drawn after them,
// written as SVG and rendered by rsvg-convert: inside the boxes of the
// texts the page is the page of the texts alone, outside them the grid
// lines are there.
#include <cmath>
#include <string>
#include <vector>

#include "draw/shields.h"
#include "formats/xml_file_test.h"
#include "support/tools.h"

namespace talvek {
namespace {

// A shield box of a text: anchor, size and angle (radians), in pixels,
// which are plot units on this page.
struct Box {
  double x, y, w, h, a;
  // Distance inside the box (negative outside) of the pixel centre.
  double depth(double px, double py) const {
    double u = px - x, v = py - y;
    const double c = std::cos(a), s = std::sin(a);
    const double ru = u * c - v * s, rv = u * s + v * c;
    return std::min(std::min(ru, w - ru), std::min(rv, h - rv));
  }
};

class ShieldPageTest : public test::XmlFileTest {
 protected:
  ShieldPageTest() : XmlFileTest("SVG", "talvek.svg") {}

  // The page: texts (shielded or not), then a red grid when asked for.
  // Returns the shield boxes of the texts.
  std::vector<Box> draw(bool grid, const char* png) {
    page(853, 603);
    sclmod("FULL");
    open();
    shield("MESS", "ON");
    height(40);
    messag("Shielded text", 80, 60);
    messag("over a grid", 420, 300);
    angle(30);
    messag("turned", 150, 450);
    angle(0);
    std::vector<Box> boxes;
    const DrawArea& d = ctx->draw;
    for (int at = 0; at < d.nshlwd;) {
      const int16_t* w = &d.nshlbf[at];
      const int type = w[0] / 100;
      const double a = type == kShieldRotRect ? w[6] / 1000.0 : 0.0;
      boxes.push_back({1.0 * w[2], 1.0 * w[3], w[4] - w[2] + 1.0, w[5] - w[3] + 1.0, a});
      at += type == kShieldRect ? 6 : 7;
    }
    if (grid) {
      setrgb(1, 0, 0);
      for (int y = 20; y < 603; y += 40) line(0, y, 852, y);
      for (int x = 20; x < 853; x += 40) line(x, 0, x, 602);
    }
    end();
    const test::ToolResult r = test::run_tool(std::string("rsvg-convert -o ") + png + " talvek.svg");
    EXPECT_EQ(r.rc, 0) << r.output;
    return boxes;
  }
};

bool red_ink(const uint8_t* p) { return p[3] > 100 && p[0] > 150 && p[1] < 120 && p[2] < 120; }

TEST_F(ShieldPageTest, TextsShieldAGrid) {
  if (!test::need_programs({"rsvg-convert", "xmllint"})) return;
  const std::vector<Box> boxes = draw(true, "grid.png");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NEAR(boxes[2].a, 30 * 3.14159265 / 180, 0.001);
  draw(false, "texts.png");
  const test::Picture with = test::read_png((dir_ / "grid.png").string());
  const test::Picture without = test::read_png((dir_ / "texts.png").string());
  ASSERT_EQ(with.error, "");
  ASSERT_EQ(without.error, "");
  ASSERT_EQ(with.width, 853);
  ASSERT_EQ(with.height, 603);

  int inside = 0, same = 0, grid_pixels = 0, red_outside = 0;
  for (int y = 0; y < with.height; ++y) {
    for (int x = 0; x < with.width; ++x) {
      double depth = -1e9;
      for (const Box& b : boxes) depth = std::max(depth, b.depth(x + 0.5, y + 0.5));
      const uint8_t* p = with.at(x, y);
      const uint8_t* q = without.at(x, y);
      if (depth > 2.5) {
        // Inside a box (beyond the smoothed ends of the grid lines that
        // meet its turned sides): exactly the page of the texts.
        ++inside;
        same += p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && p[3] == q[3];
      } else if (depth < -1.5 && (x - 20) % 40 == 0 && y % 7 == 3) {
        // On a vertical grid line away from the boxes: red.
        ++grid_pixels;
        red_outside += red_ink(p);
      }
    }
  }
  EXPECT_GT(inside, 3 * 1000);
  EXPECT_EQ(same, inside);
  EXPECT_GT(grid_pixels, 500);
  EXPECT_EQ(red_outside, grid_pixels);
  // The texts themselves are there: dark ink inside each box.
  for (const Box& b : boxes) {
    int ink = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x)
        if (b.depth(x + 0.5, y + 0.5) > 1.5 && with.at(x, y)[3] > 100 && !red_ink(with.at(x, y))) ++ink;
    EXPECT_GT(ink, 50);
  }
}

}  // namespace
}  // namespace talvek
