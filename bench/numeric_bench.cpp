// Gridding of scattered data (getmat) and the histogram (histog) on large
// inputs.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/core.h"
#include "talvek.h"

namespace {

using talvek::PlotContext;

// A context inside a 2-D axis system from 0 to 1 in X and Y with the
// default gridding settings.
void open_axes() {
  // No plot is opened: the level and axis settings are written straight into the context.
  PlotContext* ctx = talvek::qqlevl(0, 3, "bench");
  ctx->core.nlevel = 2;
  // The limits match the 0 to 1 range from which BM_getmat draws its points.
  ctx->axes.xaxscx[0] = 0.0;
  ctx->axes.xaxscx[1] = 1.0;
  ctx->axes.xaxscy[0] = 0.0;
  ctx->axes.xaxscy[1] = 1.0;
  ctx->axes.nmdfmt[0] = 2;
  ctx->axes.nmdfmt[1] = 2;
  ctx->axes.xmdfmt = 2.0;
}

void BM_getmat(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int grid = static_cast<int>(state.range(1));
  open_axes();
  // A fixed seed gives the same points in every run, so timings can be compared.
  std::mt19937 gen(1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> x(static_cast<size_t>(n)), y(x.size()), z(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = u(gen);
    y[i] = u(gen);
    // A smooth surface to grid; x = 0.5 and y = 0.25 give z = 0.
    z[i] = x[i] * x[i] - y[i];
  }
  const size_t nodes = static_cast<size_t>(grid) * static_cast<size_t>(grid);
  // One element per grid node in each array, allocated outside the loop and reused.
  std::vector<double> zmat(nodes), wmat(nodes);
  std::vector<int> imat(nodes);
  for (auto _ : state) {
    getmat(x.data(), y.data(), z.data(), n, zmat.data(), grid, grid, 0.0, imat.data(), wmat.data());
    benchmark::DoNotOptimize(zmat.data());
  }
  // Items are scattered points, not nodes: with 1000 points on a 1000 x 1000 grid, each item
  // carries the cost of 1000 nodes.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_getmat)->Args({100000, 100})->Args({100000, 1000})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

// range(1): number of distinct values (0 = all distinct).
void BM_histog(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int distinct = static_cast<int>(state.range(1));
  std::mt19937 gen(2);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // With distinct at 0 the range collapses to 0..0, which keeps the bounds valid although k isn't
  // drawn from. With distinct at 1 every value is 0.
  std::uniform_int_distribution<int> k(0, distinct > 0 ? distinct - 1 : 0);
  std::vector<double> x(static_cast<size_t>(n));
  for (double& v : x) v = distinct > 0 ? k(gen) : u(gen);
  // Sized for the case where all n values differ.
  std::vector<double> xh(x.size()), yh(x.size());
  int nh = 0;
  for (auto _ : state) {
    histog(x.data(), n, xh.data(), yh.data(), &nh);
    benchmark::DoNotOptimize(nh);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_histog)->Args({100000, 0})->Args({100000, 1000})->Args({100000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
