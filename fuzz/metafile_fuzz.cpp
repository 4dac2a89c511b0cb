// The metafile replays on arbitrary bytes: each input is replayed as a
// VAZAZO text metafile and as a binary CGM file into a box of a small
// raster picture, through a stream on the input.
#include <cstdint>
#include <cstdio>

#include "draw/device_ops.h"
#include "fuzz_support.h"
#include "pixels/raster.h"
#include "raster/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  static PlotContext* ctx = [] {
    PlotContext* c = fuzz::quiet_context();
    int w = 40, h = 30;
    qqvini(c, 2968, 2098, &w, &h, 1, 2, 1);
    c->draw.pdops = qqdops(603);
    c->core.xscale = 40.0 / 2969.0;
    return c;
  }();
  if (FILE* fp = fuzz::memory_file(data, size)) {
    const int status = qqgksf(ctx, fp, 100.0, 200.0, 1000.0, 800.0);
    std::fclose(fp);
    if (status > 0 || status < kReplayEmpty) __builtin_trap();
  }
  if (FILE* fp = fuzz::memory_file(data, size)) {
    const int status = qqcgmf(ctx, fp, 100.0, 200.0, 1000.0, 800.0);
    std::fclose(fp);
    if (status > 0 || status < kReplayEmpty) __builtin_trap();
  }
  return 0;
}
