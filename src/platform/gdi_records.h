// The output shared by the metafile record writers: a file written
// through a buffer, records built in little-endian order, and the room
// kept at the start of the file for heads that are known only at the end.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace talvek {

struct GdiRecordFile {
  FILE* fp;
  char* buffer;      // the file's buffer (qqfopw)
  uint64_t bytes;    // bytes written after the kept room
  uint32_t records;  // records written
  uint32_t longest;  // the longest record in bytes
  uint32_t slots;    // object indices used: the highest plus one
  int32_t reserve;   // bytes kept before the metafile
  uint8_t failed;    // a write failed
  std::string rec;   // the record being built
  std::string name;  // the file's name (a file not written whole is removed)
};

// Opens the file for writing and writes `keep` zero bytes (the room of
// the caller's head and of the metafile's own header). Null when the file
// cannot be opened (*status -1) or without memory (*status -2).
GdiRecordFile* qqgrop(const char* file, int keep, int* status);
// Appends little-endian values to the record being built.
void qqgr16(GdiRecordFile* f, int32_t v);
void qqgr32(GdiRecordFile* f, uint32_t v);
// Writes the record being built and clears it.
void qqgrwr(GdiRecordFile* f);
// Writes bytes at an offset of the file (the heads) and closes it: 0, or
// -1 when anything written to the file failed; the file is then removed.
int qqgrcl(GdiRecordFile* f, const std::string& at0, const std::string& at_reserve);
// Closes without heads and frees the record (an output given up).
void qqgrfr(GdiRecordFile* f);

// A coordinate of a 16-bit record, clamped.
int32_t qqgrc16(int32_t v);

}  // namespace talvek
