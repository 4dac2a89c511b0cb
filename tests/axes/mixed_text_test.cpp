// Number output: the texts of every number format under numode, what
// number draws and nlnumb measures, their checks; and the mixed-alphabet
// setters setexp, setbas, setmix and newmix.
#include <cmath>
#include <limits>
#include <string>

#include "axes/axes.h"
#include "core/constants.h"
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

class NumberTest : public test::RecordingTest {
 protected:
  std::string text(double x, int ndig, int plot = 1) {
    char out[kLineMax + 1];
    qqnumx(ctx, x, ndig, plot, out, kLineMax);
    return out;
  }
};

TEST_F(NumberTest, ModeGivesGroupedDigitsWithSign) {
  EXPECT_EQ(text(1234.5, 1), "1234.5");
  numode("COMM", "POIN", "PLUS", "EQUA");
  EXPECT_EQ(std::string(ctx->core.cnumod, 4), ",.+1");
  EXPECT_EQ(text(1234.5, 1), "+1.234,5");
  numode("POIN", "SPAC", "SPAC", "NOEQ");
  EXPECT_EQ(text(1234567.25, 2), " 1 234 567.25");
  numode("POIN", "NONE", "NONE", "NOEQ");
  EXPECT_EQ(text(-42, -1), "-42");
  EXPECT_EQ(text(42, 0), "42.");
}

TEST_F(NumberTest, NumberDrawsTheTextOfTheMode) {
  numode("COMM", "POIN", "PLUS", "NOEQ");
  const std::string drawn = output_of([] { number(1234.5, 1, 300, 400); });
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(drawn, output_of([] { messag("+1.234,5", 300, 400); }));
  EXPECT_EQ(nlnumb(1234.5, 1), nlmess("+1.234,5"));
  // Equal-width digits use fixed spacing for the call only.
  numode("COMM", "POIN", "PLUS", "EQUA");
  const int fixed = nlnumb(1234.5, 1);
  fixspc(kFixedSpacing);
  EXPECT_EQ(fixed, nlmess("+1.234,5"));
  EXPECT_EQ(output_of([] { number(1234.5, 1, 300, 400); }), output_of([] { messag("+1.234,5", 300, 400); }));
  ctx->text.nfixsp = 0;
  EXPECT_NE(fixed, nlmess("+1.234,5"));
  // The settings of the call are restored.
  EXPECT_EQ(ctx->text.nfixsp, 0);
  EXPECT_EQ(ctx->text.nmixal, 0);
}

TEST_F(NumberTest, FormatsGiveTheirTexts) {
  const struct {
    const char* format;
    double x;
    int ndig;
    const char* plotted;
    const char* measured;
  } cases[] = {
      {"FLOA", 0.00012, 4, "0.0001", "0.0001"},
      {"EXP", 0.000125, 2, "1.25$*10[-4$", "1.25*10[-4$"},
      {"EXP", 1234.5, 1, "1.2$*10[3$", "1.2*10[3$"},
      {"FEXP", 1234.5, 2, "1.23$E3", "1.23E3"},
      {"FEXP", -9.96, 1, "-1.0$E1", "-1.0E1"},  // 10.0 after rounding
      {"XEXP", 2000, 0, "2.{D$}10[3$", "2.{D}10[3$"},
      {"LOG", 3, -1, "10[3$", "10[3$"},
      {"LOG", 2.5, 1, "10[2.5$", "10[2.5$"},
  };
  for (const auto& c : cases) {
    numfmt(c.format);
    EXPECT_EQ(text(c.x, c.ndig, 1), c.plotted) << c.format << " " << c.x;
    EXPECT_EQ(text(c.x, c.ndig, 0), c.measured) << c.format << " " << c.x;
  }
}

