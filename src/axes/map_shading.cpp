// Shaded maps: the regions of the region files (countries of a continent,
// states of the USA), the continents of map file 1, and land or sea from the
// shorelines; with the polygon tests (visible hemisphere, window) and the
// clipping of polygons to the limits of pseudo-cylindrical maps.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "axes/axes.h"
#include "axes/legend.h"
#include "axes/maps.h"
#include "core/core.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/mapfile.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

// First capacity of the region polygons; the buffer grows with the data.
constexpr int kRegionPoints = 25000;
// Points a map buffer may grow to (a gigabyte of coordinates): beyond it, or
// when memory runs out, points are dropped with message 114.
constexpr int64_t kMapPointLimit = int64_t{1} << 26;
// The scan-line spacing of the collected land and sea polygons: 0.9999 in
// single precision, so neighbouring lines overlap on every output.
constexpr double kMapFillStep = 0.9998999834060669;

// A polygon of longitudes and latitudes. A fixed buffer drops the points
// beyond its capacity; a growing one (`grows`) doubles up to the limit.
// A dropped point marks the overflow.
struct PointBuffer {
  double* lon = nullptr;
  double* lat = nullptr;
  int n = 0, cap = 0;
  bool grows = true;
  bool overflow = false;
  bool alloc(int capacity) {
    lon = static_cast<double*>(qqcall(static_cast<size_t>(capacity), sizeof(double)));
    lat = lon ? static_cast<double*>(qqcall(static_cast<size_t>(capacity), sizeof(double))) : nullptr;
    if (!lat) {
      release();
      return false;
    }
    cap = capacity;
    return true;
  }
  // Room for `need` points; false (with the overflow mark) when a fixed
  // buffer is full, the limit is reached or memory runs out.
  bool reserve(int64_t need) {
    if (need <= cap) return true;
    if (!grows || need > kMapPointLimit) {
      overflow = true;
      return false;
    }
    int64_t want = need > 2 * int64_t{cap} ? need : 2 * int64_t{cap};
    if (want > kMapPointLimit) want = kMapPointLimit;
    if (!qqgrow(&lon, n, want) || !qqgrow(&lat, n, want)) {
      overflow = true;
      return false;
    }
    cap = static_cast<int>(want);
    return true;
  }
  void release() {
    qqfree(lon);
    qqfree(lat);
    lon = lat = nullptr;
    cap = 0;
  }
  void add(double x, double y) {
    if (n >= cap && !reserve(int64_t{n} + 1)) return;
    lon[n] = x;
    lat[n] = y;
    ++n;
  }
};

// Plot coordinates of a polygon, grown to the largest polygon projected.
struct PlotBuffer {
  double* x = nullptr;
  double* y = nullptr;
  int cap = 0;
  bool fit(int n) {
    if (n <= cap) return true;
    double* nx = static_cast<double*>(qqmall(static_cast<size_t>(n) * sizeof(double)));
    double* ny = nx ? static_cast<double*>(qqmall(static_cast<size_t>(n) * sizeof(double))) : nullptr;
    if (!ny) {
      qqfree(nx);
      return false;
    }
    release();
    x = nx;
    y = ny;
    cap = n;
    return true;
  }
  void release() {
    qqfree(x);
    qqfree(y);
    x = y = nullptr;
    cap = 0;
  }
};

// Hemispheric azimuthal maps hide polygons behind the horizon.
bool hemispheric(const PlotContext* ctx) { return qqpazi(ctx->axes.nproj) && ctx->axes.nmapfr == 1; }

void project(PlotContext* ctx, const double* lon, const double* lat, double* x, double* y, int n) {
  for (int i = 0; i < n; ++i) qqpos2(ctx, lon[i], lat[i], &x[i], &y[i]);
}

// Outline with moves and draws through the points from..to-1 of (x, y).
void outline_piece(PlotContext* ctx, const double* x, const double* y, int from, int to, bool close) {
  if (to - from < 1) return;
  qqmove(ctx, x[from], y[from]);
  for (int i = from + 1; i < to; ++i) qqdraw(ctx, x[i], y[i]);
  if (close) qqdraw(ctx, x[from], y[from]);
}

