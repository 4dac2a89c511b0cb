// Delaunay triangulation of scattered points (`triang`): incremental
// insertion in ascending x inside an enclosing triangle, with a "complete"
// flag per triangle whose circumcircle lies left of the points still to
// come; and the check of triangle lists given by scripts.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "plots/triangles.h"
#include "talvek.h"

namespace talvek {

namespace {

// Absolute tolerance of duplicates, degenerate triangles and circle tests.
constexpr double kTriEps = 1e-8;
// Half the side of the enclosing triangle over its height, held in single
// precision.
constexpr double kHalfSide = f32(0.866);

// The slots of the triangles not yet complete, as a bit set of two levels
// (a bit per slot and a bit per non-empty word), so that the scan of a new
// point visits them in slot order without walking the complete ones.
struct OpenSlots {
  uint64_t* bits = nullptr;
  uint64_t* words = nullptr;
  size_t nbits = 0, nwords = 0;

  bool make(size_t slots) {
    nbits = slots / 64 + 1;
    nwords = nbits / 64 + 1;
    bits = static_cast<uint64_t*>(qqcall(nbits, sizeof(uint64_t)));
    words = static_cast<uint64_t*>(qqcall(nwords, sizeof(uint64_t)));
    return bits && words;
  }
  void release() {
    qqfree(bits);
    qqfree(words);
  }
  void set(size_t j) {
    bits[j >> 6] |= uint64_t{1} << (j & 63);
    words[j >> 12] |= uint64_t{1} << ((j >> 6) & 63);
  }
  void clear(size_t j) {
    uint64_t& w = bits[j >> 6];
    w &= ~(uint64_t{1} << (j & 63));
    if (w == 0) words[j >> 12] &= ~(uint64_t{1} << ((j >> 6) & 63));
  }
  // The first open slot at or after j, or -1.
  long long next(size_t j) const {
    size_t w = j >> 6;
    if (w >= nbits) return -1;
    uint64_t v = bits[w] & (~uint64_t{0} << (j & 63));
    if (v) return static_cast<long long>((w << 6) + std::countr_zero(v));
    // Further words through the summary level.
    size_t s = (w + 1) >> 6;
    if (s >= nwords) return -1;
    uint64_t u = (w + 1) & 63 ? words[s] & (~uint64_t{0} << ((w + 1) & 63)) : words[s];
    while (true) {
      if (u) {
        const size_t word = (s << 6) + std::countr_zero(u);
        return static_cast<long long>((word << 6) + std::countr_zero(bits[word]));
      }
      if (++s >= nwords) return -1;
      u = words[s];
    }
  }
};

// The work of one triangulation: coordinates with the three corners of the
// enclosing triangle after the n points, the triangle list (0-based corner
// numbers, three per slot) and the open slots.
struct Work {
  double* px = nullptr;
  double* py = nullptr;
  int* tri = nullptr;
  int* edge = nullptr;  // pairs (first, second)
  int* order = nullptr;
  OpenSlots open;
  void release() {
    qqfree(px);
    qqfree(tri);
    qqfree(edge);
    qqfree(order);
    open.release();
  }
};

}  // namespace

int qqtria(const double* x, const double* y, int n, int* i1, int* i2, int* i3, int nmax, int* count) {
  *count = 0;
  if (n < 1 || static_cast<long long>(nmax) < 2LL * n + 1) return kTriCapacity;
  // A triangulation of n + 3 points has at most 2 (n + 3) - 5 triangles;
  // the list never needs more slots, whatever room the caller gives.
  const int cap = static_cast<int>(std::min<long long>(nmax, 2LL * n + 4));
  const int emax = std::max(n, 100);
  Work w;
  w.px = static_cast<double*>(qqcall(2 * (static_cast<size_t>(n) + 3), sizeof(double)));
  w.tri = static_cast<int*>(qqcall(3 * (static_cast<size_t>(cap) + 1), sizeof(int)));
  w.edge = static_cast<int*>(qqcall(2 * static_cast<size_t>(emax), sizeof(int)));
  w.order = static_cast<int*>(qqcall(static_cast<size_t>(n), sizeof(int)));
  if (!w.px || !w.tri || !w.edge || !w.order || !w.open.make(static_cast<size_t>(cap) + 1)) {
    w.release();
    return kTriMemory;
  }
  double* px = w.px;
  double* py = w.px + n + 3;
  std::copy(x, x + n, px);
  std::copy(y, y + n, py);
  int* order = w.order;
  for (int i = 0; i < n; ++i) order[i] = i;
  // Ascending x; among equal x the larger point number first.
  std::sort(order, order + n, [&](int a, int b) { return px[a] < px[b] || (px[a] == px[b] && a > b); });

  double xmin = px[0], xmax = px[0], ymin = py[0], ymax = py[0];
  for (int i = 1; i < n; ++i) {
    xmin = std::min(xmin, px[i]);
    xmax = std::max(xmax, px[i]);
    ymin = std::min(ymin, py[i]);
    ymax = std::max(ymax, py[i]);
  }
  const double d = 3.0 * std::max(xmax - xmin, ymax - ymin);
  const double xm = (xmin + xmax) / 2, ym = (ymin + ymax) / 2;
  px[n] = xm - kHalfSide * d;
  py[n] = ym - d / 2;
  px[n + 1] = xm + kHalfSide * d;
  py[n + 1] = ym - d / 2;
  px[n + 2] = xm;
  py[n + 2] = ym + d;

  int* tri = w.tri;
  int* edge = w.edge;
  OpenSlots& open = w.open;
  int ntri = 1;
  tri[0] = n;
  tri[1] = n + 1;
  tri[2] = n + 2;
  open.set(0);
  // Removes slot j: the last triangle moves into it with its flag.
  auto remove = [&](int j) {
    const int last = --ntri;
    const bool last_open = (open.bits[last >> 6] >> (last & 63)) & 1u;
    open.clear(static_cast<size_t>(last));
    if (j != last) {
      std::copy(tri + 3 * last, tri + 3 * last + 3, tri + 3 * j);
      if (last_open)
        open.set(static_cast<size_t>(j));
      else
        open.clear(static_cast<size_t>(j));
    }
  };

  for (int k = 0; k < n; ++k) {
    const int p = order[k];
    const double xp = px[p], yp = py[p];
    bool duplicate = false;
    for (int b = k - 1; b >= 0 && std::fabs(px[order[b]] - xp) < kTriEps; --b)
      if (std::fabs(py[order[b]] - yp) < kTriEps) {
        duplicate = true;
        break;
      }
    if (duplicate) continue;

    int e = 0;
    for (long long s = open.next(0); s >= 0 && s < ntri; s = open.next(static_cast<size_t>(s))) {
      const int j = static_cast<int>(s);
      const int a = tri[3 * j], b = tri[3 * j + 1], c = tri[3 * j + 2];
      const double bx = px[b] - px[a], by = py[b] - py[a];
      const double cx = px[c] - px[a], cy = py[c] - py[a];
      const double det = bx * cy - by * cx;
      if (std::fabs(det) < kTriEps) {
        w.release();
        return kTriCollinear;
      }
      const double f = 0.5 / det, bb = bx * bx + by * by, ccc = cx * cx + cy * cy;
      const double ux = f * (bb * cy - ccc * by), uy = f * (bx * ccc - cx * bb);
      const double r2 = ux * ux + uy * uy;
      const double xc = px[a] + ux, yc = py[a] + uy;
      const double dx = xc - xp, dy = yc - yp;
      // A circle wholly left of the point holds none of the points to come.
      if (xc < xp && dx * dx >= r2 - kTriEps) {
        open.clear(static_cast<size_t>(j));
        ++s;
        continue;
      }
      if (r2 > dx * dx + dy * dy + kTriEps) {
        if (e + 3 >= emax) {
          w.release();
          return kTriEdges;
        }
        edge[2 * e] = a;
        edge[2 * e + 1] = b;
        edge[2 * e + 2] = b;
        edge[2 * e + 3] = c;
        edge[2 * e + 4] = c;
        edge[2 * e + 5] = a;
        e += 3;
        remove(j);
        continue;  // slot j holds another triangle now
      }
      ++s;
    }
    // An edge shared by two removed triangles occurs in both in opposite
    // directions: both go.
    for (int i = 0; i < e; ++i) {
      if (edge[2 * i] < 0) continue;
      for (int m = i + 1; m < e; ++m)
        if (edge[2 * m] == edge[2 * i + 1] && edge[2 * m + 1] == edge[2 * i]) {
          edge[2 * i] = edge[2 * i + 1] = -1;
          edge[2 * m] = edge[2 * m + 1] = -1;
          break;
        }
    }
    for (int i = 0; i < e; ++i) {
      if (edge[2 * i] < 0) continue;
      if (ntri >= cap) {
        w.release();
        return kTriTooMany;
      }
      tri[3 * ntri] = edge[2 * i];
      tri[3 * ntri + 1] = edge[2 * i + 1];
      tri[3 * ntri + 2] = p;
      open.set(static_cast<size_t>(ntri));
      ++ntri;
    }
  }
  // The triangles at the corners of the enclosing triangle go.
  for (int j = 0; j < ntri;) {
    if (tri[3 * j] >= n || tri[3 * j + 1] >= n || tri[3 * j + 2] >= n) {
      --ntri;
      std::copy(tri + 3 * ntri, tri + 3 * ntri + 3, tri + 3 * j);
    } else {
      ++j;
    }
  }
  for (int j = 0; j < ntri; ++j) {
    i1[j] = tri[3 * j] + 1;
    i2[j] = tri[3 * j + 1] + 1;
    i3[j] = tri[3 * j + 2] + 1;
  }
  *count = ntri;
  w.release();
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
    case kTriEdges:
      qqcmsg(ctx, "Overflow - Too many edges");
      qqwarn(ctx, 121);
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
