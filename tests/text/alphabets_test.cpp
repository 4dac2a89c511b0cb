// Alphabets: base alphabet, shift slots and the shift filter, and the
// instruction alphabet's parsing and effects.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"
#include "text/text.h"
#include "text/text_fixture.h"

namespace talvek {
namespace {

using test::LibraryTest;

class AlphabetsTest : public LibraryTest {
 protected:
  PlotContext* level1() {
    PlotContext* c = test::text_context(36);
    TextArea& t = c->text;
    t.xtxpos[0] = t.xlnst[0] = 100.0;
    t.xtxpos[1] = t.xlnst[1] = 200.0;
    t.nretal = kAlphStan;
    return c;
  }
  // Runs a string through the shift filter; returns the codes that reach
  // the glyph routine with their alphabets.
  std::vector<std::pair<int, int>> filter(PlotContext* c, const char* text) {
    std::vector<std::pair<int, int>> drawn;
    TextArea& t = c->text;
    t.nalph = t.nbasal;
    t.nretal = t.nbasal;
    t.nshfin = 0;
    for (const char* p = text; *p; ++p) {
      const int code = static_cast<unsigned char>(*p);
      if (!qqshal(c, code, &t.nalph)) drawn.emplace_back(code, t.nalph);
    }
    return drawn;
  }
  std::string run(PlotContext* c, const char* instruction) {
    capture();
    qqicmd(c, instruction, static_cast<int>(std::string(instruction).size()));
    return captured();
  }
};

TEST_F(AlphabetsTest, BaseAlphabet) {
  PlotContext* c = level1();
  const char* names[] = {"STANDARD", "GREEK", "MATHEMATIC", "ITALIC", "SCRIPT", "RUSSIAN"};
  const char* keys[] = {"stan", "GREE", "Math", "ITAL", "SCRI", "russ"};
  for (int k = 0; k < 6; ++k) {
    basalf(keys[k]);
    EXPECT_EQ(c->text.nbasal, k + 1);
    EXPECT_EQ(c->text.nalph, k + 1);
    EXPECT_STREQ(getalf(), names[k]);
  }
  capture();
  basalf("INST");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in basalf!   (INST)\n");
  EXPECT_EQ(c->text.nbasal, 6);
  c->core.nlevel = 0;
  capture();
  EXPECT_STREQ(getalf(), " ");
  basalf("GREE");  // a setter: stored after the level warning
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in getalf!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in basalf!   ( 0)\n");
  EXPECT_EQ(c->text.nbasal, 2);
  qqtxdf(c);  // the defaults return to STAN
  EXPECT_EQ(c->text.nbasal, 1);
  EXPECT_EQ(c->text.nalph, 1);
}

TEST_F(AlphabetsTest, ShiftSlots) {
  PlotContext* c = level1();
  smxalf("GREE", "<", ">", 2);
  smxalf("GREE", "[", "]", 3);
  smxalf("INST", "{", "}", 1);
  EXPECT_EQ(c->text.nsmxal, 1);
  char c1[4] = "xx", c2[4] = "yy";
  EXPECT_EQ(gmxalf("GREE", c1, c2), 2);  // the lower of two slots
  EXPECT_STREQ(c1, "<");
  EXPECT_STREQ(c2, ">");
  EXPECT_EQ(gmxalf("INST", c1, c2), 1);
  EXPECT_STREQ(c1, "{");
  EXPECT_EQ(gmxalf("MATH", c1, c2), 0);
  EXPECT_STREQ(c1, " ");
  EXPECT_STREQ(c2, " ");
  capture();
  EXPECT_EQ(gmxalf("XYZ", c1, c2), 0);
  smxalf("STAN", "(", ")", 4);  // the base alphabet is refused
  smxalf("MATH", "(", ")", 7);
  smxalf("NONE", "(", ")", 4);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in gmxalf!   (XYZ)\n"
            " <<<< Warning 19: The basealphabet cannot be used in smxalf!\n"
            " <<<< Warning 2: Incorrect parameter in smxalf!   ( 7)\n"
            " <<<< Warning 2: Incorrect parameter in smxalf!   (NONE)\n");
  EXPECT_EQ(c->text.nsmxid[3], 0);
  // Characters above 127 are held as signed bytes and still match.
  smxalf("RUSS", "\xa7", "\xb6", 4);
  EXPECT_EQ(c->text.nsmxin[3], -89);
  mixalf();
  EXPECT_EQ(c->text.nmixal, 1);
}

TEST_F(AlphabetsTest, ShiftFilter) {
  PlotContext* c = level1();
  smxalf("GREE", "<", ">", 1);
  smxalf("RUSS", "\xa7", "\xb6", 2);
  const auto drawn = filter(c, "a<bc>d\xa7x\xb6y");
  const std::vector<std::pair<int, int>> expected = {
      {'a', 1}, {'b', 2}, {'c', 2}, {'d', 1}, {'x', 6}, {'y', 1}};
  EXPECT_EQ(drawn, expected);
  // A shift-out character without an open shift is drawn.
  EXPECT_EQ(filter(c, ">"), (std::vector<std::pair<int, int>>{{'>', 1}}));
  // An open shift is dropped at the start of the next string.
  filter(c, "<ab");
  EXPECT_EQ(filter(c, "c"), (std::vector<std::pair<int, int>>{{'c', 1}}));
}

TEST_F(AlphabetsTest, InstructionCollectionAndTabStops) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  smxalf("INST", "{", "}", 1);
  // P2 stores the distance from the line start; G2 returns to it.
  filter(c, "{A2 P2}");
  EXPECT_DOUBLE_EQ(t.xtabs[1], 72.0);
  t.xtxpos[0] = 400.0;
  const auto drawn = filter(c, "x{G2}y");
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 172.0);
  // Several commands in one shift run one after the other; a blank is
  // ignored and M changes the alphabet the shift returns to.
  filter(c, "{T10 A1M2}");
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0 + 10 + 36);
  EXPECT_EQ(t.nalph, kAlphGree);
  // An instruction longer than 20 characters keeps its first 19 characters
  // and the last one.
  filter(c, "{T1234567890123456789098");
  EXPECT_EQ(t.ninsct, 20);
  EXPECT_STREQ(t.cinsbf, "T123456789012345678" "8");
  // A code beyond one byte is no command.
  t.nalph = kAlphInst;
  t.nshfin = 1;
  t.nshfot = '}';
  t.ninscm = 0;
  t.ninsct = 0;
  qqshal(c, 0x141, &t.nalph);
  capture();
  qqshal(c, '}', &t.nalph);
  EXPECT_EQ(captured(), " <<<< Warning 46: Instruction code: unknown command in smxalf!   (?)\n");
}

