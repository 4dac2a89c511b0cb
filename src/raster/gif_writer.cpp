// GIF images of the raster picture: one image with a global colour table
// of 256 entries, its indices compressed by a variable-width LZW coder
// (codes of 9 to 12 bits, a clear code when the table is full) and packed
// into data sub-blocks of at most 255 bytes.
#include <cstring>

#include "core/memory.h"
#include "raster/picture_files.h"

namespace talvek {

namespace {

constexpr int kHashSlots = 5021;  // a prime above 4096
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstCode = 258;
constexpr int kLastCode = 4094;  // after this code is given, the table starts anew

// The string table of the coder: open addressing over a prime table with
// a second hash as the probe step.
struct LzwTable {
  int16_t* code;    // -1: empty slot
  int16_t* prefix;  // the string that the suffix extends
  uint8_t* suffix;
};

void clear_table(LzwTable& t) {
  for (int i = 0; i < kHashSlots; ++i) t.code[i] = -1;
}

}  // namespace

void qqwlzw(GifBits* bits, int code, int width, FILE* fp) {
  if (width < 0) {
    // The last sub-block: every complete byte and the byte under
    // construction, even when none of its bits is used.
    const int n = bits->length + 1;
    std::fputc(n, fp);
    std::fwrite(bits->buffer, 1, static_cast<size_t>(n), fp);
    bits->length = 0;
    bits->free = 8;
    bits->buffer[0] = 0;
    return;
  }
  // The low bits of the code fill the free high bits of the byte under
  // construction, then the following bytes.
  uint32_t rest = static_cast<uint32_t>(code);
  int left = width;
  while (left > 0) {
    const int used = 8 - bits->free;
    bits->buffer[bits->length] = static_cast<uint8_t>(bits->buffer[bits->length] | ((rest << used) & 0xFF));
    const int taken = left < bits->free ? left : bits->free;
    rest >>= taken;
    left -= taken;
    bits->free -= taken;
    if (bits->free == 0) {
      ++bits->length;
      if (bits->length == 255) {
        std::fputc(255, fp);
        std::fwrite(bits->buffer, 1, 255, fp);
        bits->length = 0;
      }
      bits->buffer[bits->length] = 0;
      bits->free = 8;
    }
  }
}

int qqlzwc(const uint8_t* pixels, int64_t n, FILE* fp) {
  LzwTable t{static_cast<int16_t*>(qqmall(kHashSlots * sizeof(int16_t))),
             static_cast<int16_t*>(qqmall(kHashSlots * sizeof(int16_t))), static_cast<uint8_t*>(qqmall(kHashSlots))};
  if (!t.code || !t.prefix || !t.suffix) {
    qqfree(t.code);
    qqfree(t.prefix);
    qqfree(t.suffix);
    return -2;
  }
  std::memset(t.prefix, 0, kHashSlots * sizeof(int16_t));
  std::memset(t.suffix, 0, kHashSlots);
  clear_table(t);
  GifBits bits{};
  bits.free = 8;
  int width = 9, next = kFirstCode, limit = 512;
  qqwlzw(&bits, kClearCode, width, fp);
  int s = n > 0 ? pixels[0] : 0;
  for (int64_t i = 1; i < n; ++i) {
    const int c = pixels[i];
    int slot = (c << 4) ^ s;
    const int step = slot == 0 ? 1 : kHashSlots - slot;
    while (t.code[slot] != -1 && !(t.prefix[slot] == s && t.suffix[slot] == c)) {
      slot -= step;
      if (slot < 0) slot += kHashSlots;
    }
    if (t.code[slot] != -1) {
      s = t.code[slot];
      continue;
    }
    const int g = next;
    t.code[slot] = static_cast<int16_t>(g);
    t.prefix[slot] = static_cast<int16_t>(s);
    t.suffix[slot] = static_cast<uint8_t>(c);
    qqwlzw(&bits, s, width, fp);
    if (g == limit) {
      ++width;
      limit *= 2;
    }
    next = g + 1;
    s = c;
    if (g == kLastCode) {
      qqwlzw(&bits, kClearCode, width, fp);
      width = 9;
      next = kFirstCode;
      limit = 512;
      clear_table(t);
    }
  }
  qqwlzw(&bits, s, width, fp);
  // A decoder that reaches the width limit with the last string reads the
  // end code one bit wider than it is written here; the bit it reads more
  // is a zero of the last byte (the flush always writes the byte under
  // construction), so it still reads 257.
  qqwlzw(&bits, kEndCode, width, fp);
  qqwlzw(&bits, 0, -1, fp);
  qqfree(t.code);
  qqfree(t.prefix);
  qqfree(t.suffix);
  return 0;
}

int qqwgif(PlotContext* ctx, FILE* fp, const char* /*name*/, const int region[4], int /*clipped*/) {
  if (!fp) return -1;
  const CoreArea& c = ctx->core;
  // Indices of a picture of 8 bits or less with the colour table; deeper
  // pictures are quantised to 256 colours, whatever the image format.
  PictureRows rows;
  const int status = qqwrow(ctx, region, 0, c.nbpp, ctx->draw.nvlt, 256, 0, &rows);
  if (status != 0) return status;
  const bool transparent = c.ngiftr == 1;
  const uint8_t background = static_cast<uint8_t>(ctx->draw.nclrbk & 0xFF);

  uint8_t head[13 + 768];
  std::memcpy(head, transparent ? "GIF89a" : "GIF87a", 6);
  qqle16(head + 6, static_cast<uint32_t>(rows.width));
  qqle16(head + 8, static_cast<uint32_t>(rows.height));
  head[10] = 0xF7;  // global table of 256 entries, 8-bit colour resolution
  head[11] = background;
  head[12] = 0;
  for (int i = 0; i < 256; ++i) {
    head[13 + 3 * i] = rows.red[i];
    head[14 + 3 * i] = rows.green[i];
    head[15 + 3 * i] = rows.blue[i];
  }
  std::fwrite(head, 1, sizeof head, fp);
  if (transparent) {
    const uint8_t control[8] = {0x21, 0xF9, 4, 1, 0, 0, background, 0};
    std::fwrite(control, 1, sizeof control, fp);
  }
  uint8_t image[11] = {0x2C, 0, 0, 0, 0};
  qqle16(image + 5, static_cast<uint32_t>(rows.width));
  qqle16(image + 7, static_cast<uint32_t>(rows.height));
  image[9] = 0;   // no local table, not interlaced
  image[10] = 8;  // LZW minimum code size
  std::fwrite(image, 1, sizeof image, fp);

  const int coded = qqlzwc(rows.data, static_cast<int64_t>(rows.width) * rows.height, fp);
  qqwrwf(&rows);
  if (coded != 0) return coded;
  const uint8_t tail[2] = {0, 0x3B};
  std::fwrite(tail, 1, 2, fp);
  return std::ferror(fp) ? -1 : 0;
}

}  // namespace talvek
