// Map data: the readers of the value stream of the built-in map files, of
// shoreline polygon files of every header version and of text map files,
// each on whole, truncated and corrupt input; the repetition of map data
// beyond +-180 and +-90 degrees; the polygon tests and the clipping to the
// limits of pseudo-cylindrical maps; region shading with identifiers and
// group identifiers; borders and world from a data folder of fixtures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/mapfile.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;

std::string little(const std::vector<int32_t>& v) {
  std::string s;
  for (int32_t x : v) {
    const uint32_t u = static_cast<uint32_t>(x);
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  }
  return s;
}

std::string big(const std::vector<int32_t>& v) {
  std::string s;
  for (int32_t x : v) {
    const uint32_t u = static_cast<uint32_t>(x);
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
  }
  return s;
}

// A stream of the built-in files: the values, the end mark, padding with
// skipped values to whole blocks of 20.
std::string stream(std::vector<int32_t> v, bool end = true) {
  if (end) v.push_back(kMapEnd);
  while (v.size() % kMapBlock) v.push_back(kMapSkip);
  return little(v);
}

// A shoreline polygon record of the given header version with points in
// degrees.
std::string gshhs(int id, int level, int version, const std::vector<std::pair<double, double>>& pts) {
  std::vector<int32_t> head = {id, static_cast<int32_t>(pts.size()), level | (version << 8), 0, 0, 0, 0, 0};
  double w = 1e9, e = -1e9, s = 1e9, n = -1e9;
  for (auto [x, y] : pts) {
    w = std::min(w, x), e = std::max(e, x), s = std::min(s, y), n = std::max(n, y);
  }
  head[3] = static_cast<int32_t>(std::lround(w * 1e6));
  head[4] = static_cast<int32_t>(std::lround(e * 1e6));
  head[5] = static_cast<int32_t>(std::lround(s * 1e6));
  head[6] = static_cast<int32_t>(std::lround(n * 1e6));
  std::string out = big(head);
  if (version == 0) out += std::string("\x00\x01\x00\x02", 4);
  if (version >= 7) out += big({1, -1, -1});
  std::vector<int32_t> p;
  for (auto [x, y] : pts) {
    p.push_back(static_cast<int32_t>(std::lround(x * 1e6)));
    p.push_back(static_cast<int32_t>(std::lround(y * 1e6)));
  }
  return out + big(p);
}

FILE* memory(const std::string& bytes) {
  return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

class MapReaderTest : public test::LibraryTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    LibraryTest::SetUp();
    ctx = qqlevl(0, 3, "test");
  }
  struct Item {
    int kind;
    double lon, lat;
    int id;
  };
  std::vector<Item> read_stream(const std::string& bytes) {
    std::vector<Item> out;
    FILE* fp = memory(bytes);
    MapStream s;
    qqmsop(&s, fp);
    double lon = 0, lat = 0;
    int id = 0, k = 0;
    while ((k = qqmsnx(ctx, &s, &lon, &lat, &id)) != kMapItemEnd) {
      out.push_back({k, k == kMapItemPoint ? lon : 0, k == kMapItemPoint ? lat : 0, k == kMapItemSeparator ? id : 0});
      if (out.size() > 100000) break;
    }
    std::fclose(fp);
    return out;
  }
  struct Polygon {
    GshhsHeader h;
    std::vector<std::pair<double, double>> pts;
  };
  // Polygons of a shoreline file; `status` is the last header result.
  std::vector<Polygon> read_gshhs(const std::string& bytes, int* status) {
    std::vector<Polygon> out;
    FILE* fp = memory(bytes);
    GshhsFile g;
    qqgsop(ctx, &g, fp);
    Polygon p;
    while ((*status = qqgshd(ctx, &g, &p.h)) == 1) {
      p.pts.clear();
      double lon[3], lat[3];
      int got = 0;
      while ((got = qqgspt(&g, lon, lat, 3)) > 0)
        for (int i = 0; i < got; ++i) p.pts.push_back({lon[i], lat[i]});
      out.push_back(p);
    }
    std::fclose(fp);
    return out;
  }
};

TEST_F(MapReaderTest, StreamPointsSeparatorsIdentifiersAndEnd) {
  // Polygon 3 of two points, then polygon 12 (value 11600 rounds to 12)
  // with a skipped value between the halves of a pair.
  const auto items = read_stream(stream({3000, -1, 180000, 90000, 181500, 89000, 11600, -7, 0, kMapSkip, 180000}));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, kMapItemSeparator);
  EXPECT_EQ(items[0].id, 3);
  EXPECT_EQ(items[1].kind, kMapItemPoint);
  EXPECT_DOUBLE_EQ(items[1].lon, 0.0);
  EXPECT_DOUBLE_EQ(items[1].lat, 0.0);
  EXPECT_DOUBLE_EQ(items[2].lon, 1.5);
  EXPECT_DOUBLE_EQ(items[2].lat, -1.0);
  EXPECT_EQ(items[3].kind, kMapItemSeparator);
  EXPECT_EQ(items[3].id, 12);
  EXPECT_DOUBLE_EQ(items[4].lon, -180.0);
  EXPECT_DOUBLE_EQ(items[4].lat, 90.0);
}

