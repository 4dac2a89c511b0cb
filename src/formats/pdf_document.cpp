// The PDF document layer: the writer record, numbered objects with their
// offsets, content and image streams (deflated through libdeflate, in the
// zlib format that FlateDecode reads, when compression is on), fonts,
// pages, the end of the document with catalog, information object,
// cross-reference table and trailer, and the output to a file or to a
// memory buffer that pdfbuf hands to the caller.
#include <libdeflate.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "formats/pdf_writer.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

constexpr int kTableStep = 100;

void put(PdfWriter* w, const char* text) { qqpdfd(w, text, -1); }

// printf-style output of one short line.
template <typename... Args>
void putf(PdfWriter* w, const char* format, Args... args) {
  char line[160];
  const int n = std::snprintf(line, sizeof line, format, args...);
  qqpdfd(w, line, std::min(n, static_cast<int>(sizeof line) - 1));
}

// Appends to the memory buffer, growing it (at least by kPdfMemoryStep,
// and geometrically, so that a large document is copied a bounded number
// of times). A buffer that cannot grow loses the document: the bytes are
// only counted from then on.
void memory_out(PdfWriter* w, const char* bytes, int n) {
  if (w->nmemov) return;
  const int64_t need = w->noffs + n;
  if (need > INT_MAX) {
    w->nmemov = 1;
    return;
  }
  if (need > w->nmemcp) {
    int64_t cap = w->nmemcp + std::max<int64_t>(kPdfMemoryStep, w->nmemcp);
    cap = std::min<int64_t>(std::max(cap, need), INT_MAX);
    auto* grown = static_cast<unsigned char*>(qqmall(static_cast<size_t>(cap)));
    if (!grown) {
      w->nmemov = 1;
      return;
    }
    if (w->pmembf && w->noffs > 0) std::memcpy(grown, w->pmembf, static_cast<size_t>(w->noffs));
    qqfree(w->pmembf);
    w->pmembf = grown;
    w->nmemcp = cap;
  }
  std::memcpy(w->pmembf + w->noffs, bytes, static_cast<size_t>(n));
}

void raw_out(PdfWriter* w, const char* bytes, int n) {
  if (n <= 0) return;
  if (w->nmemon)
    memory_out(w, bytes, n);
  else if (w->pfile)
    std::fwrite(bytes, 1, static_cast<size_t>(n), w->pfile);
  w->noffs += n;
}

// The stream buffer with room for at least n bytes; false when it cannot
// be allocated (the stream is then written uncompressed). It is not
// cleared: only the bytes collected in it are ever read.
bool stream_buffer(PdfWriter* w, int64_t n) {
  if (w->pstbuf && w->nbufcp >= n) return true;
  qqfree(w->pstbuf);
  w->pstbuf = nullptr;
  w->nbufcp = 0;
  if (n > INT_MAX) return false;
  w->pstbuf = static_cast<unsigned char*>(qqmall(static_cast<size_t>(n)));
  if (!w->pstbuf) return false;
  w->nbufcp = static_cast<int32_t>(n);
  return true;
}

// Filters the rows of an image as PNG does before deflating, the filter's
// type byte in front of each row; `out` holds height * (1 + row) bytes.
// Palette indices (one byte a pixel) take the filter of the left
// neighbour on every row: in the pictures of smooth matrices, whose
// palette follows the colour table, it leaves runs of zeros that deflate
// well, better than the choice by magnitudes (which means nothing for
// indices). Other rows take the filter (none, left, up or Paeth) whose
// residues, as signed bytes, have the least sum of magnitudes.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

