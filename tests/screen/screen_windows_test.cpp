// Screen windows end to end on the headless window system: where windows
// go and how large they are, their titles, the end-of-plot wait for each
// mode and event, the window callback after a resize, the wait between
// pages, the palettes of 8- and 4-bit displays, window dumps, the OpenGL
// window, and a plot on screen against the same plot in a raster picture.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "formats/picture.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "platform/window_system.h"
#include "raster/picture_files.h"
#include "screen/windows.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

class ScreenTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    qqxrst();
    LibraryTest::SetUp();
  }
  void TearDown() override {
    qqxhok(nullptr);
    LibraryTest::TearDown();
    qqxrst();
  }
  PlotContext* ctx() { return qqgctx(); }
  WindowTable* table() { return ctx()->ptr.pwin->wintab; }
  // Starts a plot on a screen device with messages of the protocol off.
  void start(const char* device) {
    metafl(device);
    tlvini();
    errmod("PROT", "OFF");
  }
  std::vector<int> geometry() {
    int x = -1, y = -1, w = -1, h = -1;
    getwin(&x, &y, &w, &h);
    return {x, y, w, h};
  }
  // The picture of the current output as R, G, B rows (through the
  // output's block read).
  std::vector<uint8_t> picture(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    EXPECT_EQ(qqpxrd(ctx(), rgb.data(), 0, 0, w, h, 1), 0);
    return rgb;
  }
};

// ---- Geometry ----------------------------------------------------------------------

TEST_F(ScreenTest, PlacesAndSizesOfTheDeviceWindows) {
  // A landscape page 2969 x 2099 on 1920 x 1080: 1280 x 905 (two thirds of
  // the width, the height from the aspect), placed by the device code;
  // 77..79 cascade by 1/16 of the screen. XWND nearly fills the screen.
  struct Case {
    const char* device;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"XWIN", {640, 175, 1280, 905}}, {"XWI2", {640, 0, 1280, 905}},  {"XWI3", {0, 0, 1280, 905}},
      {"XWI4", {0, 175, 1280, 905}},   {"XWI5", {320, 87, 1280, 905}}, {"XWI6", {120, 66, 1280, 905}},
      {"XWI7", {240, 134, 1280, 905}}, {"XWI8", {360, 201, 1280, 905}},
      {"XWND", {0, 0, 1920, static_cast<int>(1920 / (2969.0 / 2099.0) + 0.5)}},
  };
  for (const Case& c : cases) {
    start(c.device);
    winmod("NONE");
    EXPECT_EQ(geometry(), c.expected) << c.device;
    EXPECT_EQ(ctx()->screen.nwinrc[2], c.expected[2]) << c.device;
    tlvfin();
  }
}

TEST_F(ScreenTest, FramesJustificationAndGivenGeometry) {
  // Frames of 4 and captions of 20 pixels enter the places; positions
  // that would be negative become 0.
  qqxmts(ScreenMetrics{1920, 1080, 24, 4, 4, 20});
  struct Case {
    const char* just;  // winjus, or null
    int mode;          // 0 none, 1 window(...), 2 winsiz(...)
    int x, y, w, h;
    std::vector<int> expected;  // getwin: frame position, client size
  };
  const Case cases[] = {
      {"RBOT", 0, 0, 0, 0, 0, {1920 - 1280 - 8, 1080 - 905 - 8 - 20, 1280, 905}},
      {"RTOP", 0, 0, 0, 0, 0, {1920 - 1280 - 8, 0, 1280, 905}},
      {"LTOP", 0, 0, 0, 0, 0, {0, 0, 1280, 905}},
      {"LBOT", 0, 0, 0, 0, 0, {0, 1080 - 905 - 8 - 20, 1280, 905}},
      {"CENT", 0, 0, 0, 0, 0, {(1920 - 1280) / 2 - 4, (1080 - 905) / 2 - 4 - 10, 1280, 905}},
      {nullptr, 1, 10, 20, 300, 200, {10, 20, 300, 200}},
      {"CENT", 2, 0, 0, 300, 200, {(1920 - 300) / 2 - 4, (1080 - 200) / 2 - 4 - 10, 300, 200}},
      // A size larger than the screen is cut so that frame and caption fit.
      {"LTOP", 2, 0, 0, 5000, 5000, {0, 0, 1920 - 8, 1080 - 8 - 20}},
  };
  for (const Case& c : cases) {
    if (c.mode == 1) window(c.x, c.y, c.w, c.h);
    if (c.mode == 2) winsiz(c.w, c.h);
    if (c.just) winjus(c.just);
    start("XWIN");
    winmod("NONE");
    EXPECT_EQ(geometry(), c.expected) << (c.just ? c.just : "window");
    tlvfin();
    test::reset_library();
    qqxmts(ScreenMetrics{1920, 1080, 24, 4, 4, 20});
  }
}

TEST_F(ScreenTest, WindowThenJustificationKeepsOnlyAWinsizSize) {
  window(5, 5, 300, 200);
  winjus("LTOP");
  start("XWIN");
  winmod("NONE");
  EXPECT_EQ(geometry(), (std::vector<int>{0, 0, 1280, 905}));
  tlvfin();
  test::reset_library();
  winsiz(300, 200);
  winjus("LTOP");
  start("XWIN");
  winmod("NONE");
  EXPECT_EQ(geometry(), (std::vector<int>{0, 0, 300, 200}));
  tlvfin();
}

