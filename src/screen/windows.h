// The screen driver: the windows of the window table on the headless
// window system (platform/window_system.h), their backing surfaces and
// display palette, the drawing primitives, the end-of-plot wait and the
// window procedure, pixel access and window dumps, and the OpenGL window
// emulated on the same surfaces.
//
// A window's backing surface is a picture of the raster device's kind:
// colour indices on palette displays (4 and 8 bits), R, G, B, A on deeper
// displays and on OpenGL windows. While a window is current its surface
// is the pixel device's raster target, so every pixel is drawn by the
// raster rasteriser; the window system only shows what the driver copies
// into a window's front buffer, mapped to the display's bytes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/window_system.h"

namespace talvek {

struct PlotContext;
struct PixelDevice;

// ---- Windows (windows.cpp) --------------------------------------------------------

// Opens screen output in window slot `slot` (0..7) for a page of pagew x
// pageh plot units; opengl 1 for the OpenGL window. large, mode and rc as
// qqwopn; colmode the clrmod mode, backing the x11mod mode, option =
// background mode + 10 x justification + 100 x window type. *bpp receives
// the display's depth, *w, *h the picture size. Returns 0, or 53 when
// there is no memory for the device record (warning given).
int qqwini(PlotContext* ctx, int slot, int large, int opengl, int pagew, int pageh, int mode, int32_t rc[4],
           int* bpp, int colmode, int* w, int* h, int backing, int option);
// Opens window n (1..8) for a page of pagew x pageh plot units; with large
// set the window nearly fills the display (the screen window XWND). mode
// is the geometry mode (0 from the page, 1 position and size given, 2 size
// only) and rc the position and size x, y, w, h in pixels: given for the
// modes 1 and 2, returned for every mode. pw, ph receive the picture size
// in pixels.
void qqwopn(PlotContext* ctx, int n, int large, int pagew, int pageh, int mode, int32_t rc[4], int* pw, int* ph);
// *open = 1 when window n (1..8) is open and not closed by the user, else
// 0; n = 0 always gives 1.
void qqwqry(PlotContext* ctx, int n, int* open);
// Makes window n the current window.
void qqwsel(PlotContext* ctx, int n);
// Hides (flag 1) or shows (flag 0) window n.
void qqwhid(PlotContext* ctx, int n, int flag);
// Closes window n and makes the device's own window current; when that is
// the window closed, another open window, or none.
void qqwcls(PlotContext* ctx, int n);
// Number 1..8 of the current window, 0 when no window is current.
int qqwcur(PlotContext* ctx);
// Title of the current window.
void qqwtit(PlotContext* ctx, const char* title);
// Icon of the windows from an icon file; *error = 1 when it cannot be
// loaded.
void qqwico(PlotContext* ctx, const char* name, int* error);
// Display and window sizes: mode 0 the display's width a, height b and
// depth c; mode 1 the client size a, b of the current window; mode 2 the
// position a, b of its frame. Modes 1 and 2 give 0, 0 when no window is
// open, and set c to 0 when one is.
void qqwsiz(PlotContext* ctx, int* a, int* b, int* c, int mode);
// Closes every window and frees their surfaces and drawing contexts.
void qqwend(PixelDevice* dev);
// The window name: "TALVEK", " GL" with gl, a blank and the number.
void qqwnam(char out[16], int n, int gl);
// Makes the current slot's surface the raster target (or none).
void qqwatt(PixelDevice* dev);
// Leaves the raster target to the raster picture again.
void qqwdet(PixelDevice* dev);

// ---- Surfaces, palette and kept windows (screen_palette.cpp) ------------------------

// The display palette and the default pen, once while the table is not
// ready.
void qqwpsu(PixelDevice* dev);
// Makes the backing surface and drawing context of the current slot's
// window; 0, or 1 when there is no memory for it.
int qqwbmc(PlotContext* ctx, int64_t win);
// Loads the colour table (256 entries 0x00RRGGBB) of the given kind.
void qqwvlt(PlotContext* ctx, int kind, const int32_t* table);
// Keeps the picture of the external slot i; releases a kept picture.
void qqwkpt(PixelDevice* dev, int i);
void qqwkpf(PixelDevice* dev, int64_t win);
// Copies a surface into a window's front buffer (the display's bytes),
// from the surface's (sx, sy).
void qqwblt(PixelDevice* dev, int64_t win, const uint8_t* surf, int srow, int srgba, int bw, int bh, int sx,
            int sy);
// The palette entry that a colour index is shown with on a palette display.
int qqwpal(const PixelDevice* dev, int c);

// ---- Drawing (screen_draw.cpp) ---------------------------------------------------

void qqwclr(PlotContext* ctx, int colour);
void qqwers(PlotContext* ctx);
void qqwrec(PlotContext* ctx, int x, int y, int w, int h, int colour);
void qqwpnt(PlotContext* ctx, int x, int y, int colour);
// Fills a polygon of pixel doubles; *error 1 when a scan line met more
// crossings than it holds.
void qqwpol(PlotContext* ctx, const double* x, const double* y, int n, int* error);
void qqwtri(PlotContext* ctx, const int x[3], const int y[3], int colour);
void qqwsym(PlotContext* ctx, int symbol, int x, int y, int size);
// op 2 draw to, 3 move to, 999 end the line.
void qqwvec(PlotContext* ctx, int x, int y, int op);
// Draws the pending screen polyline and keeps its last point.
void qqwflg(PixelDevice* dev);
// Makes the pen of the current colour and width.
void qqwpen(PixelDevice* dev);
// A drawing context whose calls draw into the pixel device's raster
// target in its current colour; null without memory.
struct GdiDc;
GdiDc* qqwgdc(PixelDevice* dev);

// ---- End of plot and the window procedure (screen_wait.cpp) --------------------------

// End of a screen plot: code = winmod + 10 x winkey, or for DELA 4 + 10 x
// the delay in milliseconds.
void qqwfin(PlotContext* ctx, int code);
// Calls the window callback once after a resize.
void qqwcbk(PlotContext* ctx);
// The wait between two pages of newpag.
void qqwnpg(PlotContext* ctx);
// Shows the current state of all windows.
void qqwupd(PlotContext* ctx);
// sendmb: a right-button click on the current window.
void qqwsmb(PlotContext* ctx);
// The window procedure of the screen windows.
int qqwprc(const WinEvent& ev);

// ---- Pixel access and dumps (screen_pixels.cpp) ---------------------------------------

// Begins (mode 0) or ends (mode 1) direct access; *error 1 without memory.
void qqwbmp(PlotContext* ctx, int mode, int* error);
void qqwwpx(PlotContext* ctx, int x, int y, int colour);
void qqwwrw(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int rgb);
int qqwrpx(PlotContext* ctx, int x, int y, int rgb);
// A block of w x |h| pixels (h < 0: upwards from row y); 0, or -3 outside.
int qqwrrw(PlotContext* ctx, uint8_t* dest, int x, int y, int w, int h, int rgb);
// Colour index to display byte and back (palette displays).
int qqwcix(const PixelDevice* dev, int c);
int qqwixr(const PixelDevice* dev, int b);
// mode 0 dumps the current window as IMAG into fp, mode 1 reloads the
// file `name` into it; *status 0, 1 file, 2 memory, 3 not an IMAG dump,
// 4 incompatible depth, kImagShort (imag_header.h) a file with fewer
// rows than its head gives, whose rows were reloaded.
void qqwrim(PlotContext* ctx, FILE* fp, const char* name, int mode, int* status);

// The description of a window that a dump is reloaded into: display bits
// per pixel, colour mode, and the rows of display bytes.
struct DumpTarget {
  int width, height;  // picture size
  int bpp;            // display bits per pixel (4, 8, 16, 24, 32)
  int colmap;         // colour mode of the window (8-bit format)
  int rowbytes;       // bytes of a row of `bits`
};
// Reloads the bytes of an IMAG dump (the 80-byte head and the rows) into
// `bits` (target.height rows of target.rowbytes bytes). Row conversions
// that need the palette call `index_row` (colour indices) or `rgb_row`
// (R, G, B triples) with the row and column count; `user` is passed on.
// Returns the status of qqwrim's reload: kImagShort (imag_header.h)
// when the file holds fewer rows than its head gives, after the rows it
// holds were reloaded.
struct DumpWriters {
  void* user;
  void (*index_row)(void* user, uint8_t* bits_row, const uint8_t* indices, int n);
  void (*rgb_row)(void* user, uint8_t* bits_row, const uint8_t* rgb, int n);
  int (*cix)(void* user, int c);
};
int qqwdld(const uint8_t* file, size_t size, const DumpTarget& target, uint8_t* bits, const DumpWriters& w);

// ---- OpenGL windows (screen_gl.cpp) --------------------------------------------------

void qqglln(PlotContext* ctx, double x1, double y1, double x2, double y2);
void qqglrw(PixelDevice* dev, const uint8_t* data, int x, int y, int n, int rgb);
void qqglpf(PixelDevice* dev, const double* x, const double* y, int n, int* error);
// Dumps the current OpenGL window into fp: 0, 1 without memory.
int qqglsv(PixelDevice* dev, FILE* fp);
// Reloads an IMAG file into the current OpenGL window: 0, 1 file, 2
// memory, 3 not a usable dump, kImagShort the rows of a short file.
int qqglld(PixelDevice* dev, const char* name);


// ---- Windows fonts (screen_text.cpp) ---------------------------------------

// The code that a device font draws for an internal character code:
// codes below 127, and every code when keep is not 0, unchanged; 127..190
// their ISO-8859-1 codes; above that for target 1 (Windows fonts) 169 for
// the copyright sign (264) and a blank for the others, for other targets
// the Unicode code point of 191..264 and a blank above.
int qqcmap(int code, int keep, int target);
// Makes the Windows font `name` of height pixels at angle degrees the font
// of the drawing context (flag not 0: nothing) and fills widths[code - 32]
// of the codes 32..264 with ten times their widths in pixels. Returns 0,
// or 1 when there is no drawing context or the font cannot be made.
int qqwfnt(PlotContext* ctx, const char* name, int flag, int height, int angle, uint16_t* widths, int encoding);
// One character of the current Windows font with the upper left corner
// of its cell at pixel (x, y), advancing by width pixels.
void qqwchr(PlotContext* ctx, int code, int x, int y, int encoding, int width);
// Ten times the width in pixels of one character of the current Windows
// font (0 without a font).
int qqwchw(PlotContext* ctx, int code, int encoding);

// ---- Driver options (driver_options.cpp) ------------------------------------

// The driver-option dispatcher: set = 1 sets option `code` to *value, set
// = 0 queries it into *value (-1 when the option has no value).
void qqwopt(PlotContext* ctx, int code, int* value, int set);

// ---- The end of the pixel device (device_release.cpp) -----------------------

// Frees the pixel device of the context with its picture and window table
// and clears pwin.
void qqwfre(PlotContext* ctx);
// Flushes the pending polyline of the pixel device: flag 0 the raster
// polyline, flag 1 the polyline of the screen window.
void qqwflb(PixelDevice* dev, int flag);

}  // namespace talvek
