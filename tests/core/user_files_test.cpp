// Files of raw bytes on the units 0..99: the three open modes, reading
// back what was written (checked with the standard library's own file
// streams), short reads, positions, and what every routine does with a
// unit outside the table, a unit that is not open and a file that is
// missing.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

class UserFilesTest : public test::LibraryTest {
 protected:
  void TearDown() override {
    // The unit table belongs to the process: no unit stays open.
    for (int u = 0; u < 100; ++u) closfl(u);
    LibraryTest::TearDown();
  }
  static void write_bytes(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
};

TEST_F(UserFilesTest, WriteAppendAndReadBack) {
  EXPECT_EQ(openfl("data.bin", 7, 1), 0);
  const char first[] = {'\0', '\x01', '\xff', '\n', '\r', 'A'};
  EXPECT_EQ(writfl(7, first, 6), 6);
  EXPECT_EQ(closfl(7), 0);
  EXPECT_EQ(test::read_file("data.bin"), std::string(first, 6));  // bytes untranslated
  EXPECT_EQ(openfl("data.bin", 7, 2), 0);
  EXPECT_EQ(writfl(7, "tail", 4), 4);
  EXPECT_EQ(closfl(7), 0);
  EXPECT_EQ(test::read_file("data.bin"), std::string(first, 6) + "tail");
  // Writing again truncates.
  EXPECT_EQ(openfl("data.bin", 7, 1), 0);
  EXPECT_EQ(writfl(7, "xyz", 3), 3);
  EXPECT_EQ(closfl(7), 0);
  EXPECT_EQ(test::read_file("data.bin"), "xyz");
  // Reading what the standard library wrote.
  write_bytes("other.bin", std::string("\x10\x20\x00\x30", 4));
  EXPECT_EQ(openfl("other.bin", 0, 0), 0);
  char buf[8] = {};
  EXPECT_EQ(readfl(0, buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), std::string("\x10\x20\x00\x30", 4));
}

TEST_F(UserFilesTest, ShortReadsReturnTheCountRead) {
  write_bytes("ten.bin", "0123456789");
  ASSERT_EQ(openfl("ten.bin", 99, 0), 0);
  char buf[16] = {};
  EXPECT_EQ(readfl(99, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(readfl(99, buf, 16), 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(readfl(99, buf, 16), 0);
  EXPECT_EQ(readfl(99, buf, 0), 0);
  // Positions: from the start, moved from the current one, told.
  EXPECT_EQ(posifl(99, 2), 0);
  EXPECT_EQ(tellfl(99), 2);
  EXPECT_EQ(skipfl(99, 5), 0);
  EXPECT_EQ(tellfl(99), 7);
  EXPECT_EQ(readfl(99, buf, 2), 2);
  EXPECT_EQ(std::string(buf, 2), "78");
  EXPECT_EQ(skipfl(99, -9), 0);
  EXPECT_EQ(tellfl(99), 0);
  EXPECT_NE(skipfl(99, -1), 0);  // before the start
  EXPECT_NE(posifl(99, -3), 0);
  EXPECT_EQ(tellfl(99), 0);
}

TEST_F(UserFilesTest, OpenResultsAndMessages) {
  write_bytes("a.bin", "a");
  struct Case {
    const char* name;
    int unit, mode, result;
    const char* message;
  };
  const Case cases[] = {
      {"a.bin", 100, 0, -1, " <<<< Warning 2: Incorrect parameter in OPENFL!   ( 100)\n"},
      {"a.bin", -1, 0, -1, " <<<< Warning 2: Incorrect parameter in OPENFL!   ( -1)\n"},
      {"a.bin", 3, 3, -1, " <<<< Warning 2: Incorrect parameter in OPENFL!   ( 3)\n"},
      {"a.bin", 3, -1, -1, " <<<< Warning 2: Incorrect parameter in OPENFL!   ( -1)\n"},
      {"missing.bin", 3, 0, 1, ""},
      {"", 3, 1, 1, ""},
      {"no/such/folder/x.bin", 3, 1, 1, ""},
      {".", 3, 0, 1, ""},  // a folder holds no bytes
  };
  for (const Case& c : cases) {
    capture();
    EXPECT_EQ(openfl(c.name, c.unit, c.mode), c.result) << c.name << " " << c.unit << " " << c.mode;
    EXPECT_EQ(captured(), c.message) << c.name;
  }
  EXPECT_EQ(openfl(nullptr, 3, 0), 1);
  // Unit 3 stayed free through every failure.
  EXPECT_EQ(openfl("a.bin", 3, 0), 0);
  // A second open of the unit leaves the first file open.
  write_bytes("b.bin", "b");
  capture();
  EXPECT_EQ(openfl("b.bin", 3, 0), 2);
  EXPECT_EQ(captured(), "");
  char c = 0;
  EXPECT_EQ(readfl(3, &c, 1), 1);
  EXPECT_EQ(c, 'a');
  // After closfl the unit opens again.
  EXPECT_EQ(closfl(3), 0);
  EXPECT_EQ(openfl("b.bin", 3, 0), 0);
  EXPECT_EQ(readfl(3, &c, 1), 1);
  EXPECT_EQ(c, 'b');
  // Inside a plot as well.
  tlvini();
  errmod("PROT", "OFF");
  EXPECT_EQ(closfl(3), 0);
  tlvfin();
}

// Every unit routine on a unit outside 0..99 and on a unit that is not
// open (never opened, or closed): -1, no message, and no stream touched.
TEST_F(UserFilesTest, UnitsOutsideTheTableOrNotOpen) {
  write_bytes("c.bin", "ccc");
  ASSERT_EQ(openfl("c.bin", 12, 0), 0);
  ASSERT_EQ(closfl(12), 0);
  char buf[4] = {'?', '?', '?', '?'};
  for (int unit : {-1, 100, 1 << 30, 0, 50, 12}) {
    SCOPED_TRACE(unit);
    capture();
    EXPECT_EQ(readfl(unit, buf, 4), -1);
    EXPECT_EQ(writfl(unit, "x", 1), -1);
    EXPECT_EQ(skipfl(unit, 1), -1);
    EXPECT_EQ(posifl(unit, 0), -1);
    EXPECT_EQ(tellfl(unit), -1);
    EXPECT_EQ(captured(), "");
    capture();
    EXPECT_EQ(closfl(unit), -1);
    const bool in_table = unit >= 0 && unit < 100;
    EXPECT_EQ(captured(), in_table ? "" : " <<<< Warning 2: Incorrect parameter in CLOSFL!   ( " +
                                              std::to_string(unit) + ")\n");
  }
  EXPECT_EQ(std::string(buf, 4), "????");
}

TEST_F(UserFilesTest, EveryUnitAndTheWrongDirection) {
  for (int u = 0; u < 100; ++u) ASSERT_EQ(openfl(("u" + std::to_string(u)).c_str(), u, 1), 0) << u;
  for (int u = 0; u < 100; ++u) {
    const std::string text = std::to_string(u * 7);
    ASSERT_EQ(writfl(u, text.c_str(), static_cast<int>(text.size())), static_cast<int>(text.size()));
  }
  // A unit open for writing reads nothing.
  char buf[4];
  EXPECT_EQ(readfl(42, buf, 4), 0);
  for (int u = 0; u < 100; ++u) ASSERT_EQ(closfl(u), 0);
  for (int u = 0; u < 100; ++u)
    ASSERT_EQ(test::read_file("u" + std::to_string(u)), std::to_string(u * 7)) << u;
  // A unit open for reading writes nothing.
  ASSERT_EQ(openfl("u5", 5, 0), 0);
  EXPECT_EQ(writfl(5, "zz", 2), 0);
  EXPECT_EQ(closfl(5), 0);
  EXPECT_EQ(test::read_file("u5"), "35");
}

// The table is the process's: a unit opened in one thread is read in
// another, which has a context of its own.
TEST_F(UserFilesTest, UnitsAreSharedByThreads) {
  write_bytes("shared.bin", "shared");
  ASSERT_EQ(openfl("shared.bin", 20, 0), 0);
  int got = 0;
  char buf[8] = {};
  std::thread([&] {
    got = readfl(20, buf, 8);
    delglb();
  }).join();
  EXPECT_EQ(got, 6);
  EXPECT_EQ(std::string(buf, 6), "shared");
}

}  // namespace
}  // namespace talvek
