// Shared fixture of the device-font tests: a fixed date for the files, a
// plot on an output chosen by keyword (PDF uncompressed, so that its
// content can be read) with existing files replaced, and the file read
// back at the end.
#pragma once
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek::test {

class DeviceFontFixture : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
  }
  void TearDown() override {
    unsetenv("SOURCE_DATE_EPOCH");
    LibraryTest::TearDown();
  }
  // Starts a plot on a page of w x h units; the default is an upright page
  // of 1001 x 1401 units (PostScript scale 2).
  PlotContext* start(const char* format, int w = 1001, int h = 1401) {
    metafl(format);
    filmod("DELE");
    if (std::string(format) == "PDF") pdfmod("OFF", "COMP");
    page(w, h);
    tlvini();
    errmod("PROT", "OFF");
    return qqgctx();
  }
  // Ends the plot and returns the file.
  std::string finish(const char* name) {
    tlvfin();
    return read_file(dir_ / name);
  }
};

}  // namespace talvek::test
