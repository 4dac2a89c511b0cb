// Shared part of the image reader targets: each input is decoded into the
// context's picture and drawn onto a small raster picture, the two ways a
// reader delivers. Pictures are limited to 2^16 pixels, so that a header's
// size alone cannot make a run slow.
#pragma once
#include <cstddef>
#include <cstdint>

#include "draw/device_ops.h"
#include "fuzz_support.h"
#include "pixels/raster.h"
#include "raster/decoded_image.h"

namespace talvek::fuzz {

inline void run_image_reader(ImageReader reader, const uint8_t* data, size_t size) {
  static PlotContext* ctx = [] {
    PlotContext* c = quiet_context();
    qqimlm(int64_t{1} << 16);
    int w = 40, h = 30;
    qqvini(c, 2968, 2098, &w, &h, 1, 2, 1);
    c->draw.pdops = qqdops(603);
    return c;
  }();
  ImageOutput out;
  out.clipw = 40;
  out.cliph = 30;
  const int status = reader(ctx, data, size, out);
  // A failure leaves no picture; a success (also one whose data ended
  // early) leaves a whole one.
  if ((status < 0) != (ctx->ptr.pimage == nullptr)) __builtin_trap();
  if (const DecodedImage* im = ctx->ptr.pimage) {
    // Every row as colours, whatever depth the picture is held at, and a
    // window of it.
    static uint8_t row[3 << 16];
    for (int y = 0; y < im->height; ++y) qqirow(ctx, row, 0, y, im->width);
    const int w = im->width, h = im->height;
    qqicrp(ctx, w / 2, h / 2, w - w / 2, h - h / 2);
    if (const DecodedImage* cut = ctx->ptr.pimage)
      for (int y = 0; y < cut->height; ++y) qqirow(ctx, row, 0, y, cut->width);
  }
  qqimfr(ctx);
  out.device = 603;
  out.x = -3;
  out.y = 2;
  reader(ctx, data, size, out);
  qqimfr(ctx);
}

}  // namespace talvek::fuzz
