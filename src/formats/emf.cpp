// The EMF writer (device 231): an enhanced metafile whose picture has the
// size of the window geometry in pixels of the reference screen, with a
// black background unless the background is reversed (white). Lines,
// pens, fills and text are drawn through the metafile's drawing context
// (wmf_emf.cpp).
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/files.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "formats/wmf_emf.h"

namespace talvek {

extern const DeviceOps kEmfOps;

namespace {

const DeviceClass kEmfClasses[] = {
    {231, 231, kDcPixelUnits | kDcWinFonts | kDcKeepBack | kDcWhiteAuto | kDcReverse, kDrvMain, 0.0},
    {},
};

int emf_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  c.nbpp = 24;
  c.xscale = qqfitr(ctx, ctx->screen.nwinrc[2], ctx->screen.nwinrc[3]);
  double pw = c.npagx, ph = c.npagy;
  if (c.npagmd == 1) std::swap(pw, ph);
  const int w = qqmfsd(pw, c.xscale), h = qqmfsd(ph, c.xscale);
  const int warning = qqmfop(ctx, MetafileKind::kEmf, w, h, 0, 0);
  if (warning) return warning;
  if (c.nclrbg != 2) qqwmfb(ctx, 0, 0, w + 1, h + 1, 0, 0, 0);
  return 0;
}

// Widths are drawn by the pen when hardware lines and fonts are on (at
// least one pixel); otherwise every pen is one pixel wide. The colour is
// set again, which makes the pen of the new width.
void emf_width(PlotContext* ctx, int n, double x, int penwid) {
  MetafileState* m = ctx->ptr.pwmf;
  if (!m) return;
  const CoreArea& c = ctx->core;
  if (c.nhwlin && c.nhwfnt) {
    const double p = (penwid ? x : n) * c.xscale;
    m->nmfpen = std::max(1, saturate_int(p, std::numeric_limits<int>::min(), 1000000));
    ctx->draw.nlinwd = -n;
  } else {
    m->nmfpen = 1;
  }
  qqsclr(ctx, ctx->draw.nclr);
}

int emf_polygon(PlotContext* ctx, double* x, double* y, int n) {
  qqmfpl(ctx, x, y, n);
  return 1;
}

}  // namespace

extern const DeviceOps kEmfOps = {
    .name = "EMF",
    .conv = DevConv::kRounded,
    .ownfile = 1,
    .classes = kEmfClasses,
    .open = emf_open,
    .vector = qqmfvc,
    .colour = qqmfcl,
    .width = emf_width,
    .polygon = emf_polygon,
    .rect = qqmfrc,
    .close = qqmfcz,
    .clip = qqdcpx,
    .glyph = qqmfgl,
};

}  // namespace talvek
