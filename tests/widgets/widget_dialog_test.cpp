// Dialog widgets on the headless controls: where the layout rule puts
// widgets, the table and its growth, nesting, the keyword parser and the
// text conversions, the callbacks and values that scripted user actions
// give, the closing rules (the process-ending ones in child processes),
// and a painted dialog saved as PNG and read back by Pillow.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/core.h"
#include "core/memory.h"
#include "platform/window_system.h"
#include "support/pillow.h"
#include "support/test_support.h"
#include "talvek.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"

namespace talvek {
namespace {

std::vector<std::string> calls;  // what the callbacks saw, in order

void on_cbk(int id) { calls.push_back("cbk " + std::to_string(id) + " value " + std::to_string(gwgbut(id))); }
void on_cb(int id, void*) { calls.push_back("cb " + std::to_string(id)); }
void on_cb2(int id, int a, int b) { calls.push_back("cb2 " + std::to_string(id) + " " + std::to_string(a) + " " + std::to_string(b)); }
void on_cb3(int id, int d) { calls.push_back("cb3 " + std::to_string(id) + " " + std::to_string(d)); }
void on_text(int id) {
  char text[257] = "";
  gwgtxt(id, text);
  calls.push_back(std::string("text ") + text);
}
void on_scale(int id) { calls.push_back("scale " + std::to_string(gwgscl(id))); }

class WidgetTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    qqxrst();
    qqxwrs();
    calls.clear();
    LibraryTest::SetUp();
  }
  void TearDown() override {
    LibraryTest::TearDown();
    qqxwrs();
    qqxrst();
  }
  WidgetState* ws() { return qqgctx()->ptr.pwgst; }
  // Place and size of a widget's control.
  std::vector<int> rect(int id) {
    int x = -1, y = -1, w = -1, h = -1;
    qqxwrc(ws()->windows[id - 1], &x, &y, &w, &h);
    return {x, y, w, h};
  }
  bool logged(const std::string& line) { return qqxwtr().find(line) != std::string::npos; }
};

// The metrics behind the numbers below: line height 16, character width 7,
// default width 20 characters (140), gaps 4 characters (28) and half a line
// (8), margins of the main widget 14 and 8.
TEST_F(WidgetTest, VerticalLayoutStacksFullWidthChildren) {
  const int main = wgini("VERT");
  ASSERT_EQ(main, 1);
  struct Row {
    int id;
    std::vector<int> want;
  };
  const Row rows[] = {
      {wglab(main, "Name"), {14, 8, 140, 16}},
      {wgtxt(main, "abc"), {14, 32, 140, 24}},
      {wgbut(main, "Check", 1), {14, 64, 140, 16}},
      {wgpbut(main, "Push"), {14, 88, 140, 24}},
      {wgcmd(main, "Run", "true"), {14, 120, 140, 24}},
  };
  int expected_id = 2;
  for (const Row& r : rows) {
    EXPECT_EQ(r.id, expected_id++);
    EXPECT_EQ(rect(r.id), r.want) << "widget " << r.id;
  }
  // The main widget grew by every child and the extent covers them.
  EXPECT_EQ(ws()->entries[0].data.layout[3], 16 + 5 * 8 + 16 + 24 + 16 + 24 + 24);
  EXPECT_EQ(ws()->extw, 154);
  EXPECT_EQ(ws()->exth, 144);
  reawgt();
  int x, y, w, h;
  ASSERT_TRUE(qqxwrc(ws()->hwnd, &x, &y, &w, &h));
  EXPECT_EQ(w, 154 + 14);
  EXPECT_EQ(h, 144 + 8);
  EXPECT_TRUE(qqxwvs(ws()->hwnd));
}

