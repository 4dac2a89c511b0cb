// Cursor input on the headless window system: scripted clicks, drags and
// keys through every cursor routine, the counts and overflow status, the
// clamping of band ends and of the csrpos target, the units, the key
// register, rubber bands that leave the front buffer as the backing
// surface shows it, devices without cursor input, and input that ends
// when no event is left.
#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/core.h"
#include "pixels/pixel_device.h"
#include "platform/window_system.h"
#include "screen/windows.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

class CursorTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    qqxrst();
    LibraryTest::SetUp();
  }
  void TearDown() override {
    qqxhok(nullptr);
    unsetenv("TALVEK_EVENTS");
    LibraryTest::TearDown();
    qqxrst();
  }
  PlotContext* ctx() { return qqgctx(); }
  WindowTable* table() { return ctx()->ptr.pwin->wintab; }
  int64_t win() { return table()->hwnd; }
  // A plot on a 400 x 300 screen window with something drawn on it, so
  // that an inverted band shows on every pixel it touches.
  void start() {
    winsiz(400, 300);
    metafl("XWIN");
    tlvini();
    errmod("PROT", "OFF");
    winmod("NONE");
    qqwrec(ctx(), 0, 0, 200, 300, 3);
    sendbf();
  }
  // What the window shows now.
  std::vector<int32_t> front() {
    const WindowSlot& s = table()->slot[table()->cur];
    std::vector<int32_t> px;
    for (int y = 0; y < s.clh; ++y)
      for (int x = 0; x < s.clw; ++x) px.push_back(qqxrgb(win(), x, y));
    return px;
  }
  // The user's events go into an event script, which only a waiting loop
  // reads: events fed to the queue before a routine would be dispatched by
  // its screen update, as clicks that came before the call.
  void line(const std::string& text) { lines_ += text + "\n"; }
  void press(int x, int y) { line("press " + std::to_string(x) + " " + std::to_string(y)); }
  void release(int x, int y) { line("release " + std::to_string(x) + " " + std::to_string(y)); }
  void move(int x, int y) { line("move " + std::to_string(x) + " " + std::to_string(y)); }
  void click(int x, int y) { line("click " + std::to_string(x) + " " + std::to_string(y)); }
  void right() { line("rclick"); }
  // Writes the script; it is read at the first wait of the test.
  void play() {
    const std::string path = (dir_ / "events.txt").string();
    FILE* fp = std::fopen(path.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs(lines_.c_str(), fp);
    std::fclose(fp);
    setenv("TALVEK_EVENTS", path.c_str(), 1);
  }
  std::string lines_;
};

// Pixels that differ from the picture before the routine, counted each
// time the window system hands out an event (the band is drawn on the
// front buffer between the events).
std::vector<int32_t>* g_before = nullptr;
int64_t g_win = 0;
int g_most_changed = 0;
void count_band(const WinEvent&) {
  int changed = 0;
  int k = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) changed += qqxrgb(g_win, x, y) != (*g_before)[k++];
  g_most_changed = std::max(g_most_changed, changed);
}

TEST_F(CursorTest, PointsStopAtTheRightButtonAndReportOverflow) {
  start();
  csruni("PIXE");
  for (int i = 0; i < 5; ++i) click(10 + i, 20 + 2 * i);
  right();
  int x[5] = {-1, -1, -1, -1, -1}, y[5] = {-1, -1, -1, -1, -1}, n = -1, status = -1;
  play();
  csrpts(x, y, 3, &n, &status);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(status, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(x[i], 10 + i);
    EXPECT_EQ(y[i], 20 + 2 * i);
  }
  EXPECT_EQ(x[3], -1) << "nothing past nmax is written";
  tlvfin();
}

