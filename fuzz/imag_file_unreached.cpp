// Routines that the sources of the IMAG reader refer to but that the
// reader never calls on a picture made by the fuzz target: the pending
// raster polyline (there is none), and messages. Reaching one is a fault.
#include "core/core.h"
#include "platform/dialogs.h"
#include "raster/raster.h"

namespace talvek {

void qqvflu(PixelDevice*) { __builtin_trap(); }
void qqwstr(PlotContext*, int, const char*) { __builtin_trap(); }
void qqmbox(const char*, const char*) { __builtin_trap(); }

}  // namespace talvek
