// The WMF writer (device 221): a Windows metafile in twips (1440 units per
// inch), or in tenths of a millimetre (254 per inch) when the picture would
// be larger than 32700 twips, with the placeable head before it when wmfmod
// asks for it. Lines, pens, fills and text are drawn through the metafile's
// drawing context (wmf_emf.cpp); the picture has no background of its own.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/constants.h"
#include "core/core.h"
#include "core/files.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "formats/wmf_emf.h"
#include "talvek.h"

namespace talvek {

extern const DeviceOps kWmfOps;

namespace {

constexpr double kTwipsPerUnit = f32(1440.0 / 254.0);  // 5.6692914962768555
constexpr int kLargest = 32700;                        // metafile units of a picture side at most
constexpr int kMaxPolygon = 32767;                     // points of one polygon record

const DeviceClass kWmfClasses[] = {
    {221, 221, kDcPixelUnits | kDcWinFonts | kDcPaperTable | kDcWhitBlack | kDcWhiteBack | kDcKeepBack, kDrvMain,
     kHatchSpacingWmf},
    {},
};

int wmf_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  c.nbpp = 24;
  const double f = c.xunit * c.xsclfc;
  double pw = c.npagx, ph = c.npagy;
  if (c.npagmd == 1) std::swap(pw, ph);
  int units = 0;
  c.xscale = f * kTwipsPerUnit;
  if (qqmfsd(pw, c.xscale) > kLargest || qqmfsd(ph, c.xscale) > kLargest) {
    c.xscale = f;
    units = 1;
  }
  const int w = qqmfsd(pw, c.xscale), h = qqmfsd(ph, c.xscale);
  return qqmfop(ctx, MetafileKind::kWmf, w, h, ctx->draw.nwmffm == 1, units);
}

// Pens of at least three units are drawn in their width; thinner lines,
// and every line without hardware lines, get the pen of 2.5 units.
void wmf_width(PlotContext* ctx, int n, double x, int penwid) {
  MetafileState* m = ctx->ptr.pwmf;
  if (!m) return;
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  double p = 2.5 * s;
  if (c.nhwlin) {
    if (!penwid)
      p = n >= 3 ? n * s : 2.5 * s;
    else
      p = x < 0.99 ? x * 2.5 * s : x < 3 ? 2.5 * s : x * s;
    ctx->draw.nlinwd = -n;
  }
  m->nmfpen = saturate_int(p, 0, 32767);
  qqsclr(ctx, ctx->draw.nclr);
}

int wmf_polygon(PlotContext* ctx, double* x, double* y, int n) {
  if (n > kMaxPolygon) return 0;
  qqmfpl(ctx, x, y, n);
  return 1;
}

}  // namespace

extern const DeviceOps kWmfOps = {
    .name = "WMF",
    .conv = DevConv::kRounded,
    .ownfile = 1,
    .classes = kWmfClasses,
    .logohatch = 0.4,
    .open = wmf_open,
    .vector = qqmfvc,
    .colour = qqmfcl,
    .width = wmf_width,
    .polygon = wmf_polygon,
    .rect = qqmfrc,
    .close = qqmfcz,
    .clip = qqdcpx,
    .glyph = qqmfgl,
};

}  // namespace talvek

using namespace talvek;

extern "C" void wmfmod(const char* value, const char* key) {
  PlotContext* ctx = qqlevl(0, 0, "wmfmod");
  if (!ctx) return;
  char k[5];
  qqkeyu(key, k);
  if (std::string(k) != "FORM") {
    qqwstr(ctx, 2, key ? key : "");
    return;
  }
  const int v = qqkeyw(ctx, "STAN+PLAC", 2, value);
  if (v) ctx->draw.nwmffm = v - 1;
}
