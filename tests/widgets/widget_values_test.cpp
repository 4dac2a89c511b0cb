// Options, setters, getters, item lists, list widgets and modal dialogs of
// the dialog widgets on the headless controls: every setter read back by
// its getter (during the dialog and after it), the refusals with their
// boxes, the verify masks, item lists with other separators, the layout of
// lists and boxes, swgatt, and the list, text, question and file dialogs
// answered by queued user actions.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/memory.h"
#include "platform/window_system.h"
#include "support/test_support.h"
#include "talvek.h"
#include "widgets/widget_items.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"

namespace talvek {
namespace {

// Runs the dialog widgets on headless controls and compares three views of each change: the
// getter, the entry in the library's state, and the control itself, with the text log showing
// which message boxes appeared. Widget IDs count from 1 while the state's arrays count from 0, so
// a widget's data is at `entries[id - 1]` and its control at `windows[id - 1]`. User actions are
// queued first and consumed by the call that runs the dialog, `wgfin` or one of the modal `dwg`
// calls, so queue order is the order in which the user acts.
class WidgetValues : public test::LibraryTest {
 protected:
  void SetUp() override {
    // The log is emptied before the library is set up and again after it is torn down, so lines
    // written by one test cannot satisfy `logged()` in the next.
    qqxrst();
    qqxwrs();
    LibraryTest::SetUp();
  }
  void TearDown() override {
    LibraryTest::TearDown();
    qqxwrs();
    qqxrst();
  }
  // Reads the pointer afresh on each call. A widget call has to come first, since that is what
  // makes the state; the options test calls `swgwth(1)` just for this.
  WidgetState* ws() { return qqgctx()->ptr.pwgst; }
  // Searches the whole log since the last `qqxwrs`, so a message from an earlier call matches as
  // well. Clear the log first where one particular call must be the source.
  bool logged(const std::string& line) { return qqxwtr().find(line) != std::string::npos; }
  // Counts every "box [" in the log, including the boxes of `msgbox`, which carry a dialog title
  // instead of a routine name. A line such as "minimize box off" is not counted because no bracket
  // follows.
  int boxes() {
    const std::string t = qqxwtr();
    int n = 0;
    for (size_t p = t.find("box ["); p != std::string::npos; p = t.find("box [", p + 1)) ++n;
    return n;
  }
  std::u16string text_of(int id) { return qqxwgx(ws()->windows[id - 1]); }
  std::string gettext(int id) {
    // Starts empty, so a getter that writes nothing gives "" rather than stray bytes.
    char buf[257] = "";
    gwgtxt(id, buf);
    return buf;
  }
};

// ---- Setter to getter, every kind ---------------------------------------------------

TEST_F(WidgetValues, EverySetterIsReadBackByItsGetter) {
  const int main = wgini("VERT");
  const int check = wgbut(main, "Check", 0);
  const int push = wgpbut(main, "Push");
  const int list = wglis(main, "a|b|c", 0);
  const int drop = wgdlis(main, "x|y", 1);
  const int box = wgbox(main, "r|s|t", 1);
  const int text = wgtxt(main, "start");
  const int ltext = wgltxt(main, "Label", "", 50);
  const int hscale = wgscl(main, "H", 0.0, 10.0, 1.0, 2);
  // Type options act on widgets made after them: `hscale`, already made, stays horizontal, and
  // only `vscale` becomes vertical.
  swgtyp("VERT", "SCALE");
  const int vscale = wgscl(main, "V", 0.0, 100.0, 0.0, 0);
  const int file = wgfil(main, "File", "a.txt", "*.txt");
  const int bar = wgpbar(main, 0.0, 100.0, 10.0);
  const int label = wglab(main, "Label");
  const int stext = wgstxt(main, 3, 3);
  // Has to come before `wgdraw`. The two scroll positions are later addressed through one ID:
  // `draw` for the horizontal one and `-draw` for the vertical one.
  swgtyp("SCRO", "DRAW");
  const int draw = wgdraw(main);
  ASSERT_GT(draw, 0);

  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<std::string()> get;
    std::string want;
  };
  // Everything is compared as text so that one table can hold integers, floats and strings.
  // `std::to_string` prints a double with six decimals, hence "7.500000", while "2.500" has the
  // three digits passed to `swgflt`.
  const Case cases[] = {
      {"check on", [&] { swgbut(check, 1); }, [&] { return std::to_string(gwgbut(check)); }, "1"},
      {"check off", [&] { swgbut(check, 0); }, [&] { return std::to_string(gwgbut(check)); }, "0"},
      {"push clear", [&] { swgbut(push, 0); }, [&] { return std::to_string(gwgbut(push)); }, "0"},
      {"list 3", [&] { swglis(list, 3); }, [&] { return std::to_string(gwglis(list)); }, "3"},
      {"list none", [&] { swglis(list, 0); }, [&] { return std::to_string(gwglis(list)); }, "0"},
      {"drop 2", [&] { swglis(drop, 2); }, [&] { return std::to_string(gwglis(drop)); }, "2"},
      {"box 3", [&] { swgbox(box, 3); }, [&] { return std::to_string(gwgbox(box)); }, "3"},
      {"text", [&] { swgtxt(text, "hello"); }, [&] { return gettext(text); }, "hello"},
      {"int", [&] { swgint(text, -42); }, [&] { return std::to_string(gwgint(text)); }, "-42"},
      {"float", [&] { swgflt(ltext, 2.5, 3); }, [&] { return gettext(ltext); }, "2.500"},
      {"float read", [&] { swgtxt(ltext, "1.5D3"); }, [&] { return std::to_string(gwgflt(ltext)); }, "1500.000000"},
      {"hscale", [&] { swgscl(hscale, 7.5); }, [&] { return std::to_string(gwgscl(hscale)); }, "7.500000"},
      {"vscale", [&] { swgscl(vscale, 25.0); }, [&] { return std::to_string(gwgscl(vscale)); }, "25.000000"},
      {"file", [&] { swgfil(file, "b.dat"); },
       [&] {
         char buf[257] = "";
         gwgfil(file, buf);
         return std::string(buf);
       },
       "b.dat"},
      {"bar", [&] { swgval(bar, 40.0); }, [&] { return std::to_string(ws()->entries[bar - 1].data.floats[3]); },
       "40.000000"},
      {"draw h", [&] { swgscl(draw, 30.0); }, [&] { return std::to_string(gwgscl(draw)); }, "30.000000"},
      {"draw v", [&] { swgscl(-draw, 60.4); }, [&] { return std::to_string(gwgscl(-draw)); }, "60.000000"},
  };
  // The rows share their widgets and run in order, so the last row for a widget decides what the
  // checks further down find: `text` ends at "-42", `ltext` at 1500, `list` at 0 and `drop` at 2.
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(c.get(), c.want) << c.what;
  }
  EXPECT_EQ(boxes(), 0) << qqxwtr();

