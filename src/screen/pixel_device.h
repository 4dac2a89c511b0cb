// The record of the screen windows and of the in-memory raster picture,
// hung in PlotContext::ptr.pwin. Created on first need, freed with the
// context (delglb, thrfin).
#pragma once
#include <cstdint>

namespace talvek {

struct PlotContext;

// User callbacks kept by the pixel device (projection, pie, window resize).
// The projection callback always gets the addresses of x and y. The pie
// and window callbacks are stored in their by-value form (cbkref 0: the
// form scripts register after tlvini); with cbkref 1 the library calls
// the same address in the by-address form below.
using ProjectionCallback = void (*)(double*, double*);
// Segment number, value, percentage, then the seven cells of the segment:
// radius, offset, angle, label x shift, label y shift, draw segment, draw
// label.
using PieCallback = void (*)(int, double, double, int*, int*, double*, int*, int*, int*, int*);
using PieCallbackRef = void (*)(int*, double*, double*, int*, int*, double*, int*, int*, int*, int*);
// Window number, x, y, width and height.
using WindowCallback = void (*)(int, int, int, int, int);
using WindowCallbackRef = void (*)(int*, int*, int*, int*, int*);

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
