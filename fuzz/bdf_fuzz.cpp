// Fuzz target of the BDF bitmap-font reader: any bytes are parsed as a font
// file from memory, then every character of the library is drawn from it
// (whole or damaged) into a small raster picture.
#include <cstddef>
#include <cstdint>

#include "core/context.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "screen/windows.h"
#include "text/font_files.h"

using namespace talvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BitmapFont* font = nullptr;
  // A damaged font keeps the glyphs it holds, and is drawn like a whole one.
  const int status = qqbdfm(reinterpret_cast<const char*>(data), size, &font);
  if (status != 0 && status != kBdfDamaged) return 0;
  auto* ctx = new PlotContext();
  int w = 40, h = 30;
  if (qqvini(ctx, 100, 100, &w, &h, 1, 0, 0) == 0) {
    PixelDevice* dev = ctx->ptr.pwin;
    dev->bdf = new BitmapFontSlots();
    dev->bdffree = qqbdfx;  // as the text layer sets it with the slots
    dev->bdf->font[0] = font;
    dev->bdf->current = font;
    font = nullptr;
    for (int code = 32; code <= 264; ++code) qqbdfd(ctx, code, 5, 20, (code % 4) * 45);
    qqbdfd(ctx, 300, 5, 20, 90);
  }
  qqbdff(font);
  qqwfre(ctx);
  delete ctx;
  return 0;
}
