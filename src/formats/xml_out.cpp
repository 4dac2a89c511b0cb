// Pieces shared by the SVG and IPE writers.
#include "formats/xml_out.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "text/text.h"

namespace talvek {

namespace {

const char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of v at p, most significant first; returns the end.
template <typename U>
char* put_digits(char* p, U v) {
  int n = 1;
  for (U k = v; k >= 10; k /= 10) ++n;
  char* const end = p + n;
  char* q = end;
  while (v >= 100) {
    const U r = v % 100;
    v /= 100;
    q -= 2;
    q[0] = kPairs[2 * r];
    q[1] = kPairs[2 * r + 1];
  }
  if (v >= 10) {
    q[-2] = kPairs[2 * v];
    q[-1] = kPairs[2 * v + 1];
  } else {
    q[-1] = static_cast<char>('0' + v);
  }
  return end;
}

// The text of the integer u read with D decimals, a minus sign first when
// asked; returns the end. U is the narrowest type that holds u.
template <int D, typename U>
char* put_fixed(char* p, U u, bool minus) {
  constexpr U kTen = D == 1 ? 10 : D == 2 ? 100 : D == 3 ? 1000 : 10000;
  uint32_t frac = static_cast<uint32_t>(u % kTen);
  if (minus) *p++ = '-';
  p = put_digits(p, u / kTen);
  *p++ = '.';
  // The decimals with their leading zeros, two at a time from the right.
  char* const end = p + D;
  char* q = end;
  for (int k = D; k >= 2; k -= 2) {
    const uint32_t r = frac % 100;
    frac /= 100;
    q -= 2;
    q[0] = kPairs[2 * r];
    q[1] = kPairs[2 * r + 1];
  }
  if constexpr (D % 2 == 1) q[-1] = static_cast<char>('0' + frac);
  return end;
}

// Two digits of v < 100, one when v < 10; returns the end.
char* put_short(char* p, uint32_t v) {
  if (v < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  std::memcpy(p, kPairs + 2 * v, 2);
  return p + 2;
}

// put_fixed with two decimals, the text of SVG coordinates, for u below
// 10^8: the whole part in at most three pieces of two digits, without
// counting its digits first.
char* put_fixed2_short(char* p, uint32_t u, bool minus) {
  const uint32_t whole = u / 100, frac = u % 100;
  if (minus) *p++ = '-';
  if (whole < 100) {
    p = put_short(p, whole);
  } else if (whole < 10000) {
    p = put_short(p, whole / 100);
    std::memcpy(p, kPairs + 2 * (whole % 100), 2);
    p += 2;
  } else {
    const uint32_t low = whole % 10000;
    p = put_short(p, whole / 10000);
    std::memcpy(p, kPairs + 2 * (low / 100), 2);
    std::memcpy(p + 2, kPairs + 2 * (low % 100), 2);
    p += 4;
  }
  *p = '.';
  std::memcpy(p + 1, kPairs + 2 * frac, 2);
  return p + 3;
}

// put_fixed in 32 bits where u allows.
template <int D>
char* put_fixed_narrow(char* p, uint64_t u, bool minus) {
  if constexpr (D == 2)
    if (u < 100000000) return put_fixed2_short(p, static_cast<uint32_t>(u), minus);
  if (u <= UINT32_MAX) return put_fixed<D, uint32_t>(p, static_cast<uint32_t>(u), minus);
  return put_fixed<D, uint64_t>(p, u, minus);
}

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
  return put_fixed_narrow<D>(p, static_cast<uint64_t>(std::fabs(t)), std::signbit(v));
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