TEST_F(CursorTest, PointsInPlotUnits) {
  start();
  const double s = ctx()->core.xscale;
  click(100, 50);
  click(399, 299);
  right();
  int x[2], y[2], n = 0, status = -1;
  play();
  csrpts(x, y, 2, &n, &status);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x[0], static_cast<int>(100 / s + 0.5));
  EXPECT_EQ(y[0], static_cast<int>(50 / s + 0.5));
  EXPECT_EQ(x[1], static_cast<int>(399 / s + 0.5));
  EXPECT_EQ(y[1], static_cast<int>(299 / s + 0.5));
  tlvfin();
}

TEST_F(CursorTest, MovementFromThePressToTheRelease) {
  start();
  csruni("PIXE");
  move(1, 1);  // before the press: dropped by it
  move(2, 2);
  press(10, 10);
  move(12, 11);
  move(15, 13);
  release(15, 13);
  click(90, 90);  // after the end: left for later
  int x[8], y[8], n = 0, status = -1;
  play();
  csrmov(x, y, 8, &n, &status);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<int>(x, x + 3), (std::vector<int>{10, 12, 15}));
  EXPECT_EQ(std::vector<int>(y, y + 3), (std::vector<int>{10, 11, 13}));
  // The click after the release belongs to the next input.
  int px = -1, py = -1;
  csrpt1(&px, &py);
  EXPECT_EQ(px, 90);
  EXPECT_EQ(py, 90);
  tlvfin();
}

TEST_F(CursorTest, OnePointAtTheLeftClick) {
  start();
  csruni("PIXE");
  right();  // ignored by csrpt1
  move(5, 5);
  click(33, 44);
  int x = -1, y = -1;
  play();
  csrpt1(&x, &y);
  EXPECT_EQ(x, 33);
  EXPECT_EQ(y, 44);
  tlvfin();
}

TEST_F(CursorTest, RectangleBandClampedToThePictureAndErased) {
  start();
  csruni("PIXE");
  const WindowSlot& s = table()->slot[table()->cur];
  ASSERT_EQ(s.pw, 400);
  ASSERT_EQ(s.ph, 300);
  std::vector<int32_t> before = front();
  press(100, 100);
  move(150, 120);
  move(380, 200);
  move(450, 210);  // beyond the right edge: x keeps 380, y follows
  release(470, 220);
  g_before = &before;
  g_win = win();
  g_most_changed = 0;
  play();
  qqxhok(count_band);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  csrrec(&x1, &y1, &x2, &y2);
  qqxhok(nullptr);
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(y1, 100);
  EXPECT_EQ(x2, 380);
  EXPECT_EQ(y2, 220);
  // The band was on the screen while the drag ran, and is gone after it.
  EXPECT_GT(g_most_changed, 2 * (380 - 101) - 4);
  EXPECT_EQ(front(), before);
  tlvfin();
}

TEST_F(CursorTest, LineBandFromPressToRelease) {
  start();
  csruni("PIXE");
  std::vector<int32_t> before = front();
  press(20, 30);
  move(60, 70);
  release(61, 72);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  play();
  csrlin(&x1, &y1, &x2, &y2);
  EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{20, 30, 61, 72}));
  EXPECT_EQ(front(), before);
  tlvfin();
}

TEST_F(CursorTest, PolygonLeavesNoEdgesBehind) {
  start();
  csruni("PIXE");
  std::vector<int32_t> before = front();
  press(50, 50);
  move(120, 60);
  release(120, 60);
  move(130, 150);
  press(140, 160);  // the edge ends where the button goes down
  release(140, 160);
  move(60, 140);
  int mid_changed = 0;
  {
    // The edges are on the screen before the right button.
    g_before = &before;
    g_win = win();
    g_most_changed = 0;
    qqxhok(count_band);
  }
  right();
  int x[8], y[8], n = 0, status = -1;
  play();
  csrpol(x, y, 8, &n, &status);
  qqxhok(nullptr);
  mid_changed = g_most_changed;
  ASSERT_EQ(n, 3);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::vector<int>(x, x + 3), (std::vector<int>{50, 120, 140}));
  EXPECT_EQ(std::vector<int>(y, y + 3), (std::vector<int>{50, 60, 160}));
  EXPECT_GT(mid_changed, 100);
  EXPECT_EQ(front(), before);
  tlvfin();
}

