// The reload of a window dump on arbitrary bytes: the head is checked
// before any row is read, and rows land only inside the window's bytes,
// for windows of each display depth and for rows converted through the
// palette.
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/picture_files.h"
#include "screen/windows.h"

namespace {

struct Window {
  int bpp;
  std::vector<uint8_t> bits;
};

// Writers that only touch the bytes of the row they are given.
void index_row(void* user, uint8_t* row, const uint8_t* idx, int n) {
  const int b = static_cast<Window*>(user)->bpp / 8;
  for (int i = 0; i < n; ++i) std::memset(row + i * b, idx[i], b);
}

void rgb_row(void* user, uint8_t* row, const uint8_t* rgb, int n) {
  const int b = static_cast<Window*>(user)->bpp / 8;
  for (int i = 0; i < n; ++i) std::memset(row + i * b, rgb[3 * i] ^ rgb[3 * i + 1] ^ rgb[3 * i + 2], b);
}

int cix(void*, int c) { return (c + 1) / 2 + 10; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int bpp : {8, 16, 24, 32}) {
    const int width = 13, height = 7, rowbytes = (width * bpp / 8 + 3) & ~3;
    Window w{bpp, std::vector<uint8_t>(static_cast<size_t>(rowbytes) * height)};
    // The input is copied so that a read past its end is seen.
    std::vector<uint8_t> file(data, data + size);
    const talvek::DumpTarget target{width, height, bpp, 0, rowbytes};
    const int status = talvek::qqwdld(file.data(), file.size(), target, w.bits.data(),
                                      talvek::DumpWriters{&w, index_row, rgb_row, cix});
    if (status < 0 || (status > 4 && status != talvek::kImagShort)) __builtin_trap();
  }
  return 0;
}
