// The standard PostScript fonts: selection by name and its warnings, the
// width tables and the widths derived from them, lengths of strings in
// device fonts (also against the font metric files), the Symbol and italic
// fonts that stand in for Greek and italic text under psmode, heights, the
// stroke-font fallbacks, hwfont and x11fnt.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "text/device_font_fixture.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {
namespace {

using test::read_file;

// The body of a PostScript file as one line of words: the text after the
// placement line, line ends turned into blanks, runs of blanks into one.
std::string body_words(const std::string& text) {
  const size_t at = text.find(" scale\n");
  if (at == std::string::npos) return "";
  std::string out;
  for (size_t i = at + 7; i < text.size(); ++i) {
    const char c = text[i] == '\n' ? ' ' : text[i];
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  }
  return out;
}

struct PsChar {
  int code, x, y, angle;
};

// The character operations of a PostScript body in order.
std::vector<PsChar> ps_chars(const std::string& words) {
  std::vector<PsChar> out;
  const std::regex re("(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+) c ");
  for (auto it = std::sregex_iterator(words.begin(), words.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
  return out;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

// Width in plot units of a device-font glyph as the text layout defines it:
// the table width / 40 times the font size in plot units, in single
// precision.
double glyph_width(int table_width, int h, int cap) {
  const float size = static_cast<float>(h) * 0.28346458f * (1000.0f / static_cast<float>(cap));
  return static_cast<double>(static_cast<float>(table_width) / 40.0f * size);
}

class DeviceFontTest : public test::DeviceFontFixture {};

// ---- Selection -------------------------------------------------------------------------

TEST_F(DeviceFontTest, NamesMatchWithoutRegardToCaseAndTrailingBlanks) {
  PlotContext* ctx = start("PDF");
  for (int i = 0; i < kPsFonts; ++i) {
    std::string name = qqpsnm(i);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    psfont((name + "   ").c_str());
    EXPECT_EQ(ctx->text.npsfnt[0], i) << name;
    EXPECT_EQ(ctx->text.npsfnt[1], kPsFontTable[i].cap) << name;
    EXPECT_STREQ(ctx->text.cfntnm, kPsFontTable[i].name);
    EXPECT_EQ(ctx->text.nfnttp, 1);
  }
  psfont("times-bold");
  EXPECT_EQ(ctx->text.npsfnt[0], 1);
  EXPECT_EQ(ctx->text.npsfnt[1], 676);
  EXPECT_EQ(ctx->core.nwarn, 0u);
  EXPECT_EQ(qqpsnm(35), nullptr);
  EXPECT_EQ(qqpsnm(-1), nullptr);
  finish("talvek.pdf");
}

TEST_F(DeviceFontTest, PsfontLoadsTheComplexStrokeFont) {
  PlotContext* ctx = start("PDF");
  EXPECT_EQ(ctx->text.nfntno, 1);
  psfont("Helvetica");
  EXPECT_EQ(ctx->text.nfntno, 3);  // the other alphabets are drawn in complx
  // Any stroke font afterwards is the font kind again.
  duplx();
  EXPECT_EQ(ctx->text.nfnttp, 0);
  finish("talvek.pdf");
}

TEST_F(DeviceFontTest, UnknownNameGivesWarning192AndTimesRoman) {
  PlotContext* ctx = start("PDF");
  psfont("Helvetica");
  capture();
  psfont("Garamond");
  EXPECT_EQ(captured(), " <<<< Warning 192: Not a standard PostScript font in psfont!   (Garamond)\n");
  EXPECT_EQ(ctx->text.npsfnt[0], 0);
  EXPECT_STREQ(ctx->text.cfntnm, "Times-Roman");
  EXPECT_EQ(ctx->text.nfnttp, 1);
  // A name is compared on its first 30 characters only.
  capture();
  psfont("Helvetica-Narrow-BoldOblique-and-more");
  EXPECT_EQ(captured(),
            " <<<< Warning 192: Not a standard PostScript font in psfont!   (Helvetica-Narrow-BoldOblique-a)\n");
  capture();
  psfont(nullptr);
  EXPECT_EQ(captured(), " <<<< Warning 192: Not a standard PostScript font in psfont!   ()\n");
  finish("talvek.pdf");
}

TEST_F(DeviceFontTest, OutputsWithoutPostScriptFontsGiveWarning49) {
  PlotContext* ctx = start("VAZA");
  capture();
  psfont("Helvetica");
  EXPECT_EQ(captured(), " <<<< Warning 49: Fileformat is not PostScript in psfont!\n");
  EXPECT_EQ(ctx->text.nfnttp, 0);
  EXPECT_EQ(ctx->text.nfntno, 1);  // nothing changed
  finish("talvek.met");
}

TEST_F(DeviceFontTest, IpeAcceptsTheTimesFontsOnly) {
  PlotContext* ctx = start("IPE");
  capture();
  psfont("Helvetica");
  EXPECT_EQ(captured(), " <<<< Warning 49: Fileformat is not PostScript in psfont!\n");
  EXPECT_EQ(ctx->text.nfnttp, 0);
  psfont("times-bolditalic");
  EXPECT_EQ(ctx->text.nfnttp, 1);
  EXPECT_EQ(ctx->text.npsfnt[0], 3);
  // An unknown name falls back on Times-Roman, which IPE has.
  capture();
  psfont("Futura");
  EXPECT_NE(captured().find("Warning 192"), std::string::npos);
  EXPECT_EQ(ctx->text.npsfnt[0], 0);
  finish("talvek.ipe");
}

TEST_F(DeviceFontTest, PsfontOutsideAPlotIsRefused) {
  capture();
  psfont("Times-Roman");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in psfont!   ( 0)\n");
}

TEST_F(DeviceFontTest, NextPlotStartsWithTheStrokeFont) {
  PlotContext* ctx = start("POST");
  psfont("Courier");
  height(50);
  tlvfin();
  metafl("POST");
  tlvini();
  errmod("PROT", "OFF");
  ctx = qqgctx();
  EXPECT_EQ(ctx->text.nfnttp, 0);
  height(40);
  messag("A", 100, 100);
  const std::string words = body_words(finish("talvek.psc"));
  // The height of the defaults and the one above wrote no font to a file
  // that has none defined.
  EXPECT_EQ(words.find("font"), std::string::npos);
  EXPECT_TRUE(ps_chars(words).empty());
}

// ---- Widths ------------------------------------------------------------------------------

TEST_F(DeviceFontTest, WidthsOfTimesRomanAndTheLettersDerivedFromThem) {
  PlotContext* ctx = start("PDF");
  psfont("Times-Roman");
  const uint16_t* w = ctx->text.nchwid;
  auto at = [w](int code) { return static_cast<int>(w[code - 32]); };
  // Metric width in thousandths times 40 / 283.46, rounded: blank 250, A 722,
  // W 944, a 444.
  EXPECT_EQ(at(' '), 35);
  EXPECT_EQ(at('A'), 102);
  EXPECT_EQ(at('W'), 133);
  EXPECT_EQ(at('a'), 63);
  EXPECT_EQ(at(127), 102);  // Adieresis
  EXPECT_EQ(at(133), 71);   // germandbls 500
  // Codes 134..186 take the widths of their base letters.
  const std::map<int, char> base = {{134, 'A'}, {135, 'O'}, {140, 'N'}, {142, 'C'}, {145, 'I'},
                                    {157, 'u'}, {178, 'A'}, {184, 'y'}, {185, '!'}, {186, '?'}};
  for (const auto& [code, letter] : base) EXPECT_EQ(at(code), at(letter)) << code;
  EXPECT_EQ(at(136), at('A') / 2 + at('E'));      // AE
  EXPECT_EQ(at(139), 2 * at('a') / 3 + at('e'));  // ae
  EXPECT_EQ(w[155], 5 * at('C') / 4);             // the copyright sign
  for (int i = 156; i < 256; ++i) EXPECT_EQ(w[i], 0) << i;
  finish("talvek.pdf");
}

TEST_F(DeviceFontTest, CourierIsEightyFourEverywhere) {
  PlotContext* ctx = start("PDF");
  psfont("Courier-BoldOblique");
  for (int i = 0; i < 156; ++i) EXPECT_EQ(ctx->text.nchwid[i], 84) << i;
  EXPECT_EQ(ctx->text.nchwid[156], 0);
  finish("talvek.pdf");
}

TEST_F(DeviceFontTest, LengthsFollowTheWidthsAndTheCapitalHeight) {
  start("PDF");
  psfont("Times-Roman");
  height(1000);
  // The capital A of Times-Roman: 102 / 40 x h x 0.28346458 x 1000 / 683.
  const double a = glyph_width(102, 1000, 683);
  EXPECT_EQ(nlmess("A"), std::lround(a));
  // Two characters: the gap of a tenth of the height lies between them.
  EXPECT_EQ(nlmess("AA"), std::lround(2 * a + 100));
  // The width factor narrows the glyphs, not the gap.
  chawth(0.5);
  EXPECT_EQ(nlmess("AA"), std::lround(a + 100));
  chawth(1.0);
  chaspc(0.5);
  EXPECT_EQ(nlmess("AA"), std::lround(2 * a + 600));
  chaspc(0.0);
  // Courier: every character 84 / 40 of the font size.
  psfont("Courier");
  const double c = glyph_width(84, 1000, 629);
  EXPECT_EQ(nlmess("iW.M"), std::lround(4 * c + 300));
  // Fixed spacing: every character takes its cell and no gap.
  fixspc(1.0);
  const double cell = 1.399999976158142 * 999;
  EXPECT_EQ(nlmess("iW"), std::lround(2 * cell));
  finish("talvek.pdf");
}

// The widths of strings in a table of fonts agree with the font metric
// files that the width tables were made from.
std::map<int, double> read_afm(const std::string& path, std::map<std::string, double>* by_name) {
  std::map<int, double> by_code;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("C ", 0) != 0) continue;
    int code = 0;
    double wx = 0;
    char name[64] = "";
    if (std::sscanf(line.c_str(), "C %d ; WX %lf ; N %63s", &code, &wx, name) < 2) continue;
    if (code >= 0) by_code[code] = wx;
    if (by_name) by_name->emplace(name, wx);
  }
  return by_code;
}

TEST_F(DeviceFontTest, WidthsOfStringsAgreeWithTheMetricFiles) {
  const std::string dir = "/usr/share/fonts/type1/urw-base35/";
  if (!test::need_path(dir + "NimbusRoman-Regular.afm", "fonts-urw-base35")) return;
  struct Case {
    const char* font;
    const char* afm;
    const char* text;
  };
  const Case cases[] = {
      {"Times-Roman", "NimbusRoman-Regular", "Hello, World!"},
      {"Times-Italic", "NimbusRoman-Italic", "Quartz glyph job vex'd cwm finks."},
      {"Helvetica-Bold", "NimbusSans-Bold", "0123456789 +-*/=()"},
      {"Helvetica-Oblique", "NimbusSans-Italic", "AVAWAYTo"},
      {"Helvetica-Narrow", "NimbusSansNarrow-Regular", "narrow {braces} [brackets]"},
      {"NewCenturySchlbk-BoldItalic", "C059-BdIta", "Century Schoolbook"},
      {"Palatino-Roman", "P052-Roman", "Palatino @ 100%"},
      {"Bookman-DemiItalic", "URWBookman-DemiItalic", "Bookman ~^_|"},
      {"AvantGarde-DemiOblique", "URWGothic-DemiOblique", "Avant Garde"},
      {"ZapfChancery-MediumItalic", "Z003-MediumItalic", "Chancery"},
      {"Symbol", "StandardSymbolsPS", "abgdpqrs ABGD"},
      {"ZapfDingbats", "D050000L", "!#%&()*+"},
      {"Courier", "NimbusMonoPS-Regular", "Courier 12"},
      {"Times-Bold", "NimbusRoman-Bold", "\x7f\x80\x81\x82\x83\x84\x85"},  // the German letters
  };
  const char* national[] = {"Adieresis", "Odieresis", "Udieresis", "adieresis",
                            "odieresis", "udieresis", "germandbls"};
  start("PDF");
  const int h = 1000;
  height(h);
  for (const Case& cs : cases) {
    std::map<std::string, double> by_name;
    const std::map<int, double> widths = read_afm(dir + cs.afm + ".afm", &by_name);
    ASSERT_FALSE(widths.empty()) << cs.afm;
    psfont(cs.font);
    const int cap = qqgctx()->text.npsfnt[1];
    const std::string text = cs.text;
    double metric = 0;
    for (const unsigned char ch : text) {
      if (ch >= 127) {
        metric += by_name.at(national[ch - 127]);
      } else {
        ASSERT_TRUE(widths.count(ch)) << cs.afm << " " << ch;
        metric += widths.at(ch);
      }
    }
    const double n = static_cast<double>(text.size());
    // Font size in plot units: the capital height is the character height.
    const double expected = metric / 1000.0 * (h * 1000.0 / cap) + (n - 1) * 0.1 * h;
    // Each table width is rounded to a fortieth of a 283.46th of the size
    // (Courier's 600 is held as 84, not 84.67).
    const double per_char = 0.7 / 40.0 * h * 0.28346458 * 1000.0 / cap;
    EXPECT_NEAR(nlmess(cs.text), expected, n * per_char + 1.0) << cs.font << ": " << cs.text;
  }
  finish("talvek.pdf");
}

// ---- PostScript font selection and heights --------------------------------------------------

TEST_F(DeviceFontTest, PostScriptFileReceivesTheReencodedFontAndItsSizes) {
  PlotContext* ctx = start("POST");
  ASSERT_DOUBLE_EQ(ctx->core.xscale, 2.0);
  height(72);
  psfont("Times-Roman");
  EXPECT_STREQ(ctx->text.cfntnm, "Times-Roman-German");
  // 72 units x scale 2 x 0.2834645669 x 1000 / 683 / 2 = 29.88 points.
  height(36);
  chawth(0.5);
  height(100);
  // Measuring writes no font.
  nlmess("measured");
  const std::string words = body_words(finish("talvek.psc"));
  EXPECT_NE(words.find("(Times-Roman) (Times-Roman-German) GermanVec ReEncodeSmall (Times-Roman-German) 29.9 font "
                       "(Times-Roman-German) 14.9 font (Times-Roman-German) 41.5 20.8 font2 gsave"),
            std::string::npos)
      << words;
}

TEST_F(DeviceFontTest, CharactersOfAPostScriptFile) {
  PlotContext* ctx = start("POST");
  psfont("Times-Roman");
  height(36);
  messag("Ab", 100, 200);
  // Upright page: y counts up from the bottom, in units of the scale 2.
  const double a = glyph_width(102, 36, 683), b = glyph_width(71, 36, 683);
  const int y = static_cast<int>((1400 - 235) * 2.0 + 0.5);
  const int xa = static_cast<int>((100 + a / 2) * 2 + 0.5);
  const int xb = static_cast<int>((100 + a + 3.6 + b / 2) * 2 + 0.5);
  // Fixed spacing centres each glyph in its cell.
  fixspc(1.0);
  messag("i", 100, 400);
  const double cell = 1.399999976158142 * 35;
  EXPECT_EQ(ctx->core.nwarn, 0u);
  const auto chars = ps_chars(body_words(finish("talvek.psc")));
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].code, 'A');
  EXPECT_EQ(chars[0].x, xa);
  EXPECT_EQ(chars[0].y, y);
  EXPECT_EQ(chars[0].angle, 0);
  EXPECT_EQ(chars[1].code, 'b');
  EXPECT_EQ(chars[1].x, xb);
  EXPECT_EQ(chars[2].x, static_cast<int>((100 + cell / 2) * 2 + 0.5));
}

