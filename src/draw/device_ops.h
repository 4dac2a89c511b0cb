// Output devices: device codes, the per-format operations and the device
// switch that every line, colour and record of a plot passes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/context.h"

namespace talvek {

// How the device switch turns plot coordinates (origin top left, y down)
// into device coordinates. s = xscale, R() rounds half up to an integer.
enum class DevConv : uint8_t {
  kPlain,      // (s x, s y); portrait (s y, s (npagx - x))                 OpenGL, SVG
  kRounded,    // as kPlain, rounded                                      screens, raster, WMF/EMF, Java
  kFlipY,      // (s x, s (npagy - y)); portrait (s y, s x)                  VAZAZO, CGM, IPE
  kHpgl,       // page-shaped, orientation ignored, rounded                HPGL sheets
  kHpgl401,    // (R(s x), R(s (npagy - y))); portrait (R(s y), R(s x))       HPGL
  kPostScript, // turned onto upright paper when wider than high          PostScript, EPS, PDF
};

// What the kernel's rules need to know of an output, as data: the flags
// below, keyed by device code. An output format states them for its codes
// in its own operations table; codes whose format has no writer yet are
// answered by the class table of devices.cpp.
enum : uint32_t {
  kDcScreen = 1u << 0,      // a screen window: no plot file, cells of colour plots meet
  kDcPixels = 1u << 1,      // the output has a pixel surface of its own (screens, raster picture)
  kDcPixelUnits = 1u << 2,  // device coordinates are pixels (nxpixl and the other pixel conversions)
  kDcFracUnits = 1u << 3,   // device coordinates are fractions of the page: a device unit is no length
  kDcPsFamily = 1u << 4,    // PostScript, EPS and PDF: the printer fills, no palette of its own
  kDcPsFonts = 1u << 5,     // the standard PostScript fonts are available (psfont, hwfont)
  kDcTimesOnly = 1u << 6,   // of them only the Times family, without Symbol or italic substitutes
  kDcStrokeCopy = 1u << 7,  // the re-encoded device fonts lack the copyright sign: the stroke font draws it
  kDcWinFonts = 1u << 8,    // Windows fonts are the output's own fonts (hwfont)
  kDcWhiteAuto = 1u << 9,   // paper-like: background mode AUTO means the reversed (white) background
  kDcReverse = 1u << 10,    // the colour table honours the reversed background
  kDcPaperTable = 1u << 11, // white paper at the colour table: SMAL, VGA and the reversed kinds turned
  kDcWhitBlack = 1u << 12,  // the name WHIT is black with RAIN, SPEC, GREY and TEMP
  kDcWhiteBack = 1u << 13,  // RAIN, SPEC, GREY and TEMP: background 255, foreground 0
  kDcKeepBack = 1u << 14,   // the reversed kinds keep background 0 at any colour depth
  kDcGreyTable = 1u << 15,  // plots start with the reversed grey table RGRE instead of RAIN
  kDcPdfDelims = 1u << 16,  // device-font delimiters of formulas as on PDF pages: no room added at the left one
};

// Driver programs of symfil.
enum : uint8_t { kDrvNone = 0, kDrvMain, kDrvPixel, kDrvDot };

struct DeviceClass {
  int lo, hi;          // device codes of the class; a table ends with lo = 0
  uint32_t flags;      // kDc...
  uint8_t driver;      // driver program that symfil hands the plot file to
  double hatch;        // spacing of density-0 hatch lines in nominal units; 0: the library's
  uint8_t picture = 0; // the picture-file kind (qqwimg) that the end of the plot writes; 0 none
  uint8_t large = 0;   // a screen window that nearly fills the display (XWND, the OpenGL window)
};

// The operations of one output format, chosen by device code when a plot
// opens. Each format lives in a file of its own and fills this table; the
// kernel calls through it and holds no per-format code.
// A device-font character that the glyph operation gets as Unicode (see
// DeviceOps::unichars): this flag plus the code point.
constexpr int kGlyphUnicode = 0x1000000;
// The code point that a glyph code carries, or 0 for an internal code.
inline int qqgluc(int code) { return code >= kGlyphUnicode && code < 2 * kGlyphUnicode ? code - kGlyphUnicode : 0; }
enum : uint8_t { kGlyphNone = 0, kGlyphCp1252 = 1, kGlyphNamed = 2, kGlyphAny = 3 };

// A grid of coloured cells, as colour plots draw it: ncol columns by nrow
// rows of axis-parallel rectangles in plot coordinates before the origin
// offset (the corners qqfrec takes). Column i spans x1[i]..x2[i], row j
// spans y1[j]..y2[j] (x1 <= x2, y1 <= y2). The cells are drawn column by
// column, each column row by row, so that a later cell covers an earlier
// one where they overlap. colour(data, i, j) is the colour value of cell
// (i, j), or kCellHole for a cell that is not drawn.
constexpr int kCellHole = -1;
struct CellGrid {
  int ncol, nrow;
  const double *x1, *x2, *y1, *y2;
  int (*colour)(void* data, int i, int j);
  void* data;
};

// A marker symbol as the mark operation receives it: its polylines relative
// to its centre (plot units, y downwards, turned already), one after
// another in x and y with `count` points each, and what its look depends
// on besides the line attributes and the colour: the symbol number, its
// size and its rotation. A filled symbol has one polyline, which is also
// filled (as by the fillstroke operation).
struct MarkShape {
  int symbol;            // 0..23
  int size;              // nhsym, plot units
  double angle;          // rotation in degrees, 0 upright
  int filled;            // 1: the polyline is filled as well
  int parts;             // number of polylines
  const int* count;      // points of each polyline
  const double* x;       // the points of all polylines
  const double* y;
};

// Spacing of the hatch lines of logos in nominal units (divided by the
// unit factor), on outputs without a finer one of their own.
constexpr double kLogoHatch = 2.0;

struct DeviceOps {
  const char* name = nullptr;
  DevConv conv = DevConv::kPlain;
  uint8_t records = 0;  // the plot file is written through the 80-byte record buffer
  uint8_t binary = 0;   // the plot file is opened for binary writing
  uint8_t ownfile = 0;  // the format opens its own output (no plot file from tlvini)
  // The rules of the format's device codes (an array ending with lo = 0).
  const DeviceClass* classes = nullptr;
  // The document can be kept in memory and handed out by pdfbuf.
  uint8_t memdoc = 0;
  // Spacing of the hatch lines of logos (see kLogoHatch).
  double logohatch = kLogoHatch;

