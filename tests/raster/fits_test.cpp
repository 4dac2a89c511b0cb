// The FITS reader on hand-made files: header sizes by card count, the
// value classes of keyword cards, strings with doubled quotes, HDUs, and
// headers and data that are broken, too large or cut short. (Files written
// by astropy are read in tests/python/test_fits_images.py.)
#include <sys/types.h>
#include <dirent.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "raster/fits.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

// Composes small FITS files as byte strings, opens them with the library's own calls and compares
// return codes, bytes and printed messages with fixed expectations. The helpers build blocks of
// 2880 bytes, which write_file puts in the working directory under a short name. fitsopn sets the
// state that the later calls share, the open file in the context's ptr.pfits: fitshdu moves it to
// another unit, fitsimg and the keyword lookups read from the current one, and fitscls ends it.
// Messages are checked by calling capture() before the call and captured() after it.
std::string card(const std::string& text) {
  std::string c = text.substr(0, 80);
  c.resize(80, ' ');
  return c;
}

// A header of the cards, END and the fill to its block.
std::string header(const std::vector<std::string>& cards) {
  std::string h;
  for (const std::string& c : cards) h += card(c);
  h += card("END");
  // Rounds up to whole blocks of 36 cards, so a header that already fills its block gets no
  // further one. The fill is blanks here, while padded() fills data with zero bytes.
  h.resize((h.size() + 2879) / 2880 * 2880, ' ');
  return h;
}

// Empty data stay empty: (0 + 2879) / 2880 is 0 blocks.
std::string padded(std::string data) {
  data.resize((data.size() + 2879) / 2880 * 2880, '\0');
  return data;
}

void write_file(const std::string& name, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a reader opens it.
  std::ofstream(name, std::ios::binary) << bytes;
}

// Gives the cards without END, which header() adds. The two blanks after the axis number put the
// equals sign in column 9 for one-digit numbers only, so use at most nine axes.
std::vector<std::string> image_cards(int bitpix, std::vector<int> axes) {
  std::vector<std::string> c = {"SIMPLE  =                    T", "BITPIX  = " + std::to_string(bitpix),
                                "NAXIS   = " + std::to_string(axes.size())};
  for (size_t i = 0; i < axes.size(); ++i) c.push_back("NAXIS" + std::to_string(i + 1) + "  = " + std::to_string(axes[i]));
  return c;
}

// The count includes the entries "." and ".." and the descriptor that opendir itself holds. Only
// the difference between two counts has a meaning, as these extras cancel out.
int open_files() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

class FitsTest : public test::LibraryTest {
 protected:
  void TearDown() override {
    // A failed ASSERT leaves the test before its own fitscls, so a file still open is closed here,
    // ahead of the base class's teardown.
    if (qqgctx() && qqgctx()->ptr.pfits) fitscls();
    LibraryTest::TearDown();
  }
};

// Header sizes of 10, 36 and 37 cards (END included): 2880, 2880, 5760;
// the data follow at that offset.
TEST_F(FitsTest, DataStartAfterTheHeaderBlocks) {
  for (int cards : {10, 36, 37}) {
    SCOPED_TRACE(cards);
    std::vector<std::string> c = image_cards(8, {4});
    while (static_cast<int>(c.size()) < cards - 1) c.push_back("COMMENT filler");
    std::string h;
    for (const std::string& x : c) h += card(x);
    h += card("END");
    h.resize((h.size() + 2879) / 2880 * 2880, ' ');
    // 37 cards take 37 * 80 = 2960 bytes, 80 more than one block holds, so the header grows to
    // two.
    EXPECT_EQ(h.size(), cards <= 36 ? 2880u : 5760u);
    write_file("a.fits", h + padded("\x01\x02\x03\x04"));
    ASSERT_EQ(fitsopn("a.fits"), 0);
    EXPECT_EQ(qqgctx()->ptr.pfits->hsize, static_cast<int64_t>(h.size()));
    char data[4] = {};
    // A null array with capacity 0 asks for the size of the image in bytes; the next call copies
    // it.
    ASSERT_EQ(fitsimg(nullptr, 0), 4);
    ASSERT_EQ(fitsimg(data, 4), 4);
    EXPECT_EQ(std::string(data, 4), "\x01\x02\x03\x04");
    fitscls();
  }
}

