// The settings file of the data folder: lines of any length are read whole
// (a key hidden after a long line is no key), the rewrite keeps every other
// line whole, and a path that names no regular file is neither read nor
// replaced.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "platform/settings.h"
#include "support/bounded_child.h"
#include "support/test_support.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    if (const char* old = std::getenv("TALVEK_CONFIG")) saved_ = old, had_ = true;
    file_ = dir_ / "settings";
    ::setenv("TALVEK_CONFIG", file_.c_str(), 1);
  }
  void TearDown() override {
    if (had_)
      ::setenv("TALVEK_CONFIG", saved_.c_str(), 1);
    else
      ::unsetenv("TALVEK_CONFIG");
    LibraryTest::TearDown();
  }
  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  // The lines of the file as the standard library reads them.
  std::vector<std::string> lines() {
    std::ifstream in(file_, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::string value(const char* key, int size = 256) {
    char buffer[8192] = {};
    return qqcfgr(key, buffer, size) ? std::string(buffer) : std::string("<none>");
  }

  fs::path file_;
  std::string saved_;
  bool had_ = false;
};

TEST_F(SettingsTest, LinesOfAnyLengthAreReadWhole) {
  const fs::path planted = dir_ / "planted";
  fs::create_directory(planted);
  struct Case {
    const char* what;
    std::string text;
    std::string path;  // the value qqcfgr gives for Path
  };
  const Case cases[] = {
      // The text after 4,191 characters of a comment once came out as a
      // line of its own.
      {"key after a comment of 4191", "#" + std::string(4190, 'c') + "Path=" + planted.string() + "\n", "<none>"},
      {"key after a comment of 4199", "#" + std::string(4198, 'c') + "Path=" + planted.string() + "\n", "<none>"},
      {"key after a comment of 100000", "#" + std::string(99999, 'c') + "Path=" + planted.string() + "\n",
       "<none>"},
      {"key after a long value", "Version=" + std::string(5000, 'v') + "Path=" + planted.string() + "\n", "<none>"},
      {"key after a long line", "#" + std::string(9000, 'c') + "\nPath=/good\n", "/good"},
      {"without the last line end", "Path=/last", "/last"},
      {"with CR LF", "Path=/dos\r\n", "/dos"},
      {"the last of two", "Path=/one\nPath=/two\n", "/two"},
      {"a value longer than the buffer", "Path=/" + std::string(300, 'p') + "\n", "<none>"},
      {"an empty value", "Path=\n", "<none>"},
      {"a zero byte in the value", std::string("Path=/ab\0cd\n", 12), "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.text);
    EXPECT_EQ(value("Path"), c.path);
  }
  // A long value is read whole where the buffer takes it.
  write("#x\nPath=/" + std::string(5000, 'q') + "\n");
  EXPECT_EQ(value("Path", 6000), "/" + std::string(5000, 'q'));
}

TEST_F(SettingsTest, RewriteKeepsEveryOtherLineWhole) {
  const std::string comment = "#" + std::string(9000, 'c') + "Path=/planted";
  const std::string other = "Other=" + std::string(5000, 'o');
  write(comment + "\n" + other + "\nPath=/old\nVersion=1\n");
  ASSERT_EQ(qqcfgw("Path", "/new"), 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{comment, other, "Version=1", "Path=/new"}));
  EXPECT_EQ(value("Path"), "/new");
  ASSERT_EQ(qqcfgw("Version", "2"), 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{comment, other, "Path=/new", "Version=2"}));
}

// A FIFO or a device given as the settings file is not read (without a
// writer the open of a FIFO would wait for ever) and not replaced by the
// installer's rewrite.
TEST_F(SettingsTest, PathOfNoRegularFileIsNeitherReadNorReplaced) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const test::ChildRun run = test::run_bounded([&] {
      ::setenv("TALVEK_CONFIG", path.c_str(), 1);
      char buffer[257];
      PlotContext* ctx = qqlevl(0, 3, "mapfil");
      std::printf("read %d\n", qqcfgr("Path", buffer, 256, ctx));
      // Never tried on a device: only on the FIFO of the test's folder.
      if (path == fifo.string()) std::printf("write %d\n", qqcfgw("Path", "/x"));
    });
    ASSERT_TRUE(run.finished) << run.how;
    std::string expected = " <<<< Warning 36: File error in mapfil!   (" + path + ")\nread 0\n";
    if (path == fifo.string()) expected += "write 1\n";
    EXPECT_EQ(run.output, expected);
  }
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace talvek
