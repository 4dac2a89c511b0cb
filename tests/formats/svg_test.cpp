// The SVG writer: exact bytes of small pictures, the polyline collector,
// groups, fills, widths and character escapes; every file written is
// checked by xmllint, and pictures are rendered by rsvg-convert.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/pen.h"
#include "formats/svg.h"
#include "formats/xml_file_test.h"
#include "formats/xml_out.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::read_file;

// The tests drive the library's drawing calls or the writer's own entry points, end the plot and
// compare the resulting talvek.svg with literal text. Shapes are collected as points and written
// later inside groups that carry colour and width, so many tests check when a pending line is
// written and which group it lands in. A test opens a plot, draws, calls end() for the file text
// and usually strips the head with body(). The head is compared byte by byte, so it matches only
// an 853 x 603 picture with this version and date. The last test compares the number formatter
// with printf.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
    "  \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
    "<!-- Created by TALVEK (https://talvek.org)\n"
    "Version: 11.5\n"
    "Date   : 01.01.1970 00:00:00\n"
    "-->\n"
    "<svg width=\"853\" height=\"603\"\n"
    "  xmlns=\"http://www.w3.org/2000/svg\"\n"
    "  xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
    "\n";

// The group the writer opens in front of the first element while colour and width are still at
// their defaults. It appears only once something is written, so an empty body has no group at all.
const char kBlackGroup[] = "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"1.000\">\n";

class SvgTest : public test::XmlFileTest {
 protected:
  SvgTest() : XmlFileTest("SVG", "talvek.svg") {}
  // A page of 852 x 602 plot units drawn at one pixel per unit.
  void open_unit_scale() {
    // The page size is one more than the largest coordinate: 853 x 603 gives coordinates 0..852
    // and 0..602. On a picture of 853 x 603 pixels the scale becomes 852 / 852 = 1, so plot
    // coordinates show up unchanged in the file.
    page(853, 603);
    sclmod("FULL");
    open();
  }
  // The body between the head and the end of the document.
  static std::string body(const std::string& file) { return between(file, kHead, "</svg>\n"); }
};

// Two points become a line element and three or more a polyline. Each change of colour or width
// closes the current group and opens another one, and the red colour set earlier carries on into
// the group of width 3.
TEST_F(SvgTest, GoldenSmallPicture) {
  open_unit_scale();
  line(100, 100, 500, 300);
  setrgb(1, 0, 0);
  qqmove(ctx, 10, 20);
  qqdraw(ctx, 30, 40);
  qqdraw(ctx, 50, 20.5);
  linwid(3);
  line(700, 500, 800, 500);
  const std::string file = end();
  EXPECT_EQ(file, std::string(kHead) + kBlackGroup +
                      "<line x1=\"100.00\" y1=\"100.00\" x2=\"500.00\" y2=\"300.00\"/>\n"
                      "</g>\n"
                      "<g fill=\"none\" stroke=\"#ff0000\" stroke-width=\"1.000\">\n"
                      "<polyline points=\"\n"
                      " 10.00, 20.00 30.00, 40.00 50.00, 20.50\"/>\n"
                      "</g>\n"
                      "<g fill=\"none\" stroke=\"#ff0000\" stroke-width=\"3.000\">\n"
                      "<line x1=\"700.00\" y1=\"500.00\" x2=\"800.00\" y2=\"500.00\"/>\n"
                      "</g>\n"
                      "</svg>\n");
}

// The smaller of the two ratios wins, so that the whole page fits: 852 / 2969 is about 0.28697 and
// 602 / 2099 about 0.28680, hence the height decides.
TEST_F(SvgTest, PictureSizeAndScaleFollowTheWindowGeometry) {
  tlvini();  // the default page 2969 x 2099 on 853 x 603 pixels
  ctx = qqgctx();
  EXPECT_EQ(ctx->core.nbpp, 24);
  EXPECT_DOUBLE_EQ(ctx->core.xscale, 602.0 / 2099.0);
  const std::string file = end();
  EXPECT_NE(file.find("<svg width=\"853\" height=\"603\"\n"), std::string::npos);
}

