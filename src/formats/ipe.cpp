// The IPE XML writer (device 802). Coordinates are points with y pointing
// up, written with one decimal. Lines are collected into paths of at most
// 100 points; every path carries its colour and pen width. The document is
// UTF-8 (the XML default), so that national characters and LaTeX escapes
// in labels stay well-formed.
#include "formats/ipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/constants.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "formats/xml_out.h"
#include "text/text.h"

namespace talvek {

extern const DeviceOps kIpeOps;

namespace {

// Labels are typeset by LaTeX in the Times of the document.
const DeviceClass kIpeClasses[] = {
    {802, 802, kDcPsFonts | kDcTimesOnly | kDcWhiteAuto | kDcReverse, kDrvNone, 0.0},
    {},
};

std::string colour_text(int r, int g, int b) {
  char text[40];
  qqipcl(r, g, b, text, sizeof text);
  return text;
}

std::string current_colour(const IpeWriter& st) { return colour_text(st.nrgb[0], st.nrgb[1], st.nrgb[2]); }

void put_point(std::string& out, double x, double y, const char* op) {
  qqxnum(out, x, 1);
  out += ' ';
  qqxnum(out, y, 1);
  out += op;
}

void write_path(PlotContext* ctx, const double* x, const double* y, int n) {
  const IpeWriter* st = qqipes(ctx);
  if (!st) return;
  std::string out = "<path layer=\"alpha\" stroke=\"" + current_colour(*st) + "\" pen=\"";
  qqxnum(out, st->xipepw, 3);
  out += "\">\n";
  put_point(out, x[0], y[0], " m\n");
  for (int i = 1; i < n; ++i) put_point(out, x[i], y[i], " l\n");
  out += "</path>\n";
  qqxput(ctx, out);
}

// "D:" and the time as year, month, day, hour, minute and second.
std::string ipe_time() {
  std::tm t{};
  qqnowtm(&t);
  char text[32];
  std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", (t.tm_year + 1900) % 10000, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

int page_side(double v) { return saturate_int(v + 0.5, 0); }

void write_head(PlotContext* ctx) {
  const CoreArea& c = ctx->core;
  int pw = page_side(c.npagx * c.xscale), ph = page_side(c.npagy * c.xscale);
  // A turned page is drawn turned (x from y): its paper is turned as well.
  if (c.npagmd == 1) std::swap(pw, ph);
  const std::string size = std::to_string(pw) + " " + std::to_string(ph);
  const std::string now = ipe_time();
  std::string out;
  out += "<?xml version=\"1.0\"?>\n";
  out += "<!DOCTYPE ipe SYSTEM \"ipe.dtd\">\n";
  out += "<ipe version=\"70010\" creator=\"Talvek ";
  out += kVersionText;
  out += "\">\n";
  out += "<info created=\"" + now + "\" modified=\"" + now + "\"/>\n";
  // T1-encoded fonts have the ASCII characters that LaTeX's default
  // encoding lacks (|, ", <, > and the straight accents ^ and ~).
  out += "<preamble>\\usepackage[T1]{fontenc}\\usepackage{textcomp,times,graphicx}</preamble>\n";
  out += "<ipestyle name=\"basic\">\n";
  out += "<layout paper=\"" + size + "\" frame=\"" + size + "\" origin=\"0 0\"/>\n";
  out += "</ipestyle>\n";
  out += "<page>\n";
  out += "<layer name=\"alpha\"/>\n";
  out += "<view layers=\"alpha\" active=\"alpha\"/>\n";
  qqxput(ctx, out);
}

// Pen width of the hairline: a quarter millimetre in points.
double hairline(const PlotContext* ctx) { return 2.5 * ctx->core.xscale / ctx->core.xunit; }

// ---- Device operations ----------------------------------------------------

int ipe_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (!qqfmtn<IpeWriter>(ctx, &kIpeOps)) return 53;
  c.nbpp = 24;
  c.xscale = c.xunit * c.xsclfc * 72.0 / 254.0;
  qqipe(ctx, 0.0, 0.0, 1);
  return 0;
}

void ipe_vector(PlotContext* ctx, double u, double v, int op) { qqipe(ctx, u, v, op); }

void ipe_colour(PlotContext* ctx, int value) {
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  qqipec(ctx, r, g, b);
}

void ipe_width(PlotContext* ctx, int n, double x, int penwid) {
  IpeWriter* st = qqipes(ctx);
  if (!st) return;
  qqipe(ctx, 0.0, 0.0, 9);
  DrawArea& d = ctx->draw;
  double& pen = st->xipepw;
  const double s = ctx->core.xscale;
  const double p = hairline(ctx);
  const bool hw = ctx->core.nhwlin != 0;
  if (!penwid) {
    if (n == 1 || !hw) {
      pen = p;
    } else {
      d.nlinwd = -n;
      pen = std::max(n * s, p);
    }
    return;
  }
  if (std::fabs(x - 1.0) < 0.001) {
    d.nlinwd = 1;
    pen = p;
    return;
  }
  if (!hw) {
    pen = p;
    return;
  }
  d.nlinwd = -n;
  pen = x < 0.99 ? x * p : std::max(x * s, p);
}

int ipe_polygon(PlotContext* ctx, double* x, double* y, int n) {
  const IpeWriter* st = qqipes(ctx);
  if (!st || !qqpcin(ctx, x, y, n)) return 0;
  qqipe(ctx, 0.0, 0.0, 9);
  const std::string colour = current_colour(*st);
  std::string out = "<path layer=\"alpha\" fill=\"" + colour + "\" stroke=\"" + colour + "\">\n";
  double u0 = 0.0, v0 = 0.0;
  for (int i = 0; i < n; ++i) {
    double u, v;
    qqdcnv(ctx, x[i], y[i], &u, &v);
    if (i == 0) {
      u0 = u;
      v0 = v;
    }
    put_point(out, u, v, i == 0 ? " m\n" : " l\n");
  }
  put_point(out, u0, v0, " l\n");
  out += "</path>\n";
  qqxput(ctx, out);
  return 1;
}

void ipe_rect(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  qqflsh(ctx);
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  int r, g, b, index;
  qqcdec(ctx, colour, &r, &g, &b, &index);
  if (c.npagmd == 1)
    qqipef(ctx, y1 * s, x1 * s, y2 * s, x2 * s, r, g, b);
  else
    qqipef(ctx, x1 * s, (c.npagy - y2) * s, x2 * s, (c.npagy - y1) * s, r, g, b);
}

void ipe_page(PlotContext* ctx) {
  qqipe(ctx, 0.0, 0.0, 9);
  std::string out = "</page>\n<page>\n";
  qqxput(ctx, out);
}

int ipe_close(PlotContext* ctx) {
  qqipe(ctx, 0.0, 0.0, 999);
  return 1;
}

// A label of one character, its size from the capital height of the font.
void ipe_glyph(PlotContext* ctx, int code, double x, double y, double w) {
  const TextArea& t = ctx->text;
  double px, py;
  qqdgps(ctx, x, y, w, &px, &py);
  const double size = t.nheigh * ctx->core.xscale * static_cast<double>(1000.0f / static_cast<float>(qqcaph(t)));
  qqipel(ctx, &code, 1, px, py, size, qqdang(ctx, ctx->core.npagmd == 1));
}

// LaTeX text of one character code: the characters that LaTeX reads as
// commands, or that its fonts set as other glyphs (quotes, dashes), as the
// commands of the character itself.
const char* latex_of(int code, char* one) {
  switch (code) {
    case '>':
      return "\\textgreater";
    case '<':
      return "\\textless";
    case '\\':
      return "\\textbackslash";
    case '~':
      return "\\textasciitilde";
    case '^':
      return "\\textasciicircum";
    case '|':
      return "\\textbar";
    case '"':
      return "\\textquotedbl";
    case '\'':
      return "\\textquotesingle";
    case '`':
      return "\\`{}";  // the grave of the T1 font (Times has no TS1 one)
    case '&':
      return "\\&amp;";
    case '}':
      return "\\}";
    case '{':
      return "\\{";
    case '$':
      return "\\$";
    case '%':
      return "\\%";
    case '#':
      return "\\#";
    case '_':
      return "\\_";
    default:
      break;
  }
  if (const int u = qqgluc(code) & 0xFFFF) {
    // A character beyond the internal set, in UTF-8.
    int n = 0;
    if (u < 0x800) {
      one[n++] = static_cast<char>(0xC0 | (u >> 6));
    } else {
      one[n++] = static_cast<char>(0xE0 | (u >> 12));
      one[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    one[n++] = static_cast<char>(0x80 | (u & 0x3F));
    one[n] = '\0';
    return one;
  }
  if (const int latin = qqnatl(code)) {
    // The ISO-8859-1 characters in UTF-8: two bytes.
    one[0] = static_cast<char>(0xC0 | (latin >> 6));
    one[1] = static_cast<char>(0x80 | (latin & 0x3F));
    one[2] = '\0';
  } else {
    one[0] = (code >= 32 && code <= 126) ? static_cast<char>(code) : ' ';
    one[1] = '\0';
  }
  return one;
}

// Characters that the T1 fonts join with the same character that follows
// into another glyph (dashes, low quotes, guillemets).
bool ligature_start(int code) { return code == '-' || code == ',' || code == '<' || code == '>'; }

bool is_letter(int code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

}  // namespace

IpeWriter* qqipes(const PlotContext* ctx) { return qqfmtr<IpeWriter>(ctx, &kIpeOps); }

void qqipe(PlotContext* ctx, double x, double y, int op) {
  IpeWriter* st = qqipes(ctx);
  if (!st) return;
  switch (op) {
    case 1:
      st->xipepw = hairline(ctx);
      st->nrgb[0] = st->nrgb[1] = st->nrgb[2] = 0;
      write_head(ctx);
      return;
    case 2:
    case 3:
      qqpcol(ctx, st->pc, x, y, op, write_path);
      return;
    case 6:
    case 9:
      qqpcfl(ctx, st->pc, write_path);
      return;
    case 999: {
      qqpcfl(ctx, st->pc, write_path);
      std::string out = "</page>\n</ipe>\n";
      qqxput(ctx, out);
      return;
    }
    default:
      return;
  }
}

void qqipec(PlotContext* ctx, int r, int g, int b) {
  IpeWriter* st = qqipes(ctx);
  if (!st) return;
  qqipe(ctx, 0.0, 0.0, 9);
  st->nrgb[0] = r;
  st->nrgb[1] = g;
  st->nrgb[2] = b;
}

void qqipef(PlotContext* ctx, double x1, double y1, double x2, double y2, int r, int g, int b) {
  qqipe(ctx, 0.0, 0.0, 9);
  std::string out = "<path layer=\"alpha\" fill=\"" + colour_text(r, g, b) + "\">\n";
  put_point(out, x1, y1, " m\n");
  put_point(out, x1, y2, " l\n");
  put_point(out, x2, y2, " l\n");
  put_point(out, x2, y1, " l\n");
  put_point(out, x1, y1, " l\n");
  out += "</path>\n";
  qqxput(ctx, out);
}

int qqipex(const int* codes, int n, char* out, int size) {
  int len = 0;
  if (size < 1) return 0;
  out[0] = '\0';
  for (int i = 0; i < n; ++i) {
    char one[4];
    const char* piece = latex_of(codes[i], one);
    int plen = 0;
    while (piece[plen]) ++plen;
    // A control word would swallow a letter or blank that follows it, and
    // "--", ",,", "<<" or ">>" would become one glyph.
    const bool word = plen > 2 && piece[0] == '\\' && is_letter(piece[1]);
    const bool next = i + 1 < n;
    const bool guard = (word && next && (is_letter(codes[i + 1]) || codes[i + 1] == ' ')) ||
                       (ligature_start(codes[i]) && next && codes[i + 1] == codes[i]);
    const int need = plen + (guard ? 2 : 0);
    if (len + need > size - 1) break;
    for (int k = 0; k < plen; ++k) out[len++] = piece[k];
    if (guard) {
      out[len++] = '{';
      out[len++] = '}';
    }
  }
  out[len] = '\0';
  return len;
}

void qqipel(PlotContext* ctx, const int* codes, int n, double x, double y, double size, int angle) {
  const IpeWriter* st = qqipes(ctx);
  if (!st || !ctx->core.pplfil || n < 1) return;
  qqflsh(ctx);
  qqipe(ctx, 0.0, 0.0, 9);
  double u, v;
  qqdcnv(ctx, x, y, &u, &v);
  std::string out = "<text pos=\"";
  put_point(out, u, v, "\" type=\"label\" valign=\"baseline\" ");
  const int32_t* rgb = st->nrgb;
  if (rgb[0] != 0 || rgb[1] != 0 || rgb[2] != 0) out += "stroke=\"" + current_colour(*st) + "\" ";
  out += "size=\"";
  qqxnum(out, size, 1);
  out += '"';
  std::string text(static_cast<size_t>(n) * 20 + 1, '\0');
  text.resize(static_cast<size_t>(qqipex(codes, n, text.data(), static_cast<int>(text.size()))));
  if (angle != 0) {
    out += '\n';
    if (angle == 90 || angle == 180) out += "halign=\"right\" ";
    // The braces keep a text of several tokens (escapes, UTF-8 bytes) whole.
    out += ">\\rotatebox{" + std::to_string(angle) + "}{" + text + "}";
  } else {
    out += '>';
    out += text;
  }
  out += "</text>\n";
  qqxput(ctx, out);
}

extern const DeviceOps kIpeOps = {
    .name = "IPE",
    .conv = DevConv::kFlipY,
    .classes = kIpeClasses,
    .open = ipe_open,
    .vector = ipe_vector,
    .colour = ipe_colour,
    .width = ipe_width,
    .polygon = ipe_polygon,
    .rect = ipe_rect,
    .page = ipe_page,
    .close = ipe_close,
    .glyph = ipe_glyph,
    .unichars = kGlyphNamed,
};

}  // namespace talvek