TEST_F(DeviceFontTest, TurnedPostScriptPageTurnsTheCharacters) {
  PlotContext* ctx = start("POST", 1401, 1001);
  psfont("Helvetica");
  height(40);
  angle(30);
  messag("A", 300, 200);
  const double s = ctx->core.xscale;
  const double w = glyph_width(ctx->text.nchwid['A' - 32], 40, 718);
  const double r = 30 * 3.14159265358979 / 180;
  // The middle of the cell on the baseline, then x and y exchanged.
  const double bx = 300 + std::sin(r) * 39, by = 200 + std::cos(r) * 39;
  const double px = bx + std::cos(r) * w / 2, py = by - std::sin(r) * w / 2;
  const auto chars = ps_chars(body_words(finish("talvek.psc")));
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].angle, 120);
  EXPECT_NEAR(chars[0].x, py * s, 1.0);
  EXPECT_NEAR(chars[0].y, px * s, 1.0);
}

TEST_F(DeviceFontTest, NationalLettersUseTheReencodedCodesAndTheCopyrightSignIsStroked) {
  start("POST");
  psfont("Times-Roman");
  chacod("UTF8");
  messag("\xC3\x84\xC3\x9F\xC2\xBF", 100, 200);  // A with dieresis, sharp s, inverted question mark
  const std::string before = body_words(read_file(dir_ / "talvek.psc"));
  messag("\xC2\xA9", 100, 400);  // the copyright sign
  const std::string words = body_words(finish("talvek.psc"));
  const auto chars = ps_chars(words);
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].code, 127);
  EXPECT_EQ(chars[1].code, 133);
  EXPECT_EQ(chars[2].code, 186);
  // The copyright sign is drawn as lines of the stroke font.
  EXPECT_NE(words.find(" u "), std::string::npos);
  EXPECT_NE(words.find(" d "), std::string::npos);
}

