// Image readers (BMP, GIF, PNG, TIFF): the decoded picture that they fill,
// their common calling form and status codes, and the row routines that
// store, fetch and draw decoded rows.
//
// A reader either stores the whole picture in the context's DecodedImage
// (field pimage; device code 0) or sends each decoded row straight to the
// current output through its row write (any other device code). Every
// reader works on the file's bytes in memory: the file-name forms read the
// whole file first, so that every field, count and offset is checked
// against the size of one buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/context.h"

namespace talvek {

struct DecodedImage {
  uint8_t* rgb;    // width x height R, G, B triples, rows from the top, no padding; null for indices
  uint8_t* alpha;  // width x height opacities (0 transparent), or null
  int32_t width, height;
  int32_t clipw, cliph;  // size of the output picture when the image was decoded
  int32_t bgmix;         // 1: the colours hold the alpha blended onto the file's background
  // A picture of one, two, four or eight bits per pixel (grey or palette,
  // without alpha) is held at its own depth: rows of `stride` bytes of
  // palette indices, `bits` each, the first pixel in the most significant
  // bits. rgb is then null, and rows become colours only when an output
  // asks for them (qqipxp, qqixrgb).
  uint8_t* index;
  int32_t bits, stride;
  uint8_t palette[256 * 3];  // R, G, B of every index; entries no file gives are black
};

// Reader status codes: 0 and above a picture was delivered, below 0 none
// (or, drawing onto the output, the rows before the failure).
enum : int {
  kImgPartial = 1,        // delivered, but the data ended early: the rows it lacks stay black
  kImgOk = 0,
  kImgOpen = -1,          // the file cannot be opened
  kImgMemory = -2,        // no memory, or a picture larger than the pixel limit
  kImgLayout = -3,        // bad layout, or data that ends too early
  kImgInflate = -4,       // PNG compressed data rejected
  kImgPalette = -5,       // a palette index beyond the palette
  kImgInflateEnd = -6,    // the PNG decompressor failed to end cleanly
  kImgTiffFeature = -11,  // unsupported TIFF feature
  kImgTiffOverrun = -12,  // TIFF decompression overran its buffer or code table
  kImgClaim = -13,        // the header claims a picture larger than the file's data can hold
  kImgLimit = -14,        // a picture larger than the pixel limit
};

// Where a reader delivers: device 0 into pimage (clipw, cliph kept in the
// record), else onto the current output at (x, y) + picture position, cut
// to clipw x cliph.
struct ImageOutput {
  int device = 0;
  int clipw = 0, cliph = 0;
  int x = 0, y = 0;
  // Decoding into pimage (no device code given).
  bool memory() const { return !device; }
};

// The readers on a file's bytes.
using ImageReader = int (*)(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out);
int qqrbmm(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out);
int qqrgim(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out);
int qqrpnm(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out);
int qqrtim(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out);

// The readers on a file, in the common calling form: (file name, device
// code or 0, clip width, clip height, x offset, y offset) -> status.
int qqrbmp(PlotContext* ctx, const char* name, int device, int clipw, int cliph, int x, int y);
int qqrgif(PlotContext* ctx, const char* name, int device, int clipw, int cliph, int x, int y);
int qqrpng(PlotContext* ctx, const char* name, int device, int clipw, int cliph, int x, int y);
int qqrtif(PlotContext* ctx, const char* name, int device, int clipw, int cliph, int x, int y);
// The raw samples of an uncompressed TIFF image of five 16-bit samples per
// pixel into out (cap values): option 1..5 one sample per pixel, 0 five
// planes, -1 the high bytes of samples 3, 2, 1 three to a pixel, two to an
// element. Returns the count of values (cap 0: the count needed), or -1
// open, -2 memory, -3 layout or option, -11 not such an image, -12 cap
// below the count.
int qqrt5m(PlotContext* ctx, const uint8_t* data, size_t size, uint16_t* out, int64_t cap, int option);
int qqrtf5(PlotContext* ctx, const char* name, uint16_t* out, int cap, int option);

// The entry point of the image loaders: tells the kind of the image by its
// first bytes (*type: the sniffer's code, qqftyp) and runs its reader. A
// kind that is no BMP, GIF, PNG or TIFF picture gives -3 (nothing read);
// qqrimg gives -1 when the file cannot be opened.
int qqrimg(PlotContext* ctx, const char* name, const ImageOutput& out, int* type);
int qqrimm(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out, int* type);

// Reads a whole file into a buffer of qqmall (free with qqfree): 0, -1 when
// it cannot be opened or read, -2 without memory.
int qqrfil(const char* name, uint8_t** data, size_t* size);

// ---- The decoded picture ------------------------------------------------------

// Largest picture a reader decodes, in pixels (width x height); larger ones
// give kImgLimit, and one above half of it decodes after a warning. The
// default is the bound that common image libraries set against
// decompression bombs (a true-colour picture of it takes about 512 MiB);
// the environment variable TALVEK_MAX_PIXELS (a positive number of pixels)
// replaces it.
constexpr int64_t kImageMaxPixels = 178956970;
constexpr const char* kImageMaxPixelsVariable = "TALVEK_MAX_PIXELS";
// Sets the limit of the calling thread (0: the default or the variable's
// value); returns the old one.
int64_t qqimlm(int64_t pixels);
// True when a width x height picture is within the limit (both above 0).
bool qqimok(int64_t width, int64_t height);
// The limit check of a reader: kImgOk, or kImgLimit past the limit (or for
// a size below 1). A picture past the limit, or above half of it, leaves a
// note for the next qqimsg of the thread, naming the limit and its
// variable.
int qqimlc(int64_t width, int64_t height);
// Notes of the thread for qqimsg: cleared before every read (qqimnc); the
// TIFF reader names an unsupported feature with qqimnf.
void qqimnc();
void qqimnf(const char* feature);

// Largest expansion of the data of each kind of file: decoded bytes per
// byte of the file (deflate's limit is 258 bytes per two bits; LZW strings
// are at most 4096 bytes long per code of 12 bits or less; PackBits
// repeats a byte 128 times per two bytes; a run-length pair of a bitmap
// codes at most 255 pixels).
constexpr uint64_t kRatioDeflate = 1032;
constexpr uint64_t kRatioLzw = 4096;
constexpr uint64_t kRatioPackBits = 64;
constexpr uint64_t kRatioRuns = 128;
constexpr uint64_t kRatioStored = 1;
// Decoded bytes that any file may claim beyond what its data holds, so
// that small pictures are never refused for that.
constexpr uint64_t kClaimSlack = uint64_t{1} << 16;
// Checks a header's claim before anything is allocated for it: a picture of
// width x height pixels of `bits` bits each, made from `held` bytes of data
// that expand at most `ratio` times. 0 when it may be decoded; kImgClaim
// when the data cannot hold it, else kImgMemory for a size below 1,
// for a size below 1; kImgLimit past the pixel limit, see qqimlc).
// Computed without overflow for any 64-bit inputs.
int qqimck(int64_t width, int64_t height, int bits, uint64_t held, uint64_t ratio);

// Makes a zero-filled (black, transparent) picture in pimage, freeing an
// older one: 0, -2 without memory.
int qqimak(PlotContext* ctx, int width, int height, bool alpha, const ImageOutput& out);
// Makes a picture of palette indices, `bits` (1, 2, 4 or 8) per pixel, all
// index 0, in pimage with the palette (3 x 256 bytes; null: black): 0,
// kImgLimit past the limit, -2 without memory.
int qqimkx(PlotContext* ctx, int width, int height, int bits, const uint8_t* palette, const ImageOutput& out);
// Frees pimage (nothing when empty).
void qqimfr(PlotContext* ctx);
// Stores count indices (one byte each) at (column, row) of a picture of
// indices, cut as qqiput cuts; a byte beyond the picture's bits keeps its
// low bits.
void qqixput(PlotContext* ctx, const uint8_t* indices, int column, int row, int count);
// Stores a whole row of packed indices of the picture's depth (stride bytes).
void qqixrow(PlotContext* ctx, const uint8_t* packed, int row);
// Index of pixel (x, y) of a picture of indices.
inline int qqixget(const DecodedImage* im, int64_t x, int64_t y) {
  const int64_t bit = x * im->bits;
  const uint8_t b = im->index[y * im->stride + (bit >> 3)];
  return (b >> (8 - im->bits - (bit & 7))) & ((1 << im->bits) - 1);
}
// The R, G, B of pixel (x, y) of either kind of picture.
inline const uint8_t* qqipxp(const DecodedImage* im, int64_t x, int64_t y) {
  if (im->rgb) return im->rgb + (y * im->width + x) * 3;
  return im->palette + 3 * qqixget(im, x, y);
}
// The colours of count pixels of row `row` from `column` into dst (3 x
// count bytes; the caller keeps the run inside the picture).
void qqixrgb(const DecodedImage* im, int row, int column, int count, uint8_t* dst);
// The colours of a whole row: a pointer into rgb, or the row expanded into
// scratch (3 x width bytes) for a picture of indices.
const uint8_t* qqirgp(const DecodedImage* im, int row, uint8_t* scratch);
// Stores count pixels at (column, row) of pimage; rows outside the picture
// and columns at or beyond its width are ignored, the run is cut at the
// right edge; alpha (when given) goes into the alpha layer.
void qqiput(PlotContext* ctx, const uint8_t* rgb, const uint8_t* alpha, int column, int row, int count);
// Copies count pixels of row `row` of pimage from `column` as R, G, B
// triples; count 0 or less copies nothing; count -1 frees pimage.
void qqirow(PlotContext* ctx, uint8_t* buffer, int column, int row, int count);
// Draws a run of count pixels at device pixel (x, y) through the output's
// row write, cut to clipw x cliph. With an alpha run the output's pixels
// are read into bg (3 x count bytes) and each component becomes
// round(background x (1 - a/255) + colour x a/255).
void qqidev(PlotContext* ctx, const uint8_t* rgb, const uint8_t* alpha, uint8_t* bg, int x, int y, int count,
            int clipw, int cliph, int device);
// A reader's row at picture position (column, row): into pimage or onto
// the output at (out.x + column, out.y + row). bg: 3 x count bytes, needed
// only with alpha in device mode.
void qqiout(PlotContext* ctx, const ImageOutput& out, const uint8_t* rgb, const uint8_t* alpha, uint8_t* bg,
            int column, int row, int count);
// ---- Images placed into a plot --------------------------------------------------

// Reports a reader's status under the current routine name: -1 warning
// 36, -2 warning 53, -11 warning 123 "Not supported TIFF feature" (with
// the feature the reader named), -14 warning 123 naming the pixel limit
// and how to raise it, any other negative one warning 123 "Syntax error in
// image file"; a picture above half the limit gets its warning first; with
// `window` set, -3 is warning 123 "clipping window is outside of image".
// kImgPartial (a picture whose data ended early) is warning 123 "Image
// data ends early: missing rows are black"; 0 says nothing.
void qqimsg(PlotContext* ctx, int status, bool window = false);
constexpr const char* kImgPartialText = "Image data ends early: missing rows are black";
// Replaces pimage by its window (x, y, w, h): 0, -3 when the window is not
// inside the picture, -2 without memory (pimage then stays).
int qqicrp(PlotContext* ctx, int x, int y, int w, int h);
// Draws pimage at w x h device pixels at (x, y) (rescaled when its size
// differs), blended by its alpha, cut to its clip size; frees pimage.
// Returns 0, or -2 without memory for the rescaled picture.
int qqifit(PlotContext* ctx, int device, int w, int h, int x, int y);
// Fills dst (its size and layers set) from src by bilinear interpolation;
// a source or target of one row or column takes the first one.
void qqiscl(const DecodedImage* src, DecodedImage* dst);
// Includes an image file into the box (plot units) as incfil does; returns
// the reader's status, already reported.
int qqiinc(PlotContext* ctx, const char* name, int type, double x, double y, double w, double h);

// round(bg x (1 - a/255) + c x a/255), rounding halves up, in exact integers.
inline uint8_t qqimix(int bg, int c, int a) {
  return static_cast<uint8_t>((2 * (bg * (255 - a) + c * a) + 255) / 510);
}

}  // namespace talvek
