// The layout of formulas through the recording output: every case draws the
// same strokes as its glyphs drawn one by one at the places the layout
// rules give (scripts, limits, fractions, roots, delimiters, marks, spaces,
// styles and sizes), nlmess against the drawn extent, the two passes laying
// out the same formula, and formulas with more limit operators than have
// recorded limit widths.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"
#include "text/formula.h"
#include "text/text.h"

namespace talvek {
namespace {

using Lines = std::vector<std::vector<std::pair<double, double>>>;
using test::recorded;
using test::recorded_polylines;

// c·v in single precision, as the layout forms its single-precision products.
double sp(float c, float v) { return static_cast<double>(c * v); }

class FormulaLayoutTest : public test::RecordingTest {
 protected:
  static constexpr int kH = 100;
  static constexpr int kX = 200, kY = 600;  // the point of every formula
  double x0 = 0, y0 = 0;                    // start of its baseline

  void SetUp() override {
    RecordingTest::SetUp();
    complx();
    height(kH);
    texmod("ON");
    x0 = kX + ctx->core.nxorg;
    y0 = kY + ctx->core.nyorg + kH - 1;
  }

  // What a formula draws at (kX, kY); the gap before it is fixed, so that a
  // leading operator or fraction has a known advance.
  Lines drawn(const std::string& formula, double gap_before = 7.0, int nx = kX, int ny = kY) {
    qqflsh(ctx);
    recorded().clear();
    ctx->text.xchgap = gap_before;
    messag(formula.c_str(), nx, ny);
    qqflsh(ctx);
    Lines out = recorded_polylines();
    recorded().clear();
    return out;
  }

  // Draws one glyph as the text core does, from the baseline point (x, y)
  // raised by `up`, in an alphabet at a height; appends its strokes and
  // returns its advance (width and gap); *gap receives the gap.
  double glyph(Lines* out, int code, int alphabet, int h, double x, double y, double up = 0.0,
               double* gap = nullptr) {
    TextArea& t = ctx->text;
    const int old_h = t.nheigh, old_alph = t.nalph;
    const double old_gap = t.xchgap;
    qqflsh(ctx);
    recorded().clear();
    // The state of a string as the text core starts it.
    t.xwdfac = t.xchwth;
    t.nfixon = 0;
    t.xspcfc = t.xchspc;
    t.xslnfc = t.xslant;
    t.xbasof = t.xextof = 0.0;
    qqshgt(ctx, h);
    t.nalph = alphabet;
    t.nmeasr = 0;
    t.xtxpos[0] = x;
    t.xtxpos[1] = y - up;
    qqglyp(ctx, code);
    qqflsh(ctx);
    const double advance = t.xtxpos[0] - x;
    if (gap) *gap = t.xchgap;
    for (const auto& l : recorded_polylines()) out->push_back(l);
    recorded().clear();
    qqshgt(ctx, old_h);
    t.nalph = old_alph;
    t.xchgap = old_gap;
    return advance;
  }
  // The advance alone.
  double advance(int code, int alphabet, int h, double* gap = nullptr) {
    Lines scratch;
    return glyph(&scratch, code, alphabet, h, 0.0, 0.0, 0.0, gap);
  }
  // A straight line from (x1, y1) to (x2, y2) as the pen records it.
  static void segment(Lines* out, double x1, double y1, double x2, double y2) {
    out->push_back({{x1, y1}, {x2, y2}});
  }

  // The radical sign from the root's start rx over a radicand of the
  // length len and of the height kH, without depth.
  void radical(Lines* out, double rx, double len) const {
    const double a = sp(0.25f, kH), b = sp(0.5f, kH), d = sp(0.1f, kH);
    const double top = kH + f32(0.4) * kH;
    out->push_back({{rx, y0 - b},
                    {rx + a, y0 - b},
                    {rx + 2 * a, y0},
                    {rx + 4 * a, y0 - top},
                    {rx + sp(1.2f, kH) + len, y0 - top}});
    segment(out, rx + a - d, y0 - b, rx + 2 * a - d, y0);
  }

  static void expect_same(const Lines& got, const Lines& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), want[i].size()) << what << " polyline " << i;
      for (size_t k = 0; k < got[i].size(); ++k) {
        EXPECT_NEAR(got[i][k].first, want[i][k].first, 1e-6) << what << " polyline " << i << " point " << k;
        EXPECT_NEAR(got[i][k].second, want[i][k].second, 1e-6) << what << " polyline " << i << " point " << k;
      }
    }
  }
};

constexpr int kStan = kAlphStan, kItal = kAlphItal, kMath = kAlphMath, kGree = kAlphGree;

// ---- Scripts ---------------------------------------------------------------------

TEST_F(FormulaLayoutTest, ExponentIsRaisedAtScriptHeight) {
  // x in italics at full height; the 2 at int(0.6 h + 0.5), its baseline
  // raised by 1.1 times that height.
  Lines want;
  const double wx = glyph(&want, 'x', kItal, kH, x0, y0);
  double g2 = 0;
  const double w2 = glyph(&want, '2', kStan, 60, x0 + wx, y0, sp(1.1f, 60), &g2);
  expect_same(drawn("$x^2$"), want, "x^2");
  // The position then advances by the gap once more, and the length leaves
  // out the last gap.
  EXPECT_EQ(nlmess("$x^2$"), qqnint(wx + w2));
}

