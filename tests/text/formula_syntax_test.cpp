// The syntax of formulas: the tokenizer on a table of strings, the command
// tables with their names, codes and factors, the formula setters with
// their defaults, and the warning of every malformed formula (nothing of
// the formula is drawn then).
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "talvek.h"
#include "text/formula.h"
#include "text/text.h"
#include "text/text_fixture.h"

namespace talvek {
namespace {

// ---- Tokenizer -----------------------------------------------------------------

class FormulaTokenTest : public test::LibraryTest {
 protected:
  // Null until SetUp has run; every test of this class then works on this one context through the
  // text area inside it.
  PlotContext* ctx = nullptr;
  // The base class must be set up first, since the context comes from its library state. The five
  // mixed characters are then fixed here, with the backslash last as the control character, so the
  // table below does not depend on other settings.
  void SetUp() override {
    LibraryTest::SetUp();
    ctx = test::text_context(36);
    qqtxtd(ctx);
    qqscpy(ctx->text.cmixch, "[]$/\\", 5);
  }
  // Feeds the tokenizer directly, one code per byte and without the library's own text conversion.
  // The loop variable is unsigned so that a byte above 127 does not become a negative code.
  // Position and math mode are rewound, so a string with an unclosed $ cannot affect the next one.
  // The root-index flag ntexrt is left alone, and a test may set it before calling.
  void load(const std::string& s) {
    TextArea& t = ctx->text;
    t.ntxcnt = 0;
    for (unsigned char c : s) t.ntxcod[t.ntxcnt++] = c;
    t.ntexps = 0;
    t.ntexmm = 0;
  }
  // The tokens of a string: characters as themselves, structures in
  // braces ("{^}" for an exponent sign), commands as \name; then "|" and
  // what qqtkpk sees after the last token.
  std::string tokens(const std::string& s) {
    load(s);
    std::string out;
    // The bound stops the loop should the tokenizer fail to advance; the strings used here end
    // long before it with the code -1.
    for (int guard = 0; guard < 400; ++guard) {
      const int code = qqtokn(ctx);
      if (code == -1) break;
      // The call returns only the code. Its class stays in ntextk and a command's name in ctexnm,
      // so both have to be read before the next token.
      const int cls = ctx->text.ntextk;
      if (cls == kTokCommand) {
        // The blank after the name is added here and is not from the input. "\alpha  x" with two
        // blanks therefore prints two again: this one, and the second of the input, since the
        // first was consumed with the name.
        out += "\\" + std::string(ctx->text.ctexnm) + " ";
      } else if (cls == kTokStruct) {
        // Exponent and index signs have codes of their own, unlike the other structures, whose
        // code is the character itself. An opening brace thus prints as "{{}" and an exponent sign
        // as "{^}".
        const char* name = code == kTexExp ? "^" : code == kTexIndex ? "_" : nullptr;
        out += "{" + (name ? std::string(name) : std::string(1, static_cast<char>(code))) + "}";
      } else {
        // Codes from 256 up do not fit a char and are written as a number, so 264 would appear as
        // "<264>".
        out += code < 256 ? std::string(1, static_cast<char>(code)) : "<" + std::to_string(code) + ">";
      }
    }
    return out;
  }
};

// In "$a  b$ c" the dollar signs switch math mode and give no token, the two blanks between a and
// b vanish, and the blank after the closing sign is kept, which leaves "ab c".
TEST_F(FormulaTokenTest, TableOfStrings) {
  // With the x appended in the table the name has 41 letters. The token keeps 32, and the
  // remaining nine are swallowed with it and do not come back as characters.
  const std::string long_name(40, 'q');
  const struct {
    std::string text, tokens;
  } cases[] = {
      {"ab", "ab"},
      {"a b", "a b"},                                  // a blank is a character outside math mode
      {"$a  b$ c", "ab c"},                            // skipped inside, kept after it
      {"a^2_i", "a^2_i"},                              // no scripts outside math mode
      {"$a^2_i$", "a{^}2{_}i"},
      {"{x}", "{{}x{}}"},                              // braces are always structures
      {"[x]", "[x]"},                                  // brackets are characters
      {"\\{\\}\\$\\^\\_\\[\\]\\\\", "{}$^_[]\\"},      // escaped characters
      {"$\\^$", "^"},
      {"\\alpha x", "\\alpha x"},                      // the blank after the name is consumed
      {"\\alpha  x", "\\alpha  x"},                    // only one
      {"\\alpha\\beta", "\\alpha \\beta "},
      {"\\alpha{x}", "\\alpha {{}x{}}"},
      {"\\alpha_1", "\\alpha _1"},
      {"\\alpha+\\beta=", "\\alpha +\\beta ="},
      {"$a\\not=b$", "a\\not= b"},                     // one command, the = consumed
      {"$a\\not<b$", "a\\not <b"},
      {"$a \\not = b$", "a\\not =b"},                  // with a blank between it is \not and =
      {"\\lbrace \\Sum", "\\lbrace \\Sum "},           // unknown names still make commands
      {"\\" + long_name + "x", "\\" + std::string(32, 'q') + " "},  // cut at 32 letters
      {"$x\\,y\\!z$", "x\\, y\\! z"},                  // signs of one character
      {"\\", "\\ "},                                   // a control character at the end
      {"\\1", "\\1 "},
      {"$$", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST_F(FormulaTokenTest, RootIndexBracketsAreStructures) {
  // With this flag at 0 the same brackets come out as plain characters, as the "[x]" row of the
  // table shows.
  ctx->text.ntexrt = 1;
  EXPECT_EQ(tokens("[3]"), "{[}3{]}");
}

TEST_F(FormulaTokenTest, CodeZeroEndsTheCodesAndHighCodesAreCharacters) {
  load("ab");
  // The count still says two codes, so it is the zero that ends the reading here and not the end
  // of the array.
  ctx->text.ntxcod[1] = 0;
  EXPECT_EQ(qqtokn(ctx), 'a');
  EXPECT_EQ(qqtokn(ctx), -1);
  EXPECT_EQ(ctx->text.ntexps, 1);  // not moved past the zero
  load("x");
  // A code this high cannot come from load, which stores bytes, so it is written directly. The
  // command table gives 264 to \overline as well; only the class in ntextk tells the character
  // from the structure.
  ctx->text.ntxcod[0] = 264;
  EXPECT_EQ(qqtokn(ctx), 264);
  EXPECT_EQ(ctx->text.ntextk, kTokChar);
}

TEST_F(FormulaTokenTest, AnotherControlCharacter) {
  // From here on the backslash is an ordinary character, so "\x" gives two character tokens. The
  // helper still writes commands with a backslash, which is why "@alpha" is expected as "\alpha ".
  // A doubled control character stands for itself.
  setmix("@", "TEX");
  EXPECT_EQ(tokens("@alpha\\x"), "\\alpha \\x");
  EXPECT_EQ(tokens("@@"), "@");
}

TEST_F(FormulaTokenTest, PeekSkipsBlanksAndDoesNotMove) {
  load("a   {b");
  // Position 1 is just behind the a. The peek passes three blanks to reach the brace at index 4,
  // although math mode is off and qqtokn would return the first blank as a character.
  ctx->text.ntexps = 1;
  EXPECT_EQ(qqtkpk(ctx), '{');
  EXPECT_EQ(ctx->text.ntexps, 1);
  load("a   ");
  ctx->text.ntexps = 1;
  // When only blanks remain the result is 0, not the -1 that qqtokn gives at the end.
  EXPECT_EQ(qqtkpk(ctx), 0);
}

// ---- Command tables ------------------------------------------------------------

TEST(FormulaCommandTest, SymbolTable) {
  // Pairs of a name and its code, separated by blanks. Synonyms share a code, such as le and leq
  // with 72, or neq and not= with 73; the latter is the single command that the tokenizer makes of
  // \not directly followed by =.
  const char* table =
      "pm 70 mp 71 times 68 div 69 cdot 127 ast 42 star 42 cap 76 cup 77 vee 112 wedge 113 setminus 92 "
      "odot 106 oplus 104 ominus 105 le 72 leq 72 subset 78 subseteq 82 in 87 ge 74 geq 74 supset 79 "
      "supseteq 83 ni 89 neq 73 cong 122 equiv 66 parallel 84 sim 126 mid 124 notin 88 not= 73 "
      "leftarrow 99 Leftarrow 102 rightarrow 97 to 101 Rightarrow 101 Leftrightarrow 103 uparrow 98 "
      "downarrow 100 emptyset 121 nabla 110 surd 120 partial 109 forall 107 exists 85 backslash 92 "
      "infty 108 perp 75 approx 128 leqslant 129 geqslant 130 nless 131 ngtr 132 nleq 133 ngeq 134 "
      "prec 137 succ 138 nprec 139 nsucc 140 preceq 141 succeq 142 npreceq 143 nsucceq 144 ll 145 "
      "gg 146 lll 147 ggg 148 not 149 sqsubset 152 sqsupset 153 doteq 156 simeq 157 propto 158 "
      "angle 159 nleqslant 135 ngeqslant 136 nsubseteq 150 nsupseteq 151 sqsubseteq 154 "
      "sqsupseteq 155 measuredangle 160 sphericalangle 161 circ 162";
  std::istringstream in(table);
  std::string name;
  int code, n = 0;
  // A pair that cannot be read ends the loop silently, so the count after it is what proves that
  // the whole table was checked.
  while (in >> name >> code) {
    EXPECT_EQ(qqtcmd(name.c_str(), kCatSymbol, nullptr), code) << name;
    ++n;
  }
  EXPECT_EQ(n, 85);
}

// A name is looked up in one category only, and -1 means that it is not there; 0 is a valid code.
// Case matters: sum is a structure and Sum is not.
TEST(FormulaCommandTest, GreekStructuresFontsAndStyles) {
  const struct {
    const char* name;
    int category, code;
  } cases[] = {
      {"alpha", kCatGreek, 'a'},    {"eta", kCatGreek, 'h'},       {"theta", kCatGreek, 'q'},
      {"upsilon", kCatGreek, 'y'},  {"chi", kCatGreek, 'g'},       {"psi", kCatGreek, 'u'},
      {"omega", kCatGreek, 'w'},    {"Gamma", kCatGreek, 'C'},     {"Theta", kCatGreek, 'Q'},
      {"Upsilon", kCatGreek, 'Y'},  {"Psi", kCatGreek, 'U'},       {"Omega", kCatGreek, 'W'},
      {"Alpha", kCatGreek, -1},     {"omicron", kCatGreek, -1},
      {"sum", kCatStruct, 314},     {"int", kCatStruct, 318},      {"oint", kCatStruct, 319},
      {"prod", kCatStruct, 315},    {"sqrt", kCatStruct, 320},     {"frac", kCatStruct, 259},
      {"lim", kCatStruct, 261},     {"overline", kCatStruct, 264}, {"underline", kCatStruct, 265},
      {"vec", kCatStruct, 266},     {"hat", kCatStruct, 270},      {"tilde", kCatStruct, 271},
      {"dot", kCatStruct, 272},     {"Sum", kCatStruct, -1},
      {"limits", kCatLimit, 262},   {"nolimits", kCatLimit, 263},
      {"rm", kCatFont, 1},          {"gr", kCatFont, 2},           {"it", kCatFont, 4},
      {"cal", kCatFont, 5},         {"ru", kCatFont, 6},           {"bf", kCatFont, -1},
      {"displaystyle", kCatStyle, 0}, {"textstyle", kCatStyle, 1}, {"scriptstyle", kCatStyle, 2},
      {"scriptscriptstyle", kCatStyle, 3}, {"D", kCatStyle, 0},    {"T", kCatStyle, 1},
      {"S", kCatStyle, 2},          {"SS", kCatStyle, 3},
      {"black", kCatColour, 0},     {"magenta", kCatColour, 0},    {"back", kCatColour, 0},
      {"grey", kCatColour, -1},     {"arccos", kCatFunction, 0},   {"tanh", kCatFunction, 0},
      {"hom", kCatFunction, 0},     {"sgn", kCatFunction, -1},     {"copyright", kCatCopyright, 0},
      {"diameter", kCatDiameter, 0}, {"left", kCatStruct, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(qqtcmd(c.name, c.category, nullptr), c.code) << c.name;
}

TEST(FormulaCommandTest, SpacesAndSizesGiveTheirFactors) {
  const struct {
    const char* name;
    int category;
    // Compared exactly, without a tolerance. The sizes are single-precision values widened to
    // double, so large is 1.2000000476837158 and not 1.2, while the spaces are plain double
    // fractions of 18.
    double factor;
  } cases[] = {
      {"quad", kCatSpace, 1.0},          {"qquad", kCatSpace, 2.0},          {",", kCatSpace, 3 / 18.0},
      {":", kCatSpace, 4 / 18.0},        {";", kCatSpace, 5 / 18.0},         {"!", kCatSpace, -3 / 18.0},
      {"tiny", kCatSize, 0.4819999933242798},   {"scriptsize", kCatSize, f32(0.578)},
      {"footnotesize", kCatSize, f32(0.695)},   {"small", kCatSize, f32(0.83)},
      {"normalsize", kCatSize, 1.0},            {"large", kCatSize, 1.2000000476837158},
      {"Large", kCatSize, f32(1.44)},           {"LARGE", kCatSize, f32(1.728)},
      {"huge", kCatSize, f32(2.0736)},          {"Huge", kCatSize, f32(2.488)},
  };
  for (const auto& c : cases) {
    // No entry has this factor, so a lookup that succeeds without storing one is noticed.
    double f = -99.0;
    EXPECT_EQ(qqtcmd(c.name, c.category, &f), 0) << c.name;
    EXPECT_EQ(f, c.factor) << c.name;
  }
  // An unknown name must leave the caller's variable as it was, besides returning -1.
  double f = -99.0;
  EXPECT_EQ(qqtcmd("enspace", kCatSpace, &f), -1);
  EXPECT_EQ(f, -99.0);
}

// ---- Setters -------------------------------------------------------------------

class FormulaSetterTest : public test::LibraryTest {};

TEST_F(FormulaSetterTest, DefaultsOfEveryPlotAndTheirSetters) {
  tlvini();
  errmod("PROT", "OFF");
  // A reference into the live context, so the checks after the setters see the new values without
  // fetching it again.
  const TextArea& t = qqgctx()->text;
  EXPECT_EQ(t.ntexmd, 0);
  EXPECT_EQ(t.ntexlm, 1);
  EXPECT_EQ(t.ntexit, 1);
  EXPECT_EQ(t.ntexbr, 0);
  for (double v : {t.xtexex, t.xtexvb, t.xtexwb, t.xtexop}) EXPECT_EQ(v, 1.0);
  EXPECT_EQ(t.xtexh1, 0.0);
  EXPECT_EQ(t.xtexh2, 0.0);

  // Each setting gets a value different from its default, so a setter that stores nothing or hits
  // the wrong field fails below. The value comes before the keyword, and lower case is accepted,
  // as "off" shows. Zero is valid for OPER, though VBRA refuses it in the next test.
  texmod("ON");
  texopt("OFF", "LIMI");
  texopt("off", "ITAL");
  texopt("VECT", "BRAC");
  texval(0.5, "EXP");
  texval(-1.0, "H1BR");  // a negative inner space is stored
  texval(2.0, "H2BR");
  texval(1.5, "VBRA");
  texval(0.0, "OPER");
  texval(1.25, "WBRA");
  EXPECT_EQ(t.ntexmd, 1);
  EXPECT_EQ(t.ntexlm, 0);
  EXPECT_EQ(t.ntexit, 0);
  EXPECT_EQ(t.ntexbr, 1);
  EXPECT_EQ(t.xtexex, 0.5);
  EXPECT_EQ(t.xtexh1, -1.0);
  EXPECT_EQ(t.xtexh2, 2.0);
  EXPECT_EQ(t.xtexvb, 1.5);
  EXPECT_EQ(t.xtexop, 0.0);
  EXPECT_EQ(t.xtexwb, 1.25);

  // The next plot starts from the defaults again, as does reset("ALL").
  tlvfin();
  // The context is fetched anew after the restart. Both fields checked held other values before, 1
  // and 2.0, so the defaults must have been restored.
  tlvini();
  errmod("PROT", "OFF");
  EXPECT_EQ(qqgctx()->text.ntexmd, 0);
  EXPECT_EQ(qqgctx()->text.xtexh2, 0.0);
  texmod("ON");
  texval(3.0, "VBRA");
  // Here the defaults return within the running plot, without a new tlvini.
  reset("ALL");
  EXPECT_EQ(qqgctx()->text.ntexmd, 0);
  EXPECT_EQ(qqgctx()->text.xtexvb, 1.0);
  tlvfin();
}

TEST_F(FormulaSetterTest, WrongValuesWarnAndChangeNothing) {
  tlvini();
  errmod("PROT", "OFF");
  const TextArea& t = qqgctx()->text;
  capture();
  // Covers zero, a negative value, a NaN and an unknown keyword. The NaN matters because it
  // compares false with everything, so a plain test for values too small would let it pass.
  texval(0.0, "VBRA");
  texval(-2.0, "WBRA");
  texval(std::numeric_limits<double>::quiet_NaN(), "EXP");
  texval(1.0, "XYZ");
  texopt("VECT", "ITAL");  // VECT is no value of ITAL
  texopt("ON", "BRAC");    // ON is no value of BRAC
  texopt("ON", "SIZE");
  texmod("MAYBE");
  const std::string out = captured();
  EXPECT_EQ(t.xtexvb, 1.0);
  EXPECT_EQ(t.xtexwb, 1.0);
  EXPECT_EQ(t.xtexex, 1.0);
  EXPECT_EQ(t.ntexit, 1);
  EXPECT_EQ(t.ntexbr, 0);
  EXPECT_EQ(t.ntexmd, 0);
  for (const char* line : {" <<<< Warning 2: Incorrect parameter in texval!", " <<<< Warning 2: Incorrect parameter in texopt!",
                           " <<<< Warning 2: Incorrect parameter in texmod!"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The search above only shows that each routine warned at least once. The count requires one
  // warning per wrong call: four from texval, three from texopt and one from texmod.
  size_t n = 0;
  for (size_t p = out.find("Warning 2:"); p != std::string::npos; p = out.find("Warning 2:", p + 1)) ++n;
  EXPECT_EQ(n, 8u) << out;
  tlvfin();
}

// Unlike a wrong value, a wrong level does not stop the setter: it warns and the mode is still
// switched on, before any tlvini.
TEST_F(FormulaSetterTest, SettersStoreOutsideAPlotAfterTheLevelWarning) {
  capture();
  texmod("ON");
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3: Incorrect level in texmod!"), std::string::npos) << out;
  EXPECT_EQ(qqgctx()->text.ntexmd, 1);
}

// ---- Malformed formulas ----------------------------------------------------------

class FormulaErrorTest : public test::RecordingTest {};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The limits are exceeded in two ways for fractions: 21 in a row, or nine nested. In the nested
// rows the braces stay open, yet the depth warning is the one reported. \limits is a known name,
// but with no operator before it counts as unknown. The name of 32 x and "alpha" is cut to the x
// alone.
TEST_F(FormulaErrorTest, EachMalformedFormulaGivesItsWarningAndDrawsNothing) {
  const struct {
    std::string formula, line;
  } cases[] = {
      {"$" + repeat("\\sqrt{", 9) + "x$", "Warning 136: Too many nested roots"},
      {"$\\frac a b$", "Warning 137: Syntax error for fractions"},
      {"$" + repeat("\\frac{a}{b}", 21) + "$", "Warning 138: Too many fractions"},
      {"$" + repeat("\\frac{", 8) + "\\frac{a}{b}$", "Warning 138: Too many fractions"},
      {"$\\overline x$", "Warning 139: Syntax error for overstrike"},
      {"$\\hat x$", "Warning 139: Syntax error for hat"},
      {"$\\tilde x$", "Warning 139: Syntax error for tilde"},
      {"$\\dot x$", "Warning 139: Syntax error for dot"},
      {"$\\vec x$", "Warning 140: Syntax error for vec"},
      {"$\\underline x$", "Warning 141: Syntax error for understrike"},
      {"$\\lbrace$", "Warning 142: Unknown TeX command"},
      {"\\Sum", "Warning 142: Unknown TeX command"},
      {"$\\limits$", "Warning 142: Unknown TeX command"},
      {"$\\" + std::string(32, 'x') + "alpha$", "Warning 142: Unknown TeX command"},
      {"$\\big x$", "Warning 143: Not allowed bracket symbol"},
      {"$\\Bigg.$", "Warning 143: Not allowed bracket symbol"},
      {"$x^2^3$", "Warning 144: Syntax error for Indices/Exponents"},
      {"$x^^2$", "Warning 144: Syntax error for Indices/Exponents"},
      {"$x^a_^b$", "Warning 144: Syntax error for Indices/Exponents"},
      {"$x_{1}_{2}$", "Warning 144: Syntax error for Indices/Exponents"},
      {repeat("{", 9) + "x", "Warning 146: Too many nested parenthesis"},
      {"$a}$", "Warning 147: Unbalanced parenthesis"},
      {"$\\frac{a}b$", "Warning 148: Missing denominator for fractions"},
      {"$\\left x \\right)$", "Warning 176: Not allowed bracket symbol"},
      {"$\\left( x \\right($", "Warning 176: Not allowed bracket symbol"},
      {"$\\left$", "Warning 176: Not allowed bracket symbol"},
      {"$x \\right)$", "Warning 176: Missing left bracket symbol"},
      {"$" + repeat("\\left(", 21) + "x$", "Warning 177: Too many brackets"},
  };
  texmod("ON");
  for (const auto& c : cases) {
    // Restarted for each call, so a warning cannot be credited to the next formula.
    capture();
    const std::string drawn = output_of([&] { messag(c.formula.c_str(), 100, 300); });
    const std::string out = captured();
    // Compared as a whole, so one formula gives exactly one warning even where more could be wrong
    // with it.
    EXPECT_EQ(out, " <<<< " + c.line + " in messag!\n") << c.formula;
    EXPECT_EQ(drawn, "") << c.formula;
    // The measurement reports it the same way and gives no length.
    capture();
    // The warning names messag although nlmess was called, so the expected text is the same for
    // both.
    EXPECT_EQ(nlmess(c.formula.c_str()), 0) << c.formula;
    EXPECT_EQ(captured(), " <<<< " + c.line + " in messag!\n") << c.formula;
  }
}

TEST_F(FormulaErrorTest, ErrorsOfOtherTextRoutinesNameMessag) {
  graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0);
  texmod("ON");
  titlin("$x^^2$", 1);
  // Begins after titlin, so the warning has to come from title, when the stored line is processed.
  // It is searched for and not compared, which leaves room for other output.
  capture();
  title();
  EXPECT_NE(captured().find(" <<<< Warning 144: Syntax error for Indices/Exponents in messag!\n"), std::string::npos);
  endgrf();
}

TEST_F(FormulaErrorTest, RootIndexEndWithoutARoot) {
  // The root-index state of an earlier formula left open makes ] a
  // structure in the next one.
  texmod("ON");
  // The index bracket is opened and never closed, which leaves the root-index state set when the
  // call ends. Its own messages are not captured, since capturing starts afterwards.
  messag("$\\sqrt[3", 100, 300);
  capture();
  const std::string drawn = output_of([&] { messag("$x]$", 100, 300); });
  EXPECT_EQ(captured(), " <<<< Warning 145: Syntax error - missing root in messag!\n");
  EXPECT_EQ(drawn, "");
}

}  // namespace
}  // namespace talvek
