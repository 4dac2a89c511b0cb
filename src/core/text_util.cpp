// Keyword options, bounded text routines and numbers turned into text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/digits.h"
#include "talvek.h"

namespace talvek {

namespace {

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Decimal digits of the largest finite double, an integer.
constexpr int kMaxIntegerDigits = 309;

// The exact decimal digits of y, a finite integer value >= 0, from the
// right; returns their number ("0" for 0). Below 2^64 through an integer;
// above, y = m * 2^e (m < 2^53) is multiplied out in base 10^9.
int integer_digits(double y, char* digits) {
  int k = 0;
  if (y < 1.0) {
    digits[k++] = '0';
    return k;
  }
  if (y < 18446744073709551616.0) {
    for (uint64_t v = static_cast<uint64_t>(y); v > 0; v /= 10) digits[k++] = static_cast<char>('0' + v % 10);
    return k;
  }
  int e = 0;
  const double f = std::frexp(y, &e);                   // y = f * 2^e, 0.5 <= f < 1
  uint64_t m = static_cast<uint64_t>(std::ldexp(f, 53));  // y = m * 2^(e - 53)
  e -= 53;
  constexpr uint32_t kBase = 1000000000;
  uint32_t limb[kMaxIntegerDigits / 9 + 2];  // little-endian base 10^9
  int n = 0;
  for (; m > 0; m /= kBase) limb[n++] = static_cast<uint32_t>(m % kBase);
  while (e > 0) {
    const int shift = e > 29 ? 29 : e;  // limb * 2^29 + carry fits in 64 bits
    e -= shift;
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
      const uint64_t v = (static_cast<uint64_t>(limb[i]) << shift) + carry;
      limb[i] = static_cast<uint32_t>(v % kBase);
      carry = v / kBase;
    }
    for (; carry > 0; carry /= kBase) limb[n++] = static_cast<uint32_t>(carry % kBase);
  }
  for (int i = 0; i < n; ++i) {
    uint32_t v = limb[i];
    for (int j = 0; j < 9 && (i + 1 < n || v > 0); ++j, v /= 10) digits[k++] = static_cast<char>('0' + v % 10);
  }
  return k;
}

}  // namespace

int qqkeyu(const char* user, char* key, int width) {
  const char* u = user ? user : "";
  int i = 0;
  for (; i < width && u[i]; ++i) key[i] = upper(u[i]);
  const int taken = i;
  for (; i < width; ++i) key[i] = ' ';
  key[width] = '\0';
  return taken;
}

int qqkeyq(const char* list, int n, const char* user) {
  char key[5];
  qqkeyu(user, key, 4);
  const size_t list_len = std::strlen(list);
  for (int k = 0; k < n; ++k) {
    const size_t at = static_cast<size_t>(5 * k);
    if (at + 4 > list_len) break;
    bool equal = true;
    for (int j = 0; j < 4 && equal; ++j) equal = upper(list[at + static_cast<size_t>(j)]) == key[j];
    if (equal) return k + 1;
  }
  return 0;
}

int qqkeyw(PlotContext* ctx, const char* list, int n, const char* user) {
  const int k = qqkeyq(list, n, user);
  if (k == 0) qqwstr(ctx, 2, user ? user : "");
  return k;
}

int qqscpy(char* dest, const char* src, int max) {
  int i = 0;
  if (src)
    for (; i < max && src[i]; ++i) dest[i] = src[i];
  dest[i] = '\0';
  return i;
}

int qqscat(char* dest, const char* src, int max) {
  int len = static_cast<int>(std::strlen(dest));
  if (src)
    for (int i = 0; len < max && src[i]; ++i) dest[len++] = src[i];
  dest[len] = '\0';
  return len;
}

int qqwrdi(const char* line, int n) {
  if (!line || n < 1) return 0;
  auto is_gap = [](char ch) { return ch == ' ' || ch == '\t'; };
  int word = 0;
  const char* p = line;
  // Find the first character of word n.
  while (*p) {
    if (!is_gap(*p) && (p == line || is_gap(p[-1]))) {
      if (++word == n) break;
    }
    ++p;
  }
  if (!*p) return 0;
  int sign = 1;
  if (*p == '+' || *p == '-') {
    if (*p == '-') sign = -1;
    ++p;
  }
  int64_t value = 0;
  for (; *p && *p != ' ' && *p != '\n' && *p != '\t'; ++p) {
    if (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0');
      if (value > INT32_MAX) value = INT32_MAX;  // never wraps
    }
  }
  return static_cast<int>(sign * value);
}

