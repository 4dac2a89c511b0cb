// Query routines: a table of setters and the queries that read back what
// they stored, the page-origin conversion of positions, the texts of the
// name queries, the keyword and range checks, and the level checks that
// leave the outputs untouched.
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

// Stores a value with a setter, reads it back with the matching query and compares the two, mostly
// through the table that setter_rows builds. The loop over that table ends the running plot and
// starts a new one for each row, so a row begins with an open plot and must leave one open. The
// tests after it cover what a table row cannot show well: the bottom page origin, refused
// arguments, and calls at the wrong level. There the output variables start at a value no query
// would give, so an untouched variable can be told from a written one.
class QueryTest : public test::RecordingTest {};

// One row per query: a setter (none for the facts of the display and the
// library), the query, and what it gives back as text.
struct Row {
  const char* query;
  // Runs first in the new plot and may itself end that plot and start another.
  std::function<void()> set;
  // Also undoes what would disturb later rows, such as another output or page size, after the
  // values have been read.
  std::function<std::string()> get;
  // Text, so that integers, doubles and names can share one table.
  std::string want;
};

// Joins the values with single blanks; the blank is added only once something is in the string.
// std::to_string gives doubles six decimals, so 51 / 255.0 becomes 0.200000 and tiny rounding
// differences vanish, provided the wanted text is built with join too.
template <typename... T>
std::string join(T... v) {
  std::string out;
  ((out += (out.empty() ? "" : " ") + std::to_string(v)), ...);
  return out;
}

// A new plot on another output (the loop below starts the next plot on
// the recording output again).
void restart_on(const char* device) {
  // The output is chosen between two plots, so the running one is ended first. The protocol is
  // switched off after the start to keep the next tlvfin quiet.
  tlvfin();
  metafl(device);
  tlvini();
  errmod("PROT", "OFF");
}

// The query routines: each has its row below.
const char* const kQueries[] = {
    "getang", "getbpp", "getclp", "getclr", "getdig", "getdsp", "getfil", "getgrf", "gethgt", "gethnm", "getind",
    "getlab", "getlen", "getlev", "getlin", "getlit", "getmfl", "getmix", "getor",  "getpag", "getpat", "getpos",
    "getran", "getres", "getrgb", "getscl", "getscm", "getscr", "getshf", "getsp1", "getsp2", "getsym", "gettcl",
    "gettic", "gettyp", "getuni", "getvk",  "getvlt", "getwid", "getwin", "getxid"};

