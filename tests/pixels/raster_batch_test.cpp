// The block paths of lines on the raster picture draw what the point-by-
// point paths draw: the output's `vectors` against `vector` per point, the
// raster's qqvlnn against qqvlin, the pen's qqdrwn against qqdraw, and
// qqpos2n against qqpos2.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "axes/axes.h"
#include "core/context.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "pixels/raster.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What a picture holds after drawing: its pixels and the pending polyline.
struct Picture {
  std::vector<uint8_t> pixels;
  std::vector<int> pending;
  int carry = 0;
  uint32_t vectors = 0;
  bool operator==(const Picture&) const = default;
};

Picture snapshot(PlotContext* ctx) {
  const PixelDevice* dev = ctx->ptr.pwin;
  const RasterPart& r = dev->ras;
  Picture p;
  p.pixels.assign(r.pixels, r.pixels + static_cast<size_t>(r.rowbytes) * dev->height);
  for (int i = 0; i < r.nr; ++i) {
    p.pending.push_back(r.rx[i]);
    p.pending.push_back(r.ry[i]);
  }
  p.carry = r.rcarry;
  p.vectors = ctx->core.nvect;
  return p;
}

// A wiggly polyline in plot coordinates with runs of points on one pixel,
// steps of exactly half a pixel, and a few points far off the page.
void polyline(std::vector<double>& x, std::vector<double>& y) {
  for (int i = 0; i < 700; ++i) {
    x.push_back(300.0 + i * 1.7);
    y.push_back(1000.0 + 600.0 * std::sin(i * 0.05) + 40.0 * std::sin(i * 1.3));
  }
  // 0.5 / xscale steps land on the rounding edge.
  x.insert(x.end(), {1500.0, 1500.0, 1500.0, 1501.0, 1502.0, -3.0, -1e12, 1e12, 2500.0});
  y.insert(y.end(), {900.0, 900.0, 900.0, 900.0, 901.0, -2.0, 500.0, 1e13, 1800.0});
}

class RasterBatchTest : public LibraryTest {
 protected:
  PlotContext* start(bool portrait, bool smooth, bool rgb) {
    metafl("VIRT");
    if (rgb) imgfmt("RGB");
    pagmod(portrait ? "PORT" : "LAND");
    tlvini();
    errmod("PROT", "OFF");
    if (smooth) linmod("ON", "SMOOTH");
    PlotContext* ctx = qqgctx();
    EXPECT_EQ(ctx->core.npagmd == 1, portrait);
    return ctx;
  }
};

// The raster output's `vectors` draws what qqdcnv and `vector` draw point
// by point, whatever the blocks: odd and even lengths, one point, more
// than a polyline holds, and on landscape and portrait pages.
TEST_F(RasterBatchTest, VectorsDrawWhatVectorDraws) {
  std::vector<double> x, y;
  polyline(x, y);
  // Points whose device coordinate lies exactly half way between two
  // pixels (the scale of the picture is that of every page size here),
  // and NaN, which the switch turns into pixel 0.
  start(false, false, false);
  const double s = qqgctx()->core.xscale;
  tlvfin();
  for (int k : {-3, -1, 0, 1, 2, 40, 41, 500}) {
    double p = (k + 0.5) / s;
    for (int t = 0; t < 4 && s * p != k + 0.5; ++t) p = std::nextafter(p, s * p < k + 0.5 ? 1e300 : -1e300);
    x.push_back(p);
    y.push_back(2 * p);
    x.push_back(p);
    y.push_back(k % 2 ? kNaN : 100.0);
  }
  x.push_back(kNaN);
  y.push_back(kNaN);
  x.push_back(800.0);
  y.push_back(700.0);
  const int n = static_cast<int>(x.size());
  for (const auto& [portrait, smooth, rgb] : {std::tuple{false, true, true}, std::tuple{true, true, true},
                                               std::tuple{false, false, false}, std::tuple{true, false, true}}) {
    for (int block : {1, 2, 7, 99, 100, 257, n}) {
      SCOPED_TRACE(::testing::Message() << "portrait " << portrait << " smooth " << smooth << " rgb " << rgb
                                        << " block " << block);
      Picture pictures[2];
      for (int path = 0; path < 2; ++path) {
        PlotContext* ctx = start(portrait, smooth, rgb);
        const DeviceOps* ops = ctx->draw.pdops;
        ASSERT_NE(ops->vectors, nullptr);
        qqvect(ctx, x[0], y[0], 3);
        for (int first = 1; first < n; first += block) {
          const int m = std::min(block, n - first);
          if (path == 0) {
            qqvecn(ctx, x.data() + first, y.data() + first, m);
          } else {
            for (int k = 0; k < m; ++k) qqvect(ctx, x[first + k], y[first + k], 2);
          }
        }
        pictures[path] = snapshot(ctx);
        tlvfin();
      }
      EXPECT_TRUE(pictures[0] == pictures[1]);
      EXPECT_EQ(pictures[0].vectors, static_cast<uint32_t>(n - 1));
    }
  }
}

