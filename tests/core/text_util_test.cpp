// Keyword options, bounded text routines and number formatting.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

// The tests run tables of inputs through the text routines and compare the resulting text. ctx()
// asks qqlevl for the context under the name "test", the name that the expected warnings print.
// capture() has to come before the call that may warn, and captured() then reads its output.
class TextUtilTest : public LibraryTest {
 protected:
  PlotContext* ctx() { return qqlevl(0, 3, "test"); }
};

TEST_F(TextUtilTest, KeywordTable) {
  PlotContext* c = ctx();
  struct Case {
    const char* list;
    int n;
    const char* user;
    int pos;
  };
  // A list holds four-character entries, padded with blanks and joined by '+', and the result
  // counts them from 1, with 0 for no match. Four characters of the user's word decide, so CONSOLE
  // finds CONS, while Co is padded to "CO  " and misses it. An empty word becomes four blanks and
  // finds the blank second entry of "A   +    ".
  const Case cases[] = {
      {"CONS+FILE+APPE", 3, "cons", 1},   {"CONS+FILE+APPE", 3, "CONSOLE", 1},
      {"CONS+FILE+APPE", 3, "appe", 3},   {"CONS+FILE+APPE", 3, "Co", 0},
      {"OFF +ON  ", 2, "ON", 2},          {"OFF +ON  ", 2, "off", 1},
      {"OFF +ON  +FILE", 3, "File", 3},   {"NONE+ALL +LINE", 3, "all", 2},
      {"CONS+FILE+APPE", 3, "", 0},       {"A   +    ", 2, "", 2},
      {"2   +3   +4   ", 3, "3", 2},
  };
  for (const Case& cs : cases) {
    capture();
    EXPECT_EQ(qqkeyw(c, cs.list, cs.n, cs.user), cs.pos) << cs.list << " / " << cs.user;
    const std::string out = captured();
    if (cs.pos == 0)
      EXPECT_EQ(out, std::string(" <<<< Warning 2: Incorrect parameter in test!   (") + cs.user + ")\n");
    else
      EXPECT_EQ(out, "");
    // The quiet variant finds the same keyword and never warns.
    capture();
    EXPECT_EQ(qqkeyq(cs.list, cs.n, cs.user), cs.pos) << cs.list << " / " << cs.user;
    EXPECT_EQ(captured(), "");
  }
  capture();
  EXPECT_EQ(qqkeyw(c, "NONE", 1, nullptr), 0);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in test!   ()\n");
}

TEST_F(TextUtilTest, KeyOfAString) {
  struct Case {
    const char* user;
    int width;
    const char* key;
    int taken;
  };
  const Case cases[] = {
      {"console", 4, "CONS", 4}, {"Co", 4, "CO  ", 2}, {"", 4, "    ", 0}, {nullptr, 4, "    ", 0},
      {"xyz", 3, "XYZ", 3},      {"x", 3, "X  ", 1},   {"a1_b", 4, "A1_B", 4}, {"\xe4x", 4, "\xe4X  ", 2},
  };
  for (const Case& cs : cases) {
    // The question marks expose positions left unwritten. With width 3 the terminator must land on
    // key[3], or the fourth mark would spoil the comparison with "XYZ". The count returned leaves
    // out the padding: "Co" gives "CO  " and 2.
    char key[5] = "????";
    EXPECT_EQ(qqkeyu(cs.user, key, cs.width), cs.taken) << (cs.user ? cs.user : "null");
    EXPECT_STREQ(key, cs.key) << (cs.user ? cs.user : "null");
  }
}

TEST_F(TextUtilTest, BoundedCopyAndAppend) {
  char buf[9];
  // The limit 8 counts characters without the terminator, hence the nine bytes of buf. The result
  // is the length of the stored text, not of the source.
  EXPECT_EQ(qqscpy(buf, "abcdefghijk", 8), 8);
  EXPECT_STREQ(buf, "abcdefgh");
  EXPECT_EQ(qqscat(buf, "xyz", 8), 8);  // already max long: unchanged
  EXPECT_STREQ(buf, "abcdefgh");
  qqscpy(buf, "ab", 8);
  EXPECT_EQ(qqscat(buf, "cdefghijkl", 8), 8);
  EXPECT_STREQ(buf, "abcdefgh");
}

