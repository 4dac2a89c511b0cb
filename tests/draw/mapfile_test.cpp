// Map data file paths.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/core.h"
#include "draw/mapfile.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;

// Checks which map file is opened for a data set number and how four-byte items are read. SetUp()
// builds a map directory whose files contain their own names, so the text returned by read() tells
// which file qqopmf chose. The TALVEK variable is cleared during a test and restored afterwards.
class MapFileTest : public test::LibraryTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    LibraryTest::SetUp();
    ctx = qqlevl(0, 3, "test");
    fs::create_directories(dir_ / "map");
    for (const char* name : {"map3.dat", "gshhs_i.b", "wdb_rivers_i.b"}) {
      std::ofstream f(dir_ / "map" / name);
      f << name;
    }
    tlvenv(dir_.c_str());
    old_ = std::getenv("TALVEK") ? std::getenv("TALVEK") : "";
    // A separate flag is needed because old_ is empty both for an unset variable and for one set
    // to nothing.
    had_ = std::getenv("TALVEK") != nullptr;
    unsetenv("TALVEK");
  }
  void TearDown() override {
    if (had_) setenv("TALVEK", old_.c_str(), 1);
    LibraryTest::TearDown();
  }
  std::string read(FILE* fp) {
    char buf[64] = {0};
    if (!fp) return "";
    // One byte less than the buffer is read, so the zeroed last byte ends the string.
    std::fread(buf, 1, 63, fp);
    std::fclose(fp);
    return buf;
  }
  std::string old_;
  bool had_ = false;
};

TEST_F(MapFileTest, DataSets) {
  EXPECT_EQ(read(qqopmf(ctx, 3)), "map3.dat");
  EXPECT_EQ(read(qqopmf(ctx, 22)), "gshhs_i.b");
  // The same number 22 leads to another file once the map level is 4.
  ctx->axes.nmaplv = 4;
  EXPECT_EQ(read(qqopmf(ctx, 22)), "wdb_rivers_i.b");
  capture();
  EXPECT_EQ(qqopmf(ctx, 19), nullptr);
  EXPECT_EQ(qqopmf(ctx, 25), nullptr);
  // Number 5 asks for map5.dat, which SetUp() does not create, so its name must appear in a
  // warning.
  EXPECT_EQ(qqopmf(ctx, 5), nullptr);
  const std::string out = captured();
  EXPECT_NE(out.find(" <<<< Warning 36: File error in tlvenv!   (" + dir_.string() + ")\n"), std::string::npos);
  EXPECT_NE(out.find("map5.dat)"), std::string::npos);
}

TEST_F(MapFileTest, ReadsFourByteItems) {
  {
    std::ofstream f(dir_ / "items.bin", std::ios::binary);
    f.write("abcdefghij", 10);
  }
  FILE* fp = std::fopen((dir_ / "items.bin").c_str(), "rb");
  int32_t items[4];
  EXPECT_EQ(qqrdi4(ctx, items, 1, fp), 0);
  // Ten bytes were written and the first read took four. The six left cannot fill four items of
  // four bytes, so the result is 1.
  EXPECT_EQ(qqrdi4(ctx, items, 4, fp), 1);
  std::fclose(fp);
}

}  // namespace
}  // namespace talvek
