/*
 * Copies the pixels of the raster device into an RgbPicture and writes such a picture to disk.
 */
#include "support/raster_picture.h"

#include <cstdio>

#include "pixels/raster.h"

namespace talvek::test {

RgbPicture raster_rgb(PlotContext* ctx) {
  RgbPicture pic;
  const PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->ras.pixels) return pic;
  pic.width = dev->width;
  pic.height = dev->height;
  pic.rgb.resize(3 * static_cast<size_t>(pic.width) * pic.height);
  // A failed block read yields an empty picture rather than a partly filled one.
  if (qqvrrw(ctx, pic.rgb.data(), 0, 0, pic.width, pic.height, 1) != 0) return {};
  return pic;
}

bool write_ppm(const RgbPicture& pic, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", pic.width, pic.height);
  const size_t n = std::fwrite(pic.rgb.data(), 1, pic.rgb.size(), f);
  // fclose comes first so that the file is closed even after a short write, and its result also
  // covers buffered bytes that could not be written.
  return std::fclose(f) == 0 && n == pic.rgb.size();
}

}  // namespace talvek::test
