/*
 * Runs short Python scripts to test for PIL and to decode a picture. The pixels come back through
 * a file next to the picture, the mode and size through standard output.
 */
#include "support/pillow.h"

#include <sstream>

#include "support/test_support.h"
#include "support/tools.h"

namespace talvek::test {

bool need_pillow() {
  if (run_program({"/usr/bin/python3", "-c", "import PIL"}).rc == 0) return true;
  return missing_reader("the Python module PIL", "python3-pil");
}

PillowPicture read_pillow(const std::string& path) {
  static const char* kScript =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1]); im.load()\n"
      "open(sys.argv[2], 'wb').write(im.convert('RGBA').tobytes())\n"
      "print(im.mode, im.size[0], im.size[1])\n";
  PillowPicture p;
  const std::string raw = path + ".rgba";
  const ToolResult r = run_program({"/usr/bin/python3", "-c", kScript, path, raw});
  p.output = r.output;
  if (r.rc != 0) return p;
  std::istringstream line(r.out);
  line >> p.mode >> p.width >> p.height;
  const std::string bytes = read_file(raw);
  p.rgba.assign(bytes.begin(), bytes.end());
  // A picture counts as read only when the byte count fits the reported size: 40 x 30 needs 4800
  // bytes.
  p.read = p.width > 0 && p.rgba.size() == 4u * p.width * p.height;
  return p;
}

}  // namespace talvek::test