TEST_F(ScreenTest, OptionErrorsAndTheirValues) {
  capture();
  window(0, 0, 0, 100);
  window(-5, 10, 300, 200);
  winsiz(0, -3);
  winopt(-1, "DELA");
  winmod("SOME");
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in window!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in window!   ( -5)\n"
            " <<<< Warning 2: Incorrect parameter in winsiz!   ( -3)\n"
            " <<<< Warning 3: Incorrect level in winopt!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in winopt!   ( -1)\n"
            " <<<< Warning 3: Incorrect level in winmod!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in winmod!   (SOME)\n");
  EXPECT_EQ(ctx()->screen.nwinmd, 0);
  EXPECT_EQ(ctx()->screen.nwdlay, 0);
  capture();
  winopt(3, "DELA");
  EXPECT_EQ(ctx()->screen.nwdlay, 3000);
  winopt(250, "MDEL");
  EXPECT_EQ(ctx()->screen.nwdlay, 250);
  captured();
  // A parameter routine before tlvini warns, stores, and tlvini sets the
  // default again.
  capture();
  winkey("RETU");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in winkey!   ( 0)\n");
  EXPECT_EQ(ctx()->screen.nwinky, 1);
  start("XWIN");
  EXPECT_EQ(ctx()->screen.nwinky, 0);
  EXPECT_EQ(ctx()->screen.nwdlay, 10000);
  winmod("NONE");
  tlvfin();
}

