// Map lines and map data: the connection modes of map points (straight,
// interpolated, great circle), and the coastlines, lakes, rivers and
// borders of world, read from the map files of the data folder or the
// script's own map file and repeated where the limits pass +-180 degrees of
// longitude or +-90 of latitude. Curves in longitude and latitude (curvmp)
// are plots/map_curve.cpp.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "axes/axes.h"
#include "axes/legend.h"
#include "axes/maps.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/line_style.h"
#include "draw/mapfile.h"
#include "draw/pen.h"

namespace talvek {

namespace {

constexpr double kRad = 0.017453292519943295;
// Longest segment, in degrees, that the mode INTE interpolates.
constexpr double kMaxInterpolated = 3600.0;

// A point of map data drawn as a pen move (`move`) or a draw; the map pen
// cuts lines at the horizon of azimuthal maps.
void pen_to(PlotContext* ctx, double lon, double lat, bool move) {
  if (move)
    qqmmov(ctx, lon, lat);
  else
    qqmdrw(ctx, lon, lat);
}

void draw_stored(PlotContext* ctx, double lon, double lat) {
  qqmdrw(ctx, lon, lat);
  // The map pen stores the point only on azimuthal maps.
  ctx->axes.xmapcr[0] = lon;
  ctx->axes.xmapcr[1] = lat;
}

// The seam of a map: where a line in longitude and latitude leaves one
// edge of the map and comes back at the other. On maps of the whole globe
// it is the meridian of the longitude limits, on narrower maps the meridian
// opposite the centre. A line is drawn with its longitudes running on
// continuously; every point is placed in the frame lo..lo + 360 of the map,
// and a segment that passes a multiple of 360 from lo is cut there and goes
// on from the other edge. On pseudo-cylindrical maps, which have no clip
// window, the pieces are cut to the limits as well, so nothing is drawn
// beyond the map's outline. Azimuthal maps have no seam (their horizon cuts
// lines), and neither have maps wider than the globe (the data repeats on
// them) nor the script's own projection.
struct SeamPen {
  PlotContext* ctx;
  double lo = 0.0;           // west edge of the frame
  bool limits = false;       // cut to the limits too
  double xa = 0, xe = 0, ya = 0, ye = 0;
  double px = 0, py = 0;     // last point, longitude continuous
  long long pk = 0;          // the frame the last point was placed in
  bool lift = false;         // the next piece begins with a move

  // The frame number of lon: the multiple of 360 that takes it into the
  // frame. A point on an edge belongs to the frame on the side of `toward`.
  long long frame(double lon, double toward) const {
    const double r = (lon - lo) / 360.0;
    long long k = static_cast<long long>(std::floor(r));
    if (static_cast<double>(k) == r && toward < lon) --k;
    return k;
  }
  void plot(double lon, double lat, bool move) {
    double xp = 0.0, yp = 0.0;
    qqpos2(ctx, lon, lat, &xp, &yp);
    if (move)
      qqmove(ctx, xp, yp);
    else
      qqdraw(ctx, xp, yp);
  }
  // A piece within one frame, from (x1, y1) to (x2, y2); the pen stands at
  // the start unless `lift` is set.
  void piece(double x1, double y1, double x2, double y2) {
    bool cut_start = false, cut_end = false;
    if (limits) {
      // Liang-Barsky against the limits.
      double t0 = 0.0, t1 = 1.0;
      const double dx = x2 - x1, dy = y2 - y1;
      const double p[4] = {-dx, dx, -dy, dy};
      const double q[4] = {x1 - xa, xe - x1, y1 - ya, ye - y1};
      for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
          if (q[i] < 0.0) {
            lift = true;
            return;
          }
          continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
          if (t > t1) {
            lift = true;
            return;
          }
          if (t > t0) t0 = t;
        } else {
          if (t < t0) {
            lift = true;
            return;
          }
          if (t < t1) t1 = t;
        }
      }
      cut_start = t0 > 0.0;
      cut_end = t1 < 1.0;
      const double sx = x1 + t0 * dx, sy = y1 + t0 * dy;
      x2 = x1 + t1 * dx;
      y2 = y1 + t1 * dy;
      x1 = sx;
      y1 = sy;
    }
    if (lift || cut_start) plot(x1, y1, true);
    plot(x2, y2, false);
    lift = cut_end;
  }
  // Starts a line at (lon, lat), where the map pen stands unless the point
  // lies beyond the frame or the limits.
  void begin(double lon, double lat) {
    px = lon;
    py = lat;
    pk = static_cast<long long>(std::floor((lon - lo) / 360.0));
    const bool inside = !limits || (lon >= xa && lon <= xe && lat >= ya && lat <= ye);
    lift = pk != 0 || !inside;
  }
  void to(double lon, double lat) {
    const long long kp = frame(px, lon), kq = frame(lon, px);
    // A point on an edge was placed at the other edge when the line reached
    // it from there.
    if (kp != pk) lift = true;
    double x = px, y = py;
    long long k = kp;
    while (k != kq) {
      const bool east = kq > k;
      const double edge = lo + 360.0 * static_cast<double>(east ? k + 1 : k);
      const double t = (edge - px) / (lon - px);
      const double ey = py + t * (lat - py);
      const double shift = 360.0 * static_cast<double>(k);
      piece(x - shift, y, edge - shift, ey);
      lift = true;
      x = edge;
      y = ey;
      k += east ? 1 : -1;
    }
    const double shift = 360.0 * static_cast<double>(kq);
    piece(x - shift, y, lon - shift, lat);
    px = lon;
    py = lat;
    pk = kq;
  }
};

