// The mouse and keyboard of a real display on a dialog, headless: presses,
// drags, releases, wheel turns and keys at pixels of a frame reach the
// control under them as a user's would, the menu bar opens its menus and
// runs their commands, drop-down lists open and choose, lists select and
// scroll, scroll bars page and drag, fields take typing at the caret with
// the editing keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/widget_system.h"
#include "widgets/widget_system_internal.h"
#include "platform/window_system.h"

namespace talvek {
namespace {

struct Heard {
  int msg;
  int id, code;
  int64_t lp;
};
std::vector<Heard>* heard = nullptr;

int64_t frame_proc(int64_t h, int msg, int64_t wp, int64_t lp) {
  if (msg == kWmCommand || msg == kWmHScroll || msg == kWmVScroll || msg == kWmMouseWheel)
    heard->push_back({msg, static_cast<int>(wp & 0xFFFF), static_cast<int>(wp >> 16 & 0xFFFF), lp});
  return qqxwdf(h, msg, wp, lp);
}

class WidgetInputTest : public ::testing::Test {
 protected:
  std::vector<Heard> log;
  int64_t frame = 0, button = 0, edit = 0, list = 0, combo = 0, bar = 0;
  int64_t sys = 0;

  void SetUp() override {
    qqxrst();
    qqxwrs();
    heard = &log;
    wsys::force_band(true);
    const int64_t menu = qqxmnu(), exits = qqxmnu();
    qqxmap(exits, u"&OK", 901, 0, 0);
    qqxmap(exits, nullptr, -1, 0, 0);
    qqxmap(exits, u"&Quit", 900, 0, 0);
    qqxmap(menu, u"&Exit", 0, exits, 0);
    qqxmap(menu, u"&Help", 999, 0, 0);
    frame = qqxwcr({kWcFrame, 0, u"Input", 10, 10, 300, 400, 0, 0, frame_proc, menu, nullptr});
    button = qqxwcr({kWcButton, 0, u"Press", 10, 10, 80, 26, frame, 1, nullptr, 0, nullptr});
    edit = qqxwcr({kWcEdit, kWsBorder, u"", 10, 50, 200, 24, frame, 2, nullptr, 0, nullptr});
    list = qqxwcr({kWcListBox, kWsBorder | kWsVScroll, u"", 10, 90, 150, 4 + 5 * 16, frame, 3, nullptr, 0, nullptr});
    for (int k = 0; k < 20; ++k) qqxwad(list, (u"item " + std::u16string(1, char16_t(u'a' + k))).c_str());
    combo = qqxwcr({kWcComboBox, kWsBorder, u"", 10, 200, 150, 24, frame, 4, nullptr, 0, nullptr});
    for (const char16_t* it : {u"one", u"two", u"three"}) qqxwad(combo, it);
    qqxwse(combo, 0);
    bar = qqxwcr({kWcScrollBar, 0, u"", 10, 300, 216, 17, frame, 5, nullptr, 0, nullptr});
    qqxwsg(bar, 0, 0, 100);
    sys = qqxwsy(frame);
    qqxwsh(frame, 1);
    qqxwpt(frame);
  }
  void TearDown() override {
    wsys::force_band(false);
    qqxwrs();
    qqxrst();
    heard = nullptr;
  }
  // Pointer events at client pixels of the dialog (the window holds the
  // menu bar above them).
  void send(int kind, int x, int y) {
    qqxsnd(sys, kind, x, y + wsys::kMenuBar);
    qqxwpe();
  }
  void click(int x, int y) {
    send(kEvLeftDown, x, y);
    send(kEvLeftUp, x, y);
  }
  void key(int code, int mods = 0) {
    qqxsnd(sys, kEvKeyDown, code, mods);
    qqxwpe();
  }
  void type(const std::u16string& text) {
    for (char16_t c : text) qqxsnd(sys, kEvChar, c, 0);
    qqxwpe();
  }
  int commands(int id, int code) {
    int n = 0;
    for (const Heard& h : log) n += h.msg == kWmCommand && h.id == id && h.code == code;
    return n;
  }
};

TEST_F(WidgetInputTest, TheWindowHoldsTheMenuBarAboveTheClientArea) {
  int x, y, w, h;
  ASSERT_TRUE(qqxgeo(sys, &x, &y, &w, &h));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 400 + wsys::kMenuBar);
  // The client area is painted below the bar: the button's face.
  EXPECT_EQ(qqxrgb(sys, 50, 12 + wsys::kMenuBar), qqxwpx(frame, 50, 12));
  // A resize by the user leaves the bar out of the client size.
  qqxsnd(sys, kEvSize, 320, 450);
  int cx, cy, cw, ch;
  ASSERT_TRUE(qqxwrc(frame, &cx, &cy, &cw, &ch));
  EXPECT_EQ(cw, 320);
  EXPECT_EQ(ch, 450 - wsys::kMenuBar);
}

TEST_F(WidgetInputTest, MenusOpenFromTheBarAndRunTheirCommands) {
  const std::vector<wsys::BarItem> items = wsys::bar_items(frame);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, u"Exit");
  // Help is a command of the bar itself.
  send(kEvLeftDown, items[1].x + 3, -10);
  EXPECT_EQ(commands(999, 0), 1);
  // Exit opens its menu, shown over the client area in the selection colour.
  send(kEvLeftDown, items[0].x + 3, -10);
  wsys::DropBox box{};
  ASSERT_TRUE(wsys::drop_box(frame, &box));
  EXPECT_EQ(box.rows, 3);
  EXPECT_EQ(qqxrgb(sys, items[0].x + 1, 3), 0x0078D7);
  // The separator runs nothing and leaves the menu open; Quit runs 900.
  send(kEvLeftDown, box.x + 5, box.y + 1 + box.rowh + 5);
  EXPECT_EQ(commands(900, 0) + commands(901, 0), 0);
  ASSERT_TRUE(wsys::drop_box(frame, &box));
  send(kEvLeftDown, box.x + 5, box.y + 1 + 2 * box.rowh + 5);
  EXPECT_EQ(commands(900, 0), 1);
  EXPECT_FALSE(wsys::drop_box(frame, &box));
  // A press beside an open menu only closes it.
  send(kEvLeftDown, items[0].x + 3, -10);
  click(30, 20);
  EXPECT_FALSE(wsys::drop_box(frame, &box));
  EXPECT_EQ(commands(1, kBnClicked), 0);
}