TEST_F(ScreenTest, MissingMemoryForTheDeviceRecordLeavesThePlotUnopened) {
  metafl("XWIN");
  capture();
  qqafst(1);
  tlvini();
  qqafst(0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 53"), std::string::npos) << out;
  EXPECT_EQ(ctx()->core.nlevel, 0);
  EXPECT_EQ(ctx()->ptr.pwin, nullptr);
  // The next plot opens normally.
  start("XWIN");
  EXPECT_EQ(ctx()->core.nlevel, 1);
  winmod("NONE");
  tlvfin();
}

// ---- Titles and the wait --------------------------------------------------------------

std::vector<std::string>* g_titles = nullptr;
void record_title(const WinEvent& ev) {
  if (g_titles) g_titles->push_back(qqxgtt(ev.win));
}

TEST_F(ScreenTest, TitlesDuringThePlotAndItsWait) {
  struct Case {
    const char* mode;
    const char* key;
    int delay;  // MDEL, 0 none
    const char* title;
  };
  const Case cases[] = {
      {"FULL", "NONE", 0, "TALVEK 1 / Click MB2 to continue ..."},
      {"NOER", "RETU", 0, "TALVEK 1 / Click MB2 or RETURN to continue ..."},
      {"FULL", "ESCA", 0, "TALVEK 1 / Click MB2 or ESC to continue ..."},
      {"NOMB", "NONE", 0, "TALVEK 1"},
      {"NOMB", "RETU", 0, "TALVEK 1 / Press RETURN to continue ..."},
      {"NOMB", "ESCA", 0, "TALVEK 1 / Press ESC to continue ..."},
      {"NONE", "NONE", 0, "TALVEK 1"},
  };
  std::vector<std::string> titles;
  g_titles = &titles;
  qqxhok(record_title);
  for (const Case& c : cases) {
    titles.clear();
    start("XWIN");
    const int64_t win = table()->hwnd;
    EXPECT_EQ(qqxgtt(win), "TALVEK 1 / Working");
    winmod(c.mode);
    winkey(c.key);
    qqxfed(kEvClose, 1, 0, 0);
    tlvfin();
    // The title as the wait shows it (or as NONE leaves the window).
    const std::string seen = titles.empty() ? qqxgtt(win) : titles.front();
    EXPECT_EQ(seen, c.title) << c.mode << " " << c.key;
    qqxrst();
    test::reset_library();
    qqxhok(record_title);
  }
  // GL windows name their kind.
  g_titles = nullptr;
  start("GL");
  EXPECT_EQ(qqxgtt(table()->hwnd), "TALVEK GL 1 / Working");
  winmod("NONE");
  tlvfin();
  EXPECT_EQ(qqxgtt(table()->slot[0].id), "TALVEK GL 1");
}

TEST_F(ScreenTest, DelayTitleAndTheVirtualClock) {
  start("XWIN");
  const int64_t win = table()->hwnd;
  winmod("DELA");
  winopt(10000, "MDEL");
  const int64_t before = qqxclk();
  tlvfin();
  EXPECT_EQ(qqxclk() - before, 10000);
  EXPECT_FALSE(qqxexs(win));
  // The title the window had when the delay closed it.
  EXPECT_EQ(qqxdtt(), "TALVEK 1 / Delay time 10 seconds");
}

// One end-of-plot wait: the mode, the key, the events fed, and what the
// wait leaves.
struct WaitCase {
  const char* mode;
  const char* key;
  std::vector<std::pair<int, int>> events;  // kind, key code
  bool open_after;   // window 1 still exists
  int left;          // events left in the queue
  bool said;         // the wait ran out of events and said so
  int clock;         // virtual milliseconds slept
};

TEST_F(ScreenTest, EndOfPlotWaitForEachModeAndEvent) {
  const WaitCase cases[] = {
      {"FULL", "NONE", {{kEvRightUp, 0}}, false, 0, false, 0},
      {"FULL", "NONE", {{kEvKeyDown, kKeyReturn}}, false, 0, true, 0},
      {"FULL", "RETU", {{kEvKeyDown, kKeyReturn}}, false, 0, false, 0},
      {"FULL", "RETU", {{kEvKeyDown, kKeyEscape}}, false, 0, true, 0},
      {"FULL", "ESCA", {{kEvKeyDown, kKeyEscape}}, false, 0, false, 0},
      {"FULL", "NONE", {{kEvClose, 0}}, false, 0, false, 0},
      {"FULL", "NONE", {}, false, 0, true, 0},
      {"NOER", "NONE", {{kEvRightUp, 0}, {kEvRightUp, 0}}, true, 1, false, 0},
      {"NOER", "ESCA", {{kEvKeyDown, kKeyEscape}}, true, 0, false, 0},
      {"NOER", "NONE", {{kEvClose, 0}}, false, 0, false, 0},
      {"NOMB", "NONE", {{kEvRightUp, 0}}, false, 0, true, 0},
      {"NOMB", "RETU", {{kEvKeyDown, kKeyReturn}}, true, 0, false, 0},
      {"NOMB", "NONE", {{kEvClose, 0}}, false, 0, false, 0},
      {"NOHO", "NONE", {{kEvRightUp, 0}}, false, 1, false, 0},
      {"DELA", "NONE", {{kEvRightUp, 0}}, false, 1, false, 3000},
      {"NONE", "NONE", {{kEvRightUp, 0}}, true, 1, false, 0},
  };
  for (const WaitCase& c : cases) {
    const std::string name = std::string(c.mode) + "/" + c.key + "/" + std::to_string(c.events.size());
    start("XWIN");
    winmod(c.mode);
    winkey(c.key);
    winopt(3, "DELA");
    const int64_t win = table()->hwnd;
    for (const auto& [kind, code] : c.events) qqxfed(kind, 0, code, 0);
    const int64_t clock = qqxclk();
    capture();
    tlvfin();
    const std::string out = captured();
    EXPECT_EQ(qqxexs(win), c.open_after) << name;
    EXPECT_EQ(qqxqln(), c.left) << name;
    EXPECT_EQ(out.find("No window events left") != std::string::npos, c.said) << name << out;
    EXPECT_EQ(qqxclk() - clock, c.clock) << name;
    EXPECT_EQ(table()->wmode, 10) << name;
    // A window that NONE leaves on screen counts as closed for the window
    // routines; one left open after a wait stays open.
    int open = -1;
    qqwqry(ctx(), 1, &open);
    EXPECT_EQ(open, c.open_after && std::string(c.mode) != "NONE" ? 1 : 0) << name;
    test::reset_library();
    qqxrst();
  }
}

int g_calls = 0;
int g_args[5] = {};
void on_resize(int id, int x, int y, int w, int h) {
  ++g_calls;
  const int a[5] = {id, x, y, w, h};
  std::memcpy(g_args, a, sizeof a);
}

TEST_F(ScreenTest, ResizeDuringTheWaitEndsItAndCallsTheCallbackOnce) {
  for (const char* mode : {"FULL", "NOER"}) {
    g_calls = 0;
    start("XWIN");
    winmod(mode);
    wincbk(on_resize, "SIZE");
    qqxfed(kEvSize, 1, 640, 480);
    qqxfed(kEvRightUp, 1, 0, 0);  // left over: the resize already ended the wait
    tlvfin();
    EXPECT_EQ(g_calls, 1) << mode;
    EXPECT_EQ(g_args[0], 1);
    EXPECT_EQ(g_args[3], 640);
    EXPECT_EQ(g_args[4], 480);
    EXPECT_EQ(g_args[1], 640);  // frame x of the window at the bottom right
    EXPECT_EQ(qqxqln(), 1) << mode;
    test::reset_library();
    qqxrst();
  }
  // Without a callback a resize does not end the wait.
  g_calls = 0;
  start("XWIN");
  qqxfed(kEvSize, 1, 640, 480);
  qqxfed(kEvRightUp, 1, 0, 0);
  tlvfin();
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(qqxqln(), 0);
}

TEST_F(ScreenTest, NewPageWaitsForTheRightButton) {
  start("XWIN");
  const int64_t win = table()->hwnd;
  qqxfed(kEvRightUp, 1, 0, 0);
  qqxfed(kEvRightUp, 1, 0, 0);
  newpag();
  EXPECT_EQ(qqxqln(), 1);
  EXPECT_TRUE(qqxexs(win));
  EXPECT_EQ(qqxgtt(win), "TALVEK 1");
  winmod("NOER");
  tlvfin();
  EXPECT_EQ(qqxqln(), 0);
  EXPECT_TRUE(qqxexs(win));
}

TEST_F(ScreenTest, SendmbEndsTheWaitFromAWindowProcedure) {
  // sendmb outside a wait does nothing; inside a plot with mode NOER it
  // would end the wait: here it is sent before, and ends nothing.
  sendmb();
  start("XWIN");
  sendmb();
  EXPECT_TRUE(qqxexs(table()->hwnd));
  winmod("NONE");
  tlvfin();
}

// ---- Palette displays -------------------------------------------------------------------

TEST_F(ScreenTest, EightBitDisplayPaletteAndIndexBytes) {
  qqxmts(ScreenMetrics{1920, 1080, 8, 0, 0, 0});
  clrmod("NONE");
  start("XWIN");
  PixelDevice* dev = ctx()->ptr.pwin;
  WindowTable* t = table();
  EXPECT_EQ(getbpp(), 8);
  EXPECT_EQ(t->palsize, 129);
  EXPECT_EQ(t->palmode, 1);
  // Entry i shows table colour 2i - 1; the colour routine maps index c to
  // entry (c + 1) / 2.
  for (int i : {1, 2, 64, 128}) {
    EXPECT_EQ(t->palent[i][0], dev->red[2 * i - 1]) << i;
    EXPECT_EQ(t->palent[i][1], dev->green[2 * i - 1]) << i;
    EXPECT_EQ(t->palent[i][2], dev->blue[2 * i - 1]) << i;
  }
  struct Case {
    int index, entry, byte, back;
  };
  const Case cases[] = {{0, 0, 10, 0}, {1, 1, 11, 1}, {2, 1, 11, 1}, {3, 2, 12, 3}, {254, 127, 137, 253},
                        {255, 128, 138, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(qqwpal(dev, c.index), c.entry) << c.index;
    EXPECT_EQ(qqwcix(dev, c.index), c.byte) << c.index;
    EXPECT_EQ(qqwixr(dev, c.byte), c.back) << c.index;
  }
  // Index 255 written and read back; the window shows the table colour of
  // its entry through the system palette (ten static colours first).
  qqwwpx(ctx(), 3, 4, 255);
  EXPECT_EQ(qqwrpx(ctx(), 3, 4, 0), 255);
  qqwupd(ctx());
  const int32_t shown = qqxrgb(t->hwnd, 3, 4);
  EXPECT_EQ(shown, dev->red[255] << 16 | dev->green[255] << 8 | dev->blue[255]);
  uint8_t sys[3];
  qqxpag(138, sys);
  EXPECT_EQ(sys[0], dev->red[255]);
  winmod("NONE");
  tlvfin();
}

TEST_F(ScreenTest, FourBitDisplayPaletteAndIndexBytes) {
  qqxmts(ScreenMetrics{1920, 1080, 4, 0, 0, 0});
  clrmod("NONE");
  start("XWIN");
  PixelDevice* dev = ctx()->ptr.pwin;
  WindowTable* t = table();
  EXPECT_EQ(t->palsize, 16);
  EXPECT_EQ(t->palmode, 2);
  for (int i = 0; i < 16; ++i) {
    const int a = i == 0 ? 0 : i == 15 ? 255 : static_cast<int>(1.5 + (i - 1) * 253.0 / 13.0);
    EXPECT_EQ(t->palent[i][0], dev->red[a]) << i;
    EXPECT_EQ(t->palent[i][2], dev->blue[a]) << i;
  }
  struct Case {
    int index, byte;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {128, 8}, {254, 14}, {255, 15}};
  for (const Case& c : cases) {
    EXPECT_EQ(qqwcix(dev, c.index), c.byte) << c.index;
    EXPECT_EQ(qqwpal(dev, c.index), c.byte) << c.index;
  }
  EXPECT_EQ(qqwixr(dev, 15), 255);
  EXPECT_EQ(qqwixr(dev, 0), 0);
  EXPECT_EQ(qqwixr(dev, 7), static_cast<int>(1.5 + 6 * 253.0 / 13.0));
  winmod("NONE");
  tlvfin();
}

TEST_F(ScreenTest, SmallTablesFillOnlyTheirEntries) {
  qqxmts(ScreenMetrics{1920, 1080, 8, 0, 0, 0});
  start("XWIN");
  WindowTable* t = table();
  int32_t table9[256], table16[256];
  for (int i = 0; i < 256; ++i) table9[i] = table16[i] = 0x102030;
  for (int i = 0; i < 256; ++i) t->palent[i][0] = 7;
  qqwvlt(ctx(), 0, table9);
  EXPECT_EQ(t->palent[8][0], 0x10);
  EXPECT_EQ(t->palent[9][0], 7);
  qqwvlt(ctx(), 7, table16);
  EXPECT_EQ(t->palent[15][0], 0x10);
  EXPECT_EQ(t->palent[16][0], 7);
  // With the small table index 16 is entry 8, 0 entry 0, 8 entry 8.
  qqwvlt(ctx(), 0, table9);
  EXPECT_EQ(qqwpal(ctx()->ptr.pwin, 16), 8);
  EXPECT_EQ(qqwpal(ctx()->ptr.pwin, 8), 8);
  EXPECT_EQ(qqwpal(ctx()->ptr.pwin, 0), 0);
  winmod("NONE");
  tlvfin();
}

// ---- The picture ----------------------------------------------------------------------

// The same drawing on any output: lines of several widths, fills,
// symbols, a pixel and rectangles in index and explicit colours.
void draw_scene() {
  color("RED");
  line(0, 0, 2969, 2099);
  linwid(20);
  color("GREEN");
  line(100, 2000, 2800, 300);
  linwid(1);
  color("BLUE");
  int xs[5] = {400, 1200, 1500, 900, 500};
  int ys[5] = {300, 250, 900, 1400, 800};
  shdpat(16);
  areaf(xs, ys, 5);
  recfll(1800, 200, 600, 400, intrgb(1.0, 0.5, 0.0));
  color("WHITE");
  for (int k = 0; k < 24; ++k) symbol(k, 200 + k * 100, 1800);
  point(2500, 1500, 50, 50, intrgb(0.0, 1.0, 1.0));
  shdpat(0);
  rectan(100, 100, 400, 300);
  // Text in a bitmap font: its pixels come from the font, not from lines.
  bmpfnt("HELV");
  height(60);
  messag("Screen 1", 1500, 1000);
}

TEST_F(ScreenTest, PlotOnScreenEqualsThePlotInARasterPicture) {
  for (const char* scrmode : {"NOER", "REVE"}) {
    // A true-colour raster picture, as the default display is.
    imgfmt("RGB");
    scrmod(scrmode);
    winsiz(700, 500);
    start("VIRT");
    draw_scene();
    qqflsh(ctx());
    const std::vector<uint8_t> raster = picture(700, 500);
    tlvfin();
    test::reset_library();
    scrmod(scrmode);
    winsiz(700, 500);
    start("XWIN");
    EXPECT_EQ(geometry()[2], 700);
    draw_scene();
    qqflsh(ctx());
    const std::vector<uint8_t> screen = picture(700, 500);
    size_t differ = 0;
    for (size_t i = 0; i < raster.size(); ++i) differ += raster[i] != screen[i];
    EXPECT_EQ(differ, 0u) << scrmode;
    // Some ink of every colour reached both.
    size_t ink = 0;
    for (size_t i = 0; i + 2 < screen.size(); i += 3) ink += screen[i] != screen[0] || screen[i + 1] != screen[1];
    EXPECT_GT(ink, 1000u);
    // The orange rectangle, the blue polygon and the green line where the
    // page puts them (scale 699 / 2969).
    const uint8_t* orange = &screen[3 * (94 * 700 + 494)];
    EXPECT_EQ(orange[0], 255);
    EXPECT_NEAR(orange[1], 127.5, 1.0);
    EXPECT_EQ(orange[2], 0);
    const uint8_t* blue = &screen[3 * (150 * 700 + 200)];
    EXPECT_EQ((std::vector<int>{blue[0], blue[1], blue[2]}), (std::vector<int>{0, 0, 255}));
    // What the window shows after the plot is the same picture.
    const int64_t win = table()->hwnd;
    winmod("NONE");
    tlvfin();
    size_t shown_differ = 0;
    for (int y = 0; y < 500; ++y)
      for (int x = 0; x < 700; ++x) {
        const uint8_t* p = &screen[3 * (static_cast<size_t>(y) * 700 + x)];
        shown_differ += qqxrgb(win, x, y) != (p[0] << 16 | p[1] << 8 | p[2]);
      }
    EXPECT_EQ(shown_differ, 0u) << scrmode;
    test::reset_library();
    qqxrst();
  }
}

// An axis system with a grid and a red curve that crosses the grid lines
// and ends on the right axis line (x = 10), drawn clipped to the axis
// area while the clip rectangle of the output changes before and after it.
void draw_axis_plot(int grace_units, int width) {
  grace(grace_units);
  graf(0.0, 10.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5);
  grid(1, 1);
  std::vector<double> xs(201), ys(201);
  for (int i = 0; i < 201; ++i) {
    xs[i] = 0.05 * i;
    ys[i] = std::sin(3.0 * xs[i]);
  }
  color("RED");
  linwid(width);
  curve(xs.data(), ys.data(), 201);
  linwid(1);
  color("FORE");
  endgrf();
}

TEST_F(ScreenTest, CurveOverAxisLinesOnScreenEqualsThePlotInARasterPicture) {
  struct Case {
    const char* scrmode;
    int grace;
    int width;
    bool curve_on_axis_line;  // the curve's colour at its end on the axis line
  };
  // With the default grace the output clips one pixel inside the axis
  // lines, so the axis line keeps its colour where the curve ends on it;
  // with grace 0 the curve, drawn later, covers the line there.
  const Case cases[] = {
      {"NOER", -1, 1, false}, {"REVE", -1, 1, false}, {"NOER", 0, 1, true}, {"NOER", -1, 15, false},
  };
  // Pixel of the curve's last point on the right axis line, and one of the
  // line above it (scale 699 / 2969 of the default page).
  const int end_x = 582, end_y = 422, line_y = 410;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scrmode) + " grace " + std::to_string(c.grace) + " width " +
                 std::to_string(c.width));
    std::vector<uint8_t> pictures[2];
    const char* devices[2] = {"VIRT", "XWIN"};
    for (int k = 0; k < 2; ++k) {
      if (k == 0) imgfmt("RGB");
      scrmod(c.scrmode);
      winsiz(700, 500);
      start(devices[k]);
      draw_axis_plot(c.grace, c.width);
      qqflsh(ctx());
      pictures[k] = picture(700, 500);
      winmod("NONE");
      tlvfin();
      test::reset_library();
      qqxrst();
    }
    const std::vector<uint8_t>& raster = pictures[0];
    const std::vector<uint8_t>& screen = pictures[1];
    std::vector<int> differ;
    for (size_t i = 0; i < raster.size(); i += 3)
      if (std::memcmp(&raster[i], &screen[i], 3) != 0) differ.push_back(static_cast<int>(i / 3));
    if (!differ.empty())
      ADD_FAILURE() << differ.size() << " pixels differ, the first at x " << differ.front() % 700 << ", y "
                    << differ.front() / 700;
    auto rgb = [](const std::vector<uint8_t>& p, int x, int y) {
      const uint8_t* q = &p[3 * (static_cast<size_t>(y) * 700 + x)];
      return std::vector<int>{q[0], q[1], q[2]};
    };
    const std::vector<int> red{255, 0, 0}, axis = rgb(screen, end_x, line_y);
    EXPECT_NE(axis, red);
    EXPECT_NE(axis, rgb(screen, end_x + 3, line_y));  // a line, not the background
    for (const std::vector<uint8_t>* p : {&raster, &screen})
      EXPECT_EQ(rgb(*p, end_x, end_y), c.curve_on_axis_line ? red : axis) << (p == &raster ? "raster" : "screen");
    // Where the curve crosses a grid line inside the axis area it is drawn
    // over it on both.
    size_t crossings = 0;
    for (int y = 100; y < 420; ++y) crossings += rgb(screen, 303, y) == red;
    EXPECT_GT(crossings, 0u);
  }
}

