// Formulas in texts: the tokenizer and command tables of the TeX-like
// syntax, the layout engine with its two passes, and the constructs it
// hands on (fractions, roots, delimiters, marks). The text core runs the
// engine twice over the decoded codes of a string: a measuring pass that
// records widths and heights in the context, and a pass that uses them and
// draws.
#pragma once
#include <cstdint>

#include "core/context.h"

namespace talvek {

// ---- Token classes and codes ---------------------------------------------

enum : int {
  kTokChar = 256,    // a character to be drawn
  kTokCommand = 257, // a command; its name is in ctexnm
  kTokStruct = 258,  // a structure: { } [ ] or a script sign
};

// Codes of structures and markers. The big operators draw the glyph of
// their code less 200 in the mathematical alphabet.
enum : int {
  kTexFrac = 259,
  kTexDenom = 260,   // marker: the second group of a fraction
  kTexLim = 261,
  kTexLimOn = 262,
  kTexLimOff = 263,
  kTexOverline = 264,
  kTexUnderline = 265,
  kTexVec = 266,
  kTexExp = 267,     // ^
  kTexIndex = 268,   // _
  kTexDelim = 269,   // marker: a delimiter glyph
  kTexHat = 270,
  kTexTilde = 271,
  kTexDot = 272,
  kTexSum = 314,
  kTexProd = 315,
  kTexInt = 318,
  kTexOint = 319,
  kTexSqrt = 320,
};

// Command categories of qqtcmd.
enum : int {
  kCatGreek = 1,
  kCatSpace,
  kCatSymbol,
  kCatStruct,
  kCatLimit,
  kCatFont,
  kCatStyle,
  kCatSize,
  kCatColour,
  kCatFunction,
  kCatCopyright,
  kCatDiameter,
};

// ---- Syntax (formula_syntax.cpp) -----------------------------------------

// The next token from ntexps on: its code, its class in ntextk; -1 at the
// end of the codes.
int qqtokn(PlotContext* ctx);
// The next code that is not a blank, from ntexps on, without moving;
// 0 when only blanks remain.
int qqtkpk(const PlotContext* ctx);
// Looks a command name up in one category: the code of its row; 0 for the
// categories without codes and for spaces and sizes (which put the space
// in eighteenths of the height or the size factor into *factor); -1 when
// the category lacks the name.
int qqtcmd(const char* name, int category, double* factor);
// Formula error: the text becomes the next warning's text, the routine
// name of messages becomes messag, and the warning is given. Returns 1.
int qqterr(PlotContext* ctx, int number, const char* text);
// Formula defaults of every tlvini and of reset("ALL").
void qqtxtd(PlotContext* ctx);

// ---- Layout (formula_engine.cpp) -----------------------------------------

constexpr int kTexGroups = 8;    // nested groups
constexpr int kTexSlots = 9;     // script levels
constexpr int kTexRoots = 8;     // nested roots
constexpr int kTexFracDepth = 8; // nested fractions
constexpr int kTexDelims = 20;   // \left of one formula

struct FormulaGroup {
  double x, y;        // start position
  double base;        // xtexyo at the opening
  double top, depth;  // reached above and below the base inside
  double length;      // distance from the start to the closing
  int style, dn, bh, h, alph, fontfix, colour;
  int opener;         // previous token at the opening brace
  int shape;          // 1 a tall character, 2 a descender, 3 both
  int frac;           // fraction of a numerator or denominator group
};

struct ScriptSlot {
  int state;          // 0 free, 1 first script, 2 second script
  int kind;           // sign of the first script
  int owner;          // group depth that owns the slot
  int base;           // token before the first sign
  double x, y;        // position at the first sign
  double len1, len2;  // lengths of the first and second script
};

struct FractionEntry {
  double x, y;        // start position
  double bar;         // bar offset above the text baseline
  int level;          // nesting depth including this fraction
  int state;          // 1 numerator, 2 denominator
  int hn;             // character height of the numerator
};

struct RootEntry {
  double x, y;
  int style;
  double extra;
};

struct DelimEntry {
  double x, y;        // position of the left glyph
  double base, top, depth;
  int kind;           // 1 ( 2 [ 3 { 4 .
  int closed;
};

// State of one pass of the engine.
struct FormulaPass {
  int pass;           // 1 measuring, 0 drawing
  int h0;             // height at the start
  int limmode;        // 1 limits, 2 nolimits, 0 off
  int devfont;        // device font with delimiters in the standard alphabet
  double wfac0;       // character width factor at the start
  int prev;           // previous token code

  FormulaGroup g[kTexGroups];
  int ng;
  ScriptSlot s[kTexSlots];
  int cur;            // current script slot
  // A script of one character saves these itself.
  int sc_style, sc_dn;
  double sc_yo;

