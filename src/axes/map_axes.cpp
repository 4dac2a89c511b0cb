// Map axis systems: grafmp with the map scaling of every projection class,
// the map axes along the rectangle (ticks and labels where meridians and
// parallels meet the axis lines), the single map axes xaxmap and yaxmap,
// the curved frame, background and side labels of pseudo-cylindrical and
// hemispheric azimuthal maps, and the grid of meridians and parallels.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// Grid lines drawn at most in each direction of one pass of gridmp.
constexpr int kMaxGridLines = 5000;

// Halves go upwards: 2.5 gives 3 and -2.5 gives -2.
int round_int(double v) { return qqtrun(std::floor(v + 0.5)); }

// Label count of a scaling: trunc((e - org) / step + 0.0001), bounded.
int label_count(double e, double org, double step) { return qqcnt((e - org) / step + kTol1e4, kMaxLabels); }

// The labels of a map are drawn with the mixed-alphabet control characters
// and without TeX mode for exponent and map-degree labels; the text
// settings are given back afterwards.
struct MixedText {
  PlotContext* ctx;
  int32_t nmixal, ntexmd;
  // The old settings are saved before the body changes them, and the destructor gives them back on
  // every way out of the scope. The object must therefore live as long as labels are measured or
  // drawn.
  MixedText(PlotContext* c, int axis) : ctx(c), nmixal(c->text.nmixal), ntexmd(c->text.ntexmd) {
    const AxisArea& x = c->axes;
    if (x.axis[axis - 1].lent.nlabtp == kLabExp || x.axis[axis - 1].lent.naxknd == kKindMap) {
      c->text.nmixal = 1;
      c->text.ntexmd = 0;
    }
  }
  ~MixedText() {
    ctx->text.nmixal = nmixal;
    ctx->text.ntexmd = ntexmd;
  }
};

// A position along an axis, rounded, when it lies within lo..hi.
int accept(double v, int lo, int hi, int* out) {
  // Points that cannot be projected may give NaN or infinity, which must not reach the rounding.
  // The output is written only when the position is accepted.
  if (!std::isfinite(v)) return 0;
  const int r = round_int(v);
  if (r < lo || r > hi) return 0;
  *out = r;
  return 1;
}

// Where the line through the points 0..steps of a meridian or parallel
// (point(k, &x, &y), one degree apart) meets the horizontal line y = at
// (horizontal) or the vertical line x = at: the first meeting whose
// position along the line, interpolated between the two points on either
// side, lies within lo..hi. A meridian or parallel can meet the line of an
// axis outside the axis before it meets it inside (the far part of a
// parallel of a conic map), so the walk goes on past such meetings.
template <typename Point>
int line_crossing(int steps, Point point, bool horizontal, int at, int lo, int hi, int* out) {
  double qx = 0.0, qy = 0.0, px = 0.0, py = 0.0;
  point(0, &qx, &qy);
  for (int k = 1; k <= steps; ++k) {
    point(k, &px, &py);
    const double q = horizontal ? qy : qx, p = horizontal ? py : px;
    // Both ends count, so a point exactly on the line is a meeting.
    if (std::min(q, p) <= at && at <= std::max(q, p)) {
      const double qo = horizontal ? qx : qy, po = horizontal ? px : py;
      // With points (40, 100) and (60, 110) and the line y = 105 the result is 40 + 5 x 20 / 10 =
      // 50. A segment lying on the line has p == q, and its first point is taken instead of
      // dividing by zero.
      const double v = p != q ? qo + (at - q) * (po - qo) / (p - q) : qo;
      if (accept(v, lo, hi, out)) return 1;
    }
    qx = px;
    qy = py;
  }
  return 0;
}

// Position along an axis of the value v: the crossing of its meridian or
// parallel with the axis line on projected maps, linear with code 0.
bool axis_position(PlotContext* ctx, double a, double e, double v, int length, int nx, int ny, int axis, int* pos) {
  // On projected maps the limits a and e play no part; the place comes from the projection and the
  // current axis system.
  if (ctx->axes.nproj != 0) return axis == 1 ? qqmxat(ctx, v, ny, pos) == 1 : qqmyat(ctx, v, nx, pos) == 1;
  // For limits 0 to 10 and a length of 101, the value 5 lies 50 units from the start. The Y axis
  // subtracts, because page coordinates grow downwards. Equal limits give a non-finite q and the
  // result false.
  const double q = (v - a) * (length - 1) / (e - a);
  *pos = axis == 1 ? qqtrun(nx + 0.5 + q) : qqtrun(ny + 0.5 - q);
  return std::isfinite(q);
}

// T(lat) of the map scaling: the projected latitude at the longitude lon.
double projected_latitude(PlotContext* ctx, double lon, double lat) {
  const int code = ctx->axes.nproj;
  // The projection calls overwrite their arguments, so copies are passed and only the latitude
  // result is returned.
  double u = lon, v = lat;
  if (qqpcyl(code)) {
    qqcylf(ctx, &u, &v);
  } else if (qqppsd(code)) {
    qqpsdf(ctx, &u, &v);
  } else if (qqpcon(code)) {
    qqconi(ctx, &u, &v);
  } else {
    // Azimuthal maps first turn the point into coordinates about the map pole, then qqazrf gives
    // the radius for its distance from that pole.
    qqoblq(ctx, &u, &v);
    return qqazrf(ctx, v);
  }
  return v;
}

