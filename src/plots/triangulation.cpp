// Delaunay triangulation of scattered points (`triang`) and the check of
// triangle lists given by scripts.
//
// The triangulation inserts the points one by one into a mesh that covers
// the whole plane: the finite triangles cover the convex hull of the
// points inserted so far, and each edge of the hull carries a "ghost"
// triangle whose third corner is a vertex at infinity. A new point is
// located by walking from the last triangle made, the triangles whose
// circumcircle holds it (for a ghost triangle: the open half-plane beyond
// its edge, with the open edge itself) form a cavity, and the cavity is
// replaced by the fan of triangles from its border to the point. Every
// decision rests on the exact orientation and in-circle tests of
// core/predicates.h, on the points scaled by a power of two (which changes
// no sign): the result is the Delaunay triangulation of the distinct
// points at any scale and offset, and it covers their convex hull exactly.
//
// The points go in in rounds of a random sample of growing size, each
// round along a Hilbert curve (so each walk is short and the expected work
// stays linear in the size of the result). The random choice is a fixed
// hash of the point number: the same input always gives the same triangles.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/core.h"
#include "core/memory.h"
#include "core/predicates.h"
#include "plots/triangles.h"
#include "talvek.h"

namespace talvek {

namespace {

// Beyond this many points the half-edge numbers (six per point) would not
// fit into an int.
constexpr int kMaxPoints = 300000000;

// The next half-edge of the same triangle: half-edge 3t + i runs from
// corner i of triangle t to corner i + 1 (mod 3).
inline int nexth(int h) { return h % 3 == 2 ? h - 2 : h + 1; }

// A 64-bit mix of a number (the finaliser of splitmix64).
inline uint64_t mix64(uint64_t z) {
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Position of the cell (x, y) of a 65536 x 65536 grid along the Hilbert
// curve through it, without branches.
inline uint32_t hilbert16(uint32_t x, uint32_t y) {
  uint32_t d = 0;
  for (int b = 15; b >= 0; --b) {
    const uint32_t rx = (x >> b) & 1u, ry = (y >> b) & 1u;
    d |= ((3u * rx) ^ ry) << (2 * b);
    // Turn the quadrant so that the curve inside it starts at its corner:
    // in the lower quadrants swap x and y, in the lower right one mirror
    // both first.
    const uint32_t mirror = 0u - (rx & (ry ^ 1u));
    x ^= mirror;
    y ^= mirror;
    const uint32_t swap = (x ^ y) & (0u - (ry ^ 1u));
    x ^= swap;
    y ^= swap;
  }
  return d;
}

// The work of one triangulation.
struct Mesh {
  int n = 0;              // points; the vertex at infinity has the number n
  double* xy = nullptr;   // scaled points in the order of insertion (x, y)
  int* orig = nullptr;    // caller's 0-based number of each inserted point
  int* rep = nullptr;     // smallest number among the copies of a point
  int* tv = nullptr;      // corners, three per triangle slot
  int* th = nullptr;      // twin of each half-edge
  int* mark = nullptr;    // insertion stamp: in the cavity (+), tested (-)
  int* cav = nullptr;     // triangles of the cavity (room for ncap)
  int* border = nullptr;  // border edges of the cavity (room for bcap):
                          // first and second corner, the half-edge outside
  int* vstart = nullptr;  // new triangle starting at a vertex
  int ncap = 64, bcap = 64;
  int slots = 0;          // triangle slots in use
  int cap = 0;
  int last = 0;           // a finite triangle to start the next walk from

  void release() {
    for (void* p : {static_cast<void*>(xy), static_cast<void*>(orig), static_cast<void*>(rep),
                    static_cast<void*>(tv), static_cast<void*>(th), static_cast<void*>(mark),
                    static_cast<void*>(cav), static_cast<void*>(border), static_cast<void*>(vstart)})
      qqfree(p);
  }

  double px(int v) const { return xy[2 * static_cast<size_t>(v)]; }
  double py(int v) const { return xy[2 * static_cast<size_t>(v) + 1]; }
  bool ghost(int t) const { return tv[3 * t] == n || tv[3 * t + 1] == n || tv[3 * t + 2] == n; }

  double orient(int a, int b, int p) const { return qqornt(px(a), py(a), px(b), py(b), px(p), py(p)); }

  // Whether point p lies in the circumcircle of triangle t: for a ghost
  // triangle beyond its edge or inside the edge.
  bool conflict(int t, int p) const {
    const int a = tv[3 * t], b = tv[3 * t + 1], c = tv[3 * t + 2];
    if (c == n) return beyond(a, b, p);
    if (a == n) return beyond(b, c, p);
    if (b == n) return beyond(c, a, p);
    return qqicir(px(a), py(a), px(b), py(b), px(c), py(c), px(p), py(p)) > 0.0;
  }

  // The hull edge a -> b has the outside on its left: p is beyond it, or on
  // the open segment between a and b.
  bool beyond(int a, int b, int p) const {
    const double o = orient(a, b, p);
    if (o != 0.0) return o > 0.0;
    const double ax = px(a), bx = px(b), x = px(p);
    if (ax != bx) return std::min(ax, bx) < x && x < std::max(ax, bx);
    const double ay = py(a), by = py(b), y = py(p);
    return std::min(ay, by) < y && y < std::max(ay, by);
  }

  int locate(int p) const;
  int insert(int p);
};

// A triangle in conflict with point p: the finite triangle whose closure
// holds p, or a ghost triangle whose edge p lies strictly beyond. The walk
// crosses an edge only when p lies strictly beyond it; on a Delaunay
// triangulation it cannot run in circles, but a search of all triangles
// stands behind it all the same.
int Mesh::locate(int p) const {
  int t = last;
  int from = -1;  // the half-edge the walk came in by
  const long long limit = 4LL * slots + 64;
  for (long long steps = 0; steps < limit; ++steps) {
    int h0 = 3 * t, h1 = 3 * t + 1, h2 = 3 * t + 2;
    if (from >= 0) {
      // The edge the walk came in by need not be tested again; the other
      // two in turns of either order.
      h0 = nexth(from);
      h1 = nexth(h0);
      if (steps & 1) std::swap(h0, h1);
      h2 = -1;
    }
    int cross = -1;
    for (int h : {h0, h1, h2}) {
      if (h < 0) break;
      if (orient(tv[h], tv[nexth(h)], p) < 0.0) {
        cross = h;
        break;
      }
    }
    if (cross < 0) return t;
    from = th[cross];
    t = from / 3;
    if (ghost(t)) return t;
  }
  for (int s = 0; s < slots; ++s)
    if (!ghost(s) && orient(tv[3 * s], tv[3 * s + 1], p) >= 0.0 && orient(tv[3 * s + 1], tv[3 * s + 2], p) >= 0.0 &&
        orient(tv[3 * s + 2], tv[3 * s], p) >= 0.0)
      return s;
  for (int s = 0; s < slots; ++s)
    if (ghost(s) && conflict(s, p)) return s;
  return -1;
}

// Inserts point p (its number in the order of insertion): kTriOk, or
// kTriMemory when the cavity buffers cannot grow, or kTriTooMany when the
// triangle slots run out (which a triangulation never needs).
int Mesh::insert(int p) {
  const int t0 = locate(p);
  if (t0 < 0) return kTriTooMany;
  if (!ghost(t0)) {
    // A copy of a corner: the first copy stands for all.
    for (int i = 0; i < 3; ++i) {
      const int v = tv[3 * t0 + i];
      if (px(v) == px(p) && py(v) == py(p)) {
        rep[v] = std::min(rep[v], orig[p]);
        return kTriOk;
      }
    }
  }
  const int stamp = p + 1;
  int ncav = 0, nb = 0;
  cav[ncav++] = t0;
  mark[t0] = stamp;
  for (int i = 0; i < ncav; ++i) {
    const int t = cav[i];
    for (int h = 3 * t; h < 3 * t + 3; ++h) {
      const int tw = th[h];
      const int u = tw / 3;
      if (mark[u] == stamp) continue;
      if (mark[u] != -stamp) {
        if (conflict(u, p)) {
          mark[u] = stamp;
          if (ncav == ncap) {
            if (!qqgrow(&cav, ncav, 2LL * ncap)) return kTriMemory;
            ncap *= 2;
          }
          cav[ncav++] = u;
          continue;
        }
        mark[u] = -stamp;
      }
      if (nb == bcap) {
        if (!qqgrow(&border, 3LL * nb, 6LL * bcap)) return kTriMemory;
        bcap *= 2;
      }
      border[3 * nb] = tv[h];
      border[3 * nb + 1] = tv[nexth(h)];
      border[3 * nb + 2] = tw;
      ++nb;
    }
  }
  // A cavity of k triangles has k + 2 border edges: the fan has two
  // triangles more.
  if (slots + (nb - ncav) > cap || nb < ncav) return kTriTooMany;
  const int base = slots;
  slots += nb - ncav;
  for (int i = 0; i < nb; ++i) {
    const int t = i < ncav ? cav[i] : base + (i - ncav);
    const int u = border[3 * i], w = border[3 * i + 1], out = border[3 * i + 2];
    tv[3 * t] = u;
    tv[3 * t + 1] = w;
    tv[3 * t + 2] = p;
    th[3 * t] = out;
    th[out] = 3 * t;
    mark[t] = 0;
    vstart[u] = t;
    if (u != n && w != n) last = t;
  }
  for (int i = 0; i < nb; ++i) {
    const int t = i < ncav ? cav[i] : base + (i - ncav);
    const int m = vstart[tv[3 * t + 1]];
    th[3 * t + 1] = 3 * m + 2;
    th[3 * m + 2] = 3 * t + 1;
  }
  return kTriOk;
}

// Cell numbers 0..65535 of the coordinates of a box along one axis (from
// the halves, so that no extent overflows and no ratio exceeds 1).
struct Cells {
  double lo = 0.0, half = 0.0;
  Cells(double vmin, double vmax) : lo(vmin / 2), half(vmax / 2 - vmin / 2) {}
  uint32_t operator()(double v) const {
    if (!(half > 0.0)) return 0;
    return static_cast<uint32_t>(std::min(65535.0, (v / 2 - lo) / half * 65535.0));
  }
};

// A cell of the Hilbert curve holding more points than this is ordered
// along a curve of its own.
constexpr int kCrowdedCell = 32;

// Orders the points order[0..len), which share one cell of a Hilbert
// curve, along the Hilbert curve through their own bounding box, and so on
// into cells that are still crowded: a cluster far smaller than the whole
// set is still visited in a short path. work holds len values.
void refine_cell(const double* x, const double* y, int* order, int len, uint64_t* work) {
  double xmin = x[order[0]], xmax = xmin, ymin = y[order[0]], ymax = ymin;
  for (int k = 1; k < len; ++k) {
    xmin = std::min(xmin, x[order[k]]);
    xmax = std::max(xmax, x[order[k]]);
    ymin = std::min(ymin, y[order[k]]);
    ymax = std::max(ymax, y[order[k]]);
  }
  if (xmin == xmax && ymin == ymax) return;  // copies of one point
  const Cells cx(xmin, xmax), cy(ymin, ymax);
  for (int k = 0; k < len; ++k)
    work[k] = static_cast<uint64_t>(hilbert16(cx(x[order[k]]), cy(y[order[k]]))) << 32 |
              static_cast<uint32_t>(order[k]);
  std::sort(work, work + len);
  for (int k = 0; k < len; ++k) order[k] = static_cast<int>(work[k] & 0xffffffffu);
  for (int i = 0; i < len;) {
    int j = i + 1;
    while (j < len && work[j] >> 32 == work[i] >> 32) ++j;
    if (j - i > kCrowdedCell) refine_cell(x, y, order + i, j - i, work + i);
    i = j;
  }
}

// The order of insertion: rounds of growing size (a point goes into round
// r with probability 2^-(r+1), the rounds of large r first), each along the
// Hilbert curve through the bounding box, every other one backwards so
// that a round starts where the one before ended. order[] receives the
// point numbers; false without memory.
bool insertion_order(const double* x, const double* y, int n, int* order) {
  double xmin = x[0], xmax = x[0], ymin = y[0], ymax = y[0];
  for (int i = 1; i < n; ++i) {
    xmin = std::min(xmin, x[i]);
    xmax = std::max(xmax, x[i]);
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }
  const Cells cx(xmin, xmax), cy(ymin, ymax);
  int rounds = 0;  // the first round holds about 64 points
  while (rounds < 24 && (static_cast<long long>(n) >> (rounds + 7)) > 0) ++rounds;
  uint64_t* key = static_cast<uint64_t*>(qqmall(static_cast<size_t>(n) * sizeof(uint64_t)));
  uint64_t* key2 = static_cast<uint64_t*>(qqmall(static_cast<size_t>(n) * sizeof(uint64_t)));
  int* idx2 = static_cast<int*>(qqmall(static_cast<size_t>(n) * sizeof(int)));
  constexpr int kDigit = 11;
  constexpr uint64_t kDigits = uint64_t{1} << kDigit;
  uint32_t* count = static_cast<uint32_t*>(qqmall(kDigits * sizeof(uint32_t)));
  auto release = [&]() {
    for (void* p : {static_cast<void*>(key), static_cast<void*>(key2), static_cast<void*>(idx2),
                    static_cast<void*>(count)})
      qqfree(p);
  };
  if (!key || !key2 || !idx2 || !count) {
    release();
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const int r = std::min(std::countr_zero(mix64(static_cast<uint64_t>(i))), rounds);
    const uint64_t rank = static_cast<uint64_t>(rounds - r);
    uint32_t h = hilbert16(cx(x[i]), cy(y[i]));
    if (rank & 1) h = ~h;
    key[i] = rank << 32 | h;
    order[i] = i;
  }
  // Stable radix sort by digits of 11 bits, the lowest first: points of
  // equal key keep ascending numbers. Keys have 37 bits at most.
  for (int shift = 0; shift < 37; shift += kDigit) {
    std::fill(count, count + kDigits, 0u);
    for (int i = 0; i < n; ++i) ++count[(key[i] >> shift) & (kDigits - 1)];
    if (count[(key[0] >> shift) & (kDigits - 1)] == static_cast<uint32_t>(n)) continue;  // one digit for all
    uint32_t sum = 0;
    for (uint64_t d = 0; d < kDigits; ++d) {
      const uint32_t c = count[d];
      count[d] = sum;
      sum += c;
    }
    for (int i = 0; i < n; ++i) {
      const uint32_t at = count[(key[i] >> shift) & (kDigits - 1)]++;
      key2[at] = key[i];
      idx2[at] = order[i];
    }
    std::swap(key, key2);
    std::copy(idx2, idx2 + n, order);
  }
  // Crowded cells (of one round) get a curve of their own.
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && key[j] == key[i]) ++j;
    if (j - i > kCrowdedCell) refine_cell(x, y, order + i, j - i, key2 + i);
    i = j;
  }
  release();
  return true;
}

}  // namespace

