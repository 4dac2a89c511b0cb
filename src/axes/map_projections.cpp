// Map projections: the forward formulas of the cylindrical,
// pseudo-cylindrical, conic and azimuthal projections on the unit sphere,
// the rotation to the pole of azimuthal maps, the check of the map limits
// against the class of the projection, and the map branch of the position
// transform. There is no inverse projection.
//
// Formulas where the projection is not fixed by its class alone (the
// standard ones of the map-projection literature, spherical forms):
//   EXAC  equidistant cylindrical (x = lon, y = lat in radians)
//   CORR  Miller cylindrical (y = 1.25 ln tan(pi/4 + 0.4 lat))
//   UTM   transverse Mercator about the centre meridian, scale 0.9996
//   OBLI  oblique Mercator whose oblique pole is mappol; the oblique
//         meridian through the centre of the map is upright
//   MOLL  Mollweide
//   ELLI  Eckert IV (elliptical meridians, a pole line half the equator)
#include <algorithm>
#include <cmath>
#include <numbers>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/constants.h"
#include "core/core.h"

namespace talvek {

namespace {

constexpr double kPiExact = std::numbers::pi;
// Latitudes are kept within this distance of a pole where a projection
// goes to infinity there (Mercator, the oblique and transverse Mercator),
// as Mercator has always done at the poles themselves.
constexpr double kPoleLimit = f32(89.99);   // 89.98999786376953
// Conic maps: colatitudes up to 179.99 degrees (the far pole).
constexpr double kFarPole = f32(179.99);    // 179.99000549316406
// Reference colatitudes of conic maps are kept between 0.01 and 89.99
// degrees, so that no constant becomes infinite at a pole or at the
// equator.
constexpr double kRefLow = 0.01, kRefHigh = 89.99;
// Scale factor on the centre meridian of UTM.
constexpr double kUtmScale = 0.9996;
// Winkel tripel: cosine of the standard parallel of its equirectangular
// half (40 degrees).
constexpr double kWinkelCos = f32(0.7660444);

double limit(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Latitude limited to the pole limit, in degrees.
double off_pole(double lat) { return limit(lat, -kPoleLimit, kPoleLimit); }

// The root of an increasing function g on [lo, hi] with g(lo) <= 0 <=
// g(hi): Newton steps, falling back to bisection when a step leaves the
// bracket; at most 100 steps.
template <typename G, typename D>
double increasing_root(G g, D dg, double lo, double hi, double start) {
  double t = start;
  for (int i = 0; i < 100; ++i) {
    const double v = g(t);
    if (std::fabs(v) < 1e-15) break;
    if (v < 0)
      lo = t;
    else
      hi = t;
    const double d = dg(t);
    double next = d > 0 ? t - v / d : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - t) < 1e-15) {
      t = next;
      break;
    }
    t = next;
  }
  return t;
}

// Mollweide on the unit sphere: 2t + sin 2t = pi sin(phi).
void mollweide(double lam, double phi, double* x, double* y) {
  const double target = kPiExact * std::sin(phi);
  // In the doubled angle s = 2t: s + sin s = target, s in [-pi, pi].
  const double s = increasing_root([&](double a) { return a + std::sin(a) - target; },
                                   [](double a) { return 1.0 + std::cos(a); }, -kPiExact, kPiExact, phi);
  const double t = 0.5 * s;
  *x = 2.0 * std::numbers::sqrt2 / kPiExact * lam * std::cos(t);
  *y = std::numbers::sqrt2 * std::sin(t);
}

// Eckert IV on the unit sphere: t + sin t cos t + 2 sin t = (2 + pi/2) sin(phi).
void eckert4(double lam, double phi, double* x, double* y) {
  const double target = (2.0 + 0.5 * kPiExact) * std::sin(phi);
  const double h = 0.5 * kPiExact;
  const double t = increasing_root(
      [&](double a) { return a + std::sin(a) * std::cos(a) + 2.0 * std::sin(a) - target; },
      [](double a) { return 2.0 * std::cos(a) * (1.0 + std::cos(a)); }, -h, h, 0.5 * phi);
  *x = 2.0 / std::sqrt(kPiExact * (4.0 + kPiExact)) * lam * (1.0 + std::cos(t));
  *y = 2.0 * std::sqrt(kPiExact / (4.0 + kPiExact)) * std::sin(t);
}

// Rotation of (lam, phi) to the oblique pole (lp, pp), all in radians: the
// longitude and latitude in the graticule whose north pole is that point.
void rotate_to_pole(double lam, double phi, double lp, double pp, double* ol, double* op) {
  const double d = lam - lp;
  const double s = std::sin(pp) * std::sin(phi) + std::cos(pp) * std::cos(phi) * std::cos(d);
  *op = std::asin(limit(s, -1.0, 1.0));
  *ol = std::atan2(std::cos(phi) * std::sin(d), std::sin(pp) * std::cos(phi) * std::cos(d) - std::cos(pp) * std::sin(phi));
}

double mercator_y(double phi_deg, double deg) { return std::log(std::tan((off_pole(phi_deg) / 2.0 + 45.0) * deg)); }

// Oblique Mercator: the centred longitude u and the latitude v (degrees)
// in place; the oblique longitude is measured from the oblique meridian
// through the centre of the map.
void oblique_mercator(PlotContext* ctx, double* u, double* v) {
  const AxisArea& a = ctx->axes;
  const double deg = ctx->core.xdeg;
  const double c = (a.xaxscx[0] + a.xaxscx[1]) / 2.0, mid = (a.xaxscy[0] + a.xaxscy[1]) / 2.0;
  const double lp = a.xmappl[0] * deg, pp = a.xmappl[1] * deg;
  double ol = 0.0, op = 0.0, cl = 0.0, cp = 0.0;
  rotate_to_pole((*u + c) * deg, *v * deg, lp, pp, &ol, &op);
  rotate_to_pole(c * deg, mid * deg, lp, pp, &cl, &cp);
  double x = ol - cl;
  if (x > kPiExact) x -= 2.0 * kPiExact;
  if (x < -kPiExact) x += 2.0 * kPiExact;
  *u = x;
  *v = mercator_y(op / deg, deg);
}

}  // namespace

