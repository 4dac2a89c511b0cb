// Grids: the lines of grid at every tick position of a rectangular (linear,
// logarithmic or date) axis system, circles and radial lines in a polar
// system. The grids on the faces of a 3-D axis box are graph3d's (grid3d).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

int qqgrdn(PlotContext* ctx, int n) {
  if (n >= 0) return n;
  qqwint(ctx, 2, n);
  return 0;
}

void qqgrdr(PlotContext* ctx, int nx, int ny) {
  const AxisArea& x = ctx->axes;
  qqclpa(ctx, 0);
  const int px = x.naxpos[0], py = x.naxpos[1];
  const int up = 1 - x.naxlny, right = x.naxlnx - 1;
  qqtick(ctx, x.xaxscx[0], x.xaxscx[1], x.xaxscx[2], x.xaxscx[3], x.naxlnx, up, up, nx, px, py,
         x.axis[0].lent.nlog, 0, 1);
  qqtick(ctx, x.xaxscy[0], x.xaxscy[1], x.xaxscy[2], x.xaxscy[3], x.naxlny, right, right, ny, px, py,
         x.axis[1].lent.nlog, 0, 2);
  qqclpa(ctx, 1);
}

}  // namespace talvek

using namespace talvek;

extern "C" void grid(int nx, int ny) {
  PlotContext* ctx = qqlevl(2, 3, "grid");
  if (!ctx) return;
  nx = qqgrdn(ctx, nx);
  ny = qqgrdn(ctx, ny);
  const AxisArea& x = ctx->axes;
  if (x.naxtyp == 1) {
    // ny radial lines per angle label step.
    const double per_step = std::trunc(360.0 / x.xaxscy[3] + 0.5);
    const double sectors = std::isfinite(per_step) ? std::fabs(per_step) * ny : 0.0;
    qqgrdp(ctx, nx, saturate_int(sectors, std::numeric_limits<int>::min(), kMaxTicks));
    return;
  }
  if (x.naxtyp == 4) {
    qqwmsg(ctx, 35, "Routine does not work for GRAFR");
    return;
  }
  qqgrdr(ctx, nx, ny);
}
