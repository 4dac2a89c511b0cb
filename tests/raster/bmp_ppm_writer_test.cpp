// BMP and PPM images of the raster picture: a small RGB BMP byte for byte,
// the sizes and palette of palette BMPs, the padding of each width, the
// PPM head, and bmptopnm, pamtopnm and Pillow as outside readers.
#include <cstring>
#include <string>

#include "core/memory.h"
#include "picture_writer_fixture.h"
#include "support/tools.h"

namespace talvek {
namespace {

using test::Bytes;
using test::le16;
using test::le32;

// The tests fill a small raster, let write() run the BMP or PPM encoder on it, and compare the
// bytes with values worked out by hand or with the raster itself. The outside readers come after
// those checks, because they are left out when the programs or Pillow are missing. Cases that
// share a test reset the library first where they need a new picture size or format.
class BmpPpmWriterTest : public test::PictureWriterTest {
 protected:
  // The netpbm converter reads the whole file and writes its image.
  void expect_netpbm(const char* program, const std::string& path) {
    // The exit code alone would accept a converter that wrote nothing, so the output must also
    // hold the magic number of a binary PPM.
    const test::ToolResult r = test::run_program({program, path});
    EXPECT_EQ(r.rc, 0) << r.output;
    EXPECT_NE(r.out.find("P6"), std::string::npos) << program;
  }
};

TEST_F(BmpPpmWriterTest, RgbThreeByTwoByteForByte) {
  picture(3, 2, true);
  // Row 0: (1, 2, 3) (4, 5, 6) (7, 8, 9); row 1: (10, 11, 12) ...
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // The channels run from 1 to 18 without a repeat, so a swapped channel, pixel or row changes
      // the bytes.
      const int r = 9 * y + 3 * x + 1;
      // Red sits in the lowest byte: pixel (0, 0) is stored as 0x01030201.
      qqvpxw(ctx, x, y, 0x01000000 | ((r + 2) << 16) | ((r + 1) << 8) | r);
    }
  ctx->core.nimgfm = 1;
  // Comes back in both resolution fields as C4 0E, low byte first (0x0EC4 = 3780).
  ctx->core.nbmpre = 3780;
  const Bytes b = write(qqwdib, "rgb.bmp");
  // Each row has 9 colour bytes and 3 of padding, so the image takes 24 bytes and the file 54 + 24
  // = 78.
  const Bytes want = {
      'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                // file head
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,              // size, width, height, planes, bits
      0, 0, 0, 0, 24, 0, 0, 0, 0xC4, 0x0E, 0, 0, 0xC4, 0x0E, 0, 0,  // compression, image size, resolution
      0, 0, 0, 0, 0, 0, 0, 0,                                        // colours used, important
      12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0,                   // bottom row first, B, G, R, padded
      3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0,
  };
  EXPECT_EQ(b, want);
  if (!test::need_programs({"bmptopnm"}) || !test::need_pillow()) return;
  expect_netpbm("bmptopnm", "rgb.bmp");
  expect_pillow_pixels("rgb.bmp", "RGB");
}

TEST_F(BmpPpmWriterTest, PaletteFileSizesAndPadding) {
  const bool readers = test::need_programs({"bmptopnm"}) && test::need_pillow();
  for (int w = 1; w <= 6; ++w) {
    for (bool rgb : {false, true}) {
      SCOPED_TRACE(std::to_string(w) + (rgb ? " rgb" : " palette"));
      test::reset_library();
      picture(w, 3, rgb);
      palette();
      pattern();
      ctx->core.nimgfm = rgb ? 1 : 0;
      const std::string path = "w" + std::to_string(w) + (rgb ? "rgb" : "pal") + ".bmp";
      const Bytes b = write(qqwdib, path);
      // Rounds the row up to a multiple of four: at w = 5 an RGB row grows from 15 to 16 bytes, a
      // palette row from 5 to 8.
      const uint32_t padded = ((rgb ? 3 : 1) * w + 3) / 4 * 4;
      const uint32_t s = padded * 3;
      const uint32_t colours = rgb ? 0 : 256;
      // Must stop the test on a mismatch, since the checks below index into b by these sizes.
      ASSERT_EQ(b.size(), 54 + 4 * colours + s);
      EXPECT_EQ(le32(b, 2), b.size());
      EXPECT_EQ(le32(b, 10), 54 + 4 * colours);
      EXPECT_EQ(le16(b, 28), rgb ? 24u : 8u);
      EXPECT_EQ(le32(b, 34), s);
      // This test leaves nbmpre alone, so the field shows 2500 and not the 3780 set in the test
      // above.
      EXPECT_EQ(le32(b, 38), 2500u);
      EXPECT_EQ(le32(b, 46), colours);
      EXPECT_EQ(le32(b, 50), colours);
      if (!rgb) {
        // Palette entries B, G, R, 0 of the colour table.
        for (int i = 0; i < 256; ++i) {
          // Blue is 3 * i cut to a byte, so entry 100 expects 44, 155, 100, 0.
          const uint8_t* e = &b[54 + 4 * i];
          EXPECT_EQ(Bytes(e, e + 4), (Bytes{static_cast<uint8_t>(3 * i), static_cast<uint8_t>(255 - i),
                                             static_cast<uint8_t>(i), 0}))
              << i;
        }
      }
      // The padding bytes of every row are zero.
      for (int y = 0; y < 3; ++y)
        for (uint32_t k = (rgb ? 3 : 1) * w; k < padded; ++k) EXPECT_EQ(b[54 + 4 * colours + y * padded + k], 0);
      if (!readers) continue;
      expect_netpbm("bmptopnm", path);
      expect_pillow_pixels(path, rgb ? "RGB" : "P");
    }
  }
}

TEST_F(BmpPpmWriterTest, QuantisedPaletteBmp) {
  // An RGB picture without nimgfm set to 1 here: the file gets one byte per pixel and a colour
  // table. Width 20 needs no padding, so the size is 54 + 1024 + 200 = 1278.
  picture(20, 10, true);
  pattern();
  const Bytes b = write(qqwdib, "quantised.bmp");
  EXPECT_EQ(b.size(), 1024u + 20 * 10 + 54);
  EXPECT_EQ(le32(b, 10), 1078u);
  if (!test::need_programs({"bmptopnm"}) || !test::need_pillow()) return;
  expect_netpbm("bmptopnm", "quantised.bmp");
  expect_pillow_pixels("quantised.bmp", "P");
}

TEST_F(BmpPpmWriterTest, PpmHeadAndPixels) {
  struct Case {
    int w, h;
    bool rgba;
  };
  const Case cases[] = {{640, 480, true}, {7, 5, false}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.w);
    test::reset_library();
    picture(cs.w, cs.h, cs.rgba);
    palette();
    pattern();
    const std::string path = "p" + std::to_string(cs.w) + ".ppm";
    const Bytes b = write(qqwppm, path);
    const std::string head = "P6\n" + std::to_string(cs.w) + " " + std::to_string(cs.h) + "\n255\n";
    // Both raster formats give three bytes per pixel without row padding; the 640 by 480 file has
    // a head of 15 bytes and 921600 bytes of pixels.
    ASSERT_EQ(b.size(), head.size() + 3u * cs.w * cs.h);
    EXPECT_EQ(std::string(b.begin(), b.begin() + head.size()), head);
    EXPECT_EQ(Bytes(b.begin() + head.size(), b.end()), test::raster_rgb(ctx).rgb);
    // Goes on to the next case, whose byte checks need no outside program.
    if (!test::need_programs({"pamtopnm"}) || !test::need_pillow()) continue;
    expect_netpbm("pamtopnm", path);
    expect_pillow_pixels(path, "RGB");
  }
}

