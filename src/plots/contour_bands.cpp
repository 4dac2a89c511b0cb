// Filled contours band by band. The cell method fills every cell that a
// level cuts as up to eight small pieces; here the cut lines between the
// pieces of the lower and the upper band (the same crossings on the cell
// sides and on the spokes to the centre, the same centre rule in saddle
// cells) are chained over the whole grid into lines, and each band becomes
// one region: the lines of its two levels closed by arcs of the grid
// border, filled by the even-odd rule. The region covers exactly the union
// of the band's pieces.
//
// Storage: the bands of two columns of points, the crossings, the lines and
// the border (no storage per grid point); no allocation per point.
#include "plots/contour_bands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/pen.h"

namespace talvek {

#define END kEnd
const CellCase kCases[8] = {
    // centre high, P2 high, P3 high
    {{P0, E01, E0M, E03, END, END}, {E0M, E03, P3, P2, END, P1, E01, E0M, P2, END, END}},
    // centre high, P2 high, P3 low
    {{P0, E01, E0M, END, E3M, E23, P3, END, P0, E0M, E3M, P3, END, END},
     {P1, E01, E0M, END, E3M, E23, P2, END, P2, P1, E0M, E3M, END, END}},
    // centre high, P2 low, P3 high
    {{P0, E01, E0M, E03, END, P2, E23, E2M, E12, END, END},
     {P1, E01, E12, END, E0M, E01, E12, E2M, END, P3, E03, E23, END, E0M, E03, E23, E2M, END, END}},
    // centre high, P2 low, P3 low
    {{P0, E01, E0M, END, E2M, E12, P2, END, P0, E0M, E3M, P3, END, E3M, E2M, P2, P3, END, END},
     {P1, E01, E0M, END, P1, E0M, E3M, END, P1, E3M, E2M, END, P1, E2M, E12, END, END}},
    // centre low, P2 high, P3 high
    {{P0, E01, E1M, END, P0, E1M, E2M, END, P0, E2M, E3M, END, P0, E3M, E03, END, END},
     {P1, E01, E1M, END, E3M, E03, P3, END, P1, E1M, E2M, P2, END, E2M, E3M, P3, P2, END, END}},
    // centre low, P2 high, P3 low
    {{P0, E01, E1M, END, P0, E1M, E2M, END, P0, E2M, E23, END, P0, E23, P3, END, END},
     {P1, E01, E1M, END, E2M, E23, P2, END, P1, E1M, E2M, P2, END, END}},
    // centre low, P2 low, P3 high
    {{P0, E01, E03, END, P2, E23, E12, END, E1M, E12, E23, E3M, END, E01, E1M, E3M, E03, END, END},
     {P1, E01, E1M, E12, END, E23, E3M, E03, P3, END, END}},
    // centre low, P2 low, P3 low
    {{E1M, E12, P2, P3, END, P0, E01, E1M, P3, END, END}, {P1, E01, E1M, E12, END, END}},
};
#undef END

const uint8_t kEnds[kPoints][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 1}, {0, 3},
                                   {0, 4}, {1, 2}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

namespace {

std::atomic<int> g_bands_on{1};

// The sides of the pieces of one list, each as the pair of its point codes
// (smaller first), with the number of pieces that have it.
int piece_sides(const uint8_t* list, uint8_t (*side)[2], int* count) {
  int sides = 0;
  int first = 0;
  for (int i = 0; i < 24 && list[i] != kEnd; ++i) {
    const bool last = i + 1 >= 24 || list[i + 1] == kEnd;
    const uint8_t a = list[i], b = last ? list[first] : list[i + 1];
    const uint8_t lo = std::min(a, b), hi = std::max(a, b);
    int k = 0;
    while (k < sides && !(side[k][0] == lo && side[k][1] == hi)) ++k;
    if (k == sides) {
      side[k][0] = lo;
      side[k][1] = hi;
      count[k] = 0;
      ++sides;
    }
    ++count[k];
    if (last) {
      ++i;  // the piece's end mark
      first = i + 1;
    }
  }
  return sides;
}

bool on_cell_side(uint8_t code) { return code == E01 || code == E12 || code == E23 || code == E03; }

// The cut lines of one case: the sides that occur among the lower pieces
// and among the upper ones, chained from one crossing on a cell side to the
// other.
CellCut derive_cut(const CellCase& cs) {
  CellCut cut{};
  uint8_t lower[32][2], upper[32][2];
  int nl[32], nu[32];
  const int sl = piece_sides(cs.lower, lower, nl), su = piece_sides(cs.upper, upper, nu);
  uint8_t shared[8][2];
  int ns = 0;
  for (int a = 0; a < sl; ++a)
    for (int b = 0; b < su; ++b)
      if (lower[a][0] == upper[b][0] && lower[a][1] == upper[b][1]) {
        if (ns == 8) return cut;
        shared[ns][0] = lower[a][0];
        shared[ns][1] = lower[a][1];
        ++ns;
      }
  bool used[8] = {};
  int done = 0;
  while (done < ns) {
    // A line starts at the smallest crossing on a cell side not used yet.
    int start = -1;
    for (int k = 0; k < ns; ++k)
      for (int e = 0; e < 2 && !used[k]; ++e)
        if (on_cell_side(shared[k][e]) && (start < 0 || shared[k][e] < start)) start = shared[k][e];
    if (start < 0 || cut.lines == 2) return CellCut{};
    const int line = cut.lines++;
    uint8_t at = static_cast<uint8_t>(start);
    cut.code[line][cut.length[line]++] = at;
    for (;;) {
      int next = -1;
      for (int k = 0; k < ns && next < 0; ++k) {
        if (used[k]) continue;
        if (shared[k][0] == at) next = shared[k][1];
        else if (shared[k][1] == at) next = shared[k][0];
        if (next >= 0) {
          used[k] = true;
          ++done;
        }
      }
      if (next < 0) break;
      if (cut.length[line] == 5) return CellCut{};
      at = static_cast<uint8_t>(next);
      cut.code[line][cut.length[line]++] = at;
      if (on_cell_side(at)) break;
    }
    // A line runs from a cell side to a cell side through the spokes.
    const int len = cut.length[line];
    if (len < 3 || !on_cell_side(cut.code[line][len - 1])) return CellCut{};
    for (int k = 1; k + 1 < len; ++k)
      if (on_cell_side(cut.code[line][k]) || cut.code[line][k] < E01) return CellCut{};
  }
  return cut;
}

struct CutTable {
  CellCut cut[8];
  CutTable() {
    for (int k = 0; k < 8; ++k) cut[k] = derive_cut(kCases[k]);
  }
};

const CutTable& cut_table() {
  static const CutTable table;
  return table;
}

// ---- The trace ---------------------------------------------------------------

struct Pt {
  double x, y;
};

// A crossing of a level on a side of a cell (plot coordinates). Of the two
// pieces of cut line that end there, seg holds the numbers (-1 none); on
// the grid border, pos is the side's place along the border (-1 inside)
// and up tells whether the border, walked forward, goes from below the
// level to above it there.
struct Crossing {
  Pt p;
  int seg[2];
  int level;
  int pos;
  int up;
  int line;  // the line that ends here (border crossings)
};

// The cut line of one cell: from crossing a through the spoke points
// spoke[0..count - 1] to crossing b.
struct Segment {
  int a, b;
  int spoke;
  int count;
};

// A traced line: points start .. start + count - 1 of the line store; a
// closed one repeats its first point at the end; an open one ends at the
// border crossings end[0] and end[1].
struct Line {
  int start, count;
  int level;
  int closed;
  int end[2];
};

// A growing array of T through the library's allocator.
template <typename T>
struct Store {
  T* v = nullptr;
  int64_t n = 0, cap = 0;
  bool ok = true;
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store() { qqfree(v); }
  void swap(Store& o) {
    std::swap(v, o.v);
    std::swap(n, o.n);
    std::swap(cap, o.cap);
    std::swap(ok, o.ok);
  }
  // Room for k more elements.
  bool room(int64_t k) {
    if (n + k <= cap) return true;
    int64_t c = std::max<int64_t>(cap * 2, 1024);
    while (c < n + k) c *= 2;
    if (c > INT32_MAX || !qqgrow(&v, n, c)) return ok = false;
    cap = c;
    return true;
  }
  T& push(const T& t) {
    v[n] = t;
    return v[n++];
  }
};

struct Trace {
  PlotContext* ctx = nullptr;
  const double *x = nullptr, *y = nullptr, *z = nullptr;
  int n = 0, m = 0;
  const double* lev = nullptr;
  int nlev = 0;
  Store<Crossing> cross;
  Store<Segment> segs;
  Store<Pt> spokes;
  Store<Pt> points;  // the points of the lines
  Store<Line> lines;
  int border = 0;    // sides along the border
  int* on_border = nullptr;  // crossing on each border side, or -1

