// Formulas: measuring one (both passes, nothing drawn) and drawing one in a
// stroke font into a counting output, against the same string laid out as
// plain text.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"
#include "counting_output.h"

using namespace talvek;
using namespace bench;

namespace {

const char kFormula[] =
    "$\\sum_{i=1}^{n} x_i^2 = \\frac{\\sqrt{a+b}}{\\left( c_1 + \\alpha \\right)} + \\int_0^1 f(x)\\,dx$";

PlotContext* start() {
  PlotContext* ctx = start_counting("bench_formula.met");
  // The formulas are measured on the metafile's own operations.
  ctx->draw.pdops = qqdops(201);
  complx();
  height(20);
  return ctx;
}

void BM_FormulaLength(benchmark::State& state) {
  start();
  texmod(state.range(0) ? "ON" : "OFF");
  for (auto _ : state) benchmark::DoNotOptimize(nlmess(kFormula));
  tlvfin();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaLength)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FormulaDrawn(benchmark::State& state) {
  PlotContext* ctx = start();
  texmod(state.range(0) ? "ON" : "OFF");
  ctx->draw.pdops = &kCounter;
  for (auto _ : state) {
    g_ops = 0;
    messag(kFormula, 100, 500);
    benchmark::DoNotOptimize(g_ops);
  }
  ctx->draw.pdops = qqdops(201);
  tlvfin();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
