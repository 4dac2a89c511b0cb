// Reloading a window dump: the IMAG head is checked before any row is
// read, rows are taken only as far as the file holds them, and rows and
// columns are cut to the window. The bytes come from a file the user names,
// so nothing here trusts the head's numbers. A file with fewer rows than
// its head gives keeps the rows it has and says so (kImagShort).
#include <algorithm>
#include <cstring>
#include <vector>

#include "pixels/imag_header.h"
#include "screen/windows.h"

namespace talvek {

namespace {

constexpr int kMaxSide = 1 << 16;       // widths and heights of a dump
constexpr int kMaxRowBytes = 1 << 20;   // bytes of a dump row

// The pixel format of a window's bytes: 5 R, G, B rows (24 bits), 4 B, G,
// R, 0 (32 bits), the colour mode (8 bits), else 0.
int window_format(const DumpTarget& t) {
  if (t.bpp == 24) return 5;
  if (t.bpp == 32) return 4;
  if (t.bpp == 8) return t.colmap;
  return 0;
}

// 8-bit data in the window's own layout: bytes of the format FULL are
// colour indices, the other layouts have the file's index offset moved to
// the window's (10).
void adjust_offset(uint8_t* row, int n, int format, int offset, const DumpWriters& w) {
  if (format == 1) {
    for (int i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(w.cix(w.user, row[i]));
  } else if (offset != 10) {
    for (int i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + 10 - offset);
  }
}

}  // namespace

int qqwdld(const uint8_t* file, size_t size, const DumpTarget& target, uint8_t* bits, const DumpWriters& w) {
  if (!file || size < 80) return 3;
  int v[9];
  if (qqimgp(reinterpret_cast<const char*>(file), v) != 0) return 3;
  const int width = v[0], height = v[1], rowbytes = v[3], bpp = v[4], offset = v[8];
  int format = v[7];
  // The head must describe rows that can be read at all.
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 3;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return 3;
  if (rowbytes < 1 || rowbytes > kMaxRowBytes || static_cast<int64_t>(rowbytes) * 8 < static_cast<int64_t>(width) * bpp)
    return 3;
  if (offset < 0 || offset > 255) return 3;
  if (bpp != target.bpp && (bpp < 8 || bpp == 16)) return 4;
  if (bpp == 32 && format < 4) format = 4;
  const uint8_t* rows = file + 80;
  const int64_t in_file = static_cast<int64_t>((size - 80) / static_cast<size_t>(rowbytes));
  // Rows that the window has no room for must be in the file too.
  const int status = in_file < height ? kImagShort : 0;
  const int wformat = window_format(target);
  const bool same = bpp == target.bpp && format == wformat;
  if (same && rowbytes <= target.rowbytes) {
    // The rows as they are (the whole picture when the sizes agree).
    const int n = static_cast<int>(std::min<int64_t>({height, target.height, in_file}));
    for (int y = 0; y < n; ++y) {
      uint8_t* dst = bits + static_cast<int64_t>(y) * target.rowbytes;
      std::memcpy(dst, rows + static_cast<int64_t>(y) * rowbytes, static_cast<size_t>(rowbytes));
      if (bpp == 8) adjust_offset(dst, rowbytes, format, offset, w);
    }
    return status;
  }
  // Converted row by row, as many rows and columns as both have.
  const int n = static_cast<int>(std::min<int64_t>({height, target.height, in_file}));
  const int cols = std::min(width, target.width);
  std::vector<uint8_t> buf(static_cast<size_t>(cols) * 3);
  for (int y = 0; y < n; ++y) {
    const uint8_t* src = rows + static_cast<int64_t>(y) * rowbytes;
    uint8_t* dst = bits + static_cast<int64_t>(y) * target.rowbytes;
    if (bpp == 8) {
      for (int i = 0; i < cols; ++i) {
        const int g = src[i];
        buf[i] = format == 0 ? static_cast<uint8_t>(g == offset ? 0 : (g - offset) * 2 - 1) : static_cast<uint8_t>(g);
      }
      w.index_row(w.user, dst, buf.data(), cols);
    } else if (bpp == 32) {
      qqrgbc(src, buf.data(), cols, format);
      w.rgb_row(w.user, dst, buf.data(), cols);
    } else if (bpp == 24) {
      w.rgb_row(w.user, dst, src, cols);
    } else {
      std::memcpy(dst, src, static_cast<size_t>(std::min(rowbytes, target.rowbytes)));
    }
  }
  return status;
}

}  // namespace talvek
