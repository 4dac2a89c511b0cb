// Contour lines of data at scattered points joined into triangles
// (`contri`, `tripts`) and the points of grid contour lines (`conpts`).
//
// A triangle gives at most one straight piece of the level line. Pieces are
// linked into lines through the keys of their ends: the triangle edge an end
// lies on (its two corner numbers), or the corner itself when the end is a
// corner, so that neighbouring triangles meet in the same key.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "axes/axes.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/pen.h"
#include "plots/contour.h"
#include "plots/triangles.h"
#include "talvek.h"

namespace talvek {

namespace {

// The key of an end: two point numbers (0-based) in ascending order; a
// corner has the same number twice.
inline uint64_t make_key(int a, int b) {
  const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}
inline bool corner_key(uint64_t k) { return (k >> 32) == (k & 0xffffffffu); }

// The level piece of one triangle.
struct Piece {
  double x1, y1, x2, y2;
  uint64_t k1, k2;
  bool edge;  // the piece is a triangle edge lying on the level
};

// Where a point lies against the level: below, above, on it, or nowhere (a
// point without a value or a place gives no piece).
enum : uint8_t { kBelow = 0, kAbove = 1, kOn = 2, kNowhere = 3 };

inline uint8_t side_of(const double* x, const double* y, const double* z, int k, double level) {
  if (!std::isfinite(z[k]) || !std::isfinite(x[k]) || !std::isfinite(y[k])) return kNowhere;
  return z[k] < level ? kBelow : (z[k] > level ? kAbove : kOn);
}

// The sides of all n points for one level, so that each triangle costs three
// byte reads; null without memory (the sides are then found per triangle).
// Only the values are read here: a point without a place (x or y not
// finite) is found by triangle_piece, for the few triangles the level cuts.
// With `above` the same block also holds one bit per point, set when the
// point lies above the level, in 64-bit words after the bytes (*above), and
// *plain tells whether every point lies below or above: the bits then
// decide alone which triangles the level misses, from a table small enough
// to stay in the fastest cache.
uint8_t* classify(const double* z, int n, double level, const uint64_t** above = nullptr,
                  bool* plain = nullptr) {
  const size_t bytes = (static_cast<size_t>(n) + 7) / 8 * 8;
  const size_t words = above ? (static_cast<size_t>(n) + 63) / 64 : 0;
  auto* side = static_cast<uint8_t*>(qqmall(bytes + 8 * words));
  if (!side) return nullptr;
  // side_of without branches: finite values compare as below, above or
  // on; a value that is not finite makes the point nowhere.
  constexpr double kMax = std::numeric_limits<double>::max();
  unsigned special = 0;
  for (int k = 0; k < n; ++k) {
    const double v = z[k];
    const bool finite = std::fabs(v) <= kMax;
    const unsigned up = v > level, on = !(v < level) & !(v > level);
    const unsigned code = (up | (on << 1)) | (finite ? 0u : unsigned{kNowhere});
    side[k] = static_cast<uint8_t>(code);
    special |= code & 2u;  // on the level or nowhere
  }
  if (above) {
    auto* bits = reinterpret_cast<uint64_t*>(side + bytes);
    for (size_t w = 0; w < words; ++w) {
      uint64_t word = 0;
      const size_t end = std::min(static_cast<size_t>(n), 64 * w + 64);
      for (size_t k = 64 * w; k < end; ++k) word |= static_cast<uint64_t>(side[k] & 1u) << (k & 63);
      bits[w] = word;
    }
    *above = bits;
    *plain = special == 0;
  }
  return side;
}

// The piece of triangle (a, b, c) (0-based corners): false when the level
// gives none. side: the sides of the points, or null.
bool triangle_piece(const double* x, const double* y, const double* z, const uint8_t* side, int a, int b, int c,
                    double level, Piece* s) {
  const int v[3] = {a, b, c};
  uint8_t sv[3];
  for (int i = 0; i < 3; ++i) sv[i] = side ? side[v[i]] : side_of(x, y, z, v[i], level);
  // All on one side, all on the level, or a corner nowhere: no piece.
  if ((sv[0] == sv[1] && sv[1] == sv[2]) || sv[0] == kNowhere || sv[1] == kNowhere || sv[2] == kNowhere)
    return false;
  for (int k : v)
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return false;
  int below[3], above[3], on[3];
  int nb = 0, na = 0, no = 0;
  for (int i = 0; i < 3; ++i) {
    if (sv[i] == kBelow)
      below[nb++] = v[i];
    else if (sv[i] == kAbove)
      above[na++] = v[i];
    else
      on[no++] = v[i];
  }
  // The crossing on the edge (p, q), computed from p.
  auto cross = [&](int p, int q, double* cx, double* cy) {
    const double t = (z[p] - level) / (z[p] - z[q]);
    *cx = x[p] - t * (x[p] - x[q]);
    *cy = y[p] - t * (y[p] - y[q]);
  };
  s->edge = false;
  if (no == 2) {
    s->x1 = x[on[0]];
    s->y1 = y[on[0]];
    s->x2 = x[on[1]];
    s->y2 = y[on[1]];
    s->k1 = make_key(on[0], on[0]);
    s->k2 = make_key(on[1], on[1]);
    s->edge = true;
    return true;
  }
  if (no == 0 && na == 2) {
    cross(below[0], above[0], &s->x1, &s->y1);
    cross(below[0], above[1], &s->x2, &s->y2);
    s->k1 = make_key(below[0], above[0]);
    s->k2 = make_key(below[0], above[1]);
    return true;
  }
  if (no == 0 && nb == 2) {
    cross(above[0], below[0], &s->x1, &s->y1);
    cross(above[0], below[1], &s->x2, &s->y2);
    s->k1 = make_key(above[0], below[0]);
    s->k2 = make_key(above[0], below[1]);
    return true;
  }
  if (no == 1 && na == 1 && nb == 1) {
    s->x1 = x[on[0]];
    s->y1 = y[on[0]];
    cross(above[0], below[0], &s->x2, &s->y2);
    s->k1 = make_key(on[0], on[0]);
    s->k2 = make_key(above[0], below[0]);
    return true;
  }
  return false;
}

// The pieces of all triangles, their linking into lines and the lines.
struct Linker {
  Piece* piece = nullptr;
  uint8_t* used = nullptr;
  // Index of the ends (end e = 2 piece + 0 for the first end, + 1 for the
  // second): a hash table of the keys, each slot with the chain of its ends
  // in ascending order (head, tail; next per end). The head skips the ends
  // of pieces found used, so each search starts at the earliest candidate.
  uint64_t* hkey = nullptr;
  int* hhead = nullptr;  // -1: empty slot
  int* htail = nullptr;
  int* enext = nullptr;  // -1: last end of its key
  uint64_t hmask = 0;
  double* lx = nullptr;   // the lines one after the other: at most 2 count points
  double* ly = nullptr;
  int* lnp = nullptr;     // point count of each line
  int nlines = 0;
  int count = 0;