TEST_F(TextUtilTest, TrmlenAndUpstr) {
  EXPECT_EQ(trmlen("ab  "), 2);
  EXPECT_EQ(trmlen(""), 0);
  EXPECT_EQ(trmlen("   "), 0);
  EXPECT_EQ(trmlen("a\t "), 2);  // only the blank counts
  char text[] = "abc-XyZ \xe4z";
  upstr(text);
  EXPECT_STREQ(text, "ABC-XYZ \xe4Z");
}

TEST_F(TextUtilTest, FchaTable) {
  struct Case {
    double x;
    int d, w;
    const char* text;
  };
  // Decimals of 0 keep the point and -1 drops it; w is a minimum width, filled with blanks on the
  // left. Ties go away from zero, so 2.5 gives "3." and -7.5 gives -8. A value that rounds to zero
  // loses its minus at width 0 but keeps it at width 6.
  const Case cases[] = {
      {3.14159, 2, 0, "3.14"},  {2.5, 0, 0, "3."},     {-7.5, -1, 0, "-8"},
      {0.05, 3, 0, "0.050"},    {12.0, 1, 6, "  12.0"}, {0.0, 0, 0, "0."},
      {0.5, 0, 0, "1."},        {-0.004, 2, 0, "0.00"}, {-0.004, 2, 6, " -0.00"},
      {1234.5, 1, 0, "1234.5"}, {-12.345, 2, 0, "-12.35"}, {100.0, -1, 0, "100"},
      {0.001, 5, 0, "0.00100"}, {99.96, 1, 0, "100.0"},
  };
  for (const Case& cs : cases) {
    char buf[80];
    const int len = qqfcha(cs.x, cs.d, buf, sizeof buf, cs.w);
    EXPECT_STREQ(buf, cs.text) << cs.x << " " << cs.d << " " << cs.w;
    EXPECT_EQ(len, static_cast<int>(std::string(cs.text).size()));
  }
}

