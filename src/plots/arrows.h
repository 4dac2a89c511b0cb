// Internal routines of arrows, stream lines, line integral convolution and
// pie charts that other files of the library call: the plane arrow, and the
// defaults and reset keys of the settings of these plots.
#pragma once

#include "core/context.h"

namespace talvek {

// Size modes of qqvec2: heads of fixed size, heads proportional to the
// arrow (vector fields), and fixed heads without the whole-length shaft
// (stream lines, where the line itself is the shaft).
enum : int { kArrowFixed = 0, kArrowProportional = 1, kArrowStream = 2 };

// Plane arrow from (x1, y1) to (x2, y2) in plot coordinates (y downwards,
// without the origin) in the arrow style `style` (-1 simple arrow, or the
// four digits T H D U: head width, head length, head shape, head
// positions). shaft = 1: the caller has drawn the shaft. Leaves the colour
// and the pattern as it found them.
void qqvec2(PlotContext* ctx, double x1, double y1, double x2, double y2, int style, int mode, int shaft);

// Wind barb of `xvel` knots at the plot position (nx, ny) (internal y,
// without the origin): staff length |nw| (its sign picks the side of the
// barbs), turned clockwise by angle degrees from upwards. Leaves the pattern
// and the colour as it found them.
void qqwind(PlotContext* ctx, double xvel, int nx, int ny, int nw, double angle);

// Defaults of the vector options, stream lines, LIC and pie charts (every
// tlvini).
void qqvcdf(PlotContext* ctx);
// Reset keys of the pie setters: PIEC (pieclr), PIEE (pieexp), PIEL
// (pielab) and PIEV (pievec).
void qqpirs(PlotContext* ctx, const char* key);

}  // namespace talvek
