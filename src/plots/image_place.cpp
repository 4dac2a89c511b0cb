// Images placed into a plot by other means than incfil: mapimg lays a
// geo-referenced image onto the current map (every pixel a filled cell
// through the map projection), grfimg paints an image onto the plane of
// grfini pixel by pixel, and wtiff shows a TIFF file of this library's own
// writer on the current picture.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "graph3d/graph3d.h"
#include "raster/decoded_image.h"
#include "raster/image_bytes.h"
#include "raster/sniffer.h"
#include "talvek.h"

namespace talvek {

namespace {

// These are the codes of qqftyp that load_image lets through to the decoder; a file of another
// recognised type ends in warning 56.
bool is_image(int type) { return type == 3 || type == 4 || type == 8 || type == 9 || type == 10; }

// Decodes an image file into pimage with the checks and messages that
// mapimg and grfimg share; false (pimage empty) after a warning.
bool load_image(PlotContext* ctx, const char* file) {
  int w = 0, h = 0;
  const int type = file ? qqftyp(ctx, file, &w, &h) : -1;
  if (type == -1) {
    qqwarn(ctx, 36);
    return false;
  }
  if (!is_image(type)) {
    qqwarn(ctx, 56);
    return false;
  }
  ImageOutput out;
  out.clipw = ctx->screen.nwinrc[2];
  out.cliph = ctx->screen.nwinrc[3];
  const int status = qqrimg(ctx, file, out, nullptr);
  // A failure ends the routine; a picture whose data ended early is placed
  // as far as it goes, after its warning.
  qqimsg(ctx, status);
  if (status < 0) return false;
  // A null pimage counts as a failure even when the status was not negative, so mapimg and grfimg
  // can use the picture without a test of their own.
  return ctx->ptr.pimage != nullptr;
}

// j is the column and i the row. The bytes are scaled to 0..1, so 51 becomes 0.2; mapimg skips a
// pixel whose result is negative.
int pixel_colour(const DecodedImage* im, int j, int i) {
  const uint8_t* c = qqipxp(im, j, i);
  return qqirgb(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
}

// Rounds with floor, since a plain cast goes towards zero: -0.6 gives -1 here and stays outside
// the window, where a cast after adding 0.5 would give pixel 0. The limits keep the value within
// int.
int round_pixel(double v) { return saturate_int(std::floor(v + 0.5), -1000000000, 1000000000); }

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void mapimg(const char* file, double p1, double p2, double p3, double p4, double p5, double p6) {
  PlotContext* ctx = qqlevl(2, 3, "mapimg");
  if (!ctx) return;
  for (double p : {p1, p2, p3, p4, p5, p6}) {
    if (!std::isfinite(p)) {
      qqwarn(ctx, 2);
      return;
    }
  }
  if (!load_image(ctx, file)) return;
  const DecodedImage* im = ctx->ptr.pimage;
  const int proj = ctx->axes.nproj;
  const bool pseudo = qqppsd(proj);
  if (!pseudo) qqclpa(ctx, 0);
  const int saved = ctx->draw.nclr;
  const double eps = ctx->core.xeps;
  // p2 and p3 are the cross terms of the affine transform. Without them x depends on the column
  // alone and y on the row alone.
  const bool rotated = std::fabs(p2) > eps || std::fabs(p3) > eps;
  const AxisArea& a = ctx->axes;
  for (int i = 0; i < im->height; ++i) {
    for (int j = 0; j < im->width; ++j) {
      const int colour = pixel_colour(im, j, i);
      if (colour < 0) continue;
      // Pixel centres lie on whole indices, so a cell reaches half a pixel to each side and
      // neighbours share an edge. With p1 = 0.5 and p5 = 10, and no cross terms, column 0 covers
      // 9.75 to 10.25 and column 1 starts at 10.25.
      const double ja = j - 0.5, ia = i - 0.5, jb = j + 0.5, ib = i + 0.5;
      if (rotated || proj >= 10) {
        const double ax = p1 * ja + p3 * ia + p5, ay = p2 * ja + p4 * ia + p6;
        const double bx = p1 * jb + p3 * ib + p5, by = p2 * jb + p4 * ib + p6;
        if (qqpazi(proj) && a.nmapfr == 1) {
          const double lon[2] = {ax, bx}, lat[2] = {ay, by};
          if (qqmvis(ctx, lon, lat, 2) == 1) continue;
        }
        // The qqclpa pair around the loops is left out for these projections; cells are tested
        // here against the axis ranges instead, by all four corners.
        if (pseudo) {
          const double lon[4] = {ax, ax, bx, bx}, lat[4] = {ay, by, by, ay};
          if (qqmwin(lon, lat, 4, a.xaxscx[0], a.xaxscx[1], a.xaxscy[0], a.xaxscy[1]) == 1) continue;
        }
        double x1, y1, x2, y2;
        qqpos2(ctx, ax, ay, &x1, &y1);
        qqpos2(ctx, bx, by, &x2, &y2);
        // One corner without a finite plot position drops the whole cell.
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) continue;
        // Both triangles share the diagonal from (x1, y1) to (x2, y2) and together fill the
        // rectangle between these corners.
        const double tx1[3] = {x1, x2, x2}, ty1[3] = {y1, y2, y1};
        const double tx2[3] = {x1, x2, x1}, ty2[3] = {y1, y2, y2};
        qqtri(ctx, tx1, ty1, colour);
        qqtri(ctx, tx2, ty2, colour);
      } else {
        double x1, y1, x2, y2;
        qqpos2(ctx, p1 * ja + p5, p4 * ia + p6, &x1, &y1);
        qqpos2(ctx, p1 * jb + p5, p4 * ib + p6, &x2, &y2);
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) continue;
        // A negative p1 or p4, or a reversed axis, swaps the corners, so they are put in order
        // first.
        qqfrec(ctx, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), colour);
      }
    }
  }
  if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
  if (!pseudo) qqclpa(ctx, 1);
  qqimfr(ctx);
}

