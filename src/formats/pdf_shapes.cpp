// Shapes drawn whole on PDF pages: marker symbols, filled and stroked
// shapes, and fills that leave the shielded regions out.
//
// Marker symbols: each look of a symbol (number, size, rotation, and the
// line width and miter limit its bounding box allows for) that is placed
// more than once becomes one form XObject, defined once per document and
// placed at every centre with "q 1 0 0 1 x y cm /SymN Do Q" (the first
// symbol of a look is drawn as paths: a form pays only when it is used
// again). The form sets no colour and no line attribute, so it is drawn
// in those of the page where it is placed. A form is written into the file
// at the end of the first page that uses it and listed in the resources of
// that page and of every later one. A filled shape that is not placed so is
// written as one path that is
// filled and stroked at once ("B*").
//
// A fill while shielded regions exist is clipped to the outside of each
// region in turn ("W* n" with a rectangle around everything and the
// region's outline, so that the even-odd rule leaves the region out) in a
// "q" ... "Q" of its own; the regions lose half the line width on every
// side, which the square ends of the hatch lines that this fill stands in
// for would cover.
#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/digits.h"
#include "core/memory.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "formats/pdf_writer.h"
#include "draw/shields.h"

namespace talvek {

namespace {

// Forms of one document at most: a plot with more looks of symbols draws
// the others as paths.
constexpr int kMaxForms = 1000;
// The attributes a form's box depends on where the page has not set them:
// the line width of the document's head, PDF's default miter limit, and
// PDF's default width as the least width a box makes room for.
constexpr double kHeadWidth = 0.709;
constexpr double kDefaultMiter = 10.0;
constexpr double kDefaultWidth = 1.0;
// Half the length of a dot, in hundredths of a point, and the same in
// points as the page's path writer takes it.
constexpr int64_t kDotHalf = 35;
constexpr double kDotHalfPoints = 0.354;

struct PdfForm {
  int symbol, size;
  double angle, width, miter;  // the look
  int object;                  // object number, 0 while the look was met once only
  int written;                 // 1 when the object is in the file
  char* content;               // the path operators (until written)
  int length;
  char bbox[96];               // "[x1 y1 x2 y2]"
};

}  // namespace

struct PdfSymbolForms {
  PdfForm* forms;
  int count, capacity;
  int last;  // the form placed last, looked at first
};

namespace {

PdfWriter* open_writer(PlotContext* ctx) {
  PdfWriter* w = ctx->ptr.ppdf;
  return (w && w->ndocon && w->nimgst == 0) ? w : nullptr;
}

// v in hundredths, rounded half away from zero, as an integer.
int64_t hundredths(double v) {
  const double a = std::floor(std::min(std::fabs(v), 1e13) * 100.0 + 0.5);
  return static_cast<int64_t>(v < 0 ? -a : a);
}

// Appends a number of hundredths with its two decimals.
int put_fixed(char* out, int pos, int64_t h) {
  const uint64_t a = static_cast<uint64_t>(h < 0 ? -h : h);
  if (a >= 100000000) return pos + qqfixt(a, 2, h < 0, out + pos);
  return static_cast<int>(qqfix2(out + pos, static_cast<uint32_t>(a), h < 0) - out);
}

int put_text(char* out, int pos, const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  std::memcpy(out + pos, text, static_cast<size_t>(n));
  return pos + n;
}

// Two coordinates in hundredths and an operator.
int put_point(char* out, int pos, int64_t x, int64_t y, const char* op) {
  pos = put_fixed(out, pos, x);
  out[pos++] = ' ';
  pos = put_fixed(out, pos, y);
  return put_text(out, pos, op);
}

// The fill colour becomes the current colour (a filled rectangle may have
// left another one).
void current_fill(PlotContext* ctx, const PdfWriter* w) {
  int r, g, b, index;
  qqcdec(ctx, ctx->draw.nclr, &r, &g, &b, &index);
  if (r != w->nfillc[0] || g != w->nfillc[1] || b != w->nfillc[2]) qqpdfc(ctx, r, g, b, 1);
}

// The operators of a symbol's polylines relative to its centre (points),
// with the rules of the page's paths: a point equal to the one before is
// left out, and a polyline of one repeated point becomes a short dot.
// Returns null without memory.
char* form_content(PlotContext* ctx, const MarkShape& s, int* length, double box[4]) {
  int total = 0;
  for (int k = 0; k < s.parts; ++k) total += s.count[k];
  const size_t cap = static_cast<size_t>(total + s.parts) * 48 + 4 * static_cast<size_t>(s.parts) + 16;
  char* out = static_cast<char*>(qqmall(cap));
  if (!out) return nullptr;
  double u0, v0;
  qqdcnv(ctx, 0.0, 0.0, &u0, &v0);
  box[0] = box[1] = 1e300;
  box[2] = box[3] = -1e300;
  int pos = 0, first = 0;
  for (int k = 0; k < s.parts; ++k) {
    int64_t lx = 0, ly = 0;
    bool drawn = false;  // a line was written since the polyline's move
    for (int i = 0; i < s.count[k]; ++i) {
      double u, v;
      qqdcnv(ctx, s.x[first + i], s.y[first + i], &u, &v);
      const int64_t hx = hundredths(u - u0), hy = hundredths(v - v0);
      box[0] = std::min(box[0], hx / 100.0);
      box[1] = std::min(box[1], hy / 100.0);
      box[2] = std::max(box[2], hx / 100.0);
      box[3] = std::max(box[3], hy / 100.0);
      if (i > 0 && hx == lx && hy == ly) {
        if (drawn) continue;
        // A move and a draw to the same point: a short horizontal dot.
        pos = put_point(out, pos, hx - kDotHalf, hy, " m\n");
        pos = put_point(out, pos, hx + kDotHalf, hy, " l\n");
        drawn = true;
        continue;
      }
      if (i > 0) {
        if (!drawn) pos = put_point(out, pos, lx, ly, " m\n");
        pos = put_point(out, pos, hx, hy, " l\n");
        drawn = true;
      }
      lx = hx;
      ly = hy;
    }
    first += s.count[k];
    // Each polyline is a path of its own, as the pen's moves make it on
    // the page (readers that align thin lines to pixels do so for simple
    // paths only).
    if (drawn) pos = put_text(out, pos, s.filled ? "B*\n" : "S\n");
  }
  *length = pos;
  return out;
}

// Defines the form of entry e (content, box and object number); false
// without memory.
bool define_form(PlotContext* ctx, PdfWriter* w, PdfForm& e, const MarkShape& s) {
  double box[4];
  e.content = form_content(ctx, s, &e.length, box);
  if (!e.content) return false;
  // Room for the stroke: half the width times the miter limit (which
  // bounds joins and square caps alike), and a point more.
  const double pad = 0.5 * std::max(e.width, kDefaultWidth) * std::max(e.miter, 2.0) + 1.0;
  int pos = 0;
  e.bbox[pos++] = '[';
  for (int i = 0; i < 4; ++i) {
    if (i > 0) e.bbox[pos++] = ' ';
    pos = put_fixed(e.bbox, pos, hundredths(i < 2 ? box[i] - pad : box[i] + pad));
  }
  e.bbox[pos++] = ']';
  e.bbox[pos] = '\0';
  // The object number is taken now; the object is written at the end of
  // the page.
  e.object = w->nnxobj++;
  return true;
}

// The form of a look: -1 when the look is met for the first time (a form
// pays only for a look placed again; the first one is drawn as a path) or
// when the form cannot be had.
int find_form(PlotContext* ctx, PdfWriter* w, const MarkShape& s) {
  const double width = w->xlnwd >= 0 ? w->xlnwd : kHeadWidth;
  const double miter = w->xmitr >= 0 ? w->xmitr : kDefaultMiter;
  PdfSymbolForms* f = w->psymfm;
  auto same = [&](const PdfForm& e) {
    return e.symbol == s.symbol && e.size == s.size && e.angle == s.angle && e.width == width && e.miter == miter;
  };
  int k = -1;
  if (f) {
    if (f->last < f->count && same(f->forms[f->last])) {
      k = f->last;
    } else {
      for (int i = 0; i < f->count && k < 0; ++i)
        if (same(f->forms[i])) k = i;
    }
  }
  if (k >= 0) {
    PdfForm& e = f->forms[k];
    if (e.object == 0 && !define_form(ctx, w, e, s)) return -1;
    return f->last = k;
  }
  if (!f) {
    f = qqnew<PdfSymbolForms>();
    if (!f) return -1;
    w->psymfm = f;
  }
  if (f->count >= kMaxForms) return -1;
  if (f->count == f->capacity) {
    const int cap = std::max(8, 2 * f->capacity);
    auto* grown = static_cast<PdfForm*>(qqcall(static_cast<size_t>(cap), sizeof(PdfForm)));
    if (!grown) return -1;
    if (f->count > 0) std::memcpy(grown, f->forms, sizeof(PdfForm) * static_cast<size_t>(f->count));
    qqfree(f->forms);
    f->forms = grown;
    f->capacity = cap;
  }
  PdfForm& e = f->forms[f->count++];
  e = PdfForm{};
  e.symbol = s.symbol;
  e.size = s.size;
  e.angle = s.angle;
  e.width = width;
  e.miter = miter;
  return -1;
}

// The content of a form deflated in the zlib format, with the compressor
// of the document's streams; returns its length (*out to be freed), or 0
// when that cannot be had.
int deflate_form(PdfWriter* w, const PdfForm& e, unsigned char** out) {
  *out = nullptr;
  if (!w->pzcmp) {
    if (qqafai()) return 0;
    w->pzcmp = libdeflate_alloc_compressor(kPdfDeflateLevel);
    if (!w->pzcmp) return 0;
  }
  const size_t bound = libdeflate_zlib_compress_bound(w->pzcmp, static_cast<size_t>(e.length));
  *out = static_cast<unsigned char*>(qqmall(bound));
  if (!*out) return 0;
  const size_t n = libdeflate_zlib_compress(w->pzcmp, e.content, static_cast<size_t>(e.length), *out, bound);
  if (n == 0) {
    qqfree(*out);
    *out = nullptr;
  }
  return static_cast<int>(n);
}

// The points from..to - 1 as lines of the open path, as the page's path
// writer makes them: at the points rounded to floats, a point equal to the
// one before left out, a move and a draw to the same point as a short
// horizontal dot, and a pending move (nlstop 3) written before the first
// line. Written through out (a buffer of kPathBuffer bytes, *pos used).
constexpr int kPathBuffer = 2048;
void path_points(PdfWriter* w, PlotContext* ctx, const double* x, const double* y, int from, int to, char* out,
                 int* pos) {
  // A float beyond the range of floats is written as 0, as by the writer.
  auto at = [](double f) { return std::isfinite(f) ? hundredths(f) : 0; };
  int p = *pos;
  for (int i = from; i < to; ++i) {
    double u, v;
    qqdcnv(ctx, x[i], y[i], &u, &v);
    if (!std::isfinite(u) || !std::isfinite(v)) continue;
    if (p > kPathBuffer - 160) {
      qqpdfd(w, out, p);
      p = 0;
    }
    const float fx = static_cast<float>(u), fy = static_cast<float>(v);
    if (fx == w->xlstpt[0] && fy == w->xlstpt[1]) {
      if (w->nlstop == 2) continue;
      p = put_point(out, p, at(static_cast<double>(fx) - kDotHalfPoints), at(fy), " m\n");
      p = put_point(out, p, at(static_cast<double>(fx) + kDotHalfPoints), at(fy), " l\n");
    } else {
      if (w->nlstop == 3) p = put_point(out, p, at(w->xlstpt[0]), at(w->xlstpt[1]), " m\n");
      p = put_point(out, p, at(fx), at(fy), " l\n");
    }
    w->npthop = 1;
    w->nlstop = 2;
    w->xlstpt[0] = fx;
    w->xlstpt[1] = fy;
  }
  *pos = p;
}

}  // namespace

int qqpdsb(PlotContext* ctx, const double* x, const double* y, int n) {
  PdfWriter* w = open_writer(ctx);
  if (!w || n < 2) return 0;
  current_fill(ctx, w);
  // The move (which ends an open text object and strokes an open path),
  // then the lines as the page's path writer makes them, written from a
  // buffer of their own.
  double u, v;
  qqdcnv(ctx, x[0], y[0], &u, &v);
  qqpdfp(ctx, u, v, 3);
  char out[kPathBuffer];
  int pos = 0;
  path_points(w, ctx, x, y, 1, n, out, &pos);
  qqpdfd(w, out, pos);
  if (w->npthop) qqpdfd(w, "B*\n", 3);
  w->npthop = 0;
  w->nlstop = 3;
  return 1;
}

int pdf_rings(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings, int stroke) {
  PdfWriter* w = open_writer(ctx);
  if (!w || nrings < 1 || !start) return 0;
  for (int k = 0; k < nrings; ++k)
    if (start[k] < 0 || start[k + 1] < start[k]) return 0;
  current_fill(ctx, w);
  // A move ends an open text object and strokes an open path; each ring is
  // then a subpath of its own, its move written with its first line.
  qqpdfp(ctx, 0.0, 0.0, 3);
  char out[kPathBuffer];
  int pos = 0;
  for (int k = 0; k < nrings; ++k) {
    int i = start[k];
    const int end = start[k + 1];
    // The move to the ring's first point that has a place on the page.
    for (; i < end; ++i) {
      double u, v;
      qqdcnv(ctx, x[i], y[i], &u, &v);
      if (!std::isfinite(u) || !std::isfinite(v)) continue;
      w->nlstop = 3;
      w->xlstpt[0] = static_cast<float>(u);
      w->xlstpt[1] = static_cast<float>(v);
      break;
    }
    path_points(w, ctx, x, y, i + 1, end, out, &pos);
  }
  qqpdfd(w, out, pos);
  if (w->npthop) qqpdfd(w, stroke ? "B*\n" : "f*\n", 3);
  w->npthop = 0;
  w->nlstop = 3;
  return 1;
}

int qqpdsy(PlotContext* ctx, const MarkShape* shape, double x, double y) {
  PdfWriter* w = open_writer(ctx);
  if (!w || !shape || shape->parts < 1) return 0;
  double u, v;
  qqdcnv(ctx, x, y, &u, &v);
  if (!std::isfinite(u) || !std::isfinite(v)) return 0;
  const int k = find_form(ctx, w, *shape);
  if (k < 0) return 0;
  if (shape->filled) current_fill(ctx, w);
  // A move ends an open text object and strokes an open path.
  qqpdfp(ctx, u, v, 3);
  char line[96];
  int pos = put_text(line, 0, "q 1 0 0 1 ");
  pos = put_fixed(line, pos, hundredths(u));
  line[pos++] = ' ';
  pos = put_fixed(line, pos, hundredths(v));
  pos = put_text(line, pos, " cm /Sym");
  pos += qqicha(k + 1, line + pos, 16, 0, 0);
  pos = put_text(line, pos, " Do Q\n");
  qqpdfd(w, line, pos);
  return 1;
}

int qqpdso(PlotContext* ctx, double* x, double* y, int n) {
  PdfWriter* w = open_writer(ctx);
  if (!w || n < 1) return 0;
  // The regions lose half the line width on every side, as far as the
  // square ends of hatch lines would reach into them.
  const double width = w->xlnwd >= 0 ? w->xlnwd : kHeadWidth;
  ShieldOutlines outlines;
  if (!qqshol(ctx, &outlines, 0.5 * width / ctx->core.xscale)) return 0;
  const double* hx = outlines.x;
  const double* hy = outlines.y;
  const int* count = outlines.count;
  const int nh = outlines.n;
  int holes = 0;
  for (int k = 0; k < nh; ++k) holes += count[k];
  // Points of the page, the polygon's first; and their bounds.
  int64_t* hx100 = static_cast<int64_t*>(qqcall(static_cast<size_t>(holes) + 1, 2 * sizeof(int64_t)));
  if (!hx100) {
    qqshox(&outlines);
    return 0;
  }
  int64_t* hy100 = hx100 + holes + 1;
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  auto bound = [&](double u, double v) {
    lo[0] = std::min(lo[0], u);
    lo[1] = std::min(lo[1], v);
    hi[0] = std::max(hi[0], u);
    hi[1] = std::max(hi[1], v);
  };
  bool finite = true;
  for (int i = 0; i < n; ++i) {
    qqdcnv(ctx, x[i], y[i], &x[i], &y[i]);
    finite = finite && std::isfinite(x[i]) && std::isfinite(y[i]);
    bound(x[i], y[i]);
  }
  for (int i = 0; i < holes; ++i) {
    double u, v;
    qqdcnv(ctx, hx[i], hy[i], &u, &v);
    finite = finite && std::isfinite(u) && std::isfinite(v);
    bound(u, v);
    hx100[i] = hundredths(u);
    hy100[i] = hundredths(v);
  }
  if (!finite) {
    qqfree(hx100);
    qqshox(&outlines);
    return 0;
  }
  current_fill(ctx, w);
  // A move ends an open text object and strokes an open path.
  qqpdfp(ctx, x[0], y[0], 3);
  if (nh > 0) {
    const int64_t box[4] = {hundredths(lo[0]) - 1000, hundredths(lo[1]) - 1000, hundredths(hi[0]) + 1000,
                            hundredths(hi[1]) + 1000};
    qqpdfd(w, "q\n", 2);
    char line[96];
    int first = 0;
    for (int k = 0; k < nh; ++k) {
      int pos = put_point(line, 0, box[0], box[1], " m\n");
      pos = put_point(line, pos, box[2], box[1], " l\n");
      qqpdfd(w, line, pos);
      pos = put_point(line, 0, box[2], box[3], " l\n");
      pos = put_point(line, pos, box[0], box[3], " l\nh\n");
      qqpdfd(w, line, pos);
      for (int i = 0; i < count[k]; ++i) {
        pos = put_point(line, 0, hx100[first + i], hy100[first + i], i == 0 ? " m\n" : " l\n");
        qqpdfd(w, line, pos);
      }
      first += count[k];
      qqpdfd(w, "h W* n\n", -1);
    }
  }
  for (int i = 0; i < n; ++i) qqpdfp(ctx, x[i], y[i], i == 0 ? 3 : 2);
  qqpdfp(ctx, 0.0, 0.0, 5);
  if (nh > 0) qqpdfd(w, "Q\n", 2);
  qqfree(hx100);
  qqshox(&outlines);
  return 1;
}

void qqpdsw(PdfWriter* w) {
  PdfSymbolForms* f = w->psymfm;
  if (!f) return;
  char head[256];
  for (int i = 0; i < f->count; ++i) {
    PdfForm& e = f->forms[i];
    if (e.written || e.object == 0) continue;
    // Deflated like the content streams when the document is compressed
    // (as it is when that fails).
    unsigned char* packed = nullptr;
    int length = 0;
    if (w->ncompr) length = deflate_form(w, e, &packed);
    qqpdfn(w, e.object, kPdfForm);
    int pos = put_text(head, 0, "<< /Type /XObject /Subtype /Form\n   /BBox ");
    pos = put_text(head, pos, e.bbox);
    pos = put_text(head, pos, "\n   /Resources << /ProcSet [/PDF] >>\n   /Length ");
    pos += qqicha(length > 0 ? length : e.length, head + pos, 16, 0, 0);
    pos = put_text(head, pos, length > 0 ? "\n   /Filter /FlateDecode\n>>\nstream\n" : "\n>>\nstream\n");
    qqpdfd(w, head, pos);
    if (length > 0)
      qqpdfd(w, reinterpret_cast<const char*>(packed), length);
    else
      qqpdfd(w, e.content, e.length);
    qqpdfd(w, "endstream\nendobj\n", -1);
    qqfree(packed);
    qqfree(e.content);
    e.content = nullptr;
    e.written = 1;
  }
}

int qqpdsl(PdfWriter* w) {
  PdfSymbolForms* f = w->psymfm;
  if (!f) return 0;
  char line[64];
  int n = 0;
  for (int i = 0; i < f->count; ++i) {
    if (f->forms[i].object == 0) continue;
    int pos = put_text(line, 0, "/Sym");
    pos += qqicha(i + 1, line + pos, 16, 0, 0);
    line[pos++] = ' ';
    pos += qqicha(f->forms[i].object, line + pos, 16, 0, 0);
    pos = put_text(line, pos, " 0 R\n");
    qqpdfd(w, line, pos);
    ++n;
  }
  return n;
}

int qqpdsn(const PdfWriter* w) {
  const PdfSymbolForms* f = w->psymfm;
  int n = 0;
  for (int i = 0; f && i < f->count; ++i) n += f->forms[i].object != 0;
  return n;
}

void qqpdsf(PdfWriter* w) {
  PdfSymbolForms* f = w->psymfm;
  if (!f) return;
  for (int i = 0; i < f->count; ++i) qqfree(f->forms[i].content);
  qqfree(f->forms);
  delete f;
  w->psymfm = nullptr;
}

}  // namespace talvek