TEST_F(AlphabetsTest, InstructionWarningsLeaveStateUnchanged) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"N300", " <<<< Warning 43: Instruction code: incorrect parameter in test!   (N300)\n"},
      {"N2.5", " <<<< Warning 45: Instruction code: no integer value in test!   (N2.5)\n"},
      {"q", " <<<< Warning 46: Instruction code: unknown command in test!   (Q)\n"},
      {"G21", " <<<< Warning 44: Instruction code: incorrect tabulator index in test!   (G21)\n"},
      {"L0", " <<<< Warning 44: Instruction code: incorrect tabulator index in test!   (L0)\n"},
      {"PX", " <<<< Warning 45: Instruction code: no integer value in test!   (PX)\n"},
      {"E2", " <<<< Warning 43: Instruction code: incorrect parameter in test!   (E2)\n"},
      {"R1", " <<<< Warning 43: Instruction code: incorrect parameter in test!   (R1)\n"},
      {"Z61", " <<<< Warning 43: Instruction code: incorrect parameter in test!   (Z61)\n"},
      {"S22", " <<<< Warning 43: Instruction code: incorrect parameter in test!   (S22)\n"},
      {"M7", " <<<< Warning 43: Instruction code: incorrect parameter in test!   (M7)\n"},
      {"A1,5", " <<<< Warning 43: Instruction code: incorrect parameter in test!   (A1,5)\n"},
      {"H", ""},
  };
  for (const Case& cs : cases) {
    t.nheigh = 36;
    t.xtxpos[0] = 100.0;
    t.nretal = kAlphStan;
    EXPECT_EQ(run(c, cs.text), cs.line) << cs.text;
    if (cs.line[0]) {
      EXPECT_EQ(t.nheigh, 36) << cs.text;
      EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0) << cs.text;
      EXPECT_EQ(t.nretal, kAlphStan) << cs.text;
    }
  }
}

