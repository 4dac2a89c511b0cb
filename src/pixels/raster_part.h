// The raster part of the pixel device record: the picture in memory, its
// transparency layer and the pending raster polyline. The general part of
// the record (colour, palette, line attributes, clip rectangle) is in
// pixels/pixel_device.h, which embeds this record.
#pragma once
#include <cstdint>

namespace talvek {

// Points of the pending raster polyline.
constexpr int kRasterPoints = 100;

struct RasterPart {
  uint8_t* pixels;   // current drawing target: base, or the transparency layer
  uint8_t* base;     // the picture, rowbytes x height bytes
  uint8_t* layer;    // transparency layer (RGBA, picture size), null when none
  int32_t rowbytes;  // width (palette) or 4 x width (true colour)
  uint8_t rgba;      // 1: R, G, B, A per pixel; 0: one palette index per pixel
  uint8_t pixmode;   // 0 no picture, 1 picture allocated, 2 drawing into the layer
  uint8_t savemode;  // saved pixmode while a layer is open
  uint8_t rcarry;    // the polyline holds only the point carried from the last flush
  int32_t nr;        // points of the pending polyline
  int32_t rx[kRasterPoints], ry[kRasterPoints];
};

}  // namespace talvek