// ---- Greek and italic text under psmode ----------------------------------------------------

TEST_F(DeviceFontTest, GreekStringSwitchesToSymbolAndBack) {
  PlotContext* ctx = start("POST");
  psfont("Times-Roman");
  psmode("GREE");
  smxalf("GREE", "<", ">", 1);
  messag("x<bcu>y", 100, 200);
  EXPECT_EQ(ctx->text.npssub, 0);
  EXPECT_STREQ(ctx->text.cfntnm, "Times-Roman-German");
  // A Greek string ends with the user's font again.
  messag("<a>", 100, 400);
  EXPECT_STREQ(ctx->text.cfntnm, "Times-Roman-German");
  const std::string words = body_words(finish("talvek.psc"));
  const std::string symbol = "(Symbol) (Symbol-German) GermanVec ReEncodeSmall (Symbol-German) ";
  const std::string times = "(Times-Roman) (Times-Roman-German) GermanVec ReEncodeSmall (Times-Roman-German) ";
  EXPECT_EQ(count(words, symbol), 2);
  EXPECT_EQ(count(words, times), 3);
  const size_t first = words.find(symbol);
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, words.find(times, first));
  // c and u are the keys of gamma and psi: in the Symbol font g and y.
  std::string codes;
  for (const PsChar& c : ps_chars(words)) codes += static_cast<char>(c.code);
  EXPECT_EQ(codes, "xbgyya");
}

