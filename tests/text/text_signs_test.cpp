// Characters beyond the internal set in the stroke fonts: the signs that
// the symbol and Greek sets hold are drawn from them under every encoding
// that has them, the internal letters that an encoding's mapping leaves out
// are drawn from the internal set, and a character that no font in use can
// draw is a blank with a warning, never a silent one.
#include <string>
#include <utility>
#include <vector>

#include "support/recording_test.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {
namespace {

using Lines = std::vector<std::vector<std::pair<double, double>>>;

class TextSignsTest : public test::RecordingTest {
 protected:
  // The strokes of one string at a fixed point under an encoding and base
  // alphabet, and the console lines the drawing printed.
  Lines draw(const char* encoding, const char* alphabet, const std::string& text, std::string* out = nullptr) {
    chacod(encoding);
    basalf(alphabet);
    capture();
    Lines lines = lines_of([&] { messag(text.c_str(), 300, 300); });
    const std::string printed = captured();
    if (out) *out = printed;
    basalf("STAN");
    return lines;
  }
};

TEST_F(TextSignsTest, SignsComeFromTheSymbolAndGreekSets) {
  complx();
  height(60);
  struct Case {
    const char* encoding;
    std::string text;      // the sign in that encoding
    const char* alphabet;  // where the stroke fonts keep it
    std::string key;
  };
  const Case cases[] = {
      {"UTF8", "\xC2\xB0", "MATH", "P"},   {"ISO1", "\xB0", "MATH", "P"},    // degree
      {"KOI8", "\x9C", "MATH", "P"},       {"ISO7", "\xB0", "MATH", "P"},    // degree
      {"ISO2", "\xB0", "MATH", "P"},       {"UTF8", "\xC2\xB1", "MATH", "F"},  // plus-minus
      {"UTF8", "\xC3\x97", "MATH", "D"},   {"ISO1", "\xF7", "MATH", "E"},    // times, divide
      {"UTF8", "\xC2\xB7", "MATH", "\x7F"}, {"ISO3", "\xB7", "MATH", "\x7F"},  // middle dot
      {"UTF8", "\xC2\xB5", "GREE", "m"},   {"ISO1", "\xB5", "GREE", "m"},    // micro
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(std::string(cs.encoding) + " " + cs.key);
    std::string out;
    const Lines sign = draw(cs.encoding, "STAN", cs.text, &out);
    const Lines stand_in = draw("STAN", cs.alphabet, cs.key);
    EXPECT_FALSE(sign.empty());
    EXPECT_EQ(sign, stand_in);
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    chacod(cs.encoding);
    const int sign_length = nlmess(cs.text.c_str());
    chacod("STAN");
    basalf(cs.alphabet);
    EXPECT_EQ(sign_length, nlmess(cs.key.c_str()));
    basalf("STAN");
  }
}

TEST_F(TextSignsTest, SignsOfTheDefaultFont) {
  height(60);  // tlvalf: its own Greek records, the shared symbol set
  EXPECT_EQ(draw("UTF8", "STAN", "\xC2\xB5"), draw("STAN", "GREE", "m"));
  EXPECT_EQ(draw("UTF8", "STAN", "\xC2\xB0"), draw("STAN", "MATH", "P"));
}

TEST_F(TextSignsTest, LettersThatTheMappingLeavesOutAreDrawn) {
  complx();
  height(60);
  // Ł from UTF-8 and from ISO-8859-2 is the internal letter 192.
  const Lines internal = draw("STAN", "STAN", "\xC0");
  EXPECT_FALSE(internal.empty());
  EXPECT_EQ(draw("UTF8", "STAN", "\xC5\x81"), internal);
  EXPECT_EQ(draw("ISO2", "STAN", "\xA3"), internal);
}

TEST_F(TextSignsTest, UndrawableCharactersWarnAndStayBlank) {
  complx();
  height(60);
  struct Case {
    const char* encoding;
    std::string text;
    const char* named;
  };
  const Case cases[] = {
      {"UTF8", "\xC2\xB2", "(U+00B2)"},      // superscript two: no stroke glyph
      {"UTF8", "\xE2\x82\xAC", "(U+20AC)"},  // euro sign
      {"ISO1", "\xA7", "(U+00A7)"},          // section sign
      {"ISO5", "\xF0", "(U+2116)"},          // numero sign
      {"KOI8", "\x80", "(U+2500)"},          // box drawing
      {"ISO3", "\xA5", "(U+00A5)"},          // no character of ISO-8859-3: its byte
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.named);
    std::string out;
    const Lines lines = draw(cs.encoding, "STAN", "a" + cs.text + "b", &out);
    EXPECT_NE(out.find("Warning 236: Character cannot be drawn in messag!"), std::string::npos) << out;
    EXPECT_NE(out.find(cs.named), std::string::npos) << out;
    // Drawn as a blank: a, then b one blank further on.
    EXPECT_EQ(lines, draw("STAN", "STAN", "a b"));
  }
  // Measuring alone gives no warning; blanks and controls never do.
  chacod("UTF8");
  capture();
  nlmess("\xC2\xB2");
  messag("a\xC2\xA0 b\x01", 300, 300);
  EXPECT_EQ(captured().find("Warning"), std::string::npos);
}

TEST_F(TextSignsTest, GlyphsThatTheStrokeFontLacksWarn) {
  height(60);
  // tlvalf holds the standard characters up to code 133 (ß): é (155) is
  // no glyph of it, while complx has every internal code.
  std::string out;
  draw("ISO1", "STAN", "\xE9", &out);
  EXPECT_NE(out.find("Warning 236: Character cannot be drawn in messag!"), std::string::npos) << out;
  EXPECT_NE(out.find("(U+00E9)"), std::string::npos) << out;
  draw("ISO1", "STAN", "\xE4", &out);  // ä is one
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  complx();
  const Lines e = draw("ISO1", "STAN", "\xE9", &out);
  EXPECT_FALSE(e.empty());
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
}

TEST_F(TextSignsTest, UnicodeOfDecodedCodes) {
  struct Case {
    int encoding;
    int code;
    int u;
  };
  const Case cases[] = {
      {kEncStan, 65, 65},        {kEncStan, 127, 0xC4},     {kEncStan, 192, 0x141},
      {kEncIso1, 0xB0, 0xB0},    {kEncUtf8, 0x20AC, 0x20AC}, {kEncIso2, 0xB0, 0xB0},
      {kEncIso3, 0xA5, 0},       {kEncIso5, 0xF0, 0x2116},  {kEncKoi8, 0x9C, 0xB0},
      {kEncKoi8, 0xC1, 0x430},   {kEncIso7, 0xB1, 0xB1},    {kEncIso7, 0xFF, 0},
      {kEncIso1, 300, 0},        {kEncUtf8, 0x110000, 0},
  };
  for (const Case& cs : cases) {
    ctx->text.nchcod = static_cast<uint32_t>(cs.encoding);
    EXPECT_EQ(qqcduc(ctx, cs.code), cs.u) << cs.encoding << " " << cs.code;
  }
  chacod("KOI8");
  EXPECT_EQ(qqtxcd(), kEncKoi8);
}

}  // namespace
}  // namespace talvek
