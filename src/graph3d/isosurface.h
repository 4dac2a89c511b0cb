// Internal routines of the isosurfaces (isosurface.cpp). A cell is passed
// as its 8 corner coordinates and values in corner order.
#pragma once

#include "core/context.h"

namespace talvek {

// Limits the cell to the box of the 3-D axis system, axis by axis: a face
// beyond a limit is moved onto it with its values interpolated along the
// cell edges. 1 when the cell lies outside (skipped), else 0.
int qqisoc(PlotContext* ctx, double* cx, double* cy, double* cz, double* cw);
// The point of the segment P1 P2 where the linear function (f1 at P1, f2 at
// P2) equals the level; also used for gradient vectors.
void qqisov(double x1, double y1, double z1, double f1, double x2, double y2, double z2, double f2, double level,
            double* x, double* y, double* z);
// The gradient of w at the 8 corners of cell (i, j, k).
void qqisog(const double* xray, int nx, const double* yray, int ny, const double* zray, int nz, const double* w,
            int i, int j, int k, double* gx, double* gy, double* gz);
// The case index 0..127 of a cell's values (complemented above 127).
int qqisoi(const double* cw, double level);
// The triangles of a case as edge numbers 1..12 (three per triangle, up to
// 12 entries); returns the triangle count.
int qqisoe(int index, int* edges);
// The triangles of one cell: vertices in box coordinates and vertex normals
// (three entries per triangle, arrays of 12); returns the triangle count.
int qqisot(PlotContext* ctx, const double* cx, const double* cy, const double* cz, const double* cw, double level,
           const double* gx, const double* gy, const double* gz, double* bx, double* by, double* bz, double* qx,
           double* qy, double* qz);
// Draws every cell of the isosurface for one side (0 front, 1 back).
void qqisos(PlotContext* ctx, const double* xray, int nx, const double* yray, int ny, const double* zray, int nz,
            const double* w, double level, int side);

}  // namespace talvek