void predict_rows(const unsigned char* src, int64_t row, int height, int bpp, unsigned char* out) {
  for (int y = 0; y < height; ++y) {
    const unsigned char* cur = src + y * row;
    const unsigned char* up = y > 0 ? cur - row : nullptr;
    unsigned char* dst = out + y * (row + 1);
    int best = 1;
    if (bpp > 1) {
      auto mag = [](int r) { return static_cast<uint32_t>(std::abs(static_cast<int>(static_cast<int8_t>(r)))); };
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int64_t i = 0; i < row; ++i) {
        const int x = cur[i], a = i >= bpp ? cur[i - bpp] : 0, b = up ? up[i] : 0;
        const int c = up && i >= bpp ? up[i - bpp] : 0;
        sum[0] += mag(x);
        sum[1] += mag(x - a);
        sum[2] += mag(x - b);
        sum[3] += mag(x - paeth(a, b, c));
      }
      best = 0;
      for (int k = 1; k < 4; ++k)
        if (sum[k] < sum[best]) best = k;
    }
    dst[0] = static_cast<unsigned char>(best == 3 ? 4 : best);
    unsigned char* d = dst + 1;
    switch (best) {
      case 0: std::memcpy(d, cur, static_cast<size_t>(row)); break;
      case 1:
        for (int64_t i = 0; i < row; ++i) d[i] = static_cast<unsigned char>(cur[i] - (i >= bpp ? cur[i - bpp] : 0));
        break;
      case 2:
        for (int64_t i = 0; i < row; ++i) d[i] = static_cast<unsigned char>(cur[i] - (up ? up[i] : 0));
        break;
      default:
        for (int64_t i = 0; i < row; ++i) {
          const int a = i >= bpp ? cur[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
          d[i] = static_cast<unsigned char>(cur[i] - paeth(a, b, c));
        }
        break;
    }
  }
}

// Deflates the collected stream into the output buffer of the writer,
// with the compressor that the whole document shares. Returns the number
// of compressed bytes, or 0 when there is no memory or the data does not
// fit (the stream is then written as it is).
int deflate_buffer(PdfWriter* w, int* predicted) {
  *predicted = 0;
  // Pictures of cells (large, of few colours) and content streams take
  // faster levels.
  const bool image = w->nstknd == kPdfImage;
  const bool fast = image && w->pimghd;
  libdeflate_compressor*& zc = !image ? w->pzcont : (fast ? w->pzfast : w->pzcmp);
  if (!zc) {
    if (qqafai()) return 0;
    zc = libdeflate_alloc_compressor(!image ? kPdfContentLevel : (fast ? kPdfPictureLevel : kPdfDeflateLevel));
    if (!zc) return 0;
  }
  const unsigned char* data = w->pstbuf;
  size_t len = static_cast<size_t>(w->nbuffl);
  // The rows of an image go through the PNG filters first (when there is
  // memory for them; else the image is deflated as it is).
  unsigned char* rows = nullptr;
  const int bpp = w->nimgbp > 0 ? w->nimgbp : 3;
  const int64_t row = static_cast<int64_t>(w->nimgw) * bpp;
  if (image && w->nimgh > 0 && row * w->nimgh == w->nbuffl && row * w->nimgh + w->nimgh <= INT_MAX) {
    const size_t n = static_cast<size_t>((row + 1) * w->nimgh);
    rows = static_cast<unsigned char*>(qqmall(n));
    if (rows) {
      predict_rows(w->pstbuf, row, w->nimgh, bpp, rows);
      data = rows;
      len = n;
    }
  }
  int zlen = 0;
  const size_t bound = libdeflate_zlib_compress_bound(zc, len);
  if (bound <= static_cast<size_t>(INT_MAX)) {
    if (static_cast<int64_t>(bound) > w->nzoutc) {
      qqfree(w->pzout);
      w->pzout = static_cast<unsigned char*>(qqmall(bound));
      w->nzoutc = w->pzout ? static_cast<int64_t>(bound) : 0;
    }
    if (w->pzout)
      zlen = static_cast<int>(libdeflate_zlib_compress(zc, data, len, w->pzout, static_cast<size_t>(w->nzoutc)));
  }
  qqfree(rows);
  if (zlen > 0 && rows) *predicted = bpp;
  return zlen;
}

// Frees the buffers and the compressor of the streams.
void free_stream_buffers(PdfWriter* w) {
  qqfree(w->pstbuf);
  w->pstbuf = nullptr;
  w->nbufcp = w->nbuffl = 0;
  qqfree(w->pzout);
  w->pzout = nullptr;
  w->nzoutc = 0;
  libdeflate_free_compressor(w->pzcmp);
  w->pzcmp = nullptr;
  libdeflate_free_compressor(w->pzfast);
  w->pzfast = nullptr;
  libdeflate_free_compressor(w->pzcont);
  w->pzcont = nullptr;
}

void start_content(PdfWriter* w) {
  qqpdfn(w, w->nnxobj, kPdfStream);
  w->nstrm = 1;
  w->nstknd = kPdfStream;
  if (w->ncompr && stream_buffer(w, kPdfStreamBuffer)) {
    w->nbufon = 1;
    w->nbuffl = 0;
    return;
  }
  w->nbufon = 0;
  // The length goes into the next object, written after the data.
  w->nlenob = w->nnxobj++;
  putf(w, "<< /Length %d 0 R >>\n", w->nlenob);
  put(w, "stream\n");
  w->nstrof = w->noffs;
}

