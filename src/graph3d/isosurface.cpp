// Isosurfaces of functions on rectilinear 3-D grids by marching cubes:
// `isopts` returns the triangles in user coordinates, `suriso` draws them
// as a shaded surface with normals from the function's gradient.
//
// A grid value w(i, j, k) is element i * ny * nz + j * nz + k. Cell corners
// are numbered 0 (i, j, k), 1 (i+1, j, k), 2 (i+1, j+1, k), 3 (i, j+1, k),
// 4..7 the same at k+1; its twelve edges 1..12 join the corner pairs of
// kEdges. A cell's case index has bit c set when the level exceeds the
// value at corner c; indices above 127 use their complement.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/core.h"
#include "core/numeric.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "graph3d/isosurface.h"
#include "talvek.h"

namespace talvek {

namespace {

// Triangles of a case: a class (its triangle count by kTriCount) and up to
// four triples of edge numbers (1-based, 0 unused).
struct IsoCase {
  uint8_t cls;
  // Slots past three times the triangle count of the class stay 0, which is no edge number. qqisoe
  // therefore copies only the counted part.
  uint8_t edges[12];
};

// Indexed by the class of a case, 0 to 14. Case 7 has class 5, so three triangles and nine of its
// twelve edge slots are in use.
constexpr int kTriCount[15] = {0, 1, 2, 2, 2, 3, 3, 3, 2, 4, 4, 4, 4, 4, 4};

// The position in the table is the case index, so the order of the rows must not change. Case 1
// has only corner 0 below the level, and its triangle lies on edges 1, 4 and 9, the three that
// meet at corner 0. In case 3 corners 0 and 1 are both below, so edge 1 between them is not cut
// and does not appear.
constexpr IsoCase kIsoCases[128] = {
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 0
    {1, {1, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 1
    {1, {1, 2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 2
    {2, {4, 2, 10, 10, 4, 9, 0, 0, 0, 0, 0, 0}},  // 3
    {1, {2, 3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 4
    {3, {1, 4, 9, 2, 3, 11, 0, 0, 0, 0, 0, 0}},  // 5
    {2, {1, 3, 11, 11, 1, 10, 0, 0, 0, 0, 0, 0}},  // 6
    {5, {4, 3, 9, 9, 10, 11, 11, 9, 3, 0, 0, 0}},  // 7
    {1, {3, 4, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 8
    {2, {3, 1, 9, 9, 3, 12, 0, 0, 0, 0, 0, 0}},  // 9
    {3, {1, 2, 10, 3, 4, 12, 0, 0, 0, 0, 0, 0}},  // 10
    {5, {3, 2, 12, 12, 9, 10, 10, 12, 2, 0, 0, 0}},  // 11
    {2, {2, 4, 12, 12, 2, 11, 0, 0, 0, 0, 0, 0}},  // 12
    {5, {2, 1, 11, 11, 12, 9, 9, 11, 1, 0, 0, 0}},  // 13
    {5, {1, 4, 10, 10, 11, 12, 12, 10, 4, 0, 0, 0}},  // 14
    {8, {9, 10, 11, 11, 12, 9, 0, 0, 0, 0, 0, 0}},  // 15
    {1, {5, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 16
    {2, {8, 4, 1, 1, 8, 5, 0, 0, 0, 0, 0, 0}},  // 17
    {3, {5, 8, 9, 1, 2, 10, 0, 0, 0, 0, 0, 0}},  // 18
    {5, {5, 10, 8, 2, 4, 8, 2, 10, 8, 0, 0, 0}},  // 19
    {4, {5, 8, 9, 2, 3, 11, 0, 0, 0, 0, 0, 0}},  // 20
    {6, {8, 4, 1, 1, 8, 5, 2, 3, 11, 0, 0, 0}},  // 21
    {6, {1, 3, 11, 11, 1, 10, 5, 8, 9, 0, 0, 0}},  // 22
    {11, {3, 4, 8, 8, 3, 10, 10, 8, 5, 10, 11, 3}},  // 23
    {3, {5, 8, 9, 3, 4, 12, 0, 0, 0, 0, 0, 0}},  // 24
    {5, {8, 12, 5, 5, 1, 3, 3, 5, 12, 0, 0, 0}},  // 25
    {7, {5, 8, 9, 1, 2, 10, 3, 4, 12, 0, 0, 0}},  // 26
    {9, {8, 5, 10, 10, 8, 2, 2, 8, 12, 12, 2, 3}},  // 27
    {6, {2, 4, 12, 12, 2, 11, 5, 8, 9, 0, 0, 0}},  // 28
    {14, {2, 11, 12, 12, 8, 5, 5, 12, 2, 2, 5, 1}},  // 29
    {12, {5, 8, 9, 1, 4, 10, 10, 4, 12, 12, 11, 10}},  // 30
    {5, {10, 11, 12, 12, 8, 10, 10, 5, 8, 0, 0, 0}},  // 31
    {1, {5, 6, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 32
    {3, {1, 4, 9, 5, 6, 10, 0, 0, 0, 0, 0, 0}},  // 33
    {2, {5, 1, 2, 2, 5, 6, 0, 0, 0, 0, 0, 0}},  // 34
    {5, {5, 9, 6, 6, 2, 4, 4, 6, 9, 0, 0, 0}},  // 35
    {3, {5, 6, 10, 2, 3, 11, 0, 0, 0, 0, 0, 0}},  // 36
    {7, {5, 6, 10, 2, 3, 11, 1, 4, 9, 0, 0, 0}},  // 37
    {5, {6, 11, 5, 3, 1, 5, 3, 11, 5, 0, 0, 0}},  // 38
    {9, {5, 6, 11, 11, 5, 3, 3, 5, 9, 9, 3, 4}},  // 39
    {4, {5, 6, 10, 3, 4, 12, 0, 0, 0, 0, 0, 0}},  // 40
    {6, {3, 1, 9, 9, 3, 12, 5, 6, 10, 0, 0, 0}},  // 41
    {6, {5, 1, 2, 2, 5, 6, 3, 4, 12, 0, 0, 0}},  // 42
    {14, {3, 12, 9, 9, 5, 6, 6, 9, 3, 3, 6, 2}},  // 43
    {6, {2, 4, 12, 12, 2, 11, 6, 5, 10, 0, 0, 0}},  // 44
    {12, {6, 5, 10, 2, 1, 11, 11, 1, 9, 9, 12, 11}},  // 45
    {11, {4, 1, 5, 5, 4, 11, 11, 5, 6, 11, 12, 4}},  // 46
    {5, {11, 12, 9, 9, 5, 11, 11, 6, 5, 0, 0, 0}},  // 47
    {2, {8, 6, 10, 10, 8, 9, 0, 0, 0, 0, 0, 0}},  // 48
    {5, {1, 10, 4, 4, 8, 6, 6, 4, 10, 0, 0, 0}},  // 49
    {5, {9, 1, 8, 8, 6, 2, 2, 8, 1, 0, 0, 0}},  // 50
    {8, {2, 4, 8, 8, 6, 2, 0, 0, 0, 0, 0, 0}},  // 51
    {6, {8, 6, 10, 10, 8, 9, 2, 3, 11, 0, 0, 0}},  // 52
    {12, {1, 10, 4, 4, 8, 6, 6, 4, 10, 2, 3, 11}},  // 53
    {14, {11, 6, 8, 8, 9, 1, 1, 8, 11, 11, 1, 3}},  // 54
    {5, {11, 3, 6, 6, 8, 4, 4, 6, 3, 0, 0, 0}},  // 55
    {6, {8, 6, 10, 10, 8, 9, 3, 4, 12, 0, 0, 0}},  // 56
    {11, {10, 6, 8, 8, 10, 3, 3, 8, 12, 3, 1, 10}},  // 57
    {12, {3, 12, 2, 2, 6, 8, 8, 2, 12, 4, 1, 9}},  // 58
    {5, {3, 12, 2, 2, 6, 8, 8, 2, 12, 0, 0, 0}},  // 59
    {10, {2, 4, 12, 12, 2, 11, 8, 6, 10, 10, 8, 9}},  // 60
    {6, {6, 8, 12, 12, 6, 11, 1, 2, 10, 0, 0, 0}},  // 61
    {6, {6, 8, 12, 12, 6, 11, 1, 4, 9, 0, 0, 0}},  // 62
    {2, {6, 8, 12, 12, 6, 11, 0, 0, 0, 0, 0, 0}},  // 63
    {1, {6, 7, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 64
    {4, {1, 4, 9, 6, 7, 11, 0, 0, 0, 0, 0, 0}},  // 65
    {3, {1, 2, 10, 6, 7, 11, 0, 0, 0, 0, 0, 0}},  // 66
    {6, {4, 2, 10, 10, 4, 9, 6, 7, 11, 0, 0, 0}},  // 67
    {2, {6, 2, 3, 3, 6, 7, 0, 0, 0, 0, 0, 0}},  // 68
    {6, {6, 2, 3, 3, 6, 7, 4, 1, 9, 0, 0, 0}},  // 69
    {5, {6, 10, 7, 7, 3, 1, 1, 7, 10, 0, 0, 0}},  // 70
    {14, {4, 9, 10, 10, 6, 7, 7, 10, 4, 4, 7, 3}},  // 71
    {3, {6, 7, 11, 3, 4, 12, 0, 0, 0, 0, 0, 0}},  // 72
    {6, {3, 1, 9, 9, 3, 12, 7, 6, 11, 0, 0, 0}},  // 73
    {7, {6, 7, 11, 3, 4, 12, 1, 2, 10, 0, 0, 0}},  // 74
    {12, {7, 6, 11, 3, 2, 12, 12, 2, 10, 10, 9, 12}},  // 75
    {5, {12, 7, 4, 4, 2, 6, 6, 4, 7, 0, 0, 0}},  // 76
    {11, {1, 2, 6, 6, 1, 12, 12, 6, 7, 12, 9, 1}},  // 77
    {9, {6, 7, 12, 12, 6, 4, 4, 6, 10, 10, 4, 1}},  // 78
    {5, {12, 9, 10, 10, 6, 12, 12, 7, 6, 0, 0, 0}},  // 79
    {3, {5, 8, 9, 6, 7, 11, 0, 0, 0, 0, 0, 0}},  // 80
    {6, {8, 4, 1, 1, 8, 5, 6, 7, 11, 0, 0, 0}},  // 81
    {7, {1, 2, 10, 6, 7, 11, 5, 8, 9, 0, 0, 0}},  // 82
    {12, {10, 5, 2, 2, 4, 8, 8, 2, 5, 6, 7, 11}},  // 83
    {6, {6, 2, 3, 3, 6, 7, 5, 8, 9, 0, 0, 0}},  // 84
    {10, {1, 5, 4, 4, 8, 5, 2, 6, 3, 3, 7, 6}},  // 85
    {12, {9, 8, 1, 1, 3, 7, 7, 1, 8, 5, 6, 10}},  // 86
    {6, {7, 3, 4, 4, 7, 8, 6, 5, 10, 0, 0, 0}},  // 87
    {7, {3, 4, 12, 5, 8, 9, 6, 7, 11, 0, 0, 0}},  // 88
    {12, {6, 11, 5, 3, 1, 5, 3, 11, 5, 7, 8, 12}},  // 89
    {13, {1, 4, 9, 2, 3, 11, 5, 6, 10, 7, 8, 12}},  // 90
    {7, {2, 3, 11, 7, 8, 12, 5, 6, 10, 0, 0, 0}},  // 91
    {12, {7, 12, 6, 4, 2, 6, 4, 12, 6, 8, 5, 9}},  // 92
    {6, {5, 1, 2, 2, 5, 6, 8, 7, 12, 0, 0, 0}},  // 93
    {7, {1, 4, 9, 5, 6, 10, 7, 8, 12, 0, 0, 0}},  // 94
    {3, {5, 6, 10, 7, 8, 12, 0, 0, 0, 0, 0, 0}},  // 95
    {2, {5, 7, 11, 11, 5, 10, 0, 0, 0, 0, 0, 0}},  // 96
    {6, {5, 7, 11, 11, 5, 10, 1, 4, 9, 0, 0, 0}},  // 97
    {5, {2, 11, 1, 1, 5, 7, 7, 1, 11, 0, 0, 0}},  // 98
    {11, {11, 7, 5, 5, 11, 4, 4, 5, 9, 4, 2, 11}},  // 99
    {5, {10, 2, 5, 5, 7, 3, 3, 5, 2, 0, 0, 0}},  // 100
    {12, {9, 4, 3, 3, 7, 5, 5, 3, 9, 1, 2, 10}},  // 101
    {8, {1, 5, 7, 7, 3, 1, 0, 0, 0, 0, 0, 0}},  // 102
    {5, {4, 9, 3, 3, 7, 5, 5, 3, 9, 0, 0, 0}},  // 103
    {6, {5, 7, 11, 11, 5, 10, 3, 4, 12, 0, 0, 0}},  // 104
    {10, {3, 1, 9, 9, 3, 12, 5, 7, 11, 11, 5, 10}},  // 105
    {12, {2, 11, 1, 1, 5, 7, 7, 1, 11, 3, 4, 12}},  // 106
    {6, {7, 5, 9, 9, 7, 12, 2, 3, 11, 0, 0, 0}},  // 107
    {14, {10, 5, 7, 7, 12, 4, 4, 7, 10, 10, 4, 2}},  // 108
    {6, {7, 5, 9, 9, 7, 12, 1, 2, 10, 0, 0, 0}},  // 109
    {5, {12, 4, 7, 7, 5, 1, 1, 7, 4, 0, 0, 0}},  // 110
    {2, {7, 5, 9, 9, 7, 12, 0, 0, 0, 0, 0, 0}},  // 111
    {5, {9, 10, 11, 11, 7, 9, 9, 8, 7, 0, 0, 0}},  // 112
    {14, {1, 10, 11, 11, 7, 8, 8, 11, 1, 1, 8, 4}},  // 113
    {9, {7, 8, 9, 9, 7, 1, 1, 7, 11, 11, 1, 2}},  // 114
    {5, {7, 11, 8, 8, 4, 2, 2, 8, 11, 0, 0, 0}},  // 115
    {11, {2, 3, 7, 7, 2, 9, 9, 7, 8, 9, 10, 2}},  // 116
    {6, {7, 3, 4, 4, 7, 8, 1, 2, 10, 0, 0, 0}},  // 117
    {5, {8, 9, 7, 1, 3, 7, 1, 9, 7, 0, 0, 0}},  // 118
    {2, {7, 3, 4, 4, 7, 8, 0, 0, 0, 0, 0, 0}},  // 119
    {12, {8, 7, 12, 4, 3, 9, 9, 3, 11, 11, 10, 9}},  // 120
    {6, {1, 3, 11, 11, 1, 10, 7, 8, 12, 0, 0, 0}},  // 121
    {7, {7, 8, 12, 1, 4, 9, 2, 3, 11, 0, 0, 0}},  // 122
    {3, {2, 3, 11, 7, 8, 12, 0, 0, 0, 0, 0, 0}},  // 123
    {6, {4, 2, 10, 10, 4, 9, 8, 7, 12, 0, 0, 0}},  // 124
    {4, {7, 8, 12, 1, 2, 10, 0, 0, 0, 0, 0, 0}},  // 125
    {3, {1, 4, 9, 7, 8, 12, 0, 0, 0, 0, 0, 0}},  // 126
    {1, {7, 8, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 127
};

// Corners of edges 1..12 (index 0 unused); the first is the start point.
constexpr int kEdges[13][2] = {{0, 0}, {0, 1}, {1, 2}, {2, 3}, {0, 3}, {4, 5}, {5, 6},
                               {6, 7}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Grid offsets (di, dj, dk) of the eight corners.
constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Per axis the four cell edges along it, as (corner at the lower grid
// index, corner at the higher grid index).
constexpr int kAxisPairs[3][4][2] = {{{0, 1}, {3, 2}, {4, 5}, {7, 6}},
                                     {{0, 3}, {1, 2}, {4, 7}, {5, 6}},
                                     {{0, 4}, {1, 5}, {2, 6}, {3, 7}}};

// An absolute threshold, not scaled to the data. It keeps the divisions by a value difference in
// qqisov and by a normal's length in draw_triangle away from zero.
constexpr double kTiny = 1e-35;

// The grid of one call.
struct IsoGrid {
  // The arrays belong to the caller. The struct only points at them and must not outlive the call.
  const double* ax[3];  // coordinates per axis
  int n[3];
  const double* w;
  double level;

  // The 64-bit indices make the whole product 64-bit. A grid of 2000 x 2000 x 2000 points has 8e9
  // elements, which would overflow an int. With n = (2, 3, 4), the point (1, 2, 3) is element (1 *
  // 3 + 2) * 4 + 3 = 23, the last one.
  double value(long long i, long long j, long long k) const { return w[(i * n[1] + j) * n[2] + k]; }
};

bool finite3(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// The common checks of both routines: null arrays and the monotony of the
// three grid arrays (message 124). True when the grid may be used.
bool grid_usable(PlotContext* ctx, const IsoGrid& g) {
  // An axis with fewer than two points is not examined, and w may be null when there is no cell to
  // read. A grid without cells therefore passes here, and callers still have to ask has_cells
  // before they walk it. A null array is refused without a message from this function.
  for (int a = 0; a < 3; ++a)
    if (g.n[a] >= 2 && !g.ax[a]) return false;
  if (g.n[0] >= 2 && g.n[1] >= 2 && g.n[2] >= 2 && !g.w) return false;
  // Runs after the null checks, so qqmono gets only arrays that are present and hold at least two
  // points. A nonzero result rejects the grid.
  for (int a = 0; a < 3; ++a)
    if (g.n[a] >= 2 && qqmono(ctx, g.ax[a], g.n[a]) != 0) return false;
  return true;
}

bool has_cells(const IsoGrid& g) { return g.n[0] >= 2 && g.n[1] >= 2 && g.n[2] >= 2; }

// The eight corners of cell (i, j, k).
void fill_cell(const IsoGrid& g, int i, int j, int k, double* cx, double* cy, double* cz, double* cw) {
  // The corners are copied because qqisoc later changes coordinates and values in place, and
  // neighbouring cells must still read the caller's original data. Each index may be at most its
  // axis count minus 2, as corner 6 reads one further along all three axes.
  for (int c = 0; c < 8; ++c) {
    const int a = i + kCorner[c][0], b = j + kCorner[c][1], d = k + kCorner[c][2];
    cx[c] = g.ax[0][a];
    cy[c] = g.ax[1][b];
    cz[c] = g.ax[2][d];
    cw[c] = g.value(a, b, d);
  }
}

// Missing data: a cell with a corner whose value is not finite has no
// data and no triangles.
bool has_data(const double* cw) {
  // The case index cannot reveal missing data. The comparison level > NaN is false, so a NaN
  // corner looks like one at or above the level and would be interpolated into the vertices.
  for (int c = 0; c < 8; ++c)
    if (!std::isfinite(cw[c])) return false;
  return true;
}

// Derivative of w along axis a at grid point (i, j, k): central inside,
// one-sided at the ends and beside a value without data (none between
// two such values).
double derivative(const IsoGrid& g, int a, int i, int j, int k) {
  // Needs at least two points along the axis. With n = 5, point 0 uses the points 0 and 1, point 2
  // uses 1 and 3, and point 4 uses 3 and 4.
  int idx[3] = {i, j, k};
  const int at = idx[a], n = g.n[a];
  int lo = at - 1, hi = at + 1;
  if (at == 0) lo = 0, hi = 1;
  if (at == n - 1) lo = n - 2, hi = n - 1;
  idx[a] = hi;
  double wh = g.value(idx[0], idx[1], idx[2]);
  idx[a] = lo;
  double wl = g.value(idx[0], idx[1], idx[2]);
  // A missing neighbour is replaced by the point itself. If point 3 has no data, the slope at
  // point 2 comes from 1 and 2. When both ends fall onto the same point, or the point itself is
  // missing too, no difference is left and the slope is 0.
  if (!std::isfinite(wh) || !std::isfinite(wl)) {
    idx[a] = at;
    const double w0 = g.value(idx[0], idx[1], idx[2]);
    if (!std::isfinite(wh)) hi = at, wh = w0;
    if (!std::isfinite(wl)) lo = at, wl = w0;
    if (hi == lo || !std::isfinite(wh) || !std::isfinite(wl)) return 0.0;
  }
  // The difference keeps its sign, so on a decreasing grid both numerator and denominator turn
  // round and the slope still refers to growing coordinates.
  const double dc = g.ax[a][hi] - g.ax[a][lo];
  return dc != 0.0 ? (wh - wl) / dc : 0.0;
}

// The settings of one side's drawing.
struct IsoSide {
  int side;
  int unlit;          // facet colour value without lighting
  double ur, ug, ub;  // its red, green, blue under pixel shading
  int mesh;           // nmshcl during the call
};

// Decides how draw_triangle hands over the single colour of a flat lit facet: as red, green and
// blue at each vertex when this is true, otherwise as one colour value from qqirgb.
bool pixels(const PlotContext* ctx) { return ctx->g3d.nzbfon != 0 || ctx->core.nimgon != 0; }

// One triangle of box points with its vertex normals: culling, the mesh
// modes LINE and POIN, the lit colours and the output.
void draw_triangle(PlotContext* ctx, const IsoSide& s, const double* x, const double* y, const double* z,
                   const double* qx, const double* qy, const double* qz) {
  const ShadingArea& sh = ctx->g3d.shd;
  const Graph3dArea& g3 = ctx->g3d;
  // A single vertex that is not finite drops the whole triangle. This has to come before the
  // culling, where a NaN product would compare false and be taken for facing 2.
  for (int v = 0; v < 3; ++v)
    if (!finite3(x[v], y[v], z[v])) return;
  const int cull = ctx->plots.ncull;
  if (cull != 0) {
    // The vector from the viewpoint to the middle of the edge between vertices 0 and 2. With the
    // viewpoint at (0, 0, 5) and that middle at the origin it is (0, 0, -5).
    const double d[3] = {(x[0] + x[2]) / 2 - g3.xview[0], (y[0] + y[2]) / 2 - g3.xview[1],
                         (z[0] + z[2]) / 2 - g3.xview[2]};
    const double n[3] = {(qx[0] + qx[1] + qx[2]) / 3, (qy[0] + qy[1] + qy[2]) / 3, (qz[0] + qz[1] + qz[2]) / 3};
    // Only the sign counts, so the mean normal need not have unit length. A normal along the line
    // of sight gives 1, one against it gives 2, and so does a product of exactly 0. For d = (0, 0,
    // -5) and the normal (0, 0, 1) the product is -5, so the triangle is dropped when ncull is 2.
    const int facing = d[0] * n[0] + d[1] * n[1] + d[2] * n[2] > 0 ? 1 : 2;
    if (facing == cull) return;
  }
  double px[kPolyRoom], py[kPolyRoom], pz[kPolyRoom], r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];
  std::copy(x, x + 3, px);
  std::copy(y, y + 3, py);
  std::copy(z, z + 3, pz);
  // Lines and points leave here, before the lighting, and are drawn in the mesh colour alone. The
  // vertex normals matter to them only through the culling above.
  if (sh.nsurmh == 3) {
    qqlin3(ctx, px, py, pz, 3, s.mesh);
    return;
  }
  if (sh.nsurmh == 4) {
    const int colours[3] = {s.mesh, s.mesh, s.mesh};
    qqpnt3(ctx, px, py, pz, colours, 3);
    return;
  }
  // The unlit colours are filled in first, so that colour and r, g, b are defined on each path to
  // qqply3, whichever of them the lighting below replaces.
  int colour = s.unlit;
  for (int v = 0; v < 3; ++v) r[v] = s.ur, g[v] = s.ug, b[v] = s.ub;
  if (sh.nlight == 1 && sh.nsurmh != 2) {
    double lit[3][3];
    for (int v = 0; v < 3; ++v) {
      double n[3] = {qx[v], qy[v], qz[v]};
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // A vanishing gradient, as derivative returns beside missing data, gives a normal without
      // direction. It is passed on unscaled instead of being divided by zero.
      if (len > kTiny) n[0] /= len, n[1] /= len, n[2] /= len;
      qqlitc(ctx, px[v], py[v], pz[v], n[0], n[1], n[2], lit[v]);
    }
    // Flat shading: the facet takes the mean of its three vertex colours. The limit is applied
    // after averaging, so red values of 1.2, 0.9 and 1.2 give 1.1 and then 1.0.
    if (ctx->plots.nshdsf != 1) {
      double mean[3];
      for (int c = 0; c < 3; ++c) mean[c] = std::clamp((lit[0][c] + lit[1][c] + lit[2][c]) / 3, 0.0, 1.0);
      if (pixels(ctx)) {
        for (int v = 0; v < 3; ++v) r[v] = mean[0], g[v] = mean[1], b[v] = mean[2];
      } else {
        colour = qqirgb(mean[0], mean[1], mean[2]);
      }
    } else {
      // Smooth shading keeps a colour for each vertex. These values are not limited here, and
      // colour stays at its unlit value.
      for (int v = 0; v < 3; ++v) r[v] = lit[v][0], g[v] = lit[v][1], b[v] = lit[v][2];
    }
  }
  qqply3(ctx, px, py, pz, r, g, b, 3, colour);
}

}  // namespace

// Cuts a cell in place to the scaling of the three axes, one axis after the other, and gives the
// cut corners values interpolated linearly along the cell edges. Returns 1 if the cell lies wholly
// outside along some axis; the arrays may then already be cut along earlier axes and must not be
// used. After a return of 0 the case index has to be formed again from cw.
int qqisoc(PlotContext* ctx, double* cx, double* cy, double* cz, double* cw) {
  double* coord[3] = {cx, cy, cz};
  const Graph3dArea& g3 = ctx->g3d;
  for (int a = 0; a < 3; ++a) {
    // The limits as user values: a logarithmic axis keeps exponents.
    double lo = g3.xax3d[a][0], hi = g3.xax3d[a][1];
    // Grid coordinates are user values, so the limits must be too: a logarithmic axis scaled from
    // 0 to 3 cuts at 1 and 1000.
    if (ctx->axes.axis[a].lent.nlog == 1) {
      lo = std::pow(10.0, lo);
      hi = std::pow(10.0, hi);
    }
    // An axis may be scaled downwards; the comparisons below need the smaller limit in lo.
    if (lo > hi) std::swap(lo, hi);
    double* c = coord[a];
    const int(*pairs)[2] = kAxisPairs[a];
    // The faces are found by their coordinates, so that decreasing grids
    // are cut alike: s is the corner of a pair on the smaller face.
    const bool first_smaller = c[pairs[0][0]] <= c[pairs[0][1]];
    // The first pair speaks for all four, because corners on one face of a rectilinear cell share
    // their coordinate along this axis.
    const double smaller = first_smaller ? c[pairs[0][0]] : c[pairs[0][1]];
    const double larger = first_smaller ? c[pairs[0][1]] : c[pairs[0][0]];
    // A cell that merely touches a limit is kept. Without this exit the cuts below would
    // extrapolate beyond the cell.
    if (larger < lo || smaller > hi) return 1;
    // A cell without extent along this axis cannot be cut, and the divisions by larger - smaller
    // would fail. It is left as it is.
    if (!(larger > smaller)) continue;
    if (smaller < lo) {
      // Moves the smaller face up to lo. For a cell from 0 to 10 with values 2 and 7 along an edge
      // and lo = 4, t is 0.4, and the corner becomes 4 with the value 4.
      const double t = (lo - smaller) / (larger - smaller);
      for (int e = 0; e < 4; ++e) {
        const int s = first_smaller ? pairs[e][0] : pairs[e][1], l = first_smaller ? pairs[e][1] : pairs[e][0];
        cw[s] += t * (cw[l] - cw[s]);
        c[s] = lo;
      }
    }
    // The second cut starts from the face as the first one left it, because cw[s] already holds
    // the value there. Continuing with hi = 7, t is (7 - 4) / (10 - 4) = 0.5 and the value 4 + 0.5
    // * (7 - 4) = 5.5, the same as on the uncut edge. The test larger > low avoids a division by
    // zero when the cell only touches lo.
    const double low = std::max(smaller, lo);
    if (larger > hi && larger > low) {
      const double t = (hi - low) / (larger - low);
      for (int e = 0; e < 4; ++e) {
        const int s = first_smaller ? pairs[e][0] : pairs[e][1], l = first_smaller ? pairs[e][1] : pairs[e][0];
        cw[l] = cw[s] + t * (cw[l] - cw[s]);
        c[l] = hi;
      }
    }
  }
  return 0;
}

// Finds the point between two ends where the value reaches the level, by linear interpolation. The
// level must lie between f1 and f2, since t is not limited. With f1 = 2, f2 = 6 and level 3, t is
// 0.25, so x from 0 to 8 gives 2. The three coordinates can be any quantities that vary along the
// edge; qqisot also passes gradients.
void qqisov(double x1, double y1, double z1, double f1, double x2, double y2, double z2, double f2, double level,
            double* x, double* y, double* z) {
  // Equal end values leave t undefined, so the first end is returned. A level that meets an end
  // value returns that end exactly, without rounding.
  if (std::fabs(level - f1) < kTiny || std::fabs(f2 - f1) < kTiny) {
    *x = x1, *y = y1, *z = z1;
    return;
  }
  if (std::fabs(level - f2) < kTiny) {
    *x = x2, *y = y2, *z = z2;
    return;
  }
  const double t = (level - f1) / (f2 - f1);
  *x = x1 + t * (x2 - x1);
  *y = y1 + t * (y2 - y1);
  *z = z1 + t * (z2 - z1);
}

// Forms the gradient of w at the eight corners in user coordinates. It reads the whole grid rather
// than the copied cell, because central differences reach one point beyond it. Cells that share a
// corner therefore get the same gradient there, which keeps smooth shading continuous across them.
// The level in the grid struct is not read here.
void qqisog(const double* xray, int nx, const double* yray, int ny, const double* zray, int nz, const double* w,
            int i, int j, int k, double* gx, double* gy, double* gz) {
  const IsoGrid g{{xray, yray, zray}, {nx, ny, nz}, w, 0.0};
  for (int c = 0; c < 8; ++c) {
    const int a = i + kCorner[c][0], b = j + kCorner[c][1], d = k + kCorner[c][2];
    gx[c] = derivative(g, 0, a, b, d);
    gy[c] = derivative(g, 1, a, b, d);
    gz[c] = derivative(g, 2, a, b, d);
  }
}

// Index 0 stands for both kinds of cell without triangles: all corners at or above the level, or
// all below it, where 255 turns into 0. The comparison is strict, so a value equal to the level
// leaves its bit clear.
int qqisoi(const double* cw, double level) {
  int index = 0;
  for (int c = 0; c < 8; ++c)
    if (level > cw[c]) index |= 1 << c;
  // Swapping the two sides of the level cuts the same edges, so case 254 shares the row of case 1.
  // The order of a triangle's vertices therefore does not tell which side is higher; callers take
  // that from the gradient or test the facing themselves.
  return index > 127 ? 255 - index : index;
}

// The caller's array needs room for 12 numbers, the four triangles of the largest cases. An index
// outside the table yields no triangles and leaves edges untouched.
int qqisoe(int index, int* edges) {
  if (index < 0 || index > 127) return 0;
  const IsoCase& e = kIsoCases[index];
  const int n = kTriCount[e.cls];
  for (int v = 0; v < 3 * n; ++v) edges[v] = e.edges[v];
  return n;
}

// Turns one cell into triangles in box coordinates with a normal at each vertex, three consecutive
// elements per triangle, and returns their number. The six output arrays need room for 12 elements
// each.
int qqisot(PlotContext* ctx, const double* cx, const double* cy, const double* cz, const double* cw, double level,
           const double* gx, const double* gy, const double* gz, double* bx, double* by, double* bz, double* qx,
           double* qy, double* qz) {
  int edges[12];
  // The index is formed from the values as passed in. After a cut by qqisoc they can lie on the
  // other side of the level: with level 3, a corner raised from 2 to 4 changes its bit, and the
  // count may even become 0.
  const int n = qqisoe(qqisoi(cw, level), edges);
  // Each edge's vertex and normal once per cell.
  double vx[13], vy[13], vz[13], nx[13], ny[13], nz[13];
  // Edge numbers run from 1 to 12, hence 13 elements with the first one idle.
  bool have[13] = {};
  for (int v = 0; v < 3 * n; ++v) {
    const int e = edges[v];
    if (!have[e]) {
      const int a = kEdges[e][0], b = kEdges[e][1];
      double ux, uy, uz, dx, dy, dz;
      qqisov(cx[a], cy[a], cz[a], cw[a], cx[b], cy[b], cz[b], cw[b], level, &ux, &uy, &uz);
      // The same end values and level give the same position along the edge as for the vertex, so
      // the gradient belongs to exactly that point.
      qqisov(gx[a], gy[a], gz[a], cw[a], gx[b], gy[b], gz[b], cw[b], level, &dx, &dy, &dz);
      qqpos3(ctx, ux, uy, uz, &vx[e], &vy[e], &vz[e]);
      qqdlt3(ctx, dx, dy, dz, &nx[e], &ny[e], &nz[e]);
      have[e] = true;
    }
    bx[v] = vx[e], by[v] = vy[e], bz[v] = vz[e];
    qx[v] = nx[e], qy[v] = ny[e], qz[v] = nz[e];
  }
  return n;
}

// Draws one side of the surface cell by cell. The mesh colour, clipping mode, nnoflp and current
// colour are changed for the duration and put back at the end, so any new exit has to pass through
// that restoring block.
void qqisos(PlotContext* ctx, const double* xray, int nx, const double* yray, int ny, const double* zray, int nz,
            const double* w, double level, int side) {
  Graph3dArea& g3 = ctx->g3d;
  const ShadingArea& sh = g3.shd;
  const int colour = ctx->draw.nclr;
  const int mesh = g3.nmshcl;
  const int clip = g3.nclp3d;
  const uint8_t noflp = ctx->core.nnoflp;
  // Resolves the setting for the current colour into a fixed number, so that the mesh keeps it
  // even if the current colour changes while facets are drawn.
  if (g3.nmshcl == -1) g3.nmshcl = colour;
  ctx->core.nnoflp = 1;
  IsoSide s{side, colour, 0, 0, 0, g3.nmshcl};
  // The unlit colour is needed when nsurmh is 2, even with lighting on, and for modes 0 and 1
  // without lighting. In the other cases the facets are lit or drawn in the mesh colour.
  if (sh.nsurmh == 2 || (sh.nlight == 0 && (sh.nsurmh == 0 || sh.nsurmh == 1))) {
    double r[1] = {0}, g[1] = {0}, b[1] = {0};
    s.unlit = qqclr3(ctx, r, g, b, 1);
    s.ur = r[0], s.ug = g[0], s.ub = b[0];
  }
  // Lit surfaces switch WORL clipping to NONE. The limits of the scaling still hold, because
  // qqisoc cuts each cell to them.
  if (sh.nlight == 1 && g3.nclp3d == 0) g3.nclp3d = 2;
  const IsoGrid grid{{xray, yray, zray}, {nx, ny, nz}, w, level};
  if (has_cells(grid)) {
    for (int k = 0; k + 1 < nz; ++k) {
      for (int j = 0; j + 1 < ny; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
          double cx[8], cy[8], cz[8], cw[8], gx[8], gy[8], gz[8];
          fill_cell(grid, i, j, k, cx, cy, cz, cw);
          // A cell wholly on one side of the level, or without data, has
          // no triangles.
          if (qqisoi(cw, level) == 0 || !has_data(cw)) continue;
          // Gradients are worked out only for cells that passed the test above, as each one costs
          // differences at eight corners. That test can use the uncut values: interpolating
          // between values on one side of the level cannot cross it.
          qqisog(xray, nx, yray, ny, zray, nz, w, i, j, k, gx, gy, gz);
          if (qqisoc(ctx, cx, cy, cz, cw)) continue;
          double bx[12], by[12], bz[12], qx[12], qy[12], qz[12];
          const int n = qqisot(ctx, cx, cy, cz, cw, level, gx, gy, gz, bx, by, bz, qx, qy, qz);
          // Without this the normals follow the gradient; the pass for side 1 turns them round,
          // which reverses both its lighting and its culling.
          if (side == 1)
            for (int v = 0; v < 3 * n; ++v) qx[v] = -qx[v], qy[v] = -qy[v], qz[v] = -qz[v];
          for (int t = 0; t < n; ++t)
            draw_triangle(ctx, s, bx + 3 * t, by + 3 * t, bz + 3 * t, qx + 3 * t, qy + 3 * t, qz + 3 * t);
        }
      }
    }
  }
  // Drawing may have left another colour selected, and qqsclr is called only if it did.
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
  g3.nmshcl = mesh;
  g3.nclp3d = clip;
  ctx->core.nnoflp = noflp;
}

}  // namespace talvek

using namespace talvek;

// Stores the surface as a list of points in user coordinates, three consecutive ones per triangle.
// Both nmax and the count returned in ntri are in points, not triangles.
extern "C" void isopts(const double* xray, int nx, const double* yray, int ny, const double* zray, int nz,
                       const double* w, double level, double* xtri, double* ytri, double* ztri, int nmax,
                       int* ntri) {
  // The count is set before any check can return, so that every early
  // return leaves it defined.
  if (ntri) *ntri = 0;
  PlotContext* ctx = qqlevl(3, 3, "isopts");
  if (!ctx || !ntri) return;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  const IsoGrid grid{{xray, yray, zray}, {nx, ny, nz}, w, level};
  if (!grid_usable(ctx, grid)) return;
  // Missing output arrays or no room end the call with the count still at 0.
  if (!has_cells(grid) || nmax < 1 || !xtri || !ytri || !ztri) return;
  int stored = 0;
  for (int k = 0; k + 1 < nz && stored < nmax; ++k) {
    for (int j = 0; j + 1 < ny && stored < nmax; ++j) {
      for (int i = 0; i + 1 < nx && stored < nmax; ++i) {
        double cx[8], cy[8], cz[8], cw[8];
        fill_cell(grid, i, j, k, cx, cy, cz, cw);
        if (qqisoi(cw, level) == 0 || !has_data(cw)) continue;
        if (qqisoc(ctx, cx, cy, cz, cw)) continue;
        int edges[12];
        // Formed again from the cut values, since qqisoc may have moved corners across the level.
        const int n = qqisoe(qqisoi(cw, level), edges);
        double vx[13], vy[13], vz[13];
        bool have[13] = {};
        for (int t = 0; t < n && stored < nmax; ++t) {
          double ux[3], uy[3], uz[3];
          for (int v = 0; v < 3; ++v) {
            const int e = edges[3 * t + v];
            if (!have[e]) {
              const int a = kEdges[e][0], b = kEdges[e][1];
              qqisov(cx[a], cy[a], cz[a], cw[a], cx[b], cy[b], cz[b], cw[b], level, &vx[e], &vy[e], &vz[e]);
              have[e] = true;
            }
            ux[v] = vx[e], uy[v] = vy[e], uz[v] = vz[e];
          }
          double bx[3], by[3], bz[3];
          for (int v = 0; v < 3; ++v) qqpos3(ctx, ux[v], uy[v], uz[v], &bx[v], &by[v], &bz[v]);
          // The facing is judged on box points, while the user coordinates are what is stored.
          // Exchanging vertices 0 and 2 reverses the winding. It is done on the copies in ux, uy
          // and uz, because later triangles of the cell may reuse the cached edge vertices.
          if (qqface(ctx, bx, by, bz, 0) == 1) {
            std::swap(ux[0], ux[2]);
            std::swap(uy[0], uy[2]);
            std::swap(uz[0], uz[2]);
          }
          // Room can run out inside a triangle: nmax = 10 takes three whole triangles and one
          // point of the fourth.
          for (int v = 0; v < 3 && stored < nmax; ++v) {
            xtri[stored] = ux[v];
            ytri[stored] = uy[v];
            ztri[stored] = uz[v];
            ++stored;
          }
        }
      }
    }
  }
  *ntri = stored;
}

extern "C" void suriso(const double* xray, int nx, const double* yray, int ny, const double* zray, int nz,
                       const double* w, double level) {
  PlotContext* ctx = qqlevl(3, 3, "suriso");
  if (!ctx) return;
  // This check and the grid check come before qqh3bg, so returning from them leaves nothing to
  // close.
  if (qqzbck(ctx, 0) != 0) return;
  const IsoGrid grid{{xray, yray, zray}, {nx, ny, nz}, w, level};
  if (!grid_usable(ctx, grid)) return;
  const Graph3dArea& g3 = ctx->g3d;
  Hidden3dCall hidden;
  // Once this has succeeded, the function must reach qqh3en with the same hidden, so no return may
  // be added between the two.
  if (!qqh3bg(ctx, 0, &hidden)) return;
  // The bottom pass is left out only for TOP and the top pass only for BOTT, so AUTO and BOTH draw
  // the surface twice, bottom side first. The two qqswfb calls enclose the bottom pass and must
  // stay paired.
  if (g3.nsurvs != 1) {
    qqswfb(ctx);
    qqisos(ctx, xray, nx, yray, ny, zray, nz, w, level, 1);
    qqswfb(ctx);
  }
  if (g3.nsurvs != 2) qqisos(ctx, xray, nx, yray, ny, zray, nz, w, level, 0);
  qqh3en(ctx, hidden);
}
