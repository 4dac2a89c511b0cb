// The raster picture: opening, clearing, closing and cropping it, the
// current colour and the palette, the bounding box of what was drawn, and
// the pixel, row and block transfers.
#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "pixels/raster.h"

namespace talvek {

namespace {

// A colour value whose top byte is exactly 1 holds B, G, R in its lower bytes: 0x010000FF is pure
// red. With another top byte the callers take the low eight bits as a palette index. The unsigned
// cast keeps the shift free of sign bits.
bool explicit_colour(int colour) { return ((static_cast<uint32_t>(colour) >> 24) & 0xFF) == 1; }

// Clears base rather than pixels, so a layer that pixels points to keeps its contents.
void fill_background(PixelDevice* dev) { qqvfbg(dev, dev->ras.base); }

// Writes one pixel given as R, G, B (true colour) or palette index,
// honouring nothing but the picture's kind.
inline void put_rgb(PixelDevice* dev, uint8_t* row, int x, uint8_t r, uint8_t g, uint8_t b) {
  if (dev->ras.rgba) {
    uint8_t* p = row + 4 * static_cast<int64_t>(x);
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = dev->alpha;
  } else {
    row[x] = static_cast<uint8_t>(qqwnpi(dev, r, g, b));
  }
}

// i must lie in 0..255: it indexes the palette arrays without a test, so callers mask it or pass a
// byte.
inline void put_index(PixelDevice* dev, uint8_t* row, int x, int i) {
  if (dev->ras.rgba) {
    uint8_t* p = row + 4 * static_cast<int64_t>(x);
    p[0] = dev->red[i];
    p[1] = dev->green[i];
    p[2] = dev->blue[i];
    p[3] = dev->alpha;
  } else {
    row[x] = static_cast<uint8_t>(i);
  }
}

// Follows pixels, which need not be base. The product is taken in 64 bits because a picture may
// come close to the int range in bytes. y is not tested.
uint8_t* row_at(const PixelDevice* dev, int y) { return dev->ras.pixels + static_cast<int64_t>(y) * dev->ras.rowbytes; }

}  // namespace

// Reads rowbytes, height, whitebg and rgba from the device, so these must already describe the
// buffer passed in.
void qqvfbg(const PixelDevice* dev, uint8_t* pixels) {
  const RasterPart& r = dev->ras;
  const size_t bytes = static_cast<size_t>(r.rowbytes) * static_cast<size_t>(dev->height);
  if (dev->whitebg && r.rgba) {
    for (size_t i = 0; i < bytes; i += 4) {
      pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
      pixels[i + 3] = 0;
    }
  } else {
    std::memset(pixels, 0, bytes);
  }
}

// Flushing here keeps the drawing order: lines still pending reach the picture before the caller
// reads it or draws over them.
PixelDevice* qqvdev(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->ras.pixels) return nullptr;
  qqvflu(dev);
  return dev;
}

// The box is empty (x1 > x2 or y1 > y2) when the clip rectangle lies beside the picture, so
// callers must allow for that. The clip switch is not consulted.
RasterBox qqvclb(const PixelDevice* dev) {
  return {std::max(dev->clip[0], 0), std::max(dev->clip[1], 0), std::min(dev->clip[2], dev->width - 1),
          std::min(dev->clip[3], dev->height - 1)};
}

void qqvspn(PixelDevice* dev, int x1, int x2, int y) {
  uint8_t* row = row_at(dev, y);
  if (dev->ras.rgba) {
    const uint8_t px[4] = {dev->rgb[0], dev->rgb[1], dev->rgb[2], dev->alpha};
    for (uint8_t* p = row + 4 * static_cast<int64_t>(x1); x1 <= x2; ++x1, p += 4) std::memcpy(p, px, 4);
  } else if (x1 <= x2) {
    // The test above is needed because a negative length, cast to size_t, would become a huge one.
    std::memset(row + x1, dev->rindex, static_cast<size_t>(x2 - x1 + 1));
  }
}

