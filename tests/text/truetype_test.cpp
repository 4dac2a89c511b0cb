// TrueType fonts: character-map lookups and glyph outlines against FreeType
// (unscaled outlines) on the fixtures made with fontTools and on DejaVu
// Sans, the flattening of curves, the height scale, the national letters,
// the load errors with their warnings, damaged copies of a font, ttfont's
// search, and characters drawn and filled through the pen.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/geometry.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"
#include "text/font_files.h"
#include "text/text.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;

const fs::path kFonts = fs::path(TALVEK_TEST_DATA_DIR) / "fonts";
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string bytes_of(const fs::path& p) { return test::read_file(p); }

TrueTypeFont* load(const std::string& data, int* err = nullptr) {
  TrueTypeFont* f = nullptr;
  const int e = qqttpm(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &f);
  if (err) *err = e;
  return f;
}

// ---- FreeType as the reference ---------------------------------------------------------------

struct FtFont {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit FtFont(const std::string& path) {
    if (FT_Init_FreeType(&lib) != 0) return;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
      face = nullptr;
      return;
    }
    // The Windows Unicode map, the one the library reads.
    for (int i = 0; i < face->num_charmaps; ++i) {
      const FT_CharMap m = face->charmaps[i];
      if (m->platform_id == 3 && m->encoding_id == 1) FT_Set_Charmap(face, m);
    }
  }
  ~FtFont() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

struct Outline {
  std::vector<double> x, y;
  std::vector<int> lengths;
};

// FreeType's unscaled outline of a glyph, flattened by the rule of the
// library's reader: each contour from its starting point (its first point
// on the curve, else its last point on the curve, else the midpoint of the
// two), straight segments to on-curve points, n - 1 points per quadratic
// segment, implied on-curve points between two control points.
bool ft_outline(FT_Face face, int glyph, int steps, Outline* out) {
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return false;
  const FT_Outline& o = face->glyph->outline;
  int start = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    const int end = o.contours[c];
    const int m = end - start + 1;
    auto px = [&](int i) { return static_cast<double>(o.points[start + i].x); };
    auto py = [&](int i) { return static_cast<double>(o.points[start + i].y); };
    auto on = [&](int i) { return (FT_CURVE_TAG(o.tags[start + i]) == FT_CURVE_TAG_ON); };
    auto mid = [](double a, double b) { return static_cast<double>((static_cast<float>(a) + static_cast<float>(b)) * 0.5f); };
    std::vector<std::array<double, 3>> walk;  // x, y, on
    double sx, sy;
    if (on(0)) {
      sx = px(0);
      sy = py(0);
      for (int i = 1; i <= m; ++i) walk.push_back({px(i % m), py(i % m), on(i % m) ? 1.0 : 0.0});
    } else if (on(m - 1)) {
      sx = px(m - 1);
      sy = py(m - 1);
      for (int i = 0; i < m; ++i) walk.push_back({px(i), py(i), on(i) ? 1.0 : 0.0});
    } else {
      sx = mid(px(m - 1), px(0));
      sy = mid(py(m - 1), py(0));
      for (int i = 0; i < m; ++i) walk.push_back({px(i), py(i), on(i) ? 1.0 : 0.0});
      walk.push_back({sx, sy, 1.0});
    }
    const size_t first = out->x.size();
    out->x.push_back(sx);
    out->y.push_back(sy);
    double cx = sx, cy = sy, kx = 0, ky = 0;
    bool ctrl = false;
    auto curve = [&](double ex, double ey) {
      for (int i = 1; i < steps; ++i) {
        const double t = static_cast<double>(i) / (steps - 1), u = 1 - t;
        out->x.push_back(i == steps - 1 ? ex : u * u * cx + 2 * t * u * kx + t * t * ex);
        out->y.push_back(i == steps - 1 ? ey : u * u * cy + 2 * t * u * ky + t * t * ey);
      }
    };
    for (const auto& q : walk) {
      if (q[2] != 0.0) {
        if (ctrl)
          curve(q[0], q[1]);
        else {
          out->x.push_back(q[0]);
          out->y.push_back(q[1]);
        }
        cx = q[0];
        cy = q[1];
        ctrl = false;
      } else if (!ctrl) {
        kx = q[0];
        ky = q[1];
        ctrl = true;
      } else {
        const double mx = mid(kx, q[0]), my = mid(ky, q[1]);
        curve(mx, my);
        cx = mx;
        cy = my;
        kx = q[0];
        ky = q[1];
      }
    }
    out->lengths.push_back(static_cast<int>(out->x.size() - first));
    start = end + 1;
  }
  return true;
}

