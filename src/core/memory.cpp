/*
 * Wraps the C heap with a per-thread countdown that can make one chosen allocation return null.
 */
#include "core/memory.h"

#include <cstdlib>
#include <cstring>

namespace talvek {

namespace {
thread_local int fail_countdown = 0;
}

void qqafst(int n) { fail_countdown = n < 0 ? 0 : n; }

bool qqafai() {
  if (fail_countdown <= 0) return false;
  // After qqafst(2) the first call leaves 1 and passes, the second reaches 0 and fails, later ones
  // pass.
  return --fail_countdown == 0;
}

void* qqcall(size_t n, size_t size) {
  if (qqafai()) return nullptr;
  // calloc may return null for zero bytes, which would look like failure.
  if (n == 0 || size == 0) n = size = 1;
  return std::calloc(n, size);
}

void* qqmall(size_t n) {
  if (qqafai()) return nullptr;
  return std::malloc(n == 0 ? 1 : n);
}

void qqfree(void* p) { std::free(p); }

char* qqsdup(const char* text) {
  const char* t = text ? text : "";
  const size_t len = std::strlen(t);
  char* copy = static_cast<char*>(qqcall(len + 1, 1));
  if (copy) std::memcpy(copy, t, len + 1);
  return copy;
}

}  // namespace talvek
