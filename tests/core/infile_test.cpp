// The one way the library opens the outside files it reads: what stands at
// a path is opened or refused without ever blocking, and a stream ends at
// the size its file had when it was opened.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/core.h"
#include "core/infile.h"
#include "support/bounded_child.h"
#include "support/test_support.h"

namespace talvek {
namespace {

class InFileTest : public test::LibraryTest {
 protected:
  static void write(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  static std::string read_all(FILE* fp) {
    std::string text;
    char buf[7];  // small reads cross the buffer of the stream often
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) text.append(buf, got);
    return text;
  }
};

TEST_F(InFileTest, WhatStandsAtThePath) {
  write("plain.bin", "0123456789");
  ASSERT_EQ(::symlink("plain.bin", "link.bin"), 0);
  ASSERT_EQ(::symlink("nowhere.bin", "dangling.bin"), 0);
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  ASSERT_EQ(::symlink("pipe", "link_to_pipe"), 0);
  std::filesystem::create_directory("folder");
  struct Case {
    const char* name;
    int status;
    int64_t size;
  };
  const Case cases[] = {
      {"plain.bin", kInOpened, 10},     {"link.bin", kInOpened, 10},   {"missing.bin", kInMissing, 0},
      {"dangling.bin", kInMissing, 0},  {"", kInMissing, 0},           {"pipe", kInNotRegular, 0},
      {"link_to_pipe", kInNotRegular, 0}, {"folder", kInNotRegular, 0}, {"/dev/zero", kInNotRegular, 0},
      {"/dev/urandom", kInNotRegular, 0}, {"/dev/null", kInNotRegular, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A FIFO without a writer would block a plain open: the child's time
    // bound turns such a regression into a failure of this case.
    const test::ChildRun run = test::run_bounded([&] {
      int status = -1;
      int64_t size = -1;
      FILE* fp = qqfopr(c.name, "rb", &status, &size);
      std::printf("%d %lld %d\n", status, static_cast<long long>(size), fp != nullptr);
      if (fp) std::fclose(fp);
    });
    ASSERT_TRUE(run.finished) << run.how;
    EXPECT_EQ(run.output, std::to_string(c.status) + " " + std::to_string(c.size) + " " +
                              (c.status == kInOpened ? "1" : "0") + "\n");
  }
  EXPECT_EQ(qqfopr(nullptr, "rb"), nullptr);
}

// What is appended to a file after it was opened is not read, and the end
// that a seek finds is the size at opening.
TEST_F(InFileTest, ReadsEndAtTheSizeWhenOpened) {
  write("growing.txt", "0123456789");
  int64_t size = 0;
  FILE* fp = qqfopr("growing.txt", "r", nullptr, &size);
  ASSERT_NE(fp, nullptr);
  EXPECT_EQ(size, 10);
  std::ofstream("growing.txt", std::ios::binary | std::ios::app) << std::string(5000, 'x');
  EXPECT_EQ(read_all(fp), "0123456789");
  EXPECT_NE(std::feof(fp), 0);
  ASSERT_EQ(fseeko(fp, 0, SEEK_END), 0);
  EXPECT_EQ(ftello(fp), 10);
  ASSERT_EQ(fseeko(fp, -4, SEEK_END), 0);
  EXPECT_EQ(read_all(fp), "6789");
  ASSERT_EQ(fseeko(fp, 3, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(fp), '3');
  ASSERT_EQ(fseeko(fp, 2, SEEK_CUR), 0);
  EXPECT_EQ(std::fgetc(fp), '6');
  // Before the start is no position; past the end reads nothing.
  EXPECT_NE(fseeko(fp, -1, SEEK_SET), 0);
  ASSERT_EQ(fseeko(fp, 100, SEEK_SET), 0);
  EXPECT_EQ(std::fgetc(fp), EOF);
  std::fclose(fp);
  // A file cut shorter after opening ends where its bytes end.
  write("shrinking.txt", "abcdefghij");
  fp = qqfopr("shrinking.txt", "rb");
  ASSERT_NE(fp, nullptr);
  ASSERT_EQ(::truncate("shrinking.txt", 4), 0);
  EXPECT_EQ(read_all(fp), "abcd");
  std::fclose(fp);
}

// The descriptor of the file goes with the stream.
TEST_F(InFileTest, ClosingTheStreamClosesTheFile) {
  write("one.bin", "x");
  const auto open_descriptors = [] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
    return n;
  };
  const int before = open_descriptors();
  for (int i = 0; i < 50; ++i) {
    FILE* fp = qqfopr("one.bin", "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(std::fgetc(fp), 'x');
    std::fclose(fp);
  }
  EXPECT_EQ(open_descriptors(), before);
}

// With a context, a refused file is reported once, by its name; a missing
// one is left to the reader's own words.
TEST_F(InFileTest, RefusalIsWarnedWithTheName) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  PlotContext* ctx = qqlevl(0, 3, "incfil");
  ASSERT_NE(ctx, nullptr);
  capture();
  EXPECT_EQ(qqfopn(ctx, "pipe", "rb"), nullptr);
  EXPECT_EQ(qqfopn(ctx, "missing.bin", "rb"), nullptr);
  EXPECT_EQ(captured(), " <<<< Warning 36: File error in incfil!   (pipe)\n");
}

}  // namespace
}  // namespace talvek
