// The HPGL writer: heads of the two plotter modes, the scale of each sheet,
// coordinates of both page shapes, pen selection, line lengths, and hp2xx
// converting the files.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "support/hpgl_reader.h"
#include "support/plot_file_test.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::read_file;

// Plots through the public calls, reads the finished file back with file(), and compares its text
// or the commands parsed by read_hpgl. Settings that shape the head or the scale are made before
// start(), and the text is read after end(). Raw qqvect calls take 3 as the last argument to move
// with the pen up (PU) and 2 to draw (PD).
class HpglTest : public test::PlotFileTest {
 protected:
  HpglTest() : PlotFileTest("HPGL", "talvek.hpg") {}
};

TEST_F(HpglTest, HeadOfEachPlotterMode) {
  struct Case {
    const char* mode;
    const char* text;
  };
  // The default foreground is the last colour-table entry: pen 255.
  const Case cases[] = {{"STAN", " SP1;\nSP255;PU0,0;\n"}, {"ARIS", "IN;SP1;LT;PU;\n SP1;\nSP255;PU0,0;\n"}};
  for (const Case& cs : cases) {
    hpgmod(cs.mode, "PLOT");
    start();
    end();
    EXPECT_EQ(file(), cs.text) << cs.mode;
    // The text is also parsed, so the reader that later tests rely on is shown to accept both
    // heads.
    const test::HpglFile f = test::read_hpgl(file());
    EXPECT_EQ(f.error, "");
  }
}

TEST_F(HpglTest, LineCommands) {
  page(1001, 601);
  start();
  // The last row of a page 601 high is 600, so y 100 becomes (600 - 100) * 4 = 2000 and y 300
  // becomes 1200.
  line(100, 100, 500, 300);
  end();
  // 401 at natural size: four plotter units per plot unit, y from the bottom.
  EXPECT_EQ(file(), " SP1;\nSP255;PU400,2000;PD2000,1200;PU0,0;\n");
}

TEST_F(HpglTest, ScaleOfEachSheet) {
  struct Case {
    const char* format;
    const char* sclmod;
    bool portrait;  // a page higher than wide
    double lside, sside;  // the sheet; 0: natural size
  };
  const Case cases[] = {
      {"HPA4", "DOWN", false, 10870, 7600}, {"HPA3", "DOWN", false, 15970, 10870},
      {"HPA3", "FULL", false, 15970, 10870}, {"HPA2", "FULL", false, 21360, 13440},
      {"HPA1", "FULL", true, 30280, 21360},  {"HPA1", "DOWN", false, 30280, 21360},
      {"HPGL", "FULL", false, 0, 0},
  };
  for (const Case& cs : cases) {
    // Each row starts from the defaults; otherwise the portrait page of one row would carry over
    // to the next.
    test::reset_library();
    sclmod(cs.sclmod);
    if (cs.portrait) page(2100, 2970);
    start(cs.format);
    const CoreArea& c = qqgctx()->core;
    double want = 4.0;
    if (cs.lside > 0) {
      // Long side goes with long side, whatever the page shape, and the tighter ratio wins. The
      // default page on HPA3 gives 15970 / 2969 = 5.379 and 10870 / 2099 = 5.179, so FULL scales
      // by 5.179 while DOWN stops at 4.
      want = std::fmin(cs.lside / std::max(c.npagx, c.npagy), cs.sside / std::min(c.npagx, c.npagy));
      if (std::string(cs.sclmod) == "DOWN") want = std::fmin(want, 4.0);
    }
    EXPECT_DOUBLE_EQ(c.xscale, want) << cs.format << " " << cs.sclmod;
    EXPECT_EQ(c.nbpp, 8);
    end();
  }
}

TEST_F(HpglTest, DefaultPageFillsTheShortSideOfTheA4Sheet) {
  start("HPA4");
  // 7600 / 2099 = 3.6208 is less than 10870 / 2969 = 3.6612, so the short side decides and plot y
  // 0 lands exactly on 7600.
  EXPECT_NEAR(qqgctx()->core.xscale, 3.6208, 1e-4);
  qqvect(qqgctx(), 0, 0, 3);
  end();
  EXPECT_NE(file().find("PU0,7600;"), std::string::npos) << file();
}

