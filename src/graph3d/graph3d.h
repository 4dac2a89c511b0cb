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

// ---- Lighting and materials (lighting.cpp) ----------------------------------

// Defaults of the lighting, the materials and the mesh mode (every tlvini).
void qqlidf(PlotContext* ctx);
// graf3d: the lights given as user values or angles to box coordinates.
void qqlitv(PlotContext* ctx);
// The lighting model: the colour (components at most 1) of the box point
// (x, y, z) with the unit normal (nx, ny, nz), seen from xview.
void qqlitc(const PlotContext* ctx, double x, double y, double z, double nx, double ny, double nz, double rgb[3]);
// Normal (not unit) of the plane through the first three points: side 0
// (P1 - P0) x (P2 - P1), side 1 the reversed corner order.
void qqnrm3(const double* x, const double* y, const double* z, int side, double n[3]);
// Lit colours of a flat polygon of n points into r, g, b: per vertex under
// pixel shading with SMOO, else their mean (given to every vertex under
// pixel shading). Returns the mean as an explicit RGB colour value.
int qqlitt(PlotContext* ctx, const double* x, const double* y, const double* z, double* r, double* g, double* b,
           int n, int side);
// The same for points whose normals point from the reference points
// (xr, yr, zr) to them (away from them with flip 1).
int qqlitn(PlotContext* ctx, const double* x, const double* y, const double* z, const double* xr, const double* yr,
           const double* zr, double* r, double* g, double* b, int n, int flip);
// Colour value of an unlit 3-D primitive; under pixel shading its red,
// green and blue also fill the n entries of r, g, b (when not null).
int qqclr3(PlotContext* ctx, double* r, double* g, double* b, int n);
// Exchanges the front and back attributes: mesh colours, the side colours
// of surfaces, and the materials while lighting is on.
void qqswfb(PlotContext* ctx);

// ---- 3-D primitives and the z-buffer (zbuffer3d.cpp) --------------------------

// Gate of every shaded 3-D routine: 0 go on, 1 return (the warning is
// printed). mode 1: the routine draws into an existing z-buffer; mode 0:
// it starts its own or draws flat.
int qqzbck(PlotContext* ctx, int mode);
// Z-buffer control: op 0 start, 1 end, 2 reset the depths, 3 erase the
// picture. *status: 0, 1 failure, 2 (start) an old depth buffer reused.
void qqzbuf(PlotContext* ctx, int op, int* status);
// Defaults of the z-buffer, depth-list and PLY settings (every tlvini).
void qqzbdf(PlotContext* ctx);
// One z-buffered segment between box points in a colour value.
void qqzlin(PlotContext* ctx, double x1, double y1, double z1, double x2, double y2, double z2, int colour);
// The closed polyline of n box points.
void qqlin3(PlotContext* ctx, const double* x, const double* y, const double* z, int n, int colour);
// n box points, each a cross in its own colour value.
void qqpnt3(PlotContext* ctx, const double* x, const double* y, const double* z, const int* colours, int n);
// Room of the arrays handed to qqply3: box clipping rewrites them in place.
constexpr int kPolyRoom = kClipPolyMax;
// One polygon of n >= 3 box points with a colour per vertex (r, g, b 0..1)
// and one colour value. The six arrays are work space of kPolyRoom
// entries.
void qqply3(PlotContext* ctx, double* x, double* y, double* z, double* r, double* g, double* b, int n, int colour);
// 2-D triangle in plot coordinates with a colour value per corner,
// interpolated at depth 0 on the pixel output.
void qqztrc(PlotContext* ctx, const double x[3], const double y[3], const int colours[3]);
// 2-D triangle and quadrilateral in plot coordinates (without the origin)
// with a colour number per corner: the corners become integer pixels of
// the picture, which is filled with the colour numbers interpolated across
// the triangle, or by the bilinear patch of the four corners (in its two
// halves). No depth test.
void qqptrc(PlotContext* ctx, const double x[3], const double y[3], const int colours[3]);
void qqpqdc(PlotContext* ctx, const double x[4], const double y[4], const int colours[4]);
// Projected point of a box point: plot coordinates without the origin and
// the depth; 0 when the point has no image.
int qqprjd(PlotContext* ctx, double x, double y, double z, double* u, double* v, double* d);
// Pixel of a projected point on the picture of the z-buffer.
void qqzpix(const PlotContext* ctx, double u, double v, double* px, double* py);

// ---- Depth-sorted rendering (depth_sort.cpp) ------------------------------------

// Depth list: op 0 opens one with room for capacity polygons (0: 10000),
// op 1 sorts, draws and frees it. *status 1: no memory.
void qqdpth(PlotContext* ctx, int op, int capacity, int* status);
// What a shaded 3-D routine started for its own call, and the pattern it
// found.
struct Hidden3dCall {
  bool zbuffer;
  bool depth;
  int pattern;
};
// Starts the hidden-surface output of the shaded facets of one call: with
// smooth shading a z-buffer when none is active (outputs without one are
// refused with warning 40); with flat shading, unless a z-buffer or image
// mode is active or the mesh mode draws lines or points only, a depth list
// with room for `capacity` polygons (0: the default) when none is open, and
// the solid fill pattern. False when the call must end without drawing.
bool qqh3bg(PlotContext* ctx, int capacity, Hidden3dCall* h);
// Ends what qqh3bg started (a depth list is sorted and drawn) and restores
// the pattern.
void qqh3en(PlotContext* ctx, const Hidden3dCall& h);
// 1 while a depth list collects the polygons (open, mode ON, created, and
// neither a z-buffer nor image mode).
int qqdbco(const PlotContext* ctx);
// Appends a projected polygon (plot coordinates without the origin) with
// its mean depth, colour and second value; *status 1: no memory.
void qqdsad(PlotContext* ctx, const double* u, const double* v, int n, double depth, int colour, int second,
            int* status);