// The window that clipping leaves visible, in plot coordinates, widened by
// `margin`; false while drawing goes to a plane of the 3-D box (no window
// in plot coordinates).
bool view_window(const PlotContext* ctx, double margin, double* x1, double* y1, double* x2, double* y2) {
  if (ctx->g3d.ngrfin != 0) return false;
  const DrawArea& d = ctx->draw;
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  if (d.nclpcr == 1) {
    const double* c = ctx->axes.xmapsc;
    *x1 = c[0] - c[2] - ox;
    *x2 = c[0] + c[2] - ox;
    *y1 = c[1] - c[2] - oy;
    *y2 = c[1] + c[2] - oy;
  } else {
    *x1 = d.nclpwn[0] - ox;
    *y1 = d.nclpwn[1] - oy;
    *x2 = d.nclpwn[2] - ox;
    *y2 = d.nclpwn[3] - oy;
  }
  *x1 -= margin;
  *y1 -= margin;
  *x2 += margin;
  *y2 += margin;
  return true;
}

// Plot units beyond the clip window that a polygon may reach and still be
// left whole: wide enough that no pixel of the window changes.
constexpr double kViewMargin = 10.0;

// Fills the projected polygon (x, y)[n] (work space, as qqfpol takes it).
// A solid fill is first cut to the clip window widened by a margin: what
// lies beyond it would be clipped by the output anyway, and a coastline of
// a continent on a small map would otherwise go out whole. The cut keeps
// the winding of every point inside the window, so the page is the same.
void fill_in_view(PlotContext* ctx, double* x, double* y, int n) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Only a fill that goes to the output as one polygon is cut: the scan
  // lines of the kernel's fill (patterns, shielding, azimuthal maps) start
  // at the polygon's own bounds.
  const DrawArea& d = ctx->draw;
  const bool device = ctx->core.nhwshd == 1 && d.npat == kSolidPattern && d.nshlnr == 0 && ctx->axes.nproj < 30;
  if (n < 3 || !device || !view_window(ctx, kViewMargin, &x1, &y1, &x2, &y2)) {
    qqfpol(ctx, x, y, n);
    return;
  }
  double lo_x = x[0], hi_x = x[0], lo_y = y[0], hi_y = y[0];
  for (int i = 1; i < n; ++i) {
    lo_x = x[i] < lo_x ? x[i] : lo_x;
    hi_x = x[i] > hi_x ? x[i] : hi_x;
    lo_y = y[i] < lo_y ? y[i] : lo_y;
    hi_y = y[i] > hi_y ? y[i] : hi_y;
  }
  // Not a number somewhere: qqfpol refuses the polygon itself.
  if (!(lo_x == lo_x && lo_y == lo_y && hi_x == hi_x && hi_y == hi_y)) {
    qqfpol(ctx, x, y, n);
    return;
  }
  if (hi_x < x1 || lo_x > x2 || hi_y < y1 || lo_y > y2) return;
  if (lo_x >= x1 && hi_x <= x2 && lo_y >= y1 && hi_y <= y2) {
    qqfpol(ctx, x, y, n);
    return;
  }
  // Four passes of the one-edge clipper, each into a buffer of twice the
  // points it is given (every point gives at most itself and a crossing).
  const size_t cap = 2 * static_cast<size_t>(n) + 8;
  double* w = static_cast<double*>(qqmall(4 * cap * sizeof(double)));
  if (!w) {
    qqfpol(ctx, x, y, n);
    return;
  }
  double* bx[2] = {w, w + 2 * cap};
  double* by[2] = {w + cap, w + 3 * cap};
  // Edges of the clipper: 2 LEFT (x >= v), 4 RIGH (x <= v), 3 BOTT (y >= v),
  // 1 TOP (y <= v).
  static const int kEdges[4] = {2, 4, 3, 1};
  const double at[4] = {x1, x2, y1, y2};
  const double* cx = x;
  const double* cy = y;
  int m = n, k = 0;
  for (int e = 0; e < 4 && m >= 3; ++e) {
    m = qqpcls(cx, cy, m, bx[k], by[k], static_cast<int>(cap), at[e], kEdges[e]);
    if (m < 0) break;
    cx = bx[k];
    cy = by[k];
    k = 1 - k;
  }
  if (m < 0)
    qqfpol(ctx, x, y, n);
  else if (m >= 3)
    qqfpol(ctx, const_cast<double*>(cx), const_cast<double*>(cy), m);
  qqfree(w);
}

// Bounds of the points of a polygon; false for none.
bool point_bounds(const double* lon, const double* lat, int n, double* w, double* e, double* s, double* nn) {
  if (n < 1) return false;
  *w = *e = lon[0];
  *s = *nn = lat[0];
  for (int i = 1; i < n; ++i) {
    *w = lon[i] < *w ? lon[i] : *w;
    *e = lon[i] > *e ? lon[i] : *e;
    *s = lat[i] < *s ? lat[i] : *s;
    *nn = lat[i] > *nn ? lat[i] : *nn;
  }
  return true;
}

