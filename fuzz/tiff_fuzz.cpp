// The TIFF reader on arbitrary bytes, into memory and onto a picture, and
// the raw samples of five-sample images with every option.
#include <vector>

#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvek::fuzz::run_image_reader(talvek::qqrtim, data, size);
  static talvek::PlotContext* ctx = talvek::fuzz::quiet_context();
  for (int option = -1; option <= 5; ++option) {
    const int count = talvek::qqrt5m(ctx, data, size, nullptr, 0, option);
    if (count <= 0 || count > (1 << 20)) continue;
    std::vector<uint16_t> out(static_cast<size_t>(count));
    if (talvek::qqrt5m(ctx, data, size, out.data(), count, option) != count) __builtin_trap();
  }
  return 0;
}
