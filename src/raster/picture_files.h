// Picture files written from the raster picture (or a screen window): the
// pixels of a region prepared for a writer, the octree colour quantiser
// that palette formats use for true-colour pictures, the chunk CRC and the
// PNG, GIF, TIFF, BMP, PPM, PostScript-image and IMAG writers, and the
// IMAG reader. The writers are called by the picture-file dispatch qqwimg
// (formats/picture.cpp) through the encoder signature below. The IMAG head
// is pixels/imag_header.h.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/context.h"
#include "pixels/imag_header.h"

namespace talvek {

// An encoder of the picture-file dispatch: writes the region (x, y, width,
// height in pixels) of the current picture into the open file fp (name is
// its name, for messages) and returns 0, -1 file error, -2 no memory, or a
// code of its own. clipped is 1 when the region was set with imgclp.
using PictureEncoder = int (*)(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);

// Little-endian 16- and 32-bit fields of the GIF, TIFF and BMP heads,
// assembled byte by byte whatever the host's order.
inline void qqle16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void qqle32(uint8_t* p, uint32_t v) {
  qqle16(p, v);
  qqle16(p + 2, v >> 16);
}

// ---- Pixels of a region ------------------------------------------------------

// A region of the picture as a writer needs it: rows from the top, each row
// `lead` bytes (left for the writer, e.g. a filter byte) followed by the
// pixels, 3 bytes R, G, B per pixel or one palette index.
struct PictureRows {
  int width, height;
  int rgb;              // 1: R, G, B triples; 0: palette indices
  int colours;          // palette entries that describe the picture (0 with rgb)
  int64_t stride;       // bytes per row, lead included
  uint8_t* data;        // height x stride bytes; free with qqwrwf
  uint8_t red[256], green[256], blue[256];  // the palette, entries past `colours` 0
};

// Reads the region through the output's block read (qqpxrd). rgb 1 wants
// triples. Otherwise the picture is read as colour indices when nbpp is 8
// or less (the palette is the first `count` entries of table, 0x00RRGGBB)
// and as triples reduced by the octree quantiser when it is deeper (the
// palette is the quantiser's, 256 entries). Returns 0, -1 when the region
// cannot be read (no picture, or not inside it), -2 without memory.
int qqwrow(PlotContext* ctx, const int region[4], int rgb, int nbpp, const int32_t* table, int count, int lead,
           PictureRows* rows);
// Frees the rows.
void qqwrwf(PictureRows* rows);

// ---- Octree colour quantiser -------------------------------------------------

// Reduces width x rows pixels of R, G, B triples (row after row) to at most
// 256 colours: indices receives one palette index per pixel, red, green and
// blue 256 entries each (entries after the last colour 0). Picture of at
// most 256 colours keep them exactly, numbered in their octree order
// (black before white). Returns 0, or -2 when a tree node cannot be
// allocated (indices and palette are then not valid).
int qqoctq(const uint8_t* data, int width, int rows, uint8_t* indices, uint8_t* red, uint8_t* green, uint8_t* blue);

// ---- PNG ----------------------------------------------------------------------

// CRC-32 of the PNG chunks (ISO 3309, reflected polynomial 0xEDB88320).
uint32_t qqcrc(const uint8_t* data, size_t length);
// Continues a CRC: crc is the value of the bytes before (0 at the start).
uint32_t qqcrcu(uint32_t crc, const uint8_t* data, size_t length);
// Appends length bytes at position of a buffer of capacity bytes and
// returns the new position; capacity 0 only counts (nothing is stored);
// 0 when the bytes do not fit.
int64_t qqbapp(uint8_t* buffer, int64_t capacity, int64_t position, const uint8_t* data, int64_t length);

// Writes the region as a PNG image: mode 0 into the open file fp (returns
// 0), mode 1 into buffer (capacity bytes; 0 only counts) and returns the
// length of the image, or 0 when it does not fit. format 1 (RGB) gives a
// true-colour image, otherwise a palette image (quantised when nbpp > 8);
// table and count give the palette of pictures of 8 bits or less;
// transparent 1 writes white (true colour) or palette entry 0 as
// transparent. Failures in both modes: -1 the picture cannot be read or
// the file not written, -2 no memory, -3 .. -5 compression errors.
int qqwpng(PlotContext* ctx, FILE* fp, uint8_t* buffer, int64_t capacity, const int region[4],
           const int32_t* table, int count, int format, int nbpp, int transparent, int mode);
// A PNG image of samples in memory (8 bits, rows from the top): bpp 1
// palette indices with ncolours entries of R, G, B in palette, bpp 3
// R, G, B triples; key >= 0 is the palette index, or the 0xRRGGBB colour,
// that tRNS makes transparent. Returns the length of the new image in
// *out (freed with qqfree), or -2 without memory, -3 .. -5 compression
// errors (*out null).
int64_t qqpngm(const uint8_t* samples, int width, int height, int bpp, const uint8_t* palette, int ncolours,
               int32_t key, uint8_t** out);
// The PNG encoder of the picture-file dispatch, with the context's
// colour table, image format, bits per pixel and transparency.
int qqwpnf(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);

// ---- GIF -----------------------------------------------------------------------

// The bit packer of the LZW codes: complete bytes and the byte under
// construction (buffer[length]) with its count of free high bits.
struct GifBits {
  uint8_t buffer[256];
  int length;  // complete bytes, at most 254 between calls
  int free;    // free bits of the byte under construction, 1..8
};
// Appends a code of width bits, lowest bit first; a buffer of 255 complete
// bytes is written to fp as a data sub-block (length byte 255 first).
// Width -1 writes the rest, including the byte under construction, as the
// last sub-block.
void qqwlzw(GifBits* bits, int code, int width, FILE* fp);
// LZW-codes n palette indices (minimum code size 8: clear code 256, end
// code 257, codes of 9 to 12 bits, a clear code after code 4094 is given)
// into data sub-blocks on fp, the block terminator not included. Returns 0,
// or -2 when the string table cannot be allocated (nothing is written).
int qqlzwc(const uint8_t* pixels, int64_t n, FILE* fp);
// The GIF encoder: one image with a global table of 256 colours (the
// colour table for pictures of 8 bits or less, else the quantiser's),
// "GIF89a" with the background index nclrbk transparent when gifmod set
// transparency (ngiftr), else "GIF87a".
int qqwgif(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);

// ---- TIFF, BMP, PPM and PostScript images ------------------------------------------

// TIFF (little-endian, uncompressed, one row a strip): a palette image
// with its colour map for nimgfm IND, R, G, B for RGB, one bit a pixel for
// BIL (pixels of the background grey of nclrbg against all others); the
// resolution ntifre in the unit ntifun (2 inch, 3 centimetre).
int qqwtif(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);
// BMP: 24 bits B, G, R for nimgfm RGB, else 8 bits with a palette of 256
// entries; rows from the bottom, padded to four bytes; resolution nbmpre
// dots per metre.
int qqwdib(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);
// Binary PPM (P6) of R, G, B triples.
int qqwppm(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);
// A PostScript file that shows the region as one image fitted to the page
// of hwpage (nhwpag) at the origin of hworig (nhworg), turned by 90
// degrees when the region is wider than high.
int qqwpsi(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);

// ---- IMAG files of the raster picture ----------------------------------------------

// Largest width and height of an IMAG file (the head's five columns).
constexpr int kImagMaxSide = 99999;

// Checks the values of a head against what a reader can take: width and
// height 1..kImagMaxSide, bits per pixel 8, 24 or 32, row bytes at least
// width times the bytes of a pixel and at most 4 kImagMaxSide + 3. Returns
// 0, or 3 when the file must be refused.
int qqimgv(const int values[9]);
// The raster picture and IMAG files: mode 0 writes the whole picture to the
// open file fp (qqvimw), mode 1 reads the file name into the picture
// (qqvimr); the pending raster polyline is drawn first. Status 0, 1 the
// file cannot be opened (or written), 2 no memory, 3 not an IMAG file this
// reader can take (qqimgv), or no picture, kImagShort a file with fewer
// rows than its head gives (the rows read are kept; imag_header.h).
int qqvimg(PlotContext* ctx, FILE* fp, const char* name, int mode);
// Writes the head (tag "VIRT ") and the picture's rows from the top: the
// indices of a palette picture, R, G, B of a true-colour one.
int qqvimw(PlotContext* ctx, FILE* fp);
// Reads an IMAG file into the picture: the upper-left part that both
// share; rows the file lacks stay as they were.
int qqvimr(PlotContext* ctx, const char* name);
// The same from an open stream into the picture of dev (status 3 for a
// device without a picture).
int qqvimd(PixelDevice* dev, FILE* fp);
// The IMAG encoder of the picture-file dispatch (always the whole picture).
int qqvimf(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);

}  // namespace talvek
