// Running outside programs (the independent readers of the output formats)
// from tests.
#pragma once
#include <string>
#include <vector>

namespace talvek::test {

struct ProgramResult {
  int rc = -1;  // exit code; -1 when the program could not be run
  std::string out, err;
};

// True when the program is found on PATH.
bool have_program(const std::string& name);
// Runs argv[0] (searched on PATH) with the arguments and collects its exit
// code, standard output and standard error.
ProgramResult run_program(const std::vector<std::string>& argv);

}  // namespace talvek::test
