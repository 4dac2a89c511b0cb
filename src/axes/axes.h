// Internal routines of the axis systems: drawing one axis and a complete
// rectangular axis system, the scaling of an axis and its checks, ticks,
// labels and their number, time, map and date formats, axis names, the
// clipping to the axis area and the conversion of user coordinates.
//
// Axis numbers are 1 (X), 2 (Y) and 3 (Z); the per-axis fields of AxisArea
// are indexed by axis - 1.
#pragma once
#include <climits>
#include <cmath>

#include "core/constants.h"
#include "core/context.h"
#include "draw/clipping.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"

namespace talvek {

// Label types (nlabtp): the positions in the keyword list of `labels`.
enum : int {
  kLabNone = 0,
  kLabFloa = 1,
  kLabExp = 2,
  kLabLog = 3,
  kLabClog = 4,
  kLabElog = 5,
  kLabMap = 6,
  kLabDmap = 7,
  kLabLmap = 8,
  kLabTime = 9,
  kLabHour = 10,
  kLabSeco = 11,
  kLabMyla = 12,
  kLabFexp = 13,
  kLabDate = 14,
  kLabMapn = 15,
  kLabXexp = 16,
};

// Value kinds (naxknd).
enum : int { kKindNumber = 0, kKindTime = 1, kKindMap = 2, kKindDate = 3 };

// Upper bounds of the label and tick loops of one axis: scalings whose
// step is tiny against their range would otherwise run for ages. Labels
// beyond the bound are not drawn.
constexpr int kMaxLabels = 1000;
constexpr int kMaxTicks = 20000;

// A loop count given as a double, bounded to -1 .. limit (NaN gives -1).
inline int qqcnt(double v, int limit) {
  if (!(v > -1.0)) return -1;
  if (v >= limit) return limit;
  return static_cast<int>(v);
}

// Lengths and distances of axes are stored within +-kGeomLimit plot units
// (core/constants.h), so that the sums of positions, lengths, distances and
// margins that place an axis never leave the int range.
inline int qqgeom(int v) { return v > kGeomLimit ? kGeomLimit : (v < -kGeomLimit ? -kGeomLimit : v); }

// Runs one part of an axis in its colour (-1: the current colour) and
// gives the current colour back afterwards.
template <typename Draw>
void qqincl(PlotContext* ctx, int colour, Draw draw) {
  if (colour == -1) {
    draw();
    return;
  }
  const int saved = ctx->draw.nclr;
  qqsclr(ctx, colour);
  draw();
  if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
}

// A nominal size in tenths of a millimetre as plot units:
// floor(n / xunit + 0.5).
int qqnoml(const PlotContext* ctx, int n);

// Axis-string rule: the first three characters of the text, upper-cased,
// name the axes by the letters X, Y, Z. Sets on[0..2]; returns how many.
int qqaxsl(const char* axes, int on[3]);
// Calls set(i) for each axis i (0 X, 1 Y, 2 Z) named in an axis string.
template <typename Set>
void qqaxfe(const char* axes, Set set) {
  int on[3];
  qqaxsl(axes, on);
  for (int i = 0; i < 3; ++i)
    if (on[i]) set(i);
}

// ---- Axis systems (axis_system.cpp) -------------------------------------

// Builds and draws the rectangular axis system of graf (the caller checked
// the level): level 2 on success, level 1 when the scaling is refused.
void qqgraf(PlotContext* ctx, double xa, double xe, double xor_, double xstp, double ya, double ye, double yor,
            double ystp);
// Draws one axis from (nx, ny): axis 1 is an X axis running right over len
// units at height ny, axis 2 a Y axis running up from ny at nx; flip = 1
// puts ticks, labels and name on the other side (upper X, left Y axis).
// a, e, org, step are the scaling (exponents on a logarithmic axis).
void qqaxdr(PlotContext* ctx, double a, double e, double org, double step, int len, const char* name,
            int flip, int nx, int ny, int log, int axis);
// Stores the axis area (clip rectangle, corners, clip circle) of a system
// of width nw and height nh whose corner is naxpos.
void qqaxps(PlotContext* ctx, int nw, int nh);
// Centres the axis system with the room its sides take on the page.
void qqaxft(PlotContext* ctx);
// Fills the background of the axis area in naxbgc.
void qqaxbg(PlotContext* ctx);
// Applies the parts of setgrf to a side (1 lower X, 2 right Y, 3 upper X,
// 4 left Y) before it is drawn (mode 0) and restores them after (mode 1).
void qqaxsd(PlotContext* ctx, int side, int mode);
// The checks of a free-standing axis (single axes and colour bars): the
// start (nx, ny) and the length bounded to the geometry limit, ny turned by
// the page-origin rule, then qqchax. Returns 1 when the scaling is refused.
int qqfrax(PlotContext* ctx, double a, double e, double org, double step, int* length, int* nx, int* ny);
// Lines through the origin: mode 1 y = 0, 2 x = 0, 3 both.
void qqaxgl(PlotContext* ctx, int mode);
// The same as axes with ticks and without labels (the callers of single
// axes through the origin).
void qqcrsl(PlotContext* ctx, int mode);

// ---- Scaling (axis_scaling.cpp) ------------------------------------------

// Automatic scaling of axis 1..3 from the range collected by setscl;
// leaves the four numbers untouched when the axis is not scaled so.
void qqsclx(PlotContext* ctx, double* a, double* e, double* org, double* step, int axis);
// Checks a scaling for an axis of the given length starting at (nx, ny)
// (relative to the plot origin). Returns 1 when it is unusable (after
// warning 10, 9 or 11), else 0; warnings 4, 5, 12 and 50 only report.
int qqchax(PlotContext* ctx, double a, double e, double org, double step, int length, int nx, int ny);
// The ascending range of user values of axis i (0 X, 1 Y, 2 Z) scaled from
// a to e: on a logarithmic axis the collected data range under automatic
// scaling, else 10 to the limits.
void qqvrng(const PlotContext* ctx, int i, double a, double e, double range[2]);
// Stores a 2-D scaling: xaxscx, xaxscy, the factors, offsets and ranges.
void qqscal(PlotContext* ctx, double xa, double xe, double xor_, double xstp, double ya, double ye,
            double yor, double ystp);

// ---- Ticks (ticks.cpp) ----------------------------------------------------

// Draws the ticks of an axis from (nx, ny); minor and major are the signed
// tick lengths (positive: towards larger x on a Y axis, downwards on an X
// axis), tickpos 0 LABE, 1 REVE, 2 CENT.
void qqtick(PlotContext* ctx, double a, double e, double org, double step, int length, int minor, int major,
            int nticks, int nx, int ny, int log, int tickpos, int axis);
// Signs both tick lengths: s = +1 when flag is set and -1 when not for
// mode 1, the other way round for any other mode.
void qqtkdr(PlotContext* ctx, int flag, int mode);
// Draws a line in the alternating direction of the tick pen.
void qqlnal(PlotContext* ctx, int x1, int y1, int x2, int y2);

// ---- Labels (labels.cpp) ----------------------------------------------------

// Text of one label value (an exponent on a logarithmic axis) for label
// index `index`; out holds max + 1 bytes. Returns the text length.
int qqlabl(PlotContext* ctx, double v, int index, int log, int axis, char* out, int max);
// Draws the labels of an axis; returns their extent across the axis.
int qqaxlb(PlotContext* ctx, double a, double e, double org, double step, int length, int flip, int nx,
           int ny, int log, int axis);
// Length of the widest label of an axis in plot units.
int qqlbwd(PlotContext* ctx, double e, double org, double step, int axis);
// Exponent form of x with ndig decimals in the mantissa: form 1
// "m*10^k", 4 "m{D}10^k" (with the mixed-alphabet raise and reset
// characters), any other "mEk". Returns the text length.
int qqnexp(PlotContext* ctx, double x, int ndig, char* out, int max, int form);
// Decimal places that show x (-1: an integer).
int qqndig(double x);
// The axis-end rule: first, last and increment of the label indices
// 0..n for the mode of axends.
void qqlmod(int n, int mode, int* first, int* last, int* inc);

// ---- Date labels (date_labels.cpp) ---------------------------------------

// Date of a day number counted from the base date; 0 without a base date.
int qqdnda(const PlotContext* ctx, double n, int* day, int* month, int* year);
// Day number of a date counted from the base date; 0 without a base date.
int qqdadn(const PlotContext* ctx, int day, int month, int year, double* n);
// Text of one date for the settings of axis 1..3.
int qqdtlb(PlotContext* ctx, int day, int month, int year, int axis, char* out, int max);
// Joins the three parts (each cut at its length) with the separator,
// leaving out empty parts; separator 0 joins without one.
int qqdtjn(const char* p1, int l1, const char* p2, int l2, const char* p3, int l3, int sep, char* out,
           int max);
// Steps of a month kind 1..7 from the day number a towards e.
int qqnmon(PlotContext* ctx, double a, double e, int kind);
// The day number n steps of a month kind from a (backwards when e < a).
double qqdstp(PlotContext* ctx, double a, double e, int n, int kind);

// ---- Axis names (axis_names.cpp) ------------------------------------------

// Draws the name of an axis from (nx, ny); extent is the label extent.
void qqaxnm(PlotContext* ctx, const char* name, int length, int flip, int nx, int ny, int extent, int axis);
// Room outside the axis rectangle on a side: 0 lower X, 1 right Y,
// 2 upper X, 3 left Y.
int qqlbsp(PlotContext* ctx, int side);

// ---- Checks of user coordinates (user_coords.cpp) ---------------------------

// Number of the arrays x and y that hold a non-positive value while their
// axis is logarithmic (warning 27 for each).
int qqchlg(PlotContext* ctx, const double* x, const double* y, int n);
// Warning 27 and 1 when axis 1..3 is logarithmic (without neglog) and one
// of the n values is <= 0; else 0.
int qqchl1(PlotContext* ctx, const double* v, int n, int axis);
// Counts NaN points and reports points outside the axis scaling.
void qqrng2(PlotContext* ctx, const double* x, const double* y, int n);
// Counts one point outside the axis scaling in nrange and prints its
// uncounted message line.
void qqoutm(PlotContext* ctx, double x, double y);

// ---- Position transform and user callbacks (position.cpp) -----------------

// User coordinates (x, y) of the axis system in force to plot coordinates
// (without the plot origin): rectangular linear and logarithmic axes
// (bounded to -1e6 .. 1e6), polar systems, Smith charts, the map
// projections (codes 1..39, maps.h) and the user map projection (code 100,
// through the projection callback). Every 2-D plotting routine converts
// its points here.
void qqpos2(PlotContext* ctx, double x, double y, double* xp, double* yp);
// n points at once: what n calls of qqpos2 give.
void qqpos2n(PlotContext* ctx, const double* x, const double* y, int n, double* xp, double* yp);
// The same without the map branch.
void qqrel2(PlotContext* ctx, double x, double y, double* xp, double* yp);
// True when qqpos2 gives plot x from user x alone and plot y from user y
// alone (rectangular and logarithmic axes, a map system without projection).
bool qqpsep(const PlotContext* ctx);
// A length given in user units as plot units: the radial length of a polar
// system, the x distance of a Smith chart; 0 in other systems.
int qqrlen(PlotContext* ctx, double length);
// Reflection coefficient (x, y) of the complex value re + i im on a Smith
// chart (impedances, or admittances when naxsym = 1), and back.
void qqgrco(const PlotContext* ctx, double re, double im, double* x, double* y);
void qqgico(const PlotContext* ctx, double x, double y, double* re, double* im);

// ---- Coordinate conversions (coordinates.cpp) ------------------------------

// Makes the 2-D transformation of plot coordinates active with the identity
// when it is not active yet.
void qqtrfi(PlotContext* ctx);
// Plot coordinate of the user value v of axis i (0 X, 1 Y) by the linear or
// logarithmic scaling in force, without bounds.
double qqaxpl(const PlotContext* ctx, double v, int i);
// User coordinates of a plot point (top-left page convention): the inverse
// of the linear and logarithmic scaling, of the polar transform (radius,
// angle in radians), and for map projections a search through qqpos2.
void qqpt2p(PlotContext* ctx, double x, double y, double* xu, double* yu);

// ---- Colour scale (colour_scale.cpp) -----------------------------------------

// Fixes the colour scale: zmin, zmax (exponents on a logarithmic Z axis)
// are mapped onto the colour range nclrn1..nclrn2. Stores xzbar[0..1], the
// Z value range and the factor xzfac.
void qqzscl(PlotContext* ctx, double zmin, double zmax);
// Colour of a value in the colour scale: the under and over colours
// (nclrlo, nclrhi; exchanged on a descending scale) outside the value
// range, else an index of nclrn1..nclrn2. Values that are not numbers and
// values <= 0 on a logarithmic Z axis get the under colour.
int qqzclr(PlotContext* ctx, double z);
// The colour scale as qqzclr reads it from the context, taken once for the
// colours of many values (qqzcol).
struct ZScale {
  double lo, hi;      // the value range
  double zmin, fac;   // xzbar[0], xzfac
  int below, above;   // colours below and above the value range
  int nan;            // colour of a value that is not a number (nclrlo)
  int n1, first, last;  // nclrn1, and the colour range in ascending order
  bool log;           // logarithmic Z axis
};
void qqzsnp(const PlotContext* ctx, ZScale* s);
// qqzclr of a value with the scale taken by qqzsnp.
inline int qqzcol(const ZScale& s, double z) {
  if (std::isnan(z)) return s.nan;
  if (z < s.lo) return s.below;
  if (z > s.hi) return s.above;
  if (s.log && z <= 0.0) return s.below;
  const double v = (s.log ? std::log10(z) : z);
  const double c = (v - s.zmin) * s.fac + s.n1;
  // qqtrun: towards zero, NaN to 0, kept in the int range.
  const int t = std::isnan(c) ? 0
                : c >= static_cast<double>(INT_MAX) ? INT_MAX
                : c <= static_cast<double>(INT_MIN) ? INT_MIN
                                                    : static_cast<int>(c);
  return t < s.first ? s.first : t > s.last ? s.last : t;
}
// One cell of nw x nh plot units centred at the user point (x, y) in the
// colour of z; nothing for points outside the scaling (reported by qqchxy)
// and, with nobgd, for the under colour. A single pixel in the PIXE mode on
// screens and raster pictures.
void qqzrec(PlotContext* ctx, double x, double y, double z, int nw, int nh);
// The user rectangle (x1, y1)..(x2, y2) filled in the colour of z; a z that
// is not a number is only counted while NaN checking is on.
void qqzbox(PlotContext* ctx, double x1, double y1, double x2, double y2, double z);
// Point check of colour plots: 0 inside the axis scaling, 1 x outside (or
// not a number while NaN checking is on), 2 y outside.
int qqchxy(PlotContext* ctx, double x, double y);
// Cell sizes for n x m cells over npx x npy plot units (one more on every
// output but screens, so that neighbouring cells overlap).
void qqpxst(PlotContext* ctx, int* sx, int* sy, int n, int m, int npx, int npy);

// ---- Colour bar (colour_bar.cpp) ----------------------------------------------

// Draws a colour bar of the colour range with its axis: z1..z2 (exponents
// when log is 1), first label zor, step zstep, length along the axis;
// horizontal 1 or vertical; (x, y) is the lower-left corner; flip puts the
// axis on the upper or left side.
void qqzbar(PlotContext* ctx, double z1, double z2, double zor, double zstep, int length, int log,
            int horizontal, const char* name, int flip, int x, int y);
// Room that ticks (when ticks is 1), labels and name of the colour-bar axis
// take across the bar; h is the text height the labels are measured in.
int qqzbrm(PlotContext* ctx, int ticks, int h);

// ---- Polar systems (polar.cpp) ------------------------------------------------

// A full circle outline of radius r around (cx, cy) in the current colour
// and line style, without fill; nothing for r < 1.
void qqpcrc(PlotContext* ctx, int cx, int cy, int r);
// The scale circle of a round system: qqpcrc in the Y LINE colour when the
// Y axis line is on.
void qqpcir(PlotContext* ctx, int cx, int cy, int r);
// One tick of the angle scale at angle (radians) by the Y tick position:
// outwards from r (LABE), inwards (REVE) or centred on the circle (CENT).
void qqptic(PlotContext* ctx, int cx, int cy, int r, int length, double angle);
// One angle label of value (label index `index`) at angle (radians) outside
// the circle of radius r; returns its width.
int qqplab(PlotContext* ctx, int cx, int cy, int r, int index, double value, double angle);
// The Y name centred under the circle, below ticks and labels of the
// extent given (the widest label).
void qqpnam(PlotContext* ctx, int cx, int cy, int r, int extent, const char* name);
// The frame circles of nframe around naxorg.
void qqpfrm(PlotContext* ctx, int r);
// Mixed-alphabet characters on and TeX off for angle labels of the map
// kind or type EXP (on = 1, saving both in saved); on = 0 restores them.
void qqpmix(PlotContext* ctx, int on, int32_t saved[2]);
// The plot angle (radians, anticlockwise from the right) of the polar
// angle t by the zero direction and sense of polmod.
double qqpdir(const PlotContext* ctx, double t);
// The angle scale of values a..e round the circle of radius r around
// (cx, cy): circle, ticks, labels (the last left out when it falls on the
// first) and name, with the Y settings.
void qqpang(PlotContext* ctx, double a, double e, double org, double step, int cx, int cy, int r,
            const char* name);
// Places a round system in its w x h rectangle: centre (naxorg) and corner
// (naxpos) brought into agreement, the corner of the centred square
// (sx, sy) stored as xaxofs.
void qqrdpl(PlotContext* ctx, int w, int h, int* sx, int* sy);
// qqrdpl, then the centring on the page and the stored axis area of the
// whole rectangle.
void qqrdsy(PlotContext* ctx, int w, int h, int* sx, int* sy);
// The polar grid: ncircles circles per radius label step and nsectors
// radial lines (the work of grdpol after its level check).
void qqgrdp(PlotContext* ctx, int ncircles, int nsectors);

// ---- Smith charts (smith.cpp) -------------------------------------------------

// The real axis of a Smith chart from (nx, ny) over len: line, ticks and
// labels at the n values zre, and the X name.
void qqsrax(PlotContext* ctx, const double* zre, int n, int nx, int ny, int len, const char* name);
// The imaginary scale round the circle of radius r: ticks and labels at the
// n values zim, and the Y name.
void qqsiax(PlotContext* ctx, const double* zim, int n, int cx, int cy, int r, const char* name);

// ---- Grids (grids.cpp) ---------------------------------------------------------

// A count of grid lines: a negative one is reported (warning 2) and gives 0.
int qqgrdn(PlotContext* ctx, int n);
// Ticks that span the axis system: X lines run up over its height, Y
// lines right over its width, at every major and minor tick position.
void qqgrdr(PlotContext* ctx, int nx, int ny);

// ---- Axis exchange (axis_exchange.cpp) -----------------------------------------

// Exchanges the settings of axes i and j (1 X, 2 Y, 3 Z) so that one axis
// can be drawn with the settings of another: the two AxisExchange records;
// a second call restores them. Names, date settings and date tick modes
// (AxisKept), lengths and scalings stay. Any other pair does nothing.
void qqswax(PlotContext* ctx, int i, int j);

// ---- Option setters (option_setters.cpp) ------------------------------------

// Frees the user symbol of mysymb (nsymnp becomes 0).
void qqmysf(PlotContext* ctx);

// ---- Number output (mixed_text.cpp) -----------------------------------------

// The text that `number` plots (plot = 1) or `nlnumb` measures (plot = 0)
// for x with ndig decimals under numfmt and numode: the digits grouped, the
// exponent or LOG form with the mixed-alphabet control characters. out
// holds max + 1 bytes; returns the length.
int qqnumx(PlotContext* ctx, double x, int ndig, int plot, char* out, int max);

// ---- Defaults (axis_defaults.cpp) -----------------------------------------

// The parameter defaults of the axis systems, ticks, labels, date labels,
// names, scaling and the label options of bars, pies and contours.
void qqaxdf(PlotContext* ctx);
// Restores the settings of one setting routine (the reset keys).
void qqaxrs(PlotContext* ctx, const char* key);

}  // namespace talvek
