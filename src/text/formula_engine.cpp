// The formula engine: one pass over the tokens of a formula, placing
// characters, groups, exponents and indices, the big operators with their
// limits and the style levels and sizes. The first pass measures and
// records widths in the context, the second uses them and draws.
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/constants.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "text/formula.h"
#include "text/text.h"

namespace talvek {

namespace {

// Factors of the style levels 0..3, for stepping down, for the shifts of
// scripts and for the style commands.
constexpr double kStyleFactor[4] = {1.0, 1.0, f32(0.6), 0.5};

// A fifth of the height in single precision.
double small_space(int h) { return static_cast<double>(0.2f * static_cast<float>(h)); }

// Only the unaccented Latin letters count, so digits and other signs in math mode stay upright in
// character().
bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_operator_char(int c) { return c == '=' || c == '*' || c == '+' || c == '-' || c == '/'; }
// These are the bases whose scripts may be set above and below instead of beside them.
bool is_limit_operator(int c) {
  return c == kTexSum || c == kTexProd || c == kTexInt || c == kTexOint || c == kTexLim;
}

// Scripts of the base token b become limits: limits are on and the last
// big operator has its entries of limit widths.
bool limits_apply(const FormulaPass& p, int b) { return p.limmode == 1 && is_limit_operator(b) && p.opidx >= 0; }

// Shared by a script of one character and a script in braces. A group keeps the old state in its
// own entry, so only a single character saves style, baseline and flag here.
void script_start(PlotContext* ctx, FormulaPass& p, int sign, bool single) {
  TextArea& t = ctx->text;
  const ScriptSlot& s = p.s[p.cur];
  const bool upper = sign == kTexExp;
  if (single) {
    p.sc_style = t.ntexst;
    p.sc_dn = t.ntexdn;
    p.sc_yo = t.xtexyo;
  }
  if (limits_apply(p, s.base)) {
    qqtpos(ctx, p.opx, p.opy);
    // The widths of the limits are known only after the measuring pass.
    if (p.pass == 0) {
      const double l = upper ? t.xtexuw[p.opidx] : t.xtexlw[p.opidx];
      // The start lies behind the operator and its gap. With an operator 30 wide, a gap of 2 and a
      // limit 10 wide, it moves back 15 + 2 + 5 = 22, so the limit covers -22 to -12 and the
      // operator -32 to -2, both centred on -17.
      qqtadv(ctx, -p.opw / 2 - p.opg - l / 2);
      // Limits of an integral are moved apart along its slant: the upper one right and the lower
      // one left by half a height.
      if (s.base == kTexInt || s.base == kTexOint) qqtadv(ctx, upper ? 0.5 * t.nheigh : -0.5 * t.nheigh);
    }
    // The step down comes before the shift, which is a multiple of the height of the new level.
    qqtdwn(ctx, upper ? 1 : 2);
    qqtshf(ctx, upper ? 5 : 6);
  } else {
    qqtdwn(ctx, upper ? 1 : 2);
    qqtshf(ctx, upper ? 1 : 2);
  }
  // A group being opened is already counted in ng and must not take its own shift as content; a
  // single character widens all open groups.
  qqtgrp(ctx, p, single ? p.ng : p.ng - 1);
}

// Undoes script_start and decides where the text goes on: after the first script it looks ahead
// for a second one on the same base.
void script_end(PlotContext* ctx, FormulaPass& p, double w, int sign, bool single) {
  TextArea& t = ctx->text;
  ScriptSlot& s = p.s[p.cur];
  const double g = t.xchgap;
  const bool lim = limits_apply(p, s.base);
  if (lim) (sign == kTexExp ? t.xtexuw : t.xtexlw)[p.opidx] = w - g;
  if (s.state == 1) {
    s.len1 = w;
    // If another script sign follows, the slot stays open and the position goes back to the end of
    // the base, so that both scripts start at the same place.
    const int next = qqtkpk(ctx);
    if (next != '^' && next != '_') {
      s.state = 0;
      if (is_limit_operator(s.base)) {
        if (lim)
          qqtpos(ctx, p.opx, p.opy);
        else
          qqtadv(ctx, g);
      }
      qqtadv(ctx, g);
    } else {
      qqtpos(ctx, s.x, s.y);
    }
  } else if (s.state == 2) {
    s.state = 0;
    s.len2 = w;
    if (!lim) {
      // The text continues behind the longer script. If the first was 30 long and the second 18,
      // the position becomes the start plus 30.
      if (s.len1 > w) {
        qqtpos(ctx, s.x, s.y);
        qqtadv(ctx, s.len1);
      }
      if (is_limit_operator(s.base)) qqtadv(ctx, g);
    } else {
      qqtpos(ctx, p.opx, p.opy);
    }
    qqtadv(ctx, g);
  }
  if (single) {
    qqtsty(ctx, p.sc_style);
    t.xtexyo = p.sc_yo;
    t.ntexdn = p.sc_dn;
  }
}

// A script sign ^ or _.
int script_sign(PlotContext* ctx, FormulaPass& p, int sign) {
  // A slot belongs to one depth of braces. A sign at another depth gets a fresh one, so x^{a_b}_c
  // keeps the scripts of x and of a apart; close_group drops it again.
  if (p.s[p.cur].owner != p.ng) {
    if (p.cur + 1 >= kTexSlots) return qqterr(ctx, 143, "Too many nested exponents/indices");
    ++p.cur;
    p.s[p.cur] = ScriptSlot{};
    p.s[p.cur].owner = p.ng;
  }
  ScriptSlot& s = p.s[p.cur];
  const double* pos = ctx->text.xtxpos;
  if (s.state == 0) {
    s.state = 1;
    s.kind = sign;
    s.owner = p.ng;
    // The base decides later between limits and ordinary scripts, so it is noted before prev
    // becomes the sign.
    s.base = p.prev;
    s.x = pos[0];
    s.y = pos[1];
  } else if (s.state == 1 && s.kind != sign) {
    s.state = 2;
  } else {
    return qqterr(ctx, 144, "Syntax error for Indices/Exponents");
  }
  p.prev = sign;
  return 0;
}

// A character, drawn from a code or produced by a command.
void character(PlotContext* ctx, FormulaPass& p, int code) {
  // Sets one glyph with all that belongs to it. The order matters: alphabet, script shift, spaces,
  // glyph, delimiter clean-up, group extents, script end, and last the old alphabet.
  TextArea& t = ctx->text;
  bool italics = false;
  // Math italics apply only when no command has switched the alphabet for this glyph and no font
  // command is in force.
  if (!p.restore && t.ntexmm && !p.fontfix && t.ntexit == 1) {
    p.savedalph = t.nalph;
    t.nalph = is_letter(code) ? kAlphItal : kAlphStan;
    if (is_letter(code)) p.italic = 1;
    italics = true;
  }
  // Kept in a local because prev changes at the end, while script_end still needs the sign.
  const int sign = p.prev;
  const bool script = sign == kTexExp || sign == kTexIndex;
  if (script) script_start(ctx, p, sign, true);
  // In math mode an operator gets the same space before and behind it, scaled by the OPER option.
  const bool op = t.ntexmm && is_operator_char(code);
  if (op) qqtadv(ctx, t.xtexop * t.xtexsp);
  double w = 0.0;
  if (p.skip)
    p.skip = 0;
  else
    w = qqtgly(ctx, code);
  int current = code;
  // Size and baseline of a delimiter last for one glyph. Recording kTexDelim instead of the code
  // makes later scripts see the delimiter as their base.
  if (p.prev == kTexDelim && p.pending) {
    qqtdnd(ctx, p, code);
    current = kTexDelim;
  }
  if (t.nalph == kAlphMath && code == 127) qqtadv(ctx, 0.25 * t.nheigh);
  // The stroke of \not takes no room: the position returns to where it began, and the next symbol
  // is set over it.
  if (t.nalph == kAlphMath && code == 149) qqtpos(ctx, p.notx, p.noty);
  if (op) qqtadv(ctx, t.xtexop * t.xtexsp);
  if (p.ng > 0) {
    FormulaGroup& g = p.g[p.ng - 1];
    // The shape bits gathered below tell the marks over and under the group whether it has tall
    // letters or descenders.
    if (g.top < t.nheigh) g.top = t.nheigh;
    if (code == 'q' || code == 'p' || code == 'y' || code == 'j' || code == 'g')
      g.shape |= 2;
    else if (!(code == 'a' || code == 'c' || code == 'e' || (code >= 'n' && code <= 'y' && code != 't')))
      g.shape |= 1;
  }
  if (script) script_end(ctx, p, w, sign, true);
  if (p.restore || italics) {
    t.nalph = p.savedalph;
    p.restore = 0;
  }
  p.prev = current;
}

// \sum, \prod, \int, \oint and \lim.
void limit_operator(PlotContext* ctx, FormulaPass& p, int code) {
  TextArea& t = ctx->text;
  const int alph = t.nalph;
  t.nalph = kAlphMath;
  // Looks for \limits or \nolimits directly behind the operator. Any other token is given back by
  // restoring the reading position and the math mode, which the tokenizer may have changed.
  if (qqtkpk(ctx) == static_cast<unsigned char>(t.cmixch[4])) {
    const int pos = t.ntexps, mm = t.ntexmm;
    const int token = qqtokn(ctx);
    const int v = token == kTokCommand ? qqtcmd(t.ctexnm, kCatLimit, nullptr) : -1;
    if (v == kTexLimOn) {
      // The choice stays in force for the operators that follow in this pass.
      p.limmode = 1;
    } else if (v == kTexLimOff) {
      p.limmode = 2;
    } else {
      t.ntexps = pos;
      t.ntexmm = mm;
    }
  }
  qqtadv(ctx, t.xchgap);
  double w = 0.0;
  if (code == kTexLim) {
    t.nalph = kAlphStan;
    for (const char c : {'l', 'i', 'm'}) w += qqtgly(ctx, c);
  } else {
    w = qqtgly(ctx, code - 200);
  }
  // The width is kept without its trailing gap, so that script_start can find the middle of the
  // operator.
  p.opw = w - t.xchgap;
  p.opg = t.xchgap;
  // Limit widths have room for kTexLimits operators; later ones take
  // their scripts as exponents and indices.
  if (p.limmode == 1 && p.nlim < kTexLimits) {
    p.opx = t.xtxpos[0];
    p.opy = t.xtxpos[1];
    if (p.pass == 1) t.xtexlw[p.nlim] = t.xtexuw[p.nlim] = 0.0;
    p.opidx = p.nlim++;
  } else {
    // A negative index makes limits_apply fail, so scripts go beside the operator.
    p.opidx = -1;
  }
  t.nalph = alph;
  p.prev = code;
}

// Commands: 0 when handled, 1 when a glyph follows as a character with
// *code, -1 after an error.
int command(PlotContext* ctx, FormulaPass& p, int* code) {
  TextArea& t = ctx->text;
  const char* name = t.ctexnm;
  double v = 0.0;
  // The tables are asked one after another and the first match wins.
  int c = qqtcmd(name, kCatGreek, nullptr);
  if (c >= 0) {
    // The switch lasts for the one glyph that follows; character() puts the old alphabet back.
    qqtswa(ctx, p, kAlphGree);
    *code = c;
    return 1;
  }
  if (qqtcmd(name, kCatSpace, &v) == 0) {
    qqtadv(ctx, v * t.nheigh);
    return 0;
  }
  if (std::strcmp(name, "left") == 0 || std::strcmp(name, "right") == 0) {
    c = name[0] == 'l' ? qqtlft(ctx, p) : qqtrgt(ctx, p);
    if (c < 0) return -1;
    *code = c;
    return 1;
  }
  static const struct {
    const char* name;
    double factor;
  } kBig[] = {{"big", 1.25}, {"Big", 1.5}, {"bigg", 1.75}, {"Bigg", 2.0}, {"low", f32(0.8)}};
  for (const auto& b : kBig) {
    if (std::strcmp(name, b.name) != 0) continue;
    c = qqtbig(ctx, p, b.factor);
    if (c < 0) return -1;
    *code = c;
    return 1;
  }
  c = qqtcmd(name, kCatSymbol, nullptr);
  if (c >= 0) {
    // The place of the stroke is noted before it is set, for the step back in character().
    if (c == 149) {
      p.notx = t.xtxpos[0];
      p.noty = t.xtxpos[1];
    }
    qqtswa(ctx, p, kAlphMath);
    *code = c;
    return 1;
  }
  c = qqtcmd(name, kCatFont, nullptr);
  if (c >= 0) {
    t.nalph = c;
    // From here on letters are no longer turned into italics; the closing brace of the group
    // brings the old setting back.
    p.fontfix = 1;
    return 0;
  }
  c = qqtcmd(name, kCatStyle, nullptr);
  if (c >= 0) {
    qqtsty(ctx, c);
    return 0;
  }
  if (qqtcmd(name, kCatSize, &v) == 0) {
    // Sizes refer to the height at the start of the formula and do not add up: from 30, \large
    // gives 36 whatever size was in force. ntexbh is the height from which the style levels are
    // derived.
    t.ntexbh = qqtrun(p.h0 * v + 0.5);
    qqtsth(ctx, t.ntexbh);
    return 0;
  }
  if (qqtcmd(name, kCatColour, nullptr) == 0) {
    // Colours change nothing that is measured.
    if (!t.nmeasr) qqcnam(ctx, name);
    return 0;
  }
  // Function names are set upright letter by letter, with a gap on both sides.
  if (qqtcmd(name, kCatFunction, nullptr) == 0) {
    const int alph = t.nalph;
    t.nalph = kAlphStan;
    qqtadv(ctx, t.xchgap);
    for (const char* s = name; *s; ++s) qqtgly(ctx, static_cast<unsigned char>(*s));
    qqtadv(ctx, t.xchgap);
    t.nalph = alph;
    p.prev = kTokCommand;
    return 0;
  }
  if (qqtcmd(name, kCatCopyright, nullptr) == 0) {
    qqtswa(ctx, p, kAlphStan);
    *code = t.nchcod != kEncStan ? 169 : 264;
    return 1;
  }
  if (qqtcmd(name, kCatDiameter, nullptr) == 0) {
    qqtswa(ctx, p, kAlphStan);
    *code = t.nchcod == kEncStan ? 135 : (t.nchcod == kEncIso1 || t.nchcod == kEncUtf8 ? 216 : ' ');
    return 1;
  }
  c = qqtcmd(name, kCatStruct, nullptr);
  switch (c) {
    case kTexSum:
    case kTexProd:
    case kTexInt:
    case kTexOint:
    case kTexLim:
      limit_operator(ctx, p, c);
      return 0;
    case kTexSqrt:
      return qqtsqr(ctx, p) ? -1 : 0;
    case kTexFrac:
      return qqtfrc(ctx, p) ? -1 : 0;
    case kTexOverline:
    case kTexUnderline:
    case kTexVec:
    case kTexHat:
    case kTexTilde:
    case kTexDot:
      return qqtmrk(ctx, p, c) ? -1 : 0;
    default:
      // A name found in no table ends the pass.
      qqterr(ctx, 142, "Unknown TeX command");
      return -1;
  }
}

// Saves what the group may change and starts the construct that the token before the brace
// announced.
int open_group(PlotContext* ctx, FormulaPass& p) {
  TextArea& t = ctx->text;
  if (p.ng >= kTexGroups) return qqterr(ctx, 146, "Too many nested parenthesis");
  FormulaGroup& g = p.g[p.ng++];
  g = FormulaGroup{};
  g.x = t.xtxpos[0];
  g.y = t.xtxpos[1];
  g.base = t.xtexyo;
  g.style = t.ntexst;
  g.dn = t.ntexdn;
  g.bh = t.ntexbh;
  g.h = t.nheigh;
  g.alph = t.nalph;
  g.fontfix = p.fontfix;
  g.colour = ctx->draw.nclr;
  // prev tells what the braces belong to, and close_group acts on this value, so a construct must
  // set it right before its group.
  g.opener = p.prev;
  g.frac = -1;
  // These two change style and baseline, so they run after the old values are stored.
  if (g.opener == kTexFrac || g.opener == kTexDenom) qqtfop(ctx, p, g);
  if (g.opener == kTexExp || g.opener == kTexIndex) script_start(ctx, p, g.opener, false);
  p.prev = '{';
  return 0;
}

int close_group(PlotContext* ctx, FormulaPass& p) {
  TextArea& t = ctx->text;
  if (p.ng == 0) return qqterr(ctx, 147, "Unbalanced parenthesis");
  // Taking the group off first makes the closing routines see only the groups around it.
  FormulaGroup g = p.g[--p.ng];
  g.length = std::hypot(t.xtxpos[0] - g.x, t.xtxpos[1] - g.y);
  p.prev = '}';
  // Marks close first, while the height and baseline of the content are still in force.
  switch (g.opener) {
    case kTexOverline:
    case kTexUnderline:
    case kTexVec:
    case kTexHat:
    case kTexTilde:
    case kTexDot:
      qqtmcl(ctx, p, g);
      break;
    default:
      break;
  }
  // Drops the slot used for scripts inside the group, so that script_end below finds the slot of
  // the base outside.
  if (p.cur != 0 && p.s[p.cur].owner != p.ng) {
    p.s[p.cur].state = 0;
    --p.cur;
  }
  if (g.opener == kTexExp || g.opener == kTexIndex) {
    script_end(ctx, p, g.length, g.opener, false);
  } else if (g.opener == kTexFrac || g.opener == kTexDenom) {
    if (qqtfcl(ctx, p, g)) return 1;
  } else if (g.opener == kTexSqrt) {
    qqtrcl(ctx, p, g);
  }
  if (ctx->draw.nclr != g.colour) qqsclr(ctx, g.colour);
  // ntexbh goes back before the style, because qqtsty derives the height from it. The position is
  // left alone: the text goes on behind the group.
  t.ntexbh = g.bh;
  qqtsth(ctx, g.h);
  qqtsty(ctx, g.style);
  t.xtexyo = g.base;
  t.ntexdn = g.dn;
  t.nalph = g.alph;
  p.fontfix = g.fontfix;
  return 0;
}

}  // namespace

// Sets a glyph on the shifted baseline and returns the length it advanced. xtxpos stays on the
// unshifted baseline between glyphs, so the shift is added and taken away around the call.
double qqtgly(PlotContext* ctx, int code) {
  TextArea& t = ctx->text;
  const double yo = t.xtexyo;
  const double x0 = t.xtxpos[0], y0 = t.xtxpos[1];
  t.xtxpos[0] -= t.xsinan * yo;
  t.xtxpos[1] -= t.xcosan * yo;
  qqglyp(ctx, code);
  t.xtxpos[0] += t.xsinan * yo;
  t.xtxpos[1] += t.xcosan * yo;
  const double top = yo + t.nheigh;
  // One pair of extents covers the whole formula, the other only the part since the last left
  // delimiter.
  if (t.xtexmx < top) t.xtexmx = top;
  if (t.xtexgx < top) t.xtexgx = top;
  if (t.xtexmn > yo) t.xtexmn = yo;
  if (t.xtexgm > yo) t.xtexgm = yo;
  return std::hypot(t.xtxpos[0] - x0, t.xtxpos[1] - y0);
}

// Kinds 1 and 2 are scripts and use the EXP factor; 3 and 4 are the parts of a fraction and do
// not.
void qqtdwn(PlotContext* ctx, int kind) {
  TextArea& t = ctx->text;
  const double f = kind <= 2 ? t.xtexex : 1.0;
  const int old = t.ntexst;
  if (t.ntexst < 3) ++t.ntexst;
  // A script skips level 1, whose size equals that of level 0, so it becomes smaller at once. A
  // base height of 30 goes to about 18 at level 2 and 15 at level 3, where the steps end.
  if (kind <= 2 && t.ntexst == 1) t.ntexst = 2;
  if (t.ntexst != old && t.ntexst != 1) {
    const int h = qqtrun(kStyleFactor[t.ntexst] * t.ntexbh * f + 0.5);
    if (h != t.nheigh) qqshgt(ctx, h);
  }
  // Marks text that lies low, below a bar or as an index; it is cleared when the saved state comes
  // back.
  if (kind == 2 || kind == 4) t.ntexdn = 1;
  t.xtexsp = small_space(t.nheigh);
}

// The shift is added to the baseline in force, so scripts of scripts climb or sink further. It
// uses the level already reached, hence the call of qqtdwn before it.
void qqtshf(PlotContext* ctx, int kind) {
  TextArea& t = ctx->text;
  const int level = t.ntexst >= 0 && t.ntexst <= 3 ? t.ntexst : 0;
  const float s = static_cast<float>(qqtrun(kStyleFactor[level] * t.ntexbh * t.xtexex + 0.5));
  float f = 0.0f;
  switch (kind) {
    // Exponents in low text rise less, 0.9 instead of 1.1 heights.
    case 1: f = t.ntexdn == 1 ? 0.9f : 1.1f; break;
    case 2: f = -0.6f; break;
    case 5: f = 2.3f; break;
    case 6: f = -1.8f; break;
    case 7: f = 1.25f; break;
    default: break;
  }
  t.xtexyo += static_cast<double>(f * s);
}

void qqtsth(PlotContext* ctx, int height) {
  TextArea& t = ctx->text;
  if (height != t.nheigh) qqshgt(ctx, height);
  t.xtexsp = small_space(t.nheigh);
}

void qqtsty(PlotContext* ctx, int level) {
  TextArea& t = ctx->text;
  if (level < 0 || level > 3) return;
  // Between levels 0 and 1 the height stays as it is, since both have the factor 1.
  if (level != t.ntexst && (level > 1 || t.ntexst == 2 || t.ntexst == 3)) {
    const int h = qqtrun(kStyleFactor[level] * t.ntexbh + 0.5);
    if (h != t.nheigh) qqshgt(ctx, h);
  }
  t.ntexst = level;
  t.xtexsp = small_space(t.nheigh);
}

// The y axis points down, so a positive angle takes the sine away.
void qqtadv(PlotContext* ctx, double d) {
  TextArea& t = ctx->text;
  t.xtxpos[0] += d * t.xcosan;
  t.xtxpos[1] -= d * t.xsinan;
}

void qqtpos(PlotContext* ctx, double x, double y) {
  ctx->text.xtxpos[0] = x;
  ctx->text.xtxpos[1] = y;
}

// Extends the first upto groups to hold a character on the present baseline. Top and depth are
// measured from each group's own baseline.
void qqtgrp(PlotContext* ctx, FormulaPass& p, int upto) {
  const TextArea& t = ctx->text;
  for (int i = 0; i < upto && i < p.ng; ++i) {
    FormulaGroup& g = p.g[i];
    if (t.xtexyo + t.nheigh > g.base + g.top) g.top = t.xtexyo + t.nheigh - g.base;
    if (g.base - t.xtexyo > g.depth) g.depth = g.base - t.xtexyo;
  }
}

// Here the top is absolute, from the formula's baseline, and is converted for each open group.
void qqtgtp(FormulaPass& p, double top) {
  for (int i = 0; i < p.ng; ++i)
    if (p.g[i].base + p.g[i].top < top) p.g[i].top = top - p.g[i].base;
}

void qqtwid(PlotContext* ctx, double factor) {
  TextArea& t = ctx->text;
  t.xchwth = factor;
  t.xwdfac = factor;
  t.nalpld = 0;
  qqpsht(ctx);
}

void qqtswa(PlotContext* ctx, FormulaPass& p, int alphabet) {
  TextArea& t = ctx->text;
  // Only the first switch saves the alphabet. A second one before the glyph, as with delimiters,
  // would otherwise save the temporary alphabet as the old one.
  if (!p.restore) p.savedalph = t.nalph;
  t.nalph = alphabet;
  p.restore = 1;
}

// Runs one pass, with 1 measuring and 0 drawing, and returns 1 after an error. State is built anew
// each time, so the passes share only what the context holds.
int qqtexf(PlotContext* ctx, int pass) {
  TextArea& t = ctx->text;
  FormulaPass p{};
  p.pass = pass;
  p.h0 = t.nheigh;
  t.ntexbh = t.nheigh;
  p.limmode = t.ntexlm;
  t.xtexsp = small_space(t.nheigh);
  p.devfont = (t.nfnttp == 1 || t.nfnttp == 2) && t.ntexbr == 0;
  p.wfac0 = t.xchwth;
  t.xtexmn = t.xtexmx = t.xtexgm = t.xtexgx = 0.0;
  t.ntexmm = 0;
  p.opidx = -1;
  for (;;) {
    int code = qqtokn(ctx);
    if (code == -1) return 0;
    // The class is read before the command is carried out, because commands may call the tokenizer
    // themselves and change it.
    const int cls = t.ntextk;
    if (cls == kTokCommand) {
      const int r = command(ctx, p, &code);
      if (r < 0) return 1;
      if (r == 0) continue;
      character(ctx, p, code);
      continue;
    }
    if (cls == kTokChar) {
      character(ctx, p, code);
      continue;
    }
    int r = 0;
    switch (code) {
      case '{':
        r = open_group(ctx, p);
        break;
      case '}':
        r = close_group(ctx, p);
        break;
      case kTexExp:
      case kTexIndex:
        r = script_sign(ctx, p, code);
        break;
      // Brackets arrive here only while a root index is expected; elsewhere the tokenizer gives
      // them as characters.
      case '[':
        qqtrti(ctx, p);
        break;
      case ']':
        r = qqtrte(ctx, p);
        break;
      default:
        break;
    }
    if (r) return 1;
  }
}

}  // namespace talvek