TEST_F(SvgTest, EmptyPlot) {
  // Reversed background (AUTO on SVG): no background rectangle.
  open_unit_scale();
  EXPECT_EQ(body(end()), "");
  // Erased background: the picture is filled black in a line group.
  scrmod("ERAS");
  open_unit_scale();
  EXPECT_EQ(body(end()), std::string(kBlackGroup) +
                             "<rect x=\"0.00\" y=\"0.00\" width=\"852.00\" height=\"602.00\"\n"
                             " fill=\"#000000\" stroke=\"none\"/>\n"
                             "</g>\n");
}

// One move and eleven draws make twelve points. The text breaks after points 5 and 10, and the
// closing quote follows the last two points directly, without a line break of its own.
TEST_F(SvgTest, TwelvePointPolylineBreaksAfterEveryFifthPoint) {
  open_unit_scale();
  qqmove(ctx, 1, 1);
  for (int i = 2; i <= 12; ++i) qqdraw(ctx, i, i % 2 ? 1 : 50);
  EXPECT_EQ(body(end()), std::string(kBlackGroup) +
                             "<polyline points=\"\n"
                             " 1.00, 1.00 2.00, 50.00 3.00, 1.00 4.00, 50.00 5.00, 1.00\n"
                             " 6.00, 50.00 7.00, 1.00 8.00, 50.00 9.00, 1.00 10.00, 50.00\n"
                             " 11.00, 1.00 12.00, 50.00\"/>\n"
                             "</g>\n");
}

// The new colour has to write out the collected line first, or the old segment would appear in the
// new colour. The second element then starts at 100, 10, the last point of the first, although no
// move was made.
TEST_F(SvgTest, ColourChangeSplitsAConnectedLine) {
  open_unit_scale();
  // Straight through the device switch, as hatching draws.
  qqvect(ctx, 10, 10, 3);
  qqvect(ctx, 100, 10, 2);
  setrgb(0, 0, 1);
  qqvect(ctx, 100, 200, 2);
  EXPECT_EQ(body(end()), std::string(kBlackGroup) +
                             "<line x1=\"10.00\" y1=\"10.00\" x2=\"100.00\" y2=\"10.00\"/>\n"
                             "</g>\n"
                             "<g fill=\"none\" stroke=\"#0000ff\" stroke-width=\"1.000\">\n"
                             "<line x1=\"100.00\" y1=\"10.00\" x2=\"100.00\" y2=\"200.00\"/>\n"
                             "</g>\n");
}

// A move only sets a starting point. The second move and the colour change both find a single
// collected point, which makes no line, so neither an element nor an empty group may appear.
TEST_F(SvgTest, LonePointsWriteNothing) {
  open_unit_scale();
  qqmove(ctx, 10, 10);
  qqmove(ctx, 20, 20);
  setclr(50);
  EXPECT_EQ(body(end()), "");
}

// Neighbouring elements share a point, so a full one adds only 99 segments. The 999 segments fill
// ten elements (990 segments) and leave 9, which are the 10 points of the last one.
TEST_F(SvgTest, LongLinesAreSplitIntoElementsOfAHundredPoints) {
  open_unit_scale();
  qqmove(ctx, 0, 300);
  // The largest x is 999 * 0.85 = 849.15 and y is 300 or 500, so the whole line stays inside the
  // 852 x 602 page and clipping cannot change the number of points.
  for (int i = 1; i < 1000; ++i) qqdraw(ctx, i * 0.85, 300 + 200 * ((i / 7) % 2));
  const std::string file = end();
  const std::string text = body(file);
  // 1000 points: ten elements of 100 points and one of 10, each starting
  // at the last point of the one before.
  EXPECT_EQ(count(text, "<polyline"), 11);
  size_t p = 0;
  std::string last_end;
  for (int e = 0; e < 11; ++e) {
    p = text.find("<polyline points=\"\n", p);
    ASSERT_NE(p, std::string::npos);
    const size_t q = text.find("\"/>", p);
    // The opening text, from the tag to the line break after the quote, is 19 characters long.
    // What remains up to the closing quote is the list of points.
    const std::string points = text.substr(p + 19, q - p - 19);
    // Each point is written as "x, y" and so holds exactly one comma, which makes commas a count
    // of points.
    EXPECT_EQ(count(points, ","), e < 10 ? 100 : 10) << e;
    // The second comma belongs to the second point. The last blank before it stands in front of
    // that point's x, so everything up to there is the first point with its leading blank, for
    // example " 0.00, 300.00".
    const size_t first_end = points.find(',', points.find(',') + 1);
    const std::string first = points.substr(0, points.rfind(' ', first_end));
    if (e > 0) {
      EXPECT_EQ(first, last_end) << e;
    }
    // Taken from the blank in front of the last x, so the text has the same leading blank as
    // `first` and the two can be compared directly. A gap between two elements would show here.
    last_end = points.substr(points.rfind(' ', points.rfind(',') - 1));
    p = q;
  }
}

