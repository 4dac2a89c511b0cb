// WMF and EMF files: the placeable head byte for byte, the picture units,
// the records of pens, fills, polygons, lines, fonts, text and clips read
// back with the test's own record reader, and the outside readers (wmf2svg,
// emf2svg-conv, printemf) on every file written, with truncated copies as
// negative controls.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/core.h"
#include "formats/wmf_emf.h"
#include "pixels/pixel_device.h"
#include "support/metafile_reader.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::Metafile;
using test::MetaRecord;
using test::read_file;
using test::run_program;
using test::ToolResult;

// WMF record functions.
constexpr uint32_t kWmfEof = 0x0000;
constexpr uint32_t kWmfSaveDc = 0x001E;
constexpr uint32_t kWmfSetMapMode = 0x0103;
constexpr uint32_t kWmfRestoreDc = 0x0127;
constexpr uint32_t kWmfSelect = 0x012D;
constexpr uint32_t kWmfDelete = 0x01F0;
constexpr uint32_t kWmfSetTextColor = 0x0209;
constexpr uint32_t kWmfSetWindowOrg = 0x020B;
constexpr uint32_t kWmfSetWindowExt = 0x020C;
constexpr uint32_t kWmfLineTo = 0x0213;
constexpr uint32_t kWmfMoveTo = 0x0214;
constexpr uint32_t kWmfCreatePen = 0x02FA;
constexpr uint32_t kWmfCreateFont = 0x02FB;
constexpr uint32_t kWmfCreateBrush = 0x02FC;
constexpr uint32_t kWmfPolygon = 0x0324;
constexpr uint32_t kWmfIntersectClip = 0x0416;
constexpr uint32_t kWmfRectangle = 0x041B;
constexpr uint32_t kWmfTextOut = 0x0521;

// EMF record types.
constexpr uint32_t kEmfHeader = 1;
constexpr uint32_t kEmfEof = 14;
constexpr uint32_t kEmfSetBkMode = 18;
constexpr uint32_t kEmfSetTextColor = 24;
constexpr uint32_t kEmfMoveTo = 27;
constexpr uint32_t kEmfIntersectClip = 30;
constexpr uint32_t kEmfSaveDc = 33;
constexpr uint32_t kEmfRestoreDc = 34;
constexpr uint32_t kEmfSelect = 37;
constexpr uint32_t kEmfCreatePen = 38;
constexpr uint32_t kEmfCreateBrush = 39;
constexpr uint32_t kEmfDelete = 40;
constexpr uint32_t kEmfRectangle = 43;
constexpr uint32_t kEmfLineTo = 54;
constexpr uint32_t kEmfExtCreateFont = 82;
constexpr uint32_t kEmfExtTextOutW = 84;
constexpr uint32_t kEmfPolygon16 = 86;

constexpr double kTwips = 5.6692914962768555;

uint32_t le32(const std::string& d, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[at + static_cast<size_t>(i)]);
  return v;
}

uint16_t le16(const std::string& d, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(d[at]) | (static_cast<unsigned char>(d[at + 1]) << 8));
}

// The face name of a WMF font record (8-bit) or of an EMF one (UTF-16).
std::string wmf_face(const MetaRecord& r) { return r.data.substr(18, r.data.find('\0', 18) - 18); }
std::string emf_face(const MetaRecord& r) {
  std::string s;
  for (size_t at = 32; at + 1 < r.data.size() && r.u16(at); at += 2) s += static_cast<char>(r.u16(at));
  return s;
}

class MetafileTest : public test::LibraryTest {
 protected:
  // Starts a plot in a format ("WMF", "EMF") with the WMF form.
  void open(const char* format, const char* form = nullptr) {
    metafl(format);
    filmod("DELE");
    if (form) wmfmod(form, "FORM");
    tlvini();
    ctx = qqgctx();
    file_ = std::string("talvek.") + (std::string(format) == "WMF" ? "wmf" : "emf");
  }
  // Ends the plot quietly and returns the file.
  std::string end() {
    capture();
    tlvfin();
    captured();
    return read_file(dir_ / file_);
  }
  std::string path() const { return (dir_ / file_).string(); }
  PlotContext* ctx = nullptr;
  std::string file_;
};

