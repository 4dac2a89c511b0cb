// Fuzz target of the settings file: any bytes as the file that the library
// reads its data folder from (qqcfgr) and that the installer rewrites
// (qqcfgw keeps the other lines).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
  qqcfgw("Path", "/opt/talvek");
  qqcfgr("Path", buffer, 256);
  std::remove(path.c_str());
  return 0;
}
