// The two-dimensional constructs of formulas: fractions, roots with an
// optional index, delimiters that grow with their content (\left, \right)
// or have a fixed size (\big and its relatives), and the marks over and
// under a group. Each measures itself in the first pass and is placed and
// drawn in the second.
#include <algorithm>
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "text/formula.h"
#include "text/text.h"

namespace talvek {

namespace {

// These multiples of a character height set the gaps here: 0.42 lifts an outermost fraction bar
// off the baseline, 0.3 separates bars and lines from their content, 0.4 gives the clearance over
// a radicand, 0.2 scales the delimiter spaces, 0.1 lowers accents and 1.2 is the room of a root
// sign.
constexpr double k42 = f32(0.42);
constexpr double k3 = f32(0.3);
constexpr double k4 = f32(0.4);
constexpr double k2 = f32(0.2);
constexpr double k1 = f32(0.1);
constexpr double k12 = f32(1.2);

// c·h with a single-precision constant, in single precision.
double single(float c, double h) { return static_cast<double>(c * static_cast<float>(h)); }

// The point a along the baseline and u above it from (x0, y0).
void point(const TextArea& t, double x0, double y0, double a, double u, double* x, double* y) {
  *x = x0 + a * t.xcosan - u * t.xsinan;
  *y = y0 - a * t.xsinan - u * t.xcosan;
}

// Both ends are given in text coordinates relative to (x0, y0), so bars, root strokes and arrow
// heads turn with the text angle.
void line(PlotContext* ctx, double x0, double y0, double a1, double u1, double a2, double u2) {
  const TextArea& t = ctx->text;
  double x, y;
  point(t, x0, y0, a1, u1, &x, &y);
  qqmova(ctx, x, y);
  point(t, x0, y0, a2, u2, &x, &y);
  qqdrwa(ctx, x, y);
}

// The tolerance is absolute. It serves to tell whether an option is switched on at all and, after
// subtracting 1 or the old factor, whether a width differs.
bool near_zero(const PlotContext* ctx, double v) { return std::fabs(v) <= ctx->core.xeps; }

// The enclosing fraction of a fraction of level > 1: the latest one of the
// level below.
int enclosing(const FormulaPass& p, int i) {
  // Entries stay in the order of opening, so the nearest earlier one of the lower level is the
  // parent. With \frac{\frac{a}{b}}{\frac{c}{d}} the levels are 1, 2, 2: the search from entry 2
  // passes entry 1 and returns 0.
  for (int j = i - 1; j >= 0; --j)
    if (p.f[j].level == p.f[i].level - 1) return j;
  // Callers treat -1 like an outermost fraction.
  return -1;
}

// Kinds 1 to 3 stand for round, square and curly, and 0 means the sign is not allowed on the side
// asked for. A left sign asked for as a right one thus gives 0, which lets the callers tell the
// sides apart.
int delimiter_kind(int code, bool right) {
  switch (code) {
    case '(': return right ? 0 : 1;
    case '[': return right ? 0 : 2;
    case '{': return right ? 0 : 3;
    case ')': return right ? 1 : 0;
    case ']': return right ? 2 : 0;
    case '}': return right ? 3 : 0;
    // The dot is valid on both sides: it takes part in the pairing but gets no glyph.
    case '.': return 4;
    default: return 0;
  }
}

// The alphabet of delimiter glyphs.
int delimiter_alphabet(const TextArea& t) { return t.ntexbr == 1 ? kAlphMath : kAlphStan; }

// Advance by the delimiter space (H1BR or H2BR) when it is set.
void delimiter_space(PlotContext* ctx, double factor, double h) {
  // With a factor of 1.5 and a height of 20 this moves 1.5 * 0.2 * 20 = 6 units.
  if (!near_zero(ctx, factor)) qqtadv(ctx, factor * k2 * h);
}

}  // namespace

// ---- Fractions --------------------------------------------------------------

int qqtfrc(PlotContext* ctx, FormulaPass& p) {
  TextArea& t = ctx->text;
  // The look ahead skips blanks, so \frac {a}{b} passes as well.
  if (qqtkpk(ctx) != '{') return qqterr(ctx, 137, "Syntax error for fractions");
  // The first limit counts the fractions of the whole pass, since entries are not given back; the
  // second counts only those nested at this moment.
  if (p.nfrac >= kTexFractions || p.fdepth >= kTexFracDepth) return qqterr(ctx, 138, "Too many fractions");
  qqtadv(ctx, t.xchgap);
  const int i = p.nfrac++;
  FractionEntry& f = p.f[i];
  f = FractionEntry{};
  f.x = t.xtxpos[0];
  f.y = t.xtxpos[1];
  // Only the measuring pass clears the extents. The drawing pass reads them under the same index,
  // so both passes must meet the fractions in the same order.
  if (p.pass == 1) t.xtexnw[i] = t.xtexdw[i] = t.xtexnd[i] = t.xtexdx[i] = 0.0;
  f.level = ++p.fdepth;
  // The next group opened after this token reads nextfrac to find its fraction.
  p.nextfrac = i;
  p.prev = kTexFrac;
  return 0;
}

// Runs from open_group for the numerator and again for the denominator, told apart by the opener.
// The group has already saved the old style and baseline, so both may be changed freely here.
void qqtfop(PlotContext* ctx, FormulaPass& p, FormulaGroup& grp) {
  TextArea& t = ctx->text;
  const int i = p.nextfrac;
  grp.frac = i;
  FractionEntry& f = p.f[i];
  // In the drawing pass this is the width of the bar, within which the narrower part is centred.
  const double w = std::max(t.xtexnw[i], t.xtexdw[i]);
  if (grp.opener == kTexFrac) {
    f.state = 1;
    qqtdwn(ctx, 3);
    // One character height is the starting guess for both parts until their groups close and store
    // real heights.
    if (p.pass == 1) t.xtexnt[i] = t.xtexdt[i] = t.nheigh;
    f.hn = t.nheigh;
    const int j = f.level > 1 ? enclosing(p, i) : -1;
    // A nested bar keeps clear of its parent's bar by 0.3 of both heights plus the part lying
    // between them. With a parent bar at 10, a parent height of 20, an own height of 12 and a
    // denominator 12 high, it lies at 10 + 6 + 12 + 3.6 = 31.6 inside a numerator.
    if (j < 0)
      f.bar = t.xtexyo + k42 * f.hn;
    else if (p.f[j].state == 1)
      f.bar = p.f[j].bar + k3 * p.f[j].hn + t.xtexdt[i] + k3 * f.hn;
    else
      f.bar = p.f[j].bar - k3 * p.f[j].hn - t.xtexnt[i] - k3 * f.hn;
    // While measuring, baseline and start stay put, because the widths and depths needed here are
    // known only when the groups have closed.
    if (p.pass == 0) {
      // The stored depth lifts the numerator further, so that its lowest part and not its baseline
      // clears the bar.
      t.xtexyo = f.bar + k3 * f.hn + t.xtexnd[i];
      // The fraction's own group is already counted in ng, so ng - 1 widens only the extents of
      // the groups around it.
      qqtgrp(ctx, p, p.ng - 1);
      // A numerator 40 wide over a denominator 60 wide starts (60 - 40) / 2 = 10 units in.
      qqtadv(ctx, (w - t.xtexnw[i]) / 2);
    }
  } else {
    // Kind 4 also sets ntexdn, which makes qqtshf raise exponents less under the bar.
    qqtdwn(ctx, 4);
    f.state = 2;
    if (p.pass == 0) {
      // The baseline goes one character height plus the gap below the bar, and lower still by
      // xtexdx, the part of the content that rises above one height.
      t.xtexyo = f.bar - k3 * t.nheigh - t.nheigh - t.xtexdx[i];
      qqtgrp(ctx, p, p.ng - 1);
      qqtadv(ctx, (w - t.xtexdw[i]) / 2);
    }
  }
}

// Called by close_group before the outer height and style come back, so nheigh still belongs to
// the closing part.
int qqtfcl(PlotContext* ctx, FormulaPass& p, const FormulaGroup& grp) {
  TextArea& t = ctx->text;
  const int i = grp.frac;
  if (i < 0 || i >= p.nfrac) return 0;
  FractionEntry& f = p.f[i];
  const double g = t.xchgap;
  if (grp.opener == kTexFrac) {
    if (t.xtexnd[i] < grp.depth) t.xtexnd[i] = grp.depth;
    // The group length ends with the character gap behind the last glyph, which is not part of the
    // visible width.
    t.xtexnw[i] = grp.length - g;
    t.xtexnt[i] = grp.top + grp.depth;
    // A following brace now opens the denominator. nextfrac has to be set again because fractions
    // inside the numerator have overwritten it.
    p.prev = kTexDenom;
    p.nextfrac = i;
    // Both parts start from the same left edge, so the position returns to the start of the
    // fraction.
    qqtpos(ctx, f.x, f.y);
    if (p.pass == 1 && qqtkpk(ctx) != '{') return qqterr(ctx, 148, "Missing denominator for fractions");
    return 0;
  }
  const double h = t.nheigh;
  if (t.xtexdx[i] < grp.top - h) t.xtexdx[i] = grp.top - h;
  t.xtexdw[i] = grp.length - g;
  t.xtexdt[i] = grp.top + grp.depth;
  // In the drawing pass the stored widths include the centring shift, which does not change the
  // maximum: 40 shifted by 10 within 60 gives 50, still below 60.
  const double w = std::max(t.xtexnw[i], t.xtexdw[i]);
  const int j = f.level > 1 ? enclosing(p, i) : -1;
  // A nested fraction reports the room it needs to its parent. With a denominator 12 high, a
  // height of 12 and a parent height of 20, a parent numerator must be lifted by at least 12 + 3.6
  // - 10 = 5.6.
  if (j >= 0) {
    const double half = p.f[j].hn / 2.0;
    if (p.f[j].state == 1) {
      const double v = t.xtexdt[i] + k3 * h - half;
      if (t.xtexnd[j] < v) t.xtexnd[j] = v;
    } else {
      const double v = t.xtexnt[i] + k3 * h - half;
      if (t.xtexdx[j] < v) t.xtexdx[j] = v;
    }
  }
  --p.fdepth;
  qqtpos(ctx, f.x, f.y);
  // The pen stood somewhere inside the denominator, so it first goes back to the start and then
  // passes the wider part with a gap on both sides.
  qqtadv(ctx, w + 2 * g);
  if (t.nmeasr == 0) line(ctx, f.x, f.y, 0.0, f.bar, w, f.bar);
  return 0;
}

// ---- Roots ------------------------------------------------------------------

int qqtsqr(PlotContext* ctx, FormulaPass& p) {
  TextArea& t = ctx->text;
  if (p.nroot >= kTexRoots) return qqterr(ctx, 136, "Too many nested roots");
  qqtadv(ctx, t.xchgap);
  // Each root still open gains 0.4 of the height for the new one inside it. Three nested roots of
  // height 20 end with 16, 8 and 0 from the outside in; qqtrcl adds this to the recorded top.
  for (int k = 0; k < p.nroot; ++k) p.r[k].extra += k4 * t.nheigh;
  // Position and style are kept for the return from an index, which changes both.
  p.r[p.nroot++] = RootEntry{t.xtxpos[0], t.xtxpos[1], t.ntexst, 0.0};
  // With an index the flag makes the tokenizer give brackets as structure, and the room for the
  // sign is taken in qqtrte instead.
  if (qqtkpk(ctx) == '[')
    t.ntexrt = 1;
  else
    qqtadv(ctx, single(1.2f, t.nheigh));
  p.prev = kTexSqrt;
  return 0;
}

// The index is set like an exponent: first one step smaller, then raised, since the shift depends
// on the new style level. The baseline is saved for qqtrte.
void qqtrti(PlotContext* ctx, FormulaPass& p) {
  p.rootyo = ctx->text.xtexyo;
  qqtdwn(ctx, 1);
  qqtshf(ctx, 7);
  p.prev = '[';
}

int qqtrte(PlotContext* ctx, FormulaPass& p) {
  TextArea& t = ctx->text;
  if (p.nroot == 0) return qqterr(ctx, 145, "Syntax error - missing root");
  const RootEntry& r = p.r[p.nroot - 1];
  // The style comes back before the advance, which has to use the full height and not that of the
  // index.
  qqtsty(ctx, r.style);
  t.xtexyo = p.rootyo;
  // Starting again from the root itself makes the radicand begin 1.2 heights behind it, however
  // wide the index is.
  qqtpos(ctx, r.x, r.y);
  qqtadv(ctx, k12 * t.nheigh);
  // Later brackets are plain characters again.
  t.ntexrt = 0;
  // The brace that follows opens the radicand, so that its closing leads to qqtrcl.
  p.prev = kTexSqrt;
  return 0;
}

void qqtrcl(PlotContext* ctx, FormulaPass& p, const FormulaGroup& grp) {
  TextArea& t = ctx->text;
  if (p.nroot == 0) return;
  // The entry is copied and released first; the roots left on the stack are those around this one.
  const RootEntry r = p.r[--p.nroot];
  const double yo = t.xtexyo;
  const double top = yo + k4 * t.nheigh + grp.top + r.extra;
  if (t.xtexmx < top) t.xtexmx = top;
  if (t.xtexgx < top) t.xtexgx = top;
  // Raising the groups still open is what puts the bar of an outer root above this one, since that
  // bar is drawn from the top of its group.
  qqtgtp(p, top);
  // qqroot knows nothing of the baseline shift, so the start point is moved by it here, at right
  // angles to the text.
  if (t.nmeasr == 0)
    qqroot(ctx, r.x - t.xsinan * yo, r.y - t.xcosan * yo, grp.length, grp.top, grp.depth, 0.0);
  qqtadv(ctx, t.xchgap);
}

void qqroot(PlotContext* ctx, double x, double y, double width, double top, double depth, double extra) {
  const double h = ctx->text.nheigh;
  const double a = single(0.25f, h), b = single(0.5f, h), d = single(0.1f, h);
  const double up = top + k4 * h + extra;
  const TextArea& t = ctx->text;
  // The corners of the sign from left to right. A height of 20 and a width of 50 give 0, 5, 10, 20
  // and 74: a short lead-in, the stroke down, the stroke up and the bar.
  const double along[5] = {0.0, a, 2 * a, 4 * a, single(1.2f, h) + width};
  // The depth is positive downwards, hence the sign; the lowest corner reaches the bottom of the
  // radicand.
  const double rise[5] = {b, b, -depth, up, up};
  double px, py;
  point(t, x, y, along[0], rise[0], &px, &py);
  qqmova(ctx, px, py);
  for (int k = 1; k < 5; ++k) {
    point(t, x, y, along[k], rise[k], &px, &py);
    qqdrwa(ctx, px, py);
  }
  // The descending stroke twice.
  line(ctx, x, y, a - d, b, 2 * a - d, -depth);
}

// ---- Delimiters -------------------------------------------------------------

int qqtlft(PlotContext* ctx, FormulaPass& p) {
  // Returns the code of the sign for character() to set, or -1 after an error.
  TextArea& t = ctx->text;
  const int code = qqtokn(ctx);
  const int kind = code < 0 ? 0 : delimiter_kind(code, false);
  if (kind == 0) {
    qqterr(ctx, 176, "Not allowed bracket symbol");
    return -1;
  }
  if (p.ndelim >= kTexDelims) {
    qqterr(ctx, 177, "Too many brackets");
    return -1;
  }
  const double h = t.nheigh;
  p.pending = 1;
  p.prev = kTexDelim;
  // Baseline and height are saved before anything changes; qqtdnd puts them back once the glyph is
  // set.
  p.dyo = t.xtexyo;
  p.dh = t.nheigh;
  if (kind != 4) delimiter_space(ctx, t.xtexh2, h);
  DelimEntry& d = p.d[p.ndelim];
  d = DelimEntry{t.xtxpos[0], t.xtxpos[1], t.xtexyo, 0.0, 0.0, kind, 0};
  // The extents since the last left delimiter are about to be reset, so the open outer pairs take
  // them over first. Without this an outer bracket would forget what stood before the inner one.
  for (int k = p.ndelim - 1; k >= 0; --k) {
    DelimEntry& e = p.d[k];
    if (e.closed) continue;
    if (e.top < t.xtexgx - e.base) e.top = t.xtexgx - e.base;
    if (e.depth > t.xtexgm - e.base) e.depth = t.xtexgm - e.base;
  }
  t.xtexgm = t.xtexyo;
  t.xtexgx = 0.0;
  ++p.ndelim;
  if (p.devfont && !qqdflg(ctx, kDcPdfDelims) && kind != 4) qqtadv(ctx, single(kind == 3 ? 0.3f : 0.2f, h));
  qqtswa(ctx, p, delimiter_alphabet(t));
  // The glyph takes its room now and is drawn at its final size when the
  // right delimiter is reached.
  p.dmeasr = t.nmeasr;
  // qqtdnd brings back the mode kept in dmeasr after this one glyph.
  if (p.pass == 0) t.nmeasr = 2;
  return code;
}

int qqtrgt(PlotContext* ctx, FormulaPass& p) {
  TextArea& t = ctx->text;
  const int code = qqtokn(ctx);
  const int rkind = code < 0 ? 0 : delimiter_kind(code, true);
  if (rkind == 0) {
    qqterr(ctx, 176, "Not allowed bracket symbol");
    return -1;
  }
  // Closed pairs stay in the list, so the partner is the latest entry not yet closed.
  int k = p.ndelim - 1;
  while (k >= 0 && p.d[k].closed) --k;
  if (k < 0) {
    qqterr(ctx, 176, "Missing left bracket symbol");
    return -1;
  }
  DelimEntry& d = p.d[k];
  d.closed = 1;
  p.prev = kTexDelim;
  p.dyo = t.xtexyo;
  p.dh = t.nheigh;
  const int hs = t.nheigh;
  if (d.top < t.xtexgx - d.base) d.top = t.xtexgx - d.base;
  if (d.depth > t.xtexgm - d.base) d.depth = t.xtexgm - d.base;
  const float f = p.devfont ? 1.0f : 0.9f;
  // The depth is zero or negative here, so the difference is the full height of the content: a top
  // of 40 and a depth of -10 give 50, and the factor 0.9 makes that about 45.
  int big = qqtrun(d.top - d.depth + 0.5);
  big = qqtrun(static_cast<double>(f * static_cast<float>(t.xtexvb) * static_cast<float>(big)) + 0.5);
  if (big < 1) big = 1;
  // A glyph stretched by VBRA stays centred on content without depth: a top of 40, f = 1 and a
  // factor of 1.5 lower a glyph 60 high by 10, so it covers -10 to 50. With depth, the glyph
  // starts from the scaled bottom instead.
  if (near_zero(ctx, d.depth))
    t.xtexyo -= f * d.top * (t.xtexvb - 1) / 2;
  else
    t.xtexyo += f * t.xtexvb * d.depth;
  if (!near_zero(ctx, t.xtexwb - 1.0)) qqtwid(ctx, t.xtexwb);
  qqtsth(ctx, big);
  if (p.devfont) t.xtexyo += single(0.09f, big);
  const double px = t.xtxpos[0], py = t.xtxpos[1];
  // The left glyph is drawn only now, at the place noted by qqtlft, because its size depends on
  // what followed. The position then returns for the right one.
  qqtpos(ctx, d.x, d.y);
  qqtswa(ctx, p, delimiter_alphabet(t));
  const bool pdf = qqdflg(ctx, kDcPdfDelims);
  if (p.devfont && !pdf && big > 2 * hs && d.kind != 4) qqtadv(ctx, -single(0.3f, hs));
  static const int kLeft[4] = {'(', '[', '{', 0};
  if (d.kind != 4) qqtgly(ctx, kLeft[d.kind - 1]);
  // The invisible right delimiter still passes through character(), which then sets no glyph but
  // does the clean-up.
  if (rkind == 4) p.skip = 1;
  qqtpos(ctx, px, py);
  p.pending = 2;
  p.dmeasr = t.nmeasr;
  if (rkind != 4) {
    if ((code == '}' && !p.devfont) || pdf) qqtadv(ctx, single(0.2f, hs));
    delimiter_space(ctx, t.xtexh1, hs);
    if (big > hs) qqtadv(ctx, -(0.1 + t.xspcfc) * (big - hs));
  }
  return code;
}

int qqtbig(PlotContext* ctx, FormulaPass& p, double factor) {
  TextArea& t = ctx->text;
  const int code = qqtokn(ctx);
  const int open = code < 0 ? 0 : delimiter_kind(code, false);
  const int close = code < 0 ? 0 : delimiter_kind(code, true);
  // The sign must be a real bracket on one of the two sides; a dot gives 4 for both and is
  // refused, since no pair is formed here.
  if ((open == 0 || open == 4) && (close == 0 || close == 4)) {
    qqterr(ctx, 143, "Not allowed bracket symbol");
    return -1;
  }
  const double f = factor * t.xtexvb;
  const double h = t.nheigh;
  p.prev = kTexDelim;
  p.dyo = t.xtexyo;
  p.dh = t.nheigh;
  if (open) {
    p.pending = 1;
    delimiter_space(ctx, t.xtexh2, h);
  } else {
    p.pending = 2;
    delimiter_space(ctx, t.xtexh1, h);
  }
  // Lowering by half the growth keeps the centre: a factor of 1.5 at height 20 goes down by 5, so
  // the glyph covers -5 to 25 around the same middle, 10.
  if (t.nfnttp != 3) t.xtexyo -= (f - 1) * h / 2;
  if (t.nfnttp == 1 || t.nfnttp == 2) t.xtexyo += single(0.09f, h);
  if (!near_zero(ctx, t.xtexwb - 1.0)) qqtwid(ctx, t.xtexwb);
  const int big = qqtrun(f * h);
  qqtsth(ctx, big < 1 ? 1 : big);
  qqtswa(ctx, p, delimiter_alphabet(t));
  p.dmeasr = t.nmeasr;
  return code;
}

// Called by character() after the glyph of a delimiter, to undo the size, width, baseline and mode
// set by qqtlft, qqtrgt or qqtbig.
void qqtdnd(PlotContext* ctx, FormulaPass& p, int code) {
  TextArea& t = ctx->text;
  t.nmeasr = p.dmeasr;
  if (!near_zero(ctx, t.xchwth - p.wfac0)) {
    qqtwid(ctx, p.wfac0);
    if (t.nheigh != p.dh) qqshgt(ctx, p.dh);
    t.xtexsp = single(0.2f, t.nheigh);
  } else {
    qqtsth(ctx, p.dh);
  }
  t.xtexyo = p.dyo;
  // H2BR is the space outside a pair and H1BR the one inside, so the space behind a closing sign
  // is H2BR and behind an opening one H1BR.
  if (code == ')' || code == ']' || code == '}') delimiter_space(ctx, t.xtexh2, p.dh);
  if (code == '(' || code == '[' || code == '{') delimiter_space(ctx, t.xtexh1, p.dh);
  p.pending = 0;
}

// ---- Marks ------------------------------------------------------------------

namespace {

int mark_index(int code) {
  switch (code) {
    case kTexOverline: return 0;
    case kTexUnderline: return 1;
    case kTexVec: return 2;
    case kTexHat: return 3;
    case kTexTilde: return 4;
    default: return 5;
  }
}

}  // namespace

int qqtmrk(PlotContext* ctx, FormulaPass& p, int code) {
  if (qqtkpk(ctx) != '{') {
    switch (code) {
      case kTexOverline: return qqterr(ctx, 139, "Syntax error for overstrike");
      case kTexHat: return qqterr(ctx, 139, "Syntax error for hat");
      case kTexTilde: return qqterr(ctx, 139, "Syntax error for tilde");
      case kTexDot: return qqterr(ctx, 139, "Syntax error for dot");
      case kTexVec: return qqterr(ctx, 140, "Syntax error for vec");
      default: return qqterr(ctx, 141, "Syntax error for understrike");
    }
  }
  // Counts the open marks of one kind, so that nested ones can be kept apart when they close.
  ++p.marks[mark_index(code)];
  p.prev = code;
  return 0;
}

// close_group has already taken the group off the stack, so the loops over the groups here reach
// only those around the mark.
void qqtmcl(PlotContext* ctx, FormulaPass& p, const FormulaGroup& grp) {
  TextArea& t = ctx->text;
  const int m = mark_index(grp.opener);
  // The count is read before it drops, so an inner mark has the larger one. Two nested underlines
  // at height 20 lie 12 and 6 below the baseline.
  const int c = p.marks[m];
  if (p.marks[m] > 0) --p.marks[m];
  const double h = t.nheigh, yo = t.xtexyo, g = t.xchgap;
  // Bit 1 of the shape stands for a tall character and bit 2 for a descender, so 0 and 2 are
  // groups of low letters only.
  const bool no_ascender = grp.shape == 0 || grp.shape == 2;
  const bool descender = grp.shape == 2 || grp.shape == 3;
  const bool draw = p.pass == 0 && t.nmeasr == 0;
  // The end of the content: the position less the gap.
  const double ex = t.xtxpos[0] - g * t.xcosan, ey = t.xtxpos[1] + g * t.xsinan;
  // The distance is projected on the text direction, which also holds for turned text.
  const double len = (ex - grp.x) * t.xcosan - (ey - grp.y) * t.xsinan;
  if (grp.opener == kTexUnderline) {
    double u = yo - c * k3 * h;
    if (t.xtexmn > u) t.xtexmn = u;
    if (t.xtexgm > u) t.xtexgm = u;
    for (int i = 0; i < p.ng; ++i)
      if (p.g[i].base - u > p.g[i].depth) p.g[i].depth = p.g[i].base - u;
    if (!draw) return;
    if (descender) u += single(0.3f, h);
    line(ctx, grp.x, grp.y, 0.0, u, len, u);
    return;
  }
  const bool accent = grp.opener == kTexHat || grp.opener == kTexTilde || grp.opener == kTexDot;
  double u = accent ? grp.top + yo - c * k1 * h : grp.top + yo + c * k3 * h;
  if (t.xtexmx < u) t.xtexmx = u;
  if (t.xtexgx < u) t.xtexgx = u;
  qqtgtp(p, u);
  if (!draw) return;
  // The lowering comes after the extents are recorded, so the reserved room is that of a tall
  // character while the mark itself sits close to low letters.
  if (no_ascender) u -= single(0.3f, h);
  if (grp.opener == kTexOverline || grp.opener == kTexVec) {
    line(ctx, grp.x, grp.y, 0.0, u, len, u);
    if (grp.opener == kTexVec) {
      // Two strokes lead back from the end of the line by one gap and form the arrow head.
      line(ctx, grp.x, grp.y, len, u, len - g, u + g);
      line(ctx, grp.x, grp.y, len, u, len - g, u - g);
    }
    return;
  }
  const double sx = t.xtxpos[0], sy = t.xtxpos[1];
  const int alph = t.nalph;
  double a = len / 2 - (grp.opener == kTexDot ? 0.5 : k4) * h;
  // Slanted letters lean further right the higher the accent sits, so it follows by 0.3 of its
  // height. The flag is used up by one accent.
  if (p.italic) {
    a += k3 * u;
    p.italic = 0;
  }
  point(t, grp.x, grp.y, a, u, &t.xtxpos[0], &t.xtxpos[1]);
  if (grp.opener == kTexDot) t.nalph = kAlphMath;
  qqglyp(ctx, grp.opener == kTexHat ? 94 : (grp.opener == kTexTilde ? 126 : 127));
  t.nalph = alph;
  // Setting the accent moved the position; the text goes on behind the content.
  qqtpos(ctx, sx, sy);
}

}  // namespace talvek