// qqvlnn keeps qqvlin's pending polyline: the 100th point draws it and is
// carried; a later draw clears the carry even when it adds no pixel; a
// move then draws a polyline of one point only when the carry is clear.
TEST_F(RasterBatchTest, PixelDrawsKeepThePendingPolyline) {
  struct Case {
    const char* what;
    std::vector<int> x, y;
  };
  std::vector<int> steps_x, steps_y;
  for (int i = 1; i <= 99; ++i) {
    steps_x.push_back(10 + i);
    steps_y.push_back(20 + (i / 3));
  }
  std::vector<int> after_x = steps_x, after_y = steps_y;
  after_x.push_back(steps_x.back());
  after_y.push_back(steps_y.back());
  const Case cases[] = {
      {"ninety-nine new pixels fill the polyline", steps_x, steps_y},
      {"a draw to the same pixel after the fill clears the carry", after_x, after_y},
      {"only the same pixel", {10, 10, 10}, {20, 20, 20}},
      {"a dot", {10}, {20}},
  };
  for (const Case& c : cases) {
    for (bool pending : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.what << (pending ? "" : ", no pending point"));
      Picture pictures[2];
      for (int path = 0; path < 2; ++path) {
        PlotContext* ctx = start(false, false, false);
        if (pending) qqvlin(ctx, 10, 20, 3);
        if (path == 0) {
          qqvlnn(ctx, c.x.data(), c.y.data(), static_cast<int>(c.x.size()));
        } else {
          for (size_t k = 0; k < c.x.size(); ++k) qqvlin(ctx, c.x[k], c.y[k], 2);
        }
        Picture before = snapshot(ctx);
        // A move to the last pixel shows the carry: it draws the pending
        // single point only when the carry is clear.
        qqvlin(ctx, c.x.back(), c.y.back(), 3);
        qqvflu(ctx->ptr.pwin);
        pictures[path] = snapshot(ctx);
        pictures[path].pending.insert(pictures[path].pending.end(), before.pending.begin(), before.pending.end());
        pictures[path].carry = pictures[path].carry * 2 + before.carry;
        tlvfin();
      }
      EXPECT_TRUE(pictures[0] == pictures[1]);
    }
  }
}

// Every point the device sees, as the switch hands it on.
struct Record {
  double u, v;
  int op;
  bool operator==(const Record&) const = default;
};
std::vector<Record> g_records;
void record_vector(PlotContext*, double u, double v, int op) { g_records.push_back({u, v, op}); }
void record_vectors(PlotContext* ctx, const double* x, const double* y, int n) {
  for (int i = 0; i < n; ++i) {
    double u, v;
    qqdcnv(ctx, x[i], y[i], &u, &v);
    g_records.push_back({u, v, 2});
  }
}

