// mapimg on arbitrary bytes: the image is decoded and every pixel drawn as
// a cell of a map on a small raster picture, upright on a cylindrical
// projection and turned on an azimuthal one. Pictures may have 2^22 pixels
// here, so that each run stays within the CTest run's time and memory
// limits; the seeds (tests/data/images) claim far more, in files that hold
// far less.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "raster/decoded_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  static const std::string input = [] {
    fuzz::quiet_context();
    qqimlm(int64_t{1} << 22);
    return fuzz::temp_path(".img");
  }();
  if (!fuzz::input_file(input, data, size)) return 0;
  metafl("VIRT");
  winsiz(60, 40);
  tlvini();
  errmod("ALL", "OFF");
  grafmp(-180.0, 180.0, -180.0, 90.0, -90.0, 90.0, -90.0, 30.0);
  mapimg(input.c_str(), 1.0, 0.0, 0.0, -1.0, -180.0, 90.0);
  endgrf();
  projct("ORTH");
  grafmp(-180.0, 180.0, -180.0, 90.0, -90.0, 90.0, -90.0, 30.0);
  mapimg(input.c_str(), 0.5, 0.25, 0.25, -0.5, -100.0, 60.0);
  endgrf();
  tlvfin();
  if (qqgctx()->ptr.pimage) __builtin_trap();
  return 0;
}
