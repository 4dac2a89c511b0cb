// Filled contours on grids: `conshd` (rectangular grid) and `conshd2`
// (curvilinear grid) by the cell method (every cell filled by itself: whole,
// cut along one level, or as a mosaic of small sub-cells) or by the polygon
// method (closed contour lines of the tracers filled level by level); the
// band colours with the user colours of `conclr`; the shading modes of
// `shdmod`. Cells with a corner whose value or coordinate is not finite
// (missing data) stay unfilled.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "plots/contour.h"
#include "plots/contour_bands.h"
#include "plots/curves.h"
#include "talvek.h"

namespace talvek {

// A piece (plot coordinates) filled and outlined as one shape by the
// output's fillstroke operation, the outline closed back to its first
// point as qqpoly draws it: only where the fill and the pen would draw
// it unclipped. False when the output did not take it.
bool qqcfsp(PlotContext* ctx, const double* x, const double* y, int k) {
  if (k < 3) return false;
  DrawArea& d = ctx->draw;
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  const int32_t* w = d.nclpwn;
  double ax[9], ay[9];
  for (int i = 0; i < k; ++i) {
    ax[i] = x[i] + ox;
    ay[i] = y[i] + oy;
    if (!(ax[i] >= w[0] && ax[i] <= w[2] && ay[i] >= w[1] && ay[i] <= w[3])) return false;
  }
  ax[k] = ax[0];
  ay[k] = ay[0];
  qqflsh(ctx);
  if (!d.pdops->fillstroke(ctx, ax, ay, k + 1)) return false;
  // As after the pen's outline: the lines count as drawn vectors (a
  // point equal to the one before is left out), and the current point
  // is where the outline ends.
  for (int i = 1; i <= k; ++i)
    if (ax[i] != ax[i - 1] || ay[i] != ay[i - 1]) ++ctx->core.nvect;
  d.xcurpt[0] = ax[0];
  d.xcurpt[1] = ay[0];
  return true;
}

// Whether the output may take a filled and outlined piece as one shape:
// it has the operation, the fill is solid and made by the output (which
// fills polygons itself), and the pen would draw the outline's lines as
// they are (solid, no hidden lines, shielded regions, plane mapping or
// transformation, no clip circle, a line width that the output draws
// itself, no z-buffer or image mode).
bool qqcfwp(const PlotContext* ctx) {
  const DrawArea& d = ctx->draw;
  return d.pdops && d.pdops->fillstroke && d.pdops->polygon && d.npat == kSolidPattern && ctx->core.nhwshd == 1 &&
         ctx->axes.nproj < 30 && d.nhorz != 1 && d.nshlnr == 0 && d.ntrfon != 1 && ctx->g3d.ngrfin == 0 &&
         d.nlinwd <= 1 && d.ndashn <= 1 && d.xsegof == 0.0 && d.nclpcr != 1 && !ctx->g3d.nzbfon &&
         !ctx->core.nimgon;
}

namespace {

enum : int { kCell = 0, kPoly = 1 };
enum : int { kOutBoth = 0, kOutUpper = 1, kOutLower = 2, kOutNone = 3 };
enum : int { kColLower = 0, kColMiddle = 1, kColUpper = 2 };

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// A grid point: user coordinates and value.
struct Corner {
  double x, y, z;
};

// The state of one filled-contour call.
struct Fill {
  PlotContext* ctx;
  const double* lev;  // levels (sorted ascending under the cell method)
  int nlev;
  const int* colour;  // colour of band 0..nlev, -1 = not filled
  bool outline;       // pieces are outlined after they are filled
  bool whole;         // the output may take a piece and its outline as one shape

  bool piece_whole(const double* x, const double* y, int k) const { return qqcfsp(ctx, x, y, k); }

  // Band of a value: the number of levels below it (a value equal to a
  // level belongs to the band below; one that is not a number to band 0).
  int band(double z) const { return static_cast<int>(std::lower_bound(lev, lev + nlev, z) - lev); }
  // The same with a guess: the band of a neighbouring point, which most
  // points share.
  int band_near(double z, int h) const {
    if ((h == 0 || lev[h - 1] < z) && (h == nlev || !(lev[h] < z))) return h;
    return band(z);
  }

  void pos(double x, double y, double* xp, double* yp) const { qqpos2(ctx, x, y, xp, yp); }

