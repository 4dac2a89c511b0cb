// Fields of PlotContext owned by the data plots.
#pragma once
#include <cstdint>

namespace talvek {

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
};

}  // namespace talvek
