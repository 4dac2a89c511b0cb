// Stream lines and line integral convolution: evenly spaced stream lines of
// a vortex on a 101 x 101 grid into a counting output (automatic seeding
// with its spacing grid), and LIC of a 256 x 256 field in the fast and the
// plain mode.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"
#include "counting_output.h"

using namespace talvek;
using namespace bench;

namespace {

PlotContext* start() { return start_counting("bench_stream.met"); }
void finish(PlotContext* ctx) { finish_counting(ctx); }

void BM_StreamAutomatic(benchmark::State& state) {
  const int n = 101;
  std::vector<double> xp(n), u(n * n), v(n * n);
  for (int i = 0; i < n; ++i) xp[i] = -1 + 2.0 * i / (n - 1);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      u[i * n + j] = -xp[j] - 0.2 * xp[i];
      v[i * n + j] = xp[i] - 0.2 * xp[j];
    }
  PlotContext* ctx = start();
  graf(-1, 1, -1, 0.5, -1, 1, -1, 0.5);
  for (auto _ : state) {
    g_ops = 0;
    stream(u.data(), v.data(), n, n, xp.data(), xp.data(), nullptr, nullptr, 0);
    benchmark::DoNotOptimize(g_ops);
  }
  state.counters["segments"] = static_cast<double>(g_ops);
  endgrf();
  finish(ctx);
}
BENCHMARK(BM_StreamAutomatic)->Unit(benchmark::kMillisecond);

void BM_Lic(benchmark::State& state) {
  const int n = 256;
  std::vector<double> u(n * n), v(n * n), w(n * n);
  std::vector<int> tex(n * n), hits(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      u[i * n + j] = -(j - n / 2.0);
      v[i * n + j] = i - n / 2.0;
    }
  txture(tex.data(), n, n);
  PlotContext* ctx = start();
  licmod(state.range(0) ? "ON" : "OFF", "FAST");
  for (auto _ : state) {
    licpts(u.data(), v.data(), n, n, tex.data(), hits.data(), w.data());
    benchmark::DoNotOptimize(w.data());
  }
  finish(ctx);
}
BENCHMARK(BM_Lic)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
