// Image mode: between imgini and imgfin a script reads and writes single
// pixels, rows and blocks of the current picture. Outputs with a pixel
// surface of their own (the raster picture, screen windows) are read and
// written through their row operations; page formats that can embed an
// image (PostScript, PDF) get a true-colour raster picture made by imgini,
// which imgfin places on the page as one image through the format's image
// operation.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "pixels/raster.h"
#include "raster/image_mode.h"
#include "talvek.h"

namespace talvek {

namespace {

// How the current output serves image mode.
enum class Target { kNone, kSurface, kEmbedded };

Target target(const PlotContext* ctx) {
  const DeviceOps* ops = ctx->draw.pdops;
  if (!ops) return Target::kNone;
  if (ops->image) return Target::kEmbedded;
  if (ops->rowput && ops->rowget) return Target::kSurface;
  return Target::kNone;
}

// The picture size that every range check uses.
int pic_width(const PlotContext* ctx) { return ctx->screen.nwinrc[2]; }
int pic_height(const PlotContext* ctx) { return ctx->screen.nwinrc[3]; }

void put_row(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode) {
  if (target(ctx) == Target::kEmbedded)
    qqvrww(ctx, data, x, y, n, mode);
  else
    ctx->draw.pdops->rowput(ctx, data, x, y, n, mode);
}

int get_rows(PlotContext* ctx, uint8_t* dest, int x, int y, int n, int rows, int mode) {
  if (target(ctx) == Target::kEmbedded) return qqvrrw(ctx, dest, x, y, n, rows, mode);
  return ctx->draw.pdops->rowget(ctx, dest, x, y, n, rows, mode);
}

// Writes n pixels of row y from column x, cut to the picture: pixels left
// of column 0 are skipped in the data, those right of the picture dropped.
void put_cut(PlotContext* ctx, const uint8_t* data, int64_t x, int64_t y, int64_t n, int mode) {
  const int64_t w = pic_width(ctx), h = pic_height(ctx);
  if (y < 0 || y >= h || x >= w || n < 1) return;
  const int64_t k0 = x < 0 ? -x : 0;
  const int64_t k1 = std::min(n, w - x);
  if (k0 >= k1) return;
  const int64_t step = mode == 1 ? 3 : 1;
  put_row(ctx, data + k0 * step, static_cast<int>(x + k0), static_cast<int>(y), static_cast<int>(k1 - k0), mode);
}

// Image mode is on, else warning 55.
PlotContext* pixel_routine(const char* name) {
  PlotContext* ctx = qqlevl(1, 3, name);
  if (!ctx) return nullptr;
  if (!ctx->core.nimgon || target(ctx) == Target::kNone) {
    qqwarn(ctx, 55);
    return nullptr;
  }
  return ctx;
}

// imgsiz replaces the picture size of page formats while image mode is on
// (not while the z-buffer renders through it).
void swap_size(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (ctx->g3d.nzbfsv || !c.nimgss) return;
  std::swap(ctx->screen.nwinrc[2], c.nimgsz[0]);
  std::swap(ctx->screen.nwinrc[3], c.nimgsz[1]);
}

// Places the picture of a page format on the page and closes it.
void embed(PlotContext* ctx) {
  const CoreArea& c = ctx->core;
  const int w = pic_width(ctx), h = pic_height(ctx);
  const double px = c.npagx, py = c.npagy;
  int box[4] = {0, 0, w - 1, h - 1};
  double X, W, H, L;
  bool empty = false;
  if (ctx->g3d.nzbfsv) {
    // Only the part that the z-buffer drew.
    qqvbox(ctx, &box[0], &box[1], &box[2], &box[3]);
    empty = box[2] < 0;
    const double dw = std::max(w - 1, 1), dh = std::max(h - 1, 1);
    const double T = box[1] * py / dh;
    H = box[3] * py / dh - T + 1.0;
    X = box[0] * px / dw;
    W = box[2] * px / dw - X + 1.0;
    L = H + T - 1.0;
  } else if (c.nimgbs) {
    X = c.nimgbx[0];
    W = c.nimgbx[2];
    H = c.nimgbx[3];
    L = static_cast<double>(c.nimgbx[1]) + c.nimgbx[3] - 1.0;
  } else {
    X = 0.0;
    W = px + 1.0;
    H = py + 1.0;
    L = py;
  }
  if (!empty) {
    const bool upright = c.npagy >= c.npagx || c.npagmd == 2;
    const double place[4] = {upright ? X : L, upright ? py - L : X, W, H};
    ctx->draw.pdops->image(ctx, box, place, upright ? 0 : 1);
  }
  qqvfin(ctx);
}

}  // namespace

void qqimfn(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (!c.nimgon) return;
  qqflsh(ctx);
  if (target(ctx) == Target::kEmbedded) {
    embed(ctx);
    swap_size(ctx);
  }
  c.nimgon = 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void imgini(void) {
  PlotContext* ctx = qqlevl(1, 3, "imgini");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  if (c.nimgon) {
    qqwarn(ctx, 54);
    return;
  }
  const Target t = target(ctx);
  if (t == Target::kNone) {
    qqwarn(ctx, 40);
    return;
  }
  qqflsh(ctx);
  if (t == Target::kEmbedded) {
    swap_size(ctx);
    int* size = ctx->screen.nwinrc;
    if (qqvini(ctx, c.npagx, c.npagy, &size[2], &size[3], 1, c.nclrbg, 1) != 0) {
      swap_size(ctx);
      qqwarn(ctx, 53);
      return;
    }
    qqvpal(ctx, ctx->draw.nvltid, ctx->draw.nvlt);
    // Drawing starts in the current colour.
    qqvcol(ctx, ctx->draw.nclr);
  }
  c.nimgon = 1;
}

extern "C" void imgfin(void) {
  PlotContext* ctx = qqlevl(1, 3, "imgfin");
  if (!ctx) return;
  if (!ctx->core.nimgon) {
    qqwarn(ctx, 55);
    return;
  }
  qqimfn(ctx);
}

extern "C" void wpixel(int nx, int ny, int colour) {
  PlotContext* ctx = pixel_routine("wpixel");
  if (!ctx || nx < 0 || ny < 0 || nx >= pic_width(ctx) || ny >= pic_height(ctx)) return;
  if (((static_cast<uint32_t>(colour) >> 24) & 0xFF) == 1) {
    const uint8_t rgb[3] = {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                            static_cast<uint8_t>((colour >> 16) & 0xFF)};
    put_row(ctx, rgb, nx, ny, 1, 1);
  } else {
    const uint8_t index = static_cast<uint8_t>(colour & 0xFF);
    put_row(ctx, &index, nx, ny, 1, 0);
  }
}

extern "C" void wpixls(const unsigned char* data, int nx, int ny, int nw, int nh) {
  PlotContext* ctx = pixel_routine("wpixls");
  if (!ctx || !data || nw < 1 || nh < 1) return;
  const CoreArea& c = ctx->core;
  const int mode = c.nimgmd == 1 ? 1 : 0;
  const int64_t w = pic_width(ctx), h = pic_height(ctx);
  const bool up = c.nimgro == 1;
  const int64_t x = nx, y = ny;
  // The rows that the block covers: y .. y + nh - 1 downwards, or
  // y - nh + 1 .. y upwards.
  const int64_t top = up ? y - nh + 1 : y, bottom = up ? y : y + nh - 1;
  if (x >= w || top >= h || x + nw - 1 < 0 || bottom < 0) return;
  const int64_t stride = static_cast<int64_t>(nw) * (mode == 1 ? 3 : 1);
  for (int64_t k = 0; k < nh; ++k) put_cut(ctx, data + k * stride, x, up ? y - k : y + k, nw, mode);
}

extern "C" void wpxrow(const unsigned char* data, int nx, int ny, int n) {
  PlotContext* ctx = pixel_routine("wpxrow");
  if (!ctx || !data) return;
  put_cut(ctx, data, nx, ny, n, ctx->core.nimgmd == 1 ? 1 : 0);
}

extern "C" void rpixel(int nx, int ny, int* colour) {
  PlotContext* ctx = pixel_routine("rpixel");
  if (!ctx) return;
  if (nx < 0 || ny < 0 || nx >= pic_width(ctx) || ny >= pic_height(ctx)) {
    qqwarn(ctx, 58);
    return;
  }
  uint8_t p[3] = {0, 0, 0};
  const int mode = ctx->core.nimgmd == 1 ? 1 : 0;
  if (get_rows(ctx, p, nx, ny, 1, 1, mode) != 0) {
    qqwarn(ctx, 58);
    return;
  }
  if (colour) *colour = mode == 1 ? 0x01000000 + p[2] * 65536 + p[1] * 256 + p[0] : p[0];
}

namespace {

// Reads n pixels by rows (downwards, or upwards for rows < 0) after the
// range checks of rpixls and rpxrow: warning 58 when any end lies outside.
void read_block(PlotContext* ctx, unsigned char* data, int nx, int ny, int n, int rows) {
  const int64_t w = pic_width(ctx), h = pic_height(ctx);
  const int64_t count = rows < 0 ? -static_cast<int64_t>(rows) : rows;
  const int64_t last = rows < 0 ? static_cast<int64_t>(ny) - count + 1 : static_cast<int64_t>(ny) + count - 1;
  const int64_t right = static_cast<int64_t>(nx) + n - 1;
  if (!data || n < 1 || count < 1 || nx < 0 || right >= w || ny < 0 || ny >= h || last < 0 || last >= h) {
    qqwarn(ctx, 58);
    return;
  }
  if (get_rows(ctx, data, nx, ny, n, rows, ctx->core.nimgmd == 1 ? 1 : 0) != 0) qqwarn(ctx, 58);
}

}  // namespace

extern "C" void rpixls(char* data, int nx, int ny, int nw, int nh) {
  PlotContext* ctx = pixel_routine("rpixls");
  if (!ctx) return;
  const int rows = nh < 1 ? 0 : ctx->core.nimgro == 1 ? -nh : nh;
  read_block(ctx, reinterpret_cast<unsigned char*>(data), nx, ny, nw, rows);
}

extern "C" void rpxrow(char* data, int nx, int ny, int n) {
  PlotContext* ctx = pixel_routine("rpxrow");
  if (!ctx) return;
  read_block(ctx, reinterpret_cast<unsigned char*>(data), nx, ny, n, 1);
}
