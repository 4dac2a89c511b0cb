// Shared fixture of the library tests: every test runs in a fresh temporary
// folder with a fresh plot context, and can capture the console lines.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/context.h"

namespace talvek::test {

// Frees the calling thread's context whatever its level, so that the next
// routine starts from the first-use constants.
void reset_library();

// Whole content of a file ("" when it cannot be read).
std::string read_file(const std::filesystem::path& path);

// Compares the content of a written file byte for byte with its golden copy
// tests/data/<name>. With TALVEK_UPDATE_GOLDEN set the copy is written anew
// and the test fails saying so (the new copy is to be looked at); in CI the
// switch is refused and the test fails.
void expect_golden(const std::string& content, const std::string& name);

// The colour-table entry nearest to a colour (the index an output without
// explicit colours writes for it, or the entry a rendered pixel shows).
int nearest_table_entry(const PlotContext* ctx, int r, int g, int b);

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts collecting what the library writes to the console.
  void capture() { ::testing::internal::CaptureStdout(); }
  std::string captured() { return ::testing::internal::GetCapturedStdout(); }

  std::filesystem::path dir_;

 private:
  std::filesystem::path old_dir_;
};

}  // namespace talvek::test