TEST_F(SvgTest, PolygonInsideTheClipWindowIsOnePolygonElement) {
  open_unit_scale();
  setrgb(0, 1, 0);
  double x[4] = {100, 200, 200, 100}, y[4] = {100, 100, 150, 150};
  qqfpol(ctx, x, y, 4);
  EXPECT_EQ(body(end()), "<g fill=\"none\" stroke=\"#00ff00\" stroke-width=\"1.000\">\n"
                         "<polygon fill=\"#00ff00\" points=\"\n"
                         " 100.00, 100.00 200.00, 100.00 200.00, 150.00 100.00, 150.00\"/>\n"
                         "</g>\n");
}

// A polygon element must not reach past the clip window, so one corner beyond a border is enough
// to refuse it. The cases cross the left, top, right and bottom border in turn. The NaN case
// matters because NaN compares false with every bound, so a check that only looks for values
// beyond a border would let it through.
TEST_F(SvgTest, PolygonLeavingTheClipWindowIsNotAPolygonElement) {
  struct Case {
    double x0, y0;
  };
  const Case cases[] = {{-10, 100}, {100, -2}, {900, 100}, {100, 700}, {std::nan(""), 100}};
  for (const Case& cs : cases) {
    open_unit_scale();
    double x[3] = {cs.x0, 200, 200}, y[3] = {cs.y0, 100, 150};
    qqfpol(ctx, x, y, 3);
    const std::string text = body(end());
    EXPECT_EQ(count(text, "<polygon"), 0) << cs.x0 << " " << cs.y0;
  }
  // Hardware shading off: hatched as well.
  open_unit_scale();
  hwmode("OFF", "SHAD");
  double x[3] = {100, 200, 200}, y[3] = {100, 100, 150};
  qqfpol(ctx, x, y, 3);
  const std::string text = body(end());
  EXPECT_EQ(count(text, "<polygon"), 0);
  EXPECT_GT(count(text, "<polyline"), 0);
}

// Both corners belong to the rectangle, so the size is the difference plus one: 200 - 100 + 1 =
// 101 and 80 - 50 + 1 = 31. The green part 0.5 * 255 = 127.5 is rounded up to 128, hex 80.
TEST_F(SvgTest, RectangleElementsLandscapeAndPortrait) {
  open_unit_scale();
  qqfrec(ctx, 100, 50, 200, 80, intrgb(1, 0.5, 0));
  EXPECT_EQ(body(end()), std::string(kBlackGroup) +
                             "<rect x=\"100.00\" y=\"50.00\" width=\"101.00\" height=\"31.00\"\n"
                             " fill=\"#ff8000\" stroke=\"none\"/>\n"
                             "</g>\n");
  // A turned page on a picture of 603 x 853 pixels: x from y, y from
  // npagx - x.
  pagmod("PORT");
  qqgctx()->screen.nwinmd = 2;
  qqgctx()->screen.nwinus[2] = 603;
  qqgctx()->screen.nwinus[3] = 853;
  open_unit_scale();
  EXPECT_DOUBLE_EQ(ctx->core.xscale, 1.0);
  // The same rectangle turned: x is the old y, 50, and y comes from the larger old x, 852 - 200 =
  // 652. Width and height change places, 31 and 101.
  qqfrec(ctx, 100, 50, 200, 80, intrgb(1, 0.5, 0));
  const std::string file = end();
  EXPECT_NE(file.find("<svg width=\"603\" height=\"853\"\n"), std::string::npos);
  EXPECT_NE(file.find("<rect x=\"50.00\" y=\"652.00\" width=\"31.00\" height=\"101.00\"\n"), std::string::npos)
      << file;
}

