// Stroke fonts: the registry, glyph lookup and widths on a hand-made font,
// stroke geometry, key remapping, and the integrity of the generated tables.
#include <cmath>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"
#include "text/glyph_data.h"
#include "text/text.h"
#include "text/text_fixture.h"

namespace talvek {
namespace {

using test::LibraryTest;

constexpr int16_t pk(int x, int y) { return static_cast<int16_t>((y << 8) | (x & 0xFF)); }

// A tiny packed font: five points and four records.
//   g = 2: two strokes, (0,0)-(4,0) and the single point (4,7)
//   g = 3: two points from index 2 with the offset pair (2, -1) half units
//   g = 4: an empty record
//   g = 5: the points 3..5, among them one left of the origin
const int16_t kFixXy[] = {pk(0, 0), pk(4, 0), pk(4, 7), pk(-2, 3), pk(1, 1)};
const int16_t kFixRec[] = {5, 2, 1, 1, 3, 4, -2, 2, pk(2, -1), 1, 3, 3, 3};
// An unpacked outline part: a square and an inner triangle in g = 2.
const int16_t kOutX[] = {0, 10, 10, 0, 0, 2, 4, 2};
const int16_t kOutY[] = {0, 0, 10, 10, 0, 2, 2, 2};
const int16_t kOutRec[] = {5, 5, 1, 3, 6};

class StrokeFontTest : public LibraryTest {
 protected:
  PlotContext* level1(int height = 22) {
    PlotContext* c = test::text_context(height);
    TextArea& t = c->text;
    t.xspcfc = 0.0;
    t.xfixfc = 1.0;
    t.xtxpos[0] = 100.0;
    t.xtxpos[1] = 200.0;
    return c;
  }
  // Registers the fixture as part 1 of font `font` (design 20 x 21 units).
  PlotContext* fixture(int font = 9) {
    PlotContext* c = level1();
    qqsfnt(c, font);
    qqfprt(c, kFixXy, kFixXy, 5, kFixRec, 13, 10);
    qqalsw(c, kAlphStan);
    return c;
  }
};

TEST_F(StrokeFontTest, RecordLookupOnTheFixture) {
  PlotContext* c = fixture();
  struct Case {
    int g;
    int offset;  // start in the record table, -1 = no record
    int len;
  };
  const Case cases[] = {{1, -1, 0}, {2, 0, 5}, {3, 5, 4}, {4, 9, 1}, {5, 10, 3}, {6, -1, 0}, {400, -1, 0}};
  for (const Case& cs : cases) {
    int len = -1;
    const int16_t* rec = qqglrc(c, cs.g, &len);
    if (cs.offset < 0) {
      EXPECT_EQ(rec, nullptr) << cs.g;
    } else {
      EXPECT_EQ(rec, kFixRec + cs.offset) << cs.g;
      EXPECT_EQ(len, cs.len) << cs.g;
    }
  }
}

TEST_F(StrokeFontTest, BrokenRecordTablesStayInBounds) {
  PlotContext* c = level1();
  const int16_t zero_len[] = {0, 2, 1};
  const int16_t too_long[] = {3, 2, 1, 9, 2, 1};
  const int16_t bad_header[] = {3, 2, 1, 3, -2, 1};  // offset word missing
  qqsfnt(c, 9);
  qqfprt(c, kFixXy, kFixXy, 5, zero_len, 3, 10);
  qqfprt(c, kFixXy, kFixXy, 5, too_long, 6, 10);
  qqfprt(c, kFixXy, kFixXy, 5, bad_header, 6, 10);
  int len = 0;
  qqalsw(c, 1);
  EXPECT_EQ(qqglrc(c, 2, &len), nullptr);
  EXPECT_EQ(qqglrc(c, 3, &len), nullptr);
  qqalsw(c, 2);
  EXPECT_NE(qqglrc(c, 2, &len), nullptr);
  EXPECT_EQ(qqglrc(c, 3, &len), nullptr);  // its length runs past the table
  qqalsw(c, 3);
  const int16_t* rec = qqglrc(c, 3, &len);
  ASSERT_NE(rec, nullptr);
  int cursor = 1, first = 0, count = 0;
  double dx = 0, dy = 0;
  EXPECT_EQ(qqsthd(c, rec, len, &cursor, 0.5, &first, &count, &dx, &dy), 0);
  // A record pointing past its coordinates draws nothing and has no width.
  const int16_t far[] = {3, 2, 5};
  qqsfnt(c, 9);
  qqfprt(c, kFixXy, kFixXy, 5, far, 3, 10);
  c->text.nalph = kAlphStan;
  GlyphPath path;
  EXPECT_EQ(qqglph(c, 2, &path), 0.0);
  EXPECT_EQ(path.nstrk, 0);
}

TEST_F(StrokeFontTest, StrokeHeadersWithAndWithoutOffsets) {
  PlotContext* c = fixture();
  int cursor = 1, first = 0, count = 0;
  double dx = 0, dy = 0;
  ASSERT_EQ(qqsthd(c, kFixRec, 5, &cursor, 0.5, &first, &count, &dx, &dy), 1);
  EXPECT_EQ(cursor, 3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(dx, 0.0);
  ASSERT_EQ(qqsthd(c, kFixRec, 5, &cursor, 0.5, &first, &count, &dx, &dy), 1);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(qqsthd(c, kFixRec, 5, &cursor, 0.5, &first, &count, &dx, &dy), 0);
  cursor = 1;
  ASSERT_EQ(qqsthd(c, kFixRec + 5, 4, &cursor, 2.0, &first, &count, &dx, &dy), 1);
  EXPECT_EQ(cursor, 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(dx, 4.0);   // 2 x factor 2
  EXPECT_EQ(dy, -2.0);  // -1 x factor 2
}

TEST_F(StrokeFontTest, GlyphWidthsOnTheFixture) {
  PlotContext* c = fixture();
  const double xs = c->text.xglsx;  // (22 - 1) / 20
  EXPECT_DOUBLE_EQ(xs, 21.0 / 20.0);
  int len = 0;
  const int16_t* rec = qqglrc(c, 2, &len);
  EXPECT_DOUBLE_EQ(qqglwd(c, len, rec, 0.5), 4 * xs);
  rec = qqglrc(c, 3, &len);
  EXPECT_DOUBLE_EQ(qqglwd(c, len, rec, 0.5), 5 * xs);  // x 4 plus the offset 1
  rec = qqglrc(c, 4, &len);
  EXPECT_DOUBLE_EQ(qqglwd(c, len, rec, 0.5), 0.0);  // no points
  rec = qqglrc(c, 5, &len);
  EXPECT_DOUBLE_EQ(qqglwd(c, len, rec, 0.5), 4 * xs);
  // Font 1: the characters of a part registered first are 6 units wide.
  qqsfnt(c, 1);
  qqfprt(c, kFixXy, kFixXy, 5, kFixRec, 13, 10);
  qqfprt(c, nullptr, nullptr, 0, kFixRec, 13, 10);  // own records: npstrk > 0
  qqalsw(c, 1);
  rec = qqglrc(c, 5, &len);
  EXPECT_DOUBLE_EQ(qqglwd(c, len, rec, 0.5), 6 * c->text.xglsx);
  qqalsw(c, 2);
  EXPECT_EQ(c->text.nastrk, 13);
  EXPECT_DOUBLE_EQ(qqglwd(c, len, rec, 0.5), 4 * c->text.xglsx);
}

TEST_F(StrokeFontTest, FixedSpacingCentresTheGlyph) {
  PlotContext* c = fixture();
  TextArea& t = c->text;
  t.nfixon = 1;
  t.xfixfc = 1.0;
  const double cell = t.xfixbs * (t.nheigh - 1);  // 1.4 x 21
  int len = 0;
  const int16_t* rec = qqglrc(c, 2, &len);
  const double w = 4 * t.xglsx;
  const double d = (cell - w) / 2;
  EXPECT_DOUBLE_EQ(qqglwd(c, len, rec, 0.5), cell - d);
  EXPECT_DOUBLE_EQ(t.xtxpos[0], 100.0 + d);
  EXPECT_DOUBLE_EQ(t.xtxpos[1], 200.0);
}

TEST_F(StrokeFontTest, StrokePointsFollowAngleSlantAndOffsets) {
  PlotContext* c = fixture();
  TextArea& t = c->text;
  double px[2], py[2];
  // Upright: y grows upwards in the glyph, downwards on the page.
  EXPECT_EQ(qqstrk(c, kFixXy + 2, kFixXy + 2, 1, 0.0, 0.0, 2.0, 3.0, px, py), 1);
  EXPECT_DOUBLE_EQ(px[0], 108.0);
  EXPECT_DOUBLE_EQ(py[0], 179.0);
  // Offsets, slant, italic divisor and a baseline shift at 90 degrees.
  t.xsinan = 1.0;
  t.xcosan = 0.0;
  t.xslnfc = 0.5;
  t.nitslt = 1;
  t.xitdiv = 4.0;
  t.xbasof = 3.0;
  t.xextof = 1.0;
  qqstrk(c, kFixXy + 2, kFixXy + 2, 1, 1.0, -1.0, 2.0, 3.0, px, py);
  const double gy = (7 - 1) * 3.0;
  const double gx = (4 + 1) * 2.0 + 0.5 * gy + gy / 4.0;
  EXPECT_DOUBLE_EQ(px[0], 100.0 - 4.0 - gy);  // origin moves up by b along (-sin, -cos)
  EXPECT_DOUBLE_EQ(py[0], 200.0 - gx);
  // Unpacked tables are read as plain words.
  qqsfnt(c, 11);
  qqfprt(c, kOutX, kOutY, -8, kOutRec, 5, 10);
  t.xsinan = 0.0;
  t.xcosan = 1.0;
  t.xslnfc = 0.0;
  t.nitslt = 0;
  t.xbasof = t.xextof = 0.0;
  qqalsw(c, 1);
  EXPECT_EQ(t.npack, 0);
  qqstrk(c, kOutX + 2, kOutY + 2, 1, 0.0, 0.0, 1.0, 1.0, px, py);
  EXPECT_DOUBLE_EQ(px[0], 110.0);
  EXPECT_DOUBLE_EQ(py[0], 190.0);
}

TEST_F(StrokeFontTest, GlyphPathOfTheFixture) {
  PlotContext* c = fixture();
  TextArea& t = c->text;
  t.nalph = kAlphStan;
  GlyphPath path;
  const double w = qqglph(c, 2, &path);
  EXPECT_DOUBLE_EQ(w, 4 * t.xglsx);
  ASSERT_EQ(path.nstrk, 2);
  EXPECT_EQ(path.nfirst[1], 2);
  EXPECT_EQ(path.nfirst[2], 3);
  EXPECT_EQ(path.npoly, 0);
  EXPECT_DOUBLE_EQ(path.x[1], 100.0 + 4 * t.xglsx);
  EXPECT_DOUBLE_EQ(path.y[2], 200.0 - 7 * t.xglsy);
  // The offset pair of g = 3 moves its points by (1, -0.5) glyph units.
  qqglph(c, 3, &path);
  ASSERT_EQ(path.nstrk, 1);
  EXPECT_DOUBLE_EQ(path.x[0], 100.0 + 5 * t.xglsx);
  EXPECT_DOUBLE_EQ(path.y[0], 200.0 + 0.5 * t.xglsy);
  // Blank, empty record, beyond the records and beyond the character count.
  EXPECT_DOUBLE_EQ(qqglph(c, 1, &path), t.nblank * t.xglsx);
  EXPECT_DOUBLE_EQ(qqglph(c, 4, &path), 0.0);
  EXPECT_EQ(path.nstrk, 0);
  EXPECT_DOUBLE_EQ(qqglph(c, 6, &path), t.nblank * t.xglsx);
  EXPECT_DOUBLE_EQ(qqglph(c, 11, &path), t.nblank * t.xglsx);
  // Measuring computes the width only.
  t.nmeasr = 1;
  EXPECT_DOUBLE_EQ(qqglph(c, 2, &path), 4 * t.xglsx);
  EXPECT_EQ(path.nstrk, 0);
}

TEST_F(StrokeFontTest, OutlineContoursFormOnePolygon) {
  PlotContext* c = level1(201);
  qqsfnt(c, 11);
  qqfprt(c, kOutX, kOutY, -8, kOutRec, 5, 10);
  c->text.nalph = kAlphStan;
  GlyphPath path;
  qqglph(c, 2, &path);
  EXPECT_EQ(c->text.nfilpt, 0);
  ASSERT_EQ(path.nstrk, 2);
  ASSERT_EQ(path.npoly, 9);  // 5 + 3 + the bridge back
  const TextArea& t = c->text;
  EXPECT_EQ(t.nglpct, 9);
  for (int k = 0; k < 8; ++k) {
    EXPECT_DOUBLE_EQ(t.xglypx[k], path.x[k]) << k;
    EXPECT_DOUBLE_EQ(t.xglypy[k], path.y[k]) << k;
  }
  EXPECT_DOUBLE_EQ(t.xglypx[8], path.x[4]);  // the last point of the first contour
  EXPECT_DOUBLE_EQ(t.xglypy[8], path.y[4]);
  // The polygon never grows past its 200 points.
  int npoly = kGlyphPolygon - 2;
  double px[8], py[8];
  qqglol(c, kOutX, kOutY, 5, 0, 0, 1, 1, &npoly, px, py);
  EXPECT_EQ(npoly, kGlyphPolygon);
}

TEST_F(StrokeFontTest, FontRoutinesSetTheRegistry) {
  struct Case {
    void (*routine)();
    int font;
    int stan_chars;
    int xdiv, ydiv;
    double gap;
    int blank;
    int packed;
  };
  const Case cases[] = {
      {tlvalf, 1, 132, 6, 7, 0.0, 6, 1},        {complx, 3, 233, 20, 21, 0.25, 9, 1},
      {simplx, 4, 132, 20, 21, 0.25, 9, 1},     {duplx, 5, 132, 20, 21, 0.25, 9, 1},
      {triplx, 6, 132, 20, 21, 0.25, 9, 1},     {gothic, 7, 95, 20, 21, 0.25, 9, 1},
      {helve, 11, 132, 200, 200, f32(0.2), 60, 0}, {helves, 12, 132, 200, 200, f32(0.2), 60, 0},
      {helvet, 13, 132, 200, 200, f32(0.2), 60, 0}, {serif, 14, 132, 200, 200, f32(0.2), 60, 0},
  };
  PlotContext* c = level1();
  const TextArea& t = c->text;
  for (const Case& cs : cases) {
    c->text.nfnttp = 3;
    c->text.nalpld = 2;
    cs.routine();
    EXPECT_EQ(t.nfntno, cs.font);
    EXPECT_EQ(t.nfnttp, 0);
    EXPECT_EQ(t.nalpld, 0);
    EXPECT_EQ(t.nparts, 6);
    EXPECT_EQ(t.nblank, cs.blank);
    EXPECT_DOUBLE_EQ(t.xfixbs, 1.399999976158142);
    EXPECT_EQ(t.npchar[0], cs.stan_chars) << cs.font;
    EXPECT_EQ(t.nppack[0], cs.packed);
    EXPECT_EQ(t.npxdiv[0], cs.xdiv);
    EXPECT_EQ(t.npydiv[0], cs.ydiv);
    EXPECT_EQ(t.xpspac[0], cs.gap);
    EXPECT_EQ(t.npstd[0], 1);
    // Italic shares the standard design; Greek is small only in font 1.
    EXPECT_EQ(t.npxdiv[kAlphItal - 1], cs.xdiv);
    EXPECT_EQ(t.npydiv[kAlphGree - 1], cs.font == 1 ? 7 : 21);
    EXPECT_EQ(t.npydiv[kAlphMath - 1], 21);
    EXPECT_EQ(t.xpspac[kAlphScri - 1], cs.font == 7 ? 0.25 : 0.0);
    const int expected_chars[6] = {cs.stan_chars, cs.font == 1 || cs.font == 4 ? 95 : 116, 131,
                                   cs.font == 7 ? 95 : 102, 102, 95};
    for (int p = 0; p < 6; ++p) {
      EXPECT_EQ(t.npchar[p], expected_chars[p]) << cs.font << " part " << p + 1;
      EXPECT_EQ(t.npstd[p], p == 0 ? 1 : 0);
      EXPECT_NE(t.pprec[p], nullptr);
    }
    // Greek of fonts 1 and 4 on the standard coordinates; italic of most
    // fonts on the standard tables.
    EXPECT_EQ(t.ppxtab[1] == t.ppxtab[0], cs.font == 1 || cs.font == 4);
    EXPECT_EQ(t.pprec[kAlphItal - 1] == t.pprec[0], cs.font != 3 && cs.font != 7);
    EXPECT_EQ(t.npstrk[kAlphItal - 1] == 0, cs.font != 3 && cs.font != 7);
  }
  // Outside levels 1..3 the routines warn and change nothing.
  c->core.nlevel = 0;
  capture();
  complx();
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in complx!   ( 0)\n");
  EXPECT_EQ(t.nfntno, 14);
}

TEST_F(StrokeFontTest, KeyRemappingPerAlphabet) {
  PlotContext* c = level1();
  struct Case {
    int font;
    int alphabet;
    int code;  // internal code; g = code - 31
    int record;
    int fallback;
  };
  const Case cases[] = {
      {3, kAlphStan, 'A', 34, 0},   {3, kAlphRuss, '$', 2, 0},   {3, kAlphRuss, '&', 4, 0},
      {3, kAlphRuss, '<', 5, 0},    {3, kAlphRuss, '>', 7, 0},   {3, kAlphRuss, 'A', 8, 0},
      {3, kAlphRuss, '^', 37, 0},   {3, kAlphRuss, 'a', 38, 0},  {3, kAlphRuss, '~', 67, 0},
      {3, kAlphRuss, '0', 17, 1},   {3, kAlphRuss, '#', 4, 1},   {3, kAlphGree, 'A', 2, 0},
      {3, kAlphGree, 'Z', 27, 0},   {3, kAlphGree, 'a', 28, 0},  {3, kAlphGree, 'z', 53, 0},
      {3, kAlphGree, 127, 54, 0},   {3, kAlphGree, 147, 74, 0},  {3, kAlphGree, '1', 18, 1},
      {3, kAlphMath, 'A', 2, 0},    {3, kAlphMath, 127, 54, 0},  {3, kAlphMath, 162, 89, 0},
      {3, kAlphMath, ']', 62, 1},   {3, kAlphScri, 'q', 44, 0},  {3, kAlphScri, 133, 60, 0},
      {3, kAlphScri, '.', 15, 1},   {3, kAlphItal, 'a', 2, 0},   {3, kAlphItal, 'z', 27, 0},
      {3, kAlphItal, 130, 28, 0},   {3, kAlphItal, 132, 30, 0},  {3, kAlphItal, 'A', 34, 1},
      {3, kAlphItal, '7', 24, 1},   {7, kAlphItal, 'A', 2, 0},   {7, kAlphItal, 'a', 28, 0},
      {7, kAlphScri, 'b', 29, 0},   {4, kAlphItal, 'A', 34, 0},  {1, kAlphGree, 'b', 29, 0},
  };
  for (const Case& cs : cases) {
    qqldfn(c, cs.font);
    c->text.nalph = cs.alphabet;
    int g = cs.code - 31;
    int fallback = -1;
    qqalky(c, &g, &fallback);
    EXPECT_EQ(g, cs.record) << cs.font << "/" << cs.alphabet << "/" << cs.code;
    EXPECT_EQ(fallback, cs.fallback) << cs.font << "/" << cs.alphabet << "/" << cs.code;
  }
}

TEST_F(StrokeFontTest, PartActivationScalesAndGap) {
  PlotContext* c = level1(36);
  TextArea& t = c->text;
  tlvalf();
  t.xspcfc = 0.5;
  qqalsw(c, kAlphStan);
  EXPECT_DOUBLE_EQ(t.xglsx, 35.0 / 6.0);
  EXPECT_DOUBLE_EQ(t.xglsy, 5.0);
  EXPECT_DOUBLE_EQ(t.xchgap, 0.5 * 36);  // gap factor 0 plus the spacing
  EXPECT_EQ(t.nalpld, kAlphStan);
  // Nothing happens while the part stays active.
  t.xspcfc = 0.0;
  qqalsw(c, kAlphStan);
  EXPECT_DOUBLE_EQ(t.xchgap, 0.5 * 36);
  qqalsw(c, kAlphRuss);
  EXPECT_DOUBLE_EQ(t.xglsx, 35.0 / 20.0);
  EXPECT_DOUBLE_EQ(t.xchgap, 0.25 * 36);
  EXPECT_EQ(t.nfilpt, 1);
  t.nfixon = 1;
  t.xspcfc = 0.1;
  qqalsw(c, kAlphGree);
  EXPECT_DOUBLE_EQ(t.xchgap, 0.1 * 36);
  // Parts that a font does not have are never activated.
  qqalsw(c, 7);
  qqalsw(c, 0);
  EXPECT_EQ(t.nalpld, kAlphGree);
}

TEST_F(StrokeFontTest, FontOneStandardCharactersAreSixUnitsWide) {
  PlotContext* c = level1(7);  // one glyph unit per plot unit
  TextArea& t = c->text;
  tlvalf();
  t.nalph = kAlphStan;
  GlyphPath path;
  for (int code = 33; code <= 133; ++code) {
    const double w = qqglph(c, code - 31, &path);
    EXPECT_DOUBLE_EQ(w, 6.0) << code;
    EXPECT_GT(path.nstrk, 0) << code;
    for (int k = 0; k < path.nfirst[path.nstrk]; ++k) {
      EXPECT_LE(path.x[k], 100.0 + 6.0) << code;  // the ink stays in the cell
      EXPECT_GE(path.x[k], 100.0) << code;
    }
  }
  // The italic part uses the standard tables: 6 units too, slanted.
  t.nalph = kAlphItal;
  EXPECT_DOUBLE_EQ(qqglph(c, 'H' - 31, &path), 6.0);
  EXPECT_EQ(t.nitslt, 1);
  // Greek characters have their own widths.
  t.nalph = kAlphGree;
  std::vector<double> widths;
  for (int code : {'A', 'I', 'M', 'i', 'w'}) widths.push_back(qqglph(c, code - 31, &path));
  EXPECT_NE(widths[1], widths[2]);
  EXPECT_NE(widths[1], 6.0);
  // Codes 134 and above of the standard part are blanks.
  t.nalph = kAlphStan;
  EXPECT_DOUBLE_EQ(qqglph(c, 140 - 31, &path), 6.0);
  EXPECT_EQ(path.nstrk, 0);
}

TEST_F(StrokeFontTest, CharacterRangesOfTheFonts) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  t.nalph = kAlphStan;
  GlyphPath path;
  complx();
  for (int code = 33; code <= 264; ++code) {
    qqglph(c, code - 31, &path);
    EXPECT_GT(path.nstrk, 0) << code;
  }
  gothic();
  qqglph(c, 'A' - 31, &path);
  EXPECT_GT(path.nstrk, 0);
  for (int code : {127, 133, 200, 264}) {
    EXPECT_DOUBLE_EQ(qqglph(c, code - 31, &path), 9 * t.xglsx) << code;
    EXPECT_EQ(path.nstrk, 0);
  }
  // A Greek letter without a key (J) has an empty record: nothing but its gap.
  t.nalph = kAlphGree;
  EXPECT_DOUBLE_EQ(qqglph(c, 'J' - 31, &path), 0.0);
  EXPECT_EQ(path.nstrk, 0);
}

TEST_F(StrokeFontTest, ItalicAndScriptFallbacks) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  complx();
  GlyphPath upright, italic;
  t.nalph = kAlphStan;
  qqglph(c, '1' - 31, &upright);
  // An italic digit in complx is the standard digit slanted by 1/3.732.
  t.nalph = kAlphItal;
  qqglph(c, '1' - 31, &italic);
  EXPECT_EQ(t.nitslt, 1);
  EXPECT_EQ(t.nalpld, kAlphStan);
  ASSERT_EQ(italic.nfirst[italic.nstrk], upright.nfirst[upright.nstrk]);
  for (int k = 0; k < italic.nfirst[italic.nstrk]; ++k) {
    const double gy = 200.0 - upright.y[k];
    EXPECT_NEAR(italic.x[k], upright.x[k] + gy / f32(3.732), 1e-9);
  }
  // An italic letter uses the italic part, without the extra slant.
  qqglph(c, 'a' - 31, &italic);
  EXPECT_EQ(t.nalpld, kAlphItal);
  EXPECT_EQ(t.nitslt, 0);
  // Script: a standard character after a script letter first gets the
  // standard gap (script letters have none), and is slanted.
  t.nalph = kAlphScri;
  t.nlfall = -1;
  qqglph(c, 'a' - 31, &italic);
  EXPECT_EQ(t.nlfall, 0);
  EXPECT_DOUBLE_EQ(t.xchgap, 0.0);
  const double x0 = t.xtxpos[0];
  qqglph(c, '5' - 31, &italic);
  EXPECT_EQ(t.nlfall, 1);
  EXPECT_EQ(t.nitslt, 1);
  EXPECT_DOUBLE_EQ(t.xtxpos[0], x0 + 0.25 * 22);
  qqglph(c, '6' - 31, &italic);  // the previous character fell back: no extra gap
  EXPECT_DOUBLE_EQ(t.xtxpos[0], x0 + 0.25 * 22);
}

TEST_F(StrokeFontTest, OutlineFontsFillLettersAndStrokeGreek) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  GlyphPath path;
  for (void (*routine)() : {helve, helves, helvet, serif}) {
    routine();
    t.nalph = kAlphStan;
    qqglph(c, 'B' - 31, &path);
    EXPECT_GT(path.npoly, 0);
    EXPECT_LE(path.npoly, kGlyphPolygon);
    t.nalph = kAlphGree;
    qqglph(c, 'B' - 31, &path);
    EXPECT_EQ(path.npoly, 0);
    EXPECT_GT(path.nstrk, 0);
  }
}

// Every record of every part of every font reads cleanly: headers use the
// record exactly, points lie in the coordinate tables, outline glyphs fit
// the polygon, and the records cover exactly the numbers the key mapping
// produces.
TEST_F(StrokeFontTest, GeneratedTablesAreConsistent) {
  PlotContext* c = level1();
  TextArea& t = c->text;
  struct Font {
    int font;
    int records[6];  // records per part (g = 2 .. records + 1)
  };
  const Font fonts[] = {
      {1, {101, 52, 88, 101, 59, 66}},   {3, {232, 73, 88, 29, 59, 66}},
      {4, {101, 52, 88, 101, 59, 66}},   {5, {101, 73, 88, 101, 59, 66}},
      {6, {101, 73, 88, 101, 59, 66}},   {7, {94, 73, 88, 52, 59, 66}},
      {11, {101, 73, 88, 101, 59, 66}},  {12, {101, 73, 88, 101, 59, 66}},
      {13, {101, 73, 88, 101, 59, 66}},  {14, {101, 73, 88, 101, 59, 66}},
  };
  for (const Font& f : fonts) {
    qqldfn(c, f.font);
    for (int p = 1; p <= 6; ++p) {
      qqalsw(c, p);
      ASSERT_EQ(t.nalpld, p);
      const bool outline = f.font > 10 && t.nfilpt == 0;
      int g = 2;
      for (;; ++g) {
        int len = 0;
        const int16_t* rec = qqglrc(c, g, &len);
        if (!rec) break;
        int cursor = 1, first = 0, count = 0, contours = 0, points = 0;
        double dx = 0, dy = 0;
        while (qqsthd(c, rec, len, &cursor, 0.5, &first, &count, &dx, &dy)) {
          EXPECT_GE(first, 1);
          EXPECT_LE(first - 1 + count, t.nacrd) << f.font << "/" << p << "/" << g;
          ++contours;
          points += count;
        }
        EXPECT_EQ(cursor, len) << f.font << "/" << p << "/" << g;
        if (outline) {
          EXPECT_LE(points + contours - 1, kGlyphPolygon) << f.font << "/" << g;
        }
      }
      EXPECT_EQ(g - 2, f.records[p - 1]) << f.font << " part " << p;
    }
  }
}

}  // namespace
}  // namespace talvek
