#include "platform/dialogs.h"

#include <cstdio>

#include "platform/widget_system.h"
#include "platform/window_system.h"

namespace talvek {

void qqmbox(const char* text, const char* title) {
  if (qqxrdy()) {
    qqxwbx(0, title, text, 1, nullptr, nullptr);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", title ? title : "", text ? text : "");
  std::fflush(stderr);
}

}  // namespace talvek
