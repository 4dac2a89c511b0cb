// Windows bitmaps: uncompressed pictures of 1, 4, 8, 16, 24 and 32 bits per
// pixel, those of 16 and 32 bits also with bit-field masks of any position
// and width, stored bottom-up or (negative height) top-down, and the
// run-length encodings of 8-bit and 4-bit pictures, stored bottom-up. The
// info header may be any of the Windows ones or the OS/2 ones (the small
// core header of 12 bytes with 3-byte colour entries, or the OS/2 2.x
// header of 16 to 64 bytes).
#include <algorithm>
#include <cstring>
#include <cstdint>

#include "core/memory.h"
#include "raster/decoded_image.h"
#include "raster/image_bytes.h"

namespace talvek {

namespace {

struct BmpPalette {
  uint8_t rgb[256][3];  // entries the table does not give stay black
};

struct BmpReader {
  PlotContext* ctx;
  const ImageOutput* out;
  ByteCursor in;
  int width, height, bits, compression;
  bool topdown;  // rows stored from the top (a negative height in the header)
  // Pixels of 16 and 32 bits: mask, its lowest bit and its largest value
  // for red, green and blue.
  uint32_t mask[3];
  int shift[3];
  uint32_t top[3];
  BmpPalette pal;
  uint8_t* row;  // width x 3 bytes
};

void put_index(BmpReader& r, uint8_t* dst, int index) { std::memcpy(dst, r.pal.rgb[index & 255], 3); }

// Bytes of one stored row: padded to a multiple of 4.
int64_t row_size(const BmpReader& r) { return ((static_cast<int64_t>(r.width) * r.bits + 31) / 32) * 4; }

// Uncompressed rows, padded to 4 bytes; the first stored row is the bottom
// one, or the top one of a top-down picture.
int read_rows(BmpReader& r) {
  const int64_t rowsize = row_size(r);
  for (int k = 0; k < r.height; ++k) {
    const uint8_t* src = r.in.take(static_cast<size_t>(rowsize));
    if (!src) return kImgLayout;  // the data ends before the last row
    uint8_t* dst = r.row;
    for (int x = 0; x < r.width; ++x, dst += 3) {
      switch (r.bits) {
        case 24:
          dst[0] = src[3 * x + 2];
          dst[1] = src[3 * x + 1];
          dst[2] = src[3 * x];
          break;
        case 32:
        case 16: {
          const uint32_t v = r.bits == 32 ? qqle32(src + 4 * x) : qqle16(src + 2 * x);
          for (int k = 0; k < 3; ++k)
            dst[k] = r.top[k] ? static_cast<uint8_t>((static_cast<uint64_t>((v & r.mask[k]) >> r.shift[k]) * 255) /
                                                     r.top[k])
                              : 0;
          break;
        }
        case 8: put_index(r, dst, src[x]); break;
        case 4: put_index(r, dst, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
        default: put_index(r, dst, (src[x >> 3] >> (7 - (x & 7))) & 1); break;
      }
    }
    qqiout(r.ctx, *r.out, r.row, nullptr, nullptr, 0, r.topdown ? k : r.height - 1 - k, r.width);
  }
  return kImgOk;
}

// Delivers a run of n pixels (n <= 255, in run) at the cursor.
void run_out(BmpReader& r, const uint8_t* run, int n, int64_t c, int64_t rr) {
  const int64_t row = r.height - 1 - rr;
  if (row < 0 || c >= r.width || n < 1) return;
  qqiout(r.ctx, *r.out, run, nullptr, nullptr, static_cast<int>(c), static_cast<int>(row), n);
}

// Run-length data: byte pairs (count, value) and escapes; the cursor counts
// rows from the bottom.
int read_runs(BmpReader& r) {
  const bool four = r.compression == 2;
  uint8_t run[255 * 3];
  int64_t c = 0, rr = 0;
  for (;;) {
    const uint8_t* pair = r.in.take(2);
    if (!pair) return kImgLayout;  // no end-of-picture escape
    const int n = pair[0], v = pair[1];
    if (n > 0) {
      for (int i = 0; i < n; ++i) put_index(r, run + 3 * i, four ? ((i & 1) ? v & 15 : v >> 4) : v);
      run_out(r, run, n, c, rr);
      c += n;
    } else if (v == 0) {
      ++rr;
      c = 0;
    } else if (v == 1) {
      return kImgOk;
    } else if (v == 2) {
      const uint8_t* d = r.in.take(2);
      if (!d) return kImgLayout;
      c += d[0];
      rr += d[1];
    } else {
      // An absolute run of v indices, its bytes padded to an even count.
      const int bytes = four ? (v + 1) / 2 : v;
      const uint8_t* src = r.in.take(static_cast<size_t>(bytes + (bytes & 1)));
      if (!src) return kImgLayout;
      for (int i = 0; i < v; ++i) put_index(r, run + 3 * i, four ? ((i & 1) ? src[i >> 1] & 15 : src[i >> 1] >> 4) : src[i]);
      run_out(r, run, v, c, rr);
      c += v;
    }
    // Cursors far past the picture only ever skip data: keep them in range.
    c = std::min<int64_t>(c, int64_t{1} << 40);
    rr = std::min<int64_t>(rr, int64_t{1} << 40);
  }
}

}  // namespace

int qqrbmm(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out) {
  if (out.memory()) qqimfr(ctx);
  BmpReader r{};
  r.ctx = ctx;
  r.out = &out;
  r.in = ByteCursor{data, size};
  // The file header and the size of the info header, which tells its kind.
  const uint8_t* head = r.in.take(18);
  if (!head) return kImgLayout;
  const uint32_t offset = qqle32(head + 10), header = qqle32(head + 14);
  int64_t width = 0, height = 0;
  uint32_t used = 0;
  int entry = 4;  // bytes per colour-table entry
  if (header == 12) {
    // The OS/2 core header: 16-bit sizes, no compression, 3-byte entries.
    const uint8_t* info = r.in.take(8);
    if (!info) return kImgLayout;
    width = qqle16(info);
    height = static_cast<int16_t>(qqle16(info + 2));
    r.bits = static_cast<int>(qqle16(info + 6));
    r.compression = 0;
    entry = 3;
  } else if (header >= 16) {
    // The Windows headers (40, 52, 56, 108, 124 bytes) and the OS/2 2.x
    // header (16 to 64 bytes) share their first fields; a short OS/2 header
    // leaves the others 0.
    uint8_t info[36] = {};
    const uint64_t have = std::min<uint64_t>(header - 4, sizeof info);
    const uint8_t* p = r.in.take(static_cast<size_t>(have));
    if (!p) return kImgLayout;
    std::memcpy(info, p, static_cast<size_t>(have));
    width = static_cast<int32_t>(qqle32(info));
    height = static_cast<int32_t>(qqle32(info + 4));
    r.bits = static_cast<int>(qqle16(info + 10));
    r.compression = static_cast<int>(qqle32(info + 12));
    used = qqle32(info + 28);
    // OS/2 2.x numbers its Huffman and 24-bit run-length codings 3 and 4,
    // neither of which is read; the Windows codings 3 and 6 are bit fields.
    const bool os2 = header == 16 || header == 64;
    if (os2 && r.compression >= 3) return kImgLayout;
  } else {
    return kImgLayout;
  }
  // A negative height is a picture stored top-down, which cannot be
  // run-length coded.
  r.topdown = height < 0;
  const int64_t rows = r.topdown ? -height : height;
  if (width <= 0 || width > INT32_MAX || rows <= 0 || rows > INT32_MAX) return kImgLayout;
  const bool fields = r.compression == 3 || r.compression == 6;
  if (r.bits != 1 && r.bits != 4 && r.bits != 8 && r.bits != 16 && r.bits != 24 && r.bits != 32) return kImgLayout;
  if (r.compression < 0 || r.compression > 6 || r.compression == 4 || r.compression == 5 ||
      (r.compression == 1 && r.bits != 8) || (r.compression == 2 && r.bits != 4) ||
      (fields && r.bits != 16 && r.bits != 32) || (r.topdown && (r.compression == 1 || r.compression == 2)))
    return kImgLayout;
  r.width = static_cast<int>(width);
  r.height = static_cast<int>(rows);
  if (r.bits == 16 || r.bits == 32) {
    // The masks: in the header from its 40th byte on, or the 3 (4 with
    // alpha) words after a 40-byte header; without bit fields 5 bits each
    // at 16 bits, a byte each at 32.
    uint32_t m[3] = {0x7C00, 0x3E0, 0x1F};
    if (r.bits == 32) {
      m[0] = 0xFF0000;
      m[1] = 0xFF00;
      m[2] = 0xFF;
    }
    if (fields) {
      const uint64_t at = 14 + 40;
      if (at + 12 > size) return kImgLayout;
      for (int k = 0; k < 3; ++k) m[k] = qqle32(data + at + 4 * k);
      if (header == 40) r.in.seek(at + (r.compression == 6 ? 16 : 12));
    }
    for (int k = 0; k < 3; ++k) {
      r.mask[k] = m[k];
      r.shift[k] = m[k] ? __builtin_ctz(m[k]) : 0;
      r.top[k] = m[k] >> r.shift[k];
    }
  }
  // The colour table follows the info header (and the masks after a
  // 40-byte header), whatever its size.
  if (!(fields && header == 40) && !r.in.seek(14 + static_cast<uint64_t>(header))) return kImgLayout;
  if (r.bits <= 8) {
    const uint64_t entries = used ? used : (uint64_t{1} << r.bits);
    if (entries > r.in.left() / static_cast<uint64_t>(entry)) return kImgLayout;
    for (uint64_t i = 0; i < entries; ++i) {
      const uint8_t* e = r.in.take(static_cast<size_t>(entry));
      if (i < 256) {
        r.pal.rgb[i][0] = e[2];
        r.pal.rgb[i][1] = e[1];
        r.pal.rgb[i][2] = e[0];
      }
    }
  }
  // The pixel data starts at its offset when that lies past the colour
  // table inside the file, else right after the table.
  if (offset >= r.in.pos && offset < size) r.in.seek(offset);
  // What the header claims is checked against the data before anything is
  // allocated for it: uncompressed rows must all be in the file (the first
  // row is enough when drawing, which keeps the rows before the end of the
  // file and then gives -3), run-length data codes at most 255 pixels per
  // pair of bytes.
  int claim;
  if (r.compression == 0 || fields) {
    const uint64_t rowsize = static_cast<uint64_t>(row_size(r)), rows_held = r.in.left() / rowsize;
    const bool held = rows_held >= (out.memory() ? static_cast<uint64_t>(r.height) : 1);
    claim = !held ? kImgClaim : qqimlc(r.width, r.height);
  } else {
    claim = qqimck(r.width, r.height, 8, r.in.left(), kRatioRuns);
  }
  if (claim != kImgOk) return claim;
  r.row = static_cast<uint8_t*>(qqmall(static_cast<size_t>(r.width) * 3));
  if (!r.row) return kImgMemory;
  int status = out.memory() ? qqimak(ctx, r.width, r.height, false, out) : kImgOk;
  if (status == kImgOk) status = r.compression == 1 || r.compression == 2 ? read_runs(r) : read_rows(r);
  qqfree(r.row);
  if (status != kImgOk && out.memory()) qqimfr(ctx);
  return status;
}

}  // namespace talvek
