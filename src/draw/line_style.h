// Line styles for the kernel's own use (no level checks, no warnings).
#pragma once

#include "core/context.h"

namespace talvek {

// Stores a dash pattern of n (1..10) element lengths and resets the dash state.
void qqmyln(PlotContext* ctx, const int* elements, int n);
// Selects built-in line style n (0..7) as lintyp does.
void qqlsty(PlotContext* ctx, int n);
// Sets the line width n (>= 1) as linwid does.
void qqlnwd(PlotContext* ctx, int n);

}  // namespace talvek