TEST_F(MapReaderTest, StreamWithoutEndMarkOrCutShortEndsWithReadError) {
  struct Case {
    const char* what;
    std::string bytes;
    size_t items;
    bool error;
  };
  const std::string whole = stream({1000, -1, 180000, 90000, 181000, 91000});
  const std::vector<Case> cases = {
      {"whole", whole, 3, false},
      {"no end mark", stream({1000, -1, 180000, 90000}, false), 2, true},
      // The block that the end of the file cuts short is not used.
      {"cut in the block", whole.substr(0, 70), 0, true},
      {"second block cut", whole + little({1000, -1, 180000}), 3, false},
      {"empty", std::string(), 0, true},
  };
  for (const Case& c : cases) {
    capture();
    const auto items = c.bytes.empty() ? std::vector<Item>{} : read_stream(c.bytes);
    const std::string out = captured();
    EXPECT_EQ(items.size(), c.items) << c.what;
    if (!c.bytes.empty()) {
      EXPECT_EQ(out.find("Warning 119: Read error") != std::string::npos, c.error) << c.what << out;
    }
  }
}

TEST_F(MapReaderTest, ShorelineHeadersOfEveryVersion) {
  const std::vector<std::pair<double, double>> square = {{10, 20}, {11, 20}, {11, 21}, {10, 20}};
  for (int version : {0, 1, 3, 6, 7, 12, 255}) {
    const std::string bytes = gshhs(5, 2, version, square) + gshhs(6, 1, version, {{200, -5}, {190.5, 1}});
    int status = 0;
    capture();
    const auto polys = read_gshhs(bytes, &status);
    EXPECT_EQ(captured(), "") << version;
    ASSERT_EQ(polys.size(), 2u) << version;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(polys[0].h.id, 5);
    EXPECT_EQ(polys[0].h.level, 2);
    EXPECT_EQ(polys[0].h.version, version);
    EXPECT_EQ(polys[0].pts, square) << version;
    // Longitudes above 180 have 360 subtracted.
    ASSERT_EQ(polys[1].pts.size(), 2u);
    EXPECT_NEAR(polys[1].pts[0].first, -160.0, 1e-9);
    EXPECT_NEAR(polys[1].pts[1].first, -169.5, 1e-9);
    EXPECT_NEAR(polys[1].pts[1].second, 1.0, 1e-9);
  }
}

TEST_F(MapReaderTest, TruncatedShorelineFilesGiveReadErrorAtEveryLength) {
  const std::string whole = gshhs(1, 1, 12, {{0, 0}, {1, 0}, {1, 1}}) + gshhs(2, 1, 0, {{5, 5}, {6, 6}});
  const size_t first = 32 + 12 + 3 * 8;  // the end of the first record
  for (size_t len = 1; len < whole.size(); ++len) {
    if (len == first) continue;
    int status = 0;
    capture();
    const auto polys = read_gshhs(whole.substr(0, len), &status);
    const std::string out = captured();
    EXPECT_EQ(status, -1) << len;
    EXPECT_NE(out.find("Warning 119: Read error"), std::string::npos) << len;
    EXPECT_LE(polys.size(), 1u) << len;
  }
}

TEST_F(MapReaderTest, CorruptPointCountsAreRefused) {
  for (int32_t n : {-1, 4, 0x7fffffff, static_cast<int32_t>(0x80000000)}) {
    std::string bytes = gshhs(1, 1, 3, {{0, 0}, {1, 0}, {1, 1}});
    const std::string count = big({n});
    bytes.replace(4, 4, count);
    int status = 0;
    capture();
    const auto polys = read_gshhs(bytes, &status);
    EXPECT_NE(captured().find("Warning 119"), std::string::npos) << n;
    EXPECT_EQ(status, -1) << n;
    EXPECT_TRUE(polys.empty()) << n;
  }
}

TEST_F(MapReaderTest, TextMapLines) {
  // A "#" line, a tab as separator, an empty line (the point 0, 0), a line
  // longer than 131 characters read as its first 131, numbers that are not
  // finite (skipped) and a last line without a newline.
  const std::string longline = std::string(125, ' ') + "7 8" + std::string(40, '9') + " 5\n";
  const std::string text = "#head\n1.5 2.5\n  3\t4\n\n#\n" + longline + "nan 1\n-10 -20";
  FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  std::string got;
  double lon = 0, lat = 0;
  int k = 0;
  char buf[64];
  while ((k = qqmgnx(fp, &lon, &lat)) != kMapgEnd) {
    if (k == kMapgBreak)
      got += "# ";
    else {
      std::snprintf(buf, sizeof buf, "%g,%g ", lon, lat);
      got += buf;
    }
  }
  std::fclose(fp);
  // The long line keeps "7 8" and the first three 9s: 131 characters.
  EXPECT_EQ(got, "# 1.5,2.5 3,4 0,0 # 7,8999 -10,-20 ");
}