  void release() {
    qqfree(piece);
    qqfree(used);
    qqfree(hkey);
    qqfree(hhead);
    qqfree(htail);
    qqfree(enext);
    qqfree(lx);
    qqfree(lnp);
  }
};

// The slot of key k: its own, or the empty one where it would go.
inline uint64_t slot_of(const Linker* L, uint64_t k) {
  uint64_t h = (k * 0x9E3779B97F4A7C15ull) >> 32 & L->hmask;
  while (L->hhead[h] >= 0 && L->hkey[h] != k) h = (h + 1) & L->hmask;
  return h;
}

void link_all(Linker* L);

// Collects the pieces of the valid triangles in triangle order, in one run
// over the triangles, and links them. *bad (when given) receives the number
// of the first triangle with a corner outside 1..n, or -1. Returns false
// without memory (nothing allocated is kept; *bad is then not known).
bool collect(const double* x, const double* y, const double* z, int n, const int* i1, const int* i2,
             const int* i3, int ntri, double level, Linker* L, int* bad = nullptr) {
  const uint64_t* above = nullptr;
  bool plain = false;
  uint8_t* side = classify(z, n, level, &above, &plain);
  if (!side) return false;
  int count = 0, capacity = 0, first_bad = -1;
  bool edges = false;
  Piece s;
  const unsigned un = static_cast<unsigned>(n);
  auto bit = [above](unsigned k) { return (above[k >> 6] >> (k & 63)) & 1u; };
  for (int k = 0; k < ntri; ++k) {
    // 0-based corners; a corner outside 1..n wraps past n.
    const unsigned a = static_cast<unsigned>(i1[k]) - 1u, b = static_cast<unsigned>(i2[k]) - 1u,
                   c = static_cast<unsigned>(i3[k]) - 1u;
    if ((a >= un) | (b >= un) | (c >= un)) {
      if (first_bad < 0) first_bad = k;
      continue;
    }
    // Most triangles lie on one side of the level.
    if (plain) {
      const uint64_t ba = bit(a);
      if (((ba ^ bit(b)) | (ba ^ bit(c))) == 0) continue;
    } else {
      const unsigned sa = side[a];
      if (((sa ^ side[b]) | (sa ^ side[c])) == 0) continue;
    }
    if (!triangle_piece(x, y, z, side, static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), level, &s))
      continue;
    if (count == capacity) {
      const int grown = capacity < 1024 ? 1024 : (capacity > INT32_MAX / 4 ? INT32_MAX / 2 : 2 * capacity);
      if (grown <= capacity || !qqgrow(&L->piece, count, grown)) {
        qqfree(side);
        L->release();
        *L = Linker{};
        return false;
      }
      capacity = grown;
    }
    edges = edges || s.edge;
    L->piece[count++] = s;
  }
  qqfree(side);
  if (bad) *bad = first_bad;
  const size_t c = static_cast<size_t>(count);
  L->used = static_cast<uint8_t*>(qqcall(c + 1, 1));
  // A table of at least twice as many slots as ends.
  size_t slots = 16;
  while (slots < 4 * c) slots *= 2;
  L->hkey = static_cast<uint64_t*>(qqmall(slots * sizeof(uint64_t)));
  L->hhead = static_cast<int*>(qqmall(slots * sizeof(int)));
  L->htail = static_cast<int*>(qqmall(slots * sizeof(int)));
  L->enext = static_cast<int*>(qqmall((2 * c + 1) * sizeof(int)));
  L->lx = static_cast<double*>(qqmall(4 * (c + 1) * sizeof(double)));
  L->lnp = static_cast<int*>(qqmall((c + 1) * sizeof(int)));
  if (!L->used || !L->hkey || !L->hhead || !L->htail || !L->enext || !L->lx || !L->lnp) {
    L->release();
    *L = Linker{};
    return false;
  }
  L->ly = L->lx + 2 * (c + 1);
  L->count = count;
  L->hmask = slots - 1;
  std::fill(L->hhead, L->hhead + slots, -1);
  for (int e = 0; e < 2 * count; ++e) {
    const uint64_t k = (e & 1) ? L->piece[e >> 1].k2 : L->piece[e >> 1].k1;
    const uint64_t h = slot_of(L, k);
    L->enext[e] = -1;
    if (L->hhead[h] < 0) {
      L->hkey[h] = k;
      L->hhead[h] = e;
    } else {
      L->enext[L->htail[h]] = e;
    }
    L->htail[h] = e;
  }
  // An edge on the level shared by two triangles is one piece of the line:
  // the later copies are marked used.
  if (edges) {
    for (int a = 0; a < count; ++a) {
      const Piece& p = L->piece[a];
      if (L->used[a] || !corner_key(p.k1) || !corner_key(p.k2)) continue;
      for (int e = L->hhead[slot_of(L, p.k1)]; e >= 0; e = L->enext[e]) {
        const int b = e >> 1;
        if (b == a || L->used[b]) continue;
        const Piece& q = L->piece[b];
        if (corner_key(q.k1) && corner_key(q.k2) &&
            ((q.k1 == p.k1 && q.k2 == p.k2) || (q.k1 == p.k2 && q.k2 == p.k1)))
          L->used[b] = 1;
      }
    }
  }
  link_all(L);
  return true;
}

// The earliest piece not yet used with an end of key k, or -1.
int earliest(Linker* L, uint64_t k) {
  const uint64_t h = slot_of(L, k);
  int e = L->hhead[h];
  if (e < 0) return -1;
  // Ends of pieces found used are dropped from the head of the chain; a
  // chain whose ends are all used keeps its last one, so that the slot
  // stays taken.
  while (e >= 0 && L->used[e >> 1]) e = L->enext[e];
  if (e < 0) return -1;
  L->hhead[h] = e;
  return e >> 1;
}

// Builds the next line into lx, ly: its point count, or 0 when every
// piece is used. The line starts from the earliest piece not yet used,
// runs forward from its second end, then backward from its first.
int next_line(Linker* L, int* start, double* lx, double* ly) {
  int s = *start;
  while (s < L->count && L->used[s]) ++s;
  *start = s;
  if (s >= L->count) return 0;
  L->used[s] = 1;
  const Piece& first = L->piece[s];
  int np = 0;
  lx[np] = first.x2;
  ly[np++] = first.y2;
  uint64_t open = first.k2;
  for (int side = 0; side < 2; ++side) {
    while (true) {
      const int t = earliest(L, open);
      if (t < 0) break;
      const Piece& q = L->piece[t];
      L->used[t] = 1;
      if (q.k1 == open) {
        lx[np] = q.x2;
        ly[np++] = q.y2;
        open = q.k2;
      } else {
        lx[np] = q.x1;
        ly[np++] = q.y1;
        open = q.k1;
      }
    }
    if (side == 0) {
      std::reverse(lx, lx + np);
      std::reverse(ly, ly + np);
      lx[np] = first.x1;
      ly[np++] = first.y1;
      open = first.k1;
    }
  }
  return np;
}

// Links every piece into lines: the lines of at least two points one after
// the other in lx, ly, their counts in lnp.
void link_all(Linker* L) {
  int start = 0, offset = 0, np;
  L->nlines = 0;
  while ((np = next_line(L, &start, L->lx + offset, L->ly + offset)) > 0) {
    if (np < 2) continue;
    L->lnp[L->nlines++] = np;
    offset += np;
  }
}

// The shared input checks of contri and tripts: 0, or 1 after warning 2.
// The triangles are checked too (warning 2 once for those with a corner
// outside 1..n) unless the caller finds them on its own run (tripts).
int check_input(PlotContext* ctx, const double* x, const double* y, const double* z, int n, const int* i1,
                const int* i2, const int* i3, int ntri, bool triangles = true) {
  if (n < 1 || ntri < 1 || !x || !y || !z || !i1 || !i2 || !i3) {
    qqwint(ctx, 2, n < 1 ? n : ntri);
    return 1;
  }
  if (triangles) qqtrck(ctx, i1, i2, i3, ntri, n);
  return 0;
}

}  // namespace