TEST_F(CursorTest, PositionModes) {
  start();
  const double s = ctx()->core.xscale;
  // SET moves the pointer and returns at once; the coordinates stay.
  csrmod("SET", "POS");
  int x = 1001, y = 777;
  EXPECT_EQ(csrpos(&x, &y), 0);
  EXPECT_EQ(x, 1001);
  EXPECT_EQ(y, 777);
  int px = -1, py = -1;
  ASSERT_TRUE(qqxcpg(win(), &px, &py));
  EXPECT_EQ(px, static_cast<int>(1001 * s + 0.5));
  EXPECT_EQ(py, static_cast<int>(777 * s + 0.5));
  // STAN: a wait without movement gives the caller's values exactly,
  // although 1001 does not survive a round trip through pixels.
  ASSERT_NE(static_cast<int>(static_cast<int>(1001 * s + 0.5) / s + 0.5), 1001);
  line("key q");
  line("key LEFT");
  move(17, 18);
  press(17, 18);
  play();
  csrmod("STAN", "POS");
  x = 1001;
  y = 777;
  EXPECT_EQ(csrpos(&x, &y), 'q');
  EXPECT_EQ(x, 1001);
  EXPECT_EQ(y, 777);
  // A target outside the clip rectangle puts the pointer on its edge.
  csruni("PIXE");
  x = 5000;
  y = -40;
  EXPECT_EQ(csrpos(&x, &y), 1);
  EXPECT_EQ(x, 399);
  EXPECT_EQ(y, 0);
  // A wait ended by a click after a movement reports where the pointer is.
  x = 5;
  y = 5;
  EXPECT_EQ(csrpos(&x, &y), 5);
  EXPECT_EQ(x, 17);
  EXPECT_EQ(y, 18);
  // GET reads the pointer and the last key without waiting.
  csrmod("GET", "POS");
  x = y = 0;
  EXPECT_EQ(csrpos(&x, &y), 5);
  EXPECT_EQ(x, 17);
  EXPECT_EQ(csrpos(&x, &y), 0) << "each key is read once";
  tlvfin();
}

TEST_F(CursorTest, KeyIsReadOnceAndButtonsReadAsNone) {
  start();
  // A character typed while no input runs is kept for csrkey.
  qqxfed(kEvChar, 0, 'k', 0);
  qqxfed(kEvMouseMove, 0, 3, 3);
  sendbf();
  EXPECT_EQ(csrkey(), 'k');
  EXPECT_EQ(csrkey(), 0);
  qqxfed(kEvLeftDown, 0, 5, 5);
  qqxfed(kEvLeftUp, 0, 5, 5);
  sendbf();
  EXPECT_EQ(table()->key, 5);
  EXPECT_EQ(csrkey(), 0);
  tlvfin();
}

TEST_F(CursorTest, NoEventLeftEndsTheInput) {
  start();
  capture();
  int x[3] = {7, 7, 7}, y[3] = {7, 7, 7}, n = -1, status = -1;
  csrpts(x, y, 3, &n, &status);
  int a = 9, b = 9, c = 9, d = 9;
  csrrec(&a, &b, &c, &d);
  csrpt1(&a, &b);
  const std::string out = captured();
  EXPECT_EQ(n, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x[0], 7);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{9, 9, 9, 9}));
  EXPECT_NE(out.find("No window events left: the input ends"), std::string::npos) << out;
  EXPECT_TRUE(table()->slot[table()->cur].open) << "the window stays open";
  tlvfin();
}