// Writes the collected stream: deflated when that succeeds, else as it is.
// `head` is the start of the dictionary of an image, null for content.
void write_buffered(PdfWriter* w, const char* head) {
  w->nbufon = 0;
  int predicted = 0;
  const int zlen = deflate_buffer(w, &predicted);
  if (head) put(w, head);
  if (zlen > 0) {
    if (head) {
      putf(w, "   /Length %d\n", zlen);
      put(w, "   /Filter /FlateDecode\n");
      if (predicted)
        putf(w, "   /DecodeParms << /Predictor 15 /Colors %d /BitsPerComponent 8 /Columns %d >>\n", predicted,
             w->nimgw);
    } else {
      putf(w, "<< /Length %d\n", zlen);
      put(w, "/Filter /FlateDecode\n");
    }
    put(w, ">>\n");
    put(w, "stream\n");
    raw_out(w, reinterpret_cast<const char*>(w->pzout), zlen);
  } else {
    putf(w, head ? "   /Length %d >>\n" : "<< /Length %d >>\n", w->nbuffl);
    put(w, "stream\n");
    raw_out(w, reinterpret_cast<const char*>(w->pstbuf), w->nbuffl);
  }
  put(w, "endstream\n");
  put(w, "endobj\n");
}

void end_content(PdfWriter* w) {
  if (!w->nstrm || w->nstknd != kPdfStream) return;
  w->nstrm = 0;
  if (w->nbufon) {
    write_buffered(w, nullptr);
    return;
  }
  const int64_t len = w->noffs - w->nstrof;
  put(w, "endstream\n");
  put(w, "endobj\n");
  qqpdfn(w, w->nlenob, kPdfOther);
  putf(w, "%lld\n", static_cast<long long>(len));
  put(w, "endobj\n");
}

void image_head(const PdfWriter* w, char* head, int size) {
  if (w->pimghd) {
    std::snprintf(head, static_cast<size_t>(size),
                  "<< /Type /XObject /Subtype /Image\n"
                  "%s"
                  "   /Width %d /Height %d /BitsPerComponent 8\n",
                  w->pimghd, w->nimgw, w->nimgh);
    return;
  }
  std::snprintf(head, static_cast<size_t>(size),
                "<< /Type /XObject /Subtype /Image\n"
                "   /ColorSpace /DeviceRGB\n"
                "%s"
                "   /Width %d /Height %d /BitsPerComponent 8\n",
                w->nmask ? "   /Mask [255 255 255 255 255 255]\n" : "", w->nimgw, w->nimgh);
}

int64_t image_size(const PdfWriter* w) { return qqpdfz(w); }

void start_image(PdfWriter* w) {
  qqpdfn(w, w->nnxobj, kPdfImage);
  ++w->nimgct;
  w->nstrm = 1;
  w->nstknd = kPdfImage;
  w->nimgby = 0;
  const int64_t size = image_size(w);
  if (w->ncompr && stream_buffer(w, size)) {
    // The dictionary follows the data, whose compressed length it holds.
    w->nbufon = 1;
    w->nbuffl = 0;
    return;
  }
  w->nbufon = 0;
  char head[kPdfImageHead];
  image_head(w, head, sizeof head);
  put(w, head);
  putf(w, "   /Length %lld\n", static_cast<long long>(size));
  put(w, ">>\n");
  put(w, "stream\n");
}

void end_image(PdfWriter* w) {
  if (!w->nstrm || w->nstknd != kPdfImage) return;
  // Rows that did not come are white, so the stream has its stated length.
  static const char kWhite[256] = {
#define W16 '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', \
            '\xff', '\xff', '\xff', '\xff'
      W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16,
#undef W16
  };
  for (int64_t left = image_size(w) - w->nimgby; left > 0;) {
    const int n = static_cast<int>(std::min<int64_t>(left, sizeof kWhite));
    qqpdfd(w, kWhite, n);
    left -= n;
    w->nimgby += n;
  }
  w->nstrm = 0;
  if (w->nbufon) {
    char head[kPdfImageHead];
    image_head(w, head, sizeof head);
    write_buffered(w, head);
  } else {
    put(w, "endstream\n");
    put(w, "endobj\n");
  }
}

