#include "support/test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/tools.h"
#include "talvek.h"

namespace talvek::test {

namespace {

// The windows of the C++ tests are headless whatever display the
// environment names (the X display is tested by the Python tests, on an
// Xvfb of their own).
const int headless_windows = setenv("TALVEK_DISPLAY", "headless", 1);

}  // namespace

void reset_library() {
  if (PlotContext* ctx = qqgctx()) {
    if (ctx->core.perrfl) std::fclose(ctx->core.perrfl);
    ctx->core.perrfl = nullptr;
    ctx->core.pmsgfl = nullptr;
    ctx->core.nlevel = 0;
  }
  delglb();
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void expect_golden(const std::string& content, const std::string& name) {
  const std::string path = std::string(TALVEK_TEST_DATA_DIR) + "/" + name;
  if (std::getenv("TALVEK_UPDATE_GOLDEN")) {
    // Writing the copy would make the comparison pass whatever the file
    // holds: refused in CI, and elsewhere the test fails after writing so
    // that the new copy is looked at before it is committed.
    if (in_ci()) {
      ADD_FAILURE() << "TALVEK_UPDATE_GOLDEN is refused in CI: " << path << " was not written";
    } else {
      std::ofstream(path, std::ios::binary) << content;
      ADD_FAILURE() << "TALVEK_UPDATE_GOLDEN: wrote " << path
                    << "; look at it, then run the test again without TALVEK_UPDATE_GOLDEN";
      return;
    }
  }
  const std::string golden = read_file(path);
  ASSERT_FALSE(golden.empty()) << "missing " << path;
  EXPECT_TRUE(content == golden) << "the file differs from " << path;
}

int nearest_table_entry(const PlotContext* ctx, int r, int g, int b) {
  int best = -1, distance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int e = ctx->draw.nvlt[i];
    const int d = std::abs(((e >> 16) & 255) - r) + std::abs(((e >> 8) & 255) - g) + std::abs((e & 255) - b);
    if (d < distance) {
      distance = d;
      best = i;
    }
  }
  return best;
}

void LibraryTest::SetUp() {
  old_dir_ = std::filesystem::current_path();
  const char* base = std::getenv("TALVEK_TEST_TMP");
  std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(root);
  std::string templ = (root / "tlvXXXXXX").string();
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  dir_ = templ;
  std::filesystem::current_path(dir_);
  reset_library();
}

void LibraryTest::TearDown() {
  reset_library();
  std::filesystem::current_path(old_dir_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace talvek::test
