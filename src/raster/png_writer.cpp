// PNG images of the raster picture: the chunk CRC, the writer (to an open
// file or into a memory buffer) and rbfpng, which hands the picture to the
// caller as PNG bytes. The image is 8 bits deep, true colour (RGB) or
// palette, not interlaced, every row with filter 0, all rows in one zlib
// stream in a single IDAT chunk.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "raster/picture_files.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr std::array<uint32_t, 256> make_crc_table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

// Built at compile time: shared by every thread without a lock.
constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

void put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Where the bytes go: the open file (mode 0) or the caller's buffer.
struct Sink {
  FILE* fp;
  uint8_t* buffer;
  int64_t capacity;
  int64_t pos;
  bool full;  // a piece did not fit into the buffer
};

bool put(Sink& s, const uint8_t* data, size_t n) {
  if (s.full) return false;
  if (s.fp) {
    if (n > 0) std::fwrite(data, 1, n, s.fp);
    s.pos += static_cast<int64_t>(n);
    return true;
  }
  const int64_t next = qqbapp(s.buffer, s.capacity, s.pos, data, static_cast<int64_t>(n));
  if (next == 0 && n > 0) {
    s.full = true;
    return false;
  }
  s.pos = next;
  return true;
}

bool chunk(Sink& s, const char* type, const uint8_t* data, size_t n) {
  uint8_t head[8];
  put32(head, static_cast<uint32_t>(n));
  std::memcpy(head + 4, type, 4);
  uint8_t tail[4];
  put32(tail, qqcrcu(qqcrcu(0, head + 4, 4), data, n));
  return put(s, head, 8) && put(s, data, n) && put(s, tail, 4);
}

// zlib allocates its state through the library's allocator, so that a
// failure there is seen like any other.
voidpf zlib_alloc(voidpf, uInt items, uInt size) {
  return qqmall(static_cast<size_t>(items) * static_cast<size_t>(size));
}
void zlib_free(voidpf, voidpf p) { qqfree(p); }

// Deflates the filtered rows with zlib's default level, window and memory
// settings into *out, a new buffer large enough for the whole stream (at
// least G + G / 100 + 17 bytes and zlib's own bound). Returns the
// compressed length, or the status -2 .. -5.
int64_t compress(const uint8_t* in, size_t n, uint8_t** out) {
  *out = nullptr;
  z_stream z{};
  z.zalloc = zlib_alloc;
  z.zfree = zlib_free;
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return -3;
  const size_t cap = std::max<size_t>(n + n / 100 + 17, deflateBound(&z, static_cast<uLong>(n)));
  *out = static_cast<uint8_t*>(qqmall(cap));
  if (!*out) {
    deflateEnd(&z);
    return -2;
  }
  z.next_in = const_cast<uint8_t*>(in);
  z.next_out = *out;
  size_t in_left = n, out_left = cap;
  int rc = Z_OK;
  // Fed in pieces of at most UINT_MAX bytes (zlib counts in unsigned int);
  // a picture below 4 GiB goes in one call.
  while (rc == Z_OK) {
    const uInt a = static_cast<uInt>(std::min<size_t>(in_left, UINT_MAX));
    const uInt b = static_cast<uInt>(std::min<size_t>(out_left, UINT_MAX));
    z.avail_in = a;
    z.avail_out = b;
    rc = deflate(&z, a == in_left ? Z_FINISH : Z_NO_FLUSH);
    in_left -= a - z.avail_in;
    out_left -= b - z.avail_out;
    if (rc == Z_OK && b == z.avail_out && a == z.avail_in) break;
  }
  const int end = deflateEnd(&z);
  if (rc != Z_STREAM_END) return -4;
  if (end != Z_OK) return -5;
  return static_cast<int64_t>(cap - out_left);
}

}  // namespace