// Fills the collected polygons together, even-odd, with the map outline
// added for the sea; the points are projected here.
void fill_collected(PlotContext* ctx, PointBuffer& all, const int* counts, int npoly, bool sea) {
  int nout = 0;
  double* out = sea ? qqmout(ctx, &nout) : nullptr;
  if (sea && !out) return;
  const size_t total = static_cast<size_t>(all.n) + static_cast<size_t>(nout);
  double* x = static_cast<double*>(qqcall(2 * total + 1, sizeof(double)));
  int* cnt = static_cast<int*>(qqcall(static_cast<size_t>(npoly) + 2, sizeof(int)));
  if (!x || !cnt) {
    qqwarn(ctx, 53);
    qqfree(x);
    qqfree(cnt);
    qqfree(out);
    return;
  }
  double* y = x + total;
  project(ctx, all.lon, all.lat, x, y, all.n);
  std::memcpy(cnt, counts, sizeof(int) * static_cast<size_t>(npoly));
  int np = npoly;
  if (nout > 0) {
    std::memcpy(x + all.n, out, sizeof(double) * static_cast<size_t>(nout));
    std::memcpy(y + all.n, out + nout, sizeof(double) * static_cast<size_t>(nout));
    cnt[np++] = nout;
  }
  CoreArea& c = ctx->core;
  for (size_t i = 0; i < total; ++i) {
    x[i] += c.nxorg;
    y[i] += c.nyorg;
  }
  const uint8_t noflp = c.nnoflp;
  c.nnoflp = 1;
  // A scan line crosses at most every edge once.
  const size_t crossings = total + 2 < 100000000 ? total + 2 : 100000000;
  qqfpls(ctx, x, y, cnt, np, kMapFillStep, static_cast<int>(crossings));
  qqflsh(ctx);
  c.nnoflp = noflp;
  qqfree(x);
  qqfree(cnt);
  qqfree(out);
}

// The visibility tests of a finished polygon: true when it is drawn. A
// polygon that pseudo-cylindrical limits cut is clipped in place (clipping
// on, clip buffer of the same capacity).
bool keep_polygon(PlotContext* ctx, const MapView& view, PointBuffer& b, PointBuffer* clip) {
  const AxisArea& a = ctx->axes;
  const int code = a.nproj;
  if (hemispheric(ctx)) return qqmvis(ctx, b.lon, b.lat, b.n) != 1;
  double w = 0, e = 0, s = 0, n = 0;
  if (qqpcyl(code) && point_bounds(b.lon, b.lat, b.n, &w, &e, &s, &n) && qqmbox(view, w, e, s, n)) return false;
  if (code == 0 || qqppsd(code)) {
    const int w = qqmwin(b.lon, b.lat, b.n, a.xaxscx[0], a.xaxscx[1], a.xaxscy[0], a.xaxscy[1]);
    if (w == 1) return false;
    if (w == -1 && clip && qqppsd(code)) {
      // The clip buffer has the capacity of the polygon's.
      clip->n = 0;
      if ((!clip->lon && !clip->alloc(b.cap)) || !clip->reserve(b.cap)) {
        qqwarn(ctx, 53);
        return false;
      }
      return qqmclp(ctx, b.lon, b.lat, clip->lon, clip->lat, &b.n, b.cap) == 0;
    }
  }
  return true;
}

// Identifiers of set 4 that select further polygons.
bool group_member(int set, int asked, int id) {
  if (set != 4) return false;
  static const int k29[] = {36, 44};
  static const int k15[] = {34, 35, 40, 43, 45};
  static const int k31[] = {33, 37, 38, 39, 41, 42, 46};
  const int* list = nullptr;
  int n = 0;
  if (asked == 29) {
    list = k29;
    n = 2;
  } else if (asked == 15) {
    list = k15;
    n = 5;
  } else if (asked == 31) {
    list = k31;
    n = 7;
  }
  for (int i = 0; i < n; ++i)
    if (list[i] == id) return true;
  return false;
}

}  // namespace

void qqmovf(PlotContext* ctx) {
  qqcmsg(ctx, "Internal error: Overflow of map coordinates");
  qqwarn(ctx, 114);
}

int qqmvis(PlotContext* ctx, const double* lon, const double* lat, int n) {
  if (n <= 0) return 2;
  int hidden = 0;
  for (int i = 0; i < n; ++i) {
    double b = lon[i], d = lat[i];
    qqoblq(ctx, &b, &d);
    if (d > ctx->axes.xmapsp) ++hidden;
  }
  return hidden == 0 ? 0 : (hidden == n ? 1 : 2);
}

