// Screen windows as an output: XWIN/XWI1..XWI8 (72..79), the large window
// XWND (80, also CONS) and the OpenGL window GL (81). The plot is drawn
// into the current window's surface by the screen driver of src/screen/;
// the end of the plot shows the windows and waits as winmod and winkey
// say.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "draw/window_routines.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "screen/windows.h"
#include "text/text.h"

namespace talvek {

extern const DeviceOps kRasterOps;
extern const DeviceOps kScreenOps;
extern const DeviceOps kOpenGlOps;

namespace {

// The numbered windows XWIN, XWI1..XWI8, and the large windows XWND and GL.
const DeviceClass kScreenClasses[] = {
    {72, 79, kDcScreen | kDcPixels | kDcPixelUnits | kDcWinFonts | kDcReverse, kDrvNone, 0.0},
    {80, 81, kDcScreen | kDcPixels | kDcPixelUnits | kDcWinFonts | kDcReverse, kDrvNone, 0.0, 0, 1},
    {},
};

// The OpenGL window keeps the last point of its lines.
struct GlLines {
  double u, v;
};

// A primitive drawn in a colour of its own leaves the current colour as
// it was.
template <typename Draw>
void in_colour(PlotContext* ctx, Draw draw) {
  PixelDevice* dev = ctx->ptr.pwin;
  const int keep = dev ? dev->colour : 0;
  draw();
  if (dev) qqwclr(ctx, keep);
}

int screen_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  ScreenArea& s = ctx->screen;
  int pw = c.npagx, ph = c.npagy;
  if (c.npagmd == 1) std::swap(pw, ph);
  const int option = c.nclrbg + 10 * s.nwinju + 100 * s.nwintp;
  int bpp = 0, w = 0, h = 0;
  const int slot = std::max(qqdwin(c.ndev) - 1, 0);
  const int opengl = ctx->draw.pdops == &kOpenGlOps ? 1 : 0;
  if (qqwini(ctx, slot, qqdcls(c.ndev).large, opengl, std::max(pw, 1), std::max(ph, 1), s.nwinmd, s.nwinrc,
             &bpp, static_cast<int>(ctx->draw.nclrmd), &w, &h, s.nx11md, option) != 0)
    return 53;
  c.nbpp = bpp;
  c.xscale = qqfitr(ctx, w, h);
  s.nwinid = qqdwin(c.ndev) ? qqdwin(c.ndev) : 1;
  qqwnsv(ctx, s.nwinid);
  if (ctx->draw.pdops == &kOpenGlOps && !qqfmtn<GlLines>(ctx, &kOpenGlOps)) return 53;
  return 0;
}

void screen_vector(PlotContext* ctx, double u, double v, int op) {
  if (op == 2 || op == 3) qqwvec(ctx, qqdpxn(u), qqdpxn(v), op);
}

void gl_vector(PlotContext* ctx, double u, double v, int op) {
  auto* g = qqfmtr<GlLines>(ctx, &kOpenGlOps);
  if (!g) return;
  if (op == 2) qqglln(ctx, g->u, g->v, u, v);
  if (op == 2 || op == 3) {
    g->u = u;
    g->v = v;
  }
}

void screen_colour(PlotContext* ctx, int value) { qqwclr(ctx, value); }

int screen_polygon(PlotContext* ctx, double* x, double* y, int n) {
  for (int i = 0; i < n; ++i) qqdpxd(ctx, x[i], y[i], &x[i], &y[i]);
  int error = 0;
  qqwpol(ctx, x, y, n, &error);
  if (error == 1) qqwarn(ctx, 26);
  return 1;
}

void screen_rect(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  qqflsh(ctx);
  int box[4];
  qqdpxr(ctx, x1, y1, x2, y2, box);
  in_colour(ctx, [&] { qqwrec(ctx, box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1, colour); });
}

void screen_page(PlotContext* ctx) {
  qqwnpg(ctx);
  qqwers(ctx);
}

int screen_close(PlotContext* ctx) {
  const ScreenArea& s = ctx->screen;
  const int code = s.nwinmo == 4 ? 4 + 10 * s.nwdlay : s.nwinmo + 10 * s.nwinky;
  qqwfin(ctx, code);
  if (PixelDevice* dev = ctx->ptr.pwin) {
    qqwdet(dev);
    dev->onscreen = 0;
  }
  return 0;
}

void screen_clear(PlotContext* ctx) { qqwers(ctx); }

// Characters of a Windows font are drawn by the window's drawing context;
// those of the bitmap fonts are pixels of the window's surface.
void screen_glyph(PlotContext* ctx, int code, double x, double y, double w) {
  if (ctx->text.nfnttp == 2)
    qqwnch(ctx, code, x, y, w);
  else
    kRasterOps.glyph(ctx, code, x, y, w);
}

void screen_palette(PlotContext* ctx, int kind, const int32_t* table) { qqwvlt(ctx, kind, table); }

void screen_pixel(PlotContext* ctx, double x, double y, int colour) {
  int u, v;
  qqdpxi(ctx, x, y, &u, &v);
  in_colour(ctx, [&] { qqwpnt(ctx, u, v, colour); });
}

int screen_symbol(PlotContext* ctx, int n, double x, double y, double size) {
  const int px = qqdpxs(ctx, size);
  if (px < 0) return 0;
  int u, v;
  qqdpxi(ctx, x, y, &u, &v);
  qqwsym(ctx, n, u, v, px);
  return 1;
}

int screen_triangle(PlotContext* ctx, const double* x, const double* y, int colour) {
  int u[3], v[3];
  for (int i = 0; i < 3; ++i) qqdpxi(ctx, x[i], y[i], &u[i], &v[i]);
  in_colour(ctx, [&] { qqwtri(ctx, u, v, colour); });
  return 1;
}

void screen_rowput(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode) {
  qqwwrw(ctx, data, x, y, n, mode);
}

int screen_rowget(PlotContext* ctx, uint8_t* dest, int x, int y, int n, int rows, int mode) {
  return qqwrrw(ctx, dest, x, y, n, rows, mode);
}

DeviceOps screen_ops(const char* name, DevConv conv, void (*vector)(PlotContext*, double, double, int)) {
  DeviceOps ops;
  ops.name = name;
  ops.conv = conv;
  ops.ownfile = 1;
  ops.classes = kScreenClasses;
  ops.open = screen_open;
  ops.vector = vector;
  ops.colour = screen_colour;
  // Widths, caps and joins follow the raster picture's rules, so that a
  // plot looks the same in a window and in a picture.
  ops.width = kRasterOps.width;
  ops.capjoin = kRasterOps.capjoin;
  ops.polygon = screen_polygon;
  ops.rect = screen_rect;
  ops.page = screen_page;
  ops.close = screen_close;
  ops.clip = qqdcpx;
  ops.glyph = screen_glyph;
  ops.clear = screen_clear;
  ops.palette = screen_palette;
  ops.pixel = screen_pixel;
  ops.symbol = screen_symbol;
  ops.triangle = screen_triangle;
  ops.rowput = screen_rowput;
  ops.rowget = screen_rowget;
  return ops;
}

}  // namespace

const DeviceOps kScreenOps = screen_ops("screen window", DevConv::kRounded, screen_vector);
const DeviceOps kOpenGlOps = screen_ops("OpenGL window", DevConv::kPlain, gl_vector);

}  // namespace talvek
