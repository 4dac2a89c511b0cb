// PDF output (device code 511): what is drawn into the content streams of a
// page (paths with lazy moves, fills, colours, rectangles, line attributes,
// clip rectangles, images, characters of the standard fonts), the device
// operations of the format, and the bookmarks with their outline objects.
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "core/files.h"
#include "core/memory.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "formats/pdf_writer.h"
#include "pixels/raster.h"
#include "platform/font_metrics.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

constexpr double kPointsPerUnit = 72.0 / 254.0;  // PostScript units of 1/10 mm to points
constexpr double kDotHalf = 0.354;               // half length of a dot drawn as a segment
constexpr double kDotLength = 0.708;

// Windows code page 1252 characters of the internal codes 127..187.
const unsigned char kNational[61] = {
    196, 214, 220, 228, 246, 252, 223, 197, 216, 198, 229, 248, 230, 209, 241, 199, 231, 203, 207, 235, 239,
    193, 201, 205, 211, 218, 225, 233, 237, 243, 250, 192, 200, 204, 210, 217, 224, 232, 236, 242, 249, 194,
    202, 206, 212, 219, 226, 234, 238, 244, 251, 195, 227, 213, 245, 221, 253, 255, 161, 191, 169,
};

PdfWriter* open_writer(PlotContext* ctx) {
  PdfWriter* w = ctx->ptr.ppdf;
  return (w && w->ndocon) ? w : nullptr;
}

void put(PdfWriter* w, const char* text) { qqpdfd(w, text, -1); }

// Appends a number with d decimals (rounded half up) to a line.
int add_num(char* line, int pos, double v, int d) {
  if (!std::isfinite(v)) v = 0.0;
  return pos + qqfcha(v, d, line + pos, 48, 0);
}

int add_text(char* line, int pos, const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  std::memcpy(line + pos, text, static_cast<size_t>(n));
  return pos + n;
}

// Two coordinates with 2 decimals and an operator ("x y m\n").
int add_point(char* line, int pos, double x, double y, const char* op) {
  pos = add_num(line, pos, x, 2);
  line[pos++] = ' ';
  pos = add_num(line, pos, y, 2);
  return add_text(line, pos, op);
}

// Integer nearest to x, for values that stand for small integers.
int nearest(double x) { return saturate_int(std::floor(x + 0.5), -1000000000, 1000000000); }

void end_text(PdfWriter* w) {
  if (!w->ntxtop) return;
  put(w, "ET\n");
  w->ntxtop = 0;
}

void stroke(PdfWriter* w) {
  if (!w->npthop) return;
  put(w, "S\n");
  w->npthop = 0;
  w->nlstop = 3;
}

void write_colour(PdfWriter* w, const int32_t rgb[3], int fill) {
  char line[64];
  int pos = 0;
  for (int i = 0; i < 3; ++i) {
    if (rgb[i] == 0) {
      pos = add_text(line, pos, "0 ");
    } else if (rgb[i] == 255) {
      pos = add_text(line, pos, "1 ");
    } else {
      pos += qqfcha(rgb[i] / 255.0, 3, line + pos, 16, 5);
      line[pos++] = ' ';
    }
  }
  pos = add_text(line, pos, fill ? "rg\n" : "RG\n");
  qqpdfd(w, line, pos);
}

void write_value(PdfWriter* w, double v, int decimals, const char* op) {
  char line[64];
  const int pos = add_text(line, add_num(line, 0, v, decimals), op);
  qqpdfd(w, line, pos);
}

void write_integer(PdfWriter* w, int v, const char* op) {
  char line[48];
  const int pos = add_text(line, qqicha(v, line, 16, 0, 0), op);
  qqpdfd(w, line, pos);
}

