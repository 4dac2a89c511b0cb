// Fields of PlotContext owned by the text subsystem: character codes and
// national shifts, the stroke-font registry, the alphabets with their shift
// slots and the instruction alphabet, and the text settings and per-string
// state that these routines share with the text output core.
#pragma once
#include <cstdint>

namespace talvek {

constexpr int kTextCodes = 256;     // decoded codes of one string
constexpr int kFontParts = 6;       // alphabet parts of a stroke font
constexpr int kShiftSlots = 6;      // shifted-alphabet slots
constexpr int kTabStops = 20;       // tab stops of the instruction alphabet
constexpr int kInstrChars = 20;     // characters of one instruction
constexpr int kGlyphPolygon = 200;  // points of an outline glyph polygon
constexpr int kTexName = 32;        // characters of a formula command name
constexpr int kTexLimits = 20;      // limit operators with recorded limit widths
constexpr int kTexFractions = 20;   // fractions of one formula

struct TextArea {
  // ---- Text settings and per-string state (shared with the text core) ----
  int32_t nheigh;   // character height in plot units
  int32_t nangle;   // text angle in degrees
  double xsinan, xcosan;  // sine and cosine of the text angle
  int32_t nmeasr;   // 1 while a string is only measured
  double xslant;    // character slant (`chaang`)
  double xchspc;    // additional character spacing (`chaspc`)
  double xchwth;    // character width factor (`chawth`)
  double xtxpos[2]; // current text position: left end of the next glyph's baseline
  double xlnst[2];  // start of the current line
  double xchgap;    // gap after the glyph just drawn
  int32_t nhgtst;   // height at the start of the string
  int32_t nclrst;   // colour at the start of the string
  double xwdfac;    // width factor of the string
  int32_t nfixon;   // fixed spacing of the string on
  double xfixfc;    // fixed spacing factor of the string
  double xspcfc;    // character spacing of the string
  double xslnfc;    // slant of the string
  double xbasof;    // baseline offset of the glyphs
  double xextof;    // additional offset of the glyphs
  int32_t nitslt;   // 1 while the current glyph gets the italic slant
  int32_t nlfall;   // fallback state of the previous character, -1 at the start
  int32_t ntxcnt;   // decoded codes of the current string
  int32_t ntxcod[kTextCodes];

  // ---- Settings of the text output core ----
  int32_t nfixsp;   // fixed character spacing on (`fixspc`)
  double xfixsp;    // its factor
  int32_t nfrmes;   // frame thickness around messages (`frmess`), 0 = none
  double xexpsh;    // baseline shift of exponents and indices
  double xexpsz;    // size factor of exponents and indices
  char cmixch[6];   // mixed-alphabet control characters: exponent, index, reset, legend line break, formula
  int32_t ntexmd;   // formula mode on
  int32_t njusth;   // horizontal justification: 0 LEFT, 1 CENT, 2 RIGH
  int32_t njustv;   // vertical justification: 0 TOP, 1 MIDD, 2 BOTT
  int32_t ntxbgd;   // background colour of strings, -1 none
  double xsymrt;    // symbol rotation in degrees
  int32_t nshdch;   // 1: outline glyphs are filled
  int32_t nnanck;   // 1: data routines test for NaN values

  // ---- Character codes and national shifts ----
  uint32_t nchcod;  // encoding: 0 STAN, 1 ISO1, 2 ISO2, 3 ISO3, 4 ISO5, 5 KOI8, 6 UTF8, 7 ISO7
  int32_t neushf;   // 1 when national shift characters are defined
  int32_t neushc[8];  // shift character of GERM, DANI, SPAN, FREN, ACUT, GRAV, CIRC, TURK

  // ---- Stroke-font registry ----
  int32_t nfnttp;   // font kind: 0 stroke font, 1..4 device fonts
  int32_t nfntno;   // number of the current stroke font
  int32_t nparts;   // registered parts 0..6
  int32_t nglcum;   // coordinate entries registered so far
  int32_t nstcum;   // record-table entries registered so far
  int32_t nblank;   // advance of a blank in glyph units
  double xfixbs;    // base cell width factor of fixed spacing
  double xitdiv;    // italic slant divisor
  // The registered parts, index = alphabet - 1.
  const int16_t* ppxtab[kFontParts];  // x table (packed: the one table)
  const int16_t* ppytab[kFontParts];  // y table
  const int16_t* pprec[kFontParts];   // record table
  int16_t nppack[kFontParts];         // 1 packed, 0 unpacked
  int32_t npchar[kFontParts];         // character count
  int32_t npstd[kFontParts];          // standard-layout flag (part 1 only)
  int32_t npxdiv[kFontParts];         // x design size: glyph units per height
  int32_t npydiv[kFontParts];         // y design size
  double xpspac[kFontParts];          // gap factor
  int32_t npstrk[kFontParts];         // records registered before the part
  int32_t npglyt[kFontParts];         // coordinates registered before the part
  int32_t npncrd[kFontParts];         // entries of the part's coordinate tables
  int32_t nprlen[kFontParts];         // words of the part's record table
  // The active part.
  const int16_t* pxtab;
  const int16_t* pytab;
  const int16_t* prec;
  int16_t npack;
  int32_t nastrk;   // records registered before the active part
  int32_t nacrd;    // entries of the active coordinate tables
  int32_t narlen;   // words of the active record table
  double xglsx, xglsy;  // glyph scales of the active part
  int32_t nfilpt;   // 1 when the active part is drawn as plain strokes, 0 outlines
  int32_t nalpld;   // alphabet of the active part, 0 = none
  int32_t nglpct;   // points in the outline glyph polygon
  double xglypx[kGlyphPolygon];
  double xglypy[kGlyphPolygon];

