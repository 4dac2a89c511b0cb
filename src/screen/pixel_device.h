// The record of the screen windows and of the in-memory raster picture,
// hung in PlotContext::ptr.pwin. Created on first need, freed with the
// context (delglb, thrfin).
#pragma once
#include <cstdint>

namespace talvek {

struct PlotContext;

// User callbacks kept by the pixel device (projection, pie, window resize).
using ProjectionCallback = void (*)(double*, double*);
using PieCallback = void (*)(int*, double*, double*, double*, double*);
using WindowCallback = void (*)(int*, int*, int*, int*, int*);

struct PixelDevice {
  ProjectionCallback prjcbk;  // null = none
  PieCallback piecbk;
  WindowCallback wincbk;
  int32_t cbkref;  // 1: pie and window callbacks get their arguments by address
};

// Creates the pixel device of the context (mode 0 with its window table,
// 1 without, 2 adds the window table to an existing record).
PixelDevice* qqwsta(PlotContext* ctx, int mode);
// Defaults of the pixel device; clears the three user callbacks.
void qqwdef(PlotContext* ctx);
// Frees the pixel device of the context and clears pwin.
void qqwfre(PlotContext* ctx);

}  // namespace talvek