// The outside reader of a metafile turns it into an SVG: exit code 0, no
// complaint, and an SVG file that xmllint reads.
void expect_converts(const std::string& file, const std::string& svg) {
  const bool wmf = file.size() > 4 && file.substr(file.size() - 4) == ".wmf";
  const ToolResult r = wmf ? run_program({"wmf2svg", "-o", svg, file}) : run_program({"emf2svg-conv", "-i", file, "-o", svg});
  EXPECT_EQ(r.rc, 0) << file << ": " << r.output;
  EXPECT_EQ(r.err, "") << file;
  ASSERT_TRUE(std::filesystem::exists(svg)) << file;
  const ToolResult x = run_program({"xmllint", "--noout", "--nonet", svg});
  EXPECT_EQ(x.rc, 0) << x.output;
}

// The outside reader refuses the first n bytes of a file.
void expect_truncation_refused(const std::string& bytes, size_t n, bool wmf) {
  const std::string cut = wmf ? "cut.wmf" : "cut.emf";
  FILE* fp = std::fopen(cut.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  std::fwrite(bytes.data(), 1, std::min(n, bytes.size()), fp);
  std::fclose(fp);
  const ToolResult r = wmf ? run_program({"wmf2svg", "-o", "cut.svg", cut})
                           : run_program({"emf2svg-conv", "-i", cut, "-o", "cut.svg"});
  EXPECT_NE(r.rc, 0) << "a copy cut at " << n << " of " << bytes.size() << " bytes was read";
}

// A small plot of every kind of record: colours, lines, a filled rectangle,
// a filled polygon and a text in a Windows font.
void draw_sample() {
  color("RED");
  line(100, 100, 1500, 900);
  linwid(5);
  color("BLUE");
  line(100, 1900, 2800, 1900);
  linwid(1);
  recfll(2000, 200, 400, 300, 50);
  const int px[3] = {300, 900, 600}, py[3] = {1600, 1600, 1100};
  shdpat(16);
  areaf(px, py, 3);
  color("FORE");
  winfnt("Arial");
  height(50);
  messag("Metafile", 1200, 1200);
}

// ---- The placeable head ------------------------------------------------------------------

TEST(PlaceableHead, BytesAndCheckWord) {
  uint8_t head[kPlaceableHead];
  qqwmfh(16832, 11900, 1440, head);
  // 16832 = 0x41C0, 11900 = 0x2E7C, 1440 = 0x05A0; the check word is the
  // exclusive or of CDD7, 9AC6, 41C0, 2E7C and 05A0.
  const uint16_t check = 0xCDD7 ^ 0x9AC6 ^ 0x41C0 ^ 0x2E7C ^ 0x05A0;
  const uint8_t want[kPlaceableHead] = {0xD7, 0xCD, 0xC6, 0x9A, 0,    0,    0,    0,
                                        0,    0,    0xC0, 0x41, 0x7C, 0x2E, 0xA0, 0x05,
                                        0,    0,    0,    0,    static_cast<uint8_t>(check & 0xFF),
                                        static_cast<uint8_t>(check >> 8)};
  EXPECT_EQ(std::vector<uint8_t>(head, head + kPlaceableHead), std::vector<uint8_t>(want, want + kPlaceableHead));
  uint16_t x = 0;
  for (int i = 0; i < kPlaceableHead; i += 2) x ^= static_cast<uint16_t>(head[i] | (head[i + 1] << 8));
  EXPECT_EQ(x, 0);
}

TEST_F(MetafileTest, PlaceableFileIsTheStandardFileAfterTheHead) {
  open("WMF");
  draw_sample();
  const std::string standard = end();
  test::reset_library();
  open("WMF", "PLAC");
  draw_sample();
  const std::string placeable = end();
  ASSERT_EQ(placeable.size(), standard.size() + kPlaceableHead);
  EXPECT_EQ(placeable.substr(kPlaceableHead), standard);
  // The default page of 2969 x 2099 units in twips.
  const int w = static_cast<int>(2969 * kTwips + 0.5), h = static_cast<int>(2099 * kTwips + 0.5);
  EXPECT_EQ(w, 16832);
  uint8_t head[kPlaceableHead];
  qqwmfh(w, h, 1440, head);
  EXPECT_EQ(placeable.substr(0, kPlaceableHead), std::string(reinterpret_cast<char*>(head), kPlaceableHead));
  EXPECT_EQ(standard.substr(0, 4), std::string("\x01\x00\x09\x00", 4));
  if (!test::need_programs({"wmf2svg", "xmllint"})) return;
  std::filesystem::rename(path(), "placeable.wmf");
  expect_converts("placeable.wmf", "placeable.svg");
  // With the head the reader knows the picture's size: 16832 x 11900
  // twips, drawn at 1440 / 1440 * 72 / 1.67 ... as the reader scales it;
  // what matters is the aspect of the page.
  const std::string svg = read_file("placeable.svg");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex("<svg width=\"([0-9.]+)\" height=\"([0-9.]+)\"")));
  EXPECT_NEAR(std::stod(m[1]) / std::stod(m[2]), 2969.0 / 2099.0, 0.01);
}

