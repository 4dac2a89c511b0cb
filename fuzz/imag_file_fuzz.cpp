// The IMAG reader of the raster picture on arbitrary bytes: each input is
// read into a palette picture and into a true-colour picture of a size
// taken from its first byte, through a stream on the rest of the bytes.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "fuzz_support.h"
#include "pixels/raster.h"
#include "raster/picture_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  if (size < 2) return 0;
  PlotContext* ctx = fuzz::quiet_context();
  // Pictures of 1..16 by 1..16 pixels with a palette of greys.
  int w = 1 + (data[0] & 15), h = 1 + (data[0] >> 4);
  int32_t greys[256];
  for (int i = 0; i < 256; ++i) greys[i] = i * 0x010101;
  for (int truecolour : {0, 1}) {
    if (qqvini(ctx, 2968, 2098, &w, &h, 1, 0, truecolour) != 0) return 0;
    qqvpal(ctx, 1, greys);
    FILE* fp = fuzz::memory_file(data + 1, size - 1);
    if (!fp) return 0;
    const int status = qqvimd(ctx->ptr.pwin, fp);
    std::fclose(fp);
    if (status != 0 && status != 2 && status != 3 && status != kImagShort) __builtin_trap();
    qqvfin(ctx);
  }
  return 0;
}