// The library's outline of a glyph in font units.
int our_outline(const TrueTypeFont* f, int glyph, int steps, Outline* out) {
  int n = 0, nc = 0;
  const int err = qqttol(f, glyph, steps, 1.0f, nullptr, nullptr, 0, &n, nullptr, 0, &nc);
  if (err != 0 || n == 0) return err;
  out->x.resize(n);
  out->y.resize(n);
  out->lengths.resize(nc);
  return qqttol(f, glyph, steps, 1.0f, out->x.data(), out->y.data(), n, &n, out->lengths.data(), nc, &nc);
}

bool is_composite(const TrueTypeFont* f, int glyph) {
  const uint32_t a = f->loca[glyph], b = f->loca[glyph + 1];
  return b - a >= 10 && static_cast<int16_t>((f->glyf[a] << 8) | f->glyf[a + 1]) < 0;
}

// The left side bearings of the glyphs from the hhea and hmtx tables.
std::vector<int> left_bearings(const std::string& font, int nglyph) {
  auto u16 = [&](size_t at) { return (static_cast<uint8_t>(font[at]) << 8) | static_cast<uint8_t>(font[at + 1]); };
  auto u32 = [&](size_t at) { return (static_cast<uint32_t>(u16(at)) << 16) | u16(at + 2); };
  size_t hhea = 0, hmtx = 0;
  for (int i = 0; i < u16(4); ++i) {
    const size_t rec = 12 + 16 * i;
    if (font.compare(rec, 4, "hhea") == 0) hhea = u32(rec + 8);
    if (font.compare(rec, 4, "hmtx") == 0) hmtx = u32(rec + 8);
  }
  std::vector<int> lsb(nglyph, 0);
  if (hhea == 0 || hmtx == 0) return lsb;
  const int nmetrics = u16(hhea + 34);
  for (int g = 0; g < nglyph; ++g) {
    const size_t at = g < nmetrics ? hmtx + 4 * g + 2 : hmtx + 4 * nmetrics + 2 * (g - nmetrics);
    lsb[g] = static_cast<int16_t>(u16(at));
  }
  return lsb;
}

// Compares every glyph of a font (up to `limit` glyphs) with FreeType.
// FreeType turns transformed component points into whole font units, so
// composites agree to within a unit.
void compare_outlines(const std::string& path, int steps, int limit) {
  FtFont ft(path);
  ASSERT_NE(ft.face, nullptr) << path;
  TrueTypeFont* f = load(bytes_of(path));
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(f->nglyph, ft.face->num_glyphs);
  const std::vector<int> bearings = left_bearings(bytes_of(path), f->nglyph);
  int compared = 0, composites = 0;
  for (int g = 0; g < f->nglyph && g < limit; ++g) {
    Outline ours, theirs;
    ASSERT_EQ(our_outline(f, g, steps, &ours), 0) << path << " glyph " << g;
    ASSERT_TRUE(ft_outline(ft.face, g, steps, &theirs)) << g;
    ASSERT_EQ(ours.lengths, theirs.lengths) << path << " glyph " << g;
    // FreeType moves an outline whose left side bearing (hmtx) differs from
    // the xMin of its glyph header by the difference; the library draws the
    // outline where the file puts it.
    const uint32_t at = f->loca[g];
    if (f->loca[g + 1] - at >= 10) {
      const int xmin = static_cast<int16_t>((f->glyf[at + 2] << 8) | f->glyf[at + 3]);
      const double shift = xmin - bearings[g];
      for (double& x : theirs.x) x += shift;
    }
    const bool composite = is_composite(f, g);
    const double tol = composite ? 1.0 : 1e-9;
    for (size_t i = 0; i < ours.x.size(); ++i) {
      ASSERT_NEAR(ours.x[i], theirs.x[i], tol) << path << " glyph " << g << " point " << i;
      ASSERT_NEAR(ours.y[i], theirs.y[i], tol) << path << " glyph " << g << " point " << i;
    }
    ++compared;
    composites += composite;
  }
  EXPECT_GT(compared, 0);
  if (limit > 100) {
    EXPECT_GT(composites, 0);
  }
  qqttff(f);
}

