// Internal routines of the stream lines of 3-D fields (stream_3d.cpp) and
// of fields on triangle meshes (stream_tri.cpp). They share the options,
// the line buffer of two parts and the spacing grid of the 2-D stream
// lines (stream.h).
#pragma once

#include "core/context.h"
#include "plots/stream.h"

namespace talvek {

// ---- 3-D fields ---------------------------------------------------------------

// A 3-D field on a rectilinear grid (element (i * ny + j) * nz + k) and its
// box.
struct StreamField3 {
  const double* v[3];  // components x, y, z
  int n[3];            // grid points per axis
  const double* p[3];  // grid coordinates per axis
  double lo[3], hi[3];  // the box of the end values
};

// Unit field direction at (x, y, z) by trilinear interpolation; cell is the
// caller's cell cache (-1 at the start). Returns 1 outside the grid or
// where the field vanishes.
int qqstzv(const StreamField3& f, double x, double y, double z, double* u, double* v, double* w, int cell[3]);
// Integrates the line through (x0, y0, z0) into X, Y, Z (2 * nstmpt
// entries): r points forward (entry 0 the seed), then s backward. mode 0
// stops at the box, mode 1 where the spacing grid rejects a point.
void qqstzi(PlotContext* ctx, const StreamField3& f, double x0, double y0, double z0, int mode,
            const StreamGrid* g, double* X, double* Y, double* Z, int* r, int* s);
// Draws the two parts of a 3-D line (user coordinates) through the 3-D pen,
// with arrows.
void qqstzd(PlotContext* ctx, const double* X, const double* Y, const double* Z, int r, int s);
// Candidate seed at distance d (user units along X) from the segment of the
// user points p1 p2, at p1 (mode 1) or p2 (mode 2), at the angle phi around
// it. Returns 1 when the segment has no length in the box.
int qqstzc(PlotContext* ctx, const double p1[3], const double p2[3], int mode, double d, double phi, double c[3]);

// ---- Fields on triangle meshes --------------------------------------------------

// A field given at the points of a triangle mesh (1-based corners).
struct StreamMesh {
  const double* xv;
  const double* yv;
  const double* xp;
  const double* yp;
  int n;
  const int* i1;
  const int* i2;
  const int* i3;
  int ntri;
};

// Point-in-triangle test of (x, y) against the triangle A B C: a and b are
// the barycentric weights of C and B. Degenerate triangles contain nothing.
int qqstrb(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3, double* a,
           double* b);
// The triangle (0-based) that contains (x, y), the cached one tested first;
// -1 when none. Triangles with corners outside 1..n are never found.
int qqstrf(const StreamMesh& m, double x, double y, int* tri, double* a, double* b);
// Unit field direction at (x, y) by barycentric interpolation; *tri the
// cache, -1 outside the mesh or where the field vanishes (then 1).
int qqstrv(const StreamMesh& m, double x, double y, double* u, double* v, int* tri);
// Integrates the line through (x0, y0) with the step h into X, Y (2 *
// nstmpt entries), the cache tri carried through.
void qqstri(PlotContext* ctx, const StreamMesh& m, double h, double close, double x0, double y0, int mode,
            const StreamGrid* g, int* tri, double* X, double* Y, int* r, int* s);

}  // namespace talvek