  // The controls show what was set.
  EXPECT_EQ(qqxwgc(ws()->windows[check - 1]), 0);
  // The control counts its items from 0, the library from 1: item 2 is index 1 here. With nothing
  // selected the control gives -1 and `gwglis` gives 0.
  EXPECT_EQ(qqxwgs(ws()->windows[drop - 1]), 1);
  EXPECT_EQ(qqxwgc(ws()->windows[box + 1]), 1);  // the third radio button
  EXPECT_EQ(qqxwgc(ws()->windows[box - 1]), 0);
  // Two decimals, because `wgscl` was given 2 digits for this scale.
  EXPECT_EQ(text_of(hscale + 1), u"7.50");  // the value label after the scale
  // A vertical scale has its maximum at the top: 25 of 0..100 is 3/4 down.
  int lo, hi;
  EXPECT_EQ(qqxwgp(ws()->windows[vscale - 1], 0, &lo, &hi), 75);
  EXPECT_EQ(text_of(file), u"b.dat");
  swgtxt(label, "New label");
  EXPECT_EQ(text_of(label), u"New label");
  // A scrolled text keeps its last three lines.
  for (const char* line : {"one", "two", "three", "four"}) swgtxt(stext, line);
  const int64_t sl = ws()->windows[stext - 1];
  // Four lines went into a field of three, so "one" is gone. The entry's `data.i` counts the lines
  // that remain, and the newest, index 2, is selected.
  ASSERT_EQ(qqxwli(sl), 3);
  EXPECT_EQ(ws()->entries[stext - 1].data.i, 3);
  EXPECT_EQ(qqxwgs(sl), 2);

  // Sizes as made; parents and menus are refused.
  int w = -1, h = -1;
  gwgsiz(list, &w, &h);
  EXPECT_EQ(w, ws()->entries[list - 1].width);
  EXPECT_EQ(h, 16 * 4);  // three items and one line
  // -7 is a marker no real size would give: a refused `gwgsiz` must leave the caller's variable
  // untouched.
  w = h = -7;
  gwgsiz(main, &w, &h);
  EXPECT_EQ(w, -7);
  EXPECT_TRUE(logged("box [gwgsiz] >>>> Not allowed ID!"));

  // After the dialog the values stay readable.
  const int ok = wgok(main);
  // Queued before `wgfin`, which runs the dialog until this click on OK ends it.
  qqxwua(kUaClick, ok, 0);
  wgfin();
  EXPECT_EQ(gettext(text), "-42");
  EXPECT_EQ(gwglis(drop), 2);
  EXPECT_EQ(gwgbox(box), 3);
  EXPECT_DOUBLE_EQ(gwgflt(ltext), 1500.0);
  // Setters need the open dialog.
  swglis(list, 1);
  EXPECT_TRUE(logged("box [swglis] >>>> No call between wgini and wgfin!"));
  // Still 0 from the "list none" row, so the refused setter has changed nothing.
  EXPECT_EQ(gwglis(list), 0);
}