  // Fills a piece of up to 8 points (plot coordinates) in colour c.
  void piece(double* x, double* y, int k, int c) const {
    if (ctx->draw.nclr != c) qqsclr(ctx, c);
    for (int i = 0; i < k; ++i)
      if (!finite(x[i], y[i])) return;
    if (outline && whole && piece_whole(x, y, k)) return;
    double ox[8], oy[8];
    if (outline) {
      std::copy(x, x + k, ox);
      std::copy(y, y + k, oy);
    }
    qqcfil(ctx, x, y, k);
    if (outline) qqpoly(ctx, ox, oy, k);
  }

  // The user rectangle between two opposite corners filled in colour c.
  void rect(double x0, double y0, double x2, double y2, int c) const {
    double ax, ay, bx, by;
    pos(x0, y0, &ax, &ay);
    pos(x2, y2, &bx, &by);
    if (ctx->axes.nproj < 10) {
      if (!finite(ax, ay) || !finite(bx, by)) return;
      qqfrec(ctx, std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by), c);
      return;
    }
    double px[4], py[4];
    px[0] = ax;
    py[0] = ay;
    pos(x2, y0, &px[1], &py[1]);
    px[2] = bx;
    py[2] = by;
    pos(x0, y2, &px[3], &py[3]);
    piece(px, py, 4, c);
  }

  void quad(const Corner* c, int colour_value) const {
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) pos(c[k].x, c[k].y, &px[k], &py[k]);
    piece(px, py, 4, colour_value);
  }

  void one_level(const Corner* c, const int* b) const;
  void mosaic_rect(const Corner* c) const;
  void mosaic_quad(const Corner* c) const;
};

void Fill::one_level(const Corner* c, const int* b) const {
  // Rotate so that P0 lies in the lower band and P1 in the upper one.
  int r = 0;
  for (int k = 0; k < 4; ++k) {
    if (b[k] < b[(k + 1) % 4]) {
      r = k;
      break;
    }
  }
  Corner p[5];
  for (int k = 0; k < 4; ++k) p[k] = c[(r + k) % 4];
  const int lo = b[r], hi = lo + 1;
  const double level = lev[lo];  // the upper bound of band lo
  p[4].x = (c[0].x + c[1].x + c[2].x + c[3].x) / 4;
  p[4].y = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
  p[4].z = (c[0].z + c[1].z + c[2].z + c[3].z) / 4;
  const bool centre_high = p[4].z > level;
  const bool p2_high = p[2].z > level, p3_high = p[3].z > level;
  const CellCase& cs = kCases[(centre_high ? 0 : 4) + (p2_high ? 0 : 2) + (p3_high ? 0 : 1)];

  double px[kPoints], py[kPoints];
  bool have[kPoints] = {};
  auto point = [&](uint8_t code) {
    if (!have[code]) {
      const Corner& a = p[kEnds[code][0]];
      const Corner& e = p[kEnds[code][1]];
      double x = a.x, y = a.y;
      if (code >= E01) {
        // The point of segment a-e where z reaches the level.
        const double t = e.z == a.z ? 1.0 : (e.z - level) / (e.z - a.z);
        x = e.x - (e.x - a.x) * t;
        y = e.y - (e.y - a.y) * t;
      }
      pos(x, y, &px[code], &py[code]);
      have[code] = true;
    }
  };
  auto fill_list = [&](const uint8_t* list, int colour_value) {
    if (colour_value == -1) return;
    double x[8], y[8];
    int k = 0;
    for (int i = 0; i < 24; ++i) {
      const uint8_t code = list[i];
      if (code == kEnd) {
        if (k == 0) break;
        piece(x, y, k, colour_value);
        k = 0;
        continue;
      }
      point(code);
      x[k] = px[code];
      y[k] = py[code];
      ++k;
    }
  };
  if (centre_high) {
    fill_list(cs.lower, colour[lo]);
    fill_list(cs.upper, colour[hi]);
  } else {
    fill_list(cs.upper, colour[hi]);
    fill_list(cs.lower, colour[lo]);
  }
}

// A mosaic has sub-cells of about 5 plot units; a cell far larger than the
// page (coordinates of 10^9 units) would need more sub-cells than can be
// drawn, so a cell gets at most kMaxSubCells of them, coarser where needed.
constexpr long long kMaxSubCells = 40000;

