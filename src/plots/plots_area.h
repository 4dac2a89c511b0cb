// Fields of PlotContext owned by the data plots.
#pragma once
#include <cstdint>

namespace talvek {

struct PlotsArea {
  // Attribute cycling of curves.
  int32_t ncvcyc;  // cycle index 1..30
  int32_t ncvchg;  // the attributes were changed for this curve
  int32_t ncvrst;  // reset flag
  int32_t nsymb;   // current symbol number
  int32_t ncvcnt;  // curve counter

  // Symbols.
  int32_t nhsym;   // symbol size in plot units
  int32_t nsymmx;  // highest built-in symbol number
};

}  // namespace talvek