extern "C" void grfimg(const char* file) {
  PlotContext* ctx = qqlevl(1, 3, "grfimg");
  if (!ctx) return;
  if (ctx->g3d.ngrfin != 1) {
    qqwarn(ctx, 34);
    return;
  }
  const DeviceOps* ops = ctx->draw.pdops;
  if (!qqdflg(ctx, kDcPixels) || !ops || !ops->rowput) {
    qqwarn(ctx, 40);
    return;
  }
  if (!load_image(ctx, file)) return;
  const DecodedImage* im = ctx->ptr.pimage;
  CoreArea& c = ctx->core;
  // Image mode is opened and closed here only when the caller has not already opened it; a
  // caller's own imgini stays in force.
  const bool was_on = c.nimgon != 0;
  if (!was_on) imgini();
  qqscpy(c.chname, "grfimg", 8);
  const double* pl = ctx->g3d.xgrfpl;
  const int pw = ctx->screen.nwinrc[2], ph = ctx->screen.nwinrc[3];
  // An image of one column or row lies along the plane's first edge.
  const double du = im->width > 1 ? 1.0 / (im->width - 1) : 0.0;
  const double dv = im->height > 1 ? 1.0 / (im->height - 1) : 0.0;
  for (int i = 0; i < im->height; ++i) {
    const double v = i * dv;
    for (int j = 0; j < im->width; ++j) {
      const double u = j * du;
      // xgrfpl holds a corner of the plane, then the edge vector along the columns, then the one
      // along the rows.
      const double px = pl[0] + u * pl[3] + v * pl[6];
      const double py = pl[1] + u * pl[4] + v * pl[7];
      const double pz = pl[2] + u * pl[5] + v * pl[8];
      double h[4], X, Y;
      qqmatv(ctx, px, py, pz, h);
      if (!qqprj3(ctx, h, &X, &Y)) continue;
      X += c.nxorg;
      Y += c.nyorg;
      // In page mode 1 the picture is turned by a quarter: plot Y becomes the device column, and X
      // counted back from npagx the device row.
      const int dx = c.npagmd == 1 ? round_pixel(Y * c.xscale) : round_pixel(X * c.xscale);
      const int dy = c.npagmd == 1 ? round_pixel((c.npagx - X) * c.xscale) : round_pixel(Y * c.xscale);
      // rowput gets only positions inside the window; the rest of a partly visible image is
      // dropped pixel by pixel.
      if (dx < 0 || dy < 0 || dx >= pw || dy >= ph) continue;
      ops->rowput(ctx, qqipxp(im, j, i), dx, dy, 1, 1);
    }
  }
  if (!was_on) imgfin();
  qqscpy(c.chname, "grfimg", 8);
  qqimfr(ctx);
}

