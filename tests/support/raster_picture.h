// The raster picture of a context as R, G, B rows, read through the raster
// device's block read, and a PPM writer for looking at it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"

namespace talvek::test {

struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
};

// The current raster picture (empty when the context has none).
RgbPicture raster_rgb(PlotContext* ctx);
// Writes the picture as a binary PPM file; false when it cannot be written.
bool write_ppm(const RgbPicture& pic, const std::string& path);

}  // namespace talvek::test
