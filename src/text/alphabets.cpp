// Alphabets: the base alphabet, shifted alphabets with their shift filter,
// and the instruction alphabet whose commands move the text position, set
// tab stops, underline, and change height, colour, spacing and slant.
#include <cmath>
#include <cstdint>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "talvek.h"
#include "text/font_files.h"
#include "text/text.h"

namespace talvek {

namespace {

// The drawing done by instructions: the underlines of J, L and V go to the
// pen as lines between integer points (plot coordinates without the plot
// origin), the symbol of S is drawn with size h and the text angle, the
// colour of N becomes the current colour. A string that is only measured
// changes no colour on the output.
void draw_lines(PlotContext* ctx, const double* x, const double* y, int lines) {
  for (int k = 0; k < lines; ++k)
    qqline(ctx, qqnint(x[2 * k]), qqnint(y[2 * k]), qqnint(x[2 * k + 1]), qqnint(y[2 * k + 1]));
}
void draw_symbol(PlotContext* ctx, int n, int nx, int ny) { text_symbol(ctx, n, nx, ny, ctx->text.nheigh); }
void set_colour(PlotContext* ctx, int colour) {
  if (!ctx->text.nmeasr) qqsclr(ctx, colour);
}

constexpr double kSmallHeight = f32(0.6);    // 0.6000000238418579
constexpr double kIndexDrop = f32(0.35);     // 0.3499999940395355
constexpr double kUnderline = -f32(0.2);     // -0.20000000298023224
constexpr double kDefaultFixed = f32(0.8);   // 0.800000011920929

// Rounds a height product; huge values stay out of the valid range.
int round_height(double v) { return saturate_int(std::floor(v + 0.5), -2000000000, 2000000000); }

int clamp_int(double v) { return saturate_int(v, -1000000000, 1000000000); }

void move_along(TextArea& t, double d) {
  t.xtxpos[0] += d * t.xcosan;
  t.xtxpos[1] -= d * t.xsinan;
}

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

const char* const kAlphabetNames[6] = {"STANDARD", "GREEK", "MATHEMATIC", "ITALIC", "SCRIPT", "RUSSIAN"};

}  // namespace

int qqshgt(PlotContext* ctx, int n) {
  if (qqrang(ctx, n, 1, 10000)) return 1;
  ctx->text.nheigh = n;
  ctx->text.nalpld = 0;
  qqpsht(ctx);
  qqwnrl(ctx);
  qqbdht(ctx);
  return 0;
}

int qqshal(PlotContext* ctx, int code, int* alphabet) {
  TextArea& t = ctx->text;
  if (!t.nshfin) {
    for (int i = 0; i < kShiftSlots; ++i) {
      if (t.nsmxid[i] < 1 || t.nsmxin[i] == 0 || (t.nsmxin[i] & 0xFF) != code) continue;
      *alphabet = t.nsmxid[i];
      t.nshfin = 1;
      t.nshfot = t.nsmxot[i];
      if (*alphabet == kAlphInst) {
        t.ninsct = 0;
        t.ninscm = 0;
        t.cinsbf[0] = '\0';
      }
      return 1;
    }
    return 0;
  }
  if ((t.nshfot & 0xFF) == code) {
    t.nshfin = 0;
    if (*alphabet == kAlphInst && t.ninsct > 0) qqicmd(ctx, t.cinsbf, t.ninsct);
    *alphabet = t.nretal;
    return 1;
  }
  if (*alphabet != kAlphInst) return 0;
  if (code == ' ') return 1;
  if (code == '-' || code == '.' || (code >= '0' && code <= '9') || code == 'X' || code == 'x') {
    if (t.ninsct < kInstrChars)
      t.cinsbf[t.ninsct++] = static_cast<char>(code);
    else
      t.cinsbf[kInstrChars - 1] = static_cast<char>(code);
    t.cinsbf[t.ninsct] = '\0';
    return 1;
  }
  if (t.ninscm > 0) qqicmd(ctx, t.cinsbf, t.ninsct);
  // Codes beyond one byte are no command letter.
  t.cinsbf[0] = code > 0 && code <= 255 ? static_cast<char>(code) : '?';
  t.cinsbf[1] = '\0';
  t.ninsct = 1;
  ++t.ninscm;
  return 1;
}

int qqinln(const PlotContext* ctx, int letter, int tab, double* x, double* y) {
  const TextArea& t = ctx->text;
  int lines = 0;
  double s = 0.0;
  switch (letter) {
    case 'L':
      lines = 1;
      s = kUnderline * t.nheigh;
      break;
    case 'J':
      lines = 2;
      s = kUnderline * t.nheigh;
      break;
    case 'V':
      lines = 1;
      s = 0.5 * t.nheigh;
      break;
    default:
      return 0;
  }
  const double d = tab >= 1 && tab <= kTabStops ? t.xtabs[tab - 1] : 0.0;
  const double c = t.xcosan, sn = t.xsinan;
  const double x1 = t.xlnst[0] + d * c, y1 = t.xlnst[1] - d * sn;
  const double x2 = t.xtxpos[0] - t.xchgap * c, y2 = t.xtxpos[1] + t.xchgap * sn;
  for (int k = 1; k <= lines; ++k) {
    const double v = k * s + t.xbasof + t.xextof;  // upwards: (-sin a, -cos a)
    x[2 * k - 2] = x1 - v * sn - ctx->core.nxorg;
    y[2 * k - 2] = y1 - v * c - ctx->core.nyorg;
    x[2 * k - 1] = x2 - v * sn - ctx->core.nxorg;
    y[2 * k - 1] = y2 - v * c - ctx->core.nyorg;
  }
  return lines;
}

void qqinsy(const PlotContext* ctx, int* nx, int* ny) {
  const TextArea& t = ctx->text;
  const double h = t.nheigh;
  const double up = h / 2 + t.xbasof + t.xextof;
  const double x = t.xtxpos[0] + h / 2 * t.xcosan - up * t.xsinan - ctx->core.nxorg;
  const double y = t.xtxpos[1] - h / 2 * t.xsinan - up * t.xcosan - ctx->core.nyorg;
  *nx = clamp_int(std::floor(x + 0.5));
  *ny = clamp_int(std::floor(y + 0.5));
}

namespace {

// The command letters of the instruction alphabet.
enum InstructionLetter : char {
  kInsAdvance = 'A',       // moves along the line by a multiple of the height
  kInsCharGap = 'C',       // moves by character gaps
  kInsDown = 'D',          // lowers the base line
  kInsExponent = 'E',      // raises the text to an exponent of smaller height
  kInsFixedStep = 'F',     // moves by fixed character widths or blanks
  kInsGoToTab = 'G',       // goes to a tab stop
  kInsHeight = 'H',        // sets the height
  kInsIndex = 'I',         // lowers the text to an index of smaller height
  kInsDoubleLine = 'J',    // underlines twice from a tab stop
  kInsFixedWidth = 'K',    // fixed character widths on or off
  kInsUnderline = 'L',     // underlines from a tab stop
  kInsAlphabet = 'M',      // sets the alphabet returned to after a shift
  kInsColour = 'N',        // sets the colour
  kInsOffset = 'O',        // offsets the text upwards by a multiple of the height
  kInsSetTab = 'P',        // sets a tab stop at the text position
  kInsReset = 'R',         // back to the base line and the starting height
  kInsSymbol = 'S',        // draws a symbol
  kInsToPosition = 'T',    // goes to a distance from the line start
  kInsUp = 'U',            // raises the base line
  kInsStrikeOut = 'V',     // strikes the text out from a tab stop
  kInsWidth = 'W',         // sets the width factor
  kInsSpacing = 'Y',       // sets the character spacing
  kInsSlant = 'Z',         // sets the slant angle
};

// Warnings of instructions.
constexpr int kWarnBadInstruction = 43;  // a parameter that is no number or out of its range
constexpr int kWarnBadTab = 44;          // a tab stop that does not exist
constexpr int kWarnNotInteger = 45;      // X or a real where an integer is needed
constexpr int kWarnUnknownLetter = 46;   // a letter that is no command

// One instruction: its text (letters in upper case) and its parameter,
// none (default), X (reset value) or a number.
struct Instruction {
  PlotContext* ctx;
  TextArea& t;
  const char* text;
  enum Kind { kDefault, kReset, kInteger, kReal } kind;
  double value;
};

void warn(const Instruction& in, int warning) { qqwstr(in.ctx, warning, in.text); }

// The value of a parameter that may be a number, the default or reset.
double value_or(const Instruction& in, double def, double reset) {
  return in.kind == Instruction::kDefault ? def : in.kind == Instruction::kReset ? reset : in.value;
}

// Integer parameter with its default; false (a warning) for X or a real.
bool integer(const Instruction& in, int def, int* n) {
  if (in.kind == Instruction::kDefault) {
    *n = def;
    return true;
  }
  if (in.kind != Instruction::kInteger) {
    warn(in, kWarnNotInteger);
    return false;
  }
  *n = clamp_int(in.value);
  return true;
}

bool tab_index(const Instruction& in, int* n) {
  if (!integer(in, 1, n)) return false;
  if (*n < 1 || *n > kTabStops) {
    warn(in, kWarnBadTab);
    return false;
  }
  return true;
}

bool in_range(const Instruction& in, int n, int low, int high) {
  if (n >= low && n <= high) return true;
  warn(in, kWarnBadInstruction);
  return false;
}

void advance(Instruction& in) { move_along(in.t, value_or(in, 1.0, 0.0) * in.t.nheigh); }

void char_gap(Instruction& in) {
  int n = 0;
  if (!integer(in, 1, &n)) return;
  qqalsw(in.ctx, in.t.nretal);
  move_along(in.t, n * in.t.xchgap);
}

// D and U: the base line moves by a multiple of the starting height
// (positive factors) or of the height in force (negative ones).
void shift_base_line(Instruction& in) {
  TextArea& t = in.t;
  if (in.kind == Instruction::kReset) {
    t.xbasof = 0.0;
    return;
  }
  const double a = value_or(in, 1.0, 0.0);
  const double base = a > 0 ? t.nhgtst : t.nheigh;
  t.xbasof = (in.text[0] == kInsDown ? -1.0 : 1.0) * std::fabs(a) * base;
}

// E and I: exponents and indices, X ends them.
void exponent_or_index(Instruction& in) {
  TextArea& t = in.t;
  if (in.kind == Instruction::kInteger || in.kind == Instruction::kReal) {
    warn(in, kWarnBadInstruction);
    return;
  }
  const double h = t.nheigh;
  if (in.kind == Instruction::kReset) {
    t.xbasof = 0.0;
    qqshgt(in.ctx, round_height(t.nhgtst));
  } else {
    t.xbasof += in.text[0] == kInsExponent ? 0.75 * h : -kIndexDrop * h;
    qqshgt(in.ctx, round_height(kSmallHeight * h));
  }
}

void fixed_step(Instruction& in) {
  TextArea& t = in.t;
  int n = 0;
  if (!integer(in, 1, &n)) return;
  if (t.nfixon) {
    move_along(t, n * t.xfixfc * t.xfixbs * t.xwdfac * (t.nheigh - 1));
  } else {
    qqalsw(in.ctx, t.nretal);
    move_along(t, n * t.nblank * t.xglsx);
  }
}

void go_to_tab(Instruction& in) {
  TextArea& t = in.t;
  int n = 0;
  if (!tab_index(in, &n)) return;
  t.xtxpos[0] = t.xlnst[0] + t.xtabs[n - 1] * t.xcosan;
  t.xtxpos[1] = t.xlnst[1] - t.xtabs[n - 1] * t.xsinan;
}

void set_tab(Instruction& in) {
  TextArea& t = in.t;
  int n = 0;
  if (!tab_index(in, &n)) return;
  t.xtabs[n - 1] = (t.xtxpos[0] - t.xlnst[0]) * t.xcosan - (t.xtxpos[1] - t.xlnst[1]) * t.xsinan;
}

// H: positive factors scale the height in force, negative ones the
// starting height.
void height(Instruction& in) {
  const TextArea& t = in.t;
  const double h = t.nheigh, h0 = t.nhgtst;
  if (in.kind == Instruction::kDefault)
    qqshgt(in.ctx, round_height(kSmallHeight * h));
  else if (in.kind == Instruction::kReset)
    qqshgt(in.ctx, round_height(h0));
  else
    qqshgt(in.ctx, round_height(in.value > 0 ? in.value * h : -in.value * h0));
}

// J, L and V: lines from a tab stop to the text position.
void tab_lines(Instruction& in) {
  int n = 0;
  if (!tab_index(in, &n)) return;
  if (!in.t.nmeasr) {
    double x[4], y[4];
    const int lines = qqinln(in.ctx, in.text[0], n, x, y);
    draw_lines(in.ctx, x, y, lines);
  }
}

void fixed_width(Instruction& in) {
  TextArea& t = in.t;
  if (in.kind == Instruction::kReset) {
    t.nfixon = 0;
  } else {
    t.nfixon = 1;
    t.xfixfc = in.kind == Instruction::kDefault ? kDefaultFixed : in.value;
  }
  t.nalpld = 0;
}

void return_alphabet(Instruction& in) {
  TextArea& t = in.t;
  if (in.kind == Instruction::kReset) {
    t.nretal = t.nbasal;
    return;
  }
  int n = 0;
  if (!integer(in, 1, &n) || !in_range(in, n, 1, 6)) return;
  t.nretal = n;
}

void colour(Instruction& in) {
  if (in.kind == Instruction::kReset) {
    set_colour(in.ctx, in.t.nclrst);
    return;
  }
  int n = 0;
  if (!integer(in, 1, &n) || !in_range(in, n, 0, 255)) return;
  set_colour(in.ctx, n);
}

void offset(Instruction& in) { in.t.xextof = value_or(in, 1.0, 0.0) * in.t.nheigh; }

void reset(Instruction& in) {
  if (in.kind != Instruction::kDefault) {
    warn(in, kWarnBadInstruction);
    return;
  }
  in.t.xbasof = 0.0;
  qqshgt(in.ctx, round_height(in.t.nhgtst));
}

void symbol(Instruction& in) {
  TextArea& t = in.t;
  const double h = t.nheigh;
  int n = 0;
  if (!integer(in, 0, &n) || !in_range(in, n, 0, 21)) return;
  qqalsw(in.ctx, t.nretal);
  if (!t.nmeasr) {
    int nx = 0, ny = 0;
    qqinsy(in.ctx, &nx, &ny);
    draw_symbol(in.ctx, n, nx, ny);
  }
  move_along(t, h + t.xchgap);
}

void to_position(Instruction& in) {
  TextArea& t = in.t;
  int n = 0;
  if (!integer(in, 0, &n)) return;
  t.xtxpos[0] = t.xlnst[0] + n * t.xcosan;
  t.xtxpos[1] = t.xlnst[1] - n * t.xsinan;
}

void width(Instruction& in) {
  in.t.xwdfac = value_or(in, 1.0, in.t.xchwth);
  in.t.nalpld = 0;
}

void spacing(Instruction& in) {
  in.t.xspcfc = value_or(in, 0.0, in.t.xchspc);
  in.t.nalpld = 0;
}

// Z: slant angles from -60 to 60 degrees; below half a degree no slant.
void slant(Instruction& in) {
  TextArea& t = in.t;
  if (in.kind == Instruction::kReset) {
    t.xslnfc = t.xslant;
    return;
  }
  const double a = in.kind == Instruction::kDefault ? 0.0 : in.value;
  if (a < -60.0 || a > 60.0) {
    warn(in, kWarnBadInstruction);
    return;
  }
  t.xslnfc = std::fabs(a) >= 0.5 ? 1.0 / std::tan((90.0 - a) * kPi / 180.0) : 0.0;
}

struct InstructionCommand {
  char letter;
  void (*run)(Instruction&);
};

const InstructionCommand kInstructionCommands[] = {
    {kInsAdvance, advance},         {kInsCharGap, char_gap},
    {kInsDown, shift_base_line},    {kInsUp, shift_base_line},
    {kInsExponent, exponent_or_index}, {kInsIndex, exponent_or_index},
    {kInsFixedStep, fixed_step},    {kInsGoToTab, go_to_tab},
    {kInsSetTab, set_tab},          {kInsHeight, height},
    {kInsDoubleLine, tab_lines},    {kInsUnderline, tab_lines},
    {kInsStrikeOut, tab_lines},     {kInsFixedWidth, fixed_width},
    {kInsAlphabet, return_alphabet}, {kInsColour, colour},
    {kInsOffset, offset},           {kInsReset, reset},
    {kInsSymbol, symbol},           {kInsToPosition, to_position},
    {kInsWidth, width},             {kInsSpacing, spacing},
    {kInsSlant, slant},
};

// The parameter of an instruction: digits with a sign and a point anywhere
// ('-' anywhere makes it negative, another point starts the fraction
// again); false (a warning) for any other character.
bool parse_parameter(Instruction& in, int len) {
  const char* s = in.text;
  if (len > 1 && s[1] == 'X') {
    in.kind = Instruction::kReset;
    return true;
  }
  if (len <= 1) return true;
  bool negative = false, point = false;
  double whole = 0.0, fraction = 0.0, scale = 1.0;
  for (int i = 1; i < len; ++i) {
    const char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      if (point) {
        scale *= 10.0;
        fraction += (ch - '0') / scale;
      } else {
        whole = whole * 10.0 + (ch - '0');
      }
    } else if (ch == '-') {
      negative = true;
    } else if (ch == '.') {
      point = true;
      scale = 1.0;
    } else {
      warn(in, kWarnBadInstruction);
      return false;
    }
  }
  in.value = (whole + fraction) * (negative ? -1.0 : 1.0);
  in.kind = point ? Instruction::kReal : Instruction::kInteger;
  return true;
}

}  // namespace