  // Sets xscale and nbpp and writes the head after the plot file is open.
  // Returns 0, or the number of a warning already given (the plot fails).
  int (*open)(PlotContext* ctx) = nullptr;
  // One pen operation (2 draw, 3 move, or a format operation) in device
  // coordinates.
  void (*vector)(PlotContext* ctx, double u, double v, int op) = nullptr;
  // Draws to n points in turn (plot coordinates, origin added, each inside
  // the clip window): what n calls of `vector` with op 2 draw, each point
  // converted by qqdcnv. Null: the kernel makes those calls.
  void (*vectors)(PlotContext* ctx, const double* x, const double* y, int n) = nullptr;
  // The current colour as a colour value (index or explicit colour);
  // qqcdec decodes it for the output's colour depth.
  void (*colour)(PlotContext* ctx, int value) = nullptr;
  // Line width of linwid (n, penwid = 0) or penwid (x, penwid = 1). A format
  // that draws widths itself stores nlinwd = -n; null: thick lines are drawn
  // as outlines by the pen.
  void (*width)(PlotContext* ctx, int n, double x, int penwid) = nullptr;
  // Line cap (join = 0) or line join (join = 1) after it was stored.
  void (*capjoin)(PlotContext* ctx, int join, int value) = nullptr;
  // Miter limit after it was stored.
  void (*miter)(PlotContext* ctx, double x) = nullptr;
  // Fills a polygon of n points (plot coordinates, origin added; the arrays
  // are work space) in the current colour with the solid pattern. Returns 1
  // when the format filled it, 0 (the arrays unchanged) when the kernel is
  // to hatch it instead. Null: the kernel hatches.
  int (*polygon)(PlotContext* ctx, double* x, double* y, int n) = nullptr;
  // Fills the axis-parallel rectangle (plot coordinates, origin added,
  // already clipped) in a colour value. Null: nothing is drawn.
  void (*rect)(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) = nullptr;
  // A filled ring sector of the given colour value: centre (plot
  // coordinates, origin added), radii in plot units, angles in degrees
  // counter-clockwise from the x direction. Null: the kernel fills it as a
  // polygon.
  void (*sector)(PlotContext* ctx, double x, double y, int r1, int r2, double a1, double a2, int colour) = nullptr;
  // ---- Shapes drawn whole -----------------------------------------------------
  // The kernel uses these only for a shape whose lines would reach the
  // output as they are: inside the clip window, with no shielded regions,
  // hidden lines, plane mapping or transformation, in a line width that
  // the output draws itself (see qqsymb).
  // A polygon of n points (plot coordinates, origin added) filled solid in
  // the current colour, and the same points stroked as an open line in the
  // current colour and line attributes: what the kernel would draw as the
  // outline and then the fill, written as one shape. Returns 1 when drawn;
  // 0 (or null) and the kernel draws the outline and the fill.
  int (*fillstroke)(PlotContext* ctx, const double* x, const double* y, int n) = nullptr;
  // A region bounded by nrings closed rings (plot coordinates, origin
  // added): ring k has the points start[k] .. start[k + 1] - 1, its last
  // point equal to its first. The region is filled solid in the current
  // colour by the even-odd rule (a ring inside another is a hole, one
  // inside that an island again); with stroke = 1 every ring is then
  // stroked in the current colour and line attributes, as the pen would
  // draw it. Only used for regions inside the clip window, under the same
  // conditions as fillstroke. Returns 1 when drawn; 0 (or null) and the
  // kernel draws the region its own way.
  int (*rings)(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings, int stroke) = nullptr;
  // A marker symbol at a plot position (origin added), given as its shape
  // (MarkShape): the output defines each look once and places it by
  // reference. Returns 1 when drawn; 0 (or null) and the kernel draws it.
  int (*mark)(PlotContext* ctx, const MarkShape* shape, double x, double y) = nullptr;
  // Fills a polygon as `polygon` does, but leaves out the visible shielded
  // regions (qqshol gives them as polygons), each on its own, so that
  // nothing is filled where regions overlap either. The kernel asks for it
  // in place of hatching while regions exist. Returns 1 when filled; 0
  // (or null) and the kernel hatches.
  int (*polygonout)(PlotContext* ctx, double* x, double* y, int n) = nullptr;

