// The binary CGM writer: the bytes of a small metafile built element by
// element, the polyline collector, pictures and names, the 16-bit range,
// and every file read back by the record decoder of tests/support.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "support/cgm_reader.h"
#include "support/plot_file_test.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::CgmFile;
using test::read_cgm;
using test::read_file;

// ---- Expected bytes -----------------------------------------------------------------

std::string bytes(std::initializer_list<int> list) {
  // Takes ints rather than chars so that values from 128 to 255 can be listed directly; each is
  // narrowed to one byte.
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}
// High byte first, so 5938 becomes 0x17 0x32. The masks also let a negative value through as its
// 16-bit two's complement.
std::string w16(int v) { return bytes({(v >> 8) & 255, v & 255}); }
// An element of one string parameter in the long header form.
std::string string_element(int hi, int lo, const std::string& text) {
  // The length word counts the count byte and the text but not the pad. "talvek.cgm" has 10
  // characters: length 11, count 10, then the text. The one-byte count limits this helper to texts
  // of up to 254 characters.
  std::string s = bytes({hi, lo}) + w16(static_cast<int>(text.size()) + 1) + static_cast<char>(text.size()) + text;
  // Elements must start on even offsets. Count byte plus text is odd when the text is even, so
  // "talvek.cgm" gets one zero byte and the whole element takes 16 bytes.
  if (text.size() % 2 == 0) s += '\0';
  return s;
}
std::string padded(std::string s) {
  // The outer remainder keeps a string that already fills whole records from growing by another
  // one: 130 bytes get 30 blanks, 160 get none.
  s.append((80 - s.size() % 80) % 80, ' ');
  return s;
}

class CgmTest : public test::PlotFileTest {
 protected:
  CgmTest() : PlotFileTest("CGM", "talvek.cgm") {}
  // A decoding error is reported but does not stop the test, so callers still assert the picture
  // count or use at() before they index.
  CgmFile read() {
    const std::string f = file();
    CgmFile c = read_cgm(f);
    EXPECT_EQ(c.error, "");
    return c;
  }
};

// The head of a metafile and the start of its first picture, as the
// element table gives them.
std::string head(int version, int width, int height, const std::string& picture = "Picture 1") {
  const std::string profile = version == 4 ? "WebCGM" : "CALS";
  const std::string description = "\"ProfileId:" + profile +
                                  "\",\"ProfileEd:1.0\",\"Source:TALVEK 11.5\",\"Date:19990705\","
                                  "\"ColourClass:colour\"";
  std::string s = string_element(0x00, 0x3F, "talvek.cgm");
  // The first two bytes of an element pack class (4 bits), element id (7 bits) and parameter
  // length (5 bits). 0x1022 is class 1, id 1, length 2; a length field of 31, as in 0x105F,
  // announces the long form with a separate length word.
  s += bytes({0x10, 0x22}) + w16(version);
  s += string_element(0x10, 0x5F, description);
  s += bytes({0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01});
  s += string_element(0x00, 0x7F, picture);
  // Metric scaling: a mode word of 1 and a 32-bit float just under 0.05, the millimetres per VDC
  // unit. Version 1 leaves the element out, which the reader reports as mode -1.
  if (version == 4) s += bytes({0x20, 0x26, 0x00, 0x01, 0x3D, 0x4C, 0xCC, 0xC8});
  s += bytes({0x20, 0x42, 0x00, 0x01});
  s += bytes({0x20, 0xC8, 0, 0, 0, 0}) + w16(width) + w16(height);
  // Three colour bytes are an odd length, so a zero follows that the length field does not count.
  // LINE COLOUR needs the same pad.
  s += bytes({0x20, 0xE3, 255, 255, 255, 0});
  s += bytes({0x00, 0x80});
  return s;
}

const std::string kBlack = bytes({0x50, 0x83, 0, 0, 0, 0});  // LINE COLOUR of the default foreground
const std::string kEnd = bytes({0x00, 0xA0, 0x00, 0x40});