int qqfixt(uint64_t v, int d, bool minus, char* out) {
  char digits[24];
  char* const end = digits + sizeof digits;
  const char* const p = qqdigs(end, v);
  const int k = static_cast<int>(end - p);
  int pos = 0;
  if (minus) out[pos++] = '-';
  if (k <= d) {
    out[pos++] = '0';
    out[pos++] = '.';
    for (int i = k; i < d; ++i) out[pos++] = '0';
    std::memcpy(out + pos, p, static_cast<size_t>(k));
    return pos + k;
  }
  std::memcpy(out + pos, p, static_cast<size_t>(k - d));
  pos += k - d;
  out[pos++] = '.';
  std::memcpy(out + pos, p + k - d, static_cast<size_t>(d));
  return pos + d;
}

int qqfcha(double x, int d, char* buf, int size, int w) {
  if (size < 1) return 0;
  auto put_limited = [&](const char* text) {
    return qqscpy(buf, text, size - 1);
  };
  if (std::isnan(x)) return put_limited("NaN");
  if (std::isinf(x)) return put_limited(x < 0 ? "-Inf" : "Inf");

  const bool neg = x < 0;
  const double ax = std::fabs(x);
  // Powers of ten up to 10^22 are exact doubles; they are taken from a table.
  static const double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (w == 0 && d >= 0 && d <= 9 && size >= 32) {
    // The common case of the writers (no width, few decimals, a buffer
    // with room for every digit): the same rounded integer as below, its
    // digits written straight into the buffer.
    const double s = ax * kPow10[d] + 0.5;
    if (s < 0x1p52) {
      const uint64_t v = static_cast<uint64_t>(s);  // floor, as s >= 0
      const int pos = qqfixt(v, d, neg && v != 0, buf);  // no "-0.00"
      buf[pos] = '\0';
      return pos;
    }
  }
  auto pow10 = [](int e) { return e <= 22 ? kPow10[e] : std::pow(10.0, e); };
  // Absurd decimal counts would overflow the scaled value. 10^d is infinite
  // for every d above 308, so the search below ends at 308 at most: it may
  // start there without stepping down from a count like INT_MAX.
  if (d > 309) d = 309;
  while (d > 0 && !std::isfinite(ax * pow10(d))) --d;
  const double y = d > 0 ? std::floor(ax * pow10(d) + 0.5) : std::floor(ax + 0.5);

  char digits[kMaxIntegerDigits];  // from the right
  const int k = integer_digits(y, digits);
  const int sign = neg ? 1 : 0;
  const int len = k > d ? k + sign + (d >= 0 ? 1 : 0) : d + sign + 2;

  int pos = 0;
  const int limit = size - 1;
  auto put = [&](char ch) {
    if (pos < limit) buf[pos++] = ch;
  };
  if (w > 0)
    for (int i = 0; i < w - len; ++i) put(' ');
  if (neg) put('-');
  if (k <= d) {
    put('0');
    put('.');
    for (int i = 0; i < d - k; ++i) put('0');
    for (int i = k - 1; i >= 0; --i) put(digits[i]);
  } else {
    for (int i = k - 1; i >= 0; --i) {
      put(digits[i]);
      if (d > 0 && i == d) put('.');
    }
    if (d == 0) put('.');
  }
  buf[pos] = '\0';

  if (w == 0 && buf[0] == '-') {
    bool all_zero = true;
    for (int i = 1; i < pos && all_zero; ++i) all_zero = buf[i] == '0' || buf[i] == '.';
    if (all_zero) {
      std::memmove(buf, buf + 1, static_cast<size_t>(pos));
      --pos;
    }
  }
  return pos;
}

int qqicha(int v, char* buf, int size, int w, int z) {
  if (size < 1) return 0;
  const bool neg = v < 0;
  int64_t a = v;
  if (a < 0) a = -a;
  char digits[13];
  int k = 0;
  if (a == 0) digits[k++] = '0';
  while (a > 0 && k < 12) {
    digits[k++] = static_cast<char>('0' + a % 10);
    a /= 10;
  }
  const int limit = size - 1;
  if (w > limit) w = limit;
  int pos = 0;
  auto put = [&](char ch) {
    if (pos < limit) buf[pos++] = ch;
  };
  if (w > 0)
    for (int i = 0; i < w - k - (neg ? 1 : 0); ++i) put(z == 1 ? '0' : ' ');
  if (neg) put('-');
  for (int i = k - 1; i >= 0; --i) put(digits[i]);
  buf[pos] = '\0';
  return pos;
}

void qqcatf(char* dest, double value, int decimals, int max) {
  char text[81];
  qqfcha(value, decimals, text, sizeof text, 0);
  if (dest[0]) qqscat(dest, " ", max);
  qqscat(dest, text, max);
}

int qqcati(char* dest, int value, int max) {
  char text[16];
  qqicha(value, text, sizeof text, 0, 0);
  if (dest[0]) qqscat(dest, " ", max);
  return qqscat(dest, text, max);
}

