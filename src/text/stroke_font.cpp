// The stroke fonts: the font registry with its alphabet parts, part
// activation, key remapping of the non-standard alphabets, glyph lookup and
// width, and the geometry of strokes and outline contours.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/constants.h"
#include "core/core.h"
#include "talvek.h"
#include "text/glyph_data.h"
#include "text/text.h"

namespace talvek {

namespace {

// The sign of the count tells qqfprt the table format: positive for packed tables, negative for
// unpacked ones.
void register_set(PlotContext* ctx, const GlyphSet& set, int chars) {
  qqfprt(ctx, set.xtab, set.ytab, set.npack ? set.ncoord : -set.ncoord, set.rec, set.nrec, chars);
}

// Own records on the coordinates of part 1.
void register_records(PlotContext* ctx, const GlyphSet& set, int chars) {
  // Coordinate count 0 makes qqfprt copy the table pointers of part 1, so the standard part must
  // already be registered.
  qqfprt(ctx, nullptr, nullptr, 0, set.rec, set.nrec, chars);
}

// Width of the fixed-spacing cell.
double fixed_cell(const TextArea& t) { return t.xfixfc * t.xfixbs * t.xwdfac * (t.nheigh - 1); }

// Reads point k of the table pair at xp/yp of the active part.
void read_point(const TextArea& t, const int16_t* xp, const int16_t* yp, int k, int* x, int* y) {
  // A packed word holds both coordinates, so yp is not read for packed tables.
  if (t.npack) {
    qqunpk(xp[k], x, y);
  } else {
    *x = xp[k];
    *y = yp[k];
  }
}

// True when `count` points from the 1-based index `first` lie in the active
// coordinate tables.
bool points_valid(const TextArea& t, int first, int count) {
  // Testing count <= nacrd first keeps the last subtraction from going negative, and no sum is
  // formed that could overflow. With 100 entries and count 2, first = 99 passes (98 <= 98) and
  // first = 100 fails (99 > 98).
  return t.pxtab && t.pytab && first >= 1 && count >= 0 && count <= t.nacrd &&
         first - 1 <= t.nacrd - count;
}

}  // namespace

// Only clears and presets the registry. The tables arrive through the qqfprt calls that must
// follow, and until then qqglph finds no part and returns 0.
void qqsfnt(PlotContext* ctx, int font) {
  TextArea& t = ctx->text;
  t.nfnttp = 0;
  t.nfntno = font;
  t.nparts = 0;
  t.nglcum = 0;
  t.nstcum = 0;
  // No alphabet has number 0, so the next qqalsw cannot take its early return and keep tables of
  // the previous font.
  t.nalpld = 0;
  for (int i = 0; i < kFontParts; ++i) {
    const int alphabet = i + 1;
    t.ppxtab[i] = nullptr;
    t.ppytab[i] = nullptr;
    t.pprec[i] = nullptr;
    t.nppack[i] = 0;
    t.npchar[i] = 0;
    t.npstd[i] = i == 0 ? 1 : 0;
    t.npstrk[i] = 0;
    t.npglyt[i] = 0;
    t.npncrd[i] = 0;
    t.nprlen[i] = 0;
    int xdiv = 20, ydiv = 21;
    double gap = 0.25;
    if (font == 1 && (alphabet == kAlphStan || alphabet == kAlphGree || alphabet == kAlphItal)) {
      xdiv = 6;
      ydiv = 7;
      gap = 0.0;
    } else if (font > 10 && (alphabet == kAlphStan || alphabet == kAlphItal)) {
      xdiv = 200;
      ydiv = 200;
      gap = f32(0.2);
    }
    // Stands after the font cases because it overrides their gap: script letters join without a
    // design gap, except in font 7.
    if (alphabet == kAlphScri && font != 7) gap = 0.0;
    t.npxdiv[i] = xdiv;
    t.npydiv[i] = ydiv;
    t.xpspac[i] = gap;
  }
  t.npchar[0] = 102;
  // Blank advance in glyph units, which qqglph multiplies by xglsx. At height 36 and width factor
  // 1 the standard part gives 35 * 6/6 = 35 for font 1, 35 * 60/200 = 10.5 above font 10 and 35 *
  // 9/20 = 15.75 otherwise.
  t.nblank = font == 1 ? 6 : (font > 10 ? 60 : 9);
  t.xfixbs = kFixedCellFactor;
  t.pxtab = t.pytab = t.prec = nullptr;
  t.npack = 0;
  t.nastrk = t.nacrd = t.narlen = 0;
}

// Parts have no number of their own: the order of the calls decides which alphabet a part serves,
// the first call filling alphabet 1. The tables are kept by pointer and must outlive the font.
void qqfprt(PlotContext* ctx, const int16_t* xtab, const int16_t* ytab, int c, const int16_t* rec,
            int r, int chars) {
  TextArea& t = ctx->text;
  if (t.nparts >= kFontParts) return;
  const int i = t.nparts;
  // The smallest int has no positive counterpart, so it counts as 0 entries instead of overflowing
  // on negation.
  const int coords = c < 0 ? (c == std::numeric_limits<int>::min() ? 0 : -c) : c;
  if (c == 0) {
    t.ppxtab[i] = t.ppxtab[0];
    t.ppytab[i] = t.ppytab[0];
    t.nppack[i] = t.nppack[0];
    t.npncrd[i] = t.npncrd[0];
  } else {
    t.ppxtab[i] = xtab;
    // Packed sets may come without a y table; pointing it at the x table keeps the null test of
    // points_valid satisfied.
    t.ppytab[i] = ytab ? ytab : xtab;
    t.nppack[i] = c > 0 ? 1 : 0;
    t.npncrd[i] = coords;
  }
  if (r <= 0) {
    t.pprec[i] = t.pprec[0];
    t.nprlen[i] = t.nprlen[0];
  } else {
    t.pprec[i] = rec;
    t.nprlen[i] = r;
  }
  t.npchar[i] = chars;
  // Offset 0 marks the records of part 1, whether owned or reused, and qqglwd relies on that. If
  // part 1 has 500 words, a part 2 with its own records gets 500, while a part that reuses the
  // records gets 0.
  t.npstrk[i] = r > 0 ? t.nstcum : 0;
  t.npglyt[i] = c != 0 ? t.nglcum : 0;
  t.nglcum += coords;
  t.nstcum += r > 0 ? r : 0;
  ++t.nparts;
}

// With both counts 0 the part shares coordinates and records with part 1; only its design sizes,
// gap and character count are separate.
void qqalf1(PlotContext* ctx) { qqfprt(ctx, nullptr, nullptr, 0, nullptr, 0, 102); }
void qqfntc(PlotContext* ctx) { register_set(ctx, kGreek, 116); }
void qqalf2(PlotContext* ctx) { register_set(ctx, kMath, 131); }
void qqalf3(PlotContext* ctx) { register_set(ctx, kCyrillic, 95); }
void qqalf4(PlotContext* ctx) { register_set(ctx, kScript, 102); }

namespace {

// The parts of each font beyond the shared sets: the standard part, the own
// Greek records on its coordinates (else the shared Greek set), and the own
// italic and script parts (else the standard tables and the shared script).
struct FontParts {
  int font;
  const GlyphSet* stan;
  int stan_chars;
  const GlyphSet* greek;
  const GlyphSet* italic;
  int italic_chars;
  const GlyphSet* script;
};
const FontParts kFonts[] = {
    {1, &kSmallStan, 132, &kSmallGreek, nullptr, 0, nullptr},
    {3, &kComplexStan, 233, nullptr, &kComplexItalic, 102, nullptr},
    {4, &kSimplexStan, 132, &kSimplexGreek, nullptr, 0, nullptr},
    {5, &kDuplexStan, 132, nullptr, nullptr, 0, nullptr},
    {6, &kTriplexStan, 132, nullptr, nullptr, 0, nullptr},
    {7, &kGothicStan, 95, nullptr, &kGothicItalic, 95, &kGothicScript},
    {11, &kHelveStan, 132, nullptr, nullptr, 0, nullptr},
    {12, &kHelvesStan, 132, nullptr, nullptr, 0, nullptr},
    {13, &kHelvetStan, 132, nullptr, nullptr, 0, nullptr},
    {14, &kSerifStan, 132, nullptr, nullptr, 0, nullptr},
};

}  // namespace

// Registers the parts in the order of the alphabet numbers: standard, Greek, math, italic, script,
// Cyrillic. Swapping two calls would make qqalsw activate the wrong tables. A font number that is
// not in kFonts leaves the loaded font untouched.
void qqldfn(PlotContext* ctx, int font) {
  for (const FontParts& f : kFonts) {
    if (f.font != font) continue;
    qqsfnt(ctx, font);
    register_set(ctx, *f.stan, f.stan_chars);
    if (f.greek)
      register_records(ctx, *f.greek, 95);
    else
      qqfntc(ctx);
    qqalf2(ctx);
    if (f.italic)
      register_set(ctx, *f.italic, f.italic_chars);
    else
      qqalf1(ctx);
    if (f.script)
      register_set(ctx, *f.script, 102);
    else
      qqalf4(ctx);
    qqalf3(ctx);
    return;
  }
}

// Copies the registry entry of one part into the active fields that the glyph routines read. When
// it returns early the previous part stays active, so a caller has to compare nalpld with the
// alphabet it asked for.
void qqalsw(PlotContext* ctx, int alphabet) {
  TextArea& t = ctx->text;
  // The scales below depend on height, width factor and spacing. A change of these has no effect
  // on the active part until nalpld is reset.
  if (alphabet == t.nalpld) return;
  // A PostScript font may give way to the Symbol or an italic font first
  // (which loads the stroke font again).
  if (t.nfnttp == 1 && ctx->core.npsgrk != 0) qqpssb(ctx, alphabet);
  // Tested only after qqpssb, which may have loaded another font and so changed nparts.
  if (alphabet < 1 || alphabet > t.nparts) return;
  const int i = alphabet - 1;
  if (t.npxdiv[i] <= 0 || t.npydiv[i] <= 0) return;
  const double h = t.nheigh;
  // A height h spans h - 1 plot units. At height 36 and width factor 1, the divisors 20 and 21
  // give scales of 1.75 and about 1.67 units per glyph unit.
  t.xglsx = (h - 1) * t.xwdfac / t.npxdiv[i];
  t.xglsy = (h - 1) / t.npydiv[i];
  // The gap grows with the full height, not h - 1: factor 0.25 at height 36 gives 9 units. Fixed
  // spacing drops the design gap, since the cell already contains the space.
  t.xchgap = t.nfixon ? t.xspcfc * h : (t.xpspac[i] + t.xspcfc) * h;
  t.pxtab = t.ppxtab[i];
  t.pytab = t.ppytab[i];
  t.prec = t.pprec[i];
  t.npack = t.nppack[i];
  t.nastrk = t.npstrk[i];
  t.nacrd = t.npncrd[i];
  t.narlen = t.nprlen[i];
  // Packed parts are drawn as plain strokes even inside an outline font; qqglph tests this flag.
  t.nfilpt = t.npack ? 1 : 0;
  t.nalpld = alphabet;
}

// Records of a part are numbered without holes from 2, while keys have gaps, so each run of keys
// is shifted down onto the next free record numbers. On fallback *g keeps the key, which is then
// the record number in the standard part.
void qqalky(PlotContext* ctx, int* g, int* fallback) {
  const TextArea& t = ctx->text;
  const int p = t.nalph;
  const int n = *g;
  *fallback = 0;
  if (p < 1 || p > kFontParts || t.npstd[p - 1]) return;
  // The four runs fill records 2..4, 5..7, 8..37 and 38..67; key 34, for example, becomes record
  // 8.
  if (p == kAlphRuss) {
    if (n >= 5 && n <= 7)
      *g = n - 3;
    else if (n >= 29 && n <= 31)
      *g = n - 24;
    else if (n >= 34 && n <= 63)
      *g = n - 26;
    else if (n >= 66 && n <= 95)
      *g = n - 28;
    else
      *fallback = 1;
    return;
  }
  if (p == kAlphItal && t.nfntno != 3 && t.nfntno != 7) return;  // the standard tables, slanted
  // The two runs give records 2..27 and 28..30.
  if (p == kAlphItal && t.nfntno == 3) {
    if (n >= 66 && n <= 91)
      *g = n - 64;
    else if (n >= 99 && n <= 101)
      *g = n - 71;
    else
      *fallback = 1;
    return;
  }
  // Key 96 becomes record 54, directly after the two letter runs below, which end at record 53.
  if (p == kAlphMath && n >= 96 && n <= t.npchar[p - 1]) {
    *g = n - 42;
  } else if (n < 96) {
    // Two runs of 26 keys become records 2..27 and 28..53.
    if (n >= 34 && n <= 59)
      *g = n - 32;
    else if (n >= 66 && n <= 91)
      *g = n - 38;
    else
      *fallback = 1;
  } else if (p == kAlphGree || p == kAlphScri) {
    *g = n - 42;
  } else {
    *fallback = 1;
  }
}

// Records lie end to end and each starts with its own length, so the search hops from record 2 at
// offset 0. With lengths 5 and 8 for records 2 and 3, record 4 starts at offset 13. Number 1 is
// the blank and has no record.
const int16_t* qqglrc(const PlotContext* ctx, int g, int* len) {
  const TextArea& t = ctx->text;
  *len = 0;
  if (!t.prec || g < 2) return nullptr;
  int pos = 0;
  for (int k = 2; k < g; ++k) {
    const int l = t.prec[pos];
    // A skipped record must leave at least one word for its successor, hence the strict bound; the
    // length test on the wanted record lets it end exactly at the end of the table. Lengths below
    // 1 would stall the walk or turn it back.
    if (l < 1 || l >= t.narlen - pos) return nullptr;
    pos += l;
  }
  if (pos >= t.narlen) return nullptr;
  const int l = t.prec[pos];
  if (l < 1 || l > t.narlen - pos) return nullptr;
  *len = l;
  return t.prec + pos;
}

// A header is a point count and a 1-based first point; a negative count announces a third word
// with a packed shift. The words -12, 40 and a shift of (4, 0) with fac 0.5 mean 12 points from
// point 40, moved by dx = 2. Callers start the cursor at 1, past the length word.
int qqsthd(const PlotContext* ctx, const int16_t* rec, int len, int* cursor, double fac, int* first,
           int* count, double* dx, double* dy) {
  (void)ctx;
  const int c = *cursor;
  if (c < 0 || c + 2 > len) return 0;
  const int n = rec[c];
  *first = rec[c + 1];
  if (n < 0) {
    if (c + 3 > len) return 0;
    int low = 0, high = 0;
    qqunpk(rec[c + 2], &low, &high);
    *count = -n;
    *dx = low * fac;
    *dy = high * fac;
    *cursor = c + 3;
  } else {
    *count = n;
    *dx = 0.0;
    *dy = 0.0;
    *cursor = c + 2;
  }
  return 1;
}

// The width is the largest shifted x of all strokes, measured from x = 0, so space left of the
// glyph counts too. Needs the part activated by qqalsw.
double qqglwd(PlotContext* ctx, int len, const int16_t* rec, double fac) {
  TextArea& t = ctx->text;
  double w = 0.0;
  if (t.nfntno == 1 && t.nastrk == 0) {
    w = 6.0;  // the standard characters of font 1 are equally wide
  } else {
    double best = -std::numeric_limits<double>::infinity();
    int cursor = 1, first = 0, count = 0;
    double dx = 0.0, dy = 0.0;
    while (qqsthd(ctx, rec, len, &cursor, fac, &first, &count, &dx, &dy)) {
      // The cursor has already moved past this header, so skipping a stroke cannot loop forever.
      if (!points_valid(t, first, count)) continue;
      for (int k = 0; k < count; ++k) {
        int x = 0, y = 0;
        read_point(t, t.pxtab + first - 1, t.pytab + first - 1, k, &x, &y);
        if (x + dx > best) best = x + dx;
      }
    }
    // Without a single valid point best is still minus infinity, and the width becomes 0.
    w = std::isfinite(best) ? best : 0.0;
  }
  w *= t.xglsx;
  if (t.nfixon) {
    const double cell = fixed_cell(t);
    // Half the spare room goes before the glyph. For a cell of 30 and a glyph of 20 the position
    // moves on by 5 and 25 is returned, together one full cell. A glyph wider than the cell gives
    // a negative d and starts before it.
    const double d = (cell - w) / 2;
    t.xtxpos[0] += d * t.xcosan;
    t.xtxpos[1] -= d * t.xsinan;
    return cell - d;
  }
  return w;
}

// Glyph y runs upwards and page y downwards, so gy is subtracted at angle 0. Scaling and slant
// come before the rotation, which keeps the slant relative to the baseline at any text angle.
int qqstrk(const PlotContext* ctx, const int16_t* xp, const int16_t* yp, int count, double dx,
           double dy, double xs, double ys, double* px, double* py) {
  const TextArea& t = ctx->text;
  const double b = t.xbasof + t.xextof;
  const double s = t.xsinan, c = t.xcosan;
  // The baseline offset acts at right angles to the text direction; at angle 0 it only raises the
  // glyph by b.
  const double ox = t.xtxpos[0] - b * s;
  const double oy = t.xtxpos[1] - b * c;
  for (int k = 0; k < count; ++k) {
    int x = 0, y = 0;
    read_point(t, xp, yp, k, &x, &y);
    const double gy = (y + dy) * ys;
    double gx = (x + dx) * xs + t.xslnfc * gy;
    // Italic slant on top of the general one: with xitdiv 4, a point 20 units above the baseline
    // moves 5 units along the text.
    if (t.nitslt == 1 && t.xitdiv != 0.0) gx += gy / t.xitdiv;
    px[k] = ox + gx * c - gy * s;
    py[k] = oy - gx * s - gy * c;
  }
  return count < 0 ? 0 : count;
}

// Chains the contours into one polygon by returning to the same point after each later contour.
// Contours of 4 and 3 points store 4 + 3 + 1 = 8 points, and the eighth repeats the fourth. A full
// polygon drops further points, but px and py still receive the whole stroke.
int qqglol(PlotContext* ctx, const int16_t* xp, const int16_t* yp, int count, double dx, double dy,
           double xs, double ys, int* npoly, double* px, double* py) {
  TextArea& t = ctx->text;
  const int n = qqstrk(ctx, xp, yp, count, dx, dy, xs, ys, px, py);
  int at = *npoly < 0 ? 0 : *npoly;
  const bool bridge = at > 0 && at <= kGlyphPolygon;
  const double bx = bridge ? t.xglypx[at - 1] : 0.0;
  const double by = bridge ? t.xglypy[at - 1] : 0.0;
  for (int k = 0; k < n && at < kGlyphPolygon; ++k, ++at) {
    t.xglypx[at] = px[k];
    t.xglypy[at] = py[k];
  }
  if (bridge && at < kGlyphPolygon) {
    t.xglypx[at] = bx;
    t.xglypy[at] = by;
    ++at;
  }
  *npoly = at;
  return n;
}

// Control runs from range check and choice of part through qqalsw and qqglrc to the width, then
// the strokes. The path is emptied first, so every early return leaves a valid path without
// strokes.
double qqglph(PlotContext* ctx, int g, GlyphPath* path) {
  TextArea& t = ctx->text;
  path->nstrk = 0;
  path->nfirst[0] = 0;
  path->npoly = 0;
  path->nmiss = 0;
  t.nitslt = 0;
  t.nglpct = 0;
  int p = t.nalph;
  if (p < 1 || p > kFontParts) p = kAlphStan;
  if (t.nparts < p) return 0.0;  // no font loaded
  if (g < 1 || g > t.npchar[p - 1]) {
    // Numbers below 1 become a blank silently; only those beyond the character count are reported
    // as missing.
    path->nmiss = g > 1;
    g = 1;
  }

  int part = p;
  if (p == kAlphItal && t.nfntno != 3 && t.nfntno != 7) {
    t.nitslt = 1;
  } else if (p != kAlphStan) {
    int fallback = 0;
    qqalky(ctx, &g, &fallback);
    if (fallback) {
      part = kAlphStan;
      // Activated here already because the lines below need the gap of the standard part; the
      // later call then returns at once.
      qqalsw(ctx, part);
      if (p == kAlphScri && t.nfntno != 7) {
        t.nitslt = 1;
        // Script letters carry no design gap, so the first standard character after one gets the
        // gap in front. The flag nlfall limits this to the change from script to standard, and
        // blanks need none.
        if (t.nlfall == 0 && g != 1) {
          t.xtxpos[0] += t.xchgap * t.xcosan;
          t.xtxpos[1] -= t.xchgap * t.xsinan;
        }
      }
      if (p == kAlphItal && t.nfntno == 3) t.nitslt = 1;
    }
    t.nlfall = fallback;
  }
  qqalsw(ctx, part);
  if (t.nalpld != part) return 0.0;

  int len = 0;
  const int16_t* rec = g >= 2 ? qqglrc(ctx, g, &len) : nullptr;
  if (!rec) {
    if (g >= 2) path->nmiss = 1;
    // A blank takes the whole cell, since no qqglwd call has moved the position.
    return t.nfixon ? fixed_cell(t) : t.nblank * t.xglsx;
  }

  const bool outline = t.nfntno > 10 && t.nfilpt == 0;
  const double fac = outline ? 2.0 : 0.5;
  // Must precede the strokes: with fixed spacing it moves xtxpos, from which qqstrk computes the
  // points.
  const double w = qqglwd(ctx, len, rec, fac);
  if (t.nmeasr) return w;

  int cursor = 1, first = 0, count = 0, npoly = 0;
  double dx = 0.0, dy = 0.0;
  int used = 0;
  while (path->nstrk < kPathStrokes &&
         qqsthd(ctx, rec, len, &cursor, fac, &first, &count, &dx, &dy)) {
    if (!points_valid(t, first, count) || count == 0) continue;
    // A stroke that does not fit into the remaining point space is cut short, and the next one
    // ends the loop.
    const int n = count < kPathPoints - used ? count : kPathPoints - used;
    if (n <= 0) break;
    const int16_t* xp = t.pxtab + first - 1;
    const int16_t* yp = t.pytab + first - 1;
    if (outline)
      qqglol(ctx, xp, yp, n, dx, dy, t.xglsx, t.xglsy, &npoly, path->x + used, path->y + used);
    else
      qqstrk(ctx, xp, yp, n, dx, dy, t.xglsx, t.xglsy, path->x + used, path->y + used);
    used += n;
    // Stores the end of this stroke as the start of the next; nfirst has one entry more than
    // kPathStrokes, so the last stroke has its end too.
    path->nfirst[++path->nstrk] = used;
  }
  if (outline) {
    path->npoly = npoly;
    t.nglpct = npoly;
  }
  return w;
}

}  // namespace talvek

using namespace talvek;

namespace {

// A null context from qqlevl means the call is not carried out, and the current font stays.
void load_font(const char* name, int font) {
  PlotContext* ctx = qqlevl(1, 3, name);
  if (ctx) qqldfn(ctx, font);
}

}  // namespace

extern "C" void tlvalf(void) { load_font("tlvalf", 1); }
extern "C" void complx(void) { load_font("complx", 3); }
extern "C" void simplx(void) { load_font("simplx", 4); }
extern "C" void duplx(void) { load_font("duplx", 5); }
extern "C" void triplx(void) { load_font("triplx", 6); }
extern "C" void gothic(void) { load_font("gothic", 7); }
extern "C" void helve(void) { load_font("helve", 11); }
extern "C" void helves(void) { load_font("helves", 12); }
extern "C" void helvet(void) { load_font("helvet", 13); }
extern "C" void serif(void) { load_font("serif", 14); }
