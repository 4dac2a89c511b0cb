// Fuzz target of the TrueType reader: any bytes are loaded as a font file
// from memory; the character map is asked for a range of codes and the
// outline of every glyph that the map or the glyph count names is counted
// and flattened.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/font_files.h"

using namespace talvek;

namespace {

void outline(const TrueTypeFont* font, int glyph) {
  int n = 0, nc = 0;
  if (qqttol(font, glyph, 5, 0.5f, nullptr, nullptr, 0, &n, nullptr, 0, &nc) != 0 || n == 0) return;
  std::vector<double> x(n), y(n);
  std::vector<int> lengths(nc > 0 ? nc : 1);
  qqttol(font, glyph, 5, 0.5f, x.data(), y.data(), n, &n, lengths.data(), nc, &nc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TrueTypeFont* font = nullptr;
  if (qqttpm(data, size, &font) != 0) return 0;
  for (int code = 0; code < 0x300; ++code) {
    const int glyph = qqttgi(font, code);
    if (glyph < font->nglyph && code < 0x80) outline(font, glyph);
  }
  qqttgi(font, 0xFFFF);
  for (int glyph = 0; glyph < font->nglyph && glyph < 64; ++glyph) outline(font, glyph);
  outline(font, font->nglyph);
  qqttff(font);
  return 0;
}
