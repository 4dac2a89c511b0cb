// The SVG writer (device 801). The picture has the size of the window
// geometry; plot coordinates become SVG coordinates by the device scale
// (portrait pages turned), written with two decimals. Lines are collected
// into polylines of at most 100 points, each written inside a group that
// carries the colour and the stroke width; a colour or width change closes
// the group, and the next element opens a new one.
#include "formats/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/cells.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "formats/xml_out.h"
#include "raster/picture_files.h"
#include "text/text.h"

namespace talvek {

extern const DeviceOps kSvgOps;

namespace {

// Points of one polygon element at most: longer polygons are hatched, so
// that no attribute grows beyond what SVG readers take.
constexpr int kMaxPolygon = 100000;
// Samples of the image of a picture of cells at most, when its cells are
// repeated.
constexpr int64_t kMaxCellImage = int64_t{1} << 22;
// Characters of the image data in one attribute at most.
constexpr int64_t kMaxImageText = 8000000;

const DeviceClass kSvgClasses[] = {
    {801, 801, kDcPsFonts | kDcWhiteAuto | kDcReverse, kDrvNone, 0.0},
    {},
};

// An integer from a value that may be out of range.
int bounded(double v) { return saturate_int(v, -1000000000, 1000000000); }

// "#rrggbb", the digits looked up (a page of filled pieces writes one per
// piece, and a formatted print cost a quarter of such a page's time).
void hex_colour(std::string& out, int r, int g, int b) {
  static const char kHex[] = "0123456789abcdef";
  const char buf[7] = {'#', kHex[r >> 4 & 15], kHex[r & 15], kHex[g >> 4 & 15], kHex[g & 15], kHex[b >> 4 & 15], kHex[b & 15]};
  out.append(buf, sizeof buf);
}

// " x, y" per point with a line feed after every fifth point but the last.
// The points are written into a buffer on the stack, which goes into `out`
// whenever one more point might not fit.
void put_points(std::string& out, const double* x, const double* y, int n) {
  char buf[8192];
  char* const full = buf + sizeof buf - (2 * kXnumMax + 4);
  char* p = buf;
  int column = 0;
  for (int i = 0; i < n; ++i) {
    if (p > full) {
      out.append(buf, static_cast<size_t>(p - buf));
      p = buf;
    }
    *p++ = ' ';
    p = qqxfix(p, x[i], 2);
    *p++ = ',';
    *p++ = ' ';
    p = qqxfix(p, y[i], 2);
    if (++column == 5 && i + 1 < n) {
      *p++ = '\n';
      column = 0;
    }
  }
  out.append(buf, static_cast<size_t>(p - buf));
}

void write_polyline(PlotContext* ctx, const double* x, const double* y, int n) {
  qqsvgg(ctx, 1);
  std::string out;
  if (n == 2) {
    out += "<line x1=\"";
    qqxnum(out, x[0], 2);
    out += "\" y1=\"";
    qqxnum(out, y[0], 2);
    out += "\" x2=\"";
    qqxnum(out, x[1], 2);
    out += "\" y2=\"";
    qqxnum(out, y[1], 2);
    out += "\"/>\n";
  } else {
    out += "<polyline points=\"\n";
    put_points(out, x, y, n);
    out += "\"/>\n";
  }
  qqxput(ctx, out);
}

void write_head(PlotContext* ctx, int width, int height) {
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n";
  out += "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n";
  out += "  \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n";
  out += "<!-- Created by TALVEK (https://talvek.org)\n";
  out += "Version: ";
  out += kVersionText;
  out += "\nDate   : ";
  out += qqdate();
  out += ' ';
  out += qqtime();
  out += "\n-->\n";
  out += "<svg width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"\n";
  out += "  xmlns=\"http://www.w3.org/2000/svg\"\n";
  out += "  xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n\n";
  qqxput(ctx, out);
}

// Family, weight and style of a PostScript font index.
void font_words(int font, const char** family, const char** weight, const char** style) {
  *family = "Times";
  *weight = "normal";
  *style = "normal";
  const int f = font;
  if (f >= 0 && f <= 3) {
    *weight = (f & 1) ? "bold" : "normal";
    *style = (f & 2) ? "italic" : "normal";
  } else if (f >= 4 && f <= 11) {
    const int k = (f - 4) % 4;
    *family = "Helvetica";
    *weight = (k & 1) ? "bold" : "normal";
    *style = (k & 2) ? "oblique" : "normal";
  } else if (f >= 18 && f <= 21) {
    const int k = f - 18;
    *family = "Courier";
    *weight = (k & 1) ? "bold" : "normal";
    *style = (k & 2) ? "oblique" : "normal";
  } else if (f == 34) {
    *family = "Symbol";
  }
}

// ---- Device operations ----------------------------------------------------

int svg_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  const int w = ctx->screen.nwinrc[2], h = ctx->screen.nwinrc[3];
  if (!qqfmtn<SvgWriter>(ctx, &kSvgOps)) return 53;
  c.nbpp = 24;
  c.xscale = qqfitr(ctx, w, h);
  qqsvgp(ctx, w - 1, h - 1, 1);
  if (c.nclrbg != 2) qqsvgr(ctx, 0, 0, w - 1, h - 1, 0, 0, 0);
  return 0;
}

void svg_vector(PlotContext* ctx, double u, double v, int op) {
  SvgWriter* st = qqsvgs(ctx);
  if (st && op == 2)
    qqpcdr(ctx, st->pc, u, v, write_polyline);
  else
    qqsvgp(ctx, u, v, op);
}

void svg_colour(PlotContext* ctx, int value) {
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  qqsvgc(ctx, r, g, b);
}

// Stroke width in SVG units: the width in plot units times the device
// scale, at least the one-unit hairline of the head; penwid below 0.99
// thins the hairline. Without hardware lines the hairline, and the pen
// draws thick lines as outlines.
void svg_width(PlotContext* ctx, int n, double x, int penwid) {
  const double s = ctx->core.xscale;
  double w = 1.0;
  if (ctx->core.nhwlin) {
    ctx->draw.nlinwd = -n;
    if (penwid && x < 0.99)
      w = x;
    else
      w = std::max((penwid ? x : n) * s, 1.0);
  }
  qqsvgp(ctx, w, 0.0, 6);
}

int svg_polygon(PlotContext* ctx, double* x, double* y, int n) {
  const SvgWriter* st = qqsvgs(ctx);
  if (!st || n > kMaxPolygon || !qqpcin(ctx, x, y, n)) return 0;
  qqsvgp(ctx, 0.0, 0.0, 9);
  qqsvgg(ctx, 1);
  for (int i = 0; i < n; ++i) qqdcnv(ctx, x[i], y[i], &x[i], &y[i]);
  std::string out = "<polygon fill=\"";
  const int32_t* rgb = st->nsvgrg;
  hex_colour(out, rgb[0], rgb[1], rgb[2]);
  out += "\" points=\"\n";
  put_points(out, x, y, n);
  out += "\"/>\n";
  qqxput(ctx, out);
  return 1;
}

// A polygon that leaves the visible shielded regions out: the polygon
// element nested in one group per region, each clipped by a path of a
// rectangle around everything and the region's outline under the even-odd
// rule. The regions lose half the stroke width on every side, as far as
// the hatch lines that this stands in for would reach into them.
int svg_polygonout(PlotContext* ctx, double* x, double* y, int n) {
  SvgWriter* st = qqsvgs(ctx);
  if (!st || n > kMaxPolygon || !qqpcin(ctx, x, y, n)) return 0;
  ShieldOutlines holes;
  if (!qqshol(ctx, &holes, 0.5 * st->xpenwd / ctx->core.xscale)) return 0;
  std::vector<double> hu(static_cast<size_t>(holes.points)), hv(static_cast<size_t>(holes.points));
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  auto bound = [&](double u, double v) {
    lo[0] = std::min(lo[0], u);
    lo[1] = std::min(lo[1], v);
    hi[0] = std::max(hi[0], u);
    hi[1] = std::max(hi[1], v);
  };
  for (int i = 0; i < holes.points; ++i) {
    const size_t j = static_cast<size_t>(i);
    qqdcnv(ctx, holes.x[i], holes.y[i], &hu[j], &hv[j]);
    bound(hu[j], hv[j]);
  }
  for (int i = 0; i < n; ++i) {
    double u, v;
    qqdcnv(ctx, x[i], y[i], &u, &v);
    bound(u, v);
  }
  qqsvgp(ctx, 0.0, 0.0, 9);
  qqsvgg(ctx, 1);
  std::string out;
  int first = 0;
  for (int k = 0; k < holes.n; ++k) {
    const std::string id = "cut" + std::to_string(++st->nsvgcp);
    out += "<defs>\n<clipPath id=\"" + id + "\">\n<path clip-rule=\"evenodd\" d=\"M ";
    const double b[4] = {lo[0] - 10.0, lo[1] - 10.0, hi[0] + 10.0, hi[1] + 10.0};
    const double bx[4] = {b[0], b[2], b[2], b[0]}, by[4] = {b[1], b[1], b[3], b[3]};
    for (int i = 0; i < 4; ++i) {
      if (i == 1) out += " L";
      out += ' ';
      qqxnum(out, bx[i], 2);
      out += ' ';
      qqxnum(out, by[i], 2);
    }
    out += " Z\nM";
    for (int i = 0; i < holes.count[k]; ++i) {
      const size_t j = static_cast<size_t>(first + i);
      if (i == 1) out += " L";
      out += (i > 1 && i % 5 == 1) ? "\n" : " ";
      qqxnum(out, hu[j], 2);
      out += ' ';
      qqxnum(out, hv[j], 2);
    }
    out += " Z\"/>\n</clipPath>\n</defs>\n<g clip-path=\"url(#" + id + ")\">\n";
    first += holes.count[k];
  }
  qqxput(ctx, out);
  const int groups = holes.n;
  qqshox(&holes);
  svg_polygon(ctx, x, y, n);
  out.clear();
  for (int k = 0; k < groups; ++k) out += "</g>\n";
  qqxput(ctx, out);
  return 1;
}

// A filled symbol as one polygon element: the line group strokes it, so
// that it covers the outline the pen would write before it.
int svg_fillstroke(PlotContext* ctx, const double* x, const double* y, int n) {
  if (n < 2 || n > kMaxPolygon) return 0;
  std::vector<double> px(x, x + n), py(y, y + n);
  return svg_polygon(ctx, px.data(), py.data(), n);
}

// A region of several rings as one path element: each ring a subpath
// ("M", then "L" and its other points, a line feed after every fifth
// point), filled by the even-odd rule in the current colour. It is written
// in the line group, whose stroke draws the rings as the pen would with
// stroke = 1; without, the element takes no stroke. Regions of more points
// than a polygon element holds, and those that reach out of the clip
// window, are left to the kernel.
int svg_rings(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings, int stroke) {
  const SvgWriter* st = qqsvgs(ctx);
  if (!st || !start || nrings < 1) return 0;
  for (int k = 0; k < nrings; ++k)
    if (start[k] < 0 || start[k + 1] < start[k]) return 0;
  const int n = start[nrings] - start[0];
  if (n > kMaxPolygon || !qqpcin(ctx, x + start[0], y + start[0], n)) return 0;
  if (n == 0) return 1;
  qqsvgp(ctx, 0.0, 0.0, 9);
  qqsvgg(ctx, 1);
  std::string out = "<path fill=\"";
  const int32_t* rgb = st->nsvgrg;
  hex_colour(out, rgb[0], rgb[1], rgb[2]);
  out += stroke ? "\" fill-rule=\"evenodd\" d=\"" : "\" fill-rule=\"evenodd\" stroke=\"none\" d=\"";
  for (int k = 0; k < nrings; ++k) {
    double lu = 0.0, lv = 0.0;
    int m = 0;  // points of the ring written
    for (int i = start[k]; i < start[k + 1]; ++i) {
      double u, v;
      qqdcnv(ctx, x[i], y[i], &u, &v);
      // A point equal to the one before adds nothing.
      if (m > 0 && u == lu && v == lv) continue;
      if (m == 0)
        out += "\nM ";
      else if (m == 1)
        out += " L ";
      else
        out += m % 5 == 0 ? "\n" : " ";
      qqxnum(out, u, 2);
      out += ' ';
      qqxnum(out, v, 2);
      lu = u;
      lv = v;
      ++m;
    }
    if (out.size() > 65536) qqxput(ctx, out);
  }
  out += "\"/>\n";
  qqxput(ctx, out);
  return 1;
}

// The element of a defined symbol: its polylines relative to the centre,
// a filled one as a polygon, the others as lines and polylines in a group.
void define_mark(PlotContext* ctx, const MarkShape& m, int id) {
  double u0, v0;
  qqdcnv(ctx, 0.0, 0.0, &u0, &v0);
  std::vector<double> u, v;
  std::string out = "<defs>\n";
  const std::string name = "sym" + std::to_string(id);
  if (!m.filled) out += "<g id=\"" + name + "\">\n";
  int first = 0;
  for (int k = 0; k < m.parts; ++k) {
    const int n = m.count[k];
    u.resize(static_cast<size_t>(n));
    v.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      qqdcnv(ctx, m.x[first + i], m.y[first + i], &u[static_cast<size_t>(i)], &v[static_cast<size_t>(i)]);
      u[static_cast<size_t>(i)] -= u0;
      v[static_cast<size_t>(i)] -= v0;
    }
    first += n;
    if (m.filled) {
      out += "<polygon id=\"" + name + "\" points=\"\n";
      put_points(out, u.data(), v.data(), n);
      out += "\"/>\n";
    } else if (n == 2) {
      out += "<line x1=\"";
      qqxnum(out, u[0], 2);
      out += "\" y1=\"";
      qqxnum(out, v[0], 2);
      out += "\" x2=\"";
      qqxnum(out, u[1], 2);
      out += "\" y2=\"";
      qqxnum(out, v[1], 2);
      out += "\"/>\n";
    } else if (n > 2) {
      out += "<polyline points=\"\n";
      put_points(out, u.data(), v.data(), n);
      out += "\"/>\n";
    }
  }
  if (!m.filled) out += "</g>\n";
  out += "</defs>\n";
  qqxput(ctx, out);
}

