// Axis scaling: the checks of a scaling and their warnings, non-finite and
// huge limits, the automatic scaling of linear, logarithmic, time and
// date axes, gaxpar, setscl and the stored scaling.
#include <cmath>
#include <limits>
#include <string>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each test drives the library through its public calls and then reads the stored state through
// ctx. A warning is checked by calling capture() before the action and captured() after it.
class ScalingTest : public test::RecordingTest {
 protected:
  struct Result {
    double a, e, org, step;
    int ndig;
  };
  // The result is filled with -1 and -9 before the call, so a refused gaxpar that writes nothing
  // can be told from one that returned values. The last check of the Gaxpar test relies on this.
  Result gax(double w1, double w2, const char* opt = "NOEX", const char* axis = "X") {
    Result r{-1, -1, -1, -1, -9};
    gaxpar(w1, w2, opt, axis, &r.a, &r.e, &r.org, &r.step, &r.ndig);
    return r;
  }
};

// The search resumes one character after each hit, so the text is scanned to its end and
// overlapping hits would count too.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(ScalingTest, ChecksAndTheirWarnings) {
  // refused is the expected return value of qqchax: 1 when the scaling cannot be used, 0 when the
  // problem is only reported. A finite first label outside the limits or a step of the wrong sign
  // gives 0, while a NaN first label gives 1. Rows that leave out warnings expect exactly one.
  const struct {
    double a, e, org, step;
    int length;
    int refused;
    const char* warning;
    int warnings = 1;
  } cases[] = {
      // Equal limits count as a descending axis: the positive step is reported too.
      {0, 0, 0, 1, 100, 1, "Warning 10: Begin and end of scaling are equal in", 2},
      {0, 10, 0, 0, 100, 1, "Warning 9: Step equal zero in"},
      {0, 10, 0, 1, 1, 1, "Warning 11: Axis length < 2 in"},
      {0, 10, 12, 1, 100, 0, "Warning 12: Startlabel out of scaling in"},
      {0, 10, 0, -1, 100, 0, "Warning 50: Incorrect sign for step in"},
      {10, 0, 10, 1, 100, 0, "Warning 50: Incorrect sign for step in"},
      {10, 0, -1, -1, 100, 0, "Warning 12: Startlabel out of scaling in"},
      // Limits, steps and first labels that are not finite.
      {0, kInf, 0, 1, 100, 1, "Warning 10: Begin and end of scaling are equal in"},
      {kNaN, 10, 0, 1, 100, 1, "Warning 10: Begin and end of scaling are equal in"},
      {-kInf, kInf, 0, 1, 100, 1, "Warning 10: Begin and end of scaling are equal in"},
      {0, 10, 0, kNaN, 100, 1, "Warning 9: Step equal zero in"},
      {0, 10, 0, kInf, 100, 1, "Warning 9: Step equal zero in"},
      {0, 10, kNaN, 1, 100, 1, "Warning 12: Startlabel out of scaling in"},
  };
  for (const auto& c : cases) {
    capture();
    EXPECT_EQ(qqchax(ctx, c.a, c.e, c.org, c.step, c.length, 0, 0), c.refused) << c.warning;
    const std::string out = captured();
    EXPECT_EQ(count(out, "Warning"), c.warnings) << out;
    EXPECT_NE(out.find(c.warning), std::string::npos) << out;
  }
  capture();
  // Positions outside the page give a warning for each coordinate, but the scaling stays usable
  // and the result is 0.
  EXPECT_EQ(qqchax(ctx, 0, 10, 0, 1, 100, -5, -7), 0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 4: X coordinate out of page in"), std::string::npos);
  EXPECT_NE(out.find("( -5)"), std::string::npos);
  EXPECT_NE(out.find("Warning 5: Y coordinate out of page in"), std::string::npos);
  // All checks run: three refusals at once.
  capture();
  // Equal limits, a zero step and a length of 0 give one warning each. The step is zero and not
  // positive, so the sign warning of the first table row does not join them and the count is 3.
  EXPECT_EQ(qqchax(ctx, 1, 1, 1, 0, 0, 0, 0), 1);
  EXPECT_EQ(count(captured(), "Warning"), 3);
}