  // A new page (newpag); null when the format keeps one page.
  void (*page)(PlotContext* ctx) = nullptr;
  // End of the output at tlvfin, before the common record flush and close.
  // Returns 1 when a plot file was written, 0 when there is none: the plot
  // stays in memory, or the file could not be written (the format gave the
  // warning, and the kernel removes a plot file it opened).
  int (*close)(PlotContext* ctx) = nullptr;
  // Frees what the format's record (qqfmta) holds besides itself; the
  // kernel frees the record after close, after a failed open and with the
  // context. Null: the record holds nothing of its own.
  void (*release)(void* record) = nullptr;

  // ---- Clipping -------------------------------------------------------------
  // Sets (reset 0) or removes (reset 1) the clip rectangle x1, y1, x2, y2
  // (plot units, inclusive) on the output. margin is 1 when the rectangle
  // is the axis area with its default grace, which lies one unit inside
  // the axis lines: outputs that clip in pixels of their own surface move
  // the rectangle out by one plot unit less one pixel, so that the axis
  // lines stay whole. Null: the pen clips alone.
  void (*clip)(PlotContext* ctx, int x1, int y1, int x2, int y2, int reset, int margin) = nullptr;

  // ---- Device fonts -----------------------------------------------------------
  // The text core calls these only while it draws (not while it measures).
  // The device font the text core made current (TextArea: nfnttp, npsfnt,
  // cfntnm, nchwid) is to be selected on the output. Null: nothing to do.
  void (*font)(PlotContext* ctx) = nullptr;
  // The height or width factor of the current device font changed. Null:
  // nothing to do.
  void (*fontsize)(PlotContext* ctx) = nullptr;
  // One character of the current device font: internal code, and the text
  // position (x, y) where its glyph of width w starts (the left end of the
  // baseline, plot coordinates with the origin added). Null: characters of
  // device fonts are not drawn.
  void (*glyph)(PlotContext* ctx, int code, double x, double y, double w) = nullptr;
  // The characters beyond the internal set that `glyph` takes from the
  // standard PostScript fonts, as kGlyphUnicode plus their Unicode code
  // point: kGlyphNone none, kGlyphCp1252 the signs of the font table
  // (kPsSigns) that code page 1252 holds, kGlyphNamed every sign of the table
  // (drawn by its glyph name), kGlyphAny every character (written as itself).
  uint8_t unichars = 0;

