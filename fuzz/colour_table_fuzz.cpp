// The colour-table reader (vltfil with LOAD) on arbitrary bytes as the table
// file: lines of three numbers, cut short, overlong, with other text. What
// it loads stays a colour: every entry's parts lie in 0..1.
#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  static const std::string path = fuzz::temp_path(".vlt");
  // One plot in a picture in memory, open for every input.
  static const bool opened = [] {
    fuzz::quiet_context();
    metafl("VIRT");
    tlvini();
    errmod("ALL", "OFF");
    return true;
  }();
  (void)opened;
  if (!fuzz::input_file(path, data, size)) return 0;
  vltfil(path.c_str(), "LOAD");
  for (int i = 0; i < 256; ++i) {
    double r = -1, g = -1, b = -1;
    getind(i, &r, &g, &b);
    if (!(r >= 0 && r <= 1 && g >= 0 && g <= 1 && b >= 0 && b <= 1)) __builtin_trap();
  }
  return 0;
}
