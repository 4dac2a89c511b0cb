// The spacing grid of automatic stream-line seeding: stored line points
// bucketed into cells whose edge is the separating distance, and the list
// of stored lines that serves as the seeding queue.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "plots/stream.h"

namespace talvek {

namespace {

// Largest cell array the grid allocates (entries): a separating distance
// that would need more cells is refused like a failed allocation.
constexpr int64_t kMaxCells = int64_t{1} << 26;

// Cells along one axis: trunc(extent / d + 1.5), or -1 when the count is
// not finite or exceeds the limit.
int64_t cells_along(double lo, double hi, double d) {
  // The extra 1.5 guarantees a cell for the upper edge: an extent of 9 with d = 3 gives 4.5, so 4
  // cells, and the coordinate 9 falls into cell 3.
  const double n = (hi - lo) / d + 1.5;
  // The range is checked while the value is still a double, because converting one that does not
  // fit into an integer is undefined.
  if (!std::isfinite(n) || n < 1.0 || n > static_cast<double>(kMaxCells)) return -1;
  return static_cast<int64_t>(n);
}

// Cell index of a coordinate, truncated towards zero; -1 when outside.
int cell_of(double v, double lo, double d, int n) {
  // Truncation sends values less than d below lo into cell 0 as well, so this is no box test;
  // qqstmn checks the box beforehand. A NaN fails the negated comparison and gives -1.
  const double t = std::trunc((v - lo) / d);
  if (!(t >= 0.0) || t >= n) return -1;
  return static_cast<int>(t);
}

// Appends one point to a cell; false when memory is short.
bool cell_add(StreamCell& c, const double* p, int dim) {
  if (c.count == c.cap) {
    // The capacity goes 1, 2, 4 and so on, which keeps the copying cheap as a cell fills. Growth
    // stops above 2^28 so that doubling cannot overflow 32 bits.
    const int32_t cap = c.cap == 0 ? 1 : (c.cap > (1 << 28) ? -1 : 2 * c.cap);
    if (cap < 0) return false;
    // The new block is obtained before the old one is released, so a failure leaves the points of
    // the cell intact.
    auto* pts = static_cast<double*>(qqcall(static_cast<size_t>(cap) * static_cast<size_t>(dim), sizeof(double)));
    if (!pts) return false;
    if (c.count > 0) std::memcpy(pts, c.pts, sizeof(double) * static_cast<size_t>(c.count) * static_cast<size_t>(dim));
    qqfree(c.pts);
    c.pts = pts;
    c.cap = cap;
  }
  std::memcpy(c.pts + static_cast<size_t>(c.count) * static_cast<size_t>(dim), p, sizeof(double) * static_cast<size_t>(dim));
  ++c.count;
  return true;
}

}  // namespace

StreamGrid* qqstmg(const double* lo, const double* hi, double d, int dim) {
  // The negated comparison rejects a NaN distance together with zero and negative ones.
  if (!(d > 0.0) || !std::isfinite(d) || (dim != 2 && dim != 3)) return nullptr;
  const int64_t nx = cells_along(lo[0], hi[0], d), ny = cells_along(lo[1], hi[1], d);
  const int64_t nz = dim == 3 ? cells_along(lo[2], hi[2], d) : 1;
  if (nx < 0 || ny < 0 || nz < 0) return nullptr;
  // The product in 64 bits: each factor is at most 2^26.
  if (nx * ny > kMaxCells || nx * ny * nz > kMaxCells) return nullptr;
  auto* g = qqnew<StreamGrid>();
  if (!g) return nullptr;
  // A 2-D grid gets 0 for both limits of the third axis and a single layer of cells, so the same
  // index formula serves both dimensions.
  for (int k = 0; k < 3; ++k) {
    g->lo[k] = k < dim ? lo[k] : 0.0;
    g->hi[k] = k < dim ? hi[k] : 0.0;
  }
  g->d = d;
  g->dim = dim;
  g->nx = static_cast<int32_t>(nx);
  g->ny = static_cast<int32_t>(ny);
  g->nz = static_cast<int32_t>(nz);
  // Must equal the number of entries allocated for lines below, since qqstms compares nlines with
  // it to decide when to grow.
  g->maxlines = 100;
  g->cells = static_cast<StreamCell*>(qqcall(static_cast<size_t>(nx * ny * nz), sizeof(StreamCell)));
  g->lines = static_cast<StreamStored*>(qqcall(100, sizeof(StreamStored)));
  if (!g->cells || !g->lines) {
    qqfree(g->cells);
    qqfree(g->lines);
    delete g;
    return nullptr;
  }
  return g;
}

int qqstmx(StreamGrid* g) {
  if (!g) return 0;
  const size_t n = static_cast<size_t>(g->nx) * static_cast<size_t>(g->ny) * static_cast<size_t>(g->nz);
  // The cells own copies of the points separate from those of the stored lines, so the two sets
  // are released independently.
  for (size_t i = 0; i < n; ++i) qqfree(g->cells[i].pts);
  // Lines not fetched yet (a seeding that stopped early) still hold points.
  for (int i = 0; i < g->nlines; ++i) qqfree(g->lines[i].pts);
  // Read before the grid is deleted; lost records that a point could not be added to its cell.
  const int status = g->lost ? 1 : 0;
  qqfree(g->lines);
  qqfree(g->cells);
  delete g;
  return status;
}

int qqstms(StreamGrid* g, const double* x, const double* y, const double* z, int r, int s, int keep) {
  const int n = r + s;
  if (n <= 0) return 0;
  // The list grows by 100 entries. Copying the entries hands over their point pointers, so just
  // the old array is released and not the points.
  if (g->nlines == g->maxlines) {
    if (g->maxlines > INT32_MAX - 100) return 1;
    auto* lines = static_cast<StreamStored*>(qqcall(static_cast<size_t>(g->maxlines) + 100, sizeof(StreamStored)));
    if (!lines) return 1;
    std::memcpy(lines, g->lines, sizeof(StreamStored) * static_cast<size_t>(g->nlines));
    qqfree(g->lines);
    g->lines = lines;
    g->maxlines += 100;
  }
  const int dim = g->dim;
  // The grid takes its own copy with the coordinates of a point side by side, so callers may reuse
  // their line buffers at once. Up to here a failure leaves the list of lines as it was.
  auto* pts = static_cast<double*>(qqcall(static_cast<size_t>(n) * static_cast<size_t>(dim), sizeof(double)));
  if (!pts) return 1;
  for (int i = 0; i < n; ++i) {
    pts[i * dim] = x[i];
    pts[i * dim + 1] = y[i];
    if (dim == 3) pts[i * dim + 2] = z[i];
  }
  g->lines[g->nlines] = {pts, r, s};
  // Taken before nlines is raised, so it is the index of the line just stored.
  if (keep == 0) g->current = g->nlines;
  ++g->nlines;
  for (int i = 0; i < n; ++i) {
    // The second copy, in the cells, serves the spacing test and outlives the line, whose own
    // points qqstmf releases once it has been used for seeding.
    const double* p = pts + static_cast<size_t>(i) * dim;
    const int ix = cell_of(p[0], g->lo[0], g->d, g->nx), iy = cell_of(p[1], g->lo[1], g->d, g->ny);
    const int iz = dim == 3 ? cell_of(p[2], g->lo[2], g->d, g->nz) : 0;
    if (ix < 0 || iy < 0 || iz < 0) continue;
    StreamCell& c = g->cells[(static_cast<size_t>(ix) * g->ny + iy) * g->nz + iz];
    // A failed addition does not undo the line: it stays in the queue, the flag is set, and qqstmx
    // reports it at the end.
    if (!cell_add(c, p, dim)) g->lost = 1;
  }
  return 0;
}

// Returns 1 when the point must be rejected, either for lying outside the box or for lying nearer
// than factor * d to a stored point.
int qqstmn(const StreamGrid* g, double x, double y, double z, double factor) {
  const int dim = g->dim;
  const double p[3] = {x, y, dim == 3 ? z : 0.0};
  for (int k = 0; k < dim; ++k)
    if (!(p[k] >= g->lo[k] && p[k] <= g->hi[k])) return 1;
  const int ix = cell_of(x, g->lo[0], g->d, g->nx), iy = cell_of(y, g->lo[1], g->d, g->ny);
  const int iz = dim == 3 ? cell_of(z, g->lo[2], g->d, g->nz) : 0;
  if (ix < 0 || iy < 0 || iz < 0) return 1;
  const double limit = factor * g->d;
  const int zlo = dim == 3 ? iz - 1 : 0, zhi = dim == 3 ? iz + 1 : 0;
  // Cells have the edge d, so for factors up to 1 the direct neighbours hold every stored point
  // that can be too near. With lo = 0, d = 2 and x = 5 the cell is 2, and cells 1 to 3 cover 2 to
  // 8.
  for (int i = ix - 1; i <= ix + 1; ++i) {
    if (i < 0 || i >= g->nx) continue;
    for (int j = iy - 1; j <= iy + 1; ++j) {
      if (j < 0 || j >= g->ny) continue;
      for (int k = zlo; k <= zhi; ++k) {
        if (k < 0 || k >= g->nz) continue;
        const StreamCell& c = g->cells[(static_cast<size_t>(i) * g->ny + j) * g->nz + k];
        for (int m = 0; m < c.count; ++m) {
          const double* q = c.pts + static_cast<size_t>(m) * dim;
          double sum = 0.0;
          for (int a = 0; a < dim; ++a) sum += (q[a] - p[a]) * (q[a] - p[a]);
          // The comparison is strict: a point exactly at the limit is accepted, and a factor of 0
          // rejects nothing inside the box.
          if (std::sqrt(sum) < limit) return 1;
        }
      }
    }
  }
  return 0;
}

int qqstmf(StreamGrid* g, double* x, double* y, double* z, int* r, int* s) {
  if (g->nlines == 0) return 1;
  StreamStored& cur = g->lines[g->current];
  // The current line has served its purpose as a source of seeds. Its pointer is cleared so that
  // qqstmx does not release the points a second time.
  qqfree(cur.pts);
  cur.pts = nullptr;
  // At the end of the queue the caller's arrays and counts stay unchanged.
  if (g->current >= g->nlines - 1) return 1;
  ++g->current;
  const StreamStored& next = g->lines[g->current];
  const int dim = g->dim, n = next.r + next.s;
  // Spreads the packed points back into separate arrays. These must have room for r + s entries,
  // which buffers of 2 * nstmpt give for lines from the integrators.
  for (int i = 0; i < n; ++i) {
    x[i] = next.pts[i * dim];
    y[i] = next.pts[i * dim + 1];
    if (dim == 3 && z) z[i] = next.pts[i * dim + 2];
  }
  *r = next.r;
  *s = next.s;
  return 0;
}

}  // namespace talvek