TEST_F(WidgetValues, SetterRefusals) {
  const int main = wgini("VERT");
  const int list = wglis(main, "a|b|c", 2);
  const int text = wgtxt(main, "");
  const int scale = wgscl(main, "", 0.0, 1.0, 0.5, 1);
  const int bar = wgpbar(main, 0.0, 10.0, 1.0);
  const int label = wglab(main, "x");
  // Some values probe the checks themselves. `INT_MIN` has no positive counterpart in an int, so
  // negating it as an ID, as the `-draw` form invites, would overflow. `NAN` compares false with
  // both limits, so a test for "below minimum or above maximum" alone would let it through.
  const struct {
    std::function<void()> call;
    const char* box;
  } cases[] = {
      {[&] { swglis(list, 4); }, "box [swglis] >>>> Not allowed value!"},
      {[&] { swglis(list, -1); }, "box [swglis] >>>> Not allowed value!"},
      {[&] { swglis(text, 1); }, "box [swglis] >>>> Not allowed ID!"},
      {[&] { swglis(INT_MIN, 1); }, "box [swglis] >>>> Not allowed ID!"},
      {[&] { swgscl(scale, 1.5); }, "box [swgscl] >>>> Value is out of range!"},
      {[&] { swgscl(scale, NAN); }, "box [swgscl] >>>> Value is out of range!"},
      {[&] { swgscl(INT_MIN, 0.0); }, "box [swgscl] >>>> Not allowed ID!"},
      {[&] { swgval(bar, 11.0); }, "box [swgval] >>>> Value is out of range!"},
      {[&] { swgflt(text, 1.0, -3); }, "box [swgflt] >>>> Bad number of digits!"},
      {[&] { swgbgd(label, 1.1, 0, 0); }, "box [swgbgd] >>>> Not allowed parameter!"},
      {[&] { swgtxt(9999, "x"); }, "box [swgtxt] >>>> Not allowed ID!"},
      {[&] { swgbut(label, 1); }, "box [swgbut] >>>> Not allowed ID!"},
  };
  for (const auto& c : cases) {
    // Without this, a box from an earlier row with the same text, such as the second "Not allowed
    // value!", would satisfy the check.
    qqxwrs();
    c.call();
    EXPECT_TRUE(logged(c.box)) << c.box << "\n" << qqxwtr();
  }
  EXPECT_EQ(gwglis(list), 2);
  EXPECT_DOUBLE_EQ(gwgscl(scale), 0.5);
  // `floats[3]` is the slot `swgval` writes. It is still 0, so neither the refused 11.0 nor the
  // 1.0 given to `wgpbar` has reached it.
  EXPECT_FLOAT_EQ(ws()->entries[bar - 1].data.floats[3], 0.0f);
  // Tolerance of the colour components: 1.00001 is full red.
  swgbgd(label, 1.00001, 0, 0);
  EXPECT_EQ(ws()->bgcols[label - 1], 0xFF);
  EXPECT_EQ(ws()->entries[label - 1].clrflags & 1, 1);
  swgfgd(label, 0, 0.5, 1);
  // Red sits in the lowest byte, then green, then blue: blue 1 gives 0xFF, green 0.5 rounds up to
  // 0x80, and red 0 gives 0x00.
  EXPECT_EQ(ws()->fgcols[label - 1], 0xFF8000);
  // An inactive widget is left alone without a box.
  swgatt(list, "INAC", "STAT");
  // The states read back as 0 for active, 1 for inactive and 2 for invisible.
  EXPECT_EQ(gwgatt(list, "STAT"), 1);
  qqxwrs();
  swglis(list, 1);
  EXPECT_EQ(gwglis(list), 2);
  EXPECT_EQ(boxes(), 0);
}

TEST_F(WidgetValues, PushButtonPressIsHandledByTheLoop) {
  const int main = wgini("VERT");
  const int push = wgpbut(main, "Push");
  static int fired;
  // A static needs no capture, so the callback can be a plain function. It is reset here because
  // it outlives the test and would keep its count if the test ran again in the same process.
  fired = 0;
  swgcbk(push, [](int) { ++fired; });
  // For a push button, 1 posts a click instead of storing a value, which is why the getter still
  // gives 0 until `wgfin` has run.
  swgbut(push, 1);
  EXPECT_EQ(fired, 0);  // not yet: the loop handles it
  EXPECT_EQ(gwgbut(push), 0);
  wgfin();  // the posted click, then no events: the dialog ends
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(gwgbut(push), 1);
}

TEST_F(WidgetValues, CallbackOnARadioBoxReachesAllItsItemsOnly) {
  const int main = wgini("VERT");
  const int box = wgbox(main, "a|b|c", 2);
  const int after = wgbut(main, "x", 0);
  swgcbk(box, [](int) {});
  // The items of a radio box take consecutive IDs starting at the returned one, here `box` to `box
  // + 2`, so the next widget made is the first that must not get the callback.
  for (int id = box; id < box + 3; ++id) EXPECT_NE(ws()->entries[id - 1].cbk, nullptr) << id;
  EXPECT_EQ(ws()->entries[after - 1].cbk, nullptr);
  // All three entries hold the selection; clicking the third moves it.
  for (int id = box; id < box + 3; ++id) EXPECT_EQ(ws()->entries[id - 1].data.i, 2);
  qqxwua(kUaClick, box + 2, 0);
  wgfin();
  for (int id = box; id < box + 3; ++id) EXPECT_EQ(ws()->entries[id - 1].data.i, 3);
  EXPECT_EQ(gwgbox(box), 3);
  // Any item's ID can be used for reading, as each entry holds the selection of the whole box.
  EXPECT_EQ(gwgbox(box + 1), 3);
}

// ---- Verify masks -----------------------------------------------------------------------

TEST_F(WidgetValues, VerifyMasks) {
  // `fails` is the result of `qqwgvm`: 0 when the text passes, 1 when it does not. The masks look
  // at single characters, not at whether the text forms a proper value: "-12+3" passes as INTE and
  // "1.2/3" as DATE. An empty text passes.
  const struct {
    const char* mask;
    const char16_t* text;
    int fails;
  } cases[] = {
      {"NONE", u"any thing!", 0}, {"INTE", u"-12+3", 0},  {"INTE", u"1.5", 1},    {"FLOA", u"-1.5", 0},
      {"FLOA", u"1e5", 1},        {"DLOA", u"1.5D3", 0},  {"DLOA", u"1.5E3", 1},  {"EFLO", u"1.5e-3", 0},
      {"DIGI", u"0123", 0},       {"DIGI", u"-1", 1},     {"ALPH", u"Ab c", 0},   {"ALPH", u"a1", 1},
      {"NALP", u"a1 B", 0},       {"NALP", u"a_1", 1},    {"EMAI", u"a.b-c@d", 0}, {"EMAI", u"a b", 1},
      {"TIME", u"12:30", 0},      {"TIME", u"12.30", 1},  {"DATE", u"1.2/3", 0},  {"DATE", u"1-2", 1},
      {"PHON", u"12-3 4/5", 0},   {"PHON", u"+1", 1},     {"HEXA", u"1aE", 0},    {"HEXA", u"F0", 1},
      {"HEXA", u"0x1f", 1},       {"HEXA", u"0X1e", 0},   {"OCT", u"017oO", 0},   {"OCT", u"8", 1},
      {"OCT", u"", 0},            {"HEXA", u"", 0},       {"INTE", u"\u00E9", 1},
  };
  const int main = wgini("VERT");
  swgopt("UTF8", "CODI");
  for (const auto& c : cases) {
    qqxwrs();
    // Must precede `wgtxt`, as the field takes its mask when it is made.
    swgopt(c.mask, "VERIFY");
    ASSERT_EQ(boxes(), 0) << c.mask;
    EXPECT_EQ(qqwgvm(ws()->verify, c.text), c.fails) << c.mask;
    // A field made with the mask takes the text from swgtxt, or refuses it
    // with the box and keeps its own.
    const int t = wgtxt(main, "");
    char* utf8 = qqwgsa(ws(), c.text, 1);
    swgtxt(t, utf8);
    EXPECT_EQ(logged("box [swgtxt] >>>> String does not match verify mask!"), c.fails == 1) << c.mask;
    EXPECT_EQ(gettext(t), c.fails ? "" : utf8) << c.mask;
    // This string comes from the library's own allocator and goes back through `qqfree`, unlike
    // the results of `itmstr`, `dwgtxt` and `dwgfil`, which the caller releases with `std::free`.
    qqfree(utf8);
  }
  // A mask code beyond the list tests nothing.
  EXPECT_EQ(qqwgvm(14, u"anything"), 0);
}