TEST_F(WidgetTest, HorizontalLayoutAndBases) {
  const int main = wgini("HORI");
  const int a = wglab(main, "A");
  const int b = wglab(main, "B");
  EXPECT_EQ(rect(a), (std::vector<int>{14, 8, 140, 16}));
  EXPECT_EQ(rect(b), (std::vector<int>{14 + 168, 8, 140, 16}));
  // A vertical base in the row: its children stack; the next widget of the
  // row goes past the base's width.
  const int base = wgbas(main, "VERT");
  ASSERT_EQ(base, 4);
  EXPECT_EQ(std::vector<int>(ws()->entries[3].data.layout, ws()->entries[3].data.layout + 6),
            (std::vector<int>{350, 8, 140, 0, 350, 8}));
  const int c = wglab(base, "C");
  const int d = wglab(base, "D");
  EXPECT_EQ(rect(c), (std::vector<int>{350, 8, 140, 16}));
  EXPECT_EQ(rect(d), (std::vector<int>{350, 32, 140, 16}));
  const int e = wglab(main, "E");
  EXPECT_EQ(rect(e)[0], 350 + 140);
}

TEST_F(WidgetTest, FormParentTakesGivenPlaces) {
  const int main = wgini("FORM");
  ws()->posx = 30;
  ws()->posy = 40;
  ws()->sizew = 100;
  ws()->sizeh = 20;
  const int a = wglab(main, "A");
  EXPECT_EQ(rect(a), (std::vector<int>{30, 40, 100, 20}));
  // The parent grows to hold it.
  EXPECT_EQ(ws()->entries[0].data.layout[2], std::max(140, 28 + 100 + 30));
  EXPECT_EQ(ws()->entries[0].data.layout[3], 8 + 20 + 40);
}

TEST_F(WidgetTest, CreatorsThatAddSeveralEntries) {
  const int main = wgini("VERT");
  // A blank scale label still takes its identifier.
  const int s = wgscl(main, " ", 0.0, 10.0, 10.0, 1);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(ws()->entries[1].type, kWgLabel);
  EXPECT_EQ(ws()->entries[2].type, kWgHScale);
  EXPECT_EQ(ws()->entries[3].type, kWgLabel);
  EXPECT_EQ(ws()->windows[1], 0);
  EXPECT_EQ(qqxwgx(ws()->windows[3]), u"10.0");
  EXPECT_EQ(wgscl(main, "x", 0.0, 1.0, 1.5, 1), -1);
  EXPECT_TRUE(logged("box [wgscl] >>>> Value out of range!"));
  // A vertical progress bar: its label, then the bar.
  ws()->pbarori = 1;
  const int bar = wgpbar(main, 0.0, 100.0, 10.0);
  EXPECT_EQ(bar, 6);
  EXPECT_EQ(ws()->entries[4].type, kWgLabel);
  EXPECT_EQ(ws()->entries[5].type, kWgProgress);
  EXPECT_EQ(wgpbar(main, 5.0, 1.0, 0.0), -1);
  // A separator in a pull-down menu takes an identifier but has no size.
  const int pop = wgpop(main, "Extra");
  const int sep = wgsep(pop);
  EXPECT_EQ(sep, pop + 1);
  EXPECT_EQ(ws()->entries[sep - 1].type, kWgMenuSeparator);
  EXPECT_EQ(ws()->entries[sep - 1].width, 0);
  // A file widget without field keeps the name but has no window.
  ws()->filfield = 0;
  const int f = wgfil(main, "Open", "data.txt", "*.txt");
  EXPECT_EQ(ws()->entries[f - 1].type, kWgFileField);
  EXPECT_EQ(ws()->windows[f - 1], 0);
  EXPECT_EQ(std::u16string(ws()->entries[f - 1].data.text), u"data.txt");
  // A check button with another state than 0 or 1 starts unchecked.
  EXPECT_EQ(gwgbut(wgbut(main, "c", 7)), 0);
}

TEST_F(WidgetTest, ImageCreatorsRefuseBadSizes) {
  const int main = wgini("VERT");
  const unsigned char rgb[12] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
  EXPECT_EQ(wgimg(main, "", rgb, 0, 2), -1);
  EXPECT_TRUE(logged("box [wgimg] >>>> Cannot create bitmap!"));
  EXPECT_EQ(wgpimg(main, "p", nullptr, 2, 2), -1);
  EXPECT_EQ(ws()->count, 1);
  EXPECT_EQ(wgimg(main, "", rgb, 2, 2), 2);
  EXPECT_EQ(rect(2)[3], 2);
}

