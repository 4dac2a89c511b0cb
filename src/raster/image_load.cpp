// Image files brought into a program: ldimg hands the pixels of a BMP, GIF,
// PNG or TIFF file to the caller as numbers; incfil includes an image, a
// VAZAZO metafile or a binary CGM file into the current page. Images are
// drawn through image mode: directly by the reader at the box corner, or
// decoded first, cut to the window of filwin and rescaled to the target of
// the scaling option (qqicrp, qqifit, qqiscl). filbox, filwin and filclr
// set where and how incfil places a file.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "pixels/raster.h"
#include "raster/decoded_image.h"
#include "raster/replay.h"
#include "raster/sniffer.h"
#include "talvek.h"

namespace talvek {

namespace {

bool is_image(int type) { return type == 3 || type == 4 || type == 8 || type == 9 || type == 10; }

// Round half up, as pixel positions are taken from plot units.
int pixel(double v) { return saturate_int(std::floor(v + 0.5), -1000000000, 1000000000); }

void free_image(DecodedImage* im) {
  if (!im) return;
  qqfree(im->rgb);
  qqfree(im->alpha);
  qqfree(im->index);
  delete im;
}

// A new picture of w x h (alpha when asked) that is not hung in the context.
DecodedImage* make_image(int w, int h, bool alpha) {
  if (!qqimok(w, h)) return nullptr;
  DecodedImage* im = qqnew<DecodedImage>();
  if (!im) return nullptr;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  im->rgb = static_cast<uint8_t*>(qqcall(n, 3));
  im->alpha = alpha ? static_cast<uint8_t*>(qqcall(n, 1)) : nullptr;
  if (!im->rgb || (alpha && !im->alpha)) {
    free_image(im);
    return nullptr;
  }
  im->width = w;
  im->height = h;
  return im;
}

bool has_alpha(const DecodedImage* im) { return im->alpha && im->bgmix == 0; }

// Draws every row of a picture at device pixel (x, y).
int draw_image(PlotContext* ctx, const DecodedImage* im, int x, int y, int device) {
  const bool alpha = has_alpha(im);
  const size_t w = static_cast<size_t>(im->width);
  // The background run of alpha blending, and the colours of a row of
  // indices, made one row at a time.
  uint8_t* bg = alpha ? static_cast<uint8_t*>(qqmall(3 * w)) : nullptr;
  uint8_t* colours = im->rgb ? nullptr : static_cast<uint8_t*>(qqmall(3 * w));
  if ((alpha && !bg) || (!im->rgb && !colours)) {
    qqfree(bg);
    qqfree(colours);
    return kImgMemory;
  }
  for (int r = 0; r < im->height; ++r) {
    const int64_t row = static_cast<int64_t>(y) + r;
    if (row < 0 || row >= im->cliph) continue;
    qqidev(ctx, qqirgp(im, r, colours), alpha ? im->alpha + w * r : nullptr, bg, x, static_cast<int>(row),
           im->width, im->clipw, im->cliph, device);
  }
  qqfree(bg);
  qqfree(colours);
  return kImgOk;
}

// Whether an array of size elements takes count values: a count past the
// int range gives warning 53, a short array 123; size 0 only asks for the
// count and takes anything.
bool array_takes(PlotContext* ctx, int64_t count, int size, const unsigned short* buffer) {
  if (count > INT32_MAX) {
    qqwarn(ctx, 53);
    return false;
  }
  if (size != 0 && (size < count || !buffer)) {
    qqwmsg(ctx, 123, "Not enough space in array");
    return false;
  }
  return true;
}

}  // namespace

int qqicrp(PlotContext* ctx, int x, int y, int w, int h) {
  DecodedImage* src = ctx->ptr.pimage;
  if (!src) return kImgLayout;
  if (x < 0 || y < 0 || w < 1 || h < 1 || x >= src->width || y >= src->height ||
      static_cast<int64_t>(x) + w > src->width || static_cast<int64_t>(y) + h > src->height)
    return kImgLayout;
  if (src->index) {
    // A window of indices stays at the picture's depth.
    ctx->ptr.pimage = nullptr;
    ImageOutput clip;
    clip.clipw = src->clipw;
    clip.cliph = src->cliph;
    const int made = qqimkx(ctx, w, h, src->bits, src->palette, clip);
    if (made != kImgOk) {
      qqimfr(ctx);
      ctx->ptr.pimage = src;
      return made == kImgLimit ? kImgMemory : made;
    }
    uint8_t* run = static_cast<uint8_t*>(qqmall(static_cast<size_t>(w)));
    if (!run) {
      qqimfr(ctx);
      ctx->ptr.pimage = src;
      return kImgMemory;
    }
    for (int r = 0; r < h; ++r) {
      for (int i = 0; i < w; ++i) run[i] = static_cast<uint8_t>(qqixget(src, x + i, y + r));
      qqixput(ctx, run, 0, r, w);
    }
    qqfree(run);
    free_image(src);
    return kImgOk;
  }
  DecodedImage* dst = make_image(w, h, has_alpha(src));
  if (!dst) return kImgMemory;
  for (int r = 0; r < h; ++r) {
    const size_t from = static_cast<size_t>(y + r) * static_cast<size_t>(src->width) + static_cast<size_t>(x);
    const size_t to = static_cast<size_t>(r) * static_cast<size_t>(w);
    std::memcpy(dst->rgb + 3 * to, src->rgb + 3 * from, 3 * static_cast<size_t>(w));
    if (dst->alpha) std::memcpy(dst->alpha + to, src->alpha + from, static_cast<size_t>(w));
  }
  dst->clipw = src->clipw;
  dst->cliph = src->cliph;
  dst->bgmix = 0;
  free_image(src);
  ctx->ptr.pimage = dst;
  return kImgOk;
}

void qqiscl(const DecodedImage* src, DecodedImage* dst) {
  const int sw = src->width, sh = src->height, W = dst->width, H = dst->height;
  const bool alpha = src->alpha && dst->alpha;
  // Index and fraction of target position i of n on a source of m.
  const auto place = [](int i, int n, int m, int* f, double* e) {
    const double v = n > 1 ? static_cast<double>(m - 1) * i / (n - 1) : 0.0;
    int k = static_cast<int>(std::floor(v));
    if (k < 0) k = 0;
    double frac = v - k;
    if (m < 2) {
      k = 0;
      frac = 0.0;
    } else if (k >= m - 1) {
      k = m - 2;
      frac = 1.0;
    }
    *f = k;
    *e = frac;
  };
  for (int i = 0; i < H; ++i) {
    int f;
    double e;
    place(i, H, sh, &f, &e);
    const int f1 = std::min(f + 1, sh - 1);
    for (int j = 0; j < W; ++j) {
      int l;
      double g;
      place(j, W, sw, &l, &g);
      const int l1 = std::min(l + 1, sw - 1);
      const size_t p00 = static_cast<size_t>(f) * sw + l, p01 = static_cast<size_t>(f) * sw + l1;
      const size_t p10 = static_cast<size_t>(f1) * sw + l, p11 = static_cast<size_t>(f1) * sw + l1;
      const double w00 = (1 - e) * (1 - g), w01 = (1 - e) * g, w10 = e * (1 - g), w11 = e * g;
      const size_t t = static_cast<size_t>(i) * W + j;
      const uint8_t *c00 = qqipxp(src, l, f), *c01 = qqipxp(src, l1, f);
      const uint8_t *c10 = qqipxp(src, l, f1), *c11 = qqipxp(src, l1, f1);
      for (int k = 0; k < 3; ++k)
        dst->rgb[3 * t + k] = static_cast<uint8_t>(w00 * c00[k] + w01 * c01[k] + w10 * c10[k] + w11 * c11[k]);
      if (alpha)
        dst->alpha[t] = static_cast<uint8_t>(w00 * src->alpha[p00] + w01 * src->alpha[p01] + w10 * src->alpha[p10] +
                                             w11 * src->alpha[p11]);
    }
  }
}

int qqifit(PlotContext* ctx, int device, int w, int h, int x, int y) {
  DecodedImage* src = ctx->ptr.pimage;
  if (!src) return kImgOk;
  ctx->ptr.pimage = nullptr;
  int status = kImgOk;
  if (w >= 1 && h >= 1) {
    if (w == src->width && h == src->height) {
      status = draw_image(ctx, src, x, y, device);
    } else if (DecodedImage* dst = make_image(w, h, has_alpha(src))) {
      dst->clipw = src->clipw;
      dst->cliph = src->cliph;
      qqiscl(src, dst);
      status = draw_image(ctx, dst, x, y, device);
      free_image(dst);
    } else {
      status = kImgMemory;
    }
  }
  free_image(src);
  return status;
}

int qqiinc(PlotContext* ctx, const char* name, int type, double x, double y, double w, double h) {
  CoreArea& c = ctx->core;
  (void)type;
  // Image-mode settings of the caller, restored on every path.
  const int32_t md = c.nimgmd, bs = c.nimgbs, ss = c.nimgss;
  int32_t bx[4], sz[2];
  std::memcpy(bx, c.nimgbx, sizeof bx);
  std::memcpy(sz, c.nimgsz, sizeof sz);
  c.nimgmd = 1;
  c.nimgbs = 1;
  c.nimgbx[0] = pixel(x);
  c.nimgbx[1] = pixel(y);
  c.nimgbx[2] = pixel(w);
  c.nimgbx[3] = pixel(h);

  const bool embedded = ctx->draw.pdops && ctx->draw.pdops->image;
  int cx = 0, cy = 0;
  if (!embedded) {
    if (c.npagmd == 1) {
      cx = pixel(y * c.xscale);
      cy = pixel((c.npagx - x) * c.xscale);
    } else {
      cx = pixel(x * c.xscale);
      cy = pixel(y * c.xscale);
    }
  }
  // Readers draw onto the output through its operations table: any device
  // code but 0 (decoding into pimage) says so.
  const int device = 1;
  const bool was_on = c.nimgon != 0;
  int status = kImgOk;
  if (embedded) {
    // A page format collects the picture in image mode at the image's own
    // size, placed into the box when image mode ends. The size is the
    // decoded picture's (cut to the window), never the header's, so that
    // a header's claim is checked by the reader before image mode
    // allocates anything for it.
    status = qqrimg(ctx, name, ImageOutput{}, nullptr);
    if (status == kImgPalette || status == kImgTiffOverrun) {
      // Statuses that a reader reports after the whole picture: decoding
      // into memory drops it, drawing keeps it. Its size has passed the
      // reader's checks, so the header's size is the picture's.
      int iw = 0, ih = 0;
      qqftyp(ctx, name, &iw, &ih);
      c.nimgss = 1;
      c.nimgsz[0] = iw;
      c.nimgsz[1] = ih;
      if (!was_on) imgini();
      if (c.nimgon) {
        ImageOutput out;
        out.device = device;
        out.clipw = iw;
        out.cliph = ih;
        qqrimg(ctx, name, out, nullptr);
        if (c.nfilws && qqvcrp(ctx, c.nfilwn[0], c.nfilwn[1], c.nfilwn[2], c.nfilwn[3]) == kImgOk) {
          ctx->screen.nwinrc[2] = c.nfilwn[2];
          ctx->screen.nwinrc[3] = c.nfilwn[3];
        }
      }
    }
    if (status >= kImgOk && c.nfilws) {
      const int cut = qqicrp(ctx, c.nfilwn[0], c.nfilwn[1], c.nfilwn[2], c.nfilwn[3]);
      if (cut != kImgOk) status = cut;
    }
    if (status >= kImgOk) {
      DecodedImage* im = ctx->ptr.pimage;
      im->clipw = im->width;
      im->cliph = im->height;
      c.nimgss = 1;
      c.nimgsz[0] = im->width;
      c.nimgsz[1] = im->height;
      if (!was_on) imgini();
      if (c.nimgon) {
        const int drawn = qqifit(ctx, device, im->width, im->height, 0, 0);
        if (drawn != kImgOk) status = drawn;
      }
    }
    qqimfr(ctx);
  } else {
    if (!was_on) imgini();
    if (c.nimgon) {
      const int pw = ctx->screen.nwinrc[2], ph = ctx->screen.nwinrc[3];
      if (c.nfilsc != 0 || c.nfilws) {
        ImageOutput out;
        out.clipw = pw;
        out.cliph = ph;
        status = qqrimg(ctx, name, out, nullptr);
        if (status >= kImgOk && c.nfilws) {
          const int cut = qqicrp(ctx, c.nfilwn[0], c.nfilwn[1], c.nfilwn[2], c.nfilwn[3]);
          if (cut != kImgOk) status = cut;
        }
        if (status >= kImgOk) {
          int tw, th, tx = 0, ty = 0;
          if (c.nfilsc == 1) {
            tw = pixel(w * c.xscale);
            th = pixel(h * c.xscale);
            if (c.npagmd == 1) std::swap(tw, th);
            tx = cx;
            ty = cy;
          } else if (c.nfilsc == 2) {
            tw = pw;
            th = ph;
          } else {
            tw = c.nfilwn[2];
            th = c.nfilwn[3];
          }
          const int drawn = qqifit(ctx, device, tw, th, tx, ty);
          if (drawn != kImgOk) status = drawn;
        }
        qqimfr(ctx);
      } else {
        ImageOutput out;
        out.device = device;
        out.clipw = pw;
        out.cliph = ph;
        out.x = cx;
        out.y = cy;
        status = qqrimg(ctx, name, out, nullptr);
      }
    }
  }
  if (c.nimgon || status != kImgOk) {
    qqscpy(c.chname, "incfil", 8);
    qqimsg(ctx, status, true);
  }
  if (!was_on && c.nimgon) imgfin();
  qqscpy(c.chname, "incfil", 8);
  c.nimgmd = md;
  c.nimgbs = bs;
  c.nimgss = ss;
  std::memcpy(c.nimgbx, bx, sizeof bx);
  std::memcpy(c.nimgsz, sz, sizeof sz);
  return status;
}

}  // namespace talvek