// Sets up the seam pen of the map in force; false when the map has none.
bool seam_pen(PlotContext* ctx, SeamPen* s) {
  const AxisArea& a = ctx->axes;
  if (qqpazi(a.nproj) || a.nproj == kProjUser) return false;
  const double xa = a.xaxscx[0], xe = a.xaxscx[1];
  const double width = xe - xa;
  if (!(width > 0.0) || width > 360.1) return false;
  s->lo = width >= 359.9 ? xa : (xa + xe) / 2.0 - 180.0;
  s->limits = qqppsd(a.nproj);
  s->xa = xa;
  s->xe = xe;
  s->ya = a.xaxscy[0];
  s->ye = a.xaxscy[1];
  return true;
}

// A line whose longitudes run on continuously through more than ten turns
// of the globe, or reach a value that is not a finite number, lies off any
// map: it is drawn straight, without the seam.
bool seam_fits(double lon0, double lat0, double lon1, double lat1) {
  return std::isfinite(lon0) && std::isfinite(lat0) && std::isfinite(lon1) && std::isfinite(lat1) &&
         std::fabs(lon1 - lon0) <= kMaxInterpolated;
}

// Great-circle segment from the map pen position to (lon, lat).
void great_circle(PlotContext* ctx, double lon, double lat) {
  AxisArea& a = ctx->axes;
  const double lon0 = a.xmapcr[0];
  const double p1 = a.xmapcr[1] * kRad, l1 = lon0 * kRad;
  const double p2 = lat * kRad, l2 = lon * kRad;
  const double s1 = std::sin((p1 - p2) / 2), s2 = std::sin((l1 - l2) / 2);
  const double h = s1 * s1 + std::cos(p1) * std::cos(p2) * s2 * s2;
  const double d = 2.0 * std::asin(std::sqrt(h < 1.0 ? h : 1.0));
  // At most pi / 0.01 steps; an end that is not a finite number gets none.
  const bool finite = std::isfinite(p1) && std::isfinite(l1) && std::isfinite(p2) && std::isfinite(l2);
  const long long k = finite ? static_cast<long long>(d / 0.01) : 0;
  SeamPen seam{ctx};
  const bool cut = finite && std::fabs(lon0) <= kMaxInterpolated && std::fabs(lon) <= kMaxInterpolated &&
                   seam_pen(ctx, &seam);
  if (cut) seam.begin(lon0, a.xmapcr[1]);
  double last = lon0;
  if (k > 2) {
    const double step = static_cast<float>(1.0 / static_cast<double>(k - 1));
    const double sd = std::sin(d);
    for (long long i = 1; i <= k - 2; ++i) {
      const double t = static_cast<double>(i) * step;
      const double fa = std::sin((1.0 - t) * d) / sd, fb = std::sin(t * d) / sd;
      const double x = fa * std::cos(p1) * std::cos(l1) + fb * std::cos(p2) * std::cos(l2);
      const double y = fa * std::cos(p1) * std::sin(l1) + fb * std::cos(p2) * std::sin(l2);
      const double z = fa * std::sin(p1) + fb * std::sin(p2);
      double lo = std::atan2(y, x) / kRad;
      const double la = std::atan2(z, std::sqrt(x * x + y * y)) / kRad;
      // Longitudes run on from the start across the date line.
      if (lo < lon0 - 180.0)
        lo += 360.0;
      else if (lo > lon0 + 180.0)
        lo -= 360.0;
      if (cut)
        seam.to(lo, la);
      else
        qqmdrw(ctx, lo, la);
      last = lo;
    }
  }
  if (cut) {
    // The end, taken to the turn of the globe next to the last step.
    double end = lon;
    while (end < last - 180.0) end += 360.0;
    while (end > last + 180.0) end -= 360.0;
    seam.to(end, lat);
    a.xmapcr[0] = lon;
    a.xmapcr[1] = lat;
    return;
  }
  draw_stored(ctx, lon, lat);
}

}  // namespace