TEST_F(WidgetTest, TableGrowsInBlocksAndStartsAgainAfterADialog) {
  const int main = wgini("VERT");
  int last = 0;
  for (int k = 0; k < 150; ++k) last = wglab(main, "x");
  EXPECT_EQ(last, 151);
  EXPECT_EQ(ws()->capacity, 200);
  EXPECT_EQ(ws()->entries[150].type, kWgLabel);
  wgfin();  // no events: ends as if closed with OK
  EXPECT_EQ(ws()->ended, 1);
  EXPECT_EQ(wgini("VERT"), 1);
  EXPECT_EQ(ws()->count, 1);
}

TEST_F(WidgetTest, TooManyWidgetsWhenTheTableCannotGrow) {
  const int main = wgini("VERT");
  for (int k = 0; k < 99; ++k) wglab(main, "x");
  qqafst(2);  // the allocation after the label's text fails: the table's
  EXPECT_EQ(wglab(main, "x"), -1);
  qqafst(0);
  EXPECT_TRUE(logged("box [wglab] >>>> Too many widgets!"));
  EXPECT_EQ(ws()->count, 100);
  EXPECT_EQ(ws()->capacity, 100);
}

TEST_F(WidgetTest, LayoutKeywords) {
  const struct {
    const char* key;
    int result;
    int layout;
  } cases[] = {{"vert", 1, 1}, {"Vertical", 1, 1}, {"HORI", 1, 0}, {"form", 1, 2}, {"VE", -1, -1}};
  for (const auto& c : cases) {
    qqxwrs();
    const int id = wgini(c.key);
    EXPECT_EQ(id, c.result) << c.key;
    if (id > 0) {
      EXPECT_EQ(ws()->entries[0].layout, c.layout) << c.key;
      wgfin();
    } else {
      EXPECT_TRUE(logged("box [wgini] >>>> Not allowed parameter VE!"));
    }
  }
  EXPECT_EQ(gwggui(), 3);
}

TEST_F(WidgetTest, ChecksOutsideADialog) {
  EXPECT_EQ(wglab(1, "x"), -1);
  EXPECT_TRUE(logged("box [wglab] >>>> No call between wgini and wgfin!"));
  EXPECT_EQ(gwgbut(1), -1);
  EXPECT_TRUE(logged("box [gwgbut] >>>> No call to wgini before!"));
  wgfin();
  EXPECT_TRUE(logged("box [wgfin] >>>> No call to wgini before!"));
  const int main = wgini("VERT");
  const int lab = wglab(main, "x");
  EXPECT_EQ(wglab(lab, "y"), -1);
  EXPECT_TRUE(logged("box [wglab] >>>> Not allowed parent ID!"));
  swgcbk(main, on_cbk);
  EXPECT_TRUE(logged("box [swgcbk] >>>> Callbacks cannot be defined for parent widgets!"));
  swgcb3(lab, on_cb3);
  EXPECT_TRUE(logged("box [swgcb3] >>>> Widget is not a DRAW widget!"));
}

// ---- Text conversion -----------------------------------------------------------

TEST_F(WidgetTest, TextConversionByEncoding) {
  wgini("VERT");
  const struct {
    int coding;
    const char* in;
    std::u16string want;
  } cases[] = {
      {0, "caf\xE9", u"caf\u00E9"},
      {1, "caf\xC3\xA9", u"caf\u00E9"},
      {1, "\xE2\x82\xAC", u"\u20AC"},
      // A character beyond the first 65536 stays whole, as a surrogate pair.
      {1, "\xF0\x9F\x98\x80", u"\U0001F600"},
      {2, "\xC0\x98\xFF", u"\u0410\u0098\u044F"},
      {3, "\xAE\xD2\xFF\xE1\xA4", u"   \u03B1\u20AC"},
  };
  for (const auto& c : cases) {
    char16_t* out = qqwgsw(ws(), c.in, c.coding);
    ASSERT_NE(out, nullptr) << c.in;
    EXPECT_EQ(std::u16string(out), c.want) << c.coding << " " << c.in;
    // And back.
    char* back = qqwgsa(ws(), out, c.coding);
    if (c.coding != 3) {
      EXPECT_STREQ(back, c.in) << c.coding;
    }
    qqfree(back);
    qqfree(out);
  }
  for (const char* bad : {"ab\xC3", "\xFF", "\x80", "\xE2\x82x"}) {
    EXPECT_EQ(qqwgsw(ws(), bad, 1), nullptr);
  }
  EXPECT_TRUE(logged(">>>> Syntax error in UTF string!"));
  // A creator whose text does not convert does nothing.
  ws()->coding = 1;
  EXPECT_EQ(wglab(1, "x\xFF"), -1);
  EXPECT_EQ(ws()->count, 1);
}

