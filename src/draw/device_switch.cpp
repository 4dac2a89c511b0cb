// The device switch: coordinates of the open output, the current colour,
// and the 80-byte record buffer that the text formats and CGM share.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "pixels/pixel_device.h"
#include "screen/windows.h"
#include "talvek.h"

namespace talvek {

namespace {

// Half up to an integer-valued double; non-finite and huge values are
// clamped to the int range so that no writer converts an unrepresentable value.
double rnd(double v) {
  // NaN passes through both trunc and clamp, since comparisons with it are false, so it needs an
  // exit of its own.
  if (std::isnan(v)) return 0.0;
  const double r = std::trunc(v + 0.5);
  return std::clamp(r, -2147483647.0, 2147483647.0);
}

bool cgm_records(const PlotContext* ctx) {
  const DeviceOps* ops = ctx->draw.pdops;
  return ops && ops->records && ops->binary;
}

}  // namespace

void qqdcnv(PlotContext* ctx, double x, double y, double* u, double* v) {
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  const bool portrait = c.npagmd == 1;
  const DeviceOps* ops = ctx->draw.pdops;
  const DevConv conv = ops ? ops->conv : DevConv::kPlain;
  switch (conv) {
    case DevConv::kPlain:
    case DevConv::kRounded:
      // Turned page: with s = 0.5 and npagx = 2000, the point (100, 300) becomes u = 150 and v =
      // 950.
      if (portrait) {
        *u = s * y;
        *v = s * (c.npagx - x);
      } else {
        *u = s * x;
        *v = s * y;
      }
      if (conv == DevConv::kRounded) {
        *u = rnd(*u);
        *v = rnd(*v);
      }
      return;
    case DevConv::kFlipY:
      if (portrait) {
        *u = s * y;
        *v = s * x;
      } else {
        *u = s * x;
        *v = s * (c.npagy - y);
      }
      return;
    case DevConv::kHpgl:
      // The proportions of the page decide here, not npagmd: a page at least as high as wide has
      // its axes exchanged and both reversed.
      if (c.npagx <= c.npagy) {
        *u = rnd(s * (c.npagy - y));
        *v = rnd(s * (c.npagx - x));
      } else {
        *u = rnd(s * x);
        *v = rnd(s * (c.npagy - y));
      }
      return;
    case DevConv::kHpgl401:
      if (portrait) {
        *u = rnd(s * y);
        *v = rnd(s * x);
      } else {
        *u = rnd(s * x);
        *v = rnd(s * (c.npagy - y));
      }
      return;
    case DevConv::kPostScript:
      // A page no wider than high, or mode 2, keeps x across and measures v from npagy; otherwise
      // the axes are exchanged without a reversal.
      if (c.npagx <= c.npagy || c.npagmd == 2) {
        *u = s * x;
        *v = s * (c.npagy - y);
      } else {
        *u = s * y;
        *v = s * x;
      }
      return;
  }
}

void qqvect(PlotContext* ctx, double x, double y, int op) {
  if (op == 2) ++ctx->core.nvect;
  const DeviceOps* ops = ctx->draw.pdops;
  if (!ops || !ops->vector) return;
  double u, v;
  qqdcnv(ctx, x, y, &u, &v);
  ops->vector(ctx, u, v, op);
}

void qqvecn(PlotContext* ctx, const double* x, const double* y, int n) {
  if (n <= 0) return;
  ctx->core.nvect += n;
  const DeviceOps* ops = ctx->draw.pdops;
  if (!ops) return;
  // A vectors routine receives the page coordinates unconverted, so any conversion is left to it;
  // the loop below converts point by point for formats without one.
  if (ops->vectors) {
    ops->vectors(ctx, x, y, n);
    return;
  }
  if (!ops->vector) return;
  for (int i = 0; i < n; ++i) {
    double u, v;
    qqdcnv(ctx, x[i], y[i], &u, &v);
    ops->vector(ctx, u, v, 2);
  }
}

void qqsclr(PlotContext* ctx, int colour) {
  // Points still in the pen buffer belong to the old colour, so they go out before nclr changes.
  // While a flush runs nflsh is 1, and the test keeps a colour change made there from starting
  // another.
  if (!ctx->draw.nflsh) qqflsh(ctx);
  ctx->draw.nclr = colour;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->colour) ops->colour(ctx, colour);
}

void qqsvlt(PlotContext* ctx) {
  // Screens and the raster picture keep a palette of their own; the vector
  // formats receive colours one at a time through qqsclr.
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->palette) ops->palette(ctx, ctx->draw.nvltid, ctx->draw.nvlt);
}

void qqswop(PlotContext* ctx, int code, int value) {
  if (code == 0 || code == 1) ctx->screen.nxwopt = code;
  qqwopt(ctx, code, &value, 1);
}

int qqgwop(PlotContext* ctx, int code) {
  int value = -1;
  qqwopt(ctx, code, &value, 0);
  return value;
}

void qqpxwr(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode) {
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->rowput) ops->rowput(ctx, data, x, y, n, mode);
}

int qqpxrd(PlotContext* ctx, uint8_t* dest, int x, int y, int n, int rows, int mode) {
  const DeviceOps* ops = ctx->draw.pdops;
  return ops && ops->rowget ? ops->rowget(ctx, dest, x, y, n, rows, mode) : -3;
}