TEST_F(DeviceFontTest, GreekWithoutPsmodeIsDrawnWithTheStrokeFont) {
  start("POST");
  psfont("Times-Roman");
  smxalf("GREE", "<", ">", 1);
  messag("x<ab>y", 100, 200);
  const std::string words = body_words(finish("talvek.psc"));
  EXPECT_EQ(words.find("Symbol"), std::string::npos);
  std::string codes;
  for (const PsChar& c : ps_chars(words)) codes += static_cast<char>(c.code);
  EXPECT_EQ(codes, "xy");
  EXPECT_NE(words.find(" u "), std::string::npos);  // the Greek letters as lines
}

TEST_F(DeviceFontTest, ItalicTextTakesTheItalicSubstitute) {
  start("POST");
  psfont("Helvetica-Bold");
  psmode("ITAL");
  smxalf("ITAL", "{", "}", 1);
  smxalf("GREE", "<", ">", 2);
  messag("a{b}<c>", 100, 200);
  // A font without an italic substitute keeps drawing italic text itself.
  psfont("ZapfChancery-MediumItalic");
  messag("{d}", 100, 400);
  const std::string words = body_words(finish("talvek.psc"));
  EXPECT_EQ(count(words, "(Helvetica-BoldOblique) (Helvetica-BoldOblique-German)"), 1);
  EXPECT_EQ(count(words, "(Helvetica-Bold) (Helvetica-Bold-German)"), 2);
  EXPECT_EQ(words.find("Symbol"), std::string::npos);  // Greek is not switched under ITAL
  std::string codes;
  for (const PsChar& c : ps_chars(words)) codes += static_cast<char>(c.code);
  EXPECT_EQ(codes, "abd");
}

