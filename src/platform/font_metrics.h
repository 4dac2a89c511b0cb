// The metrics of the standard PostScript fonts: the character widths of
// their width classes, which the text layout of device fonts and the
// drawing context's fonts without an installed font measure with.
#pragma once
#include <cstdint>

namespace talvek {

constexpr int kPsClasses = 25;  // width classes (class 0, Courier, is not a table)
constexpr int kPsGlyphs = 102;  // widths of a class: codes 32..126 and 127..133
constexpr int kFixedWidth = 84;  // every character of the Courier fonts (class 0)

// Widths of the classes 1..25 (index class - 1), generated from the font
// metric files by tools/make_psfonts.py (psfont_widths.cpp).
extern const uint8_t kPsWidths[kPsClasses][kPsGlyphs];

// The 256 widths of width class `wclass` (0: every character 84) in the
// order of nchwid: the letters with accents take the widths of their base
// letters, the copyright sign is at index 155.
void qqpswt(int wclass, uint16_t* w);

}  // namespace talvek
