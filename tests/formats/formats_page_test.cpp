// One complete page (an axis system with names, a title, labels, two curves
// in colours, a dashed line and a text line) written as CGM, HPGL and Java
// source. Each file is read by its own reader (the CGM record decoder,
// hp2xx, javac) and its lines are compared with those of the same page
// written as VAZAZO and read by the VAZAZO reader. The CGM page is also
// compared byte for byte with its golden copy. A truncated copy of each
// file is rejected by its check.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/cgm_reader.h"
#include "support/hpgl_reader.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "support/vazazo_reader.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::read_file;

struct Seg {
  double x1, y1, x2, y2;  // plot coordinates
};

class FormatsPageTest : public test::LibraryTest {
 protected:
  // Draws the page; returns the device scale of the output.
  double draw_page(const char* format, const char* file = nullptr) {
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
    metafl(format);
    filmod("DELE");
    if (file) setfil(file);
    capture();
    tlvini();
    errmod("PROT", "OFF");
    const double scale = qqgctx()->core.xscale;

    axspos(450, 1750);
    axslen(2200, 1250);
    name("Frequency [Hz]", "X");
    name("Power [dB]", "Y");
    titlin("Spectrum of the test signal", 1);
    labdig(1, "Y");
    graf(0, 100, 0, 20, -10, 10, -10, 5);
    title();
    const double x[6] = {0, 20, 40, 60, 80, 100}, y[6] = {-8, 3, 9.5, -2, 1, -9};
    color("RED");
    curve(x, y, 6);
    const double y2[6] = {2, -3, -5, 4, 6, 0};
    color("BLUE");
    lintyp(2);
    curve(x, y2, 6);
    lintyp(0);
    color("FORE");
    endgrf();
    height(40);
    messag("Measured 5 July 1999", 450, 1950);
    tlvfin();
    EXPECT_EQ(captured(), "");
    unsetenv("SOURCE_DATE_EPOCH");
    return scale;
  }

  // The drawn segments of the VAZAZO page, in plot coordinates.
  std::vector<Seg> vazazo_segments() {
    draw_page("VAZA");
    const test::Parsed p = test::parse_vazazo(read_file(dir_ / "talvek.met"));
    EXPECT_EQ(p.error, "");
    const double l = 2969, h = 2099;
    std::vector<Seg> out;
    double cx = 0, cy = 0;
    for (const std::string& op : p.ops) {
      char kind;
      double u, v;
      if (std::sscanf(op.c_str(), "%c %lf %lf", &kind, &u, &v) != 3) continue;
      const double x = u * l, y = h - v * l;
      if (kind == 'D') out.push_back({cx, cy, x, y});
      cx = x;
      cy = y;
    }
    return out;
  }

  void expect_same_lines(const std::vector<Seg>& got, double tolerance) {
    const std::vector<Seg> want = vazazo_segments();
    ASSERT_GT(want.size(), 500u);
    ASSERT_EQ(got.size(), want.size());
    int off = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      const bool same = std::fabs(got[i].x1 - want[i].x1) <= tolerance && std::fabs(got[i].y1 - want[i].y1) <= tolerance &&
                        std::fabs(got[i].x2 - want[i].x2) <= tolerance && std::fabs(got[i].y2 - want[i].y2) <= tolerance;
      if (!same && ++off <= 5)
        ADD_FAILURE() << "segment " << i << ": (" << got[i].x1 << ", " << got[i].y1 << ") - (" << got[i].x2 << ", "
                      << got[i].y2 << "), VAZAZO (" << want[i].x1 << ", " << want[i].y1 << ") - (" << want[i].x2
                      << ", " << want[i].y2 << ")";
    }
    EXPECT_EQ(off, 0);
  }
};

// ---- CGM --------------------------------------------------------------------------------

TEST_F(FormatsPageTest, GoldenCgmPage) {
  draw_page("CGM");
  const std::string f = read_file(dir_ / "talvek.cgm");
  test::expect_golden(f, "formats_page.cgm");
  // The golden copy itself is read back whole.
  const test::CgmFile c = test::read_cgm(read_file(std::string(TALVEK_TEST_DATA_DIR) + "/formats_page.cgm"));
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.pictures.size(), 1u);
}