TEST_F(ScalingTest, GrafRefusesUnusableScalings) {
  const struct {
    // The values are in the argument order of graf: begin, end, first label and step of X, then
    // the same four of Y. The row with NaN shows that a bad Y axis alone is enough to refuse the
    // system.
    double v[8];
    const char* warning;
  } cases[] = {
      {{0, 0, 0, 1, 0, 10, 0, 2}, "Warning 10"},
      {{0, 10, 0, 2, 0, 10, 0, 0}, "Warning 9"},
      {{0, kInf, 0, 2, 0, 10, 0, 2}, "Warning 10"},
      {{0, 10, 0, 2, kNaN, kNaN, kNaN, kNaN}, "Warning 10"},
      {{-1e308, 1e308, 0, kInf, 0, 10, 0, 2}, "Warning 9"},
  };
  for (const auto& c : cases) {
    capture();
    graf(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5], c.v[6], c.v[7]);
    const std::string out = captured();
    // The colon ends the number, so that "Warning 9" cannot match a longer number such as 90.
    EXPECT_NE(out.find(std::string(c.warning) + ":"), std::string::npos) << out;
    EXPECT_NE(out.find(" in graf!"), std::string::npos) << out;
    // A refused graf stays at level 1, which is why this loop has no endgrf.
    EXPECT_EQ(ctx->core.nlevel, 1);
    // No axis system: a routine of level 2 refuses.
    capture();
    axgit();
    EXPECT_NE(captured().find("Warning 3: Incorrect level in axgit!"), std::string::npos);
  }
  // A first label outside the scaling only reports: the system is drawn.
  capture();
  graf(0, 10, 12, 2, 0, 10, 0, 2);
  EXPECT_NE(captured().find("Warning 12: Startlabel out of scaling in graf!"), std::string::npos);
  EXPECT_EQ(ctx->core.nlevel, 2);
  endgrf();
}

TEST_F(ScalingTest, HugeButFiniteScalingsEnd) {
  // Limits at the ends of the double range and a step far below the range:
  // the tick and label loops are bounded and the page is drawn.
  capture();
  // The X range, 2e308, is itself beyond the largest double, so a plain end minus begin overflows
  // to infinity. On Y, adding 1e-30 to a value near 1 leaves it unchanged, so a loop that only
  // added the step would never reach the end.
  graf(-1e308, 1e308, -1e308, 1e307, 0, 1, 0, 1e-30);
  EXPECT_EQ(ctx->core.nlevel, 2);
  endgrf();
  captured();
  EXPECT_FALSE(test::recorded().empty());
}

TEST_F(ScalingTest, StoredScaling) {
  axspos(300, 1800);
  axslen(1001, 501);
  graf(0, 10, 0, 2, -5, 5, -5, 5);
  // This is a reference, so the checks after the second graf see the new scaling and not a copy of
  // the first.
  const AxisArea& x = ctx->axes;
  // A length of 1001 units spans 1000 intervals: 1000 / 10 gives 100 units per user unit on X, and
  // 500 / 10 gives 50 on Y.
  EXPECT_DOUBLE_EQ(x.xaxfac[0], 100.0);
  EXPECT_DOUBLE_EQ(x.xaxfac[1], 50.0);
  EXPECT_EQ(x.xaxofs[0], 300.0);
  // The offset belongs to the begin of the axis, not to user zero: Y begins at -5 and still has
  // the 1800 set by axspos.
  EXPECT_EQ(x.xaxofs[1], 1800.0);
  EXPECT_EQ(x.xaxscx[3], 2.0);
  EXPECT_EQ(x.xaxscy[2], -5.0);
  EXPECT_EQ(x.xvalrg[1][0], -5.0);
  endgrf();
  // Logarithmic: the ranges are values, ascending also on a descending axis.
  axsscl("LOG", "XY");
  // On logarithmic axes graf takes exponents. X runs from 3 down to 0, yet its range is stored as
  // 10^0 = 1 to 10^3 = 1000.
  graf(3, 0, 3, -1, 0, 2, 0, 1);
  EXPECT_DOUBLE_EQ(x.xvalrg[0][0], 1.0);
  EXPECT_DOUBLE_EQ(x.xvalrg[0][1], 1000.0);
  EXPECT_DOUBLE_EQ(x.xvalrg[1][1], 100.0);
  endgrf();
}

