// Axis labels: the text of one label value in every label type and number
// format, the exponent formatter and the decimal-place estimate, date
// texts and the month arithmetic, the axis-end rule, and the placing of
// the labels of an axis compared with the same strings drawn by hand.
#include <cmath>
#include <limits>
#include <string>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_text;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tests reach the internal formatters through the small wrappers here, and check drawn labels
// by comparing two recordings: one made by the axis code, one made by placing the same strings
// directly. Settings made on ctx stay in force within a test, so the order of the calls matters.
class LabelTest : public test::RecordingTest {
 protected:
  // axis counts from 1 while the axis array counts from 0. The logarithmic flag is read from the
  // axis state, so a test must set nlog before it calls this. The limit of 81 leaves one of the 82
  // bytes for the terminator.
  std::string label(double v, int axis = 1, int index = 0) {
    char out[82];
    qqlabl(ctx, v, index, ctx->axes.axis[axis - 1].lent.nlog, axis, out, 81);
    return out;
  }
  // Besides returning the text, this checks that the count reported by qqnexp is the length of the
  // string it wrote. Form 1 writes the exponent as *10[3$, form 2 as E3 and form 4 with {D} before
  // the 10.
  std::string nexp(double x, int ndig, int form) {
    char out[82];
    const int n = qqnexp(ctx, x, ndig, out, 81, form);
    EXPECT_EQ(n, static_cast<int>(std::string(out).size()));
    return out;
  }
  std::string date(int d, int m, int y, int axis = 1) {
    char out[82];
    qqdtlb(ctx, d, m, y, axis, out, 81);
    return out;
  }
  // The recorded drawing so far, then a fresh log.
  std::string take() {
    // Flushing has to come first, so that output still held back is part of the text taken now and
    // does not turn up in the next recording.
    qqflsh(ctx);
    std::string s = recorded_text();
    recorded().clear();
    return s;
  }
};

TEST_F(LabelTest, NumbersInEveryFormat) {
  struct Case {
    const char* type;
    int digits;
    bool log;
    double v;
    const char* text;
  };
  const Case cases[] = {
      {"FLOA", 1, false, 2.5, "2.5"},
      {"FLOA", -1, false, 2.5, "3"},
      {"FLOA", 0, false, -2.5, "-3."},
      {"FLOA", 2, false, -0.004, "0.00"},
      {"FLOA", 3, false, 1e-4, "0.000"},
      // LOG, CLOG and ELOG need a logarithmic axis; on a linear one they
      // print plain numbers.
      {"LOG", 1, false, 3.0, "3.0"},
      {"LOG", -1, true, 3.0, "10[3$"},
      {"CLOG", -1, true, -2.0, "10[-2$"},
      {"LOG", 1, true, 0.5, "10[0.5$"},
      {"FLOA", 1, true, 2.0, "100.0"},
      {"FLOA", -1, true, -1.0, "0"},
      {"ELOG", 1, true, 2.0, "2.0"},
      {"EXP", 2, false, 1234.5, "1.23*10[3$"},
      {"EXP", 1, false, -0.00123, "-1.2*10[-3$"},
      {"FEXP", 2, false, 1234.5, "1.23E3"},
      {"XEXP", 2, false, 1234.5, "1.23{D}10[3$"},
      {"EXP", 2, true, 3.0, "1.00*10[3$"},
      {"FEXP", 1, false, 0.0, "0.0E0"},
  };
  for (const Case& c : cases) {
    labels(c.type, "X");
    labdig(c.digits, "X");
    // The flag is set directly, so no axis system has to be opened for a logarithmic case; label()
    // passes it on to the formatter.
    ctx->axes.axis[0].lent.nlog = c.log ? 1 : 0;
    EXPECT_EQ(label(c.v), c.text) << c.type << " " << c.v;
  }
}