void qqcylf(PlotContext* ctx, double* u, double* v) {
  const double deg = ctx->core.xdeg;
  const int code = ctx->axes.nproj;
  if (code == kProjObli) {
    oblique_mercator(ctx, u, v);
    return;
  }
  const double lam = *u * deg;
  *u = lam;
  switch (code) {
    case kProjMerc:
      *v = mercator_y(*v, deg);
      break;
    case kProjEqua:
      *v = std::sin(*v * deg);
      break;
    case kProjExac:
      *v = *v * deg;
      break;
    case kProjCorr:
      *v = 1.25 * std::log(std::tan(0.25 * kPiExact + 0.4 * limit(*v, -90.0, 90.0) * deg));
      break;
    case kProjUtm: {
      const double phi = *v * deg;
      const double b = limit(std::cos(phi) * std::sin(lam), -std::sin(kPoleLimit * deg), std::sin(kPoleLimit * deg));
      *u = kUtmScale * std::atanh(b);
      *v = kUtmScale * std::atan2(std::sin(phi), std::cos(phi) * std::cos(lam));
      break;
    }
    default:
      break;
  }
}

void qqpsdf(PlotContext* ctx, double* u, double* v) {
  const double deg = ctx->core.xdeg;
  const int code = ctx->axes.nproj;
  const double lam = *u * deg, phi = *v * deg;
  switch (code) {
    case kProjMoll:
      mollweide(lam, phi, u, v);
      return;
    case kProjElli:
      eckert4(lam, phi, u, v);
      return;
    case kProjAito:
    case kProjHamm:
    case kProjWink: {
      const double k = limit(std::cos(lam / 2.0) * std::cos(phi), -1.0, 1.0);
      const double alpha = std::acos(k);
      double gamma = 0.0;
      if (alpha != 0.0) gamma = std::acos(limit(std::sin(phi) / std::sin(alpha), -1.0, 1.0));
      if (*u < 0) gamma = -gamma;
      if (code == kProjAito) {
        *v = alpha * std::cos(gamma);
        *u = 2.0 * alpha * std::sin(gamma);
      } else if (code == kProjHamm) {
        const double h = std::sin(alpha / 2.0);
        *v = 2.0 * h * std::cos(gamma);
        *u = 4.0 * h * std::sin(gamma);
      } else {
        *v = (alpha * std::cos(gamma) + phi) / 2.0;
        *u = (2.0 * alpha * std::sin(gamma) + lam * kWinkelCos) / 2.0;
      }
      return;
    }
    case kProjSans:
      *v = phi;
      *u = std::cos(phi) * lam;
      return;
    default:
      return;
  }
}

