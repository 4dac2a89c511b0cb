// Internal routines of the vector fields and the spatial arrow: the arrow
// between two box points, the closest pair of a set of positions and the
// automatic scaling factor of vector fields.
#pragma once

#include <cstdint>

#include "core/context.h"

namespace talvek {

// Spatial arrow from (x1, y1, z1) to (x2, y2, z2) in box coordinates in the
// arrow style `style` (-2 a solid cone head, otherwise the styles of
// qqvec2) and the size mode of qqvec2. Leaves the colour, the pattern and
// the user-transformation flag as it found them.
void qqvec3(PlotContext* ctx, double x1, double y1, double z1, double x2, double y2, double z2, int style,
            int mode);

// Smallest squared distance above 1e-35 between two of the n points
// (z null for points in the plane), or -1 when no two points are that far
// apart. Exact: the same value as comparing every pair, found through a
// grid of cells so that well-spread points cost about n log n. A point
// with a coordinate that is not a number takes no part.
double qqnpr2(const double* x, const double* y, const double* z, int64_t n);

// Automatic scaling factor of a vector field: the smallest positive
// squared distance dmin2 of the positions and the largest squared vector
// length vmax2 give sqrt(dmin2 / vmax2); 1 when either is missing (below
// 1e-35, or dmin2 < 0).
double qqvfac(double dmin2, double vmax2);

}  // namespace talvek
