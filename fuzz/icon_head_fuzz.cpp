// The icon file test of the screen windows on arbitrary bytes: the head
// test on the bytes themselves, the file reader on a file holding them, and
// the decoder of the icon's picture (bitmaps and PNG images).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (talvek::qqicdc(data, size, &rgba, &w, &h) &&
      (head != 0 || w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4))
    __builtin_trap();
  return 0;
}
