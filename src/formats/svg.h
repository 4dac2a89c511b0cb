// The SVG writer (device 801): one picture of the size of the window
// geometry, lines collected into polylines inside groups of one colour and
// width, filled polygons and rectangles, and characters as text elements.
#pragma once

#include "core/context.h"
#include "formats/xml_out.h"

namespace talvek {

// The state of an SVG plot, in the record of the open format: the polyline
// collector, the current colour, the open group with its font and size,
// and the stroke width of the next line group.
// A look of marker symbols met in the document (svg.cpp): defined for
// <use> when it is placed again.
struct SvgMark {
  int32_t symbol, size;
  double angle;
  int32_t id;  // number of its element id "symN", 0 while it was met once only
};
constexpr int kSvgMarks = 64;  // looks of symbols defined per document at most

struct SvgWriter {
  PolyCollector pc;
  int32_t nsvgrg[3];  // current colour r, g, b
  uint8_t nsvggp;     // open group: 0 none, 1 line group, 2 text group, 3 fill group
  int32_t nsvgft;     // font index of the open text group
  int32_t nsvgsz;     // font size of the open text group
  double xpenwd;      // stroke width of the next line group
  int32_t ncells;     // pictures of cells written (their clip paths are named after them)
  SvgMark nsvgmk[kSvgMarks];  // looks of symbols met so far
  int32_t nsvgmn;             // their number
  int32_t nsvgmd;             // of them defined, element ids "sym1" ...
  int32_t nsvgcp;             // clip paths of shielded fills written, ids "cut1" ...
};

// The record of the open SVG output, null when no SVG plot is open.
SvgWriter* qqsvgs(const PlotContext* ctx);

// Pen and document operations in SVG coordinates: 1 head (x, y the picture
// width and height less one), 2 draw, 3 move, 6 stroke width x of the next
// line group, 9 write the pending polyline, 999 end of the document.
void qqsvgp(PlotContext* ctx, double x, double y, int op);
// Groups: kind 0 closes the open group, 1 opens the line group, 2 the text
// group of the record's font and size, 3 the fill group of filled symbols
// (filled and stroked in the current colour; each closing a group of
// another kind first; nothing when one of the same kind is open).
void qqsvgg(PlotContext* ctx, int kind);
// Current colour r, g, b (0..255): writes the pending polyline and closes
// the group, so that the next element opens a group in the new colour.
void qqsvgc(PlotContext* ctx, int r, int g, int b);
// Filled rectangle in SVG coordinates (corner, width, height) and colour.
void qqsvgr(PlotContext* ctx, double x, double y, double w, double h, int r, int g, int b);
// Text of one character (internal code, or kGlyphUnicode plus a code
// point) as SVG element content in ISO-8859-1, characters beyond it as
// character references; returns its length (at most 11; out holds 12 bytes).
int qqsvgx(int code, char* out);
// One character at the plot point (x, y) (origin added) in the font of
// PostScript index `font`, the font size in pixels and the text angle in
// degrees; a text group of another font or size is closed first.
void qqsvgw(PlotContext* ctx, int code, double x, double y, int font, int size, int angle);

}  // namespace talvek