int qqmwin(const double* x, const double* y, int n, double xmin, double xmax, double ymin, double ymax) {
  if (n <= 0) return 0;
  int left = 0, right = 0, below = 0, above = 0, inside = 0;
  for (int i = 0; i < n; ++i) {
    const bool l = x[i] < xmin, r = x[i] > xmax, b = y[i] < ymin, t = y[i] > ymax;
    left += l;
    right += r;
    below += b;
    above += t;
    inside += !(l || r || b || t);
  }
  if (inside == n) return 0;
  if (left == n || right == n || below == n || above == n) return 1;
  return -1;
}

int qqmclp(PlotContext* ctx, double* lon, double* lat, double* wlon, double* wlat, int* n, int cap) {
  const AxisArea& a = ctx->axes;
  // Edges of the polygon clip: 2 LEFT (x >= v), 4 RIGH (x <= v), 3 BOTT
  // (y >= v), 1 TOP (y <= v).
  static const int kEdges[4] = {2, 4, 3, 1};
  const double limits[4] = {a.xaxscx[0], a.xaxscx[1], a.xaxscy[0], a.xaxscy[1]};
  double* bx[2] = {lon, wlon};
  double* by[2] = {lat, wlat};
  int m = *n, at = 0;
  for (int e = 0; e < 4; ++e) {
    m = qqpcls(bx[at], by[at], m, bx[1 - at], by[1 - at], cap, limits[e], kEdges[e]);
    at = 1 - at;
    if (m <= 2) return 1;
  }
  // Four passes leave the polygon in lon, lat: it moves to the work buffer
  // and is refined back into lon, lat, starting with its last point and
  // closed explicitly.
  std::memcpy(wlon, lon, sizeof(double) * static_cast<size_t>(m));
  std::memcpy(wlat, lat, sizeof(double) * static_cast<size_t>(m));
  const double* cx = wlon;
  const double* cy = wlat;
  int out = 0;
  bool overflow = false;
  auto put = [&](double x, double y) {
    if (out >= cap) {
      overflow = true;
      return;
    }
    lon[out] = x;
    lat[out] = y;
    ++out;
  };
  for (int k = 0; k < m; ++k) {
    const int i = (k + m - 1) % m, j = (i + 1) % m;
    put(cx[i], cy[i]);
    const double dx = cx[j] - cx[i], dy = cy[j] - cy[i];
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len > 2.0) {
      const double steps = std::floor(5.0 * len);
      const int count = steps < 1e6 ? static_cast<int>(steps) : 1000000;
      for (int s = 1; s < count && !overflow; ++s) put(cx[i] + dx * s / count, cy[i] + dy * s / count);
    }
  }
  put(cx[m - 1], cy[m - 1]);
  if (overflow) qqmovf(ctx);
  *n = out;
  return out < 3 ? 1 : 0;
}

void qqmvie(PlotContext* ctx, MapView* v) {
  const AxisArea& a = ctx->axes;
  const int code = a.nproj;
  *v = MapView{};
  if (code == 0 || qqppsd(code)) {
    v->known = true;
    v->w = a.xaxscx[0];
    v->e = a.xaxscx[1];
    v->s = a.xaxscy[0];
    v->n = a.xaxscy[1];
    return;
  }
  if (!qqpcyl(code)) return;
  // Cylindrical maps place longitude and latitude each on its own axis and
  // in order: the longitude is linear in x, the latitude runs up the page
  // (the largest latitude seen is found by halving).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!view_window(ctx, kViewMargin, &x1, &y1, &x2, &y2)) return;
  const double xc = (a.xaxscx[0] + a.xaxscx[1]) / 2.0;
  double xa = 0, xb = 0, ya = 0, yb = 0, unused = 0;
  qqpos2(ctx, xc, 0.0, &xa, &unused);
  qqpos2(ctx, xc + 1.0, 0.0, &xb, &unused);
  const double slope = xb - xa;
  if (!std::isfinite(slope) || !(std::fabs(slope) > 0.0)) return;
  double w = xc + (x1 - xa) / slope, e = xc + (x2 - xa) / slope;
  if (w > e) std::swap(w, e);
  auto y_of = [&](double lat) {
    double x = 0, y = 0;
    qqpos2(ctx, xc, lat, &x, &y);
    return y;
  };
  // y falls as the latitude grows.
  ya = y_of(-90.0);
  yb = y_of(90.0);
  if (!std::isfinite(ya) || !std::isfinite(yb) || !(ya > yb)) return;
  auto lat_at = [&](double y) {
    double lo = -90.0, hi = 90.0;
    for (int i = 0; i < 60; ++i) {
      const double mid = (lo + hi) / 2.0;
      if (y_of(mid) > y)
        lo = mid;
      else
        hi = mid;
    }
    return (lo + hi) / 2.0;
  };
  const double s = ya <= y2 ? -90.0 : lat_at(y2);
  const double n = yb >= y1 ? 90.0 : lat_at(y1);
  v->known = true;
  v->w = w;
  v->e = e;
  v->s = s;
  v->n = n;
}

