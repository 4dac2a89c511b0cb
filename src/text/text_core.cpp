// The text output core: a string is decoded, laid out glyph by glyph on the
// stroke fonts and drawn through the pen, or only measured. Justification,
// exponents and indices of mixed alphabets, background boxes, frames, the
// continuation point (999, 999), numbers and the page header line.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "talvek.h"
#include "text/font_files.h"
#include "text/formula.h"
#include "text/text.h"

namespace talvek {

namespace {

void move_along(TextArea& t, double d) {
  t.xtxpos[0] += d * t.xcosan;
  t.xtxpos[1] -= d * t.xsinan;
}

// Moves the text position up (negative: down) across the baseline.
void move_up(TextArea& t, double s) {
  t.xtxpos[0] -= s * t.xsinan;
  t.xtxpos[1] -= s * t.xcosan;
}

bool is_continuation(int nx, int ny) { return nx == kTextContinue && ny == kTextContinue; }

// Decodes a string into the code buffer and replaces the national shift
// sequences. Result: the number of codes, 0 when nothing is to be drawn (an
// empty or blank string, or a decoding error, which has been reported).
int decode(PlotContext* ctx, const char* text) {
  TextArea& t = ctx->text;
  int n = qqutfd(ctx, text, t.ntxcod, kTextCodes, static_cast<int>(t.nchcod));
  if (n <= 0) return 0;
  qqeush(ctx, t.ntxcod, &n);
  return n > 0 ? n : 0;
}

// The state every string starts from.
void start_string(PlotContext* ctx, int count, int measure) {
  TextArea& t = ctx->text;
  t.nlfall = -1;
  t.ntxcnt = count;
  t.nmeasr = measure;
  t.nalpld = 0;
  t.nhgtst = t.nheigh;
  if (t.nbasal < kAlphStan || t.nbasal > kAlphRuss) t.nbasal = kAlphStan;
  t.nalph = t.nbasal;
  t.nretal = t.nbasal;
  t.nclrst = ctx->draw.nclr;
  t.nshfin = 0;
  t.ninsct = 0;
  t.ninscm = 0;
  t.nfixon = t.nfixsp;
  t.xfixfc = t.xfixsp;
  t.xspcfc = t.xchspc;
  t.xwdfac = t.xchwth;
  t.xslnfc = t.xslant;
  t.xbasof = 0.0;
  t.xextof = 0.0;
  qqpssv(ctx);
}

// Height and colour come back to where the string started; a shift or an
// instruction left open is dropped. A PostScript font that stood in for the
// user's font gives way to it again (for a measured string only once
// measuring has ended, so that the output gets the font back).
void end_string(PlotContext* ctx) {
  TextArea& t = ctx->text;
  if (t.nheigh != t.nhgtst) qqshgt(ctx, t.nhgtst);
  if (ctx->draw.nclr != t.nclrst) qqsclr(ctx, t.nclrst);
  t.nalph = t.nbasal;
  t.nshfin = 0;
  if (!t.nmeasr) qqpsrs(ctx);
}

// Distance from the start (0, 0) of a measured string to the end of the
// glyph just laid out (its gap left out).
int measured_distance(const TextArea& t) {
  const double x = t.xtxpos[0] - t.xcosan * t.xchgap;
  const double y = t.xtxpos[1] + t.xsinan * t.xchgap;
  return qqnint(std::hypot(x, y));
}

struct Layout {
  bool exponent = false;  // an exponent character occurred
  bool index = false;     // an index character occurred
  int length = 0;         // measured length
};

// Lays the decoded codes out. With mixed alphabets the exponent and index
// characters shrink the height (and, when drawing, raise or lower the
// baseline) and the reset character returns to the start height and
// baseline; every other code goes to the glyph routine.
Layout layout(PlotContext* ctx, int n, bool measure) {
  TextArea& t = ctx->text;
  Layout out;
  const bool mixed = t.nmixal != 0;
  const int exp_char = static_cast<unsigned char>(t.cmixch[0]);
  const int ind_char = static_cast<unsigned char>(t.cmixch[1]);
  const int res_char = static_cast<unsigned char>(t.cmixch[2]);
  double shift = 0.0;  // accumulated rise of the baseline
  for (int i = 0; i < n; ++i) {
    const int code = t.ntxcod[i];
    if (mixed && exp_char != 0 && code == exp_char) {
      if (!measure) {
        const double s = t.nheigh * t.xexpsh;
        move_up(t, s);
        shift += s;
      }
      qqshgt(ctx, qqnint(t.nheigh * t.xexpsz));
      out.exponent = true;
    } else if (mixed && ind_char != 0 && code == ind_char) {
      qqshgt(ctx, qqnint(t.nheigh * t.xexpsz));
      if (!measure) {
        const double s = t.nheigh * t.xexpsh;
        move_up(t, -s);
        shift -= s;
      }
      out.index = true;
    } else if (mixed && res_char != 0 && code == res_char) {
      qqshgt(ctx, t.nhgtst);
      if (!measure) {
        move_up(t, -shift);
        shift = 0.0;
      }
    } else {
      qqglyp(ctx, code);
      if (measure) {
        const int d = measured_distance(t);
        if (d > out.length) out.length = d;
      }
    }
  }
  if (!measure && shift != 0.0) move_up(t, -shift);
  return out;
}

// The formula state that both passes of a formula start from: the style
// level, the index state, the baseline offset, the root-index state and the
// gap of the glyph before the formula (a leading operator or fraction
// advances by it).
struct FormulaState {
  int32_t style, down, root;
  double offset, gap;
};

FormulaState formula_state(const TextArea& t) { return {t.ntexst, t.ntexdn, t.ntexrt, t.xtexyo, t.xchgap}; }

void set_formula_state(TextArea& t, const FormulaState& s) {
  t.ntexst = s.style;
  t.ntexdn = s.down;
  t.ntexrt = s.root;
  t.xtexyo = s.offset;
  t.xchgap = s.gap;
}

// Lays the decoded codes out as a formula: the measuring pass, and when it
// ended without an error the drawing pass from the same start point and
// the same formula state (measure: the second pass measures too). Shifted
// alphabets are off meanwhile. Returns the first pass's result.
int formula(PlotContext* ctx, bool measure) {
  TextArea& t = ctx->text;
  const int shifted = t.nsmxal;
  t.nsmxal = 0;
  const FormulaState state = formula_state(t);
  const double x = t.xtxpos[0], y = t.xtxpos[1];
  const int alphabet = t.nalph;
  const double width = t.xchwth;
  t.nmeasr = 1;
  t.ntexps = 0;
  const int r = qqtexf(ctx, 1);
  // Height, width and colour as at the start, before the output hears of it.
  if (t.xchwth != width) qqtwid(ctx, width);
  if (t.nheigh != t.nhgtst) qqshgt(ctx, t.nhgtst);
  if (ctx->draw.nclr != t.nclrst) qqsclr(ctx, t.nclrst);
  if (!measure) t.nmeasr = 0;
  t.nalpld = 0;
  if (r == 0) {
    set_formula_state(t, state);
    t.ntexps = 0;
    t.xtxpos[0] = x;
    t.xtxpos[1] = y;
    t.nalph = alphabet;
    qqtexf(ctx, 0);
    if (t.xchwth != width) qqtwid(ctx, width);
  }
  t.nsmxal = shifted;
  return r;
}

// Warning 193 for a point outside the page.
void check_page(PlotContext* ctx, const char* what, double x, double y) {
  const CoreArea& c = ctx->core;
  // Contour labels may lie beside the page where the lines are clipped.
  if (ctx->plots.ncnlbd == 1) return;
  if (x >= 0 && x <= c.npagx && y >= 0 && y <= c.npagy) return;
  char text[81];
  std::snprintf(text, sizeof text, "%s (%5d/%5d) out of page", what, qqnint(x), qqnint(y));
  qqcmsg(ctx, text);
  qqwarn(ctx, 193);
}

// Box around a string: width, height and the offsets of its corner from
// the string's point along the baseline (u) and downwards (v).
struct Box {
  int width, height;
  double u, v;
};

Box text_box(PlotContext* ctx, const char* text, bool exponent, bool index) {
  const TextArea& t = ctx->text;
  int hh = 0, depth = 0, length = 0;
  qqtxex(ctx, text, &hh, &depth, &length);
  const double h = t.nheigh;
  const double m = (ctx->draw.xlinsp - 1.0) * h;
  const double s = (t.xexpsz + t.xexpsh - 1.0) * h;
  const int marks = (exponent ? 1 : 0) + (index ? 1 : 0);
  Box b;
  b.width = qqtrun(std::trunc(2 * m) + length);
  b.height = qqtrun(2 * m + hh + depth + marks * s);
  b.u = -m;
  b.v = -m - (hh - h) - marks * s;
  return b;
}

// Upper left corner of the string being started: the given point, or for
// a continued string the point whose baseline is the current position.
void string_point(const PlotContext* ctx, int nx, int ny, double* x, double* y) {
  const TextArea& t = ctx->text;
  if (!is_continuation(nx, ny)) {
    *x = nx;
    *y = ny;
    return;
  }
  const double h1 = t.nheigh - 1.0;
  *x = t.xtxpos[0] - ctx->core.nxorg - t.xsinan * h1;
  *y = t.xtxpos[1] - ctx->core.nyorg - t.xcosan * h1;
}

void draw_glyph(PlotContext* ctx, const GlyphPath& p) {
  for (int k = 0; k < p.nstrk; ++k) {
    const int a = p.nfirst[k], b = p.nfirst[k + 1];
    if (b <= a) continue;
    qqmova(ctx, p.x[a], p.y[a]);
    for (int i = a + 1; i < b; ++i) qqdrwa(ctx, p.x[i], p.y[i]);
  }
  const TextArea& t = ctx->text;
  if (p.npoly > 2 && t.nshdch == 1) {
    const int n = p.npoly < kGlyphPolygon ? p.npoly : kGlyphPolygon;
    double x[kGlyphPolygon], y[kGlyphPolygon];
    for (int i = 0; i < n; ++i) {
      x[i] = t.xglypx[i] - ctx->core.nxorg;
      y[i] = t.xglypy[i] - ctx->core.nyorg;
    }
    text_fill_polygon(ctx, x, y, n);
  }
}

// psmode GREE or BOTH: Greek text in the Symbol font.
bool greek_in_symbol(const PlotContext* ctx) { return ctx->core.npsgrk == 1 || ctx->core.npsgrk == 3; }
// psmode ITAL or BOTH: italic text in the italic fonts.
bool italic_fonts(const PlotContext* ctx) { return ctx->core.npsgrk == 2 || ctx->core.npsgrk == 3; }

// Font kind of the next character: a device font (1 PostScript, 2 Windows,
// 3 bitmap, 4 TrueType) serves the standard alphabet, and a PostScript font
// under psmode Greek and italic text as well; everything else, and every
// character under a plot transformation, is drawn with the stroke font.
// Outputs with the Times family alone (IPE labels, all set in the
// document's Times) have neither Greek letters nor a style of their own per
// label: there Greek and italic text keep the stroke font.
int font_kind(const PlotContext* ctx) {
  const TextArea& t = ctx->text;
  const int k = t.nfnttp;
  if (ctx->draw.ntrfon || ctx->g3d.ngrfin || k < 1 || k > 4) return 0;
  if (t.nalph == kAlphStan) return k;
  if (k != 1 || qqdflg(ctx, kDcTimesOnly)) return 0;
  if (t.nalph == kAlphGree && greek_in_symbol(ctx)) return 1;
  if (t.nalph == kAlphItal && italic_fonts(ctx)) return 1;
  return 0;
}

// While contour labels are written under circular clipping, a device-font
// character whose box centre lies outside the clip circle is left out
// (stroke-font characters are clipped by the pen).
bool outside_label_circle(const PlotContext* ctx, double w, double h) {
  if (ctx->plots.ncntlb != 1) return false;
  const TextArea& t = ctx->text;
  const double* c = ctx->axes.xmapsc;
  const double x = t.xtxpos[0] + t.xcosan * w / 2 - t.xsinan * h / 2;
  const double y = t.xtxpos[1] - t.xsinan * w / 2 - t.xcosan * h / 2;
  return std::hypot(x - c[0], y - c[1]) > c[2];
}

// Writes one device-font character of width w (unless measuring, or
// outside the label circle) and advances by w and the gap; fixed spacing
// gives every character its cell.
void place_device_char(PlotContext* ctx, int code, double w, double gap) {
  TextArea& t = ctx->text;
  const double h = t.nheigh;
  const DeviceOps* ops = ctx->draw.pdops;
  if (!t.nmeasr && ops && ops->glyph && !outside_label_circle(ctx, w, h)) ops->glyph(ctx, code, t.xtxpos[0], t.xtxpos[1], w);
  if (t.nfixon) {
    w = t.xfixfc * t.xfixbs * t.xwdfac * (h - 1);
    gap = t.xspcfc * h;
  }
  t.xchgap = gap;
  move_along(t, w + gap);
}

// One character c of alphabet p in the current PostScript, Windows or
// bitmap font (kind 1, 2 or 3); u is the code as decoded. The width comes
// from the font's widths (Windows and bitmap fonts: tenths of a pixel;
// Windows fonts under an encoding other than the standard one draw and
// measure the decoded code), the gap is a share of the height (plus the
// spacing), the character is written by the output's glyph operation;
// fixed spacing gives every character its cell.
void device_glyph(PlotContext* ctx, int kind, int u, int c, int p) {
  TextArea& t = ctx->text;
  int g = c - 31;
  t.nitslt = 0;
  if (p < 1 || p > kFontParts || g < 1 || g > t.npchar[p - 1]) {
    g = 1;
    c = 32;
  }
  qqalsw(ctx, p);
  const double h = t.nheigh;
  double w, gap;
  if (kind == 1) {
    if (c == 264) {
      g = 156;
      c = 187;
    } else if (c > 186) {
      g = 1;
      c = 32;
    }
    w = qqpsgw(ctx, g);
    gap = (0.1 + t.xspcfc) * h;
  } else if (kind == 2) {
    if (t.nchcod != 0) {
      c = u;
      w = u >= 256 ? qqwnwd(ctx, u) : t.nchwid[std::max(u, 32) - 32];
    } else {
      w = t.nchwid[std::clamp(g, 1, 256) - 1];
    }
    w /= ctx->core.xscale * 10;
    gap = (0.1 + t.xspcfc) * h;
  } else {
    // Bitmap fonts: widths in tenths of a pixel.
    const double scale = ctx->core.xscale;
    w = (g >= 1 && g <= 256 && scale > 0.0) ? t.nchwid[g - 1] / (scale * 10.0) : 0.0;
    gap = std::trunc((t.xspcfc + (scale < 0.3 ? 0.18 : 0.15)) * h);
  }
  place_device_char(ctx, c, w, gap);
}

// A character beyond the letters that the standard fonts are re-encoded
// with (a sign of code page 1252, or an internal letter from Eth on),
// drawn by Unicode where the output takes it (DeviceOps::unichars) and the
// current font has it. Returns false when the output or the font cannot
// show it.
bool unicode_glyph(PlotContext* ctx, int u, int p) {
  TextArea& t = ctx->text;
  const DeviceOps* ops = ctx->draw.pdops;
  const int takes = ops ? static_cast<int>(ops->unichars) : static_cast<int>(kGlyphNone);
  if (takes == kGlyphNone || u < 0xA0) return false;
  const PsSign* sign = qqpssg(u);
  double w = qqpsuw(ctx, u);
  if (sign ? (w <= 0.0 || (takes == kGlyphCp1252 && sign->cp1252 == 0)) : takes != kGlyphAny) return false;
  // Characters outside the table are as wide as a digit.
  if (!sign) w = qqpsgw(ctx, '0' - 31);
  t.nitslt = 0;
  qqalsw(ctx, p);
  place_device_char(ctx, kGlyphUnicode | u, w, (0.1 + t.xspcfc) * t.nheigh);
  return true;
}

// Blanks that a string may hold without notice: the blank, the no-break
// space and the control codes. 0 (no character of the encoding) is none.
bool silent_blank(int u) { return u == 0x20 || u == 0xA0 || (u > 0 && u < 0x20) || (u >= 0x7F && u <= 0x9F); }

// Warning for a character that no font in use draws: it is left blank.
void warn_undrawable(PlotContext* ctx, int u) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(u));
  qqcmsg(ctx, "Character cannot be drawn");
  qqwstr(ctx, kWarnUndrawable, text);
}