TEST_F(DeviceFontTest, MeasuringAGreekStringGivesTheUserFontBack) {
  PlotContext* ctx = start("POST");
  psfont("Times-Bold");
  psmode("BOTH");
  smxalf("GREE", "<", ">", 1);
  height(1000);
  const int length = nlmess("<abc>");
  EXPECT_EQ(ctx->text.npssub, 0);
  EXPECT_EQ(ctx->text.npsfnt[0], 1);
  EXPECT_STREQ(ctx->text.cfntnm, "Times-Bold-German");
  // The length is that of alpha, beta and gamma (keys a, b, g) in Symbol.
  psfont("Symbol");
  const uint16_t* w = ctx->text.nchwid;
  const double expected =
      glyph_width(w['a' - 32], 1000, 685) + glyph_width(w['b' - 32], 1000, 685) + glyph_width(w['g' - 32], 1000, 685);
  EXPECT_EQ(length, std::lround(expected + 200));
  const std::string words = body_words(finish("talvek.psc"));
  // Measuring wrote no Symbol font; the user's font was written again after it.
  EXPECT_EQ(count(words, "(Symbol) (Symbol-German)"), 1);
  EXPECT_EQ(count(words, "(Times-Bold) (Times-Bold-German)"), 2);
}

TEST_F(DeviceFontTest, OtherAlphabetsUseTheStrokeFont) {
  start("POST");
  psfont("Times-Roman");
  smxalf("RUSS", "<", ">", 1);
  messag("<ab>", 100, 200);  // Cyrillic: always the stroke font
  const std::string words = body_words(finish("talvek.psc"));
  EXPECT_TRUE(ps_chars(words).empty());
  EXPECT_NE(words.find(" u "), std::string::npos);
}