  ~Trace() { qqfree(on_border); }

  int band(double v) const { return static_cast<int>(std::lower_bound(lev, lev + nlev, v) - lev); }
  int band_near(double v, int h) const {
    if ((h == 0 || lev[h - 1] < v) && (h == nlev || !(lev[h] < v))) return h;
    return band(v);
  }

  // Place along the border of grid point (i, j), walked counter-clockwise
  // in index space from (0, 0): along j = 0, up i = n - 1, back along
  // j = m - 1 and down i = 0. Side k of the border runs from point k to
  // point k + 1.
  void border_point(int k, int* i, int* j) const {
    const int a = n - 1, b = m - 1;
    if (k < a) {
      *i = k;
      *j = 0;
    } else if (k < a + b) {
      *i = a;
      *j = k - a;
    } else if (k < 2 * a + b) {
      *i = a - (k - a - b);
      *j = b;
    } else {
      *i = 0;
      *j = b - (k - 2 * a - b);
    }
  }

  // A new crossing of level L on the grid side from point (i0, j0) to
  // (i1, j1) (bands differ; the point where z reaches the level); pos is
  // its place on the border or -1.
  int crossing(int i0, int j0, int i1, int j1, int L, int pos) {
    if (!cross.room(1)) return -1;
    const double za = z[static_cast<size_t>(i0) * m + j0], zb = z[static_cast<size_t>(i1) * m + j1];
    const double xa = x[i0], ya = y[j0], xb = x[i1], yb = y[j1];
    const double level = lev[L];
    const double t = (zb - level) / (zb - za);
    Crossing c;
    qqpos2(ctx, xb - (xb - xa) * t, yb - (yb - ya) * t, &c.p.x, &c.p.y);
    c.seg[0] = c.seg[1] = -1;
    c.level = L;
    c.pos = pos;
    c.up = 0;
    c.line = -1;
    if (pos >= 0) {
      // Walked forward, the border goes from point pos to point pos + 1.
      int i = 0, j = 0;
      border_point(pos + 1 == border ? 0 : pos + 1, &i, &j);
      c.up = z[static_cast<size_t>(i) * m + j] > level;
      on_border[pos] = static_cast<int>(cross.n);
    }
    cross.push(c);
    return static_cast<int>(cross.n - 1);
  }