// Builds the table without running any of its functions, so the coverage test can read the names
// alone. A query may have several rows when it has more than one case, as getclp and getgrf do.
std::vector<Row> setter_rows() {
  return {
      {"getang", [] { angle(30); }, [] { return join(getang()); }, "30"},
      {"getbpp", [] { restart_on("PDF"); },
       [] {
         // The depth has to be read before the restart, because it belongs to the output in use:
         // 24 here, 8 on VAZA.
         const int n = getbpp();
         restart_on("VAZA");
         return join(n);
       },
       "24"},
      {"getclp", [] { clpwin(100, 200, 300, 400); },
       [] {
         int a = 0, b = 0, c = 0, d = 0;
         getclp(&a, &b, &c, &d);
         return join(a, b, c, d);
       },
       "100 200 300 400"},
      {"getclp",  // the clipping window of the axis area
       [] {
         // The area covers x from 300 to 1199 and y from 301 to 1200, as the position is its lower
         // left corner. The window lies one unit inside on each side: it starts at 301, 302 and is
         // 900 - 2 = 898 wide and high.
         axspos(300, 1200);
         axslen(900, 900);
         nograf();
         graf(0, 1, 0, 1, 0, 1, 0, 1);
         qqclpa(qqgctx(), 0);
       },
       [] {
         int a = 0, b = 0, c = 0, d = 0;
         getclp(&a, &b, &c, &d);
         // Called after the reading and before endgrf, since the window of the axis area is what
         // the row wants to see.
         qqclpa(qqgctx(), 1);
         endgrf();
         return join(a, b, c, d);
       },
       "301 302 898 898"},
      {"getclr", [] { setclr(5); }, [] { return join(getclr()); }, "5"},
      {"getclr", [] { setrgb(1, 0, 0); }, [] { return join(getclr()); }, join(0x010000FF)},
      {"getdig",
       [] {
         // One call can name several axes: the second sets Y and Z together and leaves the 3 of X
         // alone.
         labdig(3, "X");
         labdig(-1, "YZ");
       },
       [] {
         int a = 9, b = 9, c = 9;
         getdig(&a, &b, &c);
         return join(a, b, c);
       },
       "3 -1 -1"},
      {"getdsp", [] {}, [] { return std::string(getdsp()); }, "WIND"},
      {"getfil",
       [] {
         // The name is used when a plot starts, so the running plot is ended and a new one begun.
         tlvfin();
         setfil("named.met");
         tlvini();
         errmod("PROT", "OFF");
       },
       [] { return std::string(getfil()); }, "named.met"},
      {"getgrf", [] { graf(-2, 8, -2, 2, 10, 50, 10, 10); },
       [] {
         double a = 0, e = 0, o = 0, st = 0, ya = 0, ye = 0, yo = 0, ys = 0;
         getgrf(&a, &e, &o, &st, "x");
         getgrf(&ya, &ye, &yo, &ys, "Y");
         return join(a, e, o, st, ya, ye, yo, ys);
       },
       join(-2.0, 8.0, -2.0, 2.0, 10.0, 50.0, 10.0, 10.0)},
      {"getgrf",  // Z: the colour scale of an axis system at level 3
       [] {
         nograf();
         nobar();
         // Brings the plot to level 3, which the Z scaling needs; after a plain graf the same
         // query gives a level warning.
         graf3(0, 10, 0, 2, 0, 10, 0, 2, -5, 15, -5, 5);
       },
       [] {
         double a = 0, e = 0, o = 0, st = 0;
         getgrf(&a, &e, &o, &st, "Z");
         endgrf();
         return join(a, e, o, st);
       },
       join(-5.0, 15.0, -5.0, 5.0)},
      {"gethgt", [] { height(50); }, [] { return join(gethgt()); }, "50"},
      {"gethnm", [] { hname(44); }, [] { return join(gethnm()); }, "44"},
      {"getind", [] { setind(7, 0.2, 0.4, 1.0); },
       [] {
         // The components come back in steps of 1/255: 0.2 * 255 is 51 and 0.4 * 255 is 102.
         double r = 0, g = 0, b = 0;
         getind(7, &r, &g, &b);
         return join(r, g, b);
       },
       join(51 / 255.0, 102 / 255.0, 1.0)},
      {"getlab",
       [] {
         // The four letters SECO come back as the full word SECONDS, while XEXP and NONE are
         // returned as they were given.
         labels("SECO", "X");
         labels("XEXP", "Y");
         labels("NONE", "Z");
       },
       [] {
         char x[16] = "?", y[16] = "?", z[16] = "?";
         getlab(x, y, z);
         return std::string(x) + " " + y + " " + z;
       },
       "SECONDS XEXP NONE"},
      {"getlen", [] { axslen(1100, 700); },
       [] {
         int a = 0, b = 0, c = 0;
         getlen(&a, &b, &c);
         // The third length is left out because axslen sets two; the next row covers all three.
         return join(a, b);
       },
       "1100 700"},
      {"getlen", [] { ax3len(900, 800, 600); },
       [] {
         int a = 0, b = 0, c = 0;
         getlen(&a, &b, &c);
         return join(a, b, c);
       },
       "900 800 600"},
      {"getlev", [] { graf(0, 1, 0, 1, 0, 1, 0, 1); }, [] { return join(getlev()); }, "2"},
      {"getlin", [] { linwid(7); }, [] { return join(getlin()); }, "7"},
      {"getlit", [] { setclr(9); }, [] { return join(getlit(1, 2, 3, 0, 0, 1)); }, "9"},
      {"getmfl", [] { restart_on("SVG"); },
       [] {
         // Copied into a string before the restart changes the output that the name describes.
         const std::string k = getmfl();
         restart_on("VAZA");
         return k;
       },
       "SVG"},
      {"getmix", [] { setmix("^", "EXP"); }, [] { return std::string(getmix("EXP")) + getmix("RES"); }, "^$"},
      {"getor", [] { origin(40, 60); },
       [] {
         int a = 0, b = 0;
         getor(&a, &b);
         return join(a, b);
       },
       "40 60"},
      {"getpag",
       [] {
         tlvfin();
         page(1000, 800);
         tlvini();
         errmod("PROT", "OFF");
       },
       [] {
         int a = 0, b = 0;
         getpag(&a, &b);
         // The page size is set between plots and is still in force in the next one, so DA4L is
         // put back for the rows that follow.
         tlvfin();
         setpag("DA4L");
         tlvini();
         return join(a, b);
       },
       "1000 800"},
      {"getpat", [] { shdpat(5); }, [] { return join(getpat()); }, "5"},
      {"getpos", [] { axspos(250, 1700); },
       [] {
         int a = 0, b = 0;
         getpos(&a, &b);
         return join(a, b);
       },
       "250 1700"},
      {"getran", [] { colran(10, 200); },
       [] {
         int a = 0, b = 0;
         getran(&a, &b);
         return join(a, b);
       },
       "10 200"},
      {"getres", [] { setres(4, 6); },
       [] {
         int a = 0, b = 0;
         getres(&a, &b);
         return join(a, b);
       },
       "4 6"},
      {"getrgb", [] { setrgb(0.2, 0.4, 0.6); },
       [] {
         double r = 0, g = 0, b = 0;
         getrgb(&r, &g, &b);
         return join(r, g, b);
       },
       join(51 / 255.0, 102 / 255.0, 153 / 255.0)},
      {"getscl", [] { scale("LOG", "XZ"); },
       [] {
         // The flags start at 9, so the 0 expected for Y shows that the query wrote it. Only the
         // axes named in the scale call give 1.
         int a = 9, b = 9, c = 9;
         getscl(&a, &b, &c);
         return join(a, b, c);
       },
       "1 0 1"},
      {"getscm",
       [] {
         const double v[2] = {1, 5};
         // The flag is 1 for the axis named here and 0 for the other two.
         setscl(v, 2, "Y");
       },
       [] {
         int a = 9, b = 9, c = 9;
         getscm(&a, &b, &c);
         return join(a, b, c);
       },
       "0 1 0"},
      {"getscr", [] {},
       [] {
         int w = 0, h = 0;
         getscr(&w, &h);
         return join(w, h);
       },
       "1920 1080"},
      {"getshf", [] { eushft("GERM", "!"); }, [] { return std::string(getshf("GERM")); }, "!"},
      {"getsp1", [] { labdis(40, "XYZ"); },
       [] {
         int a = 0, b = 0, c = 0;
         getsp1(&a, &b, &c);
         return join(a, b, c);
       },
       "40 40 40"},
      {"getsp2", [] { namdis(55, "Y"); },
       [] {
         // Y alone was changed; the 30 of X and Z is the default.
         int a = 0, b = 0, c = 0;
         getsp2(&a, &b, &c);
         return join(a, b, c);
       },
       "30 55 30"},
      {"getsym",
       [] {
         marker(3);
         hsymbl(25);
       },
       [] {
         int a = 9, b = 0;
         getsym(&a, &b);
         return join(a, b);
       },
       "3 25"},
      {"gettcl", [] { ticlen(30, 12); },
       [] {
         int a = 0, b = 0;
         gettcl(&a, &b);
         return join(a, b);
       },
       "30 12"},
      {"gettic", [] { ticks(5, "X"); },
       [] {
         // X has the new count, while Y and Z keep the default of 2.
         int a = 0, b = 0, c = 0;
         gettic(&a, &b, &c);
         return join(a, b, c);
       },
       "5 2 2"},
      {"gettyp", [] { lintyp(3); }, [] { return join(gettyp()); }, "3"},
      {"getuni", [] { unit(stderr); },
       [] {
         const bool err = getuni() == stderr;
         // Compared first, then put back: later warnings would otherwise go to stderr, where a
         // capture of the console misses them.
         unit(stdout);
         return std::string(err ? "stderr" : "other");
       },
       "stderr"},
      {"getvk",
       [] {
         vkytit(100);
         vkxbar(-20);
         vkybar(30);
       },
       [] {
         // The three values come in the order of the setters above, and the sign of the middle one
         // is kept.
         int a = 0, b = 0, c = 0;
         getvk(&a, &b, &c);
         return join(a, b, c);
       },
       "100 -20 30"},
      {"getvlt", [] { setvlt("RGRE"); }, [] { return std::string(getvlt()); }, "RGREY"},
      {"getwid", [] { widbar(40); }, [] { return join(getwid()); }, "40"},
      {"getwin", [] {},  // no screen window on this output
       [] {
         // Starting at 9 shows that the zeros are written by the query and not simply left over.
         int a = 9, b = 9, c = 9, d = 9;
         getwin(&a, &b, &c, &d);
         return join(a, b, c, d);
       },
       "0 0 0 0"},
      {"getxid", [] {}, [] { return join(getxid("SCRE"), getxid("WIND")); }, "-1 0"},
  };
}

