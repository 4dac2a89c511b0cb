// Bit fields, integer text, extremes and monotony of arrays, text search and
// byte order.
#include "core/numeric.h"

#include <cstring>

#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

// Shift counts are taken modulo 32 explicitly, so that no shift ever reaches
// the width of the word (which C++ leaves undefined); they are unsigned, so
// that no count computation can overflow.
uint32_t shl(uint32_t v, uint32_t count) { return v << (count & 31u); }
uint32_t shr(uint32_t v, uint32_t count) { return v >> (count & 31u); }

// Moves the nbits bits that start at bit ipos of input (bit 0 the most
// significant bit of a word of `word_mask`) to bit opos and ORs them into
// output.
int bit_field(uint32_t word_mask, uint32_t word_bits, int nbits, int input, int ipos, int output,
              int opos) {
  const uint32_t mask = shl(word_mask, word_bits - static_cast<uint32_t>(nbits)) & word_mask;
  const uint32_t field = shl(static_cast<uint32_t>(input), static_cast<uint32_t>(ipos)) & mask;
  return static_cast<int>(shr(field, static_cast<uint32_t>(opos)) | static_cast<uint32_t>(output));
}

// The first of n values, replaced by every later value that `beats` the
// current extreme; 0 when there is no value.
template <typename T, typename Beats>
T extreme(const T* values, int n, Beats beats) {
  if (n < 1 || !values) return T(0);
  T m = values[0];
  for (int i = 1; i < n; ++i)
    if (beats(values[i], m)) m = values[i];
  return m;
}

}  // namespace

int qqimax(const int* values, int n) { return extreme(values, n, [](int a, int m) { return a > m; }); }
int qqimin(const int* values, int n) { return extreme(values, n, [](int a, int m) { return a < m; }); }
double qqdmax(const double* values, int n) {
  return extreme(values, n, [](double a, double m) { return a > m; });
}
double qqdmna(const double* values, int n) {
  return extreme(values, n, [](double a, double m) { return a < m; });
}

double qqdmin(double a, double b) { return a < b ? a : b; }

int qqmono(PlotContext* ctx, const double* values, int n) {
  if (n < 2 || !values) return 0;
  const bool increasing = values[n - 1] > values[0];
  for (int i = 0; i + 1 < n; ++i) {
    // Written as "not in order", so that NaN neighbours count as a violation.
    const bool ordered = increasing ? values[i] < values[i + 1] : values[i + 1] < values[i];
    if (!ordered) {
      qqwmsg(ctx, 124, "Arrays must be monoton");
      return 1;
    }
  }
  return 0;
}

int qqindx(const char* text, const char* pattern) {
  if (!text || !pattern) return 0;
  const char* at = std::strstr(text, pattern);
  return at ? static_cast<int>(at - text) + 1 : 0;
}

void qqswp2(void* values, int n) {
  auto* p = static_cast<unsigned char*>(values);
  if (!p) return;
  for (int i = 0; i < n; ++i, p += 2) {
    const unsigned char t = p[0];
    p[0] = p[1];
    p[1] = t;
  }
}

void qqswp4(void* values, int n) {
  auto* p = static_cast<unsigned char*>(values);
  if (!p) return;
  for (int i = 0; i < n; ++i, p += 4) {
    unsigned char t = p[0];
    p[0] = p[3];
    p[3] = t;
    t = p[1];
    p[1] = p[2];
    p[2] = t;
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" int bitsi2(int nbits, int input, int ipos, int output, int opos) {
  return bit_field(0xFFFFu, 16, nbits, input, ipos, output, opos);
}

extern "C" int bitsi4(int nbits, int input, int ipos, int output, int opos) {
  return bit_field(0xFFFFFFFFu, 32, nbits, input, ipos, output, opos);
}

extern "C" int intlen(int n) {
  char text[16];
  return qqicha(n, text, sizeof text, 0, 0);
}

extern "C" int intcha(int n, char* text) {
  char buf[16];
  const int len = qqicha(n, buf, sizeof buf, 0, 0);
  if (text) std::memcpy(text, buf, static_cast<size_t>(len) + 1);
  return len;
}
