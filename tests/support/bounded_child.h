// Runs a piece of a test in a child process with a time bound (and, outside
// the sanitizer builds, a memory bound), so that a hang or a huge
// allocation of the code under test fails that case instead of stopping
// the whole test run.
#pragma once
#include <functional>
#include <string>

namespace talvek::test {

struct ChildRun {
  bool finished = false;  // the child returned from the body and exited 0
  std::string how;        // "", or what became of the child ("killed by signal 14 (time bound)", ...)
  std::string output;     // what the child wrote to standard output and error
};

// Forks; the child sends standard output and error to a file, sets the
// bounds and runs body. The parent waits for it.
ChildRun run_bounded(const std::function<void()>& body, int seconds = 20, long long memory_bytes = 2LL << 30);

}  // namespace talvek::test
