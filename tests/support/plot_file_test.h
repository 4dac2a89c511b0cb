// Fixture of the tests of one output format: the clock of written files is
// fixed (5 July 1999, 04:05:00 UTC), a plot is started on the format with
// the existing file replaced and ended without its protocol on the console.
#pragma once
#include <cstdlib>
#include <string>

#include "support/test_support.h"
#include "talvek.h"

namespace talvek::test {

class PlotFileTest : public LibraryTest {
 protected:
  explicit PlotFileTest(const char* format, const char* file) : format_(format), file_(file) {}
  void SetUp() override {
    LibraryTest::SetUp();
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
  }
  void TearDown() override {
    unsetenv("SOURCE_DATE_EPOCH");
    LibraryTest::TearDown();
  }
  // Starts a plot on the format (or another), into the default file or `file`.
  void start(const char* format = nullptr, const char* file = nullptr) {
    metafl(format ? format : format_);
    filmod("DELE");
    if (file) setfil(file);
    tlvini();
  }
  void end() {
    capture();
    tlvfin();
    captured();
  }
  // The content of the default plot file, or of `name`.
  std::string file(const std::string& name = "") { return read_file(dir_ / (name.empty() ? file_ : name)); }

 private:
  const char* format_;
  const char* file_;
};

}  // namespace talvek::test