void qqicmd(PlotContext* ctx, const char* text, int len) {
  if (!text || len <= 0) return;
  if (len > kInstrChars) len = kInstrChars;
  char s[kInstrChars + 1];
  for (int i = 0; i < len; ++i) s[i] = text[i];
  s[len] = '\0';
  s[0] = upper(s[0]);
  if (len > 1) s[1] = upper(s[1]);

  Instruction in{ctx, ctx->text, s, Instruction::kDefault, 0.0};
  if (!parse_parameter(in, len)) return;
  for (const InstructionCommand& c : kInstructionCommands) {
    if (c.letter == s[0]) {
      c.run(in);
      return;
    }
  }
  warn(in, kWarnUnknownLetter);
}

}  // namespace talvek

using namespace talvek;

extern "C" void basalf(const char* option) {
  PlotContext* ctx = qqpctx("basalf");
  const int k = qqkeyw(ctx, "STAN+GREE+MATH+ITAL+SCRI+RUSS", 6, option);
  if (k == 0) return;
  ctx->text.nalph = k;
  ctx->text.nbasal = k;
}

extern "C" const char* getalf(void) {
  PlotContext* ctx = qqlevl(1, 3, "getalf");
  if (!ctx) return " ";
  TextArea& t = ctx->text;
  const int k = t.nbasal >= 1 && t.nbasal <= 6 ? t.nbasal : 1;
  qqscpy(t.cgetal, kAlphabetNames[k - 1], 11);
  return t.cgetal;
}