// One character of the TrueType font: the decoded code under an encoding,
// else the library code; the gap a share of the height (plus the spacing).
void truetype_glyph(PlotContext* ctx, int code, int c, int p) {
  TextArea& t = ctx->text;
  t.nitslt = 0;
  if (p >= 1 && p <= kFontParts) qqalsw(ctx, p);
  const double h = t.nheigh;
  const double gap = t.nfixon ? t.xspcfc * h : (0.18 + t.xspcfc) * h;
  const double w = qqttch(ctx, t.nchcod != 0 ? code : c, t.xtxpos[0], t.xtxpos[1]);
  t.xchgap = gap;
  move_along(t, w + gap);
}

}  // namespace

void qqsang(PlotContext* ctx, int degrees) {
  TextArea& t = ctx->text;
  t.nangle = degrees;
  const double r = (degrees % 360) * kDegToRad;
  t.xsinan = std::sin(r);
  t.xcosan = std::cos(r);
}

void qqglyp(PlotContext* ctx, int code) {
  TextArea& t = ctx->text;
  if (t.nsmxal && qqshal(ctx, code, &t.nalph)) return;
  const int saved = t.nalph;
  int kind = font_kind(ctx);
  int alphabet = t.nalph;
  int c = qqcode(ctx, code, &alphabet);
  // A character that the mapping leaves blank although it is none: a
  // letter of the internal set that the encoding's mapping leaves out takes
  // its internal code; any other (a sign) is `lost` to the internal set.
  // Windows and TrueType fonts draw the decoded code itself.
  bool lost = false;
  int u = 0;
  if (c == 32 && code > 32 && kind != 2 && kind != 4) {
    u = qqcduc(ctx, code);
    if (!silent_blank(u)) {
      const int internal = u > 126 ? qqucic(u) : 0;
      alphabet = kAlphStan;
      if (internal >= 127)
        c = internal;
      else
        lost = true;
    }
  }
  // A character that the mapping moved into another alphabet keeps a
  // PostScript or bitmap font only when it landed in the standard alphabet.
  if (alphabet != saved && alphabet != kAlphStan && kind != 4) kind = 0;
  t.nalph = alphabet;
  // The copyright sign comes from the stroke font where the re-encoded
  // device fonts have no place for it.
  if (kind == 1 && c == 264 && qqdflg(ctx, kDcStrokeCopy)) kind = 0;
  // What the re-encoded standard fonts lack goes to the output by Unicode;
  // where it cannot, the stroke font (complx with every device font) draws
  // the internal letters.
  if (kind == 1 && (lost || (c > 186 && c < 264))) {
    if (unicode_glyph(ctx, lost ? u : qqicuc(c), alphabet)) {
      t.nalph = saved;
      return;
    }
    if (!lost) kind = 0;
  }
  // A sign that the stroke fonts have in their symbol or Greek set; any
  // other lost character is drawn as a blank, with a warning.
  if (lost) {
    int part = alphabet;
    const int key = u ? qqsgnk(u, &part) : 0;
    if (key) {
      c = key;
      alphabet = part;
      t.nalph = part;
      kind = 0;
    } else if (!t.nmeasr) {
      warn_undrawable(ctx, u ? u : code);
    }
  }
  if (kind >= 1 && kind <= 3) {
    if (kind == 1 && alphabet == kAlphGree && greek_in_symbol(ctx)) c = qqgrsw(c);
    device_glyph(ctx, kind, code, c, alphabet);
  } else if (kind == 4) {
    truetype_glyph(ctx, code, c, alphabet);
  } else {
    GlyphPath path;
    const double w = qqglph(ctx, c - 31, &path);
    if (!t.nmeasr) {
      draw_glyph(ctx, path);
      if (path.nmiss && !lost) {
        const int named = qqcduc(ctx, code);
        warn_undrawable(ctx, alphabet == kAlphStan && c > 126 ? qqicuc(c) : (named ? named : code));
      }
    }
    move_along(t, w + t.xchgap);
  }
  t.nalph = saved;
}