// ---- Events, callbacks and values -------------------------------------------------

TEST_F(WidgetTest, CheckButtonClickStoresThenCallsInOrder) {
  const int main = wgini("VERT");
  const int b = wgbut(main, "Check", 0);
  swgcbk(b, on_cbk);
  swgcb(b, on_cb, nullptr);
  ws()->entries[b - 1].cb2 = on_cb2;
  const int ok = wgok(main);
  qqxwua(kUaClick, b, 0);
  qqxwua(kUaClick, b, 0);
  qqxwua(kUaClick, ok, 0);
  wgfin();
  EXPECT_EQ(calls, (std::vector<std::string>{"cbk 2 value 1", "cb 2", "cb2 2 0 0", "cbk 2 value 0", "cb 2",
                                             "cb2 2 0 0"}));
  EXPECT_EQ(gwgbut(b), 0);
  EXPECT_EQ(ws()->okhit, 1);
  EXPECT_TRUE(logged("event click 2\ncallback cbk 2\ncallback cb 2\ncallback cb2 2 0 0\n"));
}

TEST_F(WidgetTest, TypingFiresPerChangeAndMasksReject) {
  const int main = wgini("VERT");
  ws()->txtcall = kTxtChange;
  ws()->verify = 1;  // INTE
  const int t = wgtxt(main, "1");
  swgcbk(t, on_text);
  qqxwtx(t, "2a3");
  qqxwua(kUaKey, t, kWkReturn);  // Enter: no callback with CHAN
  wgfin();
  EXPECT_EQ(calls, (std::vector<std::string>{"text 12", "text 123"}));
  EXPECT_TRUE(logged("event type 2 'a'\nbeep\n"));
  char text[257] = "";
  gwgtxt(t, text);
  EXPECT_STREQ(text, "123");
}

TEST_F(WidgetTest, EnterFiresTextCallbacksUnlessOnChange) {
  const struct {
    uint8_t txtcall;
    std::vector<std::string> want;
  } cases[] = {{kTxtReturn, {"text xy"}}, {kTxtBoth, {"text x", "text xy", "text xy"}}, {kTxtChange, {"text x", "text xy"}}};
  for (const auto& c : cases) {
    qqxwrs();
    calls.clear();
    const int main = wgini("VERT");
    ws()->txtcall = c.txtcall;
    ws()->verify = 0;
    const int t = wgtxt(main, "");
    swgcbk(t, on_text);
    qqxwtx(t, "xy");
    qqxwua(kUaKey, t, kWkReturn);
    wgfin();
    EXPECT_EQ(calls, c.want) << int(c.txtcall);
  }
}

TEST_F(WidgetTest, TabMovesFocusOverFocusableWidgets) {
  const int main = wgini("VERT");
  const int t1 = wgtxt(main, "");
  wglab(main, "skipped");
  wgscl(main, "skipped", 0, 1, 0, 1);
  const int b = wgbut(main, "b", 0);
  const int t2 = wgtxt(main, "");
  EXPECT_EQ(ws()->focus, t1 - 1);  // the first focusable widget took it
  reawgt();
  auto focused = [&] { return qqxwid(qqxwgf()) + 1; };
  qqxwua(kUaKey, t1, kWkTab);
  qqxwpe();
  EXPECT_EQ(focused(), b);
  qqxwua(kUaKey, b, kWkTab);
  qqxwpe();
  EXPECT_EQ(focused(), t2);
  qqxwua(kUaKey, t2, kWkTab);  // wraps to the first
  qqxwpe();
  EXPECT_EQ(focused(), t1);
  qqxwua(kUaKey, t1, kWkTab | 0x10000);  // Shift-Tab from the first: the last
  qqxwpe();
  EXPECT_EQ(focused(), t2);
  sendok();
  wgfin();
}