using namespace talvek;

extern "C" int ldimg(const char* file, unsigned short* buffer, int size, int option) {
  PlotContext* ctx = qqlevl(0, 3, "ldimg");
  if (!ctx) return 0;
  if (size < 0) {
    qqwint(ctx, 2, size);
    return 0;
  }
  int w = 0, h = 0;
  const int type = file ? qqftyp(ctx, file, &w, &h) : -1;
  if (type == -1) {
    qqwarn(ctx, 36);
    return 0;
  }
  if (option < -1 || option > (type == 10 ? 5 : 3)) {
    qqwint(ctx, 2, option);
    return 0;
  }
  if (!is_image(type)) {
    qqwarn(ctx, 56);
    return 0;
  }
  if (type == 10) {
    // Five-sample images hand out their raw samples, counted by the header
    // once the reader has accepted its claim.
    const int64_t n = static_cast<int64_t>(w) * h;
    const int64_t count = option == 0 ? 5 * n : option == -1 ? (3 * n + 1) / 2 : n;
    const int checked = qqrtf5(ctx, file, nullptr, 0, option);
    if (checked < 0) {
      qqimsg(ctx, checked);
      return 0;
    }
    if (!array_takes(ctx, count, size, buffer)) return 0;
    if (size == 0) return static_cast<int>(count);
    const int got = qqrtf5(ctx, file, buffer, size, option);
    if (got < 0) {
      qqimsg(ctx, got);
      return 0;
    }
    return static_cast<int>(count);
  }
  // The count comes from the header's size, as the sniffer read it; the
  // pixel limit applies to it as to the decoded picture. The picture is
  // decoded only when the array is there to take it.
  qqimnc();
  const int64_t n = static_cast<int64_t>(w) * h;
  const int64_t count = option == 0 ? 3 * n : option == -1 ? (3 * n + 1) / 2 : n;
  if (const int limit = qqimlc(w, h); limit != kImgOk) {
    qqimsg(ctx, limit);
    return 0;
  }
  if (!array_takes(ctx, count, size, buffer)) return 0;
  if (size == 0) return static_cast<int>(count);
  ImageOutput out;
  out.clipw = w;
  out.cliph = h;
  const int status = qqrimg(ctx, file, out, nullptr);
  if (status < 0) {
    qqimsg(ctx, status);
    return 0;
  }
  const DecodedImage* im = ctx->ptr.pimage;
  if (!im || static_cast<int64_t>(im->width) * im->height != n) {
    // A picture whose size is not the header's (never for a file that the
    // sniffer and the reader read alike): nothing is handed out.
    qqimfr(ctx);
    qqimsg(ctx, kImgLayout);
    return 0;
  }
  if (option == -1) {
    // The bytes of all rows, two to an element as they lie in memory.
    buffer[count - 1] = 0;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer);
    const size_t rowbytes = 3 * static_cast<size_t>(im->width);
    for (int r = 0; r < im->height; ++r) qqixrgb(im, r, 0, im->width, bytes + rowbytes * r);
  } else {
    int64_t p = 0;
    for (int r = 0; r < im->height; ++r) {
      for (int j = 0; j < im->width; ++j, ++p) {
        const uint8_t* c = qqipxp(im, j, r);
        if (option == 0)
          for (int k = 0; k < 3; ++k) buffer[k * n + p] = c[k];
        else
          buffer[p] = c[option - 1];
      }
    }
  }
  qqimfr(ctx);
  // A picture whose data ended early is handed out, and reported.
  qqimsg(ctx, status);
  return static_cast<int>(count);
}

