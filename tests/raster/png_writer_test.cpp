// PNG images of the raster picture: the bytes of the chunks, buffer mode,
// palette and true-colour pictures with and without transparency read back
// by Pillow and checked by pngcheck, quantised palettes, the region of
// imgclp, the end of a PNG plot, and the reporting of failures.
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "formats/picture.h"
#include "picture_writer_fixture.h"
#include "raster/picture_files.h"
#include "support/pillow.h"
#include "support/raster_picture.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t be32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }

struct Chunk {
  std::string type;
  Bytes data;
  uint32_t crc;
};

// The chunks of a PNG file, checked against zlib's own CRC-32.
std::vector<Chunk> chunks(const Bytes& png) {
  std::vector<Chunk> out;
  EXPECT_GE(png.size(), 8u);
  if (png.size() < 8) return out;
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{137, 80, 78, 71, 13, 10, 26, 10}));
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t n = be32(&png[at]);
    if (at + 12 + n > png.size()) break;
    Chunk c{std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
            Bytes(png.begin() + at + 8, png.begin() + at + 8 + n), be32(&png[at + 8 + n])};
    EXPECT_EQ(c.crc, crc32(0, &png[at + 4], n + 4)) << c.type;
    out.push_back(c);
    at += 12 + n;
  }
  EXPECT_EQ(at, png.size()) << "bytes after the last chunk";
  return out;
}

std::vector<std::string> types(const std::vector<Chunk>& cs) {
  std::vector<std::string> t;
  for (const Chunk& c : cs) t.push_back(c.type);
  return t;
}

Bytes read_bytes(const std::string& path) {
  const std::string s = test::read_file(path);
  return Bytes(s.begin(), s.end());
}

void write_bytes(const std::string& path, const Bytes& b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Pillow's reading of a PNG file: its mode and size and every pixel as
// R, G, B, A.
using Decoded = test::PillowPicture;
using test::need_pillow;

Decoded pillow(const std::string& png) {
  Decoded d = test::read_pillow(png);
  EXPECT_TRUE(d.read) << d.output;
  return d;
}

void expect_pngcheck(const std::string& png) {
  const test::ToolResult r = test::run_program({"pngcheck", "-v", png});
  EXPECT_EQ(r.rc, 0) << r.output;
  EXPECT_NE(r.out.find("No errors detected"), std::string::npos) << r.output;
}

// The colour of a picture that comes first in the octree (the bits of red,
// green and blue interleaved from the top): entry 0 of a quantised palette.
Bytes first_colour(const test::RgbPicture& pic) {
  auto key = [](const uint8_t* c) {
    uint32_t k = 0;
    for (int b = 7; b >= 0; --b) k = (k << 3) | (((c[0] >> b) & 1u) << 2) | (((c[1] >> b) & 1u) << 1) | ((c[2] >> b) & 1u);
    return k;
  };
  const uint8_t* best = pic.at(0, 0);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      if (key(pic.at(x, y)) < key(best)) best = pic.at(x, y);
  return Bytes(best, best + 3);
}

// The picture, its palette and pattern are those of the picture-writer
// fixture.
class PngWriterTest : public test::PictureWriterTest {
 protected:
  Bytes buffer_png(int format, int nbpp, int transparent, int64_t capacity, int* status) {
    Bytes out(static_cast<size_t>(std::max<int64_t>(capacity, 0)) + 16, 0xA5);
    *status = qqwpng(ctx, nullptr, out.data(), capacity, region, ctx->draw.nvlt, 256, format, nbpp, transparent, 1);
    // Nothing is stored past the capacity.
    for (size_t i = static_cast<size_t>(std::max<int64_t>(capacity, 0)); i < out.size(); ++i)
      EXPECT_EQ(out[i], 0xA5) << "byte " << i << " past the capacity";
    out.resize(static_cast<size_t>(std::max(*status, 0)));
    return out;
  }
  Bytes png(int format, int nbpp, int transparent) {
    int status = 0;
    const int length = qqwpng(ctx, nullptr, nullptr, 0, region, ctx->draw.nvlt, 256, format, nbpp, transparent, 1);
    EXPECT_GT(length, 0);
    Bytes b = buffer_png(format, nbpp, transparent, length, &status);
    EXPECT_EQ(status, length);
    return b;
  }
  Bytes file_png(const std::string& path, int format, int nbpp, int transparent) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    EXPECT_NE(fp, nullptr);
    EXPECT_EQ(qqwpng(ctx, fp, nullptr, 0, region, ctx->draw.nvlt, 256, format, nbpp, transparent, 0), 0);
    std::fclose(fp);
    return read_bytes(path);
  }
};

