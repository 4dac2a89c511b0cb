// Decoding a 4000 x 3000 picture into memory: a PNG of the library's own
// writer, an uncompressed TIFF in strips, and the same TIFF LZW-compressed
// with horizontal differencing by tiffcp (when it is installed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "pixels/raster.h"
#include "raster/decoded_image.h"
#include "raster/picture_files.h"

using namespace talvek;

namespace {

// Builds each picture file in memory from the same channel() pattern, then times a reader turning
// it back into pixels. The PNG comes from the raster device and its writer, the plain TIFF is
// assembled byte by byte, and the LZW variant is that TIFF passed through an external tool. All
// three go through decode(), which takes the reader as a parameter and treats an empty vector as
// missing input.
constexpr int kW = 4000, kH = 3000;

PlotContext* context() {
  int status = 0;
  return qqthrd(kThrGet, &status);
}

// A picture of smooth gradients with some texture, as photographs and
// plots with colour maps have.
uint8_t channel(int x, int y, int c) { return static_cast<uint8_t>((x * (c + 1) / 16 + y / (c + 3) + ((x ^ y) & 7)) & 255); }

// Sets up a raster of the full size, fills it row by row, encodes it and closes it again. The
// context is shared with decode(), so the operations pointer is cleared at the end.
std::vector<uint8_t> png_bytes() {
  PlotContext* ctx = context();
  int w = kW, h = kH;
  qqvini(ctx, 2968, 2098, &w, &h, 1, 0, 1);
  ctx->draw.pdops = qqdops(603);
  std::vector<uint8_t> row(3 * kW);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = channel(x, y, c);
    qqvrww(ctx, row.data(), 0, y, kW, 1);
  }
  const int region[4] = {0, 0, kW, kH};
  // Called with no buffer first to learn the encoded size, then again with the same settings to
  // write into a buffer of that size.
  const int n = qqwpng(ctx, nullptr, nullptr, 0, region, ctx->draw.nvlt, 256, 1, 24, 0, 1);
  // A zero or negative size leaves the vector empty, which decode() reports as no input file.
  std::vector<uint8_t> out(static_cast<size_t>(n > 0 ? n : 0));
  qqwpng(ctx, nullptr, out.data(), n, region, ctx->draw.nvlt, 256, 1, 24, 0, 1);
  qqvfin(ctx);
  ctx->draw.pdops = nullptr;
  return out;
}