TEST_F(DeviceFontTest, AnyAngleAndTheLargestHeightOnEveryOutput) {
  const struct {
    const char* format;
    const char* file;
  } outputs[] = {{"POST", "talvek.psc"}, {"PDF", "talvek.pdf"}, {"SVG", "talvek.svg"}, {"IPE", "talvek.ipe"}};
  for (const auto& out : outputs) {
    start(out.format);
    psfont("Times-Roman");
    height(10000);
    angle(2147483647);  // 127 degrees past a whole number of turns
    capture();
    messag("Wide", 100, 100);
    angle(-2147483647 - 1);
    messag("x", 100, 100);
    captured();  // the text leaves the page
    const std::string file = finish(out.file);
    EXPECT_FALSE(file.empty()) << out.format;
    if (out.file == std::string("talvek.psc")) {
      const auto chars = ps_chars(body_words(file));
      ASSERT_EQ(chars.size(), 5u);
      EXPECT_EQ(chars[0].angle, 127);
      EXPECT_EQ(chars[4].angle, -128);
    }
  }
}

// ---- hwfont and x11fnt ------------------------------------------------------------------------

TEST_F(DeviceFontTest, HwfontSelectsTimesRomanOrTheStrokeFont) {
  PlotContext* ctx = start("POST");
  hwfont();
  EXPECT_EQ(ctx->text.nfnttp, 1);
  EXPECT_STREQ(ctx->text.cfntnm, "Times-Roman-German");
  finish("talvek.psc");
  for (const char* format : {"PDF", "SVG", "IPE"}) {
    ctx = start(format);
    hwfont();
    EXPECT_EQ(ctx->text.nfnttp, 1) << format;
    EXPECT_STREQ(ctx->text.cfntnm, "Times-Roman") << format;
    tlvfin();
  }
  ctx = start("VAZA");
  capture();
  hwfont();
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(ctx->text.nfnttp, 0);
  EXPECT_EQ(ctx->text.nfntno, 3);
  finish("talvek.met");
}

TEST_F(DeviceFontTest, X11FontsAreRefused) {
  PlotContext* ctx = start("POST");
  capture();
  x11fnt("-*-times-*", "STANDARD");
  EXPECT_EQ(captured(), " <<<< Warning 154: X11 fonts cannot be used in X11FNT!\n");
  EXPECT_EQ(ctx->text.nfnttp, 0);
  EXPECT_STREQ(ctx->text.cx11op, "STAN");
  finish("talvek.psc");
}

// ---- The other writers -------------------------------------------------------------------------

