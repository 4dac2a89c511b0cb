/*
 * Helpers that compare the library's contours with those of contourpy. The library's side takes
 * the recorded polylines back to user coordinates and joins them; the reference side writes the
 * grid to a text file, runs a Python script on it and parses the printed numbers. canonical()
 * removes differences of direction, starting point and order from a set of lines. The rest builds
 * axes and test fields, punches holes of missing data into them and tells which cells those holes
 * remove. Grids are stored with z[i * m + j] at (x[i], y[j]) throughout.
 */
#include "support/contour_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "axes/axes.h"
#include "support/recorder.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek::test {

namespace {

// Writes the grid and the levels for the reference script: counts, then
// x, y, z and the levels, one value per line at full precision.
std::string write_grid(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                       const std::vector<double>& levels) {
  // A fixed name in the working directory: each call overwrites the grid of the call before.
  const std::string path = "contour_grid.txt";
  std::ofstream out(path);
  char buf[40];
  out << x.size() << " " << y.size() << " " << levels.size() << "\n";
  for (const auto* v : {&x, &y, &z, &levels})
    for (double d : *v) {
      // 17 significant digits bring back the same double when read. NaN and infinities are printed
      // as words that Python's float() accepts.
      std::snprintf(buf, sizeof buf, "%.17g\n", d);
      out << buf;
    }
  return path;
}

// Common start of the reference scripts; the body appended to it finds x, y, z, Z and lev ready.
const char* kReadGrid = R"(
import sys
import numpy as np
import contourpy
v = open(sys.argv[1]).read().split()
n, m, k = int(v[0]), int(v[1]), int(v[2])
a = np.array([float(t) for t in v[3:]])
x, y, z, lev = a[:n], a[n:n + m], a[n + m:n + m + n * m], a[n + m + n * m:]
# The library's z[i * m + j] belongs to (x[i], y[j]); contourpy takes Z[j][i].
# Values that are not finite are missing data: contourpy masks them, and
# with corner_mask off a quad with a masked corner is left out whole.
Z = z.reshape(n, m).T
)";

std::string run_reference(const std::string& body, const std::string& grid) {
  const std::string code = std::string(kReadGrid) + body;
  const ToolResult r = run_program({"/usr/bin/python3", "-c", code, grid});
  // A failed script is reported but does not stop the test here; the callers then parse whatever
  // was printed.
  EXPECT_EQ(r.rc, 0) << r.output;
  return r.out;
}

}  // namespace

// Inverts the axis scaling from the images of (0, 0) and (1, 1). If x = 0 lies at 300 and x = 1 at
// 400, the plot position 350 gives 0.5. This holds for linear axes only, with x and y independent
// of each other.
Point user_point(PlotContext* ctx, double xp, double yp) {
  double x0, y0, x1, y1;
  qqrel2(ctx, 0.0, 0.0, &x0, &y0);
  qqrel2(ctx, 1.0, 1.0, &x1, &y1);
  return {(xp - x0) / (x1 - x0), (yp - y0) / (y1 - y0)};
}

std::vector<Line> user_lines(PlotContext* ctx) {
  std::vector<Line> out;
  for (const auto& l : recorded_polylines()) {
    Line u;
    for (const auto& p : l) u.push_back(user_point(ctx, p.first, p.second));
    // A polyline that starts exactly where the previous one ended continues it, and the shared
    // point is kept once. Only neighbours in recording order are joined.
    if (!out.empty() && !u.empty() && !out.back().empty() && out.back().back() == u.front())
      out.back().insert(out.back().end(), u.begin() + 1, u.end());
    else
      out.push_back(u);
  }
  return out;
}

// A closed line loses its repeated end point, is rotated to start at its smallest point, runs
// towards the smaller of that point's two neighbours and is closed again. The loop (1,0) (0,0)
// (0,1) (1,0) becomes (0,0) (0,1) (1,0) (0,0), and so does its reverse. An open line starts at its
// smaller end. No line may be empty, as the sort reads the first points.
std::vector<Line> canonical(std::vector<Line> lines) {
  for (Line& l : lines) {
    if (l.size() < 2) continue;
    const bool closed = std::hypot(l.front().first - l.back().first, l.front().second - l.back().second) < 1e-12;
    if (closed) {
      l.pop_back();
      const size_t k = std::min_element(l.begin(), l.end()) - l.begin();
      std::rotate(l.begin(), l.begin() + k, l.end());
      if (l.size() > 2 && l.back() < l[1]) std::reverse(l.begin() + 1, l.end());
      l.push_back(l.front());
    } else if (l.back() < l.front()) {
      std::reverse(l.begin(), l.end());
    }
  }
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.front() < b.front(); });
  return lines;
}

std::vector<std::vector<Line>> contourpy_lines(const std::vector<double>& x, const std::vector<double>& y,
                                               const std::vector<double>& z, const std::vector<double>& levels) {
  const std::string out = run_reference(R"(
g = contourpy.contour_generator(x, y, Z, name="serial", line_type="Separate", quad_as_tri=True, corner_mask=False)
for level in lev:
    lines = g.lines(level)
    print(len(lines))
    for line in lines:
        print(len(line))
        for px, py in line:
            print("%.17g %.17g" % (px, py))
)",
                                        write_grid(x, y, z, levels));
  std::istringstream in(out);
  std::vector<std::vector<Line>> result;
  for (size_t k = 0; k < levels.size(); ++k) {
    size_t count = 0;
    // Output that ends early leaves fewer entries than levels, which a caller can see from the
    // size.
    if (!(in >> count)) break;
    std::vector<Line> lines(count);
    for (Line& l : lines) {
      size_t np = 0;
      in >> np;
      l.resize(np);
      for (Point& p : l) in >> p.first >> p.second;
    }
    result.push_back(lines);
  }
  return result;
}