int qqvini(PlotContext* ctx, int pagew, int pageh, int* width, int* height, int given, int bgmode,
           int truecolour) {
  PixelDevice* dev = qqwsta(ctx, 1);
  if (!dev) return 1;
  dev->onscreen = 0;
  const uint8_t rgba = truecolour == 1 ? 1 : 0;
  int w = *width, h = *height;
  if (!given) {
    w = pageh < pagew ? 853 : 603;
    h = pageh < pagew ? 603 : 853;
  }
  // A size below one pixel, or one whose bytes pass the limit, cannot be had.
  const int64_t rowbytes = static_cast<int64_t>(w) * (rgba ? 4 : 1);
  // Dividing the limit avoids overflow, and h is known to be at least 1 by then. With 120000 bytes
  // per row, h = 17895 passes (the quotient is 120004) and h = 17896 is refused (119997).
  if (w < 1 || h < 1 || rowbytes > kRasterMaxBytes / h) return 1;
  auto* base = static_cast<uint8_t*>(qqcall(static_cast<size_t>(rowbytes) * static_cast<size_t>(h), 1));
  if (!base) return 1;
  // The old picture is freed only once the new memory is there, so a refused size or a failed
  // allocation leaves it and the caller's width and height as they were.
  qqvfin(ctx);
  *width = w;
  *height = h;
  RasterPart& r = dev->ras;
  r.rgba = rgba;
  dev->whitebg = bgmode == 2 ? 1 : 0;
  dev->width = w;
  dev->height = h;
  r.rowbytes = static_cast<int32_t>(rowbytes);
  r.base = base;
  r.pixels = base;
  r.pixmode = 1;
  r.nr = 0;
  r.rcarry = 0;
  // Must follow the assignments above, since the fill takes its byte count and its background kind
  // from them.
  fill_background(dev);
  dev->clip[0] = 0;
  dev->clip[1] = 0;
  dev->clip[2] = w - 1;
  dev->clip[3] = h - 1;
  return 0;
}

void qqvclr(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->ras.base) return;
  // Without the flush, a pending polyline would be drawn later, on top of the cleared picture.
  qqvflu(dev);
  fill_background(dev);
}

// The pending polyline is drawn in the current colour, so it has to be flushed before that colour
// changes.
void qqvcol(PlotContext* ctx, int colour) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev) return;
  qqvflu(dev);
  dev->colour = colour;
  int i;
  if (explicit_colour(colour)) {
    dev->rgb[0] = static_cast<uint8_t>(colour & 0xFF);
    dev->rgb[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    dev->rgb[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
    // An RGBA picture stores the components as given, so no palette index is looked up and rindex
    // keeps its earlier value.
    if (dev->ras.rgba) return;
    i = qqwnpi(dev, dev->rgb[0], dev->rgb[1], dev->rgb[2]);
  } else {
    i = colour & 0xFF;
  }
  dev->rindex = static_cast<uint8_t>(i);
  // On a palette picture an explicit colour is replaced here by the palette entry found for it, so
  // rgb and rindex agree.
  dev->rgb[0] = dev->red[i];
  dev->rgb[1] = dev->green[i];
  dev->rgb[2] = dev->blue[i];
}

int qqvpal(PlotContext* ctx, int kind, const int32_t* table) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev) return 0;
  qqvflu(dev);
  dev->ctkind = static_cast<uint8_t>(kind);
  // Entries from n upwards keep what an earlier table put there.
  const int n = kind == 0 ? 9 : kind == 7 ? 16 : 256;
  for (int i = 0; i < n; ++i) {
    // Red sits in bits 16 to 23 here, the reverse of the explicit colour values, where it is the
    // lowest byte.
    dev->red[i] = static_cast<uint8_t>((table[i] >> 16) & 0xFF);
    dev->green[i] = static_cast<uint8_t>((table[i] >> 8) & 0xFF);
    dev->blue[i] = static_cast<uint8_t>(table[i] & 0xFF);
  }
  qqwnpx(dev);
  return n;
}

