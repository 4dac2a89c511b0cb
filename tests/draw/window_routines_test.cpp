// The routines of the screen windows 1..8 and the queries of the display
// and the current window. The plot runs on the recording output; a test
// that needs a screen output makes the context's device a window code and
// opens the device's own window the way the screen output does.
#include <cmath>
#include <fstream>
#include <string>

#include "core/core.h"
#include "draw/window_routines.h"
#include "pixels/pixel_device.h"
#include "screen/windows.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

class WindowRoutinesTest : public test::RecordingTest {
 protected:
  void TearDown() override {
    if (saved_dev_) ctx->core.ndev = saved_dev_;
    RecordingTest::TearDown();
  }
  // The plot's output becomes the screen device `code` with its own window
  // open (window code - 71, or 1), as the screen output opens it.
  void as_screen(int code) {
    saved_dev_ = ctx->core.ndev;
    ctx->core.ndev = code;
    const int own = code <= 79 ? code - 71 : 1;
    int pw = 0, ph = 0;
    qqwopn(ctx, own, code == 80, ctx->core.npagx, ctx->core.npagy, 0, ctx->screen.nwinrc, &pw, &ph);
    ctx->ptr.pwin->wintab->devslot = own - 1;
    ctx->ptr.pwin->wintab->ready = 1;
    ctx->screen.nwinid = own;
    qqwnsv(ctx, own);
  }
  std::vector<int> window() {
    int x = -1, y = -1, w = -1, h = -1;
    getwin(&x, &y, &w, &h);
    return {x, y, w, h};
  }
  const WindowSlot& slot(int n) { return ctx->ptr.pwin->wintab->slot[n - 1]; }
  int saved_dev_ = 0;
};

