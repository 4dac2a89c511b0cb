// The raster device: a picture in memory (palette indices or RGBA), its
// colour and palette state, lines, fills, symbols and pixel transfers.
// Coordinates are integer pixels, origin at the top left, y downwards.
#pragma once
#include <cstdint>

#include "core/context.h"
#include "pixels/pixel_device.h"

namespace talvek {

// ---- Picture and colour state ------------------------------------------------

// Largest picture in bytes; larger sizes are refused like missing memory.
constexpr int64_t kRasterMaxBytes = int64_t{1} << 31;

// Opens a picture. pagew, pageh: the page in plot units less one; *width,
// *height: the size (in and out); given: 0 takes the default size from the
// page (853 x 603, or 603 x 853 for upright and square pages); bgmode 2:
// white background; truecolour 1: RGBA, 0 or 2: palette. Returns 0, or 1
// when the picture cannot be had (a size below 1 or too large counts so).
int qqvini(PlotContext* ctx, int pagew, int pageh, int* width, int* height, int given, int bgmode,
           int truecolour);
// Clears the picture to its background.
void qqvclr(PlotContext* ctx);
// Fills a picture-sized buffer (rowbytes x height) with the empty
// background: white with alpha 0 on a reverse-mode RGBA picture, else 0.
void qqvfbg(const PixelDevice* dev, uint8_t* pixels);
// Makes a colour value current.
void qqvcol(PlotContext* ctx, int colour);
// Loads a colour table of 256 entries 0x00RRGGBB of the kind; returns the
// number of entries taken (9, 16 or 256), 0 without a pixel device.
int qqvpal(PlotContext* ctx, int kind, const int32_t* table);
// Frees the picture and the layer.
void qqvfin(PlotContext* ctx);
// Crops the picture to the window; 0, -3 when the window is not inside
// the picture, -2 without memory (the picture is then unchanged).
int qqvcrp(PlotContext* ctx, int x, int y, int w, int h);
// Bounding box of the pixels that differ from the background; a picture
// without such a pixel gives (width, height, -1, -1).
void qqvbox(PlotContext* ctx, int* x1, int* y1, int* x2, int* y2);

// ---- Pixel transfers -----------------------------------------------------------

// One pixel in a colour value; nothing outside the picture; the transparent
// colour is skipped.
void qqvpxw(PlotContext* ctx, int x, int y, int colour);
// n pixels of row y from column x: mode 1 R, G, B triples, mode 0 colour
// indices. Pixels outside the picture are skipped. qqvrwr does not flush.
void qqvrww(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode);
void qqvrwr(PixelDevice* dev, const uint8_t* data, int x, int y, int n, int mode);
// One pixel: mode 1 an explicit colour 0x01BBGGRR, mode 0 a colour index;
// 0 outside the picture.
int qqvpxr(PlotContext* ctx, int x, int y, int mode);
// A block of n pixels by |rows| rows from (x, y), downwards for rows >= 0
// and upwards for rows < 0, into dest: mode 1 three bytes R, G, B per
// pixel, mode 0 one index. Returns 0, or -3 (nothing read) when the block
// does not lie inside the picture.
int qqvrrw(PlotContext* ctx, uint8_t* dest, int x, int y, int n, int rows, int mode);

// ---- Lines -----------------------------------------------------------------------

// Raster vector: mode 3 moves to, mode 2 draws to the pixel.
void qqvlin(PlotContext* ctx, int x, int y, int mode);
// Draw-to through n pixels in turn: what n calls of qqvlin with mode 2 do.
void qqvlnn(PlotContext* ctx, const int* x, const int* y, int n);
// Draws the pending raster polyline and keeps its last point.
void qqvflu(PixelDevice* dev);
// Rasterises a polyline of n >= 1 points with the current colour, width,
// cap, join, clipping and smoothing.
void qqvpln(PixelDevice* dev, const int* x, const int* y, int n);
// Horizontal run x1..x2 at row y and vertical run y1..y2 at column x,
// widened by the line width (extra runs at offsets +1, -1, +2, ...).
void qqvhln(PixelDevice* dev, int x1, int y, int x2);
void qqvvln(PixelDevice* dev, int x, int y1, int y2);
// Filled circle of radius r at (cx, cy); half = 1 only the upper half.
void qqvdsk(PixelDevice* dev, int cx, int cy, int r, int half);
// Intersection of the line through (x1, y1), (x2, y2) with the line through
// (x3, y3), (x4, y4); false when they are parallel.
bool qqvisx(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
            double* y);

// ---- Fills -----------------------------------------------------------------------

// Fills the pixel rectangle x1..x2, y1..y2 in a colour value (the current
// colour is kept); cut to the clip rectangle while clipping is on.
void qqvrct(PlotContext* ctx, int x1, int y1, int x2, int y2, int colour);
// One pixel in a colour value, when inside the clip rectangle.
void qqvpix(PlotContext* ctx, int x, int y, int colour);
// Fills a polygon (pixel doubles) in the current colour. Returns 0, or 1
// when a scan line met more crossings than it holds.
int qqvpfl(PlotContext* ctx, const double* x, const double* y, int n);
int qqvpfc(PixelDevice* dev, const double* x, const double* y, int n);
// Fills the region bounded by nrings rings (pixel doubles; ring r has the
// points start[r] .. start[r + 1] - 1 and is closed from its last point
// back to its first) in the current colour by the even-odd rule: the
// pixels of qqvpfc, by an edge table and a list of active edges, with no
// limit on the crossings of a scan line. Returns 0, or -2 without memory
// (nothing drawn).
int raster_fill_rings(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings);
// Marker symbol 0..23 centred at (x, y), size in pixels.
void qqvsym(PlotContext* ctx, int symbol, int x, int y, int size);
// Filled triangle with integer corners in a colour value; the current colour
// stays what it was.
void qqvtri(PlotContext* ctx, const int x[3], const int y[3], int colour);
// Circle outline of radius r; half = 1 only the upper half.
void qqvcir(PixelDevice* dev, int cx, int cy, int r, int half);

// A grid of coloured cells whose rectangles are given in pixels: item k
// of the pixel columns covers the columns u1[k]..u2[k], item k of the rows
// the rows v1[k]..v2[k] (none when the first is greater). The cells are
// drawn outer item after outer item (the columns when uouter, else the
// rows), a later cell covering an earlier one; colour(data, outer, inner)
// is a colour value, or negative for a cell that is not drawn.
struct RasterCells {
  int nu, nv;
  const int *u1, *u2, *v1, *v2;
  bool uouter;
  int (*colour)(void* data, int outer, int inner);
  void* data;
};
// Gives every pixel the colour that the cells, filled one by one with
// qqvrct, would leave there: that of the last cell with a colour whose
// rectangle covers it (cut to the clip rectangle while clipping is on).
// Returns 1, or 0 without memory or when cells without colour cover so
// many others that the walk gives up: the pixels written then all lie
// under cells with a colour, so that filling the cells gives the picture.
int qqvcel(PlotContext* ctx, const RasterCells& cells);

// ---- Depth buffer and shaded primitives --------------------------------------------
// Pixel coordinates of the picture; smaller depth is nearer.

// Depth-buffer control: op 0 create (cleared to 2.0), 1 free, 2 clear,
// 3 erase the picture. *error: 0, 1 no memory, 2 wrong state (a second
// buffer, or none to use).
void qqwzbf(PlotContext* ctx, int op, int* error);
// Depth-tested line in a colour value.
void qqwzln(PlotContext* ctx, const double x[2], const double y[2], int colour, const double z[2]);
// Depth-tested triangle with a colour per vertex (red, green, blue 0..1).
void qqwgtr(PlotContext* ctx, const double x[3], const double y[3], const double z[3], const double r[3],
            const double g[3], const double b[3]);
// Triangle whose vertices carry colour numbers, interpolated per pixel.
void qqwtrc(PlotContext* ctx, const int x[3], const int y[3], const int colour[3]);
// One half of a quadrilateral with colour numbers at its corners: part 1
// the triangle of corners 0, 1, 2, part 2 that of corners 0, 3, 2; every
// pixel takes the colour number of the whole quadrilateral at its place.
void qqwqdc(PlotContext* ctx, const int x[4], const int y[4], const int colour[4], int part);
// Colour number at (px, py) of the bilinear patch of four corners with
// colour numbers c, or -1 outside it.
int qqbilc(const double x[4], const double y[4], const double c[4], double px, double py);
// Indices of the smallest, middle and largest of three values.
void qqsrt3(const int v[3], int order[3]);
void qqsrtd(const double v[3], int order[3]);

// ---- Internal helpers shared by the raster files ----------------------------------

// The clip rectangle cut to the picture: x1, y1, x2, y2.
struct RasterBox {
  int x1, y1, x2, y2;
  bool inside(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
RasterBox qqvclb(const PixelDevice* dev);
// Sets one pixel in the current colour (no tests).
inline void qqvput(PixelDevice* dev, int x, int y) {
  RasterPart& r = dev->ras;
  if (r.rgba) {
    uint8_t* p = r.pixels + static_cast<int64_t>(y) * r.rowbytes + 4 * static_cast<int64_t>(x);
    p[0] = dev->rgb[0];
    p[1] = dev->rgb[1];
    p[2] = dev->rgb[2];
    p[3] = dev->alpha;
  } else {
    r.pixels[static_cast<int64_t>(y) * r.rowbytes + x] = dev->rindex;
  }
}
// Sets the pixels x1..x2 of row y in the current colour (no tests).
void qqvspn(PixelDevice* dev, int x1, int x2, int y);
// R, G, B and palette index of a colour value as fills draw it, without
// making it current.
void qqvdec(PixelDevice* dev, int colour, uint8_t rgb[3], uint8_t* index);
// The raster part of the context when a picture is open, else null; flushes
// the pending polyline first.
PixelDevice* qqvdev(PlotContext* ctx);

}  // namespace talvek
