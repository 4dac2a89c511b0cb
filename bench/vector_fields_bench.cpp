// Vector fields: the automatic scaling of 10^6 arrows (the closest pair of
// their positions through the grid of cells) alone, and whole vecfld and
// vecmat calls of 10^6 arrows into a counting output, and the closest pair
// of 10^6 scattered positions in the plane and in space and of clustered
// ones.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "plots/fields.h"
#include "talvek.h"
#include "counting_output.h"

using namespace talvek;
using namespace bench;

namespace {

PlotContext* start() { return start_counting("bench_fields.met"); }
void finish(PlotContext* ctx) { finish_counting(ctx); }

// A 1000 x 1000 grid of a vortex.
struct Vortex {
  int n = 1000;
  std::vector<double> ray, xp, yp, xv, yv;
  Vortex() {
    ray.resize(n);
    for (int i = 0; i < n; ++i) ray[i] = -1 + 2.0 * i / (n - 1);
    xp.resize(static_cast<size_t>(n) * n);
    yp.resize(xp.size());
    xv.resize(xp.size());
    yv.resize(xp.size());
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const size_t k = static_cast<size_t>(i) * n + j;
        xp[k] = ray[i], yp[k] = ray[j];
        xv[k] = -ray[j], yv[k] = ray[i];
      }
  }
};

void BM_ClosestPairGrid1e6(benchmark::State& state) {
  Vortex v;
  for (auto _ : state) benchmark::DoNotOptimize(qqnpr2(v.xp.data(), v.yp.data(), nullptr, 1000000));
}
BENCHMARK(BM_ClosestPairGrid1e6)->Unit(benchmark::kMillisecond);

void BM_ClosestPairScattered1e6(benchmark::State& state) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> x(1000000), y(x.size()), z(x.size());
  for (size_t i = 0; i < x.size(); ++i) x[i] = u(rng), y[i] = u(rng), z[i] = u(rng);
  const bool space = state.range(0) == 3;
  for (auto _ : state)
    benchmark::DoNotOptimize(qqnpr2(x.data(), y.data(), space ? z.data() : nullptr, 1000000));
}
BENCHMARK(BM_ClosestPairScattered1e6)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// 1000 tight clusters of 1000 points: the crowded cells of the static grid
// hand over to the hashed grid.
void BM_ClosestPairClustered1e6(benchmark::State& state) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> x(1000000), y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<double>(i % 1000) + 1e-6 * u(rng);
    y[i] = static_cast<double>(i % 7) + 1e-6 * u(rng);
  }
  for (auto _ : state) benchmark::DoNotOptimize(qqnpr2(x.data(), y.data(), nullptr, 1000000));
}
BENCHMARK(BM_ClosestPairClustered1e6)->Unit(benchmark::kMillisecond);

void BM_Vecfld1e6(benchmark::State& state) {
  Vortex v;
  PlotContext* ctx = start();
  graf(-1, 1, -1, 0.5, -1, 1, -1, 0.5);
  for (auto _ : state) {
    vecfld(v.xv.data(), v.yv.data(), v.xp.data(), v.yp.data(), 1000000, 1501);
    qqflsh(ctx);
  }
  state.counters["ops"] = static_cast<double>(g_ops);
  endgrf();
  finish(ctx);
}
BENCHMARK(BM_Vecfld1e6)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Vecmat1e6(benchmark::State& state) {
  Vortex v;
  PlotContext* ctx = start();
  graf(-1, 1, -1, 0.5, -1, 1, -1, 0.5);
  for (auto _ : state) {
    vecmat(v.xv.data(), v.yv.data(), v.n, v.n, v.ray.data(), v.ray.data(), 1501);
    qqflsh(ctx);
  }
  endgrf();
  finish(ctx);
}
BENCHMARK(BM_Vecmat1e6)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