TEST_F(FormatsPageTest, CgmRecordsReadBackAsTheVazazoLines) {
  const double s = draw_page("CGM");
  const std::string f = read_file(dir_ / "talvek.cgm");
  EXPECT_EQ(f.size() % 80, 0u);
  const test::CgmFile c = test::read_cgm(f);
  ASSERT_EQ(c.error, "");
  ASSERT_EQ(c.pictures.size(), 1u);
  const test::CgmPicture& pic = c.pictures[0];
  EXPECT_EQ(pic.extent[2], 5938);
  EXPECT_EQ(pic.extent[3], 4198);
  // Every element was read: the elements cover the file up to the blank
  // padding of the last record.
  EXPECT_EQ(c.elements.back().offset + 2 + c.padding, f.size());
  // Red, blue and black lines.
  int red = 0, blue = 0, black = 0;
  std::vector<Seg> segs;
  for (const auto& l : pic.lines) {
    red += l.r == 255 && l.g == 0 && l.b == 0;
    blue += l.r == 0 && l.g == 0 && l.b == 255;
    black += l.r == 0 && l.g == 0 && l.b == 0;
    for (size_t i = 1; i < l.points.size(); ++i)
      segs.push_back({l.points[i - 1].first / s, 2099 - l.points[i - 1].second / s, l.points[i].first / s,
                      2099 - l.points[i].second / s});
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
  EXPECT_GT(black, 0);
  expect_same_lines(segs, 0.5 / s + 0.01);
}

TEST_F(FormatsPageTest, TruncatedCgmIsRejected) {
  draw_page("CGM");
  const std::string f = read_file(dir_ / "talvek.cgm");
  ASSERT_EQ(test::read_cgm(f).error, "");
  EXPECT_NE(test::read_cgm(f.substr(0, f.size() / 2)).error, "");
  EXPECT_NE(test::read_cgm(f.substr(0, f.size() - 80)).error, "");
}

// ---- HPGL -------------------------------------------------------------------------------

TEST_F(FormatsPageTest, HpglLinesAreTheVazazoLines) {
  const double s = draw_page("HPGL");
  EXPECT_DOUBLE_EQ(s, 4.0);
  const test::HpglFile f = test::read_hpgl(read_file(dir_ / "talvek.hpg"));
  ASSERT_EQ(f.error, "");
  EXPECT_LE(f.longest_line, 80u);
  std::vector<Seg> segs;
  for (const auto& g : f.segments) segs.push_back({g.x1 / s, 2099 - g.y1 / s, g.x2 / s, 2099 - g.y2 / s});
  expect_same_lines(segs, 0.5 / s + 0.01);
}

TEST_F(FormatsPageTest, Hp2xxConvertsEveryHpglOutput) {
  if (!test::need_programs({"hp2xx"})) return;
  for (const char* format : {"HPGL", "HPA4", "HPA3", "HPA2", "HPA1"}) {
    for (const char* mode : {"STAN", "ARIS"}) {
      hpgmod(mode, "PLOT");
      draw_page(format);
      const std::string path = (dir_ / "talvek.hpg").string();
      const std::string why = test::check_hpgl_with_hp2xx(path, (dir_ / "out.png").string());
      EXPECT_EQ(why, "") << format << " " << mode;
      EXPECT_GT(std::filesystem::file_size(dir_ / "out.png"), 1000u) << format;
    }
  }
  hpgmod("STAN", "PLOT");
}

TEST_F(FormatsPageTest, TruncatedHpglIsRejected) {
  if (!test::need_programs({"hp2xx"})) return;
  draw_page("HPGL");
  const std::string text = read_file(dir_ / "talvek.hpg");
  ASSERT_EQ(test::check_hpgl_with_hp2xx((dir_ / "talvek.hpg").string(), (dir_ / "a.png").string()), "");
  for (size_t cut : {text.size() / 2, text.size() - 4}) {
    const std::string path = (dir_ / "cut.hpg").string();
    std::ofstream(path, std::ios::binary) << text.substr(0, cut);
    EXPECT_NE(test::check_hpgl_with_hp2xx(path, (dir_ / "b.png").string()), "") << cut;
  }
  // hp2xx alone fails on a command cut in its middle.
  const size_t mid = text.find("PD", text.size() / 2) + 4;
  const std::string path = (dir_ / "mid.hpg").string();
  std::ofstream(path, std::ios::binary) << text.substr(0, mid);
  const test::Hp2xxReport r = test::run_hp2xx(path, (dir_ / "c.png").string());
  EXPECT_TRUE(r.rc != 0 || r.read < 0) << r.output;
}

// ---- Java -------------------------------------------------------------------------------

std::vector<Seg> java_segments(const std::string& text, double s) {
  std::vector<Seg> out;
  const std::regex line(R"(  g\.drawLine \((-?\d+),(-?\d+),(-?\d+),(-?\d+)\);)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    out.push_back({std::stoi(m[1]) / s, std::stoi(m[2]) / s, std::stoi(m[3]) / s, std::stoi(m[4]) / s});
  }
  return out;
}

TEST_F(FormatsPageTest, JavaLinesAreTheVazazoLines) {
  const double s = draw_page("JAVA");
  const std::string text = read_file(dir_ / "talvek.java");
  EXPECT_NE(text.find("  g.setColor (new Color (255,0,0));\n"), std::string::npos);
  EXPECT_NE(text.find("  g.setColor (new Color (0,0,255));\n"), std::string::npos);
  expect_same_lines(java_segments(text, s), 0.5 / s + 0.01);
}

TEST_F(FormatsPageTest, JavacCompilesTheAxisPage) {
  draw_page("JAVA");
  if (!test::need_programs({"javac"})) return;
  const test::ToolResult r = test::run_program(
      {"javac", "-Xlint:all", "-Xlint:-removal", "-Werror", "-d", (dir_ / "classes").string(), "talvek.java"});
  EXPECT_EQ(r.rc, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "classes" / "talvek.class")) << r.output;
  EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
}