// Values are seconds and wrap around the day: -1 is 23:59:59 with SECO, and 90000 s, 25 hours, is
// 01:00. Rounding goes to the unit shown and carries upwards, so 3599.6 s becomes 01:00 and 5400
// s, an hour and a half, becomes hour 2. 45296 s is 12 h 34 min 56 s.
TEST_F(LabelTest, TimesOfDay) {
  struct Case {
    const char* type;
    bool colon;
    double v;
    const char* text;
  };
  const Case cases[] = {
      {"TIME", true, 3599.6, "01:00"}, {"TIME", false, 3599.6, "0100"}, {"TIME", true, -1.0, "00:00"},
      {"SECO", true, -1.0, "23:59:59"}, {"SECO", false, 45296.0, "123456"}, {"HOUR", false, 5400.0, "2"},
      {"HOUR", false, 86400.0 + 7200.0, "2"}, {"TIME", true, 90000.0, "01:00"},
      // Values beyond any day and NaN still give a text.
      {"TIME", true, 1e300, "00:00"}, {"SECO", true, kNaN, "00:00:00"},
  };
  for (const Case& c : cases) {
    labels(c.type, "X");
    ctx->axes.ntimop = c.colon ? 1 : 0;
    const std::string text = label(c.v);
    // For huge values and NaN no particular time is demanded, just a text as long as a normal one,
    // so the case table gives those two rows a placeholder of the right length.
    if (std::isfinite(c.v) && c.v < 1e20)
      EXPECT_EQ(text, c.text) << c.type << " " << c.v;
    else
      EXPECT_EQ(text.size(), std::string(c.text).size()) << c.type << " " << c.v;
  }
}

// Longitudes wrap at 180 degrees: 190 is 360 - 190 = 170 west, and -200 is 160 east. Latitudes
// fold back at the poles: 95 is 180 - 95 = 85 north. Zero belongs to neither side and gets no
// letter.
TEST_F(LabelTest, MapDegrees) {
  labdig(-1, "XY");
  labels("MAP", "XY");
  EXPECT_EQ(label(190.0, 1), "170[o$ W");
  EXPECT_EQ(label(-200.0, 1), "160[o$ E");
  EXPECT_EQ(label(95.0, 2), "85[o$ N");
  EXPECT_EQ(label(-95.0, 2), "85[o$ S");
  EXPECT_EQ(label(0.0, 1), "0[o$");
  labels("LMAP", "X");
  EXPECT_EQ(label(-30.0, 1), "30[o$ w");
  // DMAP keeps the sign and does not wrap, so 190 stays 190. Two blanks stand where the other
  // types put a blank and the letter.
  labels("DMAP", "X");
  EXPECT_EQ(label(-30.0, 1), "-30[o$  ");
  EXPECT_EQ(label(190.0, 1), "190[o$  ");
  labels("MAPN", "X");
  EXPECT_EQ(label(45.0, 1), "45 E");
}

TEST_F(LabelTest, UserLabelsAndDates) {
  // mylab counts its ticks from 1, while the index given to label() counts from 0: index 0 finds
  // the text of tick 1. An index without a text, or below zero, gives an empty label.
  mylab("first", 1, "X");
  mylab("second", 2, "X");
  labels("MYLA", "X");
  EXPECT_EQ(label(0.0, 1, 0), "first");
  EXPECT_EQ(label(0.0, 1, 1), "second");
  EXPECT_EQ(label(0.0, 1, 2), "");
  EXPECT_EQ(label(0.0, 1, -1), "");

  // The same slot again: warning 6, and the second text is kept.
  capture();
  mylab("again", 1, "X");
  EXPECT_NE(captured().find("Warning 6: Same tick number as in a call before in mylab!   ( 1)"), std::string::npos);
  EXPECT_EQ(label(0.0, 1, 0), "again");

  labels("DATE", "X");
  EXPECT_EQ(label(91.0), "");  // no base date
  // With day 0 on 1 January 2024, a leap year, day 91 is 31 + 29 + 31 days later, on 1 April.
  // Negative values count back from the base date.
  basdat(1, 1, 2024);
  EXPECT_EQ(label(91.0), "1-Apr-2024");
  EXPECT_EQ(label(90.5), "1-Apr-2024");  // rounded half away from zero
  EXPECT_EQ(label(-1.0), "31-Dec-2023");
}

