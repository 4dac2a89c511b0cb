// The PDF writer: the document layer (objects, content streams with
// optional Flate compression, pages, fonts, images, catalog, information
// object, cross-reference table, output to a file or to memory) and the
// page content (paths, colours, rectangles, clipping, text, images) with
// the bookmarks.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/context.h"
#include "draw/device_ops.h"

struct libdeflate_compressor;

namespace talvek {

struct MarkShape;
struct PdfSymbolForms;

// One bookmark: level 0..4 (CHAP .. SUBP), the page it refers to and an
// owned copy of its text. A title with other characters than ASCII is
// kept as the body of its PDF string, UTF-16BE in octal escapes (utf16 1).
struct PdfMark {
  int32_t level;
  int32_t page;
  char* text;
  int32_t utf16;
};

// Object kinds recorded for every object number.
enum : uint8_t {
  kPdfOther = 0,   // catalog, page tree, information and length objects
  kPdfStream = 1,  // content stream
  kPdfPage = 2,    // page object
  kPdfImage = 3,   // image XObject
  kPdfForm = 4,    // form XObject of a marker symbol
  kPdfOutline = 5, // outline root and entries
  kPdfFont = 10,   // 10 + i: standard font i (0..34)
};

constexpr int kPdfFonts = 35;
constexpr int kPdfStreamBuffer = 300000;  // content collected per compressed stream
constexpr int kPdfMemoryStep = 512000;    // first size and least growth of memory output
// Level of the deflate compressor: files a little smaller than zlib's
// default level gives, in about a fifth of its time.
constexpr int kPdfDeflateLevel = 5;
// Level of content streams: large pages of paths (contour fills, a million
// symbols) in about a third of the time of level 5, for streams a tenth to
// a fifth larger.
constexpr int kPdfContentLevel = 1;
// Level of pictures of cells: about half the time of level 5, for files a
// few percent larger.
constexpr int kPdfPictureLevel = 3;
// Room for the dictionary of an image: an indexed colour space holds 256
// colours as hexadecimal digits.
constexpr int kPdfImageHead = 2048;

struct PdfWriter {
  FILE* pfile;       // output file (not used with memory output)
  int32_t npgobj;    // number of the first object of the current page
  int32_t nnstrm;    // content streams started on the current page
  int32_t nlstrm;    // object number of the last content stream started
  int64_t noffs;     // bytes written so far (the offset of the next byte)
  int32_t nnxobj;    // next free object number (1 and 2: catalog and page tree)
  int32_t ntabcp;    // capacity of the two object tables
  int32_t npgwid, npghgt;  // page size in points (media box)
  int32_t nfont, nfsize;   // font index and size of the open text object
  int32_t nbuffl, nbufcp;  // fill and capacity of the stream buffer
  int64_t nmemcp;    // capacity of the memory output buffer
  int32_t nfillc[3]; // current fill colour r, g, b (-1 at the start)
  int32_t nstrkc[3]; // current stroke colour r, g, b
  int32_t nimgct;    // image objects written (names /Image1, /Image2 ...)
  int32_t nformc;    // form objects written
  int32_t nimgw, nimgh;    // size of the image being written
  int32_t npages;    // number of the current page (1 at the start)
  int32_t nmarks;    // number of bookmarks
  int64_t nstrof;    // offset at which the data of the current stream began
  uint64_t* pobjof;  // offset of every object, by object number
  int32_t nmask;     // 1: the next image gets a white colour-key mask
  float xclip[4];    // clip rectangle x1, y1, x2, y2
  float xlstpt[2];   // last point of the path
  uint8_t* pobjkd;   // kind of every object, by object number
  uint8_t nfntus[kPdfFonts];  // per font: 0 unused, 1 used not yet written, 2 written
  uint8_t npthop;    // 1: a stroked path is open
  uint8_t nstrm;     // 1: inside a stream
  uint8_t nfntpg;    // 1: a font was used (fonts go into the page resources)
  uint8_t nbufon;    // 1: the current stream is collected in the stream buffer
  uint8_t ncompr;    // 1: compression requested
  uint8_t ntxtop;    // 1: a text object is open
  uint8_t nmemov;    // 1: the memory buffer failed to grow (output lost)
  uint8_t nmemon;    // 1: output to the memory buffer
  uint8_t nrotat;    // 1: pages get /Rotate 90
  uint8_t nclpon;    // 1: a clip rectangle is in force
  unsigned char* pstbuf;  // stream buffer
  unsigned char* pmembf;  // memory output buffer
  uint8_t nlstop;    // last path operation: 2 draw, 3 move
  PdfMark* pmarks;   // bookmark list