void limit_mosaic(long long* ns, long long* nt) {
  while (*ns * *nt > kMaxSubCells) {
    if (*ns >= *nt)
      *ns = (*ns + 1) / 2;
    else
      *nt = (*nt + 1) / 2;
  }
}

void Fill::mosaic_rect(const Corner* c) const {
  double ax, ay, bx, by;
  pos(c[0].x, c[0].y, &ax, &ay);
  pos(c[2].x, c[2].y, &bx, &by);
  if (!finite(ax, ay) || !finite(bx, by)) return;
  const long long w = std::llabs(saturate_int<long long>(bx - ax, -1000000000, 1000000000));
  const long long h = std::llabs(saturate_int<long long>(by - ay, -1000000000, 1000000000));
  long long nc = std::max(w / 5, 1LL), nr = std::max(h / 5, 1LL);
  limit_mosaic(&nc, &nr);
  const double dx = (c[2].x - c[0].x) / nc, dy = (c[2].y - c[0].y) / nr;
  for (long long a = 0; a < nc; ++a) {
    const double u = (a + 0.5) / nc;
    for (long long b = 0; b < nr; ++b) {
      const double v = (b + 0.5) / nr;
      const double z = (1 - u) * (1 - v) * c[0].z + (1 - u) * v * c[3].z + (1 - v) * u * c[1].z + u * v * c[2].z;
      const int col = colour[band(z)];
      if (col == -1) continue;
      rect(c[0].x + a * dx, c[0].y + b * dy, c[0].x + (a + 1) * dx, c[0].y + (b + 1) * dy, col);
    }
  }
}