  // ---- Pixel surfaces -------------------------------------------------------
  // Outputs that draw into a picture of their own (screens, the raster
  // picture) fill these; plot positions have the origin added.
  // Clears the page to its background (erase; the Java source, which has
  // no surface of its own, writes its clearing statement). Null: the page
  // keeps what was drawn.
  void (*clear)(PlotContext* ctx) = nullptr;
  // The whole colour table (256 entries 0x00RRGGBB) and its kind nvltid.
  // Null: colours reach the output one at a time through `colour`.
  void (*palette)(PlotContext* ctx, int kind, const int32_t* table) = nullptr;
  // One pixel at a plot position in a colour value. Null: nothing drawn.
  void (*pixel)(PlotContext* ctx, double x, double y, int colour) = nullptr;
  // Marker symbol n (0..23) of the given size in plot units centred at a
  // plot position, drawn by the output itself. Returns 1 when drawn; 0 (or
  // null) and the kernel draws the symbol's polylines.
  int (*symbol)(PlotContext* ctx, int n, double x, double y, double size) = nullptr;
  // A triangle filled in a colour value (plot positions). Returns 1 when
  // filled; 0 (or null) and the kernel fills it as a polygon.
  int (*triangle)(PlotContext* ctx, const double* x, const double* y, int colour) = nullptr;
  // Writes n pixels of row y from column x of the surface (device pixels):
  // mode 1 R, G, B triples, mode 0 colour indices. Null: no surface.
  void (*rowput)(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode) = nullptr;
  // Reads a block of n pixels by |rows| rows from (x, y), downwards for
  // rows >= 0, upwards for rows < 0: mode 1 three bytes R, G, B per pixel,
  // mode 0 one index. Returns 0, or -3 when the block is not inside the
  // surface (nothing read). Null: no surface.
  int (*rowget)(PlotContext* ctx, uint8_t* dest, int x, int y, int n, int rows, int mode) = nullptr;

  // ---- Pictures embedded in a page ------------------------------------------
  // Image mode on a page format: imgini opens a true-colour raster picture,
  // the pixel routines draw into it, and imgfin hands it here to be placed
  // on the page as one image. box: the pixels x1, y1, x2, y2 of the picture
  // to embed (read with qqvrrw); place: the translation x, y and the size
  // w, h of the image in plot units (the format applies its own scale);
  // rotate 1: turned by 90 degrees after the translation. Null: the format
  // has no image mode.
  void (*image)(PlotContext* ctx, const int box[4], const double place[4], int rotate) = nullptr;
  // Pixels per device unit of the picture that a z-buffer renders into on
  // a page format with `image`, at resolution factor 1 (zbfscl). 0: the
  // format holds no z-buffer.
  double zbfk = 0.0;