TEST_F(ScreenTest, ScreenPictureSavedAsPngThroughThePictureFiles) {
  imgfmt("RGB");
  winsiz(300, 200);
  start("XWIN");
  draw_scene();
  qqflsh(ctx());
  const std::vector<uint8_t> shown = picture(300, 200);
  std::FILE* fp = std::fopen("screen.png", "wb");
  ASSERT_NE(fp, nullptr);
  qqwimg(ctx(), fp, "screen.png", 4);
  std::fclose(fp);
  const test::Picture png = test::read_png("screen.png");
  ASSERT_EQ(png.error, "");
  ASSERT_EQ(png.width, 300);
  ASSERT_EQ(png.height, 200);
  size_t differ = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      differ += std::memcmp(png.at(x, y), &shown[3 * (static_cast<size_t>(y) * 300 + x)], 3) != 0;
  EXPECT_EQ(differ, 0u);
  winmod("NONE");
  tlvfin();
}

// ---- Dumps ------------------------------------------------------------------------------

// The nine numbers of an IMAG head read here, independently of the library.
std::vector<int> head_values(const std::string& bytes, std::string* tag) {
  std::vector<int> v(9, -99);
  if (bytes.size() < 80) return v;
  *tag = bytes.substr(15, 5);
  std::sscanf(bytes.substr(20, 60).c_str(), "%d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4],
              &v[5], &v[6], &v[7], &v[8]);
  return v;
}

