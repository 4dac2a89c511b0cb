// Device fonts: the 35 standard PostScript fonts that PostScript, EPS, PDF,
// SVG and IPE output draw themselves. The font table with capital heights
// and width classes, font selection (psfont, hwfont), the widths of the
// current font, the Symbol and italic fonts that stand in for Greek and
// italic text under psmode, and the per-character output to the writers.
// Only the standard alphabet (and Greek and italic text under psmode) uses
// a device font; every other alphabet is drawn with the stroke font complx,
// which every font selection loads.
#include <cmath>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

// A row's position is the font number kept in npsfnt[0] and npssvi, so rows cannot be reordered
// without changing kSymbol, kTimesBoldItalic and the last column. That column is the row of the
// slanted partner, or -1 for none: Times-Bold (row 1) leads to row 3. Width class 0 marks the
// fixed-pitch Courier fonts, and slanted fonts may share the class of their upright form, as
// Helvetica-Oblique does.
const PsFont kPsFontTable[kPsFonts] = {
    {"Times-Roman", 683, 1, 2},
    {"Times-Bold", 676, 2, 3},
    {"Times-Italic", 683, 3, -1},
    {"Times-BoldItalic", 699, 4, -1},
    {"Helvetica", 718, 5, 6},
    {"Helvetica-Bold", 718, 6, 7},
    {"Helvetica-Oblique", 718, 5, -1},
    {"Helvetica-BoldOblique", 718, 6, -1},
    {"Helvetica-Narrow", 718, 7, 10},
    {"Helvetica-Narrow-Bold", 718, 8, 11},
    {"Helvetica-Narrow-Oblique", 718, 7, -1},
    {"Helvetica-Narrow-BoldOblique", 718, 8, -1},
    {"NewCenturySchlbk-Roman", 737, 9, 13},
    {"NewCenturySchlbk-Italic", 737, 10, -1},
    {"NewCenturySchlbk-Bold", 737, 11, 15},
    {"NewCenturySchlbk-BoldItalic", 737, 12, -1},
    {"ZapfChancery-MediumItalic", 748, 13, -1},
    {"ZapfDingbats", 685, 14, -1},
    {"Courier", 629, 0, 20},
    {"Courier-Bold", 626, 0, 21},
    {"Courier-Oblique", 629, 0, -1},
    {"Courier-BoldOblique", 626, 0, -1},
    {"AvantGarde-Book", 740, 15, 24},
    {"AvantGarde-Demi", 740, 16, 25},
    {"AvantGarde-BookOblique", 740, 15, -1},
    {"AvantGarde-DemiOblique", 740, 16, -1},
    {"Bookman-Light", 717, 22, 27},
    {"Bookman-LightItalic", 717, 23, -1},
    {"Bookman-Demi", 725, 24, 29},
    {"Bookman-DemiItalic", 732, 25, -1},
    {"Palatino-Roman", 726, 17, 31},
    {"Palatino-Italic", 733, 18, -1},
    {"Palatino-Bold", 720, 19, 33},
    {"Palatino-BoldItalic", 726, 20, -1},
    {"Symbol", 685, 21, -1},
};

namespace {

constexpr int kSymbol = 34;
constexpr int kTimesRoman = 0;
constexpr int kTimesBoldItalic = 3;  // the last of the Times family
constexpr int kComplex = 3;          // the stroke font of the other alphabets
constexpr int kNameMax = 30;         // characters of a font name compared
constexpr char kGerman[] = "-German";

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool same_name(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (upper(*a) != upper(*b)) return false;
  // Both texts must end together, so "Times" does not match "Times-Roman".
  return *a == *b;
}

// Makes font `font` the current device font.
void select_font(PlotContext* ctx, int font) {
  // The name, capital height and width table are all in place before the device's font hook runs.
  // The hook is skipped while measuring, yet the widths still change, so a measuring pass computes
  // with the right font.
  TextArea& t = ctx->text;
  const PsFont& f = kPsFontTable[font];
  qqldfn(ctx, kComplex);
  qqscpy(t.cfntnm, f.name, 80);
  t.npsfnt[0] = font;
  t.npsfnt[1] = f.cap;
  qqpswt(f.wclass, t.nchwid);
  t.nfnttp = 1;
  const DeviceOps* ops = ctx->draw.pdops;
  if (!t.nmeasr && ops && ops->font) ops->font(ctx);
}

void load_complex(PlotContext* ctx) { qqldfn(ctx, kComplex); }

}  // namespace

