// Surfaces of a matrix over equidistant values (surmat, with lines
// interpolated between the grid lines) and of a function z = f(x, y) of the
// caller (surfun), as nets of lines with hidden lines removed. Both run in
// the frame of the line surfaces (surface_mesh.cpp) and emit their lines
// from the viewer outwards.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/core.h"
#include "draw/draw_area.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

// The x and y range of the two surfaces: sursze's, else the axis limits;
// on logarithmic axes the limits are exponents of ten.
void surface_range(const PlotContext* ctx, double r[4]) {
  const Graph3dArea& g = ctx->g3d;
  if (g.nsursz == 1) {
    for (int k = 0; k < 4; ++k) r[k] = g.xsursz[k];
  } else {
    r[0] = g.xax3d[0][0];
    r[1] = g.xax3d[0][1];
    r[2] = g.xax3d[1][0];
    r[3] = g.xax3d[1][1];
  }
  for (int a = 0; a < 2; ++a) {
    if (ctx->axes.axis[a].lent.nlog != 1) continue;
    r[2 * a] = std::pow(10.0, r[2 * a]);
    r[2 * a + 1] = std::pow(10.0, r[2 * a + 1]);
  }
}

// ---- surmat -----------------------------------------------------------------

// The grid lines of one axis in drawing order (0-based indices): from the
// viewer's side, every k-th line for a negative count -k, the run trimmed
// so that it contains the first index.
struct Axis {
  int64_t first, last, step;  // step: +-1 or +-k
  int64_t lines;              // lines per cell (0: none of this family)
  double lo, d;               // value of index 0, grid spacing
  double sub;                 // distance between the lines in a cell, with the sign of the step
  double at(int64_t i) const { return lo + static_cast<double>(i) * d; }
};

Axis matrix_axis(int n, int pts, double lo, double hi, double view) {
  Axis a{};
  const int64_t k = pts < 0 ? -static_cast<int64_t>(pts) : 1;
  const int64_t last = (static_cast<int64_t>(n) - 1) / k * k;
  if (view < 0.0) {
    a.first = 0;
    a.last = last;
    a.step = k;
  } else {
    a.first = last;
    a.last = 0;
    a.step = -k;
  }
  a.lines = pts < 0 ? 1 : pts;
  a.lo = lo;
  a.d = (hi - lo) / (n - 1);
  a.sub = a.lines > 0 ? static_cast<double>(a.step) * a.d / static_cast<double>(a.lines) : 0.0;
  return a;
}

// One term w * v of an interpolation; 0 for a weight of 0, so that a value
// without data (not finite) reaches no point that does not depend on it:
// such a point is not drawn (qqsfpt), and the lines stop at the hole.
inline double term(double w, double v) { return w == 0.0 ? 0.0 : w * v; }

struct Matrix {
  PlotContext* ctx;
  const double* z;
  int64_t ny;
  double v(int64_t i, int64_t j) const { return z[static_cast<size_t>(i * ny + j)]; }
  // Interpolated along x between rows a and a2, at fraction t.
  double along_x(int64_t a, int64_t a2, double t, int64_t j) const {
    return term(1 - t, v(a, j)) + term(t, v(a2, j));
  }
  // Bilinear within the cell of rows a, a2 and columns w, w2.
  double cell(int64_t a, int64_t a2, int64_t w, int64_t w2, double t, double u) const {
    return term((1 - u) * (1 - t), v(a, w)) + term(u * (1 - t), v(a, w2)) + term((1 - u) * t, v(a2, w)) +
           term(u * t, v(a2, w2));
  }
};

// Calls f(i, next) for each cell of the axis in drawing order.
template <typename F>
void each_cell(const Axis& a, F f) {
  for (int64_t i = a.first; i != a.last; i += a.step) f(i, i + a.step);
}

