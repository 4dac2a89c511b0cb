// TIFF pictures: the first image of a file in either byte order, in strips
// or tiles, uncompressed, LZW or PackBits, grey, RGB or palette. A
// directory parser refuses everything outside that set as an unsupported
// feature.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "raster/decoded_image.h"
#include "raster/image_bytes.h"

namespace talvek {

namespace {

// An array of a directory entry (offsets, byte counts, colour map).
struct TiffArray {
  uint32_t* v = nullptr;
  uint64_t n = 0;
};

struct TiffDirectory {
  PlotContext* ctx;
  const ImageOutput* out;
  ByteCursor in;
  bool little;
  int64_t width = 0, height = 0;
  uint32_t compression = 1, photometric = UINT32_MAX, spp = 1, planar = 1, predictor = 1;
  uint32_t bps = 1, sampleformat = 1;
  int64_t rows_per_strip = 0;
  int64_t tilew = 0, tilel = 0;
  bool tiled = false;
  int feature = 0;  // first unsupported feature found
  char feature_text[80] = "";  // and what it is, for the message
  TiffArray strip_offsets, strip_counts, tile_offsets, tile_counts;
  uint8_t map[3][256];  // high bytes of the colour map, missing entries black
  int nmap = 0;
  int64_t bpp = 0;       // bits per pixel
  int64_t rowbytes = 0;  // bytes of a row of the picture or of a tile
  float fmin = 0, fmax = 0;
  bool bad_index = false;
  bool indexed = false;  // pimage holds the samples as indices (one sample of at most 8 bits)
  bool partial = false;  // strips or tiles missing, or holding fewer rows than their place
  int status = 0;  // -12 set by a decompressor
  uint8_t* rgb = nullptr;
};

uint32_t u16(const TiffDirectory& t, const uint8_t* p) { return t.little ? qqle16(p) : qqbe16(p); }
uint32_t u32(const TiffDirectory& t, const uint8_t* p) { return t.little ? qqle32(p) : qqbe32(p); }

void free_array(TiffArray& a) {
  qqfree(a.v);
  a = TiffArray{};
}

// The values of an entry: in its value field when they fit into 4 bytes,
// else at the offset it gives. SHORT values have 2 bytes, all others 4.
int read_array(TiffDirectory& t, const uint8_t* entry, TiffArray& a) {
  free_array(a);
  const uint32_t type = u16(t, entry + 2);
  const uint64_t count = u32(t, entry + 4);
  const size_t size = type == 3 ? 2 : 4;
  if (count == 0) return kImgOk;
  const uint8_t* p = entry + 8;
  if (count * size > 4) {
    const uint64_t at = u32(t, entry + 8);
    if (at > t.in.size || count > (t.in.size - at) / size) return kImgLayout;
    p = t.in.data + at;
  }
  a.v = static_cast<uint32_t*>(qqcall(count, sizeof(uint32_t)));
  if (!a.v) return kImgMemory;
  a.n = count;
  for (uint64_t i = 0; i < count; ++i) a.v[i] = size == 2 ? u16(t, p + 2 * i) : u32(t, p + 4 * i);
  return kImgOk;
}

// Notes the first unsupported feature, and names it.
template <typename... Args>
void set_feature(TiffDirectory& t, int code, const char* format, Args... args) {
  if (t.feature) return;
  t.feature = code;
  std::snprintf(t.feature_text, sizeof t.feature_text, format, args...);
}

const char* compression_name(uint32_t c) {
  switch (c) {
    case 2: return " (CCITT modified Huffman)";
    case 3: return " (CCITT Group 3 fax)";
    case 4: return " (CCITT Group 4 fax)";
    case 6:
    case 7: return " (JPEG)";
    case 8:
    case 32946: return " (Deflate)";
    case 34712: return " (JPEG 2000)";
    case 34925: return " (LZMA)";
    case 50000: return " (Zstandard)";
    case 50001: return " (WebP)";
    default: return "";
  }
}

const char* photometric_name(uint32_t p) {
  switch (p) {
    case 4: return " (transparency mask)";
    case 5: return " (separated, CMYK)";
    case 6: return " (YCbCr)";
    case 8: return " (CIE L*a*b*)";
    default: return "";
  }
}

const char* sample_format_name(uint32_t f) {
  switch (f) {
    case 2: return " (signed integer)";
    case 4: return " (undefined)";
    case 5: return " (complex integer)";
    case 6: return " (complex floating point)";
    default: return "";
  }
}

// The directory: sizes, layout, compression and colour of the image.
int parse_directory(TiffDirectory& t) {
  const uint8_t* head = t.in.take(8);
  if (!head || head[0] != head[1] || (head[0] != 'I' && head[0] != 'M')) return kImgLayout;
  t.little = head[0] == 'I';
  if (!t.in.seek(u32(t, head + 4))) return kImgLayout;
  const uint8_t* cnt = t.in.take(2);
  if (!cnt) return kImgLayout;
  const uint32_t entries = u16(t, cnt);
  for (uint32_t e = 0; e < entries; ++e) {
    const uint8_t* en = t.in.take(12);
    if (!en) break;  // a directory cut off by the end of the file ends there
    const uint32_t tag = u16(t, en), type = u16(t, en + 2);
    const uint32_t value = type == 3 ? u16(t, en + 8) : u32(t, en + 8);
    int status = kImgOk;
    TiffArray tmp;
    switch (tag) {
      case 256: t.width = value; break;
      case 257: t.height = value; break;
      case 258:
      case 339:
        status = read_array(t, en, tmp);
        if (status == kImgOk && tmp.n > 0) {
          for (uint64_t i = 1; i < tmp.n; ++i)
            if (tmp.v[i] != tmp.v[0]) {
              if (tag == 258)
                set_feature(t, 1, "samples of %u and %u bits in one pixel", tmp.v[0], tmp.v[i]);
              else
                set_feature(t, 8, "sample formats %u and %u in one pixel", tmp.v[0], tmp.v[i]);
            }
          if (tag == 258) {
            t.bps = tmp.v[0];
            if (t.bps != 1 && t.bps != 2 && t.bps != 4 && t.bps != 8 && t.bps != 16 && t.bps != 32)
              set_feature(t, 2, "%u bits per sample", t.bps);
          } else {
            t.sampleformat = tmp.v[0];
            if (t.sampleformat != 1 && t.sampleformat != 3)
              set_feature(t, 9, "sample format %u%s", t.sampleformat, sample_format_name(t.sampleformat));
          }
        }
        free_array(tmp);
        break;
      case 259:
        t.compression = value;
        if (value != 1 && value != 5 && value != 32773)
          set_feature(t, 3, "compression %u%s", value, compression_name(value));
        break;
      case 262:
        t.photometric = value;
        if (value > 3) set_feature(t, 4, "photometric interpretation %u%s", value, photometric_name(value));
        break;
      case 277: t.spp = value; break;
      case 278: t.rows_per_strip = value; break;
      case 284:
        t.planar = value;
        if (value == 2) set_feature(t, 6, "planar configuration 2 (separate planes)");
        break;
      case 317: t.predictor = value; break;
      case 273: status = read_array(t, en, t.strip_offsets); break;
      case 279: status = read_array(t, en, t.strip_counts); break;
      case 320:
        status = read_array(t, en, tmp);
        if (status == kImgOk) {
          const uint64_t n = tmp.n / 3;
          t.nmap = static_cast<int>(std::min<uint64_t>(n, 256));
          for (int c = 0; c < 3; ++c)
            for (int i = 0; i < t.nmap; ++i) t.map[c][i] = static_cast<uint8_t>(tmp.v[c * n + i] >> 8);
        }
        free_array(tmp);
        break;
      case 322: t.tilew = value; break;
      case 323: t.tilel = value; break;
      case 324:
        status = read_array(t, en, t.tile_offsets);
        t.tiled = true;
        break;
      case 325: status = read_array(t, en, t.tile_counts); break;
      default: break;
    }
    if (status != kImgOk) return status;
  }
  // Features that take more than one tag.
  if (t.spp != 1 && t.spp != 3 && t.spp != 5) set_feature(t, 5, "%u samples per pixel", t.spp);
  if (t.spp == 5 && t.compression != 1) set_feature(t, 5, "5 samples per pixel with compression %u", t.compression);
  if (t.predictor == 2 && t.bps != 8) set_feature(t, 7, "predictor 2 with %u bits per sample", t.bps);
  if (t.predictor != 1 && t.predictor != 2)
    set_feature(t, 7, "predictor %u%s", t.predictor, t.predictor == 3 ? " (floating point)" : "");
  if (t.photometric == UINT32_MAX) t.photometric = t.spp == 3 ? 2 : 1;
  if (t.photometric == 3 && t.bps > 8) set_feature(t, 10, "palette of %u bits per pixel", t.bps);
  // Colour models whose samples do not match: RGB needs 3 samples, grey
  // and palette 1 (grey also takes the first of 5).
  if ((t.photometric == 2) != (t.spp == 3) || (t.photometric == 3 && t.spp != 1))
    set_feature(t, 5, "%u samples per pixel with photometric interpretation %u", t.spp, t.photometric);
  if (t.bps == 32 && t.spp > 1) set_feature(t, 2, "32 bits per sample in %u samples", t.spp);
  if (t.sampleformat == 3 && t.bps != 32) set_feature(t, 9, "floating point samples of %u bits", t.bps);
  if (t.feature) {
    qqimnf(t.feature_text);
    return kImgTiffFeature;
  }
  if (t.width < 1 || t.height < 1) return kImgLayout;
  t.bpp = static_cast<int64_t>(t.bps) * t.spp;
  // The picture, and the block that is decompressed at a time, may not be
  // larger than the file's data can expand to; checked before anything is
  // allocated for them.
  const uint64_t ratio = t.compression == 5 ? kRatioLzw : t.compression == 32773 ? kRatioPackBits : kRatioStored;
  const int bits = static_cast<int>(t.bpp);
  if (const int claim = qqimck(t.width, t.height, bits, t.in.size, ratio); claim != kImgOk) return claim;
  if (t.tiled) {
    if (t.tilew < 1 || t.tilel < 1) return kImgLayout;
    if (const int claim = qqimck(t.tilew, t.tilel, bits, t.in.size, ratio); claim != kImgOk) return claim;
    t.rowbytes = (t.tilew * t.bpp + 7) / 8;
    if (t.tile_counts.n < t.tile_offsets.n && t.compression != 1) return kImgLayout;
    return kImgOk;
  }
  if (t.strip_offsets.n == 0) return kImgLayout;
  t.rowbytes = (t.width * t.bpp + 7) / 8;
  if (t.rows_per_strip < 1 || t.rows_per_strip > t.height) t.rows_per_strip = t.height;
  if (t.strip_counts.n == 0 && t.strip_offsets.n == 1 && t.compression == 1) {
    t.strip_counts.v = static_cast<uint32_t*>(qqcall(1, sizeof(uint32_t)));
    if (!t.strip_counts.v) return kImgMemory;
    t.strip_counts.n = 1;
    t.strip_counts.v[0] = static_cast<uint32_t>(std::min<int64_t>((t.width * t.height * t.bpp + 7) / 8, UINT32_MAX));
  }
  if (t.strip_counts.n < t.strip_offsets.n) return kImgLayout;
  return kImgOk;
}

// ---- Decompressors ------------------------------------------------------------

// LZW codes, most significant bit first, 9 to 12 bits wide, into dst (cap
// bytes); *written: the bytes stored. Output beyond the buffer, a full
// table or a code that no entry explains set -12.
int lzw(const uint8_t* src, size_t n, uint8_t* dst, size_t cap, size_t* written) {
  static constexpr int kCodes = 4096;
  struct Table {
    uint16_t prefix[kCodes];
    uint8_t suffix[kCodes], first[kCodes];
    uint16_t length[kCodes];
  };
  static thread_local Table tab;
  for (int i = 0; i < 256; ++i) {
    tab.suffix[i] = tab.first[i] = static_cast<uint8_t>(i);
    tab.length[i] = 1;
  }
  int status = kImgOk;
  size_t out = 0;
  // Writes the string of a code at the output position; the excess is
  // dropped and reported.
  auto emit = [&](int code) {
    const size_t len = tab.length[code];
    if (len > cap - out) status = kImgTiffOverrun;
    size_t at = out + len;
    for (int c = code;; c = tab.prefix[c]) {
      --at;
      if (at < cap) dst[at] = tab.suffix[c];
      if (c < 256) break;
    }
    out = std::min(out + len, cap);
  };
  uint64_t bitpos = 0;
  const uint64_t bits = static_cast<uint64_t>(n) * 8;
  int width = 9, next = 258, old = -1;
  while (bitpos + width <= bits) {
    int code = 0;
    for (int k = 0; k < width; ++k, ++bitpos) code = (code << 1) | ((src[bitpos >> 3] >> (7 - (bitpos & 7))) & 1);
    if (code == 257) break;
    if (code == 256) {
      width = 9;
      next = 258;
      old = -1;
      continue;
    }
    if (old < 0) {
      // The first code after a clear is a single byte.
      if (code > 255) {
        status = kImgTiffOverrun;
        break;
      }
      emit(code);
      old = code;
      continue;
    }
    if (code > next) {
      status = kImgTiffOverrun;
      break;
    }
    // The new entry: the previous string and the first byte of this one
    // (of the previous one when the code is the entry being made).
    if (next < kCodes) {
      tab.prefix[next] = static_cast<uint16_t>(old);
      tab.suffix[next] = code < next ? tab.first[code] : tab.first[old];
      tab.first[next] = tab.first[old];
      tab.length[next] = static_cast<uint16_t>(tab.length[old] + 1);
      ++next;
    } else {
      status = kImgTiffOverrun;
    }
    emit(code);
    old = code;
    // One entry early, as TIFF writers switch.
    if (next == 511 || next == 1023 || next == 2047) ++width;
  }
  *written = out;
  return status;
}

// PackBits: literal runs of n + 1 bytes and repeats of 1 - n bytes.
int packbits(const uint8_t* src, size_t n, uint8_t* dst, size_t cap, size_t* written) {
  size_t i = 0, out = 0;
  int status = kImgOk;
  while (i < n && out < cap) {
    const int c = static_cast<int8_t>(src[i++]);
    if (c >= 0) {
      const size_t len = static_cast<size_t>(c) + 1;
      if (len > n - i || len > cap - out) {
        status = kImgTiffOverrun;
        break;
      }
      std::memcpy(dst + out, src + i, len);
      i += len;
      out += len;
    } else if (c != -128) {
      const size_t len = static_cast<size_t>(1 - c);
      if (i >= n || len > cap - out) {
        status = kImgTiffOverrun;
        break;
      }
      std::memset(dst + out, src[i++], len);
      out += len;
    }
  }
  *written = out;
  return status;
}

// ---- Rows ---------------------------------------------------------------------------

// Sample s of pixel i of a row: bits from the most significant first below
// 8 bits; at 16 and 32 bits the value in the file's byte order.
uint32_t sample(const TiffDirectory& t, const uint8_t* row, int64_t i, int s) {
  const int64_t bit = (i * t.spp + s) * t.bps;
  const uint8_t* p = row + (bit >> 3);
  switch (t.bps) {
    case 8: return *p;
    case 16: return u16(t, p);
    case 32: return u32(t, p);
    default: return (*p >> (8 - t.bps - (bit & 7))) & ((1u << t.bps) - 1);
  }
}

// A sample as 8 bits: scaled from the low depths, the most significant
// byte of 16 and 32 bits.
uint8_t grey8(const TiffDirectory& t, uint32_t v) {
  switch (t.bps) {
    case 1: return v ? 255 : 0;
    case 2: return static_cast<uint8_t>(v * 85);
    case 4: return static_cast<uint8_t>(v * 17);
    case 8: return static_cast<uint8_t>(v);
    case 16: return static_cast<uint8_t>(v >> 8);
    default: return static_cast<uint8_t>(v >> 24);
  }
}

float as_float(uint32_t v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Converts n pixels of a row to R, G, B in t.rgb.
void convert_row(TiffDirectory& t, const uint8_t* row, int64_t n) {
  uint8_t* d = t.rgb;
  if (t.photometric == 2 && t.bps == 8) {  // the common case: bytes as stored
    std::memcpy(d, row, 3 * static_cast<size_t>(n));
    return;
  }
  for (int64_t i = 0; i < n; ++i, d += 3) {
    if (t.photometric == 2) {
      for (int s = 0; s < 3; ++s) d[s] = grey8(t, sample(t, row, i, s));
    } else if (t.photometric == 3) {
      const uint32_t index = sample(t, row, i, 0);
      uint32_t k = index;
      if (index >= static_cast<uint32_t>(t.nmap)) {
        t.bad_index = true;
        k = 0;  // entry 0, black when there is no map
      }
      for (int c = 0; c < 3; ++c) d[c] = t.map[c][k];
    } else {
      uint8_t g;
      if (t.sampleformat == 3) {
        const float f = as_float(sample(t, row, i, 0));
        const double range = static_cast<double>(t.fmax) - t.fmin;
        g = std::isfinite(f) && range > 0
                ? saturate_int<uint8_t>((f - t.fmin) * 255.0 / range + 0.5)
                : 0;
      } else {
        g = grey8(t, sample(t, row, i, 0));
      }
      if (t.photometric == 0) g = static_cast<uint8_t>(255 - g);
      d[0] = d[1] = d[2] = g;
    }
  }
}

// A picture of one sample of at most 8 bits kept as indices: the colour of
// every sample value, as convert_row gives it.
void index_palette(const TiffDirectory& t, uint8_t* pal) {
  const uint32_t values = 1u << t.bps;
  for (uint32_t v = 0; v < values; ++v) {
    uint8_t* c = pal + 3 * v;
    if (t.photometric == 3) {
      const uint32_t k = v < static_cast<uint32_t>(t.nmap) ? v : 0;
      for (int i = 0; i < 3; ++i) c[i] = t.map[i][k];
    } else {
      const uint8_t g = grey8(t, v);
      c[0] = c[1] = c[2] = t.photometric == 0 ? static_cast<uint8_t>(255 - g) : g;
    }
  }
}

// Stores n samples of a row as indices at picture position (u, y).
void index_row(TiffDirectory& t, const uint8_t* row, int64_t n, int u, int y) {
  const bool check = t.photometric == 3 && t.nmap < (1 << t.bps);
  if (u == 0 && n == t.width && !check) {
    qqixrow(t.ctx, row, y);
    return;
  }
  for (int64_t i = 0; i < n; ++i) {
    const uint32_t v = sample(t, row, i, 0);
    if (check && v >= static_cast<uint32_t>(t.nmap)) t.bad_index = true;
    t.rgb[i] = static_cast<uint8_t>(v);
  }
  qqixput(t.ctx, t.rgb, u, y, static_cast<int>(n));
}

// Horizontal differencing of 8-bit samples, undone row by row.
void unpredict(const TiffDirectory& t, uint8_t* buf, int64_t rows, int64_t pixels) {
  if (t.predictor != 2) return;
  const int64_t s = t.spp;
  for (int64_t r = 0; r < rows; ++r) {
    uint8_t* row = buf + r * t.rowbytes;
    for (int64_t i = s; i < pixels * s; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - s]);
  }
}

// The strips or tiles in order: each is read, decompressed into buf (cap
// bytes) and handed to visit(buf, index, rows), rows being the rows that
// its data fills whole; rows without data are not delivered.
template <typename Visit>
int for_each_block(TiffDirectory& t, uint8_t* buf, size_t cap, Visit visit) {
  const TiffArray& offsets = t.tiled ? t.tile_offsets : t.strip_offsets;
  const TiffArray& counts = t.tiled ? t.tile_counts : t.strip_counts;
  const int64_t across = (t.width + t.tilew - 1) / std::max<int64_t>(t.tilew, 1);
  const uint64_t blocks = t.tiled ? static_cast<uint64_t>(((t.height + t.tilel - 1) / t.tilel) * across)
                                  : static_cast<uint64_t>((t.height + t.rows_per_strip - 1) / t.rows_per_strip);
  const uint64_t n = std::min<uint64_t>(offsets.n, blocks);
  if (n < blocks) t.partial = true;
  for (uint64_t b = 0; b < n; ++b) {
    const uint64_t at = offsets.v[b];
    if (at >= t.in.size) return kImgLayout;
    // A count beyond the file takes what the file holds; an uncompressed
    // block without a count is as large as its buffer.
    const uint64_t want = b < counts.n ? counts.v[b] : cap;
    const size_t len = static_cast<size_t>(std::min<uint64_t>(want, t.in.size - at));
    const uint8_t* src = t.in.data + at;
    size_t written = 0;
    int rc = kImgOk;
    if (t.compression == 5) {
      rc = lzw(src, len, buf, cap, &written);
    } else if (t.compression == 32773) {
      rc = packbits(src, len, buf, cap, &written);
    } else {
      written = std::min(len, cap);
      std::memcpy(buf, src, written);
    }
    if (rc != kImgOk && t.status == kImgOk) t.status = rc;
    visit(buf, b, static_cast<int64_t>(written / static_cast<size_t>(t.rowbytes)));
  }
  return kImgOk;
}

int decode(TiffDirectory& t) {
  const int64_t rows = t.tiled ? t.tilel : t.rows_per_strip;
  const int64_t pixels = t.tiled ? t.tilew : t.width;
  const size_t cap = static_cast<size_t>(rows * t.rowbytes);
  // Pages of the buffer that no data reaches are never touched.
  uint8_t* buf = static_cast<uint8_t*>(qqcall(cap, 1));
  t.rgb = static_cast<uint8_t*>(qqmall(3 * static_cast<size_t>(pixels)));
  int status = buf && t.rgb ? kImgOk : kImgMemory;
  if (status == kImgOk && t.sampleformat == 3) {
    // The range of the float samples, over all strips or tiles first.
    bool any = false;
    const int before = t.status;
    status = for_each_block(t, buf, cap, [&](const uint8_t* b, uint64_t, int64_t filled) {
      for (int64_t r = 0; r < std::min(rows, filled); ++r)
        for (int64_t i = 0; i < pixels; ++i) {
          const float f = as_float(sample(t, b + r * t.rowbytes, i, 0));
          if (!std::isfinite(f)) continue;
          if (!any || f < t.fmin) t.fmin = f;
          if (!any || f > t.fmax) t.fmax = f;
          any = true;
        }
    });
    t.status = before;
  }
  if (status == kImgOk) {
    const int64_t across = (t.width + t.tilew - 1) / std::max<int64_t>(t.tilew, 1);
    status = for_each_block(t, buf, cap, [&](uint8_t* b, uint64_t index, int64_t filled) {
      filled = std::min(rows, filled);
      unpredict(t, b, filled, pixels);
      int64_t u = 0, v = static_cast<int64_t>(index) * rows;
      if (t.tiled) {
        u = static_cast<int64_t>(index % across) * t.tilew;
        v = static_cast<int64_t>(index / across) * t.tilel;
      }
      const int64_t n = std::min(pixels, t.width - u);
      if (filled < std::min(rows, t.height - v)) t.partial = true;
      for (int64_t r = 0; r < filled && v + r < t.height; ++r) {
        if (t.indexed) {
          index_row(t, b + r * t.rowbytes, n, static_cast<int>(u), static_cast<int>(v + r));
          continue;
        }
        convert_row(t, b + r * t.rowbytes, n);
        qqiout(t.ctx, *t.out, t.rgb, nullptr, nullptr, static_cast<int>(u), static_cast<int>(v + r),
               static_cast<int>(n));
      }
    });
  }
  qqfree(buf);
  if (status == kImgOk) status = t.status;
  if (status == kImgOk && t.bad_index) status = kImgPalette;
  if (status == kImgOk && t.partial) status = kImgPartial;
  return status;
}

}  // namespace

int qqrtim(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out) {
  if (out.memory()) qqimfr(ctx);
  TiffDirectory* t = qqnew<TiffDirectory>();
  if (!t) return kImgMemory;
  t->ctx = ctx;
  t->out = &out;
  t->in = ByteCursor{data, size};
  int status = parse_directory(*t);
  // One sample of at most 8 bits keeps its depth in memory.
  t->indexed = out.memory() && t->spp == 1 && t->bps <= 8 && t->sampleformat == 1;
  if (status == kImgOk && t->indexed) {
    uint8_t pal[256 * 3] = {};
    index_palette(*t, pal);
    status = qqimkx(ctx, static_cast<int>(t->width), static_cast<int>(t->height), static_cast<int>(t->bps), pal, out);
  } else if (status == kImgOk && out.memory()) {
    status = qqimak(ctx, static_cast<int>(t->width), static_cast<int>(t->height), false, out);
  }
  if (status == kImgOk) status = decode(*t);
  if (status < kImgOk && out.memory()) qqimfr(ctx);
  free_array(t->strip_offsets);
  free_array(t->strip_counts);
  free_array(t->tile_offsets);
  free_array(t->tile_counts);
  qqfree(t->rgb);
  delete t;
  return status;
}

int qqrt5m(PlotContext* ctx, const uint8_t* data, size_t size, uint16_t* out, int64_t cap, int option) {
  if (option < -1 || option > 5) return kImgLayout;
  TiffDirectory* t = qqnew<TiffDirectory>();
  if (!t) return kImgMemory;
  t->ctx = ctx;
  t->in = ByteCursor{data, size};
  int status = parse_directory(*t);
  // Raw samples only of uncompressed images of five 16-bit samples.
  if (status == kImgOk && (t->spp != 5 || t->compression != 1 || t->bps != 16 || t->tiled)) {
    qqimnf("raw samples of other than uncompressed strips of five 16-bit samples");
    status = kImgTiffFeature;
  }
  int64_t count = 0, g = 0;
  if (status == kImgOk) {
    uint64_t e = 0;
    for (uint64_t i = 0; i < t->strip_offsets.n; ++i) e = std::max<uint64_t>(e, t->strip_counts.v[i]);
    const uint64_t strips = t->strip_offsets.n;
    // The layout of the values follows the largest strip times the strips.
    if (e > 0 && strips > static_cast<uint64_t>(INT32_MAX) / e) {
      status = kImgMemory;
    } else {
      g = static_cast<int64_t>(strips * e);
      count = option == -1 ? (g * 3 / 10 + 1) / 2 : option == 0 ? g / 2 : g / 10;
    }
  }
  if (status == kImgOk && cap > 0 && cap < count) status = kImgTiffOverrun;
  if (status == kImgOk && cap > 0) {
    const int64_t pixels = g / 10;
    std::fill(out, out + count, static_cast<uint16_t>(0));
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    int64_t p = 0;
    for (uint64_t i = 0; i < t->strip_offsets.n && status == kImgOk; ++i) {
      const uint64_t at = t->strip_offsets.v[i], n = t->strip_counts.v[i];
      if (at > size || n > size - at) {
        status = kImgLayout;
        break;
      }
      // The samples in the file's byte order, a pixel of five at a time.
      for (uint64_t b = 0; b + 10 <= n && p < pixels; b += 10, ++p) {
        uint16_t v[5];
        for (int k = 0; k < 5; ++k) v[k] = static_cast<uint16_t>(u16(*t, data + at + b + 2 * k));
        if (option >= 1) {
          out[p] = v[option - 1];
        } else if (option == 0) {
          for (int k = 0; k < 5; ++k) out[k * pixels + p] = v[k];
        } else {
          // The high bytes of samples 3, 2 and 1, two bytes to an element
          // as they lie in memory.
          bytes[3 * p] = static_cast<uint8_t>(v[2] >> 8);
          bytes[3 * p + 1] = static_cast<uint8_t>(v[1] >> 8);
          bytes[3 * p + 2] = static_cast<uint8_t>(v[0] >> 8);
        }
      }
    }
  }
  free_array(t->strip_offsets);
  free_array(t->strip_counts);
  free_array(t->tile_offsets);
  free_array(t->tile_counts);
  delete t;
  return status == kImgOk ? static_cast<int>(count) : status;
}

int qqrtf5(PlotContext* ctx, const char* name, uint16_t* out, int cap, int option) {
  uint8_t* data = nullptr;
  size_t size = 0;
  int status = qqrfil(name, &data, &size);
  if (status == 0) status = qqrt5m(ctx, data, size, out, cap, option);
  qqfree(data);
  return status;
}

}  // namespace talvek
