// The user callbacks kept in the pixel device record (callbacks.cpp): the
// map projection, the pie segment and the window callback.
#pragma once

#include "core/context.h"
#include "pixels/pixel_device.h"

namespace talvek {

// Store the projection callback (when flag is 1), the pie callback, and the
// window callback (flag 1 stores, any other value clears); each creates the
// pixel device record when it is missing.
void qqcbks(PlotContext* ctx, ProjectionCallback callback, int flag);
void qqcbkp(PlotContext* ctx, PieCallback callback);
void qqcbkw(PlotContext* ctx, WindowCallback callback, int flag);
// Applies the projection callback to (x, y); unchanged without one.
void qqcbkc(PlotContext* ctx, double* x, double* y);
// Calls the pie callback for one segment (the seven cells: radius, offset,
// angle, label x shift, label y shift, draw segment, draw label) in the form
// of cbkref; nothing without a callback. The pie renderer calls qqpcbk.
void qqpcbk(PlotContext* ctx, int segment, double value, double percentage, int* radius, int* offset,
            double* angle, int* xshift, int* yshift, int* draw_segment, int* draw_label);
void qqcbki(PlotContext* ctx, int* segment, double* value, double* percentage, int* radius, int* offset,
            double* angle, int* xshift, int* yshift, int* draw_segment, int* draw_label);
// Calls the window callback with a window number and its x, y, width and
// height in the form of cbkref; nothing without a callback.
void qqcbwn(PlotContext* ctx, int window, int x, int y, int w, int h);

}  // namespace talvek
