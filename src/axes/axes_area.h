// Fields of PlotContext owned by the axis systems and maps: the kind of
// axis system in force, its geometry and scaling, ticks, labels, date
// labels, axis names, the clipping to the axis area, map settings, and the
// settings of the gridding of scattered data that `mdfmat` sets.
//
// Per-axis arrays and the per-axis settings in `axis` are indexed X, Y, Z.
#pragma once
#include <cstdint>

namespace talvek {

constexpr int kAxisNameMax = 132;     // characters of an axis name or title line
constexpr int kMyLabels = 100;    // user labels per axis
constexpr int kMyLabelMax = 32;   // characters of one user label

// The settings that an axis lends when another axis is drawn in its place:
// qqswax exchanges this record whole between two axes, so that the colour
// bar draws its Z axis as an X or a Y axis with the Z settings, and the
// faces of a 3-D box draw their axes in the X and Y slots. Whatever belongs
// here is exchanged; whatever is not exchanged belongs to AxisKept (or, for
// lengths and scalings, to the single fields of AxisArea).
struct AxisExchange {
  int32_t naxknd;     // value kind: 0 numbers, 1 times in seconds, 2 map degrees, 3 dates
  int32_t naxlin;     // 1 = the axis line is drawn
  int32_t nlabtp;     // label type 0 NONE .. 16 XEXP
  int32_t nlabds;     // distance between axis and labels
  int32_t nnamds;     // distance between labels and name
  int32_t nlabdg;     // decimals: -1 integer without point, 0 with a point, n > 0 n decimals
  int32_t nautdg;     // 1 = decimals estimated per axis system
  int32_t nticks;     // tick intervals per label interval; 0 none, 1 major ticks only
  int32_t nlog;       // 1 = logarithmic scaling
  int32_t nlgsty;     // on log axes: 1 powers of ten, 2 plain values, 3 exponents
  int32_t nexplb;     // 1 for EXP, XEXP, CLOG
  int32_t nmylab;     // number of user labels (negative: reversed order)
  int32_t nticps;     // 0 LABE, 1 REVE, 2 CENT
  int32_t nlabps;     // 0 TICK, 1 CENT, 2 SHIF
  int32_t nlabor;     // 0 HORI, 1 VERT, 2 vertical reading downwards
  int32_t naxend;     // labels at the axis ends: 0 NONE .. 6 LAST
  int32_t nnamju;     // name justification 0 CENT, 1 LEFT, 2 RIGH
  int32_t nlabju;     // 0 AUTO, 1 LEFT, 2 RIGH, 3 OUTW, 4 INWA
  char cmylab[kMyLabels][kMyLabelMax + 1];  // user label texts (slots beyond the count are empty)
  int32_t naxclr[4];  // colours of LINE, TICK, LABE, NAME; -1 current colour
};

// The settings that stay with their axis when another axis is drawn in its
// place: the name, the date-label settings and the date tick mode.
struct AxisKept {
  char cname[kAxisNameMax + 1];  // axis name
  int32_t ntcmod;     // date tick mode: 0 NONE, 1 DAYS, 2 MONT, 3 QUAR, 4 HALF, 5 YEAR, 6 DMON, 7 HOUR
  int32_t ndtord;     // date order 0 DMY, 1 DYM, 2 MDY, 3 MYD, 4 YDM, 5 YMD
  int32_t ndtlan;     // 0 ENGL, 1 GERM, 2 SPAN
  int32_t ndtmon;     // month 0 NAME, 1 SHOR, 2 NONE, 3 FULL, 4 LONG, 5 TINY
  int32_t ndtday;     // day 0 NAME, 1 SHOR, 2 NONE, 3 FULL, 4 LONG
  int32_t ndtyr;      // year 0 FULL, 1 SHOR, 2 NONE
  int32_t ndtcas;     // names 0 as they are, 1 upper case
  int32_t ndtsep;     // separator character
  int32_t ndtstp;     // label step 0 DAYS, 1 MONT, 2 QUAR, 3 HALF, 4 YEAR, 5 DMON, 6 DYEA, 7 QYEA
};

// The settings of one axis.
struct AxisSettings {
  AxisExchange lent;
  AxisKept kept;
};

struct AxisArea {
  int32_t naxtyp;     // axis-system kind: 0 rectangular, 1 polar, 2 map, 3 3-D, 4 Smith chart
  AxisSettings axis[3];  // ticks, labels, date labels, names and colours of X, Y, Z
  double xaxscx[4];   // X scaling in force: lower, upper, first label, step (exponents on log axes)
  double xaxscy[4];   // Y scaling in force, as xaxscx
  int32_t nmdfmt[2];  // gridding neighbourhood ix, iy in grid cells (default 2, 2)
  double xmdfmt;      // gridding distance exponent (default 2.0)
  int32_t nproj;      // map projection code, 0 none
  int32_t nmapfr;     // 1 = a map bounded by a curve (pseudo-cylindrical, hemispheric azimuthal)
  int32_t nhtcfl;     // hatching in map mode
  double xmapsc[4];   // clip circle centre x, y, radius; conic mid radius
  int32_t nmaplv;     // map level: 0 ALL/BOTH, 1 LAND, 2 LAKE, 4 RIVE
  int32_t nmapft;     // type of the user map file: 1 GSHH, 2 MAPG, 0 none
  char cmapfl[257];   // the user map file

