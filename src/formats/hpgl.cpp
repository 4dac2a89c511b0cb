// The HPGL plotter writer: device 401 at natural size (1/40 mm per plotter
// unit) and 402..405 fitted to the sheets A4..A1. The file holds pen-up and
// pen-down moves and pen selections only, as commands without blanks in
// lines of at most 80 characters; dashes, thick lines, fills and text reach
// it as lines.
#include <algorithm>
#include <cstdio>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/fill.h"

namespace talvek {

extern const DeviceOps kHpglOps;
extern const DeviceOps kHpglSheetOps;

namespace {

const DeviceClass kHpglClasses[] = {
    {301, 500, 0, kDrvMain, 0.0},
    {},
};

// Sheets of 402..405: long and short side in plotter units.
struct Sheet {
  int code;
  double lside, sside;
};
const Sheet kSheets[] = {{402, 10870, 7600}, {403, 15970, 10870}, {404, 21360, 13440}, {405, 30280, 21360}};

void head(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (c.nhpgmd == 1) std::fputs("IN;SP1;LT;PU;\n", c.pplfil);
  std::fputs(" SP1;\n", c.pplfil);
  c.nbpp = 8;
}

int hpgl_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  c.xscale = 4.0 * c.xunit * c.xsclfc;
  head(ctx);
  return 0;
}

int sheet_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  const Sheet* sheet = &kSheets[0];
  for (const Sheet& s : kSheets)
    if (s.code == c.ndev) sheet = &s;
  const double longer = std::max(std::max(c.npagx, c.npagy), 1);
  const double shorter = std::max(std::min(c.npagx, c.npagy), 1);
  c.xscale = std::min(sheet->lside / longer, sheet->sside / shorter);
  if (c.nsclmd == 0) c.xscale = std::min(c.xscale, 4.0 * c.xunit * c.xsclfc);
  head(ctx);
  return 0;
}

void put(PlotContext* ctx, const char* text) {
  int n = 0;
  while (text[n]) ++n;
  qqsbuf(ctx, text, n);
}

void hpgl_vector(PlotContext* ctx, double u, double v, int op) {
  if (op != 2 && op != 3) return;
  // The device switch rounded both values into the int range.
  char cmd[40];
  std::snprintf(cmd, sizeof cmd, "%s%d,%d;", op == 2 ? "PD" : "PU", static_cast<int>(u), static_cast<int>(v));
  put(ctx, cmd);
}

void hpgl_colour(PlotContext* ctx, int value) {
  // An 8-bit output: the pen number is the colour index.
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  char cmd[16];
  std::snprintf(cmd, sizeof cmd, "SP%d;", index);
  put(ctx, cmd);
}

int hpgl_close(PlotContext* ctx) {
  put(ctx, "PU0,0;");
  return 1;
}

}  // namespace

extern const DeviceOps kHpglOps = {
    .name = "HPGL",
    .conv = DevConv::kHpgl401,
    .records = 1,
    .classes = kHpglClasses,
    .open = hpgl_open,
    .vector = hpgl_vector,
    .colour = hpgl_colour,
    .rect = qqfrln,
    .close = hpgl_close,
};

extern const DeviceOps kHpglSheetOps = {
    .name = "HPGL",
    .conv = DevConv::kHpgl,
    .records = 1,
    .classes = kHpglClasses,
    .open = sheet_open,
    .vector = hpgl_vector,
    .colour = hpgl_colour,
    .rect = qqfrln,
    .close = hpgl_close,
};

}  // namespace talvek
