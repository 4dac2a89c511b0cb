// PostScript and EPS output. The file starts with a header of DSC comments
// and a prolog of short procedures; the body is a stream of numbers and
// procedure names in PostScript units of 1/20 mm, packed into lines of 80
// columns. Lines are collected into paths of up to 100 points; polygons,
// rectangles and sectors are filled by the printer.
#include "formats/postscript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "core/digits.h"
#include "core/memory.h"
#include "draw/cells.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "pixels/raster.h"
#include "text/text.h"

namespace talvek {

extern const DeviceOps kPostScriptOps;

namespace {

constexpr int kPathMax = 100;

// The parts of the graphics state that the body sets and that the
// "grestore" ending a clip gives back as they were before its "gsave".
enum PsState { kStateColour, kStateWidth, kStateCap, kStateJoin, kStateMiter, kStateFont, kStates };

// The state of a PostScript plot: the path collector (x values, then y
// values, in device coordinates), its point count, and the last point of
// the last written path; the clip and the words that set each part of the
// graphics state last.
struct PsWriter {
  int32_t npspth[2 * kPathMax];
  int32_t npspnt;
  int32_t npslpt[2];
  double xpswid;    // line width set last, PostScript units (0: none yet)
  int32_t npsclp;   // 1 while a clip rectangle is in force (inside its gsave)
  uint32_t npsdrt;  // bit per PsState: parts set since the clip's gsave
  char cpsset[kStates][208];
};

PsWriter* writer(const PlotContext* ctx) { return qqfmtr<PsWriter>(ctx, &kPostScriptOps); }

// Remembers the words that set a part of the graphics state, so that they
// can be written again after the "grestore" of a clip.
void remember_state(PlotContext* ctx, PsState part, const char* text) {
  PsWriter* w = writer(ctx);
  if (!w) return;
  qqscpy(w->cpsset[part], text, static_cast<int>(sizeof w->cpsset[part]) - 1);
  if (w->npsclp) w->npsdrt |= 1u << part;
}

// Writes words that set a part of the graphics state.
void put_state(PlotContext* ctx, PsState part, const char* text) {
  qqpswd(ctx, text);
  remember_state(ctx, part, text);
}

// Ends the clip in force: "grestore" gives back the clip of before (for an
// EPS file the one of the including document); with `restate` the parts
// of the state set since the "gsave" are set again.
void end_clip(PlotContext* ctx, bool restate) {
  PsWriter* w = writer(ctx);
  if (!w || !w->npsclp) return;
  qqpswd(ctx, "grestore ");
  w->npsclp = 0;
  if (restate)
    for (int k = 0; k < kStates; ++k)
      if (w->npsdrt & (1u << k)) qqpswd(ctx, w->cpsset[k]);
  w->npsdrt = 0;
}

// The rules of the PostScript codes: POST (501) keeps the paper look of the
// colour table and starts with the reversed grey table; PSCL (502) follows
// the background mode; EPS (503) and PS (504) take a white background in
// the AUTO mode as well.
constexpr uint32_t kPsRules = kDcPsFamily | kDcPsFonts | kDcStrokeCopy;
const DeviceClass kPostScriptClasses[] = {
    {501, 501, kPsRules | kDcPaperTable | kDcWhiteBack | kDcKeepBack | kDcGreyTable, kDrvMain, 0.0},
    {502, 502, kPsRules | kDcReverse, kDrvMain, 0.0},
    {503, 504, kPsRules | kDcReverse | kDcWhiteAuto, kDrvMain, 0.0},
    {505, 510, kPsRules, kDrvMain, 0.0},
    {},
};

// The prolog: procedures of the body (u, d, p paths; e rectangle; f colour;
// clp clip; text, c characters; font, font2 fonts; sec sector; tri
// triangle), the font re-encoding procedure and the national characters.
const char* const kProlog[] = {
    "/cm {0.1417322835 mul} def /rgb {255 div} def /lc 1 string def",
    "/u  { /y exch cm def /x exch cm def newpath  x y moveto } def",
    "/d  { /y exch cm def /x exch cm def x y lineto } def",
    "/p  { stroke } def",
    "/e { /b exch rgb def /g exch rgb def",
    " /r exch rgb def /v exch cm def /w exch cm def /y exch cm def",
    " /x exch cm def gsave r g b setrgbcolor newpath x y moveto",
    " w y lineto w v lineto x v lineto closepath fill grestore } def",
    "/f { /b exch rgb def /g exch rgb def",
    " /r exch rgb def r g b setrgbcolor } def",
    "/clp {/v exch cm def /w exch cm def /y exch cm def",
    " /x exch cm def newpath x y moveto",
    " w y lineto w v lineto x v lineto closepath clip } def",
    "/text { /c1 exch def /a exch def /y exch cm def /x exch cm def",
    " /Name exch def gsave x y moveto x y translate a rotate c1 0 gt",
    " { Name stringwidth 2 div neg exch 2 div neg exch rmoveto }",
    " {} ifelse Name show grestore } def /font { /h exch def",
    " /s exch def s findfont h scalefont setfont } def",
    "/font2 { /h2 exch def /h1 exch def /s exch def s findfont",
    " [h2 0 0 h1 0 0] makefont setfont } def",
    "/c { /a exch def /y exch cm def /x exch cm def /i exch def",
    " gsave x y moveto x y translate a rotate lc 0 i put lc",
    " stringwidth 2 div neg exch 2 div neg exch rmoveto lc show",
    " grestore } def",
    "/sec { /b exch rgb def /g exch rgb def /r exch rgb def",
    " /a2 exch def /a exch def /r2 exch cm def /r1 exch cm def",
    " /y exch cm def /x exch cm def gsave r g b setrgbcolor newpath",
    " x y r1 a a2 arc x y r2 a2 a arcn closepath fill grestore } def",
    "/tri { /y3 exch cm def /x3 exch cm def /y2 exch cm def",
    " /x2 exch cm def /y1 exch cm def /x1 exch cm def",
    " gsave newpath x1 y1 moveto",
    " x2 y2 lineto x3 y3 lineto closepath fill grestore } def",
    "/Reencsmalldict 12 dict def",
    "/ReEncodeSmall",
    "{ Reencsmalldict begin",
    "  /NewCodesAndNames exch def",
    "  /NewFontName exch def",
    "  /BaseFontName exch def",
    "  /BaseFontDict",
    "  BaseFontName findfont def",
    "  /NewFont BaseFontDict",
    "  maxlength dict def",
    "  BaseFontDict",
    "  { exch dup /FID ne",
    "    { dup /Encoding eq",
    "      { exch dup length array copy",
    "        NewFont 3 1 roll put",
    "      }",
    "      { exch NewFont 3 1 roll put",
    "      } ifelse",
    "      }",
    "      {pop pop} ifelse",
    "    } forall",
    "    NewFont",
    "    /FontName NewFontName put",
    "    NewCodesAndNames aload pop",
    "    NewCodesAndNames",
    "    length 2 idiv",
    "    { NewFont /Encoding get",
    "    3 1 roll put  } repeat",
    "    NewFontName NewFont",
    "    definefont pop end } def",
    " /GermanVec [ 8#177 /Adieresis",
    " 8#200 /Odieresis 8#201 /Udieresis 8#202 /adieresis",
    " 8#203 /odieresis 8#204 /udieresis 8#205 /germandbls",
    " 8#206 /Aring     8#207 /Oslash    8#210 /AE",
    " 8#211 /aring     8#212 /oslash    8#213 /ae",
    " 8#214 /Ntilde    8#215 /ntilde    8#216 /Ccedilla",
    " 8#217 /ccedilla  8#220 /Edieresis 8#221 /Idieresis",
    " 8#222 /edieresis 8#223 /idieresis 8#224 /Aacute",
    " 8#225 /Eacute    8#226 /Iacute    8#227 /Oacute",
    " 8#230 /Uacute    8#231 /aacute    8#232 /eacute",
    " 8#233 /iacute    8#234 /oacute    8#235 /uacute",
    " 8#236 /Agrave    8#237 /Egrave    8#240 /Igrave",
    " 8#241 /Ograve    8#242 /Ugrave    8#243 /agrave",
    " 8#244 /egrave    8#245 /igrave    8#246 /ograve",
    " 8#247 /ugrave      8#250 /Acircumflex 8#251 /Ecircumflex",
    " 8#252 /Icircumflex 8#253 /Ocircumflex 8#254 /Ucircumflex",
    " 8#255 /acircumflex 8#256 /ecircumflex 8#257 /icircumflex",
    " 8#260 /ocircumflex 8#261 /ucircumflex 8#262 /Atilde",
    " 8#263 /atilde 8#264 /Otilde 8#265 /otilde 8#266 /Yacute",
    " 8#267 /yacute 8#270 /ydieresis",
    " 8#271 /exclamdown 8#272 /questiondown ] def",
};

bool is_eps(const PlotContext* ctx) { return ctx->core.ndev == 503; }
bool single_page(const PlotContext* ctx) { return ctx->core.npsmul == 1; }

// value + 0.5 cut to an integer, bounded.
int psint(double v) { return saturate_int(v + 0.5, -2000000000, 2000000000); }

// One word with its ending blank into the record buffer, packed as qqpswd
// packs it: a word that does not fit on the record starts the next one.
// Returns where the word goes, null without a record buffer.
char* word_place(PlotContext* ctx, CoreArea& c, int len) {
  if (!c.precbf) return nullptr;
  if (c.nrecps + len > c.nreclen) qqrecw(ctx);
  // Without a plot file the record is never written; the word is cut.
  if (c.nrecps + len > c.nreclen) return nullptr;
  char* place = c.precbf + c.nrecps;
  c.nrecps += len;
  return place;
}

// The word "v " through qqpswd, for a record that cannot take it whole.
[[gnu::noinline]] void put_int_cut(PlotContext* ctx, int v) {
  char text[16];
  char* end = std::to_chars(text, text + 12, v).ptr;
  *end++ = ' ';
  *end = '\0';
  qqpswd(ctx, text);
}

// The word "v " of an integer, its digits written straight into the record
// two at a time.
void put_int_word(PlotContext* ctx, CoreArea& c, int v) {
  uint32_t u = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  int digits = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : 4;
  for (uint32_t limit = 10000; digits < 10 && u >= limit; limit *= 10) ++digits;
  const int len = digits + (v < 0 ? 2 : 1);  // the sign, the digits, the blank
  char* p = word_place(ctx, c, len);
  if (!p) {
    put_int_cut(ctx, v);
    return;
  }
  p += len;
  *--p = ' ';
  p = qqdigs(p, u);
  if (v < 0) *--p = '-';
}

// "x y proc " for every point of a path (proc one letter): the hot path of
// PostScript output, each word written straight into the record buffer.
void put_point(PlotContext* ctx, int x, int y, char proc) {
  CoreArea& c = ctx->core;
  put_int_word(ctx, c, x);
  put_int_word(ctx, c, y);
  if (char* p = word_place(ctx, c, 2)) {
    p[0] = proc;
    p[1] = ' ';
  } else {
    const char text[3] = {proc, ' ', '\0'};
    qqpswd(ctx, text);
  }
}

void put_fixed(PlotContext* ctx, double value, int decimals) {
  char text[48];
  qqfcha(value, decimals, text, sizeof text - 1, 0);
  qqscat(text, " ", sizeof text - 1);
  qqpswd(ctx, text);
}

void put_rgb(PlotContext* ctx, int colour) {
  int r, g, b, index;
  qqcdec(ctx, colour, &r, &g, &b, &index);
  qqpsin(ctx, r);
  qqpsin(ctx, g);
  qqpsin(ctx, b);
}

void write_path(PlotContext* ctx, const PsWriter& d) {
  const int n = d.npspnt;
  if (n == 0) return;
  const int* px = d.npspth;
  const int* py = d.npspth + kPathMax;
  int x0 = px[0], x1 = n > 1 ? px[1] : 0;
  // A dot is drawn as a short stroke 4 units long.
  if (n == 2 && px[0] == px[1] && py[0] == py[1]) {
    x0 -= 2;
    x1 += 2;
  }
  put_point(ctx, x0, py[0], 'u');
  for (int i = 1; i < n; ++i) put_point(ctx, i == 1 ? x1 : px[i], py[i], 'd');
  qqpswd(ctx, "p ");
}

// A draw-to into the path collector: a point on the one before is left
// out, and at 100 points the path is written and goes on from its last.
void path_draw(PlotContext* ctx, PsWriter& d, int x, int y) {
  int* px = d.npspth;
  int* py = d.npspth + kPathMax;
  if (d.npspnt == 0) {
    px[0] = d.npslpt[0];
    py[0] = d.npslpt[1];
    d.npspnt = 1;
  }
  const int k = d.npspnt;
  if (k >= 2 && px[k - 1] == x && py[k - 1] == y) return;
  px[k] = x;
  py[k] = y;
  d.npspnt = k + 1;
  if (d.npspnt == kPathMax) {
    write_path(ctx, d);
    px[0] = x;
    py[0] = y;
    d.npspnt = 1;
  }
}

// The paper area in PostScript units (short, long side).
void paper(const CoreArea& c, double* shorter, double* longer) {
  if (c.nhwpgs) {
    *shorter = 2.0 * c.nhwpag[0];
    *longer = 2.0 * c.nhwpag[1];
  } else {
    *shorter = 3900.0;
    *longer = 5600.0;
  }
}

void miter_limit(PlotContext* ctx, double x) {
  // The limit is a ratio of lengths in PostScript; one below 1 (a factor
  // close to 1 with thin lines) is refused by the interpreter, so the
  // integer is at least 8 (8 cm is 1.13).
  const int m = std::max(qqnint(std::max(2.0 * std::abs(ctx->draw.nlinwd), 5.0) * x), 8);
  char text[48];
  std::snprintf(text, sizeof text, "%d cm setmiterlimit ", m);
  put_state(ctx, kStateMiter, text);
}

// ---- Operations -----------------------------------------------------------

int ps_open(PlotContext* ctx) {
  if (!qqfmtn<PsWriter>(ctx, &kPostScriptOps)) return 53;
  CoreArea& c = ctx->core;
  const double f = c.xunit * c.xsclfc;
  double shorter, longer;
  paper(c, &shorter, &longer);
  const double w = std::max(c.npagx, 1), h = std::max(c.npagy, 1);
  double s = (c.npagy >= c.npagx || c.npagmd == 2) ? std::min(shorter / w, longer / h)
                                                   : std::min(longer / w, shorter / h);
  if (c.nsclmd == 0) s = std::min(s, 2.0 * f);
  c.xscale = s;
  c.nbpp = 24;
  qqpshd(ctx, 0);
  return 0;
}

void ps_vector(PlotContext* ctx, double u, double v, int op) {
  PsWriter* w = writer(ctx);
  if (w && op == 2)
    path_draw(ctx, *w, psint(u), psint(v));
  else if (op == 2 || op == 3)
    qqpsln(ctx, op, psint(u), psint(v));
}

void ps_colour(PlotContext* ctx, int value) {
  qqpsln(ctx, 9, 0, 0);
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d f ", r, g, b);
  put_state(ctx, kStateColour, text);
}

void ps_width(PlotContext* ctx, int n, double x, int penwid) {
  DrawArea& d = ctx->draw;
  const CoreArea& c = ctx->core;
  qqpsln(ctx, 9, 0, 0);
  double w;
  if (!c.nhwlin)
    w = 5.0;
  else if (!penwid)
    w = std::max(2.0 * n, 5.0);
  else
    w = x < 0.99 ? 5.0 * x : std::max(2.0 * x, 5.0);
  if (c.nhwlin) d.nlinwd = -n;
  if (PsWriter* pw = writer(ctx)) pw->xpswid = w * c.xsclfc;
  char text[64];
  qqfcha(w * c.xsclfc, 2, text, 40, 0);
  qqscat(text, " cm setlinewidth ", sizeof text - 1);
  put_state(ctx, kStateWidth, text);
  if (d.nljoin == 0) miter_limit(ctx, d.xmiter);
}

void ps_capjoin(PlotContext* ctx, int join, int value) {
  qqpsln(ctx, 9, 0, 0);
  char text[48];
  std::snprintf(text, sizeof text, join ? "%d setlinejoin " : "%d setlinecap ", value);
  put_state(ctx, join ? kStateJoin : kStateCap, text);
  if (join && ctx->draw.nljoin == 0) miter_limit(ctx, ctx->draw.xmiter);
}

void ps_miter(PlotContext* ctx, double x) { miter_limit(ctx, x); }

// Lines drawn before a fill are written before it, so that they lie below
// it as on every other output.
void flush_lines(PlotContext* ctx) {
  if (!ctx->draw.nflsh) qqflsh(ctx);
  qqpsln(ctx, 9, 0, 0);
}

int ps_polygon(PlotContext* ctx, double* x, double* y, int n) {
  flush_lines(ctx);
  int x0, y0;
  qqpsxy(ctx, x[0], y[0], &x0, &y0);
  put_point(ctx, x0, y0, 'u');
  for (int i = 1; i < n; ++i) {
    int ix, iy;
    qqpsxy(ctx, x[i], y[i], &ix, &iy);
    put_point(ctx, ix, iy, 'd');
  }
  put_point(ctx, x0, y0, 'd');
  qqpswd(ctx, "eofill ");
  return 1;
}

// A filled symbol as one path: its outline as the path collector would
// write it (a point equal to the one before left out), filled by the
// even-odd rule and then stroked. Outlines longer than one collected path,
// and those that would become a dot, are left to the kernel.
int ps_fillstroke(PlotContext* ctx, const double* x, const double* y, int n) {
  PsWriter* w = writer(ctx);
  if (!w || n < 2 || n > kPathMax) return 0;
  int px[kPathMax], py[kPathMax], m = 0;
  for (int i = 0; i < n; ++i) {
    int ix, iy;
    qqpsxy(ctx, x[i], y[i], &ix, &iy);
    if (m >= 2 && ix == px[m - 1] && iy == py[m - 1]) continue;
    px[m] = ix;
    py[m] = iy;
    ++m;
  }
  if (m < 3) return 0;
  flush_lines(ctx);
  put_point(ctx, px[0], py[0], 'u');
  for (int i = 1; i < m; ++i) put_point(ctx, px[i], py[i], 'd');
  qqpswd(ctx, "gsave eofill grestore p ");
  // The next draw without a move goes on from the end of the outline.
  w->npslpt[0] = px[m - 1];
  w->npslpt[1] = py[m - 1];
  return 1;
}

// "x cm y cm op " for a point of a path that the prolog's procedures do
// not build (several closed parts in one path).
void put_raw_point(PlotContext* ctx, int x, int y, const char* op) {
  char text[64];
  char* p = std::to_chars(text, text + 12, x).ptr;
  p = std::copy_n(" cm ", 4, p);
  p = std::to_chars(p, p + 12, y).ptr;
  p = std::copy_n(" cm ", 4, p);
  for (const char* q = op; *q && p < text + sizeof text - 2; ++q) *p++ = *q;
  *p++ = ' ';
  *p = '\0';
  qqpswd(ctx, text);
}

// A region of several rings as one path: each ring a subpath of its
// points in PostScript units as the path collector writes them (a point
// equal to the one before left out, a ring of one repeated point a dot),
// the first opened by "u" and the others by a move of their own; filled
// by the even-odd rule, and then stroked with stroke = 1.
int ps_rings(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings, int stroke) {
  PsWriter* w = writer(ctx);
  if (!w || !start || nrings < 1) return 0;
  for (int k = 0; k < nrings; ++k)
    if (start[k] < 0 || start[k + 1] < start[k]) return 0;
  flush_lines(ctx);
  bool open = false;
  int lx = 0, ly = 0;
  for (int k = 0; k < nrings; ++k) {
    const int from = start[k], to = start[k + 1];
    if (to - from < 2) continue;
    // The points kept: the first two always (as the collector keeps a
    // draw to the point of the move), then those that differ from the one
    // before.
    int x0, y0, x1, y1;
    qqpsxy(ctx, x[from], y[from], &x0, &y0);
    qqpsxy(ctx, x[from + 1], y[from + 1], &x1, &y1);
    bool more = false;  // a third point is kept
    for (int i = from + 2; i < to && !more; ++i) {
      int ix, iy;
      qqpsxy(ctx, x[i], y[i], &ix, &iy);
      more = ix != x1 || iy != y1;
    }
    // Two points only, one on the other: the dot of the collector.
    const int dot = !more && x0 == x1 && y0 == y1 ? 2 : 0;
    if (open)
      put_raw_point(ctx, x0 - dot, y0, "moveto");
    else
      put_point(ctx, x0 - dot, y0, 'u');
    open = true;
    put_point(ctx, x1 + dot, y1, 'd');
    int px = x1, py = y1;
    for (int i = from + 2; i < to; ++i) {
      int ix, iy;
      qqpsxy(ctx, x[i], y[i], &ix, &iy);
      if (ix == px && iy == py) continue;
      put_point(ctx, ix, iy, 'd');
      px = ix;
      py = iy;
    }
    lx = px;
    ly = py;
  }
  if (!open) return 1;
  qqpswd(ctx, stroke ? "gsave eofill grestore p " : "eofill ");
  // The next draw without a move goes on from the end of the last ring.
  w->npslpt[0] = lx;
  w->npslpt[1] = ly;
  return 1;
}

// A solid polygon that leaves the visible shielded regions out: between
// "gsave" and "grestore", the clip is cut down by each region in turn (a
// rectangle around everything and the region's outline, "eoclip"), then
// the polygon is filled as ps_polygon fills it. The regions lose half the
// line width on every side, as far as the square ends of the hatch lines
// that this stands in for would reach into them.
int ps_polygonout(PlotContext* ctx, double* x, double* y, int n) {
  PsWriter* w = writer(ctx);
  if (!w || n < 1) return 0;
  const double width = w->xpswid > 0 ? w->xpswid : 5.0 * ctx->core.xsclfc;
  ShieldOutlines holes;
  if (!qqshol(ctx, &holes, 0.5 * width / ctx->core.xscale)) return 0;
  std::vector<int> hx(static_cast<size_t>(holes.points)), hy(static_cast<size_t>(holes.points));
  int lo[2] = {INT32_MAX, INT32_MAX}, hi[2] = {INT32_MIN, INT32_MIN};
  auto bound = [&](int u, int v) {
    lo[0] = std::min(lo[0], u);
    lo[1] = std::min(lo[1], v);
    hi[0] = std::max(hi[0], u);
    hi[1] = std::max(hi[1], v);
  };
  for (int i = 0; i < holes.points; ++i) {
    qqpsxy(ctx, holes.x[i], holes.y[i], &hx[static_cast<size_t>(i)], &hy[static_cast<size_t>(i)]);
    bound(hx[static_cast<size_t>(i)], hy[static_cast<size_t>(i)]);
  }
  for (int i = 0; i < n; ++i) {
    int u, v;
    qqpsxy(ctx, x[i], y[i], &u, &v);
    bound(u, v);
  }
  flush_lines(ctx);
  if (holes.n > 0) {
    qqpswd(ctx, "gsave ");
    const int b[4] = {lo[0] - 100, lo[1] - 100, hi[0] + 100, hi[1] + 100};
    int first = 0;
    for (int k = 0; k < holes.n; ++k) {
      qqpswd(ctx, "newpath ");
      put_raw_point(ctx, b[0], b[1], "moveto");
      put_raw_point(ctx, b[2], b[1], "lineto");
      put_raw_point(ctx, b[2], b[3], "lineto");
      put_raw_point(ctx, b[0], b[3], "lineto closepath");
      for (int i = 0; i < holes.count[k]; ++i) {
        const size_t j = static_cast<size_t>(first + i);
        put_raw_point(ctx, hx[j], hy[j], i == 0 ? "moveto" : "lineto");
      }
      qqpswd(ctx, "closepath eoclip ");
      first += holes.count[k];
    }
  }
  ps_polygon(ctx, x, y, n);
  if (holes.n > 0) qqpswd(ctx, "grestore ");
  qqshox(&holes);
  return 1;
}

void ps_rect(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  int a, b, cc, dd;
  if (qqpstn(ctx)) {
    a = psint(y1 * s);
    b = psint(y2 * s);
    cc = psint(x1 * s);
    dd = psint(x2 * s);
  } else {
    a = psint(x1 * s);
    b = psint(x2 * s);
    cc = psint((c.npagy - y2) * s);
    dd = psint((c.npagy - y1) * s);
  }
  // A rectangle of no width or height stays visible.
  if (a == b) {
    a -= 2;
    b += 2;
  }
  if (cc == dd) {
    cc -= 2;
    dd += 2;
  }
  flush_lines(ctx);
  qqpsin(ctx, a);
  qqpsin(ctx, cc);
  qqpsin(ctx, b);
  qqpsin(ctx, dd);
  put_rgb(ctx, colour);
  qqpswd(ctx, "e ");
}

void ps_sector(PlotContext* ctx, double x, double y, int r1, int r2, double a1, double a2, int colour) {
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  flush_lines(ctx);
  if (qqpstn(ctx)) {
    qqpsin(ctx, qqnint(y * s));
    qqpsin(ctx, qqnint(x * s));
    a1 += 90.0;
    a2 += 90.0;
  } else {
    qqpsin(ctx, qqnint(x * s));
    qqpsin(ctx, qqnint((c.npagy - y) * s));
  }
  qqpsin(ctx, qqnint(r1 * s));
  qqpsin(ctx, qqnint(r2 * s));
  put_fixed(ctx, a1, 2);
  put_fixed(ctx, a2, 2);
  // An explicit colour gives its own components, an index its table entry.
  put_rgb(ctx, colour);
  qqpswd(ctx, "sec ");
}

void ps_page(PlotContext* ctx) {
  const CoreArea& c = ctx->core;
  const DrawArea& d = ctx->draw;
  if (is_eps(ctx)) return;
  qqpsln(ctx, 9, 0, 0);
  qqpswd(ctx, "copypage ");
  qqpswd(ctx, nullptr);
  qqpswd(ctx, "%%Page: 1 ");
  qqpsin(ctx, c.npagnr);
  qqpswd(ctx, nullptr);
  if ((c.ndev == 502 || c.ndev == 504) && c.nclrbg != 2)
    ps_rect(ctx, 0, 0, c.npagx, c.npagy, 0);
  else
    qqpswd(ctx, "erasepage ");
  qqpswd(ctx, nullptr);
  const double w = std::max(5.0, std::trunc(std::min(2.0 * std::abs(d.nlinwd) * c.xunit, 2e9)));
  char text[96];
  std::snprintf(text, sizeof text, "%d setlinecap %d setlinejoin %d cm setlinewidth", d.nlcap, d.nljoin,
                static_cast<int>(w));
  qqpswd(ctx, text);
  qqpswd(ctx, nullptr);
  std::snprintf(text, sizeof text, "%d setlinecap ", d.nlcap);
  remember_state(ctx, kStateCap, text);
  std::snprintf(text, sizeof text, "%d setlinejoin ", d.nljoin);
  remember_state(ctx, kStateJoin, text);
  std::snprintf(text, sizeof text, "%d cm setlinewidth ", static_cast<int>(w));
  remember_state(ctx, kStateWidth, text);
  if (PsWriter* pw = writer(ctx)) pw->xpswid = w;
  ctx->core.nnoflp = 0;
  qqsclr(ctx, d.nclr);
}

int ps_close(PlotContext* ctx) {
  qqpshd(ctx, 1);
  return 1;
}

// Clip rectangle: the clip in force ends with its "grestore" (the parts of
// the graphics state set since are set again), then a new rectangle gets a
// "gsave" of its own, its corners in PostScript units and the prolog's clp.
// The clip is only ever cut down inside a gsave, never set anew, as an EPS
// file must keep the clip of the document that includes it. The lower edge
// of an upright page is cut, not rounded.
void ps_clip(PlotContext* ctx, int x1, int y1, int x2, int y2, int reset, int /*margin*/) {
  qqpsln(ctx, 999, 0, 0);
  PsWriter* w = writer(ctx);
  if (!w) return;
  end_clip(ctx, true);
  if (reset) return;
  qqpswd(ctx, "gsave ");
  w->npsclp = 1;
  const double s = ctx->core.xscale;
  const int npagy = ctx->core.npagy;
  auto r = [s](double v) { return psint(v * s); };
  if (!qqpstn(ctx)) {
    qqpsin(ctx, r(x1));
    qqpsin(ctx, r(npagy - y1));
    qqpsin(ctx, r(x2));
    qqpsin(ctx, saturate_int((npagy - y2) * s, -2000000000, 2000000000));
  } else {
    qqpsin(ctx, r(y1));
    qqpsin(ctx, r(x1));
    qqpsin(ctx, r(y2));
    qqpsin(ctx, r(x2));
  }
  qqpswd(ctx, "clp ");
}

// Fonts are re-encoded with the national characters as name + "-German",
// which then is the font's name.
void ps_font(PlotContext* ctx) {
  TextArea& t = ctx->text;
  qqpsfo(ctx, t.cfntnm, 1, qqpssz(ctx), t.xchwth);
  qqscat(t.cfntnm, "-German", 80);
}

void ps_fontsize(PlotContext* ctx) { qqpsfo(ctx, ctx->text.cfntnm, 0, qqpssz(ctx), ctx->text.xchwth); }

// A character centred in its cell on the baseline.
void ps_glyph(PlotContext* ctx, int code, double x, double y, double w) {
  const TextArea& t = ctx->text;
  const double cell = t.nfixon ? t.xfixfc * t.xfixbs * t.xwdfac * (t.nheigh - 1) : w;
  const double b = t.xbasof + t.xextof;
  const double px = x + t.xcosan * cell / 2 - t.xsinan * b;
  const double py = y - t.xsinan * cell / 2 - t.xcosan * b;
  qqflsh(ctx);
  int ix, iy;
  qqpsxy(ctx, px, py, &ix, &iy);
  const int angle = qqdang(ctx, qqpstn(ctx));
  if (const int u = qqgluc(code)) {
    // A glyph outside the re-encoding, shown by its name, centred like the
    // characters of `c`.
    const PsSign* sign = qqpssg(u);
    if (sign) qqpsgn(ctx, sign->name, ix, iy, angle, psint(w * ctx->core.xscale / 2.0));
    return;
  }
  qqpsco(ctx, code, ix, iy, angle);
}

// The picture of image mode as one image at its place on the page: an
// image dictionary and the rows as hexadecimal digits, broken into lines
// of the record length by the record writer.
void ps_image(PlotContext* ctx, const int box[4], const double place[4], int rotate) {
  const int w = box[2] - box[0] + 1, h = box[3] - box[1] + 1;
  if (w < 1 || h < 1) return;
  auto* row = static_cast<uint8_t*>(qqcall(static_cast<size_t>(w) * 3, 1));
  if (!row) {
    qqwarn(ctx, 53);
    return;
  }
  qqpsln(ctx, 9, 0, 0);
  const double s = ctx->core.xscale * kPsCm;
  auto line = [ctx](const char* text) {
    qqpswd(ctx, text);
    qqpswd(ctx, nullptr);
  };
  char text[96];
  qqpswd(ctx, "/DeviceRGB setcolorspace ");
  // Setting the colour space sets black.
  remember_state(ctx, kStateColour, "0 0 0 f ");
  qqpswd(ctx, "gsave ");
  put_fixed(ctx, place[0] * s, 3);
  put_fixed(ctx, place[1] * s, 3);
  qqpswd(ctx, "translate ");
  if (rotate) qqpswd(ctx, "90 rotate ");
  put_fixed(ctx, place[2] * s, 3);
  put_fixed(ctx, place[3] * s, 3);
  line("scale ");
  line("<< ");
  // White is see-through for the parts a z-buffer left empty (unless
  // triflc fills the whole picture) and for a transparent image colour.
  if ((ctx->g3d.nzbfsv && !ctx->g3d.ntrifc) || ctx->core.nimgtp != -1) {
    line("/ImageType 4 ");
    line("/MaskColor [255 255 255] ");
  } else {
    line("/ImageType 1 ");
  }
  std::snprintf(text, sizeof text, "/Width %d ", w);
  line(text);
  std::snprintf(text, sizeof text, "/Height %d ", h);
  line(text);
  line("/BitsPerComponent 8 ");
  line("/Decode [0 1 0 1 0 1] ");
  std::snprintf(text, sizeof text, "/ImageMatrix [%d 0 0 %d 0 %d] ", w, -h, h);
  line(text);
  line("/DataSource currentfile /ASCIIHexDecode filter ");
  line(">> image ");
  static const char kHex[] = "0123456789ABCDEF";
  for (int y = box[1]; y <= box[3]; ++y) {
    if (qqvrrw(ctx, row, box[0], y, w, 1, 1) != 0) std::memset(row, 0, static_cast<size_t>(w) * 3);
    for (int i = 0; i < 3 * w; ++i) {
      const char pair[2] = {kHex[row[i] >> 4], kHex[row[i] & 15]};
      qqsbuf(ctx, pair, 2);
    }
  }
  qqpswd(ctx, nullptr);
  qqpswd(ctx, "> grestore ");
  qqfree(row);
}

// A grid of coloured cells: its regular part as one image (colours as an
// indexed colour space, or R, G, B beyond 256; cells without colour
// see-through by a mask colour; interpolation off) inside the clip window
// as the rectangles are cut, and the cells around it as rectangles.
int ps_cells(PlotContext* ctx, const CellGrid& grid) {
  const double s = ctx->core.xscale;
  if (!(s > 0.0)) return 0;
  flush_lines(ctx);
  // Rectangles are rounded to whole units, and one that rounds to no width
  // is widened by four.
  const CellRule rule{0.5 / s, 1.0 / s, {0.0, 0.0}, 1};
  CellPicture pic;
  if (!qqcpic(ctx, grid, rule, &pic)) return 0;
  static const char kHex[] = "0123456789ABCDEF";
  auto line = [ctx](const char* text) {
    qqpswd(ctx, text);
    qqpswd(ctx, nullptr);
  };
  char text[96];
  qqpswd(ctx, "gsave ");
  for (int i = 0; i < 4; ++i) qqpsin(ctx, psint(pic.clip[i]));
  line("clp ");
  if (pic.bpp == 1) {
    std::snprintf(text, sizeof text, "[/Indexed /DeviceRGB %d <", pic.ncolours - 1);
    qqpswd(ctx, text);
    for (int i = 0; i < 3 * pic.ncolours; i += 12) {
      char word[32];
      int n = 0;
      for (int k = i; k < std::min(i + 12, 3 * pic.ncolours); ++k) {
        word[n++] = kHex[pic.palette[k] >> 4];
        word[n++] = kHex[pic.palette[k] & 15];
      }
      word[n++] = ' ';
      word[n] = '\0';
      qqpswd(ctx, word);
    }
    line("> ] setcolorspace ");
  } else {
    line("/DeviceRGB setcolorspace ");
  }
  const double pt = kPsCm;
  put_fixed(ctx, pic.box[0] * pt, 3);
  put_fixed(ctx, pic.box[1] * pt, 3);
  qqpswd(ctx, "translate ");
  put_fixed(ctx, (pic.box[2] - pic.box[0]) * pt, 3);
  put_fixed(ctx, (pic.box[3] - pic.box[1]) * pt, 3);
  line("scale ");
  line("<< ");
  if (pic.hole >= 0) {
    line("/ImageType 4 ");
    if (pic.bpp == 1)
      std::snprintf(text, sizeof text, "/MaskColor [%d] ", pic.hole);
    else
      std::snprintf(text, sizeof text, "/MaskColor [%d %d %d] ", pic.hole >> 16 & 255, pic.hole >> 8 & 255,
                    pic.hole & 255);
    line(text);
  } else {
    line("/ImageType 1 ");
  }
  std::snprintf(text, sizeof text, "/Width %d ", pic.width);
  line(text);
  std::snprintf(text, sizeof text, "/Height %d ", pic.height);
  line(text);
  line("/BitsPerComponent 8 ");
  line(pic.bpp == 1 ? "/Decode [0 255] " : "/Decode [0 1 0 1 0 1] ");
  std::snprintf(text, sizeof text, "/ImageMatrix [%d 0 0 %d 0 %d] ", pic.width, -pic.height, pic.height);
  line(text);
  line("/Interpolate false ");
  line("/DataSource currentfile /ASCIIHexDecode filter ");
  line(">> image ");
  // The samples as hexadecimal digits in whole records.
  const int record = std::clamp(ctx->core.nreclen, 2, 80) / 2 * 2;
  const int64_t bytes = static_cast<int64_t>(pic.width) * pic.height * pic.bpp;
  char chunk[80];
  int n = 0;
  for (int64_t i = 0; i < bytes; ++i) {
    chunk[n++] = kHex[pic.data[i] >> 4];
    chunk[n++] = kHex[pic.data[i] & 15];
    if (n == record) {
      qqsbuf(ctx, chunk, n);
      n = 0;
    }
  }
  qqsbuf(ctx, chunk, n);
  qqpswd(ctx, nullptr);
  qqpswd(ctx, "> grestore ");
  qqcrst(ctx, grid, pic, rule);
  qqcfre(&pic);
  return 1;
}

}  // namespace

bool qqpstn(const PlotContext* ctx) {
  const CoreArea& c = ctx->core;
  return !(c.npagx <= c.npagy || c.npagmd == 2);
}

void qqpsxy(PlotContext* ctx, double x, double y, int* ix, int* iy) {
  double u, v;
  qqdcnv(ctx, x, y, &u, &v);
  *ix = psint(u);
  *iy = psint(v);
}

void qqpswd(PlotContext* ctx, const char* text) {
  if (!text) {
    qqwtxt(ctx, nullptr, -1);
    return;
  }
  qqwtxt(ctx, text, static_cast<int>(std::strlen(text)));
}

void qqpsin(PlotContext* ctx, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d ", value);
  qqpswd(ctx, text);
}

void qqpsfo(PlotContext* ctx, const char* name, int reencode, double size, double factor) {
  char text[200];
  if (reencode) {
    std::snprintf(text, sizeof text, "(%s) (%s-German) ", name, name);
    qqpswd(ctx, text);
    qqpswd(ctx, "GermanVec ReEncodeSmall ");
    std::snprintf(text, sizeof text, "(%s-German) ", name);
  } else {
    std::snprintf(text, sizeof text, "(%s) ", name);
  }
  // The font at its size: "(name) size font " or "(name) size width font2 ".
  char number[48];
  qqfcha(size, 1, number, sizeof number - 1, 0);
  qqscat(text, number, sizeof text - 1);
  if (std::fabs(factor - 1.0) < ctx->core.xeps) {
    qqscat(text, " font ", sizeof text - 1);
  } else {
    qqfcha(size * factor, 1, number, sizeof number - 1, 0);
    qqscat(text, " ", sizeof text - 1);
    qqscat(text, number, sizeof text - 1);
    qqscat(text, " font2 ", sizeof text - 1);
  }
  put_state(ctx, kStateFont, text);
}

void qqpsco(PlotContext* ctx, int code, int x, int y, int angle) {
  // The character lies above the lines drawn before it.
  flush_lines(ctx);
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d c ", code, x, y, angle);
  qqpswd(ctx, text);
}

void qqpsgn(PlotContext* ctx, const char* name, int x, int y, int angle, int half) {
  flush_lines(ctx);
  char text[160];
  std::snprintf(text, sizeof text, "gsave %d cm %d cm translate %d rotate %d cm 0 moveto /%s glyphshow grestore ",
                x, y, angle, -half, name);
  qqpswd(ctx, text);
}

void qqpsln(PlotContext* ctx, int op, int x, int y) {
  PsWriter* w = writer(ctx);
  if (!w) return;
  PsWriter& d = *w;
  int* px = d.npspth;
  int* py = d.npspth + kPathMax;
  switch (op) {
    case 0:
      d.npspnt = 0;
      d.npslpt[0] = d.npslpt[1] = 0;
      return;
    case 2:
      path_draw(ctx, d, x, y);
      return;
    case 3:
      write_path(ctx, d);
      px[0] = x;
      py[0] = y;
      d.npspnt = 1;
      return;
    case 9:
    case 999:
      if (d.npspnt > 0) {
        write_path(ctx, d);
        d.npslpt[0] = px[d.npspnt - 1];
        d.npslpt[1] = py[d.npspnt - 1];
      }
      d.npspnt = 0;
      return;
    default:
      return;
  }
}

void qqpshd(PlotContext* ctx, int flag) {
  CoreArea& c = ctx->core;
  if (flag == 1) {
    qqpsln(ctx, 999, 0, 0);
    end_clip(ctx, false);
    qqpswd(ctx, single_page(ctx) ? "showpage " : "gsave showpage grestore ");
    if (!is_eps(ctx) && !single_page(ctx)) {
      qqpswd(ctx, nullptr);
      qqpswd(ctx, "%%Trailer ");
      qqpswd(ctx, nullptr);
      qqpswd(ctx, "%%Pages: ");
      qqpsin(ctx, c.npagnr);
      qqpswd(ctx, nullptr);
      qqpswd(ctx, "%%EOF ");
    }
    return;
  }

  FILE* fp = c.pplfil;
  const bool eps = is_eps(ctx), single = single_page(ctx), turned = qqpstn(ctx);
  const double s = c.xscale;
  const double ox = c.nhwors ? 2.0 * c.nhworg[0] : 150.0;
  const double oy = c.nhwors ? 2.0 * c.nhworg[1] : 200.0;
  const double pw = c.npagx * s * c.xhwscl, ph = c.npagy * s * c.xhwscl;
  const double bw = turned ? ph : pw, bh = turned ? pw : ph;
  auto cut = [](double v) { return saturate_int(v, -2000000000, 2000000000); };

  std::fputs(eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-2.0\n", fp);
  std::fprintf(fp, "%s %d %d %d %d\n", "%%BoundingBox: ", cut(ox * kPsCm), cut(oy * kPsCm),
               cut((bw + ox) * kPsCm + 1.0), cut((bh + oy) * kPsCm + 1.0));
  std::fprintf(fp, turned ? "%s %4.1f L\n" : "%s %4.1f P\n", "%%Creator: TALVEK ", kVersion);
  char date[16];
  qqscpy(date, qqdate(), sizeof date - 1);
  std::fprintf(fp, "%s %s , %s\n", "%%CreationDate:", date, qqtime());
  if (c.npsmet && c.ppsmet) std::fprintf(fp, "%s\n", c.ppsmet);
  if (!eps && !single) std::fputs("%%Pages: (atend)\n", fp);
  std::fputs("%%EndComments\n", fp);
  if (single)
    std::fputs("%%Page: 1 1\n2 setlinecap 2 setlinejoin\n", fp);
  else
    std::fputs("%%BeginProlog\n", fp);
  for (const char* line : kProlog) std::fprintf(fp, "%s\n", line);
  if (!eps && !single) std::fputs("%%EndProlog\n%%Page: 1 1\ninitgraphics\n", fp);
  const double scale = f32(c.xhwscl);
  if (c.nhwors)
    std::fprintf(fp, "%5d cm %5d %s %10.6f%10.6f scale\n", cut(ox), cut(oy), "cm translate", scale, scale);
  else
    std::fprintf(fp, "%s %10.6f%10.6f scale\n", "  150 cm   200 cm translate", scale, scale);
  if (eps && !single) std::fputs("%%EndProlog\n%%Page: 1 1\n", fp);
  if ((c.ndev == 502 || c.ndev == 503 || c.ndev == 504) && c.nclrbg != 2) {
    const int a = cut(c.npagy * s + 0.5), b = cut(c.npagx * s + 0.5);
    std::fprintf(fp, turned ? "0 0 %d %d 0 0 0 e \n" : "0 %d %d 0 0 0 0 e \n", a, b);
  } else if (!eps) {
    std::fputs("erasepage\n", fp);
  }
  if (!single) std::fputs("2 setlinecap 2 setlinejoin\n", fp);
  qqpsln(ctx, 0, 0, 0);
}

extern const DeviceOps kPostScriptOps = {
    .name = "PostScript",
    .conv = DevConv::kPostScript,
    .records = 1,
    .classes = kPostScriptClasses,
    .open = ps_open,
    .vector = ps_vector,
    .colour = ps_colour,
    .width = ps_width,
    .capjoin = ps_capjoin,
    .miter = ps_miter,
    .polygon = ps_polygon,
    .rect = ps_rect,
    .sector = ps_sector,
    .fillstroke = ps_fillstroke,
    .rings = ps_rings,
    .polygonout = ps_polygonout,
    .page = ps_page,
    .close = ps_close,
    .clip = ps_clip,
    .font = ps_font,
    .fontsize = ps_fontsize,
    .glyph = ps_glyph,
    .unichars = kGlyphNamed,
    .image = ps_image,
    .zbfk = 36.0 / 254.0,
    .cells = ps_cells,
};

}  // namespace talvek