// The descriptor of a standard font outside the 14 that every reader has:
// flags (non-symbolic 32, serif 2, script 8, italic 64), box, italic angle,
// ascent and descent (the top of d and the bottom of p) in thousandths of
// the font size, from the metric files of the URW fonts of the same
// metrics (fonts-urw-base35), and a stem width by the weight those files
// name (light 70, regular 85, demi 120, bold 140); the capital height is
// the font table's.
struct FontDescriptor {
  int font, flags, box[4], angle, ascent, descent, stemv;
};
const FontDescriptor kFontDescriptors[] = {
    {8, 32, {-144, -285, 1000, 1072}, 0, 718, -207, 85},  // Helvetica-Narrow
    {9, 32, {-144, -307, 1000, 1094}, 0, 718, -207, 140},  // Helvetica-Narrow-Bold
    {10, 96, {-144, -286, 1000, 1056}, -9, 718, -207, 85},  // Helvetica-Narrow-Oblique
    {11, 96, {-144, -298, 1000, 1088}, -9, 718, -207, 140},  // Helvetica-Narrow-BoldOblique
    {12, 34, {-217, -302, 1118, 1116}, 0, 737, -202, 85},  // NewCenturySchlbk-Roman
    {13, 98, {-166, -329, 1200, 1090}, -15, 737, -202, 85},  // NewCenturySchlbk-Italic
    {14, 34, {-186, -372, 1210, 1170}, 0, 737, -202, 140},  // NewCenturySchlbk-Bold
    {15, 98, {-170, -371, 1277, 1140}, -15, 736, -202, 140},  // NewCenturySchlbk-BoldItalic
    {16, 104, {-145, -300, 1148, 947}, -14, 677, -248, 85},  // ZapfChancery-MediumItalic
    {22, 32, {-144, -260, 1151, 1019}, 0, 739, -192, 85},  // AvantGarde-Book
    {23, 32, {-144, -279, 1248, 1083}, 0, 739, -185, 120},  // AvantGarde-Demi
    {24, 96, {-144, -260, 1275, 1023}, -10, 739, -192, 85},  // AvantGarde-BookOblique
    {25, 96, {-144, -292, 1281, 1099}, -10, 739, -185, 120},  // AvantGarde-DemiOblique
    {26, 34, {-188, -290, 1266, 1034}, 0, 717, -228, 70},  // Bookman-Light
    {27, 98, {-228, -281, 1269, 1003}, -10, 715, -212, 70},  // Bookman-LightItalic
    {28, 34, {-194, -306, 1346, 1093}, 0, 724, -213, 120},  // Bookman-Demi
    {29, 98, {-231, -335, 1333, 1074}, -10, 732, -213, 120},  // Bookman-DemiItalic
    {30, 34, {-166, -283, 1080, 1109}, 0, 726, -281, 85},  // Palatino-Roman
    {31, 98, {-170, -305, 1102, 1098}, -9, 733, -276, 85},  // Palatino-Italic
    {32, 34, {-152, -301, 1115, 1120}, 0, 720, -258, 140},  // Palatino-Bold
    {33, 98, {-170, -314, 1134, 1107}, -9, 726, -271, 140},  // Palatino-BoldItalic
};

const FontDescriptor* descriptor_of(int font) {
  for (const FontDescriptor& d : kFontDescriptors)
    if (d.font == font) return &d;
  return nullptr;
}

// The widths of the codes 32..255 and the descriptor that a font outside
// the 14 needs in its dictionary; the descriptor is the next object.
void write_widths(PdfWriter* w, int font) {
  int widths[kPdfWidthCount];
  pdf_font_widths(font, widths);
  put(w, "/FirstChar 32\n/LastChar 255\n/Widths [");
  for (int i = 0; i < kPdfWidthCount; ++i) putf(w, i % 16 == 15 ? "%d\n" : "%d ", widths[i]);
  put(w, "]\n");
  putf(w, "/FontDescriptor %d 0 R\n", w->nnxobj);
}

void write_descriptor(PdfWriter* w, int font, const FontDescriptor& d) {
  qqpdfn(w, w->nnxobj, kPdfOther);
  put(w, "<< /Type /FontDescriptor\n");
  putf(w, "/FontName /%s\n", qqpsnm(font));
  putf(w, "/Flags %d\n", d.flags);
  putf(w, "/FontBBox [%d %d %d %d]\n", d.box[0], d.box[1], d.box[2], d.box[3]);
  putf(w, "/ItalicAngle %d\n", d.angle);
  putf(w, "/Ascent %d\n/Descent %d\n", d.ascent, d.descent);
  putf(w, "/CapHeight %d\n", static_cast<int>(kPsFontTable[font].cap));
  putf(w, "/StemV %d\n", d.stemv);
  put(w, ">>\n");
  put(w, "endobj\n");
}

