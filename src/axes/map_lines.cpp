// The map pen: moves and draws in longitude and latitude on the map in
// force. On azimuthal maps a segment is cut where it crosses the horizon of
// the visible radius (mapsph). Grid lines use it; curves and map data will
// draw through it as well.
#include <cmath>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/core.h"
#include "draw/pen.h"

namespace talvek {

void qqmmov(PlotContext* ctx, double lon, double lat) {
  AxisArea& a = ctx->axes;
  a.xmapcr[0] = lon;
  a.xmapcr[1] = lat;
  double xp = 0.0, yp = 0.0;
  qqpos2(ctx, lon, lat, &xp, &yp);
  qqmove(ctx, xp, yp);
}

void qqmdrw(PlotContext* ctx, double lon, double lat) {
  AxisArea& a = ctx->axes;
  if ((a.naxtyp == 2 || a.naxtyp == 3) && qqpazi(a.nproj)) {
    double b1 = a.xmapcr[0], d1 = a.xmapcr[1], b2 = lon, d2 = lat;
    a.xmapcr[0] = lon;
    a.xmapcr[1] = lat;
    qqoblq(ctx, &b1, &d1);
    qqoblq(ctx, &b2, &d2);
    const double h = a.xmapsp;
    const bool out1 = d1 > h, out2 = d2 > h;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    if (out1 && out2) return;
    if (!out1 && !out2) {
      qqmazp(ctx, b2, d2, &x2, &y2);
      qqdraw(ctx, x2, y2);
      return;
    }
    // One end beyond the horizon: it moves along its own direction onto it.
    if (out1) d1 = h;
    if (out2) d2 = h;
    qqmazp(ctx, b1, d1, &x1, &y1);
    qqmazp(ctx, b2, d2, &x2, &y2);
    qqmove(ctx, x1, y1);
    qqdraw(ctx, x2, y2);
    return;
  }
  double xp = 0.0, yp = 0.0;
  qqpos2(ctx, lon, lat, &xp, &yp);
  qqdraw(ctx, xp, yp);
}

}  // namespace talvek