TEST(TrueTypeReferenceTest, FixtureOutlinesAgreeWithFreeType) {
  compare_outlines((kFonts / "outlines.ttf").string(), 5, 1000);
  compare_outlines((kFonts / "outlines.ttf").string(), 7, 1000);
}

TEST(TrueTypeReferenceTest, DejaVuOutlinesAgreeWithFreeType) {
  if (!test::need_path(kDejaVu, "fonts-dejavu-core")) return;
  compare_outlines(kDejaVu, 5, 100000);
}

TEST(TrueTypeReferenceTest, CharacterMapAgreesWithFreeType) {
  std::vector<std::string> fonts = {(kFonts / "outlines.ttf").string()};
  if (test::need_path(kDejaVu, "fonts-dejavu-core")) fonts.push_back(kDejaVu);
  for (const std::string& path : fonts) {
    FtFont ft(path);
    ASSERT_NE(ft.face, nullptr);
    TrueTypeFont* f = load(bytes_of(path));
    ASSERT_NE(f, nullptr);
    int mapped = 0;
    for (int code = 0; code <= 0xFFFF; ++code) {
      const int ours = qqttgi(f, code);
      ASSERT_EQ(ours, static_cast<int>(FT_Get_Char_Index(ft.face, code))) << path << " code " << code;
      mapped += ours != 0;
    }
    EXPECT_GT(mapped, 10);
    qqttff(f);
  }
}

// ---- The outline routine -------------------------------------------------------------------

class TrueTypeOutlineTest : public test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    TrueTypeFont* f = load(bytes_of(kFonts / "outlines.ttf"));
    ASSERT_NE(f, nullptr);
    ctx->ptr.pttf = f;
  }
  Outline outline(int code, int height) {
    Outline o;
    int n = 0, nc = 0;
    EXPECT_EQ(qqttfg(ctx, code, nullptr, nullptr, 0, &n, nullptr, 0, &nc, height), 0);
    o.x.resize(n);
    o.y.resize(n);
    o.lengths.resize(nc);
    EXPECT_EQ(qqttfg(ctx, code, o.x.data(), o.y.data(), n, &n, o.lengths.data(), nc, &nc, height), 0);
    return o;
  }
};

TEST_F(TrueTypeOutlineTest, LetterAReachesFromTheBaselineToTheHeight) {
  EXPECT_EQ(ctx->ptr.pttf->refh, 700);
  for (int h : {12, 36, 70, 1000}) {
    const Outline o = outline('A', h);
    EXPECT_DOUBLE_EQ(*std::min_element(o.y.begin(), o.y.end()), 0.0);
    EXPECT_NEAR(*std::max_element(o.y.begin(), o.y.end()), h, 1e-4 * h);
    // Two contours of three on-curve points: four points each.
    EXPECT_EQ(o.lengths, (std::vector<int>{4, 4}));
  }
}

TEST_F(TrueTypeOutlineTest, PointsPerCurveFollowTheHeight) {
  // B's second contour starts at its last point (the first is off the
  // curve): the starting point, one curve and two straight segments.
  EXPECT_EQ(outline('B', 36).lengths[1], 1 + 6 + 2);  // height 36: n = 7
  EXPECT_EQ(outline('B', 12).lengths[1], 1 + 4 + 2);  // height 12: n = 5
  EXPECT_EQ(outline('B', 100).lengths[1], 1 + 19 + 2);  // height 100: n = 20
  // The square glyph: four on-curve points give five, the first repeated.
  const Outline sq = outline(1, 700);  // code 1 maps to glyph 0
  ASSERT_EQ(sq.lengths, (std::vector<int>{5}));
  EXPECT_EQ(sq.x.front(), sq.x.back());
  EXPECT_EQ(sq.y.front(), sq.y.back());
}