TEST_F(MetafileTest, LargePageSwitchesToTenthsOfMillimetres) {
  struct Case {
    int nx, ny, units, width, height;
  } cases[] = {
      {2969, 2099, 1440, 16832, 11900},  // the default page
      {5768, 2099, 1440, 32700, 11900},  // the widest page in twips
      {5769, 2099, 254, 5769, 2099},     // one unit more
      {2000, 8000, 254, 2000, 8000},
  };
  for (const Case& c : cases) {
    test::reset_library();
    metafl("WMF");
    filmod("DELE");
    wmfmod("PLAC", "FORM");
    page(c.nx + 1, c.ny + 1);  // a page of n + 1 points is n units wide
    tlvini();
    file_ = "talvek.wmf";
    ASSERT_EQ(qqgctx()->core.npagx, c.nx);
    const double s = qqgctx()->core.xscale;
    line(0, 0, c.nx - 1, c.ny - 1);
    const std::string f = end();
    ASSERT_GE(f.size(), 40u) << c.nx;
    EXPECT_EQ(le32(f, 0), 0x9AC6CDD7u);
    EXPECT_EQ(le16(f, 10), c.width) << c.nx;
    EXPECT_EQ(le16(f, 12), c.height) << c.nx;
    EXPECT_EQ(le16(f, 14), c.units) << c.nx;
    uint16_t x = 0;
    for (int i = 0; i < kPlaceableHead; i += 2) x ^= le16(f, static_cast<size_t>(i));
    EXPECT_EQ(x, 0) << c.nx;
    const Metafile m = test::read_wmf(f);
    ASSERT_EQ(m.error, "");
    // The window extent is the picture and 20 units.
    const MetaRecord* ext = m.first(kWmfSetWindowExt);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->s16(0), c.height + 20);
    EXPECT_EQ(ext->s16(2), c.width + 20);
    EXPECT_EQ(m.first(kWmfSetMapMode)->s16(0), 8);  // anisotropic
    // The line ends at the far corner of the picture.
    const MetaRecord* to = m.first(kWmfLineTo);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->s16(2), static_cast<int>((c.nx - 1) * s + 0.5)) << c.nx;
    EXPECT_EQ(to->s16(0), static_cast<int>((c.ny - 1) * s + 0.5)) << c.nx;
  }
}

// ---- The metafile headers and the outside readers -------------------------------------------

TEST_F(MetafileTest, WmfHeaderDescribesTheFile) {
  open("WMF", "PLAC");
  draw_sample();
  const std::string f = end();
  const Metafile m = test::read_wmf(f);
  ASSERT_EQ(m.error, "");
  EXPECT_TRUE(m.placeable);
  EXPECT_EQ(m.type, 1u);
  EXPECT_EQ(m.header_words, 9u);
  EXPECT_EQ(m.version, 0x0300u);
  EXPECT_EQ(2 * m.size_words, f.size() - kPlaceableHead);
  uint32_t longest = 0, slots = 0;
  for (const MetaRecord& r : m.records) {
    longest = std::max<uint32_t>(longest, static_cast<uint32_t>(r.data.size() + 6) / 2);
    if (r.type == kWmfSelect || r.type == kWmfDelete) slots = std::max<uint32_t>(slots, r.u16(0) + 1);
  }
  EXPECT_EQ(m.max_record, longest);
  EXPECT_EQ(m.objects, slots);
  EXPECT_EQ(m.records.back().type, kWmfEof);
}

// The numbers that printemf prints for a header field.
long printed(const std::string& out, const std::string& field) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("\\b" + field + "\\s*:\\s*(-?[0-9]+)"))) return -1;
  return std::stol(m[1]);
}

