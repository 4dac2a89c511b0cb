// Internal routines of the curve plots and bar graphs: the conversion of
// user to plot coordinates that every data plot of this folder uses, the
// small 2-D data checks shared with the other plotting routines, the drawing
// of one curve and the attribute cycle.
#pragma once

#include "core/context.h"

namespace talvek {

// User coordinates of the current axis system to plot coordinates (without
// the plot origin): the one place where the curve and bar routines convert
// points, so that the transform they use can change in one line.
void qqcvtp(PlotContext* ctx, double x, double y, double* xp, double* yp);

// 1 when the gap test of x or y is on and the step between the two points
// exceeds its gap size, else 0.
int qqgap2(const PlotContext* ctx, double x1, double x2, double y1, double y2);
// The mode CURV in a Smith chart: every drawn piece of the mapped segments
// is at most 10 plot units long.
void qqcrvm(PlotContext* ctx, const double* x, const double* y, int n);

// The work of `curve` after its level check: messages keep the routine name
// of the caller's last level check.
void qqcurv(PlotContext* ctx, const double* x, const double* y, int n);
// Advances the attribute cycle of curves (the work of `chnatt`).
void qqchna(PlotContext* ctx);

// The attributes of one curve (curve, curvmp): qqcvbg saves the colour and
// line style, selects those of the curve cycle (chncrv) and records the
// legend entry after a reset; qqcven restores them and counts the curve in
// the cycle of inccrv.
struct CurveAttributes {
  int colour = 0, style = 0, dashn = 0;
  int dash[10] = {};
};
void qqcvbg(PlotContext* ctx, CurveAttributes* attrs);
void qqcven(PlotContext* ctx, const CurveAttributes& attrs);

// Fills the polygon (x, y)[n] (plot coordinates without the origin) in the
// current colour and pattern, clipped to the clip rectangle first: a bar
// that reaches beyond the axis area is still filled by the output as one
// polygon. The arrays are work space.
void qqcfil(PlotContext* ctx, double* x, double* y, int n);

// Parameter defaults of curves and bars (every tlvini).
void qqcvdf(PlotContext* ctx);
// Restores the defaults of one setting routine of curves, bars and legends
// by its reset key (the first four letters of its name).
void qqcvrs(PlotContext* ctx, const char* key);

}  // namespace talvek
