// Replay of a VAZAZO text metafile. The first line holds the picture's
// width and height in characters 1..10 and 11..20 (hundredths of the plot
// units); every further line holds up to eight items of ten characters.
// The integer part of an item is its code: 0 and 1 are coordinates (a
// fraction of the longer picture side), 2 draw and 3 move set the pen
// operation of the pending and following points, 9 ends the file, 99 adds
// 89 to the colour offset and any other code is a colour.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/infile.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "raster/replay.h"

namespace talvek {

namespace {

constexpr int kItems = 8;
constexpr int kItemWidth = 10;
constexpr int kLineWidth = kItems * kItemWidth;

// Reads one line into line (at most kLineWidth characters kept, the rest
// of a longer line dropped, blanks after a short line's end); false at the
// end of the file. *cut: the number of characters kept when the file ends
// inside the line (no newline after it), else kLineWidth: an item that
// the end of the file cuts off is no item.
bool read_line(std::FILE* fp, char line[kLineWidth + 1], int* cut) {
  std::memset(line, ' ', kLineWidth);
  line[kLineWidth] = '\0';
  int c = std::fgetc(fp);
  if (c == EOF) return false;
  int n = 0;
  while (c != EOF && c != '\n') {
    if (c != '\r' && n < kLineWidth) line[n++] = static_cast<char>(c);
    c = std::fgetc(fp);
  }
  *cut = c == EOF ? n : kLineWidth;
  return true;
}

// Code and decimals of an item; false for an item that holds nothing (all
// blanks, or characters that no writer of the format puts there).
bool parse_item(const char* item, int* code, int* decimals) {
  bool blank = true;
  for (int i = 0; i < kItemWidth; ++i) blank = blank && item[i] == ' ';
  if (blank) return false;
  const char a = item[0], b = item[1];
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (digit(a) && digit(b))
    *code = 10 * (a - '0') + (b - '0');
  else if (a == ' ' && digit(b))
    *code = b - '0';
  else if (a == ' ' && b == ' ')
    *code = 0;
  else
    return false;
  int d = 0;
  for (int i = 3; i < kItemWidth; ++i) d = 10 * d + (digit(item[i]) ? item[i] - '0' : 0);
  *decimals = d;
  return true;
}

// A number of the first line: characters [from, from + 10).
double head_value(const char* line, int from) {
  char text[kItemWidth + 1];
  std::memcpy(text, line + from, kItemWidth);
  text[kItemWidth] = '\0';
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  return end == text || !std::isfinite(v) ? 0.0 : v;
}

struct Replay {
  PlotContext* ctx;
  double x0, bottom, factor;
  int op = 3;
  bool has_x = false, has_y = false;
  double px = 0.0, py = 0.0;

  void flush_pair() {
    if (has_x && has_y) {
      qqvect(ctx, x0 + px, bottom - py, op);
      has_x = has_y = false;
    }
  }
  void coordinate(double v) {
    flush_pair();
    if (has_x) {
      py = v;
      has_y = true;
    } else {
      px = v;
      has_x = true;
    }
  }
};

}  // namespace

int qqgksf(PlotContext* ctx, std::FILE* fp, double x, double y, double w, double h) {
  char line[kLineWidth + 1];
  int cut = kLineWidth;
  if (!read_line(fp, line, &cut)) return kReplayIncomplete;
  const double W = head_value(line, 0) * 100.0, H = head_value(line, kItemWidth) * 100.0;
  if (!(W > 0.0) || !(H > 0.0) || !(w > 0.0) || !(h > 0.0)) return kReplayEmpty;
  const double s = std::min(w / W, h / H);
  Replay r{ctx, x, y + s * H, s * std::max(W, H)};
  qqflsh(ctx);
  const DrawArea& d = ctx->draw;
  const bool reversed = d.nvltid == kVltRrai || d.nvltid == kVltRspe || d.nvltid == kVltRgre;
  int offset = 0;
  while (read_line(fp, line, &cut)) {
    for (int k = 0; k < kItems; ++k) {
      int code, decimals;
      if (k * kItemWidth < cut && cut < (k + 1) * kItemWidth) break;  // cut off by the end of the file
      if (!parse_item(line + k * kItemWidth, &code, &decimals)) continue;
      if (code == 0 || code == 1) {
        r.coordinate((code + decimals / 1e7) * r.factor);
      } else if (code == 2 || code == 3) {
        r.op = code;
      } else if (code == 9) {
        r.flush_pair();
        return kReplayOk;
      } else if (code == 99) {
        offset += 89;
      } else {
        r.flush_pair();
        const int t = offset + code;
        int colour = t == 265 ? 0 : t - 9;
        if (reversed && ctx->core.nbpp > 8) {
          if (colour == 0) colour = 255;
          if (t == 264) colour = 0;
        }
        if (ctx->core.nfilcl != 1 && colour >= 0 && colour <= 255) qqsclr(ctx, colour);
        offset = 0;
      }
    }
  }
  return kReplayIncomplete;
}

int qqrpfl(PlotContext* ctx, const char* name, const char* mode, StreamReplay replay, double x, double y, double w,
           double h) {
  std::FILE* fp = qqfopn(ctx, name, mode);
  if (!fp) return kReplayOpen;
  const int status = replay(ctx, fp, x, y, w, h);
  std::fclose(fp);
  return status;
}

int qqgksr(PlotContext* ctx, const char* name, double x, double y, double w, double h) {
  return qqrpfl(ctx, name, "r", qqgksf, x, y, w, h);
}

}  // namespace talvek
