// The 3-D view and pen as far as they exist before the 3-D axis system:
// no axis system of that kind can be open yet, so the gate refuses with
// warning 35 and the projection and the 3-D primitives have nothing to
// draw into. The 3-D axis system replaces this file with the view set up by
// its opening routine, the 3-D pen with its clipping, and the shaded
// figures.
#include "core/core.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"

namespace talvek {

int qqzbck(PlotContext* ctx, int /*mode*/) {
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return 1;
  }
  if (ctx->draw.npen > 0) qqflsh(ctx);
  return 0;
}

void qqabs3(PlotContext* /*ctx*/, double /*x*/, double /*y*/, double /*z*/, double* xp, double* yp) {
  *xp = 0.0;
  *yp = 0.0;
}

void qqmov3(PlotContext* /*ctx*/, double /*x*/, double /*y*/, double /*z*/) {}
void qqdrw3(PlotContext* /*ctx*/, double /*x*/, double /*y*/, double /*z*/) {}
void qqswfb(PlotContext* /*ctx*/) {}
void qqbox3(PlotContext* /*ctx*/, double /*xc*/, double /*yc*/, double /*zc*/, double /*lx*/, double /*ly*/,
            double /*lz*/, int /*pass*/) {}
void qqpyr3(PlotContext* /*ctx*/, double /*xc*/, double /*yc*/, double /*zc*/, double /*side*/, double /*h1*/,
            double /*h2*/, int /*n*/, int /*pass*/) {}

}  // namespace talvek
