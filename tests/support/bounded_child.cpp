/*
 * Forks a child that runs the test body with its output sent to a temporary file, then waits for
 * it and turns its exit status and that file into a ChildRun. A signal death or a non-zero exit is
 * described in how, with finished left false.
 */
#include "support/bounded_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#define TALVEK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVEK_TEST_ASAN 1
#endif
#endif

namespace talvek::test {

ChildRun run_bounded(const std::function<void()>& body, int seconds, long long memory_bytes) {
  ChildRun run;
  char out_name[] = "/tmp/tlvchildXXXXXX";
  const int out = ::mkstemp(out_name);
  if (out < 0) {
    run.how = "no output file";
    return run;
  }
  // Text still buffered at the fork would be copied into the child and show up in its captured
  // output as well.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out);
    ::unlink(out_name);
    run.how = "fork failed";
    return run;
  }
  if (pid == 0) {
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::alarm(static_cast<unsigned>(seconds));
#ifndef TALVEK_TEST_ASAN
    // The sanitizer reserves far more address space than it uses.
    const rlimit limit{static_cast<rlim_t>(memory_bytes), static_cast<rlim_t>(memory_bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)memory_bytes;
#endif
    body();
    // _exit skips the flush of stdio, so without these two calls the body's last printf text would
    // be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
  }
  ::close(out);
  int status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (::waitpid(pid, &status, 0) < 0) {
  }
  std::ifstream in(out_name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  ::unlink(out_name);
  if (WIFEXITED(status)) {
    run.finished = WEXITSTATUS(status) == 0;
    if (!run.finished) run.how = "exit code " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    run.how = "killed by signal " + std::to_string(sig) + (sig == SIGALRM ? " (time bound)" : "");
  }
  return run;
}

}  // namespace talvek::test
