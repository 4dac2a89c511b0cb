// Metafiles replayed into a page: a complete plot written as VAZAZO and as
// binary CGM and included again with incfil gives the page of the plot
// drawn directly (compared on raster pictures); the placement, colour and
// end rules of both readers on small hand-made files; broken files warn
// and never end the process.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <array>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/colours.h"
#include "raster/replay.h"
#include "support/raster_picture.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

constexpr int kW = 700, kH = 495;

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// The same complete plot on every output: the page border, axes with
// labels and a title in the stroke font, a red and a blue curve. (A CGM
// file is scaled by the extent of its points: the border makes that the
// page.)
void draw_plot() {
  pagera();
  titlin("Replayed page", 1);
  graf(0.0, 10.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5);
  title();
  double x[101], y[101], z[101];
  for (int i = 0; i <= 100; ++i) {
    x[i] = i / 10.0;
    y[i] = std::sin(x[i]);
    z[i] = 0.5 * std::cos(x[i]);
  }
  color("red");
  curve(x, y, 101);
  color("blue");
  curve(x, z, 101);
  color("fore");
  endgrf();
}

void open_raster() {
  metafl("VIRT");
  ScreenArea& s = qqgctx()->screen;
  s.nwinmd = 2;
  s.nwinus[2] = kW;
  s.nwinus[3] = kH;
  scrmod("REVERS");
  tlvini();
  errmod("PROT", "OFF");
}

test::RgbPicture plot_on_raster(void (*body)()) {
  open_raster();
  body();
  test::RgbPicture pic = test::raster_rgb(qqgctx());
  tlvfin();
  return pic;
}

void write_plot(const char* format, const char* name) {
  metafl(format);
  setfil(name);
  scrmod("REVERS");
  tlvini();
  errmod("PROT", "OFF");
  draw_plot();
  tlvfin();
}

bool ink(const uint8_t* p) { return p[0] < 128 || p[1] < 128 || p[2] < 128; }

// Ink pixels of a that have no ink in b within `radius` pixels.
int unmatched(const test::RgbPicture& a, const test::RgbPicture& b, int radius) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!ink(a.at(x, y))) continue;
      bool found = false;
      for (int dy = -radius; dy <= radius && !found; ++dy)
        for (int dx = -radius; dx <= radius && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width && v < b.height && ink(b.at(u, v));
        }
      n += found ? 0 : 1;
    }
  return n;
}

int ink_count(const test::RgbPicture& a) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) n += ink(a.at(x, y));
  return n;
}

// Pixels of a pure colour (the red or the blue curve).
int colour_count(const test::RgbPicture& a, int r, int g, int b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t* p = a.at(x, y);
      n += p[0] == r && p[1] == g && p[2] == b;
    }
  return n;
}

class ReplayTest : public test::LibraryTest {};
class ReplayOpsTest : public test::RecordingTest {};

TEST_F(ReplayTest, ReplayedPlotMatchesThePlotDrawnDirectly) {
  const test::RgbPicture direct = plot_on_raster(draw_plot);
  ASSERT_EQ(direct.width, kW);
  write_plot("VAZA", "plot.met");
  write_plot("CGM", "plot.cgm");
  for (const char* file : {"plot.met", "plot.cgm"}) {
    SCOPED_TRACE(file);
    static const char* name;
    name = file;
    const test::RgbPicture replayed = plot_on_raster([] {
      // No frame around the box: the page shows only what the file holds.
      frame(0);
      incfil(name);
    });
    const int total = ink_count(direct);
    ASSERT_GT(total, 3000);
    // Every line of either page lies within a pixel of a line of the other.
    EXPECT_LT(unmatched(direct, replayed, 1), total / 200);
    EXPECT_LT(unmatched(replayed, direct, 1), total / 200);
    EXPECT_NEAR(ink_count(replayed), total, total / 10);
    // The curves keep their colours.
    for (const auto& c : {std::array<int, 3>{255, 0, 0}, std::array<int, 3>{0, 0, 255}}) {
      const int want = colour_count(direct, c[0], c[1], c[2]);
      EXPECT_GT(want, 300);
      EXPECT_NEAR(colour_count(replayed, c[0], c[1], c[2]), want, want / 5);
    }
  }
}

