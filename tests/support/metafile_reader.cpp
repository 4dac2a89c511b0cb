/*
 * Walks the bytes of a WMF or EMF file record by record and copies each record's parameters into a
 * MetaRecord. Both readers check a record's size before copying it, stop at the end record and
 * report bytes left over after it; on an error the records read so far remain. The accessors of
 * MetaRecord and the searches of Metafile then work on these copies.
 */
#include "support/metafile_reader.h"

namespace talvek::test {

namespace {

uint32_t le(const std::string& d, size_t at, int bytes) {
  uint32_t v = 0;
  // Goes from the highest byte down: 34 12 becomes 0x1234. The cast keeps bytes above 0x7F from
  // being sign-extended. The caller must have checked that the bytes exist.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

int32_t MetaRecord::s16(size_t at) const {
  // The cast to 16 bits restores the sign: FF FF gives -1. An offset past the parameters gives 0,
  // which looks the same as a stored 0.
  return at + 2 <= data.size() ? static_cast<int16_t>(le(data, at, 2)) : 0;
}
uint32_t MetaRecord::u16(size_t at) const { return at + 2 <= data.size() ? le(data, at, 2) : 0; }
int32_t MetaRecord::s32(size_t at) const {
  return at + 4 <= data.size() ? static_cast<int32_t>(le(data, at, 4)) : 0;
}

std::vector<uint32_t> Metafile::types() const {
  std::vector<uint32_t> t;
  for (const MetaRecord& r : records) t.push_back(r.type);
  return t;
}

int Metafile::count(uint32_t type) const {
  int n = 0;
  for (const MetaRecord& r : records) n += r.type == type;
  return n;
}

// The pointer leads into records, so it holds only while this Metafile lives and its records are
// not changed.
const MetaRecord* Metafile::first(uint32_t type) const {
  for (const MetaRecord& r : records)
    if (r.type == type) return &r;
  return nullptr;
}

Metafile read_wmf(const std::string& d) {
  Metafile m;
  size_t at = 0;
  if (d.size() >= 22 && le(d, 0, 4) == 0x9AC6CDD7u) {
    m.placeable = true;
    m.head = d.substr(0, 22);
    at = 22;
  }
  if (d.size() < at + 18) {
    m.error = "no header";
    return m;
  }
  m.type = le(d, at, 2);
  m.header_words = le(d, at + 2, 2);
  m.version = le(d, at + 4, 2);
  m.size_words = le(d, at + 6, 4);
  m.objects = le(d, at + 10, 2);
  m.max_record = le(d, at + 12, 4);
  // The header length counts 16-bit words; the other header fields are stored without being
  // checked against the records.
  at += 2 * m.header_words;
  while (true) {
    if (at + 6 > d.size()) {
      m.error = "records end without the end record";
      return m;
    }
    const uint32_t words = le(d, at, 4);
    // Three words are the least a record needs: four bytes of size and two of function number.
    // This also keeps a size of 0 from looping forever. The 2ull makes the product 64 bits wide,
    // as doubling 0x80000000 in 32 bits would give 0.
    if (words < 3 || at + 2ull * words > d.size()) {
      m.error = "record of a bad size at " + std::to_string(at);
      return m;
    }
    MetaRecord r;
    r.type = le(d, at + 4, 2);
    r.offset = static_cast<uint32_t>(at);
    r.data = d.substr(at + 6, 2ull * words - 6);
    m.records.push_back(r);
    at += 2ull * words;
    if (r.type == 0) break;
  }
  if (at != d.size()) m.error = "bytes after the end record";
  return m;
}

Metafile read_emf(const std::string& d) {
  Metafile m;
  size_t at = 0;
  while (true) {
    if (at + 8 > d.size()) {
      m.error = "records end without the end record";
      return m;
    }
    // Unlike in WMF, the type comes first and the size counts bytes, these eight included.
    const uint32_t size = le(d, at + 4, 4);
    if (size < 8 || size % 4 != 0 || at + size > d.size()) {
      m.error = "record of a bad size at " + std::to_string(at);
      return m;
    }
    MetaRecord r;
    r.type = le(d, at, 4);
    r.offset = static_cast<uint32_t>(at);
    r.data = d.substr(at + 8, size - 8);
    if (m.records.empty()) {
      if (r.type != 1) {
        m.error = "no header record";
        return m;
      }
      // The head keeps the whole header record with its type and size, while records[0].data
      // starts eight bytes later.
      m.head = d.substr(at, size);
    }
    m.records.push_back(r);
    at += size;
    if (r.type == 14) break;
  }
  if (at != d.size()) m.error = "bytes after the end record";
  return m;
}

}  // namespace talvek::test
