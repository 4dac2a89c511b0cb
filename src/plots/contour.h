// Internal routines of the contour plots: the grid tracers with their
// visited-edge bit map, the contour point sink, the labels cut into the
// lines, and the filled contours that reuse the tracers.
//
// Grid matrices hold the value of grid point (i, j) (i along x, j along y)
// at index i * m + j of an n x m matrix.
#pragma once

#include "core/context.h"

namespace talvek {

// ---- Contour lines (contour.cpp) -------------------------------------------


// Traces every line of `level` on the rectangular grid x[n], y[m] through the
// point sink: lines that start on the boundary first (walked counter-
// clockwise in index space), then the closed lines of the interior.
void qqcgrd(PlotContext* ctx, const double* x, int n, const double* y, int m, const double* z, double level);
// The same on a curvilinear grid: x, y and z are n x m matrices.
void qqcgr2(PlotContext* ctx, const double* x, const double* y, const double* z, int n, int m, double level);
// One user polyline as one contour line of `level` through the point sink
// (label set-up included).
void qqclin(PlotContext* ctx, const double* x, const double* y, int n, double level);
// The frame of a contour line routine: label buffer, legend entry, clipping
// to the axis area, one call of pass(data) per parallel pass of a thick
// line (the pen offset set, the dash pattern restarted when restart_dash),
// then the restore (the text angle set to 0 when angle_to_zero). Returns
// after warning 53 when the label buffer cannot be had.
void qqcfrm(PlotContext* ctx, bool angle_to_zero, bool restart_dash, void (*pass)(void*), void* data);
// The contour point sink: a point in user coordinates, handled by the sink
// state ncnpen (3 new line, 2 inside a line, 4 flush), the polygon mode
// ncnpol and the labels.
void qqcsnk(PlotContext* ctx, double x, double y);
// The caller's arrays of a routine that returns contour points: all lines
// one after the other in x, y (maxpts points) and the point count of each
// line in counts (maxray lines). While PlotsArea::pcnsto points to one, the
// sink stores user points there instead of drawing.
struct ContourStore {
  double* x;
  double* y;
  int maxpts;
  int* counts;
  int maxray;
  int lines;          // lines stored
  long long points;   // points offered (stored while at most maxpts)
};
// The sink's branch while pcnsto is set: a point in user coordinates.
void qqcsto(PlotContext* ctx, double x, double y);
// Visited-edge bit map: op -1 creates it for n = i, m = j (0, or 1 after
// warning 53), op 0 tests bit (i, j), op 1 tests and sets it (1 = it was
// set), op -2 frees it.
int qqcvis(PlotContext* ctx, int i, int j, int op);

// ---- Contour labels (contour_labels.cpp) -----------------------------------

// Allocates the label buffer when labels are on and none is held: 0, or 1
// after warning 53. `owned` tells the caller whether it made the buffer.
int qqclab(PlotContext* ctx, bool* owned);
// Frees the label buffer.
void qqclfr(PlotContext* ctx);
// Label extent of the level in xcnlev: xcnlen and xcngpl.
void qqclex(PlotContext* ctx);
// The sink's branch for lines with labels: a point in plot coordinates.
void qqclpp(PlotContext* ctx, double xp, double yp);
// Label defaults of every tlvini (the label text is kept).
void qqcldf(PlotContext* ctx);

// ---- Filled contours (contour_fill.cpp) -------------------------------------
// Whether the output may take a filled and outlined piece of a contour
// fill as one shape (its fillstroke operation, a solid fill that the
// output makes, lines that the pen would draw as they are).
bool qqcfwp(const PlotContext* ctx);
// A piece of k <= 8 points (plot coordinates) filled in the current colour
// and outlined, closed, as one shape by the output, when it lies inside the
// clip window; the vectors and the current point as after the pen's
// outline. False when the output did not take it.
bool qqcfsp(PlotContext* ctx, const double* x, const double* y, int k);

// The sink's branch while ncnpol is 1: collects a point (plot coordinates)
// of the fill polygon; at a line start (ncnpen 3) and at the end (4) the
// polygon collected so far is filled when it closes.
void qqcfcp(PlotContext* ctx, double xp, double yp);
// Colour of band j (0..nlev) for the levels l[nlev] (the sorted copy under
// the cell method): a colour value, or -1 when the band is not filled.
int qqcfcl(PlotContext* ctx, const double* l, int nlev, int j);
// Sorts nlev levels ascending, carrying their positions idx along (stable:
// equal levels keep their order).
void qqcsrl(double* lev, double* idx, int nlev);
// Filled-contour and shading-mode defaults of every tlvini.
void qqcfdf(PlotContext* ctx);

}  // namespace talvek
