// The file tables of the Linux distribution: what `setup` copies from the
// distribution folder (member names) to the installation folder. The
// weights only drive the progress display; they estimate the sizes.
#include "core/constants.h"
#include "installer/installer.h"

namespace talvek {

namespace {

// The extension module and the information text, installed under two names.
const char* const kModules[] = {
    "talvek.so",  "python3/talvek.so", "670000",
    "readme.txt", "readme.txt",        "3165",
    "readme.txt", "python3/readme.txt", "3165",
};

// Map data and the picture logos.
const char* const kMaps[] = {
    "map0.dat",       "map/map0.dat",       "20000",
    "map1.dat",       "map/map1.dat",       "20000",
    "map2.dat",       "map/map2.dat",       "131000",
    "map3.dat",       "map/map3.dat",       "116000",
    "map4.dat",       "map/map4.dat",       "104000",
    "map5.dat",       "map/map5.dat",       "232000",
    "map6.dat",       "map/map6.dat",       "39000",
    "map7.dat",       "map/map7.dat",       "186000",
    "map8.dat",       "map/map8.dat",       "68000",
    "gshhs_l.b",      "map/gshhs_l.b",      "1600000",
    "wdb_rivers_l.b", "map/wdb_rivers_l.b", "300000",
    "logo100.gif",    "orv/logo100.gif",    "3000",
    "logo100t.gif",   "orv/logo100t.gif",   "3000",
    "logo125.gif",    "orv/logo125.gif",    "4000",
    "logo125t.gif",   "orv/logo125t.gif",   "4000",
    "logo150.gif",    "orv/logo150.gif",    "5000",
    "logo150t.gif",   "orv/logo150t.gif",   "5000",
    "logo175.gif",    "orv/logo175.gif",    "6000",
    "logo175t.gif",   "orv/logo175t.gif",   "6000",
    "logo200.gif",    "orv/logo200.gif",    "8000",
    "logo200t.gif",   "orv/logo200t.gif",   "8000",
    "logo300.gif",    "orv/logo300.gif",    "14000",
    "logo300t.gif",   "orv/logo300t.gif",   "14000",
};

// Help texts and licences.
const char* const kHelp[] = {
    "readme.md", "hlp/readme.md",     "12000",
    "arch.md",   "hlp/architecture.md", "60000",
    "notice",    "NOTICE",            "2000",
    "ofl.txt",   "fonts/OFL-1.1.txt", "4500",
    "dejavu.txt", "fonts/DejaVu-LICENSE.txt", "8000",
};

// The bitmap fonts.
const char* const kFonts[] = {
    "complx10.bdf", "fonts/complx10.bdf", "25000",
    "complx12.bdf", "fonts/complx12.bdf", "25000",
    "complx14.bdf", "fonts/complx14.bdf", "25000",
    "complx18.bdf", "fonts/complx18.bdf", "25000",
    "helve10.bdf",  "fonts/helve10.bdf",  "25000",
    "helve12.bdf",  "fonts/helve12.bdf",  "25000",
    "helve14.bdf",  "fonts/helve14.bdf",  "25000",
    "helve18.bdf",  "fonts/helve18.bdf",  "25000",
    "simplx8.bdf",  "fonts/simplx8.bdf",  "25000",
    "simplx10.bdf", "fonts/simplx10.bdf", "25000",
    "simplx12.bdf", "fonts/simplx12.bdf", "25000",
    "simplx14.bdf", "fonts/simplx14.bdf", "25000",
};

// The programs and the shared library.
const char* const kPrograms[] = {
    "setup",        "win/setup",          "150000",
    "libtalvek.so", "win/libtalvek.so",   "1500000",
};

// Example scripts, for the python/ and python3/ folders.
const char* const kExamples[] = {
    "line_plot.py",       "python/line_plot.py",       "1000",
    "log_plot.py",        "python/log_plot.py",        "1000",
    "bar_chart.py",       "python/bar_chart.py",       "1000",
    "contour_plot.py",    "python/contour_plot.py",    "1000",
    "filled_contours.py", "python/filled_contours.py", "1000",
    "surface_mesh.py",    "python/surface_mesh.py",    "1000",
    "axis_box_3d.py",     "python/axis_box_3d.py",     "1000",
};
// The same scripts as in kExamples, with another destination. They form a table of their own so
// that each folder can be selected separately; a new script must be entered in both tables to
// reach both folders.
const char* const kExamples3[] = {
    "line_plot.py",       "python3/line_plot.py",       "1000",
    "log_plot.py",        "python3/log_plot.py",        "1000",
    "bar_chart.py",       "python3/bar_chart.py",       "1000",
    "contour_plot.py",    "python3/contour_plot.py",    "1000",
    "filled_contours.py", "python3/filled_contours.py", "1000",
    "surface_mesh.py",    "python3/surface_mesh.py",    "1000",
    "axis_box_3d.py",     "python3/axis_box_3d.py",     "1000",
};

// The array length is deduced, so a table cannot disagree with its count. The count is in strings,
// not in files: the three rows of kModules give 9. The result holds a pointer to the array, which
// must therefore outlive it, as the static tables above do.
template <int N>
constexpr InstallTable table(const char* const (&strings)[N], unsigned select) {
  // Catches a missing string or comma at build time. Without the comma, two neighbouring literals
  // merge into one, so 9 strings become 8, and 8 is not divisible by 3.
  static_assert(N % 3 == 0, "a table holds triples");
  return InstallTable{strings, N, select};
}

}  // namespace

// The order here is the order of copying. A selection value of 0 means that the table is taken in
// every case; any other value is a bit that the selection must contain.
const InstallTable kInstallTables[] = {
    table(kModules, 0), table(kMaps, 0),        table(kHelp, 0),       table(kFonts, 0),
    table(kPrograms, 0), table(kExamples, 0x40), table(kExamples3, 0x80),
};
// Counts the tables, not the files or strings in them, and follows by itself when a table is
// added.
const int kInstallTableCount = sizeof kInstallTables / sizeof kInstallTables[0];
// 0xC0 is 0x40 | 0x80, so both example tables are installed. With 0x40 alone the scripts would go
// to python/ but not to python3/.
const unsigned kInstallSelection = 0xC0;

// Each folder is made with a single mkdir below the installation folder. A destination in the
// tables needs its folder here, or the copy cannot create its file; a nested folder would have to
// come after its parent. Names without files, such as man, are allowed.
const char* const kInstallFolders[] = {"hlp", "man", "win", "map", "fonts", "orv", "examples", "python", "python3"};
const int kInstallFolderCount = sizeof kInstallFolders / sizeof kInstallFolders[0];

// The library's version with one decimal, as its file heads carry it.
const char* const kInstallVersion = kVersionText;

}  // namespace talvek
