// A small raster picture opened straight on the raster device, with a
// palette of greys (entry i is grey i), and its pixels as text rows.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/context.h"
#include "pixels/raster.h"
#include "screen/windows.h"
#include "support/test_support.h"

namespace talvek::test {

class RasterFixture : public LibraryTest {
 protected:
  PlotContext* ctx = nullptr;
  PixelDevice* dev = nullptr;

  // Opens a w x h picture (true colour or palette) and makes index 1, grey
  // (1, 1, 1), the current colour; explicit colours are given with colour().
  void open(int w, int h, bool rgba = false) {
    int status = 0;
    ctx = qqthrd(kThrGet, &status);
    int W = w, H = h;
    ASSERT_EQ(qqvini(ctx, 2968, 2098, &W, &H, 1, 0, rgba ? 1 : 0), 0);
    dev = ctx->ptr.pwin;
    int32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = (i << 16) | (i << 8) | i;
    qqvpal(ctx, 1, table);
    qqvcol(ctx, rgba ? 0x01FFFFFF : 1);
  }
  void option(int code, int value) { qqwopt(ctx, code, &value, 1); }
  void clip(int x1, int y1, int x2, int y2, bool on = true) {
    option(11, x1);
    option(12, y1);
    option(13, x2);
    option(14, y2);
    option(33, on ? 0 : 1);
  }
  // A polyline through the raster vector: move to the first point, draw
  // to the others, flush.
  void line(std::initializer_list<std::pair<int, int>> pts) {
    bool first = true;
    for (const auto& p : pts) {
      qqvlin(ctx, p.first, p.second, first ? 3 : 2);
      first = false;
    }
    qqvflu(dev);
  }
  bool set(int x, int y) const {
    const uint8_t* row = dev->ras.pixels + static_cast<size_t>(y) * dev->ras.rowbytes;
    if (!dev->ras.rgba) return row[x] != 0;
    const uint8_t* p = row + 4 * x;
    return p[0] || p[1] || p[2];
  }
  const uint8_t* rgba(int x, int y) const {
    return dev->ras.pixels + static_cast<size_t>(y) * dev->ras.rowbytes + 4 * static_cast<size_t>(x);
  }
  // Rows y1..y2, columns x1..x2: '#' drawn, '.' background.
  std::vector<std::string> rows(int x1, int y1, int x2, int y2) const {
    std::vector<std::string> out;
    for (int y = y1; y <= y2; ++y) {
      std::string r;
      for (int x = x1; x <= x2; ++x) r += set(x, y) ? '#' : '.';
      out.push_back(r);
    }
    return out;
  }
  // Every drawn pixel as (x, y), row by row.
  std::vector<std::pair<int, int>> drawn() const {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < dev->height; ++y)
      for (int x = 0; x < dev->width; ++x)
        if (set(x, y)) out.emplace_back(x, y);
    return out;
  }
  // First and last drawn column of row y (-1, -1 when empty).
  std::pair<int, int> extent(int y) const {
    int a = -1, b = -1;
    for (int x = 0; x < dev->width; ++x)
      if (set(x, y)) {
        if (a < 0) a = x;
        b = x;
      }
    return {a, b};
  }
};

}  // namespace talvek::test