// Low byte first, as the II byte order requires: 0x1234 is stored as 34 12. Bits above the 16th
// are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// An uncompressed little-endian RGB TIFF, one strip of 16 rows after another.
std::vector<uint8_t> tiff_bytes() {
  // Rounded up so a partial strip counts: (3000 + 15) / 16 = 188 strips.
  const uint32_t rps = 16, strips = (kH + rps - 1) / rps, stripbytes = 3 * kW * rps;
  std::vector<uint8_t> b = {'I', 'I', 42, 0};
  put32(b, 0);  // directory offset, set below
  std::vector<uint32_t> offsets, counts;
  for (uint32_t s = 0; s < strips; ++s) {
    // Taken before the strip's pixels are added. The header fills 8 bytes, so the first strip
    // starts at 8 and the second at 8 + 192000 = 192008.
    offsets.push_back(static_cast<uint32_t>(b.size()));
    // The last strip is short: 3000 - 187 * 16 = 8 rows, or 96000 bytes.
    const uint32_t rows = std::min<uint32_t>(rps, kH - s * rps);
    counts.push_back(3 * kW * rows);
    for (uint32_t r = 0; r < rows; ++r)
      for (int x = 0; x < kW; ++x)
        for (int c = 0; c < 3; ++c) b.push_back(channel(x, static_cast<int>(s * rps + r), c));
  }
  (void)stripbytes;
  // The arrays are too long for the 4-byte value field of a directory entry, so they are stored
  // here and the entries hold their offsets.
  const uint32_t offs_at = static_cast<uint32_t>(b.size());
  for (uint32_t v : offsets) put32(b, v);
  const uint32_t counts_at = static_cast<uint32_t>(b.size());
  for (uint32_t v : counts) put32(b, v);
  const uint32_t bps_at = static_cast<uint32_t>(b.size());
  for (int i = 0; i < 3; ++i) put16(b, 8);
  const uint32_t ifd = static_cast<uint32_t>(b.size());
  // Fills in the placeholder in bytes 4 to 7, low byte first, now that the directory's position is
  // known.
  b[4] = ifd & 255;
  b[5] = (ifd >> 8) & 255;
  b[6] = (ifd >> 16) & 255;
  b[7] = ifd >> 24;
  struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
  };
  // TIFF wants the entries in ascending tag order, so a new one must be inserted in its place.
  // Type 3 is a 16-bit value and type 4 a 32-bit one.
  const Entry entries[] = {{256, 4, 1, kW},        {257, 4, 1, kH},          {258, 3, 3, bps_at},
                           {259, 3, 1, 1},         {262, 3, 1, 2},           {273, 4, strips, offs_at},
                           {277, 3, 1, 3},         {278, 4, 1, rps},         {279, 4, strips, counts_at}};
  put16(b, sizeof entries / sizeof entries[0]);
  for (const Entry& e : entries) {
    put16(b, e.tag);
    put16(b, e.type);
    put32(b, e.count);
    // A single 16-bit value sits in the first two bytes of the field and the rest is padding. The
    // three bit depths need 6 bytes, so that entry takes the other branch and stores an offset.
    if (e.type == 3 && e.count == 1) {
      put16(b, e.value);
      put16(b, 0);
    } else {
      put32(b, e.value);
    }
  }
  // A next-directory offset of zero ends the file's list of directories.
  put32(b, 0);
  return b;
}

std::vector<uint8_t> tiff_lzw_bytes() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  const std::string in = (dir / "raw.tif").string(), out = (dir / "lzw.tif").string();
  const std::vector<uint8_t> raw = tiff_bytes();
  if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(raw.data(), 1, raw.size(), f);
    std::fclose(f);
  }
  // The 2 after lzw selects horizontal differencing, and -r 16 keeps the strip height. Error
  // output is discarded; a nonzero exit, such as when the tool isn't installed, returns an empty
  // vector.
  const std::string cmd = "tiffcp -c lzw:2 -r 16 " + in + " " + out + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  uint8_t* data = nullptr;
  size_t size = 0;
  if (qqrfil(out.c_str(), &data, &size) != 0) return {};
  // Copied so that the buffer from qqrfil can be released here and the caller owns an ordinary
  // vector.
  std::vector<uint8_t> b(data, data + size);
  qqfree(data);
  return b;
}

void decode(benchmark::State& state, const std::vector<uint8_t>& file, ImageReader reader) {
  if (file.empty()) {
    state.SkipWithError("no input file");
    return;
  }
  PlotContext* ctx = context();
  for (auto _ : state) {
    if (reader(ctx, file.data(), file.size(), ImageOutput{}) != 0) state.SkipWithError("decoding failed");
    benchmark::DoNotOptimize(ctx->ptr.pimage);
    // Inside the timed loop, so its cost is part of the result.
    qqimfr(ctx);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}

void BM_DecodePng4000x3000(benchmark::State& state) {
  // Static, so the picture is built once even when the library calls this function repeatedly to
  // settle the iteration count.
  static const std::vector<uint8_t> file = png_bytes();
  decode(state, file, qqrpnm);
}
BENCHMARK(BM_DecodePng4000x3000)->Unit(benchmark::kMillisecond);

void BM_DecodeTiff4000x3000(benchmark::State& state) {
  static const std::vector<uint8_t> file = tiff_bytes();
  decode(state, file, qqrtim);
}
BENCHMARK(BM_DecodeTiff4000x3000)->Unit(benchmark::kMillisecond);

void BM_DecodeTiffLzw4000x3000(benchmark::State& state) {
  static const std::vector<uint8_t> file = tiff_lzw_bytes();
  decode(state, file, qqrtim);
}
BENCHMARK(BM_DecodeTiffLzw4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
