// The installed fonts that a drawing context measures and draws text with,
// in place of the fonts of a windowing platform: fontconfig chooses the
// installed family closest to a logical font's face, weight and slant, and
// FreeType measures and renders its characters.
#pragma once
#include <string>

#include "platform/gdi.h"

namespace talvek {

// The file (and face index) of the installed font that a logical font is
// drawn with; empty when no installed font can be found.
std::string qqffil(const GdiFont& font, int* index = nullptr);
// Ascent, descent and leading of the logical font in pixels; false when no
// installed font can be found.
bool qqfmet(const GdiFont& font, GdiMetrics* metrics);
// The advance of one character (a UTF-16 code unit) in whole pixels, as a
// screen context measures a one-character string; false without a font.
bool qqfadv(const GdiFont& font, int code, int* width);
// Renders one character with the upper left corner of its cell at (x, y),
// turned by the font's escapement: `put` receives each pixel that the
// glyph covers with its coverage 1..255. False without a font.
bool qqfdrw(const GdiFont& font, int code, int x, int y, void (*put)(void* user, int x, int y, int coverage),
            void* user);

}  // namespace talvek