void qqrecw(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (!c.precbf || !c.pplfil) return;
  if (cgm_records(ctx)) {
    // An empty binary record is skipped, whereas the text branch turns an empty record into an
    // empty line.
    if (c.nrecps == 0) return;
    std::memset(c.precbf + c.nrecps, ' ', static_cast<size_t>(c.nreclen - c.nrecps));
    std::fwrite(c.precbf, 1, static_cast<size_t>(c.nreclen), c.pplfil);
  } else {
    // A full record puts these two at nreclen and nreclen + 1, so the buffer must be at least two
    // bytes larger than nreclen.
    c.precbf[c.nrecps] = '\n';
    c.precbf[c.nrecps + 1] = '\0';
    std::fputs(c.precbf, c.pplfil);
  }
  c.nrecps = 0;
}

void qqwtxt(PlotContext* ctx, const char* text, int n) {
  CoreArea& c = ctx->core;
  if (!c.precbf) return;
  if (n == -1) {
    qqrecw(ctx);
    return;
  }
  int i = 0;
  while (i < n && text[i]) {
    // The next word runs up to and including the blank that ends it.
    int j = i;
    while (j < n && text[j] && text[j] != ' ') ++j;
    if (j < n && text[j] == ' ') ++j;
    const int len = j - i;
    const bool at_end = j >= n || !text[j];
    // Each word takes one blank along, so a blank standing alone is surplus and is dropped unless
    // it ends the text: "A  B" splits into "A ", " " and "B" and is stored as "A B".
    if (!(len == 1 && text[i] == ' ' && !at_end)) {
      if (c.nrecps + len > c.nreclen) qqrecw(ctx);
      const int fit = std::min(len, c.nreclen - c.nrecps);  // words are never longer than a record
      std::memcpy(c.precbf + c.nrecps, text + i, static_cast<size_t>(fit));
      c.nrecps += fit;
    }
    i = j;
  }
}

void qqsbuf(PlotContext* ctx, const char* bytes, int n) {
  CoreArea& c = ctx->core;
  if (!c.precbf || n <= 0) return;
  if (cgm_records(ctx)) {
    // Binary records: whole records of nreclen bytes, no line ends.
    int pos = 0;
    // With nreclen 80, 70 bytes in use and n = 100, 10 bytes complete the first record, 80 make a
    // second and 10 stay behind. An exactly full record also stays until more bytes or qqrecw
    // come.
    while (c.nrecps + (n - pos) > c.nreclen) {
      const int take = c.nreclen - c.nrecps;
      std::memcpy(c.precbf + c.nrecps, bytes + pos, static_cast<size_t>(take));
      std::fwrite(c.precbf, 1, static_cast<size_t>(c.nreclen), c.pplfil);
      c.nrecps = 0;
      pos += take;
    }
    std::memcpy(c.precbf + c.nrecps, bytes + pos, static_cast<size_t>(n - pos));
    c.nrecps += n - pos;
    return;
  }
  if (c.nrecps + n > c.nreclen) qqrecw(ctx);
  // Text bytes are not split over records, so a piece longer than a whole record is reported and
  // dropped.
  if (n > c.nreclen) {
    qqcmsg(ctx, "Internal overflow in qqsbuf");
    qqwarn(ctx, 176);
    return;
  }
  std::memcpy(c.precbf + c.nrecps, bytes, static_cast<size_t>(n));
  c.nrecps += n;
}

void qqdspt(int* kind) { *kind = 2; }

void qqnop() {}

void qqdcpx(PlotContext* ctx, int x1, int y1, int x2, int y2, int reset, int margin) {
  int box[4];
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  const int m = margin;
  auto r = [](double v) { return saturate_int(v + 0.5, -2000000000, 2000000000); };
  if (c.npagmd == 1) {
    // The box grows by m plot units before scaling and shrinks by m pixels after it. With s = 0.5
    // and m = 2, an edge at 100 scales to 49 and ends at 51, one pixel inside its plain position
    // of 50.
    box[0] = r((y1 - m) * s) + m;
    // The page is turned: its right edge x2 becomes the top of the picture.
    box[1] = r((c.npagx - x2 - m) * s) + m;
    box[2] = r((y2 + m) * s) - m;
    box[3] = r((c.npagx - x1 + m) * s) - m;
  } else {
    box[0] = r((x1 - m) * s) + m;
    box[1] = r((y1 - m) * s) + m;
    box[2] = r((x2 + m) * s) - m;
    box[3] = r((y2 + m) * s) - m;
  }
  for (int k = 0; k < 4; ++k) qqswop(ctx, 11 + k, box[k]);
  qqswop(ctx, 33, reset);
}

double qqfitr(PlotContext* ctx, int width, int height) {
  const CoreArea& c = ctx->core;
  double w = c.npagx, h = c.npagy;
  if (c.npagmd == 1) std::swap(w, h);
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  // The last pixel has index width - 1, so the far page edge must land there: 801 pixels for a
  // page width of 1600 give 0.5, and x = 1600 falls on pixel 800.
  double s = std::min((width - 1) / w, (height - 1) / h);
  if (c.nsclmd == 0) {
    const double f = c.xunit * c.xsclfc;
    const double l1 = (w <= h) ? height - 1 : width - 1;
    s = std::min(s, l1 * f / 2969.0);
  }
  return s;
}

}  // namespace talvek

using namespace talvek;

namespace {

// Draws the pen inside a plot and shows what screen windows received.
void send_buffer(const char* name) {
  PlotContext* ctx = qqlevl(0, 3, name);
  if (!ctx || ctx->core.nlevel == 0) return;
  // The buffered points must reach the device before the window is updated, or the last lines
  // would be absent from the screen.
  qqflsh(ctx);
  if (qqdflg(ctx, kDcScreen)) qqwupd(ctx);
}

}  // namespace

extern "C" void sendbf(void) { send_buffer("sendbf"); }

extern "C" void winupd(void) { send_buffer("winupd"); }
