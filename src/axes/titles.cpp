// Titles of an axis system: up to four lines above or below it, their
// justification, height, vertical shift and underlining.
#include <cstdlib>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "talvek.h"
#include "text/text.h"

using namespace talvek;

extern "C" void titlin(const char* text, int n) {
  PlotContext* ctx = qqpctx("titlin");
  if (n == 0 || n < -4 || n > 4) {
    qqwint(ctx, 2, n);
    return;
  }
  const int k = n < 0 ? -n : n;
  AxisArea& x = ctx->axes;
  qqscpy(x.ctitle[k - 1], text ? text : "", kAxisNameMax);
  x.ctitul[k - 1] = n < 0 ? '1' : '0';
}

extern "C" void titjus(const char* option) {
  PlotContext* ctx = qqpctx("titjus");
  const int k = qqkeyw(ctx, "CENT+LEFT+RIGH", 3, option);
  if (k) ctx->axes.ntitju = k - 1;
}

extern "C" void titpos(const char* option) {
  PlotContext* ctx = qqpctx("titpos");
  const int k = qqkeyw(ctx, "ABOV+BELO", 2, option);
  if (k) ctx->axes.ntitps = k - 1;
}

extern "C" void vkytit(int n) {
  PlotContext* ctx = qqpctx("vkytit");
  ctx->axes.nvktit = qqgeom(n);
}

extern "C" void htitle(int n) {
  PlotContext* ctx = qqpctx("htitle");
  if (qqrang(ctx, n, 1, 10000)) return;
  ctx->axes.nhtitl = n;
}

extern "C" void title(void) {
  PlotContext* ctx = qqlevl(2, 3, "title");
  if (!ctx) return;
  AxisArea& x = ctx->axes;
  TextArea& t = ctx->text;
  const int old_height = t.nheigh;
  if (x.nhtitl != 0 && x.nhtitl != old_height) qqshgt(ctx, x.nhtitl);
  const int h = t.nheigh;
  const double spacing = ctx->draw.xlinsp * h;
  // A colour bar above the system pushes the titles above it.
  int room = 0;
  if (x.ncbar == 1 && ctx->plots.nbarpl == 1 && x.nposbr == 4 && x.ntitps == 0)
    room = qqlbsp(ctx, 2) + x.nvkybr + x.nspcbr + x.nwidbr + qqzbrm(ctx, 0, h);
  const int px = x.naxpos[0], py = x.naxpos[1];
  for (int k = 0; k < 4; ++k) {
    const char* line = x.ctitle[k];
    const int len = qqtxln(ctx, line);
    if (len <= 0) continue;
    int nx = px;
    if (x.ntitju == 0) nx = px + (x.naxlnx - len) / 2;
    if (x.ntitju == 2) nx = px + x.naxlnx - len;
    // Above the system every line keeps the place it has with all four
    // lines present; below it line 1 is the highest.
    const double y = x.ntitps == 1 ? py - x.nvktit + k * spacing + 4.0 * h
                                   : py - x.nvktit - x.naxlny - room - (3 - k) * spacing - 3.0 * h;
    const int ny = qqtrun(y);
    qqtxta(ctx, line, nx, ny, 0, h);
    if (x.ctitul[k] == '1') {
      const int half = h / 2;
      const int uy = qqtrun(1.2 * h + ny);
      qqline(ctx, nx - half, uy, nx + len + half, uy);
    }
  }
  if (t.nheigh != old_height) qqshgt(ctx, old_height);
}
