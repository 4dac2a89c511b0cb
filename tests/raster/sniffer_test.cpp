// The file-type sniffer behind filtyp and filsiz.
#include <cstdio>
#include <string>

#include "core/core.h"
#include "raster/sniffer.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

class SnifferTest : public test::LibraryTest {
 protected:
  // Binary mode matters: text mode could translate the line ends inside the PNG signature. The
  // name comes back unchanged.
  std::string write(const std::string& name, const std::string& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return name;
  }
};

// Each cast keeps the low 8 bits of the shifted value, and the braces build a four-character
// string, so zero bytes are kept.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

TEST_F(SnifferTest, KindsAndSizes) {
  // Width and height land at offsets 18 and 22, behind the 14-byte file header and the header
  // length 40.
  const std::string bmp = "BM" + le32(0) + std::string(4, '\0') + le32(54) + le32(40) + le32(640) + le32(480);
  // The appended literal stops at its zero byte, so only 20 01 F0 are added; the first padding
  // byte completes the height. Read low byte first, that gives 0x0120 = 288 and 0x00F0 = 240.
  const std::string gif = std::string("GIF89a") + "\x20\x01\xF0\x00" + std::string(10, '\0');
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(1024) + be32(768);
  // Big-endian TIFF with LONG width and height.
  std::string tiff = "MM" + std::string("\0\x2a", 2) + be32(8);
  // Explicit lengths keep the embedded zeros, at which a plain literal would end. The count 2
  // announces the two 12-byte entries that follow.
  tiff += std::string("\0\x02", 2);
  tiff += std::string("\x01\x00\0\x04", 4) + be32(1) + be32(300);
  tiff += std::string("\x01\x01\0\x04", 4) + be32(1) + be32(200);
  std::string imag = "!Bitmap" + std::string(13, ' ');
  imag += "  800   600" + std::string(49, ' ');
  struct Case {
    std::string name, bytes;
    int type, width, height, filtyp, filsiz;
  };
  // The fake files share just their first two letters with GIF and TIFF and must fall back to type
  // 1, like the single byte; the empty file alone gives 0.
  const Case cases[] = {
      {"a.bmp", bmp, 3, 640, 480, 1, 1},
      {"a.gif", gif, 4, 288, 240, 2, 2},
      {"a.png", png, 8, 1024, 768, 4, 4},
      {"a.tif", tiff, 9, 300, 200, 3, 3},
      {"a.img", imag, 11, 800, 600, 5, 5},
      {"a.wmf", std::string("\x01\x00\x09\x00\x00\x03", 6) + "rest", 5, 0, 0, 8, 0},
      {"b.wmf", std::string("\xD7\xCD\xC6\x9A", 4), 13, 0, 0, 12, 0},
      {"a.cgm", std::string("\x00\x22", 2) + "name", 2, 0, 0, 7, 0},
      {"a.hpg", " SP1;PU0,0;\n", 6, 0, 0, 9, 0},
      {"a.ps", "%!PS-Adobe-2.0\n", 7, 0, 0, 10, 0},
      {"a.pdf", "%PDF-1.3\n", 12, 0, 0, 11, 0},
      {"a.met", "      29.7      21.0\n", 1, 0, 0, 6, 0},
      {"fake.gif", "GIRAFFE\n", 1, 0, 0, 6, 0},
      {"fake.tif", "IIxx\n", 1, 0, 0, 6, 0},
      {"empty", "", 0, 0, 0, 0, 0},
      {"one", "x", 1, 0, 0, 6, 0},
  };
  PlotContext* ctx = qqlevl(0, 3, "test");
  for (const Case& cs : cases) {
    write(cs.name, cs.bytes);
    // Starting at -1 shows that a size of 0 was really written.
    int w = -1, h = -1;
    EXPECT_EQ(qqftyp(ctx, cs.name.c_str(), &w, &h), cs.type) << cs.name;
    EXPECT_EQ(w, cs.width) << cs.name;
    EXPECT_EQ(h, cs.height) << cs.name;
    EXPECT_EQ(filtyp(cs.name.c_str()), cs.filtyp) << cs.name;
    int fw = -1, fh = -1;
    EXPECT_EQ(filsiz(cs.name.c_str(), &fw, &fh), cs.filsiz) << cs.name;
    EXPECT_EQ(fw, cs.filsiz > 0 ? cs.width : 0) << cs.name;
  }
}

TEST_F(SnifferTest, MissingFile) {
  // Starting at 1 shows that filsiz clears both sizes when the file cannot be opened.
  int w = 1, h = 1;
  capture();
  EXPECT_EQ(filtyp("nothing.here"), -1);
  EXPECT_EQ(filsiz("nothing.here", &w, &h), -1);
  EXPECT_EQ(captured(),
            " <<<< Warning 36: File error in filtyp!\n"
            " <<<< Warning 36: File error in filsiz!\n");
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

}  // namespace
}  // namespace talvek
