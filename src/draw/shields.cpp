// Shielded regions: the packed list of region records, the routines that
// define, remove, hide and count regions, their frames, and the automatic
// shielding of messages, symbols, bars, pies and legends.
#include "draw/shields.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/figures.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

// Words of a record by type 1..5 (header and id included); a polygon's
// length comes from its count word.
constexpr int kRecordWords[6] = {0, 6, 7, 5, 7, 7};

int16_t word(double v) {
  // Values rounded half away from zero and kept within the 16-bit record.
  return saturate_int<int16_t>(v >= 0 ? v + 0.5 : v - 0.5, -32767, 32767);
}

int record_length(const DrawArea& d, int at) {
  const int type = d.nshlbf[at] / 100;
  if (type == kShieldPolygon) return 2 * std::max<int>(d.nshlbf[at + 2], 0) + 3;
  if (type >= 1 && type <= 5) return kRecordWords[type];
  return d.nshlwd - at;  // a damaged record ends the walk
}

int record_source(int16_t header) { return (header / 10) % 10; }

// Removes every region for which drop(header, id) is true, copying the
// kept records down; returns the number of user regions removed.
template <typename Drop>
int remove_regions(PlotContext* ctx, Drop drop) {
  DrawArea& d = ctx->draw;
  int in = 0, out = 0, kept = 0, users = 0;
  while (in < d.nshlwd) {
    const int len = std::min(record_length(d, in), d.nshlwd - in);
    if (len <= 0) break;
    const int16_t header = d.nshlbf[in];
    if (drop(header, d.nshlbf[in + 1])) {
      if (record_source(header) == kShieldUser) ++users;
    } else {
      if (out != in) std::memmove(&d.nshlbf[out], &d.nshlbf[in], sizeof(int16_t) * static_cast<size_t>(len));
      out += len;
      ++kept;
    }
    in += len;
  }
  d.nshlwd = out;
  d.nshlnr = kept;
  d.nshlus = std::max(0, d.nshlus - users);
  return users;
}

bool same_id(int16_t word, int id) { return static_cast<uint16_t>(word) == static_cast<uint16_t>(id & 0xFFFF); }

// Sets the hidden digit of every region for which pick(header, id) holds.
template <typename Pick>
void set_hidden(PlotContext* ctx, int hidden, Pick pick) {
  DrawArea& d = ctx->draw;
  for (int at = 0; at < d.nshlwd;) {
    const int len = record_length(d, at);
    if (len <= 0) break;
    int16_t& header = d.nshlbf[at];
    if (pick(header, d.nshlbf[at + 1])) header = static_cast<int16_t>(header - header % 10 + hidden);
    at += len;
  }
}

// The frame of a region is drawn by the script's regions only.
bool framed(const PlotContext* ctx) { return ctx->axes.nframe != 0 && ctx->draw.nshltg == kShieldUser; }

// The offsets of the frame lines: 0, 1, 2, ... outwards for a positive
// frame thickness, 0, -1, -2, ... inwards for a negative one.
int frame_lines(const PlotContext* ctx) { return std::min(std::abs(ctx->axes.nframe), 1000); }
int frame_offset(const PlotContext* ctx, int k) { return ctx->axes.nframe > 0 ? k : -k; }

// Full outline of a circle or ellipse around (xm, ym) (plot coordinates
// without the origin), through the arc routine without a fill.
void arc_outline(PlotContext* ctx, double xm, double ym, double a, double b, double start, double end,
                 double rotation) {
  if (a < 1.0 || b < 1.0) return;  // an inward frame line that shrank to nothing
  DrawArea& d = ctx->draw;
  const int fill = d.narfil, outline = d.narlin;
  d.narfil = 0;
  d.narlin = 1;
  qqarcp(ctx, xm, ym, a, b, start, end, rotation, 0, 0);
  d.narfil = fill;
  d.narlin = outline;
}

