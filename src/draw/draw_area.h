// Fields of PlotContext owned by the drawing kernel: the output device, the
// colour table, line attributes, the pen buffer and clipping.
#pragma once
#include <cstdint>

namespace talvek {

struct DeviceOps;
struct PlotContext;

struct DrawArea {
  // Output device.
  const DeviceOps* pdops;  // operations of the open output, null outside a plot
  uint8_t nflsh;      // 1 while the pen buffer is being flushed
  int32_t nwmffm;     // WMF form of wmfmod: 0 STAN, 1 PLAC (the placeable head)
  // State of the open format in a record of its own (qqfmta): the format
  // that created it, and the record. Freed after the end of the plot.
  const DeviceOps* pfmtop;
  void* pfmt;
  // Maps a point of the open plane of the 3-D box (ngrfin 1) to the page;
  // set by graph3d when it opens the plane.
  void (*pgrfmp)(PlotContext* ctx, double* x, double* y);

  // Colours.
  int32_t nclr;       // current colour (ColourValue)
  int32_t nclrbk;     // background colour
  int32_t nclrfg;     // foreground colour
  uint32_t nclrmd;    // colour mode: 0 NONE, 1 FULL, 2 CONT
  int32_t nvltid;     // colour-table kind: 0 SMAL ... 8 TEMP
  int32_t nvlt[256];  // colour table, entries 0x00RRGGBB
  int32_t nnamcl[9];  // values of the named colours WHIT .. BLAC
  int32_t nclrn1, nclrn2;  // colour range of colour scales
  int32_t nclrlo, nclrhi;  // colours below and above the range
  int32_t nclrcy[30]; // colour cycle of curves
  uint8_t nvltdf;     // 1: the script defined the table before the plot
  uint8_t nvltsv;     // 1: the table was saved with vltfil
  char cvltfl[257];   // file of the last save

  // Patterns of filled areas.
  int32_t npat;       // current pattern number (16 = solid)
  int32_t narfil;     // pattern type of the current pattern, 0 = no fill
  int32_t narlin;     // 1 = draw the outline of filled areas
  int32_t npatan;     // pattern angle in degrees
  int32_t npatdn;     // pattern density 0..9
  int32_t npatcr;     // 1 = crossed pattern
  int32_t npatcy[30]; // pattern cycle of bars and curves
  double xshdfc;      // shading factor: multiplies every hatch spacing
  double xpatwk;      // hatch spacing of the current pattern in plot units
  int32_t nhtgrp[2];  // lines per group and per gap (types 2, 3, 4)
  int32_t nhtcnt[2];  // running counts of drawn and skipped lines
  int32_t nhtgap;     // 1 while the current scan line lies in a gap
  int32_t nhtang;     // angle of the hatch pass in progress
  double xhtsc[2];    // its sine and cosine

  // Arcs and circles.
  double xcirsp;      // step length of arcs in plot units

  // Line attributes.
  int32_t nlintp;     // built-in line style 0..7
  int32_t ndash[10];  // dash pattern element lengths
  int32_t ndashn;     // element count, 1 = solid
  int32_t ndshcl[10]; // dash colours
  int32_t nlnclc;     // number of dash colours
  int32_t nlincy[30]; // line-style cycle of curves
  double xlinsp;      // line spacing factor of multi-line text
  int32_t nlinwd;     // line width; negative when the device draws it
  int32_t nlcap;      // 0 cut, 1 round, 2 long
  int32_t nljoin;     // 0 sharp, 1 round, 2 truncated
  double xmiter;      // miter limit

  // Dash state.
  double xdshrm;      // length left of the current element
  int32_t ndshgp;     // 1 while in a gap
  int32_t ndshix;     // current element 1..ndashn
  int32_t ndshcx;     // current dash colour 1..nlnclc

  // Pen buffer.
  int32_t npen;       // points in the buffer
  double xpenx[100], xpeny[100];
  double xcurpt[2];   // current pen position (origin added, before mapping)
  int32_t nmovpd;     // a move is pending because of a parallel offset
  double xsegof;      // parallel offset of drawn segments

  // Clipping.
  int32_t nclpwn[4];  // clip rectangle x1, y1, x2, y2 (inclusive)
  int32_t nclpcr;     // 1 = clip to the circle of the axis area (AxisArea::xmapsc)
  int32_t nclpbr;     // clipping border: 0 page, 1 user window, 2 axis system
  int32_t nclpmd;     // clipping mode: 0 AUTO

  // 2-D transformation x' = a x + b y + c, y' = d x + e y + f.
  int32_t ntrfon;
  double xtrfmt[6];

  // Shielded regions (shields.cpp): one packed list of 16-bit records,
  // each a header word (type * 100 + source * 10 + hidden), an id word and
  // the values of its type.
  int32_t nshlwd;        // words of nshlbf in use
  int32_t nshltg;        // source of regions recorded now: 0 script, 1..5 MESS SYMB BARS PIE LEGE
  int32_t nshlnr;        // number of regions
  int32_t nshlid;        // id of the last region recorded
  int32_t nshlus;        // number of regions of the script (source 0)
  int32_t nshlsv[2];     // transformation flag and plane flag saved while a frame is drawn
  double xshllp[2];      // last point given to the shielded move and draw
  int32_t nshlau[5];     // automatic shielding of MESS, SYMB, BARS, PIE, LEGE
  int16_t nshlbf[1000];  // the region records

  // Horizon of hidden lines (horizon.cpp): per page column the largest and
  // the smallest y drawn so far, in one allocation of 2 * nhzcol entries.
  int32_t nhzall;        // 1 while the arrays are allocated
  int32_t nhzcol;        // columns the arrays hold
  int32_t* phzmax;       // largest y per column, -1 when empty
  int32_t* phzmin;       // smallest y per column, 10000 (or the page height) when empty
  int32_t nhzbeg[2];     // start of the next traced segment
  int32_t nhorz;         // 1 = the pen flush traces its segments through the horizon
  int32_t nhorzk;        // 0 test and draw, 1 test, draw and raise, 2 raise only

  // The shoreline file read last in the plot (MapFileCache of
  // draw/mapfile.h), freed at the end of the plot.
  void* pmapfc;

  // Screen windows 1..8 (window_routines.cpp): what the context takes
  // when a window becomes current.
  double xwnscl[8];      // scale plot units -> pixels
  int32_t nwnsav[8][4];  // position and size x, y, width, height in pixels
  int32_t nwnpgx[8];     // page width minus 1
  int32_t nwnpgy[8];     // page height minus 1
  int32_t nwpgon;        // 1: pagwin set the page of new windows
  int32_t nwpgsz[2];     // that page's width - 1 and height - 1
};

}  // namespace talvek
