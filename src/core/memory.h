// Allocation of library records and work arrays.
//
// Every allocation whose failure the library reports (warning 53, the
// messages of the context registry) goes through these helpers, so that
// tests can make the n-th allocation fail and check the reporting path.
#pragma once
#include <cstddef>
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

}  // namespace talvek
