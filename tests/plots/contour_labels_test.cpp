// Labels of contour lines: the gaps cut into a straight and a circular line
// and the text written into them, label distances, thick lines, the label
// settings and their warnings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "draw/pen.h"
#include "plots/contour.h"
#include "text/text.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using Pt = std::pair<double, double>;
using Poly = std::vector<Pt>;

constexpr double kPi = 3.14159265358979323846;

class ContourLabelTest : public test::RecordingTest {
 protected:
  // One plot unit per user unit over the page area of the axis system, so
  // that user and plot lengths agree: X 0..2000, Y 0..1400 (y upwards).
  void axes() {
    axspos(400, 1700);
    axslen(2001, 1401);
    graf(0, 2000, 0, 500, 0, 1400, 0, 500);
    height(30);
    qqflsh(ctx);
    recorded().clear();
  }
  // The polylines drawn since the last call; pieces that continue one
  // another (the pen's buffer was flushed between them) joined.
  std::vector<Poly> polylines() {
    qqflsh(ctx);
    std::vector<Poly> out;
    for (const Poly& p : test::recorded_polylines()) {
      if (!out.empty() && !p.empty() && out.back().back() == p.front())
        out.back().insert(out.back().end(), p.begin() + 1, p.end());
      else
        out.push_back(p);
    }
    recorded().clear();
    return out;
  }
  Pt plot(double x, double y) {
    Pt p;
    qqrel2(ctx, x, y, &p.first, &p.second);
    return p;
  }
};

// Splits the polylines into pieces of the line (all points on it, by the
// test) and glyph strokes.
template <typename OnLine>
void split(const std::vector<Poly>& all, OnLine on_line, std::vector<Poly>* line, std::vector<Poly>* ink) {
  for (const Poly& p : all) {
    const bool on = std::all_of(p.begin(), p.end(), [&](const Pt& q) { return on_line(q); });
    (on ? line : ink)->push_back(p);
  }
}

struct Box {
  double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
  void add(const Pt& p) {
    x1 = std::min(x1, p.first);
    y1 = std::min(y1, p.second);
    x2 = std::max(x2, p.first);
    y2 = std::max(y2, p.second);
  }
};

TEST_F(ContourLabelTest, GapsAndTextOnAStraightLine) {
  axes();
  labels("CONL", "CON");
  conlab("ab");
  const double w = nlmess("ab");
  ASSERT_GT(w, 0);
  const double gpl = 2 * 0.5 * 30, len = w + gpl;
  // A horizontal line at user y = 700 from x = 100 in steps of 5.
  std::vector<double> x, y;
  for (int k = 0; k <= 300; ++k) {
    x.push_back(100 + 5.0 * k);
    y.push_back(700);
  }
  concrv(x.data(), y.data(), static_cast<int>(x.size()), 3.0);
  const double line_y = plot(0, 700).second, x0 = plot(100, 0).first;
  std::vector<Poly> line, ink;
  split(polylines(), [&](const Pt& q) { return std::fabs(q.second - line_y) < 1e-9; }, &line, &ink);

  // Expected gaps: a label starts collecting where the path first reaches
  // 100 (S = the point before), later ones after another 500 of path
  // following the end of the previous stretch; G is the last point nearer
  // to S than len / 2, E the first at 1.5 len or more.
  std::vector<std::pair<double, double>> gaps;
  double path = 0, need = 100, s = 0;
  bool collecting = false;
  for (int k = 1; k <= 300; ++k) {
    const double q = x0 + 5.0 * k;
    if (!collecting) {
      path += 5;
      if (path >= need) {
        collecting = true;
        s = q - 5;
        need = 500;
      } else {
        continue;
      }
    }
    if (q - s < 2 * len) continue;
    double g = s, e = q;
    for (double p = s + 5; p <= q; p += 5) {
      if (p - s >= 1.5 * len) {
        e = p;
        break;
      }
      if (p - s < 0.5 * len) g = p;
    }
    const double l = e - g;
    gaps.push_back({g + (l - len) / 2, g + (l - len) / 2 + len});
    collecting = false;
    path = 0;
  }
  ASSERT_GE(gaps.size(), 2u);
  ASSERT_EQ(line.size(), gaps.size() + 1);
  for (size_t k = 0; k < gaps.size(); ++k) {
    EXPECT_NEAR(line[k].back().first, gaps[k].first, 1e-9) << k;
    EXPECT_NEAR(line[k + 1].front().first, gaps[k].second, 1e-9) << k;
  }
  // The text of each label lies in its gap, a half gap from both ends, and
  // across the line by a half text height.
  ASSERT_FALSE(ink.empty());
  for (const auto& gap : gaps) {
    Box b;
    for (const Poly& p : ink)
      for (const Pt& q : p)
        if (q.first > gap.first - 1 && q.first < gap.second + 1) b.add(q);
    EXPECT_GE(b.x1, gap.first + gpl / 2 - 2);
    EXPECT_LE(b.x2, gap.second - gpl / 2 + 2);
    EXPECT_GT(b.x2 - b.x1, w / 2);
    EXPECT_GE(b.y1, line_y - 15 - 2);
    EXPECT_LE(b.y2, line_y + 15 + 2);
  }
  EXPECT_EQ(ctx->text.nangle, 0);
}