bool same_rgb(const int32_t a[3], const int32_t b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Graphics state at a clip's "q"; a "Q" gives that state back, so what was
// set inside the clip is written again afterwards.
void save_state(PdfWriter* w) {
  std::memcpy(w->nsvfil, w->nfillc, sizeof w->nsvfil);
  std::memcpy(w->nsvstk, w->nstrkc, sizeof w->nsvstk);
  w->xsvwd = w->xlnwd;
  w->nsvcap = w->nlncap;
  w->nsvjn = w->nlnjn;
  w->xsvmit = w->xmitr;
}

void restore_state(PdfWriter* w) {
  put(w, "Q\n");
  w->nclpon = 0;
  if (w->nstrkc[0] >= 0) write_colour(w, w->nstrkc, 0);
  if (w->nfillc[0] >= 0 && !same_rgb(w->nfillc, w->nsvfil)) write_colour(w, w->nfillc, 1);
  if (w->xlnwd >= 0 && w->xlnwd != w->xsvwd) write_value(w, w->xlnwd, 3, " w\n");
  if (w->nlncap >= 0 && w->nlncap != w->nsvcap) write_integer(w, w->nlncap, " J\n");
  if (w->nlnjn >= 0 && w->nlnjn != w->nsvjn) write_integer(w, w->nlnjn, " j\n");
  if (w->xmitr >= 0 && w->xmitr != w->xsvmit) write_value(w, w->xmitr, 3, " M\n");
}

void forget_state(PdfWriter* w) {
  for (int i = 0; i < 3; ++i) w->nfillc[i] = w->nstrkc[i] = -1;
  w->xlnwd = w->xmitr = -1.0;
  w->nlncap = w->nlnjn = -1;
}

void draw_to(PdfWriter* w, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  char line[128];
  int pos = 0;
  if (fx == w->xlstpt[0] && fy == w->xlstpt[1]) {
    if (w->nlstop == 2) return;
    // A move and a draw to the same point: a short horizontal dot.
    pos = add_point(line, pos, static_cast<double>(fx) - kDotHalf, fy, " m\n");
    pos = add_point(line, pos, static_cast<double>(fx) + kDotHalf, fy, " l\n");
  } else {
    if (w->nlstop == 3) pos = add_point(line, pos, w->xlstpt[0], w->xlstpt[1], " m\n");
    pos = add_point(line, pos, fx, fy, " l\n");
  }
  qqpdfd(w, line, pos);
  w->npthop = 1;
  w->nlstop = 2;
  w->xlstpt[0] = fx;
  w->xlstpt[1] = fy;
}

void page_break(PdfWriter* w) {
  // A clip ends with its page; the next page starts with the default state.
  if (w->nclpon) put(w, "Q\n");
  w->nclpon = 0;
  qqpdfw(w, 1, 2);
  qqpdfw(w, 2, 0);
  qqpdfw(w, 3, 0);
  ++w->npages;
  w->npgobj = w->nnxobj;
  w->nnstrm = 0;
  w->nimgpg = w->nimgct;
  qqpdfw(w, 1, 1);
  forget_state(w);
}

void set_clip(PdfWriter* w) {
  if (w->nclpon) restore_state(w);
  save_state(w);
  put(w, "q\n");
  const float* c = w->xclip;
  char line[192];
  int pos = add_point(line, 0, c[0], c[1], " m\n");
  pos = add_point(line, pos, c[2], c[1], " l\n");
  pos = add_point(line, pos, c[2], c[3], " l\n");
  pos = add_point(line, pos, c[0], c[3], " l\n");
  pos = add_text(line, pos, "h W n\n");
  qqpdfd(w, line, pos);
  w->nclpon = 1;
}

void begin_image(PdfWriter* w, double x, double y) {
  if (w->nimgst != 0 || !std::isfinite(x) || !std::isfinite(y) || x < 1 || y < 1) return;
  if (std::trunc(x) * std::trunc(y) * 3.0 > 2147483647.0) return;
  qqpdfw(w, 1, 2);
  w->nimgw = static_cast<int>(x);
  w->nimgh = static_cast<int>(y);
  qqpdfw(w, 5, 1);
  w->nimgst = 1;
}

void place_image(PdfWriter* w, double x, double y, int op) {
  if (w->nimgst != 2) return;
  char line[160];
  int pos = 0;
  if (op == 12) {
    pos = add_text(line, pos, "1 0 0 1 ");
    pos = add_point(line, pos, x, y, " cm\n");
  } else if (op == 13) {
    pos = add_text(line, pos, "0 1 -1 0 0 0 cm\n");
  } else {
    pos = add_num(line, pos, x, 2);
    pos = add_text(line, pos, " 0 0 ");
    pos = add_num(line, pos, y, 2);
    pos = add_text(line, pos, " 0 0 cm\n/Image");
    pos += qqicha(w->nimgct, line + pos, 16, 0, 0);
    pos = add_text(line, pos, " Do\nQ\n");
    w->nimgst = 0;
  }
  qqpdfd(w, line, pos);
}

void finish(PlotContext* ctx, PdfWriter* w) {
  if (w->nclpon) put(w, "Q\n");
  w->nclpon = 0;
  const int status = qqpdfe(w);
  if (status) qqwarn(ctx, status);
}

// A coordinate in hundredths of a point as it is written (half away from
// zero, as add_num rounds).
double hundredths(double v) {
  if (!std::isfinite(v)) return 0.0;
  const double a = std::floor(std::min(std::fabs(v), 1e15) * 100.0 + 0.5);
  return v < 0 ? -a : a;
}

// The filled rectangle between the corners (x1, y1) and (x2, y2) in points,
// in the current fill colour. Its width and height are the differences of
// the rounded corners, so that rectangles sharing an edge meet without a
// seam; one thinner than a hundredth of a point is widened to a dot.
void fill_corners(PlotContext* ctx, double x1, double y1, double x2, double y2) {
  PdfWriter* w = open_writer(ctx);
  if (!w || w->nimgst == 1) return;
  // The rectangle is a path of its own: nothing open may join it.
  end_text(w);
  stroke(w);
  auto side = [](double a, double b, double* start, double* length) {
    if (std::fabs(b - a) < 0.01) {
      *start = hundredths(a - kDotHalf);
      *length = hundredths(kDotLength);
    } else {
      *start = hundredths(a);
      *length = hundredths(b) - *start;
    }
  };
  double x, y, width, height;
  side(x1, x2, &x, &width);
  side(y1, y2, &y, &height);
  char line[160];
  int pos = add_point(line, 0, x / 100.0, y / 100.0, " ");
  pos = add_point(line, pos, width / 100.0, height / 100.0, " re\nf\n");
  qqpdfd(w, line, pos);
}

}  // namespace

