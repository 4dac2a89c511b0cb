/*
 * Reports the display's metrics and turns icon files into R, G, B, A pictures. A file is read into
 * memory and passes the six-byte head test; then each directory entry whose data lies inside the
 * file goes to the PNG decoder and, if that refuses it, to the bitmap decoder. The picture with
 * the most pixels wins. The decoders check lengths and sizes before they touch pixels and share no
 * state, so an entry that fails is skipped and the next one tried.
 */
#include "platform/display.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/infile.h"
#include "platform/window_system.h"

namespace talvek {

void qqdspi(DisplayInfo* info) {
  const ScreenMetrics m = qqxmtg();
  info->width = m.width;
  info->height = m.height;
  info->depth = m.depth;
  info->framew = m.framew;
  info->frameh = m.frameh;
  info->caption = m.caption;
}

int qqicon(const char* name) {
  if (!name || !*name) return 1;
  std::FILE* fp = qqfopr(name, "rb");
  if (!fp) return 1;
  // Six bytes are enough for the test; a shorter file fails it through the count passed on.
  unsigned char head[6] = {};
  const size_t got = std::fread(head, 1, sizeof head, fp);
  std::fclose(fp);
  return qqicoh(head, got);
}

int qqicoh(const unsigned char* head, size_t n) {
  if (!head || n < 6) return 1;
  // The words are little-endian: bytes 0 0 1 0 2 0 give reserved 0, type 1 and count 2, which is
  // accepted.
  const int reserved = head[0] | head[1] << 8, type = head[2] | head[3] << 8, count = head[4] | head[5] << 8;
  return reserved == 0 && type == 1 && count >= 1 ? 0 : 1;
}

}  // namespace talvek