TEST_F(TrueTypeOutlineTest, TwoControlPointsMeetAtTheirMidpoint) {
  // B's first contour: (0,0) on, (0,600) off, (300,650) off, (500,300) on:
  // the curve ends at the midpoint (150, 625) after n - 1 points (height
  // 700: n = 140, and the scale is 1).
  const Outline o = outline('B', 700);
  ASSERT_GE(o.lengths[0], 140);
  EXPECT_DOUBLE_EQ(o.x[0], 0.0);
  EXPECT_DOUBLE_EQ(o.x[139], 150.0);
  EXPECT_DOUBLE_EQ(o.y[139], 625.0);
  // and the point before it lies on the curve from (0, 0) through (0, 600).
  const double t = 138.0 / 139.0, u = 1 - t;
  EXPECT_NEAR(o.x[138], t * t * 150.0, 1e-9);
  EXPECT_NEAR(o.y[138], 2 * t * u * 600.0 + t * t * 625.0, 1e-9);
  // The contour of off-curve points only starts at the midpoint of its last
  // and first points: (600, 100) and (700, -100) give (650, 0).
  const int third = o.lengths[0] + o.lengths[1];
  EXPECT_DOUBLE_EQ(o.x[third], 650.0);
  EXPECT_DOUBLE_EQ(o.y[third], 0.0);
}

TEST_F(TrueTypeOutlineTest, CompositeScalesAndOffsets) {
  const Outline a = outline('A', 700), d = outline('D', 700), e = outline('E', 700), b = outline('B', 700);
  ASSERT_EQ(a.x.size(), d.x.size());
  for (size_t i = 0; i < a.x.size(); ++i) {
    EXPECT_DOUBLE_EQ(d.x[i], 0.5 * a.x[i] + 20);
    EXPECT_DOUBLE_EQ(d.y[i], 0.5 * a.y[i] - 30);
  }
  // x scale 0.5 and y scale 1.75: half as wide, 1.75 times as tall.
  auto span = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()); };
  EXPECT_NEAR(span(e.x), 0.5 * span(b.x), 1e-9);
  EXPECT_NEAR(span(e.y), 1.75 * span(b.y), 1e-9);
  // The nested composite G is D moved by (100, 100).
  const Outline g = outline('G', 700);
  ASSERT_EQ(g.x.size(), d.x.size());
  EXPECT_DOUBLE_EQ(g.x[0], d.x[0] + 100);
  EXPECT_DOUBLE_EQ(g.y[0], d.y[0] + 100);
}

TEST_F(TrueTypeOutlineTest, NationalLettersWithoutAnEncoding) {
  // Without an encoding the library's codes are their Unicode letters
  // (127 = A with diaeresis, 263 = currency sign, 264 = copyright sign,
  // 187 = capital eth); with ISO1 the code is looked up as it is.
  struct Case {
    int code, same_as;
  };
  const Case table[] = {{127, 'B'}, {264, 'C'}, {263, 'D'}, {187, 'E'}};
  for (const Case& c : table) {
    const Outline x = outline(c.code, 300), y = outline(c.same_as, 300);
    EXPECT_EQ(x.x, y.x) << c.code;
    EXPECT_EQ(x.lengths, y.lengths) << c.code;
  }
  // The Polish L with stroke (internal code 192) maps to U+0141: glyph F.
  EXPECT_EQ(outline(192, 300).lengths, outline('F', 300).lengths);
  ctx->text.nchcod = kEncIso1;
  EXPECT_EQ(outline(127, 300).lengths, outline(1, 300).lengths);  // glyph 0
  ctx->text.nchcod = kEncStan;
}

TEST_F(TrueTypeOutlineTest, SmallArraysGiveOverflow) {
  int n = 0, nc = 0;
  ASSERT_EQ(qqttfg(ctx, 'C', nullptr, nullptr, 0, &n, nullptr, 0, &nc, 100), 0);
  std::vector<double> x(n), y(n);
  std::vector<int> len(nc);
  int m = 0;
  EXPECT_EQ(qqttfg(ctx, 'C', x.data(), y.data(), n - 1, &m, len.data(), nc, &nc, 100), kTtOverflow);
  EXPECT_EQ(m, 0);
}

// ---- Load errors, damaged files ----------------------------------------------------------