// Pending lines are dropped, not drawn. With pixels null, qqvdev returns null, so the drawing
// calls that go through it do nothing until qqvini opens another picture.
void qqvfin(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev) return;
  RasterPart& r = dev->ras;
  qqfree(r.base);
  qqfree(r.layer);
  r.base = r.layer = r.pixels = nullptr;
  // The depth buffer is sized to the picture and goes with it.
  qqfree(dev->zbuf);
  dev->zbuf = nullptr;
  dev->zbufon = 0;
  dev->blendon = 0;
  r.pixmode = 0;
  r.nr = 0;
  r.rcarry = 0;
}

int qqvcrp(PlotContext* ctx, int x, int y, int w, int h) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev) return -3;
  RasterPart& r = dev->ras;
  // Bytes per pixel: a palette row is as long as the picture is wide (853 bytes for 853 pixels),
  // an RGBA row four times that (3412).
  const int b = r.rowbytes == dev->width ? 1 : 4;
  if (x < 0 || y < 0 || x >= dev->width || y >= dev->height || w < 1 || h < 1 ||
      static_cast<int64_t>(x) + w > dev->width || static_cast<int64_t>(y) + h > dev->height)
    return -3;
  auto* copy = static_cast<uint8_t*>(qqcall(static_cast<size_t>(w) * static_cast<size_t>(h) * b, 1));
  if (!copy) return -2;
  // Rows are packed without gaps, w * b bytes each, which is the rowbytes set below.
  for (int k = 0; k < h; ++k)
    std::memcpy(copy + static_cast<size_t>(k) * w * b, row_at(dev, y + k) + static_cast<size_t>(x) * b,
                static_cast<size_t>(w) * b);
  const bool on_layer = r.pixels != r.base;
  qqfree(r.base);
  r.base = copy;
  if (!on_layer) r.pixels = copy;
  dev->width = w;
  dev->height = h;
  r.rowbytes = w * b;
  dev->clip[2] = w - 1;
  dev->clip[3] = h - 1;
  return 0;
}

void qqvbox(PlotContext* ctx, int* x1, int* y1, int* x2, int* y2) {
  *x1 = *y1 = 0;
  *x2 = *y2 = -1;
  PixelDevice* dev = qqvdev(ctx);
  if (!dev) return;
  const RasterPart& r = dev->ras;
  // Alpha is not compared, so a pixel drawn in opaque white on a white RGBA background counts as
  // background.
  const uint8_t v = dev->whitebg && r.rgba ? 255 : 0;
  // The height is no valid row, so it marks that no drawn pixel has been met yet.
  const int none = dev->height;
  *x1 = dev->width;
  *y1 = none;
  for (int y = 0; y < dev->height; ++y) {
    const uint8_t* row = row_at(dev, y);
    int first = -1, last = -1;
    for (int x = 0; x < dev->width; ++x) {
      const bool bg = r.rgba ? (row[4 * x] == v && row[4 * x + 1] == v && row[4 * x + 2] == v) : row[x] == v;
      if (bg) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    *x1 = std::min(*x1, first);
    *x2 = std::max(*x2, last);
    if (*y1 == none) *y1 = y;
    *y2 = y;
  }
}

// Only the picture's edges limit the write; the clip rectangle is not applied.
void qqvpxw(PlotContext* ctx, int x, int y, int colour) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev || x < 0 || y < 0 || x >= dev->width || y >= dev->height) return;
  uint8_t* row = row_at(dev, y);
  if (explicit_colour(colour)) {
    const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    if (dev->transp != -1 && r == dev->trgb[0] && g == dev->trgb[1] && b == dev->trgb[2]) return;
    put_rgb(dev, row, x, r, g, b);
    return;
  }
  const int i = colour & 0xFF;
  // Transparency is tested in the form the colour came in: an index against transp, an explicit
  // colour against trgb. A transp of -1 switches both tests off.
  if (dev->transp != -1 && i == dev->transp) return;
  put_index(dev, row, x, i);
}

void qqvrww(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode) {
  PixelDevice* dev = qqvdev(ctx);
  if (dev) qqvrwr(dev, data, x, y, n, mode);
}