TEST_F(LabelTest, ExponentFormatter) {
  // Rounding can push the mantissa to 10: 9.996 with two digits would be 10.00, so it is brought
  // back to 1.00 and the exponent goes up by one.
  EXPECT_EQ(nexp(9.996, 2, 2), "1.00E1");
  EXPECT_EQ(nexp(-9.996, 2, 2), "-1.00E1");
  EXPECT_EQ(nexp(0.00123, 1, 2), "1.2E-3");
  EXPECT_EQ(nexp(0.0, 2, 1), "0.00*10[0$");
  EXPECT_EQ(nexp(12.0, 0, 4), "1.{D}10[1$");
  EXPECT_EQ(nexp(1e308, 1, 2), "1.0E308");
  // The smallest double and the largest: the loops end.
  EXPECT_EQ(nexp(std::numeric_limits<double>::denorm_min(), 1, 2), "4.9E-324");
  EXPECT_EQ(nexp(std::numeric_limits<double>::max(), 2, 2), "1.80E308");
  // Infinities and NaN have no exponent.
  EXPECT_EQ(nexp(kInf, 2, 1), "Inf");
  EXPECT_EQ(nexp(-kInf, 2, 2), "-Inf");
  EXPECT_EQ(nexp(kNaN, 2, 4), "NaN");
  // A short buffer is never overrun.
  char small[8];
  // The limit of 7 leaves room for the terminator in 8 bytes. The full text would be 1.234*10[3$,
  // and the returned count is that of the shortened text, not of the full one.
  EXPECT_EQ(qqnexp(ctx, 1234.0, 3, small, 7, 1), 7);
  EXPECT_EQ(std::string(small), "1.234*1");
}

// The estimate is the number of decimals needed to write the value: 0.05 needs 2 and -0.125 needs
// 3. Whole numbers give -1, the same value that makes labels print without a decimal point, and so
// do infinity and NaN.
TEST_F(LabelTest, DecimalPlaceEstimate) {
  const struct {
    double x;
    int n;
  } cases[] = {{0.25, 2}, {1500, -1}, {0.5, 1}, {0.0, -1}, {0.05, 2}, {12.5, 1}, {-0.125, 3},
               {3.0, -1}, {1e-300, 300}, {kInf, -1}, {kNaN, -1}};
  for (const auto& c : cases) EXPECT_EQ(qqndig(c.x), c.n) << c.x;
}

// For 5 intervals the label indices run from 0 to 5, and the rule is returned as a first index, a
// last index and a step. Mode 4 reaches both ends with a step of 5, so a loop visits 0 and then 5;
// modes 5 and 6 make first and last equal, leaving one label.
TEST_F(LabelTest, AxisEndRule) {
  const struct {
    int mode, first, last, inc;
  } cases[] = {{0, 0, 5, 1}, {1, 1, 5, 1}, {2, 0, 4, 1}, {3, 1, 4, 1}, {4, 0, 5, 5}, {5, 0, 0, 1}, {6, 5, 5, 1}};
  for (const auto& c : cases) {
    // -9 is not an expected result in the table, so an output that qqlmod leaves unset shows up as
    // a failure.
    int f = -9, l = -9, i = -9;
    qqlmod(5, c.mode, &f, &l, &i);
    EXPECT_EQ(f, c.first) << c.mode;
    EXPECT_EQ(l, c.last) << c.mode;
    EXPECT_EQ(i, c.inc) << c.mode;
  }
}

