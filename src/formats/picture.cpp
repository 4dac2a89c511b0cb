// Picture files of the raster devices and of screen windows: the region,
// the encoder by kind and how its status is reported.
#include "core/core.h"
#include "draw/pen.h"
#include "formats/pdf_writer.h"
#include "formats/picture.h"
#include "raster/picture_files.h"

namespace talvek {

namespace {

// Encoder of a picture kind (1 TIFF, 2 IMAG, 4 PNG, 5 PPM, 6 BMP, 7 GIF,
// 8 PostScript picture, 9 PDF picture): writes the region of the current
// picture and answers 0, -1 file error, -2 no memory, or its own codes.
struct EncoderEntry {
  int kind;
  PictureEncoder encode;
};

// The picture writers register here as they are added.
const EncoderEntry kEncoders[] = {
    {4, qqwpnf},
    {9, qqwpdi},
    {1, qqwtif},
    {2, qqvimf},
    {5, qqwppm},
    {6, qqwdib},
    {7, qqwgif},
    {8, qqwpsi},
};

PictureEncoder encoder(int kind) {
  for (const EncoderEntry& e : kEncoders)
    if (e.kind == kind) return e.encode;
  return nullptr;
}

}  // namespace

// Turns an encoder status into its warning.
int qqwirs(PlotContext* ctx, int kind, int status) {
  int warning = 0;
  if (status == 0) return 0;
  if (kind == 2) {
    if (status == 1) warning = 36;
    if (status == 2) warning = 53;
  } else if (status == -1) {
    warning = 36;
  } else if (status == -2) {
    warning = 53;
  } else if (kind == 4) {
    qqcmsg(ctx, "ZLIB error");
    warning = 126;
  }
  if (warning) qqwarn(ctx, warning);
  return warning;
}

int qqwenc(PlotContext* ctx, int kind) {
  if (encoder(kind)) return 1;
  // The same warning as a plot on an output without a writer.
  const char* names[] = {"", "TIFF", "IMAG", "", "PNG", "PPM", "BMP", "GIF", "PS", "PDF"};
  qqcmsg(ctx, "Output format is not available");
  qqwstr(ctx, 240, kind >= 1 && kind <= 9 ? names[kind] : "");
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
  PictureEncoder enc = encoder(kind);
  return qqwirs(ctx, kind, enc(ctx, fp, name, region, clipped));
}

}  // namespace talvek
