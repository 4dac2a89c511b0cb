/*
 * Writes caption in brackets and text to standard error, null as empty.
 */
#include "platform/dialogs.h"

#include <cstdio>

namespace talvek {

void qqmbox(const char* text, const char* title) {
  std::fprintf(stderr, "[%s] %s\n", title ? title : "", text ? text : "");
  std::fflush(stderr);
}

}  // namespace talvek