// A VAZAZO picture of 20 x 10 into a box of 1000 x 1000 lies 1000 wide and
// 500 high at the top of the box; the colour items 99 99 87 select 0 and a
// single 10 selects 1.
TEST_F(ReplayOpsTest, VazazoPlacementAndColours) {
  write_file("box.met",
             "      20.0      10.0\n"
             " 0.0000000 0.0000000 3.0000000 1.0000000 0.5000000 2.0000000"
             "99.000000099.0000000\n"
             "87.0000000 0.5000000 0.2500000 2.0000000 0.0000000 0.0000000"
             "10.0000000 9.0000000\n");
  test::recorded().clear();
  ASSERT_EQ(qqgksr(ctx, "box.met", 100.0, 200.0, 1000.0, 1000.0), kReplayOk);
  EXPECT_EQ(test::recorded_text(),
            "M 100.00 700.00\nD 1100.00 200.00\nC 0\nD 600.00 450.00\nD 100.00 700.00\nC 1\n");
}

TEST_F(ReplayOpsTest, VazazoColourOptionNoneKeepsTheCurrentColour) {
  write_file("c.met", "      10.0      10.0\n 0.0000000 0.0000000 3.000000012.0000000 9.0000000\n");
  test::recorded().clear();
  ASSERT_EQ(qqgksr(ctx, "c.met", 0.0, 0.0, 100.0, 100.0), kReplayOk);
  EXPECT_EQ(test::recorded_text(), "M 0.00 100.00\nC 3\n");
  filclr("NONE");
  test::recorded().clear();
  ASSERT_EQ(qqgksr(ctx, "c.met", 0.0, 0.0, 100.0, 100.0), kReplayOk);
  EXPECT_EQ(test::recorded_text(), "M 0.00 100.00\n");
}

// Short lines: missing items do nothing, and nothing is read from an
// earlier line; a file without the end code is incomplete.
TEST_F(ReplayOpsTest, VazazoShortLinesAndMissingEnd) {
  write_file("short.met", "      10.0      10.0\n 0.5000000\n 0.5000000 2.0000000\n 1.0000000 1.0000000\n");
  test::recorded().clear();
  EXPECT_EQ(qqgksr(ctx, "short.met", 0.0, 0.0, 1000.0, 1000.0), kReplayIncomplete);
  EXPECT_EQ(test::recorded_text(), "D 500.00 500.00\n");
  write_file("zero.met", "       0.0      10.0\n 9.0000000\n");
  EXPECT_EQ(qqgksr(ctx, "zero.met", 0.0, 0.0, 1000.0, 1000.0), kReplayEmpty);
  EXPECT_EQ(qqgksr(ctx, "missing.met", 0.0, 0.0, 1000.0, 1000.0), kReplayOpen);
}

// Big-endian words of a CGM file.
std::string words(std::initializer_list<int> list) {
  std::string s;
  for (int w : list) {
    s += static_cast<char>((w >> 8) & 0xFF);
    s += static_cast<char>(w & 0xFF);
  }
  return s;
}