void Fill::mosaic_quad(const Corner* c) const {
  double xp[4], yp[4];
  for (int k = 0; k < 4; ++k) pos(c[k].x, c[k].y, &xp[k], &yp[k]);
  for (int k = 0; k < 4; ++k)
    if (!finite(xp[k], yp[k])) return;
  auto span = [](double a, double b) {
    return std::llabs(saturate_int<long long>(a - b, -1000000000, 1000000000));
  };
  long long ns = std::max(std::max(span(xp[1], xp[0]), span(xp[2], xp[3])) / 5, 1LL);
  long long nt = std::max(std::max(span(yp[3], yp[0]), span(yp[2], yp[1])) / 5, 1LL);
  limit_mosaic(&ns, &nt);
  auto lerp = [](const Corner& a, const Corner& b, double s) {
    return Corner{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
  };
  for (long long a = 1; a <= ns; ++a) {
    const double s0 = static_cast<double>(a - 1) / ns, s1 = static_cast<double>(a) / ns;
    const Corner b0 = lerp(c[0], c[1], s0), b1 = lerp(c[0], c[1], s1);
    const Corner t0 = lerp(c[3], c[2], s0), t1 = lerp(c[3], c[2], s1);
    for (long long b = 1; b <= nt; ++b) {
      const double u0 = static_cast<double>(b - 1) / nt, u1 = static_cast<double>(b) / nt;
      const Corner q[4] = {lerp(b0, t0, u0), lerp(b1, t1, u0), lerp(b1, t1, u1), lerp(b0, t0, u1)};
      const int col = colour[band((q[0].z + q[1].z + q[2].z + q[3].z) / 4)];
      if (col != -1) quad(q, col);
    }
  }
}

// Whether the values and coordinates of a curvilinear cell's corners are
// all finite.
bool cell_finite(const double* z, const double* x, const double* y, size_t k0, size_t k1, size_t k2, size_t k3) {
  for (const size_t k : {k0, k1, k2, k3})
    if (!std::isfinite(z[k]) || !std::isfinite(x[k]) || !std::isfinite(y[k])) return false;
  return true;
}

// The cell method over the grid; x and y are vectors (rectangular) or
// matrices (curvilinear).
void cell_method(const Fill& f, const double* x, const double* y, const double* z, int n, int m, bool curvilinear) {
  PlotContext* ctx = f.ctx;
  // Neighbouring whole cells of one column in one colour are filled as one
  // rectangle (the same area: cells of a rectangular grid tile it).
  const bool merge = !curvilinear && ctx->axes.naxtyp == 0 && ctx->axes.nproj < 10;
  struct Run {
    int j0 = -1, j1 = -1, colour = -1;
  } run;
  auto flush = [&](int i) {
    if (run.j0 >= 0) f.rect(x[i], y[run.j0], x[i + 1], y[run.j1 + 1], run.colour);
    run.j0 = -1;
  };
  auto at = [m](int i, int j) { return static_cast<size_t>(i) * m + j; };
  // On a rectangular grid whose y values are all finite, a pair of columns
  // whose x values and values are all finite has data in every cell: its
  // cells are not tested one by one.
  bool y_finite = !curvilinear;
  for (int j = 0; y_finite && j < m; ++j) y_finite = std::isfinite(y[j]);
  // The bands of the points of two columns; none kept without memory.
  int* kept = m > 1 ? static_cast<int*>(qqmall(2 * static_cast<size_t>(m) * sizeof(int))) : nullptr;
  int* kept_left = kept;
  int* kept_right = kept ? kept + m : nullptr;
  for (int i = 0; i + 1 < n; ++i) {
    bool columns_finite = y_finite && std::isfinite(x[i]) && std::isfinite(x[i + 1]);
    if (columns_finite) {
      const double* zc = z + at(i, 0);
      constexpr double kMax = std::numeric_limits<double>::max();
      bool all = true;
      for (size_t k = 0; k < 2 * static_cast<size_t>(m); ++k) all &= std::fabs(zc[k]) <= kMax;
      columns_finite = all;
    }
    // The bands of the upper corners of the cell below (its C3 and C2) are
    // those of the lower corners of the next; those of column i + 1 serve
    // again as column i of the next pair (when there was memory to keep
    // them).
    int below3 = 0, below2 = 0;
    const int* left = i > 0 ? kept_left : nullptr;
    for (int j = 0; j + 1 < m; ++j) {
      const size_t k0 = at(i, j), k1 = at(i + 1, j), k2 = at(i + 1, j + 1), k3 = at(i, j + 1);
      const int b0 = j > 0 ? below3 : (left ? left[0] : f.band(z[k0])), b1 = j > 0 ? below2 : f.band(z[k1]);
      const int b[4] = {b0, b1, f.band_near(z[k2], b1), left ? left[j + 1] : f.band_near(z[k3], b0)};
      below3 = b[3];
      below2 = b[2];
      if (kept_right) {
        if (j == 0) kept_right[0] = b1;
        kept_right[j + 1] = b[2];
      }
      // A cell with a corner without data (a value or a coordinate that is
      // not finite) has no data and is left unfilled.
      const bool data = columns_finite ||
                        (curvilinear ? cell_finite(z, x, y, k0, k1, k2, k3)
                                     : std::isfinite(z[k0]) && std::isfinite(z[k1]) && std::isfinite(z[k2]) &&
                                           std::isfinite(z[k3]) && std::isfinite(x[i]) && std::isfinite(x[i + 1]) &&
                                           std::isfinite(y[j]) && std::isfinite(y[j + 1]));
      if (!data) {
        if (merge) flush(i);
        continue;
      }
      const int lo = std::min(std::min(b[0], b[1]), std::min(b[2], b[3]));
      const int hi = std::max(std::max(b[0], b[1]), std::max(b[2], b[3]));
      // The corners are read for the cells that are not merged.
      Corner c[4];
      if (lo != hi || !merge) {
        if (curvilinear) {
          c[0] = {x[k0], y[k0], z[k0]};
          c[1] = {x[k1], y[k1], z[k1]};
          c[2] = {x[k2], y[k2], z[k2]};
          c[3] = {x[k3], y[k3], z[k3]};
        } else {
          c[0] = {x[i], y[j], z[k0]};
          c[1] = {x[i + 1], y[j], z[k1]};
          c[2] = {x[i + 1], y[j + 1], z[k2]};
          c[3] = {x[i], y[j + 1], z[k3]};
        }
      }
      if (lo == hi) {
        const int col = f.colour[lo];
        if (col == -1) continue;
        if (merge) {
          if (run.j0 >= 0 && run.colour == col && run.j1 == j - 1) {
            run.j1 = j;
          } else {
            flush(i);
            run = Run{j, j, col};
          }
        } else if (curvilinear) {
          f.quad(c, col);
        } else {
          f.rect(c[0].x, c[0].y, c[2].x, c[2].y, col);
        }
        continue;
      }
      if (merge) flush(i);
      if (hi == lo + 1)
        f.one_level(c, b);
      else if (curvilinear)
        f.mosaic_quad(c);
      else
        f.mosaic_rect(c);
    }
    if (merge) flush(i);
    std::swap(kept_left, kept_right);
  }
  qqfree(kept);
}


// The points without data (values that are not finite) that have a place
// on the page, for the polygon method: a closed contour line runs through
// cells with data only, so a hole lies wholly inside it or wholly outside;
// one that encloses a hole is not filled, like a line that ends at a hole
// or at the border. Of each run of such points along j, the first stands
// for the run (the cells between them form one hole). Sets pcnhol and
// ncnhol and their allocation (null for none) in *held; false after
// warning 53.
bool hole_points(PlotContext* ctx, const double* x, const double* y, const double* z, int n, int m,
                 bool curvilinear, double** held) {
  PlotsArea& p = ctx->plots;
  p.pcnhol = nullptr;
  p.ncnhol = 0;
  *held = nullptr;
  auto place = [&](int i, int j, double* xp, double* yp) {
    const size_t k = static_cast<size_t>(i) * m + j;
    if (std::isfinite(z[k])) return false;
    const double u = curvilinear ? x[k] : x[i], v = curvilinear ? y[k] : y[j];
    if (!finite(u, v)) return false;
    qqpos2(ctx, u, v, xp, yp);
    return finite(*xp, *yp);
  };
  // Two passes: count, then store.
  double* out = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
      bool run = false;
      for (int j = 0; j < m; ++j) {
        double xp = 0.0, yp = 0.0;
        const bool hole = place(i, j, &xp, &yp);
        if (hole && !run && count < INT32_MAX / 2) {
          if (out) {
            out[count] = xp;
            out[p.ncnhol + count] = yp;
          }
          ++count;
        }
        run = hole;
      }
    }
    if (count == 0) return true;
    if (pass == 0) {
      out = static_cast<double*>(qqcall(2 * static_cast<size_t>(count), sizeof(double)));
      if (!out) {
        qqwarn(ctx, 53);
        return false;
      }
      p.ncnhol = count;
    }
  }
  p.pcnhol = out;
  *held = out;
  return true;
}