TEST_F(FormulaLayoutTest, IndexAndExponentStartAtTheSamePlace) {
  Lines want;
  const double wx = glyph(&want, 'x', kItal, kH, x0, y0);
  const double w1 = glyph(&want, '1', kStan, 60, x0 + wx, y0, -sp(0.6f, 60));
  const double w2 = glyph(&want, 'a', kItal, 60, x0 + wx, y0, sp(1.1f, 60));
  expect_same(drawn("$x_1^a$"), want, "x_1^a");
  // After both, the end of the longer one.
  EXPECT_EQ(nlmess("$x_1^a$"), qqnint(wx + std::max(w1, w2)));
  // In an index or a denominator an exponent rises by 0.9 of its height.
  Lines inner;
  const double wy = glyph(&inner, 'y', kItal, kH, x0, y0);
  const double wi = glyph(&inner, 'i', kItal, 60, x0 + wy, y0, -sp(0.6f, 60));
  glyph(&inner, '2', kStan, 50, x0 + wy + wi, y0, -sp(0.6f, 60) + sp(0.9f, 50));
  expect_same(drawn("$y_{i^2}$"), inner, "y_{i^2}");
}

TEST_F(FormulaLayoutTest, ScriptSizeFactor) {
  texval(0.5, "EXP");
  Lines want;
  const double wx = glyph(&want, 'x', kItal, kH, x0, y0);
  glyph(&want, '2', kStan, 30, x0 + wx, y0, sp(1.1f, 30));
  expect_same(drawn("$x^2$"), want, "x^2 with EXP 0.5");
}

// ---- Limits ----------------------------------------------------------------------

TEST_F(FormulaLayoutTest, LimitsAreCentredOnTheSum) {
  double gs = 0, g1 = 0;
  const double ws = advance(114, kMath, kH, &gs);
  const double big_w = ws - gs;  // the operator's width
  // The lower limit "i=1": operator characters get 0.2 h (of 60) around them.
  const double space = sp(0.2f, 60);
  const double wi = advance('i', kItal, 60), weq = advance('=', kStan, 60), w1 = advance('1', kStan, 60, &g1);
  const double lower = wi + space + weq + space + w1 - g1;
  double gn = 0;
  const double upper = advance('n', kItal, 60, &gn) - gn;

  Lines want;
  const double gap0 = 7.0;
  glyph(&want, 114, kMath, kH, x0 + gap0, y0);
  const double op = x0 + gap0 + ws;  // the position after the operator
  double x = op - big_w / 2 - gs - lower / 2;
  const double down = -sp(1.8f, 60);
  x += glyph(&want, 'i', kItal, 60, x, y0, down) + space;
  x += glyph(&want, '=', kStan, 60, x, y0, down) + space;
  glyph(&want, '1', kStan, 60, x, y0, down);
  glyph(&want, 'n', kItal, 60, op - big_w / 2 - gs - upper / 2, y0, sp(2.3f, 60));
  expect_same(drawn("$\\sum_{i=1}^{n}$", gap0), want, "sum with limits");
  // The formula ends after the operator.
  ctx->text.xchgap = gap0;
  EXPECT_EQ(nlmess("$\\sum_{i=1}^{n}$"), qqnint(gap0 + ws));
}

TEST_F(FormulaLayoutTest, NolimitsMakesThemIndexAndExponent) {
  double gs = 0;
  const double ws = advance(114, kMath, kH, &gs);
  Lines want;
  const double gap0 = 7.0;
  glyph(&want, 114, kMath, kH, x0 + gap0, y0);
  const double op = x0 + gap0 + ws;
  glyph(&want, 'i', kItal, 60, op, y0, -sp(0.6f, 60));
  glyph(&want, 'n', kItal, 60, op, y0, sp(1.1f, 60));
  expect_same(drawn("$\\sum\\nolimits_{i}^{n}$", gap0), want, "sum with nolimits");
  // LIMI OFF does the same, and \limits brings them back for that sum.
  texopt("OFF", "LIMI");
  expect_same(drawn("$\\sum_{i}^{n}$", gap0), want, "sum with LIMI OFF");
  texopt("ON", "LIMI");
  const Lines limits = drawn("$\\sum_{i}^{n}$", gap0);
  texopt("OFF", "LIMI");
  expect_same(drawn("$\\sum\\limits_{i}^{n}$", gap0), limits, "sum with limits switched on");
}

TEST_F(FormulaLayoutTest, IntegralLimitsMoveRightAndLeft) {
  double gs = 0, g0 = 0, g1 = 0;
  const double ws = advance(118, kMath, kH, &gs);
  const double big_w = ws - gs;
  const double lower = advance('0', kStan, 60, &g0) - g0;
  const double upper = advance('1', kStan, 60, &g1) - g1;
  Lines want;
  const double gap0 = 7.0;
  glyph(&want, 118, kMath, kH, x0 + gap0, y0);
  const double op = x0 + gap0 + ws;
  glyph(&want, '0', kStan, 60, op - big_w / 2 - gs - lower / 2 - 0.5 * kH, y0, -sp(1.8f, 60));
  glyph(&want, '1', kStan, 60, op - big_w / 2 - gs - upper / 2 + 0.5 * kH, y0, sp(2.3f, 60));
  expect_same(drawn("$\\int_0^1$", gap0), want, "integral");
}

TEST_F(FormulaLayoutTest, LimLettersAreUprightWithLimitsBelow) {
  double gm = 0;
  const double wl = advance('l', kStan, kH), wi = advance('i', kStan, kH), wm = advance('m', kStan, kH, &gm);
  const double big_w = wl + wi + wm - gm;
  double g0 = 0;
  const double lower = advance('0', kStan, 60, &g0) - g0;
  Lines want;
  double x = x0 + 7.0;
  x += glyph(&want, 'l', kStan, kH, x, y0);
  x += glyph(&want, 'i', kStan, kH, x, y0);
  x += glyph(&want, 'm', kStan, kH, x, y0);
  glyph(&want, '0', kStan, 60, x - big_w / 2 - gm - lower / 2, y0, -sp(1.8f, 60));
  expect_same(drawn("$\\lim_0$"), want, "lim");
}