// Each labmod call adds to the settings before it, so the expected texts depend on the order: a
// block moved elsewhere would see another language, case or day form. Keys are also given cut to
// three letters (LAN, CAS, YEA, FOR) or written out (MONTH), and must mean the same.
TEST_F(LabelTest, DateTexts) {
  EXPECT_EQ(date(1, 4, 2024), "1-Apr-2024");
  labmod("DAY", "LONG", "X");
  labmod("MON", "LONG", "X");
  EXPECT_EQ(date(1, 4, 2024), "01-04-2024");
  labmod("DAY", "NAME", "X");
  labmod("MON", "NAME", "X");
  labmod("LANG", "GERM", "X");
  EXPECT_EQ(date(6, 4, 2024), "Sa-Apr-2024");  // Sonnabend
  EXPECT_EQ(date(7, 4, 2024), "So-Apr-2024");  // Sonntag
  labmod("DAY", "SHOR", "X");
  EXPECT_EQ(date(1, 3, 2024), "1-M!ar-2024");  // the umlaut pair counts as one letter
  labmod("LAN", "SPAN", "X");
  labmod("DAY", "NAME", "X");
  EXPECT_EQ(date(3, 4, 2024), "Mi!e-Abr-2024");  // Miercoles with its accent
  labmod("DAY", "FULL", "X");
  // Upper case applies to day and month alike, and also to the letter behind an accent mark: !a
  // becomes !A.
  labmod("CASE", "UPPE", "X");
  EXPECT_EQ(date(6, 4, 2024), "S!ABADO-ABR-2024");
  labmod("MON", "TINY", "X");
  labmod("DAY", "NONE", "X");
  EXPECT_EQ(date(6, 1, 2024), "E-2024");
  labmod("LANG", "ENGL", "X");
  labmod("MONTH", "FULL", "X");
  EXPECT_EQ(date(6, 1, 2024), "JANUARY-2024");
  labmod("CAS", "NONE", "X");
  labmod("MON", "NAME", "X");
  labmod("DAY", "SHOR", "X");
  labmod("YEA", "SHOR", "X");
  EXPECT_EQ(date(1, 1, 2005), "1-Jan-05");
  labmod("YEAR", "FULL", "X");
  labmod("FORM", "YMD", "X");
  // A part that is switched off takes its separator with it, so the text is 2024-Apr and not
  // 2024-Apr-.
  labmod("DAY", "NONE", "X");
  EXPECT_EQ(date(1, 4, 2024), "2024-Apr");
  labmod("FOR", "MDY", "X");
  labmod("DAY", "SHOR", "X");
  labmod("SEP", "/", "X");
  EXPECT_EQ(date(9, 4, 2024), "Apr/9/2024");
  labmod("SEP", "", "X");
  EXPECT_EQ(date(9, 4, 2024), "Apr92024");
  // A weekday also before the year 1000, without warnings.
  labmod("DAY", "NAME", "X");
  capture();
  EXPECT_EQ(date(1, 1, 900), "JanFri900");  // proleptic Gregorian calendar
  EXPECT_EQ(captured(), "");
  // Only the named axes change; unknown keys and values warn.
  EXPECT_EQ(date(1, 4, 2024, 2), "1-Apr-2024");
  capture();
  labmod("COLOUR", "RED", "X");
  labmod("DAY", "PURPLE", "X");
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in labmod!   (COLOUR)"), std::string::npos);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in labmod!   (PURPLE)"), std::string::npos);
}

