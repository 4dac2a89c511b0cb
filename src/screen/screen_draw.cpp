// The screen's drawing primitives: colour, erase, rectangles, pixels,
// polygons, triangles, marker symbols and the polyline buffer. GDI windows
// draw through a drawing context whose back-end puts the pixels into the
// window's surface with the raster rasteriser; OpenGL windows go to the
// OpenGL back-ends of screen_gl.cpp.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/context.h"
#include "core/memory.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "screen/windows.h"

namespace talvek {

namespace {

// ---- The drawing context of a window surface ---------------------------------------
//
// Pens and brushes of a screen context are always made in the current
// colour, so the back-end draws in the pixel device's current colour,
// which also keeps the colour index that palette surfaces store.

struct SurfaceOut {
  PixelDevice* dev;
  GdiPoint pos;  // where the next line starts
};

PixelDevice* device_of(GdiDc* dc) { return static_cast<SurfaceOut*>(dc->out)->dev; }

void surface_move(GdiDc* dc, int32_t x, int32_t y) { static_cast<SurfaceOut*>(dc->out)->pos = {x, y}; }

// A line from the position; a line to the position itself is one dot.
void surface_line(GdiDc* dc, int32_t x, int32_t y) {
  auto* out = static_cast<SurfaceOut*>(dc->out);
  const int xs[2] = {out->pos.x, x}, ys[2] = {out->pos.y, y};
  if (out->dev->ras.pixels) qqvpln(out->dev, xs, ys, xs[0] == x && ys[0] == y ? 1 : 2);
  out->pos = {x, y};
}

void surface_poly(GdiDc* dc, const GdiPoint* p, int n, int closed) {
  PixelDevice* dev = device_of(dc);
  if (!dev->ras.pixels) return;
  if (closed) {
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
      x[i] = p[i].x;
      y[i] = p[i].y;
    }
    qqvpfc(dev, x.data(), y.data(), n);
    return;
  }
  std::vector<int> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = p[i].x;
    y[i] = p[i].y;
  }
  qqvpln(dev, x.data(), y.data(), n);
}

// Fills a rectangle: with a pen its right and bottom edges are inside,
// with the null pen (what a fill of the rectangle uses) outside. It is cut
// to the clip rectangle while clipping is on and always to the picture.
void surface_rect(GdiDc* dc, const GdiRect& r) {
  PixelDevice* dev = device_of(dc);
  if (!dev->ras.pixels) return;
  const GdiObject* pen = qqgobj(dc, dc->pen);
  const int edge = pen && pen->style == kPenNull ? 2 : 1;
  RasterBox box = dev->clipon ? qqvclb(dev) : RasterBox{0, 0, dev->width - 1, dev->height - 1};
  const int x1 = std::max(r.l, box.x1), x2 = std::min(r.r - edge, box.x2);
  const int y1 = std::max(r.t, box.y1), y2 = std::min(r.b - edge, box.y2);
  for (int y = y1; y <= y2 && x1 <= x2; ++y) qqvspn(dev, x1, x2, y);
}

// One pixel of a character in the current colour: blended by its coverage
// on true-colour surfaces, set where it covers half the pixel on palette
// surfaces. Cut to the clip rectangle while clipping is on.
void text_pixel(void* user, int x, int y, int coverage) {
  PixelDevice* dev = static_cast<PixelDevice*>(user);
  const RasterBox box = dev->clipon ? qqvclb(dev) : RasterBox{0, 0, dev->width - 1, dev->height - 1};
  if (!box.inside(x, y)) return;
  RasterPart& r = dev->ras;
  if (!r.rgba) {
    if (coverage >= 128) qqvput(dev, x, y);
    return;
  }
  uint8_t* p = r.pixels + static_cast<int64_t>(y) * r.rowbytes + 4 * static_cast<int64_t>(x);
  for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] + (dev->rgb[k] - p[k]) * coverage / 255);
  p[3] = static_cast<uint8_t>(std::max<int>(p[3], dev->alpha * coverage / 255));
}