TEST_F(WidgetInputTest, KeysWalkAnOpenMenuAndEscapeClosesIt) {
  const std::vector<wsys::BarItem> items = wsys::bar_items(frame);
  send(kEvLeftDown, items[0].x + 3, -10);
  key(kKeyDown);
  key(kKeyReturn);
  EXPECT_EQ(commands(901, 0), 1);
  wsys::DropBox box{};
  EXPECT_FALSE(wsys::drop_box(frame, &box));
  send(kEvLeftDown, items[0].x + 3, -10);
  key(kKeyEscape);
  EXPECT_FALSE(wsys::drop_box(frame, &box));
  EXPECT_EQ(commands(901, 0), 1);
}

TEST_F(WidgetInputTest, AButtonClicksWhenReleasedOverIt) {
  click(30, 20);
  EXPECT_EQ(commands(1, kBnClicked), 1);
  send(kEvLeftDown, 30, 20);
  EXPECT_EQ(qqxwgf(), button);
  send(kEvLeftUp, 250, 20);  // let go beside it
  EXPECT_EQ(commands(1, kBnClicked), 1);
}

TEST_F(WidgetInputTest, AFieldTakesTypingAtTheCaretWithTheEditingKeys) {
  click(100, 60);
  EXPECT_EQ(qqxwgf(), edit);
  type(u"h\u00e9llo \u0436");
  EXPECT_EQ(qqxwgx(edit), u"h\u00e9llo \u0436");
  key(kKeyHome);
  key(kKeyRight);
  key(kKeyDelete);
  EXPECT_EQ(qqxwgx(edit), u"hllo \u0436");
  type(u"e");
  EXPECT_EQ(qqxwgx(edit), u"hello \u0436");
  key(kKeyEnd);
  key(kKeyLeft, kModShift);
  key(kKeyLeft, kModShift);
  type(u"!");
  EXPECT_EQ(qqxwgx(edit), u"hello!");
  qqxsnd(sys, kEvChar, 8, 0);  // Backspace
  qqxwpe();
  EXPECT_EQ(qqxwgx(edit), u"hello");
  key('A', kModControl);
  type(u"x");
  EXPECT_EQ(qqxwgx(edit), u"x");
  // A click at the left end puts the caret before the first character.
  type(u"yz");
  click(12, 60);
  type(u"<");
  EXPECT_EQ(qqxwgx(edit), u"<xyz");
  // Every change told the dialog update and change.
  EXPECT_GT(commands(2, kEnChange), 5);
}