  // Bookkeeping of this implementation.
  uint8_t ndocon;    // 1 from the opening to the finish of a document
  uint8_t nstknd;    // kind of the open stream: kPdfStream or kPdfImage
  uint8_t ntaber;    // 1: an object table could not grow (the document is damaged)
  uint8_t nkeepf;    // 1: pfile is the caller's open file, left open at the end
  int32_t nlenob;    // length object of the open uncompressed content stream
  int32_t nfntob[kPdfFonts];  // object number of every font written
  int32_t nimgpg;    // nimgct at the start of the current page
  int32_t nimgst;    // image placement: 0 none, 1 data being written, 2 ready to place
  int64_t nimgby;    // image bytes received so far
  int64_t nmemln;    // length of the finished document in memory (0: none)
  int32_t nmrkcp;    // capacity of pmarks
  int32_t nmrklv[5]; // bookmarks made per level
  // Graphics state at the last "q" of a clip, restored after its "Q".
  int32_t nsvfil[3], nsvstk[3];
  double xlnwd, xsvwd;     // line width (-1: never set)
  int32_t nlncap, nsvcap;  // cap (-1: never set)
  int32_t nlnjn, nsvjn;    // join (-1: never set)
  double xmitr, xsvmit;    // miter limit (-1: never set)
  // Compression: one output buffer serves every stream of a document, one
  // compressor each kind of stream (images and forms here, content streams
  // and pictures of cells below); each is made on its first use.
  libdeflate_compressor* pzcmp;
  unsigned char* pzout;
  int64_t nzoutc;    // capacity of pzout
  char* pfilbf;      // output buffer of pfile
  char cfilnm[257];  // name of the file that qqpdfo opened (removed when its writing fails)
  uint8_t nfiler;    // 1: the file of the last document could not be written (and was removed)
  // The next image when it is a picture of cells: the entries of its
  // dictionary before the size (colour space, mask, interpolation) and its
  // bytes per pixel; null and 0 for the R, G, B pictures of image mode.
  const char* pimghd;
  int32_t nimgbp;
  libdeflate_compressor* pzfast;  // the compressor of pictures of cells
  libdeflate_compressor* pzcont;  // the compressor of content streams
  PdfSymbolForms* psymfm;  // forms of the marker symbols of the document (pdf_shapes.cpp), null none
};

// ---- Document layer ------------------------------------------------------

// Opens a document: the writer is created on first use; options bit 0
// compression, bit 1 output to memory; rotate gives pages /Rotate 90.
// Writes the head and starts the first content stream. Returns 0, -1 when
// the file cannot be opened, -2 when memory is exhausted.
int qqpdfo(PlotContext* ctx, const char* name, int width, int height, int options, int rotate);
// Opens a document that is written into the caller's open file fp, which
// the end of the document (qqpdfe) leaves open; options bit 0 compression.
// Returns 0, or -2 when memory is exhausted.
int qqpdff(PlotContext* ctx, FILE* fp, int width, int height, int options, int rotate);
// Starts object `number` of a kind (records its offset and kind, writes
// "n 0 obj"); number -1 creates the object tables (returns -2 when memory
// is exhausted), -2 frees them. Returns 0.
int qqpdfn(PdfWriter* w, int number, int kind);
// The single output path of the writer: n bytes, or a terminated text when
// n is -1. Inside a buffered stream the bytes are collected (a content
// stream that is full is ended and a new one started); else they go to
// the memory buffer or the file.
void qqpdfd(PdfWriter* w, const char* bytes, int n);
// The object writer: 1 content stream (mode 1 start, 2 end), 2 the fonts
// used and not yet written, 3 the page object, 4 the end of the document
// (page tree, outlines, catalog, information, cross-reference table,
// trailer), 5 image object (mode 1 start, 2 end).
void qqpdfw(PdfWriter* w, int operation, int mode);
// Ends the document: the last stream, new fonts, the last page, the page
// tree, outlines, catalog, information object, cross-reference table and
// trailer; closes the file unless the document stays in memory. Returns 0,
// 36 when the file could not be written (a file of qqpdfo is then removed
// and nfiler set), 53 when an object table could not grow.
int qqpdfe(PdfWriter* w);
// Frees the writer with its buffers (closing a file still open).
void qqpdfx(PlotContext* ctx);
// Writes the region (x, y, width, height in pixels) of the current picture
// as a one-page PDF document into the open file fp: the image fitted to the
// paper, turned for a picture wider than high. Returns 0, -1 when the
// picture cannot be read or the file not written, -2 without memory.
int qqwpdi(PlotContext* ctx, FILE* fp, const char* name, const int region[4], int clipped);

// ---- Page content -----------------------------------------------------------

// Page operation in points: 1 finish, 2 draw, 3 move, 4 page break, 5 fill
// the path, 6 line width, 7 join, 8 cap, 9 miter limit, 10..15 image
// placement, 16..18 clip rectangle.
void qqpdfp(PlotContext* ctx, double x, double y, int op);
// Colour 0..255 per component as fill (mode 1) or stroke (mode 0) colour.
void qqpdfc(PlotContext* ctx, int r, int g, int b, int mode);
// Filled rectangle in points in the current fill colour.
void qqpdfr(PlotContext* ctx, double x, double y, double w, double h);
// One character of a standard font: code (internal code), matrix a, b, c,
// d, e, f and the width factor, angle in degrees, font 0..34, size in
// tenths of a point.
void qqpdft(PlotContext* ctx, int code, const double matrix[7], double angle, int font, int size);
// Appends raw bytes to the image being written (rows of RGB bytes, or of
// the picture's own samples, see pimghd).
void qqpdfa(PlotContext* ctx, const unsigned char* bytes, int n);
// Bytes of the image being written: width x height x bytes per pixel.
int64_t qqpdfz(const PdfWriter* w);
// A grid of coloured cells as one image XObject (the cells operation).
int qqpdcl(PlotContext* ctx, const CellGrid& grid);
// Writes the outline objects of the bookmarks from the next free object
// number on; returns the number of the outline root (0 without bookmarks).
int qqpdfm(PdfWriter* w);
// ---- Shapes drawn whole (pdf_shapes.cpp) --------------------------------------

// The mark operation: the symbol through the form of its look, defined on
// first use (1), or 0 when it cannot be placed so.
int qqpdsy(PlotContext* ctx, const MarkShape* shape, double x, double y);
// The fillstroke operation: one path through n plot points, filled
// (even-odd) and stroked at once. Returns 1, or 0 when no page is open.
int qqpdsb(PlotContext* ctx, const double* x, const double* y, int n);
// The rings operation: every ring a subpath of one path, filled by the
// even-odd rule ("f*"), and stroked as well with stroke = 1 ("B*").
// Returns 1, or 0 when no page is open or the ring starts do not rise.
int pdf_rings(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings, int stroke);
// The polygonout operation: the polygon (plot points, work space) filled
// outside the visible shielded regions by a clip of its own. Returns 1, or
// 0 when no page is open.
int qqpdso(PlotContext* ctx, double* x, double* y, int n);
// Writes the forms defined since the last call (at the end of a page,
// outside any stream).
void qqpdsw(PdfWriter* w);
// The number of forms of the document, and their lines "/SymN n 0 R" of the
// XObject resources of a page (qqpdsl returns how many it wrote).
int qqpdsn(const PdfWriter* w);
int qqpdsl(PdfWriter* w);
// Frees the forms of the document.
void qqpdsf(PdfWriter* w);

// The widths of the codes 32..255 of the standard font `font` (0..34) as
// the text writer encodes them (code page 1252), in thousandths of the font
// size: the widths that the text layout measures the font with; 0 for a
// code that the writer never uses or the font lacks.
constexpr int kPdfWidthCount = 224;
void pdf_font_widths(int font, int widths[kPdfWidthCount]);

// Appends text to an output text with the escapes of PDF strings: the
// parenthesis characters and the backslash as a backslash and their octal
// code of three digits.
void qqpdfs(PdfWriter* w, const char* text);

}  // namespace talvek
