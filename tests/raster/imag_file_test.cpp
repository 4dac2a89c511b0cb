// IMAG files of the raster picture: the head and size of a written file,
// writing and reading back as the identity, reading into a picture of
// another size or depth, window dumps of 8 and 32 bits, and heads that the
// reader refuses (status 3) without reading past its buffers.
#include <cstring>
#include <string>

#include "core/memory.h"
#include "formats/picture.h"
#include "picture_writer_fixture.h"

namespace talvek {
namespace {

using test::Bytes;

// An IMAG file made here: the head of the nine values (tag "WIN  ") and
// the given pixel bytes.
Bytes imag(const int values[9], const Bytes& pixels, int tag = 1) {
  char head[81];
  qqimgf(values, tag, head);
  Bytes b(head, head + 80);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

class ImagFileTest : public test::PictureWriterTest {
 protected:
  int read(const std::string& path) { return qqvimg(ctx, nullptr, path.c_str(), 1); }
  int read(const Bytes& file) {
    test::write_file_bytes("in.img", file);
    return read("in.img");
  }
  Bytes picture_bytes() const {
    return Bytes(dev->ras.pixels, dev->ras.pixels + static_cast<size_t>(dev->ras.rowbytes) * dev->height);
  }
};

TEST_F(ImagFileTest, PalettePictureHeadAndSize) {
  picture(853, 603, false);
  pattern();
  const Bytes b = write(qqvimf, "plot.img");
  EXPECT_EQ(std::string(b.begin(), b.begin() + 80),
            "!Bitmap TALVEK VIRT   853   603     8   853     8    32     0     1     0       ");
  ASSERT_EQ(b.size(), 80u + 514359);
  EXPECT_EQ(Bytes(b.begin() + 80, b.end()), picture_bytes());
}

TEST_F(ImagFileTest, WriteThenReadIsTheIdentity) {
  for (bool rgba : {false, true}) {
    SCOPED_TRACE(rgba);
    test::reset_library();
    picture(31, 17, rgba);
    palette();
    pattern();
    const Bytes before = picture_bytes();
    const Bytes b = write(qqvimf, "same.img");
    // True colour: row bytes 3 w and format 5, the alpha byte dropped.
    int v[9];
    ASSERT_EQ(qqimgp(reinterpret_cast<const char*>(b.data()), v), 0);
    EXPECT_EQ(v[3], rgba ? 93 : 31);
    EXPECT_EQ(v[7], rgba ? 5 : 1);
    EXPECT_EQ(b.size(), 80u + static_cast<size_t>(v[3]) * 17);
    qqvclr(ctx);
    ASSERT_NE(picture_bytes(), before);
    EXPECT_EQ(read("same.img"), 0);
    EXPECT_EQ(picture_bytes(), before);
  }
}

TEST_F(ImagFileTest, TrueColourFileIntoAPalettePicture) {
  picture(10, 4, true);
  palette();
  pattern();
  write(qqvimf, "rgb.img");
  const test::RgbPicture colours = test::raster_rgb(ctx);
  test::reset_library();
  picture(10, 4, false);
  palette();
  EXPECT_EQ(read("rgb.img"), 0);
  // Every pixel holds the palette entry nearest to the file's colour.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) {
      const uint8_t* c = colours.at(x, y);
      EXPECT_EQ(dev->ras.pixels[y * 10 + x], test::nearest_table_entry(ctx, c[0], c[1], c[2])) << x << "," << y;
    }
}

// A wider file fills each row with its first columns; a file with fewer
// rows leaves the lower rows as they were; a narrower, taller one the
// right columns.
TEST_F(ImagFileTest, FilesOfAnotherSize) {
  struct Case {
    const char* name;
    int fw, fh, bpp;
    bool rgba;  // the picture
  };
  const Case cases[] = {
      {"wider palette", 9, 3, 8, false},   {"shorter palette", 6, 2, 8, false},
      {"narrower palette", 4, 6, 8, false}, {"wider rgb", 9, 3, 24, true},
      {"shorter rgb", 6, 2, 24, true},      {"rgb into palette", 9, 6, 24, false},
      {"palette into rgb", 4, 2, 8, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    test::reset_library();
    picture(6, 4, cs.rgba);
    greys();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) qqvpxw(ctx, x, y, 0x01000000 | 0x030303 * 80);  // grey 240 everywhere
    const Bytes before = picture_bytes();
    const int b = cs.bpp / 8;
    Bytes pixels;
    for (int y = 0; y < cs.fh; ++y)
      for (int x = 0; x < cs.fw; ++x)
        for (int k = 0; k < b; ++k) pixels.push_back(static_cast<uint8_t>(10 * y + x));
    const int v[9] = {cs.fw, cs.fh, cs.bpp, cs.fw * b, cs.bpp, 32, 0, cs.bpp == 8 ? 1 : 5, 0};
    ASSERT_EQ(read(imag(v, pixels)), 0);
    const test::RgbPicture got = test::raster_rgb(ctx);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const bool from_file = x < cs.fw && y < cs.fh;
        const int want = from_file ? 10 * y + x : 240;
        EXPECT_EQ(got.at(x, y)[0], want) << x << "," << y;
        EXPECT_EQ(got.at(x, y)[2], want) << x << "," << y;
      }
    if (cs.rgba) {
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(rgba(x, y)[3], before[4 * (6 * y + x) + 3]);
    }
  }
}

TEST_F(ImagFileTest, WindowDumpsOfEightAndThirtyTwoBits) {
  // 8 bits, pixel format 0, index offset 10: 10 is colour 0, v is 2 (v - 10) - 1.
  picture(4, 1, false);
  greys();
  const int eight[9] = {4, 1, 8, 4, 8, 32, 0, 0, 10};
  ASSERT_EQ(read(imag(eight, {10, 11, 12, 20})), 0);
  EXPECT_EQ(picture_bytes(), (Bytes{0, 1, 3, 19}));
  // The same through the row copy of a picture of another height.
  test::reset_library();
  picture(4, 2, false);
  greys();
  ASSERT_EQ(read(imag(eight, {10, 11, 12, 20})), 0);
  EXPECT_EQ(Bytes(dev->ras.pixels, dev->ras.pixels + 4), (Bytes{0, 1, 3, 19}));
  // Bytes below the offset, and offsets far outside the bytes (a head of
  // words longer than five columns), give some colour of the palette.
  Bytes head(81, ' ');
  std::memcpy(head.data(), "!Bitmap TALVEK WIN      4     1     8     4     8    32     0     0 ", 68);
  for (const char* offset : {"2147483647", "-2147483647", "200"}) {
    SCOPED_TRACE(offset);
    Bytes b(head.begin(), head.begin() + 68);
    b.insert(b.end(), offset, offset + std::strlen(offset));
    b.resize(80, ' ');
    b.insert(b.end(), {0, 5, 100, 255});
    EXPECT_EQ(read(b), 0);
  }
  // 32 bits: formats 4 and 7 are B, G, R, x; 5 and 6 R, G, B, x; other
  // formats read as 4.
  for (int format : {4, 5, 6, 7, 0}) {
    SCOPED_TRACE(format);
    test::reset_library();
    picture(2, 1, true);
    const int v[9] = {2, 1, 32, 8, 32, 32, 0, format, 0};
    ASSERT_EQ(read(imag(v, {1, 2, 3, 99, 4, 5, 6, 99})), 0);
    const bool bgr = format == 4 || format == 7 || format == 0;
    EXPECT_EQ(Bytes(rgba(0, 0), rgba(0, 0) + 3), bgr ? (Bytes{3, 2, 1}) : (Bytes{1, 2, 3}));
    EXPECT_EQ(Bytes(rgba(1, 0), rgba(1, 0) + 3), bgr ? (Bytes{6, 5, 4}) : (Bytes{4, 5, 6}));
  }
}

// Heads that promise what the file cannot be: refused with status 3 and
// the picture unchanged. Under AddressSanitizer any read past the row
// buffers would stop the test.
TEST_F(ImagFileTest, MalformedHeadsAreRefused) {
  struct Case {
    const char* name;
    int values[9];
  };
  const Case cases[] = {
      {"width 0", {0, 2, 24, 6, 24, 32, 0, 5, 0}},
      {"negative width", {-3, 2, 24, 6, 24, 32, 0, 5, 0}},
      {"height 0", {2, 0, 24, 6, 24, 32, 0, 5, 0}},
      {"negative height", {2, -1, 24, 6, 24, 32, 0, 5, 0}},
      {"rows shorter than the width", {4, 2, 24, 6, 24, 32, 0, 5, 0}},
      {"32-bit rows of 3 bytes a pixel", {2, 2, 32, 6, 32, 32, 0, 5, 0}},
      {"no row bytes", {4, 2, 8, 0, 8, 32, 0, 1, 0}},
      {"negative row bytes", {4, 2, 8, -4, 8, 32, 0, 1, 0}},
      {"16 bits", {2, 2, 16, 4, 16, 32, 0, 0, 0}},
      {"1 bit", {8, 2, 1, 1, 1, 32, 0, 0, 0}},
      {"no values", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (bool rgba : {false, true}) {
    for (const Case& cs : cases) {
      SCOPED_TRACE(std::string(cs.name) + (rgba ? " rgb" : " palette"));
      test::reset_library();
      picture(3, 3, rgba);
      pattern();
      const Bytes before = picture_bytes();
      EXPECT_EQ(read(imag(cs.values, Bytes(64, 0x55))), 3);
      EXPECT_EQ(picture_bytes(), before);
    }
  }
  // Sizes past what a head can hold, written here by hand.
  const char* texts[] = {
      "!Bitmap TALVEK VIRT 100000 2 8 100000 8 32 0 1 0",
      "!Bitmap TALVEK VIRT 2 100000 8 2 8 32 0 1 0",
      "!Bitmap TALVEK VIRT 2 2 8 2147483647 8 32 0 1 0",
      "!Bitmap TALVEK VIRT 99999999999999999999 2 24 6 24 32 0 5 0",
      "!Bitmap TALVEK VIRT 2 2",
      "!Bitmap TALVEx VIRT     2     2     8     2     8    32     0     1     0",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    test::reset_library();
    picture(3, 3, false);
    pattern();
    const Bytes before = picture_bytes();
    Bytes b(text, text + std::strlen(text));
    b.resize(80, ' ');
    b.resize(200, 7);
    EXPECT_EQ(read(b), 3);
    EXPECT_EQ(picture_bytes(), before);
  }
  // A file shorter than its head.
  test::reset_library();
  picture(3, 3, false);
  EXPECT_EQ(read(Bytes{'!', 'B', 'i', 't'}), 3);
}

// A file shorter than its head promises keeps the rows it has; the rest of
// the picture stays.
TEST_F(ImagFileTest, ShortFileKeepsTheRowsItHasAndSaysSo) {
  for (int height : {3, 4}) {  // the whole-file read and the row copy
    SCOPED_TRACE(height);
    test::reset_library();
    picture(4, height, false);
    greys();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 4; ++x) qqvpxw(ctx, x, y, 200);
    const int v[9] = {4, 3, 8, 4, 8, 32, 0, 1, 0};
    ASSERT_EQ(read(imag(v, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})), kImagShort);
    EXPECT_EQ(Bytes(dev->ras.pixels, dev->ras.pixels + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(dev->ras.pixels[4 * (height - 1) + 3], 200);
  }
}

TEST_F(ImagFileTest, StatusesOfTheTransfer) {
  picture(5, 5, true);
  pattern();
  EXPECT_EQ(read("no such file.img"), 1);
  write(qqvimf, "ok.img");
  // The row buffer of a true-colour write, and of a read.
  qqafst(1);
  write(qqvimf, "nomem.img", 2);
  qqafst(0);
  const int v[9] = {5, 5, 32, 20, 32, 32, 0, 5, 0};
  test::write_file_bytes("deep.img", imag(v, Bytes(100, 1)));
  for (int n = 1; n <= 2; ++n) {
    qqafst(n);
    EXPECT_EQ(read("deep.img"), 2) << n;
    qqafst(0);
  }
  EXPECT_EQ(qqvimg(ctx, nullptr, "x.img", 0), 1);
  // The dispatch reports 1 and 2 as warnings 36 and 53.
  capture();
  qqwirs(ctx, 2, 1);
  qqwirs(ctx, 2, 2);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 36: File error"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 53: Not enough memory"), std::string::npos) << out;
  // Without a picture nothing is read or written.
  qqvfin(ctx);
  EXPECT_EQ(read("ok.img"), 3);
}

}  // namespace
}  // namespace talvek