namespace {

// The directory of a TIFF file of this library's writer.
struct OwnTiff {
  uint32_t width = 0, height = 0;
  uint32_t photometric = 0;
  // strips is the raw value of its entry: the position of the offset table, or the offset itself
  // when there is one row (see row_offset).
  uint32_t strips = 0, strip_count = 0, strip_type = 0;
  uint32_t colour_map = 0;
  bool has_map = false;
};

// Reads the directory; false when the file is not of the writer's layout.
bool read_directory(const uint8_t* data, size_t size, OwnTiff* t) {
  if (size < 10 || data[0] != 'I' || data[1] != 'I' || qqle16(data + 2) != 42) return false;
  const uint32_t first = qqle32(data + 4);
  if (first != 8) return false;
  const int n = qqle16(data + 8);
  if (n != 10 && n != 11 && n != 13 && n != 14) return false;
  const size_t end = 10 + 12 * static_cast<size_t>(n);
  // The directory is two bytes of count, 12 per entry and four for the next directory. With 10
  // entries it ends at byte 130, so the file needs at least 134 bytes.
  if (end + 4 > size) return false;
  for (int k = 0; k < n; ++k) {
    const uint8_t* e = data + 10 + 12 * k;
    const int tag = qqle16(e), type = qqle16(e + 2);
    const uint32_t count = qqle32(e + 4);
    // A single 16-bit value fills only the first two bytes of the four-byte field, so the other
    // two must not be read into it.
    const uint32_t value = type == 3 && count == 1 ? qqle16(e + 8) : qqle32(e + 8);
    switch (tag) {
      case 256: t->width = value; break;
      case 257: t->height = value; break;
      case 262: t->photometric = value; break;
      case 273:
        t->strips = value;
        t->strip_count = count;
        t->strip_type = static_cast<uint32_t>(type);
        break;
      case 320:
        t->colour_map = value;
        t->has_map = count == 768;
        break;
      default: break;
    }
  }
  if (qqle32(data + end) != 0) return false;  // single images only
  const bool rgb = t->photometric == 2;
  if (rgb && (n == 11 || n == 14)) return false;
  if (!rgb && (t->photometric != 3 || !t->has_map)) return false;
  // One strip per row is required because row_offset finds a row by its strip number.
  if (t->width < 1 || t->height < 1 || t->strip_count != t->height || (t->strip_type != 4 && t->strip_type != 3))
    return false;
  return qqimok(t->width, t->height);
}

// Offset of row r: the strip offset of a one-row file is the entry's value.
bool row_offset(const uint8_t* data, size_t size, const OwnTiff& t, uint32_t r, uint64_t* offset) {
  if (t.height == 1) {
    *offset = t.strips;
    return true;
  }
  const uint64_t width = t.strip_type == 4 ? 4 : 2;
  // The sum is formed in 64 bits, so a large table position cannot wrap round and pass the size
  // check.
  const uint64_t at = static_cast<uint64_t>(t.strips) + width * r;
  if (at + width > size) return false;
  *offset = width == 4 ? qqle32(data + at) : qqle16(data + at);
  return true;
}

}  // namespace

