// Colour values from components and back, single table entries, the whole
// table from arrays, and HSV conversions.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/constants.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "talvek.h"

namespace talvek {

namespace {

// Turns component fractions into explicit colours or table indices, changes entries of the colour
// table, and converts between RGB and HSV. The table is the nvlt array of the plot context; an
// entry packs red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. After a change the table
// goes to the output through qqsvlt, except in myvlt at level 0 and in revscr on printer formats.
int entries_in_use(int kind) { return kind == kVltSmal ? 9 : (kind == kVltVga ? 16 : 256); }

bool within(double c, double lo, double hi) { return c >= lo && c <= hi; }

// Adding 0.5 rounds to the nearest step, so 0.5 gives 128; the limits catch values that the
// tolerance let through just outside 0..1.
int comp255(double c) { return saturate_int(255.0 * c + 0.5, 0, 255); }

}  // namespace

int qqsind(PlotContext* ctx, int i, double r, double g, double b) {
  if (qqrang(ctx, i, 0, 255)) return 1;
  const double eps = ctx->core.xeps;
  if (!within(r, -eps, 1 + eps) || !within(g, -eps, 1 + eps) || !within(b, -eps, 1 + eps)) {
    qqwarn(ctx, 2);
    return 1;
  }
  ctx->draw.nvlt[i] = (comp255(r) << 16) | (comp255(g) << 8) | comp255(b);
  qqsvlt(ctx);
  return 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" int intrgb(double r, double g, double b) { return qqirgb(r, g, b); }

extern "C" int indrgb(double r, double g, double b) {
  PlotContext* ctx = qqlevl(1, 3, "indrgb");
  if (!ctx) return -1;
  if (!within(r, kColourLow, kColourHigh) || !within(g, kColourLow, kColourHigh) ||
      !within(b, kColourLow, kColourHigh)) {
    qqwarn(ctx, 2);
    return -1;
  }
  const int tr = comp255(r), tg = comp255(g), tb = comp255(b);
  // Entries past the size of the table kind may be left from an earlier table and are not
  // searched.
  const int last = entries_in_use(ctx->draw.nvltid) - 1;
  // The largest possible distance is 3 * 255 = 765, so entry 0 replaces the start value; on a tie
  // the lower index stays.
  int best = 0, best_dist = 1 << 30;
  for (int i = 0; i <= last; ++i) {
    const int e = ctx->draw.nvlt[i];
    const int dist = std::abs(tr - ((e >> 16) & 0xFF)) + std::abs(tg - ((e >> 8) & 0xFF)) + std::abs(tb - (e & 0xFF));
    if (dist < best_dist) {
      best_dist = dist;
      best = i;
    }
  }
  return best;
}

extern "C" void setrgb(double r, double g, double b) {
  PlotContext* ctx = qqlevl(1, 3, "setrgb");
  if (!ctx) return;
  const int colour = qqirgb(r, g, b);
  if (colour < 0) {
    qqwarn(ctx, 2);
    return;
  }
  qqsclr(ctx, colour);
}

extern "C" void setclr(int n) {
  PlotContext* ctx = qqlevl(1, 3, "setclr");
  if (!ctx || qqrang(ctx, n, 0, -1)) return;
  qqsclr(ctx, n);
}

extern "C" void setind(int i, double r, double g, double b) {
  PlotContext* ctx = qqlevl(1, 3, "setind");
  if (!ctx) return;
  qqsind(ctx, i, r, g, b);
}

extern "C" void myvlt(const double* r, const double* g, const double* b, int n) {
  PlotContext* ctx = qqlevl(0, 3, "myvlt");
  if (!ctx || qqrang(ctx, n, 1, 256)) return;
  const double eps = ctx->core.xeps;
  // All values are tested before the first one is stored, so a refused call leaves the table as it
  // was.
  for (int i = 0; i < n; ++i) {
    if (!within(r[i], -eps, 1 + eps) || !within(g[i], -eps, 1 + eps) || !within(b[i], -eps, 1 + eps)) {
      qqwarn(ctx, 2);
      return;
    }
  }
  auto comp = [](double c) { return saturate_int(std::round(255.0 * c), 0, 255); };
  for (int i = 0; i < n; ++i) ctx->draw.nvlt[i] = (comp(r[i]) << 16) | (comp(g[i]) << 8) | comp(b[i]);
  // At level 0 nothing is sent: the flag makes the next qqvltk keep this table instead of loading
  // its own.
  if (ctx->core.nlevel == 0)
    ctx->draw.nvltdf = 1;
  else
    qqsvlt(ctx);
}

extern "C" void revscr(void) {
  PlotContext* ctx = qqlevl(1, 3, "revscr");
  if (!ctx) return;
  DrawArea& d = ctx->draw;
  const int n = d.nvltid == kVltSmal ? 1 : (d.nvltid == kVltVga ? 15 : 255);
  std::swap(d.nvlt[0], d.nvlt[n]);
  // The printer formats have no palette: the current colour is sent again.
  if (qqdflg(ctx, kDcPsFamily))
    qqsclr(ctx, d.nclr);
  else
    qqsvlt(ctx);
}

extern "C" void hsvrgb(double h, double s, double v, double* r, double* g, double* b) {
  PlotContext* ctx = qqlevl(0, 3, "hsvrgb");
  if (!ctx) return;
  if (!within(h, kHsvLow, kHueHigh) || !within(s, kHsvLow, kHsvHigh) || !within(v, kHsvLow, kHsvHigh)) {
    qqwarn(ctx, 2);
    return;
  }
  // The hue circle has six sectors of 60 degrees: h = 90 gives k = 1 and f = 0.5, and with s = v =
  // 1 the result is 0.5, 1, 0.
  int k = static_cast<int>(std::trunc(h / 60.0));
  double f = h / 60.0 - k;
  if (k >= 6) {
    k = 0;
    f = 0.0;
  }
  if (k < 0) k = 0;
  const double p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
  double rr, gg, bb;
  switch (k) {
    case 0: rr = v, gg = t, bb = p; break;
    case 1: rr = q, gg = v, bb = p; break;
    case 2: rr = p, gg = v, bb = t; break;
    case 3: rr = p, gg = q, bb = v; break;
    case 4: rr = t, gg = p, bb = v; break;
    default: rr = v, gg = p, bb = q; break;
  }
  *r = rr;
  *g = gg;
  *b = bb;
}

extern "C" void rgbhsv(double r, double g, double b, double* h, double* s, double* v) {
  PlotContext* ctx = qqlevl(0, 3, "rgbhsv");
  if (!ctx) return;
  if (!within(r, kHsvLow, kRgbHsvHigh) || !within(g, kHsvLow, kRgbHsvHigh) || !within(b, kHsvLow, kRgbHsvHigh)) {
    qqwarn(ctx, 2);
    return;
  }
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double sat = mx == 0.0 ? 0.0 : (mx - mn) / mx;
  double hue = 0.0;
  // For greys and black mx equals mn and the divisions below would be by zero; their hue stays 0.
  if (sat != 0.0) {
    const double rc = (mx - r) / (mx - mn), gc = (mx - g) / (mx - mn), bc = (mx - b) / (mx - mn);
    // For 1, 0.5, 0 gc is 0.5 and the hue 0.5 * 60 = 30. Pure red takes the first branch and gives
    // 6 * 60 = 360, which hsvrgb folds back to sector 0.
    if (r == mx)
      hue = g == mn ? 5 + bc : 1 - gc;
    else if (g == mx)
      hue = b == mn ? 1 + rc : 3 - bc;
    else
      hue = r == mn ? 3 + gc : 5 - rc;
    hue *= 60.0;
  }
  *h = hue;
  *s = sat;
  *v = mx;
}
