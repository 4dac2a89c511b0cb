// The SVG writer (device 801). The picture has the size of the window
// geometry; plot coordinates become SVG coordinates by the device scale
// (portrait pages turned), written with two decimals. Lines are collected
// into polylines of at most 100 points, each written inside a group that
// carries the colour and the stroke width; a colour or width change closes
// the group, and the next element opens a new one.
#include "draw/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/constants.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "draw/xml_out.h"
#include "text/text.h"

namespace talvek {

extern const DeviceOps kSvgOps;

namespace {

// Points of one polygon element at most: longer polygons are hatched, so
// that no attribute grows beyond what SVG readers take.
constexpr int kMaxPolygon = 100000;

const DeviceClass kSvgClasses[] = {
    {801, 801, kDcPsFonts | kDcWhiteAuto | kDcReverse, kDrvNone, 0.0},
    {},
};

// An integer from a value that may be out of range.
int bounded(double v) { return saturate_int(v, -1000000000, 1000000000); }

void hex_colour(std::string& out, int r, int g, int b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r & 255, g & 255, b & 255);
  out += buf;
}

// " x, y" per point with a line feed after every fifth point but the last.
void put_points(std::string& out, const double* x, const double* y, int n) {
  for (int i = 0; i < n; ++i) {
    out += ' ';
    qqxnum(out, x[i], 2);
    out += ", ";
    qqxnum(out, y[i], 2);
    if ((i + 1) % 5 == 0 && i + 1 < n) out += '\n';
  }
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

void svg_vector(PlotContext* ctx, double u, double v, int op) { qqsvgp(ctx, u, v, op); }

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
    .close = svg_close,
    .fontsize = svg_fontsize,
    .glyph = svg_glyph,
    .unichars = kGlyphAny,
};

}  // namespace talvek