// Transverse and oblique Mercator: the vertical extent of the outline of
// the limits (their projected y depends on the longitude as well).
void outline_extent(PlotContext* ctx, double xa, double xe, double ya, double ye, double* low, double* high) {
  // Longitudes are taken relative to the centre of the limits before they are projected.
  const double c = (xa + xe) / 2.0;
  *low = HUGE_VAL;
  *high = -HUGE_VAL;
  auto add = [&](double lon, double lat) {
    double u = lon - c, v = lat;
    qqcylf(ctx, &u, &v);
    *low = std::min(*low, v);
    *high = std::max(*high, v);
  };
  // Steps are at most one degree wide unless the cap of 2000 applies: limits 0 to 10.5 give 11
  // steps. The last point uses the exact limit, which also avoids a division by zero when the
  // count is 0.
  const int nlon = std::min(2000, static_cast<int>(std::ceil(xe - xa))), nlat = std::min(2000, static_cast<int>(std::ceil(ye - ya)));
  for (int i = 0; i <= nlon; ++i) {
    const double lon = i == nlon ? xe : xa + i * (xe - xa) / nlon;
    add(lon, ya);
    add(lon, ye);
  }
  for (int j = 0; j <= nlat; ++j) {
    const double lat = j == nlat ? ye : ya + j * (ye - ya) / nlat;
    add(xa, lat);
    add(xe, lat);
  }
}

// One side of the map rectangle between the brackets of setgrf.
void map_side(PlotContext* ctx, int side_code, int axis, int side, int nx, int ny) {
  AxisArea& x = ctx->axes;
  // The two calls form a pair around the axis, so the closing one must be reached whenever the
  // opening one was made.
  qqaxsd(ctx, side_code, 0);
  if (axis == 1)
    qqmaxs(ctx, x.xaxscx[0], x.xaxscx[1], x.xaxscx[2], x.xaxscx[3], x.naxlnx, x.axis[0].kept.cname, side, nx, ny, 1);
  else
    qqmaxs(ctx, x.xaxscy[0], x.xaxscy[1], x.xaxscy[2], x.xaxscy[3], x.naxlny, x.axis[1].kept.cname, side, nx, ny, 2);
  qqaxsd(ctx, side_code, 1);
}

// The outline of a pseudo-cylindrical map: n points up the left edge and n
// down the right edge, projected; null after warning 53.
double* pseudo_outline(PlotContext* ctx, int* count) {
  const AxisArea& a = ctx->axes;
  const double xa = a.xaxscx[0], xe = a.xaxscx[1], ya = a.xaxscy[0], ye = a.xaxscy[1];
  // One point per degree with both ends: latitudes -90 to 90 give trunc(181.5) = 181 points for
  // each edge.
  const int n = std::max(1, qqcnt(ye - ya + 1.5, 1000));
  // One block holds 2n x values followed by 2n y values. The caller frees it through the returned
  // pointer alone.
  double* x = static_cast<double*>(qqcall(4 * static_cast<size_t>(n), sizeof(double)));
  if (!x) {
    qqwarn(ctx, 53);
    return nullptr;
  }
  double* y = x + 2 * n;
  // The right edge is stored from the top down, so the points run round the map in one direction
  // and form a closed polygon.
  for (int j = 0; j < n; ++j) {
    qqpos2(ctx, xa, ya + j, &x[j], &y[j]);
    qqpos2(ctx, xe, ye - j, &x[n + j], &y[n + j]);
  }
  *count = 2 * n;
  return x;
}

// A disc or circle of radius r around the map origin.
void origin_circle(PlotContext* ctx, int r) {
  // Frames drawn inwards can shrink the radius to zero or below; such circles are skipped.
  if (r < 1) return;
  const AxisArea& a = ctx->axes;
  qqarcp(ctx, round_int(a.xaxofs[0]), round_int(a.xaxofs[1]), r, r, 0.0, 360.0, 0.0, 1, 0);
}

// The step of grid lines: |step| / n (a step with the wrong sign counts by
// its size); 0 when there is none.
double grid_step(PlotContext* ctx, double step, int n) {
  // Callers pass n of at least 1. A label step of 30 with n = 2 gives lines every 15 degrees, and
  // a zero or non-finite step gives warning 9.
  const double s = std::fabs(step) / n;
  if (s > 0.0 && std::isfinite(s)) return s;
  qqwarn(ctx, 9);
  return 0.0;
}

// Grid lines at start + i * step within lo..hi, upwards from start, then
// downwards from start - step; line(v) draws one.
template <typename Line>
void grid_lines(double start, double step, double lo, double hi, Line line) {
  // The tolerance grows with the range, so a line meant to lie on a limit is not lost to rounding.
  // For 360 degrees it is 3.6e-7.
  const double eps = 1e-9 * std::max(1.0, std::fabs(hi - lo));
  // With start 0, step 30 and limits -180 to 180, this pass draws 0 to 180 and the second -30 to
  // -180. A start outside the limits is allowed, since each value is tested.
  const int up = qqcnt((hi - start) / step + 1e-9, kMaxGridLines);
  for (int i = 0; i <= up; ++i) {
    const double v = start + i * step;
    if (v >= lo - eps && v <= hi + eps) line(v);
  }
  const int down = qqcnt((start - lo) / step + 1e-9, kMaxGridLines);
  // Counting begins at 1 so that the line at start is not drawn twice.
  for (int i = 1; i <= down; ++i) {
    const double v = start - i * step;
    if (v >= lo - eps && v <= hi + eps) line(v);
  }
}