namespace talvek {

namespace {

// The top byte is widened to unsigned before its shift, as a byte promoted to int could shift into
// the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// A device independent bitmap of an icon: the colour rows, then the 1-bit
// mask of transparent pixels, both from the bottom, rows padded to 4 bytes.
bool decode_dib(const uint8_t* d, size_t n, std::vector<uint8_t>* out, int* w, int* h) {
  if (n < 40) return false;
  const uint32_t head = le32(d);
  const int32_t width = static_cast<int32_t>(le32(d + 4)), height2 = static_cast<int32_t>(le32(d + 8));
  const int bits = d[14] | d[15] << 8;
  const uint32_t compression = le32(d + 16);
  uint32_t colours = le32(d + 32);
  if (head < 40 || head > n || compression != 0 || width <= 0 || width > 1024 || height2 <= 0 || height2 > 2048)
    return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  // The stored height counts the colour rows and the mask rows together: 64 stands for a picture
  // 32 high.
  const int height = height2 / 2;
  if (height <= 0) return false;
  // A count of 0 or one too large means the full table, so 4 bits give 16 entries of 4 bytes.
  if (bits <= 8 && (colours == 0 || colours > (1u << bits))) colours = 1u << bits;
  if (bits > 8) colours = 0;
  const size_t table = head, pixels = table + 4 * static_cast<size_t>(colours);
  // Rows are rounded up to whole 32-bit words: 17 pixels of 24 bits are 408 bits, so 52 bytes, and
  // their mask row takes 4.
  const size_t row = (static_cast<size_t>(width) * bits + 31) / 32 * 4, mrow = (static_cast<size_t>(width) + 31) / 32 * 4;
  const size_t mask = pixels + row * height;
  if (mask > n) return false;
  // Colour rows must fit in the data, but a missing or cut mask is tolerated and the alpha then
  // stays as decoded.
  const bool has_mask = mask + mrow * height <= n;
  out->assign(static_cast<size_t>(width) * height * 4, 0);
  bool any_alpha = false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = d + pixels + row * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      uint8_t* px = &(*out)[(static_cast<size_t>(y) * width + x) * 4];
      if (bits == 32 || bits == 24) {
        const uint8_t* p = src + x * (bits / 8);
        px[0] = p[2];
        px[1] = p[1];
        px[2] = p[0];
        px[3] = bits == 32 ? p[3] : 255;
        any_alpha = any_alpha || (bits == 32 && p[3]);
      } else {
        // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0 within the same byte.
        const int shift = 8 - bits - (x * bits) % 8;
        const int k = (src[x * bits / 8] >> shift) & ((1 << bits) - 1);
        const uint8_t* c = d + table + 4 * k;
        px[0] = c[2];
        px[1] = c[1];
        px[2] = c[0];
        px[3] = 255;
      }
    }
  }
  // A 32-bit image without alpha, and every other depth, take the mask.
  if (has_mask && !(bits == 32 && any_alpha))
    for (int y = 0; y < height; ++y) {
      const uint8_t* m = d + mask + mrow * (height - 1 - y);
      for (int x = 0; x < width; ++x)
        (*out)[(static_cast<size_t>(y) * width + x) * 4 + 3] = (m[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
    }
  *w = width;
  *h = height;
  return true;
}

// Picks whichever neighbour is nearest to a + b - c, ties going to a, then b: 50, 60 and 55
// predict 55, so c is returned.
int paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG image of an icon: 8-bit R, G, B or R, G, B, A, not interlaced.
bool decode_png(const uint8_t* d, size_t n, std::vector<uint8_t>* out, int* w, int* h) {
  if (n < 33 || std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  size_t at = 8;
  int width = 0, height = 0, type = -1;
  std::string z;
  while (at + 12 <= n) {
    const uint32_t len = be32(d + at);
    // The loop condition keeps n - at - 12 from wrapping below zero.
    if (len > n - at - 12) return false;
    const uint8_t* body = d + at + 8;
    if (std::memcmp(d + at + 4, "IHDR", 4) == 0 && len >= 13) {
      width = static_cast<int>(be32(body));
      height = static_cast<int>(be32(body + 4));
      if (body[8] != 8 || body[12] != 0) return false;
      type = body[9];
    } else if (std::memcmp(d + at + 4, "IDAT", 4) == 0) {
      // The compressed stream may be split over several chunks, so the pieces are joined before
      // inflating.
      z.append(reinterpret_cast<const char*>(body), len);
    } else if (std::memcmp(d + at + 4, "IEND", 4) == 0) {
      break;
    }
    at += 12 + len;
  }
  if ((type != 2 && type != 6) || width <= 0 || height <= 0 || width > 1024 || height > 1024) return false;
  const int bpp = type == 6 ? 4 : 3;
  const size_t row = static_cast<size_t>(width) * bpp;
  // One extra byte per row holds the filter number; the inflated data must fill this size exactly.
  std::vector<uint8_t> raw((row + 1) * height);
  uLongf got = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &got, reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size())) != Z_OK ||
      got != raw.size())
    return false;
  std::vector<uint8_t> prev(row, 0), cur(row);
  // Filling with 255 leaves three-sample pictures opaque, since their copy below never writes the
  // fourth byte.
  out->assign(static_cast<size_t>(width) * height * 4, 255);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = &raw[(row + 1) * y];
    const int filter = src[0];
    for (size_t i = 0; i < row; ++i) {
      // Left, above and upper-left bytes of the same sample, already unfiltered; outside the
      // picture they count as 0.
      const int a = i >= static_cast<size_t>(bpp) ? cur[i - bpp] : 0, b = prev[i],
                c = i >= static_cast<size_t>(bpp) ? prev[i - bpp] : 0;
      int v = src[1 + i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += paeth(a, b, c); break;
        default: return false;
      }
      // Sums wrap modulo 256: 200 + 100 is stored as 44.
      cur[i] = static_cast<uint8_t>(v);
    }
    for (int x = 0; x < width; ++x)
      std::memcpy(&(*out)[(static_cast<size_t>(y) * width + x) * 4], &cur[static_cast<size_t>(x) * bpp], bpp);
    prev.swap(cur);
  }
  *w = width;
  *h = height;
  return true;
}

}  // namespace

// The outputs are written only when a picture decodes, so they keep their values on false.
bool qqicdc(const uint8_t* data, size_t n, std::vector<uint8_t>* rgba, int* w, int* h) {
  if (!data || qqicoh(data, n) != 0) return false;
  const int count = data[4] | data[5] << 8;
  bool found = false;
  for (int k = 0; k < count && 6 + 16 * static_cast<size_t>(k + 1) <= n; ++k) {
    const uint8_t* e = data + 6 + 16 * k;
    const uint32_t size = le32(e + 8), offset = le32(e + 12);
    // Testing the offset first keeps the subtraction from wrapping.
    if (offset >= n || size > n - offset) continue;
    std::vector<uint8_t> pic;
    int pw = 0, ph = 0;
    if (!decode_png(data + offset, size, &pic, &pw, &ph) && !decode_dib(data + offset, size, &pic, &pw, &ph)) continue;
    // Equal areas keep the earlier entry; the caller's sizes are not read before a first picture
    // is found.
    if (found && pw * ph <= *w * *h) continue;
    rgba->swap(pic);
    *w = pw;
    *h = ph;
    found = true;
  }
  return found;
}

bool qqicrd(const char* name, std::vector<uint8_t>* rgba, int* w, int* h) {
  if (!name || !*name) return false;
  std::FILE* fp = qqfopr(name, "rb");
  if (!fp) return false;
  // Reading stops once 8 MiB are held; entries pointing beyond that are skipped by the decoder.
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0 && data.size() < (8u << 20)) data.insert(data.end(), buf, buf + got);
  std::fclose(fp);
  return qqicdc(data.data(), data.size(), rgba, w, h);
}

}  // namespace talvek