int qqmbox(const MapView& v, double w, double e, double s, double n) {
  if (!v.known || !(w <= e && s <= n)) return 0;
  return e < v.w || w > v.e || n < v.s || s > v.n ? 1 : 0;
}

int qqmgbx(const MapView& v, double w, double e, double s, double n, double shift, double offset, double factor) {
  if (!v.known) return 0;
  // The reader turns a longitude above 180 into one 360 lower: the points
  // of the box w..e lie in w..min(e, 180) and max(w, 180) - 360..e - 360.
  // A little slack covers bounds rounded in the file.
  constexpr double kSlack = 1e-3;
  double y1 = s * factor + offset, y2 = n * factor + offset;
  if (y1 > y2) std::swap(y1, y2);
  y1 -= kSlack;
  y2 += kSlack;
  const bool low = w <= 180.0, high = e > 180.0;
  if (low && !qqmbox(v, w - kSlack + shift, (e < 180.0 ? e : 180.0) + kSlack + shift, y1, y2)) return 0;
  if (high && !qqmbox(v, (w > 180.0 ? w : 180.0) - 360.0 - kSlack + shift, e - 360.0 + kSlack + shift, y1, y2))
    return 0;
  return low || high ? 1 : 0;
}

void qqshdc(PlotContext* ctx, const int* ids, const int* patterns, const int* colours, int n, int set, int highest,
            int file) {
  if (n < 1 || n > highest) qqwint(ctx, 2, n);
  for (int k = 0; k < n; ++k)
    if (ids[k] < 0 || ids[k] > highest) qqwint(ctx, 2, ids[k]);
  if (n < 1) return;
  PointBuffer poly, clip;
  PlotBuffer xy;
  if (!poly.alloc(kRegionPoints) || !xy.fit(kRegionPoints)) {
    poly.release();
    xy.release();
    qqwarn(ctx, 53);
    return;
  }
  DrawArea& d = ctx->draw;
  const int saved_pattern = d.npat, saved_colour = d.nclr;
  ctx->plots.nshdon = 1;
  auto select = [&](int k) {
    if (patterns[k] >= 0) qqpatn(ctx, patterns[k]);
    if (colours[k] != -1) qqsclr(ctx, colours[k]);
  };
  for (int k = 0; k < n; ++k) {
    select(k);
    if (k < 80) qqlgcv(ctx, k + 1);
  }
  const bool clip_on = !qqppsd(ctx->axes.nproj);
  if (clip_on) qqclpa(ctx, 0);
  MapView view;
  qqmvie(ctx, &view);
  bool overflow = false;
  auto handle = [&](int entry) {
    if (entry < 0 || poly.n < 1) return;
    overflow |= poly.overflow;
    if (!keep_polygon(ctx, view, poly, &clip)) return;
    if (!xy.fit(poly.n)) {
      overflow = true;
      return;
    }
    project(ctx, poly.lon, poly.lat, xy.x, xy.y, poly.n);
    select(entry);
    if (d.narlin == 1) qqpoly(ctx, xy.x, xy.y, poly.n);
    if (d.narfil != 0) fill_in_view(ctx, xy.x, xy.y, poly.n);
  };
  qqmeach(ctx, [&](double shift, double offset, double factor) {
    FILE* fp = qqopmf(ctx, file);
    if (!fp) return false;
    MapStream s;
    qqmsop(&s, fp);
    int current = -1, item = 0, id = 0;
    double lon = 0.0, lat = 0.0;
    poly.n = 0;
    poly.overflow = false;
    while ((item = qqmsnx(ctx, &s, &lon, &lat, &id)) != kMapItemEnd) {
      if (item == kMapItemPoint) {
        if (current >= 0) poly.add(lon + shift, lat * factor + offset);
        continue;
      }
      handle(current);
      poly.n = 0;
      poly.overflow = false;
      current = -1;
      for (int k = 0; k < n; ++k)
        if (ids[k] == id || ids[k] == 0 || group_member(set, ids[k], id)) current = k;
    }
    handle(current);
    std::fclose(fp);
    return true;
  });
  qqflsh(ctx);
  if (clip_on) qqclpa(ctx, 1);
  poly.release();
  clip.release();
  xy.release();
  if (d.npat != saved_pattern) qqpatn(ctx, saved_pattern);
  if (d.nclr != saved_colour) qqsclr(ctx, saved_colour);
  if (overflow) qqmovf(ctx);
}

