// Output devices: device codes, the per-format operations and the device
// switch that every line, colour and record of a plot passes.
#pragma once
#include <cstdint>

#include "core/context.h"

namespace talvek {

// How the device switch turns plot coordinates (origin top left, y down)
// into device coordinates. s = xscale, R() rounds half up to an integer.
enum class DevConv : uint8_t {
  kPlain,      // (s x, s y); portrait (s y, s (npagx - x))                 OpenGL, SVG
  kRounded,    // as kPlain, rounded                                      screens, raster, WMF/EMF, Java
  kFlipY,      // (s x, s (npagy - y)); portrait (s y, s x)                  VAZAZO, CGM, IPE
  kHpgl,       // page-shaped, orientation ignored, rounded                HPGL sheets
  kHpgl401,    // (R(s x), R(s (npagy - y))); portrait (R(s y), R(s x))       HPGL
  kPostScript, // turned onto upright paper when wider than high          PostScript, EPS, PDF
};

// The operations of one output format, chosen by device code when a plot
// opens. Each format lives in a file of its own and fills this table; the
// kernel calls through it and holds no per-format code.
struct DeviceOps {
  const char* name = nullptr;
  DevConv conv = DevConv::kPlain;
  uint8_t records = 0;  // the plot file is written through the 80-byte record buffer
  uint8_t binary = 0;   // the plot file is opened for binary writing
  uint8_t ownfile = 0;  // the format opens its own output (no plot file from tlvini)

  // Sets xscale and nbpp and writes the head after the plot file is open.
  // Returns 0, or the number of a warning already given (the plot fails).
  int (*open)(PlotContext* ctx) = nullptr;
  // One pen operation (2 draw, 3 move, or a format operation) in device
  // coordinates.
  void (*vector)(PlotContext* ctx, double u, double v, int op) = nullptr;
  // The current colour as a colour value (index or explicit colour);
  // qqcdec decodes it for the output's colour depth.
  void (*colour)(PlotContext* ctx, int value) = nullptr;
  // Line width of linwid (n, penwid = 0) or penwid (x, penwid = 1). A format
  // that draws widths itself stores nlinwd = -n; null: thick lines are drawn
  // as outlines by the pen.
  void (*width)(PlotContext* ctx, int n, double x, int penwid) = nullptr;
  // Line cap (join = 0) or line join (join = 1) after it was stored.
  void (*capjoin)(PlotContext* ctx, int join, int value) = nullptr;
  // Miter limit after it was stored.
  void (*miter)(PlotContext* ctx, double x) = nullptr;
  // Fills a polygon of n points (plot coordinates, origin added; the arrays
  // are work space) in the current colour with the solid pattern. Returns 1
  // when the format filled it, 0 (the arrays unchanged) when the kernel is
  // to hatch it instead. Null: the kernel hatches.
  int (*polygon)(PlotContext* ctx, double* x, double* y, int n) = nullptr;
  // Fills the axis-parallel rectangle (plot coordinates, origin added,
  // already clipped) in a colour value. Null: nothing is drawn.
  void (*rect)(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) = nullptr;
  // A filled ring sector of the given colour value: centre (plot
  // coordinates, origin added), radii in plot units, angles in degrees
  // counter-clockwise from the x direction. Null: the kernel fills it as a
  // polygon.
  void (*sector)(PlotContext* ctx, double x, double y, int r1, int r2, double a1, double a2, int colour) = nullptr;
  // A new page (newpag); null when the format keeps one page.
  void (*page)(PlotContext* ctx) = nullptr;
  // End of the output at tlvfin, before the common record flush and close.
  // Returns 1 when a plot file was written, 0 when the plot stays in memory.
  int (*close)(PlotContext* ctx) = nullptr;
};

// Operations of a device code; null when the code has no output here.
const DeviceOps* qqdops(int code);

// ---- Device codes ---------------------------------------------------------

// Device code of a metafl keyword; 0 with warning 2 when unknown.
int qqdevn(PlotContext* ctx, const char* keyword);
// Default plot-file extension of a device code; returns 4 for "java", else 3.
int qqdext(int code, char* buffer, int size);

// ---- Device switch --------------------------------------------------------

// Converts a point in plot units to device coordinates of the open output.
void qqdcnv(PlotContext* ctx, double x, double y, double* u, double* v);
// Hands one pen operation to the output (2 draw, 3 move, 4.. format ops).
void qqvect(PlotContext* ctx, double x, double y, int op);
// Makes a colour value the current colour on the output.
void qqsclr(PlotContext* ctx, int colour);
// Sends the whole colour table to the output.
void qqsvlt(PlotContext* ctx);
// Appends n characters of text to the record buffer, breaking lines
// between words; n = -1 writes the pending line.
void qqwtxt(PlotContext* ctx, const char* text, int n);
// Appends n bytes to the record buffer.
void qqsbuf(PlotContext* ctx, const char* bytes, int n);
// Writes the pending record (text devices: with a newline).
void qqrecw(PlotContext* ctx);
// Kind of the display system (2).
void qqdspt(int* kind);
// Does nothing: a single colour-table entry needs no device update.
void qqnop();

// The fit rule: device units per plot unit for a W x H pixel picture.
double qqfitr(PlotContext* ctx, int width, int height);

}  // namespace talvek