// A polyline point (-32767, -32767) in indexed colour mode lands at the
// box's left edge on the bottom line; a direct white line colour sets the
// background, black the foreground.
TEST_F(ReplayOpsTest, CgmPlacementAndColours) {
  const int polyline = (4 << 12) | (1 << 5);
  const int line_colour = (5 << 12) | (4 << 5);
  write_file("idx.cgm", words({0x0020, polyline | 8, -32767 & 0xFFFF, -32767 & 0xFFFF, 32767, 32767,
                               line_colour | 1, 0x0700, 0x0040}));
  test::recorded().clear();
  ASSERT_EQ(qqcgmp(ctx, "idx.cgm", 10.0, 20.0, 500.0, 500.0), kReplayOk);
  // Extents of 32768 both ways: the picture fills the box.
  EXPECT_EQ(test::recorded_text(), "M 10.00 520.00\nD 509.98 20.02\nC 7\n");

  const int mode = (2 << 12) | (2 << 5);
  write_file("direct.cgm", words({mode | 2, 1, polyline | 8, 0, 0, 100, 50, line_colour | 4, 0xFFFF, 0xFF00,
                                  line_colour | 4, 0x0000, 0x0000, line_colour | 4, 0xFF00, 0x0000, 0x0040}));
  color("BACK");
  const int back = ctx->draw.nclr;
  color("FORE");
  const int fore = ctx->draw.nclr;
  test::recorded().clear();
  ASSERT_EQ(qqcgmp(ctx, "direct.cgm", 0.0, 0.0, 510.0, 510.0), kReplayOk);
  EXPECT_EQ(test::recorded_text(), "M 0.00 260.00\nD 500.00 10.00\nC " + std::to_string(back) + "\nC " +
                                       std::to_string(fore) + "\nC " + std::to_string(qqirgb(1.0, 0.0, 0.0)) +
                                       "\n");
}

// Truncated and empty files: message 194 and the routine returns; the
// process goes on. A file of no points draws nothing.
TEST_F(ReplayOpsTest, CgmFilesThatEndEarlyWarnAndReturn) {
  const int polyline = (4 << 12) | (1 << 5);
  const std::string whole = words({0x0020, polyline | 8, 1, 2, 3, 4, 0x0040});
  for (size_t cut : {size_t{0}, size_t{1}, size_t{3}, size_t{6}, whole.size() - 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    write_file("cut.cgm", whole.substr(0, cut));
    test::recorded().clear();
    capture();
    EXPECT_EQ(qqcgmp(ctx, "cut.cgm", 0.0, 0.0, 100.0, 100.0), kReplayIncomplete);
    EXPECT_NE(captured().find("194: Unexpected end of CGM file"), std::string::npos);
    EXPECT_EQ(test::recorded_text(), "");
  }
  // A long-form length word that is missing.
  write_file("long.cgm", words({0x0020, polyline | 31}));
  EXPECT_EQ(qqcgmp(ctx, "long.cgm", 0.0, 0.0, 100.0, 100.0), kReplayIncomplete);
  write_file("none.cgm", words({0x0020, 0x0040}));
  EXPECT_EQ(qqcgmp(ctx, "none.cgm", 0.0, 0.0, 100.0, 100.0), kReplayEmpty);
  EXPECT_EQ(qqcgmp(ctx, "missing.cgm", 0.0, 0.0, 100.0, 100.0), kReplayOpen);
}

// incfil's warnings: unreadable files, kinds that cannot be included, an
// incomplete metafile, and images on an output without pixels.
TEST_F(ReplayTest, IncfilWarnings) {
  write_file("a.hpg", " SP1;PU0,0;\n");
  write_file("a.ps", "%!PS-Adobe-3.0\n");
  write_file("a.pdf", "%PDF-1.4\n");
  write_file("empty.met", "");
  write_file("open.met", "      10.0      10.0\n 0.5000000 0.5000000 3.0000000\n");
  const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0, 0x90, 0x77, 0x53, 0xde};
  write_file("tiny.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
  metafl("HPGL");
  setfil("out.hpg");
  tlvini();
  errmod("PROT", "OFF");
  struct Case {
    const char* file;
    const char* warning;
  } cases[] = {
      {"nothing-here.png", "Warning 36"},
      {"a.hpg", "Warning 56"},
      {"a.ps", "Warning 56"},
      {"a.pdf", "Warning 56"},
      {"empty.met", "Warning 56"},
      {"open.met", "Warning 122: The VAZAZO file is not complete!"},
      {"tiny.png", "Warning 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    capture();
    incfil(c.file);
    const std::string out = captured();
    EXPECT_NE(out.find(c.warning), std::string::npos) << out;
    EXPECT_NE(out.find("incfil"), std::string::npos) << out;
  }
  tlvfin();
}

}  // namespace
}  // namespace talvek
