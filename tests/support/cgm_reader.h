// An independent reader of binary CGM files for tests: every element is
// decoded from its header (class, id, short or long form with partitions),
// its padding is checked, and the elements a plot file holds are read back
// into pictures of coloured polylines. Anything the reader does not expect
// (an unknown element, a wrong parameter length, a non-zero pad byte, a
// missing end, a length that is not a multiple of 80, trailing bytes other
// than blank padding) is an error.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace talvek::test {

struct CgmElement {
  int cls = 0, id = 0;
  bool long_form = false;
  size_t offset = 0;             // of the header in the file
  std::vector<uint8_t> params;   // the parameters of all partitions, without the pad
};

struct CgmPolyline {
  int r = 0, g = 0, b = 0;  // the line colour in force
  std::vector<std::pair<int, int>> points;
};

struct CgmPicture {
  std::string name;
  int scaling_mode = -1;   // -1: no SCALING MODE element
  float metric = 0;        // millimetres per VDC unit of a metric SCALING MODE
  int colour_mode = -1;
  int extent[4] = {0, 0, 0, 0};
  int background[3] = {-1, -1, -1};
  std::vector<CgmPolyline> lines;
};

struct CgmFile {
  std::string error;  // empty when the file was read
  std::vector<CgmElement> elements;
  std::string name;         // BEGIN METAFILE
  int version = 0;          // METAFILE VERSION
  std::string description;  // METAFILE DESCRIPTION
  std::vector<CgmPicture> pictures;
  size_t padding = 0;       // blank bytes after END METAFILE
};

// Decodes the elements of the bytes only (no structure checks).
std::string decode_cgm_elements(const std::string& bytes, std::vector<CgmElement>* elements, size_t* end);
// Reads a plot file.
CgmFile read_cgm(const std::string& bytes);

}  // namespace talvek::test