// True when the polygon of k plot points encloses one of the points
// without data (even-odd rule).
bool encloses_hole(const PlotsArea& p, const double* px, const double* py, int k) {
  if (p.ncnhol <= 0 || !p.pcnhol) return false;
  const double x0 = *std::min_element(px, px + k), x1 = *std::max_element(px, px + k);
  const double y0 = *std::min_element(py, py + k), y1 = *std::max_element(py, py + k);
  const double* hx = p.pcnhol;
  const double* hy = p.pcnhol + p.ncnhol;
  for (int h = 0; h < p.ncnhol; ++h) {
    const double u = hx[h], v = hy[h];
    if (u < x0 || u > x1 || v < y0 || v > y1) continue;
    bool inside = false;
    for (int a = 0, b = k - 1; a < k; b = a++) {
      if ((py[a] > v) != (py[b] > v) && u < px[b] + (px[a] - px[b]) * (v - py[b]) / (py[a] - py[b]))
        inside = !inside;
    }
    if (inside) return true;
  }
  return false;
}

// Whether the output may take each band as one region of rings: it has the
// operation and fills polygons itself in solid colour, and nothing maps,
// hides or hatches what the cell method would fill (the user-to-plot
// transform maps x and y each on its own, as on linear and logarithmic
// axes). Where the pieces are outlined, their outlines must be ones that
// the output draws as one shape with the fill.
bool band_regions(const PlotContext* ctx, bool outline) {
  const DrawArea& d = ctx->draw;
  if (!d.pdops || !d.pdops->rings || !d.pdops->polygon) return false;
  if (ctx->axes.nproj >= 10 || ctx->g3d.ngrfin != 0 || !qqpsep(ctx)) return false;
  if (d.npat != kSolidPattern || ctx->core.nhwshd != 1 || d.nshlnr != 0 || d.ntrfon == 1 || d.nclpcr == 1 ||
      ctx->g3d.nzbfon || ctx->core.nimgon)
    return false;
  return !outline || qqcfwp(ctx);
}