TEST_F(LabelTest, MonthArithmetic) {
  EXPECT_EQ(qqnmon(ctx, 0.0, 59.0, 1), 0);  // no base date
  // Without a base date there are no months to step by, and the start value comes back unchanged.
  EXPECT_EQ(qqdstp(ctx, 30.0, 100.0, 1, 1), 30.0);
  basdat(1, 1, 2023);  // day 0 = 1 January of a common year
  // In a common year day 59 is 1 March, two month starts after day 0, while day 58 is still 28
  // February and completes one month only.
  EXPECT_EQ(qqnmon(ctx, 0.0, 59.0, 1), 2);
  EXPECT_EQ(qqnmon(ctx, 0.0, 58.0, 1), 1);
  EXPECT_EQ(qqnmon(ctx, 0.0, 400.0, 2), 4);  // 13 months, 4 quarters
  EXPECT_EQ(qqnmon(ctx, 0.0, 400.0, 9), 0);  // no such kind
  // The day number is kept and its surplus runs into the next month: 31 January plus one month is
  // "31 February", three days past the 28th, thus 3 March or day 61.
  EXPECT_EQ(qqdstp(ctx, 30.0, 100.0, 1, 1), 61.0);  // 31 January + 31 days = 3 March
  EXPECT_EQ(qqdstp(ctx, 0.0, 1000.0, 4, 2), 365.0);  // four quarters
  EXPECT_EQ(qqdstp(ctx, 0.0, 1000.0, 1, 7), 1461.0);  // 48 months over a leap year
  EXPECT_EQ(qqdstp(ctx, 0.0, 1000.0, 0, 1), 0.0);
  // Descending: backwards by whole months, counted over the mirrored range.
  EXPECT_EQ(qqdstp(ctx, 59.0, 0.0, 1, 1), 31.0);
  // The range 59 to 0 is mirrored to 59 to 118, from 1 March to 29 April, which holds one whole
  // month. Counted from 1 January to 1 March it would have been two.
  EXPECT_EQ(qqnmon(ctx, 59.0, 0.0, 1), 1);
  // Ranges of any size end at once.
  EXPECT_GT(qqnmon(ctx, 0.0, 1e15, 1), 1000000);
  // The count levels off for very long ranges, so infinity gives the same number as 10^15 days;
  // NaN counts as an empty range.
  EXPECT_EQ(qqnmon(ctx, 0.0, kInf, 1), qqnmon(ctx, 0.0, 1e15, 1));
  EXPECT_EQ(qqnmon(ctx, 0.0, kNaN, 1), 0);
}

// The labels an axis draws are the strings drawn by hand at the places
// computed here.
TEST_F(LabelTest, HorizontalLabelsOfAnXAxis) {
  const int h = ctx->text.nheigh;
  const int p = 500 + ctx->axes.axis[0].lent.nlabds + ctx->axes.ntcln1;  // below ticks and distance
  // An axis length of 1001 points is 1000 plot units between the ends, so five labels lie 250
  // units apart. For an X axis the returned extent is the character height.
  EXPECT_EQ(qqaxlb(ctx, 0.0, 10.0, 0.0, 2.5, 1001, 0, 100, 500, 0, 1), h);
  const std::string drawn = take();
  for (int i = 0; i <= 4; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", i * 2.5);
    // Half the text width is taken off the tick position, which centres the label: the one for 2.5
    // is centred on 100 + 250 + 0.5.
    const int len = qqtxln(ctx, text);
    qqtxta(ctx, text, qqtrun(i * 250.0 + 100 + 0.5 - 0.5 * len), p, 0, h);
  }
  EXPECT_EQ(drawn, take());
}

TEST_F(LabelTest, RightJustifiedLabelsOfAYAxis) {
  // Right Y axis (not flipped): the labels end at the far side of the
  // widest one; with LEFT they start at the label line.
  const int h = ctx->text.nheigh;
  const int p = 900 + ctx->axes.axis[1].lent.nlabds + ctx->axes.ntcln1;
  // For a Y axis the returned extent is the width of the widest label, here "-50.0". It is also
  // what right justification needs: p - len + w puts the end of every text at p + w.
  const int w = qqaxlb(ctx, -50.0, 50.0, -50.0, 50.0, 501, 0, 900, 800, 0, 2);
  EXPECT_EQ(w, qqtxln(ctx, "-50.0"));
  const std::string drawn = take();
  const char* texts[3] = {"-50.0", "0.0", "50.0"};
  for (int i = 0; i < 3; ++i) {
    const int len = qqtxln(ctx, texts[i]);
    // Plot y grows downwards, so the values climb from 800 through 550 to 300, and half the
    // character height is subtracted to centre the text on its tick.
    qqtxta(ctx, texts[i], p - len + w, qqtrun(800 - 0.5 - i * 250.0 - 0.5 * h), 0, h);
  }
  EXPECT_EQ(drawn, take());
  labjus("LEFT", "Y");
  qqaxlb(ctx, -50.0, 50.0, -50.0, 50.0, 501, 0, 900, 800, 0, 2);
  const std::string left = take();
  for (int i = 0; i < 3; ++i) qqtxta(ctx, texts[i], p, qqtrun(800 - 0.5 - i * 250.0 - 0.5 * h), 0, h);
  EXPECT_EQ(left, take());
}

