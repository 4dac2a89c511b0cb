// TIFF images of the raster picture: the directory and the offsets of a
// small RGB image byte by byte, the one-row image whose strip offset and
// byte count lie in their entries, palette and bilevel images, the
// resolution, and tiffinfo and Pillow as outside readers.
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

struct TiffEntry {
  uint32_t tag, type, count, value;
};

// The entries of the first directory, read by the layout of the format.
std::vector<TiffEntry> directory(const Bytes& b) {
  std::vector<TiffEntry> out;
  EXPECT_GE(b.size(), 10u);
  if (b.size() < 10) return out;
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{'I', 'I', 42, 0}));
  const uint32_t at = le32(b, 4);
  const uint32_t n = le16(b, at);
  for (uint32_t i = 0; i < n; ++i) {
    const size_t e = at + 2 + 12 * i;
    out.push_back({le16(b, e), le16(b, e + 2), le32(b, e + 4), le32(b, e + 8)});
  }
  EXPECT_EQ(le32(b, at + 2 + 12 * n), 0u) << "a second directory";
  return out;
}

uint32_t value(const std::vector<TiffEntry>& d, uint32_t tag) {
  for (const TiffEntry& e : d)
    if (e.tag == tag) return e.value;
  ADD_FAILURE() << "no tag " << tag;
  return 0;
}

class TiffWriterTest : public test::PictureWriterTest {
 protected:
  // tiffinfo reads the directory and every strip without complaint.
  void expect_tiffinfo(const std::string& path, const std::string& needle = "") {
    const test::ToolResult r = test::run_program({"tiffinfo", "-D", path});
    EXPECT_EQ(r.rc, 0) << r.output;
    EXPECT_EQ(r.err, "") << r.output;
    EXPECT_NE(r.out.find("Image Width: " + std::to_string(region[2]) + " Image Length: " + std::to_string(region[3])),
              std::string::npos)
        << r.output;
    if (!needle.empty()) {
      EXPECT_NE(r.out.find(needle), std::string::npos) << r.output;
    }
  }
};