  // ---- Geometry and appearance of the axis system ----
  int32_t naxlnx, naxlny, naxlnz;  // axis lengths X, Y and Z (Z: the colour bar of graf3)
  int32_t naxpos[2];  // lower-left corner of the axis rectangle (plot units, no origin)
  int32_t naxorg[2];  // plot position of the user origin of crossed axes
  int32_t norgmd;     // 0 placed by the corner (axspos), 1 by the origin (axsorg)
  int32_t naxcrs;     // 1 crossed axes through the origin, 0 rectangle
  int32_t naxsym;     // Smith chart: 0 impedances, 1 admittances
  int32_t nax2gr;     // 1 = only the lower X and the left Y axis are drawn
  int32_t nsetgr[4];  // parts per side (lower X, right Y, upper X, left Y): 0 NONE .. 4 NAME
  int32_t ncentr;     // 1 centre the next axis system, 2 it has been centred
  int32_t nnogrf;     // non-zero: the axis system is computed but not drawn
  int32_t nframe;     // frame thickness around the axis rectangle, 0 none
  int32_t nfrmcl;     // frame colour, -1 = the current colour
  int32_t naxbgc;     // background colour of the axis area, -1 none
  int32_t ngrace;     // grace margin of the axis-area clipping
  int32_t ngracu;     // the grace margin of the axis system in force
  int32_t naxclp[4];  // clip rectangle of the axis area x1, y1, x2, y2
  int32_t naxcrn[2];  // right x and top y of the axis rectangle
  double xaxfac[2];   // plot units per user unit of X and Y
  double xaxofs[2];   // plot x of the left edge, plot y of the bottom edge
  double xvalrg[3][2];  // value ranges of X, Y, Z, ascending (values, not exponents)
  int32_t naxsav[3];  // axis line, tick count and label type set aside while a side is drawn
  char caxsav[kAxisNameMax + 1];  // the axis name set aside

  // ---- Scaling ----
  int32_t nautsc[3];  // 1 = scaled automatically from the collected range (setscl)
  double xautsc[2][3];  // collected range: minima of X, Y, Z, then maxima
  int32_t nneglg;     // 1 = non-positive values on log axes are placed at xneglg
  double xneglg;      // that exponent

  // ---- Ticks ----
  int32_t ntcln1;     // major tick length (signed only while an axis is drawn)
  int32_t ntcln2;     // minor tick length
  int32_t nlgtic;     // ticks of log axes: 0 AUTO, 1 FULL
  int32_t ntkalt;     // alternation of the tick drawing direction

