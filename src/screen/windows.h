// The screen driver's operations on the windows of the window table, which
// the window routines (opnwin, clswin, selwin, hidwin, wintit, winico) and
// the queries of screen and window sizes call. The windows are kept in the
// table's slots (open, hidden, title, size and place, clip rectangle);
// drawing into them comes with the screen output.
#pragma once

#include <cstdint>

namespace talvek {

struct PlotContext;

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
// Closes window n and makes the device's own window current.
void qqwcls(PlotContext* ctx, int n);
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
// Shows on the screen what was drawn into the windows.
void qqwupd(PlotContext* ctx);

}  // namespace talvek
