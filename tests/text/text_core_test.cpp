// The text output core: lengths on the built-in fonts, drawn strokes
// against measured lengths, justification, fixed spacing, the continuation
// point, mixed alphabets, frames and boxes, the instruction alphabet's
// drawing, the text setters and their defaults, and hostile input.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

struct Extent {
  double min_along = 1e300, max_along = -1e300;  // along the baseline from the start
  double min_up = 1e300, max_up = -1e300;        // upwards from the baseline
  int points = 0;
};

class TextCoreTest : public test::RecordingTest {
 protected:
  // The recorded drawing so far (pen flushed), then a fresh log.
  std::vector<std::vector<std::pair<double, double>>> take() {
    qqflsh(ctx);
    auto lines = recorded_polylines();
    recorded().clear();
    return lines;
  }
  // Extent of the recorded points in the text frame of a string whose first
  // character has its upper left corner at (nx, ny).
  Extent extent(int nx, int ny, double degrees, int h = 0) {
    const double a = degrees * kDegToRad;
    const double s = std::sin(a), c = std::cos(a);
    const double h1 = (h ? h : ctx->text.nheigh) - 1.0;
    const double bx = nx + s * h1, by = ny + c * h1;  // start of the baseline
    Extent e;
    for (const auto& line : take()) {
      for (const auto& [x, y] : line) {
        const double along = (x - bx) * c - (y - by) * s;
        const double up = -(x - bx) * s - (y - by) * c;
        e.min_along = std::min(e.min_along, along);
        e.max_along = std::max(e.max_along, along);
        e.min_up = std::min(e.min_up, up);
        e.max_up = std::max(e.max_up, up);
        ++e.points;
      }
    }
    return e;
  }
  int colours() {
    int n = 0;
    for (const auto& r : recorded()) n += r.op == -1;
    return n;
  }
};

TEST_F(TextCoreTest, FontOneLengthsFollowSixUnitWidths) {
  // Every standard character of font 1 is 6 glyph units wide, mapped to the
  // height less one; the font adds no gap of its own.
  struct Case {
    const char* text;
    int h;
    double spacing;
    int expected;
  };
  const Case cases[] = {
      {"A", 36, 0.0, 35},        {"ABC", 36, 0.0, 105},   {"Hello, world!", 36, 0.0, 13 * 35},
      {" A B", 36, 0.0, 4 * 35}, {"AB   ", 36, 0.0, 70},  {"0123456789", 21, 0.0, 200},
      {"xyz", 101, 0.0, 300},    {"abcd", 36, 0.5, 4 * 35 + 3 * 18}, {"ab", 11, -0.2, 20 - 2},
      {"", 36, 0.0, 0},          {"    ", 36, 0.0, 0},
  };
  for (const Case& cs : cases) {
    height(cs.h);
    chaspc(cs.spacing);
    EXPECT_EQ(nlmess(cs.text), cs.expected) << '"' << cs.text << "\" h " << cs.h;
  }
  // A rotated string has the same length.
  angle(37);
  height(36);
  chaspc(0.0);
  EXPECT_EQ(nlmess("ABC"), 105);
}

TEST_F(TextCoreTest, LengthOfOtherFontsIsWidthsPlusGaps) {
  // A stroke font's glyph width is its rightmost point; the gap of fonts 3
  // to 7 is 0.25 h. Measured glyph by glyph against the string length.
  complx();
  height(40);
  int sum = 0;
  double total = 0.0;
  const std::string text = "Wimbledon";
  for (char ch : text) {
    const char one[2] = {ch, '\0'};
    sum = nlmess(one);
    total += sum + 0.25 * 40;
  }
  total -= 0.25 * 40;  // no gap after the last glyph
  EXPECT_NEAR(nlmess(text.c_str()), total, text.size() * 0.5 + 0.5);
  // Leading blanks count, trailing ones do not.
  EXPECT_EQ(nlmess("  W  "), nlmess("  W"));
  EXPECT_GT(nlmess("  W"), nlmess("W"));
}

