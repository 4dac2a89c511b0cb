// Raw samples of uncompressed TIFF images with five 16-bit samples per
// pixel: every option, both byte orders, strips, the count asked with a
// capacity of 0, and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "raster/decoded_image.h"
#include "raster/sniffer.h"
#include "support/test_support.h"

namespace talvek {
namespace {

using Bytes = std::vector<uint8_t>;

// A TIFF file of w x h pixels whose sample k of pixel p is 1000 p + 257 k,
// in `strips` strips of whole rows; compression as given.
Bytes five_sample_tiff(bool little, int w, int h, int strips, int compression = 1) {
  Bytes f;
  auto put16 = [&](uint32_t v) {
    if (little) { f.push_back(v & 255); f.push_back((v >> 8) & 255); }
    else { f.push_back((v >> 8) & 255); f.push_back(v & 255); }
  };
  // The halves follow the byte order too: 0x12345678 becomes 78 56 34 12 in a little-endian file
  // and 12 34 56 78 in a big-endian one.
  auto put32 = [&](uint32_t v) {
    if (little) { put16(v & 0xFFFF); put16(v >> 16); }
    else { put16(v >> 16); put16(v & 0xFFFF); }
  };
  f.push_back(little ? 'I' : 'M');
  f.push_back(little ? 'I' : 'M');
  put16(42);
  put32(8);
  // The strips must divide h evenly, or the rows left over would belong to no strip.
  const int rows = h / strips;
  const uint32_t bytes = static_cast<uint32_t>(w * rows * 10);
  // Must equal the number of entry calls below, since the offsets after the directory are computed
  // from it.
  const int entries = 9;
  const uint32_t arrays = 8 + 2 + 12 * entries + 4;
  // Eight bytes per strip are reserved for an offset and a byte count: arrays is 122, so pixels
  // start at 130 for one strip and at 138 for two.
  const uint32_t pixels = arrays + 8 * strips;
  put16(entries);
  // A single SHORT fills the first two bytes of the value field in either byte order; put32 would
  // move it to the last two in a big-endian file.
  auto entry = [&](uint32_t tag, uint32_t type, uint32_t count, uint32_t value) {
    put16(tag); put16(type); put32(count);
    if (type == 3 && count == 1) { put16(value); put16(0); } else { put32(value); }
  };
  entry(256, 3, 1, w);
  entry(257, 3, 1, h);
  entry(258, 3, 1, 16);
  entry(259, 3, 1, compression);
  entry(262, 3, 1, 1);
  // One offset fits into the entry itself; several are stored at arrays, with the byte counts
  // right behind them.
  entry(273, 4, strips, strips == 1 ? pixels : arrays);
  entry(277, 3, 1, 5);
  entry(278, 3, 1, rows);
  entry(279, 4, strips, strips == 1 ? bytes : arrays + 4 * strips);
  put32(0);
  if (strips > 1) {
    for (int s = 0; s < strips; ++s) put32(pixels + s * bytes);
    for (int s = 0; s < strips; ++s) put32(bytes);
  } else {
    // Fills the eight reserved bytes, so that the pixels still begin at the computed offset.
    put32(0); put32(0);
  }
  for (int p = 0; p < w * h; ++p)
    for (int k = 0; k < 5; ++k) put16(static_cast<uint32_t>(1000 * p + 257 * k));
  return f;
}

// Must stay in step with the formula that five_sample_tiff writes.
uint16_t sample(int p, int k) { return static_cast<uint16_t>(1000 * p + 257 * k); }

class TiffSamplesTest : public test::LibraryTest {};

TEST_F(TiffSamplesTest, EveryOptionInBothByteOrdersAndStrips) {
  const int w = 3, h = 4, n = w * h;
  for (const bool little : {true, false})
    for (const int strips : {1, 2}) {
      SCOPED_TRACE(std::string(little ? "II" : "MM") + " strips " + std::to_string(strips));
      const Bytes f = five_sample_tiff(little, w, h, strips);
      int sw = 0, sh = 0;
      EXPECT_EQ(qqftym(nullptr, f.data(), f.size(), &sw, &sh), 10);
      EXPECT_EQ(sw, w);
      EXPECT_EQ(sh, h);
      for (int option = -1; option <= 5; ++option) {
        // A capacity of 0 asks for the count alone, so no buffer is needed yet.
        const int count = qqrt5m(nullptr, f.data(), f.size(), nullptr, 0, option);
        // For 12 pixels, option -1 needs 36 bytes or 18 words, option 0 all 60 samples, and
        // options 1 to 5 one sample per pixel, 12.
        ASSERT_EQ(count, option == -1 ? (3 * n + 1) / 2 : option == 0 ? 5 * n : n) << option;
        // The largest sample is 12028, so an element left unwritten cannot pass for a right one.
        std::vector<uint16_t> out(count, 0xFFFF);
        ASSERT_EQ(qqrt5m(nullptr, f.data(), f.size(), out.data(), count, option), count);
        if (option >= 1) {
          for (int p = 0; p < n; ++p) EXPECT_EQ(out[p], sample(p, option - 1)) << p;
        } else if (option == 0) {
          // Option 0 regroups the interleaved samples into five planes of n values.
          for (int k = 0; k < 5; ++k)
            for (int p = 0; p < n; ++p) EXPECT_EQ(out[k * n + p], sample(p, k));
        } else {
          // Option -1 packs the high bytes of samples 2, 1 and 0, in that order, as three bytes
          // per pixel.
          const auto* b = reinterpret_cast<const uint8_t*>(out.data());
          for (int p = 0; p < n; ++p) {
            EXPECT_EQ(b[3 * p], sample(p, 2) >> 8);
            EXPECT_EQ(b[3 * p + 1], sample(p, 1) >> 8);
            EXPECT_EQ(b[3 * p + 2], sample(p, 0) >> 8);
          }
        }
      }
    }
}

TEST_F(TiffSamplesTest, Refusals) {
  const Bytes f = five_sample_tiff(true, 3, 4, 1);
  std::vector<uint16_t> out(100);
  // One element short of the 12 pixels.
  EXPECT_EQ(qqrt5m(nullptr, f.data(), f.size(), out.data(), 11, 1), kImgTiffOverrun);
  EXPECT_EQ(qqrt5m(nullptr, f.data(), f.size(), out.data(), 100, 6), kImgLayout);
  const Bytes packed = five_sample_tiff(true, 3, 4, 1, 32773);
  EXPECT_EQ(qqrt5m(nullptr, packed.data(), packed.size(), out.data(), 100, 1), kImgTiffFeature);
  // Pixel data cut off by the end of the file.
  const Bytes cut(f.begin(), f.end() - 7);
  // The last pixel's first sample, at bytes 240 and 241 of the remaining 243, is still there, yet
  // the incomplete strip is refused.
  EXPECT_EQ(qqrt5m(nullptr, cut.data(), cut.size(), out.data(), 100, 1), kImgLayout);
  Bytes bad = f;
  bad[1] = 'M';
  EXPECT_EQ(qqrt5m(nullptr, bad.data(), bad.size(), out.data(), 100, 1), kImgLayout);
  EXPECT_EQ(qqrtf5(nullptr, "no such file.tif", out.data(), 100, 1), kImgOpen);
}

}  // namespace
}  // namespace talvek
