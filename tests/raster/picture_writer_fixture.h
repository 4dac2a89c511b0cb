// A small raster picture with the output's block read in place, for the
// picture-file writers: a palette or true-colour pattern, the writer run
// into a file, and the file's pixels compared with the picture's.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "pixels/raster_fixture.h"
#include "raster/picture_files.h"
#include "support/pillow.h"
#include "support/raster_picture.h"
#include "support/test_support.h"

namespace talvek::test {

using Bytes = std::vector<uint8_t>;

inline Bytes file_bytes(const std::string& path) {
  const std::string s = read_file(path);
  return Bytes(s.begin(), s.end());
}

inline void write_file_bytes(const std::string& path, const Bytes& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

inline uint32_t le16(const Bytes& b, size_t at) { return b[at] | (uint32_t{b[at + 1]} << 8); }
inline uint32_t le32(const Bytes& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

class PictureWriterTest : public RasterFixture {
 protected:
  int region[4] = {0, 0, 0, 0};

  // A w x h picture (palette or true colour) as the current output, with
  // nbpp 8 or 24 and the image format IND.
  void picture(int w, int h, bool rgba) {
    open(w, h, rgba);
    qqctxi(ctx);  // the first-use settings: messages on
    ctx->draw.pdops = qqdops(603);
    ctx->core.nbpp = rgba ? 24 : 8;
    ctx->core.nimgfm = 0;
    region[0] = region[1] = 0;
    region[2] = w;
    region[3] = h;
  }
  // The colour table of the context as the picture's palette: entry i is
  // (i, 255 - i, 3 i).
  void palette() {
    for (int i = 0; i < 256; ++i) ctx->draw.nvlt[i] = (i << 16) | ((255 - i) << 8) | ((3 * i) & 255);
    qqvpal(ctx, 1, ctx->draw.nvlt);
  }
  // A palette of greys: entry i is (i, i, i).
  void greys() {
    for (int i = 0; i < 256; ++i) ctx->draw.nvlt[i] = (i << 16) | (i << 8) | i;
    qqvpal(ctx, 1, ctx->draw.nvlt);
  }
  // Index (x + 3 y) mod 256, or the colour (40 x, 255 - 30 y, 17) with x
  // and y taken modulo 6 and 8.
  void pattern() {
    for (int y = 0; y < dev->height; ++y)
      for (int x = 0; x < dev->width; ++x) {
        const int c = dev->ras.rgba ? 0x01000000 | (17 << 16) | ((255 - 30 * (y % 8)) << 8) | ((40 * (x % 6)) & 255)
                                    : (x + 3 * y) % 256;
        qqvpxw(ctx, x, y, c);
      }
  }
  // Runs an encoder into the file path and returns the file's bytes.
  Bytes write(PictureEncoder encoder, const std::string& path, int status = 0) {
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    EXPECT_NE(fp, nullptr);
    if (!fp) return {};
    EXPECT_EQ(encoder(ctx, fp, path.c_str(), region, 0), status) << path;
    std::fclose(fp);
    return file_bytes(path);
  }
  // Pillow reads the file as the region of the picture, pixel for pixel.
  void expect_pillow_pixels(const std::string& path, const std::string& mode) {
    const PillowPicture got = read_pillow(path);
    ASSERT_TRUE(got.read) << got.output;
    EXPECT_EQ(got.mode, mode) << path;
    const RgbPicture want = raster_rgb(ctx);
    ASSERT_EQ(got.width, region[2]);
    ASSERT_EQ(got.height, region[3]);
    int wrong = 0;
    for (int y = 0; y < region[3]; ++y)
      for (int x = 0; x < region[2]; ++x) {
        const uint8_t* p = got.at(x, y);
        const uint8_t* q = want.at(region[0] + x, region[1] + y);
        if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
          if (++wrong < 5) ADD_FAILURE() << path << ": pixel " << x << "," << y;
        }
      }
    EXPECT_EQ(wrong, 0) << path;
  }
};

}  // namespace talvek::test
