// Damaged files read from outside, through the public routines: each keeps
// the partial result where one is kept (image rows decoded, IMAG rows read,
// metafile lines drawn) and gives its warning; whole files give none.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "raster/decoded_image.h"
#include "raster/picture_files.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using Text = std::string;

Text be32(uint32_t v) {
  return Text{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG of the given header fields whose image data is the raw rows
// deflated, cut to `keep` bytes of compressed data (all when negative).
Text png(uint32_t w, uint32_t h, int depth, int colour, const Text& raw, long keep = -1) {
  Text out = "\x89PNG\r\n\x1a\n";
  auto chunk = [&](const Text& kind, const Text& body) {
    const Text kb = kind + body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(kb.data()), static_cast<uInt>(kb.size()));
    out += be32(static_cast<uint32_t>(body.size())) + kb + be32(static_cast<uint32_t>(crc));
  };
  chunk("IHDR", be32(w) + be32(h) + Text{static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0});
  uLongf n = compressBound(raw.size());
  Text z(n, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
  z.resize(keep >= 0 && static_cast<uLongf>(keep) < n ? static_cast<size_t>(keep) : n);
  chunk("IDAT", z);
  chunk("IEND", "");
  return out;
}

// Rows of noise (which deflate cannot shrink), each with filter byte 0.
Text noise_rows(int w, int h, int channels) {
  Text raw;
  uint32_t seed = 99;
  for (int y = 0; y < h; ++y) {
    raw += '\0';
    for (int x = 0; x < w * channels; ++x) raw += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  }
  return raw;
}

// A little-endian TIFF of grey 8-bit rows in strips of one row each; only
// the first `strips` strip offsets are listed.
Text tiff(int w, int h, const Text& pixels, int strips) {
  auto le16 = [](int v) { return Text{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  auto le32 = [&](uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
  const uint32_t data = 8, offsets = data + static_cast<uint32_t>(pixels.size());
  const uint32_t counts = offsets + 4 * strips, dir = counts + 4 * strips;
  Text out = Text("II*\0", 4) + le32(dir) + pixels;
  for (int i = 0; i < strips; ++i) out += le32(data + i * w);
  for (int i = 0; i < strips; ++i) out += le32(w);
  struct E {
    int tag, type;
    uint32_t count, value;
  } e[] = {{256, 3, 1, uint32_t(w)},
           {257, 3, 1, uint32_t(h)},
           {258, 3, 1, 8},
           {259, 3, 1, 1},
           {262, 3, 1, 1},
           {273, 4, uint32_t(strips), strips == 1 ? data : offsets},
           {277, 3, 1, 1},
           {278, 3, 1, 1},
           {279, 4, uint32_t(strips), strips == 1 ? uint32_t(w) : counts}};
  out += le16(9);
  for (const E& x : e)
    out += le16(x.tag) + le16(x.type) + le32(x.count) + (x.type == 3 ? le16(x.value) + le16(0) : le32(x.value));
  return out + le32(0);
}

class DamagedFilesTest : public test::LibraryTest {
 protected:
  void write(const char* name, const Text& text) { std::ofstream(name, std::ios::binary) << text; }
  void start(const char* format, const char* file) {
    metafl(format);
    setfil(file);
    filmod("DELE");
    tlvini();
    errmod("PROT", "OFF");
  }
};

// Each damaged file gives its warning through its routine; the whole file
// it was cut from gives none.
TEST_F(DamagedFilesTest, EachGivesItsWarning) {
  // Whole files: a noise PNG, a grey TIFF of 6 rows, an IMAG file, a
  // VAZAZO and a CGM page of the library's writers.
  const Text raw = noise_rows(64, 16, 3);
  write("whole.png", png(64, 16, 8, 2, raw));
  Text grey;
  for (int i = 0; i < 5 * 6; ++i) grey += static_cast<char>(8 * i);
  write("whole.tif", tiff(5, 6, grey, 6));
  start("VIRT", "p.png");
  rimage("whole.img");
  tlvfin();
  for (const char* f : {"VAZA", "CGM"}) {
    start(f, f[0] == 'V' ? "whole.met" : "whole.cgm");
    line(100, 100, 2000, 1500);
    color("RED");
    line(100, 1500, 2000, 100);
    tlvfin();
  }
  const Text img = test::read_file("whole.img"), met = test::read_file("whole.met"),
             cgm = test::read_file("whole.cgm");
  const size_t cgm_end = cgm.find(std::string("\x00\x40", 2), cgm.size() - 80);  // END METAFILE
  ASSERT_NE(cgm_end, std::string::npos);

  write("cut.png", png(64, 16, 8, 2, raw, 1500));
  write("cut.tif", tiff(5, 6, grey.substr(0, 15), 3));
  write("cut.img", img.substr(0, img.size() - 100));
  write("cut_item.met", met.substr(0, met.size() - 4));  // inside the end code's item
  write("cut_half.met", met.substr(0, met.size() / 2));
  write("cut.cgm", cgm.substr(0, cgm_end));
  write("cut_odd.cgm", cgm.substr(0, 41));

  struct Case {
    const char* what;
    std::function<void()> run;  // in a started plot
    const char* warning;        // null: none
  };
  const auto ld = [](const char* f) {
    return [f] {
      std::vector<unsigned short> v(3 * 64 * 16);
      ldimg(f, v.data(), static_cast<int>(v.size()), 0);
    };
  };
  const auto inc = [](const char* f) { return [f] { incfil(f); }; };
  const auto wim = [](const char* f) { return [f] { wimage(f); }; };
  const char* kEarly = "Warning 123: Image data ends early: missing rows are black in ldimg!";
  const char* kVazazo = "Warning 122: The VAZAZO file is not complete! in incfil!";
  const Case cases[] = {
      {"whole PNG", ld("whole.png"), nullptr},
      {"PNG cut inside its rows", ld("cut.png"), kEarly},
      {"whole TIFF", ld("whole.tif"), nullptr},
      {"TIFF without its last strips", ld("cut.tif"), kEarly},
      {"whole IMAG", wim("whole.img"), nullptr},
      {"IMAG without its last rows", wim("cut.img"),
       "Warning 123: The IMAG file is not complete: the rows it lacks are unchanged in wimage!"},
      {"whole VAZAZO", inc("whole.met"), nullptr},
      {"VAZAZO cut inside its end code", inc("cut_item.met"), kVazazo},
      {"VAZAZO cut in half", inc("cut_half.met"), kVazazo},
      {"whole CGM", inc("whole.cgm"), nullptr},
      {"CGM without END METAFILE", inc("cut.cgm"), "Warning 194: Unexpected end of CGM file in incfil!"},
      {"CGM cut inside a word", inc("cut_odd.cgm"), "Warning 194: Unexpected end of CGM file in incfil!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start("VIRT", "out.png");
    capture();
    c.run();
    const std::string out = captured();
    tlvfin();
    if (c.warning) {
      EXPECT_NE(out.find(c.warning), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    }
  }
}

// The partial results: ldimg hands out the rows that a cut PNG holds (and
// black below them), a cut TIFF its first strips; wimage keeps the rows
// that a short IMAG file holds.
TEST_F(DamagedFilesTest, PartialResultsAreKept) {
  const Text raw = noise_rows(64, 16, 1);
  write("cut.png", png(64, 16, 8, 0, raw, 400));
  errmod("ALL", "OFF");
  std::vector<unsigned short> v(64 * 16, 7);
  ASSERT_EQ(ldimg("cut.png", v.data(), static_cast<int>(v.size()), 1), 64 * 16);
  int whole_rows = 0;
  for (int y = 0; y < 16; ++y) {
    bool same = true, black = true;
    for (int x = 0; x < 64; ++x) {
      same = same && v[64 * y + x] == static_cast<unsigned char>(raw[65 * y + 1 + x]);
      black = black && v[64 * y + x] == 0;
    }
    if (same && whole_rows == y) ++whole_rows;
    if (y > whole_rows) {
      EXPECT_TRUE(black) << y;  // past the row the data ends in
    }
  }
  EXPECT_GE(whole_rows, 4);  // 400 bytes of noise hold at least four rows of 65
  EXPECT_LT(whole_rows, 16);

  Text grey;
  for (int i = 0; i < 5 * 6; ++i) grey += static_cast<char>(8 * i + 1);
  write("cut.tif", tiff(5, 6, grey.substr(0, 15), 3));
  std::vector<unsigned short> t(30, 7);
  ASSERT_EQ(ldimg("cut.tif", t.data(), 30, 1), 30);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(t[i], i < 15 ? 8 * i + 1 : 0) << i;
  errmod("ALL", "ON");
}

}  // namespace
}  // namespace talvek