void qqtext(PlotContext* ctx, const char* text, int nx, int ny) {
  TextArea& t = ctx->text;
  const CoreArea& c = ctx->core;
  const bool cont = is_continuation(nx, ny);
  double sx = 0.0, sy = 0.0;
  string_point(ctx, nx, ny, &sx, &sy);
  // The background box goes under strings that have something to draw
  // (its measuring reuses the code buffer, so the string is decoded again).
  if (t.ntxbgd != -1) {
    if (decode(ctx, text) == 0) return;
    qqtxbx(ctx, text, qqnint(sx), qqnint(sy));
  }

  const int n = decode(ctx, text);
  if (n == 0) return;
  start_string(ctx, n, 0);
  if (!cont) {
    const double h1 = t.nheigh - 1.0;
    t.xtxpos[0] = sx + c.nxorg + t.xsinan * h1;
    t.xtxpos[1] = sy + c.nyorg + t.xcosan * h1;
    t.xlnst[0] = t.xtxpos[0];
    t.xlnst[1] = t.xtxpos[1];
    if (t.nsmxal)
      for (double& tab : t.xtabs) tab = 0.0;
    check_page(ctx, "Startpoint", sx + c.nxorg, sy + c.nyorg);
  }
  Layout lay;
  if (t.ntexmd == 1)
    formula(ctx, false);
  else
    lay = layout(ctx, n, false);
  check_page(ctx, "Endpoint", t.xtxpos[0] - t.xcosan * t.xchgap, t.xtxpos[1] + t.xsinan * t.xchgap);
  end_string(ctx);

  // The frame, and with automatic shielding of messages a shield over the
  // same box, turned with the text.
  const bool shielded = qqshau(ctx, kShieldMess);
  if (t.nfrmes != 0 || shielded) {
    const Box b = text_box(ctx, text, lay.exponent, lay.index);
    const double s = t.xsinan, co = t.xcosan;
    const int fx = qqtrun(sx + b.u * co + b.v * s);
    const int fy = qqtrun(sy - b.u * s + b.v * co);
    if (t.nfrmes != 0) text_frame(ctx, fx, fy, b.width, b.height, t.nfrmes, s, co);
    if (shielded) {
      ctx->draw.nshltg = kShieldMess;
      qqshrt(ctx, fx, fy, b.width, b.height, t.nangle);
      ctx->draw.nshltg = kShieldUser;
    }
  }
}

