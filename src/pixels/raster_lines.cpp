// Lines in the raster picture: the pending polyline of up to 100 points,
// and its rasteriser: dots, thin Bresenham lines, clipped and widened
// lines, anti-aliased lines (true colour), and thick lines drawn as filled
// quadrilaterals with caps and joins.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "core/constants.h"
#include "core/core.h"
#include "pixels/raster.h"

namespace talvek {

namespace {

// Points this far outside the picture are first cut to the picture's
// neighbourhood, so that no walk runs over billions of pixels.
constexpr int kFarMargin = 65536;

int sgn(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The k-th extra pixel or run beside a centre (k = 1 .. w - 1): +1, -1, +2, -2, ...
int offset(int k) { return (k & 1 ? 1 : -1) * ((k + 1) / 2); }

RasterBox picture_box(const PixelDevice* dev) { return {0, 0, dev->width - 1, dev->height - 1}; }

// A straight run from a to b at the fixed coordinate c (a row for a
// horizontal run, a column for a vertical one), with w - 1 extra runs at
// the offsets +1, -1, +2, ... beside it that keep its ends.
void run(PixelDevice* dev, int a, int b, int c, bool horizontal) {
  if (a > b) std::swap(a, b);
  const RasterBox cb = qqvclb(dev);
  const RasterBox pb = picture_box(dev);
  // Along the run: the clip range, or without clipping the picture.
  const RasterBox& lim = dev->clipon ? cb : pb;
  const int lo = horizontal ? lim.x1 : lim.y1, hi = horizontal ? lim.x2 : lim.y2;
  // Across the run: the clip range and the picture.
  const int clo = horizontal ? cb.y1 : cb.x1, chi = horizontal ? cb.y2 : cb.x2;
  const int plo = horizontal ? pb.y1 : pb.x1, phi = horizontal ? pb.y2 : pb.x2;
  if (dev->clipon && (c < clo || c > chi)) return;
  a = std::max(a, lo);
  b = std::min(b, hi);
  if (a > b) return;
  auto draw = [&](int at) {
    if (horizontal) {
      qqvspn(dev, a, b, at);
    } else {
      for (int y = a; y <= b; ++y) qqvput(dev, at, y);
    }
  };
  if (c >= plo && c <= phi) draw(c);
  for (int k = 1; k < dev->linwid; ++k) {
    const int64_t o = static_cast<int64_t>(c) + offset(k);
    if (o >= clo && o <= chi) draw(static_cast<int>(o));
  }
}

}  // namespace

void qqvhln(PixelDevice* dev, int x1, int y, int x2) { run(dev, x1, x2, y, true); }

void qqvvln(PixelDevice* dev, int x, int y1, int y2) { run(dev, y1, y2, x, false); }

namespace {

// A horizontal or vertical step of a polyline as one run; false for others.
bool straight(PixelDevice* dev, const int* x, const int* y, int i) {
  if (y[i] == y[i - 1]) {
    qqvhln(dev, x[i - 1], y[i], x[i]);
    return true;
  }
  if (x[i] == x[i - 1]) {
    qqvvln(dev, x[i], y[i - 1], y[i]);
    return true;
  }
  return false;
}

// Thin Bresenham polyline without tests: every point lies in the picture.
void thin(PixelDevice* dev, const int* x, const int* y, int n) {
  RasterPart& r = dev->ras;
  const int bpp = r.rgba ? 4 : 1;
  const uint8_t px[4] = {dev->rgb[0], dev->rgb[1], dev->rgb[2], dev->alpha};
  for (int i = 1; i < n; ++i) {
    if (straight(dev, x, y, i)) continue;
    const int dx = x[i] - x[i - 1], dy = y[i] - y[i - 1];
    const int ax = std::abs(dx), ay = std::abs(dy);
    const bool xmajor = ax > ay;
    const int big = xmajor ? ax : ay, small = xmajor ? ay : ax;
    const int64_t sx = sgn(dx) * bpp, sy = static_cast<int64_t>(sgn(dy)) * r.rowbytes;
    const int64_t major = xmajor ? sx : sy, minor = xmajor ? sy : sx;
    uint8_t* p = r.pixels + static_cast<int64_t>(y[i - 1]) * r.rowbytes + static_cast<int64_t>(x[i - 1]) * bpp;
    int e = -(big / 2);
    for (int k = 0; k <= big; ++k) {
      if (bpp == 4) {
        p[0] = px[0];
        p[1] = px[1];
        p[2] = px[2];
        p[3] = px[3];
      } else {
        *p = dev->rindex;
      }
      e += small;
      p += major;
      if (e > 0) {
        p += minor;
        e -= big;
      }
    }
  }
}

// Clipped and widened polyline: each pixel tested against the box.
void clipped(PixelDevice* dev, const int* x, const int* y, int n, const RasterBox& b) {
  const int w = dev->linwid;
  const bool rgba = dev->ras.rgba;
  for (int i = 1; i < n; ++i) {
    if (straight(dev, x, y, i)) continue;
    int x0 = x[i - 1], y0 = y[i - 1], x1 = x[i], y1 = y[i];
    const bool xmajor = std::abs(x1 - x0) > std::abs(y1 - y0);
    // From the end with the smaller major coordinate.
    if ((xmajor && x0 > x1) || (!xmajor && y0 > y1)) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int dx = x1 - x0, dy = y1 - y0;
    const int big = xmajor ? std::abs(dx) : std::abs(dy), small = xmajor ? std::abs(dy) : std::abs(dx);
    const int smaj = xmajor ? sgn(dx) : sgn(dy), smin = xmajor ? sgn(dy) : sgn(dx);
    int ma = xmajor ? x0 : y0, mi = xmajor ? y0 : x0;  // major and minor coordinate
    const int lo_ma = xmajor ? b.x1 : b.y1, hi_ma = xmajor ? b.x2 : b.y2;
    const int lo_mi = xmajor ? b.y1 : b.x1, hi_mi = xmajor ? b.y2 : b.x2;
    int e = -(big / 2);
    for (int k = 0; k <= big; ++k) {
      if (ma >= lo_ma && ma <= hi_ma) {
        const bool centre = mi >= lo_mi && mi <= hi_mi;
        if (centre || rgba) {
          if (centre) xmajor ? qqvput(dev, ma, mi) : qqvput(dev, mi, ma);
          for (int j = 1; j < w; ++j) {
            const int64_t o = static_cast<int64_t>(mi) + offset(j);
            if (o < lo_mi || o > hi_mi) continue;
            xmajor ? qqvput(dev, ma, static_cast<int>(o)) : qqvput(dev, static_cast<int>(o), ma);
          }
        }
      }
      e += small;
      ma += smaj;
      if (e > 0) {
        mi += smin;
        e -= big;
      }
    }
  }
}

// Blends the current colour into the pixel with a weight 0..1.
void blend(PixelDevice* dev, int x, int y, double weight) {
  uint8_t* p = dev->ras.pixels + static_cast<int64_t>(y) * dev->ras.rowbytes + 4 * static_cast<int64_t>(x);
  for (int c = 0; c < 3; ++c) {
    const double v = p[c] + weight * (dev->rgb[c] - p[c]) + 0.5;
    p[c] = saturate_int<uint8_t>(v);
  }
  p[3] = dev->alpha;
}

// Exact 45-degree segment, from the end with the smaller x.
void diagonal(PixelDevice* dev, int x0, int y0, int x1, int y1, const RasterBox& b) {
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int sy = sgn(y1 - y0);
  for (int x = x0, y = y0; x <= x1; ++x, y += sy)
    if (b.inside(x, y)) qqvput(dev, x, y);
}

// Anti-aliased polyline of width 1 (true colour).
void smooth(PixelDevice* dev, const int* x, const int* y, int n) {
  const RasterBox b = qqvclb(dev);
  for (int i = 1; i < n; ++i) {
    if (straight(dev, x, y, i)) continue;
    int x0 = x[i - 1], y0 = y[i - 1], x1 = x[i], y1 = y[i];
    const int ax = std::abs(x1 - x0), ay = std::abs(y1 - y0);
    if (ax == ay) {
      diagonal(dev, x0, y0, x1, y1, b);
      continue;
    }
    if (b.inside(x0, y0)) qqvput(dev, x0, y0);
    if (b.inside(x1, y1)) qqvput(dev, x1, y1);
    const bool xmajor = ax > ay;
    if ((xmajor && x0 > x1) || (!xmajor && y0 > y1)) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const double slope = xmajor ? static_cast<double>(y1 - y0) / (x1 - x0) : static_cast<double>(x1 - x0) / (y1 - y0);
    double h = xmajor ? y0 : x0;
    const int start = xmajor ? x0 : y0, end = xmajor ? x1 : y1;
    for (int m = start + 1; m < end; ++m) {
      h += slope;
      const double l = std::trunc(h);
      const double f = h - l;
      if (!(std::fabs(l) < 2e9)) continue;
      const int li = static_cast<int>(l);
      if (xmajor) {
        if (b.inside(m, li + 1)) blend(dev, m, li + 1, f);
        if (b.inside(m, li)) blend(dev, m, li, 1.0 - f);
      } else {
        if (b.inside(li + 1, m)) blend(dev, li + 1, m, f);
        if (b.inside(li, m)) blend(dev, li, m, 1.0 - f);
      }
    }
  }
}

// A polyline of one point: a pixel, a square or a disc by width and cap.
void point(PixelDevice* dev, int x, int y) {
  const int w = dev->linwid;
  const RasterBox b = qqvclb(dev);
  if (w <= 1 || dev->lincap == 0) {
    if (b.inside(x, y)) qqvput(dev, x, y);
    return;
  }
  if (dev->lincap == 1) {
    qqvdsk(dev, x, y, w / 2, 0);
    return;
  }
  const int64_t x1 = std::max<int64_t>(static_cast<int64_t>(x) - w / 2, b.x1);
  const int64_t y1 = std::max<int64_t>(static_cast<int64_t>(y) - w / 2, b.y1);
  const int64_t x2 = std::min<int64_t>(static_cast<int64_t>(x) + w - w / 2 - 1, b.x2);
  const int64_t y2 = std::min<int64_t>(static_cast<int64_t>(y) + w - w / 2 - 1, b.y2);
  if (x1 > x2) return;
  for (int64_t yy = y1; yy <= y2; ++yy) qqvspn(dev, static_cast<int>(x1), static_cast<int>(x2), static_cast<int>(yy));
}

struct Pt {
  double x, y;
};

void fill(std::initializer_list<Pt> pts, PixelDevice* dev) {
  double x[4], y[4];
  int n = 0;
  for (const Pt& p : pts) {
    x[n] = p.x;
    y[n] = p.y;
    ++n;
  }
  qqvpfc(dev, x, y, n);
}

// Thick polyline (width 4 and more) as filled quadrilaterals, joins and caps.
void thick(PixelDevice* dev, const int* x, const int* y, int n) {
  const double H = dev->linwid / 2.0;
  const int R = static_cast<int>(H);
  const int join = dev->linjoin;
  const bool closed = x[0] == x[n - 1] && y[0] == y[n - 1];
  Pt A[4] = {}, F[4] = {};
  double t1 = 0.0, tn = 0.0;
  for (int i = 1; i < n; ++i) {
    double t;
    if (x[i] == x[i - 1]) {
      t = 1.570796;
      if (y[i - 1] < y[i]) t = -t;
    } else {
      t = std::atan2(static_cast<double>(y[i - 1] - y[i]), static_cast<double>(x[i] - x[i - 1]));
    }
    if (i == 1) t1 = t;
    tn = t;
    const double dx = std::sin(t) * H, dy = std::cos(t) * H;
    const Pt P0{static_cast<double>(x[i - 1]), static_cast<double>(y[i - 1])};
    const Pt P1{static_cast<double>(x[i]), static_cast<double>(y[i])};
    const Pt Q[4] = {{P0.x - dx, P0.y - dy}, {P1.x - dx, P1.y - dy}, {P1.x + dx, P1.y + dy}, {P0.x + dx, P0.y + dy}};
    if (i > 1) {
      if (join == 2) {
        fill({A[1], Q[0], P0}, dev);
        fill({A[2], Q[3], P0}, dev);
      } else if (join == 0) {
        Pt M;
        if (qqvisx(A[0].x, A[0].y, A[1].x, A[1].y, Q[0].x, Q[0].y, Q[1].x, Q[1].y, &M.x, &M.y))
          fill({A[1], M, Q[0], P0}, dev);
        if (qqvisx(A[2].x, A[2].y, A[3].x, A[3].y, Q[2].x, Q[2].y, Q[3].x, Q[3].y, &M.x, &M.y))
          fill({A[2], M, Q[3], P0}, dev);
      }
    }
    fill({Q[0], Q[1], Q[2], Q[3]}, dev);
    if (join == 1 && i < n - 1) qqvdsk(dev, x[i], y[i], R, 0);
    if (i == 1 && closed && join != 1) std::copy(Q, Q + 4, F);
    std::copy(Q, Q + 4, A);
  }
  const Pt P0{static_cast<double>(x[0]), static_cast<double>(y[0])};
  const Pt Pe{static_cast<double>(x[n - 1]), static_cast<double>(y[n - 1])};
  if (!closed) {
    if (dev->lincap == 2) {
      double c = std::cos(t1) * H, s = std::sin(t1) * H;
      Pt d{s, c};
      fill({{P0.x - c - d.x, P0.y + s - d.y}, {P0.x - d.x, P0.y - d.y}, {P0.x + d.x, P0.y + d.y},
                 {P0.x - c + d.x, P0.y + s + d.y}}, dev);
      c = std::cos(tn) * H;
      s = std::sin(tn) * H;
      d = {s, c};
      fill({{Pe.x - d.x, Pe.y - d.y}, {Pe.x + c - d.x, Pe.y - s - d.y}, {Pe.x + c + d.x, Pe.y - s + d.y},
                 {Pe.x + d.x, Pe.y + d.y}}, dev);
    } else if (dev->lincap == 1) {
      qqvdsk(dev, x[0], y[0], R, 0);
      qqvdsk(dev, x[n - 1], y[n - 1], R, 0);
    }
    return;
  }
  const Pt* L = A;
  if (join == 1) {
    qqvdsk(dev, x[0], y[0], R, 0);
  } else if (join == 2) {
    fill({F[0], L[1], P0}, dev);
    fill({F[3], L[2], P0}, dev);
  } else {
    Pt M;
    if (qqvisx(F[0].x, F[0].y, F[1].x, F[1].y, L[0].x, L[0].y, L[1].x, L[1].y, &M.x, &M.y))
      fill({L[1], M, F[0], P0}, dev);
    if (qqvisx(F[2].x, F[2].y, F[3].x, F[3].y, L[2].x, L[2].y, L[3].x, L[3].y, &M.x, &M.y))
      fill({L[2], M, F[3], P0}, dev);
  }
}

// Cuts the segment to the box grown by the far margin; false when nothing
// of it is left.
bool cut_far(const PixelDevice* dev, double* x0, double* y0, double* x1, double* y1) {
  const double lo_x = -kFarMargin, lo_y = -kFarMargin;
  const double hi_x = dev->width - 1.0 + kFarMargin, hi_y = dev->height - 1.0 + kFarMargin;
  double t0 = 0.0, t1 = 1.0;
  const double dx = *x1 - *x0, dy = *y1 - *y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {*x0 - lo_x, hi_x - *x0, *y0 - lo_y, hi_y - *y0};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  const double ax = *x0, ay = *y0;
  *x0 = std::round(ax + t0 * dx);
  *y0 = std::round(ay + t0 * dy);
  *x1 = std::round(ax + t1 * dx);
  *y1 = std::round(ay + t1 * dy);
  return true;
}

bool inside_box(const int* x, const int* y, int n, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  for (int i = 0; i < n; ++i)
    if (x[i] < x1 || x[i] > x2 || y[i] < y1 || y[i] > y2) return false;
  return true;
}

}  // namespace

bool qqvisx(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
            double* y) {
  const bool v1 = x2 == x1, v2 = x4 == x3;
  if (v1 && v2) return false;
  const double m1 = v1 ? 0.0 : (y2 - y1) / (x2 - x1);
  const double m2 = v2 ? 0.0 : (y4 - y3) / (x4 - x3);
  const double b1 = y1 - x1 * m1, b2 = y3 - x3 * m2;
  if (!v1 && !v2) {
    if (std::fabs(m1 - m2) < f32(0.001)) return false;
    *x = (b1 - b2) / (m2 - m1);
    *y = (b1 * m2 - b2 * m1) / (m2 - m1);
  } else if (v2) {
    *x = x3;
    *y = x3 * m1 + b1;
  } else {
    *x = x1;
    *y = x1 * m2 + b2;
  }
  return true;
}

void qqvdsk(PixelDevice* dev, int cx, int cy, int r, int half) {
  if (r < 0) return;
  const RasterBox b = qqvclb(dev);
  if (b.x1 > b.x2 || b.y1 > b.y2) return;
  auto span = [&](int64_t i, int64_t yy) {
    const double h = i == 0 ? 0.0 : std::sqrt(2.0 * r * i - static_cast<double>(i) * i);
    const int64_t a = static_cast<int64_t>(cx - h + 0.5), e = static_cast<int64_t>(cx + h + 0.5);
    const int64_t x1 = std::max<int64_t>(a, b.x1), x2 = std::min<int64_t>(e, b.x2);
    if (x1 <= x2) qqvspn(dev, static_cast<int>(x1), static_cast<int>(x2), static_cast<int>(yy));
  };
  // Rows of the top half (y = cy - r + i) and of the mirrored bottom half
  // (y = cy + r - i) that lie in the clip range.
  const int64_t top = static_cast<int64_t>(cy) - r, bottom = static_cast<int64_t>(cy) + r;
  for (int64_t i = std::max<int64_t>(0, b.y1 - top); i <= std::min<int64_t>(r, b.y2 - top); ++i) span(i, top + i);
  if (half) return;
  for (int64_t i = std::max<int64_t>(0, bottom - b.y2); i <= std::min<int64_t>(r, bottom - b.y1); ++i)
    span(i, bottom - i);
}

void qqvpln(PixelDevice* dev, const int* x, const int* y, int n) {
  if (!dev || !dev->ras.pixels || n < 1) return;
  const int64_t W = dev->width, H = dev->height;
  if (!inside_box(x, y, n, -kFarMargin, -kFarMargin, W - 1 + kFarMargin, H - 1 + kFarMargin)) {
    // Far outside: each segment cut to the picture's neighbourhood.
    if (n == 1) return;
    for (int i = 1; i < n; ++i) {
      double x0 = x[i - 1], y0 = y[i - 1], x1 = x[i], y1 = y[i];
      if (!cut_far(dev, &x0, &y0, &x1, &y1)) continue;
      const int sx[2] = {static_cast<int>(x0), static_cast<int>(x1)};
      const int sy[2] = {static_cast<int>(y0), static_cast<int>(y1)};
      qqvpln(dev, sx, sy, 2);
    }
    return;
  }
  const int w = dev->linwid;
  if (w >= 4 && n >= 2) {
    thick(dev, x, y, n);
    return;
  }
  if (n == 1) {
    point(dev, x[0], y[0]);
    return;
  }
  if (dev->ras.rgba && dev->smooth && w == 1) {
    smooth(dev, x, y, n);
    return;
  }
  if (dev->clipon || w > 1) {
    clipped(dev, x, y, n, qqvclb(dev));
    return;
  }
  // The thin path tests no pixel: its points come clipped to the page.
  // Points outside the picture are drawn by the clipped walk instead.
  if (inside_box(x, y, n, 0, 0, W - 1, H - 1))
    thin(dev, x, y, n);
  else
    clipped(dev, x, y, n, picture_box(dev));
}

void qqvflu(PixelDevice* dev) {
  if (!dev) return;
  RasterPart& r = dev->ras;
  if (r.nr == 0 || (r.nr == 1 && r.rcarry)) return;
  qqvpln(dev, r.rx, r.ry, r.nr);
  r.rx[0] = r.rx[r.nr - 1];
  r.ry[0] = r.ry[r.nr - 1];
  r.nr = 1;
  r.rcarry = 1;
}

void qqvlin(PlotContext* ctx, int x, int y, int mode) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->ras.pixels) return;
  RasterPart& r = dev->ras;
  int d = r.nr;
  if (mode == 2) {
    if (d > 0 && (x != r.rx[d - 1] || y != r.ry[d - 1])) {
      r.rx[d] = x;
      r.ry[d] = y;
      ++d;
    }
    r.rcarry = 0;
    r.nr = d;
    if (d < kRasterPoints) return;
  }
  if (d > 1 || (d == 1 && !r.rcarry)) qqvpln(dev, r.rx, r.ry, d);
  r.rx[0] = x;
  r.ry[0] = y;
  r.nr = 1;
  r.rcarry = 1;
}

void qqvlnn(PlotContext* ctx, const int* x, const int* y, int n) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->ras.pixels || n <= 0) return;
  RasterPart& r = dev->ras;
  int d = r.nr;
  if (d == 0) {
    // No pending point: the draws only clear the carry, as qqvlin's do.
    r.rcarry = 0;
    return;
  }
  // A full polyline is drawn and its last point carried; a later draw,
  // even to the same pixel, clears the carry.
  uint8_t carry = 0;
  int lx = r.rx[d - 1], ly = r.ry[d - 1];
  for (int i = 0; i < n; ++i) {
    if (x[i] == lx && y[i] == ly) continue;
    lx = x[i];
    ly = y[i];
    r.rx[d] = lx;
    r.ry[d] = ly;
    if (++d == kRasterPoints) {
      qqvpln(dev, r.rx, r.ry, d);
      r.rx[0] = lx;
      r.ry[0] = ly;
      d = 1;
      carry = i == n - 1;
    }
  }
  r.nr = d;
  r.rcarry = carry;
}

}  // namespace talvek