extern "C" void wtiff(const char* file) {
  PlotContext* ctx = qqlevl(1, 3, "wtiff");
  if (!ctx) return;
  const DeviceOps* ops = ctx->draw.pdops;
  if (!ops || !(ops->image || (ops->rowput && ops->rowget))) {
    qqwarn(ctx, 40);
    return;
  }
  uint8_t* data = nullptr;
  size_t size = 0;
  const int read = file ? qqrfil(file, &data, &size) : kImgOpen;
  if (read != 0) {
    qqwarn(ctx, read == kImgMemory ? 53 : 36);
    return;
  }
  OwnTiff t;
  if (!read_directory(data, size, &t)) {
    qqfree(data);
    qqwarn(ctx, 56);
    return;
  }
  const bool rgb = t.photometric == 2;
  const uint64_t rowlen = static_cast<uint64_t>(t.width) * (rgb ? 3 : 1);
  if (!rgb) {
    // The map is 3 * 256 values of two bytes, 1536 in all, and must lie wholly in the file before
    // the loop reads it.
    if (static_cast<uint64_t>(t.colour_map) + 1536 > size) {
      qqfree(data);
      qqwarn(ctx, 56);
      return;
    }
    double r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) {
      // All reds come first, then the greens from byte 512 and the blues from byte 1024.
      r[i] = qqle16(data + t.colour_map + 2 * i) / 65535.0;
      g[i] = qqle16(data + t.colour_map + 512 + 2 * i) / 65535.0;
      b[i] = qqle16(data + t.colour_map + 1024 + 2 * i) / 65535.0;
    }
    myvlt(r, g, b, 256);
    qqscpy(ctx->core.chname, "wtiff", 8);
  }
  CoreArea& c = ctx->core;
  const int32_t mode = c.nimgmd;
  c.nimgmd = rgb ? 1 : 0;
  const bool was_on = c.nimgon != 0;
  if (!was_on) imgini();
  // The rows and pixels of the window of tifwin, cut to the image.
  int64_t first = 0, last = t.height, x0 = 0, n = t.width;
  if (c.ntifws) {
    first = std::max<int64_t>(c.ntifwn[1], 0);
    // With a start row of 10, a window height of 50 and an image of 40 rows, rows 10 to 39 are
    // shown.
    last = std::min<int64_t>(static_cast<int64_t>(c.ntifwn[1]) + c.ntifwn[3], t.height);
    x0 = std::max<int64_t>(c.ntifwn[0], 0);
    n = std::min<int64_t>(c.ntifwn[2], static_cast<int64_t>(t.width) - x0);
  }
  bool short_file = false;
  // Image mode is tested again in case imgini did not switch it on; n is not positive when the
  // window starts right of the image.
  if (c.nimgon && n > 0) {
    for (int64_t row = first; row < last; ++row) {
      uint64_t offset = 0;
      // The full row must be in the file even if the window shows a part of it, which keeps the
      // read of wpxrow inside data. Rows already written stay.
      if (!row_offset(data, size, t, static_cast<uint32_t>(row), &offset) || offset + rowlen > size) {
        short_file = true;
        break;
      }
      // The first visible row lands on ntifor[1], whatever row of the image it is.
      const int64_t y = static_cast<int64_t>(c.ntifor[1]) + row - first;
      if (y > INT32_MAX) break;
      wpxrow(data + offset + static_cast<uint64_t>(x0) * (rgb ? 3 : 1), c.ntifor[0], static_cast<int>(y),
             static_cast<int>(n));
    }
  }
  if (!was_on) imgfin();
  qqscpy(c.chname, "wtiff", 8);
  c.nimgmd = mode;
  qqfree(data);
  // The warning waits until the name, the image mode and the memory have been dealt with, so it is
  // reported under wtiff.
  if (short_file) qqwarn(ctx, 56);
}