TEST_F(ScalingTest, AutomaticLinearScaling) {
  // The expected first label is the first multiple of the step inside the limits: -3.7 with step 2
  // gives -2, and -1234 with step 50 gives -1200. The digits follow the step: 0.2 needs one, 0.005
  // needs three, and whole steps give -1.
  const struct {
    double lo, hi;
    int length;
    double org, step;
    int ndig;
  } cases[] = {
      {0, 1, 1500, 0, 0.2, 1},
      {0, 9.5, 1000, 0, 2, -1},
      {-3.7, 12.1, 1500, -2, 2, -1},
      {0, 100, 1500, 0, 20, -1},
      {0.01, 0.035, 1500, 0.01, 0.005, 3},
      {-1234, -1001, 2000, -1200, 50, -1},
  };
  for (const auto& c : cases) {
    axslen(c.length, 1000);
    const double v[2] = {c.lo, c.hi};
    setscl(v, 2, "X");
    // The X arguments are placeholders, since the scaling found from the setscl data replaces
    // them. The Y arguments are used as given.
    graf(0, 1, 0, 1, 0, 1, 0, 1);
    const AxisArea& x = ctx->axes;
    EXPECT_EQ(x.xaxscx[0], c.lo);
    EXPECT_EQ(x.xaxscx[1], c.hi);
    EXPECT_NEAR(x.xaxscx[2], c.org, 1e-12) << c.lo << ".." << c.hi;
    EXPECT_NEAR(x.xaxscx[3], c.step, 1e-12) << c.lo << ".." << c.hi;
    EXPECT_EQ(x.axis[0].lent.nlabdg, c.ndig) << c.lo << ".." << c.hi;
    // Back to level 1, which axslen and setscl need in the next pass.
    endgrf();
  }
}

TEST_F(ScalingTest, AutomaticLogarithmicScaling) {
  axsscl("LOG", "X");
  const double v[2] = {0.5, 2000};
  setscl(v, 2, "X");
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  const AxisArea& x = ctx->axes;
  // The limits are stored as exponents and are not rounded to whole decades: 0.5 gives about -0.3,
  // so the first label is exponent 0, the value 1.
  EXPECT_DOUBLE_EQ(x.xaxscx[0], std::log10(0.5));
  EXPECT_DOUBLE_EQ(x.xaxscx[1], std::log10(2000.0));
  EXPECT_EQ(x.xaxscx[2], 0.0);
  EXPECT_EQ(x.xaxscx[3], 1.0);
  EXPECT_EQ(x.axis[0].lent.nlgsty, 1);  // powers of ten
  endgrf();

  // Non-positive data: warnings 23 and 24, replaced by 0.1 and 1.0.
  const double bad[2] = {-3, 0};
  setscl(bad, 2, "X");
  capture();
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 23: Non positive minimum for log scaling (set to 0.1) in graf!"), std::string::npos);
  EXPECT_NE(out.find("Warning 24: Non positive maximum for log scaling (set to 1.0) in graf!"), std::string::npos);
  // The replacements 0.1 and 1.0 become the exponents -1 and 0, while xvalrg below holds the
  // values themselves.
  EXPECT_EQ(x.xaxscx[0], -1.0);
  EXPECT_EQ(x.xaxscx[1], 0.0);
  EXPECT_EQ(x.xvalrg[0][0], f32(0.1));
  EXPECT_EQ(x.xvalrg[0][1], 1.0);
  endgrf();

  // Infinite data: the scaling warning, no axis system.
  const double inf[2] = {1, kInf};
  setscl(inf, 2, "X");
  capture();
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_NE(captured().find("Warning 10"), std::string::npos);
  EXPECT_EQ(ctx->core.nlevel, 1);
}

