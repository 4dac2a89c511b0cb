// Triangle meshes of scattered points: the Delaunay triangulation and the
// check of triangle lists that scripts hand to the triangle routines.
//
// A triangle list is three int lists i1, i2, i3 of equal length; triangle k
// has the corners i1[k], i2[k], i3[k], 1-based numbers of points in the
// caller's coordinate arrays.
#pragma once

#include "core/context.h"

namespace talvek {

// Status of qqtria.
enum : int {
  kTriOk = 0,
  kTriCapacity = 1,    // nmax < 2n + 1
  kTriMemory = 2,      // no memory for the work arrays
  kTriCollinear = 4,   // fewer than three distinct points, or all on one line
  kTriTooMany = 5,     // more triangles than room (a guard; n points never
                       // make more than 2n - 5)
};

// Delaunay triangulation of the n points x[n], y[n]: the triangles cover
// the convex hull of the distinct points, each turning counter-clockwise
// with y upwards. Points are distinct unless both coordinates are equal;
// of equal points only the first (the smallest number) is a corner. The
// corners are stored 1-based into i1, i2, i3 (nmax entries each); *count
// receives the number of triangles (0 unless the status is kTriOk; 0 with
// kTriOk for two distinct points or points on one straight line). The
// caller's coordinate arrays are only read; they must hold finite numbers.
int qqtria(const double* x, const double* y, int n, int* i1, int* i2, int* i3, int nmax, int* count);

// True when triangle (a, b, c) has its corners in 1..n.
inline bool qqtrin(int a, int b, int c, int n) {
  return a >= 1 && a <= n && b >= 1 && b <= n && c >= 1 && c <= n;
}

// Checks a triangle list of a script against n points: returns the number
// of triangles with a corner outside 1..n, after warning 2 with the first
// bad corner number (one warning per call). The triangle routines skip
// those triangles (qqtrin).
int qqtrck(PlotContext* ctx, const int* i1, const int* i2, const int* i3, int ntri, int n);

}  // namespace talvek
