// The type of a graphics file from its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/context.h"

namespace talvek {

// -1 cannot be opened, 0 empty, 1 other text, 2 binary CGM, 3 BMP, 4 GIF,
// 5 WMF, 6 HPGL, 7 PostScript, 8 PNG, 9 TIFF, 10 TIFF of the second kind,
// 11 IMAG, 12 PDF, 13 placeable WMF. Width and height of BMP, GIF, PNG,
// TIFF and IMAG pictures, else 0.
int qqftyp(PlotContext* ctx, const char* name, int* width, int* height);
// The same for a file's bytes in memory (an empty buffer is type 0).
int qqftym(PlotContext* ctx, const uint8_t* data, size_t size, int* width, int* height);

}  // namespace talvek
