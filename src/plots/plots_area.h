// Fields of PlotContext owned by the data plots.
#pragma once
#include <cstdint>

namespace talvek {

struct ContourStore;

// Curve modes of `polcrv` (npolcv): the key position minus 1 in
// "LINE+STEP+BARS+SPLI+PSPL+STEM+STAI+FBAR+CURV".
enum CurveMode : int32_t {
  kCurveLine = 0,
  kCurveStep = 1,
  kCurveBars = 2,
  kCurveSpli = 3,  // spline of y over x
  kCurvePspl = 4,  // parametric spline of x and y over the chord length
  kCurveStem = 5,
  kCurveStai = 6,
  kCurveFbar = 7,
  kCurveCurv = 8,
};

struct PlotsArea {
  // Attribute cycling of curves.
  int32_t ncvcyc;  // cycle index 1..30
  int32_t ncvchg;  // the attributes were changed for this curve
  int32_t ncvrst;  // reset flag
  int32_t nsymb;   // current symbol number
  int32_t ncvcnt;  // curve counter

  // Symbols.
  int32_t nhsym;   // symbol size in plot units
  int32_t nsymmx;  // highest built-in symbol number
  // The user symbol of mysymb: its number, points (-1..1, y upwards; owned
  // by the context) and fill flag.
  int32_t nsymus;  // number under which the user symbol is drawn
  int32_t nsymnp;  // its point count, 0 = no user symbol
  double* pmysbx;
  double* pmysby;
  int32_t nsymfl;  // 1 = the user symbol is filled
  // Settings of bars and pies read by their renderers.
  int32_t nbarpl;  // 0 = bar graphs draw labels only (nobar)
  int32_t nchnpi;  // cycling per pie segment: 0 NONE, 1 COLO, 2 PATT, 3 BOTH
  int32_t npiecb;  // 1 = the pie callback of piecbk is called for every segment
  int32_t npiebr;  // colour of pie borders, -1 = the current colour (piebor)

  // Curve mode and spline interpolation.
  int32_t npolcv;  // curve mode (CurveMode), 0 LINE
  int32_t nsplor;  // spline order m of `splmod` (the degree; B-spline order m + 1), 3
  int32_t nsplnp;  // steps of a spline: an interpolation gives nsplnp + 1 points, 200

  // Settings read by the axis routines and stored by their setters.
  int32_t nsymcl;  // symbol colour of curves and error bars, -1 = current colour
  int32_t nbartp;  // bar type: 0 VERT, other values horizontal
  double xgapsz[3];   // curve gaps per axis (gapcrv, gapsiz)
  int32_t ngapfl[3];  // 1 = the gap of that axis is tested
  // Label options of bar graphs, pie charts and contours (labels, labdig,
  // labpos, labtyp, labclr, labdis).
  int32_t nbarlt, nbardg, nbarlp, nbarlc;
  int32_t npielt, npiedp, npiedd, npielp, npielj, npielc;
  int32_t nconlt, ncondg, nconlo, nconlc;
  double xconld;   // distance of contour labels
  // States of bar plots, contour labelling and shdcrv, cleared by endgrf.
  int32_t nbarst, nconst, nshdcs;

  // ---- Curves ----
  int32_t nincmk;  // symbols: 0 none, k > 0 at every k-th point, k < 0 symbols only
  int32_t nthkcv;  // curve thickness 1..10000 (parallel passes)
  int32_t ninccv;  // curves drawn with the same attributes, 1..32000
  int32_t nchncv;  // what changes between curves: 0 NONE, 1 COLO, 2 LINE, 3 BOTH
  int32_t nshdon;  // 1 = an area-shading routine has drawn (read by the legend store)
  int32_t ncrvmd;  // coloured curves and cells: 0 RECT, 1 SYMB, 2 PIXE (single pixels)