TEST(PngCrcTest, CrcOfTheSpecificationAndZlib) {
  EXPECT_EQ(qqcrc(reinterpret_cast<const uint8_t*>("IEND"), 4), 0xAE426082u);
  const std::string texts[] = {"", "a", "123456789", std::string(1000, '\xff'), "IHDR\0\0\0\1"};
  for (const std::string& t : texts) {
    const auto* p = reinterpret_cast<const uint8_t*>(t.data());
    EXPECT_EQ(qqcrc(p, t.size()), crc32(0, p, static_cast<uInt>(t.size()))) << t;
    // Continued over two pieces.
    const size_t half = t.size() / 2;
    EXPECT_EQ(qqcrcu(qqcrcu(0, p, half), p + half, t.size() - half), qqcrc(p, t.size()));
  }
  EXPECT_EQ(qqcrc(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
}

TEST(PngCrcTest, BufferAppend) {
  uint8_t buf[8] = {};
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  struct Case {
    int64_t capacity, position, length, result;
  };
  const Case cases[] = {
      {0, 0, 5, 5}, {0, 100, 5, 105},  // counting only
      {8, 0, 5, 5}, {8, 3, 5, 8},      // fits exactly
      {8, 4, 5, 0}, {4, 0, 5, 0},      // does not fit
  };
  for (const Case& cs : cases) {
    std::memset(buf, 0, sizeof buf);
    EXPECT_EQ(qqbapp(cs.capacity ? buf : nullptr, cs.capacity, cs.position, data, cs.length), cs.result)
        << cs.capacity << " " << cs.position;
    if (cs.result && cs.capacity) {
      EXPECT_EQ(std::memcmp(buf + cs.position, data, 5), 0);
    }
    if (!cs.result) {
      EXPECT_EQ(buf[0] + buf[7], 0);
    }
  }
}

TEST_F(PngWriterTest, OnePixelTrueColourChunkLayout) {
  picture(1, 1, true);
  qqvpxw(ctx, 0, 0, 0x01000000 | (0x30 << 16) | (0x20 << 8) | 0x10);
  const Bytes b = png(1, 24, 0);
  // Signature, IHDR (1 x 1, depth 8, type 2), one IDAT, IEND.
  const uint8_t head[] = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                          0,   0,  0,  1,  0,  0,  0,  1,  8, 2, 0, 0,  0};
  ASSERT_GE(b.size(), sizeof head + 4);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + sizeof head), Bytes(head, head + sizeof head));
  const std::vector<Chunk> cs = chunks(b);
  EXPECT_EQ(types(cs), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // The IDAT data is zlib's stream of the row at the default level.
  const uint8_t row[4] = {0, 0x10, 0x20, 0x30};
  Bytes z(64);
  uLongf zn = z.size();
  ASSERT_EQ(compress2(z.data(), &zn, row, 4, Z_DEFAULT_COMPRESSION), Z_OK);
  z.resize(zn);
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(cs[1].data, z);
  const uint8_t iend[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(Bytes(b.end() - 12, b.end()), Bytes(iend, iend + 12));
  write_bytes("one.png", b);
  if (!test::need_programs({"pngcheck"}) || !need_pillow()) return;
  expect_pngcheck("one.png");
  const Decoded d = pillow("one.png");
  EXPECT_EQ(d.mode, "RGB");
  EXPECT_EQ(Bytes(d.rgba.begin(), d.rgba.end()), (Bytes{0x10, 0x20, 0x30, 255}));
}

TEST_F(PngWriterTest, BufferModeGivesTheExactLength) {
  picture(37, 11, false);
  palette();
  pattern();
  const int length = qqwpng(ctx, nullptr, nullptr, 0, region, ctx->draw.nvlt, 256, 0, 8, 1, 1);
  ASSERT_GT(length, 800);
  int status = 0;
  const Bytes exact = buffer_png(0, 8, 1, length, &status);
  EXPECT_EQ(status, length);
  // The same bytes as a file.
  EXPECT_EQ(exact, file_png("file.png", 0, 8, 1));
  // One byte less, and capacities that end inside each piece, give 0.
  for (int64_t cap : {int64_t{length} - 1, int64_t{length} - 12, int64_t{100}, int64_t{33}, int64_t{9},
                      int64_t{7}, int64_t{1}}) {
    buffer_png(0, 8, 1, cap, &status);
    EXPECT_EQ(status, 0) << "capacity " << cap;
  }
  // A larger buffer holds the same image.
  EXPECT_EQ(buffer_png(0, 8, 1, length + 100, &status), exact);
}

// Every kind of picture: Pillow reads exactly the picture's pixels, with
// the transparency that was asked for, and pngcheck accepts the file.
TEST_F(PngWriterTest, PillowReadsThePicturesPixels) {
  struct Case {
    const char* name;
    bool rgba;       // the picture
    int format;      // 1 RGB, 0 palette
    int transparent;
    const char* mode;
    std::vector<std::string> chunks;
  };
  const Case cases[] = {
      {"palette", false, 0, 0, "P", {"IHDR", "PLTE", "IDAT", "IEND"}},
      {"palette transparent", false, 0, 1, "P", {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}},
      {"true colour", true, 1, 0, "RGB", {"IHDR", "IDAT", "IEND"}},
      {"true colour transparent", true, 1, 1, "RGB", {"IHDR", "tRNS", "IDAT", "IEND"}},
      {"quantised", true, 0, 0, "P", {"IHDR", "PLTE", "IDAT", "IEND"}},
      {"quantised transparent", true, 0, 1, "P", {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}},
  };
  const bool readers = test::need_programs({"pngcheck"}) && need_pillow();
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    test::reset_library();
    picture(23, 17, cs.rgba);
    palette();
    pattern();
    if (cs.rgba) qqvpxw(ctx, 5, 5, 0x01FFFFFF);  // a white pixel
    if (!cs.rgba) qqvpxw(ctx, 4, 4, 0);          // a pixel of entry 0
    const std::string path = std::string(cs.rgba ? "t" : "p") + std::to_string(cs.format) +
                             std::to_string(cs.transparent) + ".png";
    const Bytes b = file_png(path, cs.format, cs.rgba ? 24 : 8, cs.transparent);
    const std::vector<Chunk> parsed = chunks(b);
    EXPECT_EQ(types(parsed), cs.chunks);
    ASSERT_FALSE(parsed.empty());
    EXPECT_EQ(parsed[0].data[9], cs.format == 1 ? 2 : 3);
    for (const Chunk& c : parsed) {
      if (c.type == "tRNS") {
        EXPECT_EQ(c.data, cs.format == 1 ? (Bytes{0, 255, 0, 255, 0, 255}) : (Bytes{0}));
      }
      if (c.type == "PLTE") {
        EXPECT_EQ(c.data.size(), 768u);
      }
    }
    if (!cs.rgba) {
      // The palette of an 8-bit picture is the colour table.
      for (int i = 0; i < 256; ++i) {
        const uint8_t* e = &parsed[1].data[3 * static_cast<size_t>(i)];
        EXPECT_EQ((e[0] << 16) | (e[1] << 8) | e[2], ctx->draw.nvlt[i]) << i;
      }
    }
    if (!readers) continue;
    expect_pngcheck(path);
    const Decoded d = pillow(path);
    EXPECT_EQ(d.mode, cs.mode);
    const test::RgbPicture want = test::raster_rgb(ctx);
    ASSERT_EQ(d.width, want.width);
    ASSERT_EQ(d.height, want.height);
    int transparent = 0;
    for (int y = 0; y < want.height; ++y)
      for (int x = 0; x < want.width; ++x) {
        const uint8_t* p = d.at(x, y);
        const uint8_t* q = want.at(x, y);
        ASSERT_EQ(Bytes(p, p + 3), Bytes(q, q + 3)) << x << "," << y;
        // Transparent: white in true colour, palette entry 0 otherwise
        // (entry 0 of the quantiser's palette is its first colour).
        bool clear = false;
        if (cs.transparent && cs.format == 1) clear = q[0] == 255 && q[1] == 255 && q[2] == 255;
        if (cs.transparent && cs.format != 1 && !cs.rgba) clear = dev->ras.base[y * dev->ras.rowbytes + x] == 0;
        if (cs.transparent && cs.format != 1 && cs.rgba) clear = Bytes(q, q + 3) == first_colour(want);
        EXPECT_EQ(p[3], clear ? 0 : 255) << x << "," << y;
        transparent += clear;
      }
    if (cs.transparent) {
      EXPECT_GT(transparent, 0);
    }
  }
}