  // ---- Alphabets, shifted alphabets and the instruction alphabet ----
  int32_t nalph;    // current alphabet 1..6 (7 while an INST shift is open)
  int32_t nbasal;   // base alphabet 1..6
  int32_t nmixal;   // mixed-alphabet control characters on
  int32_t nsmxal;   // 1 once a shifted alphabet is defined
  int32_t nsmxid[kShiftSlots];  // alphabet 1..7 of each slot, 0 = empty
  int32_t nsmxin[kShiftSlots];  // shift-in character (signed byte value)
  int32_t nsmxot[kShiftSlots];  // shift-out character (signed byte value)
  int32_t nshfin;   // 1 while a shift is open
  int32_t nshfot;   // shift-out character of the open shift
  int32_t nretal;   // alphabet restored by the shift-out character
  char cinsbf[kInstrChars + 1];  // instruction being collected
  int32_t ninsct;   // its length
  int32_t ninscm;   // commands begun in the open shift
  double xtabs[kTabStops];  // tab stops: distances from the line start
  char cgetal[12];  // result text of `getalf`

  // ---- Device fonts (the standard PostScript fonts) ----
  int32_t npsfnt[2];  // PostScript font number 0..34 and its capital height (1/1000 of the size)
  uint16_t nchwid[256];  // widths of the current device font by glyph number - 1
  char cfntnm[81];  // device font name ("-German" appended on PostScript output)
  uint8_t npssub;   // 1 while the Symbol or an italic font stands in for the user's font
  uint8_t npssvi;   // the user's font number saved at the start of a string
  char cpssav[81];  // the user's font name saved at the start of a string
  char cx11op[5];   // option of the last x11fnt call

  // ---- Formulas: options, tokenizer and layout state ----
  // Options of texopt and texval (ntexmd above is texmod).
  int32_t ntexlm;   // limits above and below the big operators
  int32_t ntexit;   // letters of math mode in italics
  int32_t ntexbr;   // delimiters in the standard (0) or mathematical (1) alphabet
  double xtexex;    // extra size factor of exponents and indices
  double xtexh1;    // inner space of delimiters, units of 0.2 of the height
  double xtexh2;    // outer space of delimiters, same unit
  double xtexvb;    // height factor of delimiters
  double xtexop;    // factor of the space around operator characters
  double xtexwb;    // width factor of delimiters
  // Tokenizer.
  int32_t ntexps;   // position of the next code to read
  int32_t ntexmm;   // math mode
  int32_t ntexrt;   // 1 while a root index is read: [ and ] are structures
  int32_t ntextk;   // class of the last token: 256 character, 257 command, 258 structure
  char ctexnm[kTexName + 1];  // name of the last command
  // Layout.
  double xtexyo;    // offset of the formula baseline above the text baseline
  double xtexmn;    // lowest offset at which a glyph was drawn
  double xtexmx;    // highest top reached
  double xtexgm, xtexgx;  // the same two extents since the last \left
  double xtexsp;    // small space: 0.2 of the height
  int32_t ntexst;   // style level: 0 display, 1 text, 2 script, 3 scriptscript
  int32_t ntexdn;   // 1 inside an index or a denominator
  int32_t ntexbh;   // base height of the formula
  // Measured in the first pass, read in the second.
  double xtexlw[kTexLimits], xtexuw[kTexLimits];  // widths of the lower and upper limits
  double xtexnw[kTexFractions], xtexdw[kTexFractions];  // widths of numerator and denominator
  double xtexnd[kTexFractions];  // depth of the numerator below its baseline
  double xtexdx[kTexFractions];  // height of the denominator above its character height
  double xtexnt[kTexFractions], xtexdt[kTexFractions];  // total heights of numerator and denominator
};

}  // namespace talvek
