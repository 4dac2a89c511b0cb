// Clipping of the pen: to the axis area of the plotting routines, and the
// device clip of the output (clipping.cpp).
#pragma once

#include "core/context.h"

namespace talvek {

// Clipping to the axis area: mode 0 begins it, mode 1 restores.
void qqclpa(PlotContext* ctx, int mode);
// Sets (reset 0) or removes (reset 1) a device clip rectangle.
void qqdclp(PlotContext* ctx, int x1, int y1, int x2, int y2, int reset);
// Sets the clipping mode nclpmd; while the whole axis system is clipped
// (clpbor "AXIS"), its clipping is ended and set up again in the new mode.
void qqclpm(PlotContext* ctx, int mode);

}  // namespace talvek
