// Support of the contour tests: the drawn lines back in user coordinates,
// a canonical form of line sets, and contourpy as the outside reference of
// traced lines and filled band areas.
#pragma once
#include <array>
#include <utility>
#include <vector>

#include "core/context.h"

namespace talvek::test {

using Point = std::pair<double, double>;
using Line = std::vector<Point>;

// The polylines of the recording output (pieces that continue one another
// joined), in user coordinates of a linear axis system.
std::vector<Line> user_lines(PlotContext* ctx);
// A plot point of a linear axis system in user coordinates.
Point user_point(PlotContext* ctx, double xp, double yp);

// Lines in a form that does not depend on where a closed line starts or on
// the direction of travel: closed lines (first point repeated) start at
// their smallest point and run towards its smaller neighbour, open lines run
// from their smaller end; the set is sorted.
std::vector<Line> canonical(std::vector<Line> lines);

// The lines of each level that contourpy traces on the grid x[n], y[m] with
// z[i * m + j] (cells split into four triangles around the centre; a cell
// with a value that is not finite at a corner left out whole).
std::vector<std::vector<Line>> contourpy_lines(const std::vector<double>& x, const std::vector<double>& y,
                                               const std::vector<double>& z, const std::vector<double>& levels);
// The areas of the bands below, between and above the sorted levels
// (nlev + 1 values) that contourpy fills on the same grid.
std::vector<double> contourpy_band_areas(const std::vector<double>& x, const std::vector<double>& y,
                                         const std::vector<double>& z, const std::vector<double>& levels);

// The axis system of the contour tests: 100 plot units per user unit,
// X -1..7, Y -1..4.
void contour_axes();

// A smooth field on a non-square n x m grid with uneven x steps:
// x[i] = a i + b i^2, y[j] = c j + d, z = sin(1.3 x) cos(1.1 y) + 0.2 x.
struct SmoothField {
  int n, m;
  std::vector<double> x, y, z;
  SmoothField(int n, int m, double a, double b, double c, double d);
};

// Missing data: the grid points (i, j) with i0 <= i <= i1 and j0 <= j <= j1
// take the value (NaN or an infinity).
struct MissingData {
  const char* name;
  int i0, i1, j0, j1;
  double value;
};
// The cases of the tests on an n x m grid: a block, a row along x, a row
// along y, a single NaN, a single +Inf and -Inf, a NaN at a corner of the
// grid.
std::vector<MissingData> missing_data_cases(int n, int m);
// z (an n x m matrix with m values per row) with the missing data set.
std::vector<double> with_missing(std::vector<double> z, int m, const MissingData& h);
// The cells without data of the grid x[n], y[m]: those with a corner whose
// value is not finite, as user rectangles {x0, x1, y0, y1}.
std::vector<std::array<double, 4>> cells_without_data(const std::vector<double>& x, const std::vector<double>& y,
                                                       const std::vector<double>& z);
// True when the point lies in one of the rectangles (border included).
bool in_cells(const std::vector<std::array<double, 4>>& cells, Point p, double tolerance = 1e-9);

// Area of a polygon (absolute shoelace value).
double polygon_area(const std::vector<Point>& p);

}  // namespace talvek::test
