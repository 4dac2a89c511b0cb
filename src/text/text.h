// Internal routines of the text subsystem: character codes and national
// shifts, the stroke-font registry and glyph geometry, and the alphabets
// with the instruction alphabet.
#pragma once
#include <cstdint>

#include "core/context.h"
#include "platform/font_metrics.h"

namespace talvek {

// Warning of a character that no font in use can draw (it is left blank),
// with the text "Character cannot be drawn" and the character as U+XXXX.
constexpr int kWarnUndrawable = 236;

// Encodings of `chacod` (nchcod).
enum : int {
  kEncStan = 0,
  kEncIso1 = 1,
  kEncIso2 = 2,
  kEncIso3 = 3,
  kEncIso5 = 4,
  kEncKoi8 = 5,
  kEncUtf8 = 6,
  kEncIso7 = 7,
};

// Alphabets (nalph, nbasal, the shift slots).
enum : int {
  kAlphStan = 1,
  kAlphGree = 2,
  kAlphMath = 3,
  kAlphItal = 4,
  kAlphScri = 5,
  kAlphRuss = 6,
  kAlphInst = 7,
};

// ---- Character codes (charcodes.cpp) --------------------------------------

// Decodes a string into codes (UTF-8 under kEncUtf8, else one code per
// byte). Result: the count without trailing blanks, 0 for an empty or
// all-blank string, -1 for a UTF-8 syntax error, -2 when more than size
// codes arrive (both with warning 174).
int qqutfd(PlotContext* ctx, const char* text, int* codes, int size, int encoding);
// Encodes n codes (UTF-8 under kEncUtf8, else the low byte of each) into
// buf of size bytes and terminates it. Result: bytes written before the
// terminating zero, or -1 with warning 174.
int qqutfe(PlotContext* ctx, const int* codes, int n, char* buf, int size, int encoding);
// Replaces the national shift sequences of eushft in place; n shrinks by
// one per replaced pair.
void qqeush(PlotContext* ctx, int* codes, int* n);
// Internal code 32..264 of a decoded code under the current encoding; may
// set *alphabet for this one character (RUSS, GREE or STAN).
int qqcode(PlotContext* ctx, int code, int* alphabet);
// Unicode code point of a decoded code under the current encoding (under
// STAN the character of the internal code); 0 where the encoding has no
// character.
int qqcduc(const PlotContext* ctx, int code);
// The character code (chacod) of the calling thread's context, without
// making one: STAN while the thread has none. The script binding encodes
// and decodes texts with it.
int qqtxcd();
// The stroke-font stand-in of a sign that the internal character set
// lacks (° ± × ÷ · from the MATH alphabet, µ from the Greek one): the code
// in *alphabet, or 0 (alphabet unchanged) when the stroke fonts have none.
int qqsgnk(int u, int* alphabet);
// Text defaults of the character codes, fonts and alphabets applied at
// every tlvini: encoding STAN, no national shifts, base alphabet STAN, no
// shifted or mixed alphabets, stroke font kind, italic divisor, font 1.
void qqtxdf(PlotContext* ctx);

// ---- Stroke fonts (stroke_font.cpp) ---------------------------------------

// Starts stroke font `font`: resets the registry and stores the design
// sizes, gap factors, blank advance and fixed-spacing base of the font.
void qqsfnt(PlotContext* ctx, int font);
// Registers the next part: c = 0 reuses part 1's coordinate tables and
// packing, c > 0 packed tables of c entries, c < 0 unpacked tables of -c
// entries; r = 0 reuses part 1's record table, else r words of records.
void qqfprt(PlotContext* ctx, const int16_t* xtab, const int16_t* ytab, int c, const int16_t* rec,
            int r, int chars);
// Loads stroke font 1, 3..7 or 11..14 (the work of the public font
// routines after their level check).
void qqldfn(PlotContext* ctx, int font);
// The shared Greek, math, Cyrillic and script sets, and the empty part that
// reuses the standard tables.
void qqfntc(PlotContext* ctx);
void qqalf1(PlotContext* ctx);
void qqalf2(PlotContext* ctx);
void qqalf3(PlotContext* ctx);
void qqalf4(PlotContext* ctx);
// Activates the part of an alphabet: scales, gap (xchgap) and tables.
void qqalsw(PlotContext* ctx, int alphabet);
// Key remapping of the current alphabet (nalph): maps *g to its record
// number, or sets *fallback = 1 when the standard part draws it.
void qqalky(PlotContext* ctx, int* g, int* fallback);
// Width in plot units of the glyph record of len words at rec; with fixed
// spacing it centres the glyph in its cell (moves xtxpos) and returns the
// rest of the cell.
double qqglwd(PlotContext* ctx, int len, const int16_t* rec, double fac);
// Reads the stroke header at *cursor of a record of len words and advances
// the cursor by 2 or 3. Result 0 (nothing read) when no header fits.
int qqsthd(const PlotContext* ctx, const int16_t* rec, int len, int* cursor, double fac, int* first,
           int* count, double* dx, double* dy);
// Page points of one stroke of `count` points starting at xp/yp of the
// active part (packed: xp = yp), shifted by (dx, dy) glyph units and scaled
// by (xs, ys); writes count points to px/py and returns count.
int qqstrk(const PlotContext* ctx, const int16_t* xp, const int16_t* yp, int count, double dx,
           double dy, double xs, double ys, double* px, double* py);
// As qqstrk, and appends the contour to the glyph polygon xglypx/xglypy at
// *npoly (after every contour but the first, the last point stored before
// it once more), at most kGlyphPolygon points.
int qqglol(PlotContext* ctx, const int16_t* xp, const int16_t* yp, int count, double dx, double dy,
           double xs, double ys, int* npoly, double* px, double* py);
// Glyph record g of the active part: its start and length, or null when the
// glyph has no record (drawn as a blank).
const int16_t* qqglrc(const PlotContext* ctx, int g, int* len);

// The strokes of one glyph in page coordinates, as the glyph routine gets
// them from qqglph: stroke k runs over the points nfirst[k] .. nfirst[k+1]-1;
// a glyph of an outline font also has its polygon (npoly points in xglypx,
// xglypy of the context) for the hatch filler.
constexpr int kPathPoints = 1024;
constexpr int kPathStrokes = 128;
struct GlyphPath {
  int32_t nstrk;
  int32_t nfirst[kPathStrokes + 1];
  double x[kPathPoints];
  double y[kPathPoints];
  int32_t npoly;
  int32_t nmiss;  // 1: the font has no glyph for the (non-blank) character
};

// The stroke glyph of glyph number g in the current alphabet (nalph): picks
// the part (italic slant, key remapping, fallback to the standard part),
// computes the width and, unless measuring, the strokes. Returns the width
// in plot units; xchgap holds the gap of the part.
double qqglph(PlotContext* ctx, int g, GlyphPath* path);

// ---- Alphabets and the instruction alphabet (alphabets.cpp) ---------------

// Shift filter run first for every code while shifted alphabets are
// defined; *alphabet is the current alphabet. Result 1 when the code was
// consumed.
int qqshal(PlotContext* ctx, int code, int* alphabet);
// Executes one instruction of len characters.
void qqicmd(PlotContext* ctx, const char* text, int len);
// Stores a character height (1..10000, else warning 2) and forces the next
// glyph to reload its part.
int qqshgt(PlotContext* ctx, int n);
// The lines of the line commands J (two lines), L and V for tab stop `tab`:
// endpoints (x[2k], y[2k]) - (x[2k+1], y[2k+1]) in plot coordinates less the
// plot origin. Result: the number of lines (0 for another letter).
int qqinln(const PlotContext* ctx, int letter, int tab, double* x, double* y);
// Point at which the symbol command S draws its symbol.
void qqinsy(const PlotContext* ctx, int* nx, int* ny);

// ---- Device fonts: the standard PostScript fonts (device_fonts.cpp) -------

constexpr int kPsFonts = 35;    // standard PostScript fonts

// One standard PostScript font: its name, its capital height in thousandths
// of the font size, its width class (0: every character 84 wide) and the
// number of its italic substitute (-1: none).
struct PsFont {
  const char* name;
  int16_t cap;
  int8_t wclass;
  int8_t italic;
};
extern const PsFont kPsFontTable[kPsFonts];
// The widths of the width classes: platform/font_metrics.h (qqpswt).

// A character that the standard fonts draw beyond their re-encoded
// national letters (signs of code page 1252, and the internal letters from
// Eth on): Unicode, its byte in code page 1252 (0: none) and its glyph name.
// Generated with its widths by tools/make_psfonts.py (psfont_signs.cpp).
struct PsSign {
  uint16_t u;
  uint8_t cp1252;
  const char* name;
};
constexpr int kPsSignCount = 129;
extern const PsSign kPsSigns[kPsSignCount];
// Widths of the signs in the classes 1..25 (as kPsWidths; 0: the font lacks it).
extern const uint8_t kPsSignWidths[kPsClasses][kPsSignCount];
// The sign of Unicode u, null when the table has none.
const PsSign* qqpssg(int u);
// Width in plot units of the sign of Unicode u in the current PostScript
// font (as qqpsgw); 0 when the font lacks it.
double qqpsuw(const PlotContext* ctx, int u);
// Name of the standard PostScript font 0..34, null outside.
const char* qqpsnm(int font);
// Selects a standard PostScript font by name (the work of psfont after its
// level check): warning 49 on outputs without these fonts (and for fonts
// other than the Times family on IPE), warning 192 and Times-Roman for a
// name outside the table. Loads complx, fills nchwid and, while nothing is
// measured, hands the font to the output's font operation.
void qqpsfn(PlotContext* ctx, const char* name);
// The device-font part of a height change: the output's fontsize operation
// (PostScript: the current font at the new size). Nothing while a string is
// measured or no PostScript font is selected.
void qqpsht(PlotContext* ctx);
// Start of a string under psmode GREE, ITAL or BOTH: saves the user's font.
void qqpssv(PlotContext* ctx);
// Substitution on a change of the active alphabet to `alphabet` (Symbol
// for Greek, the italic substitute for ITAL, the user's font again for STAN).
void qqpssb(PlotContext* ctx, int alphabet);
// Undoes an open substitution (end of a string).
void qqpsrs(PlotContext* ctx);
// Greek key in the layout of the Symbol font: C and G, U and Y, c and g, u
// and y exchanged; other codes unchanged.
int qqgrsw(int code);
// Width in plot units of the device-font glyph number g (1..256) at the
// current height and width factor (single-precision arithmetic).
double qqpsgw(const PlotContext* ctx, int g);
// Geometry shared by the device-font writers of the output formats:
// The point where the glyph of width w at the text position (x, y) starts:
// its left end, in a fixed-spacing cell the left end of the glyph centred
// in the cell; raised by the baseline offsets.
void qqdgps(const PlotContext* ctx, double x, double y, double w, double* px, double* py);
// Capital height of the current PostScript font in thousandths of the font
// size.
int qqcaph(const TextArea& t);
// The text angle on the device (within one turn, so that any angle a
// script gives stays an integer): pages turned by the output turn the text
// with them.
int qqdang(const PlotContext* ctx, bool turned);
// Size in points of the current PostScript font on PostScript output (the
// capital height is the character height).
double qqpssz(const PlotContext* ctx);

// ---- Windows fonts (windows_fonts.cpp) --------------------------------------

// Selects the Windows font `name` (the work of winfnt after its level
// check): message 153 on outputs without Windows fonts, message 154 when
// the font cannot be made; loads complx, fills nchwid with ten times the
// widths in pixels and sets the font kind 2. Returns 0 when selected.
int qqwnft(PlotContext* ctx, const char* name);
// Makes the current Windows font again when the character height, the
// text angle or the encoding changed since it was made.
void qqwnrl(PlotContext* ctx);
// Ten times the width in pixels of a character of the Windows font, under
// the current encoding.
int qqwnwd(PlotContext* ctx, int code);
// One Windows-font character at the text position (x, y) (the left end of
// the baseline, plot coordinates with the origin added) of width w.
void qqwnch(PlotContext* ctx, int code, double x, double y, double w);

// ---- Text output core (text_core.cpp) ----------------------------------

// The point that continues a string at the end of the previous one.
constexpr int kTextContinue = 999;

// Plots a string with (nx, ny) as the upper left corner of its first
// character (plot coordinates without the origin); (999, 999) continues at
// the end of the previous string.
void qqtext(PlotContext* ctx, const char* text, int nx, int ny);
// Length of a string in plot units at the current height and angle (the
// work of nlmess after its level check); 0 for an empty or blank string.
int qqtxln(PlotContext* ctx, const char* text);
// Justifies the point by txtjus and plots the string (the work of messag
// after its level check; ny is taken as it is, without the page-origin rule).
void qqmsgj(PlotContext* ctx, const char* text, int nx, int ny);
// Plots a string at a given angle (degrees) and height and restores both;
// (999, 999) is taken as (1000, 999), so these strings never continue.
void qqtxta(PlotContext* ctx, const char* text, int nx, int ny, int angle, int height);
// Plots x with `decimals` decimals (-1: an integer without a point).
void qqnumt(PlotContext* ctx, double x, int decimals, int nx, int ny);
// Height, depth below the baseline and length of a string in plot units.
void qqtxex(PlotContext* ctx, const char* text, int* height, int* depth, int* length);
// Draws or measures one decoded code and advances the text position.
void qqglyp(PlotContext* ctx, int code);
// Fills the background box of a string in the colour of txtbgd.
void qqtxbx(PlotContext* ctx, const char* text, int nx, int ny);
// Removes all blanks from the first n characters of buf in place,
// terminates it and returns the new length.
int qqdlbl(char* buf, int n);
// True when NaN checking is on and x is NaN.
int qqnan(const PlotContext* ctx, double x);
// Sets the text angle in degrees with its sine and cosine.
void qqsang(PlotContext* ctx, int degrees);

// ---- Drawing handed to the drawing kernel (text_draw.cpp) ----------------

// Marker symbol n of the given size centred at (nx, ny) (plot coordinates
// without the origin), turned by the text angle: the symbol command of the
// instruction alphabet.
void text_symbol(PlotContext* ctx, int n, int nx, int ny, int size);
// Solid fill of a polygon in the current colour: outline glyphs and the
// background boxes of strings. Plot coordinates without the origin; the
// arrays are work space.
void text_fill_polygon(PlotContext* ctx, double* x, double* y, int n);
// Frame of |thickness| rectangles one plot unit apart (outwards for a
// positive, inwards for a negative thickness) around the rectangle of
// width w and height h at (nx, ny), turned about (nx, ny) by the angle
// whose sine and cosine are given (counter-clockwise on the page).
void text_frame(PlotContext* ctx, int nx, int ny, int w, int h, int thickness, double sina, double cosa);

}  // namespace talvek