extern "C" void incfil(const char* file) {
  PlotContext* ctx = qqlevl(1, 3, "incfil");
  if (!ctx) return;
  int iw = 0, ih = 0;
  const int type = file ? qqftyp(ctx, file, &iw, &ih) : -1;
  if (type == -1) {
    qqwarn(ctx, 36);
    return;
  }
  if (type != 1 && type != 2 && !is_image(type)) {
    qqwarn(ctx, 56);
    return;
  }
  const DeviceOps* ops = ctx->draw.pdops;
  const bool embedded = ops && ops->image;
  if (is_image(type) && !embedded && !(ops && ops->rowput && ops->rowget)) {
    qqwarn(ctx, 40);
    return;
  }
  const CoreArea& c = ctx->core;
  double box[4] = {0.0, 0.0, c.npagx + 1.0, c.npagy + 1.0};
  if (c.nfilbs)
    for (int i = 0; i < 4; ++i) box[i] = c.nfilbx[i];
  if (type == 1) {
    const int status = qqgksr(ctx, file, box[0], box[1], box[2], box[3]);
    if (status == kReplayOpen) qqwarn(ctx, 36);
    if (status == kReplayIncomplete) qqwmsg(ctx, 122, "The VAZAZO file is not complete!");
    if (status == kReplayEmpty) qqwarn(ctx, 56);
  } else if (type == 2) {
    // An incomplete file has been reported by the replay (message 194).
    if (qqcgmp(ctx, file, box[0], box[1], box[2], box[3]) == kReplayOpen) qqwarn(ctx, 36);
  } else {
    qqiinc(ctx, file, type, box[0], box[1], box[2], box[3]);
  }
  const bool view_image = is_image(type) && c.nfilsc == 2 && !embedded;
  const int frame = ctx->axes.nframe;
  if (frame != 0 && !view_image)
    qqfram(ctx, static_cast<int>(box[0]), static_cast<int>(box[1]), static_cast<int>(box[2]),
           static_cast<int>(box[3]), frame, 0.0);
}