int qqtxln(PlotContext* ctx, const char* text) {
  TextArea& t = ctx->text;
  const int n = decode(ctx, text);
  if (n == 0) return 0;
  const double pos[2] = {t.xtxpos[0], t.xtxpos[1]};
  const double line[2] = {t.xlnst[0], t.xlnst[1]};
  const double gap = t.xchgap;
  start_string(ctx, n, 1);
  t.xtxpos[0] = t.xtxpos[1] = 0.0;
  t.xlnst[0] = t.xlnst[1] = 0.0;
  if (t.nsmxal)
    for (double& tab : t.xtabs) tab = 0.0;
  Layout lay;
  if (t.ntexmd == 1) {
    // Measuring leaves the formula state as it was.
    const FormulaState state = formula_state(t);
    if (formula(ctx, true) == 0) lay.length = measured_distance(t);
    set_formula_state(t, state);
  } else {
    lay = layout(ctx, n, true);
  }
  end_string(ctx);
  t.nmeasr = 0;
  qqpsrs(ctx);
  t.xtxpos[0] = pos[0];
  t.xtxpos[1] = pos[1];
  t.xlnst[0] = line[0];
  t.xlnst[1] = line[1];
  t.xchgap = gap;
  return lay.length;
}

void qqmsgj(PlotContext* ctx, const char* text, int nx, int ny) {
  const TextArea& t = ctx->text;
  double dx = 0.0, dy = 0.0;
  if (t.njusth == 1 || t.njusth == 2) {
    const double length = qqtxln(ctx, text);
    dx = t.njusth == 1 ? length / 2 : length;
  }
  if (t.njustv == 1) dy = t.nheigh / 2.0;
  if (t.njustv == 2) dy = t.nheigh;
  if (dx == 0.0 && dy == 0.0) {
    qqtext(ctx, text, nx, ny);
    return;
  }
  const int x = qqtrun(nx - dx * t.xcosan - dy * t.xsinan + 0.5);
  const int y = qqtrun(ny + dx * t.xsinan - dy * t.xcosan + 0.5);
  qqtext(ctx, text, x, y);
}

