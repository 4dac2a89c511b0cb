// A picture (the raster picture or a screen window) exported as a one-page
// PDF document: the image fitted to the paper, turned for a picture wider
// than high, written by a PDF writer of its own into the caller's open
// file. A document that the plot keeps for pdfbuf is not touched.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/core.h"
#include "formats/pdf_writer.h"
#include "raster/picture_files.h"

namespace talvek {

namespace {

constexpr double kPointsPerUnit = 72.0 / 508.0;  // units of 1/20 mm to points

}  // namespace

int qqwpdi(PlotContext* ctx, FILE* fp, const char* /*name*/, const int region[4], int /*clipped*/) {
  if (!fp) return -1;
  // The image stream of one page holds at most INT_MAX bytes.
  if (static_cast<int64_t>(region[2]) * region[3] * 3 > INT_MAX) return -2;
  PictureRows rows;
  int status = qqwrow(ctx, region, 1, 24, nullptr, 0, 0, &rows);
  if (status != 0) return status;
  const CoreArea& c = ctx->core;
  // The paper in 1/20 mm: 3900 x 5600, or twice the hwpage size.
  double shorter = 3900.0, longer = 5600.0;
  if (c.nhwpgs) {
    shorter = 2.0 * c.nhwpag[0];
    longer = 2.0 * c.nhwpag[1];
  }
  const int w = rows.width, h = rows.height;
  const bool wide = w > h;
  const double f = wide ? std::min(longer / w, shorter / h) : std::min(shorter / w, longer / h);
  const int pagew = static_cast<int>(std::lround(shorter * kPointsPerUnit));
  const int pageh = static_cast<int>(std::lround(longer * kPointsPerUnit));

  PdfWriter* kept = ctx->ptr.ppdf;
  ctx->ptr.ppdf = nullptr;
  status = qqpdff(ctx, fp, pagew, pageh, static_cast<int>(c.npdfop & 1), wide ? 1 : 0);
  if (status == 0) {
    qqpdfp(ctx, w, h, 10);
    for (int y = 0; y < h; ++y) qqpdfa(ctx, rows.data + y * rows.stride, 3 * w);
    qqpdfp(ctx, 0.0, 0.0, 11);
    qqpdfp(ctx, wide ? shorter * kPointsPerUnit : 0.0, 0.0, 12);
    if (wide) qqpdfp(ctx, 0.0, 0.0, 13);
    qqpdfp(ctx, w * f * kPointsPerUnit, h * f * kPointsPerUnit, 14);
    const int end = qqpdfe(ctx->ptr.ppdf);
    status = end == 36 ? -1 : end != 0 ? -2 : 0;
  }
  qqpdfx(ctx);
  ctx->ptr.ppdf = kept;
  qqwrwf(&rows);
  return status;
}

}  // namespace talvek