void qqpdfp(PlotContext* ctx, double x, double y, int op) {
  PdfWriter* w = open_writer(ctx);
  if (!w) return;
  if (w->nimgst == 1 && op != 11) {
    // Nothing may enter the pixels of an image; the end of a page or of
    // the document ends the image first (it is written, not placed).
    if (op != 1 && op != 4) return;
    qqpdfw(w, 5, 2);
    qqpdfw(w, 1, 1);
    w->nimgst = 0;
  }
  if (w->nimgst == 2 && (op == 1 || op == 4)) {
    put(w, "Q\n");  // the state saved for an image that was never placed
    w->nimgst = 0;
  }
  end_text(w);
  if (op != 2 && op != 5) stroke(w);
  switch (op) {
    case 1:
      finish(ctx, w);
      break;
    case 2:
      draw_to(w, x, y);
      break;
    case 3:
      if (!std::isfinite(x) || !std::isfinite(y)) break;
      w->nlstop = 3;
      w->xlstpt[0] = static_cast<float>(x);
      w->xlstpt[1] = static_cast<float>(y);
      break;
    case 4:
      page_break(w);
      break;
    case 5:
      // Only a path that was drawn is closed and filled.
      if (w->npthop) put(w, "h\nf*\n");
      w->npthop = 0;
      w->nlstop = 3;
      break;
    case 6:
      w->xlnwd = std::isfinite(x) ? x : 0.0;
      write_value(w, w->xlnwd, 3, " w\n");
      break;
    case 7:
      w->nlnjn = nearest(x);
      write_integer(w, w->nlnjn, " j\n");
      break;
    case 8:
      w->nlncap = nearest(x);
      write_integer(w, w->nlncap, " J\n");
      break;
    case 9:
      w->xmitr = std::isfinite(x) ? x : 0.0;
      write_value(w, w->xmitr, 3, " M\n");
      break;
    case 10:
      begin_image(w, x, y);
      break;
    case 11:
      if (w->nimgst != 1) break;
      qqpdfw(w, 5, 2);
      qqpdfw(w, 1, 1);
      put(w, "q\n");
      w->nimgst = 2;
      break;
    case 12:
    case 13:
    case 14:
      place_image(w, x, y, op);
      break;
    case 15:
      w->nmask = nearest(x) != 0 ? 1 : 0;
      break;
    case 16:
    case 17: {
      float* c = w->xclip + (op == 16 ? 0 : 2);
      c[0] = static_cast<float>(std::isfinite(x) ? x : 0.0);
      c[1] = static_cast<float>(std::isfinite(y) ? y : 0.0);
      break;
    }
    case 18:
      if (nearest(x) != 0) {
        if (w->nclpon) restore_state(w);
      } else {
        set_clip(w);
      }
      break;
    default:
      break;
  }
}

void qqpdfc(PlotContext* ctx, int r, int g, int b, int mode) {
  PdfWriter* w = open_writer(ctx);
  if (!w || w->nimgst == 1) return;
  end_text(w);
  stroke(w);
  int32_t* rgb = mode == 1 ? w->nfillc : w->nstrkc;
  rgb[0] = std::clamp(r, 0, 255);
  rgb[1] = std::clamp(g, 0, 255);
  rgb[2] = std::clamp(b, 0, 255);
  write_colour(w, rgb, mode == 1);
}

void qqpdfr(PlotContext* ctx, double x, double y, double width, double height) {
  fill_corners(ctx, x, y, x + width, y + height);
}

