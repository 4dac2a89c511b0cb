// Public conversions between user, plot and pixel coordinates of the 2-D
// axis system in force (one coordinate, a pair, arrays and the way back
// from plot to user coordinates), polylines in plot coordinates, and the
// 2-D transformation of plot coordinates that the pen applies.
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr double kTrfDegree = 0.0174533;  // degrees to radians of trfrot

// A plot y in the page-origin convention of the script (the double form of
// qqypag).
double page_y(const PlotContext* ctx, double y) {
  const CoreArea& c = ctx->core;
  if (c.npgorg == 0 || c.nnoflp == 1) return y;
  return c.npagy - y;
}

// Warning 109 of the routines that have no meaning in a polar system.
bool polar_refused(PlotContext* ctx) {
  if (ctx->axes.naxtyp != 1) return false;
  qqcmsg(ctx, "Routine does not work for polar axis systems");
  qqwarn(ctx, 109);
  return true;
}

// Pixel devices: screen windows, WMF/EMF and raster pictures; message 161
// for every other output.
bool pixel_device(PlotContext* ctx) {
  if (qqdflg(ctx, kDcPixelUnits)) return true;
  qqcmsg(ctx, "Bad output device");
  qqwarn(ctx, 161);
  return false;
}

// The user point of a plot point by search through the forward transform
// (map projections have no closed inverse): five passes over a grid that
// narrows around the best point.
void search_inverse(PlotContext* ctx, double x, double y, double* xu, double* yu) {
  const AxisArea& a = ctx->axes;
  double lon1 = a.xaxscx[0], lon2 = a.xaxscx[1], lat1 = a.xaxscy[0], lat2 = a.xaxscy[1];
  const bool conic = a.nproj >= 20 && a.nproj <= 29;
  const bool azimuthal = a.nproj >= 30 && a.nproj <= 39 && lat2 - lat1 <= 90.0;
  if (conic || azimuthal) {
    lon1 = -180.0;
    lon2 = 180.0;
    lat1 = -90.0;
    lat2 = 90.0;
  }
  double dlon = std::fabs(lon2 - lon1 - 360.0) <= 0.1 ? 10.0 : (lon2 - lon1) / 10.0;
  double dlat = std::fabs(lat2 - lat1 - 180.0) <= 0.1 ? 10.0 : (lat2 - lat1) / 10.0;
  // A window that is empty or not finite has no grid to search.
  if (!(dlon > 0.0) || !(dlat > 0.0) || !std::isfinite(dlon) || !std::isfinite(dlat)) return;
  double best = 1e6, blon = 0.0, blat = 0.0;
  for (int pass = 0; pass < 5; ++pass) {
    // The grid has 11 steps per direction in the first pass and at most
    // 21 after it, so the loops are bounded.
    const int nlon = qqcnt((lon2 - lon1) / dlon + 1e-9, 1000), nlat = qqcnt((lat2 - lat1) / dlat + 1e-9, 1000);
    for (int i = 0; i <= nlon; ++i) {
      const double lon = lon1 + i * dlon;
      for (int j = 0; j <= nlat; ++j) {
        const double lat = lat1 + j * dlat;
        double px = 0.0, py = 0.0;
        qqpos2(ctx, lon, lat, &px, &py);
        const double d = (py - y) * (py - y) + (px - x) * (px - x);
        if (d < 0.001) {
          *xu = lon;
          *yu = lat;
          return;
        }
        if (d < best) {
          best = d;
          blon = lon;
          blat = lat;
        }
      }
    }
    lon1 = std::max(lon1, blon - dlon);
    lon2 = std::min(lon2, blon + dlon);
    lat1 = std::max(lat1, blat - dlat);
    lat2 = std::min(lat2, blat + dlat);
    dlon /= 10.0;
    dlat /= 10.0;
  }
  *xu = blon;
  *yu = blat;
}

}  // namespace