double to_mrad(double radians) { return radians * 1000.0; }

// Angle in degrees to radians in 0..2 pi.
double normal_angle(double degrees) { return qqnrma(qqrad(degrees)); }

void record_rect(PlotContext* ctx, double x1, double y1, double x2, double y2) {
  const double v[4] = {x1, y1, x2, y2};
  qqshrg(ctx, kShieldRect, v, nullptr, 4);
}

// Rectangle of the script's routines and of the library's elements (plot
// coordinates without the origin): framed, then recorded.
void define_rect(PlotContext* ctx, int nx, int ny, int width, int height) {
  if (framed(ctx)) {
    qqshsv(ctx, 1);
    qqfram(ctx, nx, ny, width, height, ctx->axes.nframe, 0.0);
    qqshsv(ctx, 0);
  }
  const CoreArea& c = ctx->core;
  const double x1 = static_cast<double>(nx) + c.nxorg, y1 = static_cast<double>(ny) + c.nyorg;
  record_rect(ctx, x1, y1, x1 + width - 1.0, y1 + height - 1.0);
}

void define_rotated(PlotContext* ctx, int nx, int ny, int width, int height, double angle) {
  if (framed(ctx)) {
    qqshsv(ctx, 1);
    qqfram(ctx, nx, ny, width, height, ctx->axes.nframe, angle);
    qqshsv(ctx, 0);
  }
  const CoreArea& c = ctx->core;
  const double x1 = static_cast<double>(nx) + c.nxorg, y1 = static_cast<double>(ny) + c.nyorg;
  const double v[5] = {x1, y1, x1 + width - 1.0, y1 + height - 1.0, to_mrad(normal_angle(angle))};
  qqshrg(ctx, kShieldRotRect, v, nullptr, 5);
}

void define_circle(PlotContext* ctx, int nx, int ny, int r) {
  if (framed(ctx)) {
    qqshsv(ctx, 1);
    for (int k = 0; k < frame_lines(ctx); ++k) {
      const double rr = r + frame_offset(ctx, k);
      arc_outline(ctx, nx, ny, rr, rr, 0.0, 360.0, 0.0);
    }
    qqshsv(ctx, 0);
  }
  const CoreArea& c = ctx->core;
  const double v[3] = {static_cast<double>(nx) + c.nxorg, static_cast<double>(ny) + c.nyorg,
                       static_cast<double>(r)};
  qqshrg(ctx, kShieldCircle, v, nullptr, 3);
}

// Frame of a pie sector: the arc of radius r + offset over the angles
// widened by offset * 180 / (r pi) degrees at both ends, closed by the two
// radial lines from the arc ends to where they meet.
void pie_frame(PlotContext* ctx, int nx, int ny, int r, double a1, double a2) {
  qqshsv(ctx, 1);
  for (int k = 0; k < frame_lines(ctx); ++k) {
    const int off = frame_offset(ctx, k);
    const double rr = r + off;
    if (rr < 1.0) break;
    const double widen = off * 180.0 / (r * kPi);
    const double s = a1 / kDegToRad - widen, e = a2 / kDegToRad + widen;
    arc_outline(ctx, nx, ny, rr, rr, s, e, 0.0);
    const double sx = nx + rr * std::cos(qqrad(s)), sy = ny - rr * std::sin(qqrad(s));
    const double ex = nx + rr * std::cos(qqrad(e)), ey = ny - rr * std::sin(qqrad(e));
    double ix = 0.0, iy = 0.0;
    if (!qqlnan(sx, sy, ex, ey, a1, a2, &ix, &iy)) {
      ix = (sx + ex) / 2;
      iy = (sy + ey) / 2;
    }
    qqmove(ctx, sx, sy);
    qqdraw(ctx, ix, iy);
    qqdraw(ctx, ex, ey);
  }
  qqflsh(ctx);
  qqshsv(ctx, 0);
}