  // ---- Cell pictures --------------------------------------------------------
  // A grid of coloured cells drawn at once in place of one filled rectangle
  // (qqfrec) per cell, looking as those rectangles would, clipped to the
  // clip window as they would be: a picture on page formats, a walk over
  // the pixels on pixel surfaces. Returns 1 when the grid was drawn, 0 when
  // the caller is to draw the rectangles: nothing was drawn, or only what
  // the rectangles cover again. Null: rectangles.
  int (*cells)(PlotContext* ctx, const CellGrid& grid) = nullptr;
};

// Operations of a device code; null when the code has no output here.
const DeviceOps* qqdops(int code);
// Rules of a device code (a class without flags for codes without one).
const DeviceClass& qqdcls(int code);
// True when the rules of the chosen device code carry the flag.
bool qqdflg(const PlotContext* ctx, uint32_t flag);
// VAZAZO becomes the output: always (always = 1), or when none was chosen.
void qqdvaz(PlotContext* ctx, int always);

// ---- The record of the open format ------------------------------------------

// Creates the zero-filled record of `size` bytes that the format `ops`
// keeps its state in while a plot is open (DrawArea::pfmt); gives warning
// 53 and returns null when there is no memory. A record left from an
// earlier plot is freed first.
void* qqfmta(PlotContext* ctx, const DeviceOps* ops, size_t size);
// The record of the open format when `ops` created it, else null.
void* qqfmtg(const PlotContext* ctx, const DeviceOps* ops);
// Frees the record (through its owner's release operation).
void qqfmtf(PlotContext* ctx);

template <typename T>
T* qqfmtn(PlotContext* ctx, const DeviceOps* ops) {
  return static_cast<T*>(qqfmta(ctx, ops, sizeof(T)));
}
template <typename T>
T* qqfmtr(const PlotContext* ctx, const DeviceOps* ops) {
  return static_cast<T*>(qqfmtg(ctx, ops));
}

// ---- Device codes ---------------------------------------------------------

// Device code of a metafl keyword; 0 with warning 2 when unknown.
int qqdevn(PlotContext* ctx, const char* keyword);
// Default plot-file extension of a device code; returns 4 for "java", else 3.
int qqdext(int code, char* buffer, int size);
// The window that a screen device code opens as its own: 1..8 for the
// window codes 72..79 (clswin cannot close it), 0 for the screen window
// XWND, the OpenGL window and every other output.
int qqdwin(int code);

// ---- Device switch --------------------------------------------------------

// Converts a point in plot units to device coordinates of the open output.
void qqdcnv(PlotContext* ctx, double x, double y, double* u, double* v);
// Hands one pen operation to the output (2 draw, 3 move, 4.. format ops).
void qqvect(PlotContext* ctx, double x, double y, int op);
// Draw-to through n points (plot coordinates, inside the clip window): what
// n calls of qqvect with op 2 draw.
void qqvecn(PlotContext* ctx, const double* x, const double* y, int n);
// Makes a colour value the current colour on the output.
void qqsclr(PlotContext* ctx, int colour);
// Sends the whole colour table to the output.
void qqsvlt(PlotContext* ctx);
// Sets (qqswop) or queries (qqgwop, the value returned) a driver option of
// the pixel device; qqswop keeps the options 0 and 1 in nxwopt.
void qqswop(PlotContext* ctx, int code, int value);
int qqgwop(PlotContext* ctx, int code);
// Pixel rows of the output's surface (see DeviceOps::rowput, rowget);
// qqpxrd returns -3 when the output has no surface.
void qqpxwr(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode);
int qqpxrd(PlotContext* ctx, uint8_t* dest, int x, int y, int n, int rows, int mode);
// Appends n characters of text to the record buffer, breaking lines
// between words; n = -1 writes the pending line.
void qqwtxt(PlotContext* ctx, const char* text, int n);
// Appends n bytes to the record buffer.
void qqsbuf(PlotContext* ctx, const char* bytes, int n);
// Writes the pending record (text devices: with a newline).
void qqrecw(PlotContext* ctx);
// Kind of the display system (2).
void qqdspt(int* kind);
// Does nothing: a single colour-table entry needs no device update.
void qqnop();

// The clip operation of the outputs that clip in pixels through the driver
// options: the clip rectangle x1, y1, x2, y2 (plot units; see
// DeviceOps::clip for the margin) in pixels, turned with a portrait page,
// as options 11..14, then option 33 with `reset`.
void qqdcpx(PlotContext* ctx, int x1, int y1, int x2, int y2, int reset, int margin);

// The fit rule: device units per plot unit for a W x H pixel picture.
double qqfitr(PlotContext* ctx, int width, int height);

// ---- Pixel coordinates of the outputs with a pixel surface ------------------

// A device pixel coordinate cut into the int range.
int qqdpxn(double v);
// A plot position (origin added) in pixel doubles (xscale, turned for
// portrait pages), and rounded to integer pixels (add 0.5, cut).
void qqdpxd(const PlotContext* ctx, double x, double y, double* u, double* v);
void qqdpxi(const PlotContext* ctx, double x, double y, int* u, int* v);
// The pixels left, top, right, bottom of a plot rectangle (corners x1, y1
// and x2, y2, origin added), turned for portrait pages.
void qqdpxr(const PlotContext* ctx, double x1, double y1, double x2, double y2, int box[4]);
// The pixel size of a marker symbol of `size` plot units; -1 when it is
// too large to draw as pixels (the kernel draws its polylines instead).
int qqdpxs(const PlotContext* ctx, double size);

}  // namespace talvek