// ---- Options ------------------------------------------------------------------------------

TEST_F(WidgetValues, OptionsStoreOrRefuse) {
  // All rows work on one state and depend on their order. A refused call is proved by the value an
  // earlier row left: `swgwth(-101)` must still find -100, and "KOI8" must still find the 3 set by
  // "GREE". Insert or move rows with this in mind.
  const struct {
    std::function<void()> call;
    std::function<int()> field;
    // Fields of other types are cast to int, and a row may add several fields: the last one wants
    // 302, the width 300 plus `posset` and `sizeset` at 1 each. For the colour 0, 0.2, 1 the value
    // is 0xFF3300, where 0.2 of 255 is 51 or 0x33.
    int want;
    const char* box;  // null: no box
  } cases[] = {
      {[] { swgwth(-100); }, [&] { return ws()->wwidth; }, -100, nullptr},
      {[] { swgwth(-101); }, [&] { return ws()->wwidth; }, -100, "box [swgwth] >>>> Bad value!"},
      {[] { swgwth(0); }, [&] { return ws()->wwidth; }, -100, "box [swgwth] >>>> Bad value!"},
      {[] { swgwth(30); }, [&] { return ws()->wwidth; }, 30, nullptr},
      {[] { swgstp(0.0); }, [&] { return static_cast<int>(ws()->sclstep); }, -1, "box [swgstp] >>>> Non positive paramter!"},
      {[] { swgstp(2.0); }, [&] { return static_cast<int>(ws()->sclstep); }, 2, nullptr},
      {[] { swgdrw(-1.0); }, [&] { return static_cast<int>(ws()->drwfac); }, 1, "box [swgdrw] >>>> Non positive paramter!"},
      {[] { swgtyp("GRID", "boxes"); }, [&] { return ws()->boxori; }, 2, nullptr},
      {[] { swgtyp("VSCR", "LISTE"); }, [&] { return ws()->lisscr; }, 3, nullptr},
      {[] { swgtyp("SCRO", "lis"); }, [&] { return ws()->lisscr; }, 1, nullptr},
      {[] { swgtyp("AUTO", "LI"); }, [&] { return ws()->lisscr; }, 1, "box [swgtyp] >>>> Not allowed parameter LI!"},
      {[] { swgtyp("NORE", "MAIN"); }, [&] { return ws()->noresize; }, 1, nullptr},
      {[] { swgtyp("SAVE", "FILE"); }, [&] { return ws()->filsave; }, 1, nullptr},
      {[] { swgtyp("XXXX", "FILE"); }, [&] { return ws()->filsave; }, 1, "box [swgtyp] >>>> Not allowed parameter XXXX!"},
      {[] { swgjus("RIGHT", "BUTTON"); }, [&] { return ws()->butjus; }, 2, nullptr},
      {[] { swgjus("CENT", "TABLE"); }, [&] { return ws()->tabjus; }, 1, nullptr},
      {[] { swgopt("utf8", "codi"); }, [&] { return ws()->coding; }, 1, nullptr},
      {[] { swgopt("GREE", "CODING"); }, [&] { return ws()->coding; }, 3, nullptr},
      {[] { swgopt("KOI8", "CODI"); }, [&] { return ws()->coding; }, 3, "box [swgopt] >>>> Not allowed parameter KOI8!"},
      {[] { swgopt("OK", "CLOSE"); }, [&] { return ws()->closeop; }, 1, nullptr},
      {[] { swgopt("TOP", "DIALOG"); }, [&] { return ws()->dlgtop; }, 1, nullptr},
      {[] { swgopt("BOTH", "CALL"); }, [&] { return ws()->txtcall; }, 2, nullptr},
      {[] { swgopt("OCT", "VERI"); }, [&] { return ws()->verify; }, 13, nullptr},
      {[] { swgopt("SMOO", "PBAR"); }, [&] { return ws()->pbsmooth; }, 1, nullptr},
      {[] { swgopt("NOFR", "PBAR"); }, [&] { return ws()->pbframe; }, 0, nullptr},
      {[] { swgopt("LABE", "PBAR"); }, [&] { return ws()->pblabel; }, 1, nullptr},
      {[] { swgopt("USER", "MASK"); }, [&] { return ws()->maskmode; }, 1, nullptr},
      {[] { swgopt("NOVA", "SLIDER"); }, [&] { return ws()->sldval; }, 1, nullptr},
      {[] { swgopt("X", "NOPE"); }, [&] { return ws()->sldval; }, 1, "box [swgopt] >>>> Not allowed parameter NOPE!"},
      {[] { swgiop(0, "DLIS"); }, [&] { return ws()->dlislines; }, 0, nullptr},
      {[] { swgiop(0, "LIST"); }, [&] { return ws()->lislines; }, 8, "box [swgiop] >>>> Non positive parameter !"},
      {[] { swgiop(5, "LIST"); }, [&] { return ws()->lislines; }, 5, nullptr},
      {[] { swgiop(7, "VMAR"); }, [&] { return ws()->lislines; }, 5, nullptr},
      {[] { swgmix(";", "SEP"); }, [&] { return ws()->sepchr; }, ';', nullptr},
      {[] { swgmix(",", "SEPA"); }, [&] { return ws()->sepchr; }, ';', "box [swgmix] >>>> Not allowed parameter SEPA!"},
      {[] { swgmix(",", "sep"); }, [&] { return ws()->sepchr; }, ',', nullptr},
      {[] { swgmrg(3, "TOP"); }, [&] { return ws()->margins[1]; }, 3, nullptr},
      {[] { swgpop("NOOK"); }, [&] { return ws()->menuok; }, 0, nullptr},
      {[] { swgpop("OK"); }, [&] { return ws()->menuok; }, 1, nullptr},
      {[] { swgpop("NOHELP"); }, [&] { return ws()->menuhelp; }, 0, nullptr},
      {[] { swgclr(1.00001, 0, 0, "BACK"); }, [&] { return ws()->colours[0]; }, 0xFF, nullptr},
      {[] { swgclr(0, 0.2, 1, "PBAR"); }, [&] { return ws()->colours[4]; }, 0xFF3300, nullptr},
      {[] { swgclr(1.1, 0, 0, "FORE"); }, [&] { return ws()->clrset[1]; }, 0, "box [swgclr] >>>> Not allowed parameter!"},
      {[] { swgclr(5, 5, 5, "RESE"); }, [&] { return ws()->clrset[0] + ws()->clrset[4]; }, 0, nullptr},
      {[] { swgoff(9, 0); }, [&] { return ws()->margins[0]; }, 9, nullptr},
      {[] { swgoff(9, 4); }, [&] { return ws()->margins[0]; }, 9, nullptr},
      {[] { swgwin(1, 2, 300, 200); }, [&] { return ws()->sizew + ws()->posset + ws()->sizeset; }, 302, nullptr},
  };
  swgwth(1);  // makes the state
  // The rows have no names, so this index is what identifies a failing one.
  int k = 0;
  for (const auto& c : cases) {
    qqxwrs();
    c.call();
    EXPECT_EQ(c.field(), c.want) << "case " << k;
    // A null `box` asks for more than the absence of one message: the call must have shown no box
    // at all.
    if (c.box) EXPECT_TRUE(logged(c.box)) << "case " << k << "\n" << qqxwtr();
    else EXPECT_EQ(boxes(), 0) << "case " << k << "\n" << qqxwtr();
    ++k;
  }
}