TEST_F(ContourLabelTest, LabelsOnACircleSitOnChordsAtTheLabelDistance) {
  axes();
  labels("FLOA", "CON");
  labdig(-1, "CON");
  const double r = 400, cx = 1000, cy = 700;
  std::vector<double> x, y;
  for (int k = 0; k <= 180; ++k) {
    const double a = 2.0 * kPi * k / 180;
    x.push_back(cx + r * std::cos(a));
    y.push_back(cy + r * std::sin(a));
  }
  concrv(x.data(), y.data(), static_cast<int>(x.size()), 12.0);
  const Pt c = plot(cx, cy);
  const double w = nlmess("12");
  const double len = w + 30;
  std::vector<Poly> line, ink;
  // The line is a polygon of 180 corners on the circle; the ends of a gap
  // lie on a chord of it, a little inside.
  auto on_circle = [&](const Pt& q) {
    const double d = std::hypot(q.first - c.first, q.second - c.second);
    return d > r - 2 && d < r + 1e-6;
  };
  split(polylines(), on_circle, &line, &ink);
  ASSERT_GE(line.size(), 3u);
  // Each gap is a chord of one label extent between points on the circle.
  double last = -1;
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const Pt a = line[k].back(), b = line[k + 1].front();
    EXPECT_NEAR(std::hypot(b.first - a.first, b.second - a.second), len, 1e-6) << k;
    // The text sits at the middle of the chord, turned with it.
    const Pt mid{(a.first + b.first) / 2, (a.second + b.second) / 2};
    Box box;
    for (const Poly& p : ink)
      for (const Pt& q : p)
        if (std::hypot(q.first - mid.first, q.second - mid.second) < len) box.add(q);
    ASSERT_LT(box.x1, box.x2) << k;
    EXPECT_NEAR((box.x1 + box.x2) / 2, mid.first, 20) << k;
    EXPECT_NEAR((box.y1 + box.y2) / 2, mid.second, 20) << k;
    // Path between label starts: at least the label distance of 500.
    const double angle = std::atan2(-(a.second - c.second), a.first - c.first);
    const double at = std::fmod(angle + 2 * kPi, 2 * kPi) * r;
    if (last >= 0) {
      EXPECT_GE(at - last, 500.0) << k;
    }
    last = at;
  }
  // The first label needs 100 units of path from the start at angle 0.
  const Pt first = line[0].back();
  EXPECT_GE(std::atan2(-(first.second - c.second), first.first - c.first) * r, 100.0 - 1e-9);
}

TEST_F(ContourLabelTest, ShortOrWigglyLinesGetNoLabel) {
  axes();
  labels("FLOA", "CON");
  // Shorter than 100 units.
  const double sx[3] = {100, 140, 180}, sy[3] = {700, 700, 700};
  concrv(sx, sy, 3, 1.0);
  EXPECT_EQ(polylines().size(), 1u);
  // A zigzag turning by more than 5 degrees at every point.
  std::vector<double> x, y;
  for (int k = 0; k <= 200; ++k) {
    x.push_back(100 + 5.0 * k);
    y.push_back(700 + ((k % 2) ? 1.0 : 0.0));
  }
  concrv(x.data(), y.data(), static_cast<int>(x.size()), 1.0);
  EXPECT_EQ(polylines().size(), 1u);
  // One segment longer than the search stretch: no label, the line whole.
  const double lx[2] = {100, 1900}, ly[2] = {700, 700};
  concrv(lx, ly, 2, 1.0);
  EXPECT_EQ(polylines().size(), 1u);
}

TEST_F(ContourLabelTest, ThickLinesCutTheGapsInEveryPassAndWriteOnce) {
  axes();
  labels("CONL", "CON");
  conlab("x");
  std::vector<double> x, y;
  for (int k = 0; k <= 100; ++k) {
    x.push_back(100 + 5.0 * k);
    y.push_back(700);
  }
  concrv(x.data(), y.data(), static_cast<int>(x.size()), 1.0);
  const auto one = polylines();
  thkcrv(3);
  concrv(x.data(), y.data(), static_cast<int>(x.size()), 1.0);
  const auto three = polylines();
  const double line_y = plot(0, 700).second;
  std::vector<Poly> l1, i1, l3, i3;
  split(one, [&](const Pt& q) { return std::fabs(q.second - line_y) < 1e-9; }, &l1, &i1);
  split(three, [&](const Pt& q) { return std::fabs(q.second - line_y) < 1.5; }, &l3, &i3);
  EXPECT_EQ(l3.size(), 3 * l1.size());
  EXPECT_EQ(i3.size(), i1.size());
  ASSERT_EQ(l1.size(), 2u);
  for (const Poly& p : l3) {
    if (p.front().first < l1[1].front().first - 1) {
      EXPECT_NEAR(p.back().first, l1[0].back().first, 1e-6);
    }
  }
}

