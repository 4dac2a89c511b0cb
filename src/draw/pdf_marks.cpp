// Marker symbols on PDF pages. Each look of a symbol (number, size,
// rotation, and the line width and miter limit its bounding box allows
// for) becomes one form XObject, defined once per document and placed at
// every centre with "q 1 0 0 1 x y cm /SymN Do Q"; the form sets no colour
// and no line attribute, so it is drawn in those of the page where it is
// placed. A form is written into the file at the end of the first page
// that uses it and listed in the resources of that page and of every later
// one. A filled shape that is not placed so is written as one path that is
// filled and stroked at once ("B*").
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pdf_writer.h"

namespace talvek {

namespace {

// Forms of one document at most: a plot with more looks of symbols draws
// the others as paths.
constexpr int kMaxForms = 1000;
// The PDF defaults of the attributes a form's box depends on.
constexpr double kDefaultWidth = 1.0;
constexpr double kDefaultMiter = 10.0;
// Half the length of a dot, in hundredths of a point.
constexpr int64_t kDotHalf = 35;

struct PdfForm {
  int symbol, size;
  double angle, width, miter;  // the look
  int object;                  // object number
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
  return pos + qqfixt(static_cast<uint64_t>(h < 0 ? -h : h), 2, h < 0, out + pos);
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

// The form of a look, defined when it is new; -1 when it cannot be had.
int find_form(PlotContext* ctx, PdfWriter* w, const MarkShape& s) {
  const double width = w->xlnwd >= 0 ? w->xlnwd : kDefaultWidth;
  const double miter = w->xmitr >= 0 ? w->xmitr : kDefaultMiter;
  PdfSymbolForms* f = w->psymfm;
  auto same = [&](const PdfForm& e) {
    return e.symbol == s.symbol && e.size == s.size && e.angle == s.angle && e.width == width && e.miter == miter;
  };
  if (f) {
    if (f->last < f->count && same(f->forms[f->last])) return f->last;
    for (int i = 0; i < f->count; ++i)
      if (same(f->forms[i])) return f->last = i;
  } else {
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
  PdfForm& e = f->forms[f->count];
  e = PdfForm{};
  double box[4];
  e.content = form_content(ctx, s, &e.length, box);
  if (!e.content) return -1;
  e.symbol = s.symbol;
  e.size = s.size;
  e.angle = s.angle;
  e.width = width;
  e.miter = miter;
  // Room for the stroke: half the width times the miter limit (which
  // bounds joins and square caps alike), and a point more.
  const double pad = 0.5 * std::max(width, kDefaultWidth) * std::max(miter, 2.0) + 1.0;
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
  return f->last = f->count++;
}

}  // namespace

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

int qqpdsb(PlotContext* ctx, const double* x, const double* y, int n) {
  PdfWriter* w = open_writer(ctx);
  if (!w || n < 2) return 0;
  current_fill(ctx, w);
  for (int i = 0; i < n; ++i) {
    double u, v;
    qqdcnv(ctx, x[i], y[i], &u, &v);
    qqpdfp(ctx, u, v, i == 0 ? 3 : 2);
  }
  if (w->npthop) qqpdfd(w, "B*\n", 3);
  w->npthop = 0;
  w->nlstop = 3;
  return 1;
}

void qqpdsw(PdfWriter* w) {
  PdfSymbolForms* f = w->psymfm;
  if (!f) return;
  char head[256];
  for (int i = 0; i < f->count; ++i) {
    PdfForm& e = f->forms[i];
    if (e.written) continue;
    qqpdfn(w, e.object, kPdfForm);
    int pos = put_text(head, 0, "<< /Type /XObject /Subtype /Form\n   /BBox ");
    pos = put_text(head, pos, e.bbox);
    pos = put_text(head, pos, "\n   /Resources << /ProcSet [/PDF] >>\n   /Length ");
    pos += qqicha(e.length, head + pos, 16, 0, 0);
    pos = put_text(head, pos, "\n>>\nstream\n");
    qqpdfd(w, head, pos);
    qqpdfd(w, e.content, e.length);
    qqpdfd(w, "endstream\nendobj\n", -1);
    qqfree(e.content);
    e.content = nullptr;
    e.written = 1;
  }
}

int qqpdsl(PdfWriter* w) {
  PdfSymbolForms* f = w->psymfm;
  if (!f) return 0;
  char line[64];
  for (int i = 0; i < f->count; ++i) {
    int pos = put_text(line, 0, "/Sym");
    pos += qqicha(i + 1, line + pos, 16, 0, 0);
    line[pos++] = ' ';
    pos += qqicha(f->forms[i].object, line + pos, 16, 0, 0);
    pos = put_text(line, pos, " 0 R\n");
    qqpdfd(w, line, pos);
  }
  return f->count;
}

int qqpdsn(const PdfWriter* w) { return w->psymfm ? w->psymfm->count : 0; }

void qqpdsf(PdfWriter* w) {
  PdfSymbolForms* f = w->psymfm;
  if (!f) return;
  for (int i = 0; i < f->count; ++i) qqfree(f->forms[i].content);
  qqfree(f->forms);
  delete f;
  w->psymfm = nullptr;
}

}  // namespace talvek