// A marker symbol as a <use> of its definition, which the second symbol of
// each look writes (the first is drawn as lines and polygons: a definition
// pays only for a look placed again); filled symbols in the fill group, the
// others in the line group, whose colour and width they take.
int svg_mark(PlotContext* ctx, const MarkShape* m, double x, double y) {
  SvgWriter* st = qqsvgs(ctx);
  if (!st || !m || m->parts < 1 || (m->filled && m->count[0] > kMaxPolygon)) return 0;
  SvgMark* e = nullptr;
  for (int i = 0; i < st->nsvgmn && !e; ++i) {
    SvgMark& k = st->nsvgmk[i];
    if (k.symbol == m->symbol && k.size == m->size && k.angle == m->angle) e = &k;
  }
  if (!e) {
    if (st->nsvgmn < kSvgMarks) st->nsvgmk[st->nsvgmn++] = SvgMark{m->symbol, m->size, m->angle, 0};
    return 0;
  }
  double u, v;
  qqdcnv(ctx, x, y, &u, &v);
  qqsvgp(ctx, 0.0, 0.0, 9);
  qqsvgg(ctx, m->filled ? 3 : 1);
  if (e->id == 0) {
    e->id = ++st->nsvgmd;
    define_mark(ctx, *m, e->id);
  }
  std::string out = "<use xlink:href=\"#sym" + std::to_string(e->id) + "\" x=\"";
  qqxnum(out, u, 2);
  out += "\" y=\"";
  qqxnum(out, v, 2);
  out += "\"/>\n";
  qqxput(ctx, out);
  return 1;
}