TEST_F(FormulaLayoutTest, OperatorsBeyondTheLimitTableTakeScriptsAsWithNolimits) {
  // Limit widths are kept for 20 operators: the later ones are set as if
  // \nolimits were given, and nothing is written beyond the table.
  auto sums = [](int n, const char* one) {
    std::string s;
    for (int i = 0; i < n; ++i) s += one;
    return s;
  };
  const std::string with = "$" + sums(25, "\\sum_i^n") + "$";
  const std::string as_nolimits = "$" + sums(20, "\\sum_i^n") + "\\sum\\nolimits_i^n" + sums(4, "\\sum_i^n") + "$";
  const Lines got = drawn(with);
  expect_same(got, drawn(as_nolimits), "25 sums");
  // The first 20 are still set with limits: with nolimits from the start
  // the drawing differs.
  const std::string all_nolimits = "$\\sum\\nolimits_i^n" + sums(24, "\\sum_i^n") + "$";
  EXPECT_NE(drawn(all_nolimits), got);
  EXPECT_GT(nlmess(with.c_str()), 0);
}

// ---- Delimiters in a PostScript font ------------------------------------------------

// Formulas with the standard alphabet in a PostScript font, on an output
// that draws the font's characters: PostScript (device code 501) or PDF.
class DeviceFontFormulaTest : public test::LibraryTest {
 protected:
  static constexpr int kX = 200, kY = 600, kH = 100;
  PlotContext* ctx = nullptr;
  double x0 = 0, y0 = 0;

  void start(const char* format) {
    metafl(format);
    filmod("DELE");
    tlvini();
    errmod("PROT", "OFF");
    ctx = qqgctx();
    test::install_glyph_recorder(ctx);
    psfont("Times-Roman");
    height(kH);
    x0 = kX + ctx->core.nxorg;
    y0 = kY + ctx->core.nyorg + kH - 1;
  }
  void TearDown() override {
    tlvfin();
    LibraryTest::TearDown();
  }
  std::vector<test::RecordedGlyph> glyphs(const char* text, bool formula = true) {
    texmod(formula ? "ON" : "OFF");
    test::recorded_glyphs().clear();
    messag(text, kX, kY);
    return test::recorded_glyphs();
  }
  double width(const char* c, int h = kH) {
    const int old = ctx->text.nheigh;
    height(h);
    const auto g = glyphs(c, false);
    height(old);
    return g.at(0).w;
  }
  static void expect_glyph(const test::RecordedGlyph& g, int code, double x, double y, int h) {
    EXPECT_EQ(g.code, code);
    EXPECT_NEAR(g.x, x, 1e-6) << static_cast<char>(code);
    EXPECT_NEAR(g.y, y, 1e-6) << static_cast<char>(code);
    EXPECT_EQ(g.height, h) << static_cast<char>(code);
  }
};

TEST_F(DeviceFontFormulaTest, GrowingParenthesesOnPostScript) {
  start("POST");
  const double gap = 0.1 * kH, wp = width("("), wx = width("x");
  const auto g = glyphs("$\\left( {\\rm x} \\right)$");
  ASSERT_EQ(g.size(), 3u);
  // Room of a fifth of the height after the left delimiter's place; both
  // drawn at their final size, raised by 0.09 of it.
  const double xx = x0 + sp(0.2f, kH) + wp + gap;
  expect_glyph(g[0], 'x', xx, y0, kH);
  expect_glyph(g[1], '(', x0, y0 - sp(0.09f, kH), kH);
  expect_glyph(g[2], ')', xx + wx + gap, y0 - sp(0.09f, kH), kH);
}

TEST_F(DeviceFontFormulaTest, GrowingParenthesesOnPdf) {
  start("PDF");
  const double gap = 0.1 * kH, wp = width("("), wx = width("x");
  const auto g = glyphs("$\\left( {\\rm x} \\right)$");
  ASSERT_EQ(g.size(), 3u);
  // No room at the left one; a fifth of the height before the right one.
  const double xx = x0 + wp + gap;
  expect_glyph(g[0], 'x', xx, y0, kH);
  expect_glyph(g[1], '(', x0, y0 - sp(0.09f, kH), kH);
  expect_glyph(g[2], ')', xx + wx + gap + sp(0.2f, kH), y0 - sp(0.09f, kH), kH);
}

TEST_F(DeviceFontFormulaTest, TallLeftDelimiterMovesLeftExceptOnPdf) {
  const char* tall = "$\\left( \\frac{\\frac{\\rm a}{\\rm b}}{\\frac{\\rm c}{\\rm d}} \\right)$";
  for (const char* format : {"POST", "PDF"}) {
    start(format);
    const auto g = glyphs(tall);
    ASSERT_EQ(g.size(), 6u) << format;
    EXPECT_EQ(g[4].code, '(');
    EXPECT_GT(g[4].height, 2 * kH) << format;
    EXPECT_NEAR(g[4].x, std::string(format) == "PDF" ? x0 : x0 - sp(0.3f, kH), 1e-6) << format;
    tlvfin();
  }
  start("POST");
}

TEST_F(DeviceFontFormulaTest, BigDelimiterIsLoweredAndRaisedForTheFont) {
  start("POST");
  const int big = static_cast<int>(1.25 * kH);
  const double wp = width("(", big);
  const auto g = glyphs("$\\big( {\\rm x}$");
  ASSERT_EQ(g.size(), 2u);
  expect_glyph(g[0], '(', x0, y0 + 0.125 * kH - sp(0.09f, kH), big);
  expect_glyph(g[1], 'x', x0 + wp + 0.1 * big, y0, kH);
}