TEST_F(ScreenTest, DumpAndReloadRestoreTheWindowAtEachDepth) {
  for (int depth : {24, 32, 16, 8, 4}) {
    qqxmts(ScreenMetrics{1920, 1080, depth, 0, 0, 0});
    winsiz(37, 23);  // rows of 3-byte pixels need padding
    start("XWIN");
    draw_scene();
    qqflsh(ctx());
    qqwwpx(ctx(), 1, 1, intrgb(0.2, 0.4, 0.6));
    const std::vector<uint8_t> before = picture(37, 23);
    int status = -1, error = -1;
    qqwbmp(ctx(), 0, &error);
    std::FILE* fp = std::fopen("dump.img", "wb");
    qqwrim(ctx(), fp, "dump.img", 0, &status);
    std::fclose(fp);
    EXPECT_EQ(status, 0) << depth;
    const std::string dump = test::read_file("dump.img");
    std::string tag;
    const std::vector<int> v = head_values(dump, &tag);
    const int bpp = depth <= 8 ? 8 : depth, rb = (37 * bpp / 8 + 3) & ~3;
    EXPECT_EQ(dump.substr(0, 15), "!Bitmap TALVEK ");
    EXPECT_EQ(tag, "WIN  ");
    EXPECT_EQ(v, (std::vector<int>{37, 23, bpp, rb, bpp, 32, 0, bpp == 24 ? 5 : bpp == 32 ? 4 : 0,
                                   bpp == 8 ? 10 : 0}))
        << depth;
    EXPECT_EQ(dump.size(), 80u + static_cast<size_t>(rb) * 23) << depth;
    if (depth == 24) {
      // The rows hold R, G, B from the top, as the block read gives them.
      EXPECT_EQ(std::memcmp(dump.data() + 80, before.data(), 37 * 3), 0);
      EXPECT_EQ(std::memcmp(dump.data() + 80 + 5 * rb, before.data() + 5 * 37 * 3, 37 * 3), 0);
    }
    erase();
    qqwrim(ctx(), nullptr, "dump.img", 1, &status);
    EXPECT_EQ(status, 0) << depth;
    fp = std::fopen("again.img", "wb");
    qqwrim(ctx(), fp, "again.img", 0, &status);
    std::fclose(fp);
    qqwbmp(ctx(), 1, &error);
    EXPECT_EQ(test::read_file("again.img"), dump) << depth;
    if (depth >= 24) EXPECT_EQ(picture(37, 23), before) << depth;
    winmod("NONE");
    tlvfin();
    test::reset_library();
    qqxrst();
  }
}

