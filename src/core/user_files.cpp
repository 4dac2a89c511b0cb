// Files of the script's own, addressed by unit numbers 0..99: raw bytes
// read and written through the C runtime's buffered streams in byte mode.
// The unit table is one for the process, shared by every thread and
// context; a unit belongs to the thread that uses it. Opening and closing
// claim and free units under a lock of their own, so that two threads
// never take the same unit.
#include <cstdio>
#include <mutex>
#include <sys/stat.h>

#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr int kUnits = 100;

struct UnitTable {
  std::FILE* stream[kUnits];
  uint8_t mode[kUnits];  // 0 free, 1 reading, 2 writing, 3 appending
};

UnitTable g_units;
std::mutex g_unit_lock;

// The stream of an open unit, or null for a unit outside 0..99 or one that
// is not open.
std::FILE* stream_of(int unit) {
  if (static_cast<unsigned>(unit) >= static_cast<unsigned>(kUnits) || g_units.mode[unit] == 0) return nullptr;
  return g_units.stream[unit];
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" int openfl(const char* name, int unit, int mode) {
  PlotContext* ctx = qqlevl(0, 3, "OPENFL");
  if (!ctx) return -1;
  if (unit < 0 || unit >= kUnits) {
    qqwint(ctx, 2, unit);
    return -1;
  }
  if (mode < 0 || mode > 2) {
    qqwint(ctx, 2, mode);
    return -1;
  }
  std::lock_guard<std::mutex> hold(g_unit_lock);
  if (g_units.mode[unit] != 0) return 2;
  static const char* const kModes[] = {"rb", "wb", "ab"};
  std::FILE* fp = name && *name ? std::fopen(name, kModes[mode]) : nullptr;
  if (!fp) return 1;
  // A folder opens for reading on this system but holds no bytes to read.
  struct stat st;
  if (fstat(fileno(fp), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(fp);
    return 1;
  }
  g_units.stream[unit] = fp;
  g_units.mode[unit] = static_cast<uint8_t>(mode + 1);
  return 0;
}

extern "C" int closfl(int unit) {
  PlotContext* ctx = qqlevl(0, 3, "CLOSFL");
  if (!ctx) return -1;
  if (unit < 0 || unit >= kUnits) {
    qqwint(ctx, 2, unit);
    return -1;
  }
  std::lock_guard<std::mutex> hold(g_unit_lock);
  std::FILE* fp = stream_of(unit);
  if (!fp) return -1;
  const int status = std::fclose(fp);
  g_units.stream[unit] = nullptr;
  g_units.mode[unit] = 0;
  // A write that failed when the buffer was emptied is a failed close.
  return status == 0 ? 0 : 1;
}

extern "C" int readfl(int unit, char* buffer, int n) {
  std::FILE* fp = stream_of(unit);
  if (!fp) return -1;
  if (n < 1 || !buffer) return 0;
  return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(n), fp));
}

extern "C" int writfl(int unit, const char* buffer, int n) {
  std::FILE* fp = stream_of(unit);
  if (!fp) return -1;
  if (n < 1 || !buffer) return 0;
  return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(n), fp));
}

extern "C" int skipfl(int unit, int n) {
  std::FILE* fp = stream_of(unit);
  if (!fp) return -1;
  return std::fseek(fp, n, SEEK_CUR) == 0 ? 0 : 1;
}

extern "C" int posifl(int unit, int n) {
  std::FILE* fp = stream_of(unit);
  if (!fp) return -1;
  return std::fseek(fp, n, SEEK_SET) == 0 ? 0 : 1;
}

extern "C" int tellfl(int unit) {
  std::FILE* fp = stream_of(unit);
  if (!fp) return -1;
  const long pos = std::ftell(fp);
  // A position beyond the int range has no answer of this type.
  return pos >= 0 && pos <= 0x7FFFFFFF ? static_cast<int>(pos) : -1;
}