// Offset of the table record of a tag in the directory.
size_t record_of(const std::string& font, const char* tag) {
  const int n = (static_cast<uint8_t>(font[4]) << 8) | static_cast<uint8_t>(font[5]);
  for (int i = 0; i < n; ++i)
    if (font.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
  return std::string::npos;
}
uint32_t be32(const std::string& s, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) | (static_cast<uint8_t>(s[at + 1]) << 16) |
         (static_cast<uint8_t>(s[at + 2]) << 8) | static_cast<uint8_t>(s[at + 3]);
}
void put32(std::string& s, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>(v >> (24 - 8 * k));
}
void put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v >> 8);
  s[at + 1] = static_cast<char>(v);
}

TEST(TrueTypeLoadTest, ErrorsOfTheTables) {
  const std::string good = bytes_of(kFonts / "outlines.ttf");
  struct Case {
    const char* name;
    int err;
    std::string (*make)(const std::string&);
  };
  const Case table[] = {
      {"good", 0, [](const std::string& s) { return s; }},
      {"no cmap", 11, [](const std::string& s) { std::string t = s; t[record_of(s, "cmap")] = 'x'; return t; }},
      {"no loca", 12, [](const std::string& s) { std::string t = s; t[record_of(s, "loca")] = 'x'; return t; }},
      {"no head", 13, [](const std::string& s) { std::string t = s; t[record_of(s, "head")] = 'x'; return t; }},
      {"no maxp", 14, [](const std::string& s) { std::string t = s; t[record_of(s, "maxp")] = 'x'; return t; }},
      {"no glyf", 15, [](const std::string& s) { std::string t = s; t[record_of(s, "glyf")] = 'x'; return t; }},
      {"no cmap and no glyf: the last", 15,
       [](const std::string& s) {
         std::string t = s;
         t[record_of(s, "cmap")] = 'x';
         t[record_of(s, "glyf")] = 'x';
         return t;
       }},
      {"head of 53 bytes", 23, [](const std::string& s) { std::string t = s; put32(t, record_of(s, "head") + 12, 53); return t; }},
      {"maxp of 6 bytes", 24, [](const std::string& s) { std::string t = s; put32(t, record_of(s, "maxp") + 12, 6); return t; }},
      {"glyf beyond the file", 3,
       [](const std::string& s) { std::string t = s; put32(t, record_of(s, "glyf") + 12, 0x7FFFFFFF); return t; }},
      {"cmap offset beyond the file", 3,
       [](const std::string& s) { std::string t = s; put32(t, record_of(s, "cmap") + 8, 0xFFFFFFF0u); return t; }},
      {"loca too short", 3,
       [](const std::string& s) { std::string t = s; put32(t, record_of(s, "loca") + 12, 4); return t; }},
      {"more glyphs than loca holds", 3,
       [](const std::string& s) { std::string t = s; put16(t, be32(s, record_of(s, "maxp") + 8) + 4, 60000); return t; }},
      {"index format 7", 3,
       [](const std::string& s) { std::string t = s; put16(t, be32(s, record_of(s, "head") + 8) + 50, 7); return t; }},
      {"directory beyond the file", 3, [](const std::string& s) { std::string t = s; put16(t, 4, 5000); return t; }},
      {"empty file", 3, [](const std::string&) { return std::string(); }},
  };
  for (const Case& c : table) {
    int err = -1;
    TrueTypeFont* f = load(c.make(good), &err);
    EXPECT_EQ(err, c.err) << c.name;
    EXPECT_EQ(f != nullptr, c.err == 0) << c.name;
    qqttff(f);
  }
  int err = -1;
  EXPECT_EQ(load(bytes_of(kFonts / "nounicode.ttf"), &err), nullptr);
  EXPECT_EQ(err, kTtNoUnicode);
  EXPECT_EQ(load(bytes_of(kFonts / "format6.ttf"), &err), nullptr);
  EXPECT_EQ(err, kTtCmapFormat);
}

// Every glyph's outline of a font that loads (counted, then filled), and
// the map of a range of codes: a damaged font gives errors, never a read
// outside its data.
void exercise(const TrueTypeFont* f) {
  for (int code = 0; code < 0x200; ++code) qqttgi(f, code);
  for (int g = 0; g <= f->nglyph && g < 300; ++g) {
    int n = 0, nc = 0;
    if (qqttol(f, g, 5, 0.5f, nullptr, nullptr, 0, &n, nullptr, 0, &nc) != 0 || n == 0) continue;
    std::vector<double> x(n), y(n);
    std::vector<int> len(std::max(nc, 1));
    qqttol(f, g, 5, 0.5f, x.data(), y.data(), n, &n, len.data(), nc, &nc);
  }
}