void qqdgps(const PlotContext* ctx, double x, double y, double w, double* px, double* py) {
  const TextArea& t = ctx->text;
  const double b = t.xbasof + t.xextof;
  // With fixed spacing the glyph is centred in its cell: a cell of 20 and a glyph of 14 give a
  // shift of 3 along the text direction. The baseline shift b acts at right angles to it.
  const double d = t.nfixon ? (t.xfixfc * t.xfixbs * t.xwdfac * (t.nheigh - 1) - w) / 2 : 0.0;
  *px = x + t.xcosan * d - t.xsinan * b;
  *py = y - t.xsinan * d - t.xcosan * b;
}

// The fallback of 683 keeps the size formulas, which divide by this value, from dividing by zero
// before a device font is set.
int qqcaph(const TextArea& t) { return t.npsfnt[1] > 0 ? t.npsfnt[1] : kPsFontTable[kTimesRoman].cap; }

// The quarter turn is added after the reduction, so the result can exceed 359: 300 turned gives
// 390.
int qqdang(const PlotContext* ctx, bool turned) { return ctx->text.nangle % 360 + (turned ? 90 : 0); }

double qqpssz(const PlotContext* ctx) {
  const TextArea& t = ctx->text;
  return f32(ctx->core.xscale * t.nheigh * kPsPointsPerUnit * (1000.0 / qqcaph(t)) / 2.0);
}

const char* qqpsnm(int font) { return (font >= 0 && font < kPsFonts) ? kPsFontTable[font].name : nullptr; }

void qqpsfn(PlotContext* ctx, const char* name) {
  const uint32_t rules = qqdcls(ctx->core.ndev).flags;
  if (!(rules & kDcPsFonts)) {
    qqwarn(ctx, 49);
    return;
  }
  char key[kNameMax + 1];
  qqscpy(key, name ? name : "", kNameMax);
  // Trailing blanks are dropped so that padded names match. A null or blank name becomes empty,
  // matches no row and ends in the Times-Roman fallback.
  for (int n = static_cast<int>(std::strlen(key)); n > 0 && key[n - 1] == ' '; --n) key[n - 1] = '\0';
  int font = -1;
  for (int i = 0; i < kPsFonts && font < 0; ++i)
    if (same_name(key, kPsFontTable[i].name)) font = i;
  // An unknown name is replaced by Times-Roman, which passes on Times-only outputs too. A known
  // font outside Times is refused there, and the current font stays.
  if (font < 0) {
    qqcmsg(ctx, "Not a standard PostScript font");
    qqwstr(ctx, 192, key);
    font = kTimesRoman;
  } else if ((rules & kDcTimesOnly) && font > kTimesBoldItalic) {
    // Labels typeset by LaTeX in Times.
    qqwarn(ctx, 49);
    return;
  }
  select_font(ctx, font);
}

void qqpsht(PlotContext* ctx) {
  const TextArea& t = ctx->text;
  if (t.nfnttp != 1 || t.nmeasr) return;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->fontsize) ops->fontsize(ctx);
}

// Records the font that qqpssb and qqpsrs later start from, so it has to run before any
// substitution; otherwise Symbol or an italic font would be saved as the base font.
void qqpssv(PlotContext* ctx) {
  TextArea& t = ctx->text;
  if (t.nfnttp != 1 || ctx->core.npsgrk == 0) return;
  qqscpy(t.cpssav, t.cfntnm, 80);
  if (char* german = std::strstr(t.cpssav, kGerman)) *german = '\0';
  t.npssvi = static_cast<uint8_t>(t.npsfnt[0] >= 0 && t.npsfnt[0] < kPsFonts ? t.npsfnt[0] : 0);
}

void qqpssb(PlotContext* ctx, int alphabet) {
  TextArea& t = ctx->text;
  if (t.nfnttp != 1) return;
  const int mode = ctx->core.npsgrk;  // 1 GREE, 2 ITAL, 3 BOTH
  // Outputs with the Times family alone have no fonts to substitute (see
  // the glyph routine).
  if (mode == 0 || qqdflg(ctx, kDcTimesOnly)) return;
  if (alphabet == kAlphGree && mode != 2) {
    select_font(ctx, kSymbol);
    t.npssub = 1;
  } else if (alphabet == kAlphItal && mode != 1) {
    // The partner is looked up from the saved font, not the current one. With Times-Bold saved and
    // Symbol current after Greek text, row 1 gives font 3, whereas Symbol's own row would give -1.
    // Without a partner the current font stays.
    const int italic = kPsFontTable[t.npssvi < kPsFonts ? t.npssvi : 0].italic;
    if (italic >= 0) {
      select_font(ctx, italic);
      t.npssub = 1;
    }
  } else if (alphabet == kAlphStan) {
    qqpsrs(ctx);
  }
}