  // The last big operator.
  double opx, opy, opw, opg;
  int nlim;           // limit operators with limits in this pass
  int opidx;          // entry of xtexlw/xtexuw of the last operator, -1 none

  int restore;        // alphabet to restore after the next glyph
  int fontfix;        // a font command is in force
  int savedalph;
  int italic;         // a letter was drawn in italics
  int skip;           // the next glyph is not drawn
  double notx, noty;  // position before a \not glyph

  FractionEntry f[kTexFractions];
  int nfrac, fdepth;
  int nextfrac;       // fraction of the next numerator or denominator group
  RootEntry r[kTexRoots];
  int nroot;
  double rootyo;      // yo saved while a root index is read
  DelimEntry d[kTexDelims];
  int ndelim;
  int pending;        // delimiter glyph under way: 1 opening, 2 closing
  double dyo;         // yo and height before the delimiter
  int dh;
  int dmeasr;         // measure flag before the delimiter
  int marks[6];       // open marks: overline, underline, vec, hat, tilde, dot
};

// Lays out the formula from ntexps to the end of the codes; pass 1
// measures, pass 0 draws (nmeasr decides whether glyphs are drawn).
// Returns 0 at the end of the codes, 1 after a formula error.
int qqtexf(PlotContext* ctx, int pass);

// Geometry shared with the constructs.
// Draws one code raised by xtexyo; returns the advance and widens the
// extents.
double qqtgly(PlotContext* ctx, int code);
// One level down for kind 1 exponent, 2 index, 3 numerator, 4 denominator.
void qqtdwn(PlotContext* ctx, int kind);
// Raises or lowers xtexyo for 1 exponent, 2 index, 5 upper and 6 lower
// limit, 7 root index.
void qqtshf(PlotContext* ctx, int kind);
// Sets the character height and the small space.
void qqtsth(PlotContext* ctx, int height);
// Sets the style level (and its height).
void qqtsty(PlotContext* ctx, int level);
// Advances along the baseline.
void qqtadv(PlotContext* ctx, double d);
// Widens the tops and depths of the open groups below index `upto` for a
// baseline at xtexyo with the current height.
void qqtgrp(PlotContext* ctx, FormulaPass& p, int upto);
// Raises the tops of the open groups so that their base plus top reaches t.
void qqtgtp(FormulaPass& p, double t);
// Moves the position back to a point.
void qqtpos(PlotContext* ctx, double x, double y);
// Sets the width factor of the glyphs (delimiters).
void qqtwid(PlotContext* ctx, double factor);
// Switches the alphabet for the next glyph; it comes back after the glyph.
void qqtswa(PlotContext* ctx, FormulaPass& p, int alphabet);

// ---- Constructs (formula_constructs.cpp) ---------------------------------

// \frac; 1 after an error.
int qqtfrc(PlotContext* ctx, FormulaPass& p);
// The brace of a numerator (opener 259) or denominator (260).
void qqtfop(PlotContext* ctx, FormulaPass& p, FormulaGroup& grp);
// The closing brace of a numerator or denominator; 1 after an error.
int qqtfcl(PlotContext* ctx, FormulaPass& p, const FormulaGroup& grp);
// \sqrt; 1 after an error.
int qqtsqr(PlotContext* ctx, FormulaPass& p);
// The structures [ and ] of a root index; 1 after an error.
void qqtrti(PlotContext* ctx, FormulaPass& p);
int qqtrte(PlotContext* ctx, FormulaPass& p);
// The closing brace of a radicand.
void qqtrcl(PlotContext* ctx, FormulaPass& p, const FormulaGroup& grp);
// The radical sign at (x, y) for a radicand of the width, top and depth.
void qqroot(PlotContext* ctx, double x, double y, double width, double top, double depth, double extra);
// \left and \right: the code of the delimiter glyph to lay out, or -1
// after an error.
int qqtlft(PlotContext* ctx, FormulaPass& p);
int qqtrgt(PlotContext* ctx, FormulaPass& p);
// \big, \Big, \bigg, \Bigg and \low with their factor: the glyph code, or
// -1 after an error.
int qqtbig(PlotContext* ctx, FormulaPass& p, double factor);
// Right after a delimiter glyph: sizes and offsets come back.
void qqtdnd(PlotContext* ctx, FormulaPass& p, int code);
// A mark command (264..266, 270..272): 1 after an error.
int qqtmrk(PlotContext* ctx, FormulaPass& p, int code);
// The closing brace of a marked group.
void qqtmcl(PlotContext* ctx, FormulaPass& p, const FormulaGroup& grp);

}  // namespace talvek
