// A page of a 3-D axis system looked at from four viewpoints: the box with
// its standard axes, the grids of the bottom and back faces and a red
// curve on the back plane, written as PostScript, rendered by Ghostscript,
// and the ink found at the projected box corners and along the curve.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "graph3d/graph3d.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

struct View {
  double x, y, z;
};

class AxisBoxPageTest : public test::LibraryTest, public ::testing::WithParamInterface<View> {
 protected:
  // Corners of the box and points of the curve in plot coordinates.
  std::vector<std::pair<double, double>> corners, curve_points;
  double scale = 1;

  void draw_page() {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl("PS");
    capture();
    tlvini();
    errmod("PROT", "OFF");
    hwfont();
    axspos(600, 1800);
    axslen(1600, 1400);
    name("X-axis", "X");
    name("Y-axis", "Y");
    name("Z-axis", "Z");
    labdig(-1, "XYZ");
    const View v = GetParam();
    view3d(v.x, v.y, v.z, "ABS");
    graf3d(0, 4, 0, 1, 0, 4, 0, 1, 0, 4, 0, 1);
    grid3d(1, 1, "ALL");
    box3d();
    PlotContext* ctx = qqgctx();
    for (int i = 0; i < 8; ++i) {
      double xp, yp;
      qqabs3(ctx, i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, &xp, &yp);
      corners.push_back({xp, yp});
    }
    // A sine on the plane x = 0 (through the box middle), in red.
    grfini(0, -1, -1, 0, 1, -1, 0, 1, 1);
    nograf();
    graf(0, 4, 0, 1, -1, 1, -1, 1);
    std::vector<double> x, y;
    for (int i = 0; i <= 100; ++i) {
      x.push_back(0.04 * i);
      y.push_back(0.8 * std::sin(x.back() * 3.14159265 / 2));
    }
    color("RED");
    curve(x.data(), y.data(), static_cast<int>(x.size()));
    color("FORE");
    endgrf();
    grffin();
    for (size_t i = 0; i < x.size(); i += 10) {
      double xp, yp;
      qqabs3(ctx, 0, x[i] / 2 - 1, y[i], &xp, &yp);
      curve_points.push_back({xp, yp});
    }
    scale = ctx->core.xscale;
    endgrf();
    tlvfin();
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
  }
};

TEST_P(AxisBoxPageTest, BoxAxesAndPlaneCurveInGhostscript) {
  if (!test::need_programs({"gs"})) return;
  draw_page();
  const View v = GetParam();
  const std::string png = (dir_ / "page.png").string();
  const test::PostScriptPage page = test::render_postscript_page((dir_ / "talvek.ps").string(), png, scale);
  EXPECT_EQ(page.check.rc, 0) << page.check.out << page.check.err;
  EXPECT_EQ(page.check.output, "");
  ASSERT_EQ(page.render.rc, 0) << page.render.err;
  ASSERT_EQ(page.picture.error, "");
  const double s = page.scale;
  auto ink_near = [&](double x, double y, auto is) {
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy)
        if (is(page.at(x + dx / (0.5 * s), y + dy / (0.5 * s)))) return true;
    return false;
  };
  auto dark = [](const uint8_t* p) { return p[0] + p[1] + p[2] < 300; };
  auto reddish = [](const uint8_t* p) { return p[0] > 180 && p[1] < 100 && p[2] < 100; };
  for (size_t i = 0; i < corners.size(); ++i)
    EXPECT_TRUE(ink_near(corners[i].first, corners[i].second, dark))
        << "corner " << i << " from " << v.x << " " << v.y << " " << v.z;
  for (size_t i = 0; i < curve_points.size(); ++i)
    EXPECT_TRUE(ink_near(curve_points[i].first, curve_points[i].second, reddish))
        << "curve point " << i << " from " << v.x << " " << v.y << " " << v.z;
  // Far from the box, above the axis system, the page is blank.
  EXPECT_EQ(test::count_pixels(page.picture, 0, 0, page.picture.width / 8, page.picture.height / 8, test::dark_ink), 0);
}

INSTANTIATE_TEST_SUITE_P(FourViewpoints, AxisBoxPageTest,
                         ::testing::Values(View{4, -5, 4}, View{-5, -4, 3}, View{-4, 5, 5}, View{5, 4, -4}));

}  // namespace
}  // namespace talvek
