// Helpers of the quick plots shared by the library's quick plots and the
// module's own quick plots.
#pragma once

namespace talvek {

struct PlotContext;

// Coloured cells of a matrix z (nx x ny values, row after row of x) at the
// grid points (x[i], y[j]) of the current colour axis system, clipped to
// the axis area: each cell as wide and high as the distance to the next
// grid point (at the last one, to the previous) plus one plot unit, so
// that neighbouring cells meet. Needs at least two x and two y values.
void qqqcel(PlotContext* ctx, const double* x, int nx, const double* y, int ny, const double* z);

}  // namespace talvek