TEST(MapRepetition, ShiftsAndMirrorsByLimits) {
  struct Case {
    int proj;
    double xa, xe, ya, ye;
    std::vector<double> shifts;
    std::vector<std::pair<double, double>> lat;  // offset, factor
  };
  const std::vector<Case> cases = {
      {0, -180, 180, -90, 90, {0}, {{0, 1}}},
      {1, -270, 90, -90, 90, {-360, 0}, {{0, 1}}},
      {1, 100, 400, -90, 90, {360, 0}, {{0, 1}}},
      {1, 190, 400, -90, 90, {360}, {{0, 1}}},
      {1, -180, 180, 0, 100, {0}, {{180, -1}, {0, 1}}},
      {1, -180, 180, -120, 120, {0}, {{-180, -1}, {180, -1}, {0, 1}}},
      // Conic and azimuthal maps are never repeated.
      {21, -270, 90, -120, 60, {0}, {{0, 1}}},
  };
  PlotContext* ctx = qqlevl(0, 3, "test");
  for (const Case& c : cases) {
    ctx->axes.nproj = c.proj;
    ctx->axes.xaxscx[0] = c.xa;
    ctx->axes.xaxscx[1] = c.xe;
    ctx->axes.xaxscy[0] = c.ya;
    ctx->axes.xaxscy[1] = c.ye;
    double s[3], o[3], f[3];
    int ns = 0, nl = 0;
    qqmrep(ctx, s, o, f, &ns, &nl);
    EXPECT_EQ(std::vector<double>(s, s + ns), c.shifts) << c.xa << " " << c.xe;
    std::vector<std::pair<double, double>> lat;
    for (int i = 0; i < nl; ++i) lat.push_back({o[i], f[i]});
    EXPECT_EQ(lat, c.lat) << c.ya << " " << c.ye;
  }
}

TEST(MapPolygonTests, WindowTest) {
  struct Case {
    std::vector<double> x, y;
    int want;
  };
  const std::vector<Case> cases = {
      {{}, {}, 0},
      {{0, 1, 1}, {0, 0, 1}, 0},
      {{-5, -6, -7}, {0, 50, -50}, 1},   // all left
      {{5, 60, 70}, {-20, -30, -40}, 1},  // all below
      {{-5, 5, 5}, {0, 0, 1}, -1},       // cut
      {{-5, 15, 5}, {0, 0, 20}, -1},     // around the window
  };
  for (const Case& c : cases)
    EXPECT_EQ(qqmwin(c.x.data(), c.y.data(), static_cast<int>(c.x.size()), -1, 10, -10, 10), c.want);
}

