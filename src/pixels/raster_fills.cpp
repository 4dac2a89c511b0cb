// Areas in the raster picture: rectangles, single pixels, scan-line
// polygons, the 24 marker symbols, circles and triangles.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/core.h"
#include "core/memory.h"
#include "pixels/raster.h"

namespace talvek {

namespace {

// Crossings one scan line holds.
constexpr int kCrossings = 99;

// The integer part of a pixel coordinate, kept inside the int range.
int whole(double v) { return saturate_int(v, -2000000000, 2000000000); }

}  // namespace

void qqvdec(PixelDevice* dev, int colour, uint8_t rgb[3], uint8_t* index) {
  if (((static_cast<uint32_t>(colour) >> 24) & 0xFF) == 1) {
    rgb[0] = colour & 0xFF;
    rgb[1] = (colour >> 8) & 0xFF;
    rgb[2] = (colour >> 16) & 0xFF;
    *index = dev->ras.rgba ? 0 : static_cast<uint8_t>(qqwnpi(dev, rgb[0], rgb[1], rgb[2]));
    return;
  }
  const int i = colour & 0xFF;
  *index = static_cast<uint8_t>(i);
  rgb[0] = dev->red[i];
  rgb[1] = dev->green[i];
  rgb[2] = dev->blue[i];
}

namespace {

// Draws with a colour value in place of the current colour.
struct ColourSwap {
  PixelDevice* dev;
  uint8_t rgb[3], index;
  ColourSwap(PixelDevice* d, int colour) : dev(d) {
    std::copy(d->rgb, d->rgb + 3, rgb);
    index = d->rindex;
    qqvdec(d, colour, d->rgb, &d->rindex);
  }
  ~ColourSwap() {
    std::copy(rgb, rgb + 3, dev->rgb);
    dev->rindex = index;
  }
};

// One row of a triangle between the x values a and b.
void tri_span(PixelDevice* dev, const RasterBox& b, int y, double a, double c) {
  if (y < b.y1 || y > b.y2) return;
  int x1 = whole(a + 0.5), x2 = whole(c + 0.5);
  if (x1 > x2) std::swap(x1, x2);
  if (x2 < b.x1 || x1 > b.x2) return;
  qqvspn(dev, std::max(x1, b.x1), std::min(x2, b.x2), y);
}

// Rows y0..y1 of a triangle: f and g start at the given values and grow
// by their steps after each row.
void tri_rows(PixelDevice* dev, const RasterBox& b, int y0, int y1, double* f, double sf, double* g, double sg) {
  int y = y0;
  // Rows far above the clip range are passed over in one step.
  if (y < b.y1 - 65536) {
    const int target = static_cast<int>(std::min<int64_t>(b.y1, int64_t{y1} + 1));
    const double skip = static_cast<double>(target) - y;
    *f += sf * skip;
    *g += sg * skip;
    y = target;
  }
  for (; y <= y1 && y <= b.y2; ++y) {
    tri_span(dev, b, y, *f, *g);
    *f += sf;
    *g += sg;
  }
  if (y <= y1) {
    const double rest = static_cast<double>(y1) - y + 1;
    *f += sf * rest;
    *g += sg * rest;
  }
}

// The eight (or four) symmetric points of a circle, widened by the line width.
void c8p(PixelDevice* dev, const RasterBox& b, int cx, int cy, int a, int bb, int half) {
  const int64_t px[8] = {int64_t{cx} + a, int64_t{cx} - a, int64_t{cx} + bb, int64_t{cx} - bb,
                         int64_t{cx} + a, int64_t{cx} - a, int64_t{cx} + bb, int64_t{cx} - bb};
  const int64_t py[8] = {int64_t{cy} - bb, int64_t{cy} - bb, int64_t{cy} - a, int64_t{cy} - a,
                         int64_t{cy} + bb, int64_t{cy} + bb, int64_t{cy} + a, int64_t{cy} + a};
  const int n = half ? 4 : 8;
  const int w = dev->linwid;
  auto set = [&](int64_t x, int64_t y) {
    if (x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2) qqvput(dev, static_cast<int>(x), static_cast<int>(y));
  };
  for (int k = 0; k < n; ++k) {
    set(px[k], py[k]);
    const bool along_y = k == 0 || k == 1 || k == 4 || k == 5;
    for (int j = 1; j < w; ++j) {
      const int o = (j & 1 ? 1 : -1) * ((j + 1) / 2);
      if (along_y)
        set(px[k], py[k] + o);
      else
        set(px[k] + o, py[k]);
    }
  }
}

void polyline(PixelDevice* dev, int x, int y, const int (*p)[2], int n) {
  int px[9], py[9];
  for (int i = 0; i < n; ++i) {
    px[i] = x + p[i][0];
    py[i] = y + p[i][1];
  }
  qqvpln(dev, px, py, n);
}

void filled(PixelDevice* dev, int x, int y, const int (*p)[2], int n) {
  double px[9], py[9];
  for (int i = 0; i < n; ++i) {
    px[i] = x + p[i][0];
    py[i] = y + p[i][1];
  }
  qqvpfc(dev, px, py, n);
}

}  // namespace

void qqvrct(PlotContext* ctx, int x1, int y1, int x2, int y2, int colour) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev) return;
  // Never outside the picture, whatever the clip switch says.
  const RasterBox b = dev->clipon ? qqvclb(dev) : RasterBox{0, 0, dev->width - 1, dev->height - 1};
  x1 = std::max(x1, b.x1);
  y1 = std::max(y1, b.y1);
  x2 = std::min(x2, b.x2);
  y2 = std::min(y2, b.y2);
  if (x1 > x2 || y1 > y2) return;
  ColourSwap swap(dev, colour);
  for (int y = y1; y <= y2; ++y) qqvspn(dev, x1, x2, y);
}

