// The raster picture as an output: the plot is drawn into a picture in
// memory (palette indices, or RGBA for PPM and the RGB image format) by
// the raster device of src/raster/. Device 603 (VIRT) keeps the picture in
// memory after the plot; the picture-file codes (TIFF, IMAG, PNG, PPM, BMP,
// GIF) take kRasterFileOps and write it through the picture-file dispatch
// qqwimg when the plot ends.
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "formats/picture.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "text/font_files.h"
#include "text/text.h"

namespace talvek {

extern const DeviceOps kRasterOps;
extern const DeviceOps kRasterFileOps;

namespace {

// The picture files with the kind of picture (qqwimg) that each writes,
// the picture in memory (VIRT) and the unused codes of the raster device.
constexpr uint32_t kRasterFlags = kDcPixels | kDcPixelUnits | kDcReverse;
const DeviceClass kRasterClasses[] = {
    {601, 601, kRasterFlags, kDrvPixel, 0.0, 1},  // TIFF
    {602, 602, kRasterFlags, kDrvPixel, 0.0, 2},  // IMAG
    {603, 603, kRasterFlags, kDrvPixel, 0.0},
    {604, 604, kRasterFlags, kDrvPixel, 0.0, 4},  // PNG
    {605, 605, kRasterFlags, kDrvPixel, 0.0, 5},  // PPM
    {606, 606, kRasterFlags, kDrvPixel, 0.0, 6},  // BMP
    {607, 607, kRasterFlags, kDrvPixel, 0.0, 7},  // GIF
    {608, 700, kRasterFlags, kDrvPixel, 0.0},
    {},
};

bool truecolour(const PlotContext* ctx) { return ctx->core.ndev == 605 || ctx->core.nimgfm == 1; }

int raster_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  ScreenArea& s = ctx->screen;
  const bool rgb = truecolour(ctx);
  if (qqvini(ctx, c.npagx, c.npagy, &s.nwinrc[2], &s.nwinrc[3], s.nwinmd != 0, c.nclrbg, rgb ? 1 : 0) != 0) {
    qqwarn(ctx, 53);
    return 53;
  }
  c.nbpp = rgb ? 24 : 8;
  c.xscale = qqfitr(ctx, s.nwinrc[2], s.nwinrc[3]);
  return 0;
}

void raster_vector(PlotContext* ctx, double u, double v, int op) {
  if (op == 2 || op == 3) qqvlin(ctx, qqdpxn(u), qqdpxn(v), op);
}

// The pixel of a device coordinate as the switch rounds it for this
// output (half up) and raster_vector cuts it (qqdpxn): the coordinates
// s * (a + b[k]) of n points, 0 for NaN.
void raster_pixels(double s, double a, const double* b, int n, int* out) {
  int k = 0;
#if defined(__SSE2__)
  // Two at a time: the cuts are single instructions here, where the
  // compiler's own vector code tests and blends.
  const __m128d vs = _mm_set1_pd(s), va = _mm_set1_pd(a), half = _mm_set1_pd(0.5);
  const __m128d lo = _mm_set1_pd(-2e9), hi = _mm_set1_pd(2e9);
  for (; k + 2 <= n; k += 2) {
    __m128d w = _mm_add_pd(_mm_mul_pd(vs, _mm_add_pd(va, _mm_loadu_pd(b + k))), half);
    w = _mm_and_pd(w, _mm_cmpord_pd(w, w));  // NaN to 0
    w = _mm_min_pd(_mm_max_pd(w, lo), hi);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_cvttpd_epi32(w));
  }
#endif
  for (; k < n; ++k) out[k] = qqdpxn(s * (a + b[k]) + 0.5);
}

// The draws of a polyline: converted as qqdcnv converts for kRounded, a
// block of pixels at a time.
void raster_vectors(PlotContext* ctx, const double* x, const double* y, int n) {
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  const bool portrait = c.npagmd == 1;
  constexpr int kBlock = 256;
  int u[kBlock], v[kBlock];
  for (int first = 0; first < n; first += kBlock) {
    const int m = std::min(kBlock, n - first);
    if (portrait) {
      raster_pixels(s, 0.0, y + first, m, u);
      raster_pixels(-s, -static_cast<double>(c.npagx), x + first, m, v);
    } else {
      raster_pixels(s, 0.0, x + first, m, u);
      raster_pixels(s, 0.0, y + first, m, v);
    }
    qqvlnn(ctx, u, v, m);
  }
}

