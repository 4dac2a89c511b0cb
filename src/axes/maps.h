// Internal routines of the map projections and map axis systems.
//
// A map axis system places longitudes and latitudes (degrees) on the page
// through a projection chosen with projct. Projection codes by class:
// 0 none (a linear system), 1..9 cylindrical, 10..19 pseudo-cylindrical,
// 20..29 conic, 30..39 azimuthal, 100 the script's own projection (the
// projection callback). The projected coordinates are turned into plot
// coordinates by the map factor xaxfac[1] and the map origin xaxofs, which
// grafmp computes.
#pragma once

#include "core/context.h"

namespace talvek {

// Projection codes.
enum : int {
  kProjCyli = 0,
  kProjMerc = 1,
  kProjExac = 2,
  kProjCorr = 3,
  kProjUtm = 4,
  kProjObli = 5,
  kProjEqua = 6,
  kProjMoll = 10,
  kProjAito = 11,
  kProjHamm = 12,
  kProjWink = 13,
  kProjSans = 14,
  kProjElli = 15,
  kProjConf = 20,
  kProjAlbe = 21,
  kProjPoly = 22,
  kProjConi = 23,
  kProjGnom = 30,
  kProjOrth = 31,
  kProjSter = 32,
  kProjAzim = 33,
  kProjLamb = 34,
  kProjUser = 100,
};

inline bool qqpcyl(int code) { return code >= 1 && code <= 9; }
inline bool qqppsd(int code) { return code >= 10 && code <= 19; }
inline bool qqpcon(int code) { return code >= 20 && code <= 29; }
inline bool qqpazi(int code) { return code >= 30 && code <= 39; }

// ---- Projections (map_projections.cpp) --------------------------------------

// Cylindrical (codes 1..9) and pseudo-cylindrical (10..19) formulas, in
// place: u is the longitude relative to the centre meridian, v the
// latitude, both in degrees; the results are coordinates of the map plane
// of the unit sphere.
void qqcylf(PlotContext* ctx, double* u, double* v);
void qqpsdf(PlotContext* ctx, double* u, double* v);
// Conic formula (codes 20..29), in place: u the centred longitude and v the
// latitude in degrees become the polar angle and the polar radius. The
// constants are computed on the first call after grafmp.
void qqconi(PlotContext* ctx, double* u, double* v);
// Rotation to the pole xmappl, in place: longitude u and latitude v
// (degrees) become the direction angle (anticlockwise from the right) and
// the angular distance from the pole, both in radians.
void qqoblq(PlotContext* ctx, double* u, double* v);
// Radius of the azimuthal projection for the angular distance d (radians).
double qqazrf(PlotContext* ctx, double d);
// Checks the longitude limits xa, xe and the latitude limits ya, ye against
// the class of the projection: 0 accepted, 1 refused (after a warning).
int qqmlim(PlotContext* ctx, double xa, double xe, double ya, double ye);
// The map branch of the position transform for codes 1..39: (lon, lat) in
// degrees to plot coordinates with the map scaling in force.
void qqmpos(PlotContext* ctx, double lon, double lat, double* xp, double* yp);
// The plot point of an azimuthal map for a direction angle b and an
// angular distance d (radians).
void qqmazp(PlotContext* ctx, double b, double d, double* xp, double* yp);

// ---- Map pen (map_lines.cpp) --------------------------------------------------

// Map pen: moves to (lon, lat) and stores it as the pen position xmapcr.
void qqmmov(PlotContext* ctx, double lon, double lat);
// Draws to (lon, lat); on azimuthal maps the segment is cut at the horizon
// xmapsp (and the point stored), elsewhere the point is projected and drawn.
void qqmdrw(PlotContext* ctx, double lon, double lat);

// ---- Map lines and map data (map_data.cpp) -------------------------------------

// Draws from the map pen position to (lon, lat) by the connection mode
// nmapmd: straight, interpolated in steps of about a degree, or along the
// great circle.
void qqmlin(PlotContext* ctx, double lon, double lat);
// Repetitions of map data for limits beyond +-180 degrees of longitude or
// +-90 of latitude: up to three longitude shifts and up to three latitude
// variants (offset, factor); a point (lon, lat) is drawn for every pair as
// (lon + shift, lat * factor + offset).
void qqmrep(PlotContext* ctx, double shifts[3], double offsets[3], double factors[3], int* nshift, int* nlat);
// Calls draw(shift, offset, factor) for every repetition that qqmrep gives;
// a draw that returns false ends the loop.
template <typename Draw>
void qqmeach(PlotContext* ctx, Draw draw) {
  double shifts[3], offsets[3], factors[3];
  int ns = 0, nl = 0;
  qqmrep(ctx, shifts, offsets, factors, &ns, &nl);
  for (int i = 0; i < ns; ++i)
    for (int j = 0; j < nl; ++j)
      if (!draw(shifts[i], offsets[j], factors[j])) return;
}
// National borders from map file 0.
void qqwrld(PlotContext* ctx);
// 1 when (lon, lat) lies within the axis limits (the visibility test of
// pseudo-cylindrical maps), else 0.
int qqmlmt(const PlotContext* ctx, double lon, double lat);

// ---- Map shading (map_shading.cpp) -------------------------------------------

// Shades the n regions ids[k] of a region file with patterns[k] and
// colours[k] (-1 the current colour); identifier 0 selects every polygon.
void qqshdc(PlotContext* ctx, const int* ids, const int* patterns, const int* colours, int n, int set, int highest,
            int file);
// Land (kinds 11..13) or sea (14..16) from the shoreline files in the
// current pattern and colour.
void qqmshd(PlotContext* ctx, int kind);
// The continents of map file 1 (shdmap keys ALL .. SEA, key number 0..10).
void qqshmp(PlotContext* ctx, int key);
// 0 every point within the visible radius of an azimuthal map, 1 all beyond
// it, 2 mixed (also for n <= 0).
int qqmvis(PlotContext* ctx, const double* lon, const double* lat, int n);
// 0 every point inside the window, 1 all beyond the same side, -1 otherwise.
int qqmwin(const double* x, const double* y, int n, double xmin, double xmax, double ymin, double ymax);
// Clips the polygon lon[], lat[] (n points, room for cap) to the axis limits
// and adds points every 0.2 degrees along edges longer than 2 degrees. 1 when
// fewer than 3 points remain, else 0 with the new polygon and count.
int qqmclp(PlotContext* ctx, double* lon, double* lat, double* wlon, double* wlat, int* n, int cap);
// The box of longitudes and latitudes beyond which nothing of the map in
// force shows (with the clip window in force): the limits of unprojected
// and pseudo-cylindrical maps, the clip window of cylindrical maps turned
// back into degrees. Not known for the other projections, whose polygons
// are cut after projection.
struct MapView {
  bool known = false;
  double w = 0, e = 0, s = 0, n = 0;
};
void qqmvie(PlotContext* ctx, MapView* v);
// 1 when the box of longitudes w..e and latitudes s..n lies beyond the
// view, so that a polygon within it is passed over before it is projected.
int qqmbox(const MapView& v, double w, double e, double s, double n);
// The same for the bounds of a shoreline polygon as its header gives them
// (longitudes may run beyond 180, which the reader turns into west
// longitudes), repeated by the longitude shift and the latitude offset and
// factor of qqmrep.
int qqmgbx(const MapView& v, double w, double e, double s, double n, double shift, double offset, double factor);
// Message 114 "Internal error: Overflow of map coordinates".
void qqmovf(PlotContext* ctx);

// ---- Map axis systems (map_axes.cpp) ------------------------------------------

// The map scaling of grafmp: the linear scaling of the limits, then the
// map factor, origin and state of the projection class. 1 when the
// projection gives no usable scale (after a warning), else 0.
int qqmscl(PlotContext* ctx, double xa, double xe, double ya, double ye, double xor_, double xstep, double yor,
           double ystep);
// One map axis of the given length from the integer plot point (nx, ny):
// axis 1 an X axis running right, 2 a Y axis running up; side 1 puts ticks,
// labels and name above (X) or left (Y).
void qqmaxs(PlotContext* ctx, double a, double e, double org, double step, int length, const char* name,
            int side, int nx, int ny, int axis);
// Where the meridian lon meets the line y = ny (qqmxat) or the parallel lat
// meets the line x = nx (qqmyat): 1 with the position rounded when it lies
// within the axis, else 0.
int qqmxat(PlotContext* ctx, double lon, int ny, int* x);
int qqmyat(PlotContext* ctx, double lat, int nx, int* y);
// Ticks and labels of one map axis; qqmlab returns the extent of its labels
// across the axis.
void qqmtic(PlotContext* ctx, double a, double e, double org, double step, int length, int minor, int major,
            int nticks, int nx, int ny, int tickpos, int axis);
int qqmlab(PlotContext* ctx, double a, double e, double org, double step, int length, int side, int nx, int ny,
           int axis);
// The frame of a map bounded by a curve: a circle around an azimuthal
// hemisphere, the projected outline of a pseudo-cylindrical map.
void qqmfrm(PlotContext* ctx);
// The outline of the map in plot coordinates (without the origin): the
// projected outline of a pseudo-cylindrical map, the circle of a
// hemispheric azimuthal map, else the axis rectangle. Returns one block of
// 2 * count doubles (x then y; free with qqfree), null after warning 53.
double* qqmout(PlotContext* ctx, int* count);
// Latitude labels beside pseudo-cylindrical (qqmlbl) and hemispheric
// azimuthal maps (qqmlbp), by maplab.
void qqmlbl(PlotContext* ctx, double xa, double xe, double xor_, double xstep, double ya, double ye, double yor,
            double ystep);
void qqmlbp(PlotContext* ctx, double xa, double xe, double xor_, double xstep, double ya, double ye, double yor,
            double ystep);
// The background of a map axis system in naxbgc: the rectangle, the
// projected outline of a pseudo-cylindrical map or the disc of a
// hemispheric azimuthal map.
void qqmpbg(PlotContext* ctx);
// The grid of meridians (nx per longitude label step) and parallels (ny per
// latitude label step) of the map in force.
void qqgrdm(PlotContext* ctx, int nx, int ny);

// ---- Map settings (map_settings.cpp) ------------------------------------------

// The parameter defaults of the map settings.
void qqmpdf(PlotContext* ctx);
// Restores the map settings of one setting routine by its reset key
// (MAPM, MAPP, MAPR, MAPS, PROJ); 1 when the key was one of them.
int qqmprs(PlotContext* ctx, const char* key);

}  // namespace talvek