void matrix_interleaved(const Matrix& m, const Axis& ax, const Axis& ay) {
  PlotContext* ctx = m.ctx;
  const int64_t p = ax.lines, q = ay.lines;
  each_cell(ax, [&](int64_t a, int64_t a2) {
    for (int64_t s = 1; s <= p; ++s) {
      const double t = static_cast<double>(s - 1) / static_cast<double>(p);
      const double t2 = static_cast<double>(s) / static_cast<double>(p);
      const double X = ax.at(a) + static_cast<double>(s - 1) * ax.sub;
      const double X2 = X + ax.sub;
      // The line along y at X.
      qqsfpt(ctx, X, ay.at(ay.first), m.along_x(a, a2, t, ay.first), false);
      each_cell(ay, [&](int64_t w, int64_t w2) {
        for (int64_t r = 1; r <= q; ++r) {
          const double u = static_cast<double>(r) / static_cast<double>(q);
          qqsfpt(ctx, X, ay.at(w) + static_cast<double>(r) * ay.sub, m.cell(a, a2, w, w2, t, u), true);
        }
      });
      // The short pieces along x towards the next line.
      each_cell(ay, [&](int64_t w, int64_t w2) {
        for (int64_t r = 0; r < q; ++r) {
          const double u = static_cast<double>(r) / static_cast<double>(q);
          const double Y = ay.at(w) + static_cast<double>(r) * ay.sub;
          qqsfpt(ctx, X, Y, m.cell(a, a2, w, w2, t, u), false);
          qqsfpt(ctx, X2, Y, m.cell(a, a2, w, w2, t2, u), true);
        }
      });
      qqsfpt(ctx, X, ay.at(ay.last), m.along_x(a, a2, t, ay.last), false);
      qqsfpt(ctx, X2, ay.at(ay.last), m.along_x(a, a2, t2, ay.last), true);
    }
  });
  // The line along y at the far row.
  const int64_t i1 = ax.last;
  qqsfpt(ctx, ax.at(i1), ay.at(ay.first), m.v(i1, ay.first), false);
  each_cell(ay, [&](int64_t w, int64_t w2) {
    for (int64_t r = 1; r <= q; ++r) {
      const double u = static_cast<double>(r) / static_cast<double>(q);
      qqsfpt(ctx, ax.at(i1), ay.at(w) + static_cast<double>(r) * ay.sub, term(1 - u, m.v(i1, w)) + term(u, m.v(i1, w2)),
             true);
    }
  });
}

// One family of lines: those along y at the sub-lines of every x cell and
// at the far row (across = x), or with the roles exchanged. value(i, j)
// reads the matrix with i along `across` and j along `along`.
template <typename Point, typename Value>
void matrix_family(const Axis& across, const Axis& along, Point point, Value value) {
  const int64_t p = across.lines;
  each_cell(across, [&](int64_t a, int64_t a2) {
    for (int64_t s = 0; s < p; ++s) {
      const double t = static_cast<double>(s) / static_cast<double>(p);
      const double c = across.at(a) + static_cast<double>(s) * across.sub;
      for (int64_t j = along.first;; j += along.step) {
        point(c, along.at(j), term(1 - t, value(a, j)) + term(t, value(a2, j)), j != along.first);
        if (j == along.last) break;
      }
    }
  });
  for (int64_t j = along.first;; j += along.step) {
    point(across.at(across.last), along.at(j), value(across.last, j), j != along.first);
    if (j == along.last) break;
  }
}

void matrix_separate(const Matrix& m, const Axis& ax, const Axis& ay) {
  PlotContext* ctx = m.ctx;
  if (ax.lines >= 1) {
    qqsfrs(ctx);
    matrix_family(
        ax, ay, [&](double x, double y, double z, bool draw) { qqsfpt(ctx, x, y, z, draw); },
        [&](int64_t i, int64_t j) { return m.v(i, j); });
  }
  if (ay.lines >= 1) {
    qqsfrs(ctx);
    matrix_family(
        ay, ax, [&](double y, double x, double z, bool draw) { qqsfpt(ctx, x, y, z, draw); },
        [&](int64_t j, int64_t i) { return m.v(i, j); });
  }
}

// ---- surfun -----------------------------------------------------------------

// The positions of one axis of a function surface: from the end on the
// viewer's side to the other, `step` apart.
struct Walk {
  double start, end, step;
  int e;  // +1 for a step >= 0, else -1
  bool within(double v) const { return (v - end) * e <= 0; }
};

Walk function_axis(double lo, double hi, double del, double view) {
  Walk w{};
  w.start = view < 0.0 ? lo : hi;
  w.end = view < 0.0 ? hi : lo;
  w.step = del;
  if (hi < lo) w.step = -w.step;
  if (view >= 0.0) w.step = -w.step;
  w.e = w.step >= 0 ? 1 : -1;
  return w;
}

// Calls f(v) for each line position of the walk; positions advance by
// repeated addition of the step and stop where the step no longer moves
// them.
template <typename F>
void each_position(const Walk& w, F f) {
  for (double v = w.start; w.within(v);) {
    f(v);
    const double next = v + w.step;
    if (next == v) break;
    v = next;
  }
}

// A line along one axis: from the start of the walk through `sub` points
// per step while they lie within the range; point(v, draw). The last
// point of a step is the next position itself, so the line passes exactly
// through the positions of the other family.
template <typename F>
void function_line(const Walk& w, int64_t sub, F point) {
  double v = w.start;
  point(v, false);
  const double piece = w.step / static_cast<double>(sub);
  for (;;) {
    const double next = v + w.step;
    for (int64_t r = 1; r <= sub; ++r) {
      const double u = r == sub ? next : v + static_cast<double>(r) * piece;
      if (!w.within(u)) return;
      point(u, true);
    }
    if (next == v) return;
    v = next;
  }
}

struct Function {
  PlotContext* ctx;
  TlvSurfaceFunc f;
  void point(double x, double y, bool draw) const { qqsfpt(ctx, x, y, f(x, y), draw); }
};