int qqtria(const double* x, const double* y, int n, int* i1, int* i2, int* i3, int nmax, int* count) {
  *count = 0;
  if (n < 1 || static_cast<long long>(nmax) < 2LL * n + 1) return kTriCapacity;
  if (n > kMaxPoints) return kTriMemory;
  Mesh m;
  m.n = n;
  // n + 1 vertices with the one at infinity make 2 (n + 1) - 4 triangles.
  m.cap = std::max(2 * n, 4);
  const auto sn = static_cast<size_t>(n), sc = static_cast<size_t>(m.cap);
  m.xy = static_cast<double*>(qqmall(2 * sn * sizeof(double)));
  m.orig = static_cast<int*>(qqmall(sn * sizeof(int)));
  m.rep = static_cast<int*>(qqmall(sn * sizeof(int)));
  m.tv = static_cast<int*>(qqmall(3 * sc * sizeof(int)));
  m.th = static_cast<int*>(qqmall(3 * sc * sizeof(int)));
  m.mark = static_cast<int*>(qqcall(sc, sizeof(int)));
  m.cav = static_cast<int*>(qqmall(static_cast<size_t>(m.ncap) * sizeof(int)));
  m.border = static_cast<int*>(qqmall(3 * static_cast<size_t>(m.bcap) * sizeof(int)));
  m.vstart = static_cast<int*>(qqmall((sn + 1) * sizeof(int)));
  if (!m.xy || !m.orig || !m.rep || !m.tv || !m.th || !m.mark || !m.cav || !m.border || !m.vstart ||
      !insertion_order(x, y, n, m.orig)) {
    m.release();
    return kTriMemory;
  }
  // Scale by a power of two that brings the largest coordinate between 0.5
  // and 1 (exact for every coordinate that stays a normal number): the
  // exact tests then neither overflow nor underflow. Two factors, so that
  // neither is subnormal.
  double big = 0.0;
  for (int i = 0; i < n; ++i) big = std::max({big, std::fabs(x[i]), std::fabs(y[i])});
  const int e = big > 0.0 ? std::ilogb(big) + 1 : 0;
  const double s1 = std::ldexp(1.0, -e / 2), s2 = std::ldexp(1.0, -e - (-e / 2));
  for (int k = 0; k < n; ++k) {
    const int i = m.orig[k];
    m.xy[2 * static_cast<size_t>(k)] = x[i] * s1 * s2;
    m.xy[2 * static_cast<size_t>(k) + 1] = y[i] * s1 * s2;
    m.rep[k] = i;
  }

  // The first triangle: the first point, the first one that differs from
  // it and the first one off the line through both, moved to the front.
  auto swap_points = [&](int a, int b) {
    std::swap(m.xy[2 * static_cast<size_t>(a)], m.xy[2 * static_cast<size_t>(b)]);
    std::swap(m.xy[2 * static_cast<size_t>(a) + 1], m.xy[2 * static_cast<size_t>(b) + 1]);
    std::swap(m.orig[a], m.orig[b]);
    std::swap(m.rep[a], m.rep[b]);
  };
  int second = 1;
  while (second < n && m.px(second) == m.px(0) && m.py(second) == m.py(0)) ++second;
  if (second == n) {
    // One point (or copies of one): nothing to enclose.
    m.release();
    return kTriCollinear;
  }
  swap_points(1, second);
  int third = 2;
  while (third < n && m.orient(0, 1, third) == 0.0) ++third;
  if (third == n) {
    // Two distinct points, or all on one straight line: no triangle.
    m.release();
    return kTriCollinear;
  }
  swap_points(2, third);
  // Triangle 0 counter-clockwise; ghost triangle 1 + i beyond its edge i.
  const int g = n;
  int c0 = 0, c1 = 1, c2 = 2;
  if (m.orient(0, 1, 2) < 0.0) std::swap(c1, c2);
  const int corner[3] = {c0, c1, c2};
  for (int i = 0; i < 3; ++i) {
    const int u = corner[i], w = corner[(i + 1) % 3];
    m.tv[i] = u;
    m.th[i] = 3 * (1 + i);
    const int t = 1 + i;
    m.tv[3 * t] = w;
    m.tv[3 * t + 1] = u;
    m.tv[3 * t + 2] = g;
    m.th[3 * t] = i;
    // u -> g meets g -> u of the ghost beyond the edge that ends at u.
    const int before = 1 + (i + 2) % 3;
    m.th[3 * t + 1] = 3 * before + 2;
    m.th[3 * before + 2] = 3 * t + 1;
  }
  m.slots = 4;
  m.last = 0;
  for (int k = 3; k < n; ++k)
    if (const int status = m.insert(k); status != kTriOk) {
      m.release();
      return status;
    }

  int ntri = 0;
  for (int t = 0; t < m.slots; ++t) {
    if (m.ghost(t)) continue;
    if (ntri >= nmax) {
      m.release();
      return kTriTooMany;
    }
    i1[ntri] = m.rep[m.tv[3 * t]] + 1;
    i2[ntri] = m.rep[m.tv[3 * t + 1]] + 1;
    i3[ntri] = m.rep[m.tv[3 * t + 2]] + 1;
    ++ntri;
  }
  *count = ntri;
  m.release();
  return kTriOk;
}