// ---- Fractions and roots ---------------------------------------------------------

TEST_F(FormulaLayoutTest, FractionAtDisplayStyle) {
  double ga = 0, gb = 0;
  const double nw = advance('a', kItal, kH, &ga) - ga;
  const double dw = advance('b', kItal, kH, &gb) - gb;
  const double w = std::max(nw, dw);
  const double gap0 = 7.0;
  const double fx = x0 + gap0;
  const double bar = f32(0.42) * kH;  // 0.42 h above the baseline
  Lines want;
  glyph(&want, 'a', kItal, kH, fx + (w - nw) / 2, y0, bar + f32(0.3) * kH);
  glyph(&want, 'b', kItal, kH, fx + (w - dw) / 2, y0, bar - f32(0.3) * kH - kH);
  segment(&want, fx, y0 - bar, fx + w, y0 - bar);
  expect_same(drawn("$\\frac{a}{b}$", gap0), want, "a/b");
  // The fraction advances by the wider part and two gaps.
  ctx->text.xchgap = gap0;
  EXPECT_EQ(nlmess("$\\frac{a}{b}$"), qqnint(gap0 + w + 2 * gb - gb));
}

TEST_F(FormulaLayoutTest, NestedFractionIsSmallerAndBelowTheOuterBar) {
  double g1 = 0, ga = 0, gb = 0;
  const double w1 = advance('1', kStan, kH, &g1) - g1;
  const double wa = advance('a', kItal, 60, &ga) - ga;
  const double wb = advance('b', kItal, 60, &gb) - gb;
  const double inner_w = std::max(wa, wb);
  // The denominator: the gap before the inner fraction, the inner fraction
  // with its two gaps, less the last gap.
  const double dw = g1 + inner_w + 2 * gb - gb;
  const double w = std::max(w1, dw);
  const double fx = x0 + 7.0;
  const double bar = f32(0.42) * kH;
  // Inner bar: below the outer one by 0.3 of the outer numerator height,
  // the inner numerator's total height and 0.3 of its own height.
  const double inner_bar = bar - f32(0.3) * kH - 60 - f32(0.3) * 60;
  const double ix = fx + (w - dw) / 2 + g1;  // start of the inner fraction
  Lines want;
  glyph(&want, '1', kStan, kH, fx + (w - w1) / 2, y0, bar + f32(0.3) * kH);
  glyph(&want, 'a', kItal, 60, ix + (inner_w - wa) / 2, y0, inner_bar + f32(0.3) * 60);
  glyph(&want, 'b', kItal, 60, ix + (inner_w - wb) / 2, y0, inner_bar - f32(0.3) * 60 - 60);
  segment(&want, ix, y0 - inner_bar, ix + inner_w, y0 - inner_bar);
  segment(&want, fx, y0 - bar, fx + w, y0 - bar);
  expect_same(drawn("$\\frac{1}{\\frac{a}{b}}$"), want, "1/(a/b)");
}

TEST_F(FormulaLayoutTest, RootWithIndex) {
  const double gap0 = 7.0;
  const double rx = x0 + gap0;  // the root's start
  Lines want;
  glyph(&want, '3', kStan, 60, rx, y0, sp(1.25f, 60));  // the index at script size
  const double start = rx + f32(1.2) * kH;              // the radicand
  double gx = 0;
  const double len = glyph(&want, 'x', kItal, kH, start, y0, 0.0, &gx);
  radical(&want, rx, len);
  expect_same(drawn("$\\sqrt[3]{x}$", gap0), want, "cube root");
  ctx->text.xchgap = gap0;
  EXPECT_EQ(nlmess("$\\sqrt[3]{x}$"), qqnint(gap0 + f32(1.2) * kH + len));
}

TEST_F(FormulaLayoutTest, SquareRootWithoutIndex) {
  const double rx = x0 + 7.0;
  Lines want;
  const double start = rx + sp(1.2f, kH);
  const double len = glyph(&want, 'x', kItal, kH, start, y0);
  radical(&want, rx, len);
  expect_same(drawn("$\\sqrt{x}$"), want, "square root");
}

// ---- Delimiters ------------------------------------------------------------------

TEST_F(FormulaLayoutTest, GrowingParenthesesAroundAFraction) {
  double gp = 0, ga = 0, gb = 0;
  const double wp = advance('(', kStan, kH, &gp);
  const double nw = advance('a', kItal, kH, &ga) - ga;
  const double dw = advance('b', kItal, kH, &gb) - gb;
  const double w = std::max(nw, dw);
  const double fx = x0 + wp + gp;  // the fraction after the left glyph's room and its gap
  const double bar = f32(0.42) * kH;
  const double up_a = bar + f32(0.3) * kH, up_b = bar - f32(0.3) * kH - kH;
  Lines want;
  glyph(&want, 'a', kItal, kH, fx + (w - nw) / 2, y0, up_a);
  glyph(&want, 'b', kItal, kH, fx + (w - dw) / 2, y0, up_b);
  segment(&want, fx, y0 - bar, fx + w, y0 - bar);
  // Both parentheses at int(0.9f int(top - depth + 0.5) + 0.5), lowered
  // with the content; the left one is drawn when \right is reached.
  const double top = up_a + kH, depth = up_b;
  const int big = static_cast<int>(sp(0.9f, static_cast<float>(static_cast<int>(top - depth + 0.5))) + 0.5);
  EXPECT_EQ(big, 234);
  const double yo = f32(0.9) * depth;
  glyph(&want, '(', kStan, big, x0, y0, yo);
  const double after = fx + w + 2 * gb;
  glyph(&want, ')', kStan, big, after - 0.1 * (big - kH), y0, yo);
  expect_same(drawn("$\\left( \\frac{a}{b} \\right)$"), want, "(a/b)");
}

