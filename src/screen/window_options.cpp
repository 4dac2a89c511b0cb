// The public window options: how screen windows are placed and made, what
// backing they get, and how the end of a screen plot waits; sendmb, which
// ends a wait for the right mouse button, and getscr, the size of the
// display.
#include <algorithm>

#include "core/context.h"
#include "core/core.h"
#include "screen/windows.h"
#include "talvek.h"

using namespace talvek;

extern "C" void winapp(const char* kind) {
  PlotContext* ctx = qqlevl(0, 0, "winapp");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "CONS+WIND", 2, kind);
  if (k) ctx->core.nwinap = static_cast<uint8_t>(k - 1);
}

extern "C" void window(int x, int y, int w, int h) {
  PlotContext* ctx = qqlevl(0, 3, "window");
  if (!ctx) return;
  if (x < 0 || y < 0) {
    qqwint(ctx, 2, std::min(x, y));
    return;
  }
  if (w < 1 || h < 1) {
    qqwint(ctx, 2, std::min(w, h));
    return;
  }
  ScreenArea& s = ctx->screen;
  s.nwinmd = 1;
  s.nwinju = 0;
  s.nwinus[0] = x;
  s.nwinus[1] = y;
  s.nwinus[2] = w;
  s.nwinus[3] = h;
}

extern "C" void winsiz(int w, int h) {
  PlotContext* ctx = qqlevl(0, 3, "winsiz");
  if (!ctx) return;
  if (w < 1 || h < 1) {
    qqwint(ctx, 2, std::min(w, h));
    return;
  }
  ScreenArea& s = ctx->screen;
  s.nwinmd = 2;
  s.nwinus[2] = w;
  s.nwinus[3] = h;
}

extern "C" void winjus(const char* kind) {
  PlotContext* ctx = qqlevl(0, 3, "winjus");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "RBOT+RTOP+LTOP+LBOT+CENT", 5, kind);
  if (!k) return;
  ScreenArea& s = ctx->screen;
  s.nwinju = k;
  // A place given with window is dropped; a size of winsiz stays.
  if (s.nwinmd == 1) s.nwinmd = 0;
}

extern "C" void wintyp(const char* kind) {
  PlotContext* ctx = qqlevl(0, 0, "wintyp");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "STAN+POPU", 2, kind);
  if (k) ctx->screen.nwintp = k - 1;
}

extern "C" void x11mod(const char* mode) {
  PlotContext* ctx = qqlevl(0, 0, "x11mod");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "STOR+NOST+AUTO+PIXM", 4, mode);
  if (k) ctx->screen.nx11md = k - 1;
}

extern "C" void winmod(const char* mode) {
  PlotContext* ctx = qqpctx("winmod");
  const int k = qqkeyw(ctx, "FULL+NOER+NONE+NOHO+DELA+NOMB", 6, mode);
  if (k) ctx->screen.nwinmo = k - 1;
}

extern "C" void winkey(const char* key) {
  PlotContext* ctx = qqpctx("winkey");
  const int k = qqkeyw(ctx, "NONE+RETU+ESCA", 3, key);
  if (k) ctx->screen.nwinky = k - 1;
}

extern "C" void winopt(int n, const char* option) {
  PlotContext* ctx = qqpctx("winopt");
  if (n < 0) {
    qqwint(ctx, 2, n);
    return;
  }
  const int k = qqkeyw(ctx, "DELA+MDEL", 2, option);
  if (k == 1) ctx->screen.nwdlay = n > 2147483 ? 2147483647 : n * 1000;
  if (k == 2) ctx->screen.nwdlay = n;
}

extern "C" void sendmb(void) {
  PlotContext* ctx = qqgctx();
  if (ctx) qqwsmb(ctx);
}

extern "C" void getscr(int* nw, int* nh) {
  PlotContext* ctx = qqlevl(0, 3, "getscr");
  if (!ctx) return;
  int depth = 0;
  qqwsiz(ctx, nw, nh, &depth, 0);
}