// SVG paints elements in document order. The line at y = 10 lies within the area of the rectangle,
// so if it stayed in the collector until later it would end up on top of a rectangle drawn after
// it.
TEST_F(SvgTest, PendingLinesAreWrittenBeforeARectangle) {
  open_unit_scale();
  line(10, 10, 300, 10);
  qqfrec(ctx, 0, 0, 400, 400, 0);
  const std::string text = body(end());
  const size_t l = text.find("<line"), r = text.find("<rect");
  ASSERT_NE(l, std::string::npos);
  ASSERT_NE(r, std::string::npos);
  EXPECT_LT(l, r);
}

TEST_F(SvgTest, RectangleOutsideTheClipWindowIsNotWritten) {
  open_unit_scale();
  qqfrec(ctx, 900, 50, 950, 80, 0);
  EXPECT_EQ(body(end()), "");
}

// With hardware widths on, a width from linwid or penwid is scaled to pixels: 10 * 602 / 2099 is
// about 2.868. Scaled widths below one pixel are raised to 1, as for linwid(2) at 0.574, but
// penwid(0.5) keeps its 0.5. The sign of nlinwd tells who makes the width: negative for the
// output, positive for the pen, in which case the stroke width stays 1.
TEST_F(SvgTest, StrokeWidths) {
  // The default page on 853 x 603 pixels: s = 602 / 2099 pixels per unit.
  const double s = 602.0 / 2099.0;
  struct Case {
    const char* hardware;
    int linwid_n;      // 0: penwid
    double penwid_x;
    double width;      // expected stroke width
    int nlinwd;
  };
  const Case cases[] = {
      {"ON", 1, 0, 1.0, -1},       {"ON", 2, 0, 1.0, -2},          {"ON", 10, 0, 10 * s, -10},
      {"OFF", 10, 0, 1.0, 10},     {"ON", 0, 0.5, 0.5, -1},        {"ON", 0, 20.0, 20 * s, -20},
      {"ON", 0, 1.0, 1.0, -1},     {"OFF", 0, 20.0, 1.0, 20},
  };
  for (const Case& cs : cases) {
    tlvini();
    ctx = qqgctx();
    hwmode(cs.hardware, "LINE");
    if (cs.linwid_n)
      linwid(cs.linwid_n);
    else
      penwid(cs.penwid_x);
    EXPECT_DOUBLE_EQ(qqsvgs(ctx)->xpenwd, cs.width) << cs.linwid_n << " " << cs.penwid_x;
    EXPECT_EQ(ctx->draw.nlinwd, cs.nlinwd) << cs.linwid_n << " " << cs.penwid_x;
    line(100, 100, 200, 100);
    const std::string file = end();
    char expected[64];
    // The line element is part of the expected text, so the width is checked on the very group
    // that holds the line and not on some other group in the file.
    std::snprintf(expected, sizeof expected, "stroke-width=\"%.3f\">\n<line", cs.width);
    EXPECT_NE(file.find(expected), std::string::npos) << expected;
  }
}

