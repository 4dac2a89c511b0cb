// Map data files.
#pragma once
#include <cstdio>

#include "core/context.h"

namespace talvek {

// Opens map data set `number` (0..17 built-in maps, 21..24 shorelines or
// rivers of four resolutions, 25 the user map file); null with warning 36.
FILE* qqopmf(PlotContext* ctx, int number);
// Reads up to n items of 4 bytes; 1 when the end of the file was reached.
int qqrdi4(PlotContext* ctx, void* buffer, int n, FILE* fp);

}  // namespace talvek
