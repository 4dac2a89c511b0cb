// Pixel access to screen windows: direct access, pixel and row writes and
// reads, the mapping between colour indices and the bytes of palette
// displays, and the dump and reload of a window as an IMAG file.
//
// The surface keeps colour indices (palette displays) or R, G, B, A; the
// display's bytes of a window (what a dump holds) are made from it:
// 24-bit displays R, G, B; 32-bit displays B, G, R, 0; 16-bit displays
// 5-6-5 words, low byte first; palette displays one byte per pixel, the
// palette entry of the index (qqwcix). Rows are padded to 4 bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/context.h"
#include "core/memory.h"
#include "core/infile.h"
#include "pixels/imag_header.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "screen/windows.h"

namespace talvek {

namespace {

bool explicit_colour(int c) { return ((static_cast<uint32_t>(c) >> 24) & 0xFF) == 1; }

// The current window's surface, null when none.
WindowSlot* surface(PixelDevice* dev) {
  WindowTable* t = dev ? dev->wintab : nullptr;
  if (!t || t->cur < 0) return nullptr;
  WindowSlot* s = &t->slot[t->cur];
  return s->open && s->surf ? s : nullptr;
}

int dump_bpp(const PixelDevice* dev) { return dev->bpp <= 8 ? 8 : dev->bpp; }
int pixel_bytes(int bpp) { return bpp / 8; }
int row_bytes(int width, int bpp) { return (width * pixel_bytes(bpp) + 3) & ~3; }

// Writes one pixel into the surface: R, G, B, or the index on palette
// surfaces (explicit colours there become the nearest index).
void put(PixelDevice* dev, WindowSlot* s, int x, int y, int r, int g, int b, int index) {
  if (x < 0 || y < 0 || x >= dev->width || y >= dev->height) return;
  uint8_t* p = s->surf + static_cast<int64_t>(y) * s->srow;
  if (s->srgba) {
    p += 4 * static_cast<int64_t>(x);
    p[0] = static_cast<uint8_t>(r);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(b);
    p[3] = dev->alpha;
  } else {
    p[x] = static_cast<uint8_t>(index >= 0 ? index : qqwnpi(dev, r, g, b));
  }
}

// One pixel as R, G, B and as a colour index, as a reader of the window
// sees it (on palette displays through the display's byte).
void get(PixelDevice* dev, const WindowSlot* s, int x, int y, uint8_t rgb[3], int* index) {
  const uint8_t* p = s->surf + static_cast<int64_t>(y) * s->srow;
  if (s->srgba) {
    p += 4 * static_cast<int64_t>(x);
    std::memcpy(rgb, p, 3);
    *index = qqwnpi(dev, p[0], p[1], p[2]);
    return;
  }
  const int c = qqwixr(dev, qqwcix(dev, p[x])) & 0xFF;
  *index = c;
  rgb[0] = dev->red[c];
  rgb[1] = dev->green[c];
  rgb[2] = dev->blue[c];
}

// ---- The display's bytes of the current window ------------------------------------

void encode(PixelDevice* dev, int bpp, const uint8_t rgb[3], int index, uint8_t* out) {
  switch (bpp) {
    case 24:
      std::memcpy(out, rgb, 3);
      break;
    case 32:
      out[0] = rgb[2];
      out[1] = rgb[1];
      out[2] = rgb[0];
      out[3] = 0;
      break;
    case 16: {
      const int w = (rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3;
      out[0] = static_cast<uint8_t>(w & 0xFF);
      out[1] = static_cast<uint8_t>(w >> 8);
      break;
    }
    default:
      out[0] = static_cast<uint8_t>(qqwcix(dev, index));
      break;
  }
}

void decode(PixelDevice* dev, WindowSlot* s, int bpp, const uint8_t* in, int x, int y) {
  switch (bpp) {
    case 24:
      put(dev, s, x, y, in[0], in[1], in[2], -1);
      break;
    case 32:
      put(dev, s, x, y, in[2], in[1], in[0], -1);
      break;
    case 16: {
      const int w = in[0] | in[1] << 8;
      const int r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
      put(dev, s, x, y, r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, -1);
      break;
    }
    default: {
      const int c = qqwixr(dev, in[0]) & 0xFF;
      if (s->srgba)
        put(dev, s, x, y, dev->red[c], dev->green[c], dev->blue[c], c);
      else
        put(dev, s, x, y, 0, 0, 0, c);
      break;
    }
  }
}

// Fills t->bits with the display's bytes of the current window.
bool make_bits(PixelDevice* dev, WindowSlot* s) {
  WindowTable* t = dev->wintab;
  const int bpp = dump_bpp(dev), rb = row_bytes(dev->width, bpp);
  const int64_t n = static_cast<int64_t>(rb) * dev->height;
  qqfree(t->bits);
  t->bits = static_cast<uint8_t*>(qqcall(static_cast<size_t>(n), 1));
  t->nbits = t->bits ? static_cast<int32_t>(n) : 0;
  if (!t->bits) return false;
  for (int y = 0; y < dev->height; ++y)
    for (int x = 0; x < dev->width; ++x) {
      uint8_t rgb[3];
      int index;
      if (s->srgba) {
        const uint8_t* p = s->surf + static_cast<int64_t>(y) * s->srow + 4 * static_cast<int64_t>(x);
        std::memcpy(rgb, p, 3);
        index = bpp == 8 ? qqwnpi(dev, rgb[0], rgb[1], rgb[2]) : 0;
      } else {
        index = s->surf[static_cast<int64_t>(y) * s->srow + x];
        rgb[0] = dev->red[index];
        rgb[1] = dev->green[index];
        rgb[2] = dev->blue[index];
      }
      encode(dev, bpp, rgb, index, t->bits + static_cast<int64_t>(y) * rb + static_cast<int64_t>(x) * pixel_bytes(bpp));
    }
  return true;
}

void store_bits(PixelDevice* dev, WindowSlot* s) {
  const WindowTable* t = dev->wintab;
  const int bpp = dump_bpp(dev), rb = row_bytes(dev->width, bpp);
  for (int y = 0; y < dev->height; ++y)
    for (int x = 0; x < dev->width; ++x)
      decode(dev, s, bpp, t->bits + static_cast<int64_t>(y) * rb + static_cast<int64_t>(x) * pixel_bytes(bpp), x, y);
}

// Row writers of a reload: the window's bytes of colour indices and of
// R, G, B triples (transparent ones left out).
struct Reload {
  PixelDevice* dev;
  int bpp;
};

void reload_index(void* user, uint8_t* row, const uint8_t* idx, int n) {
  auto* r = static_cast<Reload*>(user);
  PixelDevice* dev = r->dev;
  for (int i = 0; i < n; ++i) {
    if (idx[i] == dev->transp) continue;
    const uint8_t rgb[3] = {dev->red[idx[i]], dev->green[idx[i]], dev->blue[idx[i]]};
    encode(dev, r->bpp, rgb, idx[i], row + static_cast<int64_t>(i) * pixel_bytes(r->bpp));
  }
}

void reload_rgb(void* user, uint8_t* row, const uint8_t* rgb, int n) {
  auto* r = static_cast<Reload*>(user);
  PixelDevice* dev = r->dev;
  for (int i = 0; i < n; ++i) {
    const uint8_t* c = rgb + 3 * static_cast<int64_t>(i);
    if (dev->transp != -1 && c[0] == dev->trgb[0] && c[1] == dev->trgb[1] && c[2] == dev->trgb[2]) continue;
    const int index = r->bpp == 8 ? qqwnpi(dev, c[0], c[1], c[2]) : 0;
    encode(dev, r->bpp, c, index, row + static_cast<int64_t>(i) * pixel_bytes(r->bpp));
  }
}

int reload_cix(void* user, int c) { return qqwcix(static_cast<Reload*>(user)->dev, c); }

// A file into memory (at most 1 GiB): 0, 1 when it cannot be read, 2
// without memory.
int read_all(const char* name, std::vector<uint8_t>* out) {
  int64_t size = -1;
  std::FILE* fp = qqfopr(name, "rb", nullptr, &size);
  if (!fp) return 1;
  if (size < 0 || size > (1L << 30)) {
    std::fclose(fp);
    return size < 0 ? 1 : 2;
  }
  out->resize(static_cast<size_t>(size));
  const size_t got = size ? std::fread(out->data(), 1, out->size(), fp) : 0;
  std::fclose(fp);
  out->resize(got);
  return 0;
}

}  // namespace

int qqwcix(const PixelDevice* dev, int c) {
  const WindowTable* t = dev->wintab;
  c &= 0xFF;
  if (!t->remap) return t->colmap == 1 ? c : c + 10;
  if (t->palmode == 2) {
    if (t->colmap != 0) return c % 16;
    if (c == 0) return 0;
    if (c == 255) return 15;
    return static_cast<int>(1.5 + (c - 1) * 13.0 / 253.0);
  }
  if (t->colmap == 0) return (c + 1) / 2 + 10;
  if (t->colmap == 2) return c % 128 + 10;
  return c;
}

int qqwixr(const PixelDevice* dev, int b) {
  const WindowTable* t = dev->wintab;
  b &= 0xFF;
  if (!t->remap) return t->colmap == 1 ? b : b - 10;
  if (t->palmode == 2) {
    if (t->colmap != 0) return b;
    if (b == 0) return 0;
    if (b == 15) return 255;
    return static_cast<int>(1.5 + (b - 1) * 253.0 / 13.0);
  }
  if (t->colmap == 0) {
    const int k = b - 10;
    return k != 0 ? 2 * k - 1 : 0;
  }
  if (t->colmap == 2) return b - 10;
  return b;
}

void qqwbmp(PlotContext* ctx, int mode, int* error) {
  *error = 0;
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->wintab) return;
  qqwflg(dev);
  if (dev->opengl) return;
  WindowTable* t = dev->wintab;
  if (mode == 0) {
    t->remap = t->palsize != 256 && dev->ctkind != 0 && dev->ctkind != 7 ? 1 : 0;
    dev->direct = 1;
    return;
  }
  qqfree(t->bits);
  t->bits = nullptr;
  t->nbits = 0;
  dev->direct = 0;
  if (!t->store && t->hwnd) qqwupd(ctx);
}

void qqwwpx(PlotContext* ctx, int x, int y, int colour) {
  PixelDevice* dev = ctx->ptr.pwin;
  WindowSlot* s = surface(dev);
  if (!s) return;
  qqwflg(dev);
  if (explicit_colour(colour)) {
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    if (dev->transp != -1 && r == dev->trgb[0] && g == dev->trgb[1] && b == dev->trgb[2]) return;
    put(dev, s, x, y, r, g, b, s->srgba ? -1 : qqwnpi(dev, r, g, b));
    return;
  }
  if (colour == dev->transp) return;
  const int i = colour & 0xFF;
  put(dev, s, x, y, dev->red[i], dev->green[i], dev->blue[i], i);
}

void qqwwrw(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int rgb) {
  PixelDevice* dev = ctx->ptr.pwin;
  WindowSlot* s = surface(dev);
  if (!s || !data || n < 1) return;
  qqwflg(dev);
  if (dev->opengl) {
    qqglrw(dev, data, x, y, n, rgb);
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (rgb) {
      const uint8_t* c = data + 3 * static_cast<int64_t>(i);
      if (dev->transp != -1 && c[0] == dev->trgb[0] && c[1] == dev->trgb[1] && c[2] == dev->trgb[2]) continue;
      put(dev, s, x + i, y, c[0], c[1], c[2], -1);
    } else {
      const int c = data[i];
      if (c == dev->transp) continue;
      put(dev, s, x + i, y, dev->red[c], dev->green[c], dev->blue[c], c);
    }
  }
}

int qqwrpx(PlotContext* ctx, int x, int y, int rgb) {
  PixelDevice* dev = ctx->ptr.pwin;
  WindowSlot* s = surface(dev);
  if (!s || x < 0 || y < 0 || x >= dev->width || y >= dev->height) return 0;
  qqwflg(dev);
  uint8_t c[3];
  int index;
  get(dev, s, x, y, c, &index);
  return rgb ? 0x01000000 | c[2] << 16 | c[1] << 8 | c[0] : index;
}

int qqwrrw(PlotContext* ctx, uint8_t* dest, int x, int y, int w, int h, int rgb) {
  PixelDevice* dev = ctx->ptr.pwin;
  WindowSlot* s = surface(dev);
  if (!s || w < 1 || h == 0) return -3;
  const int rows = h < 0 ? -h : h;
  const int64_t top = h < 0 ? static_cast<int64_t>(y) - rows + 1 : y;
  if (x < 0 || top < 0 || static_cast<int64_t>(x) + w > dev->width || top + rows > dev->height) return -3;
  qqwflg(dev);
  for (int k = 0; k < rows; ++k) {
    const int yy = h < 0 ? y - k : y + k;
    for (int i = 0; i < w; ++i) {
      uint8_t c[3];
      int index;
      get(dev, s, x + i, yy, c, &index);
      if (rgb)
        std::memcpy(dest, c, 3);
      else
        *dest = static_cast<uint8_t>(index);
      dest += rgb ? 3 : 1;
    }
  }
  return 0;
}

void qqwrim(PlotContext* ctx, FILE* fp, const char* name, int mode, int* status) {
  *status = 0;
  PixelDevice* dev = ctx->ptr.pwin;
  WindowSlot* s = surface(dev);
  if (!s) {
    *status = mode == 0 ? 1 : 1;
    return;
  }
  qqwflg(dev);
  if (dev->opengl) {
    *status = mode == 0 ? (qqglsv(dev, fp) ? 2 : 0) : qqglld(dev, name);
    return;
  }
  WindowTable* t = dev->wintab;
  const int bpp = dump_bpp(dev), rb = row_bytes(dev->width, bpp);
  if (!make_bits(dev, s)) {
    *status = 2;
    return;
  }
  if (mode == 0) {
    const int format = bpp == 24 ? 5 : bpp == 32 ? 4 : bpp == 8 ? t->colmap : 0;
    const int values[9] = {dev->width, dev->height, bpp, rb, bpp, 32, 0, format, bpp == 8 ? 10 : 0};
    if (qqimgh(fp, values, 1) != 0 ||
        std::fwrite(t->bits, 1, static_cast<size_t>(t->nbits), fp) != static_cast<size_t>(t->nbits))
      *status = 1;
  } else {
    std::vector<uint8_t> file;
    *status = read_all(name, &file);
    if (*status == 0) {
      Reload r{dev, bpp};
      const DumpTarget target{dev->width, dev->height, bpp, t->colmap, rb};
      *status = qqwdld(file.data(), file.size(), target, t->bits, DumpWriters{&r, reload_index, reload_rgb, reload_cix});
      // A short file's rows are shown as far as it holds them.
      if (*status == 0 || *status == kImagShort) store_bits(dev, s);
    }
  }
  qqfree(t->bits);
  t->bits = nullptr;
  t->nbits = 0;
}

}  // namespace talvek