// A map line of constant latitude (along = 0) or longitude (1) from lo to
// hi: in whole-degree steps on curved projections, else one segment.
void map_line(PlotContext* ctx, double fixed, double lo, double hi, int along, bool curved) {
  auto at = [&](double w, double* lon, double* lat) {
    *lon = along == 0 ? w : fixed;
    *lat = along == 0 ? fixed : w;
  };
  double lon = 0.0, lat = 0.0;
  at(lo, &lon, &lat);
  qqmmov(ctx, lon, lat);
  if (curved) {
    // From 0 to 10.5 this draws to 1, 2 and so on up to 10, and the remainder is added below. If
    // the range is longer than 1100 degrees, the rest becomes one segment.
    const int n = qqcnt(hi - lo, 1100);
    for (int k = 1; k <= n; ++k) {
      at(lo + k, &lon, &lat);
      qqmdrw(ctx, lon, lat);
    }
    // The end has been reached exactly, so another segment would have no length.
    if (lo + n >= hi) return;
  }
  at(hi, &lon, &lat);
  qqmdrw(ctx, lon, lat);
}

}  // namespace

// ---- Scaling -------------------------------------------------------------------

int qqmscl(PlotContext* ctx, double xa, double xe, double ya, double ye, double xor_, double xstep, double yor,
           double ystep) {
  AxisArea& a = ctx->axes;
  const CoreArea& c = ctx->core;
  // Cleared first, so the curved frame of an earlier map does not carry over. It is set again
  // below for pseudo-cylindrical maps and for azimuthal maps with more than 90 degrees of
  // latitude.
  a.nmapfr = 0;
  // The linear scaling supplies the starting offsets that the projected cases modify, so it has to
  // run before they are read.
  qqscal(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep);
  const int code = a.nproj;
  // Code 0 and codes above 39 keep the linear scaling.
  if (code < 1 || code > 39) return 0;
  const double w = a.naxlnx, h = a.naxlny;
  double x0 = a.xaxofs[0], y0 = a.xaxofs[1];
  if (qqppsd(code)) a.nmapfr = 1;
  // The origin moves to the middle of the axis rectangle, horizontally for every projection here
  // and vertically from code 10 on.
  x0 += w / 2.0;
  if (code >= 10) y0 -= h / 2.0;
  double f = 0.0;
  if (qqpazi(code) && ye - ya > 90.0) {
    a.nmapfr = 1;
    // This centre is stored in page coordinates, with the origin added, unlike the offsets x0 and
    // y0.
    a.xmapsc[0] = x0 + c.nxorg;
    a.xmapsc[1] = y0 + c.nyorg;
    a.xmapsc[2] = std::min(w, h) / 2.0 + a.ngrace;
    // m is the diameter of the map disc, and each case divides it by twice the projected radius of
    // the visible angle. For m = 1800 and a visible angle of 90 degrees, the orthographic factor
    // is 900 and the equidistant one 1800 / pi, about 573.
    const double m = std::min(w, h) - 1.0, vis = a.xmapsp;
    switch (code) {
      case kProjGnom:
        // The tangent grows without limit towards 90 degrees, so the angle is capped at 85.
        f = m / (2.0 * std::tan(std::min(vis, 85.0 * c.xdeg)));
        break;
      case kProjOrth:
        f = m / (2.0 * std::sin(vis));
        break;
      case kProjSter:
        f = m / (4.0 * std::tan(vis / 2.0));
        break;
      case kProjAzim:
        f = m / (2.0 * vis);
        break;
      case kProjLamb:
        f = m / (4.0 * std::sin(vis / 2.0));
        break;
      default:
        break;
    }
  } else {
    const double centre = (xa + xe) / 2.0;
    if (qqpazi(code)) {
      // Azimuthal maps of a smaller area are centred on the limits, which replaces the map pole
      // set before.
      a.xmappl[0] = centre;
      a.xmappl[1] = (ya + ye) / 2.0;
    }
    if (qqpcon(code)) {
      // With -1 the parallels already in xmaprf are kept. Otherwise they are set at a quarter and
      // three quarters of the range: limits 30 to 70 give 40 and 60. Clearing ncncst afterwards
      // means that given parallels serve one scaling only.
      if (a.ncncst != -1) {
        a.xmaprf[0] = ya + 0.25 * (ye - ya);
        a.xmaprf[1] = ya + 0.75 * (ye - ya);
      }
      a.ncncst = 0;
      a.ncnsou = (ya + ye) / 2.0 < 0.0 ? 1 : 0;
      // Parallels become angles from the pole of their hemisphere, in radians: 40 north turns into
      // 50 degrees, and so does 40 south.
      for (double& r : a.xmaprf) r = a.ncnsou == 1 ? (r + 90.0) * c.xdeg : (90.0 - r) * c.xdeg;
    }
    double lo = 0.0, hi = 0.0;
    if (code == kProjUtm || code == kProjObli) {
      // For these two, the centre meridian alone does not show the full height, so the whole
      // outline is projected.
      outline_extent(ctx, xa, xe, ya, ye, &lo, &hi);
    } else {
      lo = projected_latitude(ctx, centre, ya);
      hi = projected_latitude(ctx, centre, ye);
    }
    if (code < 20) {
      f = (h - 1.0) / (hi - lo);
    } else if (code < 30) {
      // The absolute value allows for projected latitudes that fall as the latitude rises. The
      // middle of the two is kept for centring the map.
      f = (h - 1.0) / std::fabs(hi - lo);
      a.xmapsc[3] = (lo + hi) / 2.0;
    } else {
      // The map pole lies between the two limits, so their distances from it add up to the height.
      f = (h - 1.0) / (std::fabs(lo) + std::fabs(hi));
    }
    // Moves the origin so that the lower latitude limit falls on the bottom axis line. Maps from
    // code 10 on stay centred instead.
    if (code < 10) y0 += f * lo;
  }
  // The negated test also catches NaN, a zero extent and a code without a case in the switch. The
  // new offsets are stored only after it, and grafmp takes back the level and axis type on
  // failure.
  if (!(f > 0.0) || !std::isfinite(f) || !std::isfinite(y0)) {
    qqwarn(ctx, 2);
    return 1;
  }
  a.xaxfac[1] = f;
  a.xaxofs[0] = x0;
  a.xaxofs[1] = y0;
  return 0;
}

