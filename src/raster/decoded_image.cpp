// The decoded picture of the image readers, its row routines, the drawing
// of decoded rows onto the output, and the file and sniffing entry points.
#include "raster/decoded_image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "core/infile.h"
#include "draw/device_ops.h"
#include "pixels/raster.h"
#include "raster/sniffer.h"

namespace talvek {

namespace {

thread_local int64_t pixel_limit = 0;

// Notes of the last read for qqimsg: a picture past the pixel limit or
// above half of it (its size and the limit then), and the unsupported
// feature that the TIFF reader named.
struct ReadNotes {
  int64_t width = 0, height = 0, limit = 0;
  bool refused = false;
  char feature[96] = "";
};
thread_local ReadNotes notes;

// Picture rows of the decoded image, null when the position is outside.
uint8_t* rgb_at(DecodedImage* im, int column, int row) {
  return im->rgb + (static_cast<int64_t>(row) * im->width + column) * 3;
}

// Runs a reader on the bytes of a file.
int read_file_with(PlotContext* ctx, const char* name, ImageReader reader, int device, int clipw, int cliph,
                   int x, int y) {
  uint8_t* data = nullptr;
  size_t size = 0;
  qqimnc();
  int status = qqrfil(name, &data, &size);
  if (status == 0) {
    ImageOutput out;
    out.device = device;
    out.clipw = clipw;
    out.cliph = cliph;
    out.x = x;
    out.y = y;
    status = reader(ctx, data, size, out);
  }
  qqfree(data);
  return status;
}

ImageReader reader_of(int type) {
  switch (type) {
    case 3: return qqrbmm;
    case 4: return qqrgim;
    case 8: return qqrpnm;
    case 9:
    case 10: return qqrtim;
    default: return nullptr;
  }
}

}  // namespace

namespace {

// The limit in force: the thread's own, else the environment's, else the
// default. A value that is no positive whole number is passed over.
int64_t current_limit() {
  if (pixel_limit > 0) return pixel_limit;
  if (const char* text = std::getenv(kImageMaxPixelsVariable)) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end != text && *end == '\0' && errno == 0 && v > 0) return v;
  }
  return kImageMaxPixels;
}

}  // namespace

int64_t qqimlm(int64_t pixels) {
  const int64_t old = current_limit();
  pixel_limit = pixels > 0 ? pixels : 0;
  return old;
}

bool qqimok(int64_t width, int64_t height) {
  const int64_t limit = current_limit();
  return width > 0 && height > 0 && width <= limit && height <= limit && width <= limit / height;
}

int qqimlc(int64_t width, int64_t height) {
  if (width < 1 || height < 1) return kImgLimit;
  const int64_t limit = current_limit();
  const bool over = !qqimok(width, height);
  // Pixels above half the limit: the product fits, the sides being within it.
  const bool large = over || width > (limit / 2) / height;
  if (large) {
    notes.width = width;
    notes.height = height;
    notes.limit = limit;
    notes.refused = over;
  }
  return over ? kImgLimit : kImgOk;
}

void qqimnc() { notes = ReadNotes{}; }

void qqimnf(const char* feature) {
  std::snprintf(notes.feature, sizeof notes.feature, "%s", feature ? feature : "");
}

int qqimck(int64_t width, int64_t height, int bits, uint64_t held, uint64_t ratio) {
  if (width < 1 || height < 1 || bits < 1) return kImgMemory;
  // Decoded bytes of the claim, and the most that the data can give.
  using Wide = unsigned __int128;
  const Wide claimed = (static_cast<Wide>(width) * static_cast<Wide>(height) * static_cast<Wide>(bits)) / 8;
  const Wide most = static_cast<Wide>(held) * static_cast<Wide>(ratio) + kClaimSlack;
  if (claimed > most) return kImgClaim;
  return qqimlc(width, height);
}