void qqvrwr(PixelDevice* dev, const uint8_t* data, int x, int y, int n, int mode) {
  if (!dev || !dev->ras.pixels || !data || n < 1 || y < 0 || y >= dev->height) return;
  uint8_t* row = row_at(dev, y);
  const int step = mode == 1 ? 3 : 1;
  // Pixels outside the picture are passed over; those inside are written
  // as they would be by an unchecked row.
  const int k0 = x < 0 ? static_cast<int>(std::min<int64_t>(-static_cast<int64_t>(x), n)) : 0;
  // For x = -3, n = 10 and width 5, k runs from 3 to 7 and fills columns 0 to 4. A row wholly to
  // the right gives k1 <= 0 and one wholly to the left k0 = n, so nothing is written. The 64-bit
  // difference holds for extreme x.
  const int k1 = static_cast<int>(std::min<int64_t>(n, static_cast<int64_t>(dev->width) - x));
  for (int k = k0; k < k1; ++k) {
    const uint8_t* d = data + static_cast<size_t>(k) * step;
    if (mode == 1) {
      if (dev->transp != -1 && d[0] == dev->trgb[0] && d[1] == dev->trgb[1] && d[2] == dev->trgb[2]) continue;
      put_rgb(dev, row, x + k, d[0], d[1], d[2]);
    } else {
      if (dev->transp != -1 && d[0] == dev->transp) continue;
      put_index(dev, row, x + k, d[0]);
    }
  }
}

int qqvpxr(PlotContext* ctx, int x, int y, int mode) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev || x < 0 || y < 0 || x >= dev->width || y >= dev->height) return 0;
  const uint8_t* row = row_at(dev, y);
  int r, g, b, i;
  if (dev->ras.rgba) {
    const uint8_t* p = row + 4 * static_cast<int64_t>(x);
    r = p[0];
    g = p[1];
    b = p[2];
    i = mode == 1 ? 0 : qqwnpi(dev, r, g, b);
  } else {
    i = row[x];
    r = dev->red[i];
    g = dev->green[i];
    b = dev->blue[i];
  }
  // Mode 1 sets the top byte to 1, so a result of 0 can only mean that no pixel was read, and the
  // value can be handed back to qqvcol or qqvpxw. In mode 0 a 0 may also be palette index 0.
  return mode == 1 ? 0x01000000 + b * 65536 + g * 256 + r : i;
}

// dest must hold n * |rows| pixels of three bytes or one. They are packed in reading order, so an
// upward read stores row y first.
int qqvrrw(PlotContext* ctx, uint8_t* dest, int x, int y, int n, int rows, int mode) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev || !dest) return -3;
  const int64_t count = rows < 0 ? -static_cast<int64_t>(rows) : rows;
  // The last row read: y = 10 with rows = -3 gives 8, for rows 10, 9 and 8. Testing y and this row
  // is enough, as the others lie between them. 64 bits allow negating the smallest int.
  const int64_t last = rows < 0 ? static_cast<int64_t>(y) - count + 1 : static_cast<int64_t>(y) + count - 1;
  if (n < 1 || count < 1 || x < 0 || static_cast<int64_t>(x) + n > dev->width || y < 0 || y >= dev->height ||
      last < 0 || last >= dev->height)
    return -3;
  const bool rgba = dev->ras.rgba;
  for (int64_t k = 0; k < count; ++k) {
    const uint8_t* row = row_at(dev, static_cast<int>(rows >= 0 ? y + k : y - k));
    for (int i = 0; i < n; ++i) {
      const int px = x + i;
      if (mode == 1) {
        if (rgba) {
          // Three of the four bytes are copied, leaving alpha out.
          std::memcpy(dest, row + 4 * static_cast<int64_t>(px), 3);
        } else {
          const int c = row[px];
          dest[0] = dev->red[c];
          dest[1] = dev->green[c];
          dest[2] = dev->blue[c];
        }
        dest += 3;
      } else {
        const uint8_t* p = row + 4 * static_cast<int64_t>(px);
        *dest++ = rgba ? static_cast<uint8_t>(qqwnpi(dev, p[0], p[1], p[2])) : row[px];
      }
    }
  }
  return 0;
}

}  // namespace talvek