TEST_F(HpglTest, SheetCoordinatesFollowThePageShape) {
  struct Case {
    int pagex, pagey;
    const char* pagmod;
  };
  const Case cases[] = {
      // Wider than high: (x, npagy - y), whatever the page mode.
      {2970, 2100, "LAND"},
      {2970, 2100, "PORT"},
      // Higher than wide: (npagy - y, npagx - x).
      {2100, 2970, "LAND"},
  };
  for (const Case& cs : cases) {
    page(cs.pagex, cs.pagey);
    pagmod(cs.pagmod);
    start("HPA4");
    PlotContext* ctx = qqgctx();
    const double s = ctx->core.xscale;
    const int px = ctx->core.npagx, py = ctx->core.npagy;
    qqvect(ctx, 0, 0, 3);
    qqvect(ctx, 100, 0, 2);
    end();
    // Rounds to the nearest plotter unit; adding a half and cutting is right because no value here
    // is negative.
    auto r = [&](double v) { return std::to_string(static_cast<int>(v * s + 0.5)); };
    // The third row has s = 7600 / 2099, so the line is PU10750,7600;PD10750,7238; and a step in
    // plot x runs down the second coordinate.
    const std::string want = px > py ? "PU0," + r(py) + ";PD" + r(100) + "," + r(py) + ";"
                                     : "PU" + r(py) + "," + r(px) + ";PD" + r(py) + "," + r(px - 100) + ";";
    EXPECT_NE(file().find(want), std::string::npos) << cs.pagex << " " << cs.pagmod << "\n" << file() << "\n" << want;
  }
  pagmod("LAND");
}

TEST_F(HpglTest, NaturalSizePortraitIsTurned) {
  page(1001, 601);
  pagmod("PORT");
  start();
  // Without a sheet the page mode does count: the coordinates are swapped and y is not turned
  // back, so (100, 200) becomes 800,400.
  line(100, 200, 300, 400);
  end();
  EXPECT_EQ(file(), " SP1;\nSP255;PU800,400;PD1600,1200;PU0,0;\n");
  pagmod("LAND");
}

TEST_F(HpglTest, PenSelectionByColourIndex) {
  start();
  setclr(3);
  setrgb(1.0, 0.0, 0.0);  // an explicit colour becomes the nearest index
  setclr(0);
  end();
  const std::string f = file();
  // The selections stand side by side, so each colour call writes its pen at once, even when
  // nothing is drawn with it.
  EXPECT_NE(f.find("SP3;SP254;SP0;"), std::string::npos) << f;
}

TEST_F(HpglTest, CommandsNeverStraddleALineEnd) {
  start();
  PlotContext* ctx = qqgctx();
  // The multipliers scatter the points over the page, which varies the length of the commands and
  // so the places where a line could break.
  for (int i = 0; i < 500; ++i) qqvect(ctx, (i * 37) % 2969, (i * 53) % 2099, i % 2 ? 2 : 3);
  end();
  const test::HpglFile f = test::read_hpgl(file());
  ASSERT_EQ(f.error, "");
  EXPECT_LE(f.longest_line, 80u);
  EXPECT_GT(f.longest_line, 70u);  // lines are filled
  // Each of the 500 vectors keeps a command of its own; none is lost or merged at a line end.
  EXPECT_EQ(f.commands.size(), 1u + 500u + 1u);
}

TEST_F(HpglTest, NewPageWritesNothingAndFillsAreLines) {
  page(1001, 1001);
  start();
  line(0, 0, 100, 100);
  const std::string before_end = "PU0,4000;PD400,3600;";
  newpag();
  recfll(100, 100, 50, 20, 3);
  end();
  const std::string f = file();
  // SP3 follows the line directly, so newpag left no trace. The first fill line runs from x 100 to
  // 149, the last of 50 columns: 149 * 4 = 596.
  EXPECT_NE(f.find(before_end + "SP3;PU400,3600;PD596,3600;"), std::string::npos) << f;
  const test::HpglFile h = test::read_hpgl(f);
  ASSERT_EQ(h.error, "");
  int lines = 0;
  // Only level segments count, which leaves out the diagonal drawn first.
  for (const auto& s : h.segments) lines += s.y1 == s.y2;
  EXPECT_GE(lines, 15);
}

TEST_F(HpglTest, Hp2xxReadsDenseFiles) {
  if (!test::need_programs({"hp2xx"})) return;
  start("HPA2");
  PlotContext* ctx = qqgctx();
  // One move and two draws in turn give short open polylines.
  for (int i = 0; i < 2000; ++i) qqvect(ctx, (i * 37) % 2969, (i * 53) % 2099, i % 3 ? 2 : 3);
  // Steps of 17 reach both ends of the pen range, 0 and 255, with 16 selections.
  for (int c = 0; c < 256; c += 17) setclr(c);
  end();
  EXPECT_EQ(test::check_hpgl_with_hp2xx((dir_ / "talvek.hpg").string(), (dir_ / "out.png").string()), "");
}

}  // namespace
}  // namespace talvek
