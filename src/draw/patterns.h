// Shading patterns and the scan-line hatchers that fill areas with
// straight lines.
#pragma once

#include "core/context.h"

namespace talvek {

// Segment routine of a hatcher: one inside piece of a scan line, x[2] the
// two crossings and y[2] the line's height (in the hatcher's coordinates).
using HatchSegment = void (*)(PlotContext* ctx, const double x[2], const double y[2]);

// Number of shading patterns in the table; pattern 16 is the solid fill.
constexpr int kPatternCount = 18;
constexpr int kSolidPattern = 16;

// Pattern code of table entry n (0..17).
int qqpatc(int n);
// Selects pattern n: a table number below 18, else the pattern code itself.
void qqpatn(PlotContext* ctx, int n);
// Sets the pattern from its four parts and derives the hatch spacing.
void qqpatd(PlotContext* ctx, int angle, int type, int density, int cross);

// Hatches one polygon of n points with horizontal lines spacing d apart.
// link holds n + 1 ints, cross maxcross doubles (work space). Returns 0, or
// 1 after warning 26 when a scan line has more than maxcross crossings.
int qqhtch(PlotContext* ctx, int n, const double* x, const double* y, double d, int* link, int maxcross,
           double* cross, HatchSegment seg);
// Segment routine of the pattern fill: turns the piece back by the hatch
// angle and draws it with the pen (line style and origin apply) unless the
// line lies in a gap of a grouped pattern.
void qqhtdr(PlotContext* ctx, const double x[2], const double y[2]);
// Fills npoly polygons (counts[i] points each, one after another in x and
// y) together by horizontal lines d apart with the even-odd rule; drawn in
// plot coordinates without the origin offset (page-origin rule applied).
// Returns 0, 1 after warning 26 (more than maxcross crossings on a line), or
// 2 after warning 53 (no memory).
int qqfpls(PlotContext* ctx, const double* x, const double* y, const int* counts, int npoly, double d,
           int maxcross);
// Fills the current glyph outline (n points of xglypx, xglypy) with
// vertical lines; the caller tests that text shading is on.
void qqhtpl(PlotContext* ctx, int n);

}  // namespace talvek