void qqmlin(PlotContext* ctx, double lon, double lat) {
  AxisArea& a = ctx->axes;
  if (a.nproj == 0 && a.nmapmd != 2) {
    double xp = 0.0, yp = 0.0;
    qqpos2(ctx, lon, lat, &xp, &yp);
    qqdraw(ctx, xp, yp);
    a.xmapcr[0] = lon;
    a.xmapcr[1] = lat;
    return;
  }
  if (a.nmapmd == 2) {
    great_circle(ctx, lon, lat);
  } else if (a.nmapmd == 1) {
    const double dx = lon - a.xmapcr[0], dy = lat - a.xmapcr[1];
    const double len = std::sqrt(dx * dx + dy * dy);
    // About one point per degree. A segment longer than ten turns of the
    // globe (or with an end that is not a finite number) lies off any map
    // and is drawn straight instead of through millions of points.
    const long long k = len <= kMaxInterpolated ? static_cast<long long>(len) : 0;
    SeamPen seam{ctx};
    const bool cut = seam_fits(a.xmapcr[0], a.xmapcr[1], lon, lat) && seam_pen(ctx, &seam);
    if (cut) seam.begin(a.xmapcr[0], a.xmapcr[1]);
    if (k > 0) {
      const double sx = dx / static_cast<double>(k), sy = dy / static_cast<double>(k);
      double x = a.xmapcr[0], y = a.xmapcr[1];
      for (long long j = 1; j <= k; ++j) {
        x += sx;
        y += sy;
        if (cut)
          seam.to(x, y);
        else
          qqmdrw(ctx, x, y);
      }
    }
    if (cut) {
      seam.to(lon, lat);
      a.xmapcr[0] = lon;
      a.xmapcr[1] = lat;
      return;
    }
    draw_stored(ctx, lon, lat);
  } else {
    draw_stored(ctx, lon, lat);
  }
}

void qqmrep(PlotContext* ctx, double shifts[3], double offsets[3], double factors[3], int* nshift, int* nlat) {
  const AxisArea& a = ctx->axes;
  const double xa = a.xaxscx[0], xe = a.xaxscx[1], ya = a.xaxscy[0], ye = a.xaxscy[1];
  const bool flat = a.nproj < 20;
  int ns = 0, nl = 0;
  if (xa < -180.1 && flat) shifts[ns++] = -360.0;
  if (xe > 180.1 && flat) shifts[ns++] = 360.0;
  if (xa <= 179.9 && xe >= -179.9) shifts[ns++] = 0.0;
  if (ya < -90.1 && flat) {
    offsets[nl] = -180.0;
    factors[nl++] = -1.0;
  }
  if (ye > 90.1 && flat) {
    offsets[nl] = 180.0;
    factors[nl++] = -1.0;
  }
  if (ya <= 89.9 && ye >= -89.9) {
    offsets[nl] = 0.0;
    factors[nl++] = 1.0;
  }
  *nshift = ns;
  *nlat = nl;
}

int qqmlmt(const PlotContext* ctx, double lon, double lat) {
  const AxisArea& a = ctx->axes;
  return lon >= a.xaxscx[0] && lon <= a.xaxscx[1] && lat >= a.xaxscy[0] && lat <= a.xaxscy[1] ? 1 : 0;
}

