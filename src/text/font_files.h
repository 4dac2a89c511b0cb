// Fonts read from files: bitmap fonts in BDF files of the data folder, drawn
// into the pixels of the raster picture, and TrueType fonts, whose glyph
// outlines are flattened into polylines and drawn and filled through the pen.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/context.h"

namespace talvek {

struct PixelDevice;

// ---- Bitmap fonts (bitmap_font.cpp) -----------------------------------------

constexpr int kBdfSlots = 12;        // font files: three families of four sizes
constexpr int kBdfLine = 512;        // characters of a file line taken
constexpr int kBdfBitmapText = 1023; // characters of a glyph's bitmap text kept
constexpr int kBdfCodes = 233;       // internal codes 32..264

// One glyph: its bitmap as the file's hexadecimal rows, each ended by a
// newline (at most kBdfBitmapText characters), and its metrics.
struct BitmapGlyph {
  char* bits;          // terminated text, null when the glyph has no bitmap
  int32_t bbx[4];      // width, height, x offset, y offset
  int32_t dwidth[2];   // advance x and y
  int32_t encoding;    // code point
};

// One font file. `index` gives for each internal code 32..264 the first
// glyph whose ENCODING is the code's code point, -1 when none has it.
struct BitmapFont {
  int32_t size[3];     // point size, x and y resolution
  int32_t fbbx[4];     // font bounding box
  int32_t nchars;      // glyphs of the array
  BitmapGlyph* glyphs;
  int32_t index[kBdfCodes];
};

// The bitmap fonts of a pixel device: one slot per file, and the current font.
struct BitmapFontSlots {
  BitmapFont* font[kBdfSlots];
  BitmapFont* current;
};

// Status of a font that was read but whose file breaks the layout of a BDF
// font (cut off, glyphs missing or unfinished, bitmap rows that do not fit
// their box): the glyphs that were read are kept.
constexpr int kBdfDamaged = 3;
constexpr int kBdfDamagedMessage = 163;
constexpr const char* kBdfDamagedText = "Bitmap font file is damaged";
// Parses the text of a BDF file of `size` bytes into a new font (*font).
// Returns 0, kBdfDamaged (the font is made), or 2 without memory (nothing
// made).
int qqbdfm(const char* data, size_t size, BitmapFont** font);
// Parses the BDF file at path into a new font that becomes the pixel
// device's current font (not yet kept in a slot). 0 ok, 1 the file cannot be
// opened or read, 2 no memory, kBdfDamaged read from a damaged file.
int qqbdfr(PixelDevice* dev, const char* path);
// Frees a font.
void qqbdff(BitmapFont* font);
// Frees every font of the pixel device's slots.
void qqbdfx(PixelDevice* dev);
// Slot 0..11 of a family (1 COMP, 2 SIMP, 3 HELV) at a pixel size.
int qqbdsl(int family, int size);
// Chooses the file of family 1..3 for the pixel size, loads it once into its
// slot, makes it current and fills the width table nchwid. 0 ok, 1 the file
// does not open, 2 no memory, kBdfDamaged loaded from a damaged file (only
// when it is read, not when a loaded slot is chosen again).
int qqbdfl(PlotContext* ctx, int family, int size);
// Selects a bitmap font family by its keyword (the work of bmpfnt after its
// level check).
void qqbdsf(PlotContext* ctx, const char* family);
// The bitmap-font part of a height change: the same family again at the new
// height.
void qqbdht(PlotContext* ctx);
// Draws the glyph of internal code `code` of the current font with its
// origin at pixel (x, y), turned by `angle` degrees.
void qqbdfd(PlotContext* ctx, int code, int x, int y, int angle);
// Sets one pixel of the raster picture in the current colour, when it lies
// inside the clip rectangle.
void qqbdfp(PixelDevice* dev, int x, int y);

// ---- TrueType fonts (truetype.cpp) -------------------------------------------

// A loaded TrueType font: the glyph offsets, the character map (Windows
// Unicode, format 4) and the glyph data. Owned by the context (pttf).
struct TrueTypeFont {
  uint32_t* loca;      // numGlyphs + 1 byte offsets into glyf
  uint16_t* endcode;   // segCount entries each
  uint16_t* startcode;
  uint16_t* iddelta;
  uint16_t* idrange;   // idRangeOffset followed by glyphIdArray, nrange entries
  uint8_t* glyf;       // the whole glyf table
  uint32_t glyflen;
  int32_t nrange;
  int16_t locfmt;      // 0 short offsets, 1 long offsets
  int16_t refh;        // yMax of the glyph of A in font units
  uint16_t nglyph;     // numGlyphs
  uint16_t cmapfmt, cmaplen;
  uint16_t segcnt;
  uint16_t upem;       // units per em (stands in for refh when A has no height)
};

// Load errors (and the errors of the outline routine).
enum : int {
  kTtOk = 0,
  kTtOpen = 1,        // the file does not open
  kTtMemory = 2,      // no memory
  kTtRead = 3,        // a read falls short, or a table or glyph lies outside the data read
  kTtNoUnicode = 4,   // no Windows Unicode character map
  kTtCmapFormat = 5,  // the character map is not of format 4
  kTtOverflow = 6,    // more points than the arrays hold
  kTtContours = 7,    // a bad number of contours
  kTtGlyphIndex = 8,  // a glyph index outside the font
  kTtMissing = 11,    // + 0..4: cmap, loca, head, maxp, glyf missing
  kTtHeadSize = 23,
  kTtMaxpSize = 24,
};

// Loads a font from the `size` bytes at data into a new record (*font).
// Returns 0 or an error above.
int qqttpm(const uint8_t* data, size_t size, TrueTypeFont** font);
// Loads the font file at path. On success the new font replaces the one in
// pttf; after a failure the font in pttf stays as it was. Returns 0 or an
// error above.
int qqttop(PlotContext* ctx, const char* path);
// Frees a font record.
void qqttff(TrueTypeFont* font);
// Frees the context's font and empties pttf.
void qqttfx(PlotContext* ctx);
// Glyph index of a character code through the character map; 0 when no
// segment holds the code.
int qqttgi(const TrueTypeFont* font, int code);
// The outline of glyph `glyph` as closed polylines, scaled by `factor`
// (single precision), x to the right and y upwards: with capacity 0 only
// the points and contours are counted; otherwise x, y (capacity entries)
// and the contour lengths (ccap entries) are filled. `steps` is the number
// of points per curve segment. Returns 0 or an error above (6 when the
// arrays are too small).
int qqttol(const TrueTypeFont* font, int glyph, int steps, float factor, double* x, double* y, int capacity,
           int* npts, int* lengths, int ccap, int* ncont);
// The outline of library code `code` at character height `height` (the
// character A as tall as the height), as qqttol; the code is mapped through
// the national table when no encoding is set.
int qqttfg(PlotContext* ctx, int code, double* x, double* y, int capacity, int* npts, int* lengths, int ccap,
           int* ncont, int height);
// Draws (unless measuring) one character at the text position (x, y) and
// returns its advance.
double qqttch(PlotContext* ctx, int code, double x, double y);
// Draws the outlines of ncont contours (page coordinates) and, with shaded
// characters on, fills them.
void qqttfl(PlotContext* ctx, const double* x, const double* y, const int* lengths, int ncont);
// Finds and loads a TrueType file (the work of ttfont after its level check).
void qqttsf(PlotContext* ctx, const char* file);

}  // namespace talvek