TEST_F(MetafileTest, EmfHeaderDescribesTheFile) {
  open("EMF");
  draw_sample();
  const std::string f = end();
  const Metafile m = test::read_emf(f);
  ASSERT_EQ(m.error, "");
  const MetaRecord& h = m.records.front();
  EXPECT_EQ(h.type, kEmfHeader);
  EXPECT_EQ(h.u16(32) | (h.u16(34) << 16), 0x464D4520u);  // " EMF"
  EXPECT_EQ(static_cast<size_t>(h.s32(40)), f.size());
  EXPECT_EQ(static_cast<size_t>(h.s32(44)), m.records.size());
  // The picture of the default window geometry: 852 x 602 pixels.
  EXPECT_EQ(h.s32(0), 0);
  EXPECT_EQ(h.s32(8), 851);
  EXPECT_EQ(h.s32(12), 601);
  // The description "TALVEK" and its two ends.
  EXPECT_EQ(h.s32(52), 8);
  const uint32_t off = static_cast<uint32_t>(h.s32(56));
  std::string d;
  for (int i = 0; i < 6; ++i) d += static_cast<char>(h.u16(off - 8 + 2 * static_cast<size_t>(i)));
  EXPECT_EQ(d, "TALVEK");
  uint32_t slots = 0;
  for (const MetaRecord& r : m.records)
    if (r.type == kEmfSelect || r.type == kEmfDelete)
      if (!(static_cast<uint32_t>(r.s32(0)) & 0x80000000u)) slots = std::max(slots, static_cast<uint32_t>(r.s32(0)) + 1);
  EXPECT_EQ(static_cast<uint32_t>(h.u16(48)), slots);
  EXPECT_EQ(m.records.back().type, kEmfEof);
  if (!test::need_programs({"printemf"})) return;
  // A plot without a clip holds only records that printemf knows: its
  // record count and size are the file's.
  const ToolResult r = run_program({"printemf", path()});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(printed(r.out, "nBytes"), static_cast<long>(f.size()));
  EXPECT_EQ(printed(r.out, "nRecords"), static_cast<long>(m.records.size()));
  EXPECT_EQ(printed(r.out, "nSize"), static_cast<long>(h.data.size() + 8));
  EXPECT_EQ(printed(r.out, "nHandles"), static_cast<long>(slots));
}

TEST_F(MetafileTest, ReadersConvertEveryFileAndRefuseTruncatedCopies) {
  if (!test::need_programs({"wmf2svg", "emf2svg-conv", "xmllint"})) return;
  struct Case {
    const char* format;
    const char* form;
  } cases[] = {{"WMF", "STAN"}, {"WMF", "PLAC"}, {"EMF", nullptr}};
  for (const Case& c : cases) {
    test::reset_library();
    open(c.format, c.form);
    draw_sample();
    // An axis system with a clipped curve.
    graf(0., 10., 0., 2., 0., 10., 0., 2.);
    const double x[3] = {0, 5, 12}, y[3] = {0, 12, 3};
    curve(x, y, 3);
    endgrf();
    const std::string f = end();
    const std::string copy = std::string("whole.") + (c.format[0] == 'W' ? "wmf" : "emf");
    std::filesystem::rename(path(), copy);
    expect_converts(copy, "whole.svg");
    for (size_t n : {f.size() / 3, f.size() / 2, f.size() - 2}) expect_truncation_refused(f, n, c.format[0] == 'W');
  }
}

// ---- Records of the drawing routines ------------------------------------------------------

TEST_F(MetafileTest, TwoColoursMakeTwoPensAndTheFirstIsDeleted) {
  for (const char* format : {"WMF", "EMF"}) {
    test::reset_library();
    open(format);
    const bool wmf = format[0] == 'W';
    auto reset_library_and_open = [this](const char* f) {
      test::reset_library();
      open(f);
    };
    const Metafile before = wmf ? test::read_wmf(end()) : test::read_emf(end());
    // What an empty plot writes before its closing move and end.
    const size_t skip = before.records.size() - 2;
    reset_library_and_open(format);
    color("RED");
    color("GREEN");
    const std::string f = end();
    const Metafile m = wmf ? test::read_wmf(f) : test::read_emf(f);
    ASSERT_EQ(m.error, "");
    std::vector<uint32_t> types, args;
    for (size_t i = skip; i + 2 < m.records.size(); ++i) {
      types.push_back(m.records[i].type);
      args.push_back(wmf ? m.records[i].u16(0) : static_cast<uint32_t>(m.records[i].s32(0)));
    }
    const uint32_t pen = wmf ? kWmfCreatePen : kEmfCreatePen, sel = wmf ? kWmfSelect : kEmfSelect,
                   del = wmf ? kWmfDelete : kEmfDelete, txt = wmf ? kWmfSetTextColor : kEmfSetTextColor;
    // Each colour: the text colour, a new pen, its selection and the
    // deletion of the pen it replaced (the first one the pen of the
    // opening's colour).
    ASSERT_EQ(types, (std::vector<uint32_t>{txt, pen, sel, del, txt, pen, sel, del})) << format;
    EXPECT_EQ(args[7], args[2]) << format;
    EXPECT_NE(args[3], args[2]) << format;
    const MetaRecord& red = m.records[skip + 1];
    const MetaRecord& green = m.records[skip + 5];
    EXPECT_EQ(wmf ? static_cast<uint32_t>(red.s32(6)) : static_cast<uint32_t>(red.s32(16)), 0x0000FFu);
    EXPECT_EQ(wmf ? static_cast<uint32_t>(green.s32(6)) : static_cast<uint32_t>(green.s32(16)), 0x00FF00u);
  }
}

