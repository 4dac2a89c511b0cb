// Shared parts of the fuzz targets: the calling thread's context with its
// warnings switched off, and a read-only stream over the input bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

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

// A path of this process in the temporary folder, ending in `suffix`, for
// routines that take a file name; the file is removed when the process
// exits.
inline std::string temp_path(const char* suffix) {
  static std::vector<std::string> paths;
  const char* dir = std::getenv("TMPDIR");
  paths.push_back(std::string(dir && *dir ? dir : "/tmp") + "/talvek-fuzz-" + std::to_string(getpid()) + suffix);
  if (paths.size() == 1)
    std::atexit([] {
      for (const std::string& p : paths) std::remove(p.c_str());
    });
  return paths.back();
}

// Writes the input to a file of this process (kept for the next input to
// replace); false when it cannot be written.
inline bool input_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  const bool ok = std::fwrite(data, 1, size, fp) == size;
  return std::fclose(fp) == 0 && ok;
}

}  // namespace talvek::fuzz