// The pen's block path (qqdrwn, the run of points inside the clip window
// handed on at once) sends the device the points and operations that
// qqdraw sends one point at a time: across buffer flushes, with
// non-finite points that break the line, NaN and points outside the clip
// window.
TEST_F(RasterBatchTest, PenBlocksSendWhatSinglePointsSend) {
  std::vector<double> x, y;
  for (int i = 0; i < 450; ++i) {
    x.push_back(200.0 + i * 5.0);
    y.push_back(1000.0 + 700.0 * std::sin(i * 0.02));
  }
  x[120] = kInf;
  y[260] = kNaN;
  x[300] = -5000.0;  // outside the window, then back in
  y[301] = 1e20;
  const int n = static_cast<int>(x.size());
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "the output takes blocks" : "point by point");
    std::vector<Record> out[2];
    uint32_t counted[2] = {};
    for (int path = 0; path < 2; ++path) {
      PlotContext* ctx = start(false, false, false);
      DeviceOps ops;
      ops.conv = DevConv::kPlain;
      ops.vector = record_vector;
      if (whole) ops.vectors = record_vectors;
      const DeviceOps* real = ctx->draw.pdops;
      ctx->draw.pdops = &ops;
      const int32_t window[4] = {100, 100, 2800, 2000};
      std::memcpy(ctx->draw.nclpwn, window, sizeof window);
      g_records.clear();
      const uint32_t before = ctx->core.nvect;
      qqmove(ctx, x[0], y[0]);
      if (path == 0) {
        qqdrwn(ctx, x.data() + 1, y.data() + 1, n - 1);
      } else {
        for (int i = 1; i < n; ++i) qqdraw(ctx, x[i], y[i]);
      }
      qqflsh(ctx);
      out[path] = g_records;
      counted[path] = ctx->core.nvect - before;
      ctx->draw.pdops = real;
      tlvfin();
    }
    EXPECT_GT(out[0].size(), 400u);
    EXPECT_TRUE(out[0] == out[1]);
    EXPECT_EQ(counted[0], counted[1]);
  }
}

// qqpos2n gives bit for bit what qqpos2 gives, on linear, logarithmic
// and polar axes, for values inside, outside and without a place.
TEST_F(RasterBatchTest, PositionsOfBlocksAreThoseOfPoints) {
  const std::vector<double> xs = {0.0, 2.5, 10.0, -3.0, 1e300, -1e300, kNaN, kInf, 1e-320, 7.25};
  const std::vector<double> ys = {1.0, -1.5, 0.0, 1e9, kNaN, 2.0, 0.5, -kInf, 1e-300, 100.0};
  enum Kind { kLinear, kLogX, kLogXY, kPolar };
  for (Kind kind : {kLinear, kLogX, kLogXY, kPolar}) {
    SCOPED_TRACE(::testing::Message() << "axes " << kind);
    metafl("VIRT");
    tlvini();
    errmod("PROT", "OFF");
    if (kind == kLogX) axsscl("LOG", "X");
    if (kind == kLogXY) axsscl("LOG", "XY");
    if (kind == kPolar)
      grafp(10.0, 0.0, 2.0, 0.0, 30.0);
    else if (kind == kLinear)
      graf(0.0, 10.0, 0.0, 2.0, -1.5, 1.5, -1.5, 0.5);
    else
      graf(-1.0, 3.0, -1.0, 1.0, -1.0, 3.0, -1.0, 1.0);
    PlotContext* ctx = qqgctx();
    const int n = static_cast<int>(xs.size());
    std::vector<double> bx(n), by(n);
    qqpos2n(ctx, xs.data(), ys.data(), n, bx.data(), by.data());
    for (int i = 0; i < n; ++i) {
      double px, py;
      qqpos2(ctx, xs[i], ys[i], &px, &py);
      EXPECT_EQ(std::bit_cast<uint64_t>(bx[i]), std::bit_cast<uint64_t>(px)) << i;
      EXPECT_EQ(std::bit_cast<uint64_t>(by[i]), std::bit_cast<uint64_t>(py)) << i;
    }
    endgrf();
    tlvfin();
  }
}

}  // namespace
}  // namespace talvek::test