// ---- One map axis ----------------------------------------------------------------

int qqmxat(PlotContext* ctx, double lon, int ny, int* x) {
  const AxisArea& a = ctx->axes;
  const int left = a.naxpos[0], right = a.naxpos[0] + a.naxlnx - 1;
  // Below code 10 one projected point on the lower limit fixes the place, and ny is not needed.
  if (a.nproj < 10) {
    double px = 0.0, py = 0.0;
    qqpos2(ctx, lon, a.xaxscy[0], &px, &py);
    return accept(px, left, right, x);
  }
  // Up the meridian from the south pole.
  return line_crossing(180, [&](int k, double* px, double* py) { qqpos2(ctx, lon, -90.0 + k, px, py); },
                       true, ny, left, right, x);
}

int qqmyat(PlotContext* ctx, double lat, int nx, int* y) {
  const AxisArea& a = ctx->axes;
  // Page y grows downwards, so top is the smaller number and the lower bound of the accepted
  // range.
  const int bottom = a.naxpos[1], top = a.naxpos[1] - a.naxlny + 1;
  if (a.nproj < 10) {
    double px = 0.0, py = 0.0;
    qqpos2(ctx, a.xaxscx[0], lat, &px, &py);
    return accept(py, top, bottom, y);
  }
  // Eastwards along the parallel once round from the meridian opposite the
  // centre of the map, so that the walk does not jump across the map where
  // the longitudes of a conic map wrap.
  const double west = (a.xaxscx[0] + a.xaxscx[1]) / 2.0 - 180.0;
  return line_crossing(360, [&](int k, double* px, double* py) { qqpos2(ctx, west + k, lat, px, py); },
                       false, nx, top, bottom, y);
}

void qqmtic(PlotContext* ctx, double a, double e, double org, double step, int length, int minor, int major,
            int nticks, int nx, int ny, int tickpos, int axis) {
  if (nticks < 1) return;
  const double d = step / nticks;
  // A zero or non-finite distance would make the divisions below meaningless, so no ticks are
  // drawn.
  if (!(std::fabs(d) > 0.0) || !std::isfinite(d)) return;
  // Ticks are numbered from the first label. For limits 0 to 50, first label 10, step 10 and 2
  // ticks per step, the distance is 5 and i runs from -2 to 8. Since 64-bit numbers are used, the
  // difference in the next test cannot overflow.
  const int64_t first = -static_cast<int64_t>(qqtrun((org - a) / d + kTol1e4));
  const int64_t last = qqtrun((e - org) / d + kTol1e4);
  if (last - first > kMaxTicks) return;
  const int base = axis == 1 ? ny : nx;
  // With position 2 the ticks are centred on the axis line. The lengths come in signed from
  // qqmaxs, so the same formula serves both sides.
  const int bm = tickpos == 2 ? base - minor / 2 : base, bM = tickpos == 2 ? base - major / 2 : base;
  for (int64_t i = first; i <= last; ++i) {
    int pos = 0;
    if (!axis_position(ctx, a, e, org + static_cast<double>(i) * d, length, nx, ny, axis, &pos)) continue;
    // Holds for negative numbers too: with 2 ticks per step, i = -2 is a label position and i = -1
    // is not.
    const bool is_major = i % nticks == 0;
    const int b = is_major ? bM : bm, len = is_major ? major : minor;
    if (axis == 1)
      qqline(ctx, pos, b, pos, b + len);
    else
      qqline(ctx, b, pos, b + len, pos);
  }
}

