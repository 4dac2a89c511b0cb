// The icon file test of the screen windows on arbitrary bytes: the head
// test on the bytes themselves, and the file reader on a file holding them.
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "platform/display.h"

namespace {

// The file of the current input, removed when the run ends.
struct InputFile {
  std::string name = "/tmp/talvek_icon_fuzz." + std::to_string(getpid());
  ~InputFile() { std::remove(name.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int head = talvek::qqicoh(data, size);
  static const InputFile file;
  const std::string& name = file.name;
  if (std::FILE* fp = std::fopen(name.c_str(), "wb")) {
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    // The file reader reaches the same answer as the test of its bytes.
    if (talvek::qqicon(name.c_str()) != head) __builtin_trap();
  }
  return 0;
}
