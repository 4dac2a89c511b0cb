// Fuzz target of the settings file: any bytes as the file that the library
// reads its data folder from (qqcfgr) and that the installer rewrites
// (qqcfgw keeps the other lines whole).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/settings.h"

using namespace talvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char dir[] = "/tmp/tlvcfgXXXXXX";
    const char* made = mkdtemp(dir);
    return std::string(made ? made : "/tmp") + "/settings";
  }();
  setenv("TALVEK_CONFIG", path.c_str(), 1);
  if (FILE* fp = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
  }
  char buffer[257];
  for (const char* key : {"Path", "Version", "", "P"}) qqcfgr(key, buffer, 256);
  char small[9];
  qqcfgr("Path", small, 8);
  // The rewrite takes its key, and keeps every other line whole: the value
  // read back is the one written, and a key that stood in a line of its own
  // before is still found after (however long the lines around it are).
  char version_before[257];
  const int had_version = qqcfgr("Version", version_before, 256);
  if (qqcfgw("Path", "/opt/talvek") == 0) {
    if (!qqcfgr("Path", buffer, 256) || std::strcmp(buffer, "/opt/talvek") != 0) __builtin_trap();
    char version_after[257];
    const int has_version = qqcfgr("Version", version_after, 256);
    if (has_version != had_version || (had_version && std::strcmp(version_before, version_after) != 0))
      __builtin_trap();
  }
  std::remove(path.c_str());
  return 0;
}
