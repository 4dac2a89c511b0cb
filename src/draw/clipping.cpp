// The clipping border and mode, and the clipping window of the script:
// what the pen cuts lines to (nclpwn, nclpcr) and what the axis clipping
// of the plotting routines starts from.
#include <algorithm>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "talvek.h"

using namespace talvek;

extern "C" void clpbor(const char* option) {
  PlotContext* ctx = qqlevl(2, 3, "clpbor");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "PAGE+AXIS", 2, option);
  if (k == 0) return;
  qqflsh(ctx);
  DrawArea& d = ctx->draw;
  if (k == 1) {
    const CoreArea& c = ctx->core;
    d.nclpcr = 0;
    d.nclpwn[0] = 0;
    d.nclpwn[1] = 0;
    d.nclpwn[2] = c.npagx;
    d.nclpwn[3] = c.npagy;
    qqdclp(ctx, 0, 0, c.npagx, c.npagy, 1);
    d.nclpbr = 0;
    return;
  }
  // Everything drawn until endgrf is clipped to the axis system; the
  // plotting routines leave the clipping as it is meanwhile.
  qqclpa(ctx, 0);
  d.nclpbr = 2;
}

extern "C" void clpmod(const char* option) {
  PlotContext* ctx = qqpctx("clpmod");
  const int k = qqkeyw(ctx, "AUTO+NONE+CIRC+RECT", 4, option);
  if (k) ctx->draw.nclpmd = k - 1;
}

extern "C" void clpwin(int nx, int ny, int width, int height) {
  PlotContext* ctx = qqlevl(1, 3, "clpwin");
  if (!ctx) return;
  if (nx < 0 || ny < 0) {
    qqwint(ctx, 2, std::min(nx, ny));
    return;
  }
  if (width < 1 || height < 1) {
    qqwint(ctx, 2, std::min(width, height));
    return;
  }
  const CoreArea& c = ctx->core;
  const int y1 = qqypag(ctx, ny);
  const long long x2 = static_cast<long long>(nx) + width - 1, y2 = static_cast<long long>(y1) + height - 1;
  // The window lies on the page (with the page origin at the bottom, a y
  // beyond the page's height gives a corner above it).
  if (y1 < 0 || x2 > c.npagx || y2 > c.npagy) {
    qqwarn(ctx, 2);
    return;
  }
  qqflsh(ctx);
  DrawArea& d = ctx->draw;
  d.nclpbr = 1;
  d.nclpwn[0] = nx;
  d.nclpwn[1] = y1;
  d.nclpwn[2] = static_cast<int32_t>(x2);
  d.nclpwn[3] = static_cast<int32_t>(y2);
  qqdclp(ctx, nx, y1, d.nclpwn[2], d.nclpwn[3], 0);
}