// Buffers of 32 bytes and more take a shorter road for widths of 0 and up
// to 9 decimals; a smaller buffer takes the general one. Both give the same
// text, on values of every size, sign, tie and near the limits of the
// shorter road.
TEST_F(TextUtilTest, FchaSameTextOnBothRoads) {
  std::vector<double> values = {0.0,    -0.0,   0.005,  -0.005, 0.015,   1.005,  2.675,   0.125,
                                -0.125, 0.5,    1.5,    -2.5,   1e-12,   -1e-12, 4503599627370495.0,
                                4503599627370496.0, 4503599627370497.0, 45035996.273704955, 9.9999999995};
  // The fixed start repeats the same sequence in every run, and the unsigned product wraps modulo
  // 2^64. The top 53 bits divided by 2^53 give the mantissa, the exponent runs from -10 to 13, and
  // an odd state makes the value negative.
  uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    const int exponent = static_cast<int>((state >> 3) % 24) - 10;
    values.push_back((state & 1 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
  }
  for (double x : values) {
    for (int d = 0; d <= 9; ++d) {
      // The sizes choose the road: 80 is above the limit of 32 bytes and 31 just under it. general
      // holds 30 characters, so a length of 30 may mean a cut text and is not compared.
      char fast[80], general[31];
      const int nf = qqfcha(x, d, fast, sizeof fast, 0);
      const int ng = qqfcha(x, d, general, sizeof general, 0);
      if (ng >= static_cast<int>(sizeof general) - 1) continue;  // cut by the small buffer
      ASSERT_STREQ(fast, general) << x << " with " << d << " decimals";
      ASSERT_EQ(nf, ng);
    }
  }
}

TEST_F(TextUtilTest, FchaStaysInItsBuffer) {
  char buf[6];
  qqfcha(123456789.0, 3, buf, sizeof buf, 0);
  EXPECT_STREQ(buf, "12345");
  char big[80];
  EXPECT_EQ(qqfcha(1e300, 2, big, sizeof big, 0), 79);  // 304 characters are cut to the buffer
  qqfcha(1.0 / 0.0, 2, big, sizeof big, 0);
  EXPECT_STREQ(big, "Inf");
  qqfcha(0.0 / 0.0, 2, big, sizeof big, 0);
  EXPECT_STREQ(big, "NaN");
  EXPECT_LE(qqfcha(1.5, 400, big, sizeof big, 0), 79);  // absurd decimals never overflow
}

TEST_F(TextUtilTest, FchaGivesTheExactDigitsOfLargeValues) {
  // The digits of the doubles themselves (as an arbitrary-precision integer
  // prints them), cut to the buffer on the right: never the low-order
  // digits of a wrapped or inexact conversion.
  struct Case {
    double x;
    int d;
    const char* text;
  };
  // The first cases straddle the 64-bit limits: 9.1e18 fits a signed integer, 1e19 does not, and
  // 18446744073709551616 is 2^64. At 1.2345678901234569e23 a double is a whole number, so the .8
  // comes from the product with 10, rounded to a double before its digits are taken.
  const Case cases[] = {
      {9.1e18, 0, "9100000000000000000."},
      {1e19, 0, "10000000000000000000."},
      {18446744073709551616.0, 2, "18446744073709551616.00"},
      {1e23, 0, "99999999999999991611392."},
      {1.2345678901234569e23, 1, "123456789012345682447564.8"},
      {-9.87654321e30, 0, "-9876543209999999887853064552448."},
      {1e100, 0, "1000000000000000015902891109759918046836080856394528138978132755774783877217038"},
      {1e308, 0, "1000000000000000010979063629440455417404923096773118463368106829031575854049114"},
      {1.7976931348623157e308, -1,
       "1797693134862315708145274237317043567980705675258449965989174768031572607800285"},
  };
  for (const Case& cs : cases) {
    char buf[80];
    const int len = qqfcha(cs.x, cs.d, buf, sizeof buf, 0);
    EXPECT_STREQ(buf, cs.text) << cs.x << " " << cs.d;
    EXPECT_EQ(len, static_cast<int>(std::string(cs.text).size()));
  }
}

TEST_F(TextUtilTest, FchaWithDecimalCountsAtTheIntLimits) {
  // 10^d is infinite above 308 decimals, so INT_MAX decimals give the text
  // of 309 at once; INT_MIN decimals round to an integer without a point.
  char big[80], ref[80];
  for (double x : {1.0, -2.5, 0.0, 1e-300, 1e300}) {
    qqfcha(x, INT32_MAX, big, sizeof big, 0);
    qqfcha(x, 309, ref, sizeof ref, 0);
    EXPECT_STREQ(big, ref) << x;
  }
  qqfcha(1.0, INT32_MAX, big, sizeof big, 0);
  // These are the leading digits of the double 1e308 with a point after the first one.
  EXPECT_EQ(std::string(big, 20), "1.000000000000000010");  // 1 scaled by the double 1e308
  qqfcha(0.0, INT32_MAX, big, sizeof big, 0);
  EXPECT_EQ(std::string(big), "0." + std::string(77, '0'));
  qqfcha(-7.5, INT32_MIN, big, sizeof big, 0);
  EXPECT_STREQ(big, "-8");
  qqfcha(1e300, INT32_MIN, big, sizeof big, 3);
  EXPECT_EQ(std::string(big, 4), "1000");
}

TEST_F(TextUtilTest, PublicFcha) {
  char buf[80];
  EXPECT_EQ(fcha(3.14159, 3, buf), 5);
  EXPECT_STREQ(buf, "3.142");
}

TEST_F(TextUtilTest, IchaTable) {
  struct Case {
    int v, w, z;
    const char* text;
  };
  // With z set, zeros fill the left side ahead of the sign, so -5 in width 4 becomes 00-5. The
  // smallest int is written as a difference because 2147483648 does not fit an int.
  const Case cases[] = {
      {-42, 6, 0, "   -42"}, {7, 3, 1, "007"}, {0, 0, 0, "0"},
      {-5, 4, 1, "00-5"},    {123, 2, 0, "123"}, {-2147483647 - 1, 0, 0, "-2147483648"},
  };
  for (const Case& cs : cases) {
    char buf[20];
    qqicha(cs.v, buf, sizeof buf, cs.w, cs.z);
    EXPECT_STREQ(buf, cs.text) << cs.v;
  }
  char small[4];
  qqicha(123456, small, sizeof small, 10, 0);
  EXPECT_STREQ(small, "123");  // width and digits limited to the buffer
}

TEST_F(TextUtilTest, CatfCati) {
  char buf[40] = "";
  qqcati(buf, 12, 39);
  EXPECT_STREQ(buf, "12");
  // A number appended to text that is not empty is preceded by a blank; the first one, put into
  // the empty buffer, is not.
  qqcatf(buf, 1.25, 1, 39);
  EXPECT_STREQ(buf, "12 1.3");
}

TEST_F(TextUtilTest, DigitGroupingTable) {
  struct Case {
    const char* in;
    const char* sep;
    const char* out;
  };
  // The characters of sep are the decimal mark, the group mark and the sign for positive numbers,
  // with 0 for none in the last two. A blank as group mark also splits the fraction, counted from
  // the point: 1234567 becomes 123 456 7.
  const Case cases[] = {
      {"1234567.891", ",.0", "1.234.567,891"},
      {"1234.5", ",.+", "+1.234,5"},
      {"123", ".0 ", " 123"},
      {"1234567", ". 0", "1 234 567"},
      {"0.1234567", ". 0", "0.123 456 7"},
      {"12.5", ",00", "12,5"},
      {"100", ".,0", "100"},
  };
  for (const Case& cs : cases) {
    char buf[60];
    qqscpy(buf, cs.in, 59);
    qqngrp(buf, 59, static_cast<int>(std::string(cs.in).size()), cs.sep);
    EXPECT_STREQ(buf, cs.out) << cs.in << " with " << cs.sep;
  }
}

TEST_F(TextUtilTest, WordIntegerTable) {
  struct Case {
    const char* line;
    int n, value;
  };
  // Words count from 1. Characters that are not digits are skipped inside a word, so 1.5 reads as
  // 15; a missing word gives 0, and a value too large stops at the int limit.
  const Case cases[] = {
      {"!Bitmap 640 480 8", 2, 640}, {"!Bitmap 640 480 8", 4, 8}, {"  -12  +7", 1, -12},
      {"  -12  +7", 2, 7},           {"1.5", 1, 15},              {"12a3", 1, 123},
      {"a b", 3, 0},                 {"\tx\t42\n", 2, 42},        {"99999999999999", 1, 2147483647},
  };
  for (const Case& cs : cases) EXPECT_EQ(qqwrdi(cs.line, cs.n), cs.value) << cs.line << " #" << cs.n;
}

TEST_F(TextUtilTest, SmallValueRoutines) {
  int lo, hi;
  // Each byte is read as signed: 0xFF gives -1 and 0x80 gives -128.
  qqunpk(0x80FF, &lo, &hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, -128);
  qqunpk(0x1234, &lo, &hi);
  EXPECT_EQ(lo, 0x34);
  EXPECT_EQ(hi, 0x12);
  int r, g, b;
  qqrgbs(0x00A0B0C0, &r, &g, &b);
  EXPECT_EQ(r, 0xA0);
  EXPECT_EQ(g, 0xB0);
  EXPECT_EQ(b, 0xC0);
  EXPECT_EQ(qqwhdl(-1), static_cast<intptr_t>(-1));
  double x[2] = {1.0, 0.0}, y[2] = {0.0, 1.0};
  // The last two arguments are sine and cosine. (0, 1) turns to (-1, 0), so both new coordinates
  // have to come from the old pair.
  qqrotp(x, y, 2, 1.0, 0.0);  // 90 degrees
  EXPECT_DOUBLE_EQ(x[0], 0.0);
  EXPECT_DOUBLE_EQ(y[0], 1.0);
  EXPECT_DOUBLE_EQ(x[1], -1.0);
  EXPECT_DOUBLE_EQ(y[1], 0.0);
}

}  // namespace
}  // namespace talvek
