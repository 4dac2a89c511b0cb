// Services of the 3-D graphics that the simple 3-D figures and the 3-D
// position routines call: user points to box coordinates, the 3-D user
// transformation, the drawing gate, the view projection and the 3-D pen,
// and the shaded cuboid and pyramid.
#pragma once

#include "core/context.h"

namespace talvek {

// User point to box coordinates (the box centred at 0): per axis the
// value (log10 on logarithmic axes) scaled from the 3-D axis limits to the
// box length.
void qqubox(PlotContext* ctx, double x, double y, double z, double* xb, double* yb, double* zb);
// qqubox followed by the 3-D user transformation when it is active: the
// absolute box coordinates of a user point.
void qqpos3(PlotContext* ctx, double x, double y, double z, double* xa, double* ya, double* za);
// Sets up the 3-D user transformation as the identity once (ntr3on).
void qqtr3i(PlotContext* ctx);
// Defaults of the 3-D drawing settings (every tlvini).
void qq3ddf(PlotContext* ctx);

// ---- The coordinate chain (chain3d.cpp) ------------------------------------
//
// User values -> box coordinates (qqubox) -> transformed box coordinates
// (qqpos3, the user transformation) -> homogeneous view coordinates
// (qqmatv, the view matrix x3dmat) -> plot coordinates (qqprj3, the
// perspective divide, x3dscl and x3dcen). graf3d sets the view up with
// qqlim3, qqvpt3 and qqvmat.

// qqpos3 for n points in place.
void qqarr3(PlotContext* ctx, double* x, double* y, double* z, int n);
// User differences to box differences: scale factors, then the linear part
// of the user transformation.
void qqdlt3(PlotContext* ctx, double dx, double dy, double dz, double* bx, double* by, double* bz);
// Box coordinates back to user values (the user transformation is not
// undone).
void qqinv3(PlotContext* ctx, double xb, double yb, double zb, double* x, double* y, double* z);
// Homogeneous view coordinates of a box point.
void qqmatv(const PlotContext* ctx, double x, double y, double z, double h[4]);
// Plot coordinates of homogeneous view coordinates. A point at or behind
// the eye (hw not above a tiny positive value) has no image: the result is
// 0 and the plot point is left as it was; otherwise 1.
int qqprj3(const PlotContext* ctx, const double h[4], double* xp, double* yp);
// User point to plot coordinates in one step: qqubox and the view, without
// the user transformation and clipping, with the page-origin flip.
void qqpag3(PlotContext* ctx, double x, double y, double z, double* xp, double* yp);
// Applies the 3 x 4 matrix m to n points in place.
void qqtrfa(double* x, double* y, double* z, int n, const double m[12]);
// Matrix that turns the local z axis of a body of length len into the
// direction p1 -> p2, centred at the origin.
void qqrotm(const double p1[3], const double p2[3], double len, double m[12]);
// The rot3d rotations, the shift (tx, ty, tz) and the user transformation,
// for n points in place.
void qqrot3(PlotContext* ctx, double* x, double* y, double* z, int n, double tx, double ty, double tz);
// The point of the line p1 p2 closest to the line q1 q2.
void qqlnln(const double p1[3], const double p2[3], const double q1[3], const double q2[3], double r[3]);
// Intersection of the segment a b with the plane z = c: 0 and (x, y) found,
// 1 when the segment is parallel to the plane and not in it.
int qqplnz(const double a[3], const double b[3], double c, double* x, double* y);
// Region codes of a box point per axis (1 below, 2 inside, 3 above the
// box); the result is the number of axes outside.
int qqreg3(const PlotContext* ctx, double x, double y, double z, int code[3]);
// 1 when the sphere lies wholly inside the box (0 while the user
// transformation is active).
int qqsphb(const PlotContext* ctx, double xc, double yc, double zc, double r);
// NaN count and out-of-range messages of n user points.
void qqrng3(PlotContext* ctx, const double* x, const double* y, const double* z, int n);
// Non-positive values on logarithmic axes: 1 (with warning 27), else 0.
int qqchl3(PlotContext* ctx, const double* x, const double* y, const double* z, int n);
// 1 when gap checking separates two consecutive user points.
int qqgap3(const PlotContext* ctx, double x1, double x2, double y1, double y2, double z1, double z2);
// Stores the limits of a new 3-D axis system and the user-value ranges.
void qqlim3(PlotContext* ctx, double xa, double xe, double ya, double ye, double za, double ze);
// Places the viewpoint, the focus point and the lights in box coordinates.
void qqvpt3(PlotContext* ctx);
// Builds the view matrix from the eye, the focus, the up angle, the half
// view angle, the front and back distance, the orthographic term and the
// projection kind (0 perspective, 1 parallel).
void qqvmat(const double eye[3], const double focus[3], double up, double half_angle, double front, double back,
            double ortho, int kind, double m[4][4]);

// ---- Shaded figures (solids_flat.cpp) ---------------------------------------

// Gate before 3-D shaded drawing: 0 go, 1 refused (with its warning).
int qqzbck(PlotContext* ctx, int mode);
// Exchanges the front and back surface attributes.
void qqswfb(PlotContext* ctx);
// Shaded cuboid centred at a box point with edge lengths in box units;
// pass 1 draws the back-facing side, pass 0 the front.
void qqbox3(PlotContext* ctx, double xc, double yc, double zc, double lx, double ly, double lz, int pass);
// Shaded pyramid (n = 3 or 4 base corners) in the plane z = zc, rising to
// zc + h1, cut from a pyramid of height h2 when h1 < h2.
void qqpyr3(PlotContext* ctx, double xc, double yc, double zc, double side, double h1, double h2, int n,
            int pass);

// ---- The 3-D pen and clipping (pen3d.cpp, clip3d.cpp) -----------------------

// Plot coordinates of an absolute (box) point under the current view
// (0, 0 for a point at or behind the eye), without the page-origin flip.
void qqabs3(PlotContext* ctx, double x, double y, double z, double* xp, double* yp);
// 3-D move-to and draw-to of box points: the user transformation, the
// clipping of nclp3d, the view, then the 2-D pen.
void qqmov3(PlotContext* ctx, double x, double y, double z);
void qqdrw3(PlotContext* ctx, double x, double y, double z);
// 3-D polyline of n user points with the gaps of gapcrv.
void qqcrv3(PlotContext* ctx, const double* x, const double* y, const double* z, int n);
// 1 when the homogeneous point lies outside the view volume.
int qqhrej(const double h[4]);
// Clips the homogeneous segment s -> e to the view volume in place;
// 0 when nothing is visible.
int qqclph(double s[4], double e[4]);
// Clips the segment s -> e to the axis box in place; 0 when nothing is
// visible.
int qqclpb(const PlotContext* ctx, double s[3], double e[3]);
// Room of the polygon clipper: a convex polygon gains at most one corner
// per box plane, so a five-corner face cut by all six planes needs 11, and
// this room holds every convex polygon of up to ten corners.
constexpr int kClipPolyMax = 16;
// Clips the polygon of n corners (arrays of kClipPolyMax) to the axis box
// in place; the attributes a, b, c (may be null) are interpolated while a
// z-buffer or image mode is active. Returns the corner count, 0 when
// nothing is left or the polygon needs more room than kClipPolyMax.
int qqclpp(PlotContext* ctx, double* x, double* y, double* z, double* a, double* b, double* c, int n);
// One pass against one box plane: kind 1 x >= v, 2 x <= v, 3 y >= v,
// 4 y <= v, 5 z >= v, 6 z <= v. Returns the output count, 0 when the
// output would pass cap corners.
int qqclp1(const double* const in[6], int n, double* const out[6], int cap, double v, int kind, bool attributes);

// ---- Planes of the 3-D box (box_planes.cpp) ---------------------------------

// Maps a plot point (origin included) of the 2-D output onto the open
// plane and projects it (origin included).
void qqgrfp(PlotContext* ctx, double* x, double* y);
// Opens the plane through the box points p[0], p[1], p[2] (level 1), and
// closes it again (level 3 in the 3-D axis system).
void qqgrop(PlotContext* ctx, const double p[3][3]);
void qqgrcl(PlotContext* ctx);

// ---- The 3-D axis system (graf3d.cpp, axes3d.cpp) ---------------------------

// The axes of graf3d on planes of the box.
void qqaxbp(PlotContext* ctx, const double lim[12]);
// The axes of graf3d along edges of the box.
void qqaxt3(PlotContext* ctx, const double lim[12]);

// ---- Surfaces with hidden lines (surface_mesh.cpp, surface_func.cpp) --------
//
// A line surface runs qqsfbg, then per family of lines qqsfrs and its
// points through qqsfpt, nearest lines first, then qqsfen.

// 1 with warning 35 when the axis system in force is not one of graf3d.
int qqsfck(PlotContext* ctx);
// Starts a line surface: flushes the pen, saves the colour (nsurcs), turns
// the horizon of hidden lines on (unless nohide) with lines that raise it.
void qqsfbg(PlotContext* ctx);
// Empties the horizon before a family of lines (the first call allocates it).
void qqsfrs(PlotContext* ctx);
// A user point of a surface line: a 3-D move (draw false) or draw.
void qqsfpt(PlotContext* ctx, double x, double y, double z, bool draw);
// Ends a line surface: the horizon stays on only after shlsur; the colour
// of the start comes back.
void qqsfen(PlotContext* ctx);

}  // namespace talvek