// Codes 127 to 186 are national characters and become single ISO-8859-1 bytes, the encoding named
// in the head. The tested codes above 186, and those below the blank, become a blank, since
// control characters could make the XML unreadable. A quote needs no escape because the text is
// element content and not an attribute.
TEST_F(SvgTest, CharacterEscapes) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {'&', "&amp;"}, {'<', "&lt;"},   {'>', "&gt;"},   {'A', "A"},      {'"', "\""},     {' ', " "},
      {127, "\xC4"},  {133, "\xDF"},   {186, "\xBF"},   {187, " "},      {264, " "},      {10, " "},
      {0, " "},       {-5, " "},
  };
  for (const Case& cs : cases) {
    char out[8];
    const int n = qqsvgx(cs.code, out);
    // The length comes from the return value, so the string is built without relying on a
    // terminating zero in `out`.
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), cs.text) << cs.code;
  }
}

// Texts of one font, size and colour share a group, even when their angles differ. The line
// between them closes the text group and opens a stroke group, and the next text needs a group
// again. The angle changes its sign because y runs downwards in SVG, where a positive rotation
// turns clockwise.
TEST_F(SvgTest, TextElementsAndGroups) {
  open_unit_scale();
  setrgb(1, 0, 0);
  qqsvgw(ctx, 'A', 100, 200, 5, 12, 0);
  qqsvgw(ctx, '&', 110, 200, 5, 12, 30);
  line(0, 0, 10, 0);
  qqsvgw(ctx, 127, 120, 200, 34, 12, 0);
  EXPECT_EQ(body(end()),
            "<g font-family=\"Helvetica\" font-weight=\"bold\" font-style=\"normal\"\n"
            "font-size=\"12\" stroke=\"none\" fill=\"#ff0000\">\n"
            "<text x=\"100.00\" y=\"200.00\">A</text>\n"
            "<text x=\"110.00\" y=\"200.00\" transform=\"rotate(-30 110.00 200.00)\">&amp;</text>\n"
            "</g>\n"
            "<g fill=\"none\" stroke=\"#ff0000\" stroke-width=\"1.000\">\n"
            "<line x1=\"0.00\" y1=\"0.00\" x2=\"10.00\" y2=\"0.00\"/>\n"
            "</g>\n"
            "<g font-family=\"Symbol\" font-weight=\"normal\" font-style=\"normal\"\n"
            "font-size=\"12\" stroke=\"none\" fill=\"#ff0000\">\n"
            "<text x=\"120.00\" y=\"200.00\">\xC4</text>\n"
            "</g>\n");
}

TEST_F(SvgTest, FontIndicesNameFamilyWeightAndStyle) {
  struct Case {
    int font;
    const char* words;
  };
  // Each entry starts inside the quotes of the family and ends inside those of the style, so one
  // search covers three attributes. Slanted Times is called italic, slanted Helvetica and Courier
  // oblique. Index 12 is expected to give plain Times, like index 0.
  const Case cases[] = {
      {0, "Times\" font-weight=\"normal\" font-style=\"normal"},
      {3, "Times\" font-weight=\"bold\" font-style=\"italic"},
      {8, "Helvetica\" font-weight=\"normal\" font-style=\"normal"},
      {11, "Helvetica\" font-weight=\"bold\" font-style=\"oblique"},
      {20, "Courier\" font-weight=\"normal\" font-style=\"oblique"},
      {34, "Symbol\" font-weight=\"normal\" font-style=\"normal"},
      {12, "Times\" font-weight=\"normal\" font-style=\"normal"},
  };
  open_unit_scale();
  for (const Case& cs : cases) qqsvgw(ctx, 'x', 10, 10, cs.font, 10, 0);
  const std::string file = end();
  for (const Case& cs : cases)
    EXPECT_NE(file.find(std::string("font-family=\"") + cs.words + "\"\n"), std::string::npos) << cs.font;
}

