// The routines of the test module talvek_probe (see probe.h).
#include "probe.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// Each routine except prcall adds one to this counter per call, some through at() or prkeep, so a
// test that reads prcall before and after sees whether the wrapper reached the routine.
std::atomic<int> calls{0};
}

extern "C" {

int prcall(void) { return calls.load(); }

double prsum(const double* x, int n) {
  ++calls;
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += x[i];
  return s;
}

int prisum(const int* v, int n) {
  ++calls;
  int s = 0;
  for (int i = 0; i < n; ++i) s += v[i];
  return s;
}

double prmsum(const double* z, int n, int m, int i, int j, double* elem) {
  ++calls;
  double s = 0.0;
  for (int k = 0; k < n * m; ++k) s += z[k];
  // Rows lie one after another: with m = 4, element (1, 2) is z[6]. Outside the matrix *elem keeps
  // the caller's value.
  if (i >= 0 && i < n && j >= 0 && j < m) *elem = z[i * m + j];
  return s;
}

int primsm(const int* z, int n, int m) {
  ++calls;
  int s = 0;
  for (int k = 0; k < n * m; ++k) s += z[k];
  return s;
}

double prcsum(const double* c, int n, int m, int k, double* last) {
  ++calls;
  double s = 0.0;
  for (int i = 0; i < n * m * k; ++i) s += c[i];
  *last = c[n * m * k - 1];
  return s;
}

void prscal(double* x, int n, double f) {
  ++calls;
  for (int i = 0; i < n; ++i) x[i] *= f;
}

void prineg(int* v, int n) {
  ++calls;
  for (int i = 0; i < n; ++i) v[i] = -v[i];
}

void prmfil(double* z, int n, int m) {
  ++calls;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) z[i * m + j] = 100.0 * i + j;
}

int prkeep(double* x, int n) {
  ++calls;
  int k = 0;
  // k never passes i, so only values already read are overwritten. {-1, 4, 0, 5} becomes {4, 5, 0,
  // 5} with count 2; the tail keeps old values.
  for (int i = 0; i < n; ++i)
    if (x[i] > 0) x[k++] = x[i];
  return k;
}

void prkepo(double* x, int n, int* count) { *count = prkeep(x, n); }

void prinou(int* v, double* d) {
  ++calls;
  *v += 1;
  *d *= 2.0;
}

int prbsum(const unsigned char* bytes, int n) {
  ++calls;
  int s = 0;
  for (int i = 0; i < n; ++i) s += bytes[i];
  return s;
}

int prcnt(const double*, int n) {
  ++calls;
  return n;
}

void prtext(int n, char* buffer) {
  ++calls;
  // The longest int takes 11 characters, which with the prefix and the terminator fills the 16
  // bytes exactly.
  std::snprintf(buffer, 16, "<x>-%d", n);
}

int prrev(char* text) {
  ++calls;
  const int n = static_cast<int>(std::strlen(text));
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    const char c = text[i];
    text[i] = text[j];
    text[j] = c;
  }
  return n;
}

namespace {
int at(const void* array, double where) {
  ++calls;
  // The address arrives as a double, which is exact for integers up to 2^53.
  return reinterpret_cast<uintptr_t>(array) == static_cast<uintptr_t>(where) ? 1 : 0;
}
}  // namespace

int prlent(const double* x, int, double where) { return at(x, where); }
int prilnt(const int* v, int, double where) { return at(v, where); }
int prmlnt(const double* z, int, int, double where) { return at(z, where); }
int prclnt(const double* c, int, int, int, double where) { return at(c, where); }

int prwlnt(double* x, int n, double where) {
  // The call is counted in at(), so the fill must not count it again.
  for (int i = 0; i < n; ++i) x[i] = i + 0.5;
  return at(x, where);
}
int priwln(int* v, int n, double where) {
  for (int i = 0; i < n; ++i) v[i] = i + 1;
  return at(v, where);
}
int prmwln(double* z, int n, int m, double where) {
  for (int i = 0; i < n * m; ++i) z[i] = i + 0.5;
  return at(z, where);
}

int prbout(char* buffer, int n) {
  ++calls;
  static const char kText[] = "probe-bytes";
  // The null byte of kText is not part of the 11: n = 5 copies "probe" and still returns 11.
  if (buffer)
    for (int i = 0; i < n && i < 11; ++i) buffer[i] = kText[i];
  return 11;
}

}  // extern "C"