void write_fonts(PdfWriter* w) {
  for (int i = 0; i < kPdfFonts; ++i) {
    if (w->nfntus[i] != 1) continue;
    w->nfntob[i] = w->nnxobj;
    qqpdfn(w, w->nnxobj, kPdfFont + i);
    put(w, "<< /Type /Font\n");
    put(w, "/Subtype /Type1\n");
    putf(w, "/BaseFont /%s\n", qqpsnm(i));
    if (i != 17 && i != 34) put(w, "/Encoding /WinAnsiEncoding\n");
    const FontDescriptor* d = descriptor_of(i);
    if (d) write_widths(w, i);
    put(w, ">>\n");
    put(w, "endobj\n");
    if (d) write_descriptor(w, i, *d);
    w->nfntus[i] = 2;
  }
}

uint8_t kind_of(const PdfWriter* w, int number) {
  return (w->pobjkd && number >= 0 && number < w->ntabcp) ? w->pobjkd[number] : static_cast<uint8_t>(kPdfOther);
}

void write_page(PdfWriter* w) {
  qqpdsw(w);
  const int first = w->npgobj, last = w->nnxobj;  // objects of this page
  bool images = false;
  for (int i = first; i < last && !images; ++i) images = kind_of(w, i) == kPdfImage;
  qqpdfn(w, w->nnxobj, kPdfPage);
  put(w, "<<\n");
  put(w, "/Type /Page\n");
  putf(w, "/MediaBox [0 0 %d %d]\n", w->npgwid, w->npghgt);
  put(w, "/Parent 2 0 R\n");
  if (w->nrotat) put(w, "/Rotate 90\n");
  if (w->nfntpg) {
    put(w, images ? "/Resources << /ProcSet [/PDF /Text /ImageC]\n" : "/Resources << /ProcSet [/PDF /Text]\n");
    put(w, "/Font <<\n");
    for (int i = 0; i < kPdfFonts; ++i)
      if (w->nfntus[i] == 2) putf(w, "/F%d %d 0 R\n", i + 1, w->nfntob[i]);
    put(w, ">>\n");
  } else {
    put(w, images ? "/Resources << /ProcSet [/PDF /ImageC]\n" : "/Resources << /ProcSet [/PDF]\n");
  }
  if (images || qqpdsn(w) > 0) {
    put(w, "/XObject <<\n");
    int number = w->nimgpg;
    for (int i = first; i < last; ++i)
      if (kind_of(w, i) == kPdfImage) putf(w, "/Image%d %d 0 R\n", ++number, i);
    qqpdsl(w);
    put(w, ">>\n");
  }
  put(w, ">>\n");
  if (w->nnstrm == 1) {
    putf(w, "/Contents %d 0 R\n", w->nlstrm);
  } else {
    put(w, "/Contents [\n");
    for (int i = first; i < last; ++i)
      if (kind_of(w, i) == kPdfStream) putf(w, "%d 0 R\n", i);
    put(w, "]\n");
  }
  put(w, ">>\n");
  put(w, "endobj\n");
}

void write_end(PdfWriter* w) {
  qqpdfn(w, 2, kPdfOther);
  put(w, "<< /Type /Pages /Kids [\n");
  int pages = 0;
  for (int i = 3; i < w->nnxobj; ++i) {
    if (kind_of(w, i) != kPdfPage) continue;
    putf(w, "%d 0 R\n", i);
    ++pages;
  }
  putf(w, "] /Count %d\n", pages);
  put(w, ">>\n");
  put(w, "endobj\n");

  const int outlines = w->nmarks > 0 ? qqpdfm(w) : 0;

  qqpdfn(w, 1, kPdfOther);
  put(w, "<< /Type /Catalog /Pages 2 0 R\n");
  if (outlines) {
    putf(w, "   /Outlines %d 0 R\n", outlines);
    put(w, "   /PageMode /UseOutlines\n");
  }
  put(w, ">>\n");
  put(w, "endobj\n");

  const int info = w->nnxobj;
  qqpdfn(w, info, kPdfOther);
  std::tm t{};
  qqnowtm(&t);
  putf(w, "<< /CreationDate (D:%04d%02d%02d%02d%02d%02d)\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
       t.tm_hour, t.tm_min, t.tm_sec);
  putf(w, "/Producer (TALVEK %s)\n", kPdfProducerText);
  put(w, ">>\n");
  put(w, "endobj\n");

  const int64_t xref = w->noffs;
  const int n = w->nnxobj;
  put(w, "xref\n");
  putf(w, "0 %d\n", n);
  put(w, "0000000000 65535 f \n");
  for (int i = 1; i < n; ++i) {
    const unsigned long long off = (w->pobjof && i < w->ntabcp) ? w->pobjof[i] : 0;
    putf(w, "%010llu 00000 n \n", off);
  }
  put(w, "trailer\n");
  putf(w, "<< /Size %d /Root 1 0 R /Info %d 0 R\n", n, info);
  put(w, ">>\n");
  put(w, "startxref\n");
  putf(w, "%lld\n", static_cast<long long>(xref));
  put(w, "%%EOF\n");
}