void qqvpix(PlotContext* ctx, int x, int y, int colour) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev || !qqvclb(dev).inside(x, y)) return;
  ColourSwap swap(dev, colour);
  qqvput(dev, x, y);
}

int qqvpfl(PlotContext* ctx, const double* x, const double* y, int n) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev) return 0;
  return qqvpfc(dev, x, y, n);
}

namespace {

// The scan lines of a polygon fill: from the rounded smallest y of the
// points from .. to - 1 to the rounded largest, cut to the clip box; false
// when none of them lies in the box.
bool scan_rows(const RasterBox& b, const double* y, int from, int to, int* first, int* last) {
  double ymin = y[from], ymax = y[from];
  for (int i = from + 1; i < to; ++i) {
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }
  *first = whole(ymin + 0.5);
  *last = whole(ymax + 0.5);
  if (*first > b.y2 || *last < b.y1) return false;
  *first = std::max(*first, b.y1);
  *last = std::min(*last, b.y2);
  return true;
}

}  // namespace

int qqvpfc(PixelDevice* dev, const double* x, const double* y, int n) {
  if (!dev || !dev->ras.pixels || n < 1) return 0;
  const RasterBox b = qqvclb(dev);
  int first, last;
  if (!scan_rows(b, y, 0, n, &first, &last)) return 0;
  int status = 0;
  int cross[kCrossings];
  for (int k = first; k <= last; ++k) {
    int nc = 0;
    for (int j = 0; j < n; ++j) {
      const int j1 = j + 1 == n ? 0 : j + 1;
      const double ya = y[j], yb = y[j1];
      if (!((ya < k && k <= yb) || (ya >= k && k > yb))) continue;
      const double xv =
          std::fabs(ya - yb) < 0.01 ? x[j] + 0.5 : x[j] + (x[j1] - x[j]) * (k - ya) / (yb - ya) + 0.5;
      if (nc == kCrossings) {
        status = 1;
        continue;
      }
      cross[nc++] = whole(xv);
    }
    std::sort(cross, cross + nc);
    for (int p = 0; p + 1 < nc; p += 2) {
      const int a = cross[p], e = cross[p + 1];
      if (e < b.x1 || a > b.x2) continue;
      qqvspn(dev, std::max(a, b.x1), std::min(e, b.x2), k);
    }
  }
  return status;
}

