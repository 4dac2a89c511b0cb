// The horizon of hidden lines: surfaces drawn as grids of lines from front
// to back keep, per page column, the highest and the lowest point drawn so
// far; a later line is visible only above or below both.
#pragma once

#include "core/context.h"

namespace talvek {

// op 0: allocates the horizon for the page in use (grown when the page is
// wider than the arrays; warning 53 without memory) and empties every
// column. op 2: traces the segment from nhzbeg to the point (x, y) (plot
// coordinates, rounded), drawing its visible pieces through the shielded
// move and draw and raising the horizon as nhorzk says; nothing while the
// arrays are not allocated.
void qqhorz(PlotContext* ctx, double x, double y, int op);
// Frees the horizon arrays (with the context).
void qqhzfr(PlotContext* ctx);

}  // namespace talvek