int qqtrck(PlotContext* ctx, const int* i1, const int* i2, const int* i3, int ntri, int n) {
  int bad = 0;
  for (int k = 0; k < ntri; ++k) {
    if (qqtrin(i1[k], i2[k], i3[k], n)) continue;
    if (bad++ == 0) {
      const int a = i1[k], b = i2[k];
      qqwint(ctx, 2, (a < 1 || a > n) ? a : ((b < 1 || b > n) ? b : i3[k]));
    }
  }
  return bad;
}

}  // namespace talvek

using namespace talvek;

extern "C" int triang(const double* x, const double* y, int n, int* i1, int* i2, int* i3, int nmax) {
  PlotContext* ctx = qqlevl(0, 3, "triang");
  if (!ctx) return 0;
  if (n < 1 || !x || !y || !i1 || !i2 || !i3) {
    qqwint(ctx, 2, n);
    return 0;
  }
  // Points without a place in the plane cannot be ordered or enclosed.
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
      qqwint(ctx, 2, i + 1);
      return 0;
    }
  int count = 0;
  switch (qqtria(x, y, n, i1, i2, i3, nmax, &count)) {
    case kTriCapacity:
      qqwint(ctx, 2, nmax);
      break;
    case kTriMemory:
      qqwarn(ctx, 53);
      break;
    case kTriCollinear:
      qqcmsg(ctx, "Points are collinear");
      qqwarn(ctx, 102);
      break;
    case kTriTooMany:
      qqcmsg(ctx, "Overflow - Too many triangles");
      qqwarn(ctx, 121);
      break;
    default:
      break;
  }
  return count;
}