TEST_F(NumberTest, ExponentFormsDrawWithMixedAlphabets) {
  numfmt("LOG");
  // 10 with the exponent 3 raised: the same as the mixed-alphabet text.
  const std::string drawn = output_of([] { number(3, -1, 200, 300); });
  mixalf();
  EXPECT_EQ(drawn, output_of([] { messag("10[3$", 200, 300); }));
  ctx->text.nmixal = 0;
  // XEXP: the braces select character D of the math alphabet, for the
  // call only.
  numfmt("XEXP");
  EXPECT_GT(nlnumb(2000, 0), 0);
  EXPECT_EQ(ctx->text.nsmxal, 0);
  EXPECT_EQ(ctx->text.nsmxid[0], 0);
  EXPECT_FALSE(output_of([] { number(2000, 0, 200, 600); }).empty());
  EXPECT_EQ(ctx->text.nmixal, 0);
  // A number that is not finite is drawn as its text.
  numfmt("EXP");
  EXPECT_EQ(text(std::numeric_limits<double>::infinity(), 2, 1).substr(0, 3), "Inf");
}

TEST_F(NumberTest, ChecksOfNumberNlnumbAndTheSetters) {
  capture();
  number(1, -2, 0, 0);
  EXPECT_EQ(nlnumb(1, 101), 0);
  numfmt("FIXE");
  numode("DOT", "POIN", "PLUS", "EQUA");
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in number!   ( -2)\n"
            " <<<< Warning 2: Incorrect parameter in nlnumb!   ( 101)\n"
            " <<<< Warning 2: Incorrect parameter in numfmt!   (FIXE)\n"
            " <<<< Warning 2: Incorrect parameter in numode!   (DOT)\n");
  // The keywords that matched are applied all the same.
  EXPECT_EQ(std::string(ctx->core.cnumod, 4), "..+1");
  EXPECT_EQ(ctx->core.nnumfm, 0);
  tlvfin();
  capture();
  EXPECT_EQ(nlnumb(1, 1), 0);
  numode("COMM", "NONE", "NONE", "NOEQ");
  numfmt("EXP");  // a parameter setter: stored after the warning
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in nlnumb!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in numode!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in numfmt!   ( 0)\n");
  EXPECT_EQ(ctx->core.nnumfm, 1);
  // Every plot starts with FLOA and ".000".
  start_plot();
  EXPECT_EQ(ctx->core.nnumfm, 0);
  EXPECT_EQ(std::string(ctx->core.cnumod, 4), ".000");
  numode("COMM", "NONE", "NONE", "NOEQ");
  reset("NUMODE");
  EXPECT_EQ(std::string(ctx->core.cnumod, 4), ".000");
  numfmt("LOG");
  reset("NUMFMT");
  EXPECT_EQ(ctx->core.nnumfm, 0);
}

TEST_F(NumberTest, MixedAlphabetSetters) {
  setexp(0.5);
  setbas(0.4);
  EXPECT_EQ(ctx->text.xexpsz, 0.5);
  EXPECT_EQ(ctx->text.xexpsh, 0.4);
  capture();
  setexp(std::numeric_limits<double>::quiet_NaN());
  setbas(std::numeric_limits<double>::infinity());
  setmix("!", "SUPE");
  setmix("", "EXP");
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in setexp!\n"
            " <<<< Warning 2: Incorrect parameter in setbas!\n"
            " <<<< Warning 2: Incorrect parameter in setmix!   (SUPE)\n"
            " <<<< Warning 2: Incorrect parameter in setmix!   ()\n");
  EXPECT_EQ(ctx->text.xexpsz, 0.5);
  EXPECT_EQ(ctx->text.xexpsh, 0.4);
  EXPECT_STREQ(ctx->text.cmixch, "[]$/\\");
  setmix("@x", "LEG");
  setmix("#", "tex");
  EXPECT_STREQ(ctx->text.cmixch, "[]$@#");
  newmix();
  EXPECT_STREQ(ctx->text.cmixch, "^_%@#");
  // The exponent form follows the control characters.
  numfmt("EXP");
  EXPECT_EQ(text(1234.5, 1, 0), "1.2*10^3%");
  reset("SETMIX");
  EXPECT_STREQ(ctx->text.cmixch, "[]$/\\");
  reset("SETEXP");
  reset("SETBAS");
  EXPECT_EQ(ctx->text.xexpsz, kExpSize);
  EXPECT_EQ(ctx->text.xexpsh, kExpShift);
}

}  // namespace
}  // namespace talvek