// The cell method's bands of a rectangular grid drawn as one region each;
// bands that the output refused after the first are filled by the cell
// method alone. False when nothing was drawn.
bool fill_bands(const Fill& f, const double* x, const double* y, const double* z, int n, int m) {
  const size_t count = static_cast<size_t>(f.nlev) + 1;
  // The refused bands, and the colours of the cell method for them.
  int* colour = static_cast<int*>(qqcall(count, sizeof(int) + sizeof(uint8_t)));
  if (!colour) return false;
  uint8_t* refused = reinterpret_cast<uint8_t*>(colour + count);
  const int declined = qqcfbr(f.ctx, x, y, z, n, m, f.lev, f.nlev, f.colour, f.outline ? 1 : 0, refused);
  if (declined > 0) {
    for (size_t b = 0; b < count; ++b) colour[b] = refused[b] ? f.colour[b] : -1;
    Fill rest = f;
    rest.colour = colour;
    cell_method(rest, x, y, z, n, m, false);
  }
  qqfree(colour);
  return declined >= 0;
}

// The common course of conshd and conshd2.
void filled_contours(PlotContext* ctx, const double* x, const double* y, const double* z, int n, int m,
                     const double* zlev, int nlev, bool curvilinear) {
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  CoreArea& c = ctx->core;
  if (nlev < 1) {
    qqwint(ctx, 2, nlev);
    return;
  }
  // Levels that are not numbers have no order.
  for (int k = 0; zlev && k < nlev; ++k) {
    if (std::isnan(zlev[k])) {
      qqwint(ctx, 2, k + 1);
      return;
    }
  }
  if (!x || !y || !z || !zlev || n < 1 || m < 1) {
    qqwint(ctx, 2, n < m ? n : m);
    return;
  }
  if (p.ncfnuc >= 1 && p.ncfnuc <= nlev - 1) {
    qqcmsg(ctx, "More contour levels as defined colours");
    qqwarn(ctx, 162);
  }
  const long long nm = static_cast<long long>(n) * m;
  const int cx = curvilinear ? (nm > INT32_MAX ? INT32_MAX : static_cast<int>(nm)) : n;
  const int cy = curvilinear ? cx : m;
  if (qqchl1(ctx, x, cx, 1) || qqchl1(ctx, y, cy, 2)) return;

  const bool poly = p.ncfmth == kPoly;
  // One allocation: the level positions, the sorted level copy (cell
  // method) and the band colours.
  const size_t count = static_cast<size_t>(nlev);
  double* work = static_cast<double*>(qqcall(2 * count + (count + 2) / 2 + 1, sizeof(double)));
  double* poly_buf = nullptr;
  if (work && poly) poly_buf = static_cast<double*>(qqcall(2 * kFillPolygon, sizeof(double)));
  if (!work || (poly && !poly_buf)) {
    qqwarn(ctx, 53);
    qqfree(work);
    qqfree(poly_buf);
    return;
  }
  p.pcfidx = work;
  double* lev = work + count;
  int* colour = reinterpret_cast<int*>(work + 2 * count);
  for (int k = 0; k < nlev; ++k) {
    p.pcfidx[k] = k + 1;
    lev[k] = zlev[k];
  }
  const double* levels = zlev;
  if (!poly) {
    qqcsrl(lev, p.pcfidx, nlev);
    levels = lev;
  }
  double zmin = zlev[0], zmax = zlev[0];
  for (int k = 1; k < nlev; ++k) {
    zmin = std::min(zmin, zlev[k]);
    zmax = std::max(zmax, zlev[k]);
  }
  if (ctx->g3d.nzscal == 1) {
    zmin = ctx->g3d.xzscal[0];
    zmax = ctx->g3d.xzscal[1];
  }
  qqzscl(ctx, zmin, zmax);
  for (int j = 0; j <= nlev; ++j) colour[j] = qqcfcl(ctx, levels, nlev, j);

  const int saved_colour = d.nclr;
  const int saved_pattern = d.npat;
  const uint8_t saved_noflp = c.nnoflp;
  c.nnoflp = 1;
  qqpatn(ctx, kSolidPattern);
  p.nshdon = 1;
  for (int j = 1; j <= nlev; ++j) {
    if (colour[j] == -1) continue;
    qqsclr(ctx, colour[j]);
    qqlgcv(ctx, j);
  }
  qqclpa(ctx, 0);
  if (poly) {
    p.pcnplx = poly_buf;
    p.pcnply = poly_buf + kFillPolygon;
    p.ncnpol = 1;
    p.ncnpnt = 0;
    double* holes = nullptr;
    if (hole_points(ctx, x, y, z, n, m, curvilinear, &holes)) {
      for (int j = 1; j <= nlev; ++j) {
        qqsclr(ctx, colour[j]);
        if (curvilinear)
          qqcgr2(ctx, x, y, z, n, m, zlev[j - 1]);
        else
          qqcgrd(ctx, x, n, y, m, z, zlev[j - 1]);
      }
    }
    qqfree(holes);
    p.pcnhol = nullptr;
    p.ncnhol = 0;
    p.ncnpol = 0;
    p.pcnplx = p.pcnply = nullptr;
  } else {
    // On the outputs of the PostScript family (PostScript, EPS, PDF) the
    // pieces are outlined in their colour as well: renderers that smooth
    // the edges of fills would otherwise leave thin seams between
    // neighbouring pieces.
    const bool outline = qqdflg(ctx, kDcPsFamily);
    const Fill f{ctx, lev, nlev, colour, outline, outline && qqcfwp(ctx)};
    if (curvilinear || !band_regions(ctx, outline) || !fill_bands(f, x, y, z, n, m))
      cell_method(f, x, y, z, n, m, curvilinear);
  }
  qqflsh(ctx);
  qqfree(poly_buf);
  qqfree(work);
  p.pcfidx = nullptr;
  qqclpa(ctx, 1);
  if (d.nclr != saved_colour) qqsclr(ctx, saved_colour);
  if (d.npat != saved_pattern) qqpatn(ctx, saved_pattern);
  c.nnoflp = saved_noflp;
}

}  // namespace