void qqpdft(PlotContext* ctx, int code, const double matrix[7], double angle, int font, int size) {
  PdfWriter* w = open_writer(ctx);
  if (!w || w->nimgst == 1 || font < 0 || font >= kPdfFonts || !matrix) return;
  stroke(w);
  if (w->ntxtop && (w->nfont != font || w->nfsize != size)) end_text(w);
  if (w->nfntus[font] == 0) w->nfntus[font] = 1;
  w->nfntpg = 1;
  char line[256];
  int pos = 0;
  if (!w->ntxtop) {
    pos = add_text(line, pos, "BT\n/F");
    pos += qqicha(font + 1, line + pos, 16, 0, 0);
    line[pos++] = ' ';
    pos = add_num(line, pos, size / 10.0, 1);
    pos = add_text(line, pos, " Tf\n");
    const double factor = std::isfinite(matrix[6]) ? std::clamp(matrix[6] * 100.0, -1e6, 1e6) : 100.0;
    pos += qqicha(static_cast<int>(factor), line + pos, 16, 0, 0);
    pos = add_text(line, pos, " Tz\n");
    w->ntxtop = 1;
    w->nfont = font;
    w->nfsize = size;
  }
  if (std::fabs(angle) < 1e-6) {
    pos = add_text(line, pos, "1 0 0 1 ");
  } else if (std::fabs(angle - 90.0) < 1e-6) {
    pos = add_text(line, pos, "0 1 -1 0 ");
  } else {
    for (int i = 0; i < 4; ++i) {
      pos = add_num(line, pos, matrix[i], 2);
      line[pos++] = ' ';
    }
  }
  pos = add_point(line, pos, matrix[4], matrix[5], " Tm\n(");
  // Codes 127..187 are the national characters of code page 1252, codes
  // from 188 a blank; those, the parenthesis characters, the backslash and
  // control codes are written as a backslash and the octal code.
  int ch = code;
  bool octal = code < 32 || code == '(' || code == ')' || code == '\\';
  if (const int u = qqgluc(code)) {
    // A sign of the font table by its byte of code page 1252.
    const PsSign* sign = qqpssg(u);
    ch = sign && sign->cp1252 ? sign->cp1252 : ' ';
    octal = true;
  } else if (code >= 127 && code <= 187) {
    ch = kNational[code - 127];
    octal = true;
  } else if (code >= 188) {
    ch = ' ';
    octal = true;
  }
  if (octal)
    pos += std::snprintf(line + pos, 8, "\\%o", ch & 0xff);
  else
    line[pos++] = static_cast<char>(ch);
  pos = add_text(line, pos, ") Tj\n");
  qqpdfd(w, line, pos);
}

void qqpdfa(PlotContext* ctx, const unsigned char* bytes, int n) {
  PdfWriter* w = open_writer(ctx);
  if (!w || !bytes || n <= 0 || w->nimgst != 1) return;
  const int64_t left = qqpdfz(w) - w->nimgby;
  const int take = static_cast<int>(std::min<int64_t>(n, left));
  if (take <= 0) return;
  qqpdfd(w, reinterpret_cast<const char*>(bytes), take);
  w->nimgby += take;
}

void pdf_font_widths(int font, int widths[kPdfWidthCount]) {
  for (int i = 0; i < kPdfWidthCount; ++i) widths[i] = 0;
  if (font < 0 || font >= kPsFonts) return;
  const int wclass = kPsFontTable[font].wclass;
  uint16_t w[256];
  qqpswt(wclass, w);
  // The character widths are kept in thousandths of the font size times
  // 40 / 283.46.
  auto thousandths = [](int v) { return static_cast<int>(std::lround(v * 283.46 / 40.0)); };
  // Codes 32..126 as they are, the national letters at their bytes of
  // code page 1252, as the text writer writes them.
  for (int code = 32; code <= 126; ++code) widths[code - 32] = thousandths(w[code - 32]);
  for (int i = 0; i < 61; ++i) widths[kNational[i] - 32] = thousandths(w[127 + i - 32]);
  // The signs of the font table at their bytes.
  if (wclass >= 1 && wclass <= kPsClasses)
    for (int k = 0; k < kPsSignCount; ++k) {
      const int byte = kPsSigns[k].cp1252;
      if (byte >= 127 && widths[byte - 32] == 0) widths[byte - 32] = thousandths(kPsSignWidths[wclass - 1][k]);
    }
}

void qqpdfs(PdfWriter* w, const char* text) {
  if (!text) return;
  char chunk[256];
  int pos = 0;
  for (const char* p = text; *p; ++p) {
    if (pos > 240) {
      qqpdfd(w, chunk, pos);
      pos = 0;
    }
    const unsigned char ch = static_cast<unsigned char>(*p);
    // Three octal digits, so that a digit after the escape stays a
    // character of its own.
    if (ch == '(' || ch == ')' || ch == '\\')
      pos += std::snprintf(chunk + pos, 8, "\\%03o", ch);
    else
      chunk[pos++] = static_cast<char>(ch);
  }
  qqpdfd(w, chunk, pos);
}

