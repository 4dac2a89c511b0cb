#include "support/full_disk.h"

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace talvek::test {

namespace {

// A mount namespace of this process alone, whose mounts never reach the
// rest of the machine; made once per process. False when the machine does
// not allow it (no privilege, or threads share the process's file system
// data).
bool private_mounts() {
  static const bool done = [] {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return done;
}

}  // namespace

FullDisk::FullDisk(const std::filesystem::path& dir) : dir_(dir) {
  std::filesystem::create_directories(dir_);
  const char* force = std::getenv("TALVEK_FULL_DISK");
  const bool limit_only = force && std::strcmp(force, "limit") == 0;
  if (!limit_only && private_mounts()) {
    const std::string size = "size=" + std::to_string(kRoom);
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
  }
  if (mounted_) {
    how_ = "tmpfs";
    return;
  }
  how_ = "file-size limit";
  ::getrlimit(RLIMIT_FSIZE, &old_limit_);
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit_;
  limit.rlim_cur = static_cast<rlim_t>(kRoom);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
  if (mounted_) {
    ::umount2(dir_.c_str(), MNT_DETACH);
    return;
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit_);
  std::signal(SIGXFSZ, old_handler_);
}

std::string FullDisk::contents() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace talvek::test
