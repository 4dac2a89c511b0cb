// The pixels of a picture region prepared for a picture writer: true-colour
// triples, palette indices with the colour table, or true colour reduced
// to a palette by the octree quantiser.
#include <cstring>

#include "core/memory.h"
#include "draw/device_ops.h"
#include "raster/picture_files.h"

namespace talvek {

namespace {

// Reads the region row by row into rows laid out with the given stride
// and lead; mode 1 triples, 0 indices. False when a row cannot be read.
bool read_rows(PlotContext* ctx, const int region[4], uint8_t* data, int64_t stride, int lead, int mode) {
  for (int y = 0; y < region[3]; ++y)
    if (qqpxrd(ctx, data + y * stride + lead, region[0], region[1] + y, region[2], 1, mode) != 0) return false;
  return true;
}

}  // namespace

int qqwrow(PlotContext* ctx, const int region[4], int rgb, int nbpp, const int32_t* table, int count, int lead,
           PictureRows* rows) {
  std::memset(rows, 0, sizeof *rows);
  const int w = region[2], h = region[3];
  if (w < 1 || h < 1 || region[0] < 0 || region[1] < 0) return -1;
  rows->width = w;
  rows->height = h;
  rows->rgb = rgb ? 1 : 0;
  rows->stride = lead + static_cast<int64_t>(w) * (rgb ? 3 : 1);
  rows->data = static_cast<uint8_t*>(qqmall(static_cast<size_t>(rows->stride) * static_cast<size_t>(h)));
  if (!rows->data) return -2;
  if (rgb) {
    if (read_rows(ctx, region, rows->data, rows->stride, lead, 1)) return 0;
    qqwrwf(rows);
    return -1;
  }
  if (nbpp <= 8) {
    if (!read_rows(ctx, region, rows->data, rows->stride, lead, 0)) {
      qqwrwf(rows);
      return -1;
    }
    rows->colours = count < 0 ? 0 : count > 256 ? 256 : count;
    for (int i = 0; i < rows->colours; ++i) {
      rows->red[i] = static_cast<uint8_t>((table[i] >> 16) & 0xFF);
      rows->green[i] = static_cast<uint8_t>((table[i] >> 8) & 0xFF);
      rows->blue[i] = static_cast<uint8_t>(table[i] & 0xFF);
    }
    return 0;
  }
  // A picture deeper than 8 bits in a palette format: its triples are
  // quantised to 256 colours.
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  auto* triples = static_cast<uint8_t*>(qqmall(3 * pixels));
  auto* indices = static_cast<uint8_t*>(qqmall(pixels));
  int status = triples && indices ? 0 : -2;
  if (status == 0) {
    if (!read_rows(ctx, region, triples, 3 * static_cast<int64_t>(w), 0, 1)) status = -1;
  }
  if (status == 0) status = qqoctq(triples, w, h, indices, rows->red, rows->green, rows->blue);
  if (status == 0) {
    rows->colours = 256;
    for (int y = 0; y < h; ++y)
      std::memcpy(rows->data + y * rows->stride + lead, indices + static_cast<size_t>(y) * w, static_cast<size_t>(w));
  }
  qqfree(triples);
  qqfree(indices);
  if (status != 0) qqwrwf(rows);
  return status;
}

void qqwrwf(PictureRows* rows) {
  qqfree(rows->data);
  rows->data = nullptr;
}

}  // namespace talvek
