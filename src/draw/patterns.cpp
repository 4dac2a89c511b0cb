// Shading patterns: the pattern table and codes, the hatch spacing and
// grouping, and the scan-line hatchers that fill areas with straight lines.
#include "draw/patterns.h"

#include <algorithm>
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

// Pattern code = angle * 1000 + type * 100 + density * 10 + cross.
const int kPatternTable[kPatternCount] = {
    0,     45150, 150450, 135150, 45450, 45151, 135210, 45451, 30140,
    45211, 151,   45310,  70470,  45311, 451,   45210,  100,   550,
};

// A finer spacing than this many scan lines over the height of a polygon
// draws lines that overlap on every output; it is widened to this count.
constexpr double kMaxScanLines = 1e6;

// Spacing of the hatch lines of density 0 in nominal units: the output's
// own, or the library's.
double hatch_spacing(const PlotContext* ctx) {
  const double own = qqdcls(ctx->core.ndev).hatch;
  return own > 0.0 ? own : kHatchSpacing;
}

bool all_finite(const double* x, const double* y, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
  return true;
}

// Advances the grouping of grouped patterns (types 2, 3 and 4) by one scan
// line: the count moves before the line is drawn.
void advance_group(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  if (d.narfil < 2 || d.narfil > 4) return;
  if (d.nhtgap == 0) {
    if (++d.nhtcnt[0] >= d.nhtgrp[0]) {
      d.nhtgap = 1;
      d.nhtcnt[0] = 0;
    }
  } else if (++d.nhtcnt[1] >= d.nhtgrp[1]) {
    d.nhtgap = 0;
    d.nhtcnt[1] = 0;
  }
}

// The crossings of the scan line at height yl with the edges of the
// vertices of the sorted list that lie at or above it. Vertices whose edges
// all lie at or above the line leave the list for good. neighbours(v, a, b)
// gives the two polygon neighbours of vertex v (0-based). Returns the number
// of crossings (more than maxcross are counted, not stored).
template <typename Neighbours>
int scan_crossings(const double* x, const double* y, int total, int* link, double yl, int maxcross, double* cross,
                   Neighbours neighbours) {
  int count = 0;
  int prev = 0;
  int v = link[total];
  while (v != 0 && y[v - 1] <= yl) {
    const int i = v - 1;
    const int next = link[i];
    int nb[2];
    neighbours(i, &nb[0], &nb[1]);
    if (y[nb[0]] <= yl && y[nb[1]] <= yl) {
      if (prev == 0)
        link[total] = next;
      else
        link[prev - 1] = next;
    } else {
      for (int k = 0; k < 2; ++k) {
        const int j = nb[k];
        if (y[j] <= yl) continue;
        if (count < maxcross) cross[count] = x[i] + (yl - y[i]) / (y[j] - y[i]) * (x[j] - x[i]);
        ++count;
      }
      prev = v;
    }
    v = next;
  }
  return count;
}

// Sorts the crossings, lets equal neighbours cancel each other and returns
// the number left (pairs follow in order).
int pair_crossings(double* cross, int count) {
  std::sort(cross, cross + count);
  int out = 0;
  for (int i = 0; i < count;) {
    if (i + 1 < count && cross[i] == cross[i + 1]) {
      i += 2;
      continue;
    }
    cross[out++] = cross[i++];
  }
  return out;
}

void too_many(PlotContext* ctx, int count) {
  qqwint(ctx, 26, count);
  ctx->axes.nhtcfl = 0;
}

// Scan lines over the heights y[0..n): sorts the vertices into the list,
// widens a spacing that would give absurdly many lines, and returns the
// number of lines from the first (aligned to multiples of d, or half a
// spacing above the polygons) while y <= ymax + d / 2.
double scan_lines(PlotContext* ctx, const double* y, int n, int* link, bool aligned, double* d, double* first) {
  ctx->axes.nhtcfl = 1;
  qqlsrt(y, n, link);
  double ymin = y[0], ymax = y[0];
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }
  if ((ymax - ymin) / *d > kMaxScanLines) *d = (ymax - ymin) / kMaxScanLines;
  *first = aligned ? std::trunc(ymin / *d - 0.5) * *d : ymin - *d / 2.0;
  const double last = ymax + *d / 2.0;
  return last < *first ? 0.0 : std::floor((last - *first) / *d) + 1.0;
}

