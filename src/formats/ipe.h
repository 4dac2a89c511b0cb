// The IPE XML writer (device 802): a document for the Ipe drawing editor
// with stroked and filled paths and text labels in the layer "alpha", one
// page element per page.
#pragma once

#include "core/context.h"
#include "formats/xml_out.h"

namespace talvek {

// The state of an IPE plot, in the record of the open format: the path
// collector, the current colour and the pen width of the next path.
struct IpeWriter {
  PolyCollector pc;
  int32_t nrgb[3];  // current colour r, g, b
  double xipepw;    // pen width of the next path in points
};

// The record of the open IPE output, null when no IPE plot is open.
IpeWriter* qqipes(const PlotContext* ctx);

// Pen and document operations in IPE coordinates (points, y up): 1 head,
// 2 draw, 3 move, 6 and 9 write the pending path, 999 end of the document.
void qqipe(PlotContext* ctx, double x, double y, int op);
// Current colour r, g, b (0..255); writes the pending path first.
void qqipec(PlotContext* ctx, int r, int g, int b);
// Filled rectangle between two corners in IPE coordinates, in r, g, b.
void qqipef(PlotContext* ctx, double x1, double y1, double x2, double y2, int r, int g, int b);
// LaTeX text of n internal character codes for a label, escaped for XML:
// the LaTeX specials get their escapes ("&" becomes "\&amp;"), national
// characters (and kGlyphUnicode plus a code point of the Basic Multilingual
// Plane) are written in UTF-8, codes without a character as blanks.
// Writes at most size - 1 bytes and never cuts an escape; returns the
// length.
int qqipex(const int* codes, int n, char* out, int size);
// One text label of n character codes at the plot point (x, y) (origin
// added) with the size in points and the text angle in degrees.
void qqipel(PlotContext* ctx, const int* codes, int n, double x, double y, double size, int angle);

}  // namespace talvek
