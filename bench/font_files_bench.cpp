// Fonts read from files: loading a TrueType font (DejaVu Sans) from memory,
// flattening glyph outlines, a line of TrueType text drawn (outlines, and
// filled) into a counting output, parsing a BDF file of the data folder,
// and a line of bitmap text set into the raster picture.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"
#include "text/font_files.h"

using namespace talvek;

namespace {

// Times font loading, outline flattening, BDF parsing and text drawing, with the input prepared
// before each timed loop. The load, outline and BDF benchmarks work on file bytes held in memory,
// so no disk reads are timed. The two text benchmarks open a plot, check that the font was
// accepted, and call messag in the loop. A missing font or data file skips the benchmark with an
// error instead of timing nothing.
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kLine[] = "The quick brown fox jumps over the lazy dog 0123456789";

// A file that can't be opened gives an empty string, and the callers test for that to skip their
// benchmark.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

long g_ops = 0;
void count_vector(PlotContext*, double, double, int) { ++g_ops; }
const DeviceOps kCounter = {.name = "counter", .conv = DevConv::kFlipY, .vector = count_vector};

// Changes the working directory of the whole process, so the relative name given to setfil lands
// in this folder. It stays changed for the benchmarks that run afterwards.
void enter_temp() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
}

void BM_TrueTypeLoad(benchmark::State& state) {
  const std::string font = file_bytes(kDejaVu);
  if (font.empty()) {
    state.SkipWithError("fonts-dejavu-core is not installed");
    return;
  }
  for (auto _ : state) {
    TrueTypeFont* f = nullptr;
    qqttpm(reinterpret_cast<const uint8_t*>(font.data()), font.size(), &f);
    benchmark::DoNotOptimize(f);
    // Released within the iteration, so the figure covers load plus release and memory doesn't
    // grow with the iteration count.
    qqttff(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(font.size()));
}
BENCHMARK(BM_TrueTypeLoad)->Unit(benchmark::kMicrosecond);

// Every glyph of the font flattened at 7 points per curve (height 36).
void BM_TrueTypeOutlines(benchmark::State& state) {
  const std::string font = file_bytes(kDejaVu);
  TrueTypeFont* f = nullptr;
  // The size test comes first, so the parser isn't called on an empty buffer; a nonzero result
  // counts as failure too.
  if (font.empty() || qqttpm(reinterpret_cast<const uint8_t*>(font.data()), font.size(), &f) != 0) {
    state.SkipWithError("fonts-dejavu-core is not installed");
    return;
  }
  // Room for 65536 points and 4096 lengths, allocated once and reused for each glyph; the
  // capacities are passed along with the pointers.
  std::vector<double> x(1 << 16), y(1 << 16);
  std::vector<int> lengths(1 << 12);
  long points = 0;
  for (auto _ : state) {
    for (int g = 0; g < f->nglyph; ++g) {
      int n = 0, nc = 0;
      qqttol(f, g, 7, 0.02f, x.data(), y.data(), static_cast<int>(x.size()), &n, lengths.data(),
             static_cast<int>(lengths.size()), &nc);
      points += n;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f->nglyph);
  // The total over all passes divided by the passes, which gives the points of one run through the
  // font.
  state.counters["points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
  qqttff(f);
}
BENCHMARK(BM_TrueTypeOutlines)->Unit(benchmark::kMillisecond);

// A line of 54 characters at height 36, outlines only (0) or filled (1).
void BM_TrueTypeText(benchmark::State& state) {
  enter_temp();
  filmod("DELE");
  setfil("bench_truetype.met");
  tlvini();
  errmod("PROT", "OFF");
  ttfont(kDejaVu);
  PlotContext* ctx = qqgctx();
  // ttfont's outcome is read from the font type in the context: anything but 4 means the font
  // isn't in use, and the plot must be ended before leaving.
  if (ctx->text.nfnttp != 4) {
    tlvfin();
    state.SkipWithError("fonts-dejavu-core is not installed");
    return;
  }
  height(36);
  if (state.range(0)) shdcha();
  // Swapped in after the early exit above, so that path has no operations to restore.
  ctx->draw.pdops = &kCounter;
  for (auto _ : state) {
    g_ops = 0;
    messag(kLine, 100, 500);
    benchmark::DoNotOptimize(g_ops);
  }
  // The metafile's operations must be back before tlvfin, because kCounter sets only a vector
  // function and would leave the plot's end without the others.
  ctx->draw.pdops = qqdops(201);
  tlvfin();
  // sizeof counts the terminating null as well: 55 - 1 = 54 characters.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sizeof kLine - 1));
}
BENCHMARK(BM_TrueTypeText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BdfParse(benchmark::State& state) {
  // The data folder is found from this source file's path: /src/bench/font_files_bench.cpp goes up
  // twice to /src, then to /src/data.
  const std::filesystem::path data = std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
  const std::string text = file_bytes((data / "fonts" / "helve18.bdf").string());
  if (text.empty()) {
    state.SkipWithError("data/fonts/helve18.bdf is missing");
    return;
  }
  for (auto _ : state) {
    BitmapFont* f = nullptr;
    qqbdfm(text.data(), text.size(), &f);
    benchmark::DoNotOptimize(f);
    qqbdff(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BdfParse)->Unit(benchmark::kMicrosecond);

// The same line in the bitmap font helve18, set into the raster picture.
void BM_BitmapText(benchmark::State& state) {
  enter_temp();
  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  height(60);
  bmpfnt("HELV");
  // Type 3 marks a bitmap font in use, where the TrueType benchmark expects 4.
  if (qqgctx()->text.nfnttp != 3) {
    tlvfin();
    state.SkipWithError("no bitmap font");
    return;
  }
  for (auto _ : state) messag(kLine, 100, 500);
  tlvfin();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sizeof kLine - 1));
}
BENCHMARK(BM_BitmapText)->Unit(benchmark::kMicrosecond);

}  // namespace