TEST_F(MetafileTest, PenWidths) {
  struct Case {
    const char* format;
    int linwid;      // 0: penwid
    double penwid;
    double pixels;   // pen width in units of the device scale
  } cases[] = {
      {"WMF", 5, 0, 5},      {"WMF", 3, 0, 3},     {"WMF", 2, 0, 2.5},   {"WMF", 1, 0, 2.5},
      {"WMF", 0, 0.5, 1.25}, {"WMF", 0, 2.0, 2.5}, {"WMF", 0, 4.0, 4.0}, {"EMF", 10, 0, 10},
      {"EMF", 1, 0, -1},     {"EMF", 0, 7.5, 7.5},
  };
  for (const Case& c : cases) {
    test::reset_library();
    open(c.format);
    const double s = ctx->core.xscale;
    if (c.linwid)
      linwid(c.linwid);
    else
      penwid(c.penwid);
    color("RED");
    const bool wmf = c.format[0] == 'W';
    const Metafile m = wmf ? test::read_wmf(end()) : test::read_emf(end());
    int width = -1;
    for (const MetaRecord& r : m.records)
      if (r.type == (wmf ? kWmfCreatePen : kEmfCreatePen)) width = wmf ? r.s16(2) : r.s32(8);
    const int want = c.pixels < 0 ? 1 : static_cast<int>(c.pixels * s);
    EXPECT_EQ(width, std::max(want, 1)) << c.format << " " << c.linwid << " " << c.penwid;
  }
}