int qqmlab(PlotContext* ctx, double a, double e, double org, double step, int length, int side, int nx, int ny,
           int axis) {
  AxisArea& x = ctx->axes;
  const int ai = axis - 1;
  const int type = x.axis[ai].lent.nlabtp;
  if (type == kLabNone) return 0;
  // Declared before any text is measured, because the widths depend on the settings that it
  // changes.
  const MixedText mixed(ctx, axis);
  const int h = ctx->text.nheigh;
  int just = x.axis[ai].lent.nlabju;
  if (type == kLabMyla) {
    if (x.nrgtlb == 1)
      just = 2;
    else if (just == 0)
      just = 1;
  }
  const bool left = just == 1, outward = just == 3, inward = just == 4;
  if (x.axis[ai].lent.nautdg == 1 && x.nautsc[ai] == 0) x.axis[ai].lent.nlabdg = std::max(qqndig(org), qqndig(step));

  // Labels start beyond the ticks: the full tick length is added for ticks outside, half for
  // centred ones and none for ticks inside. Distance and tick length carry the sign that qqmaxs
  // chose for this side.
  int p = (axis == 1 ? ny : nx) + x.axis[ai].lent.nlabds;
  if (x.axis[ai].lent.nticks >= 1) {
    if (x.axis[ai].lent.nticps == 0) p += x.ntcln1;
    if (x.axis[ai].lent.nticps == 2) p += x.ntcln1 / 2;
  }
  const bool centred = x.axis[ai].lent.nlabps == 1, shifted = x.axis[ai].lent.nlabps == 2;
  int n = label_count(e, org, step);
  // Centred labels stand between two label positions, so there is one fewer.
  if (centred) --n;
  int first = 0, last = 0, inc = 1;
  qqlmod(n, x.axis[ai].lent.naxend, &first, &last, &inc);
  // An increment below 1 would keep the loop from ending.
  if (inc < 1) inc = 1;
  const bool vertical = x.axis[ai].lent.nlabor != 0;
  const int widest = qqlbwd(ctx, e, org, step, axis);
  const double f = (length - 1) / (e - a);

  char text[82];
  for (int k = first; k <= last; k += inc) {
    const double v = org + k * step;
    qqlabl(ctx, v, k, 0, axis, text, 81);
    // The text still shows v; only its place moves by half a step.
    const double pv = centred ? v + step / 2.0 : v;
    int pos = 0;
    if (!axis_position(ctx, a, e, pv, length, nx, ny, axis, &pos)) continue;
    const int w = qqtxln(ctx, text);
    int px = 0, py = 0, angle = 0;
    if (axis == 1) {
      if (!vertical) {
        // The text is centred on the tick. On side 1 it is raised by its height, since p marks the
        // edge nearest the axis.
        px = pos - w / 2;
        py = side == 1 ? p - h : p;
      } else {
        // A text turned by 90 degrees runs upwards from py, so its width decides how far down it
        // must start to clear the axis.
        angle = 90;
        px = pos - h / 2;
        if (side == 0)
          py = (left || outward) ? p + widest : p + w;
        else
          py = (left || inward) ? p : p + w - widest;
      }
      if (shifted) {
        // Shifted labels are pulled back inside the axis. For an axis from 200 with length 1000, a
        // label 60 wide at 1170 would end at 1230 and moves to 1140.
        const int ext = vertical ? h : w;
        px = std::max(px, nx);
        if (px + ext > nx + length) px = nx + length - ext;
      }
    } else {
      if (!vertical) {
        py = pos - h / 2;
        if (side == 1)
          px = (left || outward) ? p - widest : p - w;
        else
          px = (left || inward) ? p : p - w + widest;
      } else {
        angle = side == 1 || x.nrvynm == 1 ? 90 : 270;
        py = qqtrun(ny - 0.5 - (pv - a) * f + w / 2);
        if (angle == 270) py -= w;
        px = side == 1 ? p - h : (angle == 270 ? p + h : p);
      }
      if (shifted) {
        // A text at 90 degrees extends upwards from py, while the other angles extend downwards,
        // so the two cases test opposite ends.
        if (angle == 90) {
          py = std::min(py, ny);
          if (py - w < ny - length) py = ny - length + w;
        } else {
          const int ext = angle == 0 ? h : w;
          if (py + ext > ny) py = ny - ext;
          py = std::max(py, ny - length);
        }
      }
    }
    qqtxta(ctx, text, px, py, angle, h);
  }
  // Returns the space that the labels take at right angles to the axis, which qqmaxs passes on to
  // place the name. It is the widest label for upright X labels and level Y labels, else the
  // character height.
  return (axis == 1) == vertical ? widest : h;
}

void qqmaxs(PlotContext* ctx, double a, double e, double org, double step, int length, const char* name,
            int side, int nx, int ny, int axis) {
  AxisArea& x = ctx->axes;
  const int ai = axis - 1;
  // The distances and tick lengths live in the shared axis settings. They are given a sign for
  // this side, used by the routines below, and put back at the end.
  const int labds = x.axis[ai].lent.nlabds, namds = x.axis[ai].lent.nnamds;
  if (side == 1) {
    x.axis[ai].lent.nlabds = -labds;
    x.axis[ai].lent.nnamds = -namds;
  }
  // The sign points away from the map: negative on side 1, positive on side 0. Ticks inside
  // reverse it, so side 1 with inner ticks gives +1.
  int s = side == 1 ? -1 : 1;
  if (x.axis[ai].lent.nticps == 1) s = -s;
  // The absolute value comes first, so a sign left from before cannot turn the ticks round.
  x.ntcln1 = std::abs(x.ntcln1) * s;
  x.ntcln2 = std::abs(x.ntcln2) * s;
  const int32_t* colours = x.axis[ai].lent.naxclr;

  // Maps with a curved frame have no straight axis line.
  if (x.axis[ai].lent.naxlin && x.nmapfr == 0) {
    qqincl(ctx, colours[0], [&] {
      if (axis == 1)
        qqline(ctx, nx, ny, nx + length - 1, ny);
      else
        qqline(ctx, nx, ny, nx, ny - length + 1);
    });
  }
  qqincl(ctx, x.axis[ai].lent.nticks >= 1 ? colours[1] : -1, [&] {
    qqmtic(ctx, a, e, org, step, length, x.ntcln2, x.ntcln1, x.axis[ai].lent.nticks, nx, ny,
           x.axis[ai].lent.nticps, axis);
  });
  // The labels must be drawn before the name, because the name is placed by the extent that they
  // return. Without labels it stays 0.
  int extent = 0;
  qqincl(ctx, x.axis[ai].lent.nlabtp != kLabNone ? colours[2] : -1,
       [&] { extent = qqmlab(ctx, a, e, org, step, length, side, nx, ny, axis); });
  qqincl(ctx, name && trmlen(name) > 0 ? colours[3] : -1,
       [&] { qqaxnm(ctx, name, length, side, nx, ny, extent, axis); });

  x.ntcln1 = std::abs(x.ntcln1);
  x.ntcln2 = std::abs(x.ntcln2);
  x.axis[ai].lent.nlabds = labds;
  x.axis[ai].lent.nnamds = namds;
}

// ---- Frame, background and side labels of curved maps ------------------------------

