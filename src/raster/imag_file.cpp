// IMAG files of the raster picture: the writer (head and rows as they lie
// in memory, true colour without its alpha byte) and the reader, which
// checks the head before it trusts any size in it and then copies the
// part of the file that the picture can hold.
#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/infile.h"
#include "pixels/raster.h"
#include "raster/picture_files.h"

namespace talvek {

namespace {

// Bytes of one pixel of the file.
int pixel_bytes(int bpp) { return bpp / 8; }

// A palette byte of a window dump of pixel format 0: the index offset
// stands for colour 0, any other value v for 2 (v - offset) - 1.
uint8_t window_index(uint8_t v, int offset) {
  if (v == offset) return 0;
  // An offset read from the head may be any int: computed in 64 bits.
  const int64_t i = 2 * (int64_t{v} - offset) - 1;
  return static_cast<uint8_t>(std::clamp<int64_t>(i, 0, 255));
}

void window_indices(uint8_t* p, int64_t n, int offset) {
  for (int64_t i = 0; i < n; ++i) p[i] = window_index(p[i], offset);
}

// True when the file holds fewer than `bytes` more bytes after its
// current position.
bool ends_before(FILE* fp, uint64_t bytes) {
  const long at = std::ftell(fp);
  if (at < 0 || std::fseek(fp, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(fp);
  std::fseek(fp, at, SEEK_SET);
  return end >= at && static_cast<uint64_t>(end - at) < bytes;
}

}  // namespace

int qqimgv(const int values[9]) {
  const int w = values[0], h = values[1], rowbytes = values[3], bpp = values[4];
  if (bpp != 8 && bpp != 24 && bpp != 32) return 3;
  if (w < 1 || h < 1 || w > kImagMaxSide || h > kImagMaxSide) return 3;
  const int64_t least = static_cast<int64_t>(w) * pixel_bytes(bpp);
  if (rowbytes < least || rowbytes > 4 * kImagMaxSide + 3) return 3;
  return 0;
}

int qqvimw(PlotContext* ctx, FILE* fp) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev) return 3;
  if (!fp) return 1;
  const RasterPart& r = dev->ras;
  const int w = dev->width, h = dev->height;
  const bool rgb = r.rgba != 0;
  const int values[9] = {w, h, rgb ? 24 : 8, rgb ? 3 * w : w, rgb ? 24 : 8, 32, 0, rgb ? 5 : 1, 0};
  if (!rgb) {
    if (qqimgh(fp, values, 2) != 0) return 1;
    std::fwrite(r.pixels, 1, static_cast<size_t>(r.rowbytes) * static_cast<size_t>(h), fp);
    return std::ferror(fp) ? 1 : 0;
  }
  auto* row = static_cast<uint8_t*>(qqmall(3 * static_cast<size_t>(w)));
  if (!row) return 2;
  int status = qqimgh(fp, values, 2);
  for (int y = 0; y < h && status == 0; ++y) {
    const uint8_t* p = r.pixels + static_cast<int64_t>(y) * r.rowbytes;
    for (int x = 0; x < w; ++x) std::memcpy(row + 3 * x, p + 4 * x, 3);
    std::fwrite(row, 1, 3 * static_cast<size_t>(w), fp);
  }
  qqfree(row);
  return status != 0 || std::ferror(fp) ? 1 : 0;
}

int qqvimd(PixelDevice* dev, FILE* fp) {
  if (!dev || !dev->ras.pixels) return 3;
  int v[9];
  if (qqimgr(fp, v) != 0 || qqimgv(v) != 0) return 3;
  const int fw = v[0], fh = v[1], fbytes = v[3], bpp = v[4], offset = v[8];
  // Pixel format: window palette values (0) or plain indices for 8 bits;
  // B, G, R (4, 7) or R, G, B (5, 6) and a fourth byte for 32 bits, where
  // other formats count as 4 so that every pixel gets a colour.
  const int format = bpp == 32 && (v[7] < 4 || v[7] > 7) ? 4 : v[7];
  const bool window = bpp == 8 && format == 0;
  RasterPart& r = dev->ras;

  // The whole file at once when its rows are the picture's own.
  if (!r.rgba && bpp == 8 && fbytes == r.rowbytes && fh == dev->height) {
    const size_t want = static_cast<size_t>(fbytes) * static_cast<size_t>(fh);
    const size_t n = std::fread(r.pixels, 1, want, fp);
    if (window) window_indices(r.pixels, static_cast<int64_t>(n), offset);
    return n < want ? kImagShort : 0;
  }

  const int rows = std::min(fh, dev->height);
  const int cols = std::min(fw, dev->width);
  auto* buffer = static_cast<uint8_t*>(qqmall(static_cast<size_t>(fbytes)));
  if (!buffer) return 2;
  // Rows of the picture's own depth that are not longer than its rows are
  // copied as they are; the others go through the row write, which maps
  // colours to the picture and skips the transparent colour.
  const bool same = ((!r.rgba && bpp == 8) || (r.rgba && bpp == 24)) && fbytes <= r.rowbytes;
  uint8_t* triples = nullptr;
  if (!same && bpp == 32) {
    triples = static_cast<uint8_t*>(qqmall(3 * static_cast<size_t>(cols)));
    if (!triples) {
      qqfree(buffer);
      return 2;
    }
  }
  int status = 0;
  for (int y = 0; y < rows; ++y) {
    // A file shorter than its head promises leaves the other rows, and
    // says so.
    if (std::fread(buffer, 1, static_cast<size_t>(fbytes), fp) != static_cast<size_t>(fbytes)) {
      status = kImagShort;
      break;
    }
    if (window) window_indices(buffer, cols, offset);
    uint8_t* row = r.pixels + static_cast<int64_t>(y) * r.rowbytes;
    if (same && bpp == 8) {
      std::memcpy(row, buffer, static_cast<size_t>(cols));
    } else if (same) {
      for (int x = 0; x < cols; ++x) {
        std::memcpy(row + 4 * x, buffer + 3 * x, 3);
        row[4 * x + 3] = dev->alpha;
      }
    } else if (bpp == 32) {
      qqrgbc(buffer, triples, cols, format);
      qqvrwr(dev, triples, 0, y, cols, 1);
    } else {
      qqvrwr(dev, buffer, 0, y, cols, bpp == 24 ? 1 : 0);
    }
  }
  qqfree(triples);
  qqfree(buffer);
  // Rows that the picture has no room for must be in the file too.
  if (status == 0 && fh > rows && ends_before(fp, static_cast<uint64_t>(fh - rows) * static_cast<uint64_t>(fbytes)))
    status = kImagShort;
  return status;
}

int qqvimr(PlotContext* ctx, const char* name) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev) return 3;
  FILE* fp = qqfopn(ctx, name, "rb");
  if (!fp) return 1;
  const int status = qqvimd(dev, fp);
  std::fclose(fp);
  return status;
}

int qqvimg(PlotContext* ctx, FILE* fp, const char* name, int mode) {
  return mode == 0 ? qqvimw(ctx, fp) : qqvimr(ctx, name);
}

int qqvimf(PlotContext* ctx, FILE* fp, const char* name, const int* /*region*/, int /*clipped*/) {
  return qqvimg(ctx, fp, name, 0);
}

}  // namespace talvek
