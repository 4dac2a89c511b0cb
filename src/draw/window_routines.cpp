// The routines of the screen windows 1..8: opening further windows on a
// screen output, closing, hiding and selecting them, their titles, icons
// and page size, and the current window's number. They check the level,
// the window number and the output, keep each window's scale, geometry and
// page in the context, and leave the windows to the screen driver.
#include "draw/window_routines.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "screen/windows.h"
#include "talvek.h"

namespace talvek {

namespace {

// The window routines need a screen output: warning 56 on any other.
bool on_screen(PlotContext* ctx) {
  if (qqdflg(ctx, kDcScreen)) return true;
  qqwarn(ctx, 56);
  return false;
}

// Window number 1..8, else warning 2.
bool window_number(PlotContext* ctx, int n) {
  if (n >= 1 && n <= 8) return true;
  qqwint(ctx, 2, n);
  return false;
}

// Messages 133 (already open), 134 (the main window) and 135 (not open).
void window_message(PlotContext* ctx, int number, int n) {
  std::string text = number == 134 ? "The Main Window " : "Window ";
  text += std::to_string(n);
  text += number == 133 ? " is already open" : number == 134 ? " cannot be closed" : " is not open";
  qqcmsg(ctx, text.c_str());
  qqwarn(ctx, number);
}

bool is_open(PlotContext* ctx, int n) {
  int open = 0;
  qqwqry(ctx, n, &open);
  return open != 0;
}

// The checks of every routine that works on an open window n: level, the
// window number, the screen output, and the window open (message 135).
PlotContext* open_window(const char* name, int n) {
  PlotContext* ctx = qqlevl(1, 3, name);
  if (!ctx || !window_number(ctx, n) || !on_screen(ctx)) return nullptr;
  if (!is_open(ctx, n)) {
    window_message(ctx, 135, n);
    return nullptr;
  }
  return ctx;
}

// Runs a change of the current window: the pen is drawn and the screen
// updated first, and the current colour is selected again afterwards.
template <typename Change>
void window_change(PlotContext* ctx, Change change) {
  const int colour = ctx->draw.nclr;
  qqflsh(ctx);
  qqwupd(ctx);
  change();
  qqsclr(ctx, colour);
}

}  // namespace

void qqwnsv(PlotContext* ctx, int n) {
  if (n < 1 || n > 8) return;
  DrawArea& d = ctx->draw;
  const CoreArea& c = ctx->core;
  d.xwnscl[n - 1] = c.xscale;
  std::copy(ctx->screen.nwinrc, ctx->screen.nwinrc + 4, d.nwnsav[n - 1]);
  d.nwnpgx[n - 1] = c.npagx;
  d.nwnpgy[n - 1] = c.npagy;
}

void qqwntk(PlotContext* ctx, int n) {
  if (n < 1 || n > 8) return;
  DrawArea& d = ctx->draw;
  CoreArea& c = ctx->core;
  c.xscale = d.xwnscl[n - 1];
  std::copy(d.nwnsav[n - 1], d.nwnsav[n - 1] + 4, ctx->screen.nwinrc);
  c.npagx = d.nwnpgx[n - 1];
  c.npagy = d.nwnpgy[n - 1];
  d.nclpwn[2] = c.npagx;
  d.nclpwn[3] = c.npagy;
}

}  // namespace talvek

using namespace talvek;

extern "C" void opnwin(int n) {
  PlotContext* ctx = qqlevl(1, 3, "opnwin");
  if (!ctx || !window_number(ctx, n) || !on_screen(ctx)) return;
  if (is_open(ctx, n)) {
    window_message(ctx, 133, n);
    return;
  }
  CoreArea& c = ctx->core;
  DrawArea& d = ctx->draw;
  ScreenArea& s = ctx->screen;
  if (d.nwpgon == 1) {
    c.npagx = d.nwpgsz[0];
    c.npagy = d.nwpgsz[1];
  }
  // The page in the window's orientation; a page of one unit still has a
  // size to divide by.
  int w = std::max(c.npagx, 1), h = std::max(c.npagy, 1);
  if (c.npagmd == 1) std::swap(w, h);
  int pw = 0, ph = 0;
  window_change(ctx, [&] {
    if (s.nwinmd == 1) std::copy(s.nwinus, s.nwinus + 2, s.nwinrc);
    if (s.nwinmd != 0) std::copy(s.nwinus + 2, s.nwinus + 4, s.nwinrc + 2);
    qqwopn(ctx, n, 0, w, h, s.nwinmd, s.nwinrc, &pw, &ph);
  });
  // The picture's last pixel is the page's last unit; the pixel sizes are
  // taken in single precision.
  const double sw = static_cast<float>(pw - 1), sh = static_cast<float>(ph - 1);
  double scale = std::min(sw / w, sh / h);
  if (c.nsclmd == 0) scale = std::min(scale, (w <= h ? sh : sw) * c.xsclfc / 2969.0);
  c.xscale = scale;
  s.nwinid = n;
  qqwnsv(ctx, n);
  d.nclpwn[2] = c.npagx;
  d.nclpwn[3] = c.npagy;
}

extern "C" void clswin(int n) {
  PlotContext* ctx = qqlevl(1, 3, "clswin");
  if (!ctx || !window_number(ctx, n) || !on_screen(ctx)) return;
  const int own = qqdwin(ctx->core.ndev);
  if (n == own) {
    window_message(ctx, 134, n);
    return;
  }
  if (!is_open(ctx, n)) {
    window_message(ctx, 135, n);
    return;
  }
  window_change(ctx, [&] { qqwcls(ctx, n); });
  // The device's own window is current again; when window 1 of the screen
  // window or the OpenGL window was closed, another open window or none.
  const int id = qqwcur(ctx);
  ctx->screen.nwinid = id;
  if (id) qqwntk(ctx, id);
}

extern "C" void selwin(int n) {
  PlotContext* ctx = open_window("selwin", n);
  if (!ctx) return;
  window_change(ctx, [&] { qqwsel(ctx, n); });
  ctx->screen.nwinid = n;
  qqwntk(ctx, n);
}

extern "C" void hidwin(int n, const char* option) {
  PlotContext* ctx = open_window("hidwin", n);
  if (!ctx) return;
  const int k = qqkeyw(ctx, "NO  +YES ", 2, option);
  if (k) qqwhid(ctx, n, k - 1);
}

extern "C" int winid(void) {
  PlotContext* ctx = qqlevl(1, 3, "winid");
  return ctx ? ctx->screen.nwinid : 0;
}

extern "C" void wintit(const char* title) {
  PlotContext* ctx = qqlevl(1, 3, "wintit");
  if (!ctx || !on_screen(ctx)) return;
  qqwtit(ctx, title ? title : "");
}

extern "C" void winico(const char* name) {
  PlotContext* ctx = qqlevl(1, 3, "winico");
  if (!ctx || !on_screen(ctx)) return;
  int error = 0;
  qqwico(ctx, name, &error);
  if (error) qqwmsg(ctx, 56, "Icon file could not be loaded");
}

extern "C" void pagwin(int width, int height) {
  PlotContext* ctx = qqpctx("pagwin");
  if (width < 1 || height < 1) {
    qqwint(ctx, 2, std::min(width, height));
    return;
  }
  DrawArea& d = ctx->draw;
  d.nwpgon = 1;
  d.nwpgsz[0] = std::min(width, kGeomLimit) - 1;
  d.nwpgsz[1] = std::min(height, kGeomLimit) - 1;
}
