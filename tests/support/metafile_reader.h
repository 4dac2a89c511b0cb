// An independent reader of WMF and EMF files for the tests: the records of
// a file with their parameters, read from the bytes alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvek::test {

struct MetaRecord {
  uint32_t type = 0;        // WMF function or EMF record type
  uint32_t offset = 0;      // byte offset in the file
  std::string data;         // parameters (after size and type)
  // Little-endian values of the parameters at a byte offset.
  int32_t s16(size_t at) const;
  uint32_t u16(size_t at) const;
  int32_t s32(size_t at) const;
};

struct Metafile {
  std::string error;        // empty when the file was read whole
  bool placeable = false;   // WMF with the 22-byte head
  std::string head;         // the placeable head (22 bytes) or the EMF header record
  // WMF header fields.
  uint32_t type = 0, header_words = 0, version = 0, size_words = 0, objects = 0, max_record = 0;
  std::vector<MetaRecord> records;  // EMF: the header record first
  std::vector<uint32_t> types() const;
  int count(uint32_t type) const;
  const MetaRecord* first(uint32_t type) const;
};

// Reads a WMF (standard or placeable) from its bytes.
Metafile read_wmf(const std::string& bytes);
// Reads an EMF from its bytes.
Metafile read_emf(const std::string& bytes);

}  // namespace talvek::test
