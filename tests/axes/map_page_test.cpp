// A page of map frames in five projections, written as PostScript and
// rendered by Ghostscript: Mercator with rectangular axes and labels,
// Mollweide with its elliptic outline and latitude labels beside it, a
// Lambert conformal conic map, a stereographic hemisphere in its circle
// and a regional orthographic map, each with its grid of meridians and
// parallels. The rendered picture shows ink on the frames and grid lines
// where the projections put them, and none where a curved map leaves its
// axis rectangle empty.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "axes/axes.h"
#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

struct Panel {
  const char* key;
  int x, y, w, h;  // lower left corner and size of the axis rectangle
  double lim[8];
};

const Panel kPanels[] = {
    {"MERC", 250, 900, 800, 600, {-180, 180, -180, 90, -70, 70, -60, 30}},
    {"MOLL", 1200, 900, 1000, 500, {-180, 180, -180, 60, -90, 90, -60, 30}},
    {"CONF", 250, 1900, 800, 700, {-20, 40, -20, 20, 35, 70, 40, 10}},
    {"STER", 1250, 1900, 700, 700, {-180, 180, -180, 45, -90, 90, -60, 30}},
    {"ORTH", 2150, 1900, 700, 700, {-40, 40, -40, 20, 10, 80, 20, 20}},
};

class MapPageTest : public test::LibraryTest {
 protected:
  // Map points of every panel, kept while the page is drawn.
  struct Probe {
    double x, y;
    bool ink;
  };
  std::vector<Probe> probes_;

  void probe(double lon, double lat) {
    double xp = 0, yp = 0;
    qqpos2(qqgctx(), lon, lat, &xp, &yp);
    probes_.push_back({xp, yp, true});
  }
  void blank(double x, double y) { probes_.push_back({x, y, false}); }

  void draw_page() {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl("PS");
    capture();
    tlvini();
    errmod("PROT", "OFF");
    labdig(-1, "XY");
    ticks(1, "XY");
    for (const Panel& p : kPanels) {
      axspos(p.x, p.y);
      axslen(p.w, p.h);
      projct(p.key);
      labels("MAP", "XY");
      if (std::string(p.key) == "MOLL") maplab("BOTH", "LATI");
      if (std::string(p.key) == "STER") mappol(0, 50);
      grafmp(p.lim[0], p.lim[1], p.lim[2], p.lim[3], p.lim[4], p.lim[5], p.lim[6], p.lim[7]);
      gridmp(1, 1);
      messag(p.key, p.x, p.y - p.h - 60);
      const std::string key = p.key;
      if (key == "MERC") {
        probe(0, 0);
        probe(90, 30);
      } else if (key == "MOLL") {
        probe(-180, 0);
        probe(180, 0);
        probe(0, 90);
        probe(60, -30);
        // The corners of the rectangle lie outside the ellipse.
        blank(p.x + 3, p.y - 3);
        blank(p.x + p.w - 4, p.y - p.h + 4);
      } else if (key == "CONF") {
        probe(10, 50);
        probe(-20, 60);
      } else if (key == "STER") {
        probe(0, 50);
        probe(-45, 30);
        blank(p.x + 40, p.y - 40);
        blank(p.x + p.w - 40, p.y - p.h + 40);
      } else {
        probe(0, 20);
        probe(20, 60);
      }
      endgrf();
      maplab("NONE", "LATI");
    }
    tlvfin();
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
  }
};

TEST_F(MapPageTest, FramesAndGridsInGhostscript) {
  if (!test::need_programs({"gs"})) return;
  draw_page();
  const test::PostScriptPage page =
      test::render_postscript_page((dir_ / "talvek.ps").string(), (dir_ / "page.png").string(), qqgctx()->core.xscale);
  EXPECT_EQ(page.check.rc, 0) << page.check.out << page.check.err;
  EXPECT_EQ(page.check.err, "");
  // The landscape page stands turned on upright A4 paper.
  ASSERT_EQ(page.render.rc, 0) << page.render.err;
  const test::Picture& pic = page.picture;
  ASSERT_EQ(pic.error, "");
  const double s = page.scale;
  // Ink within two plot units of a plot point.
  auto ink_near = [&](double x, double y) {
    for (double dx = -2; dx <= 2; dx += 0.5)
      for (double dy = -2; dy <= 2; dy += 0.5) {
        const int col = static_cast<int>(((y + dy) * s + 150) * 0.5);
        const int row = pic.height - 1 - static_cast<int>(((x + dx) * s + 200) * 0.5);
        if (col < 0 || row < 0 || col >= pic.width || row >= pic.height) continue;
        const uint8_t* c = pic.at(col, row);
        if (c[0] + c[1] + c[2] < 3 * 128) return true;
      }
    return false;
  };
  ASSERT_EQ(probes_.size(), 16u);
  for (const Probe& p : probes_) EXPECT_EQ(ink_near(p.x, p.y), p.ink) << p.x << " " << p.y;
  // The frame of the Mercator map runs along its rectangle; the conic map
  // has one too.
  EXPECT_TRUE(ink_near(250 + 400, 900));
  EXPECT_TRUE(ink_near(250, 900 - 300));
  EXPECT_TRUE(ink_near(250 + 400, 1900 - 699));
}

}  // namespace
}  // namespace talvek