// xmove / xdraw of plot coordinates: the page-origin rule applies, the
// origin offset does not.
double page_y(PlotContext* ctx, double y) {
  const CoreArea& c = ctx->core;
  return (c.npgorg == 1 && c.nnoflp == 0) ? c.npagy - y : y;
}

}  // namespace

int qqpatc(int n) { return (n >= 0 && n < kPatternCount) ? kPatternTable[n] : n; }

void qqpatd(PlotContext* ctx, int angle, int type, int density, int cross) {
  DrawArea& d = ctx->draw;
  qqflsh(ctx);
  d.npatan = angle;
  d.narfil = type;
  d.npatdn = density;
  d.npatcr = cross;
  d.npat = angle * 1000 + type * 100 + density * 10 + cross;
  double base;
  if (type == 2 || type == 3) {
    d.nhtgrp[0] = type;
    d.nhtgrp[1] = static_cast<int>(density + 0.9999);
    base = type == 2 ? 20.0 : 15.0;
  } else if (type == 4) {
    d.nhtgrp[0] = 8;
    d.nhtgrp[1] = static_cast<int>(5.0 * density + 4.9999);
    base = 1.0;
  } else if (density == 0) {
    base = hatch_spacing(ctx);
  } else {
    base = static_cast<double>(static_cast<float>(5 * density) + static_cast<float>(1.9999));
  }
  d.xpatwk = d.xshdfc * base / ctx->core.xunit;
}

void qqpatn(PlotContext* ctx, int n) {
  const int code = qqpatc(n);
  qqpatd(ctx, code / 1000, (code / 100) % 10, (code / 10) % 10, code % 2);
  ctx->draw.npat = n;
}

int qqhtch(PlotContext* ctx, int n, const double* x, const double* y, double d, int* link, int maxcross,
           double* cross, HatchSegment seg) {
  DrawArea& a = ctx->draw;
  a.nhtgap = 0;
  a.nhtcnt[0] = a.nhtcnt[1] = 0;
  if (n < 2 || !(d > 0.0) || !std::isfinite(d) || !all_finite(x, y, n)) return 0;
  double first;
  const double lines = scan_lines(ctx, y, n, link, true, &d, &first);
  auto neighbours = [n](int i, int* p, int* q) {
    *p = i == 0 ? n - 1 : i - 1;
    *q = i == n - 1 ? 0 : i + 1;
  };
  for (double k = 0; k < lines; ++k) {
    const double yl = first + k * d;
    advance_group(ctx);
    const int count = scan_crossings(x, y, n, link, yl, maxcross, cross, neighbours);
    if (count > maxcross) {
      too_many(ctx, count);
      return 1;
    }
    const int left = pair_crossings(cross, count);
    const double py[2] = {yl, yl};
    for (int i = 0; i + 1 < left; i += 2) seg(ctx, &cross[i], py);
  }
  ctx->axes.nhtcfl = 0;
  return 0;
}

void qqhtdr(PlotContext* ctx, const double x[2], const double y[2]) {
  DrawArea& d = ctx->draw;
  if (d.nhtgap != 0) return;
  double px[2] = {x[0], x[1]}, py[2] = {y[0], y[1]};
  if (d.nhtang != 0) {
    const double s = d.xhtsc[0], c = d.xhtsc[1];
    for (int i = 0; i < 2; ++i) {
      const double u = px[i], v = py[i];
      px[i] = u * c + v * s;
      py[i] = -u * s + v * c;
    }
  }
  const int colour = d.nclr;
  qqmove(ctx, px[0], py[0]);
  qqdraw(ctx, px[1], py[1]);
  if (d.nclr != colour) qqsclr(ctx, colour);
}

