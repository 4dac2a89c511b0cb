// PNG pictures: the chunks, the zlib stream of the image data, the row
// filters, Adam7 interlacing, every colour type and bit depth to 8-bit RGB,
// and the transparency as an alpha layer or blended onto the background.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "raster/decoded_image.h"
#include "raster/image_bytes.h"

namespace talvek {

namespace {

struct PngHeader {
  int width, height, depth, type, interlace;
  bool has_alpha;             // colour types 4 and 6
  bool keep_alpha;            // an alpha layer is delivered
  const uint8_t* palette;     // 3 bytes per entry
  int npal;
  const uint8_t* trns;
  int ntrns;
  bool has_bkgd;
  uint8_t bkgd[3];
  bool bad_index;  // a palette index beyond the palette was seen
};

bool valid_type_depth(int type, int depth) {
  switch (type) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

int channels(int type) {
  static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  return kChannels[type];
}

// Bytes of a filtered row of n pixels, without the filter byte.
int64_t row_bytes(const PngHeader& h, int64_t n) { return (n * h.depth * channels(h.type) + 7) / 8; }
// Bytes per pixel for the filters (at least 1).
int filter_bpp(const PngHeader& h) { return std::max(1, h.depth * channels(h.type) / 8); }

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes the filter of a row (n bytes after its filter byte) against the
// previous row of the same pass (zeros at its start).
void unfilter(uint8_t* row, const uint8_t* prev, int64_t n, int bpp, int type) {
  switch (type) {
    case 1:
      for (int64_t i = bpp; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      break;
    case 2:
      for (int64_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
      break;
    case 3:
      for (int64_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + (((i >= bpp ? row[i - bpp] : 0) + prev[i]) >> 1));
      break;
    case 4:
      for (int64_t i = 0; i < n; ++i)
        row[i] = static_cast<uint8_t>(row[i] + (i >= bpp ? paeth(row[i - bpp], prev[i], prev[i - bpp]) : prev[i]));
      break;
    default: break;
  }
}

// Converts n pixels of an unfiltered row to R, G, B and alpha.
void convert(PngHeader& h, const uint8_t* src, int64_t n, uint8_t* rgb, uint8_t* alpha) {
  const int d = h.depth;
  if (h.type == 2 && d == 8 && h.ntrns == 0) {  // the common case: bytes as stored, opaque
    std::memcpy(rgb, src, 3 * static_cast<size_t>(n));
    return;
  }
  for (int64_t i = 0; i < n; ++i, rgb += 3) {
    int a = 255;
    switch (h.type) {
      case 0: {
        int v;
        bool key;
        if (d == 16) {
          v = src[2 * i];
          key = h.ntrns >= 2 && src[2 * i] == h.trns[0] && src[2 * i + 1] == h.trns[1];
        } else {
          const int per = 8 / d, shift = 8 - d * static_cast<int>(i % per + 1);
          const int s = (src[i / per] >> shift) & ((1 << d) - 1);
          v = s * (255 / ((1 << d) - 1));
          key = h.ntrns >= 2 && s == h.trns[1];
        }
        rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(v);
        if (key) a = 0;
        break;
      }
      case 2: {
        if (d == 16) {
          const uint8_t* p = src + 6 * i;
          rgb[0] = p[0];
          rgb[1] = p[2];
          rgb[2] = p[4];
          if (h.ntrns >= 6 && std::memcmp(p, h.trns, 6) == 0) a = 0;
        } else {
          const uint8_t* p = src + 3 * i;
          std::memcpy(rgb, p, 3);
          if (h.ntrns >= 6 && p[0] == h.trns[1] && p[1] == h.trns[3] && p[2] == h.trns[5]) a = 0;
        }
        break;
      }
      case 3: {
        const int per = 8 / d, shift = 8 - d * static_cast<int>(i % per + 1);
        const int index = (src[i / per] >> shift) & ((1 << d) - 1);
        if (index < h.npal) {
          std::memcpy(rgb, h.palette + 3 * index, 3);
        } else {
          rgb[0] = rgb[1] = rgb[2] = 0;
          h.bad_index = true;
        }
        if (index < h.ntrns) a = h.trns[index];
        break;
      }
      case 4: {
        const int step = d / 8;
        rgb[0] = rgb[1] = rgb[2] = src[2 * step * i];
        a = src[2 * step * i + step];
        break;
      }
      default: {
        const int step = d / 8;
        const uint8_t* p = src + 4 * step * i;
        rgb[0] = p[0];
        rgb[1] = p[step];
        rgb[2] = p[2 * step];
        a = p[3 * step];
        break;
      }
    }
    if (h.has_bkgd) {
      for (int k = 0; k < 3; ++k) rgb[k] = qqimix(h.bkgd[k], rgb[k], a);
    } else if (alpha) {
      alpha[i] = static_cast<uint8_t>(a);
    }
  }
}

// The palette of a grey or palette picture kept as indices: the colours
// that convert() gives, the background blended in where the picture has
// one (no alpha layer is kept then).
void index_palette(const PngHeader& h, uint8_t* pal) {
  if (h.type == 3) {
    // An index beyond the palette is black (and reported), blended as any.
    for (int i = 0; i < std::max(h.npal, h.ntrns); ++i) {
      const int a = i < h.ntrns ? h.trns[i] : 255;
      for (int k = 0; k < 3; ++k) {
        const uint8_t c = i < h.npal ? h.palette[3 * i + k] : 0;
        pal[3 * i + k] = h.has_bkgd ? qqimix(h.bkgd[k], c, a) : c;
      }
    }
    return;
  }
  const int top = (1 << h.depth) - 1;
  for (int s = 0; s <= top; ++s) {
    const bool key = h.has_bkgd && h.ntrns >= 2 && s == h.trns[1];
    for (int k = 0; k < 3; ++k) pal[3 * s + k] = key ? h.bkgd[k] : static_cast<uint8_t>(s * (255 / top));
  }
}

// True when some index of the n pixels of a palette row lies beyond the palette.
bool index_beyond(const PngHeader& h, const uint8_t* src, int64_t n) {
  if (h.type != 3 || h.npal >= (1 << h.depth)) return false;
  const int d = h.depth, per = 8 / d;
  for (int64_t i = 0; i < n; ++i) {
    const int shift = 8 - d * static_cast<int>(i % per + 1);
    if (((src[i / per] >> shift) & ((1 << d) - 1)) >= h.npal) return true;
  }
  return false;
}

struct PngDecoder {
  PngHeader h;
  bool indexed;  // rows kept as the file's indices (grey or palette, no alpha layer)
  z_stream z;
  bool z_open;
  uint8_t *cur, *prev;  // filter byte and row data
  uint8_t *rgb, *alpha, *bg;
};

// Lets the decompressor fill n bytes. 1 when filled, 0 when the data ends
// first, -4 when the decompressor rejects the data.
int inflate_row(PngDecoder& d, uint8_t* dst, int64_t n) {
  d.z.next_out = dst;
  d.z.avail_out = static_cast<uInt>(n);
  while (d.z.avail_out > 0) {
    const int rc = inflate(&d.z, Z_NO_FLUSH);
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) return kImgInflate;
    if (rc == Z_STREAM_END || rc == Z_BUF_ERROR) break;
  }
  return d.z.avail_out == 0 ? 1 : 0;
}

// The rows of a pass of n pixels per row (all rows without interlacing),
// delivered through put(row index, rgb, alpha). Returns 0, -4, or 1 when
// the data ended before the last row.
template <typename Put>
int decode_rows(PngDecoder& d, int64_t n, int64_t rows, Put put) {
  const int64_t bytes = row_bytes(d.h, n);
  const int bpp = filter_bpp(d.h);
  std::memset(d.prev, 0, static_cast<size_t>(bytes) + 1);
  for (int64_t r = 0; r < rows; ++r) {
    const int rc = inflate_row(d, d.cur, bytes + 1);
    if (rc < 0) return rc;
    if (rc == 0) return 1;  // rows not filled are never delivered
    unfilter(d.cur + 1, d.prev + 1, bytes, bpp, d.cur[0]);
    if (d.indexed) {
      // The unfiltered row is the row of indices; colours wait for an output.
      if (index_beyond(d.h, d.cur + 1, n)) d.h.bad_index = true;
      put(r, d.cur + 1, nullptr);
    } else {
      convert(d.h, d.cur + 1, n, d.rgb, d.h.keep_alpha ? d.alpha : nullptr);
      put(r, d.rgb, d.h.keep_alpha ? d.alpha : nullptr);
    }
    std::swap(d.cur, d.prev);
  }
  return 0;
}

int decode(PlotContext* ctx, PngDecoder& d, const ImageOutput& out) {
  PngHeader& h = d.h;
  const int64_t width = h.width, height = h.height;
  if (!h.interlace) {
    return decode_rows(d, width, height, [&](int64_t r, const uint8_t* rgb, const uint8_t* a) {
      if (d.indexed)
        qqixrow(ctx, rgb, static_cast<int>(r));
      else
        qqiout(ctx, out, rgb, a, d.bg, 0, static_cast<int>(r), h.width);
    });
  }
  static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                      {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
  DecodedImage* im = ctx->ptr.pimage;
  for (const auto& p : kPass) {
    const int64_t n = (width - p[1] + p[3] - 1) / p[3], rows = (height - p[0] + p[2] - 1) / p[2];
    if (n <= 0 || rows <= 0) continue;
    const int rc = decode_rows(d, n, rows, [&](int64_t r, const uint8_t* rgb, const uint8_t* a) {
      const int64_t y = p[0] + r * p[2];
      if (d.indexed) {
        const int dd = h.depth, per = 8 / dd;
        for (int64_t k = 0; k < n; ++k) {
          const int shift = 8 - dd * static_cast<int>(k % per + 1);
          const uint8_t index = static_cast<uint8_t>((rgb[k / per] >> shift) & ((1 << dd) - 1));
          qqixput(ctx, &index, static_cast<int>(p[1] + k * p[3]), static_cast<int>(y), 1);
        }
        return;
      }
      uint8_t* drgb = im->rgb + 3 * (y * width);
      for (int64_t k = 0; k < n; ++k) {
        const int64_t x = p[1] + k * p[3];
        std::memcpy(drgb + 3 * x, rgb + 3 * k, 3);
        if (a && im->alpha) im->alpha[y * width + x] = a[k];
      }
    });
    if (rc != 0) return rc;
  }
  return 0;
}

// Reads the header and the chunks: 0, or -3 for a header that is no PNG
// picture. The image data is collected into *idat.
int read_chunks(const uint8_t* data, size_t size, PngHeader& h, uint8_t** idat, size_t* nidat) {
  ByteCursor in{data, size};
  const uint8_t* head = in.take(33);
  // Signature, then the header chunk: 13 bytes of width, height, depth,
  // colour type, compression, filter method, interlace.
  if (!head || qqbe32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) return kImgLayout;
  const uint32_t w = qqbe32(head + 16), hgt = qqbe32(head + 20);
  h.depth = head[24];
  h.type = head[25];
  h.interlace = head[28];
  if (w == 0 || hgt == 0 || !valid_type_depth(h.type, h.depth) || h.interlace > 1) return kImgLayout;
  // Sizes beyond the int range: more than any file's data can hold.
  if (w > 0x7FFFFFFFu || hgt > 0x7FFFFFFFu) return kImgClaim;
  h.width = static_cast<int>(w);
  h.height = static_cast<int>(hgt);
  h.has_alpha = h.type == 4 || h.type == 6;
  // First pass: the size of the image data, so that it is copied once.
  size_t total = 0;
  for (ByteCursor c = in; c.has(8);) {
    const uint8_t* ch = c.take(8);
    const size_t len = std::min<size_t>(qqbe32(ch), c.left());
    if (std::memcmp(ch + 4, "IEND", 4) == 0) break;
    if (std::memcmp(ch + 4, "IDAT", 4) == 0) total += len;
    c.take(len);
    c.take(4);
  }
  // A header may not claim more rows than the image data can inflate to;
  // checked before anything is allocated for the picture or its rows.
  if (const int claim = qqimck(w, hgt, h.depth * channels(h.type), total, kRatioDeflate); claim != kImgOk)
    return claim;
  *idat = static_cast<uint8_t*>(qqmall(total + 1));
  if (!*idat) return kImgMemory;
  *nidat = 0;
  const uint8_t* bkgd = nullptr;
  size_t nbkgd = 0;
  while (in.has(8)) {
    const uint8_t* ch = in.take(8);
    // A chunk cut off by the end of the file gives what it holds.
    const size_t len = std::min<size_t>(qqbe32(ch), in.left());
    const uint8_t* body = in.take(len);
    if (std::memcmp(ch + 4, "IEND", 4) == 0) break;
    if (std::memcmp(ch + 4, "IDAT", 4) == 0) {
      std::memcpy(*idat + *nidat, body, len);
      *nidat += len;
    } else if (std::memcmp(ch + 4, "PLTE", 4) == 0) {
      h.palette = body;
      h.npal = static_cast<int>(std::min<size_t>(len / 3, 256));
    } else if (std::memcmp(ch + 4, "tRNS", 4) == 0 && (h.type == 0 || h.type == 2 || h.type == 3)) {
      h.trns = body;
      h.ntrns = static_cast<int>(std::min<size_t>(len, 256));
    } else if (std::memcmp(ch + 4, "bKGD", 4) == 0) {
      bkgd = body;
      nbkgd = len;
    }
    in.take(4);  // the CRC, not tested
  }
  // The background colour; a chunk too short for the colour type is ignored.
  if (bkgd) {
    if ((h.type == 0 || h.type == 4) && nbkgd >= 2) {
      // A grey sample of the picture's depth, scaled to 8 bits.
      const int v = h.depth == 16 ? bkgd[0] : (bkgd[1] & ((1 << h.depth) - 1)) * (255 / ((1 << h.depth) - 1));
      h.bkgd[0] = h.bkgd[1] = h.bkgd[2] = static_cast<uint8_t>(v);
      h.has_bkgd = true;
    } else if (h.type == 3 && nbkgd >= 1) {
      // The palette entry it names; an index beyond the palette gives black.
      if (bkgd[0] < h.npal) std::memcpy(h.bkgd, h.palette + 3 * bkgd[0], 3);
      h.has_bkgd = true;
    } else if ((h.type == 2 || h.type == 6) && nbkgd >= 6) {
      const int o = h.depth == 16 ? 0 : 1;
      for (int k = 0; k < 3; ++k) h.bkgd[k] = bkgd[2 * k + o];
      h.has_bkgd = true;
    }
  }
  h.keep_alpha = (h.has_alpha || h.ntrns > 0) && !h.has_bkgd;
  return kImgOk;
}

}  // namespace

int qqrpnm(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out) {
  if (out.memory()) qqimfr(ctx);
  PngDecoder* d = qqnew<PngDecoder>();
  if (!d) return kImgMemory;
  uint8_t* idat = nullptr;
  size_t nidat = 0;
  int status = read_chunks(data, size, d->h, &idat, &nidat);
  const PngHeader& h = d->h;
  const bool memory = out.memory() || h.interlace;
  if (status == kImgOk) {
    // Rows of the widest pass, with their filter byte.
    const size_t bytes = static_cast<size_t>(row_bytes(h, h.width)) + 1, w = static_cast<size_t>(h.width);
    d->cur = static_cast<uint8_t*>(qqmall(bytes));
    d->prev = static_cast<uint8_t*>(qqmall(bytes));
    d->rgb = static_cast<uint8_t*>(qqmall(3 * w));
    d->alpha = static_cast<uint8_t*>(qqmall(w));
    d->bg = static_cast<uint8_t*>(qqmall(3 * w));
    if (!d->cur || !d->prev || !d->rgb || !d->alpha || !d->bg) status = kImgMemory;
  }
  if (status == kImgOk && memory) {
    // Grey and palette pictures without an alpha layer keep their depth.
    d->indexed = (h.type == 3 || (h.type == 0 && h.depth <= 8)) && !h.keep_alpha;
    if (d->indexed) {
      uint8_t pal[256 * 3] = {};
      index_palette(h, pal);
      status = qqimkx(ctx, h.width, h.height, h.depth, pal, out);
    } else {
      status = qqimak(ctx, h.width, h.height, h.keep_alpha, out);
    }
    if (status == kImgOk) ctx->ptr.pimage->bgmix = h.has_bkgd ? 1 : 0;
  }
  if (status == kImgOk) {
    d->z.next_in = idat;
    d->z.avail_in = static_cast<uInt>(std::min<size_t>(nidat, UINT32_MAX));
    d->z.zalloc = Z_NULL;
    d->z.zfree = Z_NULL;
    if (inflateInit(&d->z) != Z_OK) {
      status = kImgLayout;
    } else {
      d->z_open = true;
      const int rc = decode(ctx, *d, out);
      // No data at all for the first row is refused; data that ends later
      // leaves the rows decoded so far, and says so.
      if (rc < 0) status = rc;
      else if (rc > 0) status = d->z.total_out == 0 ? kImgInflate : kImgPartial;
    }
    if (d->z_open && inflateEnd(&d->z) != Z_OK && status == kImgOk) status = kImgInflateEnd;
    if (status >= kImgOk && d->h.bad_index) status = kImgPalette;
  }
  // An interlaced picture for the output is drawn once it is complete.
  if (!out.memory() && ctx->ptr.pimage && (status >= kImgOk || status == kImgPalette)) {
    DecodedImage* im = ctx->ptr.pimage;
    for (int y = 0; y < im->height; ++y) {
      const int64_t at = static_cast<int64_t>(y) * im->width;
      qqiout(ctx, out, qqirgp(im, y, d->rgb), im->alpha ? im->alpha + at : nullptr, d->bg, 0, y, im->width);
    }
  }
  // Device mode keeps no picture; memory mode keeps it only on success.
  if (memory && (status < kImgOk || !out.memory())) qqimfr(ctx);
  qqfree(idat);
  qqfree(d->cur);
  qqfree(d->prev);
  qqfree(d->rgb);
  qqfree(d->alpha);
  qqfree(d->bg);
  delete d;
  return status;
}

}  // namespace talvek
