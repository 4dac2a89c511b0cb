// TIFF images of the raster picture: little-endian, one image file
// directory, no compression, one row per strip; palette (with a colour map
// of 16-bit components), RGB or bilevel pictures. Every offset is known
// before the first byte is written, so the file is written front to back.
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "raster/picture_files.h"

namespace talvek {

namespace {

enum TiffType { kShort = 3, kLong = 4, kRational = 5 };

struct Entry {
  uint16_t tag, type;
  uint32_t count, value;
};

// One directory entry of 12 bytes. A single 16-bit value lies in the low
// bytes of the value field.
void put_entry(uint8_t* p, const Entry& e) {
  qqle16(p, e.tag);
  qqle16(p + 2, e.type);
  qqle32(p + 4, e.count);
  if (e.type == kShort && e.count == 1) {
    qqle16(p + 8, e.value);
    qqle16(p + 10, 0);
  } else {
    qqle32(p + 8, e.value);
  }
}

// The bilevel rows: a pixel of the background grey v (0 black, 255 white)
// gets the bit of that grey, every other pixel the opposite bit; bits from
// the high end, each row starting a new byte.
void pack_bilevel(const PictureRows& rows, int v, uint8_t* out, int64_t rowlen) {
  const int bg = v == 255 ? 1 : 0;
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* in = rows.data + y * rows.stride;
    uint8_t* o = out + y * rowlen;
    std::memset(o, 0, static_cast<size_t>(rowlen));
    for (int x = 0; x < rows.width; ++x) {
      uint8_t r, g, b;
      if (rows.rgb) {
        r = in[3 * x];
        g = in[3 * x + 1];
        b = in[3 * x + 2];
      } else {
        r = rows.red[in[x]];
        g = rows.green[in[x]];
        b = rows.blue[in[x]];
      }
      const bool background = r == v && g == v && b == v;
      if ((background ? bg : 1 - bg) != 0) o[x >> 3] = static_cast<uint8_t>(o[x >> 3] | (0x80 >> (x & 7)));
    }
  }
}

}  // namespace

int qqwtif(PlotContext* ctx, FILE* fp, const char* /*name*/, const int region[4], int /*clipped*/) {
  if (!fp) return -1;
  const CoreArea& c = ctx->core;
  const int format = c.nimgfm == 1 || c.nimgfm == 2 ? c.nimgfm : 0;  // 0 IND, 1 RGB, 2 BIL
  // RGB and bilevel pictures deeper than 8 bits are read as triples; a
  // palette picture of more bits is quantised.
  const int triples = format == 1 || (format == 2 && c.nbpp > 8) ? 1 : 0;
  PictureRows rows;
  int status = qqwrow(ctx, region, triples, c.nbpp, ctx->draw.nvlt, 256, 0, &rows);
  if (status != 0) return status;

  const uint32_t w = static_cast<uint32_t>(rows.width), h = static_cast<uint32_t>(rows.height);
  const uint32_t n = format == 0 ? 14 : 13;
  const uint32_t strips = 14 + 12 * n;  // the strip offsets, after the directory
  const uint32_t counts = strips + 4 * h;
  const uint32_t xres = counts + 4 * h;
  const uint32_t yres = xres + 8;
  const uint32_t tables = yres + 8;  // colour map, or the bits per sample of RGB
  const uint32_t data = tables + (format == 0 ? 1536 : format == 1 ? 6 : 0);
  const uint32_t rowlen = format == 0 ? w : format == 1 ? 3 * w : (w + 7) / 8;
  // The offsets must fit 32 bits: a picture whose file would pass 4 GiB is
  // refused (a picture is at most 2 GiB, its TIFF at most a few bytes more).
  if (static_cast<uint64_t>(data) + static_cast<uint64_t>(rowlen) * h > 0xFFFFFFFFull) {
    qqwrwf(&rows);
    return -2;
  }

  // A single strip offset or byte count fits its entry and is stored there:
  // readers take the value of a one-value entry from the entry itself.
  const uint32_t strip_value = h == 1 ? data : strips;
  const uint32_t count_value = h == 1 ? rowlen : counts;
  const uint16_t unit = c.ntifun == 3 ? 3 : 2;
  std::vector<Entry> entries = {
      {254, kLong, 1, 0},
      {256, kLong, 1, w},
      {257, kLong, 1, h},
      {258, kShort, format == 1 ? 3u : 1u, format == 1 ? tables : format == 0 ? 8u : 1u},
      {259, kShort, 1, 1},
      {262, kShort, 1, format == 0 ? 3u : format == 1 ? 2u : 1u},
      {273, kLong, h, strip_value},
      {277, kShort, 1, format == 1 ? 3u : 1u},
      {278, kShort, 1, 1},
      {279, kLong, h, count_value},
      {282, kRational, 1, xres},
      {283, kRational, 1, yres},
      {296, kShort, 1, unit},
  };
  if (format == 0) entries.push_back({320, kShort, 768, tables});

  // Head, directory, strip offsets and counts, resolutions, and the colour
  // map or bits per sample: everything before the pixels, in one buffer.
  const size_t head_len = data;
  auto* head = static_cast<uint8_t*>(qqcall(head_len, 1));
  uint8_t* pixels = nullptr;
  if (format == 2 && head) pixels = static_cast<uint8_t*>(qqmall(static_cast<size_t>(rowlen) * h));
  if (!head || (format == 2 && !pixels)) {
    qqfree(head);
    qqwrwf(&rows);
    return -2;
  }
  std::memcpy(head, "II", 2);
  qqle16(head + 2, 42);
  qqle32(head + 4, 8);
  qqle16(head + 8, static_cast<uint16_t>(n));
  for (size_t i = 0; i < entries.size(); ++i) put_entry(head + 10 + 12 * i, entries[i]);
  qqle32(head + 10 + 12 * n, 0);  // no further directory
  for (uint32_t i = 0; i < h; ++i) {
    qqle32(head + strips + 4 * i, data + i * rowlen);
    qqle32(head + counts + 4 * i, rowlen);
  }
  const uint32_t resolution = static_cast<uint32_t>(c.ntifre > 0 ? c.ntifre : 1);
  qqle32(head + xres, resolution);
  qqle32(head + xres + 4, 1);
  qqle32(head + yres, resolution);
  qqle32(head + yres + 4, 1);
  if (format == 1) {
    for (int i = 0; i < 3; ++i) qqle16(head + tables + 2 * i, 8);
  } else if (format == 0) {
    for (int i = 0; i < 256; ++i) {
      qqle16(head + tables + 2 * i, rows.red[i] * 257u);
      qqle16(head + tables + 512 + 2 * i, rows.green[i] * 257u);
      qqle16(head + tables + 1024 + 2 * i, rows.blue[i] * 257u);
    }
  }
  std::fwrite(head, 1, head_len, fp);
  qqfree(head);

  if (format == 2) {
    pack_bilevel(rows, c.nclrbg == 2 ? 255 : 0, pixels, rowlen);
    std::fwrite(pixels, 1, static_cast<size_t>(rowlen) * h, fp);
    qqfree(pixels);
  } else {
    // Rows are read without a lead, so they lie one after the other.
    std::fwrite(rows.data, 1, static_cast<size_t>(rowlen) * h, fp);
  }
  qqwrwf(&rows);
  return std::ferror(fp) ? -1 : 0;
}

}  // namespace talvek