  // ---- Labels ----
  int32_t nrgtlb;     // 1 = user labels right-justified
  int32_t nrvynm;     // 1 = vertical labels and name of the right Y axis read upwards
  int32_t ntimop;     // 1 = colons in time labels
  int32_t npolhl;     // 1 = labels of polar axes horizontal
  int32_t nlbabs;     // 1 while the diameters of a polar system are drawn: labels show |value|

  // ---- Axis names and titles ----
  int32_t nhname;     // height of axis names
  char ctitle[4][kAxisNameMax + 1];  // title lines 1..4
  char ctitul[5];     // underline flag per title line, '1' or '0'
  int32_t ntitju;     // title justification 0 CENT, 1 LEFT, 2 RIGH
  int32_t ntitps;     // title position 0 ABOV, 1 BELO
  int32_t nhtitl;     // title height, 0 = the text height
  int32_t nvktit;     // vertical shift of the titles (positive up)

  // ---- Clipping to the axis area ----
  int32_t nclpsv[4];  // clip rectangle saved while plotting is clipped to the axis area

  // ---- Colour scale and colour bar ----
  int32_t ncbar;      // 1 while the axis system has a colour bar
  double xzbar[4];    // colour scale: zmin, zmax (exponents on a log Z axis), first label, step
  double xzfac;       // colours per z unit, 0 for an empty range
  int32_t nwidbr;     // width of the colour bar
  int32_t nspcbr;     // space between axis system and colour bar
  int32_t nvkxbr;     // shift of the bar in x
  int32_t nvkybr;     // shift of the bar in y (positive moves it up)
  int32_t njusbr;     // justification along the axis: 0 STAR, 1 CENT, 2 END
  int32_t nfrmbr;     // frame thickness of the bar, 0 none
  int32_t nexpzb;     // logarithmic bar from whole decades: 0 NONE, 1 FIRS, 2 BOTH
  int32_t nautnc[2];  // cell counts of autres

  // ---- Polar systems, colour cells and colour-bar labels (setters) ----
  int32_t npolzr;     // polar zero direction: 0 right, 1 top, 2 left, 3 bottom
  int32_t npoldr;     // polar direction: 0 anticlockwise, 1 clockwise
  int32_t nres[2];    // size of coloured cells in plot units (setres)
  int32_t nautrs;     // 1 = the cell size is computed from the data
  int32_t nnobgd;     // 1 = colour plots leave cells of the background colour out
  int32_t nposbr;     // colour-bar labels 0 FIXE, 1 LEFT, 2 RIGH, 3 BOTT, 4 TOP

  // ---- Map projections and map axis systems ----
  double xmappl[2];   // pole (centre) of azimuthal maps and of OBLI: longitude, latitude
  double xmaprf[2];   // reference latitudes of conic maps (colatitudes in radians once scaled)
  int32_t ncncst;     // conic constants: -1 mapref given, 0 not computed, 1 one parallel, 2 two
  int32_t ncnsou;     // 1 = conic map of the southern hemisphere
  double xconic[7];   // conic constants K1, K2, n, K3, K4, K5 and the mean colatitude
  double xmapsp;      // visible angular radius of azimuthal maps in radians (mapsph)
  int32_t nmapmd;     // connection of map points: 0 STRA, 1 INTE, 2 GREA
  int32_t nmapbs;     // base map data: 0 TLVL, 1 GSHL, 2 GSHI, 3 GSHH, 4 GSHF, 5 MAPF
  int32_t nmaplb;     // latitude labels beside curved maps: 0 NONE, 1 LEFT, 2 RIGH, 3 BOTH
  int32_t nmapxa;     // X axis of maps: 0 STAN, 1 AUTO (fitted to the projected width)
  int32_t nmapwo;     // what world draws: 0 COAS, 1 BORD, 2 BOTH
  double xmapcr[2];   // longitude and latitude of the map pen
};

}  // namespace talvek