int qqrfil(const char* name, uint8_t** data, size_t* size) {
  *data = nullptr;
  *size = 0;
  if (!name) return kImgOpen;
  int64_t length = -1;
  std::FILE* f = qqfopr(name, "rb", nullptr, &length);
  if (!f) return kImgOpen;
  int status = kImgOk;
  if (length < 0) {
    status = kImgOpen;
  } else if (static_cast<uint64_t>(length) > SIZE_MAX / 2) {
    status = kImgMemory;
  } else {
    // One byte more than the file, so that an empty file has a buffer too.
    uint8_t* buffer = static_cast<uint8_t*>(qqmall(static_cast<size_t>(length) + 1));
    if (!buffer) {
      status = kImgMemory;
    } else if (std::fread(buffer, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
      qqfree(buffer);
      status = kImgOpen;
    } else {
      *data = buffer;
      *size = static_cast<size_t>(length);
    }
  }
  std::fclose(f);
  return status;
}

namespace {

// Gives a made picture its size and clip window and makes it the context's
// decoded picture.
int hang_image(PlotContext* ctx, DecodedImage* im, int width, int height, const ImageOutput& out) {
  im->width = width;
  im->height = height;
  im->clipw = out.clipw;
  im->cliph = out.cliph;
  ctx->ptr.pimage = im;
  return kImgOk;
}

}  // namespace

int qqimak(PlotContext* ctx, int width, int height, bool alpha, const ImageOutput& out) {
  qqimfr(ctx);
  if (const int limit = qqimlc(width, height); limit != kImgOk) return limit;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  DecodedImage* im = qqnew<DecodedImage>();
  if (!im) return kImgMemory;
  im->rgb = static_cast<uint8_t*>(qqcall(pixels, 3));
  im->alpha = alpha ? static_cast<uint8_t*>(qqcall(pixels, 1)) : nullptr;
  if (!im->rgb || (alpha && !im->alpha)) {
    qqfree(im->rgb);
    qqfree(im->alpha);
    delete im;
    return kImgMemory;
  }
  return hang_image(ctx, im, width, height, out);
}

int qqimkx(PlotContext* ctx, int width, int height, int bits, const uint8_t* palette, const ImageOutput& out) {
  qqimfr(ctx);
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return kImgLayout;
  if (const int limit = qqimlc(width, height); limit != kImgOk) return limit;
  const int64_t stride = (static_cast<int64_t>(width) * bits + 7) / 8;
  DecodedImage* im = qqnew<DecodedImage>();
  if (!im) return kImgMemory;
  im->index = static_cast<uint8_t*>(qqcall(static_cast<size_t>(stride), static_cast<size_t>(height)));
  if (!im->index) {
    delete im;
    return kImgMemory;
  }
  if (palette) std::memcpy(im->palette, palette, sizeof im->palette);
  im->bits = bits;
  im->stride = static_cast<int32_t>(stride);
  return hang_image(ctx, im, width, height, out);
}

namespace {

// The part of a run of count pixels from column that lies on a row of the
// picture: its first column (moved to 0), the pixels of the run skipped
// before it, and its length (0: none).
int run_on_row(const DecodedImage* im, int& column, int count, int& skip) {
  skip = 0;
  if (column >= im->width || count < 1) return 0;
  // A run starting left of the picture loses its first pixels.
  if (column < 0) {
    if (static_cast<int64_t>(count) + column <= 0) return 0;
    skip = -column;
    column = 0;
  }
  return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(count) - skip, im->width - column));
}

}  // namespace

void qqixput(PlotContext* ctx, const uint8_t* indices, int column, int row, int count) {
  DecodedImage* im = ctx->ptr.pimage;
  if (!im || !im->index || row < 0 || row >= im->height) return;
  int skip = 0;
  const int n = run_on_row(im, column, count, skip);
  if (n <= 0) return;
  uint8_t* line = im->index + static_cast<int64_t>(row) * im->stride;
  const int bits = im->bits, mask = (1 << bits) - 1;
  if (bits == 8) {
    std::memcpy(line + column, indices + skip, static_cast<size_t>(n));
    return;
  }
  for (int i = 0; i < n; ++i) {
    const int64_t bit = static_cast<int64_t>(column + i) * bits;
    const int shift = 8 - bits - static_cast<int>(bit & 7);
    uint8_t& b = line[bit >> 3];
    b = static_cast<uint8_t>((b & ~(mask << shift)) | ((indices[skip + i] & mask) << shift));
  }
}

