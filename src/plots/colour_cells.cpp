// Colour-coded cell plots in a colour axis system (graf3): a matrix as
// cells with bilinear sub-cells or symbols (`crvmat`), quadrilaterals and
// triangles flat or with interpolated colour numbers (`crvqdr`, `crvtri`),
// rows and columns of coloured points (`curvx3`, `curvy3`), and the axis
// lines through the origin (`cross`).
#include <algorithm>
#include <climits>
#include <cmath>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "plots/triangles.h"
#include "talvek.h"

namespace talvek {

namespace {

// Sub-cells per grid cell beyond this many are finer than any output
// shows, and a matrix call draws at most kMaxCells cells.
constexpr int kMaxSub = 10000;
constexpr int64_t kMaxCells = 100000000;

// The 2-D colour routines refuse a 3-D axis system.
PlotContext* colour_routine(const char* name) {
  PlotContext* ctx = qqlevl(3, 3, name);
  if (!ctx) return nullptr;
  if (ctx->axes.naxtyp == 3) {
    qqwarn(ctx, 35);
    return nullptr;
  }
  return ctx;
}

// The polyline through n plot points (without the origin).
void polyline(PlotContext* ctx, const double* x, const double* y, int n) {
  if (n < 1) return;
  qqmove(ctx, x[0], y[0]);
  for (int i = 1; i < n; ++i) qqdraw(ctx, x[i], y[i]);
}

// Settings of crvmat that the call changes for itself and puts back.
struct MatrixSave {
  PlotContext* ctx;
  double range[2][2];
  int32_t log[2];
  explicit MatrixSave(PlotContext* c) : ctx(c) {
    AxisArea& a = ctx->axes;
    for (int i = 0; i < 2; ++i) {
      range[i][0] = a.xvalrg[i][0];
      range[i][1] = a.xvalrg[i][1];
      log[i] = a.axis[i].lent.nlog;
    }
  }
  ~MatrixSave() {
    AxisArea& a = ctx->axes;
    for (int i = 0; i < 2; ++i) {
      a.xvalrg[i][0] = range[i][0];
      a.xvalrg[i][1] = range[i][1];
      a.axis[i].lent.nlog = log[i];
    }
  }
};

// The mesh of crvmat over the grid points (xa + i dx, ya + j dy): through
// the points, or (cells centred on the points) along the cell edges.
void matrix_mesh(PlotContext* ctx, int n, int m, double xa, double dx, double ya, double dy, bool edges, double sx,
                 double sy) {
  const double hx = edges ? sx / 2 : 0.0, hy = edges ? sy / 2 : 0.0;
  auto at = [&](double x, double y, double* px, double* py) { qqpos2(ctx, x, y, px, py); };
  const int vertical = n + (edges ? 1 : 0), horizontal = m + (edges ? 1 : 0);
  for (int i = 0; i < vertical; ++i) {
    const bool extra = i == n;
    const double x = xa + (extra ? n - 1 : i) * dx;
    const double shift = extra ? hx : -hx;
    for (int j = 0; j < m; ++j) {
      double px = 0, py = 0;
      at(x, ya + j * dy, &px, &py);
      if (j == 0)
        qqmove(ctx, px + shift, py + hy);
      else
        qqdraw(ctx, px + shift, py + hy);
    }
    if (edges) {
      double px = 0, py = 0;
      at(x, ya + (m - 1) * dy, &px, &py);
      qqdraw(ctx, px + shift, py - hy);
    }
  }
  for (int j = 0; j < horizontal; ++j) {
    const bool extra = j == m;
    const double y = ya + (extra ? m - 1 : j) * dy;
    const double shift = extra ? -hy : hy;
    for (int i = 0; i < n; ++i) {
      double px = 0, py = 0;
      at(xa + i * dx, y, &px, &py);
      if (i == 0)
        qqmove(ctx, px - hx, py + shift);
      else
        qqdraw(ctx, px - hx, py + shift);
    }
    if (edges) {
      double px = 0, py = 0;
      at(xa + (n - 1) * dx, y, &px, &py);
      qqdraw(ctx, px + hx, py + shift);
    }
  }
  qqflsh(ctx);
}

// The sum of w[k] * v[k] over the terms of non-zero weight, in their
// order: false when one of them has no data (a value that is not finite).
// Terms of weight 0 are left out, so that a missing value reaches no
// point that does not depend on it.
bool weighted(const double* w, const double* v, int k, double* sum) {
  double s = 0.0;
  for (int i = 0; i < k; ++i) {
    if (w[i] == 0.0) continue;
    if (!std::isfinite(v[i])) return false;
    s += w[i] * v[i];
  }
  *sum = s;
  return true;
}

// The output can hold a z-buffer (pixels of its own, or a page format
// that renders one into a picture).
bool pixel_output(const PlotContext* ctx) {
  const DeviceOps* ops = ctx->draw.pdops;
  return qqdflg(ctx, kDcPixels) || (ops && ops->image && ops->zbfk > 0.0);
}

// The frame of crvqdr and crvtri: the z-buffer of smooth shading, the
// colour, pattern and clipping, the cells (fill(smooth)), the outlines
// (mesh()) and the axis frame drawn again over the picture.
template <typename Fill, typename Mesh>
void cell_frame(PlotContext* ctx, Fill fill, Mesh mesh) {
  Graph3dArea& g = ctx->g3d;
  ShadingArea& s = g.shd;
  const bool smooth = ctx->plots.nshdsf == 1 && s.nsurmh != 2;
  bool started = false;
  const uint8_t mode = s.nzbfmd;
  if (smooth) {
    if (!pixel_output(ctx)) {
      qqwarn(ctx, 40);
      return;
    }
    if (!g.nzbfon) {
      s.nzbfmd = 0;
      int status = 0;
      qqzbuf(ctx, 0, &status);
      if (status == 1) {
        s.nzbfmd = mode;
        return;
      }
      started = true;
    }
  }
  DrawArea& d = ctx->draw;
  const int colour = d.nclr;
  CoreArea& c = ctx->core;
  c.nnoflp = 1;
  g.ntrifc = 1;
  qqclpa(ctx, 0);
  if (s.nsurmh != 2) {
    const int pattern = d.npat;
    if (pattern != kSolidPattern) qqpatn(ctx, kSolidPattern);
    fill(smooth);
    qqflsh(ctx);
    // Flat triangles on a pixel output leave their colour there: the
    // colour is sent again whether or not the current one changed.
    qqsclr(ctx, colour);
    if (d.npat != pattern) qqpatn(ctx, pattern);
  }
  if (started) {
    int status = 0;
    qqzbuf(ctx, 1, &status);
    s.nzbfmd = mode;
  }
  if (s.nsurmh >= 1 && s.nsurmh <= 3) {
    if (g.nmshcl != -1) qqsclr(ctx, g.nmshcl);
    mesh();
    qqflsh(ctx);
    if (d.nclr != colour) qqsclr(ctx, colour);
  }
  qqclpa(ctx, 1);
  c.nnoflp = 0;
  g.ntrifc = 0;
  const AxisArea& a = ctx->axes;
  if (smooth && a.nframe != 0 && a.nnogrf == 0)
    qqfram(ctx, a.naxpos[0], a.naxpos[1] - a.naxlny + 1, a.naxlnx, a.naxlny, a.nframe, 0.0);
}

// A flat cell of n = 3 corners (plot coordinates) in the colour of the
// mean of its values; a value that is not a number gives no cell.
void flat_triangle(PlotContext* ctx, const double* x, const double* y, double zmean) {
  if (ctx->text.nnanck == 1 && std::isnan(zmean)) return;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return;
  double tx[3] = {x[0], x[1], x[2]}, ty[3] = {y[0], y[1], y[2]};
  qqtri(ctx, tx, ty, qqzclr(ctx, zmean));
}

// Points of a row (or column) of coloured points: symbols in SYMB mode,
// cells of the setres size otherwise.
void coloured_points(PlotContext* ctx, const double* x, const double* y, const double* z, int n, bool row) {
  DrawArea& d = ctx->draw;
  const int colour = d.nclr;
  qqclpa(ctx, 0);
  const bool nan = ctx->text.nnanck == 1;
  const double fixed = row ? y[0] : x[0];
  if (ctx->plots.ncrvmd == 1) {
    if (!(nan && std::isnan(fixed))) {
      for (int i = 0; i < n; ++i) {
        const double px = row ? x[i] : fixed, py = row ? fixed : y[i];
        if (nan && (std::isnan(row ? px : py) || std::isnan(z[i]))) continue;
        double u = 0, v = 0;
        qqpos2(ctx, px, py, &u, &v);
        if (!std::isfinite(u) || !std::isfinite(v)) continue;
        qqsclr(ctx, qqzclr(ctx, z[i]));
        qqsymb(ctx, ctx->plots.nsymb, qqtrun(u + 0.5), qqtrun(v + 0.5));
      }
    }
  } else {
    const AxisArea& a = ctx->axes;
    for (int i = 0; i < n; ++i) qqzrec(ctx, row ? x[i] : fixed, row ? fixed : y[i], z[i], a.nres[0], a.nres[1]);
  }
  qqflsh(ctx);
  qqclpa(ctx, 1);
  if (d.nclr != colour) qqsclr(ctx, colour);
}

// ---- crvmat as one grid --------------------------------------------------------

// The cells of crvmat as the loop of crvmat draws them: sub-cells of the
// grid cells column by column, each column upwards, then (cells centred on
// their points) the cell at ye after each sub-column and the column at xe.
struct MatrixGrid {
  const double* z;
  int n, m, ixpts, iypts;
  bool boxes;  // exact user rectangles (autres with both counts 0)
  double xa, xe, ya, ye, dx, dy;
  int sx, sy;  // cell size in plot units
};

// What the colour of a cell needs: the grid, which columns and rows have
// a place (a point inside the data-check range and a plot position), and
// for each column and row its grid cell and its fraction of it.
struct MatrixColours {
  ZScale scale;  // the colour scale of qqzclr
  bool nobgd;    // the under colour is left out
  int under;
  const MatrixGrid* g;
  const uint8_t* colok;
  const uint8_t* rowok;
  const int* coli;
  const int* rowj;
  const double* colt;
  const double* rowu;
};

// The fraction of sub-column (sub-row) a of `per`, as the loop of crvmat
// computes it.
double fraction(int a, int per) { return static_cast<double>(a) / per; }

// The colour of a cell as qqzrec and qqzbox choose it: none outside the
// data-check range, without a plot position, or in the under colour with
// nobgd. Its value comes by the arithmetic of the loop in crvmat, so that
// both give the same colour.
int matrix_colour(void* data, int k, int l) {
  const MatrixColours& c = *static_cast<const MatrixColours*>(data);
  if (!c.colok[k] || !c.rowok[l]) return kCellHole;
  const MatrixGrid& g = *c.g;
  const int m = g.m;
  auto Z = [&](int i, int j) { return g.z[static_cast<int64_t>(i) * m + j]; };
  const int lastk = (g.n - 1) * g.ixpts, lastl = (m - 1) * g.iypts;
  const int i = c.coli[k], j = c.rowj[l];
  const double t = c.colt[k], u = c.rowu[l];
  // A cell whose value depends on a point without data (a corner of
  // non-zero weight, or any corner of an exact rectangle's grid cell) is
  // left out, as the loop of crvmat leaves it out.
  double value = 0.0;
  bool known;
  if (k < lastk && l < lastl) {
    const double corner[4] = {Z(i, j), Z(i, j + 1), Z(i + 1, j), Z(i + 1, j + 1)};
    const double w[4] = {(1 - t) * (1 - u), (1 - t) * u, t * (1 - u), t * u};
    known = (!g.boxes || std::all_of(corner, corner + 4, [](double v) { return std::isfinite(v); })) &&
           weighted(w, corner, 4, &value);
  } else if (k < lastk) {
    const double w[2] = {1 - t, t}, v[2] = {Z(i, m - 1), Z(i + 1, m - 1)};
    known = weighted(w, v, 2, &value);
  } else if (l < lastl) {
    const double w[2] = {1 - u, u}, v[2] = {Z(g.n - 1, j), Z(g.n - 1, j + 1)};
    known = weighted(w, v, 2, &value);
  } else {
    value = Z(g.n - 1, m - 1);
    known = std::isfinite(value);
  }
  if (!known) return kCellHole;
  const int colour = qqzcol(c.scale, value);
  return c.nobgd && colour == c.under ? kCellHole : colour;
}

// The user coordinate of column (axis 0) or row (axis 1) k of the grid.
double matrix_coord(const MatrixGrid& g, int axis, int k) {
  const int per = axis == 0 ? g.ixpts : g.iypts, last = (axis == 0 ? g.n - 1 : g.m - 1) * per;
  const double a = axis == 0 ? g.xa : g.ya, d = axis == 0 ? g.dx : g.dy;
  if (k >= last) return axis == 0 ? g.xe : g.ye;
  return a + (k / per) * d + (k % per) * (d / per);
}

// Draws the cells of crvmat at once through the output's cells operation;
// false when it did not (the loop of crvmat then draws them). Cells
// without data are holes of the picture.
bool matrix_picture(PlotContext* ctx, const MatrixGrid& g) {
  const DeviceOps* ops = ctx->draw.pdops;
  if (!ops || !ops->cells || ctx->g3d.ngrfin != 0 || !qqpsep(ctx)) return false;
  const int ncol = (g.n - 1) * g.ixpts + (g.boxes ? 0 : 1), nrow = (g.m - 1) * g.iypts + (g.boxes ? 0 : 1);
  const size_t count = static_cast<size_t>(ncol) + static_cast<size_t>(nrow);
  double* edges = static_cast<double*>(qqmall(3 * count * sizeof(double)));
  int* cells = static_cast<int*>(qqmall(count * sizeof(int)));
  uint8_t* ok = static_cast<uint8_t*>(qqmall(count));
  if (!edges || !cells || !ok) {
    qqfree(edges);
    qqfree(cells);
    qqfree(ok);
    return false;
  }
  double* x1 = edges;
  double* x2 = x1 + ncol;
  double* y1 = x2 + ncol;
  double* y2 = y1 + nrow;
  double* colt = y2 + nrow;
  double* rowu = colt + ncol;
  int* coli = cells;
  int* rowj = cells + ncol;
  uint8_t* colok = ok;
  uint8_t* rowok = ok + ncol;
  const AxisArea& a = ctx->axes;
  const CoreArea& c = ctx->core;
  const bool nancheck = ctx->text.nnanck == 1;
  const bool pixel = ctx->plots.ncrvmd == 2 && qqdflg(ctx, kDcPixels);
  // A point outside the data-check range is skipped with a message, or
  // counted when it is not a number: such grids keep the loop.
  bool refused = false;
  for (int axis = 0; axis < 2 && !refused; ++axis) {
    const int items = axis == 0 ? ncol : nrow;
    double* e1 = axis == 0 ? x1 : y1;
    double* e2 = axis == 0 ? x2 : y2;
    uint8_t* inside = axis == 0 ? colok : rowok;
    const double lo = a.xvalrg[axis][0], hi = a.xvalrg[axis][1];
    const double step = (axis == 0 ? g.dx : g.dy) / (axis == 0 ? g.ixpts : g.iypts);
    const double half = (axis == 0 ? g.sx : g.sy) / 2.0;
    const int per = axis == 0 ? g.ixpts : g.iypts, last = (axis == 0 ? g.n - 1 : g.m - 1) * per;
    for (int k = 0; k < items; ++k) {
      // The grid cell and the fraction of it (the cell at xe or ye has
      // none: it takes the values of the last grid line).
      (axis == 0 ? coli : rowj)[k] = k < last ? k / per : 0;
      (axis == 0 ? colt : rowu)[k] = k < last ? fraction(k % per, per) : 0.0;
      const double v = matrix_coord(g, axis, k);
      double p1, p2;
      if (g.boxes) {
        p1 = qqaxpl(ctx, v, axis);
        p2 = qqaxpl(ctx, v + step, axis);
        if (p1 > p2) std::swap(p1, p2);
        inside[k] = std::isfinite(p1) && std::isfinite(p2);
      } else {
        if (std::isnan(v) && nancheck) {
          refused = true;
          break;
        }
        double px, py;
        qqpos2(ctx, axis == 0 ? v : g.xa, axis == 0 ? g.ya : v, &px, &py);
        const double p = axis == 0 ? px : py;
        p1 = pixel ? p : p - half;
        p2 = pixel ? p : p + half;
        const bool outside = v < lo || v > hi;
        if (outside && c.nchek == 1 && c.nmsgun != 0) {
          refused = true;
          break;
        }
        inside[k] = std::isfinite(p) && !outside;
      }
      // A column without a place keeps its edges (it has no colour), so
      // that the grid stays regular; one without a position has none.
      const bool placed = std::isfinite(p1) && std::isfinite(p2);
      e1[k] = placed ? p1 : 0.0;
      e2[k] = placed ? p2 : 0.0;
    }
  }
  bool drawn = false;
  if (!refused) {
    MatrixColours colours{{}, ctx->axes.nnobgd == 1, ctx->draw.nclrlo, &g, colok, rowok, coli, rowj, colt, rowu};
    qqzsnp(ctx, &colours.scale);
    const CellGrid grid{ncol, nrow, x1, x2, y1, y2, matrix_colour, &colours};
    qqflsh(ctx);
    drawn = ops->cells(ctx, grid) == 1;
  }
  qqfree(edges);
  qqfree(cells);
  qqfree(ok);
  return drawn;
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void crvmat(const double* z, int n, int m, int ixpts, int iypts) {
  PlotContext* ctx = colour_routine("crvmat");
  if (!ctx) return;
  if (n < 2) {
    qqwint(ctx, 2, n);
    return;
  }
  if (m < 2) {
    qqwint(ctx, 2, m);
    return;
  }
  if (ixpts < 1 || ixpts > kMaxSub) {
    qqwint(ctx, 2, ixpts);
    return;
  }
  if (iypts < 1 || iypts > kMaxSub) {
    qqwint(ctx, 2, iypts);
    return;
  }
  if (!z) return;
  const int64_t cols = static_cast<int64_t>(n - 1) * ixpts + 1, rows = static_cast<int64_t>(m - 1) * iypts + 1;
  if (cols * rows > kMaxCells) {
    qqwint(ctx, 2, cols > rows ? ixpts : iypts);
    return;
  }
  AxisArea& a = ctx->axes;
  const Graph3dArea& g = ctx->g3d;
  const PlotsArea& p = ctx->plots;
  MatrixSave save(ctx);
  const bool symbols = p.ncrvmd == 1;
  const int mode = a.nautrs;
  if (!symbols) {
    if (mode == 3 || mode == 4) {
      a.xvalrg[0][0] = std::min(a.xaxscx[0], a.xaxscx[1]);
      a.xvalrg[0][1] = std::max(a.xaxscx[0], a.xaxscx[1]);
      a.axis[0].lent.nlog = 0;
    }
    if (mode == 3 || mode == 5) {
      a.xvalrg[1][0] = std::min(a.xaxscy[0], a.xaxscy[1]);
      a.xvalrg[1][1] = std::max(a.xaxscy[0], a.xaxscy[1]);
      a.axis[1].lent.nlog = 0;
    }
  }
  // Cell size in plot units.
  int sx = a.nres[0], sy = a.nres[1];
  if (mode == 1 || mode >= 3) {
    int npx = a.naxlnx, npy = a.naxlny;
    if (g.nsursz) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      qqpos2(ctx, g.xsursz[0], g.xsursz[2], &x1, &y1);
      qqpos2(ctx, g.xsursz[1], g.xsursz[3], &x2, &y2);
      npx = saturate_int(std::fabs(x2 - x1) + 1.5, 0, kGeomLimit);
      npy = saturate_int(std::fabs(y2 - y1) + 1.5, 0, kGeomLimit);
    }
    const int64_t cx = static_cast<int64_t>(ixpts) * (a.nautnc[0] - 1) + 1;
    const int64_t cy = static_cast<int64_t>(iypts) * (a.nautnc[1] - 1) + 1;
    qqpxst(ctx, &sx, &sy, static_cast<int>(std::min<int64_t>(cx, INT_MAX)),
           static_cast<int>(std::min<int64_t>(cy, INT_MAX)), npx, npy);
  }
  // Range of the grid.
  double xa = a.xaxscx[0], xe = a.xaxscx[1], ya = a.xaxscy[0], ye = a.xaxscy[1];
  if (g.nsursz) {
    xa = g.xsursz[0], xe = g.xsursz[1], ya = g.xsursz[2], ye = g.xsursz[3];
  } else {
    if (a.axis[0].lent.nlog) xa = std::pow(10.0, xa), xe = std::pow(10.0, xe);
    if (a.axis[1].lent.nlog) ya = std::pow(10.0, ya), ye = std::pow(10.0, ye);
  }
  const double dx = (xe - xa) / (n - 1), dy = (ye - ya) / (m - 1);
  auto Z = [&](int i, int j) { return z[static_cast<int64_t>(i) * m + j]; };
  DrawArea& d = ctx->draw;
  const int colour = d.nclr;
  qqclpa(ctx, 0);
  const ShadingArea& s = g.shd;
  if (s.nsurmh != 2) {
    if (symbols) {
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
          double u = 0, v = 0;
          qqpos2(ctx, xa + i * dx, ya + j * dy, &u, &v);
          // A point without data gets no symbol.
          if (!std::isfinite(u) || !std::isfinite(v) || !std::isfinite(Z(i, j))) continue;
          qqsclr(ctx, qqzclr(ctx, Z(i, j)));
          qqsymb(ctx, p.nsymb, qqtrun(u + 0.5), qqtrun(v + 0.5));
        }
    } else if (!matrix_picture(ctx, {z, n, m, ixpts, iypts, mode == 2, xa, xe, ya, ye, dx, dy, sx, sy})) {
      const bool boxes = mode == 2;
      const double sdx = dx / ixpts, sdy = dy / iypts;
      auto cell = [&](double x, double y, double value) {
        if (boxes)
          qqzbox(ctx, x, y, x + sdx, y + sdy, value);
        else
          qqzrec(ctx, x, y, value, sx, sy);
      };
      // Missing data: a value that is not finite. A cell centred on a
      // point is left out when a corner that its value is interpolated
      // from (one of non-zero weight) has no data; an exact rectangle,
      // which covers part of its grid cell, when any corner of that grid
      // cell has none.
      for (int i = 0; i + 1 < n; ++i)
        for (int ai = 0; ai < ixpts; ++ai) {
          const double t = static_cast<double>(ai) / ixpts;
          const double x = xa + i * dx + ai * sdx;
          for (int j = 0; j + 1 < m; ++j) {
            const double corner[4] = {Z(i, j), Z(i, j + 1), Z(i + 1, j), Z(i + 1, j + 1)};
            if (boxes && !std::all_of(corner, corner + 4, [](double v) { return std::isfinite(v); })) continue;
            for (int b = 0; b < iypts; ++b) {
              const double u = static_cast<double>(b) / iypts;
              const double y = ya + j * dy + b * sdy;
              const double w[4] = {(1 - t) * (1 - u), (1 - t) * u, t * (1 - u), t * u};
              double value = 0.0;
              if (weighted(w, corner, 4, &value)) cell(x, y, value);
            }
          }
          if (!boxes) {
            const double w[2] = {1 - t, t}, v[2] = {Z(i, m - 1), Z(i + 1, m - 1)};
            double value = 0.0;
            if (weighted(w, v, 2, &value)) cell(x, ye, value);
          }
        }
      if (!boxes) {
        for (int j = 0; j + 1 < m; ++j)
          for (int b = 0; b < iypts; ++b) {
            const double u = static_cast<double>(b) / iypts;
            const double w[2] = {1 - u, u}, v[2] = {Z(n - 1, j), Z(n - 1, j + 1)};
            double value = 0.0;
            if (weighted(w, v, 2, &value)) cell(xe, ya + j * dy + b * sdy, value);
          }
        if (std::isfinite(Z(n - 1, m - 1))) cell(xe, ye, Z(n - 1, m - 1));
      }
    }
    qqflsh(ctx);
  }
  if (d.nclr != colour) qqsclr(ctx, colour);
  if (s.nsurmh >= 1 && s.nsurmh <= 3) {
    if (g.nmshcl != -1) qqsclr(ctx, g.nmshcl);
    matrix_mesh(ctx, n, m, xa, dx, ya, dy, !symbols && mode != 2, sx, sy);
    if (d.nclr != colour) qqsclr(ctx, colour);
  }
  qqclpa(ctx, 1);
}

extern "C" void crvqdr(const double* x, const double* y, const double* z, int n) {
  PlotContext* ctx = colour_routine("crvqdr");
  if (!ctx || n < 4 || !x || !y || !z) return;
  const int quads = n / 4;
  auto corners = [&](int q, double* px, double* py) {
    for (int k = 0; k < 4; ++k) qqpos2(ctx, x[4 * q + k], y[4 * q + k], &px[k], &py[k]);
  };
  // A quadrilateral with a corner without data (a value or a coordinate
  // that is not finite) has no data: neither filled nor outlined.
  auto has_data = [&](int q) {
    for (int k = 4 * q; k < 4 * q + 4; ++k)
      if (!std::isfinite(x[k]) || !std::isfinite(y[k]) || !std::isfinite(z[k])) return false;
    return true;
  };
  cell_frame(
      ctx,
      [&](bool smooth) {
        for (int q = 0; q < quads; ++q) {
          if (!has_data(q)) continue;
          double px[4], py[4];
          corners(q, px, py);
          const double* zq = z + 4 * q;
          if (smooth) {
            const int c[4] = {qqzclr(ctx, zq[0]), qqzclr(ctx, zq[1]), qqzclr(ctx, zq[2]), qqzclr(ctx, zq[3])};
            qqpqdc(ctx, px, py, c);
          } else {
            const double mean = (zq[0] + zq[1] + zq[2] + zq[3]) / 4;
            const double ax[3] = {px[0], px[1], px[2]}, ay[3] = {py[0], py[1], py[2]};
            const double bx[3] = {px[0], px[3], px[2]}, by[3] = {py[0], py[3], py[2]};
            flat_triangle(ctx, ax, ay, mean);
            flat_triangle(ctx, bx, by, mean);
          }
        }
      },
      [&] {
        for (int q = 0; q < quads; ++q) {
          if (!has_data(q)) continue;
          double px[5], py[5];
          corners(q, px, py);
          px[4] = px[0];
          py[4] = py[0];
          polyline(ctx, px, py, 5);
        }
      });
}

extern "C" void crvtri(const double* x, const double* y, const double* z, int n, const int* i1, const int* i2,
                       const int* i3, int ntri) {
  PlotContext* ctx = colour_routine("crvtri");
  if (!ctx || n < 1 || ntri < 1 || !x || !y || !z || !i1 || !i2 || !i3) return;
  qqtrck(ctx, i1, i2, i3, ntri, n);
  auto corners = [&](int k, double* px, double* py, double* pz) {
    const int c[3] = {i1[k] - 1, i2[k] - 1, i3[k] - 1};
    for (int i = 0; i < 3; ++i) {
      qqpos2(ctx, x[c[i]], y[c[i]], &px[i], &py[i]);
      if (pz) pz[i] = z[c[i]];
    }
  };
  // A triangle with a corner without data has no data: neither filled nor
  // outlined.
  auto has_data = [&](int k) {
    if (!qqtrin(i1[k], i2[k], i3[k], n)) return false;
    for (const int c : {i1[k] - 1, i2[k] - 1, i3[k] - 1})
      if (!std::isfinite(x[c]) || !std::isfinite(y[c]) || !std::isfinite(z[c])) return false;
    return true;
  };
  cell_frame(
      ctx,
      [&](bool smooth) {
        for (int k = 0; k < ntri; ++k) {
          if (!has_data(k)) continue;
          double px[3], py[3], pz[3];
          corners(k, px, py, pz);
          if (smooth) {
            const int c[3] = {qqzclr(ctx, pz[0]), qqzclr(ctx, pz[1]), qqzclr(ctx, pz[2])};
            qqptrc(ctx, px, py, c);
          } else {
            flat_triangle(ctx, px, py, (pz[0] + pz[1] + pz[2]) / 3);
          }
        }
      },
      [&] {
        for (int k = 0; k < ntri; ++k) {
          if (!has_data(k)) continue;
          double px[4], py[4];
          corners(k, px, py, nullptr);
          px[3] = px[0];
          py[3] = py[0];
          polyline(ctx, px, py, 4);
        }
      });
}

extern "C" void curvx3(const double* x, double y, const double* z, int n) {
  PlotContext* ctx = colour_routine("curvx3");
  if (!ctx || n < 1 || !x || !z) return;
  coloured_points(ctx, x, &y, z, n, true);
}

extern "C" void curvy3(double x, const double* y, const double* z, int n) {
  PlotContext* ctx = colour_routine("curvy3");
  if (!ctx || n < 1 || !y || !z) return;
  coloured_points(ctx, &x, y, z, n, false);
}

extern "C" void cross(void) {
  PlotContext* ctx = qqlevl(2, 3, "cross");
  if (ctx) qqcrsl(ctx, 3);
}
