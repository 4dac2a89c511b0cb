// Pieces shared by the SVG and IPE writers.
#include "formats/xml_out.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/core.h"
#include "core/digits.h"
#include "text/text.h"

namespace talvek {

namespace {

// Fixed-point text of v with D = 1..4 decimals as "%.Nf" writes it (the
// binary value rounded to nearest, ties to even), built from one integer.
// Returns null when v is out of its range or so near a tie that only the
// general conversion can tell.
template <int D>
char* fast_fixed(char* p, double v) {
  constexpr double kScale = D == 1 ? 10 : D == 2 ? 100 : D == 3 ? 1000 : 10000;
  const double prod = v * kScale;
  // Below 2^51 every half-integer is an exact double, and adding and taking
  // away 1.5 * 2^52 rounds to the nearest integer (ties to even).
  if (!(std::fabs(prod) < 0x1p51)) return nullptr;
  const double t = (prod + 0x1.8p52) - 0x1.8p52;
  // Rounding the product never carries it past a half-integer, only onto
  // one: the exact product rounds like the rounded one unless that lies
  // on a tie, which the general conversion settles. (prod - t is exact.)
  if (std::fabs(prod - t) == 0.5) return nullptr;
  const uint64_t u = static_cast<uint64_t>(std::fabs(t));
  // Two decimals below 10^6 units: the coordinates of a page.
  if constexpr (D == 2)
    if (u < 100000000) return qqfix2(p, static_cast<uint32_t>(u), std::signbit(v));
  return p + qqfixt(u, D, std::signbit(v), p);
}

}  // namespace

char* qqxfix(char* p, double v, int decimals) {
  char* end = nullptr;
  switch (decimals) {
    case 1:
      end = fast_fixed<1>(p, v);
      break;
    case 2:
      end = fast_fixed<2>(p, v);
      break;
    case 3:
      end = fast_fixed<3>(p, v);
      break;
    case 4:
      end = fast_fixed<4>(p, v);
      break;
    default:
      break;
  }
  if (end) return end;
  const auto r = std::to_chars(p, p + kXnumMax, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) {
    *p = '0';
    return p + 1;
  }
  return r.ptr;
}

void qqxnum(std::string& out, double v, int decimals) {
  char buf[kXnumMax];
  out.append(buf, static_cast<size_t>(qqxfix(buf, v, decimals) - buf));
}

void qqxput(PlotContext* ctx, std::string& out) {
  if (ctx->core.pplfil && !out.empty()) std::fwrite(out.data(), 1, out.size(), ctx->core.pplfil);
  out.clear();
}

int qqnatl(int code) {
  // The first 60 national characters are those of ISO-8859-1.
  return code >= 127 && code <= 186 ? qqicuc(code) : 0;
}

void qqpcol(PlotContext* ctx, PolyCollector& pc, double u, double v, int op, PolylineWriter write) {
  if (op == 2) {
    if (pc.n == 0) {
      pc.x[0] = pc.last[0];
      pc.y[0] = pc.last[1];
      pc.n = 1;
    }
    pc.x[pc.n] = u;
    pc.y[pc.n] = v;
    if (++pc.n == kCollect) {
      write(ctx, pc.x, pc.y, pc.n);
      pc.x[0] = u;
      pc.y[0] = v;
      pc.n = 1;
    }
  } else if (op == 3) {
    if (pc.n >= 2) write(ctx, pc.x, pc.y, pc.n);
    pc.x[0] = u;
    pc.y[0] = v;
    pc.n = 1;
  }
}

void qqpcfl(PlotContext* ctx, PolyCollector& pc, PolylineWriter write) {
  if (pc.n == 0) return;
  const int n = pc.n;
  if (n >= 2) write(ctx, pc.x, pc.y, n);
  pc.last[0] = pc.x[n - 1];
  pc.last[1] = pc.y[n - 1];
  pc.n = 0;
}

int qqpcin(const PlotContext* ctx, const double* x, const double* y, int n) {
  const int32_t* w = ctx->draw.nclpwn;
  for (int i = 0; i < n; ++i) {
    const double rx = std::trunc(x[i] + 0.5), ry = std::trunc(y[i] + 0.5);
    // Written so that NaN counts as outside.
    if (!(rx >= w[0] && rx <= w[2] && ry >= w[1] && ry <= w[3])) return 0;
  }
  return 1;
}

}  // namespace talvek
