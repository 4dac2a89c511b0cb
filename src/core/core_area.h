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
  int32_t npagx;    // page width in plot units less one
  int32_t npagy;    // page height in plot units less one
  int32_t nxorg, nyorg;  // plot origin
  int32_t nlitle;   // 1 = host byte order is little-endian
  int32_t nscrmd;   // screen mode of `scrmod`: 0 ERAS, 1 NOER, 2 REVE, 4 AUTO
  int32_t nbgfst;   // background mode of the first plot
  int32_t nclrbg;   // background mode of this plot (2 = reversed, white background)
  int32_t nplend;   // 0 plot open, 1 after tlvfin, -1 plot file deleted by symfil
  uint8_t nhwfnt;   // hardware fonts of screens; set by every tlvini
  uint8_t nmetfl;   // 1 once metafl was called
  uint8_t npagmd;   // page orientation: 0 landscape, 1 portrait, 2 none
  uint8_t npgorg;   // page origin: 0 top left, 1 bottom left
  uint8_t nsclmd;   // scaling mode: 0 DOWN, 1 FULL, 2 NONE
  uint8_t nnoflp;   // 1 while the library passes internal page coordinates
  int32_t npagnr;   // page number within the plot file
  char cdev[5];     // device keyword as given to metafl
  // Default axis geometry computed from the page at tlvini.
  int32_t naxdlx, naxdly;  // axis lengths
  int32_t naxdpx, naxdpy;  // lower-left corner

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
  uint32_t nvect;   // vectors drawn in this plot
  int32_t nnan;     // NaN values met in this plot
  int32_t nrange;   // points outside the axis scaling in this plot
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
  FILE* pplfil;     // the open plot file
  char* pplbuf;     // its output buffer (null: the C library's own)
  char* precbf;     // record buffer of the record devices (82 bytes)
  int32_t nplfnd;   // 0 default name, 1 a name given with setfil, 2 that name kept in cplfsv
  int32_t nreclen;  // record length, 80
  int32_t nrecps;   // bytes pending in the record buffer
  char cplfil[257]; // name of the plot file of this plot
  char cplfsv[257]; // the name given with setfil
  int32_t nfilbx[4];  // box of included files
  uint8_t nfilbs;
  int32_t nfilwn[4];  // window cut out of included images
  uint8_t nfilws;
  uint8_t nfilcl;   // colours of included files: 0 ALL, 1 NONE
  uint8_t nfilsc;   // scaling of included files: 0 OFF, 1 PAGE, 2 VIEW
  int32_t nenvfl;   // 1 when a data folder was given with tlvenv
  char cenvnm[257]; // that folder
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
  int32_t npngtr;   // PNG transparency
  int32_t ngiftr;   // GIF transparency
  int32_t nhpgmd;   // HPGL plotter mode: 0 STAN, 1 ARIS
  uint32_t ncgmbg[3];  // CGM background
  uint8_t ncgmbs;
  char ccgmpc[257]; // CGM picture name
  uint8_t ncgmpn;
  uint8_t nhwlin;   // hardware lines
  uint8_t nhwshd;   // hardware shading
  int32_t nhworg[2];  // PostScript origin
  uint8_t nhwors;
  int32_t nhwpag[2];  // PostScript paper size
  uint8_t nhwpgs;
  uint8_t npsgrk;   // PostScript Greek and italic fonts: 0 NONE, 1 GREE, 2 ITAL, 3 BOTH
  int32_t npsmul;   // PostScript pages: 0 MULT, 1 SING
  char* ppsmet;     // PostScript information text (allocated copy)
  uint8_t npsmet;
  int32_t nimgfm;   // image format: 0 IND, 1 RGB, 2 BIL
  int32_t nimgmd;   // pixel data mode: 0 IND, 1 RGB
  int32_t nimgro;   // row order: 0 TOP, 1 BOT
  int32_t nimgbx[4], nimgbs;  // image box and its flag
  int32_t nimgcp[4], nimgcs;  // image clipping and its flag
  int32_t nimgsz[2], nimgss;  // image size and its flag
  int32_t nimgtp;   // transparent image colour, -1 none
  int32_t nimgon;   // image mode active
  // TIFF display and transparency groups.
  int32_t ntifor[2];  // origin of wtiff
  int32_t ntifwn[4], ntifws;  // part of the file that wtiff shows, and its flag
  int32_t ntpral;   // opacity 0..255 of tprval
  int32_t ntprmd;   // automatic groups of figures: 0 NOAU, 1 AUTO
  int32_t ntprbg;   // layer background: 0 OPAQ, 1 NOOP
  int32_t ntpron;   // nesting depth of the open transparency group, 0 none
  uint32_t nbufmd;  // screen buffering
  int32_t nxidtp, nxidid;  // external window kind and identifier

  // Base date of date axes.
  int32_t nbasdy, nbasmo, nbasyr;  // day, month, year
  int32_t nbasdn;   // day number of the base date within its year
  int32_t nbason;   // 1 = a base date has been set

  // Number output of `number` and `nlnumb`.
  int32_t nnumfm;   // format: 0 FLOA, 1 EXP, 2 FEXP, 3 LOG, 4 XEXP
  char cnumod[5];   // decimal character, group character ('0' none), sign ('0' none), equal width ('1')

  // Texts returned by queries; valid until the same query runs again.
  char cvltnm[8];     // getvlt
  char cmixrt[5][2];  // getmix, one slot per key
  char cshfrt[8][2];  // getshf, one slot per key
};

}  // namespace talvek