TEST_F(LabelTest, ExponentLabelNearZeroIsZero) {
  // -0.3 + 3 * 0.1 is about 5.6e-17: printed as 0 with exponent 0.
  labels("EXP", "X");
  labdig(1, "X");
  // 301 points over a range of 0.3 make 1000 plot units per axis unit, the factor used for the
  // positions below.
  qqaxlb(ctx, -0.3, 0.0, -0.3, 0.1, 301, 0, 100, 500, 0, 1);
  const std::string drawn = take();
  // The strings hold [ and $ as control characters for the exponent. Direct drawing needs nmixal
  // switched on for them, and it is switched off again before the last check.
  ctx->text.nmixal = 1;
  char text[82];
  const int h = ctx->text.nheigh;
  const int p = 500 + ctx->axes.axis[0].lent.nlabds + ctx->axes.ntcln1;
  for (int i = 0; i <= 3; ++i) {
    double v = -0.3 + i * 0.1;
    if (i == 3) {
      EXPECT_NE(v, 0.0);
      // The formatter alone prints the rounding residue as it is. It is the axis drawing that
      // replaces a value this close to zero before formatting, hence the v = 0.0 below.
      EXPECT_EQ(label(v), "5.6*10[-17$");
      v = 0.0;
    }
    qqnexp(ctx, v, 1, text, 81, 1);
    const int len = qqtxln(ctx, text);
    qqtxta(ctx, text, qqtrun((v + 0.3) * 1000.0 + 100 + 0.5 - 0.5 * len), p, 0, h);
  }
  ctx->text.nmixal = 0;
  EXPECT_EQ(drawn, take());
  EXPECT_EQ(ctx->text.nmixal, 0);  // given back by the label drawing
}

TEST_F(LabelTest, CentredShiftedAndEndLabels) {
  const int h = ctx->text.nheigh;
  const int p = 500 + ctx->axes.axis[0].lent.nlabds + ctx->axes.ntcln1;
  labdig(-1, "X");
  // CENT: 5 intervals, 5 labels, each in the middle of its interval.
  labpos("CENT", "X");
  // The label of interval i is centred at i + 0.5 intervals: label 0 lies at 150 and label 4 at
  // 550, and the end value 5 gets no label.
  qqaxlb(ctx, 0.0, 5.0, 0.0, 1.0, 501, 0, 100, 500, 0, 1);
  const std::string centred = take();
  for (int i = 0; i < 5; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", i);
    const int len = qqtxln(ctx, text);
    qqtxta(ctx, text, qqtrun((i + 0.5) * 100.0 + 100 + 0.5 - 0.5 * len), p, 0, h);
  }
  EXPECT_EQ(centred, take());

  // SHIF keeps the end labels inside the axis extent.
  labpos("SHIF", "X");
  qqaxlb(ctx, 0.0, 100.0, 0.0, 100.0, 501, 0, 100, 500, 0, 1);
  const std::string shifted = take();
  qqtxta(ctx, "0", 100, p, 0, h);
  // Centred on its tick at 600 the text "100" would stick out beyond the axis. Shifted, it ends at
  // 100 + 501, and the "0" starts at 100 instead of being centred there.
  qqtxta(ctx, "100", 100 + 501 - qqtxln(ctx, "100"), p, 0, h);
  EXPECT_EQ(shifted, take());

  // ENDS with 5 intervals: labels 0 and 5 only; FIRS: label 0 only.
  labpos("TICK", "X");
  axends("ENDS", "X");
  qqaxlb(ctx, 0.0, 5.0, 0.0, 1.0, 501, 0, 100, 500, 0, 1);
  const std::string ends = take();
  // Each text is a single digit, so t[0] - '0' is its axis value: "5" lies at 5 * 100 + 100 = 600.
  for (const char* t : {"0", "5"}) {
    const int len = qqtxln(ctx, t);
    qqtxta(ctx, t, qqtrun((t[0] - '0') * 100.0 + 100 + 0.5 - 0.5 * len), p, 0, h);
  }
  EXPECT_EQ(ends, take());
  axends("FIRS", "X");
  qqaxlb(ctx, 0.0, 5.0, 0.0, 1.0, 501, 0, 100, 500, 0, 1);
  const std::string first = take();
  qqtxta(ctx, "0", qqtrun(100 + 0.5 - 0.5 * qqtxln(ctx, "0")), p, 0, h);
  EXPECT_EQ(first, take());
}

