// PDF output: one polyline of 10^6 points drawn through the pen into a PDF
// file (compressed and uncompressed) and into memory; the same polyline
// into SVG, PostScript, WMF and EMF files.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/core.h"
#include "draw/pen.h"
#include "talvek.h"

using namespace talvek;

namespace {

// A wavy polyline over the page: every point differs from the one before.
std::vector<double> wave(size_t n) {
  std::vector<double> p(2 * n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    p[2 * i] = 50.0 + 2850.0 * t;
    p[2 * i + 1] = 1050.0 + 900.0 * std::sin(6283.0 * t) * std::cos(7.0 * t);
  }
  return p;
}

// Works in a folder of its own under the temporary folder.
void enter_bench_folder() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
}

// One plot of the polyline into the file, in the format chosen before.
void plot_wave(const std::vector<double>& p, const char* file) {
  filmod("DELE");
  setfil(file);
  tlvini();
  errmod("PROT", "OFF");
  PlotContext* ctx = qqgctx();
  qqmove(ctx, p[0], p[1]);
  for (size_t i = 1; i < p.size() / 2; ++i) qqdraw(ctx, p[2 * i], p[2 * i + 1]);
  tlvfin();
}

void polyline_pdf(benchmark::State& state, bool compressed, bool memory) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<double> p = wave(n);
  enter_bench_folder();
  double size = 0;
  for (auto _ : state) {
    metafl("PDF");
    pdfmod(compressed ? "ON" : "OFF", "COMP");
    pdfmod(memory ? "ON" : "OFF", "BUFF");
    plot_wave(p, "bench.pdf");
    if (memory) {
      size = pdfbuf(nullptr, 0);
      std::vector<char> buffer(static_cast<size_t>(size));
      benchmark::DoNotOptimize(pdfbuf(buffer.data(), static_cast<int>(size)));
    }
  }
  if (!memory) size = static_cast<double>(std::filesystem::file_size("bench.pdf"));
  state.counters["bytes"] = size;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void polyline_file(benchmark::State& state, const char* format, const char* file) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<double> p = wave(n);
  enter_bench_folder();
  for (auto _ : state) {
    metafl(format);
    plot_wave(p, file);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}

void BM_PdfPolylineCompressed(benchmark::State& state) { polyline_pdf(state, true, false); }
void BM_PdfPolylineUncompressed(benchmark::State& state) { polyline_pdf(state, false, false); }
void BM_PdfPolylineInMemory(benchmark::State& state) { polyline_pdf(state, true, true); }

BENCHMARK(BM_PdfPolylineCompressed)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPolylineUncompressed)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPolylineInMemory)->Arg(1000000)->Unit(benchmark::kMillisecond);
void BM_SvgPolyline(benchmark::State& state) { polyline_file(state, "SVG", "bench.svg"); }
void BM_PsPolyline(benchmark::State& state) { polyline_file(state, "PS", "bench.ps"); }
BENCHMARK(BM_SvgPolyline)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsPolyline)->Arg(1000000)->Unit(benchmark::kMillisecond);
void BM_WmfPolyline(benchmark::State& state) { polyline_file(state, "WMF", "bench.wmf"); }
void BM_EmfPolyline(benchmark::State& state) { polyline_file(state, "EMF", "bench.emf"); }
BENCHMARK(BM_WmfPolyline)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmfPolyline)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Ten times the points in ten times the time: no step grows faster.
BENCHMARK(BM_PdfPolylineCompressed)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfPolylineUncompressed)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
