// Pillow as the outside reader of picture files: the mode and size that
// it reports and every pixel converted to R, G, B, A.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvek::test {

struct PillowPicture {
  std::string mode;  // Pillow's mode of the file: "P", "RGB", "1", ...
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::string output;  // what Pillow's script printed, for messages
  bool read = false;   // Pillow opened and decoded the file
  const uint8_t* at(int x, int y) const { return &rgba[4 * (static_cast<size_t>(y) * width + x)]; }
};

// True when Pillow can be imported; otherwise reports it missing by the
// rule of tools.h.
bool need_pillow();
// Decodes a picture file with Pillow.
PillowPicture read_pillow(const std::string& path);

}  // namespace talvek::test