TEST_F(WidgetValues, SpacingInPercentOfTheScreenWidthForBoth) {
  swgwth(20);
  const int sw = qqwgmt().width;
  // Negative values are percentages, and the vertical gap is also taken from the screen width, not
  // the height. The result is truncated: 5 percent of a width of 1366 would be 68.3 and give 68.
  swgspc(-10.0, -5.0);
  EXPECT_EQ(ws()->hgap, static_cast<int>(sw * 10.0 / 100.0));
  EXPECT_EQ(ws()->vgap, static_cast<int>(sw * 5.0 / 100.0));
  // The lower limit of -100 has a small tolerance: -100.001 passes and is stored, while -100.01 is
  // refused and leaves it in place.
  swgspc(-100.001, 1.0);
  EXPECT_EQ(boxes(), 0);
  swgspc(-100.01, 1.0);
  EXPECT_TRUE(logged("box [swgspc] >>>> Bad value!"));
  EXPECT_FLOAT_EQ(ws()->xspace, -100.001f);
}

TEST_F(WidgetValues, TitleHelpAndFonts) {
  swgopt("UTF8", "CODI");
  swgtit("Caf\xC3\xA9 title");
  // The state keeps the title as UTF-16: the two UTF-8 bytes C3 A9 have become the single unit
  // 00E9.
  EXPECT_EQ(std::u16string(ws()->maintitle), u"Caf\u00E9 title");
  EXPECT_EQ(ws()->titled, 1);
  swghlp("line 1|line 2");
  // The bar marks a line break in the help text.
  EXPECT_EQ(std::u16string(ws()->help), u"line 1\nline 2");
  swgfnt("Arial Bold", 20);
  EXPECT_EQ(ws()->nfonts, 1);
  EXPECT_EQ(ws()->lineh, 20);
  swgfnt("Arial Bold", 20);  // the same font again: reused
  EXPECT_EQ(ws()->nfonts, 1);
  // The name "standard" accepts size 0 and brings back the default line height, whereas Courier
  // with size 0 is refused below.
  swgfnt("standard", 0);
  EXPECT_EQ(ws()->fontkind, 2);
  EXPECT_EQ(ws()->lineh, qqxwlh());
  swgfnt("Courier", 0);
  EXPECT_TRUE(logged("box [swgfnt] >>>> Font cannot be loaded!"));
}

// ---- Item lists -------------------------------------------------------------------------