TEST_F(QueryTest, SettersAndTheirQueries) {
  for (const Row& r : setter_rows()) {
    // The fixture or the row before has left a plot open; ending it first lets start_plot begin
    // from level 0.
    tlvfin();
    start_plot();
    r.set();
    EXPECT_EQ(r.get(), r.want) << r.query;
  }
}

// Works in one direction: a name in kQueries without a row fails, but a row whose name is missing
// there goes unnoticed. A new query therefore has to be entered in both places.
TEST_F(QueryTest, EveryQueryHasItsRow) {
  std::set<std::string> covered;
  for (const Row& r : setter_rows()) covered.insert(r.query);
  for (const char* q : kQueries) EXPECT_TRUE(covered.count(q)) << q;
}

TEST_F(QueryTest, PageAndPageOriginAtTheBottom) {
  int nx = 0, ny = 0;
  getpag(&nx, &ny);
  const int npagx = ctx->core.npagx, npagy = ctx->core.npagy;
  // The context keeps the last coordinate, the query gives the size, hence the 1 between them.
  EXPECT_EQ(nx, npagx + 1);
  EXPECT_EQ(ny, npagy + 1);
  pagorg("BOTT");
  origin(40, 60);
  axspos(250, 400);
  getor(&nx, &ny);
  EXPECT_EQ(nx, 40);
  EXPECT_EQ(ny, -ctx->core.nyorg);
  getpos(&nx, &ny);
  EXPECT_EQ(nx, 250);
  EXPECT_EQ(ny, 400);
  // Stored from the top whatever the page origin: with npagy at 2099, for example, 400 from the
  // bottom is kept as 1699. getpos turns it back, and the origin shift of 60 is not part of it.
  EXPECT_EQ(ctx->axes.naxpos[1], npagy - 400);
  int x = 0, y = 0, w = 0, h = 0;
  getclp(&x, &y, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, npagy);  // the top edge of the page, counted from the bottom
  EXPECT_EQ(w, npagx + 1);
  EXPECT_EQ(h, npagy + 1);
}