TEST_F(CgmTest, EmptyPlotIsHeadPictureAndEndInWholeRecords) {
  start();
  end();
  const std::string f = file();
  // The line colour is written even when nothing is drawn, so expected bodies begin with kBlack.
  EXPECT_EQ(f, padded(head(1, 5938, 4198) + kBlack + kEnd));
  EXPECT_EQ(f.size() % 80, 0u);
  const CgmFile c = read();
  EXPECT_EQ(c.version, 1);
  EXPECT_EQ(c.name, "talvek.cgm");
  ASSERT_EQ(c.pictures.size(), 1u);
  EXPECT_EQ(c.pictures[0].scaling_mode, -1);
  EXPECT_TRUE(c.pictures[0].lines.empty());
}

TEST_F(CgmTest, VersionFourHasTheWebProfileAndMetricScaling) {
  cgmver(4);
  start();
  end();
  EXPECT_EQ(file(), padded(head(4, 5938, 4198) + kBlack + kEnd));
  const CgmFile c = read();
  EXPECT_EQ(c.version, 4);
  // The five quoted fields with their commas take 19 + 16 + 21 + 16 + 20 = 92 characters; the
  // shorter profile name of version 1 would give fewer.
  EXPECT_EQ(c.description.size(), 92u);
  EXPECT_EQ(c.description.substr(0, 19), "\"ProfileId:WebCGM\",");
  ASSERT_EQ(c.pictures.size(), 1u);
  EXPECT_EQ(c.pictures[0].scaling_mode, 1);
  EXPECT_NEAR(c.pictures[0].metric, 0.05, 1e-7);
  // Tests that compare with head(1, ...) do not set a version themselves, so they depend on 1
  // being in force.
  cgmver(1);
}

TEST_F(CgmTest, LineBytes) {
  // The usable page is one unit less than the size given here, so 1001 x 601 makes the extent a
  // round 2000 x 1200.
  page(1001, 601);
  start();
  setrgb(1.0, 0.0, 0.0);
  // The ends become (200, 1000) and (1000, 600). Two points of two 16-bit coordinates give the
  // parameter length of 8.
  line(100, 100, 500, 300);
  end();
  // The page is 1000 x 600 plot units; VDC: x = 2 x, y = 2 (600 - y).
  const std::string body = kBlack + bytes({0x50, 0x83, 255, 0, 0, 0}) + bytes({0x40, 0x3F}) + w16(8) + w16(200) +
                           w16(1000) + w16(1000) + w16(600);
  EXPECT_EQ(file(), padded(head(1, 2000, 1200) + body + kEnd));
}

TEST_F(CgmTest, LongPolylineIsSplitIntoElementsOfAHundredPoints) {
  page(3001, 3001);
  start();
  PlotContext* ctx = qqgctx();
  qqmove(ctx, 0, 10);
  // With the move this makes 250 points. Consecutive elements share their joint, so two points are
  // written twice and the sizes are 100 + 100 + 52 = 252.
  for (int i = 1; i < 250; ++i) qqdraw(ctx, i * 10, 10 + (i % 7));
  end();
  const CgmFile c = read();
  ASSERT_EQ(c.pictures.size(), 1u);
  const auto& lines = c.pictures[0].lines;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points.size(), 100u);
  EXPECT_EQ(lines[1].points.size(), 100u);
  EXPECT_EQ(lines[2].points.size(), 52u);
  EXPECT_EQ(lines[1].points.front(), lines[0].points.back());
  EXPECT_EQ(lines[2].points.front(), lines[1].points.back());
  // The last point is (2490, 14), as 249 % 7 is 4; with y turned upwards it lands at (4980, 5972).
  EXPECT_EQ(lines[2].points.back(), std::make_pair(2 * 2490, 2 * (3000 - 10 - 249 % 7)));
  for (const auto& l : c.elements)
    if (l.cls == 4) {
      EXPECT_TRUE(l.long_form);  // polylines always take the long form
    }
}

