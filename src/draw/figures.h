// Composite primitives of the kernel: polygons of integer points, frames,
// arcs, ellipses and sectors, and the marker symbols.
#pragma once

#include "core/context.h"

namespace talvek {

// Polygon of integer plot points (y by the page-origin rule): outline when
// narlin = 1, fill when narfil is not 0; coinciding points give a dot.
void qqarea(PlotContext* ctx, const int* nx, const int* ny, int n);
// The same for n plot points (work arrays: the fill may change them);
// the caller tests that outlines or fills are on.
void qqarpl(PlotContext* ctx, double* x, double* y, int n);
// The rectangle of rectan: from (nx, ny) (page-origin rule) nw x nh plot
// units (neither 0), outline and fill as qqarea.
void qqrect(PlotContext* ctx, int nx, int ny, int nw, int nh);
// Frame of the rectangle from (nx, ny) of width x height plot units,
// |thickness| lines wide, outwards for a positive and inwards for a
// negative thickness, turned by angle degrees about (nx, ny).
void qqfram(PlotContext* ctx, int nx, int ny, int width, int height, int thickness, double angle);
// Arc, ellipse or sector around (xm, ym) (plot coordinates without the
// origin) with half axes r1, r2, from start to end degrees, turned by
// rotation degrees. dashed = 1 keeps the line style (else solid); close = 1
// closes an arc through the centre. Outline when narlin = 1, fill when
// narfil is not 0.
void qqarcp(PlotContext* ctx, double xm, double ym, double r1, double r2, double start, double end,
            double rotation, int dashed, int close);
// Marker symbol n (0..23) centred at an integer plot position; -1 nothing.
void qqsymb(PlotContext* ctx, int n, int nx, int ny);

}  // namespace talvek
