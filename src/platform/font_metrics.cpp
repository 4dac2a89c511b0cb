// The widths of the width classes of the standard PostScript fonts.
#include "platform/font_metrics.h"

namespace talvek {

namespace {

// Base letters of the national characters 134..186, whose widths they take.
constexpr char kBaseLetters[] = "AOAaoaNnCcEIeiAEIOUaeiouAEIOUaeiouAEIOUaeiouAaOoYyy!?";

}  // namespace

void qqpswt(int wclass, uint16_t* w) {
  for (int i = 0; i < 256; ++i) w[i] = 0;
  if (wclass <= 0 || wclass > kPsClasses) {
    for (int i = 0; i < 156; ++i) w[i] = kFixedWidth;
    return;
  }
  const uint8_t* table = kPsWidths[wclass - 1];
  for (int i = 0; i < kPsGlyphs; ++i) w[i] = table[i];
  for (int i = 0; kBaseLetters[i]; ++i) w[kPsGlyphs + i] = w[kBaseLetters[i] - 32];
  auto width = [w](char ch) { return static_cast<int>(w[ch - 32]); };
  w[136 - 32] = static_cast<uint16_t>(width('A') / 2 + width('E'));      // AE
  w[139 - 32] = static_cast<uint16_t>(2 * width('a') / 3 + width('e'));  // ae
  w[155] = static_cast<uint16_t>(5 * width('C') / 4);                    // copyright sign
}

}  // namespace talvek