void qqmfrm(PlotContext* ctx) {
  AxisArea& a = ctx->axes;
  DrawArea& d = ctx->draw;
  const CoreArea& c = ctx->core;
  // The number of passes is limited by the larger page side, so huge thickness values cannot make
  // the loops run on.
  const int t = std::min(std::abs(a.nframe), std::max(c.npagx, c.npagy));
  if (t == 0) return;
  const int saved = d.nclr;
  if (a.nfrmcl != -1) qqsclr(ctx, a.nfrmcl);
  if (qqpazi(a.nproj)) {
    const int32_t fill = d.narfil, outline = d.narlin;
    // The circles must be drawn as bare outlines whatever the user's area settings are, and these
    // are put back afterwards.
    d.narfil = 0;
    d.narlin = 1;
    const int r = std::min(a.naxlnx, a.naxlny) / 2;
    // Positive thickness grows outwards and negative inwards: for radius 500, 3 gives 500, 501,
    // 502 and -3 gives 500, 499, 498.
    for (int k = 0; k < t; ++k) origin_circle(ctx, a.nframe > 0 ? r + k : r - k);
    d.narfil = fill;
    d.narlin = outline;
  } else if (qqppsd(a.nproj)) {
    int n = 0;
    double* x = pseudo_outline(ctx, &n);
    if (x) {
      for (int k = 0; k < t; ++k) {
        qqflsh(ctx);
        // The same outline is drawn in each pass with a different offset. The flushes before each
        // change, and again before it returns to 0, must stay.
        d.xsegof = (a.nframe > 0 ? k : -k) / c.xunit;
        qqltrs(ctx);
        qqpoly(ctx, x, x + n, n);
      }
      qqflsh(ctx);
      d.xsegof = 0.0;
      qqfree(x);
    }
  }
  if (d.nclr != saved) qqsclr(ctx, saved);
}

double* qqmout(PlotContext* ctx, int* count) {
  const AxisArea& a = ctx->axes;
  // The result is a curved outline, a circle or the axis rectangle, with x values first and y
  // values after them in one block that the caller has to free. On failure the result is null and
  // the count stays 0.
  const int code = a.nproj;
  *count = 0;
  if (qqppsd(code)) return pseudo_outline(ctx, count);
  const bool hemisphere = qqpazi(code) && a.nmapfr == 1;
  // A circle gets a point every half degree, the rectangle its four corners.
  const int n = hemisphere ? 720 : 4;
  double* x = static_cast<double*>(qqcall(2 * static_cast<size_t>(n), sizeof(double)));
  if (!x) {
    qqwarn(ctx, 53);
    return nullptr;
  }
  double* y = x + n;
  if (hemisphere) {
    const double r = std::min(a.naxlnx, a.naxlny) / 2.0;
    for (int i = 0; i < n; ++i) {
      const double t = i * (2.0 * 3.141592653589793 / n);
      x[i] = a.xaxofs[0] + r * std::cos(t);
      y[i] = a.xaxofs[1] - r * std::sin(t);
    }
  } else {
    const double x0 = a.naxpos[0], y0 = a.naxpos[1];
    const double x1 = x0 + a.naxlnx - 1, y1 = y0 - a.naxlny + 1;
    const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      x[i] = xs[i];
      y[i] = ys[i];
    }
  }
  *count = n;
  return x;
}

void qqmpbg(PlotContext* ctx) {
  AxisArea& a = ctx->axes;
  if (a.naxbgc == -1) return;
  const int code = a.nproj;
  // The disc is chosen by the same limit of 90 degrees of latitude that qqmscl uses for its curved
  // frame.
  const bool hemisphere = code >= 30 && a.xaxscy[1] - a.xaxscy[0] > 90.0;
  if (!qqppsd(code) && !hemisphere) {
    qqaxbg(ctx);
    return;
  }
  if (code > 39) return;
  DrawArea& d = ctx->draw;
  const int saved = d.nclr, pattern = d.npat;
  qqsclr(ctx, a.naxbgc);
  qqpatn(ctx, kSolidPattern);
  if (hemisphere) {
    const int32_t outline = d.narlin;
    // The background is filled without an outline, since qqmfrm draws the frame separately.
    d.narlin = 0;
    origin_circle(ctx, std::min(a.naxlnx, a.naxlny) / 2);
    d.narlin = outline;
  } else {
    int n = 0;
    double* x = pseudo_outline(ctx, &n);
    if (x) {
      qqfpol(ctx, x, x + n, n);
      qqfree(x);
    }
  }
  qqpatn(ctx, pattern);
  if (d.nclr != saved) qqsclr(ctx, saved);
}

void qqmlbl(PlotContext* ctx, double xa, double xe, double /*xor_*/, double /*xstep*/, double /*ya*/, double ye,
            double yor, double ystep) {
  AxisArea& x = ctx->axes;
  if (x.nmaplb == 0) return;
  const MixedText mixed(ctx, 2);
  const int h = ctx->text.nheigh, tick = std::abs(x.ntcln1), dist = x.axis[1].lent.nlabds;
  const bool aitoff = x.nproj == kProjAito || x.nproj == kProjHamm;
  int first = 0, last = 0, inc = 1;
  qqlmod(label_count(ye, yor, ystep), x.axis[1].lent.naxend, &first, &last, &inc);
  if (inc < 1) inc = 1;
  char text[82];
  for (int k = first; k <= last; k += inc) {
    const double v = yor + k * ystep;
    qqlabl(ctx, v, k, 0, 2, text, 81);
    const int w = qqtxln(ctx, text);
    int dx = 0, dy = 0;
    if (aitoff) {
      // Labels follow the curved edge: with height 36, latitude 45 moves the text up by 18 and
      // towards the map by 18, and latitude 90 moves it by 36 each way.
      dy = qqtrun(-h * v / 90.0);
      dx = qqtrun(std::fabs(h * v / 90.0));
    } else {
      // Other maps use a plain rule: half a character height up from latitude 30, the same down
      // from -30, and none between.
      dy = v >= 30.0 ? -(h / 2) : (v <= -30.0 ? h / 2 : 0);
    }
    double px = 0.0, py = 0.0;
    // 1 labels the left edge, 2 the right edge and 3 both.
    if (x.nmaplb == 1 || x.nmaplb == 3) {
      qqpos2(ctx, xa, v, &px, &py);
      qqtxta(ctx, text, qqtrun(px - w - tick - dist) + dx, qqtrun(py - h / 2) + dy, 0, h);
    }
    if (x.nmaplb == 2 || x.nmaplb == 3) {
      qqpos2(ctx, xe, v, &px, &py);
      // The inward shift is subtracted here, mirroring the left side.
      qqtxta(ctx, text, qqtrun(px + tick + dist) - dx, qqtrun(py - h / 2) + dy, 0, h);
    }
  }
}