void raster_colour(PlotContext* ctx, int value) { qqvcol(ctx, value); }

// Widths, caps and joins are drawn by the raster device when hardware lines
// and fonts are on; the width in pixels is the width in plot units scaled.
void raster_width(PlotContext* ctx, int n, double x, int penwid) {
  const CoreArea& c = ctx->core;
  int w = 1;
  if (c.nhwlin && c.nhwfnt) {
    const double px = (penwid ? x : n) * c.xscale + 0.5;
    w = std::max(1, saturate_int(px, std::numeric_limits<int>::min(), 1000000));
    ctx->draw.nlinwd = -n;
  }
  qqswop(ctx, 26, w);
}

void raster_capjoin(PlotContext* ctx, int join, int value) {
  if (!ctx->core.nhwfnt) return;
  qqswop(ctx, join ? 28 : 27, value);
  // The width drawn by the device is applied again.
  const int n = ctx->draw.nlinwd;
  if (n < 0) raster_width(ctx, -n, -n, 0);
}

int raster_polygon(PlotContext* ctx, double* x, double* y, int n) {
  for (int i = 0; i < n; ++i) qqdpxd(ctx, x[i], y[i], &x[i], &y[i]);
  if (qqvpfl(ctx, x, y, n) == 1) qqwarn(ctx, 26);
  return 1;
}

// A region of several rings filled by the even-odd rule, its points in
// pixels as raster_polygon has them. The picture never outlines such a
// region itself (stroke = 1 is declined).
int raster_rings(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings, int stroke) {
  if (stroke || !start || nrings < 1) return 0;
  for (int k = 0; k < nrings; ++k)
    if (start[k] < 0 || start[k + 1] < start[k]) return 0;
  const int from = start[0], n = start[nrings] - from;
  if (n == 0) return 1;
  double* px = static_cast<double*>(qqmall(2 * static_cast<size_t>(n) * sizeof(double)));
  int* rs = static_cast<int*>(qqmall((static_cast<size_t>(nrings) + 1) * sizeof(int)));
  if (!px || !rs) {
    qqfree(px);
    qqfree(rs);
    return 0;
  }
  double* py = px + n;
  for (int i = 0; i < n; ++i) qqdpxd(ctx, x[from + i], y[from + i], &px[i], &py[i]);
  for (int k = 0; k <= nrings; ++k) rs[k] = start[k] - from;
  const int status = raster_fill_rings(ctx, px, py, rs, nrings);
  qqfree(px);
  qqfree(rs);
  return status == 0 ? 1 : 0;
}

void raster_rect(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  qqflsh(ctx);
  int box[4];
  qqdpxr(ctx, x1, y1, x2, y2, box);
  qqvrct(ctx, box[0], box[1], box[2], box[3], colour);
}

// A grid of cells: the pixel rectangle of each column and row as
// raster_rect gives it (cut to the clip window in plot units, then
// rounded), and the picture walked once.
int raster_cells(PlotContext* ctx, const CellGrid& g) {
  if (g.ncol < 1 || g.nrow < 1) return 1;
  qqflsh(ctx);
  const CoreArea& c = ctx->core;
  const int* w = ctx->draw.nclpwn;
  const bool portrait = c.npagmd == 1;
  const size_t n = 2 * (static_cast<size_t>(g.ncol) + static_cast<size_t>(g.nrow));
  int* edges = static_cast<int*>(qqmall(n * sizeof(int)));
  if (!edges) return 0;
  int* c1 = edges;
  int* c2 = c1 + g.ncol;
  int* r1 = c2 + g.ncol;
  int* r2 = r1 + g.nrow;
  for (int i = 0; i < g.ncol; ++i) {
    const double x1 = std::max(g.x1[i] + c.nxorg, static_cast<double>(w[0]));
    const double x2 = std::min(g.x2[i] + c.nxorg, static_cast<double>(w[2]));
    c1[i] = 1;
    c2[i] = 0;
    if (x1 > x2) continue;
    int box[4];
    qqdpxr(ctx, x1, w[1], x2, w[1], box);
    c1[i] = portrait ? box[1] : box[0];
    c2[i] = portrait ? box[3] : box[2];
  }
  for (int j = 0; j < g.nrow; ++j) {
    const double y1 = std::max(g.y1[j] + c.nyorg, static_cast<double>(w[1]));
    const double y2 = std::min(g.y2[j] + c.nyorg, static_cast<double>(w[3]));
    r1[j] = 1;
    r2[j] = 0;
    if (y1 > y2) continue;
    int box[4];
    qqdpxr(ctx, w[0], y1, w[0], y2, box);
    r1[j] = portrait ? box[0] : box[1];
    r2[j] = portrait ? box[2] : box[3];
  }
  // Columns run along the pixel rows of a portrait page.
  const RasterCells cells = portrait ? RasterCells{g.nrow, g.ncol, r1, r2, c1, c2, false, g.colour, g.data}
                                     : RasterCells{g.ncol, g.nrow, c1, c2, r1, r2, true, g.colour, g.data};
  const int drawn = qqvcel(ctx, cells);
  qqfree(edges);
  return drawn;
}

