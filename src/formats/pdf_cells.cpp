// A grid of coloured cells on a PDF page (the cells operation of PDF): the
// regular part of the grid as one image XObject, its colours as a palette
// (or R, G, B when there are more than 256), cells without colour
// see-through by a colour-key mask, interpolation off, cut to the clip
// window as the rectangles of the cells would be; the cells around it as
// rectangles.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "draw/cells.h"
#include "draw/device_ops.h"
#include "formats/pdf_writer.h"
#include "draw/pen.h"

namespace talvek {

namespace {

// A value with two decimals, as the page content writes coordinates,
// after a blank unless it starts the line.
int add_value(char* line, int pos, double v) {
  if (pos > 0) line[pos++] = ' ';
  return pos + qqfcha(std::isfinite(v) ? v : 0.0, 2, line + pos, 48, 0);
}

// The entries of the image dictionary before its size.
void image_entries(const CellPicture& pic, char* head, int size) {
  static const char kHex[] = "0123456789abcdef";
  int pos = 0;
  auto add = [&](const char* text) { pos += std::snprintf(head + pos, static_cast<size_t>(size - pos), "%s", text); };
  if (pic.bpp == 1) {
    pos += std::snprintf(head + pos, static_cast<size_t>(size - pos), "   /ColorSpace [/Indexed /DeviceRGB %d <",
                         pic.ncolours - 1);
    for (int i = 0; i < 3 * pic.ncolours && pos + 4 < size; ++i) {
      head[pos++] = kHex[pic.palette[i] >> 4];
      head[pos++] = kHex[pic.palette[i] & 15];
      if (i % 48 == 47 && i + 1 < 3 * pic.ncolours) head[pos++] = '\n';
    }
    head[pos] = '\0';
    add(">]\n");
    if (pic.hole >= 0)
      pos += std::snprintf(head + pos, static_cast<size_t>(size - pos), "   /Mask [%d %d]\n", pic.hole, pic.hole);
  } else {
    add("   /ColorSpace /DeviceRGB\n");
    if (pic.hole >= 0) {
      const int r = pic.hole >> 16 & 255, g = pic.hole >> 8 & 255, b = pic.hole & 255;
      pos += std::snprintf(head + pos, static_cast<size_t>(size - pos), "   /Mask [%d %d %d %d %d %d]\n", r, r, g, g, b,
                           b);
    }
  }
  add("   /Interpolate false\n");
}

}  // namespace

int qqpdcl(PlotContext* ctx, const CellGrid& grid) {
  PdfWriter* w = ctx->ptr.ppdf;
  const double s = ctx->core.xscale;
  if (!w || !w->ndocon || w->nimgst != 0 || !(s > 0.0)) return 0;
  qqflsh(ctx);
  // Rectangles are written in hundredths of a point, and one thinner than
  // that is drawn as a dot.
  const CellRule rule{0.01 / s, 0.01 / s, {0.0, 0.0}, 1};
  CellPicture pic;
  if (!qqcpic(ctx, grid, rule, &pic)) return 0;
  char head[kPdfImageHead - 128];
  image_entries(pic, head, sizeof head);
  w->pimghd = head;
  w->nimgbp = pic.bpp;
  qqpdfp(ctx, pic.width, pic.height, 10);
  if (w->nimgst != 1) {
    // The image could not be begun: the rectangles are drawn instead.
    w->pimghd = nullptr;
    w->nimgbp = 0;
    qqcfre(&pic);
    return 0;
  }
  const int64_t row = static_cast<int64_t>(pic.width) * pic.bpp;
  for (int y = 0; y < pic.height; ++y) qqpdfa(ctx, pic.data + y * row, static_cast<int>(row));
  qqpdfp(ctx, 0.0, 0.0, 11);
  w->pimghd = nullptr;
  w->nimgbp = 0;
  // Inside the state that op 11 saved: the clip window, then the image.
  char line[160];
  int pos = add_value(line, 0, pic.clip[0]);
  pos = add_value(line, pos, pic.clip[1]);
  pos = add_value(line, pos, pic.clip[2] - pic.clip[0]);
  pos = add_value(line, pos, pic.clip[3] - pic.clip[1]);
  pos += std::snprintf(line + pos, sizeof line - static_cast<size_t>(pos), " re W n\n");
  qqpdfd(w, line, pos);
  qqpdfp(ctx, pic.box[0], pic.box[1], 12);
  qqpdfp(ctx, pic.box[2] - pic.box[0], pic.box[3] - pic.box[1], 14);
  qqcrst(ctx, grid, pic, rule);
  qqcfre(&pic);
  return 1;
}

}  // namespace talvek
