// The octree colour quantiser: pictures of at most 256 colours keep them
// exactly in octree order, the 257th colour merges the most recently made
// node of the deepest level into the integer mean of its pixels, the sums
// hold on pictures of more than 2^24 pixels, and a node that cannot be
// allocated is reported, never used.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "raster/picture_files.h"

namespace talvek {
namespace {

using Rgb = std::array<uint8_t, 3>;

// The position of a colour in the octree, as a number: the bits of red,
// green and blue interleaved from the top bit down, `bits` levels deep.
uint32_t octree_key(const Rgb& c, int bits = 8) {
  uint32_t k = 0;
  for (int b = 7; b >= 8 - bits; --b)
    k = (k << 3) | (((c[0] >> b) & 1u) << 2) | (((c[1] >> b) & 1u) << 1) | ((c[2] >> b) & 1u);
  return k;
}

struct Result {
  int status;
  std::vector<uint8_t> index;
  std::array<uint8_t, 256> r{}, g{}, b{};
  Rgb colour(int i) const { return {r[i], g[i], b[i]}; }
};

Result quantise(const std::vector<Rgb>& pixels, int width) {
  std::vector<uint8_t> data;
  for (const Rgb& p : pixels) data.insert(data.end(), p.begin(), p.end());
  Result out;
  out.index.assign(pixels.size(), 0xEE);
  out.r.fill(0xEE);
  out.g.fill(0xEE);
  out.b.fill(0xEE);
  out.status = qqoctq(data.data(), width, static_cast<int>(pixels.size()) / width, out.index.data(), out.r.data(),
                      out.g.data(), out.b.data());
  return out;
}

std::vector<Rgb> distinct(std::vector<Rgb> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

TEST(QuantiserTest, FewColoursStayExactInOctreeOrder) {
  struct Case {
    const char* name;
    std::vector<Rgb> pixels;
    int width;
  };
  std::vector<Rgb> many;
  // 256 colours spread over the cube, shuffled, some repeated.
  for (int i = 0; i < 256; ++i)
    many.push_back({static_cast<uint8_t>((i * 37) & 255), static_cast<uint8_t>((i * 101 + 7) & 255),
                    static_cast<uint8_t>(i ^ 0x5A)});
  for (int i = 0; i < 64; ++i) many.push_back(many[static_cast<size_t>(i * 3)]);
  const Case cases[] = {
      {"white before black in the picture", {{255, 255, 255}, {0, 0, 0}}, 2},
      {"neighbours in the last bit", {{7, 7, 7}, {6, 7, 7}, {7, 6, 7}, {7, 7, 6}, {6, 6, 6}, {7, 7, 7}}, 3},
      {"256 colours", many, 16},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const Result q = quantise(cs.pixels, cs.width);
    ASSERT_EQ(q.status, 0);
    std::vector<Rgb> want = distinct(cs.pixels);
    std::sort(want.begin(), want.end(), [](const Rgb& a, const Rgb& b) { return octree_key(a) < octree_key(b); });
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(q.colour(static_cast<int>(i)), want[i]) << "entry " << i;
    for (size_t i = want.size(); i < 256; ++i) EXPECT_EQ(q.colour(static_cast<int>(i)), (Rgb{0, 0, 0})) << i;
    for (size_t i = 0; i < cs.pixels.size(); ++i) EXPECT_EQ(q.colour(q.index[i]), cs.pixels[i]) << "pixel " << i;
  }
}

TEST(QuantiserTest, OneColourGivesOneEntry) {
  const Result q = quantise(std::vector<Rgb>(12, Rgb{12, 200, 99}), 4);
  ASSERT_EQ(q.status, 0);
  EXPECT_EQ(q.colour(0), (Rgb{12, 200, 99}));
  for (int i = 1; i < 256; ++i) EXPECT_EQ(q.colour(i), (Rgb{0, 0, 0}));
  EXPECT_EQ(q.index, std::vector<uint8_t>(12, 0));
}

TEST(QuantiserTest, The257thColourMergesTheLastNodeOfTheDeepestLevel) {
  // 255 colours under 255 different nodes of level 7, then (100, 100, 100)
  // under a node of its own, then (101, 101, 101) under the same node: the
  // 257th leaf. That node, the most recently made one of level 7, becomes
  // one leaf; more pixels of (101, 101, 101) reach it afterwards, so its
  // colour is the integer mean (100 + 2 x 101) / 3 = 100 (not rounded to
  // 101).
  std::vector<Rgb> px;
  for (int j = 0; j < 255; ++j) px.push_back({static_cast<uint8_t>(2 * (j % 128)), static_cast<uint8_t>(2 * (j / 128)), 0});
  const size_t m1 = px.size();
  px.push_back({100, 100, 100});
  px.push_back({101, 101, 101});
  px.push_back({101, 101, 101});
  px.push_back({0, 0, 0});  // an old colour: still exact
  const Result q = quantise(px, 1);
  ASSERT_EQ(q.status, 0);

  std::vector<Rgb> want(px.begin(), px.begin() + 255);
  want.push_back({100, 100, 100});  // the merged node
  std::sort(want.begin(), want.end(),
            [](const Rgb& a, const Rgb& b) { return octree_key(a, 7) < octree_key(b, 7); });
  for (int i = 0; i < 256; ++i) EXPECT_EQ(q.colour(i), want[static_cast<size_t>(i)]) << "entry " << i;
  const int merged = q.index[m1];
  EXPECT_EQ(q.colour(merged), (Rgb{100, 100, 100}));
  EXPECT_EQ(q.index[m1 + 1], merged);
  EXPECT_EQ(q.index[m1 + 2], merged);
  for (size_t i = 0; i < 255; ++i) EXPECT_EQ(q.colour(q.index[i]), px[i]) << i;
  EXPECT_EQ(q.colour(q.index[m1 + 3]), (Rgb{0, 0, 0}));
}

TEST(QuantiserTest, ManyColoursGiveAtMost256AndNearColours) {
  // A smooth picture of 64 x 64 x 4 colours: every pixel maps to a
  // palette colour close to its own.
  std::vector<Rgb> px;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      px.push_back({static_cast<uint8_t>(2 * x), static_cast<uint8_t>(2 * y), static_cast<uint8_t>((x + y) & 0xC0)});
  const Result q = quantise(px, 128);
  ASSERT_EQ(q.status, 0);
  for (size_t i = 0; i < px.size(); ++i) {
    const Rgb c = q.colour(q.index[i]);
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(c[k] - px[i][k]), 64) << i;
  }
}

TEST(QuantiserTest, SumsHoldOnPicturesOfMoreThan2To24Pixels) {
  // 4112 x 4097 white pixels: the sums of one leaf pass 2^32 (255 x
  // 16,846,864), and the colour is still white.
  const int w = 4112, h = 4097;
  std::vector<uint8_t> data(static_cast<size_t>(w) * h * 3, 255);
  data[0] = data[1] = data[2] = 0;  // one black pixel first
  std::vector<uint8_t> index(static_cast<size_t>(w) * h);
  std::array<uint8_t, 256> r{}, g{}, b{};
  ASSERT_EQ(qqoctq(data.data(), w, h, index.data(), r.data(), g.data(), b.data()), 0);
  EXPECT_EQ(index[0], 0);
  EXPECT_EQ(index.back(), 1);
  EXPECT_EQ((Rgb{r[1], g[1], b[1]}), (Rgb{255, 255, 255}));
  // And when both merge into one node, its mean is right too.
  std::vector<Rgb> px(4096, Rgb{255, 255, 255});
  EXPECT_EQ(quantise(px, 64).colour(0), (Rgb{255, 255, 255}));
}

TEST(QuantiserTest, NodesThatCannotBeAllocatedAreReported) {
  // Any allocation of the tree may fail, the root's too: the call reports
  // it (and frees what it made; the sanitizer build sees leaks).
  std::vector<Rgb> px;
  for (int i = 0; i < 300; ++i)
    px.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 29)});
  for (int n : {1, 2, 8, 9, 40, 200}) {
    qqafst(n);
    const Result q = quantise(px, 30);
    qqafst(0);
    EXPECT_EQ(q.status, -2) << "allocation " << n;
  }
  EXPECT_EQ(quantise(px, 30).status, 0);
}

}  // namespace
}  // namespace talvek
