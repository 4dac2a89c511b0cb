// Internal routines of pie charts: the label step that the renderer runs
// for every segment, and the alignment pass before the first segment.
#pragma once

#include <cstring>

#include "core/context.h"

namespace talvek {

// What the renderer knows of one segment when its label is placed (plot
// coordinates, angles in degrees counter-clockwise on the page).
struct PieSegment {
  const char* cbuf;  // legend text buffer (lines of nlgnch characters) or null
  int nlin;          // legend lines per segment
  int k;             // segment number 1..n
  double value, percentage;
  int cx, cy;        // centre of the pie
  int ox, oy;        // explosion shift
  int radius;        // segment radius (the pie radius for tilted pies)
  int r0;            // pie radius
  double rim;        // distance of the rim at the bisector
  double bisector;   // L
  double half;       // J
  int thickness;     // T of tilted pies
  bool three_d;
  bool exploded;     // offset above 0
  int xshift, yshift;
};

// The shield and callback routines called on the way keep the routine name
// of the script's call for later messages.
struct KeepName {
  PlotContext* ctx;
  char name[sizeof(CoreArea::chname)];
  explicit KeepName(PlotContext* c) : ctx(c) { std::memcpy(name, c->core.chname, sizeof name); }
  ~KeepName() { std::memcpy(ctx->core.chname, name, sizeof name); }
};

// Width of the widest label box of segments 1..n (ALIG labels share it).
int qqpial(PlotContext* ctx, const char* cbuf, int nlin, const double* values, int n, double sum);
// Places and draws the label of one segment; wmax is the common width of
// ALIG labels. Returns the id of the shield left over an inside label
// (removed by the renderer after the sector), or 0.
int qqpilt(PlotContext* ctx, const PieSegment& seg, int wmax);

}  // namespace talvek
