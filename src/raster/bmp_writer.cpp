// BMP images of the raster picture: the file head and the 40-byte
// information head, a palette of 256 entries for palette pictures (8 bits
// a pixel) or none for true colour (24 bits, B, G, R), and the rows from
// the bottom up, each padded with zeros to a multiple of four bytes.
#include <cstring>

#include "core/memory.h"
#include "raster/picture_files.h"

namespace talvek {

int qqwdib(PlotContext* ctx, FILE* fp, const char* /*name*/, const int region[4], int /*clipped*/) {
  if (!fp) return -1;
  const CoreArea& c = ctx->core;
  const bool rgb = c.nimgfm == 1;
  PictureRows rows;
  const int status = qqwrow(ctx, region, rgb ? 1 : 0, c.nbpp, ctx->draw.nvlt, 256, 0, &rows);
  if (status != 0) return status;

  const uint64_t w = static_cast<uint64_t>(rows.width), h = static_cast<uint64_t>(rows.height);
  const uint64_t raw = rgb ? 3 * w : w;
  const uint64_t padded = (raw + 3) / 4 * 4;
  const uint64_t image = padded * h;
  const uint32_t colours = rgb ? 0 : 256;
  const uint64_t offset = 54 + 4ull * colours;
  // Sizes are 32-bit fields: a file past 4 GiB cannot be described.
  auto* row = offset + image <= 0xFFFFFFFFull ? static_cast<uint8_t*>(qqcall(static_cast<size_t>(padded), 1)) : nullptr;
  if (!row) {
    qqwrwf(&rows);
    return -2;
  }

  uint8_t head[54 + 1024] = {'B', 'M'};
  qqle32(head + 2, static_cast<uint32_t>(offset + image));
  qqle32(head + 6, 0);
  qqle32(head + 10, static_cast<uint32_t>(offset));
  qqle32(head + 14, 40);
  qqle32(head + 18, static_cast<uint32_t>(w));
  qqle32(head + 22, static_cast<uint32_t>(h));  // positive: rows from the bottom
  qqle16(head + 26, 1);
  qqle16(head + 28, rgb ? 24 : 8);
  qqle32(head + 30, 0);
  qqle32(head + 34, static_cast<uint32_t>(image));
  qqle32(head + 38, static_cast<uint32_t>(c.nbmpre));
  qqle32(head + 42, static_cast<uint32_t>(c.nbmpre));
  qqle32(head + 46, colours);
  qqle32(head + 50, colours);
  for (uint32_t i = 0; i < colours; ++i) {
    uint8_t* e = head + 54 + 4 * i;
    e[0] = rows.blue[i];
    e[1] = rows.green[i];
    e[2] = rows.red[i];
    e[3] = 0;
  }
  std::fwrite(head, 1, static_cast<size_t>(offset), fp);

  for (uint64_t k = 0; k < h; ++k) {
    const uint8_t* in = rows.data + (h - 1 - k) * rows.stride;
    std::memcpy(row, in, static_cast<size_t>(raw));
    if (rgb)
      for (uint64_t x = 0; x < w; ++x) {
        const uint8_t t = row[3 * x];
        row[3 * x] = row[3 * x + 2];
        row[3 * x + 2] = t;
      }
    std::fwrite(row, 1, static_cast<size_t>(padded), fp);
  }
  qqfree(row);
  qqwrwf(&rows);
  return std::ferror(fp) ? -1 : 0;
}

}  // namespace talvek