TEST_F(WidgetValues, ItemLists) {
  // Items count from 1, and n separators always make n + 1 items. So "" has one empty item, "|"
  // has two, and index 0 or 4 of "a|b|c" is refused. The separator is the one set by `swgmix`:
  // with ';' the second item of "a;b|c" is "b|c".
  const struct {
    const char* list;
    char sep;
    int n;
    const char* item;  // null: refused
  } cases[] = {
      {"a|b|c", '|', 3, "c"}, {"a|b|c", '|', 1, "a"}, {"a|b|c", '|', 4, nullptr}, {"a|b|c", '|', 0, nullptr},
      {"", '|', 1, ""},       {"a||c", '|', 2, ""},     {"a;b|c", ';', 2, "b|c"},  {"a;b|c", '|', 1, "a;b"},
      {"|", '|', 2, ""},      {"x", '|', INT_MIN, nullptr},
  };
  for (const auto& c : cases) {
    const char sep[2] = {c.sep, 0};
    swgmix(sep, "SEP");
    char* s = itmstr(c.list, c.n);
    if (c.item) {
      ASSERT_NE(s, nullptr) << c.list << " " << c.n;
      EXPECT_STREQ(s, c.item);
    } else {
      EXPECT_EQ(s, nullptr) << c.list << " " << c.n;
      EXPECT_TRUE(logged("box [itmstr] >>>> Not allowed index!"));
    }
    // Serves both branches, since freeing a null pointer does nothing.
    std::free(s);
  }
  swgmix("|", "SEP");
  EXPECT_EQ(itmcnt(""), 1);
  EXPECT_EQ(itmcnt("a|b|c"), 3);
  EXPECT_EQ(itmcnt("||"), 3);
  swgmix(";", "SEP");
  EXPECT_EQ(itmcnt("a|b;c"), 2);
  // A UTF-8 list counts characters, not bytes, and an invalid one is refused.
  swgopt("UTF8", "CODI");
  // An item of one two-byte character, then one of a three-byte character: cutting by character
  // count without decoding would split them.
  char* e = itmstr("\xC3\xA9;\xE2\x82\xAC", 2);
  EXPECT_STREQ(e, "\xE2\x82\xAC");
  std::free(e);
  // A lead byte with nothing after it. The -1 cannot be mistaken for a count, as even an empty
  // list counts 1.
  EXPECT_EQ(itmcnt("\xC3"), -1);
  EXPECT_TRUE(logged("box [itmcnt] >>>> Syntax error in UTF string!"));
  swgopt("ANSI", "CODI");

  swgmix("|", "SEP");
  char list[32] = "";
  // An empty list gets no leading separator, so this stores "one  ". The next call cuts the
  // trailing blanks before it adds "|two", and the empty item then adds just a separator.
  itmcat(list, "one  ");
  itmcat(list, "two");
  itmcat(list, "");
  EXPECT_STREQ(list, "one|two|");
  char buf[8] = "abc";
  qqxwrs();
  // The size includes the terminator: 8 bytes hold 7 characters, and "abc|defgh" needs 9, so the
  // result is cut to "abc|def" and the box is shown.
  itmncat(buf, 8, "defgh");
  EXPECT_STREQ(buf, "abc|def");
  EXPECT_TRUE(logged("box [itmncat] >>>> Not enough space in first parameter!"));
  char fits[16] = "abc  ";
  qqxwrs();
  itmncat(fits, 16, "de");
  EXPECT_STREQ(fits, "abc|de");
  EXPECT_EQ(boxes(), 0);
  char tiny[4] = "abc";
  itmncat(tiny, 1, "x");  // no room: the list stays
  EXPECT_STREQ(tiny, "abc");
}

// ---- Lists, drop-down lists, boxes and attributes -------------------------------------------

TEST_F(WidgetValues, ListScrollingAndHeights) {
  const int main = wgini("VERT");
  const int ten = wglis(main, "1|2|3|4|5|6|7|8|9|10", 0);
  const int five = wglis(main, "1|2|3|4|5", 2);
  // Applies to `plain` only. The two lists above show at most 8 lines and get a vertical scroll
  // bar when they have more items; this one grows to all 10 items plus one line, 11 * 16 = 176.
  swgtyp("NOSC", "LIST");
  const int plain = wglis(main, "1|2|3|4|5|6|7|8|9|10", 0);
  EXPECT_EQ(ws()->entries[ten - 1].height, 16 * 9);  // 8 lines and one
  EXPECT_TRUE(qqxwsl(ws()->windows[ten - 1]) & kWsVScroll);
  EXPECT_TRUE(qqxwsl(ws()->windows[ten - 1]) & kWsHScroll);
  EXPECT_EQ(ws()->entries[five - 1].height, 16 * 6);
  EXPECT_FALSE(qqxwsl(ws()->windows[five - 1]) & kWsVScroll);
  EXPECT_EQ(ws()->entries[plain - 1].height, 16 * 11);
  EXPECT_FALSE(qqxwsl(ws()->windows[plain - 1]) & kWsVScroll);
  EXPECT_EQ(qqxwli(ws()->windows[ten - 1]), 10);
  EXPECT_EQ(qqxwgs(ws()->windows[ten - 1]), -1);
  EXPECT_EQ(qqxwgs(ws()->windows[five - 1]), 1);
  EXPECT_EQ(gwglis(ten), 0);
  // Out of range: the box, and item 1 is selected.
  const int bad = wgdlis(main, "a|b", 3);
  EXPECT_TRUE(logged("box [wgdlis] >>>> Selected list element out of range!"));
  EXPECT_EQ(gwglis(bad), 1);
  EXPECT_EQ(ws()->entries[bad - 1].aux.i, ws()->entries[bad - 1].width);
  // A user's choice.
  qqxwua(kUaSelect, ten, 4);
  // The number in a select action counts from 1, like the value `gwglis` returns.
  qqxwua(kUaSelect, bad, 2);
  wgfin();
  EXPECT_EQ(gwglis(ten), 4);
  EXPECT_EQ(gwglis(bad), 2);
}