TEST_F(ScalingTest, AutomaticTimeScaling) {
  labels("TIME", "X");
  // The steps are in seconds: 10800 / 1800 makes six intervals, and the 50-hour step is about
  // 43200.
  const struct {
    double hi, step, org;
  } cases[] = {
      {10800, 1800, 0},                        // 3 hours: 30 minutes
      {50 * 3600.0, 60 * (600 * f32(1.2)), 0},  // 50 hours: 12 hours
      {100, 20, 0},
      {7, 1, 0},
  };
  for (const auto& c : cases) {
    const double v[2] = {0, c.hi};
    setscl(v, 2, "X");
    graf(0, 1, 0, 1, 0, 1, 0, 1);
    EXPECT_NEAR(ctx->axes.xaxscx[3], c.step, 1e-9) << c.hi;
    EXPECT_EQ(ctx->axes.xaxscx[2], c.org) << c.hi;
    endgrf();
  }
  // A first label on the next multiple of the step.
  const double v[2] = {100, 10900};
  setscl(v, 2, "X");
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(ctx->axes.xaxscx[2], 1800.0);
  endgrf();
}

TEST_F(ScalingTest, AutomaticDateScaling) {
  basdat(1, 1, 2024);
  labels("DATE", "X");
  const int start = incdat(15, 3, 2024);
  const double v[2] = {static_cast<double>(start), start + 400.0};
  setscl(v, 2, "X");
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(ctx->axes.xaxscx[2], incdat(1, 4, 2024));  // quarterly from 1 April
  EXPECT_EQ(ctx->axes.xaxscx[3], 1.0);
  // ndtstp tells what the step counts: with 2 the step of 1 is a quarter, with 0 further down the
  // step of 7 is in days.
  EXPECT_EQ(ctx->axes.axis[0].kept.ndtstp, 2);
  endgrf();
  const double week[2] = {0, 20};
  setscl(week, 2, "X");
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  EXPECT_EQ(ctx->axes.xaxscx[3], 7.0);
  EXPECT_EQ(ctx->axes.axis[0].kept.ndtstp, 0);
  endgrf();
}

TEST_F(ScalingTest, Gaxpar) {
  capture();
  Result r = gax(5, 5);
  EXPECT_NE(captured().find("Warning 25: Minimum equal maximum (added -1 and +1) in gaxpar!"), std::string::npos);
  EXPECT_EQ(r.a, 4.0);
  EXPECT_EQ(r.e, 6.0);

  axslen(2000, 1000);
  // EXTE moves the limits outwards to multiples of the step, 0.3 to 0 and 9.6 to 10. NOEX below
  // keeps them and puts the first label at 1, the first multiple inside.
  r = gax(0.3, 9.6, "EXTE");
  EXPECT_EQ(r.a, 0.0);
  EXPECT_NEAR(r.e, 10.0, 1e-12);
  EXPECT_EQ(r.org, 0.0);
  EXPECT_EQ(r.step, 1.0);
  EXPECT_EQ(r.ndig, -1);
  r = gax(0.3, 9.6, "NOEX");
  EXPECT_EQ(r.a, 0.3);
  EXPECT_EQ(r.e, 9.6);
  EXPECT_EQ(r.org, 1.0);

  // Descending: the limits exchanged and the step negative.
  r = gax(9.6, 0.3, "EXTE");
  EXPECT_NEAR(r.a, 10.0, 1e-12);
  EXPECT_EQ(r.e, 0.0);
  EXPECT_NEAR(r.org, 10.0, 1e-12);
  EXPECT_EQ(r.step, -1.0);

  // The automatic-scaling state of the axis is left as it was.
  EXPECT_EQ(ctx->axes.nautsc[0], 0);
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabdg, 1);

  capture();
  // An unknown option, an unknown axis and an infinite limit are each refused with warning 2. Only
  // the last result is kept for the check of untouched values.
  r = gax(0, 1, "WIDE");
  r = gax(0, 1, "EXTE", "Q");
  r = gax(0, kInf, "EXTE", "X");
  const std::string out = captured();
  EXPECT_NE(out.find("(WIDE)"), std::string::npos);
  EXPECT_NE(out.find("(Q)"), std::string::npos);
  EXPECT_EQ(count(out, "Warning 2:"), 3);
  EXPECT_EQ(r.a, -1.0);  // untouched
}