void qqtxta(PlotContext* ctx, const char* text, int nx, int ny, int angle, int height) {
  TextArea& t = ctx->text;
  const int old_angle = t.nangle, old_height = t.nheigh;
  if (angle != old_angle) qqsang(ctx, angle);
  if (height != old_height) qqshgt(ctx, height);
  if (is_continuation(nx, ny)) nx = kTextContinue + 1;
  qqtext(ctx, text, nx, ny);
  if (t.nangle != old_angle) qqsang(ctx, old_angle);
  if (t.nheigh != old_height) qqshgt(ctx, old_height);
}

void qqnumt(PlotContext* ctx, double x, int decimals, int nx, int ny) {
  char buf[41];
  qqfcha(x, decimals, buf, sizeof buf, 0);
  qqtext(ctx, buf, nx, ny);
}

void qqtxex(PlotContext* ctx, const char* text, int* height, int* depth, int* length) {
  const TextArea& t = ctx->text;
  *height = t.nheigh;
  *depth = 0;
  *length = qqtxln(ctx, text);
  // A formula has the extents of its layout.
  if (t.ntexmd == 1 && *length != 0) {
    *height = qqtrun(t.xtexmx + 0.5);
    *depth = qqtrun(0.5 - t.xtexmn);
  }
}

void qqtxbx(PlotContext* ctx, const char* text, int nx, int ny) {
  TextArea& t = ctx->text;
  bool exponent = false, index = false;
  if (t.nmixal) {
    const int n = decode(ctx, text);
    const int e = static_cast<unsigned char>(t.cmixch[0]);
    const int i = static_cast<unsigned char>(t.cmixch[1]);
    for (int k = 0; k < n; ++k) {
      if (e != 0 && t.ntxcod[k] == e) exponent = true;
      if (i != 0 && t.ntxcod[k] == i) index = true;
    }
  }
  const Box b = text_box(ctx, text, exponent, index);
  if (b.width <= 0 || b.height <= 0) return;
  double x[4] = {0.0, 0.0, b.width - 1.0, b.width - 1.0};
  double y[4] = {0.0, b.height - 1.0, b.height - 1.0, 0.0};
  const double s = t.xsinan, c = t.xcosan;
  qqrotp(x, y, 4, -s, c);
  const double ox = nx + b.u * c + b.v * s;
  const double oy = ny - b.u * s + b.v * c;
  for (int k = 0; k < 4; ++k) {
    x[k] += ox;
    y[k] += oy;
  }
  const int colour = ctx->draw.nclr;
  qqsclr(ctx, t.ntxbgd);
  text_fill_polygon(ctx, x, y, 4);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

int qqdlbl(char* buf, int n) {
  if (!buf) return 0;
  int k = 0;
  for (int i = 0; i < n && buf[i] != '\0'; ++i)
    if (buf[i] != ' ') buf[k++] = buf[i];
  buf[k] = '\0';
  return k;
}

int qqnan(const PlotContext* ctx, double x) { return ctx->text.nnanck == 1 && std::isnan(x) ? 1 : 0; }

}  // namespace talvek

