// Shared parts of the fuzz targets: the calling thread's context with its
// warnings switched off, and a read-only stream over the input bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/core.h"
#include "talvek.h"

namespace talvek::fuzz {

inline PlotContext* quiet_context() {
  PlotContext* ctx = qqlevl(0, 3, "fuzz");
  errmod("ALL", "OFF");
  return ctx;
}

// The input as a file (no file is left behind); null for an empty input.
inline FILE* memory_file(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

}  // namespace talvek::fuzz