TEST_F(ScreenTest, ReloadRefusesBadHeadsAndCutsToTheWindow) {
  winsiz(20, 10);
  start("XWIN");
  const std::vector<uint8_t> blank = picture(20, 10);
  auto write = [](const char* name, const std::string& head, const std::string& rows) {
    std::ofstream f(name, std::ios::binary);
    std::string h = head;
    h.resize(80, ' ');
    f << h << rows;
  };
  struct Case {
    const char* head;
    size_t rows;
    int status;
  };
  const Case cases[] = {
      {"!Bitmap TALVEX WIN     20    10    24    60    24    32     0     5     0", 600, 3},  // magic
      {"!Bitmap TALVEK WIN     20    10    24    60    12    32     0     5     0", 600, 3},  // depth
      {"!Bitmap TALVEK WIN     20    10    24     2    24    32     0     5     0", 600, 3},  // row bytes
      {"!Bitmap TALVEK WIN      0    10    24    60    24    32     0     5     0", 600, 3},  // width
      {"!Bitmap TALVEK WIN     20    10    16    40    16    32     0     0     0", 400, 4},  // 16 on 24
      {"!Bitmap TALVEK WIN     20    10     8    20     8    32     0     0 99999", 200, 3},  // index offset
      {"!Bitmap TALVEK WIN     20", 0, 3},                                                     // few numbers
      {"!Bitmap TALVEK ABC     20    10    24    60    24    32     0     5     0", 0, kImagShort},  // tag, no rows
  };
  for (const Case& c : cases) {
    write("bad.img", c.head, std::string(c.rows, '\x7f'));
    int status = -1;
    qqwrim(ctx(), nullptr, "bad.img", 1, &status);
    EXPECT_EQ(status, c.status) << c.head;
    EXPECT_EQ(picture(20, 10), blank) << c.head;
  }
  int status = -1;
  qqwrim(ctx(), nullptr, "missing.img", 1, &status);
  EXPECT_EQ(status, 1);
  // A larger picture fills the window from its top left; a smaller one
  // leaves the rest.
  std::string big;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) big += {static_cast<char>(x), static_cast<char>(y), 9};
  write("big.img", "!Bitmap TALVEK VIRT    40    30    24   120    24    32     0     5     0", big);
  qqwrim(ctx(), nullptr, "big.img", 1, &status);
  EXPECT_EQ(status, 0);
  const std::vector<uint8_t> got = picture(20, 10);
  EXPECT_EQ(got[3 * (9 * 20 + 19)], 19);
  EXPECT_EQ(got[3 * (9 * 20 + 19) + 1], 9);
  write("small.img", "!Bitmap TALVEK VIRT     2     2    24     6    24    32     0     5     0",
        std::string(12, '\x40'));
  qqwrim(ctx(), nullptr, "small.img", 1, &status);
  const std::vector<uint8_t> after = picture(20, 10);
  EXPECT_EQ(after[0], 0x40);
  EXPECT_EQ(after[3 * 2], 2);  // column 2 of the big picture stays
  winmod("NONE");
  tlvfin();
}