// Sorts the levels ascending, carrying their positions along (a stable
// sort: equal levels keep their order).
void qqcsrl(double* lev, double* idx, int nlev) {
  struct Pair {
    double level, index;
  };
  Pair* pairs = nlev > 32 ? static_cast<Pair*>(qqcall(static_cast<size_t>(nlev), sizeof(Pair))) : nullptr;
  if (pairs) {
    for (int k = 0; k < nlev; ++k) pairs[k] = {lev[k], idx[k]};
    std::stable_sort(pairs, pairs + nlev, [](const Pair& a, const Pair& b) { return a.level < b.level; });
    for (int k = 0; k < nlev; ++k) {
      lev[k] = pairs[k].level;
      idx[k] = pairs[k].index;
    }
    qqfree(pairs);
    return;
  }
  // Few levels (or no memory for the pairs): an insertion sort.
  for (int k = 1; k < nlev; ++k) {
    const double l = lev[k], p = idx[k];
    int i = k - 1;
    while (i >= 0 && lev[i] > l) {
      lev[i + 1] = lev[i];
      idx[i + 1] = idx[i];
      --i;
    }
    lev[i + 1] = l;
    idx[i + 1] = p;
  }
}

int qqcfcl(PlotContext* ctx, const double* l, int nlev, int j) {
  const PlotsArea& p = ctx->plots;
  const DrawArea& d = ctx->draw;
  const bool cell = p.ncfmth == kCell;
  if (cell && j == nlev && (p.ncfout == kOutLower || p.ncfout == kOutNone)) return -1;
  if (cell && j == 0 && (p.ncfout == kOutUpper || p.ncfout == kOutNone)) return -1;
  // The user colour of level k (1..nlev), or -1: only entries that conclr
  // set are read.
  auto user = [&](int k) {
    if (p.ncfnuc <= 0 || k > p.ncfnuc || !p.pcfidx) return -1;
    const double v = p.pcfidx[k - 1];
    if (!(v >= 0.5 && v < p.ncfnuc + 0.5)) return -1;
    return p.ncfuct[qqnint(v) - 1];
  };
  const int rule = cell ? p.ncfcol : kColLower;
  if (rule == kColUpper) {
    if (j == nlev) return d.nclrhi;
    const int u = user(j + 1);
    return u != -1 ? u : qqzclr(ctx, l[j]);
  }
  if (j == 0) return d.nclrlo;
  const int u = user(j);
  if (u != -1) return u;
  if (rule == kColMiddle && j < nlev) return qqzclr(ctx, (l[j - 1] + l[j]) / 2);
  return qqzclr(ctx, l[j - 1]);
}