  // ---- Bar graphs ----
  int32_t nchnbr;     // cycling per bar: 0 NONE, 1 COLO, 2 PATT, 3 BOTH
  int32_t nfbstl;     // fbars style: 0 TICK, 1 CAND
  double xbarwd;      // bar width: > 0 fraction of the position distance, < 0 plot units
  int32_t nbarmd;     // width mode: 0 FIXE, 1 VARI
  int32_t nbargr;     // bar groups 1..30
  double xbargp;      // gap in a group: > 0 fraction of the bar width, <= 0 plot units
  int32_t nbargc;     // group slot of the current bars call
  int32_t nbarax;     // 1 = bars start at the axis
  int32_t nbartk;     // 1 = bars stand at the labelled ticks
  int32_t nbarcl[3];  // colours of front, side and top faces; -1 current colour
  int32_t nbarbr;     // border colour; -1 none on 2-D bars, foreground on 3-D bars
  double xbardp;      // depth of 3-D bars in plot units; below xeps: the bar width
  double xbarag;      // direction of the depth offset in degrees

  // ---- Contour lines (contour.cpp) ----
  double xcnlev;      // level of the line being traced
  int32_t ncnpen;     // point sink: 3 the next point starts a line, 2 inside a line, 4 flush
  int32_t ncnpol;     // 1 = the sink collects fill polygons instead of drawing
  int32_t ncnpnt;     // points in the fill polygon buffer
  double* pcnplx;     // fill polygon x and y, kFillPolygon points each (one allocation)
  double* pcnply;
  double* pcnhol;     // points without data of the grid (plot x, then y): a closed line
  int32_t ncnhol;     // around one of them is not filled; their count
  int32_t ncnbmn;     // row length n of the visited-edge bit map
  int32_t ncnbmm;     // its row count m
  uint32_t* pcnbmp;   // visited-edge bit map: bit j*n + i for grid point (i, j)
  uint8_t ncntlb;     // 1 while labels are cut under circular clipping
  int32_t ncnlbd;     // 1 while a contour label is written (no page checks of the text)
  struct ContourStore* pcnsto;  // while not null the sink stores points (conpts)

  // ---- Contour labels (contour_labels.cpp) ----
  char cconlb[21];    // label text of CONL (conlab); kept by tlvini
  double xcngap;      // gap on each side of the text, in text heights (congap)
  double xcnfac;      // spacing factor f of the search (conmod)
  double xcnrat;      // largest path / chord ratio of a labelled stretch (conmod)
  double xcnang;      // largest change of direction where a label may start, degrees
  int32_t ncnlbx;     // label type whose extent later passes of a thick line use
  double xcnlen;      // label extent along the line: text extent plus xcngpl
  double xcngpl;      // total gap: 2 * xcngap * text height
  double* pcnlbx;     // label buffer: kLabelBuffer x values, then as many y values
  double* pcnlby;
  int32_t ncnlbn;     // points in the label buffer
  int32_t ncnlbc;     // 1 while points are collected for a label
  double xcndst;      // searching: path since the line start or the last label;
                      // collecting: distance from the label start to the newest point
  double xcnpth;      // path length since the label start point
  double xcnnxt;      // path length needed before a label may start
  double xcnprx, xcnpry;  // previous accepted point
  double xcnlsx, xcnlsy;  // label start point
  double xcndir, xcndpr;  // directions of the current and the previous segment, degrees

  // ---- Filled contours (contour_fill.cpp) and shdmod ----
  int32_t ncfmth;       // method: 0 CELL, 1 POLY
  int32_t ncfout;       // outer bands of the cell method: 0 BOTH, 1 UPPE, 2 LOWE, 3 NONE
  int32_t ncfcol;       // colour of a band: 0 LOWE, 1 MIDD, 2 UPPE
  int32_t ncfnuc;       // number of user colours of conclr, 0 = none
  int32_t ncfuct[256];  // user colour of level 1..256 (caller's position)
  double* pcfidx;       // per call: caller's position of each (sorted) level
  int32_t nshdsf;       // surface shading: 0 FLAT, 1 SMOO
  uint8_t ncrv3m;       // 3-D coloured curves as tubes (CURV 3D)
  uint8_t ncull;        // culling of shaded 3-D output: 0 OFF, 1 ON, 2 FRON
  uint8_t nsym3m;       // 3-D coloured curve symbols as solids (SYMB 3D)
  uint8_t nshdzs;       // colour scale of shaded 3-D output: 0 ON, 1 OFF
  double xthk3d;        // radius of 3-D curves drawn as tubes, box units (thkc3d)