TEST_F(PngWriterTest, QuantisedPaletteHasItsColoursAndZerosAfter) {
  picture(20, 10, true);
  pattern();  // 6 x 8 colours, and (0, 0, 0) nowhere
  const std::vector<Chunk> cs = chunks(png(0, 24, 0));
  ASSERT_EQ(types(cs), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  const Bytes& plte = cs[1].data;
  ASSERT_EQ(plte.size(), 768u);
  // 48 colours in use, in octree order: red 0 first; the rest black.
  EXPECT_EQ(Bytes(plte.begin(), plte.begin() + 3), (Bytes{0, 45, 17}));
  for (size_t i = 48 * 3; i < plte.size(); ++i) EXPECT_EQ(plte[i], 0) << i;
  for (size_t i = 0; i < 48; ++i) EXPECT_EQ(plte[3 * i + 2], 17) << i;
}

TEST_F(PngWriterTest, FailuresGiveTheirStatus) {
  picture(30, 30, true);
  pattern();
  // The first allocation is the rows; later ones are the quantiser's nodes
  // and zlib's state (zlib allocates through the library's allocator).
  for (int n = 1; n <= 12; ++n) {
    qqafst(n);
    const int status = qqwpng(ctx, nullptr, nullptr, 0, region, ctx->draw.nvlt, 256, 0, 24, 0, 1);
    qqafst(0);
    EXPECT_TRUE(status == -2 || status == -3) << "allocation " << n << ": " << status;
  }
  // A region outside the picture cannot be read.
  const int outside[4] = {20, 20, 11, 5};
  EXPECT_EQ(qqwpng(ctx, nullptr, nullptr, 0, outside, ctx->draw.nvlt, 256, 1, 24, 0, 1), -1);
  // Without an open file.
  EXPECT_EQ(qqwpng(ctx, nullptr, nullptr, 0, region, ctx->draw.nvlt, 256, 1, 24, 0, 0), -1);
}

TEST_F(PngWriterTest, ZlibFailureIsReportedAsZlibError) {
  picture(8, 8, false);
  // The first allocation is the rows, the second the compressor's state.
  qqafst(2);
  EXPECT_EQ(qqwpng(ctx, nullptr, nullptr, 0, region, ctx->draw.nvlt, 256, 0, 8, 0, 1), -3);
  qqafst(0);
  capture();
  qqwirs(ctx, 4, -3);
  qqwirs(ctx, 4, -2);
  qqwirs(ctx, 4, -1);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 126: ZLIB error"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 53: Not enough memory"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 36: File error"), std::string::npos) << out;
}

// A plot on the PNG output ends as a PNG file of the whole picture, or of
// the region of imgclp.
class PngPlotTest : public test::LibraryTest {};

void plot_png(const char* file, bool clip, bool rgb) {
  metafl("PNG");
  setfil(file);
  filmod("DELE");
  if (rgb) imgfmt("RGB");
  tlvini();
  errmod("PROT", "OFF");
  if (clip) imgclp(100, 50, 200, 120);
  color("RED");
  linwid(20);
  line(0, 0, 2969, 2099);
  recfll(300, 300, 900, 600, intrgb(0.0, 1.0, 0.0));
}

TEST_F(PngPlotTest, PlotEndsAsPngFile) {
  struct Case {
    bool clip, rgb;
    int width, height, x, y;
  };
  const Case cases[] = {{false, false, 853, 603, 0, 0}, {true, false, 200, 120, 100, 50}, {false, true, 853, 603, 0, 0}};
  const bool readers = test::need_programs({"pngcheck"}) && need_pillow();
  for (const Case& cs : cases) {
    const std::string file = std::string("plot") + (cs.clip ? "c" : "") + (cs.rgb ? "t" : "") + ".png";
    capture();
    plot_png(file.c_str(), cs.clip, cs.rgb);
    PlotContext* ctx = qqgctx();
    qqflsh(ctx);
    const test::RgbPicture pic = test::raster_rgb(ctx);
    tlvfin();
    const std::string out = captured();
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    const std::vector<Chunk> cs2 = chunks(read_bytes(file));
    ASSERT_FALSE(cs2.empty());
    EXPECT_EQ(be32(&cs2[0].data[0]), static_cast<uint32_t>(cs.width));
    EXPECT_EQ(be32(&cs2[0].data[4]), static_cast<uint32_t>(cs.height));
    EXPECT_EQ(cs2[0].data[9], cs.rgb ? 2 : 3);
    if (!readers) continue;
    expect_pngcheck(file);
    const Decoded d = pillow(file);
    ASSERT_EQ(d.width, cs.width);
    int red = 0, green = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x) {
        const uint8_t* p = d.at(x, y);
        const uint8_t* q = pic.at(x + cs.x, y + cs.y);
        ASSERT_EQ(Bytes(p, p + 3), Bytes(q, q + 3)) << x << "," << y;
        red += p[0] == 255 && p[1] == 0 && p[2] == 0;
        green += p[0] == 0 && p[1] == 255 && p[2] == 0;
      }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, cs.clip ? 1000 : 10000);
  }
}

