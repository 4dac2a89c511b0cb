// The image readers (BMP, GIF, PNG, TIFF): files made by Pillow, netpbm and
// tiffcp decode to Pillow's pixels; rows drawn onto the raster picture;
// the library's own PNG files read back to the picture; truncated and
// corrupted files give their status codes and never read out of bounds.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "formats/picture.h"
#include "pixels/raster_fixture.h"
#include "raster/decoded_image.h"
#include "raster/image_bytes.h"
#include "raster/picture_files.h"
#include "raster/sniffer.h"
#include "support/raster_picture.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using Bytes = std::vector<uint8_t>;

// The colours of a decoded picture, row by row, whatever depth it is held at.
Bytes colours(const DecodedImage* im) {
  Bytes out(3 * static_cast<size_t>(im->width) * im->height);
  for (int r = 0; r < im->height; ++r) qqixrgb(im, r, 0, im->width, out.data() + 3 * static_cast<size_t>(im->width) * r);
  return out;
}

Bytes read_bytes(const std::string& path) {
  const std::string s = test::read_file(path);
  return Bytes(s.begin(), s.end());
}

struct Case {
  std::string name, note;
  int width = 0, height = 0, alpha = 0;
};

// The fixtures of tools/make_image_cases.py, written into the test folder.
std::vector<Case> make_cases() {
  std::vector<Case> cases;
  if (!test::need_programs({"pnmtopng", "pamtopng", "ppmtogif", "ppmtobmp", "tiffcp"})) return cases;
  if (test::run_program({"/usr/bin/python3", "-c", "import PIL, numpy"}).rc != 0) {
    test::missing_reader("the Python modules PIL and numpy", "python3-pil python3-numpy");
    return cases;
  }
  const std::string script = std::string(TALVEK_TEST_DATA_DIR) + "/../../tools/make_image_cases.py";
  const test::ToolResult r = test::run_program({"/usr/bin/python3", script, "cases"});
  EXPECT_EQ(r.rc, 0) << r.output;
  std::istringstream lines(test::read_file("cases/cases.tsv"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    Case c;
    std::string w, h, a;
    std::getline(f, c.name, '\t');
    std::getline(f, w, '\t');
    std::getline(f, h, '\t');
    std::getline(f, a, '\t');
    std::getline(f, c.note);
    c.width = std::stoi(w);
    c.height = std::stoi(h);
    c.alpha = std::stoi(a);
    cases.push_back(c);
  }
  EXPECT_GT(cases.size(), 0u);
  return cases;
}

class ImageReadersTest : public test::RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    int status = 0;
    ctx = qqthrd(kThrGet, &status);
  }
  void TearDown() override {
    qqimfr(ctx);
    RasterFixture::TearDown();
  }
  // A true-colour picture with the raster output's row operations in place.
  void output(int w, int h) {
    open(w, h, true);
    ctx->draw.pdops = qqdops(603);
    qqvrct(ctx, 0, 0, w - 1, h - 1, 0x01FFFFFF);
  }
  int decode(const Bytes& b, const ImageOutput& out = {}) {
    int type = 0;
    return qqrimm(ctx, b.data(), b.size(), out, &type);
  }
};

// Every fixture decodes to Pillow's pixels, through the sniffer's choice of
// reader, with an alpha layer exactly where the file carries one.
TEST_F(ImageReadersTest, DecodesToPillowsPixels) {
  const std::vector<Case> cases = make_cases();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.note);
    const Bytes file = read_bytes("cases/" + c.name);
    const Bytes want = read_bytes("cases/" + c.name + ".rgba");
    ImageOutput out;
    out.clipw = 500;
    out.cliph = 400;
    ASSERT_EQ(qqrimg(ctx, ("cases/" + c.name).c_str(), out, nullptr), 0);
    const DecodedImage* im = ctx->ptr.pimage;
    ASSERT_NE(im, nullptr);
    ASSERT_EQ(im->width, c.width);
    ASSERT_EQ(im->height, c.height);
    EXPECT_EQ(im->clipw, 500);
    EXPECT_EQ(im->cliph, 400);
    EXPECT_EQ(im->alpha != nullptr, c.alpha == 1);
    ASSERT_EQ(want.size(), 4u * c.width * c.height);
    int bad = 0;
    const Bytes got = colours(im);
    for (int i = 0; i < c.width * c.height && bad < 5; ++i) {
      const uint8_t* w = &want[4 * static_cast<size_t>(i)];
      const uint8_t* g = &got[3 * static_cast<size_t>(i)];
      const int a = im->alpha ? im->alpha[i] : 255;
      if (g[0] != w[0] || g[1] != w[1] || g[2] != w[2] || a != w[3]) {
        ADD_FAILURE() << "pixel (" << i % c.width << ", " << i / c.width << "): got " << int(g[0]) << " "
                      << int(g[1]) << " " << int(g[2]) << " " << a << ", Pillow " << int(w[0]) << " " << int(w[1])
                      << " " << int(w[2]) << " " << int(w[3]);
        ++bad;
      }
    }
    // The same bytes from memory give the same picture.
    const Bytes first = got;
    ASSERT_EQ(decode(file), 0);
    EXPECT_EQ(colours(ctx->ptr.pimage), first);
  }
}

