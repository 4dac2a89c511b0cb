// One page drawn by the same script into the raster picture and into an
// EPS file that Ghostscript renders at the picture's size: the ink of the
// two pictures lies in the same places. Also what reaches the raster
// picture through the output table: symbols, pixels, triangles, rows,
// the colour table and the axis clip.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/pen.h"
#include "pixels/raster.h"
#include "support/raster_picture.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

class RasterPageTest : public test::LibraryTest {};

// The script: outlines, thick lines with round caps, a filled polygon, a
// filled rectangle, circles and symbols, on an upright page.
void draw_page(const char* device, const char* file) {
  metafl(device);
  setfil(file);
  filmod("DELE");
  setpag("DA4P");
  scrmod("REVERS");
  tlvini();
  errmod("PROT", "OFF");
  rectan(150, 150, 1800, 2669);
  linwid(12);
  lncap("ROUND");
  line(300, 400, 1700, 900);
  line(300, 900, 1700, 400);
  linwid(1);
  shdpat(16);
  const int tx[3] = {400, 1600, 1000}, ty[3] = {1100, 1100, 1800};
  areaf(tx, ty, 3);
  recfll(300, 2000, 500, 300, 1);
  circle(1400, 2150, 200);
  circle(1400, 2150, 120);
  hsymbl(80);
  for (int i = 0; i < 8; ++i) symbol(i == 3 ? 21 : i, 300 + 200 * i, 2500);
  tlvfin();
}

struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> ink;
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && ink[static_cast<size_t>(y) * w + x]; }
  int count() const {
    int n = 0;
    for (uint8_t v : ink) n += v;
    return n;
  }
};

Mask mask_of(const test::RgbPicture& pic) {
  Mask m{pic.width, pic.height, {}};
  m.ink.resize(static_cast<size_t>(pic.width) * pic.height);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* p = pic.at(x, y);
      m.ink[static_cast<size_t>(y) * pic.width + x] = p[0] < 128 || p[1] < 128 || p[2] < 128;
    }
  return m;
}

test::RgbPicture read_ppm(const std::string& path) {
  test::RgbPicture pic;
  const std::string data = test::read_file(path);
  std::istringstream in(data);
  // Header fields, skipping comment lines.
  auto field = [&in]() {
    std::string f;
    while (in >> f && f[0] == '#') std::getline(in, f);
    return f;
  };
  const std::string magic = field();
  pic.width = std::atoi(field().c_str());
  pic.height = std::atoi(field().c_str());
  const int maxval = std::atoi(field().c_str());
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  pic.rgb.resize(3 * static_cast<size_t>(pic.width) * pic.height);
  in.read(reinterpret_cast<char*>(pic.rgb.data()), static_cast<std::streamsize>(pic.rgb.size()));
  return pic;
}

// Share of the ink of a that has ink of b within the radius.
double covered(const Mask& a, const Mask& b, int radius) {
  int hit = 0, all = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      if (!a.at(x, y)) continue;
      ++all;
      bool found = false;
      for (int dy = -radius; dy <= radius && !found; ++dy)
        for (int dx = -radius; dx <= radius && !found; ++dx) found = b.at(x + dx, y + dy);
      hit += found;
    }
  return all ? static_cast<double>(hit) / all : 0.0;
}

TEST_F(RasterPageTest, RasterPictureMatchesGhostscriptRenderingOfThePostScriptPage) {
  draw_page("VIRT", "page.virt");
  const test::RgbPicture raster = test::raster_rgb(qqgctx());
  ASSERT_EQ(raster.width, 603);
  ASSERT_EQ(raster.height, 853);
  ASSERT_TRUE(test::write_ppm(raster, "raster.ppm"));
  test::reset_library();
  draw_page("EPS", "page.eps");
  if (!test::need_programs({"gs"})) return;
  const test::ProgramResult r =
      test::run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-dEPSFitPage", "-g603x853",
                         "-sOutputFile=ghostscript.ppm", "page.eps"});
  ASSERT_EQ(r.rc, 0) << r.output;
  const test::RgbPicture gs = read_ppm("ghostscript.ppm");
  ASSERT_EQ(gs.width, 603);
  ASSERT_EQ(gs.height, 853);
  const Mask a = mask_of(raster), b = mask_of(gs);
  // Ink on the page and about as much of it.
  ASSERT_GT(a.count(), 20000);
  const double ratio = static_cast<double>(a.count()) / b.count();
  EXPECT_GT(ratio, 0.85) << a.count() << " raster, " << b.count() << " Ghostscript";
  EXPECT_LT(ratio, 1.15) << a.count() << " raster, " << b.count() << " Ghostscript";
  // In the same places, within two pixels either way.
  EXPECT_GT(covered(a, b, 2), 0.98);
  EXPECT_GT(covered(b, a, 2), 0.98);
  // Places that tell the parts apart: inside the filled triangle, inside
  // the rectangle, the middle of a thick line, and blank paper.
  for (const Mask* m : {&a, &b}) {
    EXPECT_TRUE(m->at(291, 420)) << "triangle";
    EXPECT_TRUE(m->at(115, 615)) << "rectangle";
    EXPECT_FALSE(m->at(291, 200)) << "paper between the lines";
    EXPECT_FALSE(m->at(500, 420)) << "paper right of the triangle";
  }
}