TEST_F(QueryTest, ScalingOfAnAxis) {
  graf(-2, 8, -2, 2, 10, 50, 10, 10);
  double a = 0, e = 0, o = 0, s = 0;
  getgrf(&a, &e, &o, &s, "x");
  EXPECT_EQ(a, -2);
  EXPECT_EQ(e, 8);
  EXPECT_EQ(o, -2);
  EXPECT_EQ(s, 2);
  // A longer word beginning with the axis letter is accepted as that axis.
  getgrf(&a, &e, &o, &s, "Yaxis");
  EXPECT_EQ(a, 10);
  EXPECT_EQ(e, 50);
  EXPECT_EQ(s, 10);
  // Marks the outputs, so that the checks after the two refused calls can tell that neither wrote
  // to them.
  a = e = o = s = 7;
  capture();
  // Z is a valid axis but needs level 3, and graf gave level 2, so this is a level warning; W is
  // no axis at any level.
  getgrf(&a, &e, &o, &s, "z");
  getgrf(&a, &e, &o, &s, "W");
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in getgrf!   ( 2)\n"
            " <<<< Warning 2: Incorrect parameter in getgrf!   (W)\n");
  EXPECT_EQ(a, 7);
  EXPECT_EQ(s, 7);
}

TEST_F(QueryTest, NamesAndCharacters) {
  char x[16] = "?", y[16] = "?", z[16] = "?";
  labels("SECO", "X");
  labels("XEXP", "Y");
  labels("NONE", "Z");
  getlab(x, y, z);
  EXPECT_STREQ(x, "SECONDS");
  EXPECT_STREQ(y, "XEXP");
  EXPECT_STREQ(z, "NONE");
  EXPECT_STREQ(getvlt(), "RAIN");
  // Tables are chosen by four letters, but the query answers with the full name RGREY.
  setvlt("RGRE");
  EXPECT_STREQ(getvlt(), "RGREY");
  setvlt("TEMP");
  EXPECT_STREQ(getvlt(), "TEMP");
  EXPECT_STREQ(getdsp(), "WIND");
  EXPECT_STREQ(getfil(), "talvek.met");
  // getmix keeps one slot per key, so results of two keys coexist.
  const char* exp = getmix("EXP");
  const char* res = getmix("res");
  EXPECT_STREQ(exp, "[");
  EXPECT_STREQ(res, "$");
  capture();
  // An unknown key gives a blank rather than a null pointer, so the result can still be used as
  // text.
  EXPECT_STREQ(getmix("XYZ"), " ");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in getmix!   (XYZ)\n");
  // getshf: a blank without a warning until shift characters are defined.
  capture();
  EXPECT_STREQ(getshf("GERM"), " ");
  EXPECT_EQ(captured(), "");
  eushft("GERM", "!");
  EXPECT_STREQ(getshf("GERM"), "!");
  capture();
  // Still a blank, but now with a warning, because a shift character has been defined in the
  // meantime.
  EXPECT_STREQ(getshf("DUTC"), " ");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in getshf!   (DUTC)\n");
}