TEST_F(WidgetTest, ScaleDragAndCallbackTiming) {
  const int main = wgini("VERT");
  const int s = wgscl(main, "Speed", 0.0, 10.0, 0.0, 1);
  swgcbk(s, on_scale);
  // A drag: thumb tracking, the final thumb position, the end of scrolling.
  qqxwua(kUaScroll, s, kSbThumbTrack | 30 << 8);
  qqxwua(kUaScroll, s, kSbThumbTrack | 50 << 8);
  qqxwua(kUaScroll, s, kSbThumbPosition | 50 << 8);
  qqxwua(kUaScroll, s, kSbEndScroll);
  qqxwua(kUaScroll, s, kSbPageDown);
  qqxwua(kUaScroll, s, kSbBottom);
  doevnt();
  EXPECT_EQ(calls, (std::vector<std::string>{"scale 5.000000", "scale 6.000000", "scale 10.000000"}));
  EXPECT_EQ(qqxwgx(ws()->windows[s]), u"10.0");  // the value label
  sendok();
  wgfin();
}

TEST_F(WidgetTest, VerticalScaleTopIsTheMaximum) {
  const int main = wgini("VERT");
  ws()->sclori = 1;
  const int s = wgscl(main, "V", 0.0, 100.0, 30.0, 0);
  EXPECT_EQ(qqxwgp(ws()->windows[s - 1], 0, nullptr, nullptr), 70);
  qqxwua(kUaScroll, s, kSbTop);
  wgfin();
  EXPECT_DOUBLE_EQ(gwgscl(s), 100.0);
}

TEST_F(WidgetTest, WheelOverDrawWidget) {
  const int main = wgini("VERT");
  const int d = wgdraw(main);
  swgcb3(d, on_cb3);
  qqxwua(kUaWheel, d, -1);
  qqxwua(kUaWheel, d, 1);
  qqxwua(kUaWheel, 0, -1);  // over no draw widget
  wgfin();
  EXPECT_EQ(calls, (std::vector<std::string>{"cb3 2 -1", "cb3 2 1"}));
}

TEST_F(WidgetTest, ResizeCallsOnceAtTheEndOfADragAndAtOnceWhenMaximized) {
  const int main = wgini("VERT");
  wglab(main, "x");
  swgcb2(main, on_cb2);
  reawgt();
  const int64_t sys = qqxwsy(ws()->hwnd);
  qqxpst(sys, kEvSize, 300, 200);
  qqxpst(sys, kEvSize, 320, 210);
  qqxpst(sys, kEvExitSize, 0, 0);
  qqxwua(kUaMaximize, 1920, 1080);
  wgfin();
  EXPECT_EQ(calls, (std::vector<std::string>{"cb2 1 320 210", "cb2 1 1920 1080"}));
}

TEST_F(WidgetTest, ClosingModeOkReadsTextsAndReturns) {
  wgini("VERT");
  ws()->entries[0].aux.i = 1;  // closing mode OK
  const int t = wgtxt(1, "a");
  qqxwtx(t, "b");
  qqxfed(kEvClose, 0, 0, 0);
  wgfin();
  char text[257] = "";
  gwgtxt(t, text);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(ws()->ended, 1);
  EXPECT_EQ(ws()->exitclose, 1);
}

TEST_F(WidgetTest, EventsRunningOutEndTheDialogAndSaySo) {
  wgini("VERT");
  wgfin();
  EXPECT_TRUE(logged("No widget events left: the dialog ends as if closed with OK"));
  EXPECT_EQ(ws()->level, 0);
}