TEST_F(MetafileTest, LinesRectanglesAndPolygonsAtTheirDevicePoints) {
  struct Case {
    const char* format;
    const char* pagmod;
  } cases[] = {{"WMF", "LAND"}, {"WMF", "PORT"}, {"EMF", "LAND"}, {"EMF", "PORT"}};
  for (const Case& c : cases) {
    test::reset_library();
    metafl(c.format);
    filmod("DELE");
    pagmod(c.pagmod);
    tlvini();
    ctx = qqgctx();
    file_ = std::string("talvek.") + (c.format[0] == 'W' ? "wmf" : "emf");
    const bool wmf = c.format[0] == 'W', portrait = c.pagmod[0] == 'P';
    const double s = ctx->core.xscale;
    const int npagx = ctx->core.npagx;
    // The device point of a plot point.
    auto dev = [&](double x, double y) {
      return portrait ? std::pair<int, int>{static_cast<int>(y * s + 0.5), static_cast<int>((npagx - x) * s + 0.5)}
                      : std::pair<int, int>{static_cast<int>(x * s + 0.5), static_cast<int>(y * s + 0.5)};
    };
    line(100, 200, 700, 800);
    recfll(1000, 300, 200, 100, 50);
    const int px[3] = {300, 900, 600}, py[3] = {1600, 1600, 1100};
    shdpat(16);
    areaf(px, py, 3);
    const Metafile m = wmf ? test::read_wmf(end()) : test::read_emf(end());
    ASSERT_EQ(m.error, "") << c.format << c.pagmod;
    const MetaRecord* mv = m.first(wmf ? kWmfMoveTo : kEmfMoveTo);
    const MetaRecord* ln = m.first(wmf ? kWmfLineTo : kEmfLineTo);
    ASSERT_TRUE(mv && ln);
    // WMF keeps y before x in these records.
    auto point = [&](const MetaRecord* r) {
      return wmf ? std::pair<int, int>{r->s16(2), r->s16(0)} : std::pair<int, int>{r->s32(0), r->s32(4)};
    };
    EXPECT_EQ(point(mv), dev(100, 200)) << c.format << c.pagmod;
    EXPECT_EQ(point(ln), dev(700, 800)) << c.format << c.pagmod;
    // The filled rectangle: a rectangle with the null pen, one unit larger
    // than the fill so that both corners are covered.
    const MetaRecord* rc = m.first(wmf ? kWmfRectangle : kEmfRectangle);
    ASSERT_NE(rc, nullptr);
    int l, t, r, b;
    if (wmf) {
      b = rc->s16(0), r = rc->s16(2), t = rc->s16(4), l = rc->s16(6);
    } else {
      l = rc->s32(0), t = rc->s32(4), r = rc->s32(8), b = rc->s32(12);
    }
    const auto a = dev(1000, 300), z = dev(1199, 399);
    EXPECT_EQ(l, std::min(a.first, z.first)) << c.format << c.pagmod;
    EXPECT_EQ(t, std::min(a.second, z.second)) << c.format << c.pagmod;
    EXPECT_EQ(r, std::max(a.first, z.first) + 2) << c.format << c.pagmod;
    EXPECT_EQ(b, std::max(a.second, z.second) + 2) << c.format << c.pagmod;
    // The polygon's points.
    const MetaRecord* pg = m.first(wmf ? kWmfPolygon : kEmfPolygon16);
    ASSERT_NE(pg, nullptr);
    const size_t first = wmf ? 2 : 20;
    ASSERT_EQ(wmf ? pg->s16(0) : pg->s32(16), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ((std::pair<int, int>{pg->s16(first + 4 * static_cast<size_t>(i)), pg->s16(first + 4 * static_cast<size_t>(i) + 2)}),
                dev(px[i], py[i]))
          << c.format << c.pagmod << i;
  }
}

TEST_F(MetafileTest, EmfBackgroundIsBlackOnlyWhenNotReversed) {
  struct Case {
    const char* mode;
    bool black;
  } cases[] = {{nullptr, false}, {"NOER", true}, {"REVE", false}};
  for (const Case& c : cases) {
    test::reset_library();
    metafl("EMF");
    filmod("DELE");
    if (c.mode) scrmod(c.mode);
    tlvini();
    file_ = "talvek.emf";
    const Metafile m = test::read_emf(end());
    ASSERT_EQ(m.error, "");
    const MetaRecord* rc = m.first(kEmfRectangle);
    EXPECT_EQ(rc != nullptr, c.black) << (c.mode ? c.mode : "AUTO");
    if (!rc) continue;
    const MetaRecord* brush = m.first(kEmfCreateBrush);
    // The white brush of the opening, then the black one of the fill.
    ASSERT_EQ(m.count(kEmfCreateBrush), 2);
    EXPECT_EQ(static_cast<uint32_t>(brush->s32(8)), 0xFFFFFFu);
    for (const MetaRecord& r : m.records)
      if (r.type == kEmfCreateBrush) brush = &r;
    EXPECT_EQ(brush->s32(8), 0);
    // The whole picture (852 x 602 pixels) and one more.
    EXPECT_EQ(std::vector<int>({rc->s32(0), rc->s32(4), rc->s32(8), rc->s32(12)}), std::vector<int>({0, 0, 854, 604}));
  }
}

TEST_F(MetafileTest, NewPageAndEraseDrawNothing) {
  for (const char* format : {"WMF", "EMF"}) {
    test::reset_library();
    open(format);
    line(10, 10, 500, 500);
    const std::string plain = end();
    test::reset_library();
    open(format);
    line(10, 10, 500, 500);
    newpag();
    erase();
    EXPECT_EQ(end(), plain) << format;
  }
}

TEST_F(MetafileTest, ClipOfTheAxisAreaIsSavedAndRestored) {
  for (const char* format : {"WMF", "EMF"}) {
    test::reset_library();
    open(format);
    const bool wmf = format[0] == 'W';
    axspos(400, 1600);
    axslen(2000, 1200);
    graf(0., 10., 0., 2., 0., 10., 0., 2.);
    const double x[2] = {0, 20}, y[2] = {0, 20};
    curve(x, y, 2);
    endgrf();
    const Metafile m = wmf ? test::read_wmf(end()) : test::read_emf(end());
    ASSERT_EQ(m.error, "");
    const std::vector<uint32_t> t = m.types();
    const uint32_t save = wmf ? kWmfSaveDc : kEmfSaveDc, clip = wmf ? kWmfIntersectClip : kEmfIntersectClip,
                   restore = wmf ? kWmfRestoreDc : kEmfRestoreDc;
    ASSERT_EQ(m.count(clip), m.count(save)) << format;
    ASSERT_GE(m.count(clip), 1) << format;
    // Every clip follows its save, and every save is restored before the
    // next one and before the end.
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == save) {
        EXPECT_EQ(depth, 0) << format;
        ++depth;
        ASSERT_LT(i + 1, t.size());
        EXPECT_EQ(t[i + 1], clip) << format;
      } else if (t[i] == restore) {
        EXPECT_EQ(depth, 1) << format;
        --depth;
      }
    }
    EXPECT_EQ(depth, 0) << format;
    // The clip rectangle is the axis area in device units.
    const MetaRecord* c = m.first(clip);
    const double s = ctx->core.xscale;
    const int left = wmf ? c->s16(6) : c->s32(0), right = wmf ? c->s16(2) : c->s32(8);
    const int top = wmf ? c->s16(4) : c->s32(4), bottom = wmf ? c->s16(0) : c->s32(12);
    EXPECT_NEAR(left, 400 * s, 2 + 2 * s) << format;
    EXPECT_NEAR(right, 2400 * s, 2 + 2 * s) << format;
    EXPECT_NEAR(bottom, 1600 * s, 2 + 2 * s) << format;
    EXPECT_NEAR(top, 400 * s, 2 + 2 * s) << format;
  }
}