// Device mode: the rows land at the offsets, cut to the clip size, alpha
// blended onto what the output holds; nothing else changes.
TEST_F(ImageReadersTest, DrawsOntoTheOutput) {
  const std::vector<Case> cases = make_cases();
  if (cases.empty()) return;
  struct Draw {
    const char* name;
    int x, y;
  };
  for (const Draw d : {Draw{"rgba8.png", 3, 2}, Draw{"rgba8.png", -5, -2}, Draw{"interlaced13x7.png", 10, 15},
                       Draw{"rgb8_tiles.tif", 4, 1}, Draw{"rle4_plain.bmp", 0, 0}, Draw{"interlaced.gif", 20, 3},
                       Draw{"pal_trns.png", 1, 1}, Draw{"pal2_mm.tif", 2, 2}, Draw{"topdown24.bmp", 2, 3}}) {
    SCOPED_TRACE(std::string(d.name) + " at " + std::to_string(d.x) + ", " + std::to_string(d.y));
    const Case* c = nullptr;
    for (const Case& k : cases)
      if (k.name == d.name) c = &k;
    ASSERT_NE(c, nullptr);
    const int W = 28, H = 19;
    output(W, H);
    // A background that is not white, so that blending shows.
    for (int y = 0; y < H; ++y) qqvrct(ctx, 0, y, W - 1, y, 0x01000000 | ((y * 9) << 8) | 200);
    const test::RgbPicture before = test::raster_rgb(ctx);
    ImageOutput out;
    out.device = 603;
    out.clipw = W;
    out.cliph = H - 1;  // the last row is outside the clip
    out.x = d.x;
    out.y = d.y;
    EXPECT_EQ(qqrimg(ctx, (std::string("cases/") + d.name).c_str(), out, nullptr), 0);
    EXPECT_EQ(ctx->ptr.pimage, nullptr);
    const Bytes want = read_bytes(std::string("cases/") + d.name + ".rgba");
    const test::RgbPicture after = test::raster_rgb(ctx);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int u = x - d.x, v = y - d.y;
        const uint8_t* b = before.at(x, y);
        uint8_t expect[3] = {b[0], b[1], b[2]};
        if (u >= 0 && v >= 0 && u < c->width && v < c->height && y < H - 1) {
          const uint8_t* w = &want[4 * (static_cast<size_t>(v) * c->width + u)];
          for (int k = 0; k < 3; ++k) expect[k] = qqimix(b[k], w[k], w[3]);
        }
        const uint8_t* g = after.at(x, y);
        ASSERT_TRUE(g[0] == expect[0] && g[1] == expect[1] && g[2] == expect[2])
            << "pixel " << x << ", " << y << ": " << int(g[0]) << " " << int(g[1]) << " " << int(g[2]) << " want "
            << int(expect[0]) << " " << int(expect[1]) << " " << int(expect[2]);
      }
  }
}

// Run-length pictures drawn onto the output leave the pixels that their
// offset escapes and early line ends skip as they were.
TEST_F(ImageReadersTest, RunsLeaveSkippedPixels) {
  const std::vector<Case> cases = make_cases();
  if (cases.empty()) return;
  output(8, 6);
  ImageOutput out;
  out.device = 603;
  out.clipw = 8;
  out.cliph = 6;
  out.x = 1;
  out.y = 1;
  ASSERT_EQ(qqrbmp(ctx, "cases/rle8.bmp", out.device, out.clipw, out.cliph, out.x, out.y), 0);
  const test::RgbPicture pic = test::raster_rgb(ctx);
  const Bytes want = read_bytes("cases/rle8.bmp.rgba");
  // Picture rows from the top: 2 2 2 2 2 _ / _ _ _ 9 _ _ / 7 7 _ _ _ _ /
  // 1 1 1 4 5 6 (tools/make_image_cases.py).
  const char* set[4] = {"11111.", "...1..", "11....", "111111"};
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 6; ++u) {
      const uint8_t* g = pic.at(1 + u, 1 + v);
      const uint8_t* w = &want[4 * (6 * v + u)];
      if (set[v][u] == '1')
        EXPECT_TRUE(g[0] == w[0] && g[1] == w[1] && g[2] == w[2]) << u << ", " << v;
      else
        EXPECT_TRUE(g[0] == 255 && g[1] == 255 && g[2] == 255) << u << ", " << v;
    }
}

