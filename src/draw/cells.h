// Grids of coloured cells on page formats: the regular part of a grid as
// one picture of samples in device order, and the cells around it as
// rectangles, so that the page looks as the rectangles of every cell would.
#pragma once
#include <cstdint>

#include "draw/device_ops.h"

namespace talvek {

// How a page format draws the rectangles that a picture stands in for.
struct CellRule {
  double tol;      // plot units by which an edge may miss the regular grid
  double thin;     // plot units: thinner cells keep their rectangles, thinner pieces are not drawn
  double grow[2];  // plot units by which the format's rectangles reach past their corners in x and
                   // in y: > 0 past x2 (y2), < 0 before x1 (y1)
  int yup;         // device y grows upwards: the first row of the picture is the one of largest y
};

// One axis of the grid (columns or rows) in a picture.
struct CellAxis {
  double a0, pitch;   // item k shows in a0 + k pitch .. a0 + (k + 1) pitch (plot units, origin added)
  int first, last;    // the items in the picture: those that reach into the clip window
  int edge;           // the items from here on show wider than a step: drawn as rectangles too
  int vfirst, vlast;  // the items that reach into the clip window (vfirst > vlast: none)
  bool over;          // the cells overlap their neighbours
  bool devx;          // the axis runs along device x
  bool rising;        // the device coordinate grows with the item number
};

// A regular grid as a picture: samples of 8 bits, rows from the top of the
// page, each row from left to right in device coordinates.
struct CellPicture {
  int width, height;
  int bpp;               // bytes per sample: 1 palette index, 3 R, G, B
  uint8_t* data;         // width x height x bpp
  int ncolours;          // palette entries (bpp 1)
  uint8_t palette[768];  // R, G, B of each entry
  int32_t hole;          // -1 no cell without colour; else their palette index, or 0xRRGGBB
  double box[4];         // device x1, y1, x2, y2 of the picture (x1 < x2, y1 < y2)
  double clip[4];        // device x1, y1, x2, y2 of the clip window as the rectangles are cut
  CellAxis axis[2];      // columns, rows
};

// The picture of a grid under the format's rule. False (nothing allocated)
// when the grid is not regular within the tolerance, when its cells are
// thinner than the format draws, when cells without colour would leave
// pieces of others visible that the format cannot draw, or without memory.
bool qqcpic(PlotContext* ctx, const CellGrid& grid, const CellRule& rule, CellPicture* pic);
// After the picture was placed: the cells that show wider than a step (a
// last column or row) as rectangles over it, then, where cells overlap,
// the pieces of earlier cells that a cell without colour leaves visible.
void qqcrst(PlotContext* ctx, const CellGrid& grid, const CellPicture& pic, const CellRule& rule);
// Frees the samples.
void qqcfre(CellPicture* pic);

}  // namespace talvek
