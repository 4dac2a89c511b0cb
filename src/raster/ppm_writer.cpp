// Binary PPM images of the raster picture: "P6", the width and height in
// decimal, the largest value 255, then R, G, B of every pixel, rows from
// the top.
#include <cstdio>

#include "raster/picture_files.h"

namespace talvek {

int qqwppm(PlotContext* ctx, FILE* fp, const char* /*name*/, const int region[4], int /*clipped*/) {
  if (!fp) return -1;
  PictureRows rows;
  const int status = qqwrow(ctx, region, 1, ctx->core.nbpp, ctx->draw.nvlt, 256, 0, &rows);
  if (status != 0) return status;
  std::fprintf(fp, "P6\n%d %d\n255\n", rows.width, rows.height);
  std::fwrite(rows.data, 1, static_cast<size_t>(rows.stride) * static_cast<size_t>(rows.height), fp);
  qqwrwf(&rows);
  return std::ferror(fp) ? -1 : 0;
}

}  // namespace talvek