using namespace talvek;

extern "C" void messag(const char* text, int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 3, "messag");
  if (!ctx) return;
  if (!is_continuation(nx, ny)) ny = qqypag(ctx, ny);
  qqmsgj(ctx, text, nx, ny);
}

extern "C" int nlmess(const char* text) {
  PlotContext* ctx = qqlevl(1, 3, "nlmess");
  if (!ctx) return 0;
  return qqtxln(ctx, text);
}

extern "C" void paghdr(const char* c1, const char* c2, int iopt, int idir) {
  PlotContext* ctx = qqlevl(1, 3, "paghdr");
  if (!ctx) return;
  int pos = 1;
  if (iopt >= -4 && iopt <= 4 && iopt != 0)
    pos = iopt < 0 ? -iopt : iopt;
  else
    qqwint(ctx, 2, iopt);
  int dir = idir;
  if (idir != 0 && idir != 1) {
    qqwint(ctx, 2, idir);
    dir = 1;
  }

  // "dd.mm.yyyy", or "mm/dd/yyyy" for a negative option.
  char date[11];
  qqscpy(date, qqdate(), 10);
  if (iopt < 0) {
    const char d0 = date[0], d1 = date[1];
    date[0] = date[3];
    date[1] = date[4];
    date[2] = '/';
    date[3] = d0;
    date[4] = d1;
    date[5] = '/';
  }
  char line[kLineMax + 1] = "";
  qqscat(line, c1 ? c1 : "", kLineMax);
  qqscat(line, " ", kLineMax);
  qqscat(line, date, kLineMax);
  qqscat(line, ", ", kLineMax);
  qqscat(line, qqtime(), kLineMax);
  qqscat(line, ", TALVEK ", kLineMax);
  qqscat(line, kVersionText, kLineMax);
  qqscat(line, " ", kLineMax);
  qqscat(line, c2 ? c2 : "", kLineMax);

  TextArea& t = ctx->text;
  const int old_angle = t.nangle, old_height = t.nheigh;
  const bool upward = pos == 1 || pos == 4;
  qqsang(ctx, dir == 0 ? 0 : (upward ? 90 : 270));
  const int h = qqtrun(0.6 * old_height);
  qqshgt(ctx, h);
  const int length = qqtxln(ctx, line);
  const int w = ctx->core.npagx, hp = ctx->core.npagy;
  int x = 0, y = 0;
  switch (pos) {
    case 1:
      x = dir == 0 ? 100 : 15;
      y = dir == 0 ? hp - h - 15 : hp - 100;
      break;
    case 2:
      x = dir == 0 ? w - length - 100 : w - 15;
      y = dir == 0 ? hp - h - 15 : hp - length - 100;
      break;
    case 3:
      x = dir == 0 ? w - length - 100 : w - 15;
      y = dir == 0 ? 15 : 100;
      break;
    default:
      x = dir == 0 ? 100 : 15;
      y = dir == 0 ? 15 : length + 100;
      break;
  }
  qqtext(ctx, line, x, y);
  qqsang(ctx, old_angle);
  if (t.nheigh != old_height) qqshgt(ctx, old_height);
}