std::vector<double> contourpy_band_areas(const std::vector<double>& x, const std::vector<double>& y,
                                         const std::vector<double>& z, const std::vector<double>& levels) {
  // k levels give k + 1 bands; the outer two reach 1 beyond the finite extremes, so that no data
  // value falls outside. Code 1 marks the start of each ring. Holes run opposite to outer rings,
  // so their signed areas are subtracted in the sum.
  const std::string out = run_reference(R"(
g = contourpy.contour_generator(x, y, Z, name="serial", fill_type="OuterCode", quad_as_tri=True, corner_mask=False)
finite = z[np.isfinite(z)]
bounds = [finite.min() - 1.0] + list(lev) + [finite.max() + 1.0]
for lo, hi in zip(bounds[:-1], bounds[1:]):
    points, codes = g.filled(lo, hi)
    area = 0.0
    for p, c in zip(points, codes):
        starts = list(np.nonzero(c == 1)[0]) + [len(c)]
        for s, e in zip(starts[:-1], starts[1:]):
            q = p[s:e]
            area += 0.5 * np.sum(q[:-1, 0] * q[1:, 1] - q[1:, 0] * q[:-1, 1])
    print("%.17g" % abs(area))
)",
                                        write_grid(x, y, z, levels));
  std::istringstream in(out);
  std::vector<double> areas;
  double a = 0.0;
  while (in >> a) areas.push_back(a);
  return areas;
}

void contour_axes() {
  axspos(300, 1800);
  axslen(801, 501);
  // The ranges span 8 and 5 units, which makes a unit about 100 plot units long on both axes.
  graf(-1, 7, -1, 1, -1, 4, -1, 1);
}

SmoothField::SmoothField(int n_, int m_, double a, double b, double c, double d) : n(n_), m(m_) {
  // A non-zero b spaces the grid unevenly: a = 1 and b = 0.1 give 0, 1.1, 2.4. Both axes must be
  // filled before z is computed from them.
  for (int i = 0; i < n; ++i) x.push_back(a * i + b * i * i);
  for (int j = 0; j < m; ++j) y.push_back(c * j + d);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) z.push_back(std::sin(1.3 * x[i]) * std::cos(1.1 * y[j]) + 0.2 * x[i]);
}

// Index ranges include both ends: with n = m = 9 the block covers 3 to 5 each way. The block fits
// only if n and m are at least 4.
std::vector<MissingData> missing_data_cases(int n, int m) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  return {
      {"block", n / 3, n / 3 + 2, m / 3, m / 3 + 2, nan},
      {"row along x", 0, n - 1, m / 2, m / 2, nan},
      {"row along y", n / 2, n / 2, 0, m - 1, nan},
      {"single NaN", n / 2, n / 2, m / 2, m / 2, nan},
      {"single +Inf", n / 2, n / 2, m / 2, m / 2, inf},
      {"single -Inf", n / 2 - 1, n / 2 - 1, m / 2, m / 2, -inf},
      {"corner of the grid", n - 1, n - 1, m - 1, m - 1, nan},
  };
}

// Works on its own copy of z, so one field can serve several cases.
std::vector<double> with_missing(std::vector<double> z, int m, const MissingData& h) {
  for (int i = h.i0; i <= h.i1; ++i)
    for (int j = h.j0; j <= h.j1; ++j) z[static_cast<size_t>(i) * m + j] = h.value;
  return z;
}

std::vector<std::array<double, 4>> cells_without_data(const std::vector<double>& x, const std::vector<double>& y,
                                                       const std::vector<double>& z) {
  const size_t n = x.size(), m = y.size();
  std::vector<std::array<double, 4>> out;
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = 0; j + 1 < m; ++j) {
      // One corner that is not finite removes the whole cell, as corner_mask=False does in
      // contourpy. A single missing value inside the grid therefore removes four cells.
      const bool missing = !std::isfinite(z[i * m + j]) || !std::isfinite(z[(i + 1) * m + j]) ||
                           !std::isfinite(z[i * m + j + 1]) || !std::isfinite(z[(i + 1) * m + j + 1]);
      if (missing) out.push_back({x[i], x[i + 1], y[j], y[j + 1]});
    }
  return out;
}

// A positive tolerance widens each cell on all sides; points on an edge count as inside even with
// 0.
bool in_cells(const std::vector<std::array<double, 4>>& cells, Point p, double tolerance) {
  for (const auto& c : cells)
    if (p.first >= c[0] - tolerance && p.first <= c[1] + tolerance && p.second >= c[2] - tolerance &&
        p.second <= c[3] + tolerance)
      return true;
  return false;
}

// Shoelace formula, with the modulo joining the last point to the first. A repeated closing point
// adds nothing, and the direction does not matter. The unit square sums to 2 and gives 1.
double polygon_area(const std::vector<Point>& p) {
  double s = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    s += a.first * b.second - b.first * a.second;
  }
  return std::fabs(s) / 2;
}

}  // namespace talvek::test