extern "C" void filbox(int x, int y, int width, int height) {
  PlotContext* ctx = qqpctx("filbox");
  CoreArea& c = ctx->core;
  const int yy = qqypag(ctx, y);
  if (x < 0 || yy < 0) {
    qqwint(ctx, 1, x < yy ? x : yy);
    return;
  }
  if (width < 1 || height < 1) {
    qqwint(ctx, 2, width < height ? width : height);
    return;
  }
  if (static_cast<long long>(x) + width - 1 > c.npagx || static_cast<long long>(yy) + height - 1 > c.npagy) {
    qqwarn(ctx, 2);
    return;
  }
  c.nfilbx[0] = x;
  c.nfilbx[1] = yy;
  c.nfilbx[2] = width;
  c.nfilbx[3] = height;
  c.nfilbs = 1;
}

extern "C" void filwin(int x, int y, int width, int height) {
  PlotContext* ctx = qqpctx("filwin");
  CoreArea& c = ctx->core;
  const int yy = qqypag(ctx, y);
  if (x < 0 || yy < 0) {
    qqwint(ctx, 1, x < yy ? x : yy);
    return;
  }
  if (width < 1 || height < 1) {
    qqwint(ctx, 2, width < height ? width : height);
    return;
  }
  c.nfilwn[0] = x;
  c.nfilwn[1] = yy;
  c.nfilwn[2] = width;
  c.nfilwn[3] = height;
  c.nfilws = 1;
}

extern "C" void filclr(const char* mode) {
  PlotContext* ctx = qqpctx("filclr");
  const int k = qqkeyw(ctx, "ALL +NONE", 2, mode);
  if (k) ctx->core.nfilcl = static_cast<uint8_t>(k - 1);
}