TEST_F(FormulaLayoutTest, EmptyDelimiters) {
  // \left. takes the room of a full stop and draws nothing; \right. takes
  // no room and draws nothing.
  double gd = 0;
  const double wdot = advance('.', kStan, kH, &gd);
  Lines want;
  const double wx = glyph(&want, 'x', kItal, kH, x0 + wdot, y0);
  const int big = static_cast<int>(sp(0.9f, kH) + 0.5);
  glyph(&want, ')', kStan, big, x0 + wdot + wx, y0);
  expect_same(drawn("$\\left. x \\right)$"), want, ". x )");

  Lines left;
  const double wp = advance('(', kStan, kH);
  glyph(&left, 'x', kItal, kH, x0 + wp, y0);
  glyph(&left, '(', kStan, big, x0, y0);
  expect_same(drawn("$\\left( x \\right.$"), left, "( x .");
  // The last glyph drawn is the left parenthesis at its final size: its gap
  // is the one the length leaves out.
  double gp = 0;
  advance('(', kStan, big, &gp);
  EXPECT_EQ(nlmess("$\\left( x \\right.$"), qqnint(wp + advance('x', kItal, kH) - gp));
}

TEST_F(FormulaLayoutTest, BigParenthesisIsDrawnAtOnceAndLowered) {
  Lines want;
  const int big = static_cast<int>(1.25 * kH);
  const double wp = glyph(&want, '(', kStan, big, x0, y0, -(1.25 - 1) * kH / 2);
  glyph(&want, 'x', kItal, kH, x0 + wp, y0);
  expect_same(drawn("$\\big( x$"), want, "big (");
  Lines low;
  const int small = static_cast<int>(f32(0.8) * kH);
  const double wl = glyph(&low, ']', kStan, small, x0, y0, -(f32(0.8) - 1) * kH / 2);
  glyph(&low, 'x', kItal, kH, x0 + wl, y0);
  expect_same(drawn("$\\low] x$"), low, "low ]");
}

TEST_F(FormulaLayoutTest, DelimiterSpacesAndFactors) {
  // H2BR outside the delimiters, H1BR inside, in fifths of the height.
  texval(1.0, "H1BR");
  texval(2.0, "H2BR");
  const double h1 = f32(0.2) * kH, h2 = 2 * f32(0.2) * kH;
  Lines want;
  double x = x0 + h2;
  const double wp = glyph(&want, '(', kStan, 125, x, y0, -0.125 * kH);
  x += wp + h1;
  x += glyph(&want, 'x', kItal, kH, x, y0);
  x += h1;
  const double wq = glyph(&want, ')', kStan, 125, x, y0, -0.125 * kH);
  expect_same(drawn("$\\big( x \\big)$"), want, "spaces of big delimiters");
  double gq = 0;
  advance(')', kStan, 125, &gq);
  EXPECT_EQ(nlmess("$\\big( x \\big)$"), qqnint(x + wq + h2 - x0 - gq));
  // VBRA scales the height of \big delimiters.
  texval(0.0, "H1BR");
  texval(0.0, "H2BR");
  texval(2.0, "VBRA");
  Lines tall;
  glyph(&tall, '(', kStan, 250, x0, y0, -(2.5 - 1) * kH / 2);
  expect_same(drawn("$\\big($"), tall, "VBRA 2");
  // WBRA widens the delimiter glyph, and the width comes back after it.
  texval(1.0, "VBRA");
  texval(1.5, "WBRA");
  Lines wide;
  ctx->text.xchwth = 1.5;
  const double ww = glyph(&wide, '(', kStan, 125, x0, y0, -0.125 * kH);
  ctx->text.xchwth = 1.0;
  glyph(&wide, 'x', kItal, kH, x0 + ww, y0);
  expect_same(drawn("$\\big( x$"), wide, "WBRA 1.5");
  EXPECT_EQ(ctx->text.xchwth, 1.0);
}

// ---- Marks -----------------------------------------------------------------------

TEST_F(FormulaLayoutTest, OverlineLiesLowerOverShortLetters) {
  auto last_line_height = [&](const char* f) {
    const Lines l = drawn(f);
    EXPECT_FALSE(l.empty()) << f;
    EXPECT_EQ(l.back().size(), 2u) << f;
    EXPECT_NEAR(l.back()[0].second, l.back()[1].second, 1e-9) << f;
    return y0 - l.back()[0].second;
  };
  const double tall = last_line_height("$\\overline{Ace}$");
  const double low = last_line_height("$\\overline{ace}$");
  EXPECT_NEAR(tall, kH + f32(0.3) * kH, 1e-6);
  EXPECT_NEAR(tall - low, sp(0.3f, kH), 1e-6);
  // The line ends at the end of the content (the last gap left out).
  double ge = 0;
  const double len = advance('A', kItal, kH) + advance('c', kItal, kH) + advance('e', kItal, kH, &ge) - ge;
  const Lines l = drawn("$\\overline{Ace}$");
  EXPECT_NEAR(l.back()[0].first, x0, 1e-6);
  EXPECT_NEAR(l.back()[1].first, x0 + len, 1e-6);
}

TEST_F(FormulaLayoutTest, UnderlineMovesUpUnderDescenders) {
  auto last_line_height = [&](const char* f) {
    const Lines l = drawn(f);
    EXPECT_FALSE(l.empty()) << f;
    return y0 - l.back()[0].second;
  };
  const double ab = last_line_height("$\\underline{ab}$");
  const double gy = last_line_height("$\\underline{gy}$");
  EXPECT_NEAR(ab, -f32(0.3) * kH, 1e-6);
  EXPECT_NEAR(gy - ab, sp(0.3f, kH), 1e-6);
}

