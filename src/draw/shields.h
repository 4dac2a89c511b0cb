// Shielded regions: areas of the page that later lines do not draw over.
// The regions live in one packed list of 16-bit records in DrawArea
// (nshlbf); every segment that the pen flushes is cut at their borders and
// drawn only outside them.
#pragma once

#include "core/context.h"

namespace talvek {

// Region types of the records.
enum : int {
  kShieldRect = 1,     // x1, y1, x2, y2 (inclusive corners)
  kShieldRotRect = 2,  // anchor x1, y1, opposite corner x2, y2 before rotation, angle (mrad)
  kShieldCircle = 3,   // xm, ym, r
  kShieldEllipse = 4,  // xm, ym, a, b, rotation (mrad)
  kShieldPie = 5,      // xm, ym, r, start, end (mrad, end >= start)
  kShieldPolygon = 6,  // n, then n pairs x, y
};

// Sources of regions: the script, then the elements that shield
// themselves automatically (nshlau, in this order).
enum : int { kShieldUser = 0, kShieldMess = 1, kShieldSymb = 2, kShieldBars = 3, kShieldPies = 4, kShieldLege = 5 };

// Capacity of the list in 16-bit words.
constexpr int kShieldWords = 1000;

// Records a region from real values (rounded half away from zero): n values
// for types 1..5 from x, n points (x, y) for a polygon. Warning 47 and
// nothing recorded when the list has no room.
void qqshrg(PlotContext* ctx, int type, const double* x, const double* y, int n);
// mode 1: flushes the pen and suspends the 2-D transformation while a
// region's frame is drawn; any other mode restores it.
void qqshsv(PlotContext* ctx, int mode);
// Rectangle region of the library's own elements, in plot coordinates
// without the origin offset (no page-origin conversion): turned by angle
// degrees about (nx, ny) when the angle is not about 0. Recorded under the
// source in nshltg; regions of the script (source 0) get their frame.
void qqshrt(PlotContext* ctx, int nx, int ny, int width, int height, double angle);
// Polygon region of the library's own elements, in plot coordinates
// without the origin offset: repeated points dropped, nothing recorded
// when fewer than 3 points are left.
void qqshpg(PlotContext* ctx, const double* x, const double* y, int n);
// Removes the regions of one source (kShieldMess ... kShieldLege).
void qqshdl(PlotContext* ctx, int source);
// Automatic shielding of a source is on.
bool qqshau(const PlotContext* ctx, int source);
// Parameter defaults: automatic shielding off, no regions.
void qqshdf(PlotContext* ctx);

// Shielded move and draw: a draw (op 2) with regions present is cut by
// them from the last point given here; anything else goes to the device
// switch as it is. (x, y) becomes the last point.
void qqshmv(PlotContext* ctx, double x, double y, int op);
// Draws the segment outside the visible regions (moves across them).
void qqshln(PlotContext* ctx, double x1, double y1, double x2, double y2);
// 3 when the point lies inside a visible region, else 2: the device
// operation (move or draw) for a piece whose midpoint it is.
int qqshin(const PlotContext* ctx, double x, double y);

// The visible regions as closed polygons, for outputs that leave them out
// of a fill by clipping: rectangles by their four corners, polygons by
// their points, circles, ellipses and pie sectors by points on their
// borders whose chords stay within kShieldChord plot units of the curve.
// Plot coordinates as recorded (origin included). Empty without regions.
struct ShieldOutlines {
  double* x = nullptr;   // the points of all regions, one after another
  double* y = nullptr;
  int* count = nullptr;  // points of each region
  int n = 0;             // number of regions
  int points = 0;        // number of points
};
constexpr double kShieldChord = 0.05;
// With an inset above 0 each region is made smaller by it on every side
// (a region that leaves no room is left out): the hatch lines that an
// output's clip stands in for reach about half their width into a region.
// Fills `out` (freed with qqshox); false without memory (out empty).
bool qqshol(const PlotContext* ctx, ShieldOutlines* out, double inset);
void qqshox(ShieldOutlines* out);

// Intersection of the line through (x1, y1), (x2, y2) with the line through
// (x3, y3), (x4, y4); false when their slopes differ by less than 0.001.
bool qqlnix(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double* x,
            double* y);
// Intersection of the line through (x1, y1) at direction angle a1 with the
// line through (x2, y2) at a2 (radians, page y downwards); false when they
// are parallel.
bool qqlnan(double x1, double y1, double x2, double y2, double a1, double a2, double* x, double* y);
// Closed outline of the polygon offset by d (absolute pen primitives).
void qqhtln(PlotContext* ctx, const double* x, const double* y, int n, double d);

}  // namespace talvek
