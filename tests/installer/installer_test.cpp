// The installer: its file list and percent rule, and whole installations of
// a small distribution (every member a short file of its own) run through
// the program itself, read back byte for byte and through the library's
// data-folder lookup.
#include "installer/installer.h"
#include "platform/data_folder.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/core.h"
#include "platform/settings.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// Gives the built-in file list as one flat vector in which each file takes three strings: its name
// in the distribution, its destination below the installation folder and its weight. The loops
// below step by 3 and rely on this order.
std::vector<std::string> builtin_list() {
  std::vector<std::string> list;
  qqilst(kInstallTables, kInstallTableCount, kInstallSelection, list);
  return list;
}

TEST(InstallerList, BuiltinTablesGiveTriplesWithoutTrailingBlanks) {
  const std::vector<std::string> list = builtin_list();
  ASSERT_GT(list.size(), 0u);
  EXPECT_EQ(list.size() % 3, 0u);
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_FALSE(list[i].empty()) << i;
    EXPECT_NE(list[i].back(), ' ') << list[i];
    // qqiwgt gives 0 for text without a usable number, so a positive result also shows that the
    // third string of the triple really is a weight.
    if (i % 3 == 2) {
      EXPECT_GT(qqiwgt(list[i]), 0) << list[i];
    }
    if (i % 3 == 1) {
      // Destinations stay inside the installation folder.
      EXPECT_NE(list[i][0], '/') << list[i];
      // The search is for two dots anywhere in the destination, so a plain file name with two dots
      // in a row would fail here too.
      EXPECT_EQ(list[i].find(".."), std::string::npos) << list[i];
    }
  }
  // The data folder layout the library reads: fonts and map data.
  std::set<std::string> dest;
  for (size_t i = 1; i < list.size(); i += 3) dest.insert(list[i]);
  EXPECT_TRUE(dest.count("fonts/helve12.bdf"));
  EXPECT_TRUE(dest.count("map/gshhs_l.b"));
  EXPECT_TRUE(dest.count("python3/talvek.so"));
}