// ---- Windows fonts and text ---------------------------------------------------------------

TEST_F(MetafileTest, WindowsFontsAreNamedInTheFile) {
  struct Case {
    const char* name;
    const char* face;
    int weight, italic;
  } cases[] = {
      {"Arial", "Arial", 0, 0},
      {"Arial Bold", "Arial", 700, 0},
      {"Arial Unicode MS", "Arial Unicode MS", 0, 0},
      {"Courier New Italic", "Courier", 0, 1},
      {"Times New Roman Bold Italic", "Times", 700, 1},
      {"Verdana", "Verdana", 0, 0},
      {"A font name that is longer than the thirty-one characters", "A font name that is longer than", 0, 0},
  };
  for (const char* format : {"WMF", "EMF"}) {
    const bool wmf = format[0] == 'W';
    for (const Case& c : cases) {
      test::reset_library();
      open(format);
      height(40);
      angle(90);
      winfnt(c.name);
      messag("A", 500, 500);
      const Metafile m = wmf ? test::read_wmf(end()) : test::read_emf(end());
      ASSERT_EQ(m.error, "");
      const MetaRecord* f = m.first(wmf ? kWmfCreateFont : kEmfExtCreateFont);
      ASSERT_NE(f, nullptr) << c.name;
      EXPECT_EQ(wmf ? wmf_face(*f) : emf_face(*f), c.face) << format << " " << c.name;
      const size_t base = wmf ? 0 : 4;
      auto field = [&](int i) { return wmf ? f->s16(base + 2 * static_cast<size_t>(i)) : f->s32(base + 4 * static_cast<size_t>(i)); };
      const size_t bytes = wmf ? 10 : 24;
      // Height in pixels of the character height, escapement the angle in
      // tenths of a degree, orientation 0.
      const int pixels = static_cast<int>(12.5 * 40 * ctx->core.xscale / 8 + 0.5);
      EXPECT_EQ(field(0), pixels) << format << " " << c.name;
      EXPECT_EQ(field(2), 900) << format;
      EXPECT_EQ(field(3), 0) << format;
      EXPECT_EQ(field(4), c.weight) << format << " " << c.name;
      EXPECT_EQ(static_cast<unsigned char>(f->data[bytes]), c.italic) << format << " " << c.name;
      EXPECT_EQ(static_cast<unsigned char>(f->data[bytes + 6]), 4) << format;  // anti-aliased
      EXPECT_EQ(m.count(wmf ? kWmfTextOut : kEmfExtTextOutW), 1) << format;
    }
  }
}