TEST_F(RasterPageTest, OutputOperationsReachThePicture) {
  metafl("VIRT");
  setpag("DA4L");
  tlvini();
  PlotContext* c = qqgctx();
  const double s = c->core.xscale;
  auto px = [s](double v) { return static_cast<int>(v * s + 0.5); };
  // A symbol is drawn by the raster device itself: the square outline of
  // symbol 0 with its corners where the raster symbol puts them.
  hsymbl(70);
  symbol(0, 1000, 1000);
  const int d = static_cast<int>(70 * s + 0.5) / 2;
  EXPECT_EQ(qqvpxr(c, px(1000) - d, px(1000) - d, 0), c->draw.nclr & 255);
  EXPECT_EQ(qqvpxr(c, px(1000) + d, px(1000) + d, 0), c->draw.nclr & 255);
  EXPECT_EQ(qqvpxr(c, px(1000), px(1000), 0), 0);
  // One pixel, a triangle and a row.
  qqpixl(c, 2000, 500, 77);
  EXPECT_EQ(qqvpxr(c, px(2000), px(500), 0), 77);
  const double tx[3] = {100, 600, 100}, ty[3] = {100, 100, 600};
  qqtri(c, tx, ty, 55);
  EXPECT_EQ(qqvpxr(c, px(200), px(200), 0), 55);
  EXPECT_EQ(qqvpxr(c, px(500), px(500), 0), 0);
  const uint8_t row[3] = {9, 8, 7};
  qqpxwr(c, row, 10, 500, 3, 0);
  uint8_t back[3] = {};
  EXPECT_EQ(qqpxrd(c, back, 10, 500, 3, 1, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(row, row + 3));
  EXPECT_EQ(qqpxrd(c, back, 852, 500, 3, 1, 0), -3);
  // The colour table reaches the palette: grey 0 becomes red.
  setvlt("GREY");
  EXPECT_EQ(c->ptr.pwin->red[255], 255);
  setind(255, 1.0, 0.0, 0.0);
  EXPECT_EQ(c->ptr.pwin->green[255], 0);
  tlvfin();
}

TEST_F(RasterPageTest, AxisClipOnATurnedPageKeepsItsCornersInOrder) {
  metafl("VIRT");
  setpag("DA4L");
  pagmod("PORT");
  tlvini();
  PlotContext* c = qqgctx();
  const DeviceOps* ops = c->draw.pdops;
  ASSERT_NE(ops, nullptr);
  ops->clip(c, 100, 200, 1100, 1500, 0, 0);
  const PixelDevice* d = c->ptr.pwin;
  EXPECT_EQ(d->clipon, 1);
  EXPECT_LT(d->clip[0], d->clip[2]);
  EXPECT_LT(d->clip[1], d->clip[3]);
  const double s = c->core.xscale;
  EXPECT_EQ(d->clip[1], static_cast<int>((c->core.npagx - 1100) * s + 0.5));
  EXPECT_EQ(d->clip[3], static_cast<int>((c->core.npagx - 100) * s + 0.5));
  // A line across the page is cut to the rectangle.
  line(0, 800, 2900, 800);
  qqflsh(c);
  EXPECT_EQ(qqvpxr(c, static_cast<int>(800 * s + 0.5), d->clip[1] - 3, 0), 0);
  EXPECT_NE(qqvpxr(c, static_cast<int>(800 * s + 0.5), d->clip[1] + 3, 0), 0);
  ops->clip(c, 0, 0, c->core.npagx, c->core.npagy, 1, 0);
  EXPECT_EQ(d->clipon, 0);
  tlvfin();
}

}  // namespace
}  // namespace talvek