TEST_F(DeviceFontTest, PdfTextOperations) {
  PlotContext* ctx = start("PDF");
  psfont("Helvetica");
  height(50);
  chawth(0.8);
  messag("A(", 100, 200);
  const double s = ctx->core.xscale;
  const double w = glyph_width(ctx->text.nchwid['A' - 32], 50, 718) * 0.8;
  const std::string file = finish("talvek.pdf");
  // Size in tenths of a point: 10 x h x scale x 1000 / 718, rounded.
  const long size = std::lround(10 * 50 * s * 1000 / 718);
  char head[64];
  std::snprintf(head, sizeof head, "BT\n/F5 %ld.%ld Tf\n80 Tz\n", size / 10, size % 10);
  EXPECT_NE(file.find(head), std::string::npos) << head;
  // The glyph starts at the left end of its baseline: (100, 249) on the
  // upright page, the second one after the first and its gap.
  char first[64], second[64];
  std::snprintf(first, sizeof first, "1 0 0 1 %.2f %.2f Tm\n(A) Tj\n", 100 * s, (1400 - 249) * s);
  std::snprintf(second, sizeof second, "1 0 0 1 %.2f %.2f Tm\n(\\50) Tj\n", (100 + w + 5) * s, (1400 - 249) * s);
  EXPECT_NE(file.find(first), std::string::npos) << first;
  EXPECT_NE(file.find(second), std::string::npos) << second;
  EXPECT_NE(file.find("/BaseFont /Helvetica\n"), std::string::npos);
}