TEST_F(CursorTest, CursorShapesDuringAndAfterInput) {
  start();
  setcsr("VARR");
  EXPECT_EQ(qqxcsq(), 3);
  EXPECT_EQ(table()->cshape, 3);
  csrtyp("CROS");
  int shape_during = 0;
  static int* seen;
  seen = &shape_during;
  qqxhok([](const WinEvent& ev) {
    if (ev.kind == kEvLeftUp) *seen = qqxcsq();
  });
  press(1, 1);
  move(4, 4);
  release(4, 4);
  int a, b, c, d;
  play();
  csrlin(&a, &b, &c, &d);
  qqxhok(nullptr);
  EXPECT_EQ(shape_during, 1);
  EXPECT_EQ(qqxcsq(), 3) << "the window's own cursor comes back";
  tlvfin();
}

TEST_F(CursorTest, OtherDevicesTakeNoInput) {
  for (const char* device : {"PDF", "PNG"}) {
    metafl(device);
    tlvini();
    errmod("PROT", "OFF");
    capture();
    int x[2] = {4, 4}, y[2] = {4, 4}, n = 4, status = 4;
    int a = 4, b = 4, c = 4, d = 4;
    EXPECT_EQ(csrpos(&a, &b), -1);
    EXPECT_EQ(csrkey(), -1);
    csrpt1(&a, &b);
    csrpts(x, y, 2, &n, &status);
    csrmov(x, y, 2, &n, &status);
    csrpol(x, y, 2, &n, &status);
    csrlin(&a, &b, &c, &d);
    csrrec(&a, &b, &c, &d);
    setcsr("CROS");
    const std::string out = captured();
    EXPECT_EQ((std::vector<int>{a, b, c, d, n, status, x[0], y[1]}), (std::vector<int>(8, 4))) << device;
    size_t count = 0;
    for (size_t p = out.find("Bad output device"); p != std::string::npos; p = out.find("Bad output device", p + 1))
      ++count;
    EXPECT_EQ(count, 8u) << out;
    EXPECT_NE(out.find("csrrec"), std::string::npos) << out;
    tlvfin();
  }
}

TEST_F(CursorTest, OptionErrors) {
  metafl("XWIN");
  tlvini();
  errmod("PROT", "OFF");
  winmod("NONE");
  capture();
  csrmod("READ", "KEY");
  csruni("INCH");
  csrtyp("HAND");
  const std::string out = captured();
  EXPECT_EQ(ctx()->screen.ncsrmd, 0);
  EXPECT_EQ(ctx()->screen.ncsrun, 0);
  EXPECT_EQ(ctx()->screen.ncsrtp, 1);
  EXPECT_NE(out.find("KEY"), std::string::npos) << out;
  csrmod("read", "position");
  csruni("pixels");
  csrtyp("none");
  EXPECT_EQ(ctx()->screen.ncsrmd, 2);
  EXPECT_EQ(ctx()->screen.ncsrun, 1);
  EXPECT_EQ(ctx()->screen.ncsrtp, 0);
  tlvfin();
}

TEST_F(CursorTest, EventScriptLinesOfTheMouse) {
  const std::string path = (dir_ / "events.txt").string();
  {
    FILE* fp = std::fopen(path.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("click 11 12\nclick 21 22 1\nmove 30 31\nrclick\n", fp);
    std::fclose(fp);
  }
  setenv("TALVEK_EVENTS", path.c_str(), 1);
  start();
  csruni("PIXE");
  int x[4], y[4], n = 0, status = 0;
  csrpts(x, y, 4, &n, &status);
  unsetenv("TALVEK_EVENTS");
  ASSERT_EQ(n, 2);
  EXPECT_EQ((std::vector<int>{x[0], y[0], x[1], y[1]}), (std::vector<int>{11, 12, 21, 22}));
  int px = 0, py = 0;
  ASSERT_TRUE(qqxcpg(win(), &px, &py));
  EXPECT_EQ(px, 30);
  EXPECT_EQ(py, 31);
  tlvfin();
}

}  // namespace
}  // namespace talvek
