// Fixture of the tests that watch drawing: a plot is open and its output is
// the recording output of recorder.h, in plot coordinates.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek::test {

class RecordingTest : public LibraryTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    LibraryTest::SetUp();
    start_plot();
  }
  void TearDown() override {
    tlvfin();
    LibraryTest::TearDown();
  }
  // Starts a plot (also after the test ended one) and records its output.
  void start_plot() {
    tlvini();
    errmod("PROT", "OFF");
    ctx = qqgctx();
    install_recorder(ctx);
  }
  // What one drawing step sends to the output, as recorded_text() gives it
  // (the pen is flushed before and after the step).
  template <typename Draw>
  std::string output_of(Draw draw) {
    qqflsh(ctx);
    recorded().clear();
    draw();
    qqflsh(ctx);
    std::string s = recorded_text();
    recorded().clear();
    return s;
  }
  // The polylines one drawing step sends to the output, joined where the
  // pen handed a line over in pieces; the tick pen starts at a tick's base.
  template <typename Draw>
  std::vector<std::vector<std::pair<double, double>>> lines_of(Draw draw) {
    ctx->axes.ntkalt = 0;
    qqflsh(ctx);
    recorded().clear();
    draw();
    qqflsh(ctx);
    auto lines = recorded_joined_polylines();
    recorded().clear();
    return lines;
  }
};

}  // namespace talvek::test
