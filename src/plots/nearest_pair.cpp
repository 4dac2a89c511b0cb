// The closest pair of a set of positions in the plane or in space, for the
// automatic scaling of vector fields. Exactly equal points are merged first
// (their distance 0 does not count). Points spread over their extent take
// a static grid of about one cell per point (each point searches the rings
// of cells around its own); when a cell of it is crowded (clustered
// points), the points go in a fixed pseudo-random order into a hashed grid
// whose cell edge is the closest distance found so far, so that each point
// looks at the few points of its neighbouring cells: about n log n for any
// distribution.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/core.h"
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

// Static grid: about one cell per point over the extents; each point
// searches rings of cells around its own until the ring lies farther than
// the best pair so far. Fast for points spread over their extent; returns
// -3 (unless forced) when a cell holds so many points that clustered data
// would make it slow.
constexpr int64_t kCrowded = 64;
double static_grid(Work& w, int64_t m, const double lo[3], const double ext[3], bool forced) {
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
    cells[d] = ext[d] > 0.0 ? saturate_int<int64_t>(std::floor(ext[d] / h) + 1.0, std::numeric_limits<int64_t>::min(), static_cast<int64_t>(cap)) : 1;
    ncell *= cells[d];
  }
  if (!(h > 0.0) || !std::isfinite(h) || ncell > static_cast<int64_t>(cap) + 1) {
    return all_pairs(w.pts, m);
  }
  w.cell = static_cast<int64_t*>(qqmall(static_cast<size_t>(m) * sizeof(int64_t)));
  w.start = static_cast<int64_t*>(qqcall(static_cast<size_t>(ncell) + 1, sizeof(int64_t)));
  w.order = static_cast<int64_t*>(qqmall(static_cast<size_t>(m) * sizeof(int64_t)));
  if (!w.cell || !w.start || !w.order) {
    return all_pairs(w.pts, m);
  }
  auto index = [&](const Pt& p, int d) {
    const double v = std::floor((p.c[d] - lo[d]) / h);
    return saturate_int<int64_t>(v, 0, cells[d] - 1);
  };
  for (int64_t i = 0; i < m; ++i) {
    const Pt& p = w.pts[i];
    w.cell[i] = (index(p, 2) * cells[1] + index(p, 1)) * cells[0] + index(p, 0);
    ++w.start[w.cell[i] + 1];
  }
  for (int64_t c = 0; c < ncell; ++c) {
    if (!forced && w.start[c + 1] > kCrowded) return -3.0;
    w.start[c + 1] += w.start[c];
  }
  {
    // Counting sort by cell; `cell` is reused as the fill position.
    int64_t* fill = static_cast<int64_t*>(qqmall(static_cast<size_t>(ncell) * sizeof(int64_t)));
    if (!fill) {
      return all_pairs(w.pts, m);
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
  return best;
}

// Incremental grid: the points are inserted in a fixed pseudo-random order
// into a hashed grid whose cell edge is the closest distance found so far
// (a little more), so that every closer pair lies in neighbouring cells
// and every cell holds few points whatever the distribution; a closer pair
// rebuilds the grid with the smaller edge. Returns -2 when the cells would
// need numbers beyond what a double counts exactly (the caller then takes
// the static grid).
double incremental_grid(Work& w, int64_t m, const double lo[3], const double ext[3], bool space) {
  struct Slot {
    int64_t key[3];
    int64_t head;
    uint32_t gen;
  };
  struct Tables {
    int64_t* order = nullptr;
    int64_t* next = nullptr;
    Slot* slots = nullptr;
    ~Tables() {
      qqfree(order);
      qqfree(next);
      qqfree(slots);
    }
  } t;
  int64_t cap = 1;
  while (cap < 2 * m) cap <<= 1;
  t.order = static_cast<int64_t*>(qqmall(static_cast<size_t>(m) * sizeof(int64_t)));
  t.next = static_cast<int64_t*>(qqmall(static_cast<size_t>(m) * sizeof(int64_t)));
  t.slots = static_cast<Slot*>(qqcall(static_cast<size_t>(cap), sizeof(Slot)));
  if (!t.order || !t.next || !t.slots) return -2.0;
  // A fixed shuffle (splitmix64), so that every run gives the same work.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto random = [&state]() {
    uint64_t v = (state += 0x9E3779B97F4A7C15ull);
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
  };
  for (int64_t i = 0; i < m; ++i) t.order[i] = i;
  for (int64_t i = m - 1; i > 0; --i) std::swap(t.order[i], t.order[random() % static_cast<uint64_t>(i + 1)]);

  double best = std::numeric_limits<double>::infinity();
  double h = 0.0;
  uint32_t gen = 0;
  const int dims = space ? 3 : 2;
  auto cell_of = [&](const Pt& p, int64_t key[3]) {
    for (int d = 0; d < 3; ++d) key[d] = d < dims && ext[d] > 0.0 ? static_cast<int64_t>((p.c[d] - lo[d]) / h) : 0;
  };
  auto slot_of = [&](const int64_t key[3], bool create) -> Slot* {
    uint64_t hv = 0;
    for (int d = 0; d < 3; ++d) {
      hv = (hv ^ static_cast<uint64_t>(key[d])) * 0x9E3779B97F4A7C15ull;
      hv ^= hv >> 32;
    }
    hv *= 0xBF58476D1CE4E5B9ull;
    hv ^= hv >> 31;
    for (uint64_t k = hv & static_cast<uint64_t>(cap - 1);; k = (k + 1) & static_cast<uint64_t>(cap - 1)) {
      Slot& s = t.slots[k];
      if (s.gen != gen) {
        if (!create) return nullptr;
        s = Slot{{key[0], key[1], key[2]}, -1, gen};
        return &s;
      }
      if (s.key[0] == key[0] && s.key[1] == key[1] && s.key[2] == key[2]) return &s;
    }
  };
  auto insert = [&](int64_t i) {
    int64_t key[3];
    cell_of(w.pts[i], key);
    Slot* s = slot_of(key, true);
    t.next[i] = s->head;
    s->head = i;
  };
  // The cell edge for the distance found: the exact index difference of a
  // closer pair then stays below 1 by far more than any rounding.
  auto rebuild = [&](int64_t upto) {
    h = std::sqrt(best) * (1.0 + 1e-9);
    for (int d = 0; d < dims; ++d)
      if (ext[d] / h > 4e15) return false;
    if (++gen == 0) {
      std::fill(t.slots, t.slots + cap, Slot{});
      gen = 1;
    }
    for (int64_t k = 0; k <= upto; ++k) insert(t.order[k]);
    return true;
  };
  // Until a pair counts, every point goes into one cell (the whole extent).
  h = std::numeric_limits<double>::infinity();
  ++gen;
  for (int64_t k = 0; k < m; ++k) {
    const int64_t i = t.order[k];
    int64_t key[3];
    cell_of(w.pts[i], key);
    const double before = best;
    const int zr = dims == 3 ? 1 : 0;
    for (int64_t dz = -zr; dz <= zr; ++dz)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx) {
          const int64_t nk[3] = {key[0] + dx, key[1] + dy, key[2] + dz};
          const Slot* s = slot_of(nk, false);
          if (!s) continue;
          for (int64_t j = s->head; j >= 0; j = t.next[j]) {
            const double d = dist2(w.pts[i], w.pts[j]);
            if (d > kTiny && d < best) best = d;
          }
        }
    if (best < before) {
      if (!rebuild(k)) return -2.0;
    } else {
      insert(i);
    }
  }
  return best;
}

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
  double best = 0.0;
  if (!std::isfinite(ext[0]) || !std::isfinite(ext[1]) || !std::isfinite(ext[2])) {
    best = all_pairs(w.pts, m);
  } else {
    best = static_grid(w, m, lo, ext, false);
    if (best == -3.0) best = incremental_grid(w, m, lo, ext, z != nullptr);
    if (best == -2.0) best = static_grid(w, m, lo, ext, true);
  }
  return std::isfinite(best) ? best : -1.0;
}

double qqvfac(double dmin2, double vmax2) {
  const double vmax = std::sqrt(std::max(vmax2, 0.0));
  if (!(vmax > kTiny) || !(dmin2 > 0.0) || !std::isfinite(vmax)) return 1.0;
  return std::sqrt(dmin2) / vmax;
}

}  // namespace talvek
