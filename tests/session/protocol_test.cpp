// The data folder, the version and the driver programs of finished plots.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/core.h"
#include "platform/data_folder.h"
#include "platform/settings.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;
using test::read_file;

class DataFolderTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    saved_ = std::getenv("TALVEK") ? std::getenv("TALVEK") : "";
    had_ = std::getenv("TALVEK") != nullptr;
    unsetenv("TALVEK");
    setenv("TALVEK_CONFIG", (dir_ / "settings").c_str(), 1);
  }
  void TearDown() override {
    if (had_) setenv("TALVEK", saved_.c_str(), 1);
    unsetenv("TALVEK_CONFIG");
    LibraryTest::TearDown();
  }
  std::string folder() {
    char buf[257];
    qqdata(qqlevl(0, 3, "test"), buf, 256);
    return buf;
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(DataFolderTest, LookupOrder) {
  // Nothing set: the installed or source data folder.
  const std::string fallback = folder();
  EXPECT_TRUE(fs::is_directory(fallback)) << fallback;
  // The stored path comes before it.
  ASSERT_EQ(qqcfgw("Path", "/opt/stored"), 0);
  EXPECT_EQ(folder(), "/opt/stored");
  // A tlvenv text comes before the stored path.
  tlvenv("/my/data");
  EXPECT_EQ(folder(), "/my/data");
  // The variable comes first.
  setenv("TALVEK", "/from/env", 1);
  EXPECT_EQ(folder(), "/from/env");
  unsetenv("TALVEK");
  tlvenv("none");
  EXPECT_EQ(folder(), "/opt/stored");
}

TEST_F(DataFolderTest, SettingsFileKeepsOtherKeys) {
  ASSERT_EQ(qqcfgw("Version", "11.5"), 0);
  ASSERT_EQ(qqcfgw("Path", "/a"), 0);
  ASSERT_EQ(qqcfgw("Path", "/b"), 0);
  char buf[64];
  ASSERT_TRUE(qqcfgr("Version", buf, 63));
  EXPECT_STREQ(buf, "11.5");
  ASSERT_TRUE(qqcfgr("Path", buf, 63));
  EXPECT_STREQ(buf, "/b");
  EXPECT_EQ(read_file(dir_ / "settings"), "Version=11.5\nPath=/b\n");
}

TEST(Version, GetverAndVersionText) { EXPECT_EQ(getver(), 11.5); }

class SymfilTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // A fake driver that records its arguments one per line.
    fs::create_directories(dir_ / "bin");
    for (const char* name : {"tlvdrv", "tlvhpj", "tlvdot"}) {
      const fs::path p = dir_ / "bin" / name;
      std::ofstream f(p);
      f << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << (dir_ / "argv.txt").string()
        << "\"; done\n";
      f.close();
      fs::permissions(p, fs::perms::owner_all);
    }
    old_path_ = std::getenv("PATH");
    setenv("PATH", ((dir_ / "bin").string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    LibraryTest::TearDown();
  }
  void plot_to(const char* name) {
    setfil(name);
    capture();
    tlvini();
    tlvfin();
    captured();
  }
  std::string old_path_;
};

TEST_F(SymfilTest, ArgumentsReachTheDriverUnchanged) {
  plot_to("my plot; rm -rf x.met");
  symfil("post", "keep");
  EXPECT_EQ(read_file(dir_ / "argv.txt"), "my plot; rm -rf x.met\nPOST\nKEEP\nrain\n-Q\n-BS\n");
  EXPECT_TRUE(fs::exists(dir_ / "my plot; rm -rf x.met"));
}

TEST_F(SymfilTest, SavedColourTableAndDelete) {
  setfil("p.met");
  capture();
  tlvini();
  vltfil("my table.txt", "SAVE");
  tlvfin();
  captured();
  symfil("HPGL", "NODE");
  EXPECT_EQ(read_file(dir_ / "argv.txt"), "p.met\nHPGL\nKEEP\nrain\n-Q\n-BS\nV=my table.txt\n");
  symfil("HPGL", "DELE");
  capture();
  symfil("HPGL", "DELE");
  EXPECT_EQ(captured(), " <<<< Warning 22: The metafile is deleted before in symfil!\n");
}

TEST_F(SymfilTest, NoneDeletesThePlotFile) {
  plot_to("gone.met");
  symfil("NONE", "DELE");
  EXPECT_FALSE(fs::exists(dir_ / "gone.met"));
  EXPECT_FALSE(fs::exists(dir_ / "argv.txt"));
}

// What stands at the plot file's name by now is removed only when it is a
// file: a folder made there after the plot stays.
TEST_F(SymfilTest, NoneDeletesNothingButAFile) {
  plot_to("taken.met");
  fs::remove(dir_ / "taken.met");
  fs::create_directory(dir_ / "taken.met");
  symfil("NONE", "DELE");
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.met"));
}

TEST_F(SymfilTest, DriverProgramByOutput) {
  // Drivers that record their own name: each output range has its program,
  // and only the main one gets the options of its output.
  for (const char* name : {"tlvdrv", "tlvhpj", "tlvdot"}) {
    std::ofstream f(dir_ / "bin" / name);
    f << "#!/bin/sh\necho " << name << " \"$@\" >> \"" << (dir_ / "which.txt").string() << "\"\n";
  }
  plot_to("d.met");
  struct Case {
    int code;
    const char* line;  // what the driver recorded, or the warning
  };
  const Case cases[] = {
      {211, "tlvdrv d.met CGM KEEP rain -Q -BS\n"},
      {501, "tlvdrv d.met CGM KEEP rain -Q -BS\n"},
      {604, "tlvhpj d.met CGM KEEP rain\n"},
      {701, "tlvdot d.met CGM KEEP rain\n"},
      {801, " <<<< Warning 40: File format and output device are incompatible in symfil!\n"},
      {72, " <<<< Warning 20: No metafile in symfil!\n"},
  };
  PlotContext* ctx = qqgctx();
  for (const Case& cs : cases) {
    fs::remove(dir_ / "which.txt");
    ctx->core.ndev = cs.code;
    capture();
    symfil("CGM", "KEEP");
    const std::string warning = captured();
    EXPECT_EQ(warning.empty() ? read_file(dir_ / "which.txt") : warning, cs.line) << cs.code;
  }
}

TEST_F(SymfilTest, Failures) {
  capture();
  symfil("POST", "KEEP");  // no plot yet: the device is none
  EXPECT_EQ(captured(), " <<<< Warning 20: No metafile in symfil!\n");
  metafl("VAZA");
  capture();
  symfil("POST", "KEEP");
  EXPECT_EQ(captured(), " <<<< Warning 21: The routine must be called after tlvfin in symfil!\n");
  plot_to("q.met");
  capture();
  symfil("POST", "LATER");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in symfil!   (LATER)\n");
  EXPECT_EQ(read_file(dir_ / "argv.txt"), "q.met\nPOST\nKEEP\nrain\n-Q\n-BS\n");
  setenv("PATH", "/nonexistent", 1);
  capture();
  symfil("POST", "KEEP");
  EXPECT_EQ(captured(), " <<<< Warning 241: Driver program cannot be started in symfil!   (tlvdrv)\n");
}

}  // namespace
}  // namespace talvek
