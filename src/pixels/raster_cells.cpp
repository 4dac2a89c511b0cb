// Grids of coloured cells in the raster picture. Filled one by one, the
// cells leave in every pixel the colour of the last cell whose rectangle
// covers it; here that cell is found for each pixel from the columns and
// rows that cover it, and each pixel is written once. Where a cell has no
// colour, the one drawn before it that covers the pixel shows.
#include <algorithm>

#include "core/memory.h"
#include "pixels/raster.h"

namespace talvek {

namespace {

// For each pixel p of lo..hi: the last and the first item covering it
// (-1 when none does).
void cover(const int* a, const int* b, int n, int lo, int hi, int* last, int* first) {
  std::fill(last, last + (hi - lo + 1), -1);
  std::fill(first, first + (hi - lo + 1), -1);
  for (int k = 0; k < n; ++k) {
    const int p1 = std::max(a[k], lo), p2 = std::min(b[k], hi);
    for (int p = p1; p <= p2; ++p) {
      last[p - lo] = k;
      if (first[p - lo] < 0) first[p - lo] = k;
    }
  }
}

}  // namespace

int qqvcel(PlotContext* ctx, const RasterCells& c) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev) return 1;
  // Never outside the picture, whatever the clip switch says (as qqvrct).
  const RasterBox b = dev->clipon ? qqvclb(dev) : RasterBox{0, 0, dev->width - 1, dev->height - 1};
  if (b.x1 > b.x2 || b.y1 > b.y2) return 1;
  const int nx = b.x2 - b.x1 + 1, ny = b.y2 - b.y1 + 1;
  int* work = static_cast<int*>(qqmall((2 * static_cast<size_t>(nx) + 2 * static_cast<size_t>(ny)) * sizeof(int)));
  if (!work) return 0;
  int* ulast = work;
  int* ufirst = ulast + nx;
  int* vlast = ufirst + nx;
  int* vfirst = vlast + ny;
  cover(c.u1, c.u2, c.nu, b.x1, b.x2, ulast, ufirst);
  cover(c.v1, c.v2, c.nv, b.y1, b.y2, vlast, vfirst);

  auto colour = [&](int iu, int iv) { return c.uouter ? c.colour(c.data, iu, iv) : c.colour(c.data, iv, iu); };
  // The cells covering (x, y) in the reverse drawing order, down to the
  // first with a colour. Cells without colour that cover many others could
  // take long: past a budget of looks the walk gives up.
  int64_t budget = 16 * (static_cast<int64_t>(nx) * ny + static_cast<int64_t>(c.nu) * c.nv);
  auto below = [&](int x, int y) {
    const int tu = ulast[x - b.x1], lu = ufirst[x - b.x1], tv = vlast[y - b.y1], lv = vfirst[y - b.y1];
    auto covers_u = [&](int k) { return c.u1[k] <= x && x <= c.u2[k]; };
    auto covers_v = [&](int k) { return c.v1[k] <= y && y <= c.v2[k]; };
    if (c.uouter) {
      for (int iu = tu; iu >= lu; --iu) {
        if (!covers_u(iu)) continue;
        for (int iv = tv; iv >= lv; --iv) {
          if (!covers_v(iv)) continue;
          if (--budget < 0) return -2;
          const int v = colour(iu, iv);
          if (v >= 0) return v;
        }
      }
    } else {
      for (int iv = tv; iv >= lv; --iv) {
        if (!covers_v(iv)) continue;
        for (int iu = tu; iu >= lu; --iu) {
          if (!covers_u(iu)) continue;
          if (--budget < 0) return -2;
          const int v = colour(iu, iv);
          if (v >= 0) return v;
        }
      }
    }
    return -1;
  };

  // Drawn with colour values in place of the current colour.
  uint8_t saved_rgb[3] = {dev->rgb[0], dev->rgb[1], dev->rgb[2]};
  const uint8_t saved_index = dev->rindex;
  int current = -1;
  auto paint = [&](int value, int x1, int x2, int y) {
    if (value < 0) return;
    if (value != current) {
      qqvdec(dev, value, dev->rgb, &dev->rindex);
      current = value;
    }
    qqvspn(dev, x1, x2, y);
  };
  bool complete = true;
  for (int y = b.y1; y <= b.y2 && complete; ++y) {
    const int tv = vlast[y - b.y1];
    if (tv < 0) continue;
    // A run of pixels whose last covering column is the same has the same
    // colour, unless that cell has none.
    int run_start = b.x1, run_value = -1, run_key = -2;
    for (int x = b.x1; x <= b.x2; ++x) {
      const int tu = ulast[x - b.x1];
      if (tu >= 0 && tu == run_key) continue;
      int value = -1, key = -2;
      if (tu >= 0) {
        value = colour(tu, tv);
        if (value >= 0)
          key = tu;
        else
          value = below(x, y);
        if (value == -2) {
          complete = false;
          break;
        }
      }
      paint(run_value, run_start, x - 1, y);
      run_start = x;
      run_value = value;
      run_key = key;
    }
    if (complete) paint(run_value, run_start, b.x2, y);
  }
  dev->rgb[0] = saved_rgb[0];
  dev->rgb[1] = saved_rgb[1];
  dev->rgb[2] = saved_rgb[2];
  dev->rindex = saved_index;
  qqfree(work);
  return complete ? 1 : 0;
}

}  // namespace talvek