TEST_F(TextCoreTest, DrawnStrokesMatchTheMeasuredExtent) {
  // In every font and at several angles the strokes of a string run from its
  // start to the length nlmess gives, and stay between the descender line
  // and a cap height above the baseline.
  void (*fonts[])() = {tlvalf, complx, simplx, duplx, triplx, gothic, helve, helves, helvet, serif};
  const int angles[] = {0, 30, 90, 200, -45};
  for (auto font : fonts) {
    font();
    for (int a : angles) {
      angle(a);
      height(60);
      const char* text = "Alm M";
      const int length = nlmess(text);
      take();
      messag(text, 1200, 900);
      const Extent e = extent(1200, 900, a);
      ASSERT_GT(e.points, 10);
      EXPECT_GE(e.min_along, -0.01) << ctx->text.nfntno << " at " << a;
      EXPECT_LE(e.max_along, length + 0.5) << ctx->text.nfntno << " at " << a;
      // Except font 1 (fixed cells), the last letter reaches the end.
      if (ctx->text.nfntno != 1) {
        EXPECT_GE(e.max_along, length - 0.501) << ctx->text.nfntno << " at " << a;
      }
      EXPECT_GE(e.min_up, -0.5 * 60) << ctx->text.nfntno;
      EXPECT_LE(e.max_up, 1.1 * 60) << ctx->text.nfntno;
      EXPECT_GT(e.max_up, 0.6 * 60) << ctx->text.nfntno;  // capitals rise
    }
  }
}

TEST_F(TextCoreTest, FixedSpacingCentresNarrowGlyphs) {
  complx();
  height(50);
  const int w = nlmess("i");
  take();
  messag("i", 500, 500);
  const auto free_lines = take();
  fixspc(2.0);
  const double cell = 2.0 * kFixedCellFactor * 49;
  const double d = (cell - w) / 2;
  messag("i", 500, 500);
  const auto fixed_lines = take();
  ASSERT_EQ(free_lines.size(), fixed_lines.size());
  for (size_t k = 0; k < free_lines.size(); ++k) {
    ASSERT_EQ(free_lines[k].size(), fixed_lines[k].size());
    for (size_t i = 0; i < free_lines[k].size(); ++i) {
      EXPECT_NEAR(fixed_lines[k][i].first - free_lines[k][i].first, d, 0.5);
      EXPECT_NEAR(fixed_lines[k][i].second, free_lines[k][i].second, 1e-9);
    }
  }
  // Every character takes one whole cell, the last one too.
  EXPECT_EQ(nlmess("iWi"), qqnint(3 * cell));
  EXPECT_EQ(nlmess("WWW"), nlmess("iii"));
  // The same holds in font 1, whose cells are 6 units wide.
  tlvalf();
  EXPECT_EQ(nlmess("abc"), qqnint(3 * cell));
  fixspc(0.0);  // refused: the spacing stays on
  EXPECT_EQ(ctx->text.nfixsp, 1);
  reset("FIXSPC");
  EXPECT_EQ(nlmess("abc"), 3 * 49);
}

TEST_F(TextCoreTest, JustificationShiftsThePoint) {
  height(40);
  const int length = nlmess("ABCD");  // 156
  ASSERT_EQ(length, 156);
  struct Case {
    const char* h;
    const char* v;
    int a;
    double along;  // expected start of the baseline relative to the point, along the text
    double up;     // and upwards
  };
  const Case cases[] = {
      {"LEFT", "TOP", 0, 0, -39},   {"CENT", "TOP", 0, -78, -39},  {"RIGH", "TOP", 0, -156, -39},
      {"LEFT", "MIDD", 0, 0, -19},  {"LEFT", "BOTT", 0, 0, 1},     {"RIGH", "BOTT", 0, -156, 1},
      {"CENT", "MIDD", 90, -78, -19}, {"RIGH", "TOP", 90, -156, -39}, {"CENT", "BOTT", 180, -78, 1},
  };
  for (const Case& cs : cases) {
    txtjus(cs.h);
    txtjus(cs.v);
    angle(cs.a);
    messag("ABCD", 1500, 1000);
    const double a = cs.a * kDegToRad;
    const double bx = ctx->text.xtxpos[0] - std::cos(a) * length;  // no gap in font 1
    const double by = ctx->text.xtxpos[1] + std::sin(a) * length;
    const double along = (bx - 1500) * std::cos(a) - (by - 1000) * std::sin(a);
    const double up = -(bx - 1500) * std::sin(a) - (by - 1000) * std::cos(a);
    EXPECT_NEAR(along, cs.along, 1.0) << cs.h << cs.v << cs.a;
    EXPECT_NEAR(up, cs.up, 1.0) << cs.h << cs.v << cs.a;
  }
  txtjus("SIDE");
  EXPECT_EQ(ctx->text.njusth, 1);
  EXPECT_EQ(ctx->text.njustv, 2);
}

