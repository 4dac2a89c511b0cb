// The BMP reader on arbitrary bytes, into memory and onto a picture.
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  talvek::fuzz::run_image_reader(talvek::qqrbmm, data, size);
  return 0;
}
