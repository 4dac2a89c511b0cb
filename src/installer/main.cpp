// setup: installs the distribution in the current folder. No options: the
// answers come from standard input.
#include <cstdio>

#include "installer/installer.h"

int main() { return talvek::qqirun(stdin, stdout, stderr); }
