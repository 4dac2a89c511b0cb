// Shared fixture of the tests of the XML writers (SVG, IPE): a plot file of
// the format with a fixed date, ended quietly and checked by xmllint.
#pragma once
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek::test {

class XmlFileTest : public LibraryTest {
 protected:
  XmlFileTest(const char* format, const char* file) : format_(format), file_(file) {}
  void SetUp() override {
    LibraryTest::SetUp();
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    metafl(format_);
    filmod("DELE");
  }
  void TearDown() override {
    unsetenv("SOURCE_DATE_EPOCH");
    LibraryTest::TearDown();
  }
  // Starts the plot with the solid pattern for fills.
  void open() {
    tlvini();
    ctx = qqgctx();
    shdpat(16);
  }
  // Ends the plot without its protocol on the console; checks the file with
  // xmllint (without the network) and returns it.
  std::string end() {
    capture();
    tlvfin();
    captured();
    const std::string name = (dir_ / file_).string();
    if (need_programs({"xmllint"})) {
      const ToolResult r = run_tool("xmllint --noout --nonet " + shell_quote(name));
      EXPECT_EQ(r.rc, 0) << r.output;
      EXPECT_EQ(r.output, "");
    }
    return read_file(name);
  }
  // What a file holds between a head and a tail that it must start and end with.
  static std::string between(const std::string& file, const std::string& head, const std::string& tail) {
    EXPECT_EQ(file.substr(0, head.size()), head);
    if (file.size() < head.size() + tail.size()) {
      ADD_FAILURE() << "file shorter than its head and tail";
      return "";
    }
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
    return file.substr(head.size(), file.size() - head.size() - tail.size());
  }
  // Writes the first n bytes of a text into a file (negative controls).
  static void write_cut(const std::string& text, size_t n, const char* name) {
    FILE* fp = std::fopen(name, "wb");
    ASSERT_NE(fp, nullptr);
    std::fwrite(text.data(), 1, n < text.size() ? n : text.size(), fp);
    std::fclose(fp);
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
  PlotContext* ctx = nullptr;

 private:
  const char* format_;
  const char* file_;
};

}  // namespace talvek::test