TEST(TrueTypeLoadTest, TruncatedAndCorruptedCopies) {
  std::vector<std::string> fonts = {bytes_of(kFonts / "outlines.ttf")};
  if (test::need_path(kDejaVu, "fonts-dejavu-core")) fonts.push_back(bytes_of(kDejaVu));
  for (const std::string& good : fonts) {
    const size_t step = good.size() > 100000 ? 7919 : 7;
    for (size_t n = 0; n < good.size(); n += step) {
      TrueTypeFont* f = load(good.substr(0, n));
      if (f) exercise(f);
      qqttff(f);
    }
    uint32_t seed = 99;
    for (int copy = 0; copy < (good.size() > 100000 ? 30 : 400); ++copy) {
      std::string bad = good;
      for (int k = 0; k < 8; ++k) {
        seed = seed * 1103515245u + 12345u;
        // Damage the small font anywhere, the large one in its directory,
        // head, maxp, loca and cmap (its first part) or the glyph data.
        const size_t span = good.size() > 100000 ? 40000 : bad.size();
        bad[(seed >> 8) % span] = static_cast<char>(seed >> 24);
      }
      TrueTypeFont* f = load(bad);
      if (f) exercise(f);
      qqttff(f);
    }
  }
}

// Glyph data damaged in the ways a reader must check: flag repeats past the
// points, a component of a glyph index outside the font, a composite that
// contains itself, contour ends that go backwards, a glyph past glyf.
TEST(TrueTypeLoadTest, DamagedGlyphsGiveErrors) {
  const std::string good = bytes_of(kFonts / "outlines.ttf");
  TrueTypeFont* f = load(good);
  ASSERT_NE(f, nullptr);
  const int gid = qqttgi(f, 'D');  // composite of A
  const int cid = qqttgi(f, 'C');  // simple, 40 points
  const uint32_t d_at = f->loca[gid], c_at = f->loca[cid];
  const uint32_t glyf = be32(good, record_of(good, "glyf") + 8);
  qqttff(f);
  struct Case {
    const char* name;
    int glyph;
    int err;
    void (*damage)(std::string&, uint32_t at);
  };
  const Case table[] = {
      {"component glyph index outside the font", gid, kTtGlyphIndex,
       [](std::string& s, uint32_t at) { put16(s, at + 12, 999); }},
      {"composite that contains itself", gid, kTtContours,
       [](std::string& s, uint32_t at) { put16(s, at + 12, 5); }},  // D is glyph 5
      {"contour end before the previous one", cid, kTtRead,
       [](std::string& s, uint32_t at) {
         put16(s, at + 2, 0);  // xMin: no matter
         put16(s, at, 2);      // two contours: ends 39 and (instruction length) 0
       }},
      {"huge flag repeat", cid, 0, [](std::string& s, uint32_t at) { s[at + 14] = 8 | 1; s[at + 15] = static_cast<char>(255); }},
  };
  for (const Case& c : table) {
    std::string bad = good;
    c.damage(bad, glyf + (c.glyph == gid ? d_at : c_at));
    TrueTypeFont* g = load(bad);
    ASSERT_NE(g, nullptr) << c.name;
    int n = 0, nc = 0;
    const int err = qqttol(g, c.glyph, 5, 1.0f, nullptr, nullptr, 0, &n, nullptr, 0, &nc);
    if (c.err != 0) {
      EXPECT_EQ(err, c.err) << c.name;
    }
    exercise(g);
    qqttff(g);
  }
}

// ---- ttfont and text -----------------------------------------------------------------------

class TrueTypeTextTest : public test::RecordingTest {};