namespace {

// The conic constants from the reference colatitudes xmaprf (radians).
void conic_constants(PlotContext* ctx) {
  AxisArea& a = ctx->axes;
  const double deg = ctx->core.xdeg;
  const double t1 = limit(a.xmaprf[0], kRefLow * deg, kRefHigh * deg);
  const double t2 = limit(a.xmaprf[1], kRefLow * deg, kRefHigh * deg);
  double* k = a.xconic;
  if (std::fabs(t2 - t1) > 1e-9) {
    const double tm = (t1 + t2) / 2.0, d = (t2 - t1) / 2.0;
    k[0] = std::cos(tm) * std::sin(d) / d;
    k[3] = std::tan(tm) * d / std::tan(d);
    k[1] = (std::cos(t2) + std::cos(t1)) / 2.0;
    const double s1 = std::sin(t1 / 2.0), s2 = std::sin(t2 / 2.0);
    k[4] = 4.0 * s1 * s1 * s2 * s2 / (k[1] * k[1]);
    k[2] = (std::log10(std::sin(t2)) - std::log10(std::sin(t1))) /
           (std::log10(std::tan(t2 / 2.0)) - std::log10(std::tan(t1 / 2.0)));
    k[5] = std::sin(t2) / (std::pow(std::tan(t2 / 2.0), k[2]) * k[2]);
    k[6] = tm;
    a.ncncst = 2;
  } else {
    k[0] = std::cos(t1);
    k[3] = std::tan(t1);
    const double c = std::cos(t1 / 2.0);
    k[1] = c * c;
    k[4] = 2.0 / c;
    k[5] = std::tan(t1) / std::pow(std::tan(t1 / 2.0), std::cos(t1));
    k[2] = k[0];
    k[6] = t1;
    a.ncncst = 1;
  }
}

}  // namespace

void qqconi(PlotContext* ctx, double* u, double* v) {
  AxisArea& a = ctx->axes;
  if (a.ncncst <= 0) conic_constants(ctx);
  const double deg = ctx->core.xdeg;
  const double* k = a.xconic;
  const bool two = a.ncncst == 2;
  const double lam = *u * deg;
  double theta = a.ncnsou == 1 ? (*v + 90.0) * deg : (90.0 - *v) * deg;
  switch (a.nproj) {
    case kProjConf:
      // Beyond the far pole the cone has no point, beyond the near pole
      // the power of a negative tangent none either.
      if (theta > kFarPole * deg) theta = kFarPole * deg;
      if (theta < 0.0) theta = 0.0;
      *u = (two ? k[2] : k[0]) * lam;
      *v = std::pow(std::tan(theta / 2.0), two ? k[2] : k[0]) * k[5];
      break;
    case kProjAlbe: {
      *u = k[1] * lam;
      const double s = std::sin(theta / 2.0);
      *v = two ? std::sqrt(4.0 * s * s / k[1] + k[4]) : s * k[4];
      break;
    }
    case kProjConi:
      *u = k[0] * lam;
      *v = k[3] + theta - k[6];
      break;
    case kProjPoly:
      *u = lam;
      *v = theta;
      break;
    default:
      break;
  }
}

void qqoblq(PlotContext* ctx, double* u, double* v) {
  const AxisArea& a = ctx->axes;
  const double deg = ctx->core.xdeg, pi = ctx->core.xpi;
  const double lon = *u, lat = *v, lp = a.xmappl[0], pp = a.xmappl[1];
  if (pp == 90.0) {
    *v = (90.0 - lat) * deg;
    *u = (lon - 90.0 - lp) * deg;
    return;
  }
  if (pp == -90.0) {
    *v = (lat + 90.0) * deg;
    *u = -(lon - 90.0 - lp) * deg;
    return;
  }
  const double t = limit(std::cos(std::fabs(lp - lon) * deg) * std::cos(lat * deg) * std::cos(pp * deg) +
                             std::sin(lat * deg) * std::sin(pp * deg),
                         -1.0, 1.0);
  const double d = std::acos(t);
  *v = d;
  if (d == 0.0) {
    *u = (lon - 90.0) * deg;
    return;
  }
  const double q = std::sin(d) * std::cos(pp * deg);
  const double s = q != 0.0 ? limit((std::sin(lat * deg) - std::cos(d) * std::sin(pp * deg)) / q, -1.0, 1.0) : 1.0;
  double b = std::acos(s);
  // East of the pole meridian the direction turns clockwise from north.
  // The longitude difference is taken within -180..180 first, so that a
  // longitude given beyond 180 lies where the same meridian lies.
  const double diff = std::remainder(lon - lp, 360.0);
  if (diff > 0.0) b = -b;
  *u = b + pi / 2.0;
}

