// The one road of shaded 3-D output to the device: the gate of the shaded
// routines, the z-buffer (the pixel output's depth buffer, or a picture of
// its own on page formats), and the 3-D primitives that choose between
// the z-buffer, the depth list, flat output and PLY export.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

// The output can hold a z-buffer: a pixel surface of its own, or a page
// format that embeds pictures.
bool zbuffer_output(const PlotContext* ctx) {
  const DeviceOps* ops = ctx->draw.pdops;
  return qqdflg(ctx, kDcPixels) || (ops && ops->image);
}

}  // namespace

void qqzbdf(PlotContext* ctx) {
  ShadingArea& s = ctx->g3d.shd;
  s.nzbfmd = 1;
  s.xzbscl = 1.5;
  s.ndbfon = 0;
  s.ndbfmd = 1;
  s.nplyon = 0;
  ctx->g3d.nzscal = 0;
  ctx->g3d.nzbfsv = 0;
}

int qqzbck(PlotContext* ctx, int mode) {
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return 1;
  }
  if (ctx->plots.nshdsf == 1 && mode >= 0) {
    if (!zbuffer_output(ctx)) {
      qqwarn(ctx, 40);
      return 1;
    }
    if (mode == 1 && !ctx->g3d.nzbfon && !ctx->core.nimgon) {
      qqcmsg(ctx, "No initialization of z-buffer");
      qqwarn(ctx, 115);
      return 1;
    }
  }
  if (ctx->draw.npen > 0) qqflsh(ctx);
  return 0;
}

}  // namespace talvek