// The three texts use the same font, size and colour and so stay in one group. The XPath positions
// 1 to 3 count within a parent, so a change of font between them would break the queries.
TEST_F(SvgTest, NationalCharacterAndAmpersandRoundTrip) {
  if (!test::need_programs({"xmllint"})) return;
  open_unit_scale();
  qqsvgw(ctx, 127, 100, 100, 0, 10, 0);  // A with dieresis
  qqsvgw(ctx, '&', 110, 100, 0, 10, 0);
  qqsvgw(ctx, 133, 120, 100, 0, 10, 0);  // sharp s
  end();
  // The elements are in the SVG default namespace, where a plain name in XPath 1.0 finds nothing;
  // hence the test on local-name(). xmllint prints UTF-8, so the byte C4 in the file comes back as
  // C3 84.
  const test::ToolResult r = test::run_tool(
      "xmllint --nonet --xpath \"string(//*[local-name()='text'][1])\" talvek.svg;"
      "xmllint --nonet --xpath \"string(//*[local-name()='text'][2])\" talvek.svg;"
      "xmllint --nonet --xpath \"string(//*[local-name()='text'][3])\" talvek.svg");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.output, "\xC3\x84\n&\n\xC3\x9F\n");  // UTF-8 of what the reader decoded
}

// A new page starts no second document: both lines stay in the one svg element, and only the page
// counter moves on to 2.
TEST_F(SvgTest, NewPageWritesNothing) {
  open_unit_scale();
  line(10, 10, 20, 20);
  newpag();
  line(30, 30, 40, 40);
  const std::string text = body(end());
  EXPECT_EQ(count(text, "<svg"), 0);
  EXPECT_EQ(count(text, "<line"), 2);
  EXPECT_EQ(ctx->core.npagnr, 2);
}

// The failure is switched on before tlvini so that it strikes while the plot is being opened.
// Opening must then give up entirely, with the level back at 0 and no format state left behind.
TEST_F(SvgTest, NoMemoryForTheCollector) {
  qqafst(1);
  capture();
  tlvini();
  const std::string out = captured();
  qqafst(0);
  EXPECT_NE(out.find("Warning 53"), std::string::npos) << out;
  EXPECT_EQ(qqgctx()->core.nlevel, 0);
  EXPECT_EQ(qqgctx()->draw.pfmt, nullptr);
}

// The page brings together the background rectangle, a line, a polyline of more than five points,
// a polygon, a filled rectangle and a rotated text, so the DTD is applied to each kind of element.
TEST_F(SvgTest, ValidAgainstTheSvgDtd) {
  if (!test::need_programs({"xmllint"}) ||
      !test::need_path("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG-20010904/svg10.dtd", "w3c-sgml-lib"))
    return;
  scrmod("ERAS");
  open_unit_scale();
  line(10, 10, 300, 10);
  qqmove(ctx, 10, 10);
  for (int i = 0; i < 20; ++i) qqdraw(ctx, 20 + i * 10, 50 + (i % 3) * 10);
  double x[3] = {100, 200, 200}, y[3] = {100, 100, 150};
  qqfpol(ctx, x, y, 3);
  qqfrec(ctx, 300, 300, 400, 400, 3);
  qqsvgw(ctx, 'A', 100, 200, 4, 12, 90);
  end();
  const test::ToolResult r = test::run_tool("xmllint --noout --valid --nonet talvek.svg");
  EXPECT_EQ(r.rc, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST_F(SvgTest, TruncatedFileIsRejectedByXmllint) {
  if (!test::need_programs({"xmllint"})) return;
  open_unit_scale();
  line(10, 10, 300, 10);
  const std::string file = end();
  // Ten bytes are the end tag of the svg element with its line break (7) and the last 3 of the
  // group's end tag, so the file stops in the middle of a tag.
  write_cut(file, file.size() - 10, "cut.svg");
  EXPECT_NE(test::run_tool("xmllint --noout --nonet cut.svg").rc, 0);
}

TEST_F(SvgTest, RenderedLineLiesWhereItWasDrawn) {
  if (!test::need_programs({"rsvg-convert"})) return;
  open_unit_scale();
  setrgb(1, 0, 0);
  linwid(9);
  line(100, 300, 700, 300);
  setrgb(0, 0, 1);
  double x[4] = {600, 800, 800, 600}, y[4] = {400, 400, 500, 500};
  qqfpol(ctx, x, y, 4);
  end();
  const test::ToolResult r = test::run_tool("rsvg-convert -o out.png talvek.svg");
  ASSERT_EQ(r.rc, 0) << r.output;
  const test::Picture pic = test::read_png((dir_ / "out.png").string());
  ASSERT_EQ(pic.error, "");
  ASSERT_EQ(pic.width, 853);
  ASSERT_EQ(pic.height, 603);
  auto red = [&](int x, int y) {
    const uint8_t* p = pic.at(x, y);
    return p[0] > 200 && p[1] < 50 && p[2] < 50 && p[3] > 200;
  };
  auto blue = [&](int x, int y) {
    const uint8_t* p = pic.at(x, y);
    return p[0] < 50 && p[1] < 50 && p[2] > 200 && p[3] > 200;
  };
  // No background rectangle is written in this mode, so a pixel nothing was drawn on has alpha 0.
  auto empty = [&](int x, int y) { return pic.at(x, y)[3] == 0; };
  for (int x : {110, 400, 690}) {
    EXPECT_TRUE(red(x, 300)) << x;
    EXPECT_TRUE(red(x, 297)) << x;  // 9 pixels wide: 295.5 .. 304.5
    EXPECT_TRUE(red(x, 303)) << x;
    EXPECT_TRUE(empty(x, 290)) << x;
    EXPECT_TRUE(empty(x, 310)) << x;
  }
  EXPECT_TRUE(empty(90, 300));
  EXPECT_TRUE(empty(710, 300));
  EXPECT_TRUE(blue(700, 450));
  // The polygon is also stroked with the width 9 still in force, which adds 4.5 pixels on each
  // side. Its edge reaches 595.5 on the left and 504.5 at the bottom, so 590 and 510 are clear of
  // it.
  EXPECT_TRUE(empty(590, 450));
  EXPECT_TRUE(empty(700, 510));
}

}  // namespace
}  // namespace talvek

