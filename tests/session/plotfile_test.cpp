// The existing-file policy and numbered plot-file names.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "core/core.h"
#include "core/files.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

void touch(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "w");
  ASSERT_NE(f, nullptr) << name;
  std::fclose(f);
}

class PolicyTest : public LibraryTest {
 protected:
  PlotContext* c = nullptr;
  void SetUp() override {
    LibraryTest::SetUp();
    c = qqlevl(0, 3, "test");
  }
  std::string apply(const std::string& name, int* answer = nullptr) {
    char buf[257];
    qqscpy(buf, name.c_str(), 256);
    const int r = qqfvrs(c, buf);
    if (answer) *answer = r;
    return buf;
  }
};

TEST_F(PolicyTest, AbsentFileIsKept) {
  int r = -1;
  EXPECT_EQ(apply("talvek.met", &r), "talvek.met");
  EXPECT_EQ(r, 0);
}

TEST_F(PolicyTest, CountingNames) {
  touch("talvek.met");
  EXPECT_EQ(apply("talvek.met"), "talvek_1.met");
  for (int i = 1; i <= 9; ++i) touch("talvek_" + std::to_string(i) + ".met");
  EXPECT_EQ(apply("talvek.met"), "talve_10.met");  // the base is cut to 5 characters
  c->core.nflnum = 1;
  EXPECT_EQ(apply("talvek.met"), "tal_0001.met");
  c->core.nflsep = 1;
  EXPECT_EQ(apply("talvek.met"), "tal-0001.met");
  c->core.nflsep = 2;
  EXPECT_EQ(apply("talvek.met"), "talv0001.met");
}

TEST_F(PolicyTest, VersionsKeepTheBase) {
  c->core.nflmod = 3;
  touch("results.pdf");
  EXPECT_EQ(apply("results.pdf"), "results_1.pdf");
  touch("plot");
  EXPECT_EQ(apply("plot"), "plot_1");
}

TEST_F(PolicyTest, NumberedNamesStayInTheFolder) {
  c->core.nflmod = 3;
  std::filesystem::create_directories("sub.dir/deeper");
  touch("sub.dir/deeper/results.pdf");
  EXPECT_EQ(apply("sub.dir/deeper/results.pdf"), "sub.dir/deeper/results_1.pdf");
  touch("sub.dir/deeper/noext");
  EXPECT_EQ(apply("sub.dir/deeper/noext"), "sub.dir/deeper/noext_1");
}

TEST_F(PolicyTest, TooManyVersions) {
  c->core.nflmod = 3;
  c->core.nfldig = 2;
  touch("a.met");
  for (int i = 1; i <= 99; ++i) touch("a_" + std::to_string(i) + ".met");
  int r = 0;
  EXPECT_EQ(apply("a.met", &r), "a.met");
  EXPECT_EQ(r, 170);
  EXPECT_STREQ(c->core.cmsgtx, "Too many file versions");
}

TEST_F(PolicyTest, RefuseAnExistingFile) {
  c->core.nflmod = 2;
  touch("talvek.met");
  int r = 0;
  apply("talvek.met", &r);
  EXPECT_EQ(r, 169);
  EXPECT_STREQ(c->core.cmsgtx, "Plotfile does exist");
}

TEST_F(PolicyTest, DeleteAnExistingFile) {
  c->core.nflmod = 1;
  touch("talvek.met");
  int r = -1;
  apply("talvek.met", &r);
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(std::filesystem::exists("talvek.met"));
  // A non-empty folder cannot be removed, even by root.
  std::filesystem::create_directories("busy.met/inside");
  apply("busy.met", &r);
  EXPECT_EQ(r, 168);
  EXPECT_STREQ(c->core.cmsgtx, "Plotfile cannot be deleted");
}