TEST_F(QueryTest, ColourComponents) {
  double r = 9, g = 9, b = 9;
  getind(0x01FF8000, &r, &g, &b);  // explicit: blue FF, green 80, red 00
  EXPECT_EQ(r, 0);
  EXPECT_DOUBLE_EQ(g, 128 / 255.0);
  EXPECT_EQ(b, 1);
  setvlt("SMAL");
  getind(1, &r, &g, &b);  // white
  // With no component above 1, the sum reaches 3 only when all of them are 1.
  EXPECT_EQ(r + g + b, 3);
  r = g = b = 9;
  capture();
  // Tests both sides of the table, whose indices run from 0 to 255. The larger explicit value
  // above is accepted because its top byte is 01.
  getind(256, &r, &g, &b);
  getind(-1, &r, &g, &b);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in getind!   ( 256)\n"
            " <<<< Warning 2: Incorrect parameter in getind!   ( -1)\n");
  EXPECT_EQ(r, 9);
  setrgb(0.2, 0.4, 0.6);
  getrgb(&r, &g, &b);
  EXPECT_DOUBLE_EQ(r, 51 / 255.0);
  EXPECT_DOUBLE_EQ(g, 102 / 255.0);
  EXPECT_DOUBLE_EQ(b, 153 / 255.0);
}

