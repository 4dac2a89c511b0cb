#include "core/memory.h"

#include <cstdlib>

namespace talvek {

namespace {
thread_local int fail_countdown = 0;
}

void qqafst(int n) { fail_countdown = n < 0 ? 0 : n; }

bool qqafai() {
  if (fail_countdown <= 0) return false;
  return --fail_countdown == 0;
}

void* qqcall(size_t n, size_t size) {
  if (qqafai()) return nullptr;
  if (n == 0 || size == 0) n = size = 1;
  return std::calloc(n, size);
}

void qqfree(void* p) { std::free(p); }

}  // namespace talvek