TEST_F(ScalingTest, SetsclSelectsAxes) {
  const double v[3] = {3, -2, 7};
  setscl(v, 3, "XY");
  EXPECT_EQ(ctx->axes.nautsc[0], 1);
  EXPECT_EQ(ctx->axes.nautsc[1], 1);
  EXPECT_EQ(ctx->axes.nautsc[2], 0);
  // In xautsc the first index picks minimum or maximum and the second the axis, the reverse of
  // xvalrg.
  EXPECT_EQ(ctx->axes.xautsc[0][1], -2.0);
  EXPECT_EQ(ctx->axes.xautsc[1][1], 7.0);
  setscl(v, 3, "YRE");
  EXPECT_EQ(ctx->axes.nautsc[1], 0);
  setscl(v, 1, "ZAXIS");
  EXPECT_EQ(ctx->axes.nautsc[2], 1);
  capture();
  // A single value, 3, is both minimum and maximum, so it is widened to 2 and 4.
  setscl(v, 1, "Y");
  EXPECT_NE(captured().find("Warning 25"), std::string::npos);
  EXPECT_EQ(ctx->axes.xautsc[0][1], 2.0);
  EXPECT_EQ(ctx->axes.xautsc[1][1], 4.0);
  const double nan[3] = {kNaN, 1, 5};
  // NaN values are left out of the search, so the limits come from 1 and 5.
  setscl(nan, 3, "X");
  EXPECT_EQ(ctx->axes.xautsc[0][0], 1.0);
  EXPECT_EQ(ctx->axes.xautsc[1][0], 5.0);
  setscl(v, 3, "RES");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ctx->axes.nautsc[i], 0);
  capture();
  setscl(v, 0, "X");
  EXPECT_NE(captured().find("Warning 2: Incorrect parameter in setscl!   ( 0)"), std::string::npos);
  // RES has just cleared the flag, so a 0 here shows that the refused call did not select X.
  EXPECT_EQ(ctx->axes.nautsc[0], 0);
  // Level 1 only.
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  capture();
  setscl(v, 3, "X");
  EXPECT_NE(captured().find("Warning 3: Incorrect level in setscl!"), std::string::npos);
  endgrf();
}

TEST_F(ScalingTest, AutomaticDigitsPerAxisSystem) {
  // With -2 the digits are derived from the step of each axis: 0.25 needs two, and 1500 gives -1.
  labdig(-2, "XY");
  graf(0, 1, 0, 0.25, 0, 3000, 0, 1500);
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabdg, 2);
  EXPECT_EQ(ctx->axes.axis[1].lent.nlabdg, -1);
  endgrf();
  // With setscl the automatic scaling decides.
  const double v[2] = {0, 1};
  setscl(v, 2, "X");
  axslen(1500, 1000);
  graf(0, 1, 0, 1, 0, 3000, 0, 1500);
  // The automatic step for 0 to 1 on 1500 units is 0.2, hence one digit. The step of 1 passed to
  // graf would have given -1.
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabdg, 1);
  endgrf();
}

}  // namespace
}  // namespace talvek