TEST_F(TrueTypeTextTest, WarningsOfTheLoadErrors) {
  fs::copy_file(kFonts / "nounicode.ttf", dir_ / "nounicode.ttf");
  fs::copy_file(kFonts / "format6.ttf", dir_ / "format6.ttf");
  std::string head = bytes_of(kFonts / "outlines.ttf");
  put32(head, record_of(head, "head") + 12, 53);
  std::ofstream(dir_ / "head53.ttf", std::ios::binary) << head;
  std::string noglyf = bytes_of(kFonts / "outlines.ttf");
  noglyf[record_of(noglyf, "glyf")] = 'x';
  std::ofstream(dir_ / "noglyf.ttf", std::ios::binary) << noglyf;
  std::ofstream(dir_ / "short.ttf", std::ios::binary) << noglyf.substr(0, 100);
  struct Case {
    const char* file;
    const char* line;
  };
  const Case table[] = {
      {"missing.ttf", "Warning 36: File error in tffont!"},
      {"nounicode.ttf", "Warning 183: No Microsoft encoding found in table cmap in tffont!"},
      {"format6.ttf", "Warning 184: Format should be 4 in table cmap in tffont!"},
      {"head53.ttf", "Warning 186: Bad size in table head in tffont!"},
      {"noglyf.ttf", "Warning 185: Missing table glyf in tffont!"},
      {"short.ttf", "Warning 119: Read error in tffont!"},
  };
  for (const Case& c : table) {
    capture();
    ttfont(c.file);
    const std::string out = captured();
    EXPECT_NE(out.find(c.line), std::string::npos) << c.file << ": " << out;
    EXPECT_EQ(ctx->text.nfnttp, 0) << c.file;
    EXPECT_EQ(ctx->ptr.pttf, nullptr) << c.file;
  }
}

// Damaged glyphs in a font that loads: the character gives its warning
// and draws nothing, and the characters around it are drawn.
TEST_F(TrueTypeTextTest, WarningsOfDamagedGlyphs) {
  const std::string good = bytes_of(kFonts / "outlines.ttf");
  TrueTypeFont* f = load(good);
  ASSERT_NE(f, nullptr);
  const uint32_t glyf = be32(good, record_of(good, "glyf") + 8);
  const uint32_t d_at = glyf + f->loca[qqttgi(f, 'D')];
  const int g_id = qqttgi(f, 'G');
  ASSERT_EQ(f->loca[g_id + 1], f->glyflen);  // G is the last glyph of glyf
  qqttff(f);
  struct Case {
    const char* name;
    char letter;
    const char* line;
    void (*damage)(std::string&, uint32_t d_at);
  };
  const Case table[] = {
      {"component outside the font", 'D', "Warning 189: Bad glyph index",
       [](std::string& s, uint32_t at) { put16(s, at + 12, 999); }},
      {"composite containing itself", 'D', "Warning 188: Bad number of contours",
       [](std::string& s, uint32_t at) { put16(s, at + 12, 5); }},
      {"glyph past the glyf table", 'G', "Warning 119: Read error",
       [](std::string& s, uint32_t) {
         const size_t rec = record_of(s, "glyf");
         put32(s, rec + 12, be32(s, rec + 12) - 2);
       }},
  };
  for (const Case& c : table) {
    std::string bad = good;
    c.damage(bad, d_at);
    const fs::path file = dir_ / "damaged.ttf";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
    capture();
    ttfont(file.c_str());
    ASSERT_EQ(ctx->text.nfnttp, 4) << c.name;
    const std::string text = std::string("A") + c.letter + "A";
    const auto lines = lines_of([&] { messag(text.c_str(), 100, 100); });
    const std::string out = captured();
    EXPECT_NE(out.find(c.line), std::string::npos) << c.name << ": " << out;
    EXPECT_EQ(lines.size(), 4u) << c.name;  // the two letters A, two contours each
  }
}

TEST_F(TrueTypeTextTest, FailedLoadKeepsTheFontInUse) {
  fs::copy_file(kFonts / "outlines.ttf", dir_ / "good.ttf");
  fs::copy_file(kFonts / "format6.ttf", dir_ / "bad.ttf");
  ttfont("good.ttf");
  ASSERT_EQ(ctx->text.nfnttp, 4);
  const TrueTypeFont* good = ctx->ptr.pttf;
  ASSERT_NE(good, nullptr);
  EXPECT_STREQ(ctx->text.cfntnm, "good.ttf");
  capture();
  ttfont("bad.ttf");
  ttfont("missing.ttf");
  captured();
  EXPECT_EQ(ctx->ptr.pttf, good);
  EXPECT_EQ(ctx->text.nfnttp, 4);
  // Text still comes from the earlier font: A's outline is drawn.
  const auto lines = lines_of([] { messag("A", 100, 100); });
  EXPECT_EQ(lines.size(), 2u);
  // A second good font replaces the first.
  ttfont("good.ttf");
  EXPECT_NE(ctx->ptr.pttf, nullptr);
  tlvfin();
  EXPECT_EQ(qqgctx()->ptr.pttf, nullptr);  // the end of the plot releases it
  start_plot();
}

