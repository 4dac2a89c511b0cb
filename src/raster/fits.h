// FITS files: the open file of a context (field pfits), its current
// header-data unit, the keyword lookup and the raw data array.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/context.h"

namespace talvek {

struct FitsFile {
  std::FILE* file;
  int64_t fsize;     // bytes in the file
  int32_t hdu;       // number of the current HDU, 1 = primary
  int32_t type;      // 0 primary, 1 IMAGE, 2 TABLE, 3 BINTABLE
  int64_t start;     // byte offset of the HDU's first card
  int64_t hsize;     // bytes from the HDU start to its data (whole blocks)
  int32_t bitpix;    // -1: not found
  int32_t naxis;     // -1: not found
  int32_t* naxisn;   // naxis entries, -1 where not found
  uint8_t ended;     // 1 when the header ended with its END card inside the file
};

constexpr int kFitsCard = 80;
constexpr int kFitsBlock = 2880;
constexpr int kFitsMaxAxes = 999;

// Opens a FITS file on an open stream (taken over: closed with the record)
// and reads its primary header, as fitsopn does: 0, -2 no memory, -3 BITPIX,
// -4 NAXIS, -5 a NAXISn missing. A file already open in the context is
// closed first.
int qqfopf(PlotContext* ctx, std::FILE* fp);
// Closes the file of the context and frees the record (nothing when none).
void qqfcls(PlotContext* ctx);
// Value class of the text after "= " of a card (0..9, see fitstyp); text
// holds n characters.
int qqfval(const char* text, int n);
// Bytes of the data array of the current HDU: -1 when BITPIX, NAXIS or an
// axis length is missing, else max(|bitpix| / 8, 1) x the axis lengths (0 for
// NAXIS 0), saturated at INT64_MAX / 2.
int64_t qqfdsz(const FitsFile* f);

}  // namespace talvek