namespace {

// First capacities of the buffers of a kind (points of one polygon, and for
// the sea the polygons and points collected); the buffers grow with the
// data, each polygon's to the count its header gives. Sea polygons of no
// more than `least` points are left out.
struct ShoreKind {
  int per_polygon, polygons, points, least;
};

// Kinds 11..13 land, 14..16 sea, in low, intermediate and high resolution.
const ShoreKind kShoreKinds[6] = {
    {8200, 0, 0, 0},          {35000, 0, 0, 0},           {170000, 0, 0, 0},
    {8200, 300, 50000, 20},   {35000, 600, 200000, 50},   {170000, 1200, 900000, 100},
};

// Land of one shoreline polygon (projected into x, y): outlines with pen
// lifts at the split points, and the fill; the piece between the first and
// the latest split point (the part beyond the date line) is filled on its
// own, the rest with a vertical edge at the latest split point.
void land_polygon(PlotContext* ctx, double* x, double* y, int n, int split1, int split2, int nsplit) {
  DrawArea& d = ctx->draw;
  if (d.narlin == 1) {
    if (nsplit == 0) {
      outline_piece(ctx, x, y, 0, n, true);
    } else {
      outline_piece(ctx, x, y, 0, split1, false);
      outline_piece(ctx, x, y, split1, split2, false);
      outline_piece(ctx, x, y, split2, n, false);
    }
    qqflsh(ctx);
  }
  if (d.narfil == 0) return;
  if (nsplit < 2) {
    fill_in_view(ctx, x, y, n);
    return;
  }
  const int piece = split2 - split1;
  // qqfpol takes its arrays as work space: the pieces are copied.
  double* w = static_cast<double*>(qqcall(2 * static_cast<size_t>(n) + 4, sizeof(double)));
  if (!w) {
    qqwarn(ctx, 53);
    return;
  }
  double* wy = w + n + 2;
  if (piece >= 3) {
    std::memcpy(w, x + split1, sizeof(double) * static_cast<size_t>(piece));
    std::memcpy(wy, y + split1, sizeof(double) * static_cast<size_t>(piece));
    fill_in_view(ctx, w, wy, piece);
  }
  int m = 0;
  for (int i = 0; i < split1; ++i, ++m) {
    w[m] = x[i];
    wy[m] = y[i];
  }
  w[m] = x[split2];
  wy[m] = split1 > 0 ? y[split1 - 1] : y[split2];
  ++m;
  for (int i = split2; i < n; ++i, ++m) {
    w[m] = x[i];
    wy[m] = y[i];
  }
  if (m >= 3) fill_in_view(ctx, w, wy, m);
  qqfree(w);
}

}  // namespace

