#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace talvek {

int qqspwn(const char* const* argv) {
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A program that could not be executed by the child exits with 127.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return -1;
  return 0;
}

}  // namespace talvek
