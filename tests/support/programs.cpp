/*
 * Searches PATH for a program and runs programs with their output sent to temporary files, which
 * are read back once the program has ended and then removed.
 */
#include "support/programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace talvek::test {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

bool have_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return true;
  }
  return false;
}

ProgramResult run_program(const std::vector<std::string>& argv) {
  ProgramResult r;
  if (argv.empty()) return r;
  const auto tmp = std::filesystem::temp_directory_path();
  // The process id keeps test processes running side by side apart; calls within one process share
  // the names and must not overlap.
  const std::string base = (tmp / ("tlvprog" + std::to_string(getpid()) + "_")).string();
  const std::string out = base + "out", err = base + "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads its input meets the end of file at once instead of waiting for the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which must stay unchanged until the spawn.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    // A program ended by a signal keeps rc at -1, as one that never started does, but its output
    // is still collected.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.rc = WEXITSTATUS(status);
    r.out = slurp(out);
    r.err = slurp(err);
  }
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

}  // namespace talvek::test