void qqcfcp(PlotContext* ctx, double xp, double yp) {
  PlotsArea& p = ctx->plots;
  if (p.ncnpen == 3 || p.ncnpen == 4) {
    const int k = p.ncnpnt;
    if (k > 2 && std::fabs(p.pcnplx[0] - p.pcnplx[k - 1]) < 1.0 && std::fabs(p.pcnply[0] - p.pcnply[k - 1]) < 1.0 &&
        !encloses_hole(p, p.pcnplx, p.pcnply, k))
      qqcfil(ctx, p.pcnplx, p.pcnply, k);
    p.ncnpnt = 0;
    if (p.ncnpen == 4) return;
    p.ncnpen = 2;
  }
  if (!finite(xp, yp) || p.ncnpnt >= kFillPolygon) return;
  const int k = p.ncnpnt;
  if (k == 0 || std::fabs(xp - p.pcnplx[k - 1]) > 0.5 || std::fabs(yp - p.pcnply[k - 1]) > 0.5) {
    p.pcnplx[k] = xp;
    p.pcnply[k] = yp;
    p.ncnpnt = k + 1;
  }
}

void qqcfdf(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  p.ncfmth = kCell;
  p.ncfout = kOutBoth;
  p.ncfcol = kColLower;
  p.ncfnuc = 0;
  p.nshdsf = 0;
  p.ncrv3m = 0;
  p.ncull = 1;
  p.nsym3m = 0;
  p.nshdzs = 0;
  p.xthk3d = f32(0.04);
}

}  // namespace talvek

using namespace talvek;

extern "C" void conshd(const double* xray, int n, const double* yray, int m, const double* zmat, const double* zlev,
                       int nlev) {
  PlotContext* ctx = qqlevl(2, 3, "conshd");
  if (!ctx) return;
  filled_contours(ctx, xray, yray, zmat, n, m, zlev, nlev, false);
}

extern "C" void conshd2(const double* xmat, const double* ymat, const double* zmat, int n, int m, const double* zlev,
                        int nlev) {
  PlotContext* ctx = qqlevl(2, 3, "conshd2");
  if (!ctx) return;
  filled_contours(ctx, xmat, ymat, zmat, n, m, zlev, nlev, true);
}

extern "C" void conclr(const int* colours, int n) {
  PlotContext* ctx = qqpctx("conclr");
  if (n < 0 || n > 256 || (n > 0 && !colours)) {
    qqwint(ctx, 2, n);
    return;
  }
  PlotsArea& p = ctx->plots;
  for (int k = 0; k < n; ++k) p.ncfuct[k] = colours[k] & 0xFF;
  p.ncfnuc = n;
}

extern "C" void shdmod(const char* option, const char* key) {
  PlotContext* ctx = qqpctx("shdmod");
  const int k = qqkeyw(ctx, "SURF+CONT+CURV+CELL+COLO+CULL+SYMB+ZSCA", 8, key);
  if (k == 0) return;
  PlotsArea& p = ctx->plots;
  int v = 0;
  switch (k) {
    case 1:
      if ((v = qqkeyw(ctx, "FLAT+SMOO", 2, option))) p.nshdsf = v - 1;
      break;
    case 2:
      if ((v = qqkeyw(ctx, "CELL+POLY", 2, option))) p.ncfmth = v - 1;
      break;
    case 3:
      v = qqkeyw(ctx, "RECT+SYMB+PIXE+2D  +3D  ", 5, option);
      if (v >= 1 && v <= 3) p.ncrvmd = v - 1;
      if (v >= 4) p.ncrv3m = static_cast<uint8_t>(v - 4);
      break;
    case 4:
      if ((v = qqkeyw(ctx, "BOTH+UPPE+LOWE+NONE", 4, option))) p.ncfout = v - 1;
      break;
    case 5:
      if ((v = qqkeyw(ctx, "LOWE+MIDD+UPPE", 3, option))) p.ncfcol = v - 1;
      break;
    case 6:
      if ((v = qqkeyw(ctx, "OFF +ON  +FRON", 3, option))) p.ncull = static_cast<uint8_t>(v - 1);
      break;
    case 7:
      if ((v = qqkeyw(ctx, "2D  +3D  ", 2, option))) p.nsym3m = static_cast<uint8_t>(v - 1);
      break;
    default:
      if ((v = qqkeyw(ctx, "ON  +OFF ", 2, option))) p.nshdzs = static_cast<uint8_t>(v - 1);
      break;
  }
}