TEST_F(LabelTest, LabelLoopsEndOnHugeCounts) {
  // 10^300 label positions: the count is bounded.
  labdig(-1, "X");
  qqaxlb(ctx, 0.0, 1.0, 0.0, 1e-300, 1001, 0, 100, 500, 0, 1);
  qqflsh(ctx);
  EXPECT_FALSE(recorded().empty());
  recorded().clear();
  // The width estimate walks over the same tiny step and has to end too; at the least it must find
  // room for a "0".
  EXPECT_GE(qqlbwd(ctx, 1.0, 0.0, 1e-300, 1), qqtxln(ctx, "0"));
  // Month labels of a range of 10^15 days.
  basdat(1, 1, 2000);
  labels("DATE", "X");
  labmod("STEP", "MONT", "X");
  qqaxlb(ctx, 0.0, 1e15, 0.0, 1.0, 1001, 0, 100, 500, 0, 1);
  qqflsh(ctx);
  EXPECT_FALSE(recorded().empty());
}

TEST_F(LabelTest, DateLabelsWithoutBaseDateWarnOnce) {
  labels("DATE", "X");
  capture();
  // A return value of 0 means that the labels take up no space beside the axis.
  EXPECT_EQ(qqaxlb(ctx, 0.0, 10.0, 0.0, 1.0, 1001, 0, 100, 500, 0, 1), 0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 111: No base date is defined with basdat"), std::string::npos);
  // The second search starts one character after the first match, so finding nothing there proves
  // that the warning came just once.
  EXPECT_EQ(out.find("Warning 111", out.find("Warning 111") + 1), std::string::npos);
}

TEST_F(LabelTest, LabelSettersAndTheirRanges) {
  capture();
  labdig(101, "X");
  labdig(-3, "X");
  labels("WHAT", "X");
  labclr(-2, "BAR");
  labdis(0, "CON");
  const std::string out = captured();
  EXPECT_NE(out.find("in labdig!   ( 101)"), std::string::npos);
  EXPECT_NE(out.find("in labdig!   ( -3)"), std::string::npos);
  EXPECT_NE(out.find("in labels!   (WHAT)"), std::string::npos);
  EXPECT_NE(out.find("in labclr!   ( -2)"), std::string::npos);
  EXPECT_NE(out.find("in labdis!   ( 0)"), std::string::npos);
  // Refused values leave the settings as they were: still one decimal place and the FLOA type.
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabdg, 1);
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabtp, kLabFloa);

  // Every letter in the axis string selects an axis, so X and Z change while Y keeps FLOA. Lower
  // case letters work as well.
  labels("CLOG", "XZ");
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabtp, kLabClog);
  EXPECT_EQ(ctx->axes.axis[0].lent.nlgsty, 1);
  EXPECT_EQ(ctx->axes.axis[0].lent.nexplb, 1);
  EXPECT_EQ(ctx->axes.axis[1].lent.nlabtp, kLabFloa);
  EXPECT_EQ(ctx->axes.axis[2].lent.nlabtp, kLabClog);
  labels("SECO", "y");
  EXPECT_EQ(ctx->axes.axis[1].lent.naxknd, kKindTime);
  labels("MAPN", "y");
  EXPECT_EQ(ctx->axes.axis[1].lent.naxknd, kKindMap);
  labels("DATE", "y");
  EXPECT_EQ(ctx->axes.axis[1].lent.naxknd, kKindDate);
  labels("ELOG", "y");
  EXPECT_EQ(ctx->axes.axis[1].lent.nlgsty, 3);
  // Choosing a numeric type also resets the kind of the axis; otherwise the date kind set just
  // before would remain.
  EXPECT_EQ(ctx->axes.axis[1].lent.naxknd, kKindNumber);

  labels("MAXI", "BARS");
  labels("BOTH", "pie");
  labels("CONL", "CONTOUR");
  EXPECT_EQ(ctx->plots.nbarlt, 3);
  EXPECT_EQ(ctx->plots.npielt, 3);
  EXPECT_EQ(ctx->plots.nconlt, 2);
  // -2 turns on the automatic choice of decimals and leaves the stored count alone. An explicit
  // count, as in the digits call below, turns it off again.
  labdig(-2, "X");
  EXPECT_EQ(ctx->axes.axis[0].lent.nautdg, 1);
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabdg, 1);
  digits(3, "X");
  EXPECT_EQ(ctx->axes.axis[0].lent.nautdg, 0);
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabdg, 3);
  // digits and labdig both reach the pie settings, where data values and percentages have separate
  // counts.
  digits(2, "DATA");
  labdig(4, "PERCENT");
  EXPECT_EQ(ctx->plots.npiedd, 2);
  EXPECT_EQ(ctx->plots.npiedp, 4);
  intax();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ctx->axes.axis[i].lent.nlabdg, -1);
  labpos("BELO", "BAR");
  EXPECT_EQ(ctx->plots.nbarlp, 23);
  labpos("ALIG", "PIE");
  EXPECT_EQ(ctx->plots.npielp, 2);
  labtyp("VERT", "XY");
  EXPECT_EQ(ctx->axes.axis[1].lent.nlabor, 1);
  labtyp("HORI", "POL");
  EXPECT_EQ(ctx->axes.npolhl, 1);
  // Setting the type for the Y axis also takes back the horizontal labels chosen for polar axes.
  labtyp("HORI", "Y");
  EXPECT_EQ(ctx->axes.npolhl, 0);
  labtyp("OUTW", "PIE");
  EXPECT_EQ(ctx->plots.npielj, 4);
  labdis(400, "CON");
  EXPECT_EQ(ctx->plots.xconld, 400.0);
  // A negative distance is accepted for an axis, whereas the contour distance refused 0 above.
  labdis(-10, "X");
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabds, -10);
  labclr(3, "CON");
  EXPECT_EQ(ctx->plots.nconlc, 3);
  labl3d("PARA");
  EXPECT_EQ(ctx->g3d.nlab3d, 2);
  // reset restores them.
  reset("LABELS");
  reset("LABDIS");
  reset("DIGITS");
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabtp, kLabFloa);
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabds, 24);
  EXPECT_EQ(ctx->plots.xconld, 500.0);
  // The Z axis shows that the reset covers axes changed through intax too: its count goes from -1
  // back to 1.
  EXPECT_EQ(ctx->axes.axis[2].lent.nlabdg, 1);
}

}  // namespace
}  // namespace talvek