class MapDrawTest : public test::RecordingTest {
 protected:
  void map(const char* key, double xa, double xe, double ya, double ye) {
    axspos(300, 1700);
    axslen(1600, 1200);
    projct(key);
    grafmp(xa, xe, xa, 30, ya, ye, ya, 30);
    ASSERT_EQ(ctx->core.nlevel, 2) << key;
  }
  std::pair<double, double> at(double lon, double lat) {
    double xp = 0, yp = 0;
    qqpos2(ctx, lon, lat, &xp, &yp);
    return {xp, yp};
  }
  // A data folder of fixture map files.
  void data_folder(const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(dir_ / "data" / "map");
    for (const auto& [name, bytes] : files) {
      std::ofstream f(dir_ / "data" / "map" / name, std::ios::binary);
      f << bytes;
    }
    setenv("TALVEK", (dir_ / "data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TALVEK");
    RecordingTest::TearDown();
  }
};

TEST_F(MapDrawTest, VisibilityOnAHemisphere) {
  projct("ORTH");
  mappol(0, 0);
  map("ORTH", -180, 180, -90, 90);
  const double lon1[] = {0, 10, -30}, lat1[] = {0, 20, 40};
  const double lon2[] = {150, 170, -120}, lat2[] = {0, 10, 5};
  const double lon3[] = {0, 150}, lat3[] = {0, 0};
  EXPECT_EQ(qqmvis(ctx, lon1, lat1, 3), 0);
  EXPECT_EQ(qqmvis(ctx, lon2, lat2, 3), 1);
  EXPECT_EQ(qqmvis(ctx, lon3, lat3, 2), 2);
  EXPECT_EQ(qqmvis(ctx, lon3, lat3, 0), 2);
}

TEST_F(MapDrawTest, ClippingToPseudoCylindricalLimits) {
  map("MOLL", -60, 60, -50, 50);
  // A square from 50 to 70 degrees of longitude: its part beyond 60 is cut
  // off, and the cut edge (10 degrees long) gets points every 0.2 degrees.
  const int cap = 400;
  std::vector<double> lon(cap), lat(cap), wl(cap), wb(cap);
  const double sx[] = {50, 70, 70, 50}, sy[] = {-5, -5, 5, 5};
  for (int i = 0; i < 4; ++i) lon[i] = sx[i], lat[i] = sy[i];
  int n = 4;
  ASSERT_EQ(qqmclp(ctx, lon.data(), lat.data(), wl.data(), wb.data(), &n, cap), 0);
  int on_cut = 0;
  for (int i = 0; i < n; ++i) {
    EXPECT_LE(lon[i], 60.0 + 1e-9);
    EXPECT_GE(lon[i], 50.0 - 1e-9);
    if (std::fabs(lon[i] - 60.0) < 1e-9) ++on_cut;
  }
  // Four edges of 10 degrees, 50 steps each, closed by the last point again.
  EXPECT_EQ(n, 4 * 50 + 1);
  EXPECT_EQ(on_cut, 51);
  EXPECT_EQ(lon[0], lon[n - 1]);
  EXPECT_EQ(lat[0], lat[n - 1]);
  // Wholly beyond the limits: nothing is left.
  const double ox[] = {70, 80, 80}, oy[] = {0, 0, 5};
  for (int i = 0; i < 3; ++i) lon[i] = ox[i], lat[i] = oy[i];
  n = 3;
  EXPECT_EQ(qqmclp(ctx, lon.data(), lat.data(), wl.data(), wb.data(), &n, cap), 1);
  // A buffer too small for the refined polygon: message 114.
  for (int i = 0; i < 4; ++i) lon[i] = sx[i], lat[i] = sy[i];
  n = 4;
  capture();
  qqmclp(ctx, lon.data(), lat.data(), wl.data(), wb.data(), &n, 20);
  EXPECT_NE(captured().find("Warning 114: Internal error: Overflow of map coordinates"), std::string::npos);
  EXPECT_EQ(n, 20);
}

TEST_F(MapDrawTest, BordersRepeatBeyondTheDateLine) {
  // One border line from (170, 10) to (175, 12); the limits -270..90 draw
  // every point twice, shifted by -360 and unshifted, and the unshifted copy
  // lies beyond the right limit.
  data_folder({{"map0.dat", stream({1000, -1, 350000, 100000, 355000, 102000})}});
  map("CYLI", -270, 190, -90, 90);
  const auto lines = lines_of([&] { qqwrld(ctx); });
  ASSERT_EQ(lines.size(), 2u);
  const auto a = at(-190, 10), b = at(-185, 12), c = at(170, 10), d = at(175, 12);
  EXPECT_NEAR(lines[0].front().first, a.first, 0.5);
  EXPECT_NEAR(lines[0].back().first, b.first, 0.5);
  EXPECT_NEAR(lines[0].back().second, b.second, 0.5);
  EXPECT_NEAR(lines[1].front().first, c.first, 0.5);
  EXPECT_NEAR(lines[1].back().second, d.second, 0.5);
}

TEST_F(MapDrawTest, LatitudesMirroredAboveThePole) {
  // A latitude limit of 100 draws the data mirrored above the north pole.
  data_folder({{"map0.dat", stream({1000, -1, 180000, 170000, 190000, 175000})}});
  map("CYLI", -180, 180, -90, 100);
  const auto lines = lines_of([&] { qqwrld(ctx); });
  ASSERT_EQ(lines.size(), 2u);
  const auto m = at(10, 180 - 85);
  EXPECT_NEAR(lines[0].back().first, m.first, 0.5);
  EXPECT_NEAR(lines[0].back().second, m.second, 0.5);
  EXPECT_NEAR(lines[1].back().second, at(10, 85).second, 0.5);
}

TEST_F(MapDrawTest, ShorelinesLiftThePenAtJumpsAndFilterLevels) {
  const std::string file = gshhs(0, 1, 12, {{170, 0}, {179, 1}, {-179, 2}, {-170, 3}}) +
                           gshhs(1, 2, 12, {{0, 0}, {5, 5}, {10, 0}});
  data_folder({{"gshhs_l.b", file}});
  map("CYLI", -180, 180, -90, 90);
  mapbas("GSHL");
  auto lines = lines_of([&] { world(); });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 2u);  // 170 .. 179, then a lift across the date line
  EXPECT_EQ(lines[1].size(), 2u);
  EXPECT_EQ(lines[2].size(), 3u);
  maplev("LAKE");
  lines = lines_of([&] { world(); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 3u);
  // A file cut inside the points of its second polygon.
  data_folder({{"gshhs_l.b", file.substr(0, file.size() - 5)}});
  maplev("ALL");
  capture();
  lines = lines_of([&] { world(); });
  EXPECT_NE(captured().find("Warning 119: Read error"), std::string::npos);
  EXPECT_EQ(lines.size(), 2u);
}

// Damaged map files of the three forms, each read through world: the lines
// that could be read are drawn (the whole polygons and points before the
// damage), and the damage is told with message 119, or warning 36 for what
// is no file at all.
TEST_F(MapDrawTest, DamagedMapFilesAreToldAndKeepWhatCouldBeRead) {
  const std::string a = gshhs(0, 1, 12, {{0, 0}, {5, 5}, {10, 0}});
  const std::string b = gshhs(1, 1, 12, {{20, 0}, {25, 5}});
  auto patched = [](std::string bytes, size_t at, int32_t value) {
    return bytes.replace(at, 4, big({value}));
  };
  const size_t bh = a.size();  // the header of the second polygon
  const std::string border = stream({1000, -1, 190000, 100000, 200000, 110000, 2000, -1, 150000, 80000, 160000, 85000});
  const std::string good_text = "10 20\n15 25\n#\n30 40\n35 45\n";
  struct Case {
    const char* what;
    char form;  // G shoreline file, T text map file, B borders (map0.dat)
    std::string bytes;
    const char* warning;  // null: none
    size_t points;        // points drawn in lines
  };
  const std::vector<Case> cases = {
      {"whole shorelines", 'G', a + b, nullptr, 5},
      {"shoreline file given as a folder", 'G', "", "Warning 36: File error", 0},
      {"empty shoreline file", 'G', "", "Warning 119: Read error", 0},
      {"point count too large", 'G', patched(a + b, bh + 4, 1000), "Warning 119: Read error", 3},
      {"point count too small", 'G', patched(a + b, 4, 2), "Warning 119: Read error", 2},
      {"impossible level", 'G', patched(a + b, bh + 8, 12 << 8), "Warning 119: Read error", 3},
      {"south above north", 'G', patched(a + b, bh + 20, 50000000), "Warning 119: Read error", 3},
      {"west beyond the globe", 'G', patched(a + b, bh + 12, -400000000), "Warning 119: Read error", 3},
      // The first point of the second polygon is read (a pen move) before
      // the damage.
      {"latitude beyond the pole", 'G', patched(a + b, bh + 44 + 12, 95000000), "Warning 119: Read error", 4},
      {"cut in the points", 'G', (a + b).substr(0, (a + b).size() - 3), "Warning 119: Read error", 3},
      {"trailing bytes", 'G', a + b + "0123456789", "Warning 119: Read error", 5},
      {"whole borders", 'B', border, nullptr, 4},
      {"borders given as a folder", 'B', "", "Warning 36: File error", 0},
      {"empty borders", 'B', "", "Warning 119: Read error", 0},
      {"border point beyond the globe", 'B',
       stream({1000, -1, 190000, 100000, 200000, 190000, 210000, 110000, 2000, -1, 150000, 80000, 160000, 85000}),
       "Warning 119: Read error", 4},
      {"borders without end mark", 'B',
       stream({1000, -1, 190000, 100000, 200000, 110000, 2000, -1, 150000, 80000, 160000, 85000}, false),
       "Warning 119: Read error", 4},
      {"whole text", 'T', good_text, nullptr, 4},
      {"text with CR LF and a third column", 'T', "10 20 1\r\n15 25 2\r\n", nullptr, 2},
      {"text given as a folder", 'T', "", "Warning 36: File error", 0},
      {"empty text", 'T', "", "Warning 119: Read error", 0},
      {"letters for numbers", 'T', "10 20\nabc def\n15 25\n", "Warning 119: Read error", 3},
      {"letters after a number", 'T', "10 20\n15x 25\n", "Warning 119: Read error", 2},
      {"binary bytes", 'T', std::string("10 20\n\x01\x02 5\n", 12) + "15 25\n", "Warning 119: Read error", 3},
      {"one number", 'T', "10 20\n15\n", "Warning 119: Read error", 2},
      {"empty line", 'T', "10 20\n\n15 25\n", "Warning 119: Read error", 3},
      {"not a finite number", 'T', "10 20\nnan 5\n15 25\n", "Warning 119: Read error", 2},
      {"latitude beyond the pole", 'T', "10 20\n15 95\n", "Warning 119: Read error", 2},
      {"line cut at 131 characters", 'T', "10 20\n15 25" + std::string(130, ' ') + "99\n", "Warning 119: Read error", 2},
  };
  map("CYLI", -180, 180, -90, 90);
  for (const Case& c : cases) {
    const bool folder = std::string(c.what).find("folder") != std::string::npos;
    fs::remove_all(dir_ / "data");
    fs::remove_all(dir_ / "own");
    fs::create_directories(dir_ / "data" / "map");
    const fs::path file = c.form == 'B' ? dir_ / "data" / "map" / "map0.dat" : dir_ / "own";
    if (folder) {
      fs::create_directories(file);
    } else {
      std::ofstream(file, std::ios::binary) << c.bytes;
    }
    setenv("TALVEK", (dir_ / "data").c_str(), 1);
    if (c.form == 'B') {
      mapopt("BORD", "WORL");
    } else {
      mapopt("COAS", "WORL");
      mapbas("MAPF");
      mapfil(file.c_str(), c.form == 'G' ? "GSHH" : "MAPG");
    }
    capture();
    const auto lines = lines_of([&] { world(); });
    const std::string out = captured();
    size_t points = 0;
    for (const auto& l : lines) points += l.size();
    if (c.warning) {
      EXPECT_NE(out.find(c.warning), std::string::npos) << c.what << "\n" << out;
      // Told once, not for every damaged line or point.
      EXPECT_EQ(out.find(" <<<< Warning", out.find(" <<<< Warning") + 1), std::string::npos) << c.what << out;
    } else {
      EXPECT_EQ(out, "") << c.what;
    }
    if (c.warning && std::string(c.warning).find("36") != std::string::npos) {
      EXPECT_NE(out.find(file.string()), std::string::npos) << c.what << out;
    }
    EXPECT_EQ(points, c.points) << c.what;
  }
}

TEST_F(MapDrawTest, ShorelineBuffersTakeThePolygonsOfTheData) {
  // One land polygon of 40000 points, more than the first buffer of every
  // kind up to the intermediate one (the intermediate Eurasia has 35322),
  // and 700 islands, more sea polygons than the low resolution's first 300.
  std::vector<std::pair<double, double>> big;
  for (int i = 0; i < 40000; ++i) {
    const double t = 2 * M_PI * i / 40000;
    big.push_back({20 * std::cos(t), 20 * std::sin(t)});
  }
  std::string file = gshhs(0, 1, 12, big);
  for (int k = 0; k < 700; ++k) {
    std::vector<std::pair<double, double>> isle;
    const double cx = -170 + (k % 35) * 4, cy = -80 + (k / 35) * 3;
    for (int i = 0; i < 25; ++i) isle.push_back({cx + std::cos(i * 0.25), cy + std::sin(i * 0.25)});
    if (cx > -25 && cx < 25 && cy > -25 && cy < 25) continue;
    file += gshhs(k + 1, 1, 12, isle);
  }
  data_folder({{"gshhs_l.b", file}});
  test::install_filling_recorder(ctx, 1);
  map("CYLI", -180, 180, -90, 90);
  shdpat(16);
  capture();
  test::recorded_fills().clear();
  shdmap("GSHL");
  qqflsh(ctx);
  EXPECT_EQ(captured(), "");
  size_t largest = 0;
  for (const auto& f : test::recorded_fills()) largest = std::max(largest, f.points.size());
  // The whole circle is filled as one polygon.
  EXPECT_EQ(largest, 40000u);
  capture();
  shdmap("LSEA");
  qqflsh(ctx);
  EXPECT_EQ(captured(), "");
}

TEST_F(MapDrawTest, ShorelinesBeyondTheMapArePassedOverAndFillsCutToIt) {
  // A land square larger than a small Mercator map, an island far east of
  // it, and an island inside the map whose header puts its bounds far west
  // (the header decides: it is passed over unread).
  // Squares with a point every degree (a step of more than 15 degrees
  // would lift the pen).
  const auto square = [](double x1, double x2, double y1, double y2) {
    std::vector<std::pair<double, double>> p;
    for (double x = x1; x < x2; x += 1) p.push_back({x, y1});
    for (double y = y1; y < y2; y += 1) p.push_back({x2, y});
    for (double x = x2; x > x1; x -= 1) p.push_back({x, y2});
    for (double y = y2; y > y1; y -= 1) p.push_back({x1, y});
    return p;
  };
  std::string lying = gshhs(3, 1, 12, square(1, 2, 1, 2));
  const std::string west = big({-100000000, -90000000, 1000000, 2000000});
  lying.replace(12, 16, west);
  const std::string file = gshhs(1, 1, 12, square(-40, 40, -30, 30)) + gshhs(2, 1, 12, square(100, 102, 0, 2)) +
                           lying + gshhs(5, 2, 12, square(-4, -2, -4, -2));
  data_folder({{"gshhs_l.b", file}});
  test::install_filling_recorder(ctx, 1);
  map("MERC", -10, 10, -10, 10);
  shdpat(16);
  // The clip window of the axis area, which shdmap clips to.
  const int* w = ctx->axes.naxclp;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);  // the second pass reads the file from the plot's cache
    test::recorded_fills().clear();
    capture();
    shdmap("GSHL");
    qqflsh(ctx);
    EXPECT_EQ(captured(), "");
    // The square and the lake inside the map.
    ASSERT_EQ(test::recorded_fills().size(), 2u);
    const auto& pts = test::recorded_fills()[0].points;
    double x1 = 1e9, x2 = -1e9, y1 = 1e9, y2 = -1e9;
    for (const auto& [x, y] : pts) {
      x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
    // Cut to the clip window widened by 10 units, and covering it.
    EXPECT_NEAR(x1, w[0] - 10, 0.5);
    EXPECT_NEAR(x2, w[2] + 10, 0.5);
    EXPECT_NEAR(y1, w[1] - 10, 0.5);
    EXPECT_NEAR(y2, w[3] + 10, 0.5);
  }
  // The coastlines: the lake's only (the square's lie beyond the window).
  mapbas("GSHL");
  auto lines = lines_of([&] { world(); });
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const auto& l) { return l.size() < 2; }), lines.end());
  EXPECT_EQ(lines.size(), 1u);
  // A changed file is read anew, not taken from the cache.
  data_folder({{"gshhs_l.b", gshhs(4, 1, 12, square(-5, 5, -5, 5))}});
  test::recorded_fills().clear();
  shdmap("GSHL");
  qqflsh(ctx);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  const auto inner = at(5, 5);
  double x2 = -1e9;
  for (const auto& p : test::recorded_fills()[0].points) x2 = std::max(x2, p.first);
  EXPECT_NEAR(x2, inner.first + ctx->core.nxorg, 1.0);
}

