// Fields of PlotContext owned by the data plots.
#pragma once
#include <cstdint>

namespace talvek {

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
};

}  // namespace talvek