TEST_F(AlphabetsTest, HeightAndBaselineCommands) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  run(c, "H");  // 0.6 of the current height
  EXPECT_EQ(t.nheigh, 22);
  run(c, "H");
  EXPECT_EQ(t.nheigh, 13);
  run(c, "HX");  // the start height
  EXPECT_EQ(t.nheigh, 36);
  run(c, "H2");
  EXPECT_EQ(t.nheigh, 72);
  run(c, "H-0.5");  // negative: a factor of the start height
  EXPECT_EQ(t.nheigh, 18);
  t.nalpld = 3;
  run(c, "E");  // exponent: up by 0.75 h, then 0.6 h
  EXPECT_DOUBLE_EQ(t.xbasof, 0.75 * 18);
  EXPECT_EQ(t.nheigh, 11);
  EXPECT_EQ(t.nalpld, 0);
  run(c, "I");
  EXPECT_DOUBLE_EQ(t.xbasof, 0.75 * 18 - f32(0.35) * 11);
  EXPECT_EQ(t.nheigh, 7);
  run(c, "IX");
  EXPECT_DOUBLE_EQ(t.xbasof, 0.0);
  EXPECT_EQ(t.nheigh, 36);
  run(c, "D");
  EXPECT_DOUBLE_EQ(t.xbasof, -36.0);
  t.nheigh = 20;
  run(c, "U0.5");
  EXPECT_DOUBLE_EQ(t.xbasof, 18.0);
  run(c, "D-0.5");  // a <= 0: the current height
  EXPECT_DOUBLE_EQ(t.xbasof, -10.0);
  run(c, "R");
  EXPECT_DOUBLE_EQ(t.xbasof, 0.0);
  EXPECT_EQ(t.nheigh, 36);
  run(c, "O");
  EXPECT_DOUBLE_EQ(t.xextof, 36.0);
  run(c, "O.25");
  EXPECT_DOUBLE_EQ(t.xextof, 9.0);
  run(c, "OX");
  EXPECT_DOUBLE_EQ(t.xextof, 0.0);
  // A height outside 1..10000 is refused by the height setter.
  capture();
  qqicmd(c, "H1000", 5);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in test!   ( 36000)\n");
  EXPECT_EQ(t.nheigh, 36);
}