void qqcsto(PlotContext* ctx, double x, double y) {
  PlotsArea& p = ctx->plots;
  ContourStore& s = *p.pcnsto;
  if (p.ncnpen == 4) return;
  if (p.ncnpen == 3) {
    if (s.lines < s.maxray) {
      s.counts[s.lines++] = 0;
    } else {
      qqcmsg(ctx, "Overflow - Too many contour lines");
      qqwarn(ctx, 117);
    }
    p.ncnpen = 2;
  }
  ++s.points;
  if (s.points <= s.maxpts) {
    s.x[s.points - 1] = x;
    s.y[s.points - 1] = y;
    if (s.lines > 0) ++s.counts[s.lines - 1];
  } else if (s.points == static_cast<long long>(s.maxpts) + 1) {
    qqcmsg(ctx, "Overflow - Too many contour points");
    qqwarn(ctx, 116);
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void contri(const double* x, const double* y, const double* z, int n, const int* i1, const int* i2,
                       const int* i3, int ntri, double zlev) {
  PlotContext* ctx = qqlevl(2, 3, "contri");
  if (!ctx) return;
  if (check_input(ctx, x, y, z, n, i1, i2, i3, ntri)) return;
  const PlotsArea& p = ctx->plots;
  const double passes = std::floor(p.nthkcv * ctx->core.xunit + 0.5);
  const bool collect_mode = p.nconlt != 0 || passes > 1.0 || ctx->draw.ndashn != 1;
  if (!collect_mode) {
    // Each piece on its own.
    struct Direct {
      PlotContext* ctx;
      const double *x, *y, *z;
      uint8_t* side;  // null without memory: sides found per triangle
      int n;
      const int *i1, *i2, *i3;
      int ntri;
      double level;
    } d{ctx, x, y, z, classify(z, n, zlev), n, i1, i2, i3, ntri, zlev};
    qqcfrm(
        ctx, false, true,
        [](void* data) {
          const Direct& d = *static_cast<Direct*>(data);
          Piece s;
          for (int k = 0; k < d.ntri; ++k) {
            if (!qqtrin(d.i1[k], d.i2[k], d.i3[k], d.n) ||
                !triangle_piece(d.x, d.y, d.z, d.side, d.i1[k] - 1, d.i2[k] - 1, d.i3[k] - 1, d.level, &s))
              continue;
            double xa, ya, xb, yb;
            qqpos2(d.ctx, s.x1, s.y1, &xa, &ya);
            qqpos2(d.ctx, s.x2, s.y2, &xb, &yb);
            if (!std::isfinite(xa) || !std::isfinite(ya) || !std::isfinite(xb) || !std::isfinite(yb)) continue;
            qqmove(d.ctx, xa, ya);
            qqdraw(d.ctx, xb, yb);
          }
        },
        &d);
    qqfree(d.side);
    return;
  }
  Linker L;
  if (!collect(x, y, z, n, i1, i2, i3, ntri, zlev, &L)) {
    qqwarn(ctx, 53);
    return;
  }
  // The lines are built once; every pass of a thick line draws them all,
  // and the dash pattern runs on from pass to pass.
  struct Lines {
    PlotContext* ctx;
    const Linker* L;
    double level;
  } lines{ctx, &L, zlev};
  qqcfrm(
      ctx, true, false,
      [](void* data) {
        const Lines& d = *static_cast<Lines*>(data);
        int offset = 0;
        for (int k = 0; k < d.L->nlines; ++k) {
          qqclin(d.ctx, d.L->lx + offset, d.L->ly + offset, d.L->lnp[k], d.level);
          offset += d.L->lnp[k];
        }
      },
      &lines);
  L.release();
}

extern "C" int tripts(const double* x, const double* y, const double* z, int n, const int* i1, const int* i2,
                      const int* i3, int ntri, double zlev, double* xpts, double* ypts, int maxpts, int* nptray,
                      int maxray) {
  PlotContext* ctx = qqlevl(0, 3, "tripts");
  if (!ctx) return 0;
  if (check_input(ctx, x, y, z, n, i1, i2, i3, ntri, false)) return 0;
  if (maxpts < 1 || maxray < 1 || !xpts || !ypts || !nptray) {
    qqtrck(ctx, i1, i2, i3, ntri, n);
    qqwint(ctx, 2, maxpts < 1 ? maxpts : maxray);
    return 0;
  }
  // The run over the triangles finds the first bad one as well; its
  // warning comes before any other.
  Linker L;
  int bad = -1;
  if (!collect(x, y, z, n, i1, i2, i3, ntri, zlev, &L, &bad)) {
    qqtrck(ctx, i1, i2, i3, ntri, n);
    qqwarn(ctx, 53);
    return 0;
  }
  if (bad >= 0) {
    const int a = i1[bad], b = i2[bad];
    qqwint(ctx, 2, (a < 1 || a > n) ? a : ((b < 1 || b > n) ? b : i3[bad]));
  }
  int lines = 0, stored = 0, offset = 0;
  for (int k = 0; k < L.nlines; ++k) {
    const int np = L.lnp[k];
    for (int i = 0; i < np; ++i) {
      if (stored < maxpts) {
        xpts[stored] = L.lx[offset + i];
        ypts[stored++] = L.ly[offset + i];
      } else {
        qqcmsg(ctx, "Overflow - Too many contour points");
        qqwarn(ctx, 116);
      }
    }
    offset += np;
    if (lines < maxray) {
      nptray[lines++] = np;
    } else {
      qqcmsg(ctx, "Overflow - Too many contour lines");
      qqwarn(ctx, 117);
    }
  }
  L.release();
  return lines;
}

extern "C" int conpts(const double* x, int n, const double* y, int m, const double* z, double zlev, double* xray,
                      double* yray, int maxpts, int* nray, int maxray) {
  PlotContext* ctx = qqlevl(0, 3, "conpts");
  if (!ctx) return 0;
  if (n < 1 || m < 1 || !x || !y || !z) {
    qqwint(ctx, 2, n < m ? n : m);
    return 0;
  }
  if (maxpts < 1 || maxray < 1 || !xray || !yray || !nray) {
    qqwint(ctx, 2, maxpts < 1 ? maxpts : maxray);
    return 0;
  }
  PlotsArea& p = ctx->plots;
  ContourStore store{xray, yray, maxpts, nray, maxray, 0, 0};
  const int saved_polygon = p.ncnpol, saved_labels = p.nconlt;
  p.ncnpol = 0;
  p.nconlt = 0;
  p.ncnpnt = 0;
  p.pcnsto = &store;
  qqcgrd(ctx, x, n, y, m, z, zlev);
  p.pcnsto = nullptr;
  p.ncnpol = saved_polygon;
  p.nconlt = saved_labels;
  return store.lines;
}