// Grey and palette pictures of one sample of up to 8 bits without an
// alpha layer are held at their own depth (their colours are checked
// against Pillow above); a window of one keeps the depth and the colours.
TEST_F(ImageReadersTest, KeptAtTheirOwnDepth) {
  if (make_cases().empty()) return;
  struct Depth {
    const char* name;
    int bits;  // 0: true colour
  };
  const Depth kDepths[] = {
      {"grey1.png", 1},      {"grey2.png", 2},        {"grey4.png", 4},         {"grey8.png", 8},
      {"pal1.png", 1},       {"pal8.png", 8},         {"interlaced_pal.png", 4}, {"pal_bkgd.png", 4},
      {"grey16.png", 0},     {"pal_trns.png", 0},     {"grey_key.png", 0},      {"rgb8.png", 0},
      {"plain.gif", 8},      {"one_row.gif", 4},      {"offset.gif", 8},        {"animated.gif", 8},
      {"mono.tif", 1},       {"mono_tiles.tif", 1},   {"pal2_mm.tif", 2},       {"grey4_white.tif", 4},
      {"pal8_tiles.tif", 8}, {"grey16.tif", 0},       {"float.tif", 0},         {"rgb8.tif", 0},
      {"mono33.bmp", 0},
  };
  for (const Depth& d : kDepths) {
    SCOPED_TRACE(d.name);
    ASSERT_EQ(qqrimg(ctx, (std::string("cases/") + d.name).c_str(), ImageOutput{}, nullptr), 0);
    const DecodedImage* im = ctx->ptr.pimage;
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(im->index != nullptr, d.bits != 0);
    EXPECT_EQ(im->rgb == nullptr, d.bits != 0);
    if (d.bits) EXPECT_EQ(im->bits, d.bits);
    const Bytes whole = colours(im);
    const int w = im->width, h = im->height;
    // The window of all but the first column and row.
    ASSERT_EQ(qqicrp(ctx, 1, 1, w - 1, h - 1), w > 1 && h > 1 ? 0 : kImgLayout);
    if (w > 1 && h > 1) {
      im = ctx->ptr.pimage;
      EXPECT_EQ(im->index != nullptr, d.bits != 0);
      Bytes want;
      for (int r = 1; r < h; ++r) want.insert(want.end(), &whole[3 * (static_cast<size_t>(r) * w + 1)],
                                              &whole[3 * (static_cast<size_t>(r) * w + w)]);
      EXPECT_EQ(colours(im), want);
      // Rows fetched one at a time give the same colours.
      Bytes row(3 * static_cast<size_t>(w - 1));
      qqirow(ctx, row.data(), 0, h - 2, w - 1);
      EXPECT_TRUE(std::equal(row.begin(), row.end(), want.end() - static_cast<long>(row.size())));
    }
    qqimfr(ctx);
  }
}

// The sniffer tells the same kind and size from memory as from the file.
TEST_F(ImageReadersTest, SnifferInMemoryAgreesWithTheFile) {
  const std::vector<Case> cases = make_cases();
  for (const Case& c : cases) {
    const std::string path = "cases/" + c.name;
    const Bytes b = read_bytes(path);
    int w1, h1, w2, h2;
    const int t = qqftyp(ctx, path.c_str(), &w1, &h1);
    EXPECT_EQ(qqftym(ctx, b.data(), b.size(), &w2, &h2), t) << c.name;
    EXPECT_EQ(w1, c.width) << c.name;
    EXPECT_EQ(h1, c.height) << c.name;
    EXPECT_EQ(w2, w1) << c.name;
    EXPECT_EQ(h2, h1) << c.name;
  }
  for (const std::string& text : {std::string(""), std::string("%PDF-1.4\n"), std::string(" SP1;\n"),
                                 std::string("!Bitmap")}) {
    int w, h;
    const int t = qqftym(ctx, reinterpret_cast<const uint8_t*>(text.data()), text.size(), &w, &h);
    std::ofstream(std::string("t.bin"), std::ios::binary) << text;
    int fw, fh;
    EXPECT_EQ(t, qqftyp(ctx, "t.bin", &fw, &fh)) << text;
  }
}

