// Line styles, dash colours, cycles and line attributes.
#include <string>

#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

// Checks that the line attribute setters store valid values in the plot context and refuse others
// with a warning, leaving the old value in place. open() fetches the context and sets unit and
// level by hand, so no plot has to be started. The tests then call the public setters and read the
// context fields or the captured warnings. The level zero test skips open() because it needs the
// untouched level.
class LineStyleTest : public test::LibraryTest {
 protected:
  PlotContext* ctx = nullptr;
  void open(double xunit = 1.0) {
    ctx = qqlevl(0, 3, "test");
    ctx->core.xunit = xunit;
    ctx->core.nlevel = 1;
  }
  // Copies the part of ndash that is in use. The braces hold two pointers, so they select the
  // range constructor and not a list of two elements.
  std::vector<int> pattern() { return {ctx->draw.ndash, ctx->draw.ndash + ctx->draw.ndashn}; }
};

TEST_F(LineStyleTest, StylesByUnit) {
  struct Case {
    void (*style)();
    double xunit;
    std::vector<int> elements;
  };
  // Lengths are divided by the unit, rounded and kept at 1 or more. For 2.54 the dash 10 becomes
  // 3.94 and so 4, and the dot 1 becomes 0.39 and is raised to 1. At 30 both dot elements end as
  // 1.
  const Case cases[] = {
      {solid, 1.0, {1}},           {dot, 1.0, {1, 10}},        {dash, 1.0, {10, 10}},
      {chndsh, 1.0, {30, 15, 10, 15}}, {chndot, 1.0, {1, 15, 15, 15}}, {dashm, 1.0, {20, 15}},
      {dotl, 1.0, {1, 20}},        {dashl, 1.0, {30, 20}},     {dash, 2.54, {4, 4}},
      {dot, 2.54, {1, 4}},         {chndsh, 2.54, {12, 6, 4, 6}}, {dot, 30.0, {1, 1}},
  };
  for (const Case& cs : cases) {
    // The unit has to be set before the style call, because the lengths are scaled when the style
    // is chosen.
    open(cs.xunit);
    cs.style();
    EXPECT_EQ(pattern(), cs.elements) << cs.xunit;
    // Choosing a style restarts the pattern at its first element, with the full length of that
    // element remaining.
    EXPECT_EQ(ctx->draw.ndshix, 1);
    EXPECT_EQ(ctx->draw.xdshrm, cs.elements[0]);
  }
}

TEST_F(LineStyleTest, LintypNumbersAndErrors) {
  open();
  lintyp(3);
  EXPECT_EQ(ctx->draw.nlintp, 3);
  capture();
  lintyp(8);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in lintyp!   ( 8)\n");
  EXPECT_EQ(ctx->draw.nlintp, 3);
}

TEST_F(LineStyleTest, MylineChecks) {
  open();
  const int zero[2] = {5, 0};
  capture();
  myline(zero, 2);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in myline!   ( 0)\n");
  EXPECT_TRUE(pattern().empty());  // nothing stored
  const int eleven[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  capture();
  // Each value is valid, so the count is what fails. The warning then shows the count, while the
  // call above showed the bad element.
  myline(eleven, 11);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in myline!   ( 11)\n");
  const int good[3] = {4, 2, 7};
  myline(good, 3);
  EXPECT_EQ(pattern(), (std::vector<int>{4, 2, 7}));
}

TEST_F(LineStyleTest, MylineAtLevelZeroWarnsAndStores) {
  const int good[2] = {4, 2};
  capture();
  // A wrong level is just reported here: the pattern is stored all the same, unlike the parameter
  // errors above.
  myline(good, 2);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in myline!   ( 0)\n");
  EXPECT_EQ(qqgctx()->draw.ndashn, 2);
}

TEST_F(LineStyleTest, AttributeSetters) {
  open();
  linwid(5);
  EXPECT_EQ(ctx->draw.nlinwd, 5);  // VAZAZO-like devices draw outlines
  capture();
  linwid(0);
  linwid(32001);
  penwid(-1);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in linwid!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in linwid!   ( 32001)\n"
            " <<<< Warning 2: Incorrect parameter in penwid!\n");
  // Widths are rounded to whole units, so 2.6 gives 3. 0.2 would round to 0 and is raised to 1.
  penwid(2.6);
  EXPECT_EQ(ctx->draw.nlinwd, 3);
  penwid(0.2);
  EXPECT_EQ(ctx->draw.nlinwd, 1);
  lncap("ROUND");
  EXPECT_EQ(ctx->draw.nlcap, 1);
  lnjoin("trunc");
  EXPECT_EQ(ctx->draw.nljoin, 2);
  lnmlt(3.5);
  EXPECT_EQ(ctx->draw.xmiter, 3.5);
  capture();
  lnmlt(0.5);
  lncap("SQUARE");
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in lnmlt!\n"
            " <<<< Warning 2: Incorrect parameter in lncap!   (SQUARE)\n");
  // The refused calls must leave the earlier ROUND and 3.5 in place.
  EXPECT_EQ(ctx->draw.nlcap, 1);
  EXPECT_EQ(ctx->draw.xmiter, 3.5);
}

TEST_F(LineStyleTest, CyclesAndDashColours) {
  open();
  lincyc(30, 7);
  // Cycle positions count from 1, so position 30 is stored at index 29.
  EXPECT_EQ(ctx->draw.nlincy[29], 7);
  capture();
  lincyc(0, 1);
  lincyc(1, 8);
  const int bad[2] = {1, -1};
  // The first colour is valid, but one bad element rejects the whole list and the count stays 0.
  linclr(bad, 2);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in lincyc!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in lincyc!   ( 8)\n"
            " <<<< Warning 2: Incorrect parameter in linclr!   ( -1)\n");
  EXPECT_EQ(ctx->draw.nlnclc, 0);
  linesp(2.25);
  EXPECT_EQ(ctx->draw.xlinsp, 2.25);
  capture();
  // This pair is accepted silently: the comparison below allows just the warning for FAST.
  linmod("ON", "SMOOTH");
  linmod("ON", "FAST");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in linmod!   (FAST)\n");
}

}  // namespace
}  // namespace talvek