namespace {

// The body of a PDF text string for a bookmark title that is not plain
// ASCII: UTF-16BE with its byte-order mark, made from the title's
// characters in the character code in force, every byte that is not a
// printable ASCII character (and the parentheses and the backslash) as an
// octal escape of three digits. A character that the code does not define
// becomes U+FFFD. Null without memory.
char* utf16_title(PlotContext* ctx, const char* text) {
  const size_t len = std::strlen(text);
  int* codes = static_cast<int*>(qqcall(len + 1, sizeof(int)));
  if (!codes) return nullptr;
  const int encoding = static_cast<int>(ctx->text.nchcod);
  int n = 0;
  if (qqutfd(ctx, text, codes, static_cast<int>(len), encoding) >= 0) {
    // The decoder leaves trailing blanks out of its count, not out of the
    // codes: one code per byte, or per UTF-8 lead byte.
    for (size_t i = 0; i < len; ++i)
      n += encoding != kEncUtf8 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    for (int i = 0; i < n; ++i) codes[i] = qqcduc(ctx, codes[i]);
  } else {
    // A title that is no UTF-8 (warned by the decoder) keeps its ASCII.
    for (size_t i = 0; i < len; ++i) {
      const unsigned char b = static_cast<unsigned char>(text[i]);
      codes[n++] = b < 128 ? b : 0;
    }
  }
  char* out = static_cast<char*>(qqmall(static_cast<size_t>(n) * 16 + 9));
  if (!out) {
    qqfree(codes);
    return nullptr;
  }
  size_t pos = 0;
  auto put_byte = [&](unsigned b) {
    if (b >= 32 && b < 127 && b != '(' && b != ')' && b != '\\')
      out[pos++] = static_cast<char>(b);
    else
      pos += static_cast<size_t>(std::snprintf(out + pos, 5, "\\%03o", b));
  };
  auto put_unit = [&](unsigned u) {
    put_byte(u >> 8);
    put_byte(u & 0xFF);
  };
  put_unit(0xFEFF);
  for (int i = 0; i < n; ++i) {
    unsigned u = static_cast<unsigned>(codes[i]);
    if (u == 0 || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) u = 0xFFFD;
    if (u >= 0x10000) {
      put_unit(0xD800 + ((u - 0x10000) >> 10));
      put_unit(0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
      put_unit(u);
    }
  }
  out[pos] = '\0';
  qqfree(codes);
  return out;
}

}  // namespace

int qqpdfm(PdfWriter* w) {
  const int n = w->nmarks;
  if (n <= 0 || !w->pmarks) return 0;
  const int root = w->nnxobj;
  // Pages of the document in order, for the destinations.
  int npage = 0;
  for (int i = 3; i < root; ++i)
    if (w->pobjkd && i < w->ntabcp && w->pobjkd[i] == kPdfPage) ++npage;
  int* work = static_cast<int*>(qqcall(static_cast<size_t>(8 * n + npage + 2), sizeof(int)));
  if (!work) return 0;
  int* parent = work;
  int* first = parent + n;  // index n stands for the root
  int* last = first + n + 1;
  int* prev = last + n + 1;
  int* next = prev + n;
  int* stack = next + n;   // entries whose runs are still open, levels increasing
  int* below = stack + n;  // entries in the run of higher levels that follows
  int* pages = below + n;
  int ip = 0;
  for (int i = 3; i < root && ip < npage; ++i)
    if (w->pobjkd[i] == kPdfPage) pages[ip++] = i;
  for (int k = 0; k <= n; ++k) first[k] = last[k] = -1;

  // The parent of an entry is the last earlier entry of a lower level; the
  // siblings are the entries of the same parent in order.
  int depth = 0;
  for (int k = 0; k < n; ++k) {
    const int level = w->pmarks[k].level;
    while (depth > 0 && w->pmarks[stack[depth - 1]].level >= level) {
      below[stack[depth - 1]] = k - stack[depth - 1] - 1;
      --depth;
    }
    parent[k] = depth > 0 ? stack[depth - 1] : n;
    stack[depth++] = k;
    const int p = parent[k];
    prev[k] = last[p];
    next[k] = -1;
    below[k] = n - k - 1;
    if (last[p] >= 0) next[last[p]] = k;
    if (first[p] < 0) first[p] = k;
    last[p] = k;
  }

  auto number = [&](int k) { return root + 1 + k; };
  char line[160];
  qqpdfn(w, root, kPdfOutline);
  put(w, "<< /Type /Outlines\n");
  std::snprintf(line, sizeof line, "   /First %d 0 R\n   /Last %d 0 R\n   /Count %d\n", number(first[n]),
                number(last[n]), n);
  put(w, line);
  put(w, ">>\n");
  put(w, "endobj\n");

  for (int k = 0; k < n; ++k) {
    const PdfMark& m = w->pmarks[k];
    qqpdfn(w, number(k), kPdfOutline);
    put(w, "<< /Title (");
    if (m.utf16)
      put(w, m.text);
    else
      qqpdfs(w, m.text);
    put(w, ")\n");
    std::snprintf(line, sizeof line, "   /Parent %d 0 R\n", parent[k] == n ? root : number(parent[k]));
    put(w, line);
    if (prev[k] >= 0) {
      std::snprintf(line, sizeof line, "   /Prev %d 0 R\n", number(prev[k]));
      put(w, line);
    }
    if (next[k] >= 0) {
      std::snprintf(line, sizeof line, "   /Next %d 0 R\n", number(next[k]));
      put(w, line);
    }
    if (first[k] >= 0) {
      // Every entry is open: the count is that of all entries below.
      std::snprintf(line, sizeof line, "   /First %d 0 R\n   /Last %d 0 R\n   /Count %d\n", number(first[k]),
                    number(last[k]), below[k]);
      put(w, line);
    }
    if (m.page >= 1 && m.page <= npage) {
      std::snprintf(line, sizeof line, "   /Dest [%d 0 R /XYZ 0 %d 0]\n", pages[m.page - 1], w->npghgt);
      put(w, line);
    }
    put(w, ">>\n");
    put(w, "endobj\n");
  }
  qqfree(work);
  return root;
}

// ---- The device operations of PDF ------------------------------------------

namespace {

const DeviceClass kPdfClasses[] = {
    {511, 511, kDcPsFamily | kDcPsFonts | kDcWhiteAuto | kDcReverse | kDcPdfDelims, kDrvMain, 0.0},
    {},
};

// Fills and characters are painted in the fill colour, which a filled
// rectangle sets to a colour of its own: before a polygon or a character
// the fill colour becomes the current colour again.
void current_fill(PlotContext* ctx, PdfWriter* w) {
  int r, g, b, index;
  qqcdec(ctx, ctx->draw.nclr, &r, &g, &b, &index);
  const int32_t rgb[3] = {r, g, b};
  if (!same_rgb(rgb, w->nfillc)) qqpdfc(ctx, r, g, b, 1);
}

// Points per plot unit: the paper (3900 x 5600 units of 1/20 mm, or twice
// the hwpage size) fitted to the page, turned for a page wider than high.
int pdf_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  c.nbpp = 24;
  const double k = 0.5 * kPointsPerUnit;
  double shorter = 3900.0, longer = 5600.0;
  if (c.nhwpgs) {
    shorter = 2.0 * c.nhwpag[0];
    longer = 2.0 * c.nhwpag[1];
  }
  shorter *= k;
  longer *= k;
  const bool upright = c.npagx <= c.npagy || c.npagmd == 2;
  const double px = std::max(c.npagx, 1), py = std::max(c.npagy, 1);
  double s = upright ? std::min(shorter / px, longer / py) : std::min(longer / px, shorter / py);
  if (c.nsclmd == 0) s = std::min(s, c.xunit * c.xsclfc * kPointsPerUnit);
  c.xscale = s;
  const double wd = (upright ? c.npagx : c.npagy) * s + 1.0;
  const double ht = (upright ? c.npagy : c.npagx) * s + 1.0;
  const int width = saturate_int(wd, 1, 10000000);
  const int height = saturate_int(ht, 1, 10000000);
  const int options = static_cast<int>(c.npdfop & 3);
  int status;
  {
    LibraryLock guard;
    // The existing-file policy concerns a file: a document kept in memory
    // neither renames, refuses nor deletes anything.
    if (!(options & 2)) {
      const int refused = qqfvrs(ctx, c.cplfil);
      if (refused) {
        qqwarn(ctx, refused);
        return refused;
      }
    }
    status = qqpdfo(ctx, c.cplfil, width, height, options, upright ? 0 : 1);
  }
  if (status == -1) {
    qqwfil(ctx, 36, c.cplfil, errno);
    return 36;
  }
  if (status != 0) {
    qqwarn(ctx, 53);
    return 53;
  }
  if (c.nclrbg != 2) {
    qqpdfc(ctx, 0, 0, 0, 1);
    qqpdfr(ctx, 0.0, 0.0, width, height);
  }
  return 0;
}

void pdf_vector(PlotContext* ctx, double u, double v, int op) { qqpdfp(ctx, u, v, op); }

void pdf_colour(PlotContext* ctx, int value) {
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  qqpdfc(ctx, r, g, b, 0);
  qqpdfc(ctx, r, g, b, 1);
}

// A length of PostScript units as the value of a line operation: qqvect
// multiplies it by xscale, which gives points.
double line_value(const PlotContext* ctx, double units) {
  return units * 0.5 * kPointsPerUnit / ctx->core.xscale;
}

void send_miter(PlotContext* ctx) {
  const double m = std::max(2.0 * std::abs(ctx->draw.nlinwd), 5.0) * ctx->draw.xmiter;
  const double v = line_value(ctx, m);
  qqvect(ctx, v, v, 9);
}

void pdf_width(PlotContext* ctx, int n, double x, int penwid) {
  DrawArea& d = ctx->draw;
  const bool hw = ctx->core.nhwlin != 0;
  double w;
  if (!penwid)
    w = hw ? std::max(2.0 * n, 5.0) : 5.0;
  else
    w = !hw ? 5.0 : (x < 0.99 ? 5.0 * x : std::max(2.0 * x, 5.0));
  if (hw) d.nlinwd = -n;
  const double v = line_value(ctx, w * ctx->core.xsclfc);
  qqvect(ctx, v, v, 6);
  if (penwid && d.nljoin == 0) send_miter(ctx);
}

void pdf_capjoin(PlotContext* ctx, int join, int value) {
  const double v = value / ctx->core.xscale;
  qqvect(ctx, v, v, join ? 7 : 8);
  if (join && ctx->draw.nljoin == 0) send_miter(ctx);
}

void pdf_miter(PlotContext* ctx, double /*x*/) { send_miter(ctx); }

int pdf_polygon(PlotContext* ctx, double* x, double* y, int n) {
  PdfWriter* w = open_writer(ctx);
  if (!w) return 0;
  current_fill(ctx, w);
  for (int i = 0; i < n; ++i) {
    double u, v;
    qqdcnv(ctx, x[i], y[i], &u, &v);
    qqpdfp(ctx, u, v, i == 0 ? 3 : 2);
  }
  qqpdfp(ctx, 0.0, 0.0, 5);
  return 1;
}

void pdf_rect(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  qqflsh(ctx);
  int r, g, b, index;
  qqcdec(ctx, colour, &r, &g, &b, &index);
  qqpdfc(ctx, r, g, b, 1);
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  if (c.npagx <= c.npagy || c.npagmd == 2)
    fill_corners(ctx, x1 * s, (c.npagy - y2) * s, x2 * s, (c.npagy - y1) * s);
  else
    fill_corners(ctx, y1 * s, x1 * s, y2 * s, x2 * s);
}

void pdf_page(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  DrawArea& d = ctx->draw;
  c.nnoflp = 1;
  qqvect(ctx, 0.0, 0.0, 4);
  if (c.nclrbg != 2) pdf_rect(ctx, 0.0, 0.0, c.npagx, c.npagy, 0);
  qqvect(ctx, d.nljoin / c.xscale, d.nljoin / c.xscale, 7);
  qqvect(ctx, d.nlcap / c.xscale, d.nlcap / c.xscale, 8);
  const double units = std::max(std::trunc(2.0 * std::abs(static_cast<double>(d.nlinwd)) * c.xunit), 5.0);
  const double v = line_value(ctx, units);
  qqvect(ctx, v, v, 6);
  c.nnoflp = 0;
  qqsclr(ctx, d.nclr);
}

int pdf_close(PlotContext* ctx) {
  const bool memory = ctx->ptr.ppdf && ctx->ptr.ppdf->nmemon;
  qqpdfp(ctx, 0.0, 0.0, 1);
  // A file that could not be written is gone: the protocol names none.
  const bool failed = ctx->ptr.ppdf && ctx->ptr.ppdf->nfiler;
  return memory || failed ? 0 : 1;
}

// Clip rectangle through the clip operations of the path writer: 16 and 17
// its corners, 18 with 0 sets it, 18 with 1 (after the scale) removes it.
void pdf_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int reset, int /*margin*/) {
  const double s = ctx->core.xscale;
  if (reset) {
    qqvect(ctx, 1.0 / s, 1.0 / s, 18);
  } else {
    qqvect(ctx, x1, y1, 16);
    qqvect(ctx, x2, y2, 17);
    qqvect(ctx, 0.0, 0.0, 18);
  }
}