TEST_F(TextCoreTest, ContinuationPoint) {
  complx();
  height(30);
  messag("Wo", 300, 400);
  messag("rd", 999, 999);
  const auto two = take();
  messag("Word", 300, 400);
  EXPECT_EQ(two, take());
  // Justified, the point is shifted and the string starts afresh there.
  txtjus("CENT");
  const int length = nlmess("rd");
  messag("Wo", 300, 400);
  const double end_x = ctx->text.xtxpos[0];
  messag("rd", 999, 999);
  const double start = 999 - length / 2.0;
  EXPECT_NEAR(ctx->text.xlnst[0], std::trunc(start + 0.5), 1e-9);
  EXPECT_NE(ctx->text.xlnst[0], end_x);
  // The internal string routine at a given angle never continues.
  txtjus("LEFT");
  qqtxta(ctx, "AB", 999, 999, 90, 20);
  EXPECT_DOUBLE_EQ(ctx->text.xlnst[0], 1000 + 19.0);
  EXPECT_EQ(ctx->text.nangle, 0);
  EXPECT_EQ(ctx->text.nheigh, 30);
}

TEST_F(TextCoreTest, PageOriginAndPlotOrigin) {
  height(20);
  pagorg("BOTT");
  messag("A", 100, 100);
  EXPECT_DOUBLE_EQ(ctx->text.xlnst[1], ctx->core.npagy - 100 + 19.0);
  pagorg("TOP");
  origin(50, 60);
  take();
  messag("A", 100, 100);
  EXPECT_DOUBLE_EQ(ctx->text.xlnst[0], 150.0);
  EXPECT_DOUBLE_EQ(ctx->text.xlnst[1], 179.0);
  const Extent e = extent(150, 160, 0);
  EXPECT_GE(e.min_along, 0.0);
  EXPECT_LE(e.max_along, 19.0);
}

TEST_F(TextCoreTest, PointsOutsideThePageWarn) {
  height(40);
  capture();
  messag("ABC", -10, 100);
  messag("ABCDEFGHIJ", 2900, 100);
  messag("AB", 100, 100);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 193: Startpoint (  -10/  100) out of page in messag!"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 193: Endpoint ( 3290/  139) out of page in messag!"), std::string::npos) << out;
  EXPECT_EQ(out.find("(  100/"), std::string::npos);
}

TEST_F(TextCoreTest, MixedAlphabetExponentsAndIndices) {
  height(50);
  mixalf();
  // Nested exponents shrink by the size factor per level and rise by the
  // shift factor of each level's height; the reset returns to the start.
  const double s1 = 50 * kExpShift;
  const int h1 = static_cast<int>(std::floor(50 * kExpSize + 0.5));  // 40
  const double s2 = h1 * kExpShift;
  const int h2 = static_cast<int>(std::floor(h1 * kExpSize + 0.5));  // 32
  take();
  messag("A[[B", 500, 500);
  const Extent e = extent(500, 500, 0);
  EXPECT_NEAR(e.max_up, s1 + s2 + (h2 - 1), 0.01);
  EXPECT_EQ(ctx->text.nheigh, 50);  // the string's end restores the height
  EXPECT_NEAR(ctx->text.xtxpos[1], 549.0, 1e-9);  // and the baseline
  // Index: the height first, then the drop by the smaller height.
  messag("A]B", 500, 500);
  const Extent f = extent(500, 500, 0);
  EXPECT_NEAR(f.min_up, -h1 * kExpShift, 0.01);
  // Length: exponents only change the height.
  EXPECT_EQ(nlmess("A[B$C"), 49 + (h1 - 1) + 49);
  EXPECT_EQ(nlmess("A[B"), nlmess("A]B"));
  // Without mixed alphabets the characters are drawn.
  reset("MIXALF");
  ctx->text.nmixal = 0;
  EXPECT_EQ(nlmess("A[B$C"), 5 * 49);
}

