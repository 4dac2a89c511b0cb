// The closest pair of a set of positions in the plane or in space, for the
// automatic scaling of vector fields. The points are bucketed in a grid of
// about one cell per point; each point looks at the rings of cells around
// its own until the ring is farther away than the closest pair found so
// far. Exactly equal points are merged first (their distance 0 does not
// count), so a pile of equal points costs nothing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/memory.h"
#include "plots/fields.h"

namespace talvek {

namespace {

constexpr double kTiny = 1e-35;

struct Pt {
  double c[3];
};

double dist2(const Pt& a, const Pt& b) {
  const double dx = a.c[0] - b.c[0], dy = a.c[1] - b.c[1], dz = a.c[2] - b.c[2];
  return dx * dx + dy * dy + dz * dz;
}

// Every pair compared: the reference, and the path for point sets whose
// extent does not fit in a double.
double all_pairs(const Pt* p, int64_t n) {
  double best = std::numeric_limits<double>::infinity();
  for (int64_t i = 0; i < n; ++i)
    for (int64_t j = i + 1; j < n; ++j) {
      const double d = dist2(p[i], p[j]);
      if (d > kTiny && d < best) best = d;
    }
  return best;
}

// Work arrays of one search, freed on every way out.
struct Work {
  Pt* pts = nullptr;
  int64_t* cell = nullptr;   // cell of each point
  int64_t* start = nullptr;  // first slot of each cell in order (cells + 1)
  int64_t* order = nullptr;  // point numbers sorted by cell
  ~Work() {
    qqfree(pts);
    qqfree(cell);
    qqfree(start);
    qqfree(order);
  }
};

}  // namespace

double qqnpr2(const double* x, const double* y, const double* z, int64_t n) {
  if (n < 2 || !x || !y) return -1.0;
  Work w;
  w.pts = static_cast<Pt*>(qqmall(static_cast<size_t>(n) * sizeof(Pt)));
  if (!w.pts) {
    // Without memory the pairs are compared where they are.
    double best = std::numeric_limits<double>::infinity();
    for (int64_t i = 0; i < n; ++i)
      for (int64_t j = i + 1; j < n; ++j) {
        const double dx = x[i] - x[j], dy = y[i] - y[j], dz = z ? z[i] - z[j] : 0.0;
        const double d = dx * dx + dy * dy + dz * dz;
        if (d > kTiny && d < best) best = d;
      }
    return std::isfinite(best) ? best : -1.0;
  }
  int64_t m = 0;
  for (int64_t i = 0; i < n; ++i) {
    const Pt p{{x[i], y[i], z ? z[i] : 0.0}};
    if (std::isnan(p.c[0]) || std::isnan(p.c[1]) || std::isnan(p.c[2])) continue;
    w.pts[m++] = p;
  }
  // Equal points merged.
  std::sort(w.pts, w.pts + m, [](const Pt& a, const Pt& b) {
    if (a.c[0] != b.c[0]) return a.c[0] < b.c[0];
    if (a.c[1] != b.c[1]) return a.c[1] < b.c[1];
    return a.c[2] < b.c[2];
  });
  m = std::unique(w.pts, w.pts + m,
                  [](const Pt& a, const Pt& b) { return a.c[0] == b.c[0] && a.c[1] == b.c[1] && a.c[2] == b.c[2]; }) -
      w.pts;
  if (m < 2) return -1.0;

  double lo[3], ext[3];
  for (int d = 0; d < 3; ++d) {
    double a = w.pts[0].c[d], b = a;
    for (int64_t i = 1; i < m; ++i) {
      a = std::min(a, w.pts[i].c[d]);
      b = std::max(b, w.pts[i].c[d]);
    }
    lo[d] = a;
    ext[d] = b - a;
  }
  if (!std::isfinite(ext[0]) || !std::isfinite(ext[1]) || !std::isfinite(ext[2])) {
    const double best = all_pairs(w.pts, m);
    return std::isfinite(best) ? best : -1.0;
  }
  // Cell edge h: about one point per cell over the axes that spread, found
  // through logarithms so that tiny or huge extents neither underflow nor
  // overflow.
  int k = 0;
  double logvol = 0.0;
  for (int d = 0; d < 3; ++d)
    if (ext[d] > 0.0) {
      ++k;
      logvol += std::log(ext[d]);
    }
  double h = std::exp((logvol - std::log(static_cast<double>(m))) / k);
  const double cap = 2.0 * static_cast<double>(m) + 8.0;
  int64_t cells[3] = {1, 1, 1};
  for (int pass = 0; pass < 64; ++pass) {
    double total = 1.0;
    for (int d = 0; d < 3; ++d) {
      const double c = ext[d] > 0.0 ? std::floor(ext[d] / h) + 1.0 : 1.0;
      total *= c;
    }
    if (total <= cap) break;
    h *= std::pow(total / cap, 1.0 / k) * 1.001;
  }
  int64_t ncell = 1;
  for (int d = 0; d < 3; ++d) {
    cells[d] = ext[d] > 0.0 ? static_cast<int64_t>(std::min(std::floor(ext[d] / h) + 1.0, cap)) : 1;
    ncell *= cells[d];
  }
  if (!(h > 0.0) || !std::isfinite(h) || ncell > static_cast<int64_t>(cap) + 1) {
    const double best = all_pairs(w.pts, m);
    return std::isfinite(best) ? best : -1.0;
  }
  w.cell = static_cast<int64_t*>(qqmall(static_cast<size_t>(m) * sizeof(int64_t)));
  w.start = static_cast<int64_t*>(qqcall(static_cast<size_t>(ncell) + 1, sizeof(int64_t)));
  w.order = static_cast<int64_t*>(qqmall(static_cast<size_t>(m) * sizeof(int64_t)));
  if (!w.cell || !w.start || !w.order) {
    const double best = all_pairs(w.pts, m);
    return std::isfinite(best) ? best : -1.0;
  }
  auto index = [&](const Pt& p, int d) {
    const double v = std::floor((p.c[d] - lo[d]) / h);
    return static_cast<int64_t>(std::clamp(v, 0.0, static_cast<double>(cells[d] - 1)));
  };
  for (int64_t i = 0; i < m; ++i) {
    const Pt& p = w.pts[i];
    w.cell[i] = (index(p, 2) * cells[1] + index(p, 1)) * cells[0] + index(p, 0);
    ++w.start[w.cell[i] + 1];
  }
  for (int64_t c = 0; c < ncell; ++c) w.start[c + 1] += w.start[c];
  {
    // Counting sort by cell; `cell` is reused as the fill position.
    int64_t* fill = static_cast<int64_t*>(qqmall(static_cast<size_t>(ncell) * sizeof(int64_t)));
    if (!fill) {
      const double best = all_pairs(w.pts, m);
      return std::isfinite(best) ? best : -1.0;
    }
    std::copy(w.start, w.start + ncell, fill);
    for (int64_t i = 0; i < m; ++i) w.order[fill[w.cell[i]]++] = i;
    qqfree(fill);
  }

  double best = std::numeric_limits<double>::infinity();
  auto visit = [&](int64_t i, int64_t cx, int64_t cy, int64_t cz) {
    const int64_t c = (cz * cells[1] + cy) * cells[0] + cx;
    for (int64_t s = w.start[c]; s < w.start[c + 1]; ++s) {
      const int64_t j = w.order[s];
      if (j == i) continue;
      const double d = dist2(w.pts[i], w.pts[j]);
      if (d > kTiny && d < best) best = d;
    }
  };
  const int64_t most = std::max({cells[0], cells[1], cells[2]});
  for (int64_t i = 0; i < m; ++i) {
    const Pt& p = w.pts[i];
    const int64_t ix = index(p, 0), iy = index(p, 1), iz = index(p, 2);
    for (int64_t r = 0; r <= most; ++r) {
      // Points in ring r (Chebyshev cell distance r) are more than
      // (r - 1) h away; with a margin for the rounding of cell numbers.
      const double gap = (static_cast<double>(r) - 1.0) * h * (1.0 - 1e-9);
      if (r >= 2 && gap * gap >= best) break;
      const int64_t z0 = std::max<int64_t>(iz - r, 0), z1 = std::min<int64_t>(iz + r, cells[2] - 1);
      const int64_t y0 = std::max<int64_t>(iy - r, 0), y1 = std::min<int64_t>(iy + r, cells[1] - 1);
      const int64_t x0 = std::max<int64_t>(ix - r, 0), x1 = std::min<int64_t>(ix + r, cells[0] - 1);
      for (int64_t cz = z0; cz <= z1; ++cz)
        for (int64_t cy = y0; cy <= y1; ++cy) {
          if (std::llabs(cz - iz) == r || std::llabs(cy - iy) == r) {
            for (int64_t cx = x0; cx <= x1; ++cx) visit(i, cx, cy, cz);
          } else {
            if (ix - r >= 0) visit(i, ix - r, cy, cz);
            if (r > 0 && ix + r < cells[0]) visit(i, ix + r, cy, cz);
          }
        }
    }
  }
  return std::isfinite(best) ? best : -1.0;
}

double qqvfac(double dmin2, double vmax2) {
  const double vmax = std::sqrt(std::max(vmax2, 0.0));
  if (!(vmax > kTiny) || !(dmin2 > 0.0) || !std::isfinite(vmax)) return 1.0;
  return std::sqrt(dmin2) / vmax;
}

}  // namespace talvek