// Copies the points of a polygon region into px, py without repeated
// points and without a last point equal to the first; returns their count.
int distinct_points(const double* x, const double* y, int n, double* px, double* py) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    if (m > 0 && px[m - 1] == x[i] && py[m - 1] == y[i]) continue;
    px[m] = x[i];
    py[m] = y[i];
    ++m;
  }
  if (m > 1 && px[m - 1] == px[0] && py[m - 1] == py[0]) --m;
  return m;
}

// Polygon of m >= 3 points without the origin (moved in place): framed
// (for the script's regions), then recorded.
void define_polygon(PlotContext* ctx, double* x, double* y, int m) {
  const CoreArea& c = ctx->core;
  for (int i = 0; i < m; ++i) {
    x[i] += c.nxorg;
    y[i] += c.nyorg;
  }
  if (framed(ctx)) {
    qqshsv(ctx, 1);
    for (int k = 0; k < frame_lines(ctx); ++k) qqhtln(ctx, x, y, m, frame_offset(ctx, k));
    qqshsv(ctx, 0);
  }
  qqshrg(ctx, kShieldPolygon, x, y, m);
}

int part_key(PlotContext* ctx, const char* part) {
  return qqkeyw(ctx, "MESS+SYMB+BARS+PIE +LEGE", 5, part);
}

}  // namespace

void qqshrg(PlotContext* ctx, int type, const double* x, const double* y, int n) {
  DrawArea& d = ctx->draw;
  if (type < 1 || type > 6 || n < 0) return;
  const int words = type == kShieldPolygon ? 2 * n + 3 : kRecordWords[type];
  // What the pen holds was drawn before the region: it is not shielded.
  qqflsh(ctx);
  if (d.nshlnr == 0) {
    d.nshlwd = 0;
    d.nshlid = 0;
    d.nshlus = 0;
  }
  if (words + d.nshlwd > kShieldWords) {
    qqwarn(ctx, 47);
    return;
  }
  d.nshlid = d.nshlid == INT32_MAX ? 1 : d.nshlid + 1;
  ++d.nshlnr;
  int16_t* w = &d.nshlbf[d.nshlwd];
  w[0] = static_cast<int16_t>(type * 100 + std::clamp(d.nshltg, 0, 9) * 10);
  w[1] = static_cast<int16_t>(static_cast<uint16_t>(d.nshlid & 0xFFFF));
  if (type == kShieldPolygon) {
    w[2] = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
      w[3 + 2 * i] = word(x[i]);
      w[4 + 2 * i] = word(y[i]);
    }
  } else {
    for (int i = 0; i < words - 2; ++i) w[2 + i] = word(x[i]);
  }
  d.nshlwd += words;
  if (d.nshltg == kShieldUser) ++d.nshlus;
}

void qqshsv(PlotContext* ctx, int mode) {
  DrawArea& d = ctx->draw;
  if (mode == 1) {
    qqflsh(ctx);
    d.nshlsv[0] = d.ntrfon;
    d.nshlsv[1] = ctx->g3d.ngrfin;
    d.ntrfon = 0;
    ctx->g3d.ngrfin = 0;
  } else {
    qqflsh(ctx);
    d.ntrfon = d.nshlsv[0];
    ctx->g3d.ngrfin = d.nshlsv[1];
  }
}

void qqshrt(PlotContext* ctx, int nx, int ny, int width, int height, double angle) {
  if (width < 1 || height < 1) return;
  if (std::isfinite(angle) && std::fabs(angle) >= kTol1e3)
    define_rotated(ctx, nx, ny, width, height, angle);
  else
    define_rect(ctx, nx, ny, width, height);
}

void qqshdl(PlotContext* ctx, int source) {
  if (ctx->draw.nshlnr == 0) return;
  qqflsh(ctx);
  remove_regions(ctx, [source](int16_t header, int16_t) { return record_source(header) == source; });
}