// Frees the depth list without drawing it (the context is freed).
void qqdsfr(PlotContext* ctx);
// Sorts index so that keys[index[i]] ascends; among equal keys the larger
// index value comes first. NaN keys sort after every number (farthest).
void qqisrt(const double* keys, int* index, int n);

// ---- PLY export (ply.cpp) ---------------------------------------------------------

// Adds one face of n user points with colours 0..1; *status 1: no memory.
void qqplyb(PlotContext* ctx, const double* x, const double* y, const double* z, const double* r, const double* g,
            const double* b, int n, int* status);
// Writes the collected faces to file (unless skip) and frees the buffer;
// *status 1 when the file cannot be opened.
void qqplyw(PlotContext* ctx, const char* file, const char* object, int skip, int* status);

// Frees the PLY buffer without writing it.
void qqplyf(PlotContext* ctx);
// End of a plot: draws an open depth list, ends the z-buffer and discards
// the faces of a PLY export that plyfin did not write.
void qq3dfn(PlotContext* ctx);

// ---- Shaded surfaces (surface_shaded.cpp) ----------------------------------------

// Facet renderers of one side (0 top, 1 bottom): the grid cells of z over
// x, y coloured by w (null: by z), and the triangles of 1-based point
// numbers (those naming a point outside 1..n are skipped).
void qqsrsd(PlotContext* ctx, const double* x, int n, const double* y, int m, const double* z, const double* w,
            int side);
void qqsrtr(PlotContext* ctx, const double* x, const double* y, const double* z, int n, const int* i1,
            const int* i2, const int* i3, int ntri, int side);

// ---- 3-D solids (solids.cpp) ------------------------------------------------------

// Orientation of a facet: 1 when its normal (side 0: (P1 - P0) x (P2 - P1))
// points away from the viewer, else 2.
int qqface(const PlotContext* ctx, const double x[3], const double y[3], const double z[3], int side);
// Sphere, cone, cylinder/tube/pike, flat ring and torus generators in box
// coordinates; side 0 the front pass, 1 the back pass.
void qqsph3(PlotContext* ctx, double xc, double yc, double zc, double r, int ns, int nb, int side);
void qqcon3(PlotContext* ctx, double xc, double yc, double zc, double r, double e, double f, int ns, int nb,
            int side);
void qqcyl3(PlotContext* ctx, const double p1[3], const double p2[3], double r, double len, int ns, int nb, int side,
            int pike);
void qqdsk3(PlotContext* ctx, double xc, double yc, double zc, double r1, double r2, int ns, int nr, int side);
void qqtor3(PlotContext* ctx, double xc, double yc, double zc, double r1, double r2, double h, double fa, double fb,
            int n1, int n2, int side);
// Regular polyhedron of edge s: 1 TETR, 2 OCTA, 3 DODE, 4 ICOS.
void qqplt3(PlotContext* ctx, double xc, double yc, double zc, double s, int type, int side);
// The common facet processing of count faces given as vertex numbers into
// the placed vertices vx, vy, vz: each face is a row of width numbers,
// ended early by -1.
void qqfacl(PlotContext* ctx, const double* vx, const double* vy, const double* vz, const int* list, int width,
            int count, int side);
// 3-D symbol nsym at a box point.
void qqsym3(PlotContext* ctx, int nsym, double xc, double yc, double zc);
// One facet of n placed corners through the common facet processing
// (the unlit colour of the current colour, culling, mesh modes, lighting by
// radial normals from the reference points rx, ry, rz, or by the plane
// when they are null). The corner arrays are left as they were.
void qqfacn(PlotContext* ctx, double* x, double* y, double* z, int n, int side, const double* rx, const double* ry,
            const double* rz);

// ---- Tubes along curves (solids_tube.cpp) --------------------------------------------

// Tube through n user points with nr radii in box units (1: one radius,
// n: one per point) and nc colour values (segment i - 1 -> i takes colour
// i - 1 while there is one, -1 the current colour); side 0 the front pass,
// 1 the back pass.
void qqtub3(PlotContext* ctx, const double* x, const double* y, const double* z, int n, const double* r, int nr,
            const int* colours, int nc, int side);

// ---- Grids on the faces of the axis box (grid3d.cpp) ------------------------

// Faces of the 3-D axis box that grid3d draws on.
enum : int { kFaceBottom = 1, kFaceXLow = 2, kFaceXHigh = 3, kFaceYLow = 4, kFaceYHigh = 5 };
// The faces of grid3d in drawing order for the viewpoint's x and y and the
// option 1 ALL, 2 BACK, 3 BOTT: the bottom unless BACK, then the two back
// faces seen from the viewpoint unless BOTT (none when x or y is 0).
// Returns their number (0..3).
int qqg3fc(double vx, double vy, int option, int faces[3]);

}  // namespace talvek
