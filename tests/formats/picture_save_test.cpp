// rimage and wimage: the whole raster picture saved as an IMAG file and
// loaded back, and the warnings of each failure.
#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "pixels/raster.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

class PictureSaveTest : public test::LibraryTest {
 protected:
  // A 20 x 12 picture of the given format with a few figures on it.
  void open(const char* format) {
    metafl("VIRT");
    // The window size goes straight into the context before tlvini, because the tests rely on
    // exactly 20 x 12 pixels, among other things for the length of the saved file.
    ScreenArea& s = qqgctx()->screen;
    s.nwinmd = 2;
    s.nwinus[2] = 20;
    s.nwinus[3] = 12;
    imgfmt(format);
    tlvini();
    errmod("PROT", "OFF");
  }
  void draw() {
    imgini();
    // The value grows by 7 along a row and by 13 down a column, so shifted rows or columns change
    // the bytes. The largest sum, 133 + 143 = 276, wraps to 20.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) wpixel(x, y, (x * 7 + y * 13) % 256);
    imgfin();
  }
  // Copies the raster, whole rows of rowbytes each, so the result keeps its values when the
  // picture is erased or loaded later.
  std::vector<uint8_t> pixels() {
    const PixelDevice* d = qqgctx()->ptr.pwin;
    return std::vector<uint8_t>(d->ras.base, d->ras.base + static_cast<size_t>(d->ras.rowbytes) * d->height);
  }
};

TEST_F(PictureSaveTest, SaveThenLoadIsTheIdentity) {
  for (const char* format : {"IND", "RGB"}) {
    open(format);
    draw();
    const std::vector<uint8_t> before = pixels();
    rimage("saved.img");
    erase();
    // The erase has to change the picture, or the comparison after wimage would hold even if
    // nothing had been loaded.
    EXPECT_NE(pixels(), before) << format;
    wimage("saved.img");
    EXPECT_EQ(pixels(), before) << format;
    tlvfin();
    // The file is the head and the rows: one index, or R, G, B, a pixel.
    FILE* fp = std::fopen("saved.img", "rb");
    ASSERT_NE(fp, nullptr);
    std::fseek(fp, 0, SEEK_END);
    // The head takes 80 bytes: an IND file is 80 + 240 = 320 bytes long, an RGB file 80 + 720 =
    // 800.
    const long want = 80 + 20 * 12 * (std::string(format) == "RGB" ? 3 : 1);
    EXPECT_EQ(std::ftell(fp), want) << format;
    std::fclose(fp);
    std::remove("saved.img");
  }
}

TEST_F(PictureSaveTest, EachFailureGivesItsWarning) {
  // This file exists and can be opened, so loading it gets past the file error and reaches the
  // check of the format.
  FILE* fp = std::fopen("not-imag.img", "wb");
  ASSERT_NE(fp, nullptr);
  std::fputs("%!PS-Adobe-3.0\n", fp);
  std::fclose(fp);
  const std::string long_name(300, 'a');
  open("IND");
  draw();
  const std::vector<uint8_t> before = pixels();
  struct Case {
    const char* what;
    std::string name;
    bool load;
    const char* warning;
  } cases[] = {
      {"load a missing file", "missing.img", true, "Warning 36: File error in wimage"},
      {"load a file of another format", "not-imag.img", true, "Warning 56: Incorrect file format in wimage"},
      {"load a name too long", long_name, true, "Warning 36: File error in wimage"},
      {"save into a missing folder", "no/such/folder/a.img", false, "Warning 36: File error in rimage"},
      {"save under a name too long", long_name, false, "Warning 36: File error in rimage"},
  };
  for (const Case& c : cases) {
    capture();
    if (c.load)
      wimage(c.name.c_str());
    else
      rimage(c.name.c_str());
    EXPECT_NE(captured().find(c.warning), std::string::npos) << c.what << ": " << captured();
    // A failed load must not leave a half-written picture, and a failed save must not touch it.
    EXPECT_EQ(pixels(), before) << c.what;
  }
  // A long name is never cut into a shorter one.
  EXPECT_EQ(std::fopen(long_name.substr(0, 256).c_str(), "rb"), nullptr);
  tlvfin();
  std::remove("not-imag.img");
}

// On a PDF page both calls must refuse with warning 40. One capture spans them, and the routine's
// name at the end of the warning tells them apart.
TEST_F(PictureSaveTest, PageFormatsHaveNoPictureToSave) {
  metafl("PDF");
  setfil("page.pdf");
  tlvini();
  errmod("PROT", "OFF");
  capture();
  rimage("page.img");
  wimage("page.img");
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 40: File format and output device are incompatible in rimage"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 40: File format and output device are incompatible in wimage"), std::string::npos) << out;
  tlvfin();
  // The refused save must not leave an empty file behind either.
  FILE* fp = std::fopen("page.img", "rb");
  EXPECT_EQ(fp, nullptr);
  if (fp) std::fclose(fp);
}

}  // namespace
}  // namespace talvek