void function_interleaved(const Function& fn, const Walk& wx, int64_t ixpts, const Walk& wy, int64_t iypts) {
  const double piece = wx.step / static_cast<double>(ixpts);
  each_position(wx, [&](double x) {
    function_line(wy, iypts, [&](double y, bool draw) { fn.point(x, y, draw); });
    const double next = x + wx.step;
    if (!wx.within(next)) return;
    // The pieces along x towards the next line, ending on it.
    each_position(wy, [&](double y) {
      fn.point(x, y, false);
      for (int64_t r = 1; r <= ixpts; ++r) {
        const double k = r == ixpts ? next : x + static_cast<double>(r) * piece;
        if ((k - x - wx.step) * wx.e > 0 && r < ixpts) break;
        fn.point(k, y, true);
      }
    });
  });
}

void function_separate(const Function& fn, const Walk& wx, int64_t ixpts, const Walk& wy, int64_t iypts) {
  if (iypts > 0) {
    qqsfrs(fn.ctx);
    each_position(wx, [&](double x) { function_line(wy, iypts, [&](double y, bool draw) { fn.point(x, y, draw); }); });
  }
  if (ixpts > 0) {
    qqsfrs(fn.ctx);
    each_position(wy, [&](double y) { function_line(wx, ixpts, [&](double x, bool draw) { fn.point(x, y, draw); }); });
  }
}

// Most points a matrix or function surface draws: steps far below the page
// resolution (a step of 1e-30, a million lines per cell) would keep the
// routine busy for hours and are refused instead. A matrix itself may
// always be drawn at its grid lines.
constexpr double kMostPoints = 1e8;

double matrix_points(int nx, int ny, int ixpts, int iypts) {
  const double p = ixpts > 0 ? ixpts : 1, q = iypts > 0 ? iypts : 1;
  return 2.0 * ((nx - 1.0) * p + 1.0) * ((ny - 1.0) * q + 1.0);
}

double function_points(const double r[4], double xdel, int ixpts, double ydel, int iypts) {
  const double nx = std::fabs(r[1] - r[0]) / xdel + 1.0, ny = std::fabs(r[3] - r[2]) / ydel + 1.0;
  return nx * ny * (static_cast<double>(ixpts) + static_cast<double>(iypts));
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void surmat(const double* z, int nx, int ny, int ixpts, int iypts) {
  PlotContext* ctx = qqlevl(3, 3, "surmat");
  if (!ctx || qqsfck(ctx)) return;
  if (nx < 2 || ny < 2 || !z) {
    qqwarn(ctx, 2);
    return;
  }
  if (ixpts == 0 && iypts == 0) return;
  if (matrix_points(nx, ny, ixpts, iypts) > kMostPoints + 2.0 * nx * ny) {
    qqwint(ctx, 2, ixpts > iypts ? ixpts : iypts);
    return;
  }
  double r[4];
  surface_range(ctx, r);
  const double* view = ctx->g3d.xview;
  const Axis ax = matrix_axis(nx, ixpts, r[0], r[1], view[0]);
  const Axis ay = matrix_axis(ny, iypts, r[2], r[3], view[1]);
  const Matrix m{ctx, z, ny};
  qqsfbg(ctx);
  if (ax.lines != 0 && ay.lines != 0 && ctx->draw.nhorz == 1) {
    // Both families in one horizon, each line with the pieces that join it
    // to the next, so that the two families hide each other.
    qqsfrs(ctx);
    matrix_interleaved(m, ax, ay);
  } else {
    matrix_separate(m, ax, ay);
  }
  qqsfen(ctx);
}

extern "C" void surfun(TlvSurfaceFunc f, int ixpts, double xdel, int iypts, double ydel) {
  PlotContext* ctx = qqlevl(3, 3, "surfun");
  if (!ctx || qqsfck(ctx)) return;
  // NaN steps are refused with the steps that are not positive.
  if (!(xdel > 0.0) || !(ydel > 0.0) || ixpts < 0 || iypts < 0 || !f) {
    qqwarn(ctx, 2);
    return;
  }
  if (ixpts == 0 && iypts == 0) return;
  double r[4];
  surface_range(ctx, r);
  if (!(function_points(r, xdel, ixpts, ydel, iypts) <= kMostPoints)) {
    qqwarn(ctx, 2);
    return;
  }
  const double* view = ctx->g3d.xview;
  const Walk wx = function_axis(r[0], r[1], xdel, view[0]);
  const Walk wy = function_axis(r[2], r[3], ydel, view[1]);
  const Function fn{ctx, f};
  qqsfbg(ctx);
  if (ixpts != 0 && iypts != 0 && ctx->draw.nhorz == 1) {
    qqsfrs(ctx);
    function_interleaved(fn, wx, ixpts, wy, iypts);
  } else {
    function_separate(fn, wx, ixpts, wy, iypts);
  }
  qqsfen(ctx);
}
