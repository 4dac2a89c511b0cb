// Picture files of the raster devices and of screen windows: the region,
// the encoder by kind and how its status is reported.
#include "core/core.h"
#include "draw/pen.h"
#include "formats/pdf_writer.h"
#include "formats/picture.h"
#include "raster/picture_files.h"

namespace talvek {

namespace {

// A picture kind: its name, its encoder, which writes the region of the
// current picture, and the statuses that the encoder answers for a file
// error (warning 36) and for no memory (53); with `zlib` every other
// status but 0 is an error of the compressor (126).
struct PictureKind {
  const char* name;
  PictureEncoder encode;
  int file, memory;
  uint8_t zlib;
};

// The kinds by number; the picture writers register here as they are
// added.
const PictureKind kKinds[] = {
    {"", nullptr, -1, -2, 0},
    {"TIFF", qqwtif, -1, -2, 0},
    {"IMAG", qqvimf, 1, 2, 0},  // the statuses of the IMAG transfer
    {"", nullptr, -1, -2, 0},
    {"PNG", qqwpnf, -1, -2, 1},
    {"PPM", qqwppm, -1, -2, 0},
    {"BMP", qqwdib, -1, -2, 0},
    {"GIF", qqwgif, -1, -2, 0},
    {"PS", qqwpsi, -1, -2, 0},   // the PostScript picture
    {"PDF", qqwpdi, -1, -2, 0},  // the PDF picture
};

// The kind of a number; the empty kind 0 for a number without one.
const PictureKind& kind_of(int kind) {
  constexpr int kCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);
  return kKinds[kind >= 0 && kind < kCount ? kind : 0];
}

}  // namespace

// Turns an encoder status into its warning.
int qqwirs(PlotContext* ctx, int kind, int status) {
  int warning = 0;
  if (status == 0) return 0;
  const PictureKind& k = kind_of(kind);
  if (status == k.file) {
    warning = 36;
  } else if (status == k.memory) {
    warning = 53;
  } else if (k.zlib) {
    qqcmsg(ctx, "ZLIB error");
    warning = 126;
  }
  if (warning) qqwarn(ctx, warning);
  return warning;
}

int qqwenc(PlotContext* ctx, int kind) {
  const PictureKind& k = kind_of(kind);
  if (k.encode) return 1;
  // The same warning as a plot on an output without a writer.
  qqcmsg(ctx, "Output format is not available");
  qqwstr(ctx, 240, k.name);
  return 0;
}

int qqwimg(PlotContext* ctx, FILE* fp, const char* name, int kind) {
  if (!qqwenc(ctx, kind)) return 240;
  qqflsh(ctx);
  const CoreArea& c = ctx->core;
  int region[4] = {0, 0, ctx->screen.nwinrc[2], ctx->screen.nwinrc[3]};
  const int clipped = c.nimgcs ? 1 : 0;
  if (clipped)
    for (int i = 0; i < 4; ++i) region[i] = c.nimgcp[i];
  return qqwirs(ctx, kind, kind_of(kind).encode(ctx, fp, name, region, clipped));
}

}  // namespace talvek
