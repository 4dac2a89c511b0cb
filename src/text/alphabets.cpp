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

void qqicmd(PlotContext* ctx, const char* text, int len) {
  TextArea& t = ctx->text;
  if (!text || len <= 0) return;
  if (len > kInstrChars) len = kInstrChars;
  char s[kInstrChars + 1];
  for (int i = 0; i < len; ++i) s[i] = text[i];
  s[len] = '\0';
  s[0] = upper(s[0]);
  if (len > 1) s[1] = upper(s[1]);

  // The parameter: none (default), X (reset value) or a number.
  enum { kDefault, kReset, kInteger, kReal } kind = kDefault;
  double value = 0.0;
  if (len > 1 && s[1] == 'X') {
    kind = kReset;
  } else if (len > 1) {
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
        scale = 1.0;  // another point starts the fraction again
      } else {
        qqwstr(ctx, 43, s);
        return;
      }
    }
    value = (whole + fraction) * (negative ? -1.0 : 1.0);
    kind = point ? kReal : kInteger;
  }

  // Integer parameter with its default; false (warning 45) for X or a real.
  auto integer = [&](int def, int* n) {
    if (kind == kDefault) {
      *n = def;
      return true;
    }
    if (kind != kInteger) {
      qqwstr(ctx, 45, s);
      return false;
    }
    *n = clamp_int(value);
    return true;
  };
  auto tab_index = [&](int* n) {
    if (!integer(1, n)) return false;
    if (*n < 1 || *n > kTabStops) {
      qqwstr(ctx, 44, s);
      return false;
    }
    return true;
  };
  auto in_range = [&](int n, int low, int high) {
    if (n >= low && n <= high) return true;
    qqwstr(ctx, 43, s);
    return false;
  };

  const double h = t.nheigh;
  const double h0 = t.nhgtst;
  int n = 0;
  switch (s[0]) {
    case 'A':
      move_along(t, (kind == kDefault ? 1.0 : kind == kReset ? 0.0 : value) * h);
      break;
    case 'C':
      if (!integer(1, &n)) return;
      qqalsw(ctx, t.nretal);
      move_along(t, n * t.xchgap);
      break;
    case 'D':
    case 'U': {
      if (kind == kReset) {
        t.xbasof = 0.0;
        break;
      }
      const double a = kind == kDefault ? 1.0 : value;
      const double base = a > 0 ? h0 : h;
      t.xbasof = (s[0] == 'D' ? -1.0 : 1.0) * std::fabs(a) * base;
      break;
    }
    case 'E':
    case 'I':
      if (kind == kInteger || kind == kReal) {
        qqwstr(ctx, 43, s);
        return;
      }
      if (kind == kReset) {
        t.xbasof = 0.0;
        qqshgt(ctx, round_height(h0));
      } else {
        t.xbasof += s[0] == 'E' ? 0.75 * h : -kIndexDrop * h;
        qqshgt(ctx, round_height(kSmallHeight * h));
      }
      break;
    case 'F':
      if (!integer(1, &n)) return;
      if (t.nfixon) {
        move_along(t, n * t.xfixfc * t.xfixbs * t.xwdfac * (t.nheigh - 1));
      } else {
        qqalsw(ctx, t.nretal);
        move_along(t, n * t.nblank * t.xglsx);
      }
      break;
    case 'G':
      if (!tab_index(&n)) return;
      t.xtxpos[0] = t.xlnst[0] + t.xtabs[n - 1] * t.xcosan;
      t.xtxpos[1] = t.xlnst[1] - t.xtabs[n - 1] * t.xsinan;
      break;
    case 'P':
      if (!tab_index(&n)) return;
      t.xtabs[n - 1] =
          (t.xtxpos[0] - t.xlnst[0]) * t.xcosan - (t.xtxpos[1] - t.xlnst[1]) * t.xsinan;
      break;
    case 'H':
      if (kind == kDefault)
        qqshgt(ctx, round_height(kSmallHeight * h));
      else if (kind == kReset)
        qqshgt(ctx, round_height(h0));
      else
        qqshgt(ctx, round_height(value > 0 ? value * h : -value * h0));
      break;
    case 'J':
    case 'L':
    case 'V': {
      if (!tab_index(&n)) return;
      if (!t.nmeasr) {
        double x[4], y[4];
        const int lines = qqinln(ctx, s[0], n, x, y);
        draw_lines(ctx, x, y, lines);
      }
      break;
    }
    case 'K':
      if (kind == kReset) {
        t.nfixon = 0;
      } else {
        t.nfixon = 1;
        t.xfixfc = kind == kDefault ? kDefaultFixed : value;
      }
      t.nalpld = 0;
      break;
    case 'M':
      if (kind == kReset) {
        t.nretal = t.nbasal;
        break;
      }
      if (!integer(1, &n) || !in_range(n, 1, 6)) return;
      t.nretal = n;
      break;
    case 'N':
      if (kind == kReset) {
        set_colour(ctx, t.nclrst);
        break;
      }
      if (!integer(1, &n) || !in_range(n, 0, 255)) return;
      set_colour(ctx, n);
      break;
    case 'O':
      t.xextof = (kind == kDefault ? 1.0 : kind == kReset ? 0.0 : value) * h;
      break;
    case 'R':
      if (kind != kDefault) {
        qqwstr(ctx, 43, s);
        return;
      }
      t.xbasof = 0.0;
      qqshgt(ctx, round_height(h0));
      break;
    case 'S': {
      if (!integer(0, &n) || !in_range(n, 0, 21)) return;
      qqalsw(ctx, t.nretal);
      if (!t.nmeasr) {
        int nx = 0, ny = 0;
        qqinsy(ctx, &nx, &ny);
        draw_symbol(ctx, n, nx, ny);
      }
      move_along(t, h + t.xchgap);
      break;
    }
    case 'T':
      if (!integer(0, &n)) return;
      t.xtxpos[0] = t.xlnst[0] + n * t.xcosan;
      t.xtxpos[1] = t.xlnst[1] - n * t.xsinan;
      break;
    case 'W':
      t.xwdfac = kind == kDefault ? 1.0 : kind == kReset ? t.xchwth : value;
      t.nalpld = 0;
      break;
    case 'Y':
      t.xspcfc = kind == kDefault ? 0.0 : kind == kReset ? t.xchspc : value;
      t.nalpld = 0;
      break;
    case 'Z': {
      if (kind == kReset) {
        t.xslnfc = t.xslant;
        break;
      }
      const double a = kind == kDefault ? 0.0 : value;
      if (a < -60.0 || a > 60.0) {
        qqwstr(ctx, 43, s);
        return;
      }
      t.xslnfc = std::fabs(a) >= 0.5 ? 1.0 / std::tan((90.0 - a) * kPi / 180.0) : 0.0;
      break;
    }
    default:
      qqwstr(ctx, 46, s);
      return;
  }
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