TEST_F(TextCoreTest, FrameAroundMessages) {
  height(40);
  frmess(2);
  linesp(1.5);
  take();
  messag("ABC", 1000, 500);
  const auto lines = take();
  // The glyphs, then two closed rectangles: margin m = 0.5 h = 20.
  ASSERT_GE(lines.size(), 2u);
  const auto& inner = lines[lines.size() - 2];
  const auto& outer = lines.back();
  ASSERT_EQ(inner.size(), 5u);
  EXPECT_DOUBLE_EQ(inner[0].first, 980);
  EXPECT_DOUBLE_EQ(inner[0].second, 480);
  EXPECT_DOUBLE_EQ(inner[2].first, 980 + 40 + 117 - 1);
  EXPECT_DOUBLE_EQ(inner[2].second, 480 + 80 - 1);
  EXPECT_DOUBLE_EQ(outer[0].first, 979);
  EXPECT_DOUBLE_EQ(outer[2].second, 480 + 80);
  // An exponent makes the frame taller by (0.8 + 0.6 - 1) h.
  mixalf();
  messag("A[B", 1000, 500);
  const auto with_exp = take();
  const auto& box = with_exp[with_exp.size() - 2];
  const double s = (kExpSize + kExpShift - 1) * 40;
  EXPECT_DOUBLE_EQ(box[0].second, std::trunc(500 - 20 - s));
  EXPECT_DOUBLE_EQ(box[2].second - box[0].second, std::trunc(80 + s) - 1);
  // A negative thickness grows inwards; a rotated frame turns with the text.
  ctx->text.nmixal = 0;
  frmess(-1);
  angle(90);
  messag("ABC", 1000, 500);
  const auto rotated = take().back();
  // The corner lies 20 units back along the text and 20 units above it.
  EXPECT_NEAR(rotated[0].first, 980, 1e-6);
  EXPECT_NEAR(rotated[0].second, 520, 1e-6);
  EXPECT_NEAR(rotated[1].first, 980, 1e-4);
  EXPECT_NEAR(rotated[1].second, 520 - 156, 1e-6);
  // A thickness beyond any page does not draw forever.
  angle(0);
  frmess(std::numeric_limits<int>::max());
  messag("A", 100, 100);
  EXPECT_LE(take().size(), static_cast<size_t>(ctx->core.npagx + 10));
}

TEST_F(TextCoreTest, BackgroundBoxInItsColour) {
  height(40);
  setclr(5);
  txtbgd(3);
  test::install_filling_recorder(ctx);
  messag("AB", 1000, 500);
  qqflsh(ctx);
  // The box is filled in colour 3, then colour 5 comes back for the glyphs.
  const auto& fills = test::recorded_fills();
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].colour, 3);
  ASSERT_EQ(fills[0].points.size(), 4u);
  EXPECT_DOUBLE_EQ(fills[0].points[0].first, 980);
  EXPECT_DOUBLE_EQ(fills[0].points[0].second, 480);
  EXPECT_DOUBLE_EQ(fills[0].points[2].first, 980 + 40 + 78 - 1);
  EXPECT_DOUBLE_EQ(fills[0].points[2].second, 480 + 80 - 1);
  std::vector<int> colours_sent;
  for (const auto& r : recorded())
    if (r.op == -1) colours_sent.push_back(r.value);
  EXPECT_EQ(colours_sent, (std::vector<int>{3, 5}));
  EXPECT_EQ(ctx->draw.nclr, 5);
  // A blank string gets no box.
  recorded().clear();
  messag("   ", 1000, 500);
  qqflsh(ctx);
  EXPECT_TRUE(recorded().empty());
  capture();
  txtbgd(-2);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in txtbgd!   ( -2)"), std::string::npos) << out;
  EXPECT_EQ(ctx->text.ntxbgd, 3);
}

