// Character codes: encodings against Python's codecs, UTF-8 decoding and
// encoding with their edge cases, national shift characters.
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"
#include "text/text.h"
#include "text/text_fixture.h"

namespace talvek {
namespace {

using test::LibraryTest;

struct CodecCase {
  int enc;
  int code;
  int expect;
  int alphabet;
};
struct Utf8Case {
  const char* bytes;
  int cp;
};
#include "text/codec_cases.inc"

class CharCodesTest : public LibraryTest {
 protected:
  PlotContext* level1() { return test::text_context(36); }
  std::vector<int> decode(PlotContext* c, const char* text, int size, int enc, int* result) {
    std::vector<int> codes(static_cast<size_t>(size > 0 ? size : 1), -7);
    *result = qqutfd(c, text, codes.data(), size, enc);
    if (*result > 0) codes.resize(static_cast<size_t>(*result));
    return codes;
  }
};

TEST_F(CharCodesTest, EveryEncodingMapsLikePythonCodecs) {
  PlotContext* c = level1();
  int failures = 0;
  for (const CodecCase& cs : kCodecCases) {
    c->text.nchcod = static_cast<uint32_t>(cs.enc);
    int alphabet = kAlphStan;
    const int got = qqcode(c, cs.code, &alphabet);
    if (got != cs.expect || alphabet != cs.alphabet) {
      ADD_FAILURE() << "encoding " << cs.enc << " code " << cs.code << ": got " << got << "/"
                    << alphabet << ", expected " << cs.expect << "/" << cs.alphabet;
      if (++failures > 20) break;
    }
  }
}

TEST_F(CharCodesTest, StanKeepsInternalCodesAndMathKeepsSymbolNumbers) {
  PlotContext* c = level1();
  int alphabet = kAlphStan;
  EXPECT_EQ(qqcode(c, 5, &alphabet), 32);
  EXPECT_EQ(qqcode(c, 130, &alphabet), 130);  // ä under STAN
  EXPECT_EQ(qqcode(c, 264, &alphabet), 264);
  EXPECT_EQ(qqcode(c, 70000, &alphabet), 32);  // never beyond the internal set
  c->text.nchcod = kEncUtf8;
  alphabet = kAlphMath;
  EXPECT_EQ(qqcode(c, 140, &alphabet), 140);  // math symbols by number
  EXPECT_EQ(qqcode(c, 162, &alphabet), 162);  // 131 characters: up to code 162
  EXPECT_EQ(qqcode(c, 163, &alphabet), 32);   // £ is no letter of the set
  alphabet = kAlphStan;
  EXPECT_EQ(qqcode(c, 0x141, &alphabet), 32);  // Ł from UTF-8: a blank in stroke fonts
  EXPECT_EQ(qqicuc(192), 0x141);                // although the set holds it
  EXPECT_EQ(qqucic(0x141), 192);
  EXPECT_EQ(qqucic(0x110), 187);  // Đ drawn as Ð
  EXPECT_EQ(qqucic(0x2014), 0);
  EXPECT_EQ(qqicuc(265), 0);
}

TEST_F(CharCodesTest, DecodesUtf8AsPythonEncodes) {
  PlotContext* c = level1();
  for (const Utf8Case& cs : kUtf8Cases) {
    int n = 0;
    const std::vector<int> codes = decode(c, cs.bytes, 4, kEncUtf8, &n);
    ASSERT_EQ(n, 1) << cs.cp;
    EXPECT_EQ(codes[0], cs.cp);
    char buf[8];
    EXPECT_EQ(qqutfe(c, &cs.cp, 1, buf, 8, kEncUtf8), static_cast<int>(std::strlen(cs.bytes)));
    EXPECT_STREQ(buf, cs.bytes) << cs.cp;
  }
}

TEST_F(CharCodesTest, Utf8EdgeCases) {
  PlotContext* c = level1();
  struct Case {
    const char* text;
    int result;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"\xc3\x28", -1, {}},            // wrong continuation byte
      {"\x80", -1, {}},                // continuation byte as lead byte
      {"ab\xe2\x82", -1, {}},          // truncated at the end of the text
      {"\xf8\x88\x80\x80\x80", -1, {}},  // five-byte lead byte
      {"\xff", -1, {}},
      {"\xc0\xaf", 1, {0x2F}},         // overlong form: decoded, no further check
      {"\xed\xa0\x80", 1, {0xD800}},   // surrogate: decoded, mapped to a blank later
      {"\xf4\x90\x80\x80", 1, {0x110000}},  // beyond U+10FFFF: decoded
      {"\xf7\xbf\xbf\xbf", 1, {0x1FFFFF}},
      {"a  ", 1, {'a'}},               // trailing blanks dropped
      {"   ", 0, {}},
      {"", 0, {}},
      {" a", 2, {' ', 'a'}},
  };
  for (const Case& cs : cases) {
    int n = 0;
    capture();
    const std::vector<int> codes = decode(c, cs.text, 8, kEncUtf8, &n);
    const std::string out = captured();
    EXPECT_EQ(n, cs.result) << cs.text;
    if (n > 0) {
      EXPECT_EQ(codes, cs.codes);
    }
    if (n == -1) {
      EXPECT_EQ(out, " <<<< Warning 174: Syntax error in UTF string in test!\n");
    } else {
      EXPECT_EQ(out, "");
    }
  }
  // Whatever a decoded code point is, the mapping gives a code of the set.
  c->text.nchcod = kEncUtf8;
  for (int cp : {0xD800, 0x110000, 0x1FFFFF, 0x2F}) {
    int alphabet = kAlphStan;
    const int code = qqcode(c, cp, &alphabet);
    EXPECT_TRUE(code >= 32 && code <= 264) << cp;
  }
}

TEST_F(CharCodesTest, DecodingStopsWhenTheArrayIsFull) {
  PlotContext* c = level1();
  int codes[3] = {-1, -1, -1};
  capture();
  EXPECT_EQ(qqutfd(c, "abcd", codes, 3, kEncStan), -2);
  EXPECT_EQ(captured(), " <<<< Warning 174: Not enough space in array in test!\n");
  EXPECT_EQ(qqutfd(c, "abc", codes, 3, kEncStan), 3);
  // 8-bit encodings: each byte is one code.
  EXPECT_EQ(qqutfd(c, "\xc3\xa4", codes, 3, kEncIso1), 2);
  EXPECT_EQ(codes[0], 0xC3);
  EXPECT_EQ(codes[1], 0xA4);
  // A string longer than the buffer of the text routines is refused, not cut.
  std::string long_text(300, 'x');
  std::vector<int> big(kTextCodes + 1, -5);
  capture();
  EXPECT_EQ(qqutfd(c, long_text.c_str(), big.data(), kTextCodes, kEncUtf8), -2);
  captured();
  EXPECT_EQ(big[kTextCodes], -5);  // nothing written past the array
}

TEST_F(CharCodesTest, IntutfAndUtfint) {
  int codes[4] = {0x10FFFF, 0, 0, 0};
  char buf[8];
  EXPECT_EQ(intutf(codes, 1, buf, 8), 4);
  EXPECT_STREQ(buf, "\xf4\x8f\xbf\xbf");
  // Exactly the encoded length leaves no room for the terminating zero.
  capture();
  EXPECT_EQ(intutf(codes, 1, buf, 4), -1);
  EXPECT_EQ(captured(), " <<<< Warning 174: Not enough space in string in intutf!\n");
  EXPECT_EQ(buf[0], '\0');
  codes[0] = 0x200000;
  capture();
  EXPECT_EQ(intutf(codes, 1, buf, 8), -1);
  EXPECT_EQ(captured(), " <<<< Warning 174: Number too big for UTF8 conversion in intutf!\n");
  codes[0] = -1;
  capture();
  EXPECT_EQ(intutf(codes, 1, buf, 8), -1);
  captured();
  // Only whole characters are written before a refusal.
  const int two[2] = {'a', 0x20AC};
  char small[4] = {'q', 'q', 'q', 'q'};
  capture();
  EXPECT_EQ(intutf(two, 2, small, 4), -1);
  captured();
  EXPECT_STREQ(small, "a");
  EXPECT_EQ(intutf(two, 0, small, 4), 0);
  EXPECT_STREQ(small, "");
  capture();
  EXPECT_EQ(intutf(two, 2, small, 0), -1);
  captured();

  int out[4] = {0, 0, 0, 0};
  EXPECT_EQ(utfint("\xc3\xa4x  ", out, 4), 2);
  EXPECT_EQ(out[0], 0xE4);
  EXPECT_EQ(out[1], 'x');
  EXPECT_EQ(utfint("    ", out, 4), 0);
  capture();
  EXPECT_EQ(utfint("abcde", out, 4), -2);
  EXPECT_EQ(utfint("\xc3", out, 4), -1);
  captured();
}

TEST_F(CharCodesTest, ChacodKeys) {
  PlotContext* c = level1();
  chacod("utf8");
  EXPECT_EQ(c->text.nchcod, 6u);
  chacod("ISO7");
  EXPECT_EQ(c->text.nchcod, 7u);
  capture();
  chacod("ISO9");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in chacod!   (ISO9)\n");
  EXPECT_EQ(c->text.nchcod, 7u);
  // A setter: stored after the level warning.
  c->core.nlevel = 0;
  capture();
  chacod("KOI8");
  EXPECT_NE(captured().find("Warning 3"), std::string::npos);
  EXPECT_EQ(c->text.nchcod, 5u);
}

TEST_F(CharCodesTest, NationalShiftsUnderStan) {
  PlotContext* c = level1();
  eushft("GERM", "\"");
  int codes[16];
  int n = qqutfd(c, "\"A\"o\"\"x\"s", codes, 16, kEncStan);
  qqeush(c, codes, &n);
  ASSERT_EQ(n, 5);
  EXPECT_EQ(codes[0], 127);  // Ä
  EXPECT_EQ(codes[1], 131);  // ö
  EXPECT_EQ(codes[2], '"');  // the shift character written twice
  EXPECT_EQ(codes[3], 'x');
  EXPECT_EQ(codes[4], 133);  // ß
}

TEST_F(CharCodesTest, NationalShiftsByEncodingAndGroup) {
  PlotContext* c = level1();
  eushft("TURK", "!");
  eushft("SPAN", "~");
  struct Case {
    int enc;
    const char* text;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {kEncStan, "!G!i~N~?", {241, 244, 140, 186}},
      {kEncIso1, "!G!i~N~?", {32, 32, 0xD1, 0xBF}},
      {kEncUtf8, "!S!u", {32, 0xFC}},
      {kEncIso2, "!S!C", {0xAA, 0xC7}},
      {kEncIso3, "!G!i", {0xAB, 0xB9}},
      {kEncIso5, "!G", {'!', 'G'}},  // not interpreted under ISO5
      {kEncKoi8, "!G", {'!', 'G'}},
      {kEncIso7, "!G", {'!', 'G'}},
  };
  for (const Case& cs : cases) {
    c->text.nchcod = static_cast<uint32_t>(cs.enc);
    int codes[16];
    int n = qqutfd(c, cs.text, codes, 16, cs.enc == kEncUtf8 ? kEncUtf8 : kEncStan);
    qqeush(c, codes, &n);
    EXPECT_EQ(std::vector<int>(codes, codes + n), cs.codes) << cs.enc << " " << cs.text;
  }
}

TEST_F(CharCodesTest, ShiftFailuresAndRules) {
  PlotContext* c = level1();
  eushft("GERM", "\"");
  // The same character for another key is refused.
  capture();
  eushft("DANI", "\"");
  EXPECT_EQ(captured(), " <<<< Warning 57: Control characters must be different in eushft!\n");
  EXPECT_EQ(c->text.neushc[1], 0);
  // An unknown letter after the shift character: warning 18, kept as it is.
  qqscpy(c->core.chname, "messag", 8);
  int codes[8];
  int n = qqutfd(c, "\"Qa\"", codes, 8, kEncStan);
  capture();
  qqeush(c, codes, &n);
  EXPECT_EQ(captured(), " <<<< Warning 18: Incorrect character after the eushft operator in messag!   (Q)\n");
  EXPECT_EQ(std::vector<int>(codes, codes + n), (std::vector<int>{'"', 'Q', 'a', '"'}));
  // The defaults clear the shifts; the next eushft starts from an empty set.
  qqtxdf(c);
  eushft("DANI", "\"");
  EXPECT_EQ(c->text.neushc[0], 0);
  EXPECT_EQ(c->text.neushc[1], '"');
  capture();
  eushft("XXXX", "#");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in eushft!   (XXXX)\n");
}

}  // namespace
}  // namespace talvek
