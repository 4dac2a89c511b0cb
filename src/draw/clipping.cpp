// The clipping border and mode, and the clipping window of the script:
// what the pen cuts lines to (nclpwn, nclpcr) and what the axis clipping
// of the plotting routines starts from; the axis clipping itself and the
// device clip.
#include "draw/clipping.h"

#include <algorithm>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

void qqdclp(PlotContext* ctx, int x1, int y1, int x2, int y2, int reset) {
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->clip) ops->clip(ctx, x1, y1, x2, y2, reset, 0);
}

void qqclpa(PlotContext* ctx, int mode) {
  qqflsh(ctx);
  DrawArea& d = ctx->draw;
  AxisArea& x = ctx->axes;
  // The axis area of a system on a plane of the 3-D box is not where its
  // output lands on the page: nothing is clipped to it.
  if (d.nclpbr == 2 || ctx->g3d.ngrfin == 1) return;
  if (mode == 1) {
    if (d.nclpmd == 1) return;
    d.nclpcr = 0;
    std::copy(x.nclpsv, x.nclpsv + 4, d.nclpwn);
  } else {
    std::copy(d.nclpwn, d.nclpwn + 4, x.nclpsv);
    if (d.nclpmd == 1) return;
    if (d.nclpmd == 2 || x.naxtyp == 1) {
      d.nclpcr = 1;
    } else if (x.nproj >= 30 && x.nproj <= 39 && x.nmapfr == 1 && d.nclpmd == 0) {
      d.nclpcr = 1;
    } else {
      d.nclpcr = 0;
      d.nclpwn[0] = std::max(d.nclpwn[0], x.naxclp[0]);
      d.nclpwn[1] = std::max(d.nclpwn[1], x.naxclp[1]);
      d.nclpwn[2] = std::min(d.nclpwn[2], x.naxclp[2]);
      d.nclpwn[3] = std::min(d.nclpwn[3], x.naxclp[3]);
    }
  }
  // The output clips as well where it can; the axis area with the default
  // grace lies one unit inside the axis lines.
  const DeviceOps* ops = ctx->draw.pdops;
  const int margin = mode == 0 && x.ngracu == -1 ? 1 : 0;
  if (ops && ops->clip) ops->clip(ctx, d.nclpwn[0], d.nclpwn[1], d.nclpwn[2], d.nclpwn[3], mode, margin);
}

void qqclpm(PlotContext* ctx, int mode) {
  DrawArea& d = ctx->draw;
  if (d.nclpbr != 2) {
    d.nclpmd = mode;
    return;
  }
  // The saved rectangle that endgrf restores stays the one from before
  // the axis system.
  d.nclpbr = 0;
  qqclpa(ctx, 1);
  d.nclpmd = mode;
  qqclpa(ctx, 0);
  d.nclpbr = 2;
}

}  // namespace talvek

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
