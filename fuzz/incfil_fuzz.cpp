// incfil on arbitrary bytes, on a PDF page and on a PostScript page: the
// file is sniffed, decoded by its image reader (or replayed as a metafile)
// and its picture collected by image mode and placed on the page; the
// PostScript page takes it through a window of filwin. Pictures may have
// 2^22 pixels here, so that each run stays within the CTest run's time and
// memory limits; the seeds (tests/data/images) claim far more, in files
// that hold far less.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "raster/decoded_image.h"

namespace {

void include_on(const char* format, const std::string& page, const std::string& input, bool window) {
  metafl(format);
  setfil(page.c_str());
  filmod("DELETE");
  tlvini();
  errmod("ALL", "OFF");
  if (window) filwin(1, 1, 3, 2);
  filbox(100, 200, 1200, 800);
  incfil(input.c_str());
  tlvfin();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  static const std::string input = [] {
    fuzz::quiet_context();
    qqimlm(int64_t{1} << 22);
    return fuzz::temp_path(".img");
  }();
  static const std::string pdf = fuzz::temp_path(".pdf"), ps = fuzz::temp_path(".ps");
  if (!fuzz::input_file(input, data, size)) return 0;
  include_on("PDF", pdf, input, false);
  include_on("POST", ps, input, true);
  // No picture is left behind.
  if (qqgctx()->ptr.pimage) __builtin_trap();
  return 0;
}
