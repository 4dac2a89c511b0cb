// Fields of PlotContext owned by the screen driver: window geometry and
// end-of-plot options.
#pragma once
#include <cstdint>

namespace talvek {

struct ScreenArea {
  int32_t nwinmd;     // geometry mode: 0 default, 1 position and size, 2 size only
  int32_t nwinrc[4];  // window x, y, width, height in pixels
  int32_t nx11md;     // backing mode: 0 STOR, 1 NOST, 2 AUTO, 3 PIXM
};

}  // namespace talvek
