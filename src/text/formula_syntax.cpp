// The syntax of formulas: the tokenizer over the decoded codes of a string,
// the command tables with their codes and factors, the formula errors and
// the setters of the formula options (texmod, texopt, texval).
#include <cmath>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "talvek.h"
#include "text/formula.h"
#include "text/text.h"

namespace talvek {

namespace {

// One row of a command table; what the code means, such as a glyph, a level or an alphabet,
// depends on the table.
struct NameCode {
  const char* name;
  int code;
};
struct NameFactor {
  const char* name;
  double factor;
};

// Greek letters: the key of the letter in the Greek alphabet.
constexpr NameCode kGreek[] = {
    {"alpha", 'a'},   {"beta", 'b'},    {"gamma", 'c'}, {"delta", 'd'},   {"epsilon", 'e'}, {"zeta", 'z'},
    {"eta", 'h'},     {"theta", 'q'},   {"iota", 'i'},  {"kappa", 'k'},   {"lambda", 'l'},  {"mu", 'm'},
    {"nu", 'n'},      {"xi", 'x'},      {"pi", 'p'},    {"rho", 'r'},     {"sigma", 's'},   {"tau", 't'},
    {"upsilon", 'y'}, {"phi", 'f'},     {"chi", 'g'},   {"psi", 'u'},     {"omega", 'w'},   {"Gamma", 'C'},
    {"Delta", 'D'},   {"Theta", 'Q'},   {"Lambda", 'L'}, {"Xi", 'X'},     {"Pi", 'P'},      {"Sigma", 'S'},
    {"Upsilon", 'Y'}, {"Phi", 'F'},     {"Psi", 'U'},   {"Omega", 'W'},
};
// A row lost or doubled while editing stops the build here.
static_assert(sizeof kGreek / sizeof kGreek[0] == 34);

// Spaces in eighteenths of the character height.
constexpr NameCode kSpaces[] = {{"quad", 18}, {"qquad", 36}, {",", 3}, {":", 4}, {";", 5}, {"!", -3}};

// Symbols: the glyph in the mathematical alphabet.
constexpr NameCode kSymbols[] = {
    {"pm", 70},          {"mp", 71},           {"times", 68},         {"div", 69},          {"cdot", 127},
    {"ast", 42},         {"star", 42},         {"cap", 76},           {"cup", 77},          {"vee", 112},
    {"wedge", 113},      {"setminus", 92},     {"odot", 106},         {"oplus", 104},       {"ominus", 105},
    {"le", 72},          {"leq", 72},          {"subset", 78},        {"subseteq", 82},     {"in", 87},
    {"ge", 74},          {"geq", 74},          {"supset", 79},        {"supseteq", 83},     {"ni", 89},
    {"neq", 73},         {"cong", 122},        {"equiv", 66},         {"parallel", 84},     {"sim", 126},
    {"mid", 124},        {"notin", 88},        {"not=", 73},          {"leftarrow", 99},    {"Leftarrow", 102},
    {"rightarrow", 97},  {"to", 101},          {"Rightarrow", 101},   {"Leftrightarrow", 103}, {"uparrow", 98},
    {"downarrow", 100},  {"emptyset", 121},    {"nabla", 110},        {"surd", 120},        {"partial", 109},
    {"forall", 107},     {"exists", 85},       {"backslash", 92},     {"infty", 108},       {"perp", 75},
    {"approx", 128},     {"leqslant", 129},    {"geqslant", 130},     {"nless", 131},       {"ngtr", 132},
    {"nleq", 133},       {"ngeq", 134},        {"prec", 137},         {"succ", 138},        {"nprec", 139},
    {"nsucc", 140},      {"preceq", 141},      {"succeq", 142},       {"npreceq", 143},     {"nsucceq", 144},
    {"ll", 145},         {"gg", 146},          {"lll", 147},          {"ggg", 148},         {"not", 149},
    {"sqsubset", 152},   {"sqsupset", 153},    {"doteq", 156},        {"simeq", 157},       {"propto", 158},
    {"angle", 159},      {"nleqslant", 135},   {"ngeqslant", 136},    {"nsubseteq", 150},   {"nsupseteq", 151},
    {"sqsubseteq", 154}, {"sqsupseteq", 155},  {"measuredangle", 160}, {"sphericalangle", 161}, {"circ", 162},
};
static_assert(sizeof kSymbols / sizeof kSymbols[0] == 85);

// These codes drive the switch in command() and also serve as openers of the groups that follow.
constexpr NameCode kStructures[] = {
    {"sum", kTexSum},     {"int", kTexInt},       {"oint", kTexOint},           {"prod", kTexProd},
    {"sqrt", kTexSqrt},   {"frac", kTexFrac},     {"lim", kTexLim},             {"overline", kTexOverline},
    {"underline", kTexUnderline}, {"vec", kTexVec}, {"hat", kTexHat},           {"tilde", kTexTilde},
    {"dot", kTexDot},
};
static_assert(sizeof kStructures / sizeof kStructures[0] == 13);

// Looked up only directly behind a big operator; elsewhere these names are unknown commands.
constexpr NameCode kLimitSwitches[] = {{"limits", kTexLimOn}, {"nolimits", kTexLimOff}};

// Fonts: the alphabet.
constexpr NameCode kFonts[] = {
    {"rm", kAlphStan}, {"gr", kAlphGree}, {"it", kAlphItal}, {"cal", kAlphScri}, {"ru", kAlphRuss}};

// Styles: the style level.
constexpr NameCode kStyles[] = {{"displaystyle", 0}, {"textstyle", 1}, {"scriptstyle", 2},
                                {"scriptscriptstyle", 3}, {"D", 0}, {"T", 1}, {"S", 2}, {"SS", 3}};

// Sizes: the factor of the formula's start height.
constexpr NameFactor kSizes[] = {
    {"tiny", f32(0.482)},  {"scriptsize", f32(0.578)}, {"footnotesize", f32(0.695)}, {"small", f32(0.83)},
    {"normalsize", 1.0},   {"large", f32(1.2)},        {"Large", f32(1.44)},         {"LARGE", f32(1.728)},
    {"huge", f32(2.0736)}, {"Huge", f32(2.488)},
};

// Only the presence of a name is tested here; the caller hands the name itself on.
constexpr const char* kColours[] = {"black",  "red",     "green", "blue", "cyan", "yellow",
                                    "orange", "magenta", "white", "fore", "back"};

// The names double as the text to be set, so the spelling here is what appears.
constexpr const char* kFunctions[] = {"arccos", "arcsin", "arctan", "arg", "cos",  "cosh", "cot",
                                      "coth",   "csc",    "dec",    "dim", "exp",  "hom",  "ln",
                                      "log",    "sec",    "sin",    "sinh", "tan", "tanh"};
static_assert(sizeof kFunctions / sizeof kFunctions[0] == 20);

// The comparison is exact, with upper and lower case apart: gamma gives 'c' and Gamma gives 'C'.
template <size_t N>
int find_code(const NameCode (&table)[N], const char* name) {
  for (const NameCode& e : table)
    if (std::strcmp(e.name, name) == 0) return e.code;
  // Zero is a valid code, for instance of displaystyle, so callers must test for at least 0 and
  // not for a nonzero result.
  return -1;
}

// Gives 0 for a hit, not an index, because these tables carry no codes.
template <size_t N>
int find_name(const char* const (&table)[N], const char* name) {
  for (const char* e : table)
    if (std::strcmp(e, name) == 0) return 0;
  return -1;
}

// Codes that end a command name.
bool ends_name(int c, int control) {
  switch (c) {
    case 0: case ' ': case '{': case '}': case '^': case '_': case '$': case '[': case ']':
    case '-': case '+': case '/': case '*': case '=': case '(': case ')':
      return true;
    default:
      return c == control;
  }
}

bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Some categories return a code, the others 0 for a hit and, where there is one, the value in
// factor. A miss is -1 throughout, and factor is then untouched.
int qqtcmd(const char* name, int category, double* factor) {
  if (!name) return -1;
  switch (category) {
    case kCatGreek:
      return find_code(kGreek, name);
    case kCatSpace: {
      const int v = find_code(kSpaces, name);
      // The test is for -1 exactly, since \! has the code -3 and is a hit.
      if (v == -1) return -1;
      // At a height of 36 the command \, moves 3 / 18 * 36 = 6 units and \! the same distance
      // back.
      if (factor) *factor = v / 18.0;
      return 0;
    }
    case kCatSymbol:
      return find_code(kSymbols, name);
    case kCatStruct:
      return find_code(kStructures, name);
    case kCatLimit:
      return find_code(kLimitSwitches, name);
    case kCatFont:
      return find_code(kFonts, name);
    case kCatStyle:
      return find_code(kStyles, name);
    case kCatSize:
      for (const NameFactor& e : kSizes) {
        if (std::strcmp(e.name, name) != 0) continue;
        if (factor) *factor = e.factor;
        return 0;
      }
      return -1;
    case kCatColour:
      return find_name(kColours, name);
    case kCatFunction:
      return find_name(kFunctions, name);
    case kCatCopyright:
      return std::strcmp(name, "copyright") == 0 ? 0 : -1;
    case kCatDiameter:
      return std::strcmp(name, "diameter") == 0 ? 0 : -1;
    default:
      return -1;
  }
}

// Gives the next code, stores its class in ntextk and moves ntexps behind it. The reading position
// lives in the context, so a caller can look ahead and restore it.
int qqtokn(PlotContext* ctx) {
  TextArea& t = ctx->text;
  const int n = t.ntxcnt < kTextCodes ? t.ntxcnt : kTextCodes;
  // A control sign of zero switches commands off, as the test in the loop shows.
  const int control = static_cast<unsigned char>(t.cmixch[4]);
  int p = t.ntexps < 0 ? 0 : t.ntexps;
  auto give = [&](int code, int cls, int next) {
    t.ntexps = next;
    t.ntextk = cls;
    return code;
  };
  // Blanks mean nothing in math mode; outside it they are characters to be set.
  if (t.ntexmm)
    while (p < n && t.ntxcod[p] == ' ') ++p;
  for (;;) {
    // The position stays at the end, so further calls give -1 again.
    if (p >= n) return give(-1, 0, p);
    const int c = t.ntxcod[p];
    if (control != 0 && c == control) break;
    // Codes above the closing brace have no meaning in the syntax and pass through as characters.
    if (c > 125) return give(c, kTokChar, p + 1);
    switch (c) {
      case 0:
        return give(-1, 0, p);
      case ' ':
        if (!t.ntexmm) return give(c, kTokChar, p + 1);
        ++p;
        continue;
      // Only toggles the mode and gives no token, so the loop goes on with the next code.
      case '$':
        t.ntexmm = !t.ntexmm;
        ++p;
        continue;
      // Brackets are structure only while qqtsqr has announced an index; otherwise they are
      // ordinary text.
      case '[':
      case ']':
        return give(c, t.ntexrt == 1 ? kTokStruct : kTokChar, p + 1);
      // Script signs work only in math mode and are plain characters elsewhere.
      case '^':
        return t.ntexmm ? give(kTexExp, kTokStruct, p + 1) : give(c, kTokChar, p + 1);
      case '_':
        return t.ntexmm ? give(kTexIndex, kTokStruct, p + 1) : give(c, kTokChar, p + 1);
      case '{':
      case '}':
        return give(c, kTokStruct, p + 1);
      default:
        return give(c, kTokChar, p + 1);
    }
  }
  // A command: an escaped character, or a name.
  ++p;
  // A sign with a meaning in the syntax becomes a plain character behind the control sign, so \{
  // sets a brace and opens no group.
  if (p < n) {
    const int c = t.ntxcod[p];
    if (c == control || c == '{' || c == '}' || c == '^' || c == '_' || c == '$' || c == '[' || c == ']')
      return give(c, kTokChar, p + 1);
  }
  // A name of letters runs to the first code that is no letter; a name of
  // another sign (the spaces \, \: \; \!) is that one sign.
  int len = 0;
  // If a sign that ends names stands here, the name stays empty and matches no table.
  if (p < n && !ends_name(t.ntxcod[p], control) && !is_letter(t.ntxcod[p])) {
    t.ctexnm[len++] = static_cast<char>(t.ntxcod[p] < 127 ? t.ntxcod[p] : '?');
    ++p;
  } else {
    // Letters beyond kTexName are read but not stored, so a long name is cut and does not spill
    // into the text.
    for (; p < n && is_letter(t.ntxcod[p]); ++p)
      if (len < kTexName) t.ctexnm[len++] = static_cast<char>(t.ntxcod[p]);
  }
  t.ctexnm[len] = '\0';
  // \not= has a symbol of its own and is joined into one name; before other signs \not stays a
  // separate stroke.
  if (std::strcmp(t.ctexnm, "not") == 0 && p < n && t.ntxcod[p] == '=') {
    qqscpy(t.ctexnm, "not=", kTexName);
    ++p;
  } else if (p < n && t.ntxcod[p] == ' ') {
    // One blank only separates the name from what follows and is swallowed, also outside math
    // mode.
    ++p;
  }
  return give(kTokCommand, kTokCommand, p);
}

// Looks at the next code that is not blank without moving on; 0 means the end. The code is raw, so
// a control sign or a dollar comes back as it stands.
int qqtkpk(const PlotContext* ctx) {
  const TextArea& t = ctx->text;
  const int n = t.ntxcnt < kTextCodes ? t.ntxcnt : kTextCodes;
  for (int p = t.ntexps < 0 ? 0 : t.ntexps; p < n; ++p)
    if (t.ntxcod[p] != ' ') return t.ntxcod[p];
  return 0;
}

// The constant result 1 lets callers report and leave in one statement; the passes take it as
// failure.
int qqterr(PlotContext* ctx, int number, const char* text) {
  qqcmsg(ctx, text);
  if (PlotContext* c = qqlevl(1, 3, "messag")) qqwarn(c, number);
  return 1;
}

// Sets the neutral values: factors of 1 change nothing and spaces of 0 are left out. Limits and
// math italics start switched on, formulas themselves off.
void qqtxtd(PlotContext* ctx) {
  TextArea& t = ctx->text;
  t.ntexmd = 0;
  t.ntexlm = 1;
  t.ntexit = 1;
  t.ntexbr = 0;
  t.xtexex = 1.0;
  t.xtexvb = 1.0;
  t.xtexwb = 1.0;
  t.xtexop = 1.0;
  t.xtexh1 = 0.0;
  t.xtexh2 = 0.0;
  t.xtexyo = 0.0;
  t.ntexrt = 0;
  t.ntexst = 0;
  t.ntexdn = 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void texmod(const char* option) {
  PlotContext* ctx = qqpctx("texmod");
  // The keyword number counts from 1, and 0 leaves the setting as it was.
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, option);
  if (k) ctx->text.ntexmd = k - 1;
}

extern "C" void texopt(const char* value, const char* option) {
  PlotContext* ctx = qqpctx("texopt");
  // The option is settled first because it decides which list the value is looked up in.
  const int k = qqkeyw(ctx, "LIMI+ITAL+BRAC", 3, option);
  if (k == 0) return;
  TextArea& t = ctx->text;
  // VECT stores 1, which makes delimiters come from the mathematical alphabet and turns off the
  // device font adjustments.
  if (k == 3) {
    const int v = qqkeyw(ctx, "STAN+VECT", 2, value);
    if (v) t.ntexbr = v - 1;
    return;
  }
  const int v = qqkeyw(ctx, "OFF +ON  ", 2, value);
  if (v == 0) return;
  (k == 1 ? t.ntexlm : t.ntexit) = v - 1;
}

extern "C" void texval(double x, const char* option) {
  PlotContext* ctx = qqpctx("texval");
  const int k = qqkeyw(ctx, "EXP +H1BR+H2BR+VBRA+OPER+WBRA", 6, option);
  if (k == 0) return;
  // Values that no later conversion can take are refused like the factors
  // that must be positive.
  if (!std::isfinite(x) || ((k == 4 || k == 6) && !(x > 0.0))) {
    qqwarn(ctx, 2);
    return;
  }
  TextArea& t = ctx->text;
  // The order must match the keyword list above: H2BR is keyword 3 and reaches xtexh2 at index 2.
  double* fields[6] = {&t.xtexex, &t.xtexh1, &t.xtexh2, &t.xtexvb, &t.xtexop, &t.xtexwb};
  *fields[k - 1] = x;
}