void qqixrow(PlotContext* ctx, const uint8_t* packed, int row) {
  DecodedImage* im = ctx->ptr.pimage;
  if (!im || !im->index || row < 0 || row >= im->height) return;
  std::memcpy(im->index + static_cast<int64_t>(row) * im->stride, packed, static_cast<size_t>(im->stride));
}

void qqixrgb(const DecodedImage* im, int row, int column, int count, uint8_t* dst) {
  if (im->rgb) {
    std::memcpy(dst, qqipxp(im, column, row), 3 * static_cast<size_t>(count));
    return;
  }
  if (im->bits == 8) {
    const uint8_t* line = im->index + static_cast<int64_t>(row) * im->stride + column;
    for (int i = 0; i < count; ++i) std::memcpy(dst + 3 * i, im->palette + 3 * line[i], 3);
    return;
  }
  for (int i = 0; i < count; ++i) std::memcpy(dst + 3 * i, qqipxp(im, column + i, row), 3);
}

const uint8_t* qqirgp(const DecodedImage* im, int row, uint8_t* scratch) {
  if (im->rgb) return im->rgb + static_cast<int64_t>(row) * im->width * 3;
  qqixrgb(im, row, 0, im->width, scratch);
  return scratch;
}

void qqimfr(PlotContext* ctx) {
  DecodedImage* im = ctx->ptr.pimage;
  if (!im) return;
  qqfree(im->rgb);
  qqfree(im->alpha);
  qqfree(im->index);
  delete im;
  ctx->ptr.pimage = nullptr;
}

void qqiput(PlotContext* ctx, const uint8_t* rgb, const uint8_t* alpha, int column, int row, int count) {
  DecodedImage* im = ctx->ptr.pimage;
  if (!im || !im->rgb || row < 0 || row >= im->height) return;
  int skip = 0;
  const int n = run_on_row(im, column, count, skip);
  if (n <= 0) return;
  std::memcpy(rgb_at(im, column, row), rgb + 3 * static_cast<size_t>(skip), 3 * static_cast<size_t>(n));
  if (alpha && im->alpha)
    std::memcpy(im->alpha + static_cast<int64_t>(row) * im->width + column, alpha + skip, static_cast<size_t>(n));
}

void qqirow(PlotContext* ctx, uint8_t* buffer, int column, int row, int count) {
  if (count == -1) {
    qqimfr(ctx);
    return;
  }
  DecodedImage* im = ctx->ptr.pimage;
  if (!im || count < 1 || !buffer || row < 0 || row >= im->height || column < 0 || column >= im->width) return;
  const int n = std::min(count, im->width - column);
  qqixrgb(im, row, column, n, buffer);
}

namespace {

// While image mode runs on a page format that embeds pictures, rows go to
// the picture that image mode keeps; otherwise to the output's surface.
bool embedded_picture(const PlotContext* ctx) {
  return ctx->core.nimgon && ctx->draw.pdops && ctx->draw.pdops->image;
}

void put_rgb(PlotContext* ctx, const uint8_t* data, int x, int y, int n) {
  if (embedded_picture(ctx))
    qqvrww(ctx, data, x, y, n, 1);
  else
    qqpxwr(ctx, data, x, y, n, 1);
}

int get_rgb(PlotContext* ctx, uint8_t* dest, int x, int y, int n) {
  return embedded_picture(ctx) ? qqvrrw(ctx, dest, x, y, n, 1, 1) : qqpxrd(ctx, dest, x, y, n, 1, 1);
}

}  // namespace

void qqidev(PlotContext* ctx, const uint8_t* rgb, const uint8_t* alpha, uint8_t* bg, int x, int y, int count,
            int clipw, int cliph, int device) {
  (void)device;  // the output's operations table serves screens and pictures alike
  if (count < 1 || y < 0 || y >= cliph || x >= clipw) return;
  int64_t start = 0;
  if (x < 0) {
    start = -static_cast<int64_t>(x);
    if (start >= count) return;
  }
  const int64_t first = x + start;  // device column of the first pixel drawn
  const int n = static_cast<int>(std::min<int64_t>(count - start, clipw - first));
  if (n < 1) return;
  const uint8_t* src = rgb + 3 * start;
  if (alpha && bg) {
    // The output's pixels under the run; an output without a block read
    // blends onto white, the colour of an empty page.
    if (get_rgb(ctx, bg, static_cast<int>(first), y, n) != 0) std::memset(bg, 255, 3 * static_cast<size_t>(n));
    const uint8_t* a = alpha + start;
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 3; ++k) bg[3 * i + k] = qqimix(bg[3 * i + k], src[3 * i + k], a[i]);
    src = bg;
  }
  put_rgb(ctx, src, static_cast<int>(first), y, n);
}