TEST_F(DeviceFontTest, TurnedPdfPageTurnsTheText) {
  // A landscape plot on an upright PDF page: the content is turned by 90
  // degrees, text included, and the page asks viewers (/Rotate 90) to
  // show it turned back.
  start("PDF", 1401, 1001);
  psfont("Times-Roman");
  height(60);
  messag("HHHHHHHH", 100, 100);
  angle(45);
  messag("HHHHHHHH", 700, 700);
  const std::string file = finish("talvek.pdf");
  EXPECT_NE(file.find("/Rotate 90"), std::string::npos);
  EXPECT_NE(file.find("0 1 -1 0 "), std::string::npos);
  EXPECT_NE(file.find("-0.71 0.71 -0.71 -0.71 "), std::string::npos);  // 45 + 90 degrees

  // Rendered by poppler, the page shows the plot as drawn: the ink of
  // each text lies where the plot put it, running the way it was written.
  if (!test::need_programs({"pdftoppm"})) return;
  const std::string pdf = (dir_ / "talvek.pdf").string();
  const test::ProgramResult r =
      test::run_program({"pdftoppm", "-r", "144", "-png", "-singlefile", pdf, (dir_ / "turned").string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  const test::Picture pic = test::read_png((dir_ / "turned.png").string());
  ASSERT_EQ(pic.error, "");
  const double k = pic.width / 1401.0;  // pixels per plot unit
  // Landscape as the plot: 1401 plot units across, 1001 down.
  ASSERT_NEAR(pic.height, 1001 * k, 2);
  auto is_ink = [&](int col, int row) {
    const uint8_t* p = pic.at(col, row);
    return p[0] + p[1] + p[2] < 3 * 128;
  };
  struct Ink {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
  };
  // The box of the ink in the rows row1..row2.
  auto ink = [&](int row1, int row2) {
    Ink b;
    for (int row = row1; row <= row2 && row < pic.height; ++row)
      for (int col = 0; col < pic.width; ++col) {
        if (!is_ink(col, row)) continue;
        b.x1 = std::min(b.x1, col), b.x2 = std::max(b.x2, col);
        b.y1 = std::min(b.y1, row), b.y2 = std::max(b.y2, row);
      }
    return b;
  };
  auto dark = [&](int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int row = y1; row <= y2; ++row)
      for (int col = x1; col <= x2; ++col) n += is_ink(col, row);
    return n;
  };
  // The text at angle 0: a wide, low line that begins at the plot point
  // (100, 100), its upper left.
  const int split = static_cast<int>(300 * k);
  const Ink a = ink(0, split);
  ASSERT_GE(a.x2, 0);
  EXPECT_GT(a.x2 - a.x1, 4 * (a.y2 - a.y1));
  EXPECT_NEAR(a.x1, 100 * k, 10 * k);
  EXPECT_NEAR(a.y1, 100 * k, 20 * k);
  EXPECT_LT(a.y2, 170 * k);
  // The text at 45 degrees runs up to the right from the lower left of
  // its box: its ink fills the lower left and upper right quarters of the
  // box and leaves the other two nearly empty.
  const Ink b = ink(split + 1, pic.height - 1);
  ASSERT_GE(b.x2, 0);
  const int w = b.x2 - b.x1, h = b.y2 - b.y1;
  EXPECT_GT(w, 200 * k);
  EXPECT_NEAR(w, h, 0.2 * w);
  const int mx = b.x1 + w / 2, my = b.y1 + h / 2;
  const int on = dark(b.x1, my + 1, mx, b.y2) + dark(mx + 1, b.y1, b.x2, my);
  const int off = dark(b.x1, b.y1, mx, my) + dark(mx + 1, my + 1, b.x2, b.y2);
  EXPECT_GT(on, 5 * off) << on << " " << off;
  EXPECT_NEAR(b.x1, 700 * k, 40 * k);
  EXPECT_NEAR(b.y2, 700 * k, 60 * k);
}

TEST_F(DeviceFontTest, SvgTextElements) {
  PlotContext* ctx = start("SVG", 853, 603);
  psfont("Helvetica-Bold");
  height(30);
  messag("A&", 100, 200);
  const double s = ctx->core.xscale;
  const double w = glyph_width(ctx->text.nchwid['A' - 32], 30, 718);
  const std::string file = finish("talvek.svg");
  const int size = static_cast<int>(30 * 22 * s / 15 + 0.5);
  EXPECT_NE(file.find("<g font-family=\"Helvetica\" font-weight=\"bold\" font-style=\"normal\"\nfont-size=\"" +
                      std::to_string(size) + "\" stroke=\"none\" fill=\"#000000\">\n"),
            std::string::npos)
      << file;
  char a[64], amp[64];
  std::snprintf(a, sizeof a, "<text x=\"%.2f\" y=\"%.2f\">A</text>\n", 100 * s, 229 * s);
  std::snprintf(amp, sizeof amp, "<text x=\"%.2f\" y=\"%.2f\">&amp;</text>\n", (100 + w + 3) * s, 229 * s);
  EXPECT_NE(file.find(a), std::string::npos) << a;
  EXPECT_NE(file.find(amp), std::string::npos) << amp;
}

TEST_F(DeviceFontTest, SvgPortraitPageTurnsTheText) {
  metafl("SVG");
  filmod("DELE");
  pagmod("PORT");
  tlvini();
  errmod("PROT", "OFF");
  psfont("Times-Roman");
  messag("A", 100, 200);
  const std::string file = finish("talvek.svg");
  // Turned about the character's own point.
  const std::regex turned(R"re(<text x="([0-9.]+)" y="([0-9.]+)" transform="rotate\(-90 \1 \2\)">A</text>)re");
  EXPECT_TRUE(std::regex_search(file, turned)) << file;
  EXPECT_EQ(file.find(" rotate="), std::string::npos) << file;
}

TEST_F(DeviceFontTest, IpeLabels) {
  PlotContext* ctx = start("IPE");
  psfont("Times-Roman");
  height(40);
  messag("$", 100, 200);
  setrgb(1.0, 0.0, 0.0);
  angle(90);
  messag("x", 300, 400);
  const double s = ctx->core.xscale;
  const std::string file = finish("talvek.ipe");
  // Size: h x scale x 1000 / 683, the quotient in single precision.
  char size[32];
  std::snprintf(size, sizeof size, "size=\"%.1f\"", 40 * s * static_cast<double>(1000.0f / 683.0f));
  char first[160];
  std::snprintf(first, sizeof first, "<text pos=\"%.1f %.1f\" type=\"label\" valign=\"baseline\" %s>\\$</text>\n",
                100 * s, (ctx->core.npagy - 239) * s, size);
  EXPECT_NE(file.find(first), std::string::npos) << first << file;
  EXPECT_NE(file.find("stroke=\"1 0 0\" " + std::string(size) + "\nhalign=\"right\" >\\rotatebox{90}{x}</text>\n"),
            std::string::npos)
      << file;
}

}  // namespace
}  // namespace talvek