TEST_F(CgmTest, ColourChangeContinuesTheLineFromItsLastPoint) {
  page(1001, 1001);
  start();
  PlotContext* ctx = qqgctx();
  qqvect(ctx, 100, 100, 3);
  qqvect(ctx, 200, 100, 2);
  setrgb(0.0, 0.0, 1.0);
  // The colour change closes the collected polyline at (200, 100). The new one has to repeat that
  // point, or the segment up to (200, 200) would have no start.
  qqvect(ctx, 200, 200, 2);  // no move: the line goes on
  end();
  const CgmFile c = read();
  const auto& lines = c.pictures.at(0).lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points, (std::vector<std::pair<int, int>>{{200, 1800}, {400, 1800}}));
  EXPECT_EQ(lines[0].b, 0);
  EXPECT_EQ(lines[1].points, (std::vector<std::pair<int, int>>{{400, 1800}, {400, 1600}}));
  EXPECT_EQ(lines[1].b, 255);
}

TEST_F(CgmTest, MovesWithoutDrawsWriteNoPolyline) {
  // A POLYLINE needs two points: a lone move draws nothing and is not written.
  start();
  PlotContext* ctx = qqgctx();
  qqmove(ctx, 100, 100);
  // Replaces the pending start point, so the single polyline runs from (200, 200) to (300, 200).
  // The move after it is still pending at the end and is dropped.
  qqmove(ctx, 200, 200);
  qqdraw(ctx, 300, 200);
  qqmove(ctx, 400, 400);
  end();
  const CgmFile c = read();
  ASSERT_EQ(c.pictures.at(0).lines.size(), 1u);
  EXPECT_EQ(c.pictures[0].lines[0].points.size(), 2u);
}

TEST_F(CgmTest, NewPageStartsTheNextPicture) {
  struct Case {
    const char* name;  // cgmpic, or null
    const char* first;
    const char* second;
  };
  // Default names count the pictures, while a name set with cgmpic is used unchanged for both
  // pages.
  const Case cases[] = {{nullptr, "Picture 1", "Picture 2"}, {"Results", "Results", "Results"}};
  for (const Case& cs : cases) {
    test::reset_library();
    if (cs.name) cgmpic(cs.name);
    start();
    line(100, 100, 500, 500);
    newpag();
    line(100, 500, 500, 100);
    end();
    const CgmFile c = read();
    ASSERT_EQ(c.pictures.size(), 2u);
    EXPECT_EQ(c.pictures[0].name, cs.first);
    EXPECT_EQ(c.pictures[1].name, cs.second);
    ASSERT_EQ(c.pictures[0].lines.size(), 1u);  // written before END PICTURE
    ASSERT_EQ(c.pictures[1].lines.size(), 1u);
    EXPECT_EQ(c.pictures[1].extent[2], 5938);
  }
}

TEST_F(CgmTest, PictureNamesArePaddedToEvenLength) {
  for (const std::string name : {"a", "ab", "abc", "abcd"}) {
    cgmpic(name.c_str());
    start();
    end();
    const std::string f = file();
    // Covers both parities: "a" fills two bytes with its count and needs no pad, "ab" needs one.
    // The search includes the pad byte.
    const std::string element = string_element(0x00, 0x7F, name);
    EXPECT_NE(f.find(element), std::string::npos) << name;
    EXPECT_EQ(element.size() % 2, 0u);
    EXPECT_EQ(read().pictures.at(0).name, name);
  }
}

