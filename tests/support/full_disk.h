// A folder on a "full disk": a file there cannot grow past kRoom bytes, so
// that writes fail in the middle of a file as they do when a disk fills up.
// Where the machine allows it (running as root), the folder is a tmpfs of
// kRoom bytes mounted in a mount namespace of the test process alone
// (writes fail with ENOSPC); elsewhere the process's file-size limit
// RLIMIT_FSIZE is set to kRoom with SIGXFSZ ignored (writes past it fail
// with EFBIG). TALVEK_FULL_DISK=limit chooses the file-size limit always.
#pragma once
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace talvek::test {

class FullDisk {
 public:
  static constexpr long kRoom = 4096;

  // Makes the folder `dir` (which must not exist) and fills the disk.
  explicit FullDisk(const std::filesystem::path& dir);
  // Unmounts the tmpfs, or restores the file-size limit and SIGXFSZ.
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // "tmpfs" or "file-size limit": how writes are made to fail.
  const std::string& how() const { return how_; }
  // Names of what the folder holds, sorted, separated by blanks.
  std::string contents() const;

 private:
  std::filesystem::path dir_;
  std::string how_;
  bool mounted_ = false;
  struct rlimit old_limit_ {};
  void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace talvek::test