extern "C" void mixalf(void) {
  PlotContext* ctx = qqpctx("mixalf");
  ctx->text.nmixal = 1;
}

extern "C" int gmxalf(const char* option, char* c1, char* c2) {
  if (c1) {
    c1[0] = ' ';
    c1[1] = '\0';
  }
  if (c2) {
    c2[0] = ' ';
    c2[1] = '\0';
  }
  PlotContext* ctx = qqlevl(1, 3, "gmxalf");
  if (!ctx) return 0;
  const int k = qqkeyw(ctx, "STAN+GREE+MATH+ITAL+SCRI+RUSS+INST", 7, option);
  if (k == 0) return 0;
  const TextArea& t = ctx->text;
  for (int i = 0; i < kShiftSlots; ++i) {
    if (t.nsmxid[i] != k) continue;
    if (c1) c1[0] = static_cast<char>(t.nsmxin[i]);
    if (c2) c2[0] = static_cast<char>(t.nsmxot[i]);
    return i + 1;
  }
  return 0;
}

extern "C" void smxalf(const char* option, const char* c1, const char* c2, int n) {
  PlotContext* ctx = qqpctx("smxalf");
  if (qqrang(ctx, n, 1, kShiftSlots)) return;
  const int k = qqkeyw(ctx, "STAN+GREE+MATH+ITAL+SCRI+RUSS+INST", 7, option);
  if (k == 0) return;
  TextArea& t = ctx->text;
  if (k == t.nbasal) {
    qqwarn(ctx, 19);
    return;
  }
  t.nsmxid[n - 1] = k;
  t.nsmxin[n - 1] = c1 ? static_cast<signed char>(c1[0]) : 0;
  t.nsmxot[n - 1] = c2 ? static_cast<signed char>(c2[0]) : 0;
  t.nsmxal = 1;
}