TEST_F(MapDrawTest, WorldWithoutMapFileOrData) {
  map("CYLI", -180, 180, -90, 90);
  mapbas("MAPF");
  capture();
  world();
  EXPECT_NE(captured().find("Warning 118: No call to MAPFIL before"), std::string::npos);
  data_folder({});
  mapbas("GSHL");
  capture();
  world();
  EXPECT_NE(captured().find("Warning 36: File error"), std::string::npos);
}

TEST_F(MapDrawTest, CurvesOnTheMap) {
  map("CYLI", -180, 180, -90, 90);
  // The default mode INTE draws straight lines on CYLI (no projection).
  const double x[] = {0, 40, 80}, y[] = {0, 30, 0};
  auto lines = lines_of([&] { curvmp(x, y, 3); });
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  EXPECT_NEAR(lines[0][1].first, at(40, 30).first, 0.5);
  EXPECT_NEAR(lines[0][1].second, at(40, 30).second, 0.5);
  // Great circles shorter than 0.03 radians are one straight segment.
  mapmod("GREA");
  const double sx[] = {10, 11}, sy[] = {0, 1};
  lines = lines_of([&] { curvmp(sx, sy, 2); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), 2u);
  // A gap of the curve lifts the pen.
  gapcrv(20);
  const double gx[] = {0, 10, 50, 60}, gy[] = {0, 0, 0, 0};
  mapmod("STRA");
  lines = lines_of([&] { curvmp(gx, gy, 4); });
  EXPECT_EQ(lines.size(), 2u);
  capture();
  curvmp(x, y, 0);
  curvmp(x, y, -3);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in curvmp!   ( 0)"), std::string::npos) << out;
  EXPECT_NE(out.find("( -3)"), std::string::npos) << out;
}