TEST_F(CgmTest, LongNamesUseTheLongStringForm) {
  struct Case {
    size_t picture, folder;
  };
  // Names of 254 characters keep the count byte; 255 and more take the
  // byte 255 and a 16-bit count.
  const Case cases[] = {{254, 0}, {255, 0}, {256, 0}, {10, 248}};
  for (const Case& cs : cases) {
    const std::string picture(cs.picture, 'p');
    cgmpic(picture.c_str());
    std::string path = "out.cgm";
    if (cs.folder) {
      // 247 letters, the slash and the 7 characters of "out.cgm" make 255, so in this case the
      // file name takes the long form while the picture name stays short.
      const std::string folder(cs.folder - 1, 'd');
      std::filesystem::create_directory(dir_ / folder);
      path = folder + "/" + path;  // 255 characters with the folder
    }
    setfil(path.c_str());
    start();
    end();
    const std::string f = file(path);
    const CgmFile c = read_cgm(f);
    ASSERT_EQ(c.error, "") << cs.picture;
    EXPECT_EQ(c.name, path);
    ASSERT_EQ(c.pictures.size(), 1u);
    EXPECT_EQ(c.pictures[0].name, picture);
    // The byte just before the name. In the short form it is the count itself; in the long form it
    // is the low count byte, and the marker 255 lies two bytes earlier.
    const size_t at = f.find(std::string(8, 'p')) - 1;
    EXPECT_EQ(static_cast<uint8_t>(f[cs.picture >= 255 ? at - 2 : at]), cs.picture >= 255 ? 255 : cs.picture);
  }
}

TEST_F(CgmTest, BackgroundColourAndUnits) {
  cgmbgd(0.2, 0.5, 1.0);
  units("INCH");
  start();
  EXPECT_DOUBLE_EQ(qqgctx()->core.xscale, 5.0799999237060547);
  end();
  const CgmFile c = read();
  const auto& pic = c.pictures.at(0);
  // Components are scaled by 255 and rounded: 0.2 gives 51, and 0.5 gives 127.5, which goes up to
  // 128.
  EXPECT_EQ(pic.background[0], 51);
  EXPECT_EQ(pic.background[1], 128);
  EXPECT_EQ(pic.background[2], 255);
  // 1169 * 5.08 is 5938.52, which rounds to 5939, one more than the width of the default page in
  // the other tests.
  EXPECT_EQ(pic.extent[2], static_cast<int>(std::floor(1169 * 5.08 + 0.5)));
}

TEST_F(CgmTest, PortraitPageIsTurned) {
  page(1001, 601);
  pagmod("PORT");
  start();
  line(100, 200, 300, 400);
  end();
  const CgmFile c = read();
  const auto& pic = c.pictures.at(0);
  EXPECT_EQ(pic.extent[2], 1200);
  EXPECT_EQ(pic.extent[3], 2000);
  ASSERT_EQ(pic.lines.size(), 1u);
  // Turning swaps the axes: VDC x is 2 y and VDC y is 2 x, so (100, 200) becomes (400, 200)
  // without the usual y reversal.
  EXPECT_EQ(pic.lines[0].points, (std::vector<std::pair<int, int>>{{400, 200}, {800, 600}}));
}

TEST_F(CgmTest, LargePagesAreScaledToTheSixteenBitRange) {
  // 20000 plot units are 40000 VDC units at the nominal scale: the page is
  // scaled down as a whole, and version 4 states the larger unit.
  cgmver(4);
  page(20000, 10000);
  start();
  const CoreArea& core = qqgctx()->core;
  const double s = core.xscale;
  EXPECT_NEAR(s, 32767.0 / core.npagx, 1e-12);
  line(0, 0, 20000, 10000);
  line(10000, 5000, 20000, 0);
  const int h = static_cast<int>(std::floor(core.npagy * s + 0.5));
  end();
  const CgmFile c = read();
  const auto& pic = c.pictures.at(0);
  EXPECT_EQ(pic.extent[2], 32767);
  EXPECT_EQ(pic.extent[3], h);
  // The unit grows by as much as the scale shrinks, from 0.05 to about 0.061 mm, so the stated
  // physical size of the page is kept.
  EXPECT_NEAR(pic.metric, 0.05 * 2 / s, 1e-6);
  for (const auto& l : pic.lines)
    for (const auto& p : l.points) {
      EXPECT_GE(p.first, 0);
      EXPECT_LE(p.first, 32767);
      EXPECT_GE(p.second, 0);
      EXPECT_LE(p.second, h);
    }
  ASSERT_EQ(pic.lines.size(), 2u);
  // The far corner of the page stays at the far end of the range.
  EXPECT_GT(pic.lines[0].points.back().first, 32760);
  EXPECT_EQ(pic.lines[0].points.back().second, 0);
  EXPECT_EQ(pic.lines[1].points.front(), std::make_pair(16384, static_cast<int>(std::floor((core.npagy - 5000) * s + 0.5))));
  cgmver(1);
}