TEST_F(TiffWriterTest, RgbTwoByThreeOffsets) {
  picture(2, 3, true);
  pattern();
  ctx->core.nimgfm = 1;
  const Bytes b = write(qqwtif, "rgb.tif");
  const std::vector<TiffEntry> d = directory(b);
  const std::vector<TiffEntry> want = {
      {254, 4, 1, 0},   {256, 4, 1, 2},   {257, 4, 1, 3},   {258, 3, 3, 210}, {259, 3, 1, 1},
      {262, 3, 1, 2},   {273, 4, 3, 170}, {277, 3, 1, 3},   {278, 3, 1, 1},   {279, 4, 3, 182},
      {282, 5, 1, 194}, {283, 5, 1, 202}, {296, 3, 1, 2},
  };
  ASSERT_EQ(d.size(), want.size());
  for (size_t i = 0; i < d.size(); ++i) {
    SCOPED_TRACE(d[i].tag);
    EXPECT_EQ(d[i].tag, want[i].tag);
    EXPECT_EQ(d[i].type, want[i].type);
    EXPECT_EQ(d[i].count, want[i].count);
    EXPECT_EQ(d[i].value, want[i].value);
  }
  // Strip offsets D + i R with D = 216, R = 6; counts 6; resolution 100/1;
  // bits per sample 8, 8, 8; then the pixels.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(le32(b, 170 + 4 * i), 216u + 6 * i);
    EXPECT_EQ(le32(b, 182 + 4 * i), 6u);
  }
  EXPECT_EQ(Bytes(b.begin() + 194, b.begin() + 210), (Bytes{100, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Bytes(b.begin() + 210, b.begin() + 216), (Bytes{8, 0, 8, 0, 8, 0}));
  ASSERT_EQ(b.size(), 216u + 18);
  const test::RgbPicture pic = test::raster_rgb(ctx);
  EXPECT_EQ(Bytes(b.begin() + 216, b.end()), pic.rgb);
  if (!test::need_programs({"tiffinfo"}) || !test::need_pillow()) return;
  expect_tiffinfo("rgb.tif", "Photometric Interpretation: RGB color");
  expect_pillow_pixels("rgb.tif", "RGB");
}

// A strip offset and a byte count of one value fit their entries: readers
// take them from there, so a one-row image stores them inline.
TEST_F(TiffWriterTest, OneRowStoresItsStripInTheEntries) {
  struct Case {
    const char* name;
    int format;  // 0 IND, 1 RGB, 2 BIL
    int w;
    const char* mode;
  };
  const Case cases[] = {{"palette", 0, 5, "P"}, {"rgb", 1, 4, "RGB"}, {"bilevel", 2, 11, "1"}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    test::reset_library();
    picture(cs.w, 1, cs.format == 1);
    if (cs.format == 2) {
      greys();
      for (int x = 0; x < cs.w; x += 2) qqvpxw(ctx, x, 0, 0x01FFFFFF);  // white on black
    } else {
      palette();
      pattern();
    }
    ctx->core.nimgfm = cs.format;
    const std::string path = std::string(cs.name) + "_row.tif";
    const Bytes b = write(qqwtif, path);
    const std::vector<TiffEntry> d = directory(b);
    const uint32_t n = cs.format == 0 ? 14 : 13;
    const uint32_t data = 30 + 12 * n + 8 + (cs.format == 0 ? 1536 : cs.format == 1 ? 6 : 0);
    const uint32_t row = cs.format == 0 ? cs.w : cs.format == 1 ? 3 * cs.w : (cs.w + 7) / 8;
    EXPECT_EQ(value(d, 273), data);
    EXPECT_EQ(value(d, 279), row);
    EXPECT_EQ(b.size(), data + row);
    if (!test::need_programs({"tiffinfo"}) || !test::need_pillow()) continue;
    expect_tiffinfo(path);
    if (cs.format != 2) expect_pillow_pixels(path, cs.mode);
    if (cs.format == 2) {
      const test::PillowPicture p = test::read_pillow(path);
      ASSERT_TRUE(p.read) << p.output;
      EXPECT_EQ(p.mode, "1");
      for (int x = 0; x < cs.w; ++x) EXPECT_EQ(p.at(x, 0)[0], x % 2 == 0 ? 255 : 0) << x;
    }
  }
}

TEST_F(TiffWriterTest, PaletteImageWithItsColourMap) {
  picture(23, 17, false);
  palette();
  pattern();
  const Bytes b = write(qqwtif, "palette.tif");
  const std::vector<TiffEntry> d = directory(b);
  ASSERT_EQ(d.size(), 14u);
  EXPECT_EQ(d.back().tag, 320u);
  EXPECT_EQ(d.back().count, 768u);
  const uint32_t map = 30 + 12 * 14 + 8 * 17;
  EXPECT_EQ(d.back().value, map);
  EXPECT_EQ(value(d, 262), 3u);
  EXPECT_EQ(value(d, 258), 8u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(le16(b, map + 2 * i), 257u * i);
    EXPECT_EQ(le16(b, map + 512 + 2 * i), 257u * (255 - i));
    EXPECT_EQ(le16(b, map + 1024 + 2 * i), 257u * ((3 * i) & 255));
  }
  EXPECT_EQ(le32(b, 14 + 12 * 14), map + 1536);  // the first strip
  if (!test::need_programs({"tiffinfo"}) || !test::need_pillow()) return;
  expect_tiffinfo("palette.tif", "Photometric Interpretation: palette color (RGB from colormap)");
  expect_pillow_pixels("palette.tif", "P");
  // A true-colour picture written as a palette image is quantised.
  test::reset_library();
  picture(23, 17, true);
  pattern();
  write(qqwtif, "quantised.tif");
  expect_tiffinfo("quantised.tif");
  expect_pillow_pixels("quantised.tif", "P");
}

// Bilevel rows: 2 bytes for a width of 9; the background grey gets the bit
// of its own colour, every other colour the opposite bit.
TEST_F(TiffWriterTest, BilevelRows) {
  struct Case {
    const char* name;
    bool rgba;
    int background;  // nclrbg: 2 white, else black
  };
  const Case cases[] = {{"palette on black", false, 0}, {"palette on white", false, 2},
                        {"true colour on black", true, 0}, {"true colour on white", true, 2}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    test::reset_library();
    picture(9, 3, cs.rgba);
    greys();
    ctx->core.nimgfm = 2;
    ctx->core.nclrbg = cs.background;
    const int v = cs.background == 2 ? 255 : 0;
    // Row 0 all background; row 1 a dark grey at columns 0 and 8; row 2
    // the opposite grey everywhere.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 9; ++x) {
        int grey = v;
        if (y == 1 && (x == 0 || x == 8)) grey = 40;
        if (y == 2) grey = 255 - v;
        qqvpxw(ctx, x, y, 0x01000000 | (grey << 16) | (grey << 8) | grey);
      }
    const std::string path = "bil" + std::to_string(cs.rgba) + std::to_string(cs.background) + ".tif";
    const Bytes b = write(qqwtif, path);
    const std::vector<TiffEntry> d = directory(b);
    EXPECT_EQ(value(d, 262), 1u);
    EXPECT_EQ(value(d, 258), 1u);
    EXPECT_EQ(value(d, 279), 14u + 12 * 13 + 12);  // counts after the offsets of 3 rows
    const size_t data = 30 + 12 * 13 + 8 * 3;
    ASSERT_EQ(b.size(), data + 6);
    const uint8_t bg = v ? 0xFF : 0x00, fg = v ? 0x00 : 0xFF;
    const Bytes rows = {bg, static_cast<uint8_t>(bg & 0x80), static_cast<uint8_t>(v ? 0x7F : 0x80),
                        static_cast<uint8_t>(v ? 0x00 : 0x80), fg, static_cast<uint8_t>(fg & 0x80)};
    EXPECT_EQ(Bytes(b.begin() + data, b.end()), rows);
    if (!test::need_programs({"tiffinfo"}) || !test::need_pillow()) continue;
    expect_tiffinfo(path, "Photometric Interpretation: min-is-black");
    const test::PillowPicture p = test::read_pillow(path);
    ASSERT_TRUE(p.read) << p.output;
    EXPECT_EQ(p.mode, "1");
  }
}