  bool add_segment(int a, int b, const Pt* sp, int count) {
    if (a < 0 || b < 0 || !segs.room(1) || !spokes.room(count)) return false;
    const int s = static_cast<int>(segs.n);
    segs.push(Segment{a, b, static_cast<int>(spokes.n), count});
    for (int k = 0; k < count; ++k) spokes.push(sp[k]);
    for (const int c : {a, b}) {
      Crossing& x = cross.v[c];
      if (x.seg[0] < 0)
        x.seg[0] = s;
      else if (x.seg[1] < 0)
        x.seg[1] = s;
      else
        return false;  // a side with more than two cut lines: no consistent trace
    }
    return true;
  }

  bool run();
  template <typename B>
  bool run_bands();
  bool chain();
  bool walk(int c, int s, Line* line);
};

// One pass over the grid: the bands of each column of points, the cut
// lines of the cells that one level cuts, chained through the crossings on
// the shared cell sides. False when a cell crosses two or more levels, a
// value is not finite, or memory runs out.
bool Trace::run() {
  // Bands in bytes where they fit: eight cells are tested at once.
  return nlev < 255 ? run_bands<uint8_t>() : run_bands<int>();
}

template <typename B>
bool Trace::run_bands() {
  border = 2 * (n - 1) + 2 * (m - 1);
  const size_t rows = static_cast<size_t>(m);
  // Bands of two columns (with room to read a word past the end), the
  // crossings on the vertical sides of two columns (left, right) and on
  // the border.
  constexpr int kWord = sizeof(uint64_t) / sizeof(B);
  const size_t band_rows = rows + kWord;
  B* bands = static_cast<B*>(qqcall(2 * band_rows, sizeof(B)));
  int* work = static_cast<int*>(qqmall(2 * rows * sizeof(int)));
  on_border = static_cast<int*>(qqmall(static_cast<size_t>(border) * sizeof(int)));
  if (!bands || !work || !on_border) {
    qqfree(bands);
    qqfree(work);
    return false;
  }
  B* left = bands;
  B* right = bands + band_rows;
  int* vleft = work;
  int* vright = work + rows;
  std::fill(on_border, on_border + border, -1);
  bool good = true;
  auto classify = [&](int i, B* out) {
    const double* zc = z + static_cast<size_t>(i) * m;
    int h = 0;
    bool fin = true;
    for (int j = 0; j < m; ++j) {
      const double v = zc[j];
      fin &= std::isfinite(v);
      h = band_near(v, h);
      out[j] = static_cast<B>(h);
    }
    return fin;
  };
  auto word = [](const B* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  good = classify(0, left);
  const CutTable& table = cut_table();
  for (int i = 0; good && i + 1 < n; ++i) {
    if (!classify(i + 1, right)) {
      good = false;
      break;
    }
    int below = -1;  // crossing on the side between this cell and the one below
    for (int j = 0; j + 1 < m; ++j) {
      // kWord cells whose corners all lie in one band are passed at once.
      if (j + kWord + 1 <= m) {
        const uint64_t a = word(left + j);
        if (a == word(left + j + 1) && a == word(right + j) && a == word(right + j + 1)) {
          j += kWord - 1;
          continue;
        }
      }
      const int b[4] = {left[j], right[j], right[j + 1], left[j + 1]};
      // Most cells lie in one band (a stale crossing below is never read:
      // only a cut cell reads the one made by the cut cell below it).
      if (((b[0] ^ b[1]) | (b[0] ^ b[2]) | (b[0] ^ b[3])) == 0) continue;
      const int lo = std::min(std::min(b[0], b[1]), std::min(b[2], b[3]));
      const int hi = std::max(std::max(b[0], b[1]), std::max(b[2], b[3]));
      if (hi != lo + 1) {
        good = false;
        break;
      }
      // The crossings on the four sides: bottom and left exist already
      // (made by the cell below and the cell to the left) unless on the
      // border; top and right are new.
      int side[4];
      side[0] = b[0] == b[1] ? -1 : (j == 0 ? crossing(i, 0, i + 1, 0, lo, i) : below);
      side[1] = b[1] == b[2] ? -1 : crossing(i + 1, j, i + 1, j + 1, lo, i + 1 == n - 1 ? (n - 1) + j : -1);
      side[2] = b[2] == b[3] ? -1 : crossing(i, j + 1, i + 1, j + 1, lo, j + 1 == m - 1 ? (n - 1) + (m - 1) + (n - 2 - i) : -1);
      side[3] = b[3] == b[0] ? -1 : (i == 0 ? crossing(0, j, 0, j + 1, lo, 2 * (n - 1) + (m - 1) + (m - 2 - j)) : vleft[j]);
      vright[j] = side[1];
      below = side[2];
      if (!cross.ok) {
        good = false;
        break;
      }
      // Rotate so that P0 lies in the lower band and P1 in the upper one.
      int r = 0;
      while (!(b[r] < b[(r + 1) & 3])) ++r;
      const size_t k0 = static_cast<size_t>(i) * m + j;
      const double cx[4] = {x[i], x[i + 1], x[i + 1], x[i]}, cy[4] = {y[j], y[j], y[j + 1], y[j + 1]};
      const double cz[4] = {z[k0], z[k0 + m], z[k0 + m + 1], z[k0 + 1]};
      const double level = lev[lo];
      double px[5], py[5], pz[5];
      for (int k = 0; k < 4; ++k) {
        px[k] = cx[(r + k) & 3];
        py[k] = cy[(r + k) & 3];
        pz[k] = cz[(r + k) & 3];
      }
      px[4] = (cx[0] + cx[1] + cx[2] + cx[3]) / 4;
      py[4] = (cy[0] + cy[1] + cy[2] + cy[3]) / 4;
      pz[4] = (cz[0] + cz[1] + cz[2] + cz[3]) / 4;
      const int kcase = (pz[4] > level ? 0 : 4) + (pz[2] > level ? 0 : 2) + (pz[3] > level ? 0 : 1);
      const CellCut& cut = table.cut[kcase];
      // The cell side of each crossing code, rotated back.
      auto side_of = [&](uint8_t code) {
        const int k = code == E01 ? 0 : code == E12 ? 1 : code == E23 ? 2 : 3;
        return side[(r + k) & 3];
      };
      for (int l = 0; l < cut.lines; ++l) {
        Pt sp[3];
        const int len = cut.length[l];
        for (int k = 1; k + 1 < len; ++k) {
          // The point of the spoke from corner a to the centre where z
          // reaches the level, as the cell method computes it.
          const int a = kEnds[cut.code[l][k]][0];
          const double t = pz[4] == pz[a] ? 1.0 : (pz[4] - level) / (pz[4] - pz[a]);
          qqpos2(ctx, px[4] - (px[4] - px[a]) * t, py[4] - (py[4] - py[a]) * t, &sp[k - 1].x, &sp[k - 1].y);
        }
        if (!add_segment(side_of(cut.code[l][0]), side_of(cut.code[l][len - 1]), sp, len - 2)) {
          good = false;
          break;
        }
      }
      if (!good) break;
    }
    std::swap(left, right);
    std::swap(vleft, vright);
  }
  qqfree(bands);
  qqfree(work);
  return good && chain();
}

// Walks a line from crossing c along segment s, appending its points after
// c's to the line store, until the line closes or ends at the border.
bool Trace::walk(int c, int s, Line* line) {
  const int first = c;
  for (;;) {
    Segment& g = segs.v[s];
    const bool forward = g.a == c;
    const int next = forward ? g.b : g.a;
    if (!points.room(g.count + 1)) return false;
    for (int k = 0; k < g.count; ++k) points.push(spokes.v[g.spoke + (forward ? k : g.count - 1 - k)]);
    points.push(cross.v[next].p);
    g.count = -1 - g.count;  // walked
    c = next;
    if (c == first) {
      line->closed = 1;
      break;
    }
    const Crossing& x = cross.v[c];
    const int t = x.seg[0] == s ? x.seg[1] : x.seg[0];
    if (t < 0) break;
    s = t;
  }
  line->end[1] = c;
  line->count = static_cast<int>(points.n) - line->start;
  return true;
}

// The lines: those that end on the border first, then the closed ones.
bool Trace::chain() {
  // Every segment adds its spokes and one crossing, every line its first
  // point (a line has at least one segment): room for all at once.
  if (!points.room(spokes.n + 2 * segs.n + 1)) return false;
  auto begin_line = [&](int c) -> Line* {
    if (!lines.room(1) || !points.room(1)) return nullptr;
    Line& l = lines.push(Line{static_cast<int>(points.n), 0, cross.v[c].level, 0, {c, -1}});
    points.push(cross.v[c].p);
    return &l;
  };
  for (int k = 0; k < border; ++k) {
    const int c = on_border[k];
    if (c < 0 || cross.v[c].line >= 0) continue;
    const int s = cross.v[c].seg[0];
    if (s < 0) return false;
    Line* l = begin_line(c);
    if (!l || !walk(c, s, l)) return false;
    const int id = static_cast<int>(lines.n - 1);
    cross.v[l->end[0]].line = id;
    cross.v[l->end[1]].line = id;
  }
  for (int64_t s = 0; s < segs.n; ++s) {
    if (segs.v[s].count < 0) continue;
    const int c = segs.v[s].a;
    Line* l = begin_line(c);
    if (!l || !walk(c, static_cast<int>(s), l)) return false;
    if (!l->closed) return false;
  }
  return true;
}

// The rings of one band and the buffers that hold them.
struct Rings {
  Store<double> x, y;
  Store<int> start;
  int rings = 0;
  void clear() {
    x.n = y.n = start.n = 0;
    rings = 0;
  }
  bool open_ring() {
    if (!start.room(2)) return false;
    start.push(static_cast<int>(x.n));
    return true;
  }
  bool add(const Pt* p, int count, bool reverse, double ox, double oy) {
    if (!x.room(count) || !y.room(count)) return false;
    for (int k = 0; k < count; ++k) {
      const Pt& q = p[reverse ? count - 1 - k : k];
      x.push(q.x + ox);
      y.push(q.y + oy);
    }
    return true;
  }
  bool add(double px, double py) {
    if (!x.room(1) || !y.room(1)) return false;
    x.push(px);
    y.push(py);
    return true;
  }
  void close_ring() {
    ++rings;
    start.v[rings] = static_cast<int>(x.n);
  }
};


// The rings cut at the clip window w (x1, y1, x2, y2, origin added) into
// out: each ring cut by itself at the four sides in turn (the even-odd
// region inside the window stays the same; where a ring runs outside, its
// cut follows the window's side). Rings wholly inside are copied, rings
// left with no area dropped. False without memory.
bool clip_rings(const Rings& in, const int32_t* w, Rings* out) {
  out->clear();
  Store<Pt> a, b;
  for (int r = 0; r < in.rings; ++r) {
    const int s = in.start.v[r], e = in.start.v[r + 1];
    double x0 = in.x.v[s], x1 = x0, y0 = in.y.v[s], y1 = y0;
    for (int k = s + 1; k < e; ++k) {
      x0 = std::min(x0, in.x.v[k]);
      x1 = std::max(x1, in.x.v[k]);
      y0 = std::min(y0, in.y.v[k]);
      y1 = std::max(y1, in.y.v[k]);
    }
    if (!out->open_ring()) return false;
    if (x0 >= w[0] && x1 <= w[2] && y0 >= w[1] && y1 <= w[3]) {
      if (!out->x.room(e - s) || !out->y.room(e - s)) return false;
      for (int k = s; k < e; ++k) {
        out->x.push(in.x.v[k]);
        out->y.push(in.y.v[k]);
      }
      out->close_ring();
      continue;
    }
    // The ring without its closing point.
    a.n = 0;
    if (!a.room(e - s)) return false;
    for (int k = s; k + 1 < e; ++k) a.push(Pt{in.x.v[k], in.y.v[k]});
    for (int side = 0; side < 4 && a.n > 0; ++side) {
      const bool vertical = side % 2 == 0;  // x = const
      const double edge = side == 0 ? w[0] : side == 1 ? w[1] : side == 2 ? w[2] : w[3];
      const bool keep_above = side < 2;
      auto in_side = [&](const Pt& p) {
        const double v = vertical ? p.x : p.y;
        return keep_above ? v >= edge : v <= edge;
      };
      b.n = 0;
      if (!b.room(2 * a.n)) return false;
      for (int64_t k = 0; k < a.n; ++k) {
        const Pt& p = a.v[k];
        const Pt& q = a.v[k + 1 == a.n ? 0 : k + 1];
        const bool pin = in_side(p), qin = in_side(q);
        if (pin) b.push(p);
        if (pin != qin) {
          const double pv = vertical ? p.x : p.y, qv = vertical ? q.x : q.y;
          const double t = (edge - pv) / (qv - pv);
          b.push(vertical ? Pt{edge, p.y + (q.y - p.y) * t} : Pt{p.x + (q.x - p.x) * t, edge});
        }
      }
      a.swap(b);
    }
    if (a.n < 3) {
      --out->start.n;  // nothing of the ring is left
      continue;
    }
    if (!out->x.room(a.n + 1) || !out->y.room(a.n + 1)) return false;
    for (int64_t k = 0; k <= a.n; ++k) {
      const Pt& p = a.v[k == a.n ? 0 : k];
      out->x.push(p.x);
      out->y.push(p.y);
    }
    out->close_ring();
  }
  return true;
}

}  // namespace

const CellCut& qqcfcu(int k) { return cut_table().cut[k & 7]; }

int qqcfbt(int on) { return g_bands_on.exchange(on ? 1 : 0); }

bool qqcfbo() { return g_bands_on.load(std::memory_order_relaxed) != 0; }

int qqcfbr(PlotContext* ctx, const double* x, const double* y, const double* z, int n, int m, const double* lev,
           int nlev, const int* colour, int stroke, uint8_t* refused) {
  DrawArea& d = ctx->draw;
  if (!qqcfbo() || !d.pdops || !d.pdops->rings || n < 2 || m < 2 || nlev < 1) return -1;
  // Places along the border are ints.
  if (n > INT32_MAX / 4 || m > INT32_MAX / 4) return -1;
  for (int k = 0; k < 8; ++k)
    if (qqcfcu(k).lines == 0) return -1;
  // Coordinates finite and strictly monotonic: the cells tile the
  // rectangle of the grid without overlapping.
  auto monotonic = [](const double* v, int k) {
    for (int i = 0; i < k; ++i)
      if (!std::isfinite(v[i])) return false;
    const bool rising = v[k - 1] > v[0];
    for (int i = 1; i < k; ++i)
      if (rising ? !(v[i] > v[i - 1]) : !(v[i] < v[i - 1])) return false;
    return true;
  };
  if (!monotonic(x, n) || !monotonic(y, m)) return -1;
  // The whole grid inside the clip window, or on the axis lines around it
  // (the window lies one unit inside them): the regions are then cut at
  // the window as the cell method's pieces are.
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  const int32_t* w = d.nclpwn;
  bool cut = false;
  for (const int i : {0, n - 1})
    for (const int j : {0, m - 1}) {
      double px = 0.0, py = 0.0;
      qqpos2(ctx, x[i], y[j], &px, &py);
      px += ox;
      py += oy;
      if (!(px >= w[0] - 1 && px <= w[2] + 1 && py >= w[1] - 1 && py <= w[3] + 1)) return -1;
      cut |= !(px >= w[0] && px <= w[2] && py >= w[1] && py <= w[3]);
    }

  Trace t;
  t.ctx = ctx;
  t.x = x;
  t.y = y;
  t.z = z;
  t.n = n;
  t.m = m;
  t.lev = lev;
  t.nlev = nlev;
  if (!t.run()) return -1;

  // The lines of each level, in the order traced.
  const int nlines = static_cast<int>(t.lines.n);
  int* work = static_cast<int*>(qqcall(static_cast<size_t>(nlev) + 1 + static_cast<size_t>(nlines) +
                                            static_cast<size_t>(t.cross.n) + static_cast<size_t>(t.border),
                                        sizeof(int)));
  if (!work) return -1;
  int* first = work;                      // lines of level L: order[first[L] .. first[L + 1] - 1]
  int* order = work + nlev + 1;
  int* place = order + nlines;            // a border crossing's place among the band's ends
  int* ends = place + t.cross.n;          // the band's border crossings in border order
  for (int k = 0; k < nlines; ++k) ++first[t.lines.v[k].level + 1];
  for (int L = 0; L < nlev; ++L) first[L + 1] += first[L];
  // first[] as the cursor of each level, then moved back.
  for (int k = 0; k < nlines; ++k) order[first[t.lines.v[k].level]++] = k;
  for (int L = nlev; L > 0; --L) first[L] = first[L - 1];
  first[0] = 0;

  Rings rg, clipped;
  const int band0 = t.band(z[0]);
  int declined = 0;
  bool any = false;
  for (int b = 0; b <= nlev; ++b) {
    if (colour[b] == -1) continue;
    rg.clear();
    bool ok = true;
    // The closed lines of both levels.
    for (int L = b - 1; ok && L <= b; ++L) {
      if (L < 0 || L >= nlev) continue;
      for (int k = first[L]; ok && k < first[L + 1]; ++k) {
        const Line& l = t.lines.v[order[k]];
        if (!l.closed) continue;
        ok = rg.open_ring() && rg.add(t.points.v + l.start, l.count, false, ox, oy);
        if (ok) rg.close_ring();
      }
    }
    // The border ends of the open lines of both levels, in border order.
    int nends = 0;
    for (int k = 0; k < t.border; ++k) {
      const int c = t.on_border[k];
      if (c < 0) continue;
      const int L = t.cross.v[c].level;
      if (L != b - 1 && L != b) continue;
      place[c] = nends;
      ends[nends++] = c;
    }
    auto border_xy = [&](int k, double* px, double* py) {
      int i = 0, j = 0;
      t.border_point(k, &i, &j);
      qqpos2(ctx, x[i], y[j], px, py);
      *px += ox;
      *py += oy;
    };
    if (ok && nends == 0 && band0 == b) {
      // The whole border in this band.
      ok = rg.open_ring();
      for (int k = 0; ok && k <= t.border; ++k) {
        double px = 0.0, py = 0.0;
        border_xy(k == t.border ? 0 : k, &px, &py);
        ok = rg.add(px, py);
      }
      if (ok) rg.close_ring();
    }
    // Rings of open lines and border arcs: from an end, the arc of the
    // border that lies in the band to the next end, then the line from
    // there to its other end, and so on until the ring closes. Each end is
    // met once (by its arc and its line).
    for (int e = 0; ok && e < nends; ++e) {
      if (place[ends[e]] < 0) continue;  // used
      if (t.cross.v[ends[e]].line < 0) {
        ok = false;
        break;
      }
      ok = rg.open_ring() && rg.add(t.cross.v[ends[e]].p.x + ox, t.cross.v[ends[e]].p.y + oy);
      int cur = e;
      for (int guard = 0; ok; ++guard) {
        const Crossing& c = t.cross.v[ends[cur]];
        const bool forward = (c.level == b - 1) == (c.up != 0);
        const int next = forward ? (cur + 1 == nends ? 0 : cur + 1) : (cur == 0 ? nends - 1 : cur - 1);
        const Crossing& d2 = t.cross.v[ends[next]];
        if (forward) {
          // Points pos + 1 .. d2.pos along the border.
          for (int k = c.pos + 1;; ++k) {
            const int q = k == t.border ? 0 : (k > t.border ? k - t.border : k);
            double px = 0.0, py = 0.0;
            border_xy(q, &px, &py);
            if (!(ok = rg.add(px, py))) break;
            if (q == d2.pos) break;
          }
        } else {
          // Points pos, pos - 1, .. d2.pos + 1.
          for (int k = c.pos;; --k) {
            const int q = k < 0 ? k + t.border : k;
            double px = 0.0, py = 0.0;
            border_xy(q, &px, &py);
            if (!(ok = rg.add(px, py))) break;
            if (q == (d2.pos + 1 == t.border ? 0 : d2.pos + 1)) break;
          }
        }
        if (!ok) break;
        place[ends[cur]] = -1;
        // The line from that end to its other end.
        const int nextc = ends[next];
        const Line& l = t.lines.v[d2.line];
        const bool rev = l.end[0] != nextc;
        ok = rg.add(t.points.v + l.start, l.count, rev, ox, oy);
        const int other = rev ? l.end[0] : l.end[1];
        place[nextc] = -1;
        if (!ok) break;
        if (other == ends[e]) break;
        if (place[other] < 0 || guard > nends) {
          ok = false;  // not a consistent trace
          break;
        }
        cur = place[other];
      }
      if (ok) rg.close_ring();
    }
    // No memory for the rings, a trace that does not close, or an output
    // that refuses them: before anything is drawn the whole grid goes back
    // to the cell method, after that the caller fills this band otherwise.
    Rings* out = &rg;
    if (ok && cut) {
      ok = clip_rings(rg, w, &clipped);
      out = &clipped;
    }
    if (ok && out->rings == 0) continue;
    if (ok) {
      if (d.nclr != colour[b]) qqsclr(ctx, colour[b]);
      qqflsh(ctx);
      ok = d.pdops->rings(ctx, out->x.v, out->y.v, out->start.v, out->rings, stroke) != 0;
    }
    if (!ok) {
      if (!any) {
        qqfree(work);
        return -1;
      }
      refused[b] = 1;
      ++declined;
      continue;
    }
    any = true;
    if (stroke) {
      // As after the pen's outlines: the lines count as drawn vectors (a
      // point equal to the one before is left out), and the current point
      // is where the last outline ends.
      for (int r = 0; r < out->rings; ++r)
        for (int k = out->start.v[r] + 1; k < out->start.v[r + 1]; ++k)
          if (out->x.v[k] != out->x.v[k - 1] || out->y.v[k] != out->y.v[k - 1]) ++ctx->core.nvect;
      const int last = out->start.v[out->rings - 1];
      d.xcurpt[0] = out->x.v[last];
      d.xcurpt[1] = out->y.v[last];
    }
  }
  qqfree(work);
  return declined;
}

}  // namespace talvek