// Failures while the picture file is written at the end of the plot: the
// n-th allocation from tlvfin on fails. A true-colour picture written as a
// palette image goes through the quantiser, whose nodes come after the
// rows, the triples and the indices.
TEST_F(PngPlotTest, FailuresAtTheEndAreWarnings) {
  struct Case {
    const char* name;
    bool quantised;
    int allocation;
    const char* warning;
  };
  const Case cases[] = {
      {"rows", false, 1, "Warning 53: Not enough memory"},
      {"compressor state", false, 2, "Warning 126: ZLIB error"},
      {"quantiser root", true, 4, "Warning 53: Not enough memory"},
      {"quantiser node", true, 9, "Warning 53: Not enough memory"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    test::reset_library();
    capture();
    plot_png("fail.png", false, cs.quantised);
    if (cs.quantised) qqgctx()->core.nimgfm = 0;  // a palette image of the true-colour picture
    qqafst(cs.allocation);
    tlvfin();
    qqafst(0);
    const std::string out = captured();
    EXPECT_NE(out.find(cs.warning), std::string::npos) << out;
    EXPECT_EQ(out.find("Warning 36"), std::string::npos) << out;
    // Without the failure the same plot is written.
    capture();
    plot_png("good.png", false, cs.quantised);
    if (cs.quantised) qqgctx()->core.nimgfm = 0;
    tlvfin();
    EXPECT_EQ(captured().find("Warning"), std::string::npos);
    const Bytes good = read_bytes("good.png");
    ASSERT_GT(good.size(), 8u);
    EXPECT_EQ(good[25], 3);  // colour type: palette
  }
}

}  // namespace
}  // namespace talvek
