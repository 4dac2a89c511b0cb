// Picture files written from the raster picture (or a screen window): the
// pixels of a region prepared for a writer, the octree colour quantiser
// that palette formats use for true-colour pictures, the chunk CRC and the
// PNG writer. The writers are called by the picture-file dispatch qqwimg
// (core/picture.cpp) through the encoder signature below.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/context.h"

namespace talvek {

// An encoder of the picture-file dispatch: writes the region (x, y, width,
// height in pixels) of the current picture into the open file fp (name is
// its name, for messages) and returns 0, -1 file error, -2 no memory, or a
// code of its own. clipped is 1 when the region was set with imgclp.
using PictureEncoder = int (*)(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);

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
// The PNG encoder of the picture-file dispatch, with the context's
// colour table, image format, bits per pixel and transparency.
int qqwpnf(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);

// ---- IMAG heads ----------------------------------------------------------------

// The 80-byte head of an IMAG file: "!Bitmap TALVEK ", the 5-character tag
// of the source (0 "GL   ", 1 "WIN  ", 2 "VIRT ", 3 "X11  ", 4 "OSX  "),
// then nine values right-aligned in five columns with one blank between
// them (width, height, depth, row bytes, bits per pixel, 32, 0, pixel
// format, index offset) and seven blanks. qqimgf builds it into head (81
// bytes, terminated); qqimgh writes it and returns 0, or 1 when the write
// fails.
int qqimgf(const int values[9], int tag, char head[81]);
int qqimgh(FILE* fp, const int values[9], int tag);
// Reads the nine values of a head: 0, or 1 when the first 14 characters
// are not "!Bitmap TALVEK" (the tag is not checked). Missing words read 0.
// qqimgr reads the 80 bytes from fp (1 when the file is shorter).
int qqimgp(const char* head80, int values[9]);
int qqimgr(FILE* fp, int values[9]);
// n pixels of four bytes to R, G, B triples by the pixel format: 4 and 7
// are B, G, R, x; 5 and 6 are R, G, B, x; other formats write nothing.
void qqrgbc(const uint8_t* source, uint8_t* dest, int64_t n, int format);
// Exchanges the first and third byte of n four-byte pixels in place for
// the formats 4 and 7; other formats leave them.
void qqswrb(uint8_t* pixels, int64_t n, int format);

}  // namespace talvek