  // ---- Arrows and vector options (arrows.cpp) ----
  int32_t nvecco;   // colour of arrow heads: >= 0 a colour, -1 current, -2 by length
  int32_t nvecan;   // half-angle of the simple head in degrees, 0..90
  double xvecln;    // length of the simple head as a fraction of the arrow, 0..1
  double xvecsc;    // scaling factor of vector fields, 0 = automatic
  double xvecsz;    // size factor of all heads, > 0

  // ---- Stream lines and line integral convolution (stream_*.cpp, lic.cpp) ----
  int32_t nstmit;   // integrator: 0 EULE, 1 RK2, 2 RK4
  int32_t nstmpt;   // most points of one part of a line, seed included
  int32_t nstmcl;   // closed-line test 0 OFF, 1 ON
  int32_t nstmcn;   // points a first part needs before the closed-line test
  int32_t nstmar;   // arrows along stream lines 0 OFF, 1 ON
  int32_t nstmas;   // arrow style of those arrows
  int32_t nstmre;   // 3-D: seed directions around a line
  double xstmst;    // integration step as a fraction of the x extent
  double xstmds;    // separating distance of automatic seeding, fraction of the x extent
  double xstmts;    // test distance of growing lines, fraction of the separating distance
  double xstmcl;    // closing distance, fraction of the grid's x extent
  double xstmar;    // spacing of arrows, fraction of the axis length X
  int32_t nlichi;   // a cell starts a line while its hit count is below this
  int32_t nlicl;    // half length of the box filter in line points
  int32_t nlicm;    // filter slides along each direction of a line
  double xlics;     // integration step in grid cells
  int32_t nlicfs;   // fast mode (sliding filter) 0 OFF, 1 ON
  int32_t nlicsc;   // scale the result by the field's length 0 OFF, 1 ON

  // ---- Pie charts and their labels (pies.cpp, pie_labels.cpp) ----
  int32_t npie3d;      // 0 flat pie, 1 tilted pie
  int32_t npieex;      // 1 = explode every segment
  double xpieva;       // view angle of tilted pies in degrees, (0, 90]
  double xpieth;       // thickness of tilted pies as a fraction of the radius
  double xpiero;       // rotation of flat pies in degrees
  int32_t npiecn;      // colours given with pieclr, 0..30
  int32_t npietc[30];  // area colour of segments 1..30, -1 the colour at the call
  int32_t npiesc[30];  // side-wall colour of segments 1..30, -1 the area colour
  char cpiele[21];     // text before each label value
  char cpieri[21];     // text after each label value
  int32_t npievm;      // connecting line of outside labels: 0 BROK, 1 STRA, 2 NONE
  int32_t npievs;      // arrow style of that line
  double xpiedi[2];    // label distance factors: anchor and gap, horizontal offset
  double xpiegp;       // gap between the rim and the aim point of connecting lines

  // ---- Vector logo (logos.cpp) ----
  int32_t nlgopm;     // 1 the page corner of oskupl places it, 0 the position nlgops
  int32_t nlgops[2];  // upper left corner in plot units (zukpos)
  int32_t nlgosz;     // edge length in plot units, 1..10000
  int32_t nlgofl;     // 1 the inner shapes are filled, 0 outlines only (nofill)
  double xlgoan;      // rotation in degrees, counter-clockwise about the centre
  int32_t nlgocl[2];  // background and line colour of zukclr
  int32_t nlgocs;     // 1 after zukclr

  // Fixed scaling of the quick plots (qplscl): cleared with the context and
  // by qplscl's reset keys only, so it holds from plot to plot.
  int32_t nqplsc[3];     // 1: X, Y, Z have a fixed scaling
  double xqplsc[3][4];   // per axis: lower limit, upper limit, first label, label step
};

// Sizes of the contour work buffers.
constexpr int kFillPolygon = 25000;  // points of one fill polygon
constexpr int kLabelBuffer = 500;    // points held while a label is placed

}  // namespace talvek