TEST_F(FormatsPageTest, JavacRejectsATruncatedCopy) {
  draw_page("JAVA");
  if (!test::need_programs({"javac"})) return;
  const std::string text = read_file(dir_ / "talvek.java");
  std::filesystem::create_directory(dir_ / "cut");
  std::ofstream(dir_ / "cut" / "talvek.java", std::ios::binary) << text.substr(0, text.size() - 6);  // no closing braces
  const test::ToolResult r = test::run_program({"javac", "-Xlint:all", "-Xlint:-removal", "-Werror", "-d",
                                                (dir_ / "classes").string(), (dir_ / "cut" / "talvek.java").string()});
  EXPECT_NE(r.rc, 0) << r.output;
}

}  // namespace
}  // namespace talvek

namespace talvek {
namespace {

// None of the three outputs has device fonts: PostScript fonts are refused
// with warning 49, and hwfont keeps the stroke font, whose text reaches the
// file as lines.
TEST_F(FormatsPageTest, TextIsDrawnWithTheStrokeFont) {
  struct Case {
    const char* format;
    const char* file;
  };
  const Case cases[] = {{"CGM", "talvek.cgm"}, {"HPGL", "talvek.hpg"}, {"JAVA", "talvek.java"}};
  for (const Case& cs : cases) {
    metafl(cs.format);
    filmod("DELE");
    tlvini();
    errmod("PROT", "OFF");
    capture();
    psfont("Helvetica");
    const std::string warned = captured();
    EXPECT_NE(warned.find("Warning 49"), std::string::npos) << cs.format << ": " << warned;
    hwfont();
    EXPECT_EQ(qqgctx()->text.nfnttp, 0) << cs.format;
    const unsigned long before = qqgctx()->core.nvect;
    messag("Text", 100, 100);
    EXPECT_GT(qqgctx()->core.nvect, before + 10) << cs.format;
    capture();
    tlvfin();
    captured();
  }
}

}  // namespace
}  // namespace talvek