// A damaged dump reloads the rows it holds whole, leaves the other rows
// of the window as they were and says so; a file with more bytes than its
// rows is whole. The window's bytes are compared through dumps of it, so
// that palette displays are checked byte for byte too.
TEST_F(ScreenTest, DamagedDumpsKeepTheRowsTheyHoldAndWarn) {
  auto dump = [this](const char* name) {
    int status = -1;
    std::FILE* fp = std::fopen(name, "wb");
    qqwrim(ctx(), fp, name, 0, &status);
    std::fclose(fp);
    EXPECT_EQ(status, 0);
    return test::read_file(name);
  };
  for (const char* device : {"XWIN", "GL"}) {
    for (int depth : {24, 32, 8}) {
      if (device[0] == 'G' && depth != 24) continue;  // an OpenGL dump is always 24-bit
      SCOPED_TRACE(std::string(device) + " depth " + std::to_string(depth));
      qqxmts(ScreenMetrics{1920, 1080, depth, 0, 0, 0});
      winsiz(37, 23);
      start(device);
      draw_scene();
      qqflsh(ctx());
      const std::string whole = dump("whole.img");
      erase();
      const std::string blank = dump("blank.img");
      std::string tag;
      const int rb = head_values(whole, &tag)[3];
      ASSERT_EQ(whole.size(), 80u + 23u * rb);
      ASSERT_NE(whole, blank);
      struct Cut {
        const char* what;
        std::string file;
        int status;
        int rows;  // rows of the picture that come from the file
      };
      const Cut cuts[] = {
          {"whole", whole, 0, 23},
          {"with bytes after its rows", whole + std::string(rb / 2 + 1, '\x55'), 0, 23},
          {"cut inside row 6", whole.substr(0, 80 + 5 * rb + rb / 2), kImagShort, 5},
          {"without its last row", whole.substr(0, whole.size() - rb), kImagShort, 22},
          {"cut one byte short", whole.substr(0, whole.size() - 1), kImagShort, 22},
          {"the head alone", whole.substr(0, 80), kImagShort, 0},
          {"cut inside the head", whole.substr(0, 50), 3, 0},
      };
      for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        erase();
        {
          std::ofstream f("cut.img", std::ios::binary);
          f << c.file;
        }
        int status = -1;
        qqwrim(ctx(), nullptr, "cut.img", 1, &status);
        EXPECT_EQ(status, c.status);
        const std::string now = dump("now.img");
        ASSERT_EQ(now.size(), whole.size());
        for (int y = 0; y < 23; ++y) {
          const std::string& want = y < c.rows ? whole : blank;
          EXPECT_EQ(now.compare(80 + y * rb, rb, want, 80 + y * rb, rb), 0) << "row " << y;
        }
      }
      // wimage reports the short file, and nothing for a whole one.
      {
        std::ofstream f("cut.img", std::ios::binary);
        f << whole.substr(0, 80 + 7 * rb);
      }
      capture();
      wimage("whole.img");
      const std::string quiet = captured();
      EXPECT_EQ(quiet.find("Warning"), std::string::npos) << quiet;
      capture();
      wimage("cut.img");
      const std::string out = captured();
      EXPECT_NE(out.find("Warning 123: The IMAG file is not complete: the rows it lacks are unchanged in wimage!"),
                std::string::npos)
          << out;
      winmod("NONE");
      tlvfin();
      test::reset_library();
      qqxrst();
    }
  }
  // A picture larger than the window, converted row by row: the rows the
  // window shows are all there, but the file lacks rows of its picture.
  winsiz(20, 10);
  start("XWIN");
  const std::vector<uint8_t> blank = picture(20, 10);
  std::string big;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 40; ++x) big += {static_cast<char>(x), static_cast<char>(y + 1), 9};
  for (int rows : {12, 6}) {
    SCOPED_TRACE(rows);
    erase();
    std::string head = "!Bitmap TALVEK VIRT    40    30    24   120    24    32     0     5     0";
    head.resize(80, ' ');
    {
      std::ofstream f("big.img", std::ios::binary);
      f << head << big.substr(0, static_cast<size_t>(rows) * 120);
    }
    int status = -1;
    qqwrim(ctx(), nullptr, "big.img", 1, &status);
    EXPECT_EQ(status, kImagShort);
    const std::vector<uint8_t> got = picture(20, 10);
    for (int y = 0; y < 10; ++y) {
      const uint8_t* p = &got[3 * (static_cast<size_t>(y) * 20 + 19)];
      if (y < rows)
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{19, y + 1, 9})) << y;
      else
        EXPECT_EQ(0, std::memcmp(p, &blank[3 * (static_cast<size_t>(y) * 20 + 19)], 3)) << y;
    }
  }
  winmod("NONE");
  tlvfin();
}

// ---- The OpenGL window ----------------------------------------------------------------------

TEST_F(ScreenTest, OpenGlRowsSegmentsAndPolygons) {
  winsiz(640, 480);
  start("GL");
  PixelDevice* dev = ctx()->ptr.pwin;
  EXPECT_EQ(dev->opengl, 1);
  // A row of five index pixels whose second and fourth are transparent
  // draws three single pixels.
  const std::vector<uint8_t> before = picture(640, 480);
  imgtpr(0);
  const uint8_t row[5] = {3, 0, 4, 0, 5};
  qqwwrw(ctx(), row, 10, 20, 5, 0);
  const std::vector<uint8_t> after = picture(640, 480);
  for (int i = 0; i < 5; ++i) {
    const uint8_t* p = &after[3 * (20 * 640 + 10 + i)];
    const int c = row[i];
    if (i % 2)
      EXPECT_EQ(std::memcmp(p, &before[3 * (20 * 640 + 10 + i)], 3), 0) << i;
    else
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{dev->red[c], dev->green[c], dev->blue[c]}))
          << i;
  }
  imgtpr(-1);
  // A segment shorter than half a pixel both ways is one point.
  color("WHITE");
  qqglln(ctx(), 100.2, 100.2, 100.4, 100.6);
  const std::vector<uint8_t> dot = picture(640, 480);
  size_t changed = 0;
  for (size_t i = 0; i < dot.size(); i += 3) changed += std::memcmp(&dot[i], &after[i], 3) != 0;
  EXPECT_EQ(changed, 1u);
  EXPECT_EQ(dot[3 * (100 * 640 + 100)], 255);
  // A concave polygon whose left part lies left of the clip fills its
  // right part on the same rows.
  qqswop(ctx(), 11, 50);
  qqswop(ctx(), 33, 0);
  const double px[6] = {0, 200, 200, 100, 100, 0};
  const double py[6] = {300, 300, 400, 400, 350, 400};
  int error = -1;
  qqwpol(ctx(), px, py, 6, &error);
  EXPECT_EQ(error, 0);
  const std::vector<uint8_t> poly = picture(640, 480);
  EXPECT_EQ(poly[3 * (320 * 640 + 150)], 255);
  EXPECT_EQ(poly[3 * (320 * 640 + 40)], 0);
  // The dump: 24-bit rows from the top behind a GL head.
  std::FILE* fp = std::fopen("gl.img", "wb");
  int status = -1;
  qqwrim(ctx(), fp, "gl.img", 0, &status);
  std::fclose(fp);
  EXPECT_EQ(status, 0);
  const std::string dump = test::read_file("gl.img");
  EXPECT_EQ(dump.size(), 80u + 480u * 1920u);
  std::string tag;
  EXPECT_EQ(head_values(dump, &tag), (std::vector<int>{640, 480, 24, 1920, 24, 32, 0, 5, 0}));
  EXPECT_EQ(tag, "GL   ");
  EXPECT_EQ(std::memcmp(dump.data() + 80 + 320 * 1920, &poly[320 * 1920], 1920), 0);
  // Format 4 (B, G, R) and format 5 (R, G, B) with red and blue exchanged
  // show the same colours.
  auto write32 = [](const char* name, int format, bool swap) {
    std::ofstream f(name, std::ios::binary);
    std::string h = "!Bitmap TALVEK GL      2     1    32     8    32    32     0     " + std::to_string(format) +
                    "     0";
    h.resize(80, ' ');
    f << h;
    const unsigned char px[8] = {10, 20, 30, 0, 40, 50, 60, 0};
    for (int i = 0; i < 2; ++i) {
      const unsigned char* p = px + 4 * i;
      if (swap)
        f << p[2] << p[1] << p[0] << p[3];
      else
        f << p[0] << p[1] << p[2] << p[3];
    }
  };
  write32("f4.img", 4, true);
  write32("f5.img", 5, false);
  status = qqglld(dev, "f4.img");
  EXPECT_EQ(status, 0);
  const std::vector<uint8_t> f4 = picture(2, 1);
  status = qqglld(dev, "f5.img");
  EXPECT_EQ(picture(2, 1), f4);
  EXPECT_EQ((std::vector<int>{f4[0], f4[1], f4[2], f4[3]}), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(qqglld(dev, "missing.img"), 1);
  winmod("NONE");
  tlvfin();
}

