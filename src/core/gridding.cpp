// Matrices from data: gridding of scattered points by inverse distance
// weighting, and bilinear resampling of a matrix.
//
// Matrices are stored row by row: element (i, j) of an nx x ny matrix (i
// along x, j along y) is at position i * ny + j.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

// Weight of a node at squared distance d2 (> 0) for the distance exponent p:
// 1 / d^p. The common exponents avoid the general power.
double idw_weight(double d2, double p) {
  const double d = std::sqrt(d2);
  if (p == 2.0) return 1.0 / (d * d);
  if (p == 1.0) return 1.0 / d;
  return 1.0 / std::pow(d, p);
}

// First and last 1-based node index (clamped to 1..count) within `reach`
// grid cells of the grid position `pos`; false when the range is empty. The
// bounds are clamped as doubles, so that far-away points never reach an
// int conversion with an unrepresentable value.
bool node_range(double pos, int reach, int count, int* first, int* last) {
  const double lo = std::max(1.0, std::trunc(pos - reach) + 1.0);
  const double hi = std::min(static_cast<double>(count), std::trunc(pos + reach));
  if (!(lo <= hi)) return false;
  *first = static_cast<int>(lo);
  *last = static_cast<int>(hi);
  return true;
}

// Position of output index `index` in the input for the step factor f: the
// 1-based lower input index k and the fraction t towards k + 1; the last
// input index becomes k = size - 1 with t = 1.
void resample_pos(int index, double f, int size, int* k, double* t) {
  const double p = index * f + 1.0;
  *k = static_cast<int>(p);
  *t = p - *k;
  if (*k >= size) {
    *k = size - 1;
    *t = 1.0;
  }
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void getmat(const double* x, const double* y, const double* z, int n, double* zmat,
                       int nx, int ny, double zval, int* imat, double* wmat) {
  PlotContext* ctx = qqlevl(2, 3, "getmat");
  if (!ctx) return;
  if (n < 1 || nx < 2 || ny < 2) {
    qqwint(ctx, 2, n < 1 ? n : (nx < 2 ? nx : ny));
    return;
  }
  if (!x || !y || !z || !zmat || !imat || !wmat) {
    qqwarn(ctx, 2);
    return;
  }

  // Limits of the grid: the surface range of sursze, else the axis scaling.
  double xmin, xmax, ymin, ymax;
  if (ctx->g3d.nsursz == 1) {
    xmin = ctx->g3d.xsursz[0];
    xmax = ctx->g3d.xsursz[1];
    ymin = ctx->g3d.xsursz[2];
    ymax = ctx->g3d.xsursz[3];
  } else if (ctx->axes.naxtyp == 3) {
    xmin = ctx->g3d.xax3d[0][0];
    xmax = ctx->g3d.xax3d[0][1];
    ymin = ctx->g3d.xax3d[1][0];
    ymax = ctx->g3d.xax3d[1][1];
  } else {
    xmin = ctx->axes.xaxscx[0];
    xmax = ctx->axes.xaxscx[1];
    ymin = ctx->axes.xaxscy[0];
    ymax = ctx->axes.xaxscy[1];
  }
  if (ctx->axes.axis[0].lent.nlog) {
    xmin = std::pow(10.0, xmin);
    xmax = std::pow(10.0, xmax);
  }
  if (ctx->axes.axis[1].lent.nlog) {
    ymin = std::pow(10.0, ymin);
    ymax = std::pow(10.0, ymax);
  }
  const double dx = (xmax - xmin) / (nx - 1);
  const double dy = (ymax - ymin) / (ny - 1);
  // Equal (or unusable) limits leave no grid step: nothing is changed.
  if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(dx) || !std::isfinite(dy) ||
      dx == 0.0 || dy == 0.0) {
    qqwarn(ctx, 2);
    return;
  }

  const size_t nodes = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  std::fill(zmat, zmat + nodes, 0.0);
  std::fill(imat, imat + nodes, 0);
  std::fill(wmat, wmat + nodes, 0.0);

  // Each point visits only the nodes of its neighbourhood, so the cost grows
  // with n and the neighbourhood, not with the size of the grid.
  const int reach_x = ctx->axes.nmdfmt[0];
  const int reach_y = ctx->axes.nmdfmt[1];
  const double p = ctx->axes.xmdfmt;
  for (int k = 0; k < n; ++k) {
    const double xk = x[k], yk = y[k], zk = z[k];
    // A point without a finite position or value contributes nothing.
    if (!std::isfinite(xk) || !std::isfinite(yk) || !std::isfinite(zk)) continue;
    const double px = (xk - xmin) / dx + 1.0;
    const double py = (yk - ymin) / dy + 1.0;
    int i1, i2, j1, j2;
    if (!node_range(px, reach_x, nx, &i1, &i2) || !node_range(py, reach_y, ny, &j1, &j2)) continue;
    for (int i = i1; i <= i2; ++i) {
      const double ex = xk - (xmin + (i - 1) * dx);
      const double ex2 = ex * ex;
      const size_t row = static_cast<size_t>(i - 1) * static_cast<size_t>(ny);
      for (int j = j1; j <= j2; ++j) {
        const double ey = yk - (ymin + (j - 1) * dy);
        const double d2 = ex2 + ey * ey;
        const size_t at = row + static_cast<size_t>(j - 1);
        if (d2 == 0.0) {
          // An exact hit fixes the node's value; a later hit overwrites it.
          zmat[at] = zk;
          imat[at] = -1;
        } else if (imat[at] != -1) {
          const double w = idw_weight(d2, p);
          imat[at] += 1;
          zmat[at] += w * zk;
          wmat[at] += w;
        }
      }
    }
  }

  for (size_t at = 0; at < nodes; ++at) {
    if (imat[at] == 0)
      zmat[at] = zval;
    else if (imat[at] > 0)
      zmat[at] /= wmat[at];
  }
}

extern "C" void trfmat(const double* z, int nx, int ny, double* z2, int nx2, int ny2) {
  PlotContext* ctx = qqlevl(0, 3, "trfmat");
  if (!ctx) return;
  const int sizes[4] = {nx, ny, nx2, ny2};
  for (int s : sizes) {
    if (s < 2) {
      qqwint(ctx, 2, s);
      return;
    }
  }
  if (!z || !z2) {
    qqwarn(ctx, 2);
    return;
  }
  const double fx = static_cast<double>(nx - 1) / (nx2 - 1);
  const double fy = static_cast<double>(ny - 1) / (ny2 - 1);
  const size_t rows = static_cast<size_t>(ny);
  for (int i = 0; i < nx2; ++i) {
    int k;
    double t;
    resample_pos(i, fx, nx, &k, &t);
    const double* lo = z + static_cast<size_t>(k - 1) * rows;  // row k - 1
    const double* hi = z + static_cast<size_t>(k) * rows;      // row k
    double* out = z2 + static_cast<size_t>(i) * static_cast<size_t>(ny2);
    for (int j = 0; j < ny2; ++j) {
      int l;
      double u;
      resample_pos(j, fy, ny, &l, &u);
      out[j] = (1.0 - t) * (1.0 - u) * lo[l - 1] + (1.0 - t) * u * lo[l] + t * (1.0 - u) * hi[l - 1] +
               t * u * hi[l];
    }
  }
}
