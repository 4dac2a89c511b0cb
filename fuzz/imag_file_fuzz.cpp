// The IMAG reader of the raster picture on arbitrary bytes: each input is
// read into a palette picture and a true-colour picture of a size taken
// from its first byte, through a stream on the bytes themselves.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "raster/picture_files.h"
#include "screen/pixel_device.h"

namespace {

// A picture of w x h pixels with a palette of greys and no transparent
// colour, as the raster device makes it.
struct Picture {
  talvek::PixelDevice dev{};
  std::vector<uint8_t> pixels;
  Picture(int w, int h, bool rgba) {
    const int b = rgba ? 4 : 1;
    pixels.assign(static_cast<size_t>(w) * h * b, 0);
    dev.width = w;
    dev.height = h;
    dev.ras.rgba = rgba ? 1 : 0;
    dev.ras.rowbytes = w * b;
    dev.ras.base = dev.ras.pixels = pixels.data();
    dev.ras.pixmode = 1;
    dev.transp = -1;
    dev.alpha = 255;
    for (int i = 0; i < 256; ++i) dev.red[i] = dev.green[i] = dev.blue[i] = static_cast<uint8_t>(i);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Picture sizes 1..16 by 1..16 from the first byte; the rest is the file.
  const int w = 1 + (data[0] & 15), h = 1 + (data[0] >> 4);
  for (bool rgba : {false, true}) {
    Picture pic(w, h, rgba);
    std::FILE* fp = fmemopen(const_cast<uint8_t*>(data + 1), size - 1 > 0 ? size - 1 : 1, "rb");
    if (!fp) return 0;
    const int status = talvek::qqvimd(&pic.dev, fp);
    std::fclose(fp);
    if (status != 0 && status != 2 && status != 3) __builtin_trap();
  }
  return 0;
}