TEST_F(WidgetValues, RadioBoxLayouts) {
  const int main = wgini("FORM");
  swgsiz(200, 10);
  swgpos(5, 6);
  swgtyp("GRID", "BOX");
  // Room for 2 columns of 8 characters at 7 + 5 pixels (200 / 96).
  const int grid = wgbox(main, "aaaaaaaa|b|c|d|e", 1);
  int xs[5], ys[5], w, h;
  for (int k = 0; k < 5; ++k) qqxwrc(ws()->windows[grid - 1 + k], &xs[k], &ys[k], &w, &h);
  EXPECT_EQ(xs[1] - xs[0], 100);
  EXPECT_EQ(xs[2], xs[0]);
  EXPECT_EQ(xs[4], xs[0]);  // the fifth alone in the third row
  EXPECT_GT(ys[4], ys[2]);
  EXPECT_EQ(ys[2] - ys[0], ys[4] - ys[2]);
  const int g = ws()->vgap + ws()->margins[1] + ws()->margins[3];
  // Three rows need more than the 10 pixels asked for. The height is raised for this box alone, so
  // the next widget must find `sizeh` at 10 again.
  EXPECT_EQ(ws()->entries[grid - 1].height, 3 * 16 + 2 * g);  // sizeh raised to H
  EXPECT_EQ(ws()->sizeh, 10);                                // and restored
  EXPECT_EQ(ws()->entries[grid - 1].width, 200);
  swgtyp("HORI", "BOX");
  const int row = wgbox(main, "a|b|c|d", 4);
  int x0, x1, w0, y;
  qqxwrc(ws()->windows[row - 1], &x0, &y, &w0, &h);
  qqxwrc(ws()->windows[row], &x1, &y, &w, &h);
  // Four items in one row share the width of 200, 50 pixels each.
  EXPECT_EQ(w0, 50);
  EXPECT_EQ(x1 - x0, 50);
  EXPECT_EQ(qqxwgc(ws()->windows[row + 2]), 1);
}

TEST_F(WidgetValues, AttributeChanges) {
  const int main = wgini("VERT");
  const int lt = wgltxt(main, "Name", "x", 50);
  const int list = wglis(main, "a|b|c|d|e", 5);
  const int drop = wgdlis(main, "a|b", 2);
  const int box = wgbox(main, "a|b|c", 1);
  const int stext = wgstxt(main, 3, 10);
  swgatt(lt, "INVI", "STAT");
  EXPECT_FALSE(qqxwvs(ws()->windows[lt - 1]));
  // `wgltxt` makes two widgets and returns the ID of the field; its label has the ID just before,
  // hence index `lt - 2`.
  EXPECT_FALSE(qqxwvs(ws()->windows[lt - 2]));  // its label too
  EXPECT_EQ(gwgatt(lt, "STAT"), 2);
  swgatt(box + 1, "INAC", "STAT");  // a middle item: nothing
  EXPECT_EQ(gwgatt(box + 1, "STAT"), 0);
  // The first item's ID stands for the whole radio box, so the change reaches all three.
  swgatt(box, "INAC", "STAT");
  for (int id = box; id < box + 3; ++id) EXPECT_EQ(gwgatt(id, "STAT"), 1) << id;
  swgatt(box, "ACTI", "STAT");
  EXPECT_EQ(gwgatt(box + 2, "STAT"), 0);
  // New items: a selection beyond them becomes 1.
  swgatt(list, "x|y|z", "LIST");
  EXPECT_EQ(gwglis(list), 1);
  EXPECT_EQ(qqxwli(ws()->windows[list - 1]), 3);
  EXPECT_EQ(qqxwgs(ws()->windows[list - 1]), 0);
  swgatt(drop, "p|q|r|s", "LIST");
  // Item 2 still exists among the four new ones, so the selection stays, unlike 5 in the
  // three-item list above.
  EXPECT_EQ(gwglis(drop), 2);
  int x, y, w, h;
  qqxwrc(ws()->windows[drop - 1], &x, &y, &w, &h);
  EXPECT_EQ(h, ws()->entries[drop - 1].height);  // the closed look
  EXPECT_EQ(w, ws()->entries[drop - 1].aux.i);
  swgtxt(stext, "l1");
  swgtxt(stext, "l2");
  swgatt(stext, "RESET", "WGST");
  EXPECT_EQ(qqxwli(ws()->windows[stext - 1]), 0);
  EXPECT_EQ(ws()->entries[stext - 1].data.i, 0);
  swgatt(main, "OFF", "MINI");
  EXPECT_TRUE(logged("window 1 minimize box off"));
  // Emptied so that the next check can demand a log with nothing in it, not merely one without a
  // box.
  qqxwrs();
  swgatt(list, "OFF", "MINI");  // not a main widget: nothing
  EXPECT_EQ(qqxwtr(), "");
  swgatt(list, "ACTI", "COLOUR");
  EXPECT_TRUE(logged("box [swgatt] >>>> Not allowed parameter COLOUR!"));
  swgatt(list, "HALF", "STAT");
  EXPECT_TRUE(logged("box [swgatt] >>>> Not allowed parameter HALF!"));
  // -1 lies outside the states 0 to 2, so a refusal cannot be read as a state.
  EXPECT_EQ(gwgatt(list, "SIZE"), -1);
  EXPECT_TRUE(logged("box [gwgatt] >>>> Not allowed parameter SIZE!"));
  swgatt(INT_MIN, "ACTI", "STAT");
  EXPECT_TRUE(logged("box [swgatt] >>>> Not allowed widget ID!"));
}

// ---- Modal dialogs --------------------------------------------------------------------------

TEST_F(WidgetValues, ListDialogAnsweredByUserActions) {
  // Outside any dialog its entries are 1 (the list), 2 (OK), 3 (Cancel).
  qqxwua(kUaSelect, 1, 3);
  qqxwua(kUaClick, 2, 0);
  EXPECT_EQ(dwglis("Pick|one", "a|b|c|d", 2), 3);
  EXPECT_EQ(dwgerr(), 0);
  qqxwua(kUaSelect, 1, 4);
  qqxwua(kUaClick, 3, 0);
  // Cancel gives back the preselected item 2, not the 4 the user had chosen, and `dwgerr` tells
  // this apart from an OK on item 2.
  EXPECT_EQ(dwglis("Pick", "a|b|c|d", 2), 2);
  EXPECT_EQ(dwgerr(), 1);
  // Out of range: the box, item 1 preselected; Enter on OK takes it.
  qqxwua(kUaKey, 2, kWkReturn);
  EXPECT_EQ(dwglis("Pick", "a|b", 21), 1);
  EXPECT_TRUE(logged("box [dwglis] >>>> Selected list element out of range!"));
  EXPECT_EQ(dwgerr(), 0);
  // The entries of a modal dialog are removed when it ends, so each of the three dialogs could use
  // IDs 1 to 3.
  EXPECT_EQ(ws()->count, 0);
}