TEST_F(TrueTypeTextTest, FontsAreFoundInTheSystemAndDataFolders) {
  if (!test::need_path(kDejaVu, "fonts-dejavu-core")) return;
  ttfont("DejaVuSans.ttf");
  EXPECT_EQ(ctx->text.nfnttp, 4);
  EXPECT_STREQ(ctx->text.cfntnm, kDejaVu);
  fs::create_directories(dir_ / "data" / "fonts");
  fs::copy_file(kFonts / "outlines.ttf", dir_ / "data" / "fonts" / "talvektest.ttf");
  setenv("TALVEK", (dir_ / "data").c_str(), 1);
  ttfont("talvektest.ttf");
  unsetenv("TALVEK");
  EXPECT_EQ(std::string(ctx->text.cfntnm), (dir_ / "data" / "fonts" / "talvektest.ttf").string().substr(0, 80));
  // A path longer than 256 characters is not looked for.
  capture();
  ttfont((std::string(300, 'a') + ".ttf").c_str());
  EXPECT_NE(captured().find("Warning 36"), std::string::npos);
}

TEST_F(TrueTypeTextTest, CharactersOnTheBaselineWithTheirAdvance) {
  fs::copy_file(kFonts / "outlines.ttf", dir_ / "t.ttf");
  ttfont("t.ttf");
  ASSERT_EQ(ctx->text.nfnttp, 4);
  height(70);
  // A: 600 units wide at 700 units tall, so 60 plot units at height 70; a
  // blank advances by 70 / 4; the gap is 0.18 x 70.
  EXPECT_EQ(nlmess("A"), 60);
  EXPECT_EQ(nlmess("AA"), qqnint(60 + 0.18 * 70 + 60));
  EXPECT_EQ(nlmess("A A"), qqnint(60 + 0.18 * 70 + 17 + 0.18 * 70 + 60));
  const auto lines = lines_of([] { messag("A", 100, 200); });
  ASSERT_EQ(lines.size(), 2u);
  // The outer contour: the baseline at 200 + 69, the apex 70 units above it.
  double top = 1e9, bottom = -1e9, left = 1e9;
  for (const auto& p : lines[0]) {
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
    left = std::min(left, p.first);
  }
  EXPECT_NEAR(bottom, 269, 1e-6);
  EXPECT_NEAR(top, 199, 1e-4);
  EXPECT_NEAR(left, 100, 1e-6);
  // Turned by 90 degrees the letter stands to the left of its baseline.
  angle(90);
  const auto turned = lines_of([] { messag("A", 500, 500); });
  angle(0);
  ASSERT_EQ(turned.size(), 2u);
  for (const auto& p : turned[0]) EXPECT_LE(p.first, 500 + 69 + 1e-6);
}

TEST_F(TrueTypeTextTest, ShadedCharactersAreFilledAroundTheirHoles) {
  fs::copy_file(kFonts / "outlines.ttf", dir_ / "t.ttf");
  ttfont("t.ttf");
  height(700);
  const auto outline = lines_of([] { messag("A", 0, 0); });
  shdcha();
  const auto filled = lines_of([] { messag("A", 0, 0); });
  ASSERT_GT(filled.size(), outline.size() + 100);
  // A hatch line through the middle of the hole (y = 400 units above the
  // baseline at 699) stops at the hole: two pieces at that height.
  int pieces = 0;
  for (size_t i = 2; i < filled.size(); ++i) {
    const auto& l = filled[i];
    if (l.size() == 2 && std::abs(l[0].second - (699 - 250)) < 0.5) {
      ++pieces;
      const double a = std::min(l[0].first, l[1].first), b = std::max(l[0].first, l[1].first);
      EXPECT_TRUE(b <= 200 * 1.0 + 175 || a >= 400 - 75) << a << " " << b;
    }
  }
  EXPECT_GE(pieces, 2);
}

}  // namespace
}  // namespace talvek
