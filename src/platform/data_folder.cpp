// The data folder of the library.
#include "platform/data_folder.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "platform/settings.h"

namespace talvek {

namespace {

bool dir_exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string real_path(const char* path) {
  char resolved[PATH_MAX];
  return ::realpath(path, resolved) ? std::string(resolved) : std::string();
}

// The folder of the file that holds this code: the shared library, the
// Python module, or the program that was linked with the static library.
std::string own_folder() {
  Dl_info info{};
  link_map* map = nullptr;
  std::string file;
  if (::dladdr1(reinterpret_cast<const void*>(&qqinst), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) != 0) {
    // The main program has an empty name in the loader's list.
    if (map && map->l_name && map->l_name[0] != '\0')
      file = real_path(map->l_name);
    else
      file = real_path("/proc/self/exe");
  }
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// The data folder when neither the environment nor the settings name one.
// An installed library finds the data where the installation put it,
// relative to its own file (so under any prefix it was installed to); only
// a library that runs from its build tree reads the build tree's data.
std::string default_folder() {
  const std::string own = own_folder();
  if (!own.empty()) {
    const std::string build = real_path(TALVEK_BUILD_TREE);
    if (!build.empty() && (own == build || own.compare(0, build.size() + 1, build + "/") == 0))
      return TALVEK_BUILD_DATA_DIR;
    // The relative paths from each install folder of a binary to the data.
    const std::string relative = TALVEK_DATA_FROM_BINARIES;
    for (size_t start = 0; start <= relative.size();) {
      size_t end = relative.find(':', start);
      if (end == std::string::npos) end = relative.size();
      if (end > start) {
        const std::string candidate = own + "/" + relative.substr(start, end - start);
        if (dir_exists(candidate.c_str())) return real_path(candidate.c_str());
      }
      start = end + 1;
    }
  }
  return TALVEK_INSTALL_DATA_DIR;
}

// Worked out once: the library's file does not move while it runs.
const std::string& default_data_folder() {
  static const std::string folder = default_folder();
  return folder;
}

}  // namespace

namespace {

// The value of a variable that names a folder: null when it is not set, or
// when it is longer than the buffer takes (refused with warning 36 naming
// the variable, never cut into the name of another folder).
const char* folder_variable(PlotContext* ctx, const char* variable, int size) {
  const char* value = std::getenv(variable);
  if (!value || std::strlen(value) <= static_cast<size_t>(size)) return value;
  if (ctx) qqwstr(ctx, 36, variable);
  return nullptr;
}

}  // namespace

void qqinst(const char* selector, char* buffer, int size, PlotContext* ctx) {
  const bool tlvenv_selector = std::strcmp(selector, "TLVENV") == 0;
  const char* variable = tlvenv_selector ? "TALVEK" : selector;
  if (const char* value = folder_variable(ctx, variable, size)) {
    qqscpy(buffer, value, size);
    return;
  }
  if (tlvenv_selector) return;  // the caller's text stays
  if (std::strcmp(selector, "TALVEK") == 0 && qqcfgr("Path", buffer, size, ctx)) return;
  qqscpy(buffer, default_data_folder().c_str(), size);
}

void qqdata(PlotContext* ctx, char* buffer, int size) {
  if (ctx->core.nenvfl == 1) {
    qqscpy(buffer, ctx->core.cenvnm, size);
    qqinst("TLVENV", buffer, size, ctx);
  } else {
    qqinst("TALVEK", buffer, size, ctx);
  }
}

void qqdatn(PlotContext* ctx, char* buffer, int size) {
  if (const char* value = folder_variable(ctx, "TALVEK", size)) {
    qqscpy(buffer, value, size);
  } else if (ctx->core.nenvfl == 1) {
    qqscpy(buffer, ctx->core.cenvnm, size);
  } else {
    qqscpy(buffer, default_data_folder().c_str(), size);
  }
}

}  // namespace talvek