void qqmlbp(PlotContext* ctx, double /*xa*/, double /*xe*/, double /*xor_*/, double /*xstep*/, double /*ya*/,
            double ye, double yor, double ystep) {
  AxisArea& x = ctx->axes;
  if (x.nmaplb == 0) return;
  const MixedText mixed(ctx, 2);
  const int h = ctx->text.nheigh, tick = std::abs(x.ntcln1), dist = x.axis[1].lent.nlabds;
  const double lp = x.xmappl[0], pp = x.xmappl[1];
  const bool pole_at_origin = std::fabs(lp) <= 0.1 && std::fabs(pp) <= 0.1;
  int first = 0, last = 0, inc = 1;
  qqlmod(label_count(ye, yor, ystep), x.axis[1].lent.naxend, &first, &last, &inc);
  if (inc < 1) inc = 1;
  // The first point of the parallel v, from the pole meridian westwards
  // (dir -1) or eastwards (+1), that lies beyond the horizon.
  auto beyond = [&](double v, int dir, double* lon) {
    // With the map pole at longitude and latitude 0, the geographic poles lie on the horizon
    // itself. The search below asks for points strictly beyond it, so they are handled here.
    if (pole_at_origin && std::fabs(std::fabs(v) - 90.0) <= 0.1) {
      *lon = lp;
      return true;
    }
    for (int k = 0; k <= 360; ++k) {
      double b = lp + dir * k, d = v;
      qqoblq(ctx, &b, &d);
      if (d > x.xmapsp) {
        *lon = lp + dir * k;
        // A parallel that is already hidden at the pole meridian gets no label, and neither does
        // one that stays visible all the way round.
        return k > 0;
      }
    }
    return false;
  };
  char text[82];
  for (int k = first; k <= last; k += inc) {
    const double v = yor + k * ystep;
    qqlabl(ctx, v, k, 0, 2, text, 81);
    const int w = qqtxln(ctx, text);
    // The shift follows the round edge: at height 36 and latitude 45 the left label moves 18 to
    // the right and 18 up. The right label moves left instead.
    const double d = h * v / 90.0;
    double lon = 0.0, px = 0.0, py = 0.0;
    if ((x.nmaplb == 1 || x.nmaplb == 3) && beyond(v, -1, &lon)) {
      qqpos2(ctx, lon, v, &px, &py);
      qqtxta(ctx, text, qqtrun(std::fabs(d)) + qqtrun(px - w - tick - dist), qqtrun(py - h / 2) - qqtrun(d), 0, h);
    }
    if ((x.nmaplb == 2 || x.nmaplb == 3) && beyond(v, 1, &lon)) {
      qqpos2(ctx, lon, v, &px, &py);
      qqtxta(ctx, text, qqtrun(tick + px + dist) - qqtrun(std::fabs(d)), qqtrun(py - h / 2) - qqtrun(d), 0, h);
    }
  }
}

// ---- Grid ----------------------------------------------------------------------------

void qqgrdm(PlotContext* ctx, int nx, int ny) {
  const AxisArea& a = ctx->axes;
  const int code = a.nproj;
  const int saved = ctx->draw.nclr;
  const bool clip = !qqppsd(code);
  if (clip) qqclpa(ctx, 0);
  double lon1 = a.xaxscx[0], lon2 = a.xaxscx[1], lat1 = a.xaxscy[0], lat2 = a.xaxscy[1];
  // From code 20 on, the axis rectangle can show places outside the given limits, so the grid
  // covers the whole globe and leaves the cutting to the clipping.
  if (code >= 20) {
    lon1 = -180.0;
    // Stopping short of 180 keeps a line there from being drawn again, as it is the same meridian
    // as -180.
    lon2 = qqpazi(code) ? f32(179.9) : 180.0;
    lat1 = -90.0;
    lat2 = 90.0;
  }
  const bool curved = code >= 10;
  if (ny > 0) {
    // Here ny is the number of lines per label step of the Y axis, not a total.
    const double step = grid_step(ctx, a.xaxscy[3], ny);
    if (step > 0.0)
      grid_lines(a.xaxscy[2], step, lat1, lat2, [&](double lat) { map_line(ctx, lat, lon1, lon2, 0, curved); });
  }
  if (nx > 0) {
    const double step = grid_step(ctx, a.xaxscx[3], nx);
    if (step > 0.0)
      grid_lines(a.xaxscx[2], step, lon1, lon2, [&](double lon) { map_line(ctx, lon, lat1, lat2, 1, curved); });
  }
  // Pending lines are flushed while the clipping still applies, before it is switched back.
  qqflsh(ctx);
  if (clip) qqclpa(ctx, 1);
  if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
}

}  // namespace talvek

using namespace talvek;