TEST_F(TextCoreTest, InstructionAlphabetDrawsLinesColoursAndSymbols) {
  height(40);
  smxalf("INST", "{", "}", 1);
  take();
  messag("AB{L}", 1000, 500);
  auto lines = take();
  // The underline runs from the line start to the end of B, 0.2 h below the
  // baseline.
  const auto& under = lines.back();
  ASSERT_EQ(under.size(), 2u);
  EXPECT_DOUBLE_EQ(under[0].first, 1000);
  EXPECT_DOUBLE_EQ(under[0].second, 539 + std::round(f32(0.2) * 40));
  EXPECT_DOUBLE_EQ(under[1].first, 1078);
  // A colour command is drawn in and restored at the string's end; measuring
  // sends no colour.
  setclr(2);
  recorded().clear();
  EXPECT_EQ(nlmess("A{N7}B"), 78);
  EXPECT_EQ(colours(), 0);
  messag("A{N7}B", 1000, 500);
  qqflsh(ctx);
  std::vector<int> values;
  for (const auto& r : recorded())
    if (r.op == -1) values.push_back(r.value);
  EXPECT_EQ(values, (std::vector<int>{7, 2}));
  // The symbol command draws at the middle of a cell of height h and moves
  // on by h.
  take();
  EXPECT_EQ(nlmess("{S3}A"), 40 + 39);
  messag("{S3}", 1000, 500);
  const auto sym = take();
  // Symbol 3 is a plus of the cell's size: its two strokes cross at the
  // middle of the cell.
  ASSERT_EQ(sym.size(), 2u);
  ASSERT_EQ(sym[0].size(), 2u);
  ASSERT_EQ(sym[1].size(), 2u);
  EXPECT_NEAR((sym[0][0].first + sym[0][1].first) / 2, 1020, 0.5);
  EXPECT_NEAR((sym[1][0].second + sym[1][1].second) / 2, 539 - 20, 0.5);
  EXPECT_NEAR(sym[0][1].first - sym[0][0].first, 40, 0.5);
}

TEST_F(TextCoreTest, OutlineGlyphsAreFilledWhenSwitchedOn) {
  helve();
  height(80);
  auto points = [&]() {
    size_t n = 0;
    for (const auto& line : take()) n += line.size();
    return n;
  };
  messag("O", 500, 500);
  const size_t outline = points();
  ctx->text.nshdch = 1;
  messag("O", 500, 500);
  const size_t filled = points();
  // The glyph polygon (both contours joined) is filled as well.
  ASSERT_GT(ctx->text.nglpct, 10);
  EXPECT_GE(filled, outline + ctx->text.nglpct);
  // Greek letters of the outline fonts stay stroked.
  basalf("GREE");
  messag("O", 500, 500);
  EXPECT_EQ(ctx->text.nglpct, 0);
}

TEST_F(TextCoreTest, HostileInputStaysInBounds) {
  height(30);
  capture();
  // Malformed UTF-8 and over-long strings draw nothing.
  chacod("UTF8");
  messag("A\xC3(", 100, 100);
  messag("\x80", 100, 100);
  messag("\xF4\x8F\xBF", 100, 100);
  const std::string longer(300, 'x');
  messag(longer.c_str(), 100, 100);
  EXPECT_EQ(nlmess(longer.c_str()), 0);
  EXPECT_EQ(nlmess("A\xC3"), 0);
  EXPECT_TRUE(take().empty());
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 174: Syntax error in UTF string in messag!"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 174: Not enough space in array in messag!"), std::string::npos) << out;
  // 256 codes fit; code points without a glyph are blanks.
  const std::string full(256, 'x');
  EXPECT_EQ(nlmess(full.c_str()), 256 * 29);
  EXPECT_EQ(nlmess("\xF4\x8F\xBF\xBF" "A"), 2 * 29);
  EXPECT_EQ(nlmess("\xE2\x82\xAC"), 29);  // a blank glyph
  chacod("STAN");
  EXPECT_EQ(nlmess("\xFF\x01\x7F"), 3 * 29);
  // Non-finite and huge settings are refused or kept finite.
  capture();
  chaspc(std::nan(""));
  chaspc(HUGE_VAL);
  chaang(std::nan(""));
  chawth(std::nan(""));
  chawth(2.0);
  fixspc(HUGE_VAL);
  fixspc(std::nan(""));
  symrot(-HUGE_VAL);
  height(0);
  height(10001);
  const std::string warnings = captured();
  size_t count = 0;
  for (size_t p = warnings.find("Warning 2:"); p != std::string::npos; p = warnings.find("Warning 2:", p + 1)) ++count;
  EXPECT_EQ(count, 10u) << warnings;
  EXPECT_EQ(ctx->text.xchspc, 0.0);
  EXPECT_EQ(ctx->text.nfixsp, 0);
  EXPECT_EQ(ctx->text.nheigh, 30);
  // Huge but finite spacing and line spacing give clamped, finite results.
  chaspc(1e300);
  EXPECT_EQ(nlmess("AB"), std::numeric_limits<int>::max());
  chaspc(0.0);
  angle(std::numeric_limits<int>::min());
  EXPECT_TRUE(std::isfinite(ctx->text.xsinan));
  angle(0);
  linesp(std::nan(""));
  frmess(1);
  messag("A", 100, 100);
  linesp(1e308);
  messag("A", 100, 100);
  take();
}

