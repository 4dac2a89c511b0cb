// The pixel back-end of the z-buffered and shaded primitives on the raster
// picture: the float depth buffer (one value per pixel, smaller is
// nearer, 2.0 when cleared), depth-tested lines, triangles shaded from a
// colour per vertex (optionally blended with the device's alpha), and
// triangles and bilinear quadrilaterals coloured by colour numbers.
// Coordinates are pixels; every primitive is cut to the clip rectangle,
// and loops run over the rows and columns inside it only.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "pixels/raster.h"

namespace talvek {

namespace {

constexpr float kCleared = 2.0f;

// v + 0.5 cut to an integer, bounded so that far-away points stay far
// away without overflow (pixels left of or above the picture are clipped
// in every path, so rounding them down instead of towards zero changes
// nothing drawn).
int rnd(double v) { return saturate_int(std::floor(v + 0.5), -1000000000, 1000000000); }

bool finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// The picture of the raster device, with its pending polyline drawn.
PixelDevice* picture(PlotContext* ctx) { return qqvdev(ctx); }

float* depth_at(PixelDevice* dev, int x, int y) {
  if (!dev->zbufon || !dev->zbuf || x >= dev->zbufw || y >= dev->zbufh) return nullptr;
  return dev->zbuf + x + static_cast<int64_t>(y) * dev->zbufw;
}

// Writes one pixel of R, G, B (opaque, or mixed with what is there while
// blending) on the picture; palette pictures take the nearest entry.
void put(PixelDevice* dev, int x, int y, int r, int g, int b, bool blend) {
  RasterPart& ras = dev->ras;
  uint8_t* row = ras.pixels + static_cast<int64_t>(y) * ras.rowbytes;
  if (dev->whitebg && dev->lighton) {
    // Light in reverse mode: pure white and pure black exchange.
    if (r == 255 && g == 255 && b == 255)
      r = g = b = 0;
    else if (r == 0 && g == 0 && b == 0)
      r = g = b = 255;
  }
  if (!ras.rgba) {
    row[x] = static_cast<uint8_t>(qqwnpi(dev, r, g, b));
    return;
  }
  uint8_t* p = row + 4 * static_cast<int64_t>(x);
  if (blend) {
    const double a = dev->alpha / 255.0;
    const int in[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((1.0 - a) * p[k] + a * in[k] + 0.5);
  } else {
    p[0] = static_cast<uint8_t>(r);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(b);
  }
  p[3] = dev->alpha;
}

// A palette colour number reduced to 0..255 on the picture.
void put_number(PixelDevice* dev, int x, int y, int number) {
  const int i = ((number % 256) + 256) % 256;
  RasterPart& ras = dev->ras;
  uint8_t* row = ras.pixels + static_cast<int64_t>(y) * ras.rowbytes;
  if (!ras.rgba) {
    row[x] = static_cast<uint8_t>(i);
    return;
  }
  uint8_t* p = row + 4 * static_cast<int64_t>(x);
  p[0] = dev->red[i];
  p[1] = dev->green[i];
  p[2] = dev->blue[i];
  p[3] = dev->alpha;
}

uint8_t clamp255(double v) { return saturate_int<uint8_t>(v); }

// One end of a span: x, the colour channels (or a colour number in c[0])
// and the depth.
struct SpanEnd {
  double x, c[3], z;
};

// A smooth span of row y between two ends (the one with the smaller x
// first), depth-tested.
void smooth_span(PixelDevice* dev, const RasterBox& box, SpanEnd l, SpanEnd r, int y) {
  if (r.x < l.x) std::swap(l, r);
  int L = rnd(l.x), R = rnd(r.x);
  if (y < box.y1 || y > box.y2 || L > box.x2 || R < box.x1) return;
  double sc[3] = {0, 0, 0}, sz = 0.0;
  if (L != R) {
    const double dx = l.x - r.x;
    for (int k = 0; k < 3; ++k) sc[k] = (l.c[k] - r.c[k]) / dx;
    sz = (l.z - r.z) / dx;
  }
  L = std::max(L, box.x1);
  R = std::min(R, box.x2);
  // Blending applies to true-colour pictures only; it draws what lies
  // strictly behind the last blended surface.
  const bool blend = dev->blendon && dev->ras.rgba;
  for (int x = L; x <= R; ++x) {
    double z, c[3];
    if (x < l.x) {
      z = l.z;
      std::copy(l.c, l.c + 3, c);
    } else if (x > r.x) {
      z = r.z;
      std::copy(r.c, r.c + 3, c);
    } else {
      z = l.z + (x - l.x) * sz;
      for (int k = 0; k < 3; ++k) c[k] = l.c[k] + (x - l.x) * sc[k];
    }
    float* d = depth_at(dev, x, y);
    if (d) {
      const bool pass = blend ? *d > z + 0.001 : *d >= z - 1e-6;
      if (!pass) continue;
    }
    put(dev, x, y, clamp255(c[0] + 0.5), clamp255(c[1] + 0.5), clamp255(c[2] + 0.5), blend);
    if (d) *d = static_cast<float>(z);
  }
}

// A colour-number span between the rounded ends xl, xr (xl <= xr); the
// quadrilateral form takes each pixel's number from the patch instead.
struct Patch {
  double x[4], y[4], c[4];
};

void number_span(PixelDevice* dev, const RasterBox& box, int xl, double cl, int xr, double cr, int y,
                 const Patch* patch) {
  if (xr < xl) {
    std::swap(xl, xr);
    std::swap(cl, cr);
  }
  if (y < box.y1 || y > box.y2 || xl > box.x2 || xr < box.x1) return;
  const double slope = xl == xr ? 0.0 : (cl - cr) / (xl - xr);
  const int L = std::max(xl, box.x1), R = std::min(xr, box.x2);
  for (int x = L; x <= R; ++x) {
    if (patch) {
      const int n = qqbilc(patch->x, patch->y, patch->c, x, y);
      if (n >= 0) put_number(dev, x, y, n);
    } else {
      put_number(dev, x, y, saturate_int(cl + (x - xl) * slope + 0.5, -1000000000, 1000000000));
    }
  }
}

// An edge of a triangle walked row by row from its upper vertex: its
// values at row y are the upper vertex's plus (y - y0) row steps.
struct Edge {
  SpanEnd v0, step;
  int y0;
  SpanEnd at(int y) const {
    const double k = static_cast<double>(y) - y0;
    SpanEnd e;
    e.x = v0.x + k * step.x;
    e.z = v0.z + k * step.z;
    for (int i = 0; i < 3; ++i) e.c[i] = v0.c[i] + k * step.c[i];
    return e;
  }
};

Edge edge(const SpanEnd& a, int ya, const SpanEnd& b, int yb) {
  Edge e{a, {0, {0, 0, 0}, 0}, ya};
  const int rows = yb - ya;
  if (rows != 0) {
    e.step.x = (b.x - a.x) / rows;
    e.step.z = (b.z - a.z) / rows;
    for (int i = 0; i < 3; ++i) e.step.c[i] = (b.c[i] - a.c[i]) / rows;
  }
  return e;
}

// Walks the rows of a triangle whose vertices A, B, C are ordered from the
// top (rows YA <= YB <= YC, not all equal) and calls span(left edge point,
// right edge point, row) for the rows inside the clip rectangle.
template <typename Span>
void walk(const SpanEnd v[3], const int rows[3], const RasterBox& box, Span span) {
  const int YA = rows[0], YB = rows[1], YC = rows[2];
  const Edge ac = edge(v[0], YA, v[2], YC);
  auto run = [&](const Edge& e1, const Edge& e2, int from, int to) {
    from = std::max(from, box.y1);
    to = std::min(to, box.y2);
    for (int y = from; y <= to; ++y) span(e1.at(y), e2.at(y), y);
  };
  if (YA == YB) {
    run(ac, edge(v[1], YB, v[2], YC), YA, YC);
    return;
  }
  run(ac, edge(v[0], YA, v[1], YB), YA, YB);
  if (YC > YB) {
    // The edge B-C starts one row below B, at B advanced by one step.
    const Edge bc = edge(v[1], YB, v[2], YC);
    run(ac, bc, YB + 1, YC);
  }
}

// Scan-converts a triangle of integer corners coloured by colour numbers,
// or (patch given) by the colour numbers of the bilinear patch.
void number_triangle(PixelDevice* dev, const int x[3], const int y[3], const double c[3], const Patch* patch) {
  const RasterBox box = qqvclb(dev);
  int o[3];
  qqsrt3(y, o);
  if (y[o[0]] == y[o[2]]) {
    int ox[3];
    qqsrt3(x, ox);
    for (int k = 0; k < 2; ++k)
      number_span(dev, box, x[ox[k]], c[ox[k]], x[ox[k + 1]], c[ox[k + 1]], y[o[0]], patch);
    return;
  }
  SpanEnd v[3];
  int rows[3];
  for (int k = 0; k < 3; ++k) {
    v[k] = {static_cast<double>(x[o[k]]), {c[o[k]], 0, 0}, 0.0};
    rows[k] = y[o[k]];
  }
  walk(v, rows, box, [&](const SpanEnd& a, const SpanEnd& b, int row) {
    const int xa = rnd(a.x), xb = rnd(b.x);
    if (xa <= xb)
      number_span(dev, box, xa, a.c[0], xb, b.c[0], row, patch);
    else
      number_span(dev, box, xb, b.c[0], xa, a.c[0], row, patch);
  });
}

}  // namespace

void qqsrt3(const int v[3], int order[3]) {
  order[0] = 0;
  order[1] = 1;
  order[2] = 2;
  std::stable_sort(order, order + 3, [v](int a, int b) { return v[a] < v[b]; });
}

void qqsrtd(const double v[3], int order[3]) {
  order[0] = 0;
  order[1] = 1;
  order[2] = 2;
  std::stable_sort(order, order + 3, [v](int a, int b) { return v[a] < v[b]; });
}

void qqwzbf(PlotContext* ctx, int op, int* error) {
  *error = 0;
  PixelDevice* dev = picture(ctx);
  if (!dev) {
    *error = 2;
    return;
  }
  const int64_t n = static_cast<int64_t>(dev->width) * dev->height;
  if (op == 0) {
    if (dev->zbufon) {
      *error = 2;
      return;
    }
    auto* z = static_cast<float*>(qqcall(static_cast<size_t>(n), sizeof(float)));
    if (!z) {
      *error = 1;
      return;
    }
    std::fill(z, z + n, kCleared);
    dev->zbuf = z;
    dev->zbufw = dev->width;
    dev->zbufh = dev->height;
    dev->zbufon = 1;
    return;
  }
  if (!dev->zbufon) {
    *error = 2;
    return;
  }
  if (op == 1) {
    qqfree(dev->zbuf);
    dev->zbuf = nullptr;
    dev->zbufon = 0;
  } else if (op == 2) {
    std::fill(dev->zbuf, dev->zbuf + static_cast<int64_t>(dev->zbufw) * dev->zbufh, kCleared);
  } else if (op == 3) {
    qqvfbg(dev, dev->ras.pixels);
  }
}

void qqwzln(PlotContext* ctx, const double x[2], const double y[2], int colour, const double z[2]) {
  PixelDevice* dev = picture(ctx);
  if (!dev || !finite(x, 2) || !finite(y, 2) || !finite(z, 2)) return;
  int r, g, b;
  if (((static_cast<uint32_t>(colour) >> 24) & 0xFF) == 1) {
    r = colour & 0xFF;
    g = (colour >> 8) & 0xFF;
    b = (colour >> 16) & 0xFF;
  } else {
    const int i = ((colour % 256) + 256) % 256;
    r = dev->red[i];
    g = dev->green[i];
    b = dev->blue[i];
  }
  const RasterBox box = qqvclb(dev);
  const double tol = dev->ztol;
  auto plot = [&](int px, int py, double depth) {
    if (!box.inside(px, py)) return;
    float* d = depth_at(dev, px, py);
    if (d && !(*d >= depth - tol)) return;
    put(dev, px, py, r, g, b, false);
    if (d) *d = static_cast<float>(depth);
  };
  const int X1 = rnd(x[0]), Y1 = rnd(y[0]), X2 = rnd(x[1]), Y2 = rnd(y[1]);
  if (X1 == X2 && Y1 == Y2) {
    plot(X1, Y1, z[0]);
    return;
  }
  // Step along the longer axis from the end with the smaller coordinate on
  // it; the other coordinate and the depth advance from that end's exact
  // values by a fixed step per pixel.
  const bool along_x = std::abs(static_cast<int64_t>(X2) - X1) > std::abs(static_cast<int64_t>(Y2) - Y1);
  const int s = along_x ? (X1 <= X2 ? 0 : 1) : (Y1 <= Y2 ? 0 : 1);
  const int e = 1 - s;
  const int A0 = along_x ? rnd(x[s]) : rnd(y[s]);
  const int A1 = along_x ? rnd(x[e]) : rnd(y[e]);
  const double o0 = along_x ? y[s] : x[s], o1 = along_x ? y[e] : x[e];
  const int64_t steps = static_cast<int64_t>(A1) - A0;
  const double so = (o1 - o0) / static_cast<double>(steps), sz = (z[e] - z[s]) / static_cast<double>(steps);
  const int lo = along_x ? box.x1 : box.y1, hi = along_x ? box.x2 : box.y2;
  const int64_t i0 = std::max<int64_t>(0, static_cast<int64_t>(lo) - A0);
  const int64_t i1 = std::min<int64_t>(steps, static_cast<int64_t>(hi) - A0);
  for (int64_t i = i0; i <= i1; ++i) {
    const int a = static_cast<int>(A0 + i), o = rnd(o0 + static_cast<double>(i) * so);
    const double depth = z[s] + static_cast<double>(i) * sz;
    if (along_x)
      plot(a, o, depth);
    else
      plot(o, a, depth);
  }
}

void qqwgtr(PlotContext* ctx, const double x[3], const double y[3], const double z[3], const double r[3],
            const double g[3], const double b[3]) {
  PixelDevice* dev = picture(ctx);
  if (!dev || !finite(x, 3) || !finite(y, 3) || !finite(z, 3) || !finite(r, 3) || !finite(g, 3) || !finite(b, 3))
    return;
  const RasterBox box = qqvclb(dev);
  int o[3];
  qqsrtd(y, o);
  SpanEnd v[3];
  for (int k = 0; k < 3; ++k) {
    const int i = o[k];
    v[k] = {x[i], {r[i] * 255.0, g[i] * 255.0, b[i] * 255.0}, z[i]};
  }
  const double ya = y[o[0]], yb = y[o[1]], yc = y[o[2]];
  // Vertices within a tenth of a pixel of a row above lie on that row.
  const int YA = rnd(ya);
  const int YB = std::abs(yb - ya) < 0.1 ? YA : rnd(yb);
  const int YC = std::abs(yc - ya) < 0.1 ? YA : std::abs(yc - yb) < 0.1 ? YB : rnd(yc);
  if (YA == YB && YB == YC) {
    const double xs[3] = {v[0].x, v[1].x, v[2].x};
    int ox[3];
    qqsrtd(xs, ox);
    smooth_span(dev, box, v[ox[0]], v[ox[1]], YA);
    smooth_span(dev, box, v[ox[1]], v[ox[2]], YA);
    return;
  }
  const int rows[3] = {YA, YB, YC};
  walk(v, rows, box, [&](const SpanEnd& a, const SpanEnd& c, int row) { smooth_span(dev, box, a, c, row); });
}

void qqwtrc(PlotContext* ctx, const int x[3], const int y[3], const int colour[3]) {
  PixelDevice* dev = picture(ctx);
  if (!dev) return;
  const double c[3] = {static_cast<double>(colour[0]), static_cast<double>(colour[1]),
                       static_cast<double>(colour[2])};
  number_triangle(dev, x, y, c, nullptr);
}

void qqwqdc(PlotContext* ctx, const int x[4], const int y[4], const int colour[4], int part) {
  PixelDevice* dev = picture(ctx);
  if (!dev || (part != 1 && part != 2)) return;
  Patch patch;
  for (int k = 0; k < 4; ++k) {
    patch.x[k] = x[k];
    patch.y[k] = y[k];
    patch.c[k] = colour[k];
  }
  const int m = part == 1 ? 1 : 3;
  const int tx[3] = {x[0], x[m], x[2]}, ty[3] = {y[0], y[m], y[2]};
  const double tc[3] = {patch.c[0], patch.c[m], patch.c[2]};
  number_triangle(dev, tx, ty, tc, &patch);
}

int qqbilc(const double x[4], const double y[4], const double c[4], double px, double py) {
  const double ex = x[1] - x[0], ey = y[1] - y[0];
  const double fx = x[3] - x[0], fy = y[3] - y[0];
  const double gx = x[2] + x[0] - x[1] - x[3], gy = y[2] + y[0] - y[1] - y[3];
  const double hx = px - x[0], hy = py - y[0];
  const double qa = fx * gy - fy * gx;
  const double qb = hy * gx - hx * gy + fx * ey - fy * ex;
  const double qc = hy * ex - hx * ey;
  auto inside = [](double v) { return v >= -0.01 && v <= 1.01; };
  // s from t: by x, or by y where the x form has no denominator (an edge
  // that runs upright).
  auto s_of = [&](double t) {
    const double dx = ex + t * gx, dy = ey + t * gy;
    if (std::abs(dx) >= std::abs(dy)) return dx != 0.0 ? (hx - t * fx) / dx : -1e9;
    return (hy - t * fy) / dy;
  };
  double t;
  double s;
  if (std::abs(qa) < 0.01) {
    if (std::abs(qb) < 0.01) return -1;
    t = -qc / qb;
    s = s_of(t);
  } else {
    const double q = qb * qb - 4.0 * qa * qc;
    if (q < 0.0) return -1;
    if (q < 0.01) {
      t = -qb / (2.0 * qa);
      s = s_of(t);
    } else {
      t = (-qb + std::sqrt(q)) / (2.0 * qa);
      s = s_of(t);
      if (!inside(s) || !inside(t)) {
        t = (-qb - std::sqrt(q)) / (2.0 * qa);
        s = s_of(t);
      }
    }
  }
  if (!inside(s) || !inside(t)) return -1;
  const double v = c[0] + s * (c[1] - c[0]) + t * (c[3] - c[0]) + s * t * (c[2] + c[0] - c[3] - c[1]);
  const int n = saturate_int(v + 0.5, -1000000000, 1000000000);
  return ((n % 256) + 256) % 256;
}

}  // namespace talvek