uint32_t qqcrcu(uint32_t crc, const uint8_t* data, size_t length) {
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t qqcrc(const uint8_t* data, size_t length) { return qqcrcu(0, data, length); }

int64_t qqbapp(uint8_t* buffer, int64_t capacity, int64_t position, const uint8_t* data, int64_t length) {
  if (capacity == 0) return position + length;
  if (position + length > capacity) return 0;
  if (length > 0) std::memcpy(buffer + position, data, static_cast<size_t>(length));
  return position + length;
}

int qqwpng(PlotContext* ctx, FILE* fp, uint8_t* buffer, int64_t capacity, const int region[4],
           const int32_t* table, int count, int format, int nbpp, int transparent, int mode) {
  Sink s{mode == 0 ? fp : nullptr, buffer, mode == 0 ? 0 : capacity, 0, false};
  if (mode == 0 && !fp) return -1;
  if (mode != 0 && capacity < 0) return 0;
  if (!put(s, kSignature, sizeof kSignature)) return 0;

  const bool rgb = format == 1;
  uint8_t ihdr[13];
  put32(ihdr, static_cast<uint32_t>(std::max(region[2], 0)));
  put32(ihdr + 4, static_cast<uint32_t>(std::max(region[3], 0)));
  ihdr[8] = 8;
  ihdr[9] = rgb ? 2 : 3;
  ihdr[10] = ihdr[11] = ihdr[12] = 0;
  if (!chunk(s, "IHDR", ihdr, sizeof ihdr)) return 0;

  // Each row gets its filter byte 0 in front of its pixels.
  PictureRows rows;
  const int status = qqwrow(ctx, region, rgb ? 1 : 0, nbpp, table, count, 1, &rows);
  if (status != 0) return status;
  const size_t raw = static_cast<size_t>(rows.stride) * static_cast<size_t>(rows.height);
  for (int y = 0; y < rows.height; ++y) rows.data[y * rows.stride] = 0;

  int result = 0;
  bool fits = true;
  if (!rgb) {
    // The palette has the caller's number of entries (256 from the
    // quantiser, whose entries past its colours are black).
    const int n = std::max(rows.colours, 1);
    uint8_t plte[768];
    for (int i = 0; i < n; ++i) {
      plte[3 * i] = rows.red[i];
      plte[3 * i + 1] = rows.green[i];
      plte[3 * i + 2] = rows.blue[i];
    }
    fits = chunk(s, "PLTE", plte, 3 * static_cast<size_t>(n));
  }
  if (fits && transparent) {
    static const uint8_t kWhite[6] = {0, 255, 0, 255, 0, 255};
    static const uint8_t kFirst[1] = {0};
    fits = rgb ? chunk(s, "tRNS", kWhite, 6) : chunk(s, "tRNS", kFirst, 1);
  }
  uint8_t* out = nullptr;
  if (fits) {
    const int64_t z = compress(rows.data, raw, &out);
    if (z < 0) {
      result = static_cast<int>(z);
    } else {
      // The raw rows are no longer needed once the compressed ones exist.
      qqwrwf(&rows);
      fits = chunk(s, "IDAT", out, static_cast<size_t>(z)) && chunk(s, "IEND", nullptr, 0);
    }
  }
  qqfree(out);
  qqwrwf(&rows);
  if (result != 0) return result;
  if (!fits) return 0;
  if (mode == 0) return std::ferror(fp) ? -1 : 0;
  // The length is returned as an int: a longer image fits no buffer.
  return s.pos > INT_MAX ? 0 : static_cast<int>(s.pos);
}

int64_t qqpngm(const uint8_t* samples, int width, int height, int bpp, const uint8_t* palette, int ncolours,
               int32_t key, uint8_t** out) {
  *out = nullptr;
  if (width < 1 || height < 1 || (bpp != 1 && bpp != 3)) return -3;
  // Each row gets its filter byte 0 in front of its samples.
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(bpp) + 1;
  uint8_t* rows = static_cast<uint8_t*>(qqmall(stride * static_cast<size_t>(height)));
  if (!rows) return -2;
  for (int y = 0; y < height; ++y) {
    rows[y * stride] = 0;
    std::memcpy(rows + y * stride + 1, samples + static_cast<size_t>(y) * (stride - 1), stride - 1);
  }
  uint8_t* z = nullptr;
  const int64_t zlen = compress(rows, stride * static_cast<size_t>(height), &z);
  qqfree(rows);
  if (zlen < 0) return zlen;
  const int n = bpp == 1 ? std::clamp(ncolours, 1, 256) : 0;
  const size_t trns = key < 0 ? 0 : bpp == 1 ? static_cast<size_t>(key) + 1 : 6;
  const int64_t total = 8 + 25 + (n ? 12 + 3 * n : 0) + (trns ? 12 + static_cast<int64_t>(trns) : 0) + 12 + zlen + 12;
  uint8_t* png = static_cast<uint8_t*>(qqmall(static_cast<size_t>(total)));
  if (!png) {
    qqfree(z);
    return -2;
  }
  Sink s{nullptr, png, total, 0, false};
  put(s, kSignature, sizeof kSignature);
  uint8_t ihdr[13];
  put32(ihdr, static_cast<uint32_t>(width));
  put32(ihdr + 4, static_cast<uint32_t>(height));
  ihdr[8] = 8;
  ihdr[9] = bpp == 1 ? 3 : 2;
  ihdr[10] = ihdr[11] = ihdr[12] = 0;
  chunk(s, "IHDR", ihdr, sizeof ihdr);
  if (n) chunk(s, "PLTE", palette, 3 * static_cast<size_t>(n));
  if (trns) {
    // Alpha 255 for the entries before the key, 0 for the key; of a true
    // colour the key's three 16-bit samples.
    uint8_t t[256];
    if (bpp == 1) {
      std::memset(t, 255, trns - 1);
      t[trns - 1] = 0;
    } else {
      const uint8_t rgb[6] = {0, static_cast<uint8_t>(key >> 16), 0, static_cast<uint8_t>(key >> 8), 0,
                              static_cast<uint8_t>(key)};
      std::memcpy(t, rgb, 6);
    }
    chunk(s, "tRNS", t, trns);
  }
  chunk(s, "IDAT", z, static_cast<size_t>(zlen));
  chunk(s, "IEND", nullptr, 0);
  qqfree(z);
  *out = png;
  return s.pos;
}

int qqwpnf(PlotContext* ctx, FILE* fp, const char* /*name*/, const int region[4], int /*clipped*/) {
  const CoreArea& c = ctx->core;
  return qqwpng(ctx, fp, nullptr, 0, region, ctx->draw.nvlt, 256, c.nimgfm, c.nbpp, c.npngtr, 0);
}

}  // namespace talvek

using namespace talvek;

extern "C" int rbfpng(char* buffer, int n) {
  PlotContext* ctx = qqlevl(1, 3, "rbfpng");
  if (!ctx) return 0;
  if (!qqdflg(ctx, kDcPixels)) {
    qqwarn(ctx, 40);
    return 0;
  }
  if (n < 0 || (n > 0 && !buffer)) {
    qqwint(ctx, 2, n);
    return 0;
  }
  qqflsh(ctx);
  const CoreArea& c = ctx->core;
  const int region[4] = {0, 0, ctx->screen.nwinrc[2], ctx->screen.nwinrc[3]};
  const int status = qqwpng(ctx, nullptr, reinterpret_cast<uint8_t*>(buffer), n, region, ctx->draw.nvlt, 256,
                            c.nimgfm, c.nbpp, c.npngtr, 1);
  if (status > 0) return status;
  if (status == 0) {
    qqcmsg(ctx, "Buffer too small for PNG file");
    qqwarn(ctx, 125);
  } else if (status == -1) {
    qqwarn(ctx, 36);
  } else if (status == -2) {
    qqwarn(ctx, 53);
  } else {
    qqcmsg(ctx, "ZLIB error");
    qqwarn(ctx, 126);
  }
  return 0;
}
