// Setters of plotting options that the axis systems, colour plots, bars
// and pies read: the polar zero direction and sense, colour cells, colour-bar
// labels, the background cells, clipping at the axis system, the bars and the
// cycling of pie segments, and the user symbol.
#include <cmath>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "talvek.h"

namespace talvek {

void qqmysf(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  qqfree(p.pmysbx);
  qqfree(p.pmysby);
  p.pmysbx = nullptr;
  p.pmysby = nullptr;
  p.nsymnp = 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void polmod(const char* pos, const char* dir) {
  PlotContext* ctx = qqpctx("polmod");
  int k = qqkeyw(ctx, "RIGH+TOP +LEFT+BOTT", 4, pos);
  if (k) ctx->axes.npolzr = k - 1;
  k = qqkeyw(ctx, "ANTI+CLOC", 2, dir);
  if (k) ctx->axes.npoldr = k - 1;
}

extern "C" void setres(int nx, int ny) {
  PlotContext* ctx = qqpctx("setres");
  AxisArea& x = ctx->axes;
  const int v[2] = {nx, ny};
  for (int i = 0; i < 2; ++i) {
    if (v[i] < 0)
      qqwint(ctx, 1, v[i]);
    else
      x.nres[i] = qqgeom(v[i]);
  }
  x.nautrs = 0;
}

extern "C" void posbar(const char* option) {
  PlotContext* ctx = qqpctx("posbar");
  const int k = qqkeyw(ctx, "FIXE+LEFT+RIGH+BOTT+TOP ", 5, option);
  if (k) ctx->axes.nposbr = k - 1;
}

extern "C" void nobgd(void) {
  PlotContext* ctx = qqpctx("nobgd");
  ctx->axes.nnobgd = 1;
}

extern "C" void noclip(void) {
  PlotContext* ctx = qqpctx("noclip");
  qqclpm(ctx, 1);
}

extern "C" void nobar(void) {
  PlotContext* ctx = qqpctx("nobar");
  ctx->plots.nbarpl = 0;
}

extern "C" void chnpie(const char* option) {
  PlotContext* ctx = qqpctx("chnpie");
  const int k = qqkeyw(ctx, "NONE+COLO+PATT+BOTH", 4, option);
  if (k) ctx->plots.nchnpi = k - 1;
}

extern "C" void mysymb(const double* x, const double* y, int n, int isym, int iflag) {
  PlotContext* ctx = qqlevl(1, 3, "mysymb");
  if (!ctx) return;
  if (n < 1 || !x || !y) {
    qqwint(ctx, 2, n);
    return;
  }
  if (iflag != 0 && iflag != 1) {
    qqwint(ctx, 2, iflag);
    return;
  }
  if (isym < 0) {
    qqwint(ctx, 2, isym);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const bool inside = x[i] >= -kUnitCircleTol && x[i] <= kUnitCircleTol && y[i] >= -kUnitCircleTol &&
                        y[i] <= kUnitCircleTol;
    if (!inside) {
      qqcmsg(ctx, "values out of range");
      qqwarn(ctx, 108);
      break;
    }
  }
  qqmysf(ctx);
  PlotsArea& p = ctx->plots;
  p.pmysbx = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
  p.pmysby = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
  if (!p.pmysbx || !p.pmysby) {
    qqmysf(ctx);
    qqwarn(ctx, 53);
    return;
  }
  for (int i = 0; i < n; ++i) {
    // A point that is not finite cannot be drawn: it is kept at the centre.
    p.pmysbx[i] = std::isfinite(x[i]) ? x[i] : 0.0;
    p.pmysby[i] = std::isfinite(y[i]) ? y[i] : 0.0;
  }
  p.nsymnp = n;
  p.nsymus = isym;
  p.nsymfl = iflag;
}