int qqfpls(PlotContext* ctx, const double* x, const double* y, const int* counts, int npoly, double d,
           int maxcross) {
  if (npoly < 1 || !counts || !(d > 0.0) || !std::isfinite(d) || maxcross < 0) return 0;
  long long total_ll = 0;
  for (int p = 0; p < npoly; ++p) {
    if (counts[p] < 0) return 0;
    total_ll += counts[p];
  }
  if (total_ll < 2 || total_ll > 100000000 || !all_finite(x, y, static_cast<int>(total_ll))) return 0;
  const int total = static_cast<int>(total_ll);
  // One block of ints: the sorted list (total + 1), the polygon of each
  // vertex (total) and the first vertex of each polygon (npoly).
  int* link = static_cast<int*>(qqcall(static_cast<size_t>(total) * 2 + 1 + static_cast<size_t>(npoly), sizeof(int)));
  double* cross = static_cast<double*>(qqcall(static_cast<size_t>(maxcross) + 1, sizeof(double)));
  if (!link || !cross) {
    qqfree(link);
    qqfree(cross);
    qqwarn(ctx, 53);
    return 2;
  }
  int* owner = link + total + 1;
  int* start = owner + total;
  for (int p = 0, at = 0; p < npoly; ++p) {
    start[p] = at;
    for (int k = 0; k < counts[p]; ++k) owner[at + k] = p;
    at += counts[p];
  }
  auto neighbours = [&](int i, int* a, int* b) {
    const int p = owner[i];
    const int s = start[p], c = counts[p];
    *a = i == s ? s + c - 1 : i - 1;
    *b = i == s + c - 1 ? s : i + 1;
  };

  double first;
  const double lines = scan_lines(ctx, y, total, link, false, &d, &first);
  int status = 0;
  for (double k = 0; k < lines; ++k) {
    const double yl = first + k * d;
    const int count = scan_crossings(x, y, total, link, yl, maxcross, cross, neighbours);
    if (count > maxcross) {
      too_many(ctx, count);
      status = 1;
      break;
    }
    const int left = pair_crossings(cross, count);
    const double py = page_y(ctx, yl);
    for (int i = 0; i + 1 < left; i += 2) {
      qqmova(ctx, cross[i + 1], py);
      qqdrwa(ctx, cross[i], py);
    }
  }
  ctx->axes.nhtcfl = 0;
  qqfree(link);
  qqfree(cross);
  return status;
}

void qqhtpl(PlotContext* ctx, int n) {
  constexpr int kMax = kGlyphPolygon;
  constexpr int kCrossings = 20;
  if (n < 2) return;
  if (n > kMax) n = kMax;
  // Turned by 90 degrees, the vertical hatch lines become horizontal.
  double x[kMax], y[kMax], cross[kCrossings];
  int link[kMax + 1];
  const TextArea& t = ctx->text;
  for (int i = 0; i < n; ++i) {
    x[i] = t.xglypy[i];
    y[i] = -t.xglypx[i];
  }
  const double base = hatch_spacing(ctx);
  auto turn_back = [](PlotContext* c, const double px[2], const double py[2]) {
    qqmova(c, -py[0], px[0]);
    qqdrwa(c, -py[1], px[1]);
  };
  qqhtch(ctx, n, x, y, base * ctx->draw.xshdfc, link, kCrossings, cross, turn_back);
}

}  // namespace talvek

using namespace talvek;

extern "C" void shdpat(int n) {
  PlotContext* ctx = qqpctx("shdpat");
  if (n < 0) {
    qqwint(ctx, 2, n);
    return;
  }
  qqpatn(ctx, n);
}

extern "C" void mypat(int angle, int type, int density, int cross) {
  PlotContext* ctx = qqpctx("mypat");
  int bad = 0;
  bad += qqrang(ctx, angle, 0, 179);
  bad += qqrang(ctx, type, 0, 7);
  bad += qqrang(ctx, density, 0, 9);
  bad += qqrang(ctx, cross, 0, 1);
  if (bad == 0) qqpatd(ctx, angle, type, density, cross);
}

extern "C" void shdfac(double x) {
  PlotContext* ctx = qqpctx("shdfac");
  if (!(x > 0.0) || !std::isfinite(x)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->draw.xshdfc = x;
}

extern "C" void patcyc(int i, int pattern) {
  PlotContext* ctx = qqpctx("patcyc");
  if (pattern < 0 || pattern > 180000) {
    qqwarn(ctx, 2);
    return;
  }
  if (qqrang(ctx, i, 1, 30)) return;
  ctx->draw.npatcy[i - 1] = pattern;
}

extern "C" void noarln(void) {
  PlotContext* ctx = qqpctx("noarln");
  ctx->draw.narlin = 0;
}
