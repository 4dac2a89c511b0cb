// A recording output for tests: logs every operation that reaches the
// device switch, in device coordinates, so pipeline behaviour is checked
// without parsing a file format.
#pragma once
#include <string>
#include <vector>

#include "draw/device_ops.h"

namespace talvek::test {

struct RecordedOp {
  int op;  // 2 draw, 3 move, other format operations; -1 colour
  double u, v;
  int value;  // the colour value for colour records
};

// The recorder's log (cleared by install).
std::vector<RecordedOp>& recorded();

// Replaces the output of the open plot by the recorder. With unit_scale the
// device scale becomes 1, so recorded coordinates are plot coordinates.
void install_recorder(PlotContext* ctx, bool unit_scale = true);

// The log as text: "M x y", "D x y", "C value", one per line (2 decimals).
std::string recorded_text();

// Fills that reach an output which fills polygons and rectangles itself:
// polygons with their points (origin added) and the current colour,
// rectangles with their corners and colour value.
struct RecordedFill {
  std::vector<std::pair<double, double>> points;
  int colour;
};
struct RecordedRect {
  double x1, y1, x2, y2;
  int colour;
};
std::vector<RecordedFill>& recorded_fills();
std::vector<RecordedRect>& recorded_rects();

// As install_recorder (unit scale), with an output that fills polygons
// itself (accept = 1) or declines them so that the kernel hatches (0), and
// fills rectangles. Clears the fill logs.
void install_filling_recorder(PlotContext* ctx, int accept = 1);

// Characters of device fonts that reach an output which draws them: the
// internal code, the text position (plot coordinates, origin added), the
// glyph width and the character height when it was drawn.
struct RecordedGlyph {
  int code;
  double x, y, w;
  int height;
};
std::vector<RecordedGlyph>& recorded_glyphs();

// As install_recorder (unit scale), with an output that draws the
// characters of device fonts. Clears the character log.
void install_glyph_recorder(PlotContext* ctx);

// Whole shapes that reach an output which takes them (DeviceOps fillstroke,
// mark, polygonout): the operation ('B' fillstroke, 'S' mark, 'O'
// polygonout), the points (plot coordinates, origin added; for a mark its
// centre first, then its relative points), the symbol's look for a mark,
// the current colour and the number of visible shielded regions then.
struct RecordedShape {
  char kind;
  std::vector<std::pair<double, double>> points;
  int symbol = -1, size = 0, filled = 0, parts = 0;
  double angle = 0.0;
  int colour = 0, regions = 0;
};
std::vector<RecordedShape>& recorded_shapes();

// As install_filling_recorder (unit scale; polygons filled), with an output
// that takes whole shapes (accept = 1) or declines them (0), so that the
// kernel draws them in lines and hatches. Clears the shape log.
void install_shape_recorder(PlotContext* ctx, int accept = 1);

// Polylines of the log: each starts at a move.
std::vector<std::vector<std::pair<double, double>>> recorded_polylines();
// The same, a polyline continued by the next one when that starts where it
// ended (the pen hands long lines over in pieces of its buffer).
std::vector<std::vector<std::pair<double, double>>> recorded_joined_polylines();

}  // namespace talvek::test