// Pictures of the library's PNG writer read back to the picture.
TEST_F(ImageReadersTest, ReadsTheLibrarysPngFiles) {
  for (const bool rgba : {true, false}) {
    SCOPED_TRACE(rgba ? "true colour" : "palette");
    open(23, 11, rgba);
    qqctxi(ctx);
    ctx->draw.pdops = qqdops(603);
    for (int i = 0; i < 256; ++i) ctx->draw.nvlt[i] = (i << 16) | ((255 - i) << 8) | ((7 * i) & 255);
    qqvpal(ctx, 1, ctx->draw.nvlt);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 23; ++x)
        qqvpxw(ctx, x, y, rgba ? 0x01000000 | ((x * 11) << 16) | ((y * 20) << 8) | ((x * y) & 255) : (x + 5 * y) % 256);
    const test::RgbPicture pic = test::raster_rgb(ctx);
    const int region[4] = {0, 0, 23, 11};
    const int n = qqwpng(ctx, nullptr, nullptr, 0, region, ctx->draw.nvlt, 256, rgba ? 1 : 0, rgba ? 24 : 8, 0, 1);
    ASSERT_GT(n, 0);
    Bytes png(static_cast<size_t>(n));
    ASSERT_EQ(qqwpng(ctx, nullptr, png.data(), n, region, ctx->draw.nvlt, 256, rgba ? 1 : 0, rgba ? 24 : 8, 0, 1), n);
    ASSERT_EQ(qqrpnm(ctx, png.data(), png.size(), ImageOutput{}), 0);
    const DecodedImage* im = ctx->ptr.pimage;
    ASSERT_EQ(im->width, 23);
    ASSERT_EQ(im->height, 11);
    EXPECT_EQ(colours(im), pic.rgb);
    qqimfr(ctx);
  }
}

// The library's own TIFF, BMP, GIF and PNG files of a picture decode to
// that picture, for true-colour and palette pictures alike (the GIF of a
// true-colour picture keeps its colours: it has fewer than 257).
TEST_F(ImageReadersTest, ReadsTheLibrarysPictureFiles) {
  struct Kind {
    int kind;
    const char* name;
    int type;  // sniffer's answer
  };
  const Kind kinds[] = {{1, "round.tif", 9}, {4, "round.png", 8}, {6, "round.bmp", 3}, {7, "round.gif", 4}};
  for (const bool rgba : {true, false}) {
    open(23, 11, rgba);
    qqctxi(ctx);
    ctx->draw.pdops = qqdops(603);
    for (int i = 0; i < 256; ++i) ctx->draw.nvlt[i] = (i << 16) | ((255 - i) << 8) | ((7 * i) & 255);
    qqvpal(ctx, 1, ctx->draw.nvlt);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 23; ++x)
        qqvpxw(ctx, x, y, rgba ? 0x01000000 | ((x * 11) << 16) | ((y * 20) << 8) | ((x * y) & 255) : (x + 5 * y) % 256);
    ctx->screen.nwinrc[2] = 23;
    ctx->screen.nwinrc[3] = 11;
    ctx->core.nimgfm = rgba ? 1 : 0;
    ctx->core.nbpp = rgba ? 24 : 8;
    const test::RgbPicture pic = test::raster_rgb(ctx);
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(k.name) + (rgba ? " true colour" : " palette"));
      FILE* fp = std::fopen(k.name, "wb");
      ASSERT_NE(fp, nullptr);
      qqwimg(ctx, fp, k.name, k.kind);
      ASSERT_EQ(std::fclose(fp), 0);
      int type = 0;
      ASSERT_EQ(qqrimg(ctx, k.name, ImageOutput{}, &type), 0);
      EXPECT_EQ(type, k.type);
      const DecodedImage* im = ctx->ptr.pimage;
      ASSERT_EQ(im->width, 23);
      ASSERT_EQ(im->height, 11);
      EXPECT_EQ(colours(im), pic.rgb);
      qqimfr(ctx);
    }
  }
}

// ---- Files laid out here ------------------------------------------------------------

void put32be(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// A PNG file of the given header fields and image data (raw rows with their
// filter bytes, deflated here), with extra chunks before the data.
Bytes png_file(uint32_t w, uint32_t h, int depth, int type, int interlace, const Bytes& raw,
               const std::vector<std::pair<std::string, Bytes>>& extra = {}) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const std::string& kind, const Bytes& body) {
    put32be(out, static_cast<uint32_t>(body.size()));
    Bytes kb(kind.begin(), kind.end());
    kb.insert(kb.end(), body.begin(), body.end());
    out.insert(out.end(), kb.begin(), kb.end());
    put32be(out, qqcrc(kb.data(), kb.size()));
  };
  Bytes ihdr;
  put32be(ihdr, w);
  put32be(ihdr, h);
  for (int v : {depth, type, 0, 0, interlace}) ihdr.push_back(static_cast<uint8_t>(v));
  chunk("IHDR", ihdr);
  for (const auto& e : extra) chunk(e.first, e.second);
  uLongf n = compressBound(raw.size());
  Bytes z(n);
  compress(z.data(), &n, raw.data(), raw.size());
  z.resize(n);
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