TEST_F(AlphabetsTest, PositionAndSpacingCommands) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  run(c, "A1.5.5");  // another point starts the fraction again: 1 + 0.5 + 0.5
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0 + 2 * 36);
  run(c, "A2-");  // a minus anywhere
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0);
  run(c, "T50");
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 150.0);
  run(c, "T");
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0);
  // F: blanks of the part of the return alphabet (font 1: 6 units each).
  run(c, "F2");
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0 + 2 * 6 * 35.0 / 6.0);
  // C: gaps of that part; S: the symbol cell h plus the gap.
  t.xtxpos[0] = 100.0;
  t.nretal = kAlphRuss;
  run(c, "C3");
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0 + 3 * 0.25 * 36);
  t.xtxpos[0] = 100.0;
  run(c, "S5");
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0 + 36 + 0.25 * 36);
  // At 90 degrees the moves run upwards on the page.
  t.xcosan = 0.0;
  t.xsinan = 1.0;
  t.xtxpos[0] = 100.0;
  run(c, "A1");
  EXPECT_DOUBLE_EQ(t.xtxpos[1], 200.0 - 36);
  t.xcosan = 1.0;
  t.xsinan = 0.0;
  // Width, spacing, fixed spacing and slant of the string.
  t.nalpld = 2;
  run(c, "W1.5");
  EXPECT_DOUBLE_EQ(t.xwdfac, 1.5);
  EXPECT_EQ(t.nalpld, 0);
  t.xchwth = 0.75;
  run(c, "WX");
  EXPECT_DOUBLE_EQ(t.xwdfac, 0.75);
  run(c, "Y.5");
  EXPECT_DOUBLE_EQ(t.xspcfc, 0.5);
  run(c, "Y");
  EXPECT_DOUBLE_EQ(t.xspcfc, 0.0);
  run(c, "K");
  EXPECT_EQ(t.nfixon, 1);
  EXPECT_DOUBLE_EQ(t.xfixfc, f32(0.8));
  run(c, "K1.2");
  EXPECT_DOUBLE_EQ(t.xfixfc, 1.2);
  run(c, "KX");
  EXPECT_EQ(t.nfixon, 0);
  run(c, "Z30");
  EXPECT_NEAR(t.xslnfc, std::tan(30 * kPi / 180), 1e-7);
  run(c, "Z.4");
  EXPECT_DOUBLE_EQ(t.xslnfc, 0.0);
  t.xslant = 0.125;
  run(c, "ZX");
  EXPECT_DOUBLE_EQ(t.xslnfc, 0.125);
  run(c, "M3");
  EXPECT_EQ(t.nretal, 3);
  t.nbasal = 5;
  run(c, "MX");
  EXPECT_EQ(t.nretal, 5);
}

TEST_F(AlphabetsTest, UnderlineAndSymbolGeometry) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  c->core.nxorg = 10;
  c->core.nyorg = 20;
  // Three letters drawn: the position is behind the last gap.
  t.xtxpos[0] = 220.0;
  t.xchgap = 9.0;
  t.xbasof = 2.0;
  double x[4], y[4];
  ASSERT_EQ(qqinln(c, 'L', 1, x, y), 1);
  const double v = -f32(0.2) * 36 + 2.0;  // upwards positive
  EXPECT_DOUBLE_EQ(x[0], 100.0 - 10);
  EXPECT_DOUBLE_EQ(y[0], 200.0 - v - 20);
  EXPECT_DOUBLE_EQ(x[1], 211.0 - 10);
  EXPECT_DOUBLE_EQ(y[1], 200.0 - v - 20);
  ASSERT_EQ(qqinln(c, 'J', 1, x, y), 2);
  EXPECT_DOUBLE_EQ(y[2], 200.0 - (2 * -f32(0.2) * 36 + 2.0) - 20);
  t.xtabs[4] = 30.0;
  ASSERT_EQ(qqinln(c, 'V', 5, x, y), 1);
  EXPECT_DOUBLE_EQ(x[0], 130.0 - 10);
  EXPECT_DOUBLE_EQ(y[0], 200.0 - (18.0 + 2.0) - 20);
  EXPECT_EQ(qqinln(c, 'Q', 1, x, y), 0);
  int nx = 0, ny = 0;
  qqinsy(c, &nx, &ny);
  EXPECT_EQ(nx, 220 + 18 - 10);
  EXPECT_EQ(ny, 200 - 18 - 2 - 20);
  // While measuring, the line commands only check their tab stop.
  t.nmeasr = 1;
  EXPECT_EQ(run(c, "L3"), "");
}

}  // namespace
}  // namespace talvek
