// Fields of PlotContext owned by the drawing kernel: colours, line
// attributes and the pen buffer.
#pragma once
#include <cstdint>

namespace talvek {

struct DrawArea {
  int32_t nmfpen;   // pen width of WMF/EMF pens
};

}  // namespace talvek