TEST_F(ImageReadersTest, PngRulesOnHandMadeFiles) {
  // Grey 8 bits with a transparency key of 7: only the pixels equal to it
  // are transparent.
  ASSERT_EQ(decode(png_file(4, 1, 8, 0, 0, {0, 7, 8, 7, 255}, {{"tRNS", {0, 7}}})), 0);
  const DecodedImage* im = ctx->ptr.pimage;
  ASSERT_NE(im->alpha, nullptr);
  EXPECT_EQ(Bytes(im->alpha, im->alpha + 4), (Bytes{0, 255, 0, 255}));
  // A palette shorter than its indices: the picture is decoded, then -5.
  EXPECT_EQ(decode(png_file(3, 1, 8, 3, 0, {0, 0, 1, 2}, {{"PLTE", {1, 2, 3, 4, 5, 6}}})), kImgPalette);
  EXPECT_EQ(ctx->ptr.pimage, nullptr);
  // A grey 2-bit background of 3 is white, onto which the transparent key
  // pixel (sample 1, the second) is blended; the first stays black.
  ASSERT_EQ(decode(png_file(2, 1, 2, 0, 0, {0, 0x10}, {{"tRNS", {0, 1}}, {"bKGD", {0, 3}}})), 0);
  im = ctx->ptr.pimage;
  EXPECT_EQ(im->alpha, nullptr);
  EXPECT_EQ(im->bgmix, 1);
  EXPECT_EQ(colours(im), (Bytes{0, 0, 0, 255, 255, 255}));
  // All five filters, on a grey picture of 2 bytes per pixel.
  Bytes raw;
  const uint8_t rows[5][4] = {{10, 20, 30, 40}, {1, 2, 3, 4}, {5, 5, 5, 5}, {0, 0, 200, 100}, {7, 7, 7, 7}};
  for (int r = 0; r < 5; ++r) {
    raw.push_back(static_cast<uint8_t>(r));
    raw.insert(raw.end(), rows[r], rows[r] + 4);
  }
  ASSERT_EQ(decode(png_file(2, 5, 16, 0, 0, raw)), 0);
  im = ctx->ptr.pimage;
  // Row 0 as stored; row 1 adds the left pixel; row 2 the row above; row 3
  // the mean; row 4 the Paeth predictor (the high bytes are shown).
  const int grey[5][2] = {{10, 30}, {1, 4}, {6, 9}, {3, 206}, {10, 213}};
  for (int r = 0; r < 5; ++r)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(qqipxp(im, x, r)[0], grey[r][x]) << "row " << r << " x " << x;
}

// ---- Truncated and corrupted files --------------------------------------------------

// Sets the value of a TIFF directory entry (SHORT or LONG in the field).
void tiff_set(Bytes& b, int tag, uint32_t value, int type = 0) {
  const bool le = b[0] == 'I';
  auto r16 = [&](size_t at) { return le ? b[at] | (b[at + 1] << 8) : (b[at] << 8) | b[at + 1]; };
  auto r32 = [&](size_t at) {
    return le ? qqle16(&b[at]) | (qqle16(&b[at + 2]) << 16) : (qqbe16(&b[at]) << 16) | qqbe16(&b[at + 2]);
  };
  const size_t ifd = r32(4);
  const int n = r16(ifd);
  for (int i = 0; i < n; ++i) {
    const size_t e = ifd + 2 + 12 * i;
    if (r16(e) != tag) continue;
    if (type) {
      b[e + 2] = le ? type : 0;
      b[e + 3] = le ? 0 : type;
    }
    const bool shrt = r16(e + 2) == 3;
    for (int k = 0; k < 4; ++k) {
      const int shift = shrt ? (le ? 8 * k : 8 * (1 - k)) : (le ? 8 * k : 8 * (3 - k));
      b[e + 8 + k] = (shrt && k >= 2) ? 0 : static_cast<uint8_t>(value >> shift);
    }
    return;
  }
  ADD_FAILURE() << "no tag " << tag;
}

// Offset of the first chunk of a kind in a PNG file.
size_t chunk_at(const Bytes& b, const char* kind) {
  for (size_t i = 8; i + 8 <= b.size();) {
    if (std::memcmp(&b[i + 4], kind, 4) == 0) return i;
    i += 12 + ((size_t{b[i]} << 24) | (size_t{b[i + 1]} << 16) | (size_t{b[i + 2]} << 8) | b[i + 3]);
  }
  return 0;
}

// A TIFF file refused for a feature that the reader lacks says which, as
// ldimg reports it in a plot.
class TiffFeatureTest : public test::LibraryTest {};

