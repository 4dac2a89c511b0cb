// The VAZAZO text metafile: exact bytes of small plots, and an independent
// reader that parses files back into pen operations.
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/pen.h"
#include "support/test_support.h"
#include "support/vazazo_reader.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::read_file;

using test::parse_vazazo;
using test::Parsed;

// The tests draw small plots, end them and examine talvek.met, either as literal bytes or as the
// pen operations that parse_vazazo returns. The file has a header line of 21 bytes with the page
// size, then items of ten characters, eight to a line, without separators. Colours come as items
// from 10 upwards, coordinates as fractions of the longer page side, and 3, 2 and 9 stand for
// move, draw and end. Since file() reads from disk, end() has to run first.
class VazazoTest : public test::LibraryTest {
 protected:
  // Ends the plot without its protocol on the console.
  void end() {
    capture();
    tlvfin();
    captured();
  }
  std::string file() { return read_file(dir_ / "talvek.met"); }
};

// Both axes are divided by the longer side, 1000, and y is turned over: 100, 100 becomes 0.1 and
// (600 - 100) / 1000 = 0.5. The state item follows its coordinates. The first three items are the
// starting colour 255, and 10 is the colour 1.
TEST_F(VazazoTest, GoldenSmallPlot) {
  page(1001, 601);
  tlvini();
  setclr(1);
  line(100, 100, 500, 300);
  end();
  EXPECT_EQ(file(),
            "      10.0       6.0\n"
            "99.000000099.000000086.000000010.0000000 0.1000000 0.5000000 3.0000000 0.5000000\n"
            " 0.3000000 2.0000000 9.0000000\n");
}

TEST_F(VazazoTest, EmptyPlotHasHeaderColourAndEnd) {
  tlvini();
  end();
  EXPECT_EQ(file(), "      29.7      21.0\n99.000000099.000000086.0000000 9.0000000\n");
  EXPECT_STREQ(qqgctx()->core.cdev, "VAZA");
}

// With the end item there are ten items, eight on the first line and two on the next. The break
// must fall after the eighth, between the coordinates of the draw and its state item.
TEST_F(VazazoTest, EightItemsFillALineExactly) {
  page(1001, 1001);
  tlvini();
  qqmove(qqgctx(), 0, 1000);
  qqdraw(qqgctx(), 1000, 1000);  // 3 colour items + 3 + 3 = 9 items: line 3 holds the draw state and end
  end();
  EXPECT_EQ(file(),
            "      10.0      10.0\n"
            "99.000000099.000000086.0000000 0.0000000 0.0000000 3.0000000 1.0000000 0.0000000\n"
            " 2.0000000 9.0000000\n");
}

// Each 99 stands for 89 indices, and the last item is 10 plus the rest of index - 1. For 178, 177
// = 89 + 88 gives 99 and 98; for 255, 254 = 2 * 89 + 76 gives 99, 99 and 86. Index 0 is written as
// if it were 256.
TEST_F(VazazoTest, ColourItems) {
  struct Case {
    int index;
    const char* items;
  };
  const Case cases[] = {
      {0, "99.000000099.000000087.0000000"}, {1, "10.0000000"},           {89, "98.0000000"},
      {90, "99.000000010.0000000"},          {178, "99.000000098.0000000"}, {255, "99.000000099.000000086.0000000"},
  };
  filmod("DELE");
  for (const Case& cs : cases) {
    tlvini();
    setclr(cs.index == 255 ? 254 : 255);  // a different colour first
    setclr(cs.index);
    end();
    std::string body;
    // Line breaks are dropped because a colour may straddle two lines. For index 255 its three
    // items are numbers 7 to 9, so a break falls before the last of them.
    for (char ch : file().substr(21))
      if (ch != '\n') body += ch;
    const std::string expected = std::string(cs.items) + " 9.0000000";
    ASSERT_GE(body.size(), expected.size());
    EXPECT_EQ(body.substr(body.size() - expected.size()), expected) << cs.index;
  }
}

TEST_F(VazazoTest, ExplicitColourBecomesTheNearestIndex) {
  tlvini();
  setrgb(1.0, 0.0, 0.0);  // pure red: index 254 of the rainbow table
  end();
  EXPECT_NE(file().find("99.000000099.000000085.0000000 9.0000000"), std::string::npos);
}

