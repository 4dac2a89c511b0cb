// Shared set-up of the text tests: a context at level 1 with the text
// defaults, a height, the width factor 1 and the text angle 0.
#pragma once
#include "core/core.h"
#include "text/text.h"

namespace talvek::test {

inline PlotContext* text_context(int height) {
  PlotContext* c = qqlevl(0, 3, "test");
  c->core.nlevel = 1;
  qqtxdf(c);
  TextArea& t = c->text;
  t.nheigh = t.nhgtst = height;
  t.xwdfac = t.xchwth = 1.0;
  t.xcosan = 1.0;
  t.xsinan = 0.0;
  return c;
}

}  // namespace talvek::test
