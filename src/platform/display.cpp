#include "platform/display.h"

#include <cstdio>

#include "platform/window_system.h"

namespace talvek {

void qqdspi(DisplayInfo* info) {
  const ScreenMetrics m = qqxmtg();
  info->width = m.width;
  info->height = m.height;
  info->depth = m.depth;
  info->framew = m.framew;
  info->frameh = m.frameh;
  info->caption = m.caption;
}

int qqicon(const char* name) {
  if (!name || !*name) return 1;
  std::FILE* fp = std::fopen(name, "rb");
  if (!fp) return 1;
  unsigned char head[6] = {};
  const size_t got = std::fread(head, 1, sizeof head, fp);
  std::fclose(fp);
  return qqicoh(head, got);
}

int qqicoh(const unsigned char* head, size_t n) {
  if (!head || n < 6) return 1;
  const int reserved = head[0] | head[1] << 8, type = head[2] | head[3] << 8, count = head[4] | head[5] << 8;
  return reserved == 0 && type == 1 && count >= 1 ? 0 : 1;
}

}  // namespace talvek
