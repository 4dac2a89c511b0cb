// Replay of a binary CGM file. The file is read twice: the first pass
// finds the colour selection mode and the extent of the polyline points,
// the second draws the polylines scaled into the box and sets the line
// colours. Other elements are passed over by their length.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "raster/replay.h"

namespace talvek {

namespace {

struct Pass {
  PlotContext* ctx;
  CgmWordReader words{};
  bool direct = false;
  bool draw = false;
  // First pass: the extent of the scaled points.
  int xmax = 0, ymax = 0;
  // Second pass: the placement.
  double x0 = 0.0, bottom = 0.0, s = 0.0;

  double offset() const { return direct ? 0.0 : 32767.0; }

  void point(int x, int y, bool first) {
    const double sx = (static_cast<int16_t>(x) + offset()) / 2.0;
    const double sy = (static_cast<int16_t>(y) + offset()) / 2.0;
    if (draw) {
      qqvect(ctx, x0 + sx * s, bottom - sy * s, first ? 3 : 2);
      return;
    }
    const int rx = static_cast<int>(sx + 0.5), ry = static_cast<int>(sy + 0.5);
    if (rx > xmax) xmax = rx + 1;
    if (ry > ymax) ymax = ry + 1;
  }

  void line_colour(const int* p, int n) {
    if (!draw || ctx->core.nfilcl == 1) return;
    if (!direct) {
      if (n >= 1) qqsclr(ctx, p[0] >> 8);
      return;
    }
    if (n < 2) return;
    const int r = p[0] >> 8, g = p[0] & 0xFF, b = p[1] >> 8;
    if (r == 255 && g == 255 && b == 255)
      qqcnam(ctx, "BACK");
    else if (r == 0 && g == 0 && b == 0)
      qqcnam(ctx, "FORE");
    else
      qqsclr(ctx, qqirgb(r / 255.0, g / 255.0, b / 255.0));
  }

  // Runs the pass up to END METAFILE: kReplayOk, or kReplayIncomplete when
  // the file ends first.
  int run() {
    int head;
    while (qqcgmr(&words, &head)) {
      const int cls = (head >> 12) & 0xF, id = (head >> 5) & 0x7F;
      int length = head & 0x1F;
      if (length == 31 && !qqcgmr(&words, &length)) return kReplayIncomplete;
      if (cls == 0 && id == 2) return kReplayOk;
      const int count = (length + 1) / 2;
      if (cls == 4 && id == 1) {
        // POLYLINE: length / 4 points of an x and a y word.
        const int points = length / 4;
        for (int i = 0; i < points; ++i) {
          int x, y;
          if (!qqcgmr(&words, &x) || !qqcgmr(&words, &y)) return kReplayIncomplete;
          point(x, y, i == 0);
        }
        for (int i = 2 * points; i < count; ++i)
          if (int w; !qqcgmr(&words, &w)) return kReplayIncomplete;
        continue;
      }
      int p[2] = {0, 0};
      for (int i = 0; i < count; ++i) {
        int w;
        if (!qqcgmr(&words, &w)) return kReplayIncomplete;
        if (i < 2) p[i] = w;
      }
      if (cls == 2 && id == 2 && count >= 1 && p[0] == 1) direct = true;  // COLOUR SELECTION MODE
      if (cls == 5 && id == 4) line_colour(p, count);                     // LINE COLOUR
    }
    return kReplayIncomplete;
  }
};

int incomplete(PlotContext* ctx) {
  qqwmsg(ctx, 194, "Unexpected end of CGM file");
  return kReplayIncomplete;
}

}  // namespace

int qqcgmf(PlotContext* ctx, std::FILE* fp, double x, double y, double w, double h) {
  Pass pass{ctx};
  pass.words.fp = fp;
  if (pass.run() != kReplayOk) return incomplete(ctx);
  if (pass.xmax <= 0 || pass.ymax <= 0 || !(w > 0.0) || !(h > 0.0)) return kReplayEmpty;
  // The second pass starts with the colour mode that the first one left.
  if (std::fseek(fp, 0, SEEK_SET) != 0) return incomplete(ctx);
  pass.words = CgmWordReader{};
  pass.words.fp = fp;
  pass.draw = true;
  pass.s = std::min(w / pass.xmax, h / pass.ymax);
  pass.x0 = x;
  pass.bottom = y + pass.s * pass.ymax;
  qqflsh(ctx);
  if (pass.run() != kReplayOk) return incomplete(ctx);
  return kReplayOk;
}

int qqcgmp(PlotContext* ctx, const char* name, double x, double y, double w, double h) {
  return qqrpfl(ctx, name, "rb", qqcgmf, x, y, w, h);
}

}  // namespace talvek