void free_marks(PdfWriter* w) {
  for (int i = 0; i < w->nmarks; ++i) qqfree(w->pmarks[i].text);
  qqfree(w->pmarks);
  w->pmarks = nullptr;
  w->nmarks = 0;
  w->nmrkcp = 0;
  std::memset(w->nmrklv, 0, sizeof w->nmrklv);
}

}  // namespace

// The fonts of a document are the standard PostScript fonts, in the order
// of the font table of the text subsystem.
static_assert(kPdfFonts == kPsFonts);

int64_t qqpdfz(const PdfWriter* w) {
  return static_cast<int64_t>(w->nimgw) * w->nimgh * (w->nimgbp > 0 ? w->nimgbp : 3);
}

int qqpdfn(PdfWriter* w, int number, int kind) {
  if (number == -2) {
    qqfree(w->pobjof);
    qqfree(w->pobjkd);
    w->pobjof = nullptr;
    w->pobjkd = nullptr;
    w->ntabcp = 0;
    return 0;
  }
  if (number == -1) {
    qqpdfn(w, -2, 0);
    w->pobjof = static_cast<uint64_t*>(qqcall(kTableStep, sizeof(uint64_t)));
    w->pobjkd = static_cast<uint8_t*>(qqcall(kTableStep, 1));
    if (!w->pobjof || !w->pobjkd) {
      qqpdfn(w, -2, 0);
      return -2;
    }
    w->ntabcp = kTableStep;
    return 0;
  }
  if (number < 0) return 0;
  if (number >= w->ntabcp) {
    // Grown geometrically (at least by 100 entries): a long document adds
    // objects without copying the tables over and over.
    int cap = w->ntabcp + std::max(kTableStep, w->ntabcp / 2);
    cap = std::max(cap, number + 1);
    auto* off = static_cast<uint64_t*>(qqcall(static_cast<size_t>(cap), sizeof(uint64_t)));
    auto* kind_table = static_cast<uint8_t*>(qqcall(static_cast<size_t>(cap), 1));
    if (off && kind_table && w->pobjof && w->pobjkd) {
      std::memcpy(off, w->pobjof, sizeof(uint64_t) * static_cast<size_t>(w->ntabcp));
      std::memcpy(kind_table, w->pobjkd, static_cast<size_t>(w->ntabcp));
    }
    if (off && kind_table && w->pobjof && w->pobjkd) {
      qqfree(w->pobjof);
      qqfree(w->pobjkd);
      w->pobjof = off;
      w->pobjkd = kind_table;
      w->ntabcp = cap;
    } else {
      qqfree(off);
      qqfree(kind_table);
      w->ntaber = 1;
    }
  }
  if (number < w->ntabcp) {
    w->pobjof[number] = static_cast<uint64_t>(w->noffs);
    w->pobjkd[number] = static_cast<uint8_t>(kind);
  }
  if (kind == kPdfStream) {
    ++w->nnstrm;
    w->nlstrm = number;
  }
  if (number >= w->nnxobj) w->nnxobj = number + 1;
  putf(w, "%d 0 obj\n", number);
  return 0;
}