// A character of a standard font, placed at the left end of its glyph, in
// the current colour.
void pdf_glyph(PlotContext* ctx, int code, double x, double y, double w) {
  const TextArea& t = ctx->text;
  qqflsh(ctx);
  if (PdfWriter* pw = open_writer(ctx)) current_fill(ctx, pw);
  double px, py, u, v;
  qqdgps(ctx, x, y, w, &px, &py);
  qqdcnv(ctx, px, py, &u, &v);
  const bool upright = ctx->core.npagx <= ctx->core.npagy || ctx->core.npagmd == 2;
  const int a = qqdang(ctx, !upright);
  const double r = (a % 360) * kDegToRad;
  const double matrix[7] = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), u, v, t.xchwth};
  const int size = qqnint(10.0 * t.nheigh * ctx->core.xscale * 1000.0 / qqcaph(t));
  qqpdft(ctx, code, matrix, a, t.npsfnt[0], size);
}

}  // namespace

// The picture of image mode as one image XObject at its place on the
// page; a transparent image colour, and a z-buffer's picture (unless
// triflc fills all of it), make white see-through.
void pdf_image(PlotContext* ctx, const int box[4], const double place[4], int rotate) {
  const int w = box[2] - box[0] + 1, h = box[3] - box[1] + 1;
  if (w < 1 || h < 1) return;
  auto* row = static_cast<uint8_t*>(qqcall(static_cast<size_t>(w) * 3, 1));
  if (!row) {
    qqwarn(ctx, 53);
    return;
  }
  const double s = ctx->core.xscale;
  const bool mask = (ctx->g3d.nzbfsv && !ctx->g3d.ntrifc) || ctx->core.nimgtp != -1;
  if (mask) qqpdfp(ctx, 1.0, 0.0, 15);
  qqpdfp(ctx, w, h, 10);
  for (int y = box[1]; y <= box[3]; ++y) {
    if (qqvrrw(ctx, row, box[0], y, w, 1, 1) != 0) std::memset(row, 0, static_cast<size_t>(w) * 3);
    qqpdfa(ctx, row, 3 * w);
  }
  qqpdfp(ctx, 0.0, 0.0, 11);
  qqpdfp(ctx, place[0] * s, place[1] * s, 12);
  if (rotate) qqpdfp(ctx, 0.0, 0.0, 13);
  qqpdfp(ctx, place[2] * s, place[3] * s, 14);
  if (mask) qqpdfp(ctx, 0.0, 0.0, 15);
  qqfree(row);
}