// Points projected through the script's own projection, counted.
long g_projected = 0;
void count_projection(double* x, double* y) {
  ++g_projected;
  *x = 0.1 * *x;
  *y = 0.1 * *y;
}

TEST_F(MapDrawTest, SegmentsOffEveryMapAreNotInterpolated) {
  // INTE draws about one point a degree and GREA one every 0.01 radians; a
  // segment to a huge or non-finite point gets no intermediate points (it
  // once got a million, minutes of work on a Mollweide map).
  setcbk(count_projection, "MYPR");
  map("MYPR", -180, 180, -90, 90);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char* mode;
    double lon, lat;
    long least, most;
  } cases[] = {
      {"INTE", 10, 0, 10, 12},      // ten steps of a degree, then the end
      {"INTE", 3000, 0, 3000, 3002},
      {"INTE", 1e300, 4, 1, 2},
      {"INTE", inf, 3, 1, 2},
      {"INTE", nan, 5, 1, 2},
      {"INTE", 0, nan, 1, 2},
      {"GREA", 90, 0, 155, 158},    // pi/2 in steps of 0.01 radians
      {"GREA", nan, 5, 1, 2},
      {"GREA", inf, 0, 1, 2},
  };
  for (const Case& c : cases) {
    mapmod(c.mode);
    const double x[] = {0, c.lon}, y[] = {0, c.lat};
    g_projected = 0;
    curvmp(x, y, 2);
    // The first point and the end are projected once each besides the steps.
    EXPECT_GE(g_projected - 1, c.least) << c.mode << " " << c.lon << " " << c.lat;
    EXPECT_LE(g_projected - 1, c.most) << c.mode << " " << c.lon << " " << c.lat;
  }
}

