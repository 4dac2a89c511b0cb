// The picture files of the raster devices and of screen windows: the
// encoder by kind and how its status is reported (picture.cpp).
#pragma once
#include <cstdio>

#include "core/context.h"

namespace talvek {

// Writes a picture file of kind 1..9 (see qqwimg); reports the encoder's
// status. Returns the warning given (36 file error, 53, 126, 240), or 0.
int qqwimg(PlotContext* ctx, FILE* fp, const char* name, int kind);
// 1 when a picture kind has an encoder; else gives the warning of an
// output without a writer (240) and returns 0.
int qqwenc(PlotContext* ctx, int kind);
// Turns the status of the picture encoder of a kind into its warning;
// returns the warning given, or 0.
int qqwirs(PlotContext* ctx, int kind, int status);

}  // namespace talvek
