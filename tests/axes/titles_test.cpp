// Titles of axis systems: the places of the lines above and below, their
// justification, height, shift and underline, the setters with their
// checks, and the reset keys.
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

class TitleTest : public test::RecordingTest {
 protected:
  // A system of height 1500 whose corner lies at (400, 1800).
  void system() {
    axspos(400, 1800);
    axslen(2000, 1500);
    nograf();
    graf(0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 2);
  }
  // The text of a title line drawn by hand at (x, y) with height h.
  std::string line_at(const char* text, int x, int y, int h) {
    return output_of([&] { qqtxta(ctx, text, x, y, 0, h); });
  }
};

TEST_F(TitleTest, LinesBelowTheSystem) {
  titpos("BELO");
  titlin("First line", 1);
  titlin("Second", 2);
  system();
  const int h = ctx->text.nheigh;
  ASSERT_EQ(h, 36);
  ASSERT_EQ(ctx->draw.xlinsp, 1.5);
  const std::string drawn = output_of([] { title(); });
  const int l1 = nlmess("First line"), l2 = nlmess("Second");
  // Line 1 at 1800 + 4h = 1944, line 2 one spacing lower at 1998.
  const std::string expected =
      line_at("First line", 400 + (2000 - l1) / 2, 1944, h) + line_at("Second", 400 + (2000 - l2) / 2, 1998, h);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(drawn, expected);
}

TEST_F(TitleTest, LinesAboveKeepTheirPlaces) {
  titlin("Only line one", 1);
  system();
  const int h = 36;
  const int l = nlmess("Only line one");
  // Line 4 would lie at 1800 - 1500 - 3h = 192; line 1 three spacings higher.
  const int y = static_cast<int>(1800 - 1500 - 3 * 1.5 * h - 3 * h);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(output_of([] { title(); }), line_at("Only line one", 400 + (2000 - l) / 2, y, h));
  // Line 3 alone lies one spacing above line 4.
  titlin("", 1);
  titlin("Third", 3);
  const int l3 = nlmess("Third");
  EXPECT_EQ(output_of([] { title(); }), line_at("Third", 400 + (2000 - l3) / 2, 1800 - 1500 - 54 - 108, h));
}

TEST_F(TitleTest, JustificationHeightAndShift) {
  titlin("Left", 4);
  titjus("LEFT");
  htitle(50);
  vkytit(20);
  system();
  const int lbig = [&] {
    qqshgt(ctx, 50);
    const int l = nlmess("Left");
    qqshgt(ctx, 36);
    return l;
  }();
  EXPECT_EQ(output_of([] { title(); }), line_at("Left", 400, 1800 - 20 - 1500 - 150, 50));
  EXPECT_EQ(ctx->text.nheigh, 36);  // restored
  titjus("RIGH");
  EXPECT_EQ(output_of([] { title(); }), line_at("Left", 400 + 2000 - lbig, 1800 - 20 - 1500 - 150, 50));
  titjus("CENT");
  EXPECT_EQ(output_of([] { title(); }), line_at("Left", 400 + (2000 - lbig) / 2, 1800 - 20 - 1500 - 150, 50));
}

TEST_F(TitleTest, UnderlinedLine) {
  titpos("BELO");
  titlin("Underlined", -2);
  system();
  EXPECT_EQ(ctx->axes.ctitul[1], '1');
  const int h = 36, l = nlmess("Underlined");
  const int x = 400 + (2000 - l) / 2, y = static_cast<int>(1800 + 1.5 * h + 4 * h);
  const int uy = static_cast<int>(1.2 * h + y);
  const std::string expected = line_at("Underlined", x, y, h) + output_of([&] { qqline(ctx, x - 18, uy, x + l + 18, uy); });
  EXPECT_EQ(output_of([] { title(); }), expected);
  // Setting the line again without the sign removes the underline.
  titlin("Underlined", 2);
  EXPECT_EQ(output_of([] { title(); }), line_at("Underlined", x, y, h));
}

TEST_F(TitleTest, SettersCheckTheirValues) {
  capture();
  titlin("x", 0);
  titlin("x", 5);
  titlin("x", -5);
  titjus("MIDD");
  titpos("SIDE");
  htitle(0);
  htitle(10001);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in titlin!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in titlin!   ( 5)\n"
            " <<<< Warning 2: Incorrect parameter in titlin!   ( -5)\n"
            " <<<< Warning 2: Incorrect parameter in titjus!   (MIDD)\n"
            " <<<< Warning 2: Incorrect parameter in titpos!   (SIDE)\n"
            " <<<< Warning 2: Incorrect parameter in htitle!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in htitle!   ( 10001)\n");
  for (int k = 0; k < 4; ++k) EXPECT_STREQ(ctx->axes.ctitle[k], "");
  EXPECT_EQ(ctx->axes.nhtitl, 0);
  // Long lines are cut at 132 characters.
  const std::string longer(200, 'a');
  titlin(longer.c_str(), 3);
  EXPECT_EQ(std::string(ctx->axes.ctitle[2]), std::string(132, 'a'));
  // title needs an axis system.
  capture();
  title();
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in title!   ( 1)\n");
  // The setters store outside a plot, after the level warning.
  tlvfin();
  capture();
  titlin("Stored", 1);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in titlin!   ( 0)\n");
  EXPECT_STREQ(ctx->axes.ctitle[0], "Stored");
  start_plot();
}

// Every plot starts without title lines and with the titles above the
// system (the reset keys: ResetTest.EveryKeyRestoresWhatItsRoutineSet).
TEST_F(TitleTest, EveryPlotStartsWithoutTitles) {
  titlin("Underlined", -1);
  titpos("BELO");
  system();
  EXPECT_FALSE(output_of([] { title(); }).empty());
  endgrf();
  tlvfin();
  start_plot();
  system();
  EXPECT_EQ(output_of([] { title(); }), "");
  endgrf();
  // A new line goes above the system again, not below.
  titlin("Above", 4);
  system();
  const std::string drawn = output_of([] { title(); });
  ASSERT_FALSE(drawn.empty());
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(drawn.c_str(), "M %lf %lf", &x, &y), 2);
  EXPECT_LT(y, 1800 - 1500);
}

}  // namespace
}  // namespace talvek