// Distance of (x, y) from the closed polygon (px, py)[n], negative inside
// (even-odd).
double signed_distance(const double* px, const double* py, int n, double x, double y) {
  bool inside = false;
  double best = 1e300;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) inside = !inside;
    const double ex = px[i] - px[j], ey = py[i] - py[j];
    const double len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? ((x - px[j]) * ex + (y - py[j]) * ey) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    best = std::min(best, std::hypot(x - (px[j] + t * ex), y - (py[j] + t * ey)));
  }
  return inside ? -best : best;
}

TEST_F(MapDrawTest, CurvesAcrossTheSeamAreCutAndStayOnTheMap) {
  // Great circles and interpolated curves that pass the map's seam: each
  // piece ends at one edge and the curve goes on from the other; every
  // drawn point lies within the map's outline and no segment jumps across
  // the map.
  struct Case {
    const char* proj;
    const char* mode;
    double xa, xe, ya, ye;
    double lon0, lat0, lon1, lat1;
    size_t pieces;  // polylines drawn
  } cases[] = {
      // Sydney to Santiago across the Pacific, and back.
      {"MOLL", "GREA", -180, 180, -90, 90, 151.2, -33.87, -70.67, -33.45, 2},
      {"HAMM", "GREA", -180, 180, -90, 90, 151.2, -33.87, -70.67, -33.45, 2},
      {"CYLI", "GREA", -180, 180, -90, 90, 151.2, -33.87, -70.67, -33.45, 2},
      {"AITO", "GREA", -180, 180, -90, 90, -70.67, -33.45, 151.2, -33.87, 2},
      {"WINK", "GREA", -180, 180, -90, 90, -70.67, -33.45, 151.2, -33.87, 2},
      {"SANS", "GREA", -180, 180, -90, 90, 151.2, -33.87, -70.67, -33.45, 2},
      {"ELLI", "GREA", -180, 180, -90, 90, 151.2, -33.87, -70.67, -33.45, 2},
      // Tokyo to San Francisco on cylindrical and conic maps.
      {"MERC", "GREA", -180, 180, -80, 80, 139.7, 35.7, -122.4, 37.8, 2},
      {"CORR", "GREA", -180, 180, -90, 90, 139.7, 35.7, -122.4, 37.8, 2},
      // Conic maps of the North Pacific: the end is given west of the
      // date line, the seam stands opposite the centre (180).
      {"CONF", "GREA", 100, 260, 20, 70, 139.7, 35.7, -122.4, 37.8, 1},
      {"ALBE", "INTE", 100, 260, 20, 70, 150, 40, 220, 50, 1},
      {"ALBE", "INTE", 100, 260, 20, 70, 150, 40, -140, 50, 2},
      // A conic map of Europe: a track across its seam (160 W).
      {"CONI", "INTE", -20, 340, 30, 70, 150, 50, 170, 55, 1},
      // A map centred on the Pacific: its seam is the meridian 0.
      {"MOLL", "GREA", 0, 360, -90, 90, -10.0, 51.5, 20.0, 52.0, 2},
      // Interpolated tracks whose longitudes run on past the limit, east
      // and west.
      {"MOLL", "INTE", -180, 180, -90, 90, 150, 50, 210, 62, 2},
      {"HAMM", "INTE", -180, 180, -90, 90, -150, 10, -200, 20, 2},
      {"MERC", "INTE", -180, 180, -80, 80, 170, 0, 190, 10, 2},
      // Narrower maps: the seam stands opposite the centre, and a curve
      // that leaves a pseudo-cylindrical map at its limits ends there.
      {"MOLL", "GREA", -60, 60, -70, 70, 0.0, 51.5, 139.7, 35.7, 1},
      {"HAMM", "GREA", -30, 90, -70, 70, 151.2, -33.87, -70.67, -33.45, 0},
      // A great circle that does not pass the seam is drawn whole.
      {"MOLL", "GREA", -180, 180, -90, 90, 0.0, 51.5, -74.0, 40.7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.proj) + " " + c.mode + " " + std::to_string(c.lon0) + " -> " + std::to_string(c.lon1));
    tlvfin();
    start_plot();
    map(c.proj, c.xa, c.xe, c.ya, c.ye);
    mapmod(c.mode);
    int nout = 0;
    double* out = qqmout(ctx, &nout);
    ASSERT_NE(out, nullptr);
    const double* ox = out;
    const double* oy = out + nout;
    const double width = *std::max_element(ox, ox + nout) - *std::min_element(ox, ox + nout);
    const double x[] = {c.lon0, c.lon1}, y[] = {c.lat0, c.lat1};
    auto lines = lines_of([&] { curvmp(x, y, 2); });
    // A lone move (the first point of a curve that starts beyond the map)
    // draws nothing.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const auto& l) { return l.size() < 2; }), lines.end());
    EXPECT_EQ(lines.size(), c.pieces);
    size_t points = 0;
    for (const auto& line : lines) {
      for (size_t i = 0; i < line.size(); ++i) {
        const auto [px, py] = line[i];
        EXPECT_LE(signed_distance(ox, oy, nout, px, py), 1.5) << px << " " << py;
        if (i > 0) EXPECT_LE(std::hypot(px - line[i - 1].first, py - line[i - 1].second), width / 4);
        ++points;
      }
    }
    if (c.pieces > 0) EXPECT_GT(points, 10u);
    qqfree(out);
  }
}

