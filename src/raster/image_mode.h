// Image mode and transparency groups of the pixel outputs (image_mode.cpp,
// transparency.cpp).
#pragma once

#include "core/context.h"
#include "pixels/pixel_device.h"

namespace talvek {

// Ends image mode as imgfin does (tlvfin calls it for a plot that ends in
// image mode); nothing when image mode is off.
void qqimfn(PlotContext* ctx);
// Transparency group bracket: op 1 begins, 2 ends. Inner begins and ends
// only count the nesting depth (ntpron). The outermost begin opens the
// layer (or, while a z-buffer is in use, switches blending on); the
// outermost end composites it (or switches blending off).
void qqtprs(PlotContext* ctx, int op);
// Layer and blending switches: op 1 begin a layer, 2 end and composite it,
// 3 blending on, 4 blending off. *error: 0, or 1 when the layer cannot be
// allocated (op 1) or the compositing failed (op 2).
void qqwalp(PlotContext* ctx, int op, int* error);
// Composites the layer onto the picture; 0, or 1 without memory.
int qqwcmp(PixelDevice* dev);
// Bounding box of the layer pixels with alpha not 0; (width, height, -1,
// -1) when there is none.
void qqlbox(const PixelDevice* dev, int* x1, int* y1, int* x2, int* y2);

}  // namespace talvek