TEST_F(WidgetInputTest, ListsSelectDoubleClickAndScroll) {
  // Row 3 of the list (items from 2 pixels below its top, 16 each).
  click(40, 90 + 2 + 2 * 16 + 8);
  EXPECT_EQ(qqxwgs(list), 2);
  EXPECT_EQ(commands(3, kLbnSelChange), 1);
  click(40, 90 + 2 + 2 * 16 + 8);
  EXPECT_EQ(commands(3, kLbnDblClk), 1);
  EXPECT_EQ(commands(3, kLbnSelChange), 1);  // the same item: no change
  // The wheel scrolls three rows; the click then chooses a later item.
  for (int turn = 0; turn < 2; ++turn) qqxsnd(sys, kEvWheel, -1, 40 | (100 + wsys::kMenuBar) << 16);
  qqxwpe();
  click(40, 90 + 2 + 8);
  EXPECT_EQ(qqxwgs(list), 6);
  // Down moves the choice and keeps it in sight.
  for (int k = 0; k < 6; ++k) key(kKeyDown);
  EXPECT_EQ(qqxwgs(list), 12);
  // Rows 8 to 12 are in sight now; the bar's thumb (82 pixels of track,
  // 15 rows to scroll) dragged to the bottom shows the last rows.
  const int bx = 10 + 150 - 9, thumb = 91 + (82 - 16) * 8 / 15;
  send(kEvLeftDown, bx, thumb + 5);
  send(kEvMouseMove, bx, thumb + 5 + 100);
  send(kEvLeftUp, bx, thumb + 5 + 100);
  click(40, 90 + 2 + 4 * 16 + 8);
  EXPECT_EQ(qqxwgs(list), 19);
  // A press on the track above the thumb pages back up.
  send(kEvLeftDown, bx, 92);
  send(kEvLeftUp, bx, 92);
  click(40, 90 + 2 + 8);
  EXPECT_EQ(qqxwgs(list), 5);
}

TEST_F(WidgetInputTest, ADropDownListOpensAndChooses) {
  click(60, 210);
  wsys::DropBox box{};
  ASSERT_TRUE(wsys::drop_box(frame, &box));
  EXPECT_EQ(box.rows, 3);
  EXPECT_EQ(box.y, 224);
  // The list lies over the scroll bar below: a press there chooses.
  send(kEvLeftDown, 60, box.y + 1 + 2 * 16 + 8);
  EXPECT_EQ(qqxwgs(combo), 2);
  EXPECT_EQ(commands(4, kCbnSelChange), 1);
  EXPECT_FALSE(wsys::drop_box(frame, &box));
  // Opened again, the keys choose, and Escape closes without a choice.
  click(60, 210);
  key(kKeyUp);
  key(kKeyReturn);
  EXPECT_EQ(qqxwgs(combo), 1);
  click(60, 210);
  key(kKeyEscape);
  EXPECT_EQ(commands(4, kCbnSelChange), 2);
  // Focused and closed, up and down choose at once.
  key(kKeyDown);
  EXPECT_EQ(qqxwgs(combo), 2);
  EXPECT_EQ(commands(4, kCbnSelChange), 3);
}

TEST_F(WidgetInputTest, ScrollBarsPageAndDrag) {
  // A press on the track after the thumb pages; the release ends scrolling.
  click(150, 308);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].msg, kWmHScroll);
  EXPECT_EQ(log[log.size() - 2].id, kSbPageDown);
  EXPECT_EQ(log.back().id, kSbEndScroll);
  EXPECT_EQ(log.back().lp, bar);
  // The thumb dragged half the track: positions as it goes, then the last
  // one and the end.
  log.clear();
  send(kEvLeftDown, 10 + 3, 308);
  send(kEvMouseMove, 10 + 3 + 100, 308);
  send(kEvLeftUp, 10 + 3 + 100, 308);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].id, kSbThumbTrack);
  EXPECT_EQ(log[0].code, 50);
  EXPECT_EQ(log[1].id, kSbThumbPosition);
  EXPECT_EQ(log[2].id, kSbEndScroll);
}

TEST_F(WidgetInputTest, TheWheelBesideTheControlsTellsTheDialog) {
  qqxsnd(sys, kEvWheel, 1, 250 | (380 + wsys::kMenuBar) << 16);
  qqxwpe();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().msg, kWmMouseWheel);
  EXPECT_EQ(log.back().code, 120);
  EXPECT_EQ(log.back().lp, (10 + 250) | static_cast<int64_t>(10 + 380) << 16);
}

}  // namespace
}  // namespace talvek