void qqshpg(PlotContext* ctx, const double* x, const double* y, int n) {
  if (n < 3 || n > 2000) return;
  double px[2000], py[2000];
  const int m = distinct_points(x, y, n, px, py);
  if (m >= 3) define_polygon(ctx, px, py, m);
}

bool qqshau(const PlotContext* ctx, int source) {
  return source >= 1 && source <= 5 && ctx->draw.nshlau[source - 1] == 1;
}

void qqshdf(PlotContext* ctx) {
  DrawArea& d = ctx->draw;
  for (int32_t& n : d.nshlau) n = 0;
  d.nshltg = 0;
  d.nshlnr = 0;
  d.nshlwd = 0;
  d.nshlus = 0;
  d.nhorz = 0;
  d.nhorzk = 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void shlrec(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqlevl(1, 3, "shlrec");
  if (!ctx) return;
  qqflsh(ctx);
  if (nw < 1 || nh < 1) {
    qqwint(ctx, 2, std::min(nw, nh));
    return;
  }
  define_rect(ctx, nx, ny, nw, nh);
}

extern "C" void shlrct(int nx, int ny, int nw, int nh, double angle) {
  PlotContext* ctx = qqlevl(1, 3, "shlrct");
  if (!ctx) return;
  qqflsh(ctx);
  if (nw < 1 || nh < 1) {
    qqwint(ctx, 2, std::min(nw, nh));
    return;
  }
  if (!std::isfinite(angle)) {
    qqwarn(ctx, 2);
    return;
  }
  // A turned rectangle and a plain one take their y by the same rule.
  qqshrt(ctx, nx, qqypag(ctx, ny), nw, nh, angle);
}

extern "C" void shlcir(int nx, int ny, int nr) {
  PlotContext* ctx = qqlevl(1, 3, "shlcir");
  if (!ctx) return;
  qqflsh(ctx);
  if (qqrang(ctx, nr, 1, 10000)) return;
  define_circle(ctx, nx, qqypag(ctx, ny), nr);
}

extern "C" void shlell(int nx, int ny, int na, int nb, double angle) {
  PlotContext* ctx = qqlevl(1, 3, "shlell");
  if (!ctx) return;
  qqflsh(ctx);
  if (na < 1 || nb < 1) {
    qqwint(ctx, 2, std::min(na, nb));
    return;
  }
  if (!std::isfinite(angle)) {
    qqwarn(ctx, 2);
    return;
  }
  const int y = qqypag(ctx, ny);
  if (framed(ctx)) {
    qqshsv(ctx, 1);
    for (int k = 0; k < frame_lines(ctx); ++k) {
      const int off = frame_offset(ctx, k);
      arc_outline(ctx, nx, y, na + off, nb + off, 0.0, 360.0, angle);
    }
    qqshsv(ctx, 0);
  }
  const CoreArea& c = ctx->core;
  const double v[5] = {static_cast<double>(nx) + c.nxorg, static_cast<double>(y) + c.nyorg,
                       static_cast<double>(na), static_cast<double>(nb), to_mrad(normal_angle(angle))};
  qqshrg(ctx, kShieldEllipse, v, nullptr, 5);
}

extern "C" void shlpie(int nx, int ny, int nr, double a1, double a2) {
  PlotContext* ctx = qqlevl(1, 3, "shlpie");
  if (!ctx) return;
  qqflsh(ctx);
  if (qqrang(ctx, nr, 1, 10000)) return;
  if (!std::isfinite(a1) || !std::isfinite(a2)) {
    qqwarn(ctx, 2);
    return;
  }
  const int y = qqypag(ctx, ny);
  if (std::fabs(a1 - a2) > 360.0) {
    define_circle(ctx, nx, y, nr);
    return;
  }
  const double s = normal_angle(a1);
  double e = normal_angle(a2);
  if (e < s) e += kTwoPi;
  if (framed(ctx)) pie_frame(ctx, nx, y, nr, s, e);
  const CoreArea& c = ctx->core;
  const double v[5] = {static_cast<double>(nx) + c.nxorg, static_cast<double>(y) + c.nyorg,
                       static_cast<double>(nr), to_mrad(s), to_mrad(e)};
  qqshrg(ctx, kShieldPie, v, nullptr, 5);
}

extern "C" void shlpol(const int* nx, const int* ny, int n) {
  PlotContext* ctx = qqlevl(1, 3, "shlpol");
  if (!ctx) return;
  qqflsh(ctx);
  if (qqrang(ctx, n, 3, 2000) || !nx || !ny) return;
  auto* work = static_cast<double*>(qqcall(4 * static_cast<size_t>(n), sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return;
  }
  double *x = work, *y = work + n, *px = work + 2 * n, *py = work + 3 * n;
  for (int i = 0; i < n; ++i) {
    x[i] = nx[i];
    y[i] = qqypag(ctx, ny[i]);
  }
  const int m = distinct_points(x, y, n, px, py);
  if (m < 3)
    qqwint(ctx, 30, m);
  else
    define_polygon(ctx, px, py, m);
  qqfree(work);
}

extern "C" void shldel(int id) {
  PlotContext* ctx = qqlevl(1, 3, "shldel");
  if (!ctx) return;
  qqflsh(ctx);
  if (id < 0) {
    qqwint(ctx, 2, id);
    return;
  }
  if (id == 0)
    remove_regions(ctx, [](int16_t header, int16_t) { return record_source(header) == kShieldUser; });
  else
    remove_regions(ctx, [id](int16_t, int16_t w) { return same_id(w, id); });
}

extern "C" void shlres(int n) {
  PlotContext* ctx = qqlevl(1, 3, "shlres");
  if (!ctx) return;
  qqflsh(ctx);
  if (n < 1) {
    qqwint(ctx, 2, n);
    return;
  }
  // The last n regions of the script: those after the first (users - n).
  int skip = ctx->draw.nshlus - n;
  remove_regions(ctx, [&skip](int16_t header, int16_t) {
    if (record_source(header) != kShieldUser) return false;
    return skip-- <= 0;
  });
}

extern "C" void shlvis(int id, const char* mode) {
  PlotContext* ctx = qqlevl(1, 3, "shlvis");
  if (!ctx) return;
  qqflsh(ctx);
  const int k = qqkeyw(ctx, "ON  +OFF ", 2, mode);
  if (k == 0) return;
  set_hidden(ctx, k - 1, [id](int16_t, int16_t w) { return id == 0 || same_id(w, id); });
}

extern "C" int shlind(void) {
  PlotContext* ctx = qqlevl(1, 3, "shlind");
  if (!ctx) return 0;
  return ctx->draw.nshlnr;
}

extern "C" void shlsur(void) {
  PlotContext* ctx = qqlevl(1, 3, "shlsur");
  if (!ctx) return;
  ctx->g3d.nshlsf = 1;
}

extern "C" void shield(const char* part, const char* mode) {
  PlotContext* ctx = qqlevl(1, 3, "shield");
  if (!ctx) return;
  qqflsh(ctx);
  const int p = part_key(ctx, part);
  if (p == 0) return;
  const int m = qqkeyw(ctx, "ON  +OFF +VIS +NOVI+DELE+RESE", 6, mode);
  if (m == 0) return;
  DrawArea& d = ctx->draw;
  switch (m) {
    case 1: d.nshlau[p - 1] = 1; break;
    case 2: d.nshlau[p - 1] = 0; break;
    case 3:
    case 4:
      set_hidden(ctx, m == 4 ? 1 : 0, [p](int16_t header, int16_t) { return record_source(header) == p; });
      break;
    case 6: d.nshlau[p - 1] = 0; [[fallthrough]];
    default: qqshdl(ctx, p); break;
  }
}
