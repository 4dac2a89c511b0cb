// Fields of PlotContext owned by the screen driver: window geometry, window
// options and the end-of-plot mode.
#pragma once
#include <cstdint>

namespace talvek {

struct ScreenArea {
  int32_t nwinmd;     // geometry mode: 0 default, 1 position and size, 2 size only
  int32_t nwinrc[4];  // window x, y, width, height in pixels (also the raster size)
  int32_t nwinus[4];  // geometry given by the script
  int32_t nwinid;     // current window number
  int32_t nwinmo;     // end-of-plot mode (winmod): 0 FULL ... 5
  int32_t nwinky;     // end-of-plot key (winkey): 0 NONE
  int32_t nwdlay;     // end-of-plot delay in milliseconds
  int32_t nwintp;     // window type: 0 STAN, 1 POPU
  int32_t nwinju;     // window justification 0..5
  int32_t nxwopt;     // last external-window option set (0 none, 1 external window)
  int32_t nx11md;     // backing mode: 0 STOR, 1 NOST, 2 AUTO, 3 PIXM
  int32_t ncsrtp;     // cursor type word
  int32_t ncsrmd;     // cursor mode
  int32_t ncsrun;     // cursor units
};

}  // namespace talvek
