// Decimal digits written two at a time from one table: the writers of
// numbers on the hot paths of the page formats (coordinates of every
// point), inline so that each writer's loop keeps them in place.
#pragma once
#include <cstdint>
#include <cstring>

namespace talvek {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of v written backwards so that they end just before
// `end`, two at a time; returns where they begin.
inline char* qqdigs(char* end, uint64_t v) {
  char* p = end;
  while (v > UINT32_MAX) {
    const uint64_t q = v / 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (v - 100 * q), 2);
    v = q;
  }
  uint32_t u = static_cast<uint32_t>(v);
  while (u >= 100) {
    const uint32_t q = u / 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (u - 100 * q), 2);
    u = q;
  }
  if (u >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * u, 2);
  } else {
    *--p = static_cast<char>('0' + u);
  }
  return p;
}

// The text of qqfixt with 2 decimals for v below 10^8 (the coordinates of
// pages and pictures), written at p without counting digits first: the
// whole part in at most three pieces of two digits. Returns the end.
inline char* qqfix2(char* p, uint32_t v, bool minus) {
  const uint32_t whole = v / 100, frac = v % 100;
  if (minus) *p++ = '-';
  auto put_short = [&](uint32_t w) {  // w < 100: one or two digits
    if (w < 10) {
      *p++ = static_cast<char>('0' + w);
    } else {
      std::memcpy(p, kDigitPairs + 2 * w, 2);
      p += 2;
    }
  };
  if (whole < 100) {
    put_short(whole);
  } else if (whole < 10000) {
    put_short(whole / 100);
    std::memcpy(p, kDigitPairs + 2 * (whole % 100), 2);
    p += 2;
  } else {
    const uint32_t low = whole % 10000;
    put_short(whole / 10000);
    std::memcpy(p, kDigitPairs + 2 * (low / 100), 2);
    std::memcpy(p + 2, kDigitPairs + 2 * (low % 100), 2);
    p += 4;
  }
  *p = '.';
  std::memcpy(p + 1, kDigitPairs + 2 * frac, 2);
  return p + 3;
}

}  // namespace talvek
