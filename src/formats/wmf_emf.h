// WMF and EMF output: the state of the open metafile and the routines that
// both formats draw with. The metafile is written through a drawing
// context of src/platform/gdi.h, which is also the drawing context of the
// window table while the file is open, so that the Windows fonts and the
// device clip of the pixel device draw into the metafile.
#pragma once
#include <cstdint>

#include "core/context.h"
#include "platform/gdi.h"

namespace talvek {

enum class MetafileKind : uint8_t { kWmf, kEmf };

// Hung in SubRecords::pwmf from the opening of the metafile until its close
// at tlvfin (or the end of the context).
struct MetafileState {
  GdiDc* hmfdc;       // the metafile's drawing context
  int32_t hmfbr;      // the white solid brush selected at opening
  int32_t hmfold;     // the brush it replaced
  int32_t nmfpcr;     // 1 once a pen was created (the previous pen is deleted when a new one is selected)
  int32_t nmfplc;     // 1: a placeable head goes before the metafile (WMF only)
  int32_t nmfunt;     // 1: 254 units per inch, 0: 1440 (twips)
  int32_t nmfhgt, nmfwid;  // picture height and width in metafile units
  char cmffil[257];   // the file name
  GdiPoint* pmfpts;   // points of the polygon being collected
  int32_t nmfnpt;     // collected points
  int32_t nmfcap;     // room for points
  int32_t nmfpen;     // pen width in metafile units (the line-width routines set it)
  int32_t hmfpen;     // the pen the library created last
};

// Bytes of the placeable head of a WMF.
constexpr int kPlaceableHead = 22;

// Opens the metafile on the file: 0, -1 when the file cannot be made, -2
// without memory.
int qqwmfo(PlotContext* ctx, MetafileKind kind, const char* name, int width, int height,
           int placeable, int units);
// Ends the metafile and frees the state: 1 when the file was written, 0
// with warning 36 (the file is removed) when a write failed.
int qqwmfc(PlotContext* ctx);
// Frees the state without ending the file (the end of a context).
void qqwmfx(PlotContext* ctx);
// The colour and width of the pen, and the text colour.
void qqwmfp(PlotContext* ctx, int r, int g, int b, int width);
// op 2 a line to the device point, any other op a move.
void qqwmfl(PlotContext* ctx, int x, int y, int op);
// Fills the rectangle x, y - x + w, y + h in a colour.
void qqwmfb(PlotContext* ctx, int x, int y, int w, int h, int r, int g, int b);
// Polygon collection: op 1 room for x points, op 2 one point, op 9 fills
// the polygon with the current colour and the current pen.
void qqwmff(PlotContext* ctx, int x, int y, int op);
// A polygon of plot points (origin added) into the metafile.
void qqmfpl(PlotContext* ctx, const double* x, const double* y, int n);
// The placeable head: key, handle, bounding box, units per inch, reserved,
// and the check word (exclusive or of the ten words before it).
void qqwmfh(int width, int height, int units_per_inch, uint8_t out[kPlaceableHead]);

// Opens the metafile on the plot file under the library lock, after the
// existing-file policy: 0, or the warning given (36 when the file cannot
// be made, 53 without memory, or the policy's refusal).
int qqmfop(PlotContext* ctx, MetafileKind kind, int width, int height, int placeable, int units);
// A side of the picture in metafile units: units times scale, rounded.
int qqmfsd(double units, double scale);

// The shared device operations of both formats.
void qqmfvc(PlotContext* ctx, double u, double v, int op);
void qqmfcl(PlotContext* ctx, int value);
void qqmfrc(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour);
void qqmfgl(PlotContext* ctx, int code, double x, double y, double w);
// The end of the plot: the pen back at the origin, then qqwmfc.
int qqmfcz(PlotContext* ctx);

}  // namespace talvek
