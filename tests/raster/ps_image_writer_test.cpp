// PostScript files of one image: the lines before the pixels, the
// hexadecimal rows, the turn of a landscape region, the page and origin of
// hwpage and hworig, and Ghostscript's rendering of the page.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "formats/picture.h"
#include "picture_writer_fixture.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::Bytes;

std::vector<std::string> lines_of(const Bytes& b) {
  std::vector<std::string> out;
  std::istringstream in(std::string(b.begin(), b.end()));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class PsImageWriterTest : public test::PictureWriterTest {
 protected:
  // A w x h picture: the left half of the columns red, the right half
  // blue, the top quarter of the rows green.
  void halves(int w, int h) {
    picture(w, h, true);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int c = y < h / 4 ? 0x0000FF00 : x < w / 2 ? 0x000000FF : 0x00FF0000;
        qqvpxw(ctx, x, y, 0x01000000 | c);
      }
  }
  // Ghostscript renders the file on an A4 page at 72 dots per inch: one
  // pixel a point, row 0 at the top of the page.
  test::Picture render(const std::string& ps) {
    const std::string png = ps + ".png";
    const test::ToolResult r = test::run_program(
        {"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r72", "-g595x842", "-sOutputFile=" + png, ps});
    EXPECT_EQ(r.rc, 0) << r.output;
    EXPECT_EQ(r.output, "");
    return test::read_png(png);
  }
  // The colour at the page point (x, y) in points from the lower left.
  static std::string colour(const test::Picture& pic, double x, double y) {
    const uint8_t* p = pic.at(static_cast<int>(x), 842 - 1 - static_cast<int>(y));
    if (p[0] > 200 && p[1] < 60 && p[2] < 60) return "red";
    if (p[0] < 60 && p[1] > 200 && p[2] < 60) return "green";
    if (p[0] < 60 && p[1] < 60 && p[2] > 200) return "blue";
    if (p[0] > 200 && p[1] > 200 && p[2] > 200) return "white";
    return "other";
  }
};

TEST_F(PsImageWriterTest, PortraitRegionLinesAndPage) {
  halves(20, 40);
  const Bytes b = write(qqwpsi, "portrait.ps");
  const std::vector<std::string> l = lines_of(b);
  const std::vector<std::string> head = {
      "%!PS-Adobe-2.0",
      "%%BoundingBox:  21 28 575 823",
      "%%Creator: TALVEK  10.3",
      "21.260 28.346 translate ",
      "/DeviceRGB setcolorspace",
      "gsave",
      "0.000 0.000 translate ",
      "396.850 793.701 scale ",
      "<<",
      "/ImageType 1",
      "/Width 20",
      "/Height 40",
      "/BitsPerComponent 8",
      "/Decode [0 1 0 1 0 1]",
      "/ImageMatrix [20 0 0 -40 0 40] ",
      "/DataSource currentfile /ASCIIHexDecode filter",
      ">> image",
  };
  ASSERT_GT(l.size(), head.size() + 2);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + head.size()), head);
  // 2400 bytes as 4800 digits: 60 lines of 80, then the end.
  const std::vector<std::string> hex(l.begin() + head.size(), l.end() - 2);
  ASSERT_EQ(hex.size(), 60u);
  std::string digits;
  for (const std::string& h : hex) {
    EXPECT_EQ(h.size(), 80u);
    digits += h;
  }
  const test::RgbPicture pic = test::raster_rgb(ctx);
  std::string want;
  static const char kHex[] = "0123456789ABCDEF";
  for (uint8_t v : pic.rgb) {
    want += kHex[v >> 4];
    want += kHex[v & 15];
  }
  EXPECT_EQ(digits, want);
  EXPECT_EQ(l[l.size() - 2], "");
  EXPECT_EQ(l.back(), "> grestore showpage");
  EXPECT_EQ(std::string(b.end() - 1, b.end()), "\n");
  if (!test::need_programs({"gs"})) return;
  // Upright: the image fills x 21.3 .. 418.1, y 28.3 .. 822.0 with its top
  // row at the top of the page.
  const test::Picture page = render("portrait.ps");
  ASSERT_TRUE(page.error.empty()) << page.error;
  EXPECT_EQ(colour(page, 100, 780), "green");
  EXPECT_EQ(colour(page, 100, 300), "red");
  EXPECT_EQ(colour(page, 330, 300), "blue");
  EXPECT_EQ(colour(page, 10, 300), "white");
  EXPECT_EQ(colour(page, 450, 300), "white");
}

TEST_F(PsImageWriterTest, LandscapeRegionIsTurned) {
  halves(40, 20);
  const std::vector<std::string> l = lines_of(write(qqwpsi, "landscape.ps"));
  ASSERT_GT(l.size(), 9u);
  EXPECT_EQ(l[5], "gsave");
  EXPECT_EQ(l[6], "552.756 0.000 translate ");
  EXPECT_EQ(l[7], "90 rotate");
  EXPECT_EQ(l[8], "793.701 396.850 scale ");
  // Hex lines: 2400 bytes again, the last line full.
  EXPECT_EQ(l[l.size() - 3].size(), 80u);
  if (!test::need_programs({"gs"})) return;
  // The image lies at x 177.2 .. 574.0 over the whole page height; its
  // left column at the bottom, its top row at the left.
  const test::Picture page = render("landscape.ps");
  ASSERT_TRUE(page.error.empty()) << page.error;
  EXPECT_EQ(colour(page, 200, 400), "green");
  EXPECT_EQ(colour(page, 450, 200), "red");
  EXPECT_EQ(colour(page, 450, 700), "blue");
  EXPECT_EQ(colour(page, 150, 400), "white");
}