TEST_F(FormulaLayoutTest, VectorArrowHasTwoBarbs) {
  double gv = 0;
  Lines want;
  const double wv = glyph(&want, 'v', kItal, kH, x0, y0, 0.0, &gv);
  // v has no ascender: the arrow comes down by 0.3f h.
  const double t = kH + f32(0.3) * kH - sp(0.3f, kH);
  const double ex = x0 + wv - gv;
  segment(&want, x0, y0 - t, ex, y0 - t);
  segment(&want, ex, y0 - t, ex - gv, y0 - t - gv);
  segment(&want, ex, y0 - t, ex - gv, y0 - t + gv);
  expect_same(drawn("$\\vec{v}$"), want, "vec v");
}

TEST_F(FormulaLayoutTest, AccentsStandOverTheMiddle) {
  double ga = 0;
  Lines want;
  const double wa = glyph(&want, 'a', kItal, kH, x0, y0, 0.0, &ga);
  const double len = wa - ga;
  // Over a letter without ascender, moved right by 0.3 t for the italic.
  const double t = kH - f32(0.1) * kH - sp(0.3f, kH);
  glyph(&want, '^', kStan, kH, x0 + len / 2 - f32(0.4) * kH + f32(0.3) * t, y0, t);
  expect_same(drawn("$\\hat{a}$"), want, "hat a");

  Lines dot;
  const double wb = glyph(&dot, 'b', kStan, kH, x0, y0, 0.0, &ga);
  const double tb = kH - f32(0.1) * kH;  // b is tall
  glyph(&dot, 127, kMath, kH, x0 + (wb - ga) / 2 - 0.5 * kH, y0, tb);
  expect_same(drawn("${\\rm \\dot{b}}$"), dot, "dot b");
}

// ---- Characters, spaces, styles, sizes, fonts and colours -----------------------

TEST_F(FormulaLayoutTest, OperatorCharactersGetSpaceInMathMode) {
  const double space = sp(0.2f, kH);
  Lines want;
  double x = x0;
  x += glyph(&want, 'a', kItal, kH, x, y0) + space;
  x += glyph(&want, '+', kStan, kH, x, y0) + space;
  glyph(&want, 'b', kItal, kH, x, y0);
  expect_same(drawn("$a + b$"), want, "a + b");
  const int with = nlmess("$a+b$");
  texval(0.0, "OPER");
  EXPECT_EQ(with - nlmess("$a+b$"), qqnint(2 * space));
  // Outside math mode operators get no space.
  texval(1.0, "OPER");
  double gb = 0;
  const double plain = advance('a', kStan, kH) + advance('+', kStan, kH) + advance('b', kStan, kH, &gb) - gb;
  EXPECT_EQ(nlmess("a+b"), qqnint(plain));
}

TEST_F(FormulaLayoutTest, SpacesAreEighteenthsOfTheHeight) {
  Lines want;
  const double wx = glyph(&want, 'x', kItal, kH, x0, y0);
  glyph(&want, 'y', kItal, kH, x0 + wx + 3.0 / 18 * kH, y0);
  expect_same(drawn("$x\\,y$"), want, "thin space");
  EXPECT_EQ(nlmess("$x\\quad y$") - nlmess("$xy$"), kH);
  EXPECT_NEAR(nlmess("$x\\!y$") - nlmess("$xy$"), -3.0 / 18 * kH, 1.0);
  // Without the space the letters follow each other.
  EXPECT_EQ(nlmess("$x y$"), nlmess("$xy$"));
}

TEST_F(FormulaLayoutTest, StylesAndSizes) {
  Lines want;
  const double wx = glyph(&want, 'x', kItal, 60, x0, y0);
  glyph(&want, 'y', kItal, kH, x0 + wx, y0);
  expect_same(drawn("${\\scriptstyle x}y$"), want, "scriptstyle in a group");
  Lines large;
  glyph(&large, 'x', kStan, static_cast<int>(kH * f32(1.44) + 0.5), x0, y0);
  expect_same(drawn("\\Large x"), large, "Large");
  Lines tiny;
  glyph(&tiny, 'x', kStan, static_cast<int>(kH * f32(0.482) + 0.5), x0, y0);
  expect_same(drawn("\\tiny x"), tiny, "tiny");
}

TEST_F(FormulaLayoutTest, GreekFontsAndAutomaticItalics) {
  Lines want;
  double x = x0;
  x += glyph(&want, 'a', kGree, kH, x, y0);
  glyph(&want, 'x', kStan, kH, x, y0);
  expect_same(drawn("\\alpha x"), want, "Greek outside math mode");  // the blank is consumed
  Lines upright;
  x = x0;
  x += glyph(&upright, 'd', kStan, kH, x, y0);
  glyph(&upright, 'x', kItal, kH, x, y0);
  expect_same(drawn("${\\rm d}x$"), upright, "{\\rm d}x");
  texopt("OFF", "ITAL");
  Lines plain;
  glyph(&plain, 'x', kStan, kH, x0, y0);
  expect_same(drawn("$x$"), plain, "no automatic italics");
}