double qqaxpl(const PlotContext* ctx, double v, int i) {
  const AxisArea& a = ctx->axes;
  if (a.axis[i].lent.nlog) v = std::log10(v);
  if (i == 0) return (v - a.xaxscx[0]) * a.xaxfac[0] + a.xaxofs[0];
  return a.xaxofs[1] - (v - a.xaxscy[0]) * a.xaxfac[1];
}

void qqtrfi(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  if (d.ntrfon == 1) return;
  static const double kIdentity[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  std::copy(kIdentity, kIdentity + 6, d.xtrfmt);
  d.ntrfon = 1;
}

void qqpt2p(PlotContext* ctx, double x, double y, double* xu, double* yu) {
  const AxisArea& a = ctx->axes;
  *xu = 0.0;
  *yu = 0.0;
  if (a.naxtyp == 1) {
    const double dx = x - a.naxorg[0], dy = a.naxorg[1] - y;
    *xu = std::sqrt(dx * dx + dy * dy) / a.xaxfac[0];
    if (std::fabs(dx) < 0.1 && std::fabs(dy) < 0.1) return;
    const double t = std::atan2(dy, dx);
    const double pi = ctx->core.xpi;
    const double z = a.npolzr * pi * 0.5;
    *yu = a.npoldr == 1 ? z + 2.0 * pi - t : t - z;
    return;
  }
  if (a.nproj != 0 && (a.naxtyp == 2 || a.naxtyp == 3)) {
    search_inverse(ctx, x, y, xu, yu);
    return;
  }
  double u = (x - a.xaxofs[0]) / a.xaxfac[0] + a.xaxscx[0];
  double v = (a.xaxofs[1] - y) / a.xaxfac[1] + a.xaxscy[0];
  if (a.axis[0].lent.nlog) u = std::pow(10.0, u);
  if (a.axis[1].lent.nlog) v = std::pow(10.0, v);
  *xu = u;
  *yu = v;
}

}  // namespace talvek

using namespace talvek;

extern "C" double x2dpos(double x, double y) {
  PlotContext* ctx = qqlevl(2, 3, "x2dpos");
  if (!ctx) return 0.0;
  double xp = 0.0, yp = 0.0;
  qqpos2(ctx, x, y, &xp, &yp);
  return xp;
}

extern "C" double y2dpos(double x, double y) {
  PlotContext* ctx = qqlevl(2, 3, "y2dpos");
  if (!ctx) return 0.0;
  double xp = 0.0, yp = 0.0;
  qqpos2(ctx, x, y, &xp, &yp);
  return page_y(ctx, yp);
}

extern "C" double xposn(double x) {
  PlotContext* ctx = qqlevl(2, 3, "xposn");
  if (!ctx) return 0.0;
  return qqaxpl(ctx, x, 0);
}

extern "C" double yposn(double y) {
  PlotContext* ctx = qqlevl(2, 3, "yposn");
  if (!ctx || polar_refused(ctx)) return 0.0;
  return page_y(ctx, qqaxpl(ctx, y, 1));
}

extern "C" int nxposn(double x) {
  PlotContext* ctx = qqlevl(2, 3, "nxposn");
  if (!ctx) return 0;
  return qqtrun(qqaxpl(ctx, x, 0) + 0.5);
}

extern "C" int nyposn(double y) {
  PlotContext* ctx = qqlevl(2, 3, "nyposn");
  if (!ctx || polar_refused(ctx)) return 0;
  return qqypag(ctx, qqtrun(qqaxpl(ctx, y, 1) + 0.5));
}

extern "C" double xinvrs(int nx) {
  PlotContext* ctx = qqlevl(2, 3, "xinvrs");
  if (!ctx) return 0.0;
  const AxisArea& a = ctx->axes;
  const double v = (static_cast<double>(nx) - a.naxpos[0]) / a.xaxfac[0] + a.xaxscx[0];
  return a.axis[0].lent.nlog ? std::pow(10.0, v) : v;
}

