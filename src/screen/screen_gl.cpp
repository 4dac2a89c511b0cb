// The OpenGL window (device 81), emulated on the window's R, G, B, A
// surface: single line segments, rows of pixels, polygons, and the dump
// and reload of the window. OpenGL counts rows from the bottom; the
// surface, like every picture here, from the top, so a row y that OpenGL
// draws at height - 1 - y is row y of the surface.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/context.h"
#include "core/core.h"
#include "core/infile.h"
#include "core/memory.h"
#include "pixels/imag_header.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "screen/windows.h"

namespace talvek {

namespace {

bool make_row(PixelDevice* dev) {
  if (!dev->glrow) dev->glrow = static_cast<uint8_t*>(qqcall(static_cast<size_t>(std::max(dev->width, 1)) * 4, 1));
  return dev->glrow != nullptr;
}

// Draws n pixels of the row buffer at (x, y) of the surface.
void draw_pixels(PixelDevice* dev, const uint8_t* rgba, int x, int y, int n) {
  RasterPart& r = dev->ras;
  if (!r.pixels || !r.rgba || y < 0 || y >= dev->height) return;
  uint8_t* row = r.pixels + static_cast<int64_t>(y) * r.rowbytes;
  for (int i = 0; i < n; ++i) {
    const int64_t xx = static_cast<int64_t>(x) + i;
    if (xx < 0 || xx >= dev->width) continue;
    std::memcpy(row + 4 * xx, rgba + 4 * static_cast<int64_t>(i), 4);
  }
}

int cut(double v) { return saturate_int(std::floor(v), -2000000000, 2000000000); }

}  // namespace

void qqglln(PlotContext* ctx, double x1, double y1, double x2, double y2) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->ras.pixels) return;
  const int xs[2] = {cut(x1 + 0.5), cut(x2 + 0.5)}, ys[2] = {cut(y1 + 0.5), cut(y2 + 0.5)};
  const bool dot = std::fabs(x1 - x2) < 0.5 && std::fabs(y1 - y2) < 0.5;
  qqvpln(dev, xs, ys, dot ? 1 : 2);
}

void qqglrw(PixelDevice* dev, const uint8_t* data, int x, int y, int n, int rgb) {
  if (n < 1 || !make_row(dev)) return;
  n = std::min(n, std::max(dev->width, 1));
  uint8_t* b = dev->glrow;
  for (int i = 0; i < n; ++i) {
    if (rgb) {
      std::memcpy(b + 4 * i, data + 3 * i, 3);
    } else {
      b[4 * i] = dev->red[data[i]];
      b[4 * i + 1] = dev->green[data[i]];
      b[4 * i + 2] = dev->blue[data[i]];
    }
    b[4 * i + 3] = 255;
  }
  if (dev->transp == -1) {
    draw_pixels(dev, b, x, y, n);
    return;
  }
  // Runs between transparent pixels are drawn each on their own.
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    const bool clear = i < n && std::memcmp(b + 4 * i, dev->trgb, 3) == 0;
    if (i < n && !clear) continue;
    if (i > start) draw_pixels(dev, b + 4 * start, x + start, y, i - start);
    start = i + 1;
  }
}

void qqglpf(PixelDevice* dev, const double* x, const double* y, int n, int* error) {
  *error = 0;
  if (!make_row(dev)) {
    *error = 1;
    return;
  }
  if (dev->ras.pixels) *error = qqvpfc(dev, x, y, n);
}

int qqglsv(PixelDevice* dev, FILE* fp) {
  const int w = dev->width, h = dev->height;
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(w) * 3);
  } catch (...) {
    return 1;
  }
  const int values[9] = {w, h, 24, w * 3, 24, 32, 0, 5, 0};
  qqimgh(fp, values, 0);
  const RasterPart& r = dev->ras;
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = r.pixels ? r.pixels + static_cast<int64_t>(y) * r.rowbytes : nullptr;
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) row[3 * x + k] = src ? src[4 * x + k] : 0;
    std::fwrite(row.data(), 1, row.size(), fp);
  }
  return 0;
}

namespace {

struct GlReload {
  PixelDevice* dev;
};

void gl_index(void* user, uint8_t* row, const uint8_t* idx, int n) {
  PixelDevice* dev = static_cast<GlReload*>(user)->dev;
  for (int i = 0; i < n; ++i) {
    row[3 * i] = dev->red[idx[i]];
    row[3 * i + 1] = dev->green[idx[i]];
    row[3 * i + 2] = dev->blue[idx[i]];
  }
}

void gl_rgb(void*, uint8_t* row, const uint8_t* rgb, int n) { std::memcpy(row, rgb, static_cast<size_t>(n) * 3); }

int gl_cix(void*, int c) { return c; }

}  // namespace

int qqglld(PixelDevice* dev, const char* name) {
  std::FILE* fp = qqfopr(name, "rb");
  if (!fp) return 1;
  std::vector<uint8_t> file;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) {
    if (file.size() + got > (size_t{1} << 30)) {
      std::fclose(fp);
      return 2;
    }
    file.insert(file.end(), chunk, chunk + got);
  }
  std::fclose(fp);
  const int w = dev->width, h = dev->height;
  RasterPart& r = dev->ras;
  if (!r.pixels || !r.rgba) return 3;
  // The picture as R, G, B rows, reloaded over what it shows now.
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(&rows[(static_cast<size_t>(y) * w + x) * 3], r.pixels + static_cast<int64_t>(y) * r.rowbytes + 4 * x, 3);
  // 8-bit dumps of the format FULL hold colour indices as they are.
  GlReload user{dev};
  int v[9];
  if (file.size() < 80 || qqimgp(reinterpret_cast<const char*>(file.data()), v) != 0) return 3;
  if (v[4] == 16) return 3;
  const DumpTarget target{w, h, 24, 0, w * 3};
  const int status = qqwdld(file.data(), file.size(), target, rows.data(), DumpWriters{&user, gl_index, gl_rgb, gl_cix});
  if (status != 0 && status != kImagShort) return status == 4 ? 3 : status;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = r.pixels + static_cast<int64_t>(y) * r.rowbytes + 4 * x;
      std::memcpy(p, &rows[(static_cast<size_t>(y) * w + x) * 3], 3);
      p[3] = 255;
    }
  return status;
}

}  // namespace talvek
