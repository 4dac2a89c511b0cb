// The IMAG head: its exact bytes, reading it back, and the four-byte pixel
// conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "raster/picture_files.h"

namespace talvek {
namespace {

TEST(ImagHeadTest, BytesOfAPalettePicture) {
  const int v[9] = {853, 603, 8, 853, 8, 32, 0, 1, 0};
  // The 81st byte holds the terminating NUL that strlen and std::string rely on; it is not part of
  // the 80 counted.
  char head[81];
  ASSERT_EQ(qqimgf(v, 2, head), 80);
  EXPECT_EQ(std::strlen(head), 80u);
  // The five-character tag ends at byte 19. Nine right-aligned values follow, five wide with a
  // blank between, and seven blanks pad bytes 73 to 79.
  EXPECT_EQ(std::string(head),
            "!Bitmap TALVEK VIRT   853   603     8   853     8    32     0     1     0       ");
}

TEST(ImagHeadTest, TagsAndNegativeValues) {
  const int v[9] = {640, 480, 24, 1920, 24, 32, 0, 5, -12};
  const char* tags[] = {"GL   ", "WIN  ", "VIRT ", "X11  ", "OSX  "};
  for (int t = 0; t < 5; ++t) {
    char head[81];
    qqimgf(v, t, head);
    EXPECT_EQ(std::string(head + 15, 5), tags[t]);
    // The ninth value starts at 20 + 8 * 6 = 68.
    EXPECT_EQ(std::string(head + 68, 5), "  -12");
    int back[9];
    ASSERT_EQ(qqimgp(head, back), 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(back[i], v[i]) << i;
  }
}

TEST(ImagHeadTest, ReaderChecksTheMagicAndStaysInsideTheHead) {
  char head[81];
  const int v[9] = {1, 2, 24, 3, 24, 32, 0, 5, 0};
  qqimgf(v, 0, head);
  int back[9];
  head[15] = 'Q';  // another tag is accepted
  EXPECT_EQ(qqimgp(head, back), 0);
  head[13] = 'x';  // a wrong magic is not
  EXPECT_EQ(qqimgp(head, back), 1);
  // A head of digits without blanks up to its last byte: the values are
  // read from the 80 bytes only.
  char digits[80];
  // Copying exactly 20 bytes leaves out the NUL, so nothing in the array ends the digits.
  std::memcpy(digits, "!Bitmap TALVEK VIRT ", 20);
  std::memset(digits + 20, '7', 60);
  EXPECT_EQ(qqimgp(digits, back), 0);
  EXPECT_GT(back[0], 0);
  // The unbroken digits are used up by the first value, leaving none for the second.
  EXPECT_EQ(back[1], 0);
}

TEST(ImagHeadTest, FileRoundTripAndShortFile) {
  FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  const int v[9] = {10, 3, 24, 30, 24, 32, 0, 5, 0};
  ASSERT_EQ(qqimgh(fp, v, 2), 0);
  EXPECT_EQ(std::ftell(fp), 80);
  // A stream must be repositioned between writing and reading.
  std::rewind(fp);
  int back[9];
  ASSERT_EQ(qqimgr(fp, back), 0);
  EXPECT_EQ(back[3], 30);
  std::fclose(fp);
  fp = std::tmpfile();
  // These 14 bytes match the magic, so the length alone makes the read fail.
  std::fputs("!Bitmap TALVEK", fp);
  std::rewind(fp);
  EXPECT_EQ(qqimgr(fp, back), 1);
  std::fclose(fp);
}

TEST(ImagHeadTest, FourBytePixels) {
  const uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Each pixel loses its fourth byte; formats 4 and 7 also exchange the first and third.
  struct Case { int format; uint8_t want[6]; } cases[] = {
      {4, {3, 2, 1, 7, 6, 5}}, {7, {3, 2, 1, 7, 6, 5}},
      {5, {1, 2, 3, 5, 6, 7}}, {6, {1, 2, 3, 5, 6, 7}}};
  for (const Case& c : cases) {
    uint8_t out[6] = {};
    qqrgbc(px, out, 2, c.format);
    EXPECT_EQ(std::memcmp(out, c.want, 6), 0) << c.format;
  }
  uint8_t untouched[6] = {9, 9, 9, 9, 9, 9};
  qqrgbc(px, untouched, 2, 3);
  EXPECT_EQ(untouched[0], 9);
  uint8_t row[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  qqswrb(row, 2, 7);
  const uint8_t swapped[8] = {3, 2, 1, 4, 7, 6, 5, 8};
  EXPECT_EQ(std::memcmp(row, swapped, 8), 0);
  // Format 5 leaves the row alone; another exchange would bring back 1, 2, 3.
  qqswrb(row, 2, 5);
  EXPECT_EQ(std::memcmp(row, swapped, 8), 0);
}

}  // namespace
}  // namespace talvek