TEST_F(FormulaLayoutTest, CommandsOfOneGlyph) {
  const struct {
    const char* formula;
    const char* encoding;
    int code, alphabet;
  } cases[] = {
      {"\\copyright", "STAN", 264, kStan},  {"\\copyright", "ISO1", 169, kStan},
      {"\\diameter", "STAN", 135, kStan},   {"\\diameter", "UTF8", 216, kStan},
      {"\\diameter", "ISO2", ' ', kStan},   {"${\\cal A}$", "STAN", 'A', kAlphScri},
      {"${\\gr a}$", "STAN", 'a', kGree},   {"${\\it a}$", "STAN", 'a', kItal},
      {"${\\ru a}$", "STAN", 'a', kAlphRuss}, {"${\\rm a}$", "STAN", 'a', kStan},
      {"$\\Omega$", "STAN", 'W', kGree},    {"$\\partial$", "STAN", 109, kMath},
      {"$7$", "STAN", '7', kStan},
      {"$\\{$", "STAN", '{', kStan},        {"\\$", "STAN", '$', kStan},
  };
  for (const auto& c : cases) {
    chacod(c.encoding);
    Lines want;
    glyph(&want, c.code, c.alphabet, kH, x0, y0);
    expect_same(drawn(c.formula), want, std::string(c.formula) + " " + c.encoding);
  }
  chacod("STAN");
  // A symbol that is an operator character gets its spaces too.
  Lines ast;
  glyph(&ast, '*', kMath, kH, x0 + sp(0.2f, kH), y0);
  expect_same(drawn("$\\ast$"), ast, "ast");
}

TEST_F(FormulaLayoutTest, RandomFormulasLeaveTheTextStateAsItWas) {
  // Formulas of random pieces, most of them malformed: no pass reads or
  // writes outside its tables, each call gives at most one warning, and
  // height, width factor, colour and alphabet are as before afterwards.
  const char* const pieces[] = {
      "x", "y", "2", "^", "_", "{", "}", "\\frac", "\\sqrt", "[", "]", "\\left(", "\\right)", "\\big(",
      "\\sum", "\\int", "\\limits", "\\nolimits", "\\overline", "\\hat", "\\alpha", "+", "=", "$", " ",
      "\\,", "\\rm", "\\red", "\\scriptstyle", "\\Large", "\\not", "\\lim", "\\vec", "\\underline",
      "\\left.", "\\right.", "\\dot", "\\\\", "\\{", "\\tiny", "\\Bigg]", "\\low(", "\\sin",
  };
  const int n = sizeof pieces / sizeof pieces[0];
  texval(1.5, "WBRA");
  texval(0.5, "H1BR");
  errmod("WARN", "OFF");
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) & 0x7fff);
  };
  TextArea& t = ctx->text;
  const int colour = ctx->draw.nclr;
  for (int k = 0; k < 3000; ++k) {
    std::string f;
    const int len = 1 + next() % 40;
    for (int i = 0; i < len; ++i) f += pieces[next() % n];
    ctx->text.ntexst = 0;
    ctx->text.xtexyo = 0.0;
    ctx->text.ntexrt = 0;
    const int w0 = ctx->core.nwarn;
    messag(f.c_str(), 300, 900);
    EXPECT_LE(ctx->core.nwarn - w0, 1) << f;
    const int w1 = ctx->core.nwarn;
    EXPECT_GE(nlmess(f.c_str()), 0) << f;
    EXPECT_LE(ctx->core.nwarn - w1, 1) << f;
    ASSERT_EQ(t.nheigh, kH) << f;
    ASSERT_EQ(t.xchwth, 1.0) << f;
    ASSERT_EQ(ctx->draw.nclr, colour) << f;
    ASSERT_TRUE(std::isfinite(t.xtxpos[0]) && std::isfinite(t.xtxpos[1])) << f;
  }
  errmod("WARN", "ON");
}

TEST_F(FormulaLayoutTest, NotOverprintsTheNextGlyph) {
  Lines want;
  const double wa = glyph(&want, 'a', kItal, kH, x0, y0);
  glyph(&want, 149, kMath, kH, x0 + wa, y0);
  glyph(&want, '<', kStan, kH, x0 + wa, y0);
  expect_same(drawn("$a\\not<$"), want, "a not <");
  Lines neq;
  const double wb = glyph(&neq, 'a', kItal, kH, x0, y0);
  glyph(&neq, 73, kMath, kH, x0 + wb, y0);
  expect_same(drawn("$a\\not=$"), neq, "a not=");
}

TEST_F(FormulaLayoutTest, FunctionNamesAreUprightWithGaps) {
  double g = 0;
  advance('x', kItal, kH, &g);
  Lines want;
  double x = x0 + 7.0;  // the gap before the name
  x += glyph(&want, 's', kStan, kH, x, y0);
  x += glyph(&want, 'i', kStan, kH, x, y0);
  double gn = 0;
  x += glyph(&want, 'n', kStan, kH, x, y0, 0.0, &gn);
  glyph(&want, 'x', kItal, kH, x + gn, y0);
  expect_same(drawn("$\\sin x$"), want, "sin x");
}

TEST_F(FormulaLayoutTest, ColourOfAGroupComesBackAtItsEnd) {
  const int before = ctx->draw.nclr;
  qqflsh(ctx);
  recorded().clear();
  messag("${\\red x}y$", kX, kY);
  qqflsh(ctx);
  std::vector<int> colours;
  for (const auto& r : recorded())
    if (r.op == -1) colours.push_back(r.value);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[0], ctx->draw.nnamcl[1]);  // red
  EXPECT_EQ(colours[1], before);
  EXPECT_EQ(ctx->draw.nclr, before);
  // Measuring changes no colour on the output.
  recorded().clear();
  nlmess("${\\red x}y$");
  EXPECT_TRUE(recorded().empty());
}

// ---- The two passes, the length and the extents ----------------------------------

