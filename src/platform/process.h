// Starting an outside program.
#pragma once

namespace talvek {

// Starts the program (searched on PATH) with the given argument vector
// (argv[0] is the program name, the list ends with null) and waits for it.
// No shell sees the arguments. Returns 0 when the program ran, -1 when it
// could not be started.
int qqspwn(const char* const* argv);

}  // namespace talvek