namespace talvek {
namespace {

// Numbers of the XML writers are the text "%.Nf" gives, for random values
// of every magnitude, exact ties and their neighbours.
TEST(XmlNumbers, SameTextAsPrintf) {
  // The fixed seed gives the same random values in each run, so a failure can be repeated.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-12, 12);
  // The sign of -0.0 must survive, as printf writes "-0.0". The value 0.125 is exact in binary and
  // a true tie at two decimals, which goes to the even digit, 0.12. But 0.005 is stored slightly
  // too large and becomes 0.01.
  std::vector<double> values = {0.0, -0.0, 0.125, -0.125, 0.005, 0.015, 2.5, 1e11, -999999.995, 0.375, 1e-300};
  for (int i = 0; i < 200000; ++i) values.push_back(unit(rng) * std::pow(10.0, exponent(rng)));
  // Ties and their neighbours around the magnitudes where the rounding
  // changes its method (2^20 and 2^51 times the scale).
  for (double t : {0.125, 0.375, 2.675, 1.005, 10485.755, 10485.765, 1048575.5 / 100, 1048576.5 / 100,
                   104857.5625, 2251799813685247.5 / 10, 2251799813685248.5 / 10, 225179981368524.75,
                   // where the whole part of two decimals gains a piece of
                   // two digits (10, 100, 10^4) and leaves the short path
                   // (10^6), and where the scaled value leaves 32 bits
                   9.995, 99.995, 9999.995, 999999.995, 1e6, 429496729.55, 42949672.955, 4294967.2955,
                   429496.72955}) {
    // At two decimals 10485.755 scales to about 1048575.5, just below 2^20 = 1048576, and
    // 10485.765 lands just above it, so the list has values on both sides of such a limit.
    values.push_back(t);
    values.push_back(-t);
    values.push_back(std::nextafter(t, 0.0));
    values.push_back(std::nextafter(t, 10.0));
  }
  for (double v : values) {
    for (int d = 1; d <= 4; ++d) {
      std::string got;
      qqxnum(got, v, d);
      char want[400];
      std::snprintf(want, sizeof want, "%.*f", d, v);
      ASSERT_EQ(got, want) << v << " with " << d;
    }
  }
}

}  // namespace
}  // namespace talvek