TEST_F(WidgetTest, ProcessEndingPaths) {
  // The default closing mode, the Quit menu entry and the Quit button end
  // the process with exit code 0.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        wgini("VERT");
        qqxfed(kEvClose, 0, 0, 0);
        wgfin();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        wgini("VERT");
        qqxwua(kUaMenu, 900, 0);
        wgfin();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        const int q = wgquit(wgini("VERT"));
        qqxwua(kUaClick, q, 0);
        wgfin();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// A callback that opens a nested dialog, which ends with sendok.
int inner_main = 0;
void on_nested_ok(int) { sendok(); }
void on_open(int) {
  inner_main = wgini("VERT");
  const int ok = wgpbut(inner_main, "close");
  swgcbk(ok, on_nested_ok);
  qqxwua(kUaClick, ok, 0);
  wgfin();
  calls.push_back("inner done");
}

TEST_F(WidgetTest, NestedDialogFromACallback) {
  const int main = wgini("VERT");
  wglab(main, "outer");
  const int open = wgpbut(main, "open");
  swgcbk(open, on_open);
  const int ok = wgok(main);
  qqxwua(kUaClick, open, 0);
  wgfin();  // runs the inner dialog from the callback, then ends with no events left
  (void)ok;
  EXPECT_EQ(calls, (std::vector<std::string>{"inner done"}));
  EXPECT_EQ(inner_main, 5);
  // The nested window opened at 3/4 of the outer extent (with its margins)
  // to the right and 2/3 below.
  EXPECT_EQ(ws()->entries[4].data.layout[0], 3 * (154 + 14) / 4);
  EXPECT_EQ(ws()->entries[4].data.layout[1], 2 * (88 + 8) / 3);
  EXPECT_EQ(ws()->level, 0);
}

int depth = 0;
void deeper(int);
void open_level() {
  const int m = wgini("VERT");
  if (m < 0) {
    calls.push_back("refused at " + std::to_string(depth + 1));
    return;
  }
  ++depth;
  const int b = wgpbut(m, "deeper");
  swgcbk(b, deeper);
  qqxwua(kUaClick, b, 0);
  wgfin();
}
void deeper(int) { open_level(); }

TEST_F(WidgetTest, NestingStopsAtEightLevels) {
  depth = 0;
  open_level();
  EXPECT_EQ(depth, 8);
  EXPECT_EQ(calls, (std::vector<std::string>{"refused at 9"}));
  EXPECT_TRUE(logged("box [wgini] >>>> Too many nested widgets!"));
}

// ---- Painting ---------------------------------------------------------------------------

TEST_F(WidgetTest, PaintedDialogSavedAsPng) {
  if (!test::need_pillow()) return;
  const int main = wgini("VERT");
  wglab(main, "Painted dialog");
  wgbut(main, "Checked", 1);
  wgtxt(main, "text");
  std::vector<unsigned char> red(20 * 10 * 3);
  for (size_t k = 0; k < red.size(); k += 3) red[k] = 255;
  const int img = wgimg(main, "", red.data(), 20, 10);
  wgscl(main, "Scale", 0, 10, 5, 1);
  wgsep(main);
  wgpbar(main, 0, 100, 10);
  wgpbut(main, "Push");
  reawgt();
  const std::string path = (dir_ / "dialog.png").string();
  ASSERT_EQ(qqxwsv(ws()->hwnd, path.c_str()), 0);
  const test::PillowPicture pic = test::read_pillow(path);
  ASSERT_TRUE(pic.read) << pic.output;
  int x, y, w, h;
  ASSERT_TRUE(qqxwrc(ws()->hwnd, &x, &y, &w, &h));
  EXPECT_EQ(pic.width, w);
  EXPECT_EQ(pic.height, h);
  EXPECT_EQ(pic.mode, "RGB");
  // The image's pixels, the white text field, the button face around.
  const auto r = rect(img);
  const uint8_t* p = pic.at(r[0] + 5, r[1] + 5);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{255, 0, 0}));
  const auto t = rect(4);
  p = pic.at(t[0] + t[2] - 4, t[1] + t[3] / 2);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{255, 255, 255}));
  p = pic.at(2, 2);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{240, 240, 240}));
  // The label's text left ink in its row.
  const auto l = rect(2);
  int ink = 0;
  for (int yy = l[1]; yy < l[1] + l[3]; ++yy)
    for (int xx = l[0]; xx < l[0] + 80; ++xx) ink += pic.at(xx, yy)[0] < 100;
  EXPECT_GT(ink, 20);
  // The same picture is what the window shows.
  EXPECT_EQ(qqxrgb(qqxwsy(ws()->hwnd), r[0] + 5, r[1] + 5), 0xFF0000);
  if (const char* keep = std::getenv("TALVEK_KEEP_DIALOG_PNG")) qqxwsv(ws()->hwnd, keep);
  sendok();
  wgfin();
}

}  // namespace
}  // namespace talvek