TEST_F(BmpPpmWriterTest, ShortMemoryAndTruncatedFiles) {
  picture(9, 9, false);
  pattern();
  struct Case {
    PictureEncoder encoder;
    const char* path;
    const char* reader;
    int allocations;
  };
  const Case cases[] = {{qqwdib, "short.bmp", "bmptopnm", 2}, {qqwppm, "short.ppm", "pamtopnm", 1}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.path);
    for (int n = 1; n <= cs.allocations; ++n) {
      // Each round lets a different allocation fail, and the encoder has to report -2. qqafst(0)
      // ends this before the next write, which would otherwise be affected too.
      qqafst(n);
      write(cs.encoder, cs.path, -2);
      qqafst(0);
    }
    // A null second argument gives -1, distinct from the -2 of short memory.
    EXPECT_EQ(cs.encoder(ctx, nullptr, cs.path, region, 0), -1);
    // The readers refuse a file cut short (the check can fail).
    Bytes b = write(cs.encoder, cs.path);
    // Ten bytes less leave the last stored row incomplete while the head still promises 9 rows.
    b.resize(b.size() - 10);
    test::write_file_bytes(cs.path, b);
    if (!test::need_programs({cs.reader})) continue;
    EXPECT_NE(test::run_program({cs.reader, cs.path}).rc, 0) << cs.reader;
  }
}

}  // namespace
}  // namespace talvek