void svg_rect(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  qqflsh(ctx);
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  int r, g, b, index;
  qqcdec(ctx, colour, &r, &g, &b, &index);
  if (c.npagmd == 1)
    qqsvgr(ctx, y1 * s, (c.npagx - x2) * s, (y2 - y1) * s + 1, (x2 - x1) * s + 1, r, g, b);
  else
    qqsvgr(ctx, x1 * s, y1 * s, (x2 - x1) * s + 1, (y2 - y1) * s + 1, r, g, b);
}

// Base64 of n bytes (RFC 4648), appended.
void put_base64(std::string& out, const uint8_t* data, int64_t n) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.reserve(out.size() + static_cast<size_t>((n + 2) / 3 * 4));
  int64_t i = 0;
  for (; i + 2 < n; i += 3) {
    const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | data[i + 1] << 8 | data[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < n) {
    const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | (i + 1 < n ? data[i + 1] << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < n ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// A grid of coloured cells: its regular part as one image element holding
// a PNG (shown pixelated, cut to the clip window as the rectangles are),
// and the cells around it as rectangles. The rectangles of SVG reach one
// pixel past their right and lower edges; the picture follows them.
int svg_cells(PlotContext* ctx, const CellGrid& grid) {
  SvgWriter* st = qqsvgs(ctx);
  const double s = ctx->core.xscale;
  if (!st || !(s > 0.0)) return 0;
  qqflsh(ctx);
  const double one = 1.0 / s;
  // A turned page grows rectangles towards smaller plot x.
  const CellRule rule{0.01 / s, 0.0, {ctx->core.npagmd == 1 ? -one : one, one}, 0};
  CellPicture pic;
  if (!qqcpic(ctx, grid, rule, &pic)) return 0;
  // Readers that smooth pictures whatever image-rendering asks blend the
  // samples over one sample at every edge: a cell wider than a pixel is
  // repeated in the image, so that the blending stays within a pixel.
  auto repeat = [](double size, int n) {
    return saturate_int(std::ceil(size / std::max(n, 1) - 1e-9), 1, 256);
  };
  int kx = repeat(pic.box[2] - pic.box[0], pic.width), ky = repeat(pic.box[3] - pic.box[1], pic.height);
  while (static_cast<int64_t>(pic.width) * kx * pic.height * ky > kMaxCellImage && (kx > 1 || ky > 1)) {
    kx = (kx + 1) / 2;
    ky = (ky + 1) / 2;
  }
  const int width = pic.width * kx, height = pic.height * ky;
  const uint8_t* samples = pic.data;
  uint8_t* wide = nullptr;
  if (kx > 1 || ky > 1) {
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(pic.bpp);
    wide = static_cast<uint8_t*>(qqmall(row * static_cast<size_t>(height)));
    if (!wide) {
      qqcfre(&pic);
      return 0;
    }
    for (int y = 0; y < pic.height; ++y) {
      uint8_t* out = wide + static_cast<size_t>(y) * ky * row;
      const uint8_t* in = pic.data + static_cast<size_t>(y) * pic.width * pic.bpp;
      for (int x = 0; x < pic.width; ++x)
        for (int r = 0; r < kx; ++r)
          std::memcpy(out + (static_cast<size_t>(x) * kx + r) * pic.bpp, in + x * pic.bpp, pic.bpp);
      for (int r = 1; r < ky; ++r) std::memcpy(out + r * row, out, row);
    }
    samples = wide;
  }
  uint8_t* png = nullptr;
  const int64_t length = qqpngm(samples, width, height, pic.bpp, pic.palette, pic.ncolours, pic.hole, &png);
  qqfree(wide);
  // Readers refuse attributes beyond a few megabytes: a larger picture
  // keeps the rectangles.
  if (length <= 0 || (length + 2) / 3 * 4 > kMaxImageText) {
    qqfree(png);
    qqcfre(&pic);
    return 0;
  }
  qqsvgp(ctx, 0.0, 0.0, 9);
  qqsvgg(ctx, 0);
  const std::string id = "cells" + std::to_string(++st->ncells);
  auto rect = [](std::string& out, const double* r) {
    out += "x=\"";
    qqxnum(out, r[0], 2);
    out += "\" y=\"";
    qqxnum(out, r[1], 2);
    out += "\" width=\"";
    qqxnum(out, r[2] - r[0], 2);
    out += "\" height=\"";
    qqxnum(out, r[3] - r[1], 2);
    out += '"';
  };
  std::string out = "<clipPath id=\"" + id + "\"><rect ";
  rect(out, pic.clip);
  out += "/></clipPath>\n<image ";
  rect(out, pic.box);
  out += " preserveAspectRatio=\"none\"\n image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\"";
  out += " clip-path=\"url(#" + id + ")\"\n xlink:href=\"data:image/png;base64,";
  put_base64(out, png, length);
  out += "\"/>\n";
  qqfree(png);
  qqxput(ctx, out);
  qqcrst(ctx, grid, pic, rule);
  qqcfre(&pic);
  return 1;
}

int svg_close(PlotContext* ctx) {
  qqsvgp(ctx, 0.0, 0.0, 999);
  return 1;
}

// A new size of the current font: the open text group is closed, so that
// the next character opens one in the new size.
void svg_fontsize(PlotContext* ctx) {
  qqsvgp(ctx, 0.0, 0.0, 9);
  qqsvgg(ctx, 0);
}

void svg_glyph(PlotContext* ctx, int code, double x, double y, double w) {
  const TextArea& t = ctx->text;
  double px, py;
  qqdgps(ctx, x, y, w, &px, &py);
  const int size = bounded(t.nheigh * 22.0 * ctx->core.xscale / 15.0 + 0.5);
  qqsvgw(ctx, code, px, py, t.npsfnt[0], size, qqdang(ctx, ctx->core.npagmd == 1));
}

}  // namespace

SvgWriter* qqsvgs(const PlotContext* ctx) { return qqfmtr<SvgWriter>(ctx, &kSvgOps); }

void qqsvgp(PlotContext* ctx, double x, double y, int op) {
  SvgWriter* st = qqsvgs(ctx);
  if (!st) return;
  SvgWriter& d = *st;
  switch (op) {
    case 1:
      write_head(ctx, saturate_int(x + 1.5, 1, 1000000000), saturate_int(y + 1.5, 1, 1000000000));
      d.nsvggp = 0;
      d.xpenwd = 1.0;
      d.nsvgrg[0] = d.nsvgrg[1] = d.nsvgrg[2] = 0;
      return;
    case 2:
    case 3:
      qqpcol(ctx, d.pc, x, y, op, write_polyline);
      return;
    case 6:
      qqpcfl(ctx, d.pc, write_polyline);
      qqsvgg(ctx, 0);
      d.xpenwd = x;
      return;
    case 9:
      qqpcfl(ctx, d.pc, write_polyline);
      return;
    case 999: {
      qqpcfl(ctx, d.pc, write_polyline);
      qqsvgg(ctx, 0);
      std::string out = "</svg>\n";
      qqxput(ctx, out);
      return;
    }
    default:
      return;
  }
}

void qqsvgg(PlotContext* ctx, int kind) {
  SvgWriter* st = qqsvgs(ctx);
  if (!st) return;
  SvgWriter& d = *st;
  if (kind != 0 && d.nsvggp == kind) return;
  std::string out;
  if (d.nsvggp != 0) out += "</g>\n";
  d.nsvggp = 0;
  if (kind == 1) {
    out += "<g fill=\"none\" stroke=\"";
    hex_colour(out, d.nsvgrg[0], d.nsvgrg[1], d.nsvgrg[2]);
    out += "\" stroke-width=\"";
    qqxnum(out, d.xpenwd, 3);
    out += "\">\n";
    d.nsvggp = 1;
  } else if (kind == 3) {
    out += "<g fill=\"";
    hex_colour(out, d.nsvgrg[0], d.nsvgrg[1], d.nsvgrg[2]);
    out += "\" stroke=\"";
    hex_colour(out, d.nsvgrg[0], d.nsvgrg[1], d.nsvgrg[2]);
    out += "\" stroke-width=\"";
    qqxnum(out, d.xpenwd, 3);
    out += "\">\n";
    d.nsvggp = 3;
  } else if (kind == 2) {
    const char *family, *weight, *style;
    font_words(d.nsvgft, &family, &weight, &style);
    out += "<g font-family=\"";
    out += family;
    out += "\" font-weight=\"";
    out += weight;
    out += "\" font-style=\"";
    out += style;
    out += "\"\nfont-size=\"" + std::to_string(d.nsvgsz) + "\" stroke=\"none\" fill=\"";
    hex_colour(out, d.nsvgrg[0], d.nsvgrg[1], d.nsvgrg[2]);
    out += "\">\n";
    d.nsvggp = 2;
  }
  qqxput(ctx, out);
}

void qqsvgc(PlotContext* ctx, int r, int g, int b) {
  SvgWriter* st = qqsvgs(ctx);
  if (!st) return;
  qqsvgp(ctx, 0.0, 0.0, 9);
  qqsvgg(ctx, 0);
  st->nsvgrg[0] = r;
  st->nsvgrg[1] = g;
  st->nsvgrg[2] = b;
}

void qqsvgr(PlotContext* ctx, double x, double y, double w, double h, int r, int g, int b) {
  // What the collector holds was drawn before the rectangle and stays below it.
  qqsvgp(ctx, 0.0, 0.0, 9);
  qqsvgg(ctx, 1);
  std::string out = "<rect x=\"";
  qqxnum(out, x, 2);
  out += "\" y=\"";
  qqxnum(out, y, 2);
  out += "\" width=\"";
  qqxnum(out, w, 2);
  out += "\" height=\"";
  qqxnum(out, h, 2);
  out += "\"\n fill=\"";
  hex_colour(out, r, g, b);
  out += "\" stroke=\"none\"/>\n";
  qqxput(ctx, out);
}

int qqsvgx(int code, char* out) {
  const char* text = nullptr;
  switch (code) {
    case '&':
      text = "&amp;";
      break;
    case '<':
      text = "&lt;";
      break;
    case '>':
      text = "&gt;";
      break;
    default:
      break;
  }
  if (text) return qqscpy(out, text, 7);
  if (const int u = qqgluc(code)) {
    // Beyond the internal set: the character itself, as a byte of the
    // file's ISO-8859-1 or as a character reference.
    if (u >= 0xA0 && u <= 0xFF) {
      out[0] = static_cast<char>(u);
      out[1] = '\0';
      return 1;
    }
    return std::snprintf(out, 12, "&#%d;", u);
  }
  if (const int latin = qqnatl(code)) {
    out[0] = static_cast<char>(latin);
  } else if (code >= 32 && code <= 126) {
    out[0] = static_cast<char>(code);
  } else {
    // Codes without an ISO-8859-1 character, and control codes, which XML
    // does not allow in text.
    out[0] = ' ';
  }
  out[1] = '\0';
  return 1;
}

void qqsvgw(PlotContext* ctx, int code, double x, double y, int font, int size, int angle) {
  SvgWriter* st = qqsvgs(ctx);
  if (!st || !ctx->core.pplfil) return;
  SvgWriter& d = *st;
  qqflsh(ctx);
  qqsvgp(ctx, 0.0, 0.0, 9);
  if (d.nsvggp == 2 && (d.nsvgft != font || d.nsvgsz != size)) qqsvgg(ctx, 0);
  d.nsvgft = font;
  d.nsvgsz = size;
  qqsvgg(ctx, 2);
  double u, v;
  qqdcnv(ctx, x, y, &u, &v);
  std::string out = "<text x=\"";
  qqxnum(out, u, 2);
  out += "\" y=\"";
  qqxnum(out, v, 2);
  out += '"';
  if (angle != 0) {
    // Turned about the character's own point: a transform of the element,
    // which every reader honours (the per-character rotate attribute is
    // ignored by some).
    out += " transform=\"rotate(" + std::to_string(-angle) + ' ';
    qqxnum(out, u, 2);
    out += ' ';
    qqxnum(out, v, 2);
    out += ")\">";
  } else {
    out += '>';
  }
  char text[16];
  out += std::string(text, static_cast<size_t>(qqsvgx(code, text)));
  out += "</text>\n";
  qqxput(ctx, out);
}

extern const DeviceOps kSvgOps = {
    .name = "SVG",
    .conv = DevConv::kPlain,
    .classes = kSvgClasses,
    .open = svg_open,
    .vector = svg_vector,
    .colour = svg_colour,
    .width = svg_width,
    .polygon = svg_polygon,
    .rect = svg_rect,
    .fillstroke = svg_fillstroke,
    .rings = svg_rings,
    .mark = svg_mark,
    .polygonout = svg_polygonout,
    .close = svg_close,
    .fontsize = svg_fontsize,
    .glyph = svg_glyph,
    .unichars = kGlyphAny,
    .cells = svg_cells,
};

}  // namespace talvek