TEST_F(PsImageWriterTest, PageAndOriginOfHwpageAndHworig) {
  halves(30, 30);
  // A page of 1000 x 1500 units at the origin (100, 50), twice in the file.
  ctx->core.nhwpgs = 1;
  ctx->core.nhwpag[0] = 1000;
  ctx->core.nhwpag[1] = 1500;
  ctx->core.nhwors = 1;
  ctx->core.nhworg[0] = 100;
  ctx->core.nhworg[1] = 50;
  const std::vector<std::string> l = lines_of(write(qqwpsi, "page.ps"));
  ASSERT_GT(l.size(), 8u);
  const double k = 0.1417322835;
  char box[80];
  std::snprintf(box, sizeof box, "%%%%BoundingBox:  %d %d %d %d", static_cast<int>(200 * k), static_cast<int>(100 * k),
                static_cast<int>(2200 * k + 1), static_cast<int>(3100 * k + 1));
  EXPECT_EQ(l[1], box);
  EXPECT_EQ(l[1], "%%BoundingBox:  28 14 312 440");
  EXPECT_EQ(l[3], "28.346 14.173 translate ");
  EXPECT_EQ(l[6], "0.000 0.000 translate ");
  // Square: no turn; the scale is the smaller ratio of the page, 2000 / 30.
  EXPECT_EQ(l[7], "283.465 283.465 scale ");
  if (!test::need_programs({"gs"})) return;
  const test::Picture page = render("page.ps");
  ASSERT_TRUE(page.error.empty()) << page.error;
  EXPECT_EQ(colour(page, 100, 280), "green");
  EXPECT_EQ(colour(page, 100, 100), "red");
  EXPECT_EQ(colour(page, 250, 100), "blue");
  EXPECT_EQ(colour(page, 350, 100), "white");
}

}  // namespace
}  // namespace talvek

namespace talvek {
namespace {

// A plot drawn on the picture in memory, written as a PostScript image
// through the picture-file dispatch (kind 8), the region of imgclp
// included, rendered by Ghostscript.
class PsImagePlotTest : public test::LibraryTest {};

TEST_F(PsImagePlotTest, PlotPictureThroughTheDispatch) {
  if (!test::need_programs({"gs"})) return;
  metafl("VIRT");
  imgfmt("RGB");
  tlvini();
  errmod("PROT", "OFF");
  color("RED");
  linwid(20);
  line(0, 0, 2969, 2099);
  recfll(300, 300, 900, 600, intrgb(0.0, 1.0, 0.0));
  PlotContext* ctx = qqgctx();
  std::FILE* fp = std::fopen("plot.ps", "w");
  ASSERT_NE(fp, nullptr);
  capture();
  qqwimg(ctx, fp, "plot.ps", 8);
  std::fclose(fp);
  EXPECT_EQ(captured().find("Warning"), std::string::npos);
  tlvfin();
  const std::vector<std::string> l = lines_of(test::file_bytes("plot.ps"));
  ASSERT_GT(l.size(), 12u);
  EXPECT_EQ(l[7], "90 rotate");
  EXPECT_EQ(l[11], "/Width 853");
  EXPECT_EQ(l[12], "/Height 603");
  const test::ToolResult r = test::run_program({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m",
                                                "-r72", "-g595x842", "-sOutputFile=plot.png", "plot.ps"});
  ASSERT_EQ(r.rc, 0) << r.output;
  const test::Picture page = test::read_png("plot.png");
  ASSERT_TRUE(page.error.empty()) << page.error;
  // The picture is turned: its columns run up the page from y 28.3, its
  // rows to the right from its top row at x 21.3 + 552.8 - 603 s, where s
  // = 5600 / 853 units a pixel times 0.1417 points a unit.
  auto at = [&](double x, double y) { return page.at(static_cast<int>(x), 841 - static_cast<int>(y)); };
  const double s = 5600.0 / 853 * 0.1417322835;
  const double top = 21.26 + 552.756 - 603 * s;
  // The centre of the green rectangle, plot (600, 450): pixel column 172,
  // row 129; the black background far from the line: column 700, row 100;
  // the white margin of the page.
  const uint8_t* g = at(top + 129 * s, 28.35 + 172 * s);
  EXPECT_TRUE(g[0] < 60 && g[1] > 200 && g[2] < 60) << int(g[0]) << " " << int(g[1]) << " " << int(g[2]);
  const uint8_t* black = at(top + 100 * s, 28.35 + 700 * s);
  EXPECT_TRUE(black[0] < 30 && black[1] < 30 && black[2] < 30);
  const uint8_t* white = at(10, 10);
  EXPECT_TRUE(white[0] > 200 && white[1] > 200 && white[2] > 200);
}

}  // namespace
}  // namespace talvek
