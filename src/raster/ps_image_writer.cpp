// PostScript files that show a picture region as one image: the region is
// scaled to fit the page of hwpage at the origin of hworig (or the default
// page), turned by 90 degrees when it is wider than high, and its pixels
// follow the image operator as hexadecimal R, G, B bytes.
#include <algorithm>

#include "raster/picture_files.h"

namespace talvek {

namespace {

// PostScript points per device unit of the page sizes (72 / 508).
constexpr double kPoints = 0.1417322835;

}  // namespace

int qqwpsi(PlotContext* ctx, FILE* fp, const char* /*name*/, const int region[4], int /*clipped*/) {
  if (!fp) return -1;
  const CoreArea& c = ctx->core;
  PictureRows rows;
  const int status = qqwrow(ctx, region, 1, c.nbpp, ctx->draw.nvlt, 256, 0, &rows);
  if (status != 0) return status;
  const int w = rows.width, h = rows.height;
  const double ox = c.nhwors ? 2.0 * c.nhworg[0] : 150.0;
  const double oy = c.nhwors ? 2.0 * c.nhworg[1] : 200.0;
  double pw = c.nhwpgs ? 2.0 * c.nhwpag[0] : 3900.0;
  double ph = c.nhwpgs ? 2.0 * c.nhwpag[1] : 5600.0;
  std::fprintf(fp, "%%!PS-Adobe-2.0\n");
  std::fprintf(fp, "%%%%BoundingBox:  %d %d %d %d\n", static_cast<int>(ox * kPoints), static_cast<int>(oy * kPoints),
               static_cast<int>((ox + pw) * kPoints + 1), static_cast<int>((oy + ph) * kPoints + 1));
  std::fprintf(fp, "%%%%Creator: TALVEK  %.1f\n", 10.3);
  std::fprintf(fp, "%.3f %.3f translate \n", ox * kPoints, oy * kPoints);
  std::fprintf(fp, "/DeviceRGB setcolorspace\n");
  const bool landscape = h < w;
  std::fprintf(fp, "gsave\n%.3f %.3f translate \n", landscape ? pw * kPoints : 0.0, 0.0);
  if (landscape) {
    std::fprintf(fp, "90 rotate\n");
    std::swap(pw, ph);
  }
  const double v = std::min(pw / w, ph / h);
  std::fprintf(fp, "%.3f %.3f scale \n", w * v * kPoints, h * v * kPoints);
  std::fprintf(fp,
               "<<\n/ImageType 1\n/Width %d\n/Height %d\n/BitsPerComponent 8\n/Decode [0 1 0 1 0 1]\n"
               "/ImageMatrix [%d 0 0 %d 0 %d] \n/DataSource currentfile /ASCIIHexDecode filter\n>> image\n",
               w, h, w, -h, h);
  // Forty bytes (eighty digits) a line.
  static const char kHex[] = "0123456789ABCDEF";
  const int64_t n = static_cast<int64_t>(rows.stride) * h;
  char line[82];
  int at = 0;
  for (int64_t i = 0; i < n; ++i) {
    line[at++] = kHex[rows.data[i] >> 4];
    line[at++] = kHex[rows.data[i] & 15];
    if (at == 80 || i == n - 1) {
      line[at++] = '\n';
      std::fwrite(line, 1, static_cast<size_t>(at), fp);
      at = 0;
    }
  }
  std::fprintf(fp, "\n> grestore showpage\n");
  qqwrwf(&rows);
  return std::ferror(fp) ? -1 : 0;
}

}  // namespace talvek
