// The sector primitive pie, and the setters whose values the data plots
// read: the border colour of pie segments and the neighbourhood and weight
// of the gridding of scattered data (getmat). The curve symbol (marker) is
// set with the curve settings.
#include <cmath>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/figures.h"
#include "talvek.h"

using namespace talvek;

extern "C" void pie(int nxm, int nym, int nr, double a, double b) {
  PlotContext* ctx = qqlevl(1, 3, "pie");
  if (!ctx) return;
  // A filled sector closed through the centre, outlined and filled by the
  // current area settings. (Figures join a transparency group here once
  // transparent output exists.)
  qqarcp(ctx, nxm, qqypag(ctx, nym), nr, nr, a, b, 0.0, 1, 1);
}

extern "C" void piebor(int colour) {
  PlotContext* ctx = qqpctx("piebor");
  if (colour < -1) {
    qqwint(ctx, 2, colour);
    return;
  }
  ctx->plots.npiebr = colour;
}

extern "C" void mdfmat(int ix, int iy, double w) {
  PlotContext* ctx = qqpctx("mdfmat");
  if (qqrang(ctx, ix, 1, 0) || qqrang(ctx, iy, 1, 0)) return;
  // The weight is an exponent of distances: a finite positive number.
  if (!(w > 0) || !std::isfinite(w)) {
    qqwarn(ctx, 2);
    return;
  }
  AxisArea& x = ctx->axes;
  x.nmdfmt[0] = ix;
  x.nmdfmt[1] = iy;
  x.xmdfmt = w;
}
