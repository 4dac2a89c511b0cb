// Reading the fields of an image file held in memory: integers in either
// byte order, and a cursor that never reads past the end of the bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace talvek {

inline uint32_t qqle16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
inline uint32_t qqbe16(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 8) | static_cast<uint32_t>(p[1]); }
inline uint32_t qqle32(const uint8_t* p) { return qqle16(p) | (qqle16(p + 2) << 16); }
inline uint32_t qqbe32(const uint8_t* p) { return (qqbe16(p) << 16) | qqbe16(p + 2); }

// A read position in the bytes of a file. Every read checks the remaining
// size first; a read that does not fit reads nothing and fails.
struct ByteCursor {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;

  size_t left() const { return pos < size ? size - pos : 0; }
  bool has(size_t n) const { return n <= left(); }
  // The next n bytes (null when fewer are left), and the position past them.
  const uint8_t* take(size_t n) {
    if (!has(n)) return nullptr;
    const uint8_t* p = data + pos;
    pos += n;
    return p;
  }
  // The next byte, -1 at the end.
  int byte() { return pos < size ? data[pos++] : -1; }
  bool seek(uint64_t at) {
    if (at > size) return false;
    pos = static_cast<size_t>(at);
    return true;
  }
};

}  // namespace talvek