// Characters of the selected font, rendered from the installed font that
// stands for it; each advances by its dx.
void surface_text(GdiDc* dc, int32_t x, int32_t y, const uint16_t* s, int n, const int32_t* dx) {
  PixelDevice* dev = device_of(dc);
  const GdiObject* font = qqgobj(dc, dc->font);
  if (!dev->ras.pixels || !font || font->kind != kGdiFont) return;
  const double a = font->font.escapement / 10.0 * 3.14159265358979323846 / 180.0;
  double px = x, py = y;
  for (int i = 0; i < n; ++i) {
    qqfdrw(font->font, s[i], static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), text_pixel, dev);
    int w = dx ? dx[i] : 0;
    if (!dx && !qqfadv(font->font, s[i], &w)) w = 0;
    px += w * std::cos(a);
    py -= w * std::sin(a);
  }
}

void surface_release(GdiDc* dc) {
  delete static_cast<SurfaceOut*>(dc->out);
  dc->out = nullptr;
}

const GdiBackend kSurfaceBackend = {
    "window surface", 1, 0,
    nullptr,                  // create
    nullptr,                  // select
    nullptr,                  // remove
    surface_move,             // moveto
    surface_line,             // lineto
    surface_poly,             // poly
    surface_rect,             // rectangle
    surface_text,             // text: rendered from the installed fonts
    nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,                  // clip: the rasteriser clips with the clip rectangle
    nullptr, nullptr,
    nullptr,                  // finish
    surface_release,
};

WindowTable* table(PixelDevice* dev) { return dev ? dev->wintab : nullptr; }

// The drawing context of the current window, null when there is none or
// while a metafile owns the table's context.
GdiDc* window_dc(PixelDevice* dev) {
  WindowTable* t = dev->wintab;
  if (!t || !t->dc || t->cur < 0) return nullptr;
  return t->dc == t->slot[t->cur].dc ? t->dc : nullptr;
}

// Fills a rectangle in the current colour through the drawing context.
void fill(PixelDevice* dev, int x, int y, int w, int h) {
  GdiDc* dc = window_dc(dev);
  if (!dc) return;
  const int brush = qqgbrs(dc, dev->wintab->gdicol);
  qqgfrc(dc, GdiRect{x, y, x + w, y + h}, brush);
  qqgdel(dc, brush);
}

// Draws the points of the polyline buffer: a polyline, or one dot.
void draw_buffer(PixelDevice* dev, const WindowTable* t, int n) {
  GdiDc* dc = window_dc(dev);
  if (!dc) return;
  if (n == 1) {
    qqgmov(dc, t->pts[0].x, t->pts[0].y);
    qqglin(dc, t->pts[0].x, t->pts[0].y);
  } else {
    qqgpln(dc, t->pts, n);
  }
}

}  // namespace

GdiDc* qqwgdc(PixelDevice* dev) {
  auto* out = new (std::nothrow) SurfaceOut{};
  if (out) out->dev = dev;
  if (!out) return nullptr;
  GdiDc* dc = qqgdcn(&kSurfaceBackend, out);
  if (!dc) delete out;
  return dc;
}

void qqwpen(PixelDevice* dev) {
  WindowTable* t = table(dev);
  GdiDc* dc = t ? window_dc(dev) : nullptr;
  if (!dc || dev->opengl) return;
  const int pen = dev->linwid == 1 ? qqgpen(dc, kPenSolid, 1, t->gdicol)
                                   : qqgpen(dc, t->penstyle, dev->linwid, t->gdicol);
  if (!pen) return;
  qqgtxc(dc, t->gdicol);
  const int old = qqgsel(dc, pen);
  if (old) qqgdel(dc, old);
  t->pen = pen;
}

void qqwclr(PlotContext* ctx, int colour) {
  PixelDevice* dev = ctx->ptr.pwin;
  WindowTable* t = table(dev);
  if (!t) return;
  dev->colour = colour;
  qqwflg(dev);
  if (t->palmode == 0 && !dev->opengl) return;
  // The surface's colour: the raster device's rules for indices and
  // explicit colours.
  qqvcol(ctx, colour);
  if (dev->opengl) return;
  const bool expl = ((static_cast<uint32_t>(colour) >> 24) & 0xFF) == 1;
  if (t->palmode == 3) {
    t->gdicol = expl ? static_cast<uint32_t>(colour) & 0xFFFFFF : qqgrgb(dev->rgb[0], dev->rgb[1], dev->rgb[2]);
  } else {
    const int c = expl ? qqwnpi(dev, dev->rgb[0], dev->rgb[1], dev->rgb[2]) : colour & 0xFF;
    const int i = qqwpal(dev, c);
    t->gdicol = 0x01000000u + static_cast<uint32_t>(i);
    dev->windex = static_cast<uint8_t>(i);
  }
  qqwpen(dev);
}