void qqpsrs(PlotContext* ctx) {
  TextArea& t = ctx->text;
  // Without a substitution nothing is reloaded. If a device font is no longer current, only the
  // flag is cleared.
  if (!t.npssub) return;
  t.npssub = 0;
  if (t.nfnttp == 1) select_font(ctx, t.npssvi < kPsFonts ? t.npssvi : kTimesRoman);
}

// Exchanges C with G and U with Y in both cases. The mapping is its own inverse, so applying it
// twice gives back the code.
int qqgrsw(int code) {
  switch (code) {
    case 'C': return 'G';
    case 'G': return 'C';
    case 'U': return 'Y';
    case 'Y': return 'U';
    case 'c': return 'g';
    case 'g': return 'c';
    case 'u': return 'y';
    case 'y': return 'u';
    default: return code;
  }
}

// Table widths are fortieths of the font size, and g counts from 1; a g outside 1 to 256 has no
// width. At height 36 with capital height 718 the size is about 14.21, so an entry of 20 advances
// about 7.11 before the width factor.
double qqpsgw(const PlotContext* ctx, int g) {
  const TextArea& t = ctx->text;
  const int width = (g >= 1 && g <= 256) ? t.nchwid[g - 1] : 0;
  const float size = static_cast<float>(t.nheigh) * 0.28346458f * (1000.0f / static_cast<float>(qqcaph(t)));
  const float w = static_cast<float>(width) / 40.0f * size;
  return static_cast<double>(w) * t.xwdfac;
}

// The result points into kPsSigns itself, because qqpsuw derives the width column from its
// position there.
const PsSign* qqpssg(int u) {
  for (const PsSign& s : kPsSigns)
    if (s.u == u) return &s;
  return nullptr;
}

double qqpsuw(const PlotContext* ctx, int u) {
  const TextArea& t = ctx->text;
  const PsSign* sign = qqpssg(u);
  const int font = t.npsfnt[0];
  if (!sign || font < 0 || font >= kPsFonts) return 0.0;
  const int wclass = kPsFontTable[font].wclass;
  // Width rows start at class 1, so class 0 has no row and takes the fixed width instead of
  // indexing before the table.
  const int width = wclass <= 0 ? kFixedWidth : kPsSignWidths[wclass - 1][sign - kPsSigns];
  if (width == 0) return 0.0;
  // The same single-precision steps as in qqpsgw, so signs and ordinary glyphs scale alike within
  // a text.
  const float size = static_cast<float>(t.nheigh) * 0.28346458f * (1000.0f / static_cast<float>(qqcaph(t)));
  const float w = static_cast<float>(width) / 40.0f * size;
  return static_cast<double>(w) * t.xwdfac;
}

}  // namespace talvek

using namespace talvek;

extern "C" void psfont(const char* name) {
  PlotContext* ctx = qqlevl(1, 3, "psfont");
  if (ctx) qqpsfn(ctx, name);
}

extern "C" void hwfont(void) {
  PlotContext* ctx = qqlevl(1, 3, "hwfont");
  if (!ctx) return;
  const uint32_t rules = qqdcls(ctx->core.ndev).flags;
  const bool screen = rules & kDcScreen;
  // Screens are excluded here because they may carry the Windows font flag as well, and the two
  // differ for font kind 2.
  const bool metafile = (rules & kDcWinFonts) && !screen;
  const int kind = ctx->core.nhwfnt;
  if ((screen || metafile) && kind == 1) {
    qqwnft(ctx, "Times New Roman");
  } else if ((screen || metafile) && kind == 2) {
    if (screen)
      x11fnt("STAN", "STAN");
    else
      load_complex(ctx);
  } else if (rules & kDcPsFonts) {
    qqpsfn(ctx, kPsFontTable[kTimesRoman].name);
  } else {
    load_complex(ctx);
  }
}

// Selects no font: the name is ignored, the option is stored (empty for null) and warning 154 is
// given.
extern "C" void x11fnt(const char* name, const char* option) {
  (void)name;
  PlotContext* ctx = qqlevl(0, 3, "X11FNT");
  if (!ctx) return;
  qqscpy(ctx->text.cx11op, option ? option : "", 4);
  qqcmsg(ctx, "X11 fonts cannot be used");
  qqwarn(ctx, 154);
}