double qqazrf(PlotContext* ctx, double d) {
  const double deg = ctx->core.xdeg;
  switch (ctx->axes.nproj) {
    case kProjGnom:
      // The gnomonic map ends before the horizon: directions beyond it
      // are held just inside.
      return std::tan(limit(d, -kPoleLimit * deg, kPoleLimit * deg));
    case kProjOrth:
      return d > ctx->core.xpi / 2.0 ? 2.0 - std::sin(d) : std::sin(d);
    case kProjSter:
      return 2.0 * std::tan(limit(d, -kFarPole * deg, kFarPole * deg) / 2.0);
    case kProjAzim:
      return d;
    case kProjLamb:
      return 2.0 * std::sin(d / 2.0);
    default:
      return 0.0;
  }
}

int qqmlim(PlotContext* ctx, double xa, double xe, double ya, double ye) {
  if (!std::isfinite(xa) || !std::isfinite(xe) || !std::isfinite(ya) || !std::isfinite(ye)) {
    qqwarn(ctx, 2);
    return 1;
  }
  if (xa >= xe || ya >= ye) {
    qqwarn(ctx, 52);
    return 1;
  }
  const int code = ctx->axes.nproj;
  const bool lon_fit = -540.1 <= xa && xe <= 540.1;
  auto lat_within = [&](double bound) { return -bound <= ya && ya <= bound && -bound <= ye && ye <= bound; };
  bool refused = false;
  if (code == kProjCyli) {
    refused = !(lon_fit && lat_within(180.1));
  } else if (code == kProjMerc) {
    refused = !(lon_fit && lat_within(85.1));
  } else if (qqpcyl(code)) {
    refused = !(lon_fit && lat_within(90.1));
  } else if (qqppsd(code)) {
    refused = !(lon_fit && lat_within(90.1) && xe - xa <= 360.1);
  } else if (qqpcon(code)) {
    refused = !lon_fit || ya < -90.1 || ye > 90.1 || (ya < -0.1 && ye > 0.1);
  } else if (ye - ya <= 90.0) {
    const double centre = (ya + ye) / 2.0;
    refused = xe - xa > 180.1 || ya < -180.1 || ye > 180.1 || centre < -90.1 || centre > 90.1 || xa < -180.1 ||
              xe > 180.1;
  }
  if (refused) qqwarn(ctx, 2);
  return refused ? 1 : 0;
}

void qqmazp(PlotContext* ctx, double b, double d, double* xp, double* yp) {
  const AxisArea& a = ctx->axes;
  const double r = qqazrf(ctx, d) * a.xaxfac[1];
  *xp = a.xaxofs[0] + std::cos(b) * r;
  *yp = a.xaxofs[1] - std::sin(b) * r;
}

void qqmpos(PlotContext* ctx, double lon, double lat, double* xp, double* yp) {
  const AxisArea& a = ctx->axes;
  const int code = a.nproj;
  const double f = a.xaxfac[1], x0 = a.xaxofs[0], y0 = a.xaxofs[1];
  const double centre = (a.xaxscx[0] + a.xaxscx[1]) / 2.0;
  if (code < 20) {
    double u = lon - centre, v = lat;
    if (code < 10)
      qqcylf(ctx, &u, &v);
    else
      qqpsdf(ctx, &u, &v);
    *xp = x0 + f * u;
    *yp = y0 - f * v;
  } else if (code < 30) {
    double u = lon - centre, v = lat;
    if (u < -180.0) u += 360.0;
    if (u > 180.0) u -= 360.0;
    qqconi(ctx, &u, &v);
    const double px = std::sin(u) * v;
    double py = a.xmapsc[3] - std::cos(u) * v;
    if (a.ncnsou == 1) py = -py;
    *xp = x0 + f * px;
    *yp = y0 - f * py;
  } else {
    double b = lon, d = lat;
    qqoblq(ctx, &b, &d);
    qqmazp(ctx, b, d, xp, yp);
  }
}

}  // namespace talvek