TEST_F(VazazoTest, StateItemsOnlyWhenTheStateChanges) {
  page(1001, 1001);
  tlvini();
  PlotContext* ctx = qqgctx();
  qqmova(ctx, 0, 1000);
  qqmova(ctx, 100, 1000);  // two moves: one state item
  qqdrwa(ctx, 200, 1000);
  qqdrwa(ctx, 300, 1000);  // a run of draws: one state item
  end();
  const Parsed p = parse_vazazo(file());
  ASSERT_EQ(p.error, "");
  const std::string f = file();
  size_t moves = 0, draws = 0;
  // Stepping by whole items from the end of the header, past each line break, keeps the comparison
  // aligned. Coordinates lie between 0 and 1 and colours start at 10, so neither can be mistaken
  // for a state.
  for (size_t i = 21; i + 10 <= f.size(); i += 10) {
    if (f[i] == '\n') ++i;
    if (f.compare(i, 10, " 3.0000000") == 0) ++moves;
    if (f.compare(i, 10, " 2.0000000") == 0) ++draws;
  }
  EXPECT_EQ(moves, 1u);
  EXPECT_EQ(draws, 1u);
}

// Each plot replaces the file, so the one read at the end is the second plot alone. Its move state
// must be written there again and not be taken as known from the first plot.
TEST_F(VazazoTest, SecondPlotStartsWithAStateItem) {
  for (int plot = 0; plot < 2; ++plot) {
    filmod("DELE");
    tlvini();
    line(0, 0, 100, 0);
    end();
  }
  const Parsed p = parse_vazazo(file());
  ASSERT_EQ(p.error, "");
  EXPECT_NE(file().find(" 3.0000000"), std::string::npos);
}

// On a turned page x and y change places and y is not turned over: the point 100, 200 becomes 200
// / 1000 and 100 / 1000. The first operation is the starting colour, so the line begins at index
// 1.
TEST_F(VazazoTest, PortraitExchangesHeaderAndCoordinates) {
  page(1001, 601);
  pagmod("PORT");
  tlvini();
  line(100, 200, 300, 400);
  end();
  const std::string f = file();
  EXPECT_EQ(f.substr(0, 21), "       6.0      10.0\n");
  const Parsed p = parse_vazazo(f);
  ASSERT_EQ(p.error, "");
  ASSERT_GE(p.ops.size(), 3u);
  EXPECT_EQ(p.ops[1], "M 0.2000000 0.1000000");
  EXPECT_EQ(p.ops[2], "D 0.4000000 0.3000000");
}

TEST_F(VazazoTest, ReaderRoundTripOfRandomLines) {
  page(2001, 1001);
  tlvini();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(0, 2000), y(0, 1000), c(0, 255);
  std::vector<std::string> expected = {"C 255"};
  for (int i = 0; i < 200; ++i) {
    if (i % 17 == 0) {
      const int colour = c(rng);
      setclr(colour);
      expected.push_back("C " + std::to_string(colour));
    }
    const int x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
    line(x1, y1, x2, y2);
    char buf[64];
    // The expected text uses the seven decimals of the file, so the strings can match exactly. For
    // example 500, 200 gives "M 0.2500000 0.4000000", as y is (1000 - 200) / 2000.
    std::snprintf(buf, sizeof buf, "M %.7f %.7f", x1 / 2000.0, (1000 - y1) / 2000.0);
    expected.push_back(buf);
    std::snprintf(buf, sizeof buf, "D %.7f %.7f", x2 / 2000.0, (1000 - y2) / 2000.0);
    expected.push_back(buf);
  }
  end();
  const Parsed p = parse_vazazo(file());
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.ops, expected);
}

TEST_F(VazazoTest, ReaderRejectsATruncatedFile) {
  tlvini();
  line(0, 0, 100, 100);
  end();
  std::string f = file();
  EXPECT_EQ(parse_vazazo(f).error, "");
  // Eleven bytes are the end item and its line break. The remaining items are whole, so only the
  // absent end can give the file away.
  f.resize(f.size() - 11);
  EXPECT_EQ(parse_vazazo(f).error, "The VAZAZO file is not complete!");
}

}  // namespace
}  // namespace talvek
