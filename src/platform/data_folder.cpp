// The data folder of the library.
#include "platform/data_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "platform/settings.h"

namespace talvek {

namespace {

bool dir_exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void qqinst(const char* selector, char* buffer, int size) {
  const bool tlvenv_selector = std::strcmp(selector, "TLVENV") == 0;
  const char* variable = tlvenv_selector ? "TALVEK" : selector;
  if (const char* value = std::getenv(variable)) {
    qqscpy(buffer, value, size);
    return;
  }
  if (tlvenv_selector) return;  // the caller's text stays
  if (std::strcmp(selector, "TALVEK") == 0 && qqcfgr("Path", buffer, size)) return;
  // The installed data folder, or the source tree's for a library that runs
  // from its build tree.
  qqscpy(buffer, dir_exists(TALVEK_INSTALL_DATA_DIR) ? TALVEK_INSTALL_DATA_DIR : TALVEK_BUILD_DATA_DIR, size);
}

void qqdata(PlotContext* ctx, char* buffer, int size) {
  if (ctx->core.nenvfl == 1) {
    qqscpy(buffer, ctx->core.cenvnm, size);
    qqinst("TLVENV", buffer, size);
  } else {
    qqinst("TALVEK", buffer, size);
  }
}

void qqdatn(PlotContext* ctx, char* buffer, int size) {
  if (const char* value = std::getenv("TALVEK")) {
    qqscpy(buffer, value, size);
  } else if (ctx->core.nenvfl == 1) {
    qqscpy(buffer, ctx->core.cenvnm, size);
  } else {
    qqscpy(buffer, dir_exists(TALVEK_INSTALL_DATA_DIR) ? TALVEK_INSTALL_DATA_DIR : TALVEK_BUILD_DATA_DIR, size);
  }
}

}  // namespace talvek