int raster_close(PlotContext* ctx) {
  // The picture stays in memory until the next plot or the end of the context.
  (void)ctx;
  return 0;
}

int raster_file_close(PlotContext* ctx) {
  const CoreArea& c = ctx->core;
  const int warning = qqwimg(ctx, c.pplfil, c.cplfil, qqdcls(c.ndev).picture);
  qqvfin(ctx);
  // A file error is reported once: the plot file is given up (and removed).
  return warning == 36 ? 0 : 1;
}

void raster_clear(PlotContext* ctx) { qqvclr(ctx); }

void raster_palette(PlotContext* ctx, int kind, const int32_t* table) { qqvpal(ctx, kind, table); }

void raster_pixel(PlotContext* ctx, double x, double y, int colour) {
  int u, v;
  qqdpxi(ctx, x, y, &u, &v);
  qqvpix(ctx, u, v, colour);
}

int raster_symbol(PlotContext* ctx, int n, double x, double y, double size) {
  const int px = qqdpxs(ctx, size);
  if (px < 0) return 0;
  int u, v;
  qqdpxi(ctx, x, y, &u, &v);
  qqvsym(ctx, n, u, v, px);
  return 1;
}

int raster_triangle(PlotContext* ctx, const double* x, const double* y, int colour) {
  int u[3], v[3];
  for (int i = 0; i < 3; ++i) qqdpxi(ctx, x[i], y[i], &u[i], &v[i]);
  qqvtri(ctx, u, v, colour);
  return 1;
}

void raster_rowput(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode) {
  qqvrww(ctx, data, x, y, n, mode);
}

int raster_rowget(PlotContext* ctx, uint8_t* dest, int x, int y, int n, int rows, int mode) {
  return qqvrrw(ctx, dest, x, y, n, rows, mode);
}

// A character of the bitmap font: its origin on the baseline, moved into
// its cell under fixed spacing and raised by the baseline offsets, and the
// text turned with a turned page.
void raster_glyph(PlotContext* ctx, int code, double x, double y, double w) {
  if (ctx->text.nfnttp != 3) return;
  double px, py;
  qqdgps(ctx, x, y, w, &px, &py);
  int u, v;
  qqdpxi(ctx, px, py, &u, &v);
  qqbdfd(ctx, code, u, v, qqdang(ctx, ctx->core.npagmd == 1));
}

constexpr DeviceOps kRasterOpsInit = {
    .name = "VIRT",
    .conv = DevConv::kRounded,
    .ownfile = 1,
    .classes = kRasterClasses,
    .open = raster_open,
    .vector = raster_vector,
    .vectors = raster_vectors,
    .colour = raster_colour,
    .width = raster_width,
    .capjoin = raster_capjoin,
    .polygon = raster_polygon,
    .rect = raster_rect,
    .rings = raster_rings,
    .close = raster_close,
    .clip = qqdcpx,
    .glyph = raster_glyph,
    .clear = raster_clear,
    .palette = raster_palette,
    .pixel = raster_pixel,
    .symbol = raster_symbol,
    .triangle = raster_triangle,
    .rowput = raster_rowput,
    .rowget = raster_rowget,
    .cells = raster_cells,
};

// The picture files: a plot file is opened for them, and the picture is
// written to it when the plot ends.
constexpr DeviceOps file_ops(DeviceOps ops) {
  ops.name = "raster picture file";
  ops.ownfile = 0;
  ops.binary = 1;
  ops.close = raster_file_close;
  return ops;
}

}  // namespace

const DeviceOps kRasterOps = kRasterOpsInit;
const DeviceOps kRasterFileOps = file_ops(kRasterOpsInit);

}  // namespace talvek
