// The horizon of hidden lines. Each traced segment is stepped one plot unit
// at a time along its longer direction; a point is visible where it lies
// below the lowest or above the highest point drawn so far in its column,
// and the columns the segment leaves take its points into the horizon.
#include "draw/horizon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/shields.h"

namespace talvek {

namespace {

// An empty column: nothing drawn, so every point lies above and below it.
constexpr int32_t kEmptyMax = -1;
constexpr int32_t kEmptyMin = INT32_MAX;

// Plot coordinate to a column or row: rounded by adding 0.5 and
// truncating, kept within the 32-bit range.
int32_t cell(double v) { return saturate_int(v + 0.5, -2147483647, 2147483646); }

struct Tracer {
  PlotContext* ctx;
  DrawArea& d;
  const Graph3dArea& g;
  bool in_page(int64_t x) const { return x >= 0 && x < d.nhzcol; }

  // Visibility of a point: below the lower or above the upper horizon of
  // its column (points outside the arrays are visible).
  bool visible(int64_t x, int64_t y) {
    if (!in_page(x)) return true;
    const bool below = d.phzmax[x] < y && g.nsurvs != 1;
    const bool above = d.phzmin[x] > y && g.nsurvs != 2;
    if (g.nsurcl == 1) {
      if (below && g.nsursd != 2) side(2);
      else if (above && !below && g.nsursd != 1) side(1);
    }
    return below || above;
  }

  // The colour of the side that became visible.
  void side(int s) {
    Graph3dArea& w = ctx->g3d;
    w.nsursd = s;
    const int colour = w.nsurcc[s - 1] == -1 ? w.nsurcs : w.nsurcc[s - 1];
    if (colour != d.nclr) qqsclr(ctx, colour);
  }

  void raise(int64_t x, int64_t y) {
    if (!in_page(x)) return;
    const int32_t v = static_cast<int32_t>(y);
    d.phzmax[x] = std::max(d.phzmax[x], v);
    d.phzmin[x] = std::min(d.phzmin[x], v);
  }
};

}  // namespace

void qqhzfr(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  qqfree(d.phzmax);
  d.phzmax = nullptr;
  d.phzmin = nullptr;
  d.nhzall = 0;
  d.nhzcol = 0;
}

void qqhorz(PlotContext* ctx, double x, double y, int op) {
  DrawArea& d = ctx->draw;
  if (op == 0) {
    const int64_t columns = static_cast<int64_t>(std::max(ctx->core.npagx, 0)) + 1;
    if (d.nhzall == 0 || d.nhzcol < columns) {
      // A page wider than the arrays needs arrays of its own width.
      qqhzfr(ctx);
      auto* p = static_cast<int32_t*>(qqcall(2 * static_cast<size_t>(columns), sizeof(int32_t)));
      if (!p) {
        qqwarn(ctx, 53);
        return;
      }
      d.phzmax = p;
      d.phzmin = p + columns;
      d.nhzcol = static_cast<int32_t>(columns);
      d.nhzall = 1;
    }
    std::fill(d.phzmax, d.phzmax + d.nhzcol, kEmptyMax);
    std::fill(d.phzmin, d.phzmin + d.nhzcol, kEmptyMin);
    return;
  }
  if (op != 2 || d.nhzall == 0) return;

  Tracer t{ctx, d, ctx->g3d};
  const int64_t x0 = d.nhzbeg[0], y0 = d.nhzbeg[1];
  const int64_t x1 = cell(x), y1 = cell(y);
  const int64_t adx = std::llabs(x1 - x0), ady = std::llabs(y1 - y0);
  const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  const bool steep = ady > adx;
  const int64_t lng = steep ? ady : adx, sht = steep ? adx : ady;
  const int kind = d.nhorzk;
  const bool draw = kind != 2;

  int64_t px = x0, py = y0;
  int64_t err = 2 * sht - lng;
  bool vis = draw && t.visible(px, py);
  for (int64_t i = 0; i < lng; ++i) {
    const int64_t ox = px, oy = py;
    // One unit along the longer direction, and along the shorter one when
    // the error term says so.
    int64_t& along = steep ? py : px;
    int64_t& across = steep ? px : py;
    along += steep ? sy : sx;
    if (err > 0) {
      across += steep ? sx : sy;
      err += 2 * sht - 2 * lng;
    } else {
      err += 2 * sht;
    }
    // The column left behind takes the point the line had in it.
    if (kind != 0 && px != ox) t.raise(ox, oy);
    if (!draw) continue;
    const bool v = t.visible(px, py);
    if (v != vis) {
      if (vis)
        qqshmv(ctx, static_cast<double>(ox), static_cast<double>(oy), 2);
      else
        qqshmv(ctx, static_cast<double>(px), static_cast<double>(py), 3);
      vis = v;
    }
  }
  if (draw) qqshmv(ctx, static_cast<double>(x1), static_cast<double>(y1), vis ? 2 : 3);
  d.nhzbeg[0] = static_cast<int32_t>(x1);
  d.nhzbeg[1] = static_cast<int32_t>(y1);
}

}  // namespace talvek
