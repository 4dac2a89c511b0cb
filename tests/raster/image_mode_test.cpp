// Image mode on the raster picture (VIRT): the warnings of the bracket and
// of the pixel routines, the orientation and cutting of blocks, reads in
// both data forms; tlvfin ends image mode.
#include <string>
#include <vector>

#include "core/core.h"
#include "pixels/raster.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

class ImageModeTest : public test::LibraryTest {
 protected:
  // A 20 x 12 palette picture of the grey table (entry i is grey i).
  void open(const char* format = "IND") {
    metafl("VIRT");
    ScreenArea& s = qqgctx()->screen;
    s.nwinmd = 2;
    s.nwinus[2] = 20;
    s.nwinus[3] = 12;
    tlvini();
    errmod("PROT", "OFF");
    imgfmt(format);
    int32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = (i << 16) | (i << 8) | i;
    qqvpal(qqgctx(), 1, table);
  }
  PixelDevice* dev() { return qqgctx()->ptr.pwin; }
  int index(int x, int y) { return dev()->ras.base[y * dev()->ras.rowbytes + x]; }
};

TEST_F(ImageModeTest, WarningsOfTheBracketAndThePixelRoutines) {
  open();
  struct Case {
    const char* what;
    void (*call)();
    const char* warning;
  };
  const Case cases[] = {
      {"imgfin without imgini", [] { imgfin(); }, "Warning 55: No call to imgini in imgfin"},
      {"wpixel outside image mode", [] { wpixel(1, 1, 5); }, "Warning 55: No call to imgini in wpixel"},
      {"rpixel outside image mode",
       [] {
         int c = -7;
         rpixel(1, 1, &c);
       },
       "Warning 55: No call to imgini in rpixel"},
      {"imgini twice",
       [] {
         imgini();
         imgini();
       },
       "Warning 54: No call to imgfin in imgini"},
      {"rpixel at (width, 0)",
       [] {
         int c = -7;
         rpixel(20, 0, &c);
       },
       "Warning 58: Array is out of screen in rpixel"},
      {"rpixls past the last row",
       [] {
         char d[4];
         rpixls(d, 0, 10, 2, 3);
       },
       "Warning 58: Array is out of screen in rpixls"},
      {"rpxrow past the right side",
       [] {
         char d[4];
         rpxrow(d, 18, 0, 3);
       },
       "Warning 58: Array is out of screen in rpxrow"},
  };
  for (const Case& c : cases) {
    capture();
    c.call();
    EXPECT_NE(captured().find(c.warning), std::string::npos) << c.what;
  }
  // A failed rpixel leaves its value alone.
  int colour = -7;
  rpixel(-1, 0, &colour);
  EXPECT_EQ(colour, -7);
  imgfin();
  tlvfin();
}

TEST_F(ImageModeTest, ImageModeOnAPageFormatWithoutImagesIsRefused) {
  metafl("SVG");
  setfil("page.svg");
  tlvini();
  errmod("PROT", "OFF");
  capture();
  imgini();
  EXPECT_NE(captured().find("Warning 40"), std::string::npos);
  EXPECT_EQ(qqgctx()->core.nimgon, 0);
  tlvfin();
}

TEST_F(ImageModeTest, BlocksGoDownwardsOrUpwardsAndAreCutToThePicture) {
  open();
  imgini();
  // Bottom-up: data rows 0, 1, 2 land on picture rows 10, 9, 8.
  imgmod("BOT");
  const unsigned char up[6] = {1, 1, 2, 2, 3, 3};
  wpixls(up, 4, 10, 2, 3);
  EXPECT_EQ(index(4, 10), 1);
  EXPECT_EQ(index(5, 9), 2);
  EXPECT_EQ(index(4, 8), 3);
  EXPECT_EQ(index(4, 11), 0);
  EXPECT_EQ(index(4, 7), 0);
  // Left of the picture: data columns 2..4 go to picture columns 0..2.
  imgmod("TOP");
  const unsigned char left[5] = {7, 8, 9, 10, 11};
  wpixls(left, -2, 0, 5, 1);
  EXPECT_EQ(index(0, 0), 9);
  EXPECT_EQ(index(1, 0), 10);
  EXPECT_EQ(index(2, 0), 11);
  EXPECT_EQ(index(3, 0), 0);
  // Rows above the picture are skipped; the others still land.
  const unsigned char above[4] = {20, 21, 22, 23};
  wpixls(above, 10, -1, 2, 2);
  EXPECT_EQ(index(10, 0), 22);
  EXPECT_EQ(index(11, 0), 23);
  // Right of the picture, and a row outside it: nothing.
  const std::vector<unsigned char> snapshot(dev()->ras.base, dev()->ras.base + 20 * 12);
  capture();
  wpixls(left, 20, 0, 5, 1);
  wpixls(left, 0, 12, 5, 1);
  wpixls(left, -5, 0, 5, 1);
  wpxrow(left, 0, -1, 5);
  wpxrow(left, 0, 12, 5);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(std::vector<unsigned char>(dev()->ras.base, dev()->ras.base + 20 * 12), snapshot);
  // A row cut at the right side.
  wpxrow(left, 18, 5, 5);
  EXPECT_EQ(index(18, 5), 7);
  EXPECT_EQ(index(19, 5), 8);
  imgfin();
  tlvfin();
}

TEST_F(ImageModeTest, ReadsGiveIndicesOrExplicitColoursInTheRowOrder) {
  open();
  imgini();
  const unsigned char block[6] = {10, 11, 12, 13, 14, 15};
  wpixls(block, 3, 2, 2, 3);
  char out[6];
  rpixls(out, 3, 2, 2, 3);
  EXPECT_EQ(std::string(out, 6), std::string("\x0a\x0b\x0c\x0d\x0e\x0f", 6));
  imgmod("BOT");
  rpixls(out, 3, 4, 2, 3);
  EXPECT_EQ(std::string(out, 6), std::string("\x0e\x0f\x0c\x0d\x0a\x0b", 6));
  // A palette picture read in RGB: 0x01000000 + the entry's colour.
  imgmod("RGB");
  int colour = 0;
  rpixel(3, 2, &colour);
  EXPECT_EQ(colour, 0x01000000 + 10 * 0x010101);
  char rgb[6];
  rpxrow(rgb, 3, 2, 2);
  EXPECT_EQ(std::string(rgb, 6), std::string("\x0a\x0a\x0a\x0b\x0b\x0b", 6));
  // An explicit colour is stored as the nearest entry.
  wpixel(0, 0, 0x01000000 + 200 * 0x010101);
  EXPECT_EQ(index(0, 0), 200);
  imgmod("IND");
  rpixel(0, 0, &colour);
  EXPECT_EQ(colour, 200);
  tlvfin();  // ends image mode
  EXPECT_EQ(qqgctx()->core.nimgon, 0);
}

TEST_F(ImageModeTest, TheTransparentColourIsNotWritten) {
  open();
  imgtpr(5);
  imgini();
  const unsigned char row[3] = {4, 5, 6};
  wpxrow(row, 0, 0, 3);
  EXPECT_EQ(index(0, 0), 4);
  EXPECT_EQ(index(1, 0), 0);
  EXPECT_EQ(index(2, 0), 6);
  imgfin();
  tlvfin();
}

}  // namespace
}  // namespace talvek
