// GIF images of the raster picture: the bytes of the head and of a one-pixel
// image, the code widths and clear codes of the LZW stream followed by an
// LZW decoder written here from the format, transparency, the quantised
// true-colour picture, giftext and Pillow as outside readers, and the
// status when memory is short.
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "picture_writer_fixture.h"
#include "support/tools.h"

namespace talvek {
namespace {

using test::Bytes;

// The parts of a GIF file, read by the layout of the format.
struct GifFile {
  std::string signature;
  int width = 0, height = 0, packed = 0, background = -1;
  Bytes table;    // 768 bytes of the global colour table
  Bytes control;  // the graphic control extension, when present
  Bytes descriptor;
  int min_code = 0;
  Bytes data;  // the sub-blocks' bytes one after the other
  std::vector<int> blocks;  // length of each sub-block
  bool ends = false;        // block terminator and trailer, nothing after
};

GifFile parse_gif(const Bytes& b) {
  GifFile g;
  if (b.size() < 13 + 768) return g;
  g.signature.assign(b.begin(), b.begin() + 6);
  g.width = static_cast<int>(test::le16(b, 6));
  g.height = static_cast<int>(test::le16(b, 8));
  g.packed = b[10];
  g.background = b[11];
  g.table.assign(b.begin() + 13, b.begin() + 13 + 768);
  size_t at = 13 + 768;
  if (at + 8 <= b.size() && b[at] == 0x21) {
    g.control.assign(b.begin() + at, b.begin() + at + 8);
    at += 8;
  }
  if (at + 11 > b.size()) return g;
  g.descriptor.assign(b.begin() + at, b.begin() + at + 10);
  g.min_code = b[at + 10];
  at += 11;
  while (at < b.size() && b[at] != 0) {
    const size_t n = b[at];
    if (at + 1 + n > b.size()) return g;
    g.blocks.push_back(static_cast<int>(n));
    g.data.insert(g.data.end(), b.begin() + at + 1, b.begin() + at + 1 + n);
    at += 1 + n;
  }
  g.ends = at + 2 == b.size() && b[at] == 0 && b[at + 1] == 0x3B;
  return g;
}

// An LZW decoder of GIF image data (minimum code size 8): every code with
// the width it was read at, and the pixels.
struct LzwTrace {
  std::vector<int> codes, widths;
  Bytes pixels;
  bool ended = false;  // the end code was read
  size_t bits_left = 0;  // bits after the end code
  std::string error;
};

LzwTrace decode_lzw(const Bytes& data) {
  LzwTrace t;
  std::vector<int> prefix(4096, -1);
  std::vector<uint8_t> suffix(4096), first(4096);
  for (int i = 0; i < 256; ++i) suffix[i] = first[i] = static_cast<uint8_t>(i);
  const size_t total = 8 * data.size();
  size_t pos = 0;
  int width = 9, next = 258, prev = -1;
  auto emit = [&](int code) {
    Bytes s;
    for (int c = code; c >= 0; c = prefix[c]) s.push_back(suffix[c]);
    t.pixels.insert(t.pixels.end(), s.rbegin(), s.rend());
  };
  while (pos + width <= total) {
    int code = 0;
    for (int k = 0; k < width; ++k, ++pos)
      if (data[pos / 8] & (1 << (pos % 8))) code |= 1 << k;
    t.codes.push_back(code);
    t.widths.push_back(width);
    if (code == 256) {
      width = 9;
      next = 258;
      prev = -1;
      continue;
    }
    if (code == 257) {
      t.ended = true;
      t.bits_left = total - pos;
      return t;
    }
    if (prev < 0) {
      if (code > 255) {
        t.error = "first code after a clear is not a pixel";
        return t;
      }
      emit(code);
      prev = code;
      continue;
    }
    if (code > next || next >= 4096) {
      t.error = "code " + std::to_string(code) + " not yet defined";
      return t;
    }
    const uint8_t head = code < next ? first[code] : first[prev];
    prefix[next] = prev;
    suffix[next] = head;
    first[next] = first[prev];
    ++next;
    emit(code);
    if (next == (1 << width) && width < 12) ++width;
    prev = code;
  }
  t.error = "no end code";
  return t;
}

class GifWriterTest : public test::PictureWriterTest {
 protected:
  // Writes the picture as a GIF file and reads it back by the format.
  GifFile gif(const std::string& path, LzwTrace* trace = nullptr) {
    const Bytes b = write(qqwgif, path);
    GifFile g = parse_gif(b);
    EXPECT_TRUE(g.ends) << path;
    if (trace) *trace = decode_lzw(g.data);
    return g;
  }
  void expect_giftext(const std::string& path) {
    const test::ToolResult r = test::run_program({"giftext", path});
    EXPECT_EQ(r.rc, 0) << r.output;
    EXPECT_NE(r.out.find("Image #1"), std::string::npos) << r.output;
  }
};

TEST_F(GifWriterTest, OnePixelFileByteForByte) {
  picture(1, 1, false);
  palette();
  qqvpxw(ctx, 0, 0, 5);
  ctx->draw.nclrbk = 0;
  const Bytes b = write(qqwgif, "one.gif");
  Bytes want = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0xF7, 0, 0};
  for (int i = 0; i < 256; ++i) {
    want.push_back(static_cast<uint8_t>(i));
    want.push_back(static_cast<uint8_t>(255 - i));
    want.push_back(static_cast<uint8_t>(3 * i));
  }
  const Bytes image = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 8};
  want.insert(want.end(), image.begin(), image.end());
  // Codes 256, 5, 257 of 9 bits from the low bit up: 27 bits in 4 bytes.
  const Bytes data = {4, 0x00, 0x0B, 0x04, 0x04, 0, 0x3B};
  want.insert(want.end(), data.begin(), data.end());
  EXPECT_EQ(b, want);
  if (!test::need_programs({"giftext"}) || !test::need_pillow()) return;
  expect_giftext("one.gif");
  expect_pillow_pixels("one.gif", "P");
}