TEST_F(TextCoreTest, SettersAndTheirDefaults) {
  TextArea& t = ctx->text;
  EXPECT_EQ(t.nheigh, 36);
  EXPECT_EQ(t.nangle, 0);
  EXPECT_EQ(t.xexpsh, kExpShift);
  EXPECT_EQ(t.xexpsz, kExpSize);
  EXPECT_EQ(t.ntxbgd, -1);
  EXPECT_STREQ(t.cmixch, "[]$/\\");
  chaang(30);
  EXPECT_NEAR(t.xslant, std::tan(30 * kPi / 180), 1e-6);
  chaang(0);
  EXPECT_EQ(t.xslant, 0.0);
  chaang(-60);
  EXPECT_NEAR(t.xslant, -std::sqrt(3.0), 1e-6);
  chawth(1.5);
  chaspc(0.25);
  symrot(45);
  height(50);
  angle(30);
  frmess(3);
  fixspc(1.0);
  txtjus("RIGH");
  txtbgd(4);
  EXPECT_NEAR(t.xsinan, 0.5, 1e-7);
  // Each reset key restores its routine's default.
  const char* keys[] = {"CHAANG", "CHASPC", "CHAWTH", "SYMROT", "HEIGHT", "ANGLE", "FRMESS", "FIXSPC"};
  for (const char* k : keys) reset(k);
  EXPECT_EQ(t.xslant, 0.0);
  EXPECT_EQ(t.xchspc, 0.0);
  EXPECT_EQ(t.xchwth, 1.0);
  EXPECT_EQ(t.xsymrt, 0.0);
  EXPECT_EQ(t.nheigh, 36);
  EXPECT_EQ(t.nangle, 0);
  EXPECT_EQ(t.xsinan, 0.0);
  EXPECT_EQ(t.nfrmes, 0);
  EXPECT_EQ(t.nfixsp, 0);
  // The next plot starts from the defaults; the height follows the unit.
  height(50);
  txtjus("BOTT");
  tlvfin();
  units("INCH");
  start_plot();
  EXPECT_EQ(ctx->text.nheigh, 14);
  EXPECT_EQ(ctx->text.njusth, 0);
  EXPECT_EQ(ctx->text.njustv, 0);
  EXPECT_EQ(ctx->text.ntxbgd, -1);
  // Outside a plot: height refuses, angle stores after the warning.
  tlvfin();
  capture();
  height(20);
  angle(10);
  EXPECT_EQ(nlmess("A"), 0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3: Incorrect level in height!"), std::string::npos);
  EXPECT_NE(out.find("Warning 3: Incorrect level in angle!"), std::string::npos);
  EXPECT_NE(out.find("Warning 3: Incorrect level in nlmess!"), std::string::npos);
  EXPECT_EQ(ctx->text.nangle, 10);
  EXPECT_EQ(ctx->text.nheigh, 14);
  start_plot();
}

TEST_F(TextCoreTest, NumbersAndSmallRoutines) {
  height(30);
  const int w = nlmess("3.142");
  qqnumt(ctx, 3.14159, 3, 100, 100);
  EXPECT_NEAR(ctx->text.xtxpos[0] - 100, w, 1e-9);
  qqnumt(ctx, -42.0, -1, 100, 100);
  EXPECT_NEAR(ctx->text.xtxpos[0] - 100, nlmess("-42"), 1e-9);
  int h = 0, d = -1, l = 0;
  qqtxex(ctx, "abc", &h, &d, &l);
  EXPECT_EQ(h, 30);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(l, 87);
  char buf[16] = " a b  c d ";
  EXPECT_EQ(qqdlbl(buf, 7), 3);
  EXPECT_STREQ(buf, "abc");
  char empty[4] = "   ";
  EXPECT_EQ(qqdlbl(empty, 3), 0);
  EXPECT_EQ(qqdlbl(nullptr, 3), 0);
  EXPECT_EQ(qqnan(ctx, std::nan("")), 0);
  ctx->text.nnanck = 1;
  EXPECT_EQ(qqnan(ctx, std::nan("")), 1);
  EXPECT_EQ(qqnan(ctx, 1.0), 0);
}

TEST_F(TextCoreTest, PageHeaderCorners) {
  setenv("SOURCE_DATE_EPOCH", "931147500", 1);  // 05.07.1999 04:05:00 UTC
  height(50);
  const int h = 30;  // 0.6 of the height
  const int w = ctx->core.npagx, hp = ctx->core.npagy;
  // "c1 05.07.1999, 04:05:00, TALVEK 11.5 c2": 39 characters of font 1.
  const int length = 39 * (h - 1);
  struct Case {
    int iopt, idir;
    int a;            // text angle
    double sx, sy;    // upper left corner of the first character
  };
  const Case cases[] = {
      {1, 0, 0, 100, hp - h - 15.0},        {2, 0, 0, w - length - 100.0, hp - h - 15.0},
      {3, 0, 0, w - length - 100.0, 15},    {4, 0, 0, 100, 15},
      {1, 1, 90, 15, hp - 100.0},           {2, 1, 270, w - 15.0, hp - length - 100.0},
      {3, 1, 270, w - 15.0, 100},           {4, 1, 90, 15, length + 100.0},
      {-2, 0, 0, w - length - 100.0, hp - h - 15.0},
  };
  for (const Case& cs : cases) {
    take();
    paghdr("c1", "c2", cs.iopt, cs.idir);
    const Extent e = extent(static_cast<int>(cs.sx), static_cast<int>(cs.sy), cs.a, h);
    EXPECT_EQ(ctx->text.nheigh, 50);
    EXPECT_EQ(ctx->text.nangle, 0);
    ASSERT_GT(e.points, 100) << cs.iopt << cs.idir;
    EXPECT_GE(e.min_along, -0.01) << cs.iopt << " " << cs.idir;
    EXPECT_LE(e.max_along, length + 0.01) << cs.iopt << " " << cs.idir;
    EXPECT_GT(e.max_along, length - 29) << cs.iopt << " " << cs.idir;
    EXPECT_GE(e.min_up, -0.35 * h) << cs.iopt << " " << cs.idir;
    EXPECT_LE(e.max_up, 1.2 * h) << cs.iopt << " " << cs.idir;
  }
  // Wrong options: warning 2, lower left and vertical.
  capture();
  paghdr("c1", "c2", 5, 3);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in paghdr!   ( 5)"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in paghdr!   ( 3)"), std::string::npos) << out;
  const Extent e = extent(15, hp - 100, 90, h);
  EXPECT_GE(e.min_along, -0.01);
  EXPECT_LE(e.max_along, length + 0.01);
  // A text too long for the header line is cut at 132 characters.
  height(10);
  const std::string c2(200, 'z');
  paghdr("c1", c2.c_str(), 4, 0);
  const Extent cut = extent(100, 15, 0, 6);
  EXPECT_LE(cut.max_along, 132 * 5 + 0.01);
  EXPECT_GT(cut.max_along, 131 * 5);
  unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace talvek