int raster_fill_rings(PlotContext* ctx, const double* x, const double* y, const int* start, int nrings) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev || !dev->ras.pixels || !start || nrings < 1) return 0;
  for (int r = 0; r < nrings; ++r)
    if (start[r] < 0 || start[r + 1] < start[r]) return 0;
  if (start[nrings] == start[0]) return 0;
  // The scan lines as qqvpfc takes them: from the rounded smallest y of
  // the points to the rounded largest, cut to the clip rectangle.
  const RasterBox b = qqvclb(dev);
  int first, last;
  if (!scan_rows(b, y, start[0], start[nrings], &first, &last) || first > last || b.x1 > b.x2) return 0;
  // The edge table: every edge that crosses a scan line of the range, kept
  // as its two points in their order (the crossing's x is computed from
  // the first, as qqvpfc does) and its last scan line, chained into the
  // list of the scan line it crosses first. Edge j crosses scan line k
  // when k lies above the lower of its ends and at or below the higher:
  // the scan lines floor(lower) + 1 .. floor(higher).
  const int64_t points = int64_t{start[nrings]} - start[0];
  const int64_t rows = int64_t{last} - first + 1;
  int* block = static_cast<int*>(qqmall(static_cast<size_t>(6 * points + rows) * sizeof(int)));
  if (!block) return -2;
  int* ea = block;             // first point of the edge
  int* eb = ea + points;       // its second point
  int* elast = eb + points;    // its last scan line
  int* enext = elast + points; // the next edge of the same first scan line
  int* active = enext + points;
  int* cross = active + points;
  int* head = cross + points;
  std::fill(head, head + rows, -1);
  int edges = 0;
  for (int r = 0; r < nrings; ++r) {
    for (int j = start[r]; j < start[r + 1]; ++j) {
      const int j1 = j + 1 == start[r + 1] ? start[r] : j + 1;
      const double ya = y[j], yb = y[j1];
      if (!(ya < yb || ya > yb)) continue;  // level, or not a number
      const double lo = std::floor(std::min(ya, yb)) + 1.0, hi = std::floor(std::max(ya, yb));
      if (lo > last || hi < first) continue;
      const int k0 = lo < first ? first : static_cast<int>(lo);
      const int k1 = hi > last ? last : static_cast<int>(hi);
      if (k0 > k1) continue;
      ea[edges] = j;
      eb[edges] = j1;
      elast[edges] = k1;
      enext[edges] = head[k0 - first];
      head[k0 - first] = edges;
      ++edges;
    }
  }
  // The scan lines with their active edges: those that start on a line
  // join, those past their last line leave; the crossings of each line
  // are sorted and filled pair by pair as qqvpfc fills them.
  int nactive = 0;
  for (int k = first; k <= last; ++k) {
    for (int e = head[k - first]; e >= 0; e = enext[e]) active[nactive++] = e;
    if (nactive == 0) continue;
    int nc = 0;
    for (int a = 0; a < nactive;) {
      const int e = active[a];
      if (elast[e] < k) {
        active[a] = active[--nactive];
        continue;
      }
      const int j = ea[e], j1 = eb[e];
      const double ya = y[j], yb = y[j1];
      const double xv =
          std::fabs(ya - yb) < 0.01 ? x[j] + 0.5 : x[j] + (x[j1] - x[j]) * (k - ya) / (yb - ya) + 0.5;
      cross[nc++] = whole(xv);
      ++a;
    }
    std::sort(cross, cross + nc);
    for (int p = 0; p + 1 < nc; p += 2) {
      const int a = cross[p], e = cross[p + 1];
      if (e < b.x1 || a > b.x2) continue;
      qqvspn(dev, std::max(a, b.x1), std::min(e, b.x2), k);
    }
  }
  qqfree(block);
  return 0;
}

void qqvcir(PixelDevice* dev, int cx, int cy, int r, int half) {
  if (!dev || !dev->ras.pixels || r < 0) return;
  const RasterBox b = qqvclb(dev);
  c8p(dev, b, cx, cy, 0, r, half);
  int e = 1 - r, a = 0;
  while (r > a) {
    const int nb = e >= 0 ? r - 1 : r;
    c8p(dev, b, cx, cy, a + 1, nb, half);
    if (e < 0)
      e += 2 * a + 3;
    else
      e += 2 * a + 5 - 2 * r;
    ++a;
    r = nb;
  }
}

