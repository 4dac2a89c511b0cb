// PostScript and EPS output (device codes 501..510): the routines that the
// text, image and 3-D writers of PostScript share with the format.
#pragma once

#include "core/context.h"

namespace talvek {

// Prolog factor: PostScript units of 1/20 mm to points.
constexpr double kPsCm = 0.1417322835;

// flag 0: the header and prolog at opening (the file is open, xscale set);
// flag 1: the trailer at the end of the plot.
void qqpshd(PlotContext* ctx, int flag);
// Path collector: op 0 init, 2 draw, 3 move (device coordinates, integers),
// 9 write the pending path, 999 write it and end.
void qqpsln(PlotContext* ctx, int op, int x, int y);
// True when the page is turned onto the paper (wider than high, page mode
// not NONE).
bool qqpstn(const PlotContext* ctx);
// A plot point (origin added) as rounded PostScript coordinates.
void qqpsxy(PlotContext* ctx, double x, double y, int* ix, int* iy);
// Appends words to the body (80-column word packer); text = null ends the
// line.
void qqpswd(PlotContext* ctx, const char* text);
// Appends an integer followed by a blank.
void qqpsin(PlotContext* ctx, int value);
// Font selection in the body. With reencode the standard font `name` is
// first re-encoded with the national characters as name + "-German", which
// then becomes the font; without, `name` is the font as it is. The font is
// set at `size` points, its width times `factor` when that differs from 1.
void qqpsfo(PlotContext* ctx, const char* name, int reencode, double size, double factor);
// One character of the current font: its code in the re-encoded font,
// centred on the device point (x, y) of the baseline, turned by `angle`
// degrees. Lines drawn before are written first.
void qqpsco(PlotContext* ctx, int code, int x, int y, int angle);
// One glyph of the current font by its name (a character outside the
// re-encoding), centred on (x, y) by half its width `half` (device units),
// turned by the angle.
void qqpsgn(PlotContext* ctx, const char* name, int x, int y, int angle, int half);

}  // namespace talvek
