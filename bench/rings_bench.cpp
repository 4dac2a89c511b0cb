// Regions of several rings (the rings operation): 20 regions of range(0)
// edges in all filled into the raster picture of a VIRT plot, and the same
// regions written to a PDF page next to the same points as filled and
// stroked polygons (fillstroke), the path writer they share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"

using namespace talvek;

namespace {

// 20 regions over the page, each a wavy outer ring with 4 wavy holes, as
// the bands of a filled contour plot look; n edges in all.
struct Regions {
  std::vector<double> x, y;
  std::vector<std::vector<int>> starts;  // per region
};

Regions make_regions(size_t n) {
  Regions r;
  const size_t per_ring = std::max<size_t>(n / 100, 8);
  for (int k = 0; k < 20; ++k) {
    std::vector<int> start{static_cast<int>(r.x.size())};
    const double cx = 250.0 + 600.0 * (k % 5), cy = 250.0 + 500.0 * (k / 5);
    for (int ring = 0; ring < 5; ++ring) {
      const double ox = ring == 0 ? cx : cx + (ring % 2 ? -110.0 : 110.0);
      const double oy = ring == 0 ? cy : cy + (ring < 3 ? -100.0 : 100.0);
      const double radius = ring == 0 ? 240.0 : 70.0;
      for (size_t i = 0; i <= per_ring; ++i) {
        const double a = 2.0 * M_PI * static_cast<double>(i % per_ring) / static_cast<double>(per_ring);
        const double rr = radius * (1.0 + 0.08 * std::sin(37.0 * a));
        r.x.push_back(ox + rr * std::cos(a));
        r.y.push_back(oy + rr * std::sin(a));
      }
      start.push_back(static_cast<int>(r.x.size()));
    }
    // Ring starts relative to the region's first point are what the
    // operation takes with pointers to that point.
    const int base = start[0];
    for (int& s : start) s -= base;
    r.starts.push_back(start);
  }
  return r;
}

void enter_bench_folder() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
}

void draw_regions(PlotContext* ctx, const Regions& r) {
  size_t first = 0;
  for (const std::vector<int>& s : r.starts) {
    benchmark::DoNotOptimize(ctx->draw.pdops->rings(ctx, r.x.data() + first, r.y.data() + first, s.data(),
                                                    static_cast<int>(s.size()) - 1, 0));
    first += static_cast<size_t>(s.back());
  }
}

// The fill into the raster picture alone (the plot opened once).
void BM_RasterRings(benchmark::State& state) {
  const Regions r = make_regions(static_cast<size_t>(state.range(0)));
  enter_bench_folder();
  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  PlotContext* ctx = qqgctx();
  for (auto _ : state) draw_regions(ctx, r);
  tlvfin();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * r.x.size()));
}
BENCHMARK(BM_RasterRings)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A PDF page of the regions: as rings (range(1) = 1), or every ring as a
// polygon filled and stroked (range(1) = 0), the cost per point of the
// path writer that both use.
void BM_PdfRings(benchmark::State& state) {
  const Regions r = make_regions(static_cast<size_t>(state.range(0)));
  const bool rings = state.range(1) != 0;
  enter_bench_folder();
  for (auto _ : state) {
    metafl("PDF");
    pdfmod("OFF", "COMP");
    filmod("DELE");
    setfil("rings.pdf");
    tlvini();
    errmod("PROT", "OFF");
    PlotContext* ctx = qqgctx();
    if (rings) {
      draw_regions(ctx, r);
    } else {
      size_t first = 0;
      for (const std::vector<int>& s : r.starts) {
        for (size_t k = 0; k + 1 < s.size(); ++k)
          ctx->draw.pdops->fillstroke(ctx, r.x.data() + first + s[k], r.y.data() + first + s[k], s[k + 1] - s[k]);
        first += static_cast<size_t>(s.back());
      }
    }
    tlvfin();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("rings.pdf"));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * r.x.size()));
}
BENCHMARK(BM_PdfRings)->Args({1000000, 1})->Args({1000000, 0})->Unit(benchmark::kMillisecond);

}  // namespace