extern "C" void grafmp(double xa, double xe, double xor_, double xstep, double ya, double ye, double yor,
                       double ystep) {
  PlotContext* ctx = qqlevl(1, 1, "grafmp");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  AxisArea& x = ctx->axes;
  qqsclx(ctx, &xa, &xe, &xor_, &xstep, 1);
  qqsclx(ctx, &ya, &ye, &yor, &ystep, 2);
  if (qqmlim(ctx, xa, xe, ya, ye)) return;
  // Both axes are checked before returning, so a single call reports the faults of both. Nothing
  // of the axis system has been changed up to this point.
  int bad = qqchax(ctx, xa, xe, xor_, xstep, 2, 1 - c.nxorg, 1 - c.nyorg);
  bad |= qqchax(ctx, ya, ye, yor, ystep, 2, 1 - c.nxorg, 1 - c.nyorg);
  if (bad) return;
  x.naxtyp = 2;
  c.nnoflp = 1;
  c.nlevel = 2;
  // The type, flag and level set just above are taken back here, so grafmp can be called again.
  if (qqmscl(ctx, xa, xe, ya, ye, xor_, xstep, yor, ystep)) {
    x.naxtyp = 0;
    c.nnoflp = 0;
    c.nlevel = 1;
    return;
  }

  // The X axis fitted to the projected width of the map, around the map
  // origin (the corner of a user projection).
  if (x.nmapxa == 1 && x.nproj != 0 && x.nmapfr == 0) {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    qqpos2(ctx, xa, ya, &x1, &y1);
    // The width is measured along the lower latitude limit, from one longitude limit to the other.
    qqpos2(ctx, xe, ya, &x2, &y2);
    const double w = std::fabs(x2 - x1);
    // A distance w spans w + 1 points, and the extra half rounds: 999.6 gives 1001. With the
    // origin at 1500 the axis then starts at 1000.
    const int len = std::isfinite(w) ? qqtrun(w + 1.5) : INT_MAX;
    const int start = x.nproj == kProjUser ? x.naxpos[0] : qqtrun(std::floor(x.xaxofs[0] - len / 2.0 + 0.5));
    // If the fitted axis would leave the page, the warning is given and the axis keeps its earlier
    // place and length.
    if (!std::isfinite(w) || static_cast<int64_t>(start) + c.nxorg < 0 || len > c.npagx) {
      qqcmsg(ctx, "X-axis does not fit the page");
      qqwarn(ctx, 168);
    } else {
      x.naxpos[0] = start;
      x.naxlnx = len;
    }
  }

  const int nograf = x.nnogrf;
  // Straight axes are suppressed for curved maps by borrowing the user's flag. Its saved value is
  // put back below and decides whether the curved parts are drawn.
  if (x.nmapfr == 1) x.nnogrf = 1;
  if (x.ncentr == 1) {
    qqaxft(ctx);
    // The value 2 marks the centring as done, so it is not repeated for the next axis system.
    x.ncentr = 2;
  }
  qqaxps(ctx, x.naxlnx, x.naxlny);

  if (!x.nnogrf) {
    qqmpbg(ctx);
    const int px = x.naxpos[0], py = x.naxpos[1], nx = x.naxlnx, ny = x.naxlny;
    // The order is bottom, left, top and right. Side 1 turns ticks and labels to the left or
    // upwards, and nax2gr leaves out the last two axes.
    map_side(ctx, 1, 1, 0, px, py);
    map_side(ctx, 4, 2, 1, px, py);
    if (!x.nax2gr) {
      map_side(ctx, 3, 1, 1, px, py - ny + 1);
      map_side(ctx, 2, 2, 0, px + nx - 1, py);
    }
    if (x.nframe != 0) qqfram(ctx, px, py - ny + 1, nx, ny, x.nframe, 0.0);
  }
  if (x.nmapfr == 1) {
    x.nnogrf = nograf;
    if (nograf == 0) {
      // The background comes first because it would cover the frame and labels.
      qqmpbg(ctx);
      qqmfrm(ctx);
      if (qqppsd(x.nproj)) qqmlbl(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep);
      if (qqpazi(x.nproj)) qqmlbp(ctx, xa, xe, xor_, xstep, ya, ye, yor, ystep);
    }
  }
  c.nnoflp = 0;
}

extern "C" void gridmp(int nx, int ny) {
  PlotContext* ctx = qqlevl(2, 3, "gridmp");
  if (ctx) qqgrdm(ctx, nx, ny);
}

extern "C" void xaxmap(double a, double e, double org, double step, const char* name, int flip, int ny) {
  PlotContext* ctx = qqlevl(2, 3, "xaxmap");
  if (!ctx) return;
  const AxisArea& x = ctx->axes;
  const CoreArea& c = ctx->core;
  // The given limits are checked together with those of the other axis in the current system.
  if (qqmlim(ctx, a, e, x.xaxscy[0], x.xaxscy[1])) return;
  const int nyp = qqypag(ctx, ny);
  if (qqchax(ctx, a, e, org, step, x.naxlnx, -c.nxorg, -c.nyorg)) return;
  // Only the height ny is free: start and length are those of the current X axis, so the ticks
  // stay in line with the map. A nonzero flip puts labels and ticks on the upper side.
  qqmaxs(ctx, a, e, org, step, x.naxlnx, name, flip != 0 ? 1 : 0, x.naxpos[0], nyp, 1);
}

extern "C" void yaxmap(double a, double e, double org, double step, const char* name, int flip, int nx) {
  PlotContext* ctx = qqlevl(2, 3, "yaxmap");
  if (!ctx) return;
  const AxisArea& x = ctx->axes;
  const CoreArea& c = ctx->core;
  if (qqmlim(ctx, x.xaxscx[0], x.xaxscx[1], a, e)) return;
  if (qqchax(ctx, a, e, org, step, x.naxlny, -c.nxorg, -c.nyorg)) return;
  // Start and length come from the current Y axis and only the horizontal place nx is free. A
  // nonzero flip turns ticks and labels to the left.
  qqmaxs(ctx, a, e, org, step, x.naxlny, name, flip != 0 ? 1 : 0, nx, x.naxpos[1], 2);
}
