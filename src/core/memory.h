// Allocation of library records and work arrays.
//
// Every allocation whose failure the library reports (warning 53, the
// messages of the context registry) goes through these helpers, so that
// tests can make the n-th allocation fail and check the reporting path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace talvek {

// True when the next counted allocation is to fail (test seam).
bool qqafai();

// Makes the n-th following allocation of the calling thread fail (n >= 1);
// n = 0 switches failures off.
void qqafst(int n);

// Zero-filled array of n elements of the given size, or null.
void* qqcall(size_t n, size_t size);
// Uninitialised array of n bytes, or null: for buffers that are always
// written before they are read, where zero-filling would only cost time.
void* qqmall(size_t n);
void qqfree(void* p);
// An allocated copy of a text (null counts as ""), or null; free with qqfree.
char* qqsdup(const char* text);

// A value-initialised (zero-filled) record, or null.
template <typename T>
T* qqnew() {
  if (qqafai()) return nullptr;
  return new (std::nothrow) T();
}

// Moves the first `used` elements of an array to a new allocation of
// `capacity` elements; false without memory (the old array is kept).
template <typename T>
bool qqgrow(T** p, int64_t used, int64_t capacity) {
  auto* q = static_cast<T*>(qqmall(static_cast<size_t>(capacity) * sizeof(T)));
  if (!q) return false;
  if (used > 0) std::memcpy(q, *p, static_cast<size_t>(used) * sizeof(T));
  qqfree(*p);
  *p = q;
  return true;
}

// Work space of 2n doubles (x values, then y values): the caller's small
// buffer when it holds them, else an allocation handed back in *heap for the
// caller to free with qqfree. Null without memory.
inline double* qqxyws(double* small, int nsmall, int n, double** heap) {
  *heap = nullptr;
  if (n < 0) return nullptr;
  if (2 * static_cast<int64_t>(n) <= nsmall) return small;
  *heap = static_cast<double*>(qqcall(2 * static_cast<size_t>(n), sizeof(double)));
  return *heap;
}

}  // namespace talvek