// The cut pieces of a curve meet the map's edges where the curve crosses
// the seam: the end of one piece and the start of the next lie on the
// meridians of the limits at the same latitude.
TEST_F(MapDrawTest, SeamPiecesMeetAtTheEdges) {
  map("CYLI", -180, 180, -90, 90);
  mapmod("GREA");
  const double x[] = {151.2, -70.67}, y[] = {-33.87, -33.45};
  const auto lines = lines_of([&] { curvmp(x, y, 2); });
  ASSERT_EQ(lines.size(), 2u);
  const auto east = at(180, 0), west = at(-180, 0);
  // The axis area clips one unit inside the axis lines.
  EXPECT_NEAR(lines[0].back().first, east.first, 1.5);
  EXPECT_NEAR(lines[1].front().first, west.first, 1.5);
  EXPECT_NEAR(lines[0].back().second, lines[1].front().second, 2.0);
  EXPECT_NEAR(lines[0].front().first, at(151.2, -33.87).first, 0.5);
  EXPECT_NEAR(lines[1].back().first, at(-70.67, -33.45).first, 0.5);
  // The southernmost point of the route, near 60 S in the Pacific.
  double lowest = 0;
  for (const auto& line : lines)
    for (const auto& p : line) lowest = std::max(lowest, p.second);
  EXPECT_NEAR(lowest, at(0, -60).second, std::fabs(at(0, -55).second - at(0, -60).second));
}

TEST_F(MapDrawTest, AzimuthalSegmentBeyondTheHorizonLeavesThePen) {
  projct("ORTH");
  mappol(0, 0);
  map("ORTH", -180, 180, -90, 90);
  mapmod("STRA");
  const double x[] = {0, 150, 160}, y[] = {0, 0, 10};
  const auto lines = lines_of([&] { curvmp(x, y, 3); });
  // The first segment ends on the horizon; the second, wholly behind it,
  // draws nothing.
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 2u);
  const auto edge = at(90, 0);
  EXPECT_NEAR(lines[0][1].first, edge.first, 1.0);
}

TEST_F(MapDrawTest, RegionsByIdentifierGroupAndAll) {
  // Europe's region file: polygons 15, 34 and 7 (34 belongs to the group
  // of 15); each a small square at its own longitude.
  auto square = [](int lon) {
    const int x = (lon + 180) * 1000, y = 90000;
    return std::vector<int32_t>{x, y, x + 1000, y, x + 1000, y + 1000, x, y + 1000};
  };
  std::vector<int32_t> v;
  for (int id : {15, 34, 7}) {
    v.push_back(id * 1000);
    v.push_back(-1);
    const auto s = square(id);
    v.insert(v.end(), s.begin(), s.end());
  }
  data_folder({{"map2.dat", stream(v)}});
  test::install_filling_recorder(ctx, 1);
  map("CYLI", -180, 180, -90, 90);
  auto filled = [&](std::vector<int> ids, std::vector<int> colours) {
    test::recorded_fills().clear();
    const std::vector<int> pats(ids.size(), 16);
    shdeur(ids.data(), pats.data(), colours.data(), static_cast<int>(ids.size()));
    qqflsh(ctx);
    std::vector<std::pair<int, int>> out;  // longitude of the left edge, colour
    for (const auto& f : test::recorded_fills()) {
      double lon = 0, lat = 0;
      qqpt2p(ctx, f.points[0].first - ctx->core.nxorg, f.points[0].second - ctx->core.nyorg, &lon, &lat);
      out.push_back({static_cast<int>(std::lround(lon)), f.colour});
    }
    return out;
  };
  using V = std::vector<std::pair<int, int>>;
  EXPECT_EQ(filled({15}, {3}), (V{{15, 3}, {34, 3}}));
  EXPECT_EQ(filled({7, 15}, {5, 4}), (V{{15, 4}, {34, 4}, {7, 5}}));
  EXPECT_EQ(filled({34}, {6}), (V{{34, 6}}));
  EXPECT_EQ(filled({0}, {2}), (V{{15, 2}, {34, 2}, {7, 2}}));
  capture();
  const V got = filled({53, 7}, {1, 1});
  const std::string out = captured();
  EXPECT_EQ(got, (V{{7, 1}}));
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in shdeur!   ( 53)"), std::string::npos) << out;
}

}  // namespace
}  // namespace talvek
