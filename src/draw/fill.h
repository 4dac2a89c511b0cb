// Filled polygons and rectangles on every output.
#pragma once

#include "core/context.h"

namespace talvek {

// Fills a polygon in plot coordinates (origin added here) in the current
// colour and pattern: by the output where it fills itself, else by hatching.
// The arrays are work space.
void qqfpol(PlotContext* ctx, double* x, double* y, int n);
// Fills an axis-parallel rectangle (plot coordinates before the origin
// offset, x1 <= x2, y1 <= y2) in a colour value.
void qqfrec(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour);
// Rectangle of horizontal lines 1.4 / xunit apart straight through the
// device switch: the rectangle fill of formats without fills.
void qqfrln(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour);
// One pixel at a plot position (origin added here) in a colour value, on
// outputs with a pixel surface.
void qqpixl(PlotContext* ctx, int x, int y, int colour);
// A triangle in plot coordinates (origin added here) filled in a colour
// value: by the output where it fills triangles itself, else as a polygon
// in the current pattern (the colour stays current).
void qqtri(PlotContext* ctx, const double* x, const double* y, int colour);
// Fills a polygon with the current pattern by hatch lines.
void qqhfil(PlotContext* ctx, double* x, double* y, int n);

}  // namespace talvek
