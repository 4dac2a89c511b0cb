// Internal routines of the stream lines and the line integral convolution:
// the spacing grid of automatic seeding, the field direction, the
// integrator and the drawing of one line.
#pragma once

#include <cstdint>

#include "core/context.h"

namespace talvek {

// ---- Spacing grid (stream_grid.cpp) -----------------------------------------

// Points stored in one square (cubic) cell of edge d: count points of dim
// coordinates one after the other.
struct StreamCell {
  double* pts;
  int32_t count;
  int32_t cap;
};

// A stored line: its points interleaved, in the order of the line buffer,
// and its two part counts.
struct StreamStored {
  double* pts;
  int32_t r, s;
};

// Buckets stored line points into cells of edge d (the separating
// distance), so that a spacing test looks only at the cells around a
// point, and keeps the stored lines in their order of storage: the work
// queue of automatic seeding. It lives for one seeding call.
struct StreamGrid {
  double lo[3], hi[3];  // box limits (z only in 3-D)
  double d;             // cell edge
  int32_t dim;          // 2 or 3
  int32_t nx, ny, nz;   // cells along each axis (nz = 1 in 2-D)
  int32_t nlines;       // stored lines
  int32_t maxlines;     // capacity of the line list, grows by 100
  int32_t current;      // the line whose neighbours are being seeded
  StreamCell* cells;    // nx * ny * nz cells, (ix * ny + iy) * nz + iz
  StreamStored* lines;  // maxlines entries
  uint8_t lost;         // 1 after a point was not entered for lack of memory
};

// Creates a grid over the box lo..hi with cell edge d; null when the cell
// count is not representable (a tiny or non-finite d, the count computed
// in 64 bits) or memory is short. The caller gives warning 53.
StreamGrid* qqstmg(const double* lo, const double* hi, double d, int dim);
// Frees the grid (null does nothing); returns 1 when points were lost.
int qqstmx(StreamGrid* g);
// Stores a line given as a line buffer (Z is read only in 3-D); keep = 0
// makes it the current line. Returns 1 when the line could not be stored.
int qqstms(StreamGrid* g, const double* x, const double* y, const double* z, int r, int s, int keep);
// Spacing test: 0 when the point lies in the grid and no stored point is
// nearer than factor * d, else 1.
int qqstmn(const StreamGrid* g, double x, double y, double z, double factor);
// Moves on to the next stored line and copies it into x, y (z in 3-D),
// releasing the points of the line left; 1 when no further line exists.
int qqstmf(StreamGrid* g, double* x, double* y, double* z, int* r, int* s);

// ---- Stream lines in 2-D (stream_lines.cpp) ---------------------------------

// A 2-D field on a rectilinear grid (element i * ny + j) and its domain.
struct StreamField {
  const double* xv;
  const double* yv;
  int nx, ny;
  const double* xp;
  const double* yp;
  double xmin, xmax, ymin, ymax;
};

// Fills the domain of the field from its grid arrays.
void qqstmb(StreamField* f);
// Interval i of the monotonic array a[n] with x between a[i] and a[i + 1]
// (bounds included, the lower interval on a grid line); -1 when none.
int qqcell(const double* a, int n, double x);
// Unit field direction at (x, y); ci, cj are the caller's cell cache
// (-1 at the start). Returns 1 outside the grid or where the field vanishes.
int qqstmv(const StreamField& f, double x, double y, double* u, double* v, int* ci, int* cj);
// Integrates the stream line through (x0, y0) into the line buffer x, y
// (2 * nstmpt entries): r points of the forward part (entry 0 the seed),
// then s points of the backward part. mode 0 stops at the domain border,
// mode 1 where the spacing grid rejects a point.
void qqstmi(PlotContext* ctx, const StreamField& f, double x0, double y0, int mode, const StreamGrid* g,
            double* x, double* y, int* r, int* s);
// Draws the two parts of a line (user coordinates) and its arrows.
void qqstmd(PlotContext* ctx, const double* x, const double* y, int r, int s);
// Candidate seed at distance d beside the segment (x1, y1)-(x2, y2), at its
// first (mode 1) or second point (mode 2).
void qqstmc(double x1, double y1, double x2, double y2, int mode, double d, double* cx, double* cy);

// What automatic seeding does with each line it draws.
using StreamSink = void (*)(PlotContext* ctx, const double* x, const double* y, int r, int s, void* user);
// Evenly spaced stream lines over the field's domain: the first line from
// the grid points, then neighbour seeds beside every stored line. Returns
// 53 when the grid could not be made or lost points, else 0.
int qqstma(PlotContext* ctx, const StreamField& f, double* x1, double* y1, double* x2, double* y2,
           StreamSink sink, void* user);

// ---- Random texture (lic.cpp) ------------------------------------------------

// One step of the minimal standard generator: seed = 16807 seed mod
// (2^31 - 1), exact in 32-bit integers.
int32_t qqpmrn(int32_t seed);

}  // namespace talvek