extern const DeviceOps kPdfOps = {
    .name = "PDF",
    .conv = DevConv::kPostScript,
    .ownfile = 1,
    .classes = kPdfClasses,
    .memdoc = 1,
    .open = pdf_open,
    .vector = pdf_vector,
    .colour = pdf_colour,
    .width = pdf_width,
    .capjoin = pdf_capjoin,
    .miter = pdf_miter,
    .polygon = pdf_polygon,
    .rect = pdf_rect,
    .fillstroke = qqpdsb,
    .rings = pdf_rings,
    .mark = qqpdsy,
    .polygonout = qqpdso,
    .page = pdf_page,
    .close = pdf_close,
    .clip = pdf_clip,
    .glyph = pdf_glyph,
    .unichars = kGlyphCp1252,
    .image = pdf_image,
    .zbfk = 1.0,
    .cells = qqpdcl,
};

}  // namespace talvek

using namespace talvek;

extern "C" void pdfmrk(const char* text, const char* level) {
  PlotContext* ctx = qqlevl(1, 3, "pdfmrk");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "CHAP+SECT+SUBS+PARA+SUBP", 5, level);
  if (!k) return;
  PdfWriter* w = open_writer(ctx);
  // Bookmarks belong to PDF documents; other outputs have none.
  if (!w || ctx->core.ndev != 511) return;
  const int lv = k - 1;
  for (int i = 0; i < lv; ++i) {
    if (w->nmrklv[i] == 0) {
      qqcmsg(ctx, "Bad structure for bookmarks");
      qqwarn(ctx, 131);
      return;
    }
  }
  // A title of plain ASCII is kept as it is; any other is made a UTF-16
  // text string now, while its character code is in force.
  bool ascii = true;
  for (const char* p = text ? text : ""; *p; ++p) ascii = ascii && static_cast<unsigned char>(*p) < 127;
  char* copy = ascii ? qqsdup(text) : utf16_title(ctx, text);
  if (!copy) {
    qqwarn(ctx, 53);
    return;
  }
  if (w->nmarks == w->nmrkcp) {
    const int cap = std::max(8, 2 * w->nmrkcp);
    auto* grown = static_cast<PdfMark*>(qqcall(static_cast<size_t>(cap), sizeof(PdfMark)));
    if (!grown) {
      qqfree(copy);
      qqwarn(ctx, 53);
      return;
    }
    if (w->nmarks > 0) std::memcpy(grown, w->pmarks, sizeof(PdfMark) * static_cast<size_t>(w->nmarks));
    qqfree(w->pmarks);
    w->pmarks = grown;
    w->nmrkcp = cap;
  }
  w->pmarks[w->nmarks++] = {lv, w->npages, copy, ascii ? 0 : 1};
  ++w->nmrklv[lv];
}