namespace {

// Walks map points with the visibility rule of pseudo-cylindrical maps: a
// point outside the limits is not drawn and makes the next visible point a
// move.
struct MapWalker {
  PlotContext* ctx;
  bool pseudo;
  bool lift = true;  // the next visible point is a move
  void restart() { lift = true; }
  void point(double lon, double lat, bool move) {
    if (pseudo && !qqmlmt(ctx, lon, lat)) {
      lift = true;
      return;
    }
    pen_to(ctx, lon, lat, move || lift);
    lift = false;
  }
};

// Coastlines, lakes or rivers of a shoreline file for one repetition.
void world_gshhs(PlotContext* ctx, const MapView& view, FILE* fp, double shift, double offset, double factor) {
  const int level = ctx->axes.nmaplv;
  GshhsFile g;
  qqgsop(ctx, &g, fp);
  GshhsHeader h;
  MapWalker w{ctx, qqppsd(ctx->axes.nproj)};
  double lon[256], lat[256];
  while (qqgshd(ctx, &g, &h) == 1) {
    if ((level == 1 || level == 2) && h.level != level) continue;
    // Lines whose bounds lie beyond what the map shows are passed over
    // unread.
    if (qqmgbx(view, h.west, h.east, h.south, h.north, shift, offset, factor)) continue;
    w.restart();
    double prev = 0.0;
    bool first = true;
    int left = h.n;
    while (left > 0) {
      const int want = left < 256 ? left : 256;
      const int got = qqgspt(&g, lon, lat, want);
      for (int i = 0; i < got; ++i) {
        const double x = lon[i] + shift, y = lat[i] * factor + offset;
        w.point(x, y, first || std::fabs(x - prev) > 15.0);
        first = false;
        prev = x;
      }
      if (got < want) {
        qqmrer(ctx);
        return;
      }
      left -= got;
    }
  }
}

// Lines of a text map file for one repetition; true when the file is
// damaged (a line the reader had to guess or skip, or no point at all).
bool world_text(PlotContext* ctx, FILE* fp, double shift, double offset, double factor) {
  MapWalker w{ctx, qqppsd(ctx->axes.nproj)};
  double lon = 0.0, lat = 0.0;
  int damage = 0, points = 0;
  for (;;) {
    const int item = qqmgnx(fp, &lon, &lat, &damage);
    if (item == kMapgEnd) break;
    if (item == kMapgBreak) {
      w.restart();
      continue;
    }
    ++points;
    w.point(lon + shift, lat * factor + offset, false);
  }
  return damage != 0 || points == 0;
}

}  // namespace

void qqwrld(PlotContext* ctx) {
  const int colour = ctx->draw.nclr;
  FILE* fp = qqopmf(ctx, 0);
  if (!fp) return;
  const bool clip = !qqppsd(ctx->axes.nproj);
  if (clip) qqclpa(ctx, 0);
  qqmeach(ctx, [&](double shift, double offset, double factor) {
    std::rewind(fp);
    MapStream s;
    qqmsop(&s, fp);
    MapWalker w{ctx, qqppsd(ctx->axes.nproj)};
    double lon = 0.0, lat = 0.0;
    int id = 0, item = 0;
    while ((item = qqmsnx(ctx, &s, &lon, &lat, &id)) != kMapItemEnd) {
      if (item == kMapItemSeparator)
        w.restart();
      else
        w.point(lon + shift, lat * factor + offset, false);
    }
    return true;
  });
  std::fclose(fp);
  qqflsh(ctx);
  if (clip) qqclpa(ctx, 1);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

}  // namespace talvek

using namespace talvek;

extern "C" void world(void) {
  PlotContext* ctx = qqlevl(2, 3, "world");
  if (!ctx) return;
  AxisArea& a = ctx->axes;
  DrawArea& d = ctx->draw;
  const int colour = d.nclr;
  if (a.nmapwo != 1) {
    if (a.nmapbs == 0) {
      const int lines = d.narlin, fill = d.narfil;
      d.narlin = 1;
      d.narfil = 0;
      qqshmp(ctx, 0);
      d.narlin = lines;
      d.narfil = fill;
    } else {
      if (a.nmapbs == 5 && a.nmapft == 0) {
        qqcmsg(ctx, "No call to MAPFIL before");
        qqwarn(ctx, 118);
        return;
      }
      const int number = a.nmapbs == 5 ? 25 : 20 + a.nmapbs;
      const bool text = a.nmapbs == 5 && a.nmapft == 2;
      FILE* fp = qqopmf(ctx, number);
      if (!fp) return;
      const bool clip = !qqppsd(a.nproj);
      if (clip) qqclpa(ctx, 0);
      MapView view;
      qqmvie(ctx, &view);
      bool damaged = false;
      qqmeach(ctx, [&](double shift, double offset, double factor) {
        std::rewind(fp);
        if (text)
          damaged |= world_text(ctx, fp, shift, offset, factor);
        else
          world_gshhs(ctx, view, fp, shift, offset, factor);
        return true;
      });
      // What could be read is drawn; the damage is told once.
      if (damaged) qqmrer(ctx);
      std::fclose(fp);
      qqflsh(ctx);
      if (clip) qqclpa(ctx, 1);
    }
  }
  if (a.nmapwo != 0) qqwrld(ctx);
  if (d.nclr != colour) qqsclr(ctx, colour);
}