TEST(InstallerList, SelectionWordTakesTheOptionalTables) {
  // The blanks at the ends are deliberate: the expected lists below hold "a", "x/a" and "5", so
  // qqilst has to strip them.
  const char* const always[] = {"a  ", "x/a ", "5 "};
  const char* const bit40[] = {"b", "x/b", "7"};
  const char* const bit80[] = {"c", "x/c", "9"};
  // The last field is the selection bit of a table. A table with 0 is taken for every word tried
  // here, the others only if their bit is set: 0x80 takes the first and third table, six strings
  // in all.
  const InstallTable tables[] = {{always, 3, 0}, {bit40, 3, 0x40}, {bit80, 3, 0x80}};
  struct Case {
    unsigned word;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {0xC0, {"a", "x/a", "5", "b", "x/b", "7", "c", "x/c", "9"}},
      {0x80, {"a", "x/a", "5", "c", "x/c", "9"}},
      {0x40, {"a", "x/a", "5", "b", "x/b", "7"}},
      {0x00, {"a", "x/a", "5"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list;
    // The return value counts strings, not files: the word 0xC0 gives 9 for three files.
    EXPECT_EQ(qqilst(tables, 3, c.word, list), static_cast<int>(c.want.size())) << c.word;
    EXPECT_EQ(list, c.want) << c.word;
  }
}

TEST(InstallerList, MoreThanFiveHundredEntriesAreRefused) {
  // 498 strings are 166 whole triples, the largest multiple of 3 below 500. One more triple makes
  // 501.
  std::vector<const char*> strings(498, "m");
  const InstallTable fits[] = {{strings.data(), 498, 0}};
  std::vector<std::string> list;
  EXPECT_EQ(qqilst(fits, 1, 0, list), 498);
  const char* const three[] = {"a", "b", "1"};
  const InstallTable over[] = {{strings.data(), 498, 0}, {three, 3, 0}};
  // The list still holds the 498 strings of the call before. A refusal returns -1 and leaves the
  // list empty, although the first table alone would have fitted.
  EXPECT_EQ(qqilst(over, 2, 0, list), -1);
  EXPECT_TRUE(list.empty());
}

TEST(InstallerPercent, RuleTable) {
  struct Case {
    long long running, total;
    bool last;
    int want;
  };
  // The result is cut, not rounded: 999 of 1000 is 99.9 and gives 99. It is also capped, so 5 of 4
  // gives 100 and not 125. With a total of 0 only the last flag decides between 0 and 100.
  const Case cases[] = {
      {1, 3, false, 33},   {2, 3, false, 66},      {3, 3, true, 100},  // rounding left 99.99..: last is 100
      {999, 1000, false, 99}, {1000, 1000, false, 100}, {5, 4, false, 100},
      {0, 10, false, 0},   {1, 0, false, 0},       {0, 0, true, 100},  // a total of 0 never divides
      {1000000000000LL, 1000000000000LL, false, 100}, {1, 1000000000000LL, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qqipct(c.running, c.total, c.last), c.want) << c.running << "/" << c.total;
}

// Leading blanks are skipped and reading stops at the first character that is not a digit.
// Negative and empty texts count as 0, and a number too large is held at 1000000000000.
TEST(InstallerPercent, WeightsAreDecimalTexts) {
  EXPECT_EQ(qqiwgt("670000"), 670000);
  EXPECT_EQ(qqiwgt("  25000"), 25000);
  EXPECT_EQ(qqiwgt("12abc"), 12);
  EXPECT_EQ(qqiwgt("-5"), 0);
  EXPECT_EQ(qqiwgt(""), 0);
  EXPECT_EQ(qqiwgt("99999999999999999999999"), 1000000000000LL);
}

// Each test gets a distribution folder and a settings path of its own below dir_. run() starts the
// setup program as a separate process, so the tests judge it by exit code, output and the files it
// leaves. Settings reach it through the environment, which SetUp therefore has to change before
// any run.
class InstallTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    had_talvek_ = std::getenv("TALVEK") != nullptr;
    // The value is copied into a string before unsetenv, because the pointer from getenv need not
    // stay valid once the environment changes.
    if (had_talvek_) saved_talvek_ = std::getenv("TALVEK");
    unsetenv("TALVEK");
    settings_ = dir_ / "config" / "settings";
    setenv("TALVEK_CONFIG", settings_.c_str(), 1);
    dist_ = dir_ / "dist";
    fs::create_directories(dist_);
    list_ = builtin_list();
    // Every member a small file of its own, with bytes of every value.
    for (size_t i = 0; i < list_.size(); i += 3) {
      std::ofstream f(dist_ / list_[i], std::ios::binary);
      // The name in the first line makes every member different, so a file copied to the wrong
      // destination is noticed. The 256 byte values after it would show a copy that stops at a
      // zero byte or changes line ends.
      f << "member " << list_[i] << "\n";
      for (int b = 0; b < 256; ++b) f.put(static_cast<char>(b));
    }
    // Without an error code argument this call throws if the file does not exist, so the built-in
    // list must contain a member named setup.
    fs::permissions(dist_ / "setup", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    if (had_talvek_) setenv("TALVEK", saved_talvek_.c_str(), 1);
    unsetenv("TALVEK_CONFIG");
    LibraryTest::TearDown();
  }

  // Runs setup in the distribution folder with the input; returns the exit
  // code and keeps standard output and error.
  int run(const std::string& input) {
    // The program of the build tree beside this test program, unless the
    // environment names another.
    std::string program = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src/setup").string();
    if (const char* named = std::getenv("TALVEK_SETUP_PROGRAM")) program = named;
    // The unnamed stream is closed at the end of this statement, so the input is completely
    // written before the shell opens it.
    std::ofstream(dir_ / "input") << input;
    // The program starts inside the distribution folder, where it finds the members and from where
    // a relative installation folder is counted. HOME points into the test folder too, and the
    // single quotes keep paths with blanks together.
    const std::string cmd = "cd '" + dist_.string() + "' && HOME='" + dir_.string() + "' '" + program +
                            "' < '" + (dir_ / "input").string() + "' > '" +
                            (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    out_ = read_file(dir_ / "out");
    err_ = read_file(dir_ / "err");
    // A shell that did not end normally gives -1, which cannot be confused with the exit codes 0
    // and 1 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string data_folder() {
    // The buffer is one byte longer than the length passed on, which leaves room for the closing
    // zero.
    char buf[257] = "";
    qqdata(qqlevl(0, 3, "test"), buf, 256);
    return buf;
  }

  // The percentages of the progress lines, in order.
  std::vector<int> percents() {
    std::vector<int> p;
    std::istringstream lines(out_);
    std::string line;
    // The number opens the line, and atoi stops at the percent sign: "33%  From: ..." gives 33.
    while (std::getline(lines, line))
      if (line.find("%  From: ") != std::string::npos) p.push_back(std::atoi(line.c_str()));
    return p;
  }

  // The exception is the name in the distribution, not the destination: "map0.dat" leaves out
  // map/map0.dat.
  void expect_copied(const fs::path& inst, const std::string& except = "") {
    for (size_t i = 0; i < list_.size(); i += 3) {
      if (list_[i] == except) continue;
      EXPECT_EQ(read_file(inst / list_[i + 1]), read_file(dist_ / list_[i])) << list_[i + 1];
    }
  }

  fs::path settings_, dist_;
  std::vector<std::string> list_;
  std::string out_, err_, saved_talvek_;
  bool had_talvek_ = false;
};

// The input has two lines: an empty first line agrees to go on, the second names the installation
// folder.
TEST_F(InstallTest, InstallsTheDistributionAndRecordsTheFolder) {
  const fs::path inst = dir_ / "inst";
  ASSERT_EQ(run("\n" + inst.string() + "\n"), 0) << out_ << err_;
  EXPECT_EQ(err_, "");
  for (const char* sub : {"hlp", "man", "win", "map", "fonts", "orv", "examples", "python", "python3"})
    EXPECT_TRUE(fs::is_directory(inst / sub)) << sub;
  expect_copied(inst);
  // Programs stay executable; no temporary copy is left behind.
  EXPECT_NE(fs::status(inst / "win/setup").permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const auto& e : fs::recursive_directory_iterator(inst))
    EXPECT_EQ(e.path().filename().string().find(".setup-"), std::string::npos) << e.path();
  // Progress: one line per file, never falling, the last at 100.
  const std::vector<int> p = percents();
  ASSERT_EQ(p.size(), list_.size() / 3);
  for (size_t i = 1; i < p.size(); ++i) EXPECT_GE(p[i], p[i - 1]);
  EXPECT_EQ(p.back(), 100);
  EXPECT_NE(out_.find("The installation of TALVEK is ready.\n \nSet the environment variable TALVEK to\n" +
                      inst.string() + "\n \nand add " + inst.string() + "/win\n to your path.\n"),
            std::string::npos)
      << out_;
  // The settings file, read back by the library's data-folder lookup.
  EXPECT_EQ(read_file(settings_), "Path=" + inst.string() + "\nVersion=11.5\n");
  EXPECT_EQ(data_folder(), inst.string());
  char version[32] = "";
  ASSERT_TRUE(qqcfgr("Version", version, 31));
  EXPECT_STREQ(version, "11.5");
}

TEST_F(InstallTest, PercentLinesFollowTheWeights) {
  ASSERT_EQ(run("ok\n" + (dir_ / "inst").string() + "\n"), 0) << err_;
  long long total = 0;
  for (size_t i = 2; i < list_.size(); i += 3) total += qqiwgt(list_[i]);
  long long running = 0;
  std::vector<int> want;
  for (size_t i = 2; i < list_.size(); i += 3) {
    running += qqiwgt(list_[i]);
    // The index i is at the third string of a triple, so i + 1 reaches the list size only for the
    // last file, which is 100 whatever the rounding. The others divide first and multiply then;
    // another order could round differently and be cut to a neighbouring number.
    want.push_back(i + 1 >= list_.size() ? 100 : static_cast<int>(100.0 / total * running));
  }
  EXPECT_EQ(percents(), want);
}

TEST_F(InstallTest, InstallsOverAnExistingTreeAndKeepsOtherSettings) {
  const fs::path inst = dir_ / "inst";
  fs::create_directories(inst / "fonts");
  fs::create_directories(inst / "map");
  std::ofstream(inst / "fonts/helve12.bdf") << "an older font that is longer than the new one ..........";
  std::ofstream(inst / "map/own.dat") << "kept";
  fs::create_directories(settings_.parent_path());
  std::ofstream(settings_) << "Other=value\nPath=/old/place\n";
  // The folder is given with a slash at its end, which must not appear in the recorded path.
  ASSERT_EQ(run("yes\n" + inst.string() + "/\n"), 0) << err_;
  expect_copied(inst);
  EXPECT_EQ(read_file(inst / "map/own.dat"), "kept");
  // The Path line is replaced where it stands, the unknown line before it stays, and the new
  // Version line goes to the end.
  EXPECT_EQ(read_file(settings_), "Other=value\nPath=" + inst.string() + "\nVersion=11.5\n");
  EXPECT_EQ(data_folder(), inst.string());
}

TEST_F(InstallTest, RelativeFolderIsRecordedAbsolute) {
  // Only the last folder of the path is created by the program. Once "relative" exists below the
  // distribution folder, the same input succeeds.
  ASSERT_EQ(run("\nrelative/inst\n"), 1) << out_;  // the parent "relative" does not exist
  fs::create_directories(dist_ / "relative");
  ASSERT_EQ(run("\nrelative/inst\n"), 0) << err_;
  EXPECT_EQ(data_folder(), (dist_ / "relative/inst").string());
}

TEST_F(InstallTest, MissingMemberIsReportedTheRestIsCopied) {
  const std::string missing = "helve12.bdf";
  fs::remove(dist_ / missing);
  const fs::path inst = dir_ / "inst";
  EXPECT_EQ(run("\n" + inst.string() + "\n"), 1);
  EXPECT_NE(err_.find("<<<< Cannot open file helve12.bdf\n"), std::string::npos) << err_;
  EXPECT_EQ(out_.find("is ready"), std::string::npos) << out_;
  EXPECT_NE(out_.find("is not complete: 1 error."), std::string::npos) << out_;
  EXPECT_FALSE(fs::exists(inst / "fonts/helve12.bdf"));
  expect_copied(inst, missing);
  // Calling back() on an empty vector is undefined, so the test has to stop here if there are no
  // progress lines. The final 100 shows that a missing member does not hold the progress back.
  ASSERT_FALSE(percents().empty()) << out_;
  EXPECT_EQ(percents().back(), 100);
}

TEST_F(InstallTest, DestinationThatCannotBeCreatedIsReported) {
  const fs::path inst = dir_ / "inst";
  // A folder where a file should go: the copy cannot replace it.
  fs::create_directories(inst / "map/map0.dat");
  EXPECT_EQ(run("\n" + inst.string() + "\n"), 1);
  EXPECT_NE(err_.find(inst.string() + "/map/map0.dat"), std::string::npos) << err_;
  EXPECT_EQ(out_.find("is ready"), std::string::npos) << out_;
  // The files listed after the failing one must have arrived as well: one failed copy does not end
  // the run.
  expect_copied(inst, "map0.dat");
}

TEST_F(InstallTest, FolderThatCannotBeMadeStopsTheInstallation) {
  struct Case {
    fs::path inst, failing;
  };
  fs::create_directories(dir_ / "blocked");
  std::ofstream(dir_ / "blocked/map") << "a file where a folder belongs";
  const Case cases[] = {
      {dir_ / "no/such/inst", dir_ / "no/such/inst"},  // the parent does not exist
      {dir_ / "blocked", dir_ / "blocked/map"},        // a file in the way
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("\n" + c.inst.string() + "\n"), 1) << c.inst;
    // The text is compared up to the opening bracket only, so the reason that follows may differ
    // between systems.
    EXPECT_NE(err_.find("Cannot create directory " + c.failing.string() + " ("), std::string::npos) << err_;
    EXPECT_EQ(out_.find("is ready"), std::string::npos) << out_;
    // No progress line and no settings file: all folders have to be there before the first copy
    // starts, and the settings come after that.
    EXPECT_TRUE(percents().empty()) << out_;
    EXPECT_FALSE(fs::exists(settings_));
  }
}

TEST_F(InstallTest, SettingsFileThatCannotBeWrittenIsReported) {
  std::ofstream(dir_ / "plainfile") << "not a folder";
  // This replaces the path set by SetUp. No folder can be made below a plain file, so writing the
  // settings must fail, while the files themselves are still copied.
  setenv("TALVEK_CONFIG", (dir_ / "plainfile/settings").c_str(), 1);
  const fs::path inst = dir_ / "inst";
  EXPECT_EQ(run("\n" + inst.string() + "\n"), 1);
  EXPECT_NE(err_.find("<<<< Cannot write the settings file " + (dir_ / "plainfile/settings").string()),
            std::string::npos)
      << err_;
  EXPECT_EQ(out_.find("is ready"), std::string::npos) << out_;
  expect_copied(inst);
}

TEST_F(InstallTest, CancelAndEndOfInputInstallNothing) {
  const fs::path inst = dir_ / "inst";
  // Three ways to stop: a refusal although a folder follows, no input at all, and consent without
  // a folder. All of them count as a normal end with exit code 0.
  for (const std::string& input : {std::string("cancel\n") + inst.string() + "\n", std::string(""),
                                   std::string("\n")}) {
    EXPECT_EQ(run(input), 0) << input;
    EXPECT_FALSE(fs::exists(inst)) << input;
    EXPECT_FALSE(fs::exists(settings_)) << input;
    EXPECT_EQ(out_.find("is ready"), std::string::npos) << out_;
  }
}

TEST(InstallerSettings, LineEndsInKeysOrValuesAreRefused) {
  const fs::path file = fs::temp_directory_path() / ("tlvcfg" + std::to_string(::getpid()));
  setenv("TALVEK_CONFIG", file.c_str(), 1);
  // Written as it is, this value would add a second line that reads as a Version setting. An
  // equals sign in the key would likewise blur where the key ends. Both are refused with 1 before
  // the file is created.
  EXPECT_EQ(qqcfgw("Path", "/a\nVersion=0"), 1);
  EXPECT_EQ(qqcfgw("Pa=th", "/a"), 1);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(qqcfgw("Path", "/a"), 0);
  EXPECT_EQ(read_file(file), "Path=/a\n");
  fs::remove(file);
  unsetenv("TALVEK_CONFIG");
}

}  // namespace
}  // namespace talvek