TEST_F(GifWriterTest, CodeWidthsGrowAndTheTableStartsAnew) {
  struct Case {
    const char* name;
    int w, h;
    bool noise;  // many different pairs, so the table fills
  };
  const Case cases[] = {{"one colour", 200, 200, false}, {"noise", 150, 120, true}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    test::reset_library();
    picture(cs.w, cs.h, false);
    palette();
    for (int y = 0; y < cs.h; ++y)
      for (int x = 0; x < cs.w; ++x) qqvpxw(ctx, x, y, cs.noise ? (x * 7 + y * 13 + (x * y) % 11) % 256 : 7);
    LzwTrace t;
    const GifFile g = gif(std::string(cs.name) + ".gif", &t);
    ASSERT_TRUE(t.error.empty()) << t.error;
    ASSERT_TRUE(t.ended);
    EXPECT_LT(t.bits_left, 8u);
    ASSERT_EQ(t.pixels.size(), static_cast<size_t>(cs.w) * cs.h);
    for (int y = 0; y < cs.h; ++y)
      for (int x = 0; x < cs.w; ++x)
        ASSERT_EQ(t.pixels[y * cs.w + x], dev->ras.base[y * dev->ras.rowbytes + x]) << x << "," << y;
    // Sub-blocks of 255 bytes but the last.
    for (size_t i = 0; i + 1 < g.blocks.size(); ++i) EXPECT_EQ(g.blocks[i], 255) << i;
    EXPECT_EQ(t.codes.front(), 256);
    EXPECT_EQ(t.widths.front(), 9);
    // The code written when code 512 is given is the last of 9 bits; the
    // one after it has 10.
    ASSERT_GT(t.codes.size(), 257u);
    EXPECT_EQ(t.widths[255], 9);
    EXPECT_EQ(t.widths[256], 10);
    int clears = 0;
    for (size_t i = 1; i < t.codes.size(); ++i) {
      if (t.codes[i] != 256) continue;
      ++clears;
      // A clear code follows the code written when 4094 was given: 3837
      // codes after the previous clear, 12 bits wide; the next is 9 bits.
      EXPECT_EQ(t.widths[i], 12);
      ASSERT_LT(i + 1, t.codes.size());
      EXPECT_EQ(t.widths[i + 1], 9);
    }
    EXPECT_EQ(clears > 0, cs.noise);
    if (cs.noise) {
      size_t at = 0;
      while (t.codes[++at] != 256) {
      }
      EXPECT_EQ(at, 1u + 4094 - 258 + 1);
    }
    if (test::need_programs({"giftext"}) && test::need_pillow()) {
      expect_giftext(std::string(cs.name) + ".gif");
      expect_pillow_pixels(std::string(cs.name) + ".gif", "P");
    }
  }
}

// When the last string takes a decoder's table to the width limit, it
// reads the end code one bit wider than it was written: the bit more is
// the zero padding of the last byte, so it still reads the end code.
TEST_F(GifWriterTest, EndCodeAtTheWidthLimit) {
  picture(255, 1, false);
  palette();
  for (int x = 0; x < 255; ++x) qqvpxw(ctx, x, 0, x);  // every pair new: codes 258 .. 511
  LzwTrace t;
  gif("limit.gif", &t);
  ASSERT_TRUE(t.error.empty()) << t.error;
  ASSERT_TRUE(t.ended);
  EXPECT_EQ(t.codes.back(), 257);
  EXPECT_EQ(t.widths.back(), 10);
  EXPECT_EQ(t.widths[t.widths.size() - 2], 9);
  // 256 codes of 9 bits and 10 bits for the end code: 2314 bits, and the
  // byte under construction ends the data.
  EXPECT_EQ(t.bits_left, 8 * 290u - 2314);
  ASSERT_EQ(t.pixels.size(), 255u);
  for (int x = 0; x < 255; ++x) EXPECT_EQ(t.pixels[x], x);
  if (!test::need_programs({"giftext"}) || !test::need_pillow()) return;
  expect_giftext("limit.gif");
  expect_pillow_pixels("limit.gif", "P");
}

