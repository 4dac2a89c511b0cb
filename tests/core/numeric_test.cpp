// Bit fields, integer text, extremes, monotony, text search and byte order.
#include <climits>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/numeric.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class NumericTest : public LibraryTest {
 protected:
  PlotContext* ctx() { return qqlevl(0, 3, "test"); }
};

TEST(BitFields, Table) {
  struct Case {
    int (*fn)(int, int, int, int, int);
    int nbits, input, ipos, output, opos;
    int expected;
  };
  const Case cases[] = {
      {bitsi4, 8, 0x345678, 8, 0, 24, 0x34},
      {bitsi2, 4, 0xABCD, 4, 0, 12, 0xB},
      // Insertion: the field lands at bit opos and keeps the other bits.
      {bitsi2, 4, 0xB, 12, 0x1200, 4, 0x1B00},
      {bitsi4, 8, 0xAB, 24, 0x00110000, 8, 0x00AB0000 | 0x00110000},
      // Whole words; bitsi2 keeps the field to 16 bits.
      {bitsi2, 16, 0x1234, 0, 0, 0, 0x1234},
      {bitsi2, 16, 0x7FFF1234, 0, 0, 0, 0x1234},
      {bitsi4, 32, -1, 0, 0, 0, -1},
      // The right shift is logical: the sign bit does not spread.
      {bitsi4, 1, INT_MIN, 0, 0, 31, 1},
      {bitsi2, 1, 0x8000, 0, 0, 15, 1},
      // nbits 0: an empty mask in the 16-bit routine, a full mask in the
      // 32-bit one (the mask shift 32 is taken modulo 32).
      {bitsi2, 0, 0xFFFF, 0, 5, 0, 5},
      {bitsi4, 0, 0x12345678, 0, 0, 0, 0x12345678},
      // Shift counts modulo 32.
      {bitsi4, 8, 0x345678, 40, 0, 24, 0x34},
      {bitsi4, 8, 0x12000000, 0, 0, 32, 0x12000000},
  };
  for (const Case& cs : cases)
    EXPECT_EQ(cs.fn(cs.nbits, cs.input, cs.ipos, cs.output, cs.opos), cs.expected)
        << cs.nbits << " " << cs.input << " " << cs.ipos << " " << cs.opos;
}

TEST(BitFields, ExtremeCountsAreDefined) {
  // Run under the sanitizers: no count may overflow or shift by the width.
  const int extremes[] = {INT_MIN, -33, -1, 0, 15, 16, 17, 31, 32, 33, 64, INT_MAX};
  for (int a : extremes)
    for (int b : extremes)
      for (int c : extremes) {
        (void)bitsi2(a, -1, b, 0, c);
        (void)bitsi4(a, -1, b, 0, c);
      }
  EXPECT_EQ(bitsi4(INT_MIN, 0, INT_MIN, 7, INT_MIN), 7);
}

TEST(IntegerText, LengthAndText) {
  struct Case {
    int n;
    const char* text;
  };
  const Case cases[] = {{0, "0"},           {-5, "-5"},           {7, "7"},
                        {10, "10"},         {-10, "-10"},         {123456789, "123456789"},
                        {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const Case& cs : cases) {
    const int len = static_cast<int>(std::string(cs.text).size());
    EXPECT_EQ(intlen(cs.n), len) << cs.n;
    char buf[48];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(intcha(cs.n, buf), len) << cs.n;
    EXPECT_STREQ(buf, cs.text);
  }
}

TEST(Extremes, IntsAndDoubles) {
  const int iv[] = {3, -7, 12, 12, 0};
  EXPECT_EQ(qqimax(iv, 5), 12);
  EXPECT_EQ(qqimin(iv, 5), -7);
  EXPECT_EQ(qqimax(iv, 1), 3);  // the first element when n < 2
  EXPECT_EQ(qqimin(iv, 1), 3);
  EXPECT_EQ(qqimax(nullptr, 0), 0);  // nothing read without elements

  const double dv[] = {2.5, -1.0, 9.0, 9.0, 0.0};
  EXPECT_EQ(qqdmax(dv, 5), 9.0);
  EXPECT_EQ(qqdmna(dv, 5), -1.0);
  EXPECT_EQ(qqdmax(dv, 1), 2.5);
  EXPECT_EQ(qqdmna(nullptr, 0), 0.0);

  // A later element replaces the extreme only when strictly greater
  // (smaller): a NaN never does, and a leading NaN stays.
  const double with_nan[] = {1.0, kNaN, 3.0, -2.0};
  EXPECT_EQ(qqdmax(with_nan, 4), 3.0);
  EXPECT_EQ(qqdmna(with_nan, 4), -2.0);
  const double nan_first[] = {kNaN, 1.0};
  EXPECT_TRUE(std::isnan(qqdmax(nan_first, 2)));

  EXPECT_EQ(qqdmin(2.0, 1.0), 1.0);
  EXPECT_EQ(qqdmin(1.0, 2.0), 1.0);
  EXPECT_TRUE(std::signbit(qqdmin(0.0, -0.0)));  // b when equal
  EXPECT_TRUE(std::isnan(qqdmin(1.0, kNaN)));    // b when unordered
  EXPECT_EQ(qqdmin(kNaN, 1.0), 1.0);
}

TEST_F(NumericTest, Monotony) {
  PlotContext* c = ctx();
  struct Case {
    std::vector<double> v;
    int result;
  };
  const Case cases[] = {
      {{1, 2, 2, 3}, 1}, {{3, 2, 1}, 0},      {{1, 2, 3}, 0},     {{5}, 0},
      {{3, 3}, 1},       {{1, kNaN, 3}, 1},  {{1, 3, 2, 4}, 1},  {{4, 1, 2, 0}, 1},
  };
  for (const Case& cs : cases) {
    capture();
    EXPECT_EQ(qqmono(c, cs.v.data(), static_cast<int>(cs.v.size())), cs.result);
    const std::string out = captured();
    EXPECT_EQ(out, cs.result ? " <<<< Warning 124: Arrays must be monoton in test!\n" : "");
  }
}

TEST(TextSearch, Index) {
  EXPECT_EQ(qqindx("abcabc", "ca"), 3);
  EXPECT_EQ(qqindx("abcabc", "abc"), 1);
  EXPECT_EQ(qqindx("abc", "x"), 0);
  EXPECT_EQ(qqindx("ab", "abc"), 0);
  EXPECT_EQ(qqindx(nullptr, "a"), 0);
}

TEST(ByteOrder, Swaps) {
  uint16_t s[] = {0x1234, 0xABCD, 0x00FF};
  qqswp2(s, 3);
  EXPECT_EQ(s[0], 0x3412);
  EXPECT_EQ(s[1], 0xCDAB);
  EXPECT_EQ(s[2], 0xFF00);
  uint32_t w[] = {0x12345678u, 0xA1B2C3D4u};
  qqswp4(w, 2);
  EXPECT_EQ(w[0], 0x78563412u);
  EXPECT_EQ(w[1], 0xD4C3B2A1u);
  qqswp4(w, 0);  // nothing to do
  EXPECT_EQ(w[0], 0x78563412u);
}

}  // namespace
}  // namespace talvek