TEST_F(ContourLabelTest, VerticalLabelsOnAHorizontalStretchStandAtNinetyDegrees) {
  axes();
  labels("CONL", "CON");
  labtyp("VERT", "CON");
  conlab("abc");
  std::vector<double> x, y;
  for (int k = 0; k <= 100; ++k) {
    x.push_back(100 + 5.0 * k);
    y.push_back(700);
  }
  concrv(x.data(), y.data(), static_cast<int>(x.size()), 1.0);
  const double line_y = plot(0, 700).second;
  std::vector<Poly> line, ink;
  split(polylines(), [&](const Pt& q) { return std::fabs(q.second - line_y) < 1e-9; }, &line, &ink);
  ASSERT_EQ(line.size(), 2u);
  // The gap is one text height plus the gaps wide; the text runs across
  // the line, higher than wide.
  EXPECT_NEAR(line[1].front().first - line[0].back().first, 30 + 30, 1e-9);
  Box b;
  for (const Poly& p : ink)
    for (const Pt& q : p) b.add(q);
  EXPECT_GT(b.y2 - b.y1, b.x2 - b.x1);
  EXPECT_NEAR((b.y1 + b.y2) / 2, line_y, 0.6 * nlmess("abc"));
}

TEST_F(ContourLabelTest, SettersCheckTheirValues) {
  capture();
  congap(-1);
  conmod(-0.1, 2);
  conmod(0.5, 1.0);
  EXPECT_EQ(ctx->plots.xcngap, 0.5);
  EXPECT_EQ(ctx->plots.xcnfac, 0.5);
  EXPECT_EQ(ctx->plots.xcnrat, 1.5);
  congap(0.25);
  conmod(0, 3);
  EXPECT_EQ(ctx->plots.xcngap, 0.25);
  EXPECT_EQ(ctx->plots.xcnfac, 0.0);
  EXPECT_EQ(ctx->plots.xcnrat, 3.0);
  conlab("a text longer than twenty characters");
  EXPECT_STREQ(ctx->plots.cconlb, "a text longer than t");
  const std::string out = captured();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
  EXPECT_NE(out.find("congap"), std::string::npos);
  // tlvini restores gap and mode and keeps the label text.
  tlvfin();
  start_plot();
  EXPECT_EQ(ctx->plots.xcngap, 0.5);
  EXPECT_EQ(ctx->plots.xcnrat, 1.5);
  EXPECT_STREQ(ctx->plots.cconlb, "a text longer than t");
  // reset of a setter's name restores its values.
  congap(2);
  reset("CONGAP");
  EXPECT_EQ(ctx->plots.xcngap, 0.5);
}

// Under circular clipping the label characters of device fonts whose box
// centre lies outside the clip circle are left out (stroke characters are
// clipped by the pen), and a label beside the page gives no page warning.
class ContourLabelTextTest : public test::LibraryTest {};

TEST_F(ContourLabelTextTest, DeviceCharactersOutsideTheClipCircleAreLeftOut) {
  metafl("SVG");
  setfil("labels.svg");
  tlvini();
  errmod("PROT", "OFF");
  hwfont();
  height(40);
  PlotContext* ctx = qqgctx();
  auto characters = [&](int flag) {
    ctx->plots.ncntlb = static_cast<uint8_t>(flag);
    // A circle of radius 100 around (1000, 1000) and a string of ten
    // characters starting at its centre.
    ctx->axes.xmapsc[0] = 1000;
    ctx->axes.xmapsc[1] = 1000;
    ctx->axes.xmapsc[2] = 100;
    qqtext(ctx, "0123456789", 1000, 980);
    ctx->plots.ncntlb = 0;
  };
  characters(0);
  characters(1);
  tlvfin();
  const std::string svg = test::read_file("labels.svg");
  std::string chars;
  for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    const size_t c = svg.find('>', at);
    ASSERT_NE(c, std::string::npos);
    chars += svg[c + 1];
  }
  // All ten characters, then only those near the centre: the first few
  // (about 100 units of text at 22 units a character).
  ASSERT_GE(chars.size(), 12u) << chars;
  EXPECT_EQ(chars.substr(0, 10), "0123456789");
  const std::string kept = chars.substr(10);
  EXPECT_EQ(kept, std::string("0123456789").substr(0, kept.size()));
  EXPECT_GE(kept.size(), 2u);
  EXPECT_LE(kept.size(), 6u);
}

TEST_F(ContourLabelTextTest, LabelsBesideThePageGiveNoPageWarning) {
  tlvini();
  errmod("PROT", "OFF");
  PlotContext* ctx = qqgctx();
  capture();
  ctx->plots.ncnlbd = 1;
  qqtext(ctx, "label", -50, 10);
  ctx->plots.ncnlbd = 0;
  qqtext(ctx, "label", -50, 10);
  const std::string out = captured();
  tlvfin();
  size_t n = 0;
  for (size_t at = out.find("Warning 193"); at != std::string::npos; at = out.find("Warning 193", at + 1)) ++n;
  EXPECT_EQ(n, 1u) << out;
}

}  // namespace
}  // namespace talvek