TEST_F(GifWriterTest, TransparencyNamesTheBackgroundIndex) {
  for (int on = 0; on <= 1; ++on) {
    SCOPED_TRACE(on);
    test::reset_library();
    picture(9, 7, false);
    palette();
    pattern();
    ctx->draw.nclrbk = 3;
    ctx->core.ngiftr = on;
    const std::string path = on ? "clear.gif" : "opaque.gif";
    const GifFile g = gif(path);
    EXPECT_EQ(g.signature, on ? "GIF89a" : "GIF87a");
    EXPECT_EQ(g.background, 3);
    EXPECT_EQ(g.packed, 0xF7);
    EXPECT_EQ(g.control, on ? (Bytes{0x21, 0xF9, 4, 1, 0, 0, 3, 0}) : Bytes{});
    EXPECT_EQ(g.descriptor, (Bytes{0x2C, 0, 0, 0, 0, 9, 0, 7, 0, 0}));
    EXPECT_EQ(g.min_code, 8);
    if (!test::need_programs({"giftext"}) || !test::need_pillow()) continue;
    expect_giftext(path);
    const test::PillowPicture p = test::read_pillow(path);
    ASSERT_TRUE(p.read) << p.output;
    int clear = 0;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool index3 = dev->ras.base[y * dev->ras.rowbytes + x] == 3;
        EXPECT_EQ(p.at(x, y)[3], on && index3 ? 0 : 255) << x << "," << y;
        clear += on && index3;
      }
    EXPECT_EQ(clear > 0, on == 1);
  }
}

// A true-colour picture goes through the quantiser whatever the image
// format; a palette picture keeps the colour table and its indices.
TEST_F(GifWriterTest, PillowReadsPaletteAndQuantisedPictures) {
  struct Case {
    const char* name;
    bool rgba;
    int format;
  };
  const Case cases[] = {{"palette", false, 0}, {"true colour IND", true, 0}, {"true colour RGB", true, 1}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    test::reset_library();
    picture(37, 23, cs.rgba);
    palette();
    pattern();
    ctx->core.nimgfm = cs.format;
    const std::string path = std::string(cs.rgba ? "t" : "p") + std::to_string(cs.format) + ".gif";
    LzwTrace t;
    const GifFile g = gif(path, &t);
    ASSERT_TRUE(t.ended) << t.error;
    if (!cs.rgba) {
      for (int i = 0; i < 256; ++i)
        EXPECT_EQ((g.table[3 * i] << 16) | (g.table[3 * i + 1] << 8) | g.table[3 * i + 2], ctx->draw.nvlt[i]) << i;
      EXPECT_EQ(Bytes(t.pixels.begin(), t.pixels.begin() + 37), Bytes(dev->ras.base, dev->ras.base + 37));
    } else {
      // 48 colours, the entries after them black.
      for (size_t i = 48 * 3; i < 768; ++i) EXPECT_EQ(g.table[i], 0) << i;
    }
    if (!test::need_programs({"giftext"}) || !test::need_pillow()) continue;
    expect_giftext(path);
    expect_pillow_pixels(path, "P");
  }
}

TEST_F(GifWriterTest, RegionOfThePicture) {
  picture(30, 20, true);
  pattern();
  const int part[4] = {7, 5, 11, 9};
  std::memcpy(region, part, sizeof part);
  const GifFile g = gif("part.gif");
  EXPECT_EQ(g.width, 11);
  EXPECT_EQ(g.height, 9);
  if (!test::need_pillow()) return;
  expect_pillow_pixels("part.gif", "P");
}

TEST_F(GifWriterTest, ShortMemoryAndATruncatedFile) {
  picture(16, 16, false);
  pattern();
  // The rows, then the three arrays of the string table.
  for (int n = 1; n <= 4; ++n) {
    qqafst(n);
    std::FILE* fp = std::fopen("short.gif", "wb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(qqwgif(ctx, fp, "short.gif", region, 0), -2) << "allocation " << n;
    qqafst(0);
    std::fclose(fp);
  }
  EXPECT_EQ(qqwgif(ctx, nullptr, "none.gif", region, 0), -1);
  // giftext refuses a file cut inside its image data (the check can fail).
  Bytes b = write(qqwgif, "whole.gif");
  b.resize(b.size() - 5);
  test::write_file_bytes("cut.gif", b);
  if (!test::need_programs({"giftext"})) return;
  EXPECT_NE(test::run_program({"giftext", "cut.gif"}).rc, 0);
}

}  // namespace
}  // namespace talvek