TEST_F(CgmTest, PointsOutsideTheRangeAreClampedNotWrapped) {
  start();
  PlotContext* ctx = qqgctx();
  qqvect(ctx, 100, 100, 3);
  qqvect(ctx, 1e6, -1e6, 2);   // far right, far above
  qqvect(ctx, -1e6, 1e6, 2);   // far left, far below
  qqvect(ctx, NAN, 100, 2);
  end();
  const CgmFile c = read();
  const auto& pts = c.pictures.at(0).lines.at(0).points;
  ASSERT_EQ(pts.size(), 4u);
  // Plot y runs down and VDC y runs up, so the point far above takes the largest value on both
  // axes. Wrapping would have thrown it to an unrelated place.
  EXPECT_EQ(pts[1], std::make_pair(32767, 32767));
  EXPECT_EQ(pts[2], std::make_pair(-32768, -32768));
  // A coordinate that is not a number is written as 0, and its point still counts in the polyline.
  EXPECT_EQ(pts[3].first, 0);
}

TEST_F(CgmTest, FilledRectanglesAreDrawnAsLines) {
  page(1001, 1001);
  start();
  recfll(100, 100, 200, 50, 3);
  end();
  const CgmFile c = read();
  const auto& lines = c.pictures.at(0).lines;
  // Horizontal lines 0.14 mm apart from the top to the bottom edge.
  ASSERT_GE(lines.size(), 30u);
  for (const auto& l : lines) {
    ASSERT_EQ(l.points.size(), 2u);
    EXPECT_EQ(l.points[0].second, l.points[1].second);
    EXPECT_EQ(l.points[0].first, 200);
    // The width of 200 includes both edge columns: the lines run from 100 to 100 + 200 - 1 = 299.
    EXPECT_EQ(l.points[1].first, 2 * 299);
  }
}

TEST_F(CgmTest, DecoderRejectsBrokenFiles) {
  start();
  line(100, 100, 2000, 1500);
  line(100, 1500, 2000, 100);
  end();
  const std::string f = file();
  // The intact file must decode first; otherwise the rejections below would prove nothing about
  // the damage.
  ASSERT_EQ(read_cgm(f).error, "");
  struct Case {
    std::string bytes;
    const char* why;
  };
  std::string bad_pad = f;
  // The first match is the metafile name in the opening element. Its 10 characters are even in
  // number, so the byte after them is the pad.
  bad_pad[f.find("talvek.cgm") + 10] = 'x';  // the pad byte after the file name
  std::string bad_tail = f;
  bad_tail.back() = 'x';
  const Case cases[] = {
      {f.substr(0, f.size() - 80), "truncated by a record"},
      {f.substr(0, f.size() / 2), "truncated in the middle"},
      {f.substr(0, f.size() - 1), "one byte short"},
      {f + std::string(80, ' '), "a record too many"},
      {bad_pad, "pad byte"},
      {bad_tail, "padding"},
  };
  for (const Case& cs : cases) EXPECT_NE(read_cgm(cs.bytes).error, "") << cs.why;
}

}  // namespace
}  // namespace talvek
