// The 80-byte head of IMAG raster files and the pixel conversions that the
// picture writer, its reader and the window dumps share.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "pixels/imag_header.h"

namespace talvek {

namespace {
const char kImagMagic[] = "!Bitmap TALVEK ";  // 15 characters
const char* const kImagTags[] = {"GL   ", "WIN  ", "VIRT ", "X11  ", "OSX  "};
}  // namespace

int qqimgf(const int values[9], int tag, char head[81]) {
  if (tag < 0 || tag > 4) tag = 2;
  int n = std::snprintf(head, 81, "%s%s", kImagMagic, kImagTags[tag]);
  for (int i = 0; i < 9; ++i) {
    // Each value right-aligned in five columns; one blank between fields.
    // A value that needs more than five characters is clamped so the head
    // keeps its 80 bytes.
    int v = values[i];
    if (v > 99999) v = 99999;
    if (v < -9999) v = -9999;
    n += std::snprintf(head + n, 81 - n, i ? " %5d" : "%5d", v);
  }
  std::memset(head + n, ' ', 80 - n);
  head[80] = '\0';
  return 80;
}

int qqimgh(FILE* fp, const int values[9], int tag) {
  char head[81];
  qqimgf(values, tag, head);
  return std::fwrite(head, 1, 80, fp) == 80 ? 0 : 1;
}

int qqimgp(const char* head80, int values[9]) {
  if (std::memcmp(head80, kImagMagic, 14) != 0) return 1;
  // The values are the words from the 21st character on; the copy ends the
  // text so the word reader never goes past the 80 bytes.
  char text[61];
  std::memcpy(text, head80 + 20, 60);
  text[60] = '\0';
  for (int i = 0; i < 9; ++i) values[i] = qqwrdi(text, i + 1);
  return 0;
}

int qqimgr(FILE* fp, int values[9]) {
  char head[80];
  if (std::fread(head, 1, 80, fp) != 80) return 1;
  return qqimgp(head, values);
}

void qqrgbc(const uint8_t* source, uint8_t* dest, int64_t n, int format) {
  if (format == 4 || format == 7) {
    for (int64_t i = 0; i < n; ++i) {
      dest[3 * i] = source[4 * i + 2];
      dest[3 * i + 1] = source[4 * i + 1];
      dest[3 * i + 2] = source[4 * i];
    }
  } else if (format == 5 || format == 6) {
    for (int64_t i = 0; i < n; ++i) {
      dest[3 * i] = source[4 * i];
      dest[3 * i + 1] = source[4 * i + 1];
      dest[3 * i + 2] = source[4 * i + 2];
    }
  }
}

void qqswrb(uint8_t* pixels, int64_t n, int format) {
  if (format != 4 && format != 7) return;
  for (int64_t i = 0; i < n; ++i) {
    uint8_t t = pixels[4 * i];
    pixels[4 * i] = pixels[4 * i + 2];
    pixels[4 * i + 2] = t;
  }
}

}  // namespace talvek