void qqpdfd(PdfWriter* w, const char* bytes, int n) {
  if (!w || !bytes) return;
  if (n == -1) n = static_cast<int>(std::strlen(bytes));
  if (n <= 0) return;
  if (!w->nbufon) {
    raw_out(w, bytes, n);
    return;
  }
  if (w->nstknd == kPdfImage) {
    // An image stream holds exactly its pixels: what passes them is dropped.
    const int64_t room = std::min<int64_t>(w->nbufcp, image_size(w)) - w->nbuffl;
    const int take = static_cast<int>(std::min<int64_t>(n, room));
    if (take > 0) std::memcpy(w->pstbuf + w->nbuffl, bytes, static_cast<size_t>(take));
    w->nbuffl += std::max(take, 0);
    return;
  }
  while (n > 0) {
    if (w->nbuffl + n > w->nbufcp && w->nbuffl > 0) {
      // The content of a page continues in a new stream; what arrives in
      // one call (a whole operator line) is never split between streams.
      end_content(w);
      start_content(w);
      if (!w->nbufon) {
        raw_out(w, bytes, n);
        return;
      }
    }
    const int take = std::min(n, w->nbufcp - w->nbuffl);
    std::memcpy(w->pstbuf + w->nbuffl, bytes, static_cast<size_t>(take));
    w->nbuffl += take;
    bytes += take;
    n -= take;
  }
}

void qqpdfw(PdfWriter* w, int operation, int mode) {
  if (!w) return;
  switch (operation) {
    case 1:
      if (mode == 1)
        start_content(w);
      else
        end_content(w);
      break;
    case 2:
      write_fonts(w);
      break;
    case 3:
      write_page(w);
      break;
    case 4:
      write_end(w);
      break;
    case 5:
      if (mode == 1)
        start_image(w);
      else
        end_image(w);
      break;
    default:
      break;
  }
}

namespace {

// Sets a writer to the start of a document: options bit 0 compression,
// bit 1 output to memory; rotate gives pages /Rotate 90. Returns 0, or -2
// when the object tables cannot be had.
int start_document(PdfWriter* w, int width, int height, int options, int rotate) {
  free_marks(w);
  qqpdsf(w);
  w->ndocon = 0;
  w->nkeepf = 0;
  w->ncompr = (options & 1) ? 1 : 0;
  w->nmemon = (options & 2) ? 1 : 0;
  w->nrotat = rotate ? 1 : 0;
  for (int i = 0; i < 3; ++i) w->nfillc[i] = w->nstrkc[i] = w->nsvfil[i] = w->nsvstk[i] = -1;
  w->npgobj = 3;
  w->nnstrm = 0;
  w->nlstrm = 0;
  w->noffs = 0;
  w->nnxobj = 3;
  w->nimgct = w->nformc = w->nimgpg = w->nimgst = 0;
  w->nimgby = 0;
  w->npages = 1;
  w->nmask = 0;
  w->pimghd = nullptr;
  w->nimgbp = 0;
  std::memset(w->nfntus, 0, sizeof w->nfntus);
  std::memset(w->nfntob, 0, sizeof w->nfntob);
  w->nfntpg = w->npthop = w->nstrm = w->nbufon = w->ntxtop = w->nmemov = w->nclpon = w->ntaber = 0;
  w->nlstop = 3;
  w->xlstpt[0] = w->xlstpt[1] = 0.0f;
  w->xlnwd = w->xsvwd = w->xmitr = w->xsvmit = -1.0;
  w->nlncap = w->nsvcap = w->nlnjn = w->nsvjn = -1;
  w->npgwid = width;
  w->npghgt = height;
  return qqpdfn(w, -1, 0) != 0 ? -2 : 0;
}

// The head of a document and the start of its first content stream.
void write_head(PdfWriter* w) {
  w->ndocon = 1;
  put(w, "%PDF-1.3\n");
  start_content(w);
  put(w, "0.709 w\n");
  put(w, "2 J\n");
  put(w, "2 j\n");
}

}  // namespace

int qqpdfo(PlotContext* ctx, const char* name, int width, int height, int options, int rotate) {
  PdfWriter*& w = ctx->ptr.ppdf;
  if (!w) {
    w = qqnew<PdfWriter>();
    if (!w) return -2;
  }
  qqfclw(&w->pfile, &w->pfilbf);
  w->nfiler = 0;
  if (start_document(w, width, height, options, rotate) != 0) return -2;
  if (w->nmemon) {
    qqfree(w->pmembf);
    w->nmemln = 0;
    w->pmembf = static_cast<unsigned char*>(qqmall(kPdfMemoryStep));
    w->nmemcp = w->pmembf ? kPdfMemoryStep : 0;
    if (!w->pmembf) {
      qqpdfn(w, -2, 0);
      return -2;
    }
  } else {
    qqscpy(w->cfilnm, name ? name : "", 256);
    w->pfile = qqfopw(name, "wb", &w->pfilbf);
    if (!w->pfile) {
      const int reason = errno;  // for the caller's message
      qqpdfn(w, -2, 0);
      errno = reason;
      return -1;
    }
  }
  write_head(w);
  return 0;
}

