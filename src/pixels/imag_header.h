// The 80-byte head of IMAG files, which hold the raster picture and the
// dumps of screen windows, and the four-byte pixel conversions of the
// dumps (imag_header.cpp).
#pragma once
#include <cstdint>
#include <cstdio>

namespace talvek {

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

// The status of a reader of IMAG files (the raster picture, window dumps)
// for a file with fewer rows than its head gives: the rows read are kept.
constexpr int kImagShort = 5;
constexpr const char* kImagShortText = "The IMAG file is not complete: the rows it lacks are unchanged";

}  // namespace talvek