TEST_F(MetafileTest, TextIsWrittenCharacterByCharacterAtItsPlaces) {
  for (const char* format : {"WMF", "EMF"}) {
    test::reset_library();
    open(format);
    const bool wmf = format[0] == 'W';
    const double s = ctx->core.xscale;
    height(60);
    hwfont();
    color("RED");
    messag("Tiw", 600, 400);
    const Metafile m = wmf ? test::read_wmf(end()) : test::read_emf(end());
    ASSERT_EQ(m.error, "");
    const MetaRecord* font = m.first(wmf ? kWmfCreateFont : kEmfExtCreateFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(wmf ? wmf_face(*font) : emf_face(*font), "Times") << format;
    std::string text;
    std::vector<int> xs, ys;
    for (const MetaRecord& r : m.records) {
      if (wmf && r.type == kWmfTextOut) {
        const int n = r.s16(0);
        text += r.data.substr(2, static_cast<size_t>(n));
        const size_t at = 2 + static_cast<size_t>((n + 1) / 2 * 2);
        ys.push_back(r.s16(at));
        xs.push_back(r.s16(at + 2));
      } else if (!wmf && r.type == kEmfExtTextOutW) {
        ASSERT_EQ(r.s32(36), 1);
        text += static_cast<char>(r.u16(static_cast<size_t>(r.s32(40)) - 8));
        xs.push_back(r.s32(28));
        ys.push_back(r.s32(32));
      }
    }
    ASSERT_EQ(text, "Tiw") << format;
    // The cell's upper left corner: the text point moved up by the font's
    // leading, and each character right of the one before.
    const int leading = ctx->ptr.pwin->wintab->leading;
    // The cell of height 60 stands on the baseline 59 below the point.
    EXPECT_EQ(xs[0], static_cast<int>(600 * s + 0.5)) << format;
    EXPECT_EQ(ys[0], static_cast<int>(399 * s + 0.5) - leading) << format;
    EXPECT_EQ(ys[1], ys[0]);
    EXPECT_EQ(ys[2], ys[0]);
    EXPECT_LT(xs[0], xs[1]);
    EXPECT_LT(xs[1], xs[2]);
    // "i" is narrower than "T".
    EXPECT_LT(xs[2] - xs[1], xs[1] - xs[0]);
    // The text colour is red when the characters are written.
    uint32_t colour = 0xFFFFFFFF;
    for (const MetaRecord& r : m.records) {
      if (r.type == (wmf ? kWmfSetTextColor : kEmfSetTextColor)) colour = static_cast<uint32_t>(r.s32(0));
      if (r.type == (wmf ? kWmfTextOut : kEmfExtTextOutW)) break;
    }
    EXPECT_EQ(colour, 0x0000FFu) << format;
  }
}

TEST_F(MetafileTest, WindowsFontOnOtherOutputsGivesWarning153) {
  metafl("SVG");
  filmod("DELE");
  tlvini();
  capture();
  winfnt("Arial");
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 153"), std::string::npos) << out;
  EXPECT_EQ(qqgctx()->text.nfnttp, 0);
  capture();
  tlvfin();
  captured();
}

// ---- wmfmod ------------------------------------------------------------------------------

TEST_F(MetafileTest, WmfmodKeysValuesAndLevel) {
  capture();
  wmfmod("PLAC", "SIZE");
  std::string out = captured();
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  EXPECT_NE(out.find("SIZE"), std::string::npos) << out;
  EXPECT_EQ(qqgctx()->draw.nwmffm, 0);
  capture();
  wmfmod("XXXX", "FORM");
  out = captured();
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  EXPECT_EQ(qqgctx()->draw.nwmffm, 0);
  wmfmod("plac", "form");
  EXPECT_EQ(qqgctx()->draw.nwmffm, 1);
  open("WMF");
  capture();
  wmfmod("STAN", "FORM");
  out = captured();
  EXPECT_NE(out.find("Warning 3"), std::string::npos) << out;
  end();
}

// ---- Files that cannot be written -----------------------------------------------------------

TEST_F(MetafileTest, PlaceableHeadNeedsNoTemporaryFile) {
  // A file of the user's with the name a temporary copy would take.
  {
    FILE* fp = std::fopen("talvek.tmp", "wb");
    ASSERT_NE(fp, nullptr);
    std::fputs("the user's own file\n", fp);
    std::fclose(fp);
  }
  open("WMF", "PLAC");
  draw_sample();
  const std::string f = end();
  EXPECT_EQ(le32(f, 0), 0x9AC6CDD7u);
  EXPECT_EQ(read_file(dir_ / "talvek.tmp"), "the user's own file\n");
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"talvek.tmp", "talvek.wmf"}));
}

TEST_F(MetafileTest, FailedWriteGivesWarning36AndNoFile) {
  for (const char* format : {"WMF", "EMF"}) {
    test::reset_library();
    open(format, format[0] == 'W' ? "PLAC" : nullptr);
    ASSERT_EQ(ctx->core.nlevel, 1);
    // Writes beyond 2000 bytes fail (EFBIG instead of the signal).
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 2000;
    setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 400; ++i) line(10 + i, 10, 900, 10 + 3 * i);
    capture();
    tlvfin();
    const std::string out = captured();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, handler);
    EXPECT_NE(out.find("Warning 36"), std::string::npos) << format << out;
    EXPECT_FALSE(std::filesystem::exists(path())) << format;
    // The end-of-run protocol names no metafile.
    EXPECT_EQ(out.find("talvek."), std::string::npos) << out;
    EXPECT_NE(out.find("Metafile:  "), std::string::npos) << out;
  }
}

TEST_F(MetafileTest, FileThatCannotBeOpenedGivesWarning36) {
  metafl("WMF");
  setfil("no/such/folder/plot.wmf");
  capture();
  tlvini();
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 36"), std::string::npos) << out;
  EXPECT_EQ(qqgctx()->core.nlevel, 0);
  EXPECT_EQ(qqgctx()->ptr.pwmf, nullptr);
}

}  // namespace
}  // namespace talvek
