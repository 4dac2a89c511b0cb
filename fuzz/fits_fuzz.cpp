// The FITS reader on arbitrary bytes: the file is opened through a stream
// on the input, its keywords looked up, its data array read and the next
// header-data units visited.
#include <cstdint>
#include <cstdio>

#include "fuzz_support.h"
#include "raster/fits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  PlotContext* ctx = fuzz::quiet_context();
  FILE* fp = fuzz::memory_file(data, size);
  if (!fp) return 0;
  qqfopf(ctx, fp);
  static char buffer[1 << 16];
  for (int hdu = 1; hdu <= 3; ++hdu) {
    if (hdu > 1 && fitshdu(hdu) == -1) break;
    fitsval("NAXIS1");
    fitsflt("BSCALE");
    fitstyp("XTENSION");
    char text[257];
    fitsstr("OBJECT", text, sizeof text);
    fitsstr("XTENSION", text, 5);
    const int n = fitsimg(nullptr, 0);
    const int got = fitsimg(buffer, sizeof buffer);
    // A read never reports more than the array holds, nor other than the size.
    if (got > static_cast<int>(sizeof buffer) || (got >= 0 && n >= 0 && got != n && got != 0)) __builtin_trap();
  }
  fitscls();
  return 0;
}