void qqngrp(char* number, int max, int length, const char* sep) {
  if (!number || max < 1) return;
  int len = static_cast<int>(::strnlen(number, static_cast<size_t>(length > 0 ? length : 0)));
  number[len] = '\0';
  const char dec = sep[0], grp = sep[1], lead = sep[2];

  // 1. The first '.' becomes the decimal character.
  int dpos = -1;
  for (int i = 0; i < len; ++i)
    if (number[i] == '.') {
      dpos = i;
      number[i] = dec;
      break;
    }

  if (grp != '0') {
    // 2./3. Group characters between every three characters of the integer
    // part (counted from the right) and of the fraction (counted from the
    // decimal character), built in a 40-character field.
    const int ilen = dpos < 0 ? len : dpos;
    char field[41];
    int pos = 0;
    auto put = [&](char ch) {
      if (pos < 40) field[pos++] = ch;
    };
    for (int i = 0; i < ilen; ++i) {
      put(number[i]);
      const int right = ilen - 1 - i;  // characters still to come
      if (right > 0 && right % 3 == 0) put(grp);
    }
    if (dpos >= 0) {
      put(number[dpos]);
      const int flen = len - dpos - 1;
      for (int i = 0; i < flen; ++i) {
        put(number[dpos + 1 + i]);
        if ((i + 1) % 3 == 0 && i + 1 < flen) put(grp);
      }
    }
    while (pos > 0 && field[pos - 1] == ' ') --pos;
    field[pos] = '\0';
    // 4. The result replaces the number.
    qqscpy(number, field, max);
  }

  // 5. The leading character.
  if (lead != '0') {
    char tmp[51];
    qqscpy(tmp, number, 49);
    char out[52];
    out[0] = lead;
    qqscpy(out + 1, tmp, 49);
    qqscpy(number, out, max);
  }
}

void qqunpk(int word, int* low, int* high) {
  const int lo = word & 0xFF;
  const int hi = (word >> 8) & 0xFF;
  *low = lo >= 128 ? lo - 256 : lo;
  *high = hi >= 128 ? hi - 256 : hi;
}

void qqrgbs(int packed, int* red, int* green, int* blue) {
  const uint32_t v = static_cast<uint32_t>(packed);
  *red = static_cast<int>((v >> 16) & 0xFFu);
  *green = static_cast<int>((v >> 8) & 0xFFu);
  *blue = static_cast<int>(v & 0xFFu);
}

intptr_t qqwhdl(int id) { return static_cast<intptr_t>(id); }

void qqrotp(double* x, double* y, int n, double s, double c) {
  for (int i = 0; i < n; ++i) {
    const double xr = x[i] * c - y[i] * s;
    const double yr = x[i] * s + y[i] * c;
    x[i] = xr;
    y[i] = yr;
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void upstr(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p) *p = upper(*p);
}

extern "C" int trmlen(const char* text) {
  if (!text) return 0;
  int len = static_cast<int>(std::strlen(text));
  while (len > 0 && text[len - 1] == ' ') --len;
  return len;
}

int talvek::qqfchn(double x, int d, char* buf, int size) {
  if (size < 1) return 0;
  // Every fixed-point text fits here: 100 digits, 309 decimals, the sign
  // and the point.
  char fixed[512];
  const int len = qqfcha(x, d, fixed, sizeof fixed, 0);
  if (len <= size - 1 || !std::isfinite(x)) return qqscpy(buf, fixed, size - 1);
  // The exponent that the mantissa takes with no decimals tells the room
  // left for decimals; the mantissa's own rounding may still carry it one
  // up ("9.99E9" to "1.00E10"), so the text is made again when it grew.
  const bool neg = std::signbit(x) && x != 0.0;
  int decimals = d < 0 ? 0 : (d > 300 ? 300 : d);
  for (;;) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*e", decimals, x);
    char* e = std::strchr(text, 'e');
    if (!e) return qqscpy(buf, text, size - 1);
    const int exponent = std::atoi(e + 1);
    *e = '\0';
    char out[600];
    int pos = 0;
    const char* m = text[0] == '-' ? text + 1 : text;
    if (neg) out[pos++] = '-';
    for (const char* p = m; *p; ++p) out[pos++] = *p;
    // qqfcha's forms: a point after the integer with 0 decimals, none
    // with a negative count.
    if (d == 0) out[pos++] = '.';
    pos += std::snprintf(out + pos, sizeof out - static_cast<size_t>(pos), "E%d", exponent);
    if (pos <= size - 1 || decimals == 0) return qqscpy(buf, out, size - 1);
    decimals -= pos - (size - 1);
    if (decimals < 0) decimals = 0;
  }
}

extern "C" int fcha(double x, int ndig, char* buffer) {
  char text[80];
  const int len = qqfchn(x, ndig, text, sizeof text);
  if (buffer) std::memcpy(buffer, text, static_cast<size_t>(len) + 1);
  return len;
}
