// Fixture of the PDF tests: a fresh folder and context, reproducible dates,
// and the document read back through the independent reader.
#pragma once
#include <cstdlib>
#include <string>

#include "formats/pdf_reader.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek::test {

// Occurrences of a text in another.
inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

class PdfTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);  // 1999-07-05 04:05:00 UTC
  }
  void TearDown() override {
    unsetenv("SOURCE_DATE_EPOCH");
    LibraryTest::TearDown();
  }
  // Opens a PDF plot, compressed or not, to a file or to memory.
  void start(bool compressed = true, bool memory = false) {
    metafl("PDF");
    pdfmod(compressed ? "ON" : "OFF", "COMP");
    pdfmod(memory ? "ON" : "OFF", "BUFF");
    filmod("DELE");
    tlvini();
  }
  // Ends the plot without its protocol on the console.
  void end() {
    capture();
    tlvfin();
    captured();
  }
  std::string bytes(const char* name = "talvek.pdf") { return read_file(dir_ / name); }
  PdfDoc doc(const char* name = "talvek.pdf") { return read_pdf(bytes(name)); }
  // The content of the first page of the file.
  std::string page1() {
    const PdfDoc d = doc();
    EXPECT_EQ(d.error, "");
    return d.content(0);
  }
};

}  // namespace talvek::test