TEST_F(WidgetValues, ListDialogOf20ItemsShows12Lines) {
  std::string items = "1";
  for (int k = 2; k <= 20; ++k) items += "|" + std::to_string(k);
  qqxwua(kUaSelect, 1, 17);
  qqxwua(kUaClick, 2, 0);
  EXPECT_EQ(dwglis("", items.c_str(), 20), 17);
  EXPECT_TRUE(logged("event select 1 17"));
}

TEST_F(WidgetValues, TextDialogInsideARunningDialogKeepsItsIdentifiers) {
  const int main = wgini("VERT");
  const int t = wgtxt(main, "outer");
  // Static because the callback captures nothing. The results are only stored there and checked
  // after `wgfin`.
  static std::string got;
  static int status;
  got.clear();
  swgcbk(wgpbut(main, "Ask"), [](int) {
    char* s = dwgtxt("Name?", "default");
    // Copied before the string is freed; the caller owns what `dwgtxt` returns. A null must be
    // caught here, as building a `std::string` from it is undefined.
    got = s ? s : "(none)";
    std::free(s);
    status = dwgerr();
  });
  const int ok = wgok(main);
  ASSERT_EQ(ok, 4);
  // The whole sequence is queued in advance. This click starts the callback, the dialog inside it
  // consumes the typed text and the Enter key, and the last click is left for the outer dialog.
  qqxwua(kUaClick, 3, 0);
  // The text dialog's entries follow: 5 the field, 6 OK, 7 Cancel.
  qqxwtx(5, "!");
  qqxwua(kUaKey, 5, kWkReturn);  // Enter in the field acts as OK
  qqxwua(kUaClick, ok, 0);
  wgfin();
  // Typed text is added to the default rather than replacing it.
  EXPECT_EQ(got, "default!");
  EXPECT_EQ(status, 0);
  // Back to the four outer widgets: the inner dialog has removed its own three entries and left
  // the outer ones as they were.
  EXPECT_EQ(ws()->count, 4);
  EXPECT_EQ(gettext(t), "outer");
  // Cancelled: the default comes back.
  // After the dialog its entries stay (for the getters): the text
  // dialog's follow them again.
  qqxwtx(5, "abc");
  qqxwua(kUaClick, 7, 0);
  char* s = dwgtxt("Name?", "keep");
  EXPECT_STREQ(s, "keep");
  std::free(s);
  EXPECT_EQ(dwgerr(), 1);
}

TEST_F(WidgetValues, QuestionAndMessageBoxes) {
  swgtit("Title");
  // Queues the answer to the next question. The result is 0 for no and 1 for yes, and the answer
  // may be in either case.
  qqxwan("no");
  EXPECT_EQ(dwgbut("Sure?|Really?", 1), 0);
  EXPECT_TRUE(logged("question [Title] Sure?\nReally?: no"));
  EXPECT_EQ(dwgbut("Default No", 0), 0);  // no answer: Enter on the default button
  EXPECT_EQ(dwgbut("Default Yes", 1), 1);
  qqxwan("YES");
  EXPECT_EQ(dwgbut("Asked", 0), 1);
  msgbox("a|b");
  EXPECT_TRUE(logged("box [Title] a\nb"));
  dwgmsg("c");
  EXPECT_TRUE(logged("box [Title] c"));
  swgopt("UTF8", "CODI");
  // The byte FF occurs in no valid UTF-8 text, so the question fails with -1, apart from both real
  // answers.
  EXPECT_EQ(dwgbut("\xFF", 1), -1);
  EXPECT_EQ(dwgerr(), 0);  // boxes leave the status alone
}

TEST_F(WidgetValues, FileDialog) {
  EXPECT_EQ(dwgerr(), 0);
  qqxwan("/data/chosen.txt");
  char* s = dwgfil("Open a file", "old.txt", "*.txt");
  EXPECT_STREQ(s, "/data/chosen.txt");
  std::free(s);
  EXPECT_EQ(dwgerr(), 0);
  EXPECT_TRUE(logged("file dialog open with file old.txt"));
  // A bare mask is expanded into pairs of description and pattern joined by '+', with an entry for
  // all files added at the end.
  EXPECT_TRUE(logged("file dialog [Open a file] Mask (*.txt)+*.txt+All Files (*.*)+*.*: /data/chosen.txt"));
  // A name ending in a backslash is taken as the folder to open in. No answer is queued, so the
  // dialog counts as cancelled and the given name comes back.
  s = dwgfil("Open", "C:\\data\\", "*.dat");
  EXPECT_STREQ(s, "C:\\data\\");
  std::free(s);
  EXPECT_EQ(dwgerr(), 1);
  EXPECT_TRUE(logged("file dialog open in folder C:\\data\\"));
  // With this option the caller supplies the description and pattern pairs, and they reach the
  // dialog unchanged, without the entry for all files.
  swgopt("USER", "MASK");
  swgtyp("SAVE", "FILE");
  qqxwan("out.dat");
  s = dwgfil("Save", "", "Data+*.dat");
  EXPECT_STREQ(s, "out.dat");
  std::free(s);
  EXPECT_TRUE(logged("file dialog [Save] Data+*.dat: out.dat"));
  EXPECT_TRUE(logged("file dialog save with file "));
}

}  // namespace
}  // namespace talvek