TEST_F(FormulaLayoutTest, BothPassesStartFromTheSameStyleAndBaseline) {
  // A style command outside any group leaves its level behind, and a group
  // left open leaves its raised baseline: the drawing pass starts from the
  // state the measuring pass started from.
  Lines want;
  glyph(&want, 'x', kItal, 60, x0, y0);
  expect_same(drawn("$\\scriptstyle x$"), want, "scriptstyle");
  Lines raised;
  const double wx = glyph(&raised, 'x', kItal, kH, x0, y0);
  glyph(&raised, '2', kStan, 60, x0 + wx, y0, sp(1.1f, 60));
  ctx->text.ntexst = 0;
  ctx->text.xtexyo = 0.0;
  expect_same(drawn("$x^{2$"), raised, "open script group");
  // A leading operator advances by the same gap in both passes.
  Lines sum;
  glyph(&sum, 114, kMath, kH, x0 + 7.0, y0);
  const double ws = advance(114, kMath, kH);
  double g2 = 0;
  const double w2 = glyph(&sum, 'x', kItal, kH, x0 + 7.0 + ws, y0, 0.0, &g2);
  glyph(&sum, '2', kStan, 60, x0 + 7.0 + ws + w2, y0, sp(1.1f, 60));
  ctx->text.ntexst = 0;
  ctx->text.xtexyo = 0.0;
  expect_same(drawn("$\\sum x^2$", 7.0), sum, "sum x^2");
}

TEST_F(FormulaLayoutTest, MeasuringLeavesTheFormulaStateAlone) {
  ctx->text.ntexst = 0;
  nlmess("$\\scriptstyle x$");
  EXPECT_EQ(ctx->text.ntexst, 0);
  EXPECT_EQ(ctx->text.nheigh, kH);
}

// The extent of the ink along the baseline from the start of the string.
struct Extent {
  double lo = 1e300, hi = -1e300;
};

TEST_F(FormulaLayoutTest, LengthIsWhatIsDrawn) {
  // Every part of this font leaves a quarter of the height after a glyph:
  // the length keeps the gap of a script that ends the formula (the
  // position advances by it once more), and a fraction keeps one gap after
  // its bar.
  double gap = 0, script = 0;
  advance('x', kItal, kH, &gap);
  advance('x', kItal, 60, &script);
  const struct {
    const char* formula;
    double after;  // room the length keeps after the ink
  } cases[] = {
      {"x", 0},
      {"$x^2$", script},
      {"$x_1^2$", script},
      {"$x_{12}^a$", script},
      {"$a+b=c$", 0},
      {"$\\alpha\\beta\\gamma$", 0},
      {"$e^{i\\pi}$", script},
      {"$\\sqrt{x+1}$", 0},
      {"$\\sqrt[3]{x}$", 0},
      {"$\\left( x \\right)$", 0},
      {"${\\rm \\overline{AB}}$", 0},
      {"${\\rm d}x$", 0},
      {"$x\\,y$", 0},
      {"\\Large x", 0},
      {"$\\sin x$", 0},
      {"$\\sum_{i=1}^{n} i$", 0},
      {"$\\frac{a}{b}$", gap},
      {"$1+\\frac{a+b}{c}$", gap},
  };
  for (int degrees : {0, 90, 30}) {
    angle(degrees);
    const double a = degrees * kDegToRad;
    const double s = std::sin(a), c = std::cos(a);
    const int nx = 200, ny = 1500;  // room upwards for the turned strings
    const double bx = nx + ctx->core.nxorg + s * (kH - 1), by = ny + ctx->core.nyorg + c * (kH - 1);
    for (const auto& cs : cases) {
      const Lines l = drawn(cs.formula, gap, nx, ny);
      Extent e;
      for (const auto& line : l)
        for (const auto& [x, y] : line) {
          const double along = (x - bx) * c - (y - by) * s;
          e.lo = std::min(e.lo, along);
          e.hi = std::max(e.hi, along);
        }
      ctx->text.xchgap = gap;
      const int n = nlmess(cs.formula);
      EXPECT_NEAR(e.hi + cs.after, n, 1.0) << cs.formula << " at " << degrees;
      EXPECT_GE(e.lo, -1.0) << cs.formula << " at " << degrees;
    }
  }
  angle(0);
}

TEST_F(FormulaLayoutTest, HeightAndDepthOfAFormula) {
  int h = 0, d = 0, len = 0;
  qqtxex(ctx, "$x_1^2$", &h, &d, &len);
  EXPECT_EQ(h, qqnint(sp(1.1f, 60) + 60));
  EXPECT_EQ(d, qqnint(sp(0.6f, 60)));
  EXPECT_EQ(len, nlmess("$x_1^2$"));
  qqtxex(ctx, "$\\frac{a}{b}$", &h, &d, &len);
  EXPECT_EQ(h, static_cast<int>(f32(0.42) * kH + f32(0.3) * kH + kH + 0.5));
  EXPECT_EQ(d, static_cast<int>(-(f32(0.42) * kH - f32(0.3) * kH - kH) + 0.5));
  // Outside formula mode: the character height and no depth.
  texmod("OFF");
  qqtxex(ctx, "x_1^2", &h, &d, &len);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(d, 0);
}

TEST_F(FormulaLayoutTest, FrameEnclosesTheFormula) {
  frmess(1);
  const Lines l = drawn("$\\frac{a}{b}$");
  ASSERT_FALSE(l.empty());
  // The frame's rectangle is the last polyline; every glyph point lies inside.
  double fx1 = 1e300, fy1 = 1e300, fx2 = -1e300, fy2 = -1e300;
  for (const auto& [x, y] : l.back()) {
    fx1 = std::min(fx1, x);
    fy1 = std::min(fy1, y);
    fx2 = std::max(fx2, x);
    fy2 = std::max(fy2, y);
  }
  for (size_t i = 0; i + 1 < l.size(); ++i)
    for (const auto& [x, y] : l[i]) {
      EXPECT_GE(x, fx1);
      EXPECT_LE(x, fx2);
      EXPECT_GE(y, fy1);
      EXPECT_LE(y, fy2);
    }
  frmess(0);
}

}  // namespace
}  // namespace talvek