TEST_F(TiffWriterTest, ResolutionAndUnit) {
  picture(4, 2, true);
  ctx->core.nimgfm = 1;
  ctx->core.ntifre = 300;
  ctx->core.ntifun = 3;
  const Bytes b = write(qqwtif, "res.tif");
  const std::vector<TiffEntry> d = directory(b);
  EXPECT_EQ(value(d, 296), 3u);
  EXPECT_EQ(le32(b, value(d, 282)), 300u);
  EXPECT_EQ(le32(b, value(d, 283) + 4), 1u);
  if (!test::need_programs({"tiffinfo"})) return;
  expect_tiffinfo("res.tif", "Resolution: 300, 300 pixels/cm");
}

TEST_F(TiffWriterTest, ShortMemoryAndATruncatedFile) {
  picture(12, 8, false);
  pattern();
  for (int n = 1; n <= 2; ++n) {
    qqafst(n);
    std::FILE* fp = std::fopen("short.tif", "wb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(qqwtif(ctx, fp, "short.tif", region, 0), -2) << "allocation " << n;
    qqafst(0);
    std::fclose(fp);
  }
  Bytes b = write(qqwtif, "whole.tif");
  b.resize(b.size() - 20);
  test::write_file_bytes("cut.tif", b);
  if (!test::need_programs({"tiffinfo"})) return;
  const test::ToolResult r = test::run_program({"tiffinfo", "-D", "cut.tif"});
  EXPECT_TRUE(r.rc != 0 || !r.err.empty()) << r.output;
}

}  // namespace
}  // namespace talvek