TEST_F(QueryTest, MessageStream) {
  // A null pointer is returned both at the start and after unit(nullptr), which turns messages
  // off, so the result does not tell these two states apart.
  EXPECT_EQ(getuni(), nullptr);  // the console
  unit(stderr);
  EXPECT_EQ(getuni(), stderr);
  unit(nullptr);
  EXPECT_EQ(getuni(), nullptr);
  // Messages are sent to the console again before the test ends.
  unit(stdout);
}

TEST_F(QueryTest, WrongLevelsLeaveOutputsAlone) {
  // Drops to level 0, where the context still exists but the queries below refuse to answer.
  tlvfin();
  int a = 5, b = 5, c = 5, d = 5;
  double r = 5, g = 5, bl = 5;
  char x[16] = "?", y[16] = "?", z[16] = "?";
  capture();
  EXPECT_EQ(getang(), 0);
  getclp(&a, &b, &c, &d);
  getlen(&a, &b, &c);
  getpos(&a, &b);
  getrgb(&r, &g, &bl);
  getlab(x, y, z);
  // The refusals differ by routine: getmix gives a blank, while getvlt, getfil and getuni give
  // null pointers that a caller must check.
  EXPECT_STREQ(getmix("EXP"), " ");
  EXPECT_EQ(getvlt(), nullptr);
  EXPECT_EQ(getfil(), nullptr);
  EXPECT_EQ(getuni(), nullptr);
  const std::string out = captured();
  for (const char* name : {"getang", "getclp", "getlen", "getpos", "getrgb", "getlab", "getmix", "getvlt",
                           "getfil", "getuni"}) {
    EXPECT_NE(out.find(std::string("Incorrect level in ") + name + "!"), std::string::npos) << name;
  }
  // Four integers of 5 make 20 and three doubles of 5 make 15, so one sum shows that none was
  // written.
  EXPECT_EQ(a + b + c + d, 20);
  EXPECT_EQ(r + g + bl, 15);
  EXPECT_STREQ(x, "?");
  // The window queries need a plot; the display's answer at every level.
  capture();
  getwin(&a, &b, &c, &d);
  EXPECT_EQ(getxid("WIND"), 0);
  EXPECT_EQ(getlit(0, 0, 0, 0, 0, 1), 0);
  const std::string win = captured();
  for (const char* name : {"getwin", "getxid", "getlit"})
    EXPECT_NE(win.find(std::string("Incorrect level in ") + name + "!"), std::string::npos) << name;
  EXPECT_EQ(a + b + c + d, 20);
  capture();
  int w = 0, h = 0;
  getscr(&w, &h);
  // With no plot open the answer is the depth of the display, not that of an output.
  EXPECT_EQ(getbpp(), 24);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(w, 1920);
  // getlev works at every level and getdsp without a context.
  capture();
  EXPECT_EQ(getlev(), 0);
  EXPECT_EQ(captured(), "");
  start_plot();
  EXPECT_EQ(getlev(), 1);
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(getlev(), 2);
  endgrf();
}

// Uses no fixture, because a fixture with an open plot would already have a context. The first
// reset removes what earlier tests in the process left, the last one clears up for those that
// follow.
TEST(QueryNoContext, LevelAndDisplayBeforeAnyContext) {
  test::reset_library();
  EXPECT_STREQ(getdsp(), "WIND");
  // Shows that getdsp answered without creating a context, so getlev below also runs with none.
  EXPECT_EQ(qqgctx(), nullptr);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(getlev(), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  test::reset_library();
}

}  // namespace
}  // namespace talvek