TEST_F(FitsTest, ValueClassesAndLookups) {
  write_file("k.fits", header({"SIMPLE  =                    T", "BITPIX  =                    8",
                               "NAXIS   =                    2", "NAXIS1  =                    3",
                               "NAXIS2  =                    2", "NAXIS3  =                    7",
                               "LOG     =                    T / a flag", "NOLOG   = F",
                               "NAME    = 'SCI     '", "REAL    =               1.5E3", "EXPO    = 1E3",
                               "DEXP    = 2.5D2", "CINT    = (1, 2)", "CREAL   = (1.0, 2.0)", "EMPTY   = ''",
                               "NONE    =            / only a comment", "OPEN    = 'no end",
                               "NOEQ    just text", "QUOTE   = 'O''HARA'", "LONG    = 'abcdefghij'"}) +
                           padded("abcdef"));
  ASSERT_EQ(fitsopn("k.fits"), 0);
  // The class follows how the value is written: 1.5E3 has a decimal point and is class 1, 1E3 has
  // none and is class 0, yet fitsflt reads both. An empty string (2) differs from a filled one
  // (3), and a string without its closing quote shares class 9 with a card without an equals sign.
  struct Case {
    const char* key;
    int cls;
  } classes[] = {{"LOG", 4},  {"NOLOG", 5}, {"NAME", 3}, {"REAL", 1},  {"EXPO", 0},  {"CINT", 6},
                 {"CREAL", 7}, {"EMPTY", 2}, {"NONE", 8}, {"OPEN", 9}, {"NOEQ", 9}, {"QUOTE", 3}};
  for (const Case& c : classes) EXPECT_EQ(fitstyp(c.key), c.cls) << c.key;
  EXPECT_EQ(fitsval("NAXIS1"), 3);
  EXPECT_EQ(fitsval("LOG"), 1);
  EXPECT_EQ(fitsval("NOLOG"), 0);
  EXPECT_DOUBLE_EQ(fitsflt("REAL"), 1500.0);
  EXPECT_DOUBLE_EQ(fitsflt("EXPO"), 1000.0);
  // A D exponent counts like an E: 2.5D2 is 2.5 * 100.
  EXPECT_DOUBLE_EQ(fitsflt("DEXP"), 250.0);
  char buf[257];
  fitsstr("QUOTE", buf, 257);
  EXPECT_STREQ(buf, "O'HARA");
  fitsstr("NAME", buf, 257);
  // Blanks inside the quotes are kept.
  EXPECT_STREQ(buf, "SCI     ");
  fitsstr("EMPTY", buf, 257);
  EXPECT_STREQ(buf, "");
  // A NAXIS3 card in a header of two axes is ignored.
  EXPECT_EQ(fitsimg(nullptr, 0), 6);

  // Each call turns its result into a string, so integers, reals and buffers fit one table;
  // std::to_string writes a double with six decimals, hence "-1.000000". The lambdas must capture
  // nothing, or they would not convert to the plain function pointer.
  struct Failure {
    const char* what;
    std::string (*call)();
    const char* out;
    const char* message;
  } failures[] = {
      {"real as integer", [] { return std::to_string(fitsval("REAL")); }, "-1",
       "201: Keyword does not match type in FITS file"},
      {"logical as real", [] { return std::to_string(fitsflt("LOG")); }, "-1.000000",
       "203: Keyword does not match type in FITS file"},
      {"missing key", [] { return std::to_string(fitstyp("ABSENT")); }, "-1",
       "200: Keyword is not defined in FITS file"},
      {"key after END", [] { return std::to_string(fitsval("XTENSION")); }, "-1",
       "200: Keyword is not defined in FITS file"},
      {"string cut",
       [] {
         // Five bytes hold four characters and the terminating null, so "abcdefghij" is cut to
         // "abcd".
         char b[5];
         fitsstr("LONG", b, 5);
         return std::string(b);
       },
       "abcd", "204: String does not fit into buffer"},
      {"number as string",
       [] {
         // The buffer starts as "x", so the expected "" proves that the failing call empties it.
         char b[20] = "x";
         fitsstr("REAL", b, 20);
         return std::string(b);
       },
       "", "201: Keyword does not match type in FITS file"},
      {"array too small",
       [] {
         // The image has 3 * 2 = 6 bytes, one more than the array.
         char b[5];
         return std::to_string(fitsimg(b, 5));
       },
       "-1", "201: Not enough space in array for FITS image"},
      {"negative capacity", [] { return std::to_string(fitsimg(nullptr, -1)); }, "-2", "Warning 2"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    capture();
    EXPECT_EQ(f.call(), f.out);
    const std::string out = captured();
    EXPECT_NE(out.find(f.message), std::string::npos) << out;
  }
}

// HDU 2 is the first extension: its data, not bytes of the primary HDU;
// an HDU beyond the last reads no header (-3); further ones are no HDU.
TEST_F(FitsTest, HeaderDataUnits) {
  // Two values of 16 bits: fitsimg returns 4, a count of bytes and not of values, and hands the
  // bytes over in file order.
  std::vector<std::string> ext = {"XTENSION= 'IMAGE   '", "BITPIX  = 16", "NAXIS   = 1", "NAXIS1  = 2"};
  std::vector<std::string> tab = {"XTENSION= 'BINTABLE'", "BITPIX  = 8", "NAXIS   = 2", "NAXIS1  = 4",
                                  "NAXIS2  = 1"};
  // Each unit takes one header block and one data block, so the units start at 0, 5760 and 11520
  // and the file ends at 17280.
  write_file("h.fits", header(image_cards(8, {3})) + padded("PRI") + header(ext) + padded("\x12\x34\x56\x78") +
                           header(tab) + padded("TABL"));
  ASSERT_EQ(fitsopn("h.fits"), 0);
  EXPECT_EQ(fitshdu(2), 1);
  char data[8] = {};
  ASSERT_EQ(fitsimg(data, 8), 4);
  EXPECT_EQ(std::string(data, 4), "\x12\x34\x56\x78");
  // Lookups follow the current unit: the primary header would give 3 here.
  EXPECT_EQ(fitsval("NAXIS1"), 2);
  EXPECT_EQ(fitshdu(3), 3);
  ASSERT_EQ(fitsimg(data, 8), 4);
  EXPECT_EQ(std::string(data, 4), "TABL");
  // Units can be selected in any order, also backwards.
  EXPECT_EQ(fitshdu(1), 0);
  ASSERT_EQ(fitsimg(data, 8), 3);
  EXPECT_EQ(std::string(data, 3), "PRI");
  capture();
  EXPECT_EQ(fitshdu(4), -3);
  EXPECT_NE(captured().find("196: Keyword BITPIX is not defined"), std::string::npos);
  capture();
  EXPECT_EQ(fitshdu(5), -1);
  EXPECT_NE(captured().find("201: No HDU in FITS file"), std::string::npos);
  capture();
  EXPECT_EQ(fitshdu(0), -1);
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
  fitscls();
  capture();
  EXPECT_EQ(fitshdu(1), -6);
  EXPECT_EQ(fitsimg(data, 8), -3);
  EXPECT_EQ(fitsval("NAXIS"), -1);
  fitscls();
  EXPECT_NE(captured().find("199: No open FITS file"), std::string::npos);
}

// Bounds on what the header says: NAXIS beyond 999 or negative, negative
// or missing axis lengths, an unknown BITPIX, a header without END, data
// beyond the end of the file, data larger than an int count.
TEST_F(FitsTest, BrokenHeadersAreRefusedWithoutReading) {
  // fitsopn returns -3 for a bad BITPIX, -4 for NAXIS and -5 for an axis length; the cases that
  // open with 0 fail only when the image is asked for. The sizes sit at the edges: 100 values of
  // 16 bits need 200 bytes and 199 are there, and 65536 * 32768 is 2^31, one more than the largest
  // int.
  struct Case {
    const char* what;
    std::string file;
    int open;
    int size;  // fitsimg(nullptr, 0)
  } cases[] = {
      {"NAXIS 1000", header({"BITPIX  = 8", "NAXIS   = 1000"}), -4, -2},
      {"NAXIS -1", header({"BITPIX  = 8", "NAXIS   = -1"}), -4, -2},
      {"negative axis", header(image_cards(8, {-5})), -5, -2},
      {"axis missing", header({"BITPIX  = 8", "NAXIS   = 2", "NAXIS1  = 3"}), -5, -2},
      {"axis without value", header({"BITPIX  = 8", "NAXIS   = 1", "NAXIS1    3"}), -5, -2},
      {"BITPIX 12", header(image_cards(12, {4})), -3, -2},
      {"no BITPIX", header({"NAXIS   = 0"}), -3, 0},
      {"no END", card("BITPIX  = 8") + card("NAXIS   = 1") + card("NAXIS1  = 4"), 0, -2},
      {"data cut short", header(image_cards(16, {100})) + std::string(199, '\0'), 0, -2},
      {"huge data", header(image_cards(-64, {2000000000, 2000000000, 2000000000})), 0, -2},
      {"more than an int", header(image_cards(8, {65536, 32768})) , 0, -2},
      {"empty file", "", -3, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("b.fits", c.file);
    capture();
    EXPECT_EQ(fitsopn("b.fits"), c.open);
    // The size is asked for even after fitsopn has failed. The -2 differs from the -3 that fitsimg
    // gives with no file open, so a file with a refused header must still be closed.
    EXPECT_EQ(fitsimg(nullptr, 0), c.size);
    char buf[16];
    // An image of size 0 may return 0 here; every other case must return a negative code.
    EXPECT_LT(fitsimg(buf, sizeof buf), c.size == 0 ? 1 : 0);
    // Ends the capture and drops its text, as these cases check codes only.
    captured();
    fitscls();
  }
  capture();
  EXPECT_EQ(fitsopn("no-such.fits"), -1);
  EXPECT_NE(captured().find("195: Open error in FITS file"), std::string::npos);
}

// A second fitsopn closes the first file: no descriptor is left open.
TEST_F(FitsTest, SecondOpenClosesTheFirstFile) {
  write_file("one.fits", header(image_cards(8, {2})) + padded("ab"));
  write_file("two.fits", header(image_cards(8, {3})) + padded("xyz"));
  const int before = open_files();
  ASSERT_EQ(fitsopn("one.fits"), 0);
  ASSERT_EQ(fitsopn("two.fits"), 0);
  // One descriptor more than before, not two, although fitscls was not called in between.
  EXPECT_EQ(open_files(), before + 1);
  char data[4] = {};
  EXPECT_EQ(fitsimg(data, 4), 3);
  EXPECT_EQ(std::string(data, 3), "xyz");
  fitscls();
  EXPECT_EQ(open_files(), before);
  EXPECT_EQ(qqgctx()->ptr.pfits, nullptr);
}

}  // namespace
}  // namespace talvek
