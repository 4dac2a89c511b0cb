// The window system on a display back end: what reaches the display when
// windows are made, changed, drawn into and destroyed, where embedded
// windows go, how a wait waits for the display's input instead of ending,
// and what the display's input becomes. A recording back end stands in
// for the X display (the X display itself is tested under Xvfb by
// tests/python/test_x_display.py).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/display_backend.h"
#include "platform/window_system.h"

namespace talvek {
namespace {

struct Call {
  std::string what;
  int64_t win;
  int a, b, c, d;
  bool operator==(const Call& o) const {
    return what == o.what && win == o.win && a == o.a && b == o.b && c == o.c && d == o.d;
  }
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.what << "(" << c.win << ": " << c.a << ", " << c.b << ", " << c.c << ", " << c.d << ")";
}

struct Recorder {
  const BackendHost* host = nullptr;
  std::vector<Call> calls;
  int pipe[2] = {-1, -1};
  // What the next pump delivers once the pipe has a byte: win, kind, a, b.
  std::vector<Call> input;
  std::string title;
  int px = 7, py = 9;
};

Recorder* rec = nullptr;

bool r_open(const BackendHost* host, ScreenMetrics* m, std::string*) {
  rec->host = host;
  *m = ScreenMetrics{800, 600, 24, 0, 0, 0};
  return true;
}
void r_create(int64_t win, const WindowSpec& s, int64_t within) {
  rec->calls.push_back({"create", win, s.x, s.y, s.w, s.h});
  if (within) rec->calls.push_back({"within", win, static_cast<int>(within - win), 0, 0, 0});
  if (s.show) rec->calls.push_back({"shown", win, 0, 0, 0, 0});
}
void r_destroy(int64_t win) { rec->calls.push_back({"destroy", win, 0, 0, 0, 0}); }
void r_title(int64_t win, const char* t) {
  rec->title = t;
  rec->calls.push_back({"title", win, 0, 0, 0, 0});
}
void r_show(int64_t win, int on) { rec->calls.push_back({"show", win, on, 0, 0, 0}); }
void r_place(int64_t win, int x, int y, int w, int h) { rec->calls.push_back({"place", win, x, y, w, h}); }
void r_present(int64_t win, int x, int y, int w, int h) { rec->calls.push_back({"present", win, x, y, w, h}); }
void r_palette(const uint8_t (*)[3]) { rec->calls.push_back({"palette", 0, 0, 0, 0, 0}); }
void r_icon(const char*, const uint8_t*, int w, int h) { rec->calls.push_back({"icon", 0, w, h, 0, 0}); }
void r_warp(int64_t win, int x, int y) { rec->calls.push_back({"warp", win, x, y, 0, 0}); }
bool r_pointer(int64_t, int* x, int* y) {
  *x = rec->px;
  *y = rec->py;
  return true;
}
void r_shape(int k) { rec->calls.push_back({"shape", 0, k, 0, 0, 0}); }
void r_raise(int64_t) {}
void r_pump() {
  char byte;
  if (rec->pipe[0] < 0) return;
  // Input arrives when the pipe has a byte.
  if (::read(rec->pipe[0], &byte, 1) != 1) return;
  for (const Call& c : rec->input) rec->host->emit(c.win, c.a, c.b, c.c);
  rec->input.clear();
}
int r_fd() { return rec->pipe[0]; }
void r_flush() {}

const DisplayBackend kRecorder{"recorder", r_open, r_create, r_destroy, r_title, r_show, r_place, r_present,
                               r_palette, r_icon, r_warp, r_pointer, r_shape, r_raise, r_pump, r_fd, r_flush};

class DisplayBackendTest : public ::testing::Test {
 protected:
  Recorder r;
  void SetUp() override {
    qqxrst();
    rec = &r;
    ASSERT_EQ(::pipe(r.pipe), 0);
    // Reads never block: an empty pipe is no input.
    ASSERT_EQ(::fcntl(r.pipe[0], F_SETFL, O_NONBLOCK), 0);
    qqxtbe(&kRecorder, ScreenMetrics{});
  }
  void TearDown() override {
    qqxtbe(nullptr, ScreenMetrics{});
    qqxrst();
    ::close(r.pipe[0]);
    ::close(r.pipe[1]);
    rec = nullptr;
  }
  static int64_t make(int x, int y, int w, int h, int64_t within = 0, uint8_t show = 1) {
    WindowSpec spec{"test", "A window", x, y, w, h, 1, show, 0, nullptr, within};
    return qqxcrt(spec);
  }
  std::vector<Call> calls_of(const std::string& what) {
    std::vector<Call> out;
    for (const Call& c : r.calls)
      if (c.what == what) out.push_back(c);
    return out;
  }
};

TEST_F(DisplayBackendTest, TheDisplayGivesItsMetricsAndName) {
  const ScreenMetrics m = qqxmtg();
  EXPECT_EQ(m.width, 800);
  EXPECT_EQ(m.height, 600);
  EXPECT_TRUE(qqxrdy());
  EXPECT_STREQ(qqxdnm(), "recorder");
}

TEST_F(DisplayBackendTest, WindowsAndTheirChangesReachTheDisplay) {
  const int64_t w = make(10, 20, 40, 30);
  EXPECT_EQ(r.calls.at(0), (Call{"create", w, 10, 20, 40, 30}));
  EXPECT_EQ(r.calls.at(1), (Call{"shown", w, 0, 0, 0, 0}));
  qqxtit(w, "Titled \xC3\xA9");
  EXPECT_EQ(r.title, "Titled \xC3\xA9");
  qqxshw(w, 0);
  EXPECT_EQ(r.calls.back(), (Call{"show", w, 0, 0, 0, 0}));
  // A surface copied into the front buffer is shown where it landed.
  std::vector<uint8_t> surface(20 * 10 * 4, 200);
  qqxput(w, surface.data(), 20 * 4, 20, 10, 0, 0);
  EXPECT_EQ(r.calls.back(), (Call{"present", w, 0, 0, 20, 10}));
  EXPECT_EQ(qqxrgb(w, 19, 9), 200 << 16 | 200 << 8 | 200);
  // Inverted pixels: only their bounding box.
  const int xs[] = {5, 12, -3}, ys[] = {7, 4, 2};
  qqxinv(w, xs, ys, 3);
  EXPECT_EQ(r.calls.back(), (Call{"present", w, 5, 4, 8, 4}));
  qqxmov(w, 1, 2, 50, 60);
  EXPECT_EQ(r.calls.back(), (Call{"place", w, 1, 2, 50, 60}));
  qqxcsh(1);
  EXPECT_EQ(r.calls.back(), (Call{"shape", 0, 1, 0, 0, 0}));
  qqxcps(w, 3, 4);
  EXPECT_EQ(r.calls.back(), (Call{"warp", w, 3, 4, 0, 0}));
  int x = 0, y = 0;
  ASSERT_TRUE(qqxcpg(w, &x, &y));
  EXPECT_EQ(x, 7);  // the display's pointer
  EXPECT_EQ(y, 9);
  const uint8_t grey[3] = {1, 2, 3};
  qqxpal(10, 1, grey);
  EXPECT_EQ(r.calls.back().what, "palette");
  qqxdes(w);
  EXPECT_EQ(r.calls.back(), (Call{"destroy", w, 0, 0, 0, 0}));
}

TEST_F(DisplayBackendTest, EmbeddedWindowsLieBelowTheBandAndMoveWithTheirWindow) {
  const int64_t frame = make(100, 50, 300, 200);
  const int64_t inner = make(130, 90, 60, 40, frame);
  EXPECT_EQ(calls_of("create").back(), (Call{"create", inner, 30, 40, 60, 40}));
  // A menu bar of 20 rows pushes what lies inside down.
  qqxbnd(frame, 20);
  EXPECT_EQ(r.calls.back(), (Call{"place", inner, 30, 60, 60, 40}));
  // The window moves: what lies inside keeps its place in it.
  qqxmov(frame, 0, 0, 300, 220);
  qqxmov(inner, 30, 40, 60, 40);
  EXPECT_EQ(r.calls.back(), (Call{"place", inner, 30, 60, 60, 40}));
}

TEST_F(DisplayBackendTest, AWaitWaitsForTheDisplaysInput) {
  const int64_t w = make(0, 0, 40, 30);
  r.input = {{"", w, kEvRightUp, 11, 12, 0}};
  std::thread later([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const char byte = 1;
    ASSERT_EQ(::write(r.pipe[1], &byte, 1), 1);
  });
  std::vector<std::string> said;
  static std::vector<std::string>* lines;
  lines = &said;
  WinEvent ev{};
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(qqxget(&ev, [](const char* l) { lines->push_back(l); }), 1);
  later.join();
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
  EXPECT_EQ(ev.win, w);
  EXPECT_EQ(ev.kind, kEvRightUp);
  EXPECT_EQ(ev.a, 11);
  EXPECT_TRUE(said.empty());
  // Without a shown window nothing can come: the wait ends as headless.
  qqxshw(w, 0);
  ASSERT_EQ(qqxget(&ev, [](const char* l) { lines->push_back(l); }), 1);
  EXPECT_EQ(ev.kind, kEvClose);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "No window events left: the wait ends as if the window were closed");
}

TEST_F(DisplayBackendTest, TheCloseBoxIsRefusedWhileGreyed) {
  const int64_t w = make(0, 0, 40, 30);
  qqxcle(w, 0);
  r.input = {{"", w, kEvClose, 0, 0, 0}, {"", w, kEvPaint, 0, 0, 0}, {"", w, kEvPaint, 0, 0, 0}};
  const char byte = 1;
  ASSERT_EQ(::write(r.pipe[1], &byte, 1), 1);
  WinEvent ev{};
  ASSERT_EQ(qqxpek(&ev), 1);
  EXPECT_EQ(ev.kind, kEvPaint);  // the close went nowhere; paints come once
  EXPECT_EQ(qqxpek(&ev), 0);
  qqxcle(w, 1);
  r.input = {{"", w, kEvClose, 0, 0, 0}};
  ASSERT_EQ(::write(r.pipe[1], &byte, 1), 1);
  ASSERT_EQ(qqxpek(&ev), 1);
  EXPECT_EQ(ev.kind, kEvClose);
}

TEST_F(DisplayBackendTest, AResizeByTheUserResizesTheFrontBuffer) {
  const int64_t w = make(0, 0, 40, 30);
  r.input = {{"", w, kEvSize, 50, 35, 0}, {"", w, kEvExitSize, 0, 0, 0}};
  const char byte = 1;
  ASSERT_EQ(::write(r.pipe[1], &byte, 1), 1);
  WinEvent ev{};
  ASSERT_EQ(qqxpek(&ev), 1);
  EXPECT_EQ(ev.kind, kEvSize);
  int x, y, cw, ch;
  ASSERT_TRUE(qqxgeo(w, &x, &y, &cw, &ch));
  EXPECT_EQ(cw, 50);
  EXPECT_EQ(ch, 35);
  EXPECT_EQ(qqxrgb(w, 49, 34), 0);
  ASSERT_EQ(qqxpek(&ev), 1);
  EXPECT_EQ(ev.kind, kEvExitSize);
}

TEST_F(DisplayBackendTest, DelaysPassOnTheDisplay) {
  const auto t0 = std::chrono::steady_clock::now();
  const int64_t before = qqxclk();
  qqxslp(120);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(110));
  EXPECT_EQ(qqxclk() - before, 120);
}

}  // namespace
}  // namespace talvek