// What DELE finds at the path: only a regular file, or a symbolic link to
// one, is removed (the link itself, not the file it points to); anything
// else is refused with 168 and left exactly as it was.
TEST_F(PolicyTest, DeleteReplacesOnlyFiles) {
  c->core.nflmod = 1;
  auto write = [](const char* name, const char* text) {
    std::FILE* f = std::fopen(name, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  };
  struct Case {
    const char* what;
    std::function<bool()> make;  // makes "x.met"; false when the machine does not allow it
    bool replaced;
  };
  const Case cases[] = {
      {"regular file", [&] { write("x.met", "old"); return true; }, true},
      {"link to a file", [&] { write("target", "old"); return ::symlink("target", "x.met") == 0; }, true},
      {"FIFO", [] { return ::mkfifo("x.met", 0600) == 0; }, false},
      {"empty folder", [] { return ::mkdir("x.met", 0700) == 0; }, false},
      {"folder with a file", [&] { return ::mkdir("x.met", 0700) == 0 && (write("x.met/in", "old"), true); }, false},
      {"link to a folder", [] { return ::mkdir("dir", 0700) == 0 && ::symlink("dir", "x.met") == 0; }, false},
      {"dangling link", [] { return ::symlink("nowhere", "x.met") == 0; }, false},
      {"link to a device", [] { return ::symlink("/dev/full", "x.met") == 0; }, false},
      {"device node", [] { return ::mknod("x.met", S_IFCHR | 0600, makedev(1, 7)) == 0; }, false},
  };
  for (const Case& k : cases) {
    if (!k.make()) {
      // Making a device node needs privileges the machine may not give.
      EXPECT_STREQ(k.what, "device node") << "could not make a " << k.what;
      continue;
    }
    struct stat before;
    ASSERT_EQ(::lstat("x.met", &before), 0) << k.what;
    c->core.cmsgtx[0] = '\0';
    int r = -1;
    EXPECT_EQ(apply("x.met", &r), "x.met") << k.what;
    struct stat after;
    if (k.replaced) {
      EXPECT_EQ(r, 0) << k.what;
      EXPECT_NE(::lstat("x.met", &after), 0) << k.what;
    } else {
      EXPECT_EQ(r, 168) << k.what;
      EXPECT_STREQ(c->core.cmsgtx, "Plotfile cannot be deleted") << k.what;
      ASSERT_EQ(::lstat("x.met", &after), 0) << k.what;
      EXPECT_EQ(after.st_mode, before.st_mode) << k.what;
      EXPECT_EQ(after.st_ino, before.st_ino) << k.what;
    }
    // What a link pointed to is never touched.
    if (std::filesystem::exists("target")) {
      EXPECT_EQ(test::read_file("target"), "old") << k.what;
    }
    if (std::filesystem::exists("x.met/in")) {
      EXPECT_EQ(test::read_file("x.met/in"), "old") << k.what;
    }
    std::filesystem::remove_all("x.met");
    std::filesystem::remove_all("target");
    std::filesystem::remove_all("dir");
  }
}

// A numbered name that would not fit into the 256 characters of a name is
// refused with 36, never cut into the name of another file.
TEST_F(PolicyTest, NumberedNameThatDoesNotFitIsRefused) {
  std::filesystem::create_directories(std::string(100, 'd'));
  const std::string name = std::string(100, 'd') + "/" + std::string(151, 'n') + ".met";
  ASSERT_EQ(name.size(), 256u);
  touch(name);
  for (int mode : {0, 3}) {  // COUN keeps a base of eight characters at most
    c->core.nflmod = mode;
    int r = -1;
    const std::string got = apply(name, &r);
    if (mode == 0) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(got, std::string(100, 'd') + "/nnnnnn_1.met");
    } else {
      EXPECT_EQ(r, 36);
      EXPECT_EQ(got, name);
    }
  }
  // A short base under COUN grows by the number as well.
  const std::string shorter = std::string(100, 'd') + "/" + std::string(150, 'e') + "/ab";
  std::filesystem::create_directories(std::string(100, 'd') + "/" + std::string(150, 'e'));
  ASSERT_EQ(shorter.size(), 254u);
  touch(shorter);
  c->core.nflmod = 0;
  int r = -1;
  EXPECT_EQ(apply(shorter, &r), std::string(100, 'd') + "/" + std::string(150, 'e') + "/ab_1");
  EXPECT_EQ(r, 0);
  touch(shorter + "_1");
  for (int i = 2; i <= 9; ++i) touch(shorter + "_" + std::to_string(i));
  EXPECT_EQ(apply(shorter, &r), shorter);
  EXPECT_EQ(r, 36);
}

TEST_F(PolicyTest, UnreadableFileStillExists) {
  touch("locked.met");
  ::chmod("locked.met", 0);
  EXPECT_EQ(apply("locked.met"), "locked_1.met");
}

// A plot still open when thread mode ends loses its context: its file is
// closed then, with everything drawn so far written out of the buffer (and
// no file handle left behind).
TEST_F(LibraryTest, PlotFileOfAContextThatGoesIsClosed) {
  thrini(2);
  metafl("PS");
  setfil("open.ps");
  filmod("DELE");
  tlvini();
  for (int i = 0; i < 2000; ++i) line(i, 0, 2000 - i, 2000);
  thrfin();
  EXPECT_EQ(qqgctx(), nullptr);
  const std::string ps = test::read_file("open.ps");
  EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u);
  // The lines that the pen had handed on are in the file.
  EXPECT_GT(ps.size(), 2000u * 10);
}

// The buffer of a plot file holds what is written until the file is
// closed; a plot file larger than the buffer reaches the disk whole.
TEST_F(LibraryTest, PlotFileLargerThanItsBufferIsComplete) {
  metafl("SVG");
  setfil("big.svg");
  filmod("DELE");
  tlvini();
  for (int i = 0; i < 20000; ++i) line(i % 2900, 0, 2900 - i % 2900, 2000);
  tlvfin();
  const std::string svg = test::read_file("big.svg");
  ASSERT_GT(svg.size(), 4u * 65536);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  size_t lines = 0;
  for (size_t p = svg.find("<line "); p != std::string::npos; p = svg.find("<line ", p + 1)) ++lines;
  EXPECT_GE(lines, 20000u);
}

}  // namespace
}  // namespace talvek
