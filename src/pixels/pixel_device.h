// The record of the screen windows and of the in-memory raster picture,
// hung in PlotContext::ptr.pwin. Created on first need (raster open, a
// driver option, a callback), freed with the context (delglb, thrfin);
// tlvfin frees only the raster picture and its layer.
//
// This header holds the general part of the record: colour and palette,
// line attributes, clip rectangle, transparency, callbacks, and the
// window table of the screen windows. The raster part (the picture, the
// pending raster polyline) is pixels/raster_part.h. The screen driver
// (src/screen/) frees the record (qqwfre).
#pragma once
#include <cstdint>

#include "pixels/raster_part.h"
#include "platform/gdi.h"

namespace talvek {

struct PlotContext;
struct BitmapFontSlots;
struct WinEvent;

// User callbacks kept by the pixel device (projection, pie, window resize).
// The projection callback always gets the addresses of x and y. The pie
// and window callbacks are stored in their by-value form (cbkref 0: the
// form scripts register after tlvini); with cbkref 1 the library calls
// the same address in the by-address form below.
using ProjectionCallback = void (*)(double*, double*);
// Segment number, value, percentage, then the seven cells of the segment:
// radius, offset, angle, label x shift, label y shift, draw segment, draw
// label.
using PieCallback = void (*)(int, double, double, int*, int*, double*, int*, int*, int*, int*);
using PieCallbackRef = void (*)(int*, double*, double*, int*, int*, double*, int*, int*, int*, int*);
// Window number, x, y, width and height.
using WindowCallback = void (*)(int, int, int, int, int);
using WindowCallbackRef = void (*)(int*, int*, int*, int*, int*);

// Pen style word of wide screen pens: geometric, end cap and join bits.
enum : uint32_t {
  kPenGeometric = 0x10000,
  kPenCapRound = 0x0000,
  kPenCapSquare = 0x0100,
  kPenCapFlat = 0x0200,
  kPenJoinRound = 0x0000,
  kPenJoinBevel = 0x1000,
  kPenJoinMiter = 0x2000,
  kPenDefault = kPenGeometric | kPenCapSquare | kPenJoinBevel,  // 0x11100
};

// One screen window of the window table.
struct WindowSlot {
  char* title;          // title given with wintit (owned), null: none
  int64_t id;           // the window, 0 none
  int64_t bmp;          // identifier of its backing surface, 0 none
  GdiDc* dc;            // its drawing context (owned), null none
  uint8_t* surf;        // backing surface (owned): colour indices, or R, G, B, A on true-colour surfaces
  int32_t srow;         // bytes of a surface row
  uint8_t srgba;        // the surface holds R, G, B, A
  int32_t x, y;         // position of the window's frame on the display
  int32_t clw, clh;     // client size in pixels
  int32_t bw, bh;       // size of the backing surface
  int32_t pw, ph;       // picture size in pixels
  int32_t cbx, cby, cbw, cbh;  // what the window callback receives
  int32_t clip[4];      // the clip rectangle while the window is not current
  uint8_t open;         // the window is open
  uint8_t external;     // a setxid window
  uint8_t closed;       // closed by the user, or released at the end of a plot without wait
  uint8_t scroll;       // scrollable drawing widget
  uint8_t hidden;       // hidden with hidwin
  uint8_t gl;           // the window has an OpenGL context
  int32_t hpos, vpos;   // scroll positions of a scrollable window (0..100)
};

// The picture of an external window kept after a plot, so that it can
// still be shown again.
struct KeptWindow {
  int64_t win;
  uint8_t* surf;  // owned
  int32_t srow;
  uint8_t srgba;
  int32_t clw, clh, bw, bh;
  uint8_t scroll;
};

// Points of the screen polyline buffer.
constexpr int kScreenPoints = 100;

// The window table of the screen windows. It holds what the driver
// options set for the windows (external window and pixmap, cursor shapes,
// the pen style) and the state of the windows, their palette and their
// end-of-plot wait. Its drawing context is the one that the Windows fonts
// and the device clip draw into: the current window's, or while a WMF or
// EMF file is written, the metafile's.
struct WindowTable {
  GdiDc* dc;         // current drawing context, null none (not owned)
  uint32_t gdicol;   // current colour as a COLORREF, or 0x01000000 + palette entry
  int32_t font;      // the current Windows font in dc, 0 none
  int32_t oldfont;   // the font it replaced when the first font was selected
  int32_t leading;   // internal and external leading of the font (pixels)
  int32_t angle;     // text angle of the font in degrees
  int32_t fheight;   // font height in pixels
  int32_t fontenc;   // encoding the font's widths were measured for
  uint8_t fontsel;   // a Windows font is selected
  WindowSlot slot[8];  // windows 1..8
  int32_t cur;         // slot of the current window
  int32_t devslot;     // slot of the device's own window
  int32_t prev;        // slot current before the last open or select, -1 none
  int64_t hwnd;      // current window, 0 none
  int64_t bmp;       // backing surface of the current window, 0 none
  int64_t xhwnd;     // external window of setxid
  int64_t xpixmap;   // external pixmap of setxid (kept, not drawn into)
  uint32_t penstyle; // style of the next wide pen (kPen...)
  int32_t pen;       // the current pen in dc, 0 none
  int32_t ctype;     // cursor shown during cursor input: 0 none, 1 cross, 2 arrow, 3 up-arrow
  int32_t cshape;    // cursor of the window class: 1 cross, 2 arrow, 3 up-arrow
  int32_t savedc;    // saved clip state of a metafile
  int32_t clw, clh;  // client size of the current window
  int32_t key;       // last key or button code
  int32_t palsize;   // entries of the display palette: 16, 129 or 256
  uint8_t palent[256][4];  // display palette entries R, G, B, flags; the colour table on deeper displays
  GdiPoint pts[kScreenPoints];  // screen polyline buffer
  int32_t npts;
  uint8_t* bits;     // display bytes of the current window during a dump or reload, nbits bytes
  int32_t nbits;
  uint8_t external;  // an external window is in use
  uint8_t xpixon;    // an external pixmap was given
  uint8_t xscroll;   // the external window is a drawing widget with scroll bars
  uint8_t ready;     // windows were set up (class registered, palette and pen made)
  uint8_t show;      // windows are shown when made
  uint8_t wmode;     // end-of-plot mode during the wait (0 FULL .. 5 NOMB), 10 no wait
  uint8_t pending;   // the polyline buffer holds only the carried point
  uint8_t palmode;   // 0 no palette handling, 1 8-bit palette, 2 4-bit palette, 3 true colour
  uint8_t colmap;    // colour mode of clrmod at open: 0 NONE, 1 FULL, 2 CONT
  uint8_t store;     // backing surfaces in use
  uint8_t wkey;      // key that ends the wait: 0 none, 1 RETURN, 2 ESC
  uint8_t creating;  // a window is being made (its procedure makes the backing surface)
  uint8_t registered;  // the window class is registered
  uint8_t waiting;   // the end-of-plot wait runs
  uint8_t remap;     // display bytes map colour indices (palette displays with a full colour table)
  uint8_t pagewait;  // the new-page wait runs
  uint8_t popup;     // window type POPU (no frame, no caption)
  uint8_t justify;   // 0 none, 1 RBOT, 2 RTOP, 3 LTOP, 4 LBOT, 5 CENT
  uint8_t sizewait;  // a window was resized during the wait while a window callback is set
  uint8_t loop;      // kind of the running cursor routine, 0 none
  // State of the running cursor routine (cursor.cpp).
  int32_t* xarr;     // the caller's x and y arrays (one point: the caller's two cells)
  int32_t* yarr;
  int32_t npt;       // points stored so far
  int32_t maxpt;     // capacity of the arrays
  uint8_t ovfl;      // a point arrived while the arrays were full
  uint8_t bandst;    // 0 no band, 1 button pressed, 2 band drawn, 3 polygon vertex just taken
  int32_t band[4];   // band start x, y and end x, y in client pixels
  // The running cursor routine's part of the window procedure, set with
  // loop by the cursor routines (src/draw/cursor.cpp): 1 when it handled
  // the event. Null before the first cursor routine.
  int (*csrevt)(PlotContext* ctx, const WinEvent& ev);
};

struct PixelDevice {
  WindowTable* wintab;  // null while only the raster picture, options or callbacks used the record
  ProjectionCallback prjcbk;  // null = none
  PieCallback piecbk;
  WindowCallback wincbk;
  int32_t width, height;  // picture size in pixels (raster picture, or the current window)
  int32_t clip[4];        // clip rectangle x1, y1, x2, y2 in pixels, inclusive
  int32_t transp;         // transparent colour of pixel and row writes as a palette index, -1 none
  int32_t linwid;         // line width in pixels
  int32_t lincap;         // 0 flat, 1 round, 2 square
  int32_t linjoin;        // 0 miter, 1 round, 2 bevel
  int32_t moved;          // window last moved or resized while a window callback is set, 0 none
  int32_t colour;         // current colour as given (index or 0x01BBGGRR)
  float ztol;             // z-buffer depth tolerance
  uint8_t trgb[3];        // R, G, B of transp
  uint8_t whitebg;        // white background (reverse mode)
  uint8_t ctkind;         // loaded colour table: 0 nine entries, 7 sixteen, other 256
  uint8_t red[256], green[256], blue[256];  // the loaded colour table
  uint8_t onscreen;       // the output is a screen window
  uint8_t rindex;         // palette index of the current colour
  uint8_t rgb[3];         // R, G, B of the current colour
  uint8_t alpha;          // alpha written with true-colour pixels
  uint8_t opaquebg;       // transparency layers are composited over an opaque background
  uint8_t cbkref;         // 1: pie and window callbacks get their arguments by address
  uint8_t clipon;         // clipping of lines and rectangles active
  uint8_t lighton;        // lighting on
  uint8_t smooth;         // anti-aliased lines (true-colour pictures)
  RasterPart ras;         // the raster picture and its pending polyline
  // Screen windows.
  int32_t scrw, scrh;     // display size, read when the window class is registered
  int32_t bpp;            // bits per pixel of the display
  KeptWindow** kept;      // pictures of external windows kept after a plot, nkept entries (null: free)
  int32_t nkept;
  uint8_t* glrow;         // one row of R, G, B, A for OpenGL pixel transfers
  uint8_t windex;         // palette entry of the current colour on palette displays
  uint8_t direct;         // direct access to the window's bytes is open
  uint8_t opengl;         // the current device is an OpenGL window
  BitmapFontSlots* bdf;   // bitmap fonts loaded for the device (text/font_files.h), null none
  void (*bdffree)(PixelDevice* dev);  // frees bdf, set with it by the text layer
  float* zbuf;            // depth buffer, one float per picture pixel (x + y * zbufw), null none
  int32_t zbufw, zbufh;   // its size, the picture's when it was made
  uint8_t zbufon;         // the depth buffer exists
  uint8_t blendon;        // smooth spans blend with the alpha of the pixel device
  // Answers of qqwnpi for the loaded colour table (kNearSlots colours,
  // made on first use; null none). Whatever loads the table clears it
  // (qqwnpx).
  uint32_t* nearkey;      // per slot the colour 0xRRGGBB plus kNearValid, 0 empty
  uint8_t* nearidx;       // per slot the palette entry found for it
};

// Creates the pixel device of the context when it has none (mode 0 with its
// window table, 1 without) or adds the window table (mode 2); returns the
// record, or null with warning 53 when there is no memory for it.
PixelDevice* qqwsta(PlotContext* ctx, int mode);
// Defaults of the pixel device (driver option 99): lighting off, depth
// tolerance, no transparent colour, alpha 255, the three user callbacks
// cleared, line width 1, square cap, bevel join.
void qqwdef(PlotContext* ctx);
// The palette entry nearest to r, g, b in the loaded colour table. The
// answers are kept per colour until the table changes: code that writes
// red, green, blue or ctkind calls qqwnpx afterwards.
int qqwnpi(PixelDevice* dev, int r, int g, int b);
// Forgets the answers of qqwnpi (the colour table was loaded or changed).
void qqwnpx(PixelDevice* dev);

}  // namespace talvek