void qqvsym(PlotContext* ctx, int symbol, int x, int y, int size) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev || symbol < 0 || symbol > 23) return;
  const int d = size / 2, q = size / 4;
  const int plus[2][2][2] = {{{-d, 0}, {d, 0}}, {{0, -d}, {0, d}}};
  const int cross[2][2][2] = {{{-d, -d}, {d, d}}, {{-d, d}, {d, -d}}};
  const int square[5][2] = {{-d, -d}, {d, -d}, {d, d}, {-d, d}, {-d, -d}};
  const int octagon[9][2] = {{-q, -d}, {q, -d}, {d, -q}, {d, q}, {q, d}, {-q, d}, {-d, q}, {-d, -q}, {-q, -d}};
  const int up[4][2] = {{0, -d}, {d, d}, {-d, d}, {0, -d}};
  const int down[4][2] = {{0, d}, {-d, -d}, {d, -d}, {0, d}};
  const int diamond[5][2] = {{0, -d}, {d, 0}, {0, d}, {-d, 0}, {0, -d}};
  auto has = [symbol](std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), symbol) != list.end();
  };
  // Every outline of a symbol is clipped, whatever the clip switch says.
  const uint8_t saved = dev->clipon;
  dev->clipon = 1;
  if (has({3, 8, 9, 10, 12}))
    for (const auto& s : plus) polyline(dev, x, y, s, 2);
  if (has({4, 7, 8, 13}))
    for (const auto& s : cross) polyline(dev, x, y, s, 2);
  if (has({0, 7, 12, 14, 16})) polyline(dev, x, y, square, 5);
  if (has({1, 10, 13, 17})) polyline(dev, x, y, octagon, 9);
  if (has({2, 11, 14, 18})) polyline(dev, x, y, up, 4);
  if (has({6, 11, 20})) polyline(dev, x, y, down, 4);
  if (has({5, 9, 19})) polyline(dev, x, y, diamond, 5);
  switch (symbol) {
    case 16:
      filled(dev, x, y, square, 5);
      break;
    case 17:
      filled(dev, x, y, octagon, 9);
      break;
    case 18:
      filled(dev, x, y, up, 4);
      break;
    case 19:
      filled(dev, x, y, diamond, 5);
      break;
    case 20:
      filled(dev, x, y, down, 4);
      break;
    case 15:
      qqvcir(dev, x, y, d, 0);
      break;
    case 21:
      qqvdsk(dev, x, y, d, 0);
      break;
    case 22: {
      qqvcir(dev, x, y, d, 1);
      qqvhln(dev, x - d, y, x + d);
      break;
    }
    case 23:
      qqvdsk(dev, x, y, d, 1);
      break;
    default:
      break;
  }
  dev->clipon = saved;
}

void qqvtri(PlotContext* ctx, const int x[3], const int y[3], int colour) {
  // The triangle's colour is lent for the triangle only: the shaded
  // surfaces draw cell by cell, and what comes after them is drawn in the
  // current colour again.
  PixelDevice* dev = qqvdev(ctx);
  if (!dev) return;
  ColourSwap swap(dev, colour);
  const RasterBox b = qqvclb(dev);
  if (b.x1 > b.x2 || b.y1 > b.y2) return;
  int o[3] = {0, 1, 2};
  std::sort(o, o + 3, [y](int i, int j) { return y[i] < y[j]; });
  const double xT = x[o[0]], xM = x[o[1]], xB = x[o[2]];
  const int yT = y[o[0]], yM = y[o[1]], yB = y[o[2]];
  if (yT == yB) {
    tri_span(dev, b, yT, std::min({xT, xM, xB}), std::max({xT, xM, xB}));
    return;
  }
  const double sL = (xB - xT) / (static_cast<double>(yB) - yT);
  if (yT == yM) {
    double f = xT, g = xM;
    tri_rows(dev, b, yM, yB, &f, sL, &g, (xB - xM) / (static_cast<double>(yB) - yM));
    return;
  }
  double f = xT, m = xT;
  tri_rows(dev, b, yT, yM, &f, sL, &m, (xM - xT) / (static_cast<double>(yM) - yT));
  if (yM == yB) return;
  const double sg = (xB - xM) / (static_cast<double>(yB) - yM);
  double g = xM + sg;
  tri_rows(dev, b, yM + 1, yB, &f, sL, &g, sg);
}

}  // namespace talvek