void qqmshd(PlotContext* ctx, int kind) {
  if (kind < 11 || kind > 16) return;
  const ShoreKind& k = kShoreKinds[kind - 11];
  const bool sea = kind >= 14;
  const int file = 21 + (kind - 11) % 3;
  AxisArea& a = ctx->axes;
  PointBuffer poly, all;
  PlotBuffer xy;
  int* counts = nullptr;
  int ncounts = sea ? k.polygons : 0;
  if (!poly.alloc(k.per_polygon) || (sea && !all.alloc(k.points)) ||
      (sea && !(counts = static_cast<int*>(qqcall(static_cast<size_t>(k.polygons), sizeof(int))))) ||
      (!sea && !xy.fit(k.per_polygon))) {
    qqwarn(ctx, 53);
    poly.release();
    all.release();
    qqfree(counts);
    xy.release();
    return;
  }
  int npoly = 0;
  bool overflow = false;
  // What the map shows, with the clip window that shdmap has set.
  MapView view;
  qqmvie(ctx, &view);
  const bool conic_north = qqpcon(a.nproj) && a.xaxscy[0] > -0.1;
  // The shading reads the shorelines whatever map level is set.
  const int level = a.nmaplv;
  bool opened = true;
  qqmeach(ctx, [&](double shift, double offset, double factor) {
    a.nmaplv = 0;
    FILE* fp = qqopmf(ctx, file);
    a.nmaplv = level;
    if (!fp) return opened = false;
    GshhsFile g;
    qqgsop(ctx, &g, fp);
    GshhsHeader h;
    while (qqgshd(ctx, &g, &h) == 1) {
      if (h.level != 1 && h.level != 2) continue;
      if (conic_north && h.north < -60.0) continue;
      const bool antarctic = h.north < -60.0;
      // A polygon whose bounds lie beyond what the map shows is passed
      // over unread (Antarctica's reach the pole, where its edge is closed).
      if (qqmgbx(view, h.west, h.east, antarctic ? -90.0 : h.south, h.north, shift, offset, factor)) continue;
      poly.n = 0;
      poly.overflow = false;
      // The header gives the count: the buffer takes the whole polygon.
      poly.reserve(h.n);
      int split1 = -1, split2 = -1, nsplit = 0;
      int jump1 = -1, jump2 = -1;  // date-line jumps (sea)
      double lon[256], lat[256];
      int left = h.n;
      bool first = true;
      double prev = 0.0;
      while (left > 0) {
        const int want = left < 256 ? left : 256;
        const int got = qqgspt(&g, lon, lat, want);
        for (int p = 0; p < got; ++p) {
          const double x = lon[p] + shift, y = lat[p] * factor + offset;
          if (!first && std::fabs(x - prev) > 15.0) {
            if (antarctic) {
              poly.add(prev, -90.0 * factor + offset);
              poly.add(x, -90.0 * factor + offset);
              prev = x;
              continue;
            }
            // Any crossing of the date line, not only the Arctic's: a
            // polygon left open there would fill a band across the map.
            if (sea && std::fabs(x - prev) > 100.0) {
              if (jump1 < 0)
                jump1 = poly.n;
              else if (jump2 < 0)
                jump2 = poly.n;
            }
            if (split1 < 0) split1 = poly.n;
            split2 = poly.n;
            ++nsplit;
          }
          poly.add(x, y);
          first = false;
          prev = x;
        }
        if (got < want) {
          qqmrer(ctx);
          left = 0;
          break;
        }
        left -= got;
      }
      overflow |= poly.overflow;
      if (poly.n < 1) continue;
      if (hemispheric(ctx) && qqmvis(ctx, poly.lon, poly.lat, poly.n) == 1) continue;
      if ((a.nproj == 0 || qqppsd(a.nproj)) &&
          qqmwin(poly.lon, poly.lat, poly.n, a.xaxscx[0], a.xaxscx[1], a.xaxscy[0], a.xaxscy[1]) == 1)
        continue;
      if (!sea) {
        if (!xy.fit(poly.n)) {
          overflow = true;
          continue;
        }
        project(ctx, poly.lon, poly.lat, xy.x, xy.y, poly.n);
        land_polygon(ctx, xy.x, xy.y, poly.n, split1 < 0 ? 0 : split1, split2 < 0 ? 0 : split2, nsplit);
        continue;
      }
      if (poly.n <= k.least) continue;
      // The stretch beyond the date line: the points between the two jumps
      // when the first of them leads west of the shifted meridian 0 (the
      // polygon runs east across the line), else the rest of the polygon
      // (it starts beyond the line).
      const bool across = jump1 >= 0 && jump2 >= 0;
      const bool inner = across && poly.lon[jump1] < shift;
      auto beyond = [&](int p) { return across && (p >= jump1 && p < jump2) == inner; };
      // Adds the points of the ranges [from, to) as one polygon; points
      // beyond the line west (east) of the shifted meridian 0 are moved to
      // `west` (`east`) when that is given.
      auto collect = [&](std::initializer_list<std::pair<int, int>> ranges, double west, double east) {
        if (npoly >= ncounts) {
          if (npoly >= kMapPointLimit || !qqgrow(&counts, npoly, 2 * int64_t{ncounts})) {
            overflow = true;
            return;
          }
          ncounts *= 2;
        }
        const int start = all.n;
        for (const auto& [from, to] : ranges) {
          all.reserve(int64_t{all.n} + (to - from));
          for (int p = from; p < to; ++p) {
            double x = poly.lon[p];
            if (beyond(p)) {
              if (west > -1e300 && x < shift) x = west;
              if (east > -1e300 && x > shift) x = east;
            }
            all.add(x, poly.lat[p]);
          }
        }
        overflow |= all.overflow;
        counts[npoly++] = all.n - start;
      };
      if (across) {
        // Across the date line: the polygon is closed at the east edge, and
        // the stretch beyond the line is added as a polygon of its own
        // closed at the west edge.
        collect({{0, poly.n}}, shift + 180.0, -1e301);
        if (inner)
          collect({{jump1, jump2}}, -1e301, shift - 179.99000549316406);
        else
          collect({{jump2, poly.n}, {0, jump1}}, -1e301, shift - 179.99000549316406);
      } else {
        collect({{0, poly.n}}, -1e301, -1e301);
      }
    }
    std::fclose(fp);
    return true;
  });
  if (opened && sea) fill_collected(ctx, all, counts, npoly, true);
  qqflsh(ctx);
  poly.release();
  all.release();
  qqfree(counts);
  xy.release();
  if (overflow) qqmovf(ctx);
}