void qqwers(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!table(dev) || !dev->ras.pixels) return;
  qqwflg(dev);
  // Colour 0 over the whole picture; the current colour stays.
  const uint8_t keep[3] = {dev->rgb[0], dev->rgb[1], dev->rgb[2]};
  const uint8_t index = dev->rindex, alpha = dev->alpha;
  dev->rgb[0] = dev->red[0];
  dev->rgb[1] = dev->green[0];
  dev->rgb[2] = dev->blue[0];
  dev->rindex = 0;
  dev->alpha = 0;
  for (int y = 0; y < dev->height; ++y) qqvspn(dev, 0, dev->width - 1, y);
  std::copy(keep, keep + 3, dev->rgb);
  dev->rindex = index;
  dev->alpha = alpha;
}

void qqwrec(PlotContext* ctx, int x, int y, int w, int h, int colour) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!table(dev) || w < 1 || h < 1) return;
  qqwclr(ctx, colour);
  if (dev->opengl) {
    const double xs[4] = {double(x), double(x + w - 1), double(x + w - 1), double(x)};
    const double ys[4] = {double(y), double(y), double(y + h - 1), double(y + h - 1)};
    const int xi[2] = {x, x + w - 1};
    if (h == 1) {
      const int yi[2] = {y, y};
      qqvpln(dev, xi, yi, 2);
    } else {
      qqvpfc(dev, xs, ys, 4);
    }
    return;
  }
  fill(dev, x, y, w, h);
}

void qqwpnt(PlotContext* ctx, int x, int y, int colour) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!table(dev)) return;
  qqwclr(ctx, colour);
  qqvpix(ctx, x, y, colour);
}

void qqwpol(PlotContext* ctx, const double* x, const double* y, int n, int* error) {
  *error = 0;
  PixelDevice* dev = ctx->ptr.pwin;
  if (!table(dev) || n < 1) return;
  qqwflg(dev);
  if (dev->opengl) {
    if (n == 3 || n == 4) {
      std::vector<double> u(n), v(n);
      for (int i = 0; i < n; ++i) {
        u[i] = static_cast<int>(x[i] + 0.5);
        v[i] = static_cast<int>(y[i] + 0.5);
      }
      qqvpfc(dev, u.data(), v.data(), n);
    } else {
      qqglpf(dev, x, y, n, error);
    }
    return;
  }
  // The fill keeps the raster device's rules (crossings at the points as
  // given), so screen and raster pictures agree.
  if (!dev->ras.pixels) return;
  *error = qqvpfc(dev, x, y, n);
}

void qqwtri(PlotContext* ctx, const int x[3], const int y[3], int colour) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!table(dev)) return;
  qqwclr(ctx, colour);
  qqvtri(ctx, x, y, colour);
}

void qqwsym(PlotContext* ctx, int symbol, int x, int y, int size) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!table(dev) || symbol < 0 || symbol > 23) return;
  qqwflg(dev);
  if (dev->opengl && (symbol == 15 || symbol == 21 || symbol == 22 || symbol == 23)) return;
  qqvsym(ctx, symbol, x, y, size);
}

void qqwvec(PlotContext* ctx, int x, int y, int op) {
  PixelDevice* dev = ctx->ptr.pwin;
  WindowTable* t = table(dev);
  if (!t || dev->opengl) return;
  int& n = t->npts;
  if (op == 2) {
    if (n > 0 && (x != t->pts[n - 1].x || y != t->pts[n - 1].y)) t->pts[n++] = GdiPoint{x, y};
    t->pending = 0;
    if (n < kScreenPoints) return;
  }
  const GdiPoint last = n > 0 ? t->pts[n - 1] : GdiPoint{x, y};
  const bool draw = n > 1 || (n == 1 && !t->pending);
  if (draw) draw_buffer(dev, t, n);
  t->pts[0] = op == 999 && n > 1 ? last : GdiPoint{x, y};
  t->pending = 1;
  n = 1;
}

void qqwflg(PixelDevice* dev) {
  WindowTable* t = table(dev);
  if (!t || dev->opengl) return;
  const int n = t->npts;
  if (n == 0 || (n == 1 && t->pending)) return;
  draw_buffer(dev, t, n);
  t->pts[0] = t->pts[n - 1];
  t->npts = 1;
  t->pending = 1;
}

}  // namespace talvek