void qqiout(PlotContext* ctx, const ImageOutput& out, const uint8_t* rgb, const uint8_t* alpha, uint8_t* bg,
            int column, int row, int count) {
  if (out.memory()) {
    qqiput(ctx, rgb, alpha, column, row, count);
    return;
  }
  const int64_t x = static_cast<int64_t>(out.x) + column, y = static_cast<int64_t>(out.y) + row;
  // Positions beyond the int range lie outside every output.
  if (y < 0 || y >= out.cliph || x >= out.clipw || x < INT32_MIN) return;
  qqidev(ctx, rgb, alpha, bg, static_cast<int>(x), static_cast<int>(y), count, out.clipw, out.cliph, out.device);
}

void qqimsg(PlotContext* ctx, int status, bool window) {
  char text[kLineMax + 1];
  if (notes.limit > 0 && (status == kImgLimit || !notes.refused)) {
    const long long w = notes.width, h = notes.height, limit = notes.limit;
    if (notes.refused)
      std::snprintf(text, sizeof text, "%lld x %lld pixels exceed the limit of %lld: raise it with %s", w,
                    h, limit, kImageMaxPixelsVariable);
    else
      std::snprintf(text, sizeof text, "%lld x %lld pixels are over half the limit of %lld (%s)", w, h,
                    limit, kImageMaxPixelsVariable);
    qqwmsg(ctx, 123, text);
    // Said once for the read.
    notes.limit = 0;
    if (status == kImgLimit) return;
  }
  if (status == kImgPartial) qqwmsg(ctx, 123, kImgPartialText);
  if (status >= 0) return;
  if (status == kImgOpen) {
    qqwarn(ctx, 36);
  } else if (status == kImgMemory || status == kImgLimit) {
    qqwarn(ctx, 53);
  } else if (status == kImgLayout && window) {
    qqwmsg(ctx, 123, "clipping window is outside of image");
  } else if (status == kImgTiffFeature) {
    if (notes.feature[0]) {
      std::snprintf(text, sizeof text, "Not supported TIFF feature: %s", notes.feature);
      qqwmsg(ctx, 123, text);
    } else {
      qqwmsg(ctx, 123, "Not supported TIFF feature");
    }
  } else {
    qqwmsg(ctx, 123, "Syntax error in image file");
  }
}

int qqrbmp(PlotContext* ctx, const char* name, int device, int clipw, int cliph, int x, int y) {
  return read_file_with(ctx, name, qqrbmm, device, clipw, cliph, x, y);
}
int qqrgif(PlotContext* ctx, const char* name, int device, int clipw, int cliph, int x, int y) {
  return read_file_with(ctx, name, qqrgim, device, clipw, cliph, x, y);
}
int qqrpng(PlotContext* ctx, const char* name, int device, int clipw, int cliph, int x, int y) {
  return read_file_with(ctx, name, qqrpnm, device, clipw, cliph, x, y);
}
int qqrtif(PlotContext* ctx, const char* name, int device, int clipw, int cliph, int x, int y) {
  return read_file_with(ctx, name, qqrtim, device, clipw, cliph, x, y);
}

int qqrimm(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out, int* type) {
  qqimnc();
  int w = 0, h = 0;
  const int t = qqftym(ctx, data, size, &w, &h);
  if (type) *type = t;
  const ImageReader reader = reader_of(t);
  if (reader) return reader(ctx, data, size, out);
  if (out.memory()) qqimfr(ctx);
  return kImgLayout;
}

int qqrimg(PlotContext* ctx, const char* name, const ImageOutput& out, int* type) {
  if (type) *type = -1;
  uint8_t* data = nullptr;
  size_t size = 0;
  int status = qqrfil(name, &data, &size);
  if (status == 0) status = qqrimm(ctx, data, size, out, type);
  qqfree(data);
  return status;
}

}  // namespace talvek