TEST_F(TiffFeatureTest, FeaturesAreNamed) {
  if (make_cases().empty()) return;
  struct Feature {
    const char* file;
    int tag;
    uint32_t value;
    const char* text;
  };
  const Feature kFeatures[] = {
      {"rgb8.tif", 259, 7, "compression 7 (JPEG)"},
      {"rgb8.tif", 259, 8, "compression 8 (Deflate)"},
      {"rgb8.tif", 259, 4, "compression 4 (CCITT Group 4 fax)"},
      {"rgb8.tif", 259, 99, "compression 99"},
      {"rgb8.tif", 339, 2, "sample format 2 (signed integer)"},
      {"grey8.tif", 258, 12, "12 bits per sample"},
      {"rgb8.tif", 262, 6, "photometric interpretation 6 (YCbCr)"},
      {"rgb8.tif", 262, 5, "photometric interpretation 5 (separated, CMYK)"},
      {"rgb8.tif", 284, 2, "planar configuration 2 (separate planes)"},
      {"rgb8.tif", 277, 4, "4 samples per pixel"},
      {"rgb8_lzw_pred.tif", 317, 3, "predictor 3 (floating point)"},
  };
  for (const Feature& f : kFeatures) {
    SCOPED_TRACE(f.text);
    Bytes b = read_bytes(std::string("cases/") + f.file);
    if (f.tag == 339) {
      // A sample format entry in place of the planar configuration (1, the
      // default), the last entry.
      const size_t ifd = qqle16(&b[4]) | (qqle16(&b[6]) << 16);
      for (int i = 0, n = qqle16(&b[ifd]); i < n; ++i) {
        uint8_t* e = &b[ifd + 2 + 12 * i];
        if (qqle16(e) != 284) continue;
        e[0] = 339 & 255;
        e[1] = 339 >> 8;
      }
    }
    tiff_set(b, f.tag, f.value);
    std::ofstream("feature.tif", std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                           static_cast<std::streamsize>(b.size()));
    std::vector<unsigned short> values(3 * 300 * 200);
    metafl("VIRT");
    tlvini();
    capture();
    EXPECT_EQ(ldimg("feature.tif", values.data(), static_cast<int>(values.size()), 0), 0);
    const std::string out = captured();
    EXPECT_NE(out.find(std::string("Warning 123: Not supported TIFF feature: ") + f.text + " in ldimg!"),
              std::string::npos)
        << out;
    tlvfin();
  }
}