int qqpdff(PlotContext* ctx, FILE* fp, int width, int height, int options, int rotate) {
  PdfWriter*& w = ctx->ptr.ppdf;
  if (!w) {
    w = qqnew<PdfWriter>();
    if (!w) return -2;
  }
  qqfclw(&w->pfile, &w->pfilbf);
  if (start_document(w, width, height, options & 1, rotate) != 0) return -2;
  w->pfile = fp;
  w->nkeepf = 1;
  write_head(w);
  return 0;
}

// The end of a document (from the finish operation): the last stream, the
// new fonts, the last page and the document end; the file is closed unless
// the document stays in memory. Returns 0, or warning 36 when the file
// could not be written, 53 when an object table could not grow.
int qqpdfe(PdfWriter* w) {
  if (!w || !w->ndocon) return 0;
  end_content(w);
  write_fonts(w);
  write_page(w);
  write_end(w);
  int status = w->ntaber ? 53 : 0;
  if (w->nkeepf) {
    // The caller's file stays open; only what was written is checked.
    if (!w->pfile || std::fflush(w->pfile) != 0 || std::ferror(w->pfile)) status = 36;
    w->pfile = nullptr;
    w->nkeepf = 0;
  } else if (!w->nmemon) {
    // A document that could not be written whole is not left behind.
    if (!qqfcld(&w->pfile, &w->pfilbf, w->cfilnm, false)) {
      status = 36;
      w->nfiler = 1;
    }
  } else {
    w->nmemln = w->nmemov ? 0 : w->noffs;
  }
  free_marks(w);
  qqpdsf(w);
  qqpdfn(w, -2, 0);
  free_stream_buffers(w);
  w->ndocon = 0;
  return status;
}

void qqpdfx(PlotContext* ctx) {
  PdfWriter* w = ctx->ptr.ppdf;
  if (!w) return;
  qqfclw(&w->pfile, &w->pfilbf);
  free_marks(w);
  qqpdsf(w);
  qqpdfn(w, -2, 0);
  free_stream_buffers(w);
  qqfree(w->pmembf);
  delete w;
  ctx->ptr.ppdf = nullptr;
}

}  // namespace talvek

using namespace talvek;

extern "C" void pdfmod(const char* value, const char* key) {
  PlotContext* ctx = qqlevl(0, 0, "pdfmod");
  if (!ctx) return;
  // COMP is bit 1, BUFF bit 2.
  const uint32_t bit = static_cast<uint32_t>(qqkeyw(ctx, "COMP+BUFF", 2, key));
  if (bit == 0) return;
  const int v = qqkeyw(ctx, "OFF +ON  ", 2, value);
  if (v == 1) ctx->core.npdfop &= ~bit;
  if (v == 2) ctx->core.npdfop |= bit;
}

extern "C" int pdfbuf(char* buffer, int n) {
  PlotContext* ctx = qqlevl(0, 0, "pdfbuf");
  if (!ctx) return 0;
  const DeviceOps* ops = qqdops(ctx->core.ndev);
  if (!ops || !ops->memdoc) {
    qqcmsg(ctx, "Output format is not PDF");
    qqwarn(ctx, 127);
    return 0;
  }
  if (!(ctx->core.npdfop & 2)) {
    qqcmsg(ctx, "Buffer output is not enabled for PDF");
    qqwarn(ctx, 128);
    return 0;
  }
  PdfWriter* w = ctx->ptr.ppdf;
  if (w && w->nmemov) {
    // The document did not fit into memory: it is lost.
    qqwarn(ctx, 53);
    return 0;
  }
  if (!w || !w->pmembf || w->nmemln <= 0) {
    qqcmsg(ctx, "Internal PDF buffer is empty");
    qqwarn(ctx, 129);
    return 0;
  }
  const int len = static_cast<int>(w->nmemln);
  if (n == 0) return len;
  if (len > n) {
    qqcmsg(ctx, "Buffer too small for PDF file");
    qqwarn(ctx, 130);
    return 0;
  }
  if (!buffer) {
    qqwarn(ctx, 2);
    return 0;
  }
  std::memcpy(buffer, w->pmembf, static_cast<size_t>(len));
  qqfree(w->pmembf);
  w->pmembf = nullptr;
  w->nmemcp = 0;
  w->nmemln = 0;
  return len;
}