TEST_F(WindowRoutinesTest, OtherOutputsRefuseTheWindowRoutines) {
  capture();
  opnwin(2);
  clswin(2);
  selwin(2);
  hidwin(2, "YES");
  wintit("Title");
  winico("talvek.ico");
  EXPECT_EQ(captured(),
            " <<<< Warning 56: Incorrect file format in opnwin!\n"
            " <<<< Warning 56: Incorrect file format in clswin!\n"
            " <<<< Warning 56: Incorrect file format in selwin!\n"
            " <<<< Warning 56: Incorrect file format in hidwin!\n"
            " <<<< Warning 56: Incorrect file format in wintit!\n"
            " <<<< Warning 56: Incorrect file format in winico!\n");
  // Window numbers are checked before the output.
  capture();
  opnwin(0);
  selwin(9);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in opnwin!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in selwin!   ( 9)\n");
  EXPECT_EQ(window(), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(winid(), 0);
  tlvfin();
  capture();
  opnwin(2);
  EXPECT_EQ(winid(), 0);
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in opnwin!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in winid!   ( 0)\n");
  start_plot();
}

TEST_F(WindowRoutinesTest, MessagesOfOpenAndClosedWindows) {
  as_screen(72);
  capture();
  opnwin(3);
  EXPECT_EQ(captured(), "");
  struct Case {
    void (*call)();
    const char* message;
  };
  const Case cases[] = {
      {[] { opnwin(3); }, " <<<< Warning 133: Window 3 is already open in opnwin!\n"},
      {[] { clswin(1); }, " <<<< Warning 134: The Main Window 1 cannot be closed in clswin!\n"},
      {[] { clswin(4); }, " <<<< Warning 135: Window 4 is not open in clswin!\n"},
      {[] { selwin(5); }, " <<<< Warning 135: Window 5 is not open in selwin!\n"},
      {[] { hidwin(6, "YES"); }, " <<<< Warning 135: Window 6 is not open in hidwin!\n"},
      {[] { hidwin(3, "MAYBE"); }, " <<<< Warning 2: Incorrect parameter in hidwin!   (MAYBE)\n"},
  };
  for (const Case& c : cases) {
    capture();
    c.call();
    EXPECT_EQ(captured(), c.message);
  }
  // The second opnwin left window 3 as it was, and current.
  EXPECT_EQ(winid(), 3);
  EXPECT_TRUE(slot(3).open);
  EXPECT_FALSE(slot(3).hidden);
  hidwin(3, "YES");
  EXPECT_TRUE(slot(3).hidden);
  hidwin(3, "NO");
  EXPECT_FALSE(slot(3).hidden);
}

TEST_F(WindowRoutinesTest, SelectAndCloseMoveTheCurrentWindow) {
  as_screen(72);
  const double own_scale = ctx->core.xscale;
  opnwin(2);
  EXPECT_EQ(winid(), 2);
  selwin(1);
  EXPECT_EQ(winid(), 1);
  selwin(2);
  EXPECT_EQ(winid(), 2);
  capture();
  clswin(2);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(winid(), 1);
  EXPECT_EQ(ctx->core.xscale, own_scale);
  EXPECT_FALSE(slot(2).open);
  // A closed window can be opened again.
  capture();
  opnwin(2);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(winid(), 2);
}

TEST_F(WindowRoutinesTest, OwnWindowOfTheLargeScreenWindowCanBeClosed) {
  // XWND opens window 1 but has no window number of its own code.
  as_screen(80);
  opnwin(2);
  capture();
  clswin(1);
  EXPECT_EQ(captured(), "");
  // Window 2 is the one left open: it becomes current, and no handle names
  // the closed window 1.
  EXPECT_EQ(winid(), 2);
  EXPECT_EQ(getxid("WIND"), static_cast<int>(slot(2).id));
  capture();
  clswin(1);
  EXPECT_EQ(captured(), " <<<< Warning 135: Window 1 is not open in clswin!\n");
}

TEST_F(WindowRoutinesTest, SizePlaceAndScaleOfANewWindow) {
  as_screen(72);
  // The landscape page 2970 x 2100 on the display of 1920 x 1080: two
  // thirds of its width, the height from the page's aspect.
  ASSERT_EQ(ctx->core.npagx, 2969);
  ASSERT_EQ(ctx->core.npagy, 2099);
  opnwin(2);
  // Window 2 stands at the top right, and the scale fits the page's last
  // unit onto the last pixel.
  EXPECT_EQ(window(), (std::vector<int>{1920 - 1280, 0, 1280, 905}));
  EXPECT_DOUBLE_EQ(ctx->core.xscale, std::min(1279.0 / 2969, 904.0 / 2099));
  EXPECT_EQ(ctx->draw.nclpwn[2], 2969);
  // Windows 3, 4 and 5 at the other corners and in the middle, 6 to 8
  // cascading.
  const std::vector<std::vector<int>> places = {{0, 0}, {0, 1080 - 905}, {320, 87}, {120, 66}, {240, 134}, {360, 201}};
  for (int n = 3; n <= 8; ++n) {
    opnwin(n);
    const std::vector<int> w = window();
    EXPECT_EQ((std::vector<int>{w[0], w[1]}), places[n - 3]) << n;
  }
  // Window 1 (RBOT) took the bottom right.
  selwin(1);
  EXPECT_EQ(window(), (std::vector<int>{640, 175, 1280, 905}));
  // Scaling down by a factor limits the scale (sclfac and sclmod belong to
  // level 0: the plot takes what they set).
  ctx->core.xsclfc = 0.5;
  ctx->core.nsclmd = 0;
  clswin(8);
  opnwin(8);
  EXPECT_DOUBLE_EQ(ctx->core.xscale, 1279.0 * 0.5 / 2969.0);
  ctx->core.nsclmd = 1;
  clswin(8);
  opnwin(8);
  EXPECT_DOUBLE_EQ(ctx->core.xscale, std::min(1279.0 / 2969, 904.0 / 2099));
  // A position and size given (the options of `window`), and a size
  // beyond the display (`winsiz`).
  ScreenArea& s = ctx->screen;
  s.nwinmd = 1;
  s.nwinus[0] = 10;
  s.nwinus[1] = 20;
  s.nwinus[2] = 400;
  s.nwinus[3] = 300;
  clswin(8);
  opnwin(8);
  EXPECT_EQ(window(), (std::vector<int>{10, 20, 400, 300}));
  EXPECT_DOUBLE_EQ(ctx->core.xscale, std::min(399.0 / 2969, 299.0 / 2099));
  s.nwinmd = 2;
  s.nwinus[2] = 5000;
  clswin(8);
  opnwin(8);
  EXPECT_EQ(window(), (std::vector<int>{360, 201, 1920, 300}));
}

TEST_F(WindowRoutinesTest, PageOfNewWindows) {
  as_screen(72);
  capture();
  pagwin(0, 600);
  pagwin(800, -2);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in pagwin!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in pagwin!   ( -2)\n");
  pagwin(800, 600);
  opnwin(2);
  int w = 0, h = 0;
  getpag(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(window()[3], static_cast<int>(1280 / (799.0 / 599.0) + 0.5));
  // The own window keeps its page, and each window's page comes back with
  // the window.
  selwin(1);
  getpag(&w, &h);
  EXPECT_EQ(w, 2970);
  EXPECT_EQ(h, 2100);
  EXPECT_EQ(ctx->draw.nclpwn[2], 2969);
  selwin(2);
  getpag(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(ctx->draw.nclpwn[3], 599);
  // A page of one unit still gives a window.
  pagwin(1, 1);
  opnwin(3);
  EXPECT_GT(window()[2], 0);
  EXPECT_TRUE(std::isfinite(ctx->core.xscale));
}

TEST_F(WindowRoutinesTest, TitlesIconsAndIdentifiers) {
  as_screen(72);
  opnwin(2);
  wintit("Second window");
  ASSERT_NE(slot(2).title, nullptr);
  EXPECT_STREQ(slot(2).title, "Second window");
  EXPECT_EQ(slot(1).title, nullptr);
  {
    std::ofstream icon("good.ico", std::ios::binary);
    const char head[6] = {0, 0, 1, 0, 1, 0};
    icon.write(head, 6);
    std::ofstream bad("bad.ico", std::ios::binary);
    bad << "BM not an icon";
  }
  capture();
  winico("good.ico");
  EXPECT_EQ(captured(), "");
  for (const char* name : {"bad.ico", "missing.ico", ""}) {
    capture();
    winico(name);
    EXPECT_EQ(captured(), " <<<< Warning 56: Icon file could not be loaded in winico!\n") << name;
  }
  // Each window and its backing bitmap has an identifier of its own; the
  // display has none.
  const int w2 = getxid("WIND"), p2 = getxid("pixm");
  selwin(1);
  const int w1 = getxid("WIND");
  EXPECT_NE(w2, 0);
  EXPECT_NE(p2, 0);
  EXPECT_NE(w1, 0);
  EXPECT_NE(w1, w2);
  EXPECT_NE(p2, w2);
  EXPECT_EQ(getxid("SCRE"), -1);
  capture();
  EXPECT_EQ(getxid("DESK"), -1);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in getxid!   (DESK)\n");
  clswin(2);
  selwin(1);
  EXPECT_EQ(getxid("WIND"), w1);
}

TEST_F(WindowRoutinesTest, DisplayQueries) {
  tlvfin();
  // The display at level 0; the output's depth inside a plot.
  capture();
  EXPECT_EQ(getbpp(), 24);
  int w = 0, h = 0;
  getscr(&w, &h);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  EXPECT_EQ(getbpp(), 8);
  tlvfin();
  metafl("PDF");
  tlvini();
  errmod("PROT", "OFF");
  EXPECT_EQ(getbpp(), qqgctx()->core.nbpp);
  getscr(&w, &h);
  EXPECT_EQ(w, 1920);
  tlvfin();
  start_plot();
}

}  // namespace
}  // namespace talvek