TEST_F(ImageReadersTest, CorruptFilesGiveTheirStatus) {
  const std::vector<Case> cases = make_cases();
  if (cases.empty()) return;
  auto file = [](const char* n) { return read_bytes(std::string("cases/") + n); };
  struct Bad {
    const char* what;
    Bytes bytes;
    int status;
  };
  std::vector<Bad> bad;
  auto edit = [&](const char* what, const char* name, int status, auto change) {
    Bytes b = file(name);
    change(b);
    bad.push_back({what, b, status});
  };
  // PNG
  edit("png: bit depth 3", "rgb8.png", kImgLayout, [](Bytes& b) { b[24] = 3; });
  edit("png: header chunk missing", "rgb8.png", kImgLayout, [](Bytes& b) { std::memcpy(&b[12], "IHDX", 4); });
  edit("png: width 0", "rgb8.png", kImgLayout, [](Bytes& b) { std::memset(&b[16], 0, 4); });
  // Sizes that the file's data cannot hold are refused before any
  // allocation, whatever the pixel limit.
  edit("png: 100000 x 100000", "rgb8.png", kImgClaim, [](Bytes& b) {
    b[17] = b[21] = 0x01;
    b[18] = b[22] = 0x86;
    b[19] = b[23] = 0xA0;
  });
  edit("png: data rejected", "rgb8.png", kImgInflate, [](Bytes& b) {
    const size_t at = chunk_at(b, "IDAT");
    b[at + 8] = 0xFF;
  });
  edit("png: no image data", "rgb8.png", kImgInflate, [](Bytes& b) { std::memcpy(&b[chunk_at(b, "IDAT") + 4], "IDAX", 4); });
  edit("png: signature only", "rgb8.png", kImgLayout, [](Bytes& b) { b.resize(8); });
  edit("png: palette of one entry", "pal4.png", kImgPalette, [](Bytes& b) {
    const size_t at = chunk_at(b, "PLTE");
    b[at + 3] = 3;
    b.erase(b.begin() + at + 11, b.begin() + at + 8 + 16 * 3);
  });
  // GIF
  edit("gif: code size 12", "plain.gif", kImgLayout, [](Bytes& b) {
    const size_t at = 13 + 3 * (2 << (b[10] & 7));
    b[at + 10] = 12;
  });
  edit("gif: data cut", "plain.gif", kImgLayout, [](Bytes& b) { b.resize(b.size() / 2 + 20); });
  edit("gif: trailer before the picture", "plain.gif", kImgLayout, [](Bytes& b) {
    b[13 + 3 * (2 << (b[10] & 7))] = 0x3B;
  });
  edit("gif: 65535 x 65535 screen", "plain.gif", kImgClaim, [](Bytes& b) { std::memset(&b[6], 0xFF, 4); });
  edit("png: 0xFFFFFFFF x 0xFFFFFFFF", "rgb8.png", kImgClaim, [](Bytes& b) { std::memset(&b[16], 0xFF, 8); });
  // BMP
  edit("bmp: rows cut", "rgb24.bmp", kImgClaim, [](Bytes& b) { b.resize(b.size() - 5); });
  edit("bmp: runs without an end", "rle8.bmp", kImgLayout, [](Bytes& b) { b.resize(b.size() - 2); });
  edit("bmp: 24-bit runs", "rgb24.bmp", kImgLayout, [](Bytes& b) { b[30] = 1; });
  edit("bmp: 4-bit runs of an 8-bit picture", "pal8.bmp", kImgLayout, [](Bytes& b) { b[30] = 2; });
  edit("bmp: 2 bits", "rgb24.bmp", kImgLayout, [](Bytes& b) { b[28] = 2; });
  edit("bmp: bit fields at 24 bits", "rgb24.bmp", kImgLayout, [](Bytes& b) { b[30] = 3; });
  edit("bmp: masks beyond the file", "rgb16_565.bmp", kImgLayout, [](Bytes& b) { b.resize(60); });
  edit("bmp: JPEG compression", "rgb32.bmp", kImgLayout, [](Bytes& b) { b[30] = 4; });
  edit("bmp: OS/2 2.x Huffman coding", "os2v2_rgb24.bmp", kImgLayout, [](Bytes& b) { b[30] = 3; });
  edit("bmp: header of 8 bytes", "rgb24.bmp", kImgLayout, [](Bytes& b) { b[14] = 8; });
  edit("bmp: 16-bit rows beyond the file", "rgb16.bmp", kImgClaim, [](Bytes& b) { b[22] = 0x70; });
  edit("bmp: top-down run-length picture", "rle8.bmp", kImgLayout, [](Bytes& b) { std::memset(&b[22], 0xFF, 4); });
  edit("bmp: height -2^31", "rgb24.bmp", kImgLayout, [](Bytes& b) {
    std::memset(&b[22], 0, 3);
    b[25] = 0x80;
  });
  edit("bmp: rows beyond the file", "rgb24.bmp", kImgClaim, [](Bytes& b) { b[23] = 0x70; });
  edit("bmp: runs claiming 60000 x 60000", "rle8.bmp", kImgClaim, [](Bytes& b) {
    b[18] = b[22] = 0x60;
    b[19] = b[23] = 0xEA;
  });
  edit("bmp: colour table beyond the file", "pal8.bmp", kImgLayout, [](Bytes& b) { std::memset(&b[46], 0x7F, 4); });
  // TIFF
  edit("tif: planar configuration 2", "rgb8.tif", kImgTiffFeature, [](Bytes& b) { tiff_set(b, 284, 2); });
  edit("tif: JPEG", "rgb8.tif", kImgTiffFeature, [](Bytes& b) { tiff_set(b, 259, 7); });
  edit("tif: 6 samples", "rgb8.tif", kImgTiffFeature, [](Bytes& b) { tiff_set(b, 277, 6); });
  edit("tif: photometric 5", "rgb8.tif", kImgTiffFeature, [](Bytes& b) { tiff_set(b, 262, 5); });
  edit("tif: strip beyond the file", "rgb8_mm.tif", kImgLayout, [](Bytes& b) {
    // The strip offsets are LONG values at an offset: the first one.
    tiff_set(b, 273, 0x7FFFFFF0, 4);
  });
  edit("tif: fewer byte counts than strips", "rgb8_mm.tif", kImgLayout, [](Bytes& b) {
    const size_t ifd = (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7];
    for (int i = 0, n = (b[ifd] << 8) | b[ifd + 1]; i < n; ++i) {
      const size_t e = ifd + 2 + 12 * i;
      if (((b[e] << 8) | b[e + 1]) == 279) b[e + 7] = 1;  // count 1: the value sits in the field
    }
  });
  edit("tif: LZW garbage", "rgb8_lzw.tif", kImgTiffOverrun, [](Bytes& b) {
    for (size_t i = 8; i < 200 && i < b.size(); ++i) b[i] = 0xFF;
  });
  edit("tif: not a TIFF head", "rgb8.tif", kImgLayout, [](Bytes& b) { b[1] = 'M'; });
  edit("tif: directory beyond the file", "rgb8.tif", kImgLayout, [](Bytes& b) { b[7] = 0x70; });
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.bytes), c.status);
    EXPECT_EQ(ctx->ptr.pimage, nullptr);
  }
  // A PNG stream cut after its first rows keeps them and says so; the
  // rows it does not reach stay black.
  Bytes raw;
  uint32_t seed = 12345;
  for (int y = 0; y < 16; ++y) {
    raw.push_back(0);
    for (int x = 0; x < 64; ++x) raw.push_back(static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24));
  }
  const Bytes png = png_file(64, 16, 8, 0, 0, raw);
  const size_t at = chunk_at(png, "IDAT");
  Bytes cut(png.begin(), png.begin() + static_cast<long>(at + 8 + 600));
  ASSERT_EQ(decode(cut), kImgPartial);
  const DecodedImage* im = ctx->ptr.pimage;
  for (int x = 0; x < 64; ++x) EXPECT_EQ(qqipxp(im, x, 0)[0], raw[1 + x]) << x;
  EXPECT_EQ(qqipxp(im, 0, 15)[0], 0);
  // The reader of a missing file.
  EXPECT_EQ(qqrpng(ctx, "missing.png", 0, 10, 10, 0, 0), kImgOpen);
  EXPECT_EQ(qqrtif(ctx, "missing.tif", 0, 10, 10, 0, 0), kImgOpen);
  EXPECT_EQ(qqrgif(ctx, "missing.gif", 0, 10, 10, 0, 0), kImgOpen);
  EXPECT_EQ(qqrbmp(ctx, "missing.bmp", 0, 10, 10, 0, 0), kImgOpen);
}