void qqshmp(PlotContext* ctx, int key) {
  constexpr int kPolygon = 4000, kAll = 25000, kPolygons = 500;
  AxisArea& a = ctx->axes;
  DrawArea& d = ctx->draw;
  if (key == 3) key = 5;
  const bool collect = key >= 9;
  const bool sea = key == 10;
  // The continent file is read with the fixed buffers its generator
  // respects.
  PointBuffer poly, all, clip;
  poly.grows = all.grows = clip.grows = false;
  int* counts = nullptr;
  double* xy = static_cast<double*>(qqcall(2 * static_cast<size_t>(kPolygon), sizeof(double)));
  if (!xy || !poly.alloc(kPolygon) || (collect && !all.alloc(kAll)) ||
      (collect && !(counts = static_cast<int*>(qqcall(kPolygons, sizeof(int)))))) {
    qqwarn(ctx, 53);
    qqfree(xy);
    poly.release();
    all.release();
    qqfree(counts);
    return;
  }
  const int colour = d.nclr;
  const bool clip_on = !qqppsd(a.nproj);
  if (clip_on) qqclpa(ctx, 0);
  MapView view;
  qqmvie(ctx, &view);
  bool overflow = false;
  int npoly = 0;
  const bool conic_north = qqpcon(a.nproj) && a.xaxscy[0] > -0.1;
  auto handle = [&](int code) {
    if (poly.n < 1) return;
    overflow |= poly.overflow;
    if (!keep_polygon(ctx, view, poly, &clip)) return;
    if (collect) {
      if (npoly >= kPolygons) {
        overflow = true;
        return;
      }
      const int start = all.n;
      for (int p = 0; p < poly.n; ++p) all.add(poly.lon[p], poly.lat[p]);
      overflow |= all.overflow;
      counts[npoly++] = all.n - start;
      return;
    }
    double* x = xy;
    double* y = xy + kPolygon;
    project(ctx, poly.lon, poly.lat, x, y, poly.n);
    if (d.narlin == 1) {
      // The outline of Antarctica leaves out its two points at the pole.
      const bool pole = code == 1 && poly.n > 500;
      outline_piece(ctx, x, y, 0, pole ? poly.n - 2 : poly.n, !pole);
      qqflsh(ctx);
    }
    if (d.narfil != 0) fill_in_view(ctx, x, y, poly.n);
  };
  bool opened = true;
  qqmeach(ctx, [&](double shift, double offset, double factor) {
    FILE* fp = qqopmf(ctx, 1);
    if (!fp) return opened = false;
    MapStream s;
    qqmsop(&s, fp);
    int item = 0, id = 0, code = 0;
    bool selected = false;
    double lon = 0.0, lat = 0.0;
    poly.n = 0;
    while ((item = qqmsnx(ctx, &s, &lon, &lat, &id)) != kMapItemEnd) {
      if (item == kMapItemPoint) {
        if (selected) poly.add(lon + shift, lat * factor + offset);
        continue;
      }
      if (selected) handle(code);
      poly.n = 0;
      poly.overflow = false;
      code = id;
      selected = code == key || key == 0 || key > 8 || (code == 3 && key == 5);
      if (code == 1 && conic_north) selected = false;
      if (key >= 1 && key <= 8 && code > key) break;
    }
    if (selected) handle(code);
    std::fclose(fp);
    return true;
  });
  if (opened && (sea || (collect && npoly > 0))) fill_collected(ctx, all, counts, npoly, sea);
  qqflsh(ctx);
  if (clip_on) qqclpa(ctx, 1);
  if (d.nclr != colour) qqsclr(ctx, colour);
  qqfree(xy);
  poly.release();
  all.release();
  clip.release();
  qqfree(counts);
  if (overflow) qqmovf(ctx);
}

}  // namespace talvek
