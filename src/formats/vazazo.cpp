// The VAZAZO text metafile: the library's own device-independent format.
// A header line with the page size, then items of ten characters, eight to
// a line: coordinates as fractions of the longer page side, pen states,
// colour items and the end item.
#include <algorithm>
#include <cstdio>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/fill.h"

namespace talvek {

extern const DeviceOps kVazazoOps;

namespace {

// The state of a VAZAZO plot: the pen operation (2 or 3) of the last item.
struct VazazoWriter {
  int32_t nlstop;
};

const DeviceClass kVazazoClasses[] = {
    {201, 201, kDcFracUnits, kDrvMain, 0.0},
    {},
};

void put_item(PlotContext* ctx, double value) {
  char item[16];
  qqfcha(value, 7, item, sizeof item, 10);
  qqsbuf(ctx, item, 10);
}

int vazazo_open(PlotContext* ctx) {
  if (!qqfmtn<VazazoWriter>(ctx, &kVazazoOps)) return 53;
  CoreArea& c = ctx->core;
  const double f = c.xunit * c.xsclfc;
  double w = c.npagx * f / 100.0, h = c.npagy * f / 100.0;
  if (c.npagmd == 1) std::swap(w, h);
  std::fprintf(c.pplfil, "%10.1f%10.1f\n", w, h);
  c.xscale = 1.0 / std::max(std::max(c.npagx, c.npagy), 1);
  c.nbpp = 8;
  return 0;
}

void vazazo_vector(PlotContext* ctx, double u, double v, int op) {
  VazazoWriter* w = qqfmtr<VazazoWriter>(ctx, &kVazazoOps);
  if (!w || (op != 2 && op != 3)) return;
  put_item(ctx, u);
  put_item(ctx, v);
  if (w->nlstop != op) {
    qqsbuf(ctx, op == 2 ? " 2.0000000" : " 3.0000000", 10);
    w->nlstop = op;
  }
}

void vazazo_colour(PlotContext* ctx, int value) {
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  const int c = index == 0 ? 256 : index;
  const int k = (c - 1) / 89;
  for (int i = 0; i < k; ++i) qqsbuf(ctx, "99.0000000", 10);
  put_item(ctx, c - 89 * k + 9);
}

int vazazo_close(PlotContext* ctx) {
  qqsbuf(ctx, " 9.0000000", 10);
  return 1;
}

}  // namespace

extern const DeviceOps kVazazoOps = {
    .name = "VAZAZO",
    .conv = DevConv::kFlipY,
    .records = 1,
    .classes = kVazazoClasses,
    .open = vazazo_open,
    .vector = vazazo_vector,
    .colour = vazazo_colour,
    .rect = qqfrln,
    .close = vazazo_close,
};

}  // namespace talvek
