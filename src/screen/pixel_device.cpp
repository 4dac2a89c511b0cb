#include "screen/pixel_device.h"

#include <cstdlib>

#include "core/context.h"
#include "core/memory.h"
#include "platform/dialogs.h"

namespace talvek {

PixelDevice* qqwsta(PlotContext* ctx, int /*mode*/) {
  if (ctx->ptr.pwin) return ctx->ptr.pwin;
  auto* dev = qqnew<PixelDevice>();
  if (!dev) {
    // Nothing can be drawn without the device record: the run ends here.
    qqmbox("Not enough memory for windows output", "tlvini");
    std::exit(1);  // a failure: never report it as success
  }
  ctx->ptr.pwin = dev;
  qqwdef(ctx);
  return dev;
}

void qqwdef(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev) return;
  dev->prjcbk = nullptr;
  dev->piecbk = nullptr;
  dev->wincbk = nullptr;
  dev->cbkref = 1;
}

void qqwfre(PlotContext* ctx) {
  delete ctx->ptr.pwin;
  ctx->ptr.pwin = nullptr;
}

}  // namespace talvek
