// Fields of PlotContext owned by the library core: level, device and page,
// scales, message output, plot files and format options, and the base date.
#pragma once
#include <cstdint>
#include <cstdio>

namespace talvek {

struct CoreArea {
  // Level, device and page core.
  int32_t nlevel;   // 0 no plot, 1 plot open, 2 inside 2-D axes, 3 inside 3-D axes
  int32_t ndev;     // device code, 0 = none chosen
  int32_t nvect;    // vector mode of the device switch
  int32_t npagx;    // page width in plot units less one
  int32_t npagy;    // page height in plot units less one
  int32_t nxorg, nyorg;  // plot origin
  int32_t nlitle;   // 1 = host byte order is little-endian
  int32_t nscrmd;   // screen mode of `scrmod` (4 AUTO)
  int32_t nbgfst;   // background mode of the first plot

  // Per-window geometry and scales.
  double xsclfc;    // user scaling factor (`sclfac`)
  double xscale;    // plot units to device units
  double xunit;     // unit factor of `units`
  double xzbres;    // resolution factor of the z-buffer routines
  double xpagw, xpagh;  // page size
  double xeps;      // smallest magnitude treated as non-zero
  double xdeg;      // degrees to radians
  double xpi;       // pi as the single-precision value
  int32_t nbpp;     // bits per pixel of the output

  // Names, counters and message output.
  char cpagfm[5];   // page format keyword
  uint8_t nprot;    // end-of-run protocol: 0 OFF, 1 ON, 2 FILE
  uint32_t nwarn;   // counted warnings since tlvini
  uint32_t nmsgun;  // 0 no messages, 6 console, 17 error file taken at tlvini, 1 stream of `unit`
  uint8_t nerrdv;   // errdev: 0 CONS, 1 FILE, 2 APPE
  uint8_t nwarnf;   // 1 = warnings printed
  uint8_t nerrnm;   // 1 = a name was given with errfil
  uint8_t nerrop;   // 1 = the error file is open
  uint8_t nwinap;   // application type of winapp: 1 WIND redirects messages
  int32_t nchek;    // curve routines test points against the scaling (errmod CHEC)
  char cerrfl[257]; // error-file name
  char cmsgtx[81];  // text of the next warning numbered above 100
  char chname[9];   // name of the public routine being executed
  FILE* pmsgfl;     // where message lines go; null = the console
  FILE* perrfl;     // the error file while it is open

  // Files and format options.
  int32_t nflmod;   // existing-file policy: 0 COUN, 1 DELE, 2 BREA, 3 VERS
  uint8_t nflsep;   // separator before the number: 0 "_", 1 "-", 2 none
  uint8_t nflnum;   // 0 short numbers, 1 zero-filled to nfldig digits
  uint8_t nfldig;   // digits of plot-file numbers, 2..6
  uint32_t ncgmvr;  // CGM version
  uint32_t npdfop;  // PDF options: bit 0 compressed, bit 1 kept in memory
  double xhwscl;    // PostScript scaling factor (`hwscal`)
  int32_t ntifre;   // TIFF resolution
  int32_t ntifun;   // TIFF resolution unit: 2 INCH, 3 CM
  int32_t nbmpre;   // raster-file resolution, dots per metre

  // Base date of date axes.
  int32_t nbasdy, nbasmo, nbasyr;  // day, month, year
  int32_t nbasdn;   // day number of the base date within its year
  int32_t nbason;   // 1 = a base date has been set
};

}  // namespace talvek