extern "C" double yinvrs(int ny) {
  PlotContext* ctx = qqlevl(2, 3, "yinvrs");
  if (!ctx) return 0.0;
  const AxisArea& a = ctx->axes;
  const double v = (static_cast<double>(a.naxpos[1]) - qqypag(ctx, ny)) / a.xaxfac[1] + a.xaxscy[0];
  return a.axis[1].lent.nlog ? std::pow(10.0, v) : v;
}

extern "C" void pt2pos(double x, double y, double* xu, double* yu) {
  *xu = 0.0;
  *yu = 0.0;
  PlotContext* ctx = qqlevl(2, 3, "pt2pos");
  if (!ctx) return;
  qqpt2p(ctx, x, page_y(ctx, y), xu, yu);
}

extern "C" int nxpixl(int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 3, "nxpixl");
  if (!ctx || !pixel_device(ctx)) return 0;
  const double c = ctx->core.npagmd == 1 ? ny : nx;
  return qqtrun(c * ctx->core.xscale + 0.5);
}

extern "C" int nypixl(int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 3, "nypixl");
  if (!ctx || !pixel_device(ctx)) return 0;
  const double c = ctx->core.npagmd == 1 ? static_cast<double>(ctx->core.npagx) - nx : ny;
  return qqtrun(c * ctx->core.xscale + 0.5);
}

extern "C" void trfrel(double* x, double* y, int n) {
  PlotContext* ctx = qqlevl(2, 3, "trfrel");
  if (!ctx || n < 1 || !x || !y) return;
  for (int i = 0; i < n; ++i) {
    double xp = 0.0, yp = 0.0;
    qqpos2(ctx, x[i], y[i], &xp, &yp);
    x[i] = xp;
    y[i] = page_y(ctx, yp);
  }
}

extern "C" void xmove(double x, double y) {
  PlotContext* ctx = qqlevl(1, 3, "xmove");
  if (ctx) qqmova(ctx, x, page_y(ctx, y));
}

extern "C" void xdraw(double x, double y) {
  PlotContext* ctx = qqlevl(1, 3, "xdraw");
  if (ctx) qqdrwk(ctx, x, page_y(ctx, y));
}

extern "C" void trfres(void) {
  PlotContext* ctx = qqpctx("trfres");
  ctx->draw.ntrfon = 0;
}

extern "C" void trfshf(int nx, int ny) {
  PlotContext* ctx = qqpctx("trfshf");
  qqtrfi(ctx);
  ctx->draw.xtrfmt[2] += nx;
  ctx->draw.xtrfmt[5] += ny;
}

extern "C" void trfscl(double sx, double sy) {
  PlotContext* ctx = qqpctx("trfscl");
  // A factor that is not finite would turn every point into NaN.
  if (!std::isfinite(sx) || !std::isfinite(sy)) {
    qqwarn(ctx, 2);
    return;
  }
  qqtrfi(ctx);
  double* m = ctx->draw.xtrfmt;
  for (int k = 0; k < 3; ++k) {
    m[k] *= sx;
    m[3 + k] *= sy;
  }
}

extern "C" void trfrot(double angle, int nx, int ny) {
  PlotContext* ctx = qqpctx("trfrot");
  if (!std::isfinite(angle)) {
    qqwarn(ctx, 2);
    return;
  }
  qqtrfi(ctx);
  const CoreArea& c = ctx->core;
  const double px = static_cast<double>(c.nxorg) + nx, py = static_cast<double>(c.nyorg) + qqypag(ctx, ny);
  const double phi = angle * kTrfDegree, s = std::sin(phi), k = std::cos(phi);
  double* m = ctx->draw.xtrfmt;
  m[2] -= px;
  m[5] -= py;
  const double a = m[0], b = m[1], cc = m[2], d = m[3], e = m[4], f = m[5];
  m[0] = k * a + s * d;
  m[1] = k * b + s * e;
  m[2] = k * cc + s * f;
  m[3] = k * d - s * a;
  m[4] = k * e - s * b;
  m[5] = k * f - s * cc;
  m[2] += px;
  m[5] += py;
}