// Every prefix of every fixture, and copies with single bytes changed, are
// read without a fault (the sanitizer build checks every access); a failure
// leaves no picture.
TEST_F(ImageReadersTest, EveryPrefixAndFlippedByteIsSafe) {
  const std::vector<Case> cases = make_cases();
  // Sizes made large by a changed byte are refused early (-2), as the
  // default limit refuses larger ones.
  const int64_t old = qqimlm(int64_t{1} << 16);
  for (const Case& c : cases) {
    const Bytes b = read_bytes("cases/" + c.name);
    if (b.size() > 4000) continue;
    for (size_t n = 0; n < b.size(); n += 1 + n / 64) {
      const Bytes cut(b.begin(), b.begin() + n);
      const int s = decode(cut);
      if (s < 0) {
        EXPECT_EQ(ctx->ptr.pimage, nullptr) << c.name << " cut at " << n;
      }
    }
    for (size_t i = 0; i < b.size(); i += 1 + i / 32) {
      Bytes f = b;
      f[i] ^= 0xA5;
      const int st = decode(f);
      if (st == kImgMemory || st == kImgClaim) {
        EXPECT_EQ(ctx->ptr.pimage, nullptr);
      }
    }
  }
  qqimlm(old);
}

// ---- Row routines -----------------------------------------------------------------

TEST_F(ImageReadersTest, RowRoutines) {
  qqirow(ctx, nullptr, 0, 0, -1);  // nothing held: nothing happens
  ASSERT_EQ(qqimak(ctx, 4, 2, true, ImageOutput{}), 0);
  const uint8_t run[6 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const uint8_t a[6] = {9, 8, 7, 6, 5, 4};
  qqiput(ctx, run, a, 2, 1, 6);   // cut at the right edge
  qqiput(ctx, run, a, -1, 0, 3);  // loses its first pixel
  qqiput(ctx, run, a, 0, 2, 4);   // outside: ignored
  uint8_t got[12] = {0};
  qqirow(ctx, got, 0, 1, 4);
  EXPECT_EQ(Bytes(got, got + 12), (Bytes{0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}));
  qqirow(ctx, got, 1, 0, 9);
  EXPECT_EQ(Bytes(got, got + 9), (Bytes{7, 8, 9, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(ctx->ptr.pimage->alpha, ctx->ptr.pimage->alpha + 8), (Bytes{8, 7, 0, 0, 0, 0, 9, 8}));
  qqirow(ctx, got, 0, 0, -1);
  EXPECT_EQ(ctx->ptr.pimage, nullptr);

  output(12, 4);
  uint8_t ten[30];
  for (int i = 0; i < 30; ++i) ten[i] = static_cast<uint8_t>(10 * (i / 3));
  uint8_t bg[30];
  qqidev(ctx, ten, nullptr, bg, 0, 4, 10, 12, 4, 603);  // y = clip height: nothing
  qqidev(ctx, ten, nullptr, bg, -5, 1, 10, 12, 4, 603);  // last 5 pixels at 0..4
  qqidev(ctx, ten, nullptr, bg, 8, 2, 10, 10, 4, 603);   // cut at the clip width 10
  const test::RgbPicture pic = test::raster_rgb(ctx);
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(pic.at(x, 3)[0], 255);
    EXPECT_EQ(pic.at(x, 1)[0], x < 5 ? 10 * (x + 5) : 255) << x;
    EXPECT_EQ(pic.at(x, 2)[0], x == 8 ? 0 : x == 9 ? 10 : 255) << x;
  }
  // Blending rounds halves up: 255 x (1 - 128/255) + 0 x 128/255 = 127.
  const uint8_t black[3] = {0, 0, 0}, half[1] = {128};
  qqidev(ctx, black, half, bg, 11, 0, 1, 12, 4, 603);
  EXPECT_EQ(test::raster_rgb(ctx).at(11, 0)[0], 127);
}

}  // namespace
}  // namespace talvek