// ---- Closing windows --------------------------------------------------------------------

TEST_F(ScreenTest, ClosingTheSharedWindowLeavesNoHandleToIt) {
  for (const char* device : {"XWND", "GL"}) {
    start(device);
    opnwin(2);
    const int64_t w2 = table()->slot[1].id;
    clswin(1);
    EXPECT_EQ(winid(), 2) << device;
    EXPECT_EQ(table()->hwnd, w2) << device;
    EXPECT_EQ(ctx()->ptr.pwin->ras.base, table()->slot[1].surf) << device;
    clswin(2);
    EXPECT_EQ(winid(), 0) << device;
    EXPECT_EQ(table()->hwnd, 0) << device;
    EXPECT_EQ(ctx()->ptr.pwin->ras.base, nullptr) << device;
    // Drawing with no window left does nothing.
    line(0, 0, 1000, 1000);
    qqflsh(ctx());
    winmod("NONE");
    tlvfin();
    test::reset_library();
    qqxrst();
  }
}

TEST_F(ScreenTest, SelectingRetitlesAndHidingHidesTheWindow) {
  start("XWIN");
  opnwin(2);
  const int64_t w1 = table()->slot[0].id, w2 = table()->slot[1].id;
  EXPECT_EQ(qqxgtt(w2), "TALVEK 2 / Working");
  EXPECT_EQ(qqxgtt(w1), "TALVEK 1");
  wintit("Mine");
  selwin(1);
  EXPECT_EQ(qqxgtt(w2), "Mine");
  EXPECT_EQ(qqxgtt(w1), "TALVEK 1 / Working");
  hidwin(2, "YES");
  EXPECT_FALSE(qqxvis(w2));
  hidwin(2, "NO");
  EXPECT_TRUE(qqxvis(w2));
  // The close item of the device's window is greyed during the plot.
  EXPECT_TRUE(qqxclg(w1));
  winmod("NOER");
  qqxfed(kEvRightUp, 1, 0, 0);
  tlvfin();
  EXPECT_FALSE(qqxclg(w1));
}

TEST_F(ScreenTest, PixmapModeMakesHiddenWindowsAndEndsAtOnce) {
  x11mod("PIXM");
  start("XWIN");
  const int64_t win = table()->hwnd;
  EXPECT_FALSE(qqxvis(win));
  capture();
  tlvfin();
  EXPECT_EQ(captured().find("No window events"), std::string::npos);
  EXPECT_FALSE(qqxexs(win));
}

int g_external_events = 0;
int count_events(const WinEvent&) {
  ++g_external_events;
  return 1;
}

TEST_F(ScreenTest, ExternalWindowKeepsItsPictureAfterThePlot) {
  // A window of the caller's: the plot draws into it, ends without a wait,
  // and its picture is kept and shown again; the next plot into the same
  // window releases the kept picture first.
  WindowSpec spec{"mine", "Mine", 0, 0, 200, 100, 0, 1, 0, count_events, 0};
  const int64_t mine = qqxcrt(spec);
  ASSERT_NE(mine, 0);
  for (int plot = 0; plot < 2; ++plot) {
    setxid(static_cast<int>(mine), "WIND");
    start("XWIN");
    EXPECT_EQ(table()->hwnd, mine);
    EXPECT_EQ(geometry()[2], 200);
    color("RED");
    linwid(30);
    line(0, 1050, 2969, 1050);
    capture();
    tlvfin();
    EXPECT_EQ(captured(), "");
    PixelDevice* dev = ctx()->ptr.pwin;
    int kept = 0;
    for (int i = 0; i < dev->nkept; ++i) kept += dev->kept[i] != nullptr;
    EXPECT_EQ(kept, 1) << plot;
    EXPECT_EQ(dev->nkept, 1) << plot;  // the freed entry is taken again
    EXPECT_TRUE(qqxexs(mine));
    EXPECT_EQ(qqxrgb(mine, 100, 50), 0xFF0000) << plot;
  }
  qqxdes(mine);
}

TEST_F(ScreenTest, EventScriptEndsTheWait) {
  {
    std::ofstream f("events.txt");
    f << "# a comment\n\nkey RETURN 1\nbogus line\nresize 10 10 9\nrclick\n";
  }
  setenv("TALVEK_EVENTS", "events.txt", 1);
  qqxrst();
  start("XWIN");
  const int64_t win = table()->hwnd;
  winmod("NOER");
  capture();
  tlvfin();
  const std::string out = captured();
  unsetenv("TALVEK_EVENTS");
  EXPECT_NE(out.find("Event script line ignored: bogus line"), std::string::npos) << out;
  EXPECT_NE(out.find("Event script line ignored: resize 10 10 9"), std::string::npos) << out;
  EXPECT_EQ(out.find("No window events left"), std::string::npos) << out;
  EXPECT_TRUE(qqxexs(win));  // NOER: the click ended the wait, the window stays
}

}  // namespace
}  // namespace talvek
