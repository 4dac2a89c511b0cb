/*
 * Decodes binary CGM in two passes. The first cuts the bytes into elements by their headers and
 * stops after END METAFILE; the second checks the blank padding and then walks the elements
 * through a small state machine that fills the pictures. The current state decides which elements
 * are allowed, and the line colour is carried from element to element until a polyline takes it.
 * The first error ends the reading, and the result then still holds what was read up to there.
 */
#include "support/cgm_reader.h"

#include <cstring>

namespace talvek::test {

namespace {

// The casts keep bytes above 127 from being sign-extended where char is signed. The caller makes
// sure that byte i + 1 exists.
int word_at(const std::string& b, size_t i) {
  return (static_cast<uint8_t>(b[i]) << 8) | static_cast<uint8_t>(b[i + 1]);
}

int word(const std::vector<uint8_t>& p, size_t i) { return (p[i] << 8) | p[i + 1]; }
// The same two bytes as a signed value: FF FF gives -1 here and 65535 in word().
int sword(const std::vector<uint8_t>& p, size_t i) { return static_cast<int16_t>(word(p, i)); }

// A string parameter that fills the whole parameter list: a count byte, or
// 255 and a 16-bit count (the long string form), then the characters.
bool string_param(const std::vector<uint8_t>& p, std::string* text, std::string* error) {
  if (p.empty()) {
    *error = "string without a count";
    return false;
  }
  size_t start = 1, len = p[0];
  if (p[0] == 255) {
    if (p.size() < 3) {
      *error = "long string without its count";
      return false;
    }
    // The top bit of the 16-bit count would announce a further piece of the string; only strings
    // in one piece are taken.
    if (p[1] & 0x80) {
      *error = "continued long string";
      return false;
    }
    len = static_cast<size_t>(word(p, 1));
    start = 3;
    if (len < 255) {
      *error = "long string form for a short string";
      return false;
    }
  }
  // The count must account for every byte: 3 followed by three characters passes, 3 followed by
  // four does not.
  if (start + len != p.size()) {
    *error = "string count " + std::to_string(len) + " does not fill the parameters of " + std::to_string(p.size()) +
             " bytes";
    return false;
  }
  text->assign(reinterpret_cast<const char*>(p.data() + start), len);
  return true;
}

std::string where(const CgmElement& e) {
  return "element " + std::to_string(e.cls) + "/" + std::to_string(e.id) + " at byte " + std::to_string(e.offset);
}

}  // namespace

std::string decode_cgm_elements(const std::string& b, std::vector<CgmElement>* elements, size_t* end) {
  size_t i = 0;
  while (i < b.size()) {
    if (i + 2 > b.size()) return "a header cut off at byte " + std::to_string(i);
    CgmElement e;
    e.offset = i;
    const int head = word_at(b, i);
    i += 2;
    // A header word holds 4 bits of class, 7 bits of id and 5 bits of length. 0x4028 is class 4,
    // id 1, 8 parameter bytes. Length 31 is no length but the mark of the long form.
    e.cls = head >> 12;
    e.id = (head >> 5) & 0x7F;
    int len = head & 31;
    if (len != 31) {
      // An odd length is followed by a pad byte that the length does not count. It is included in
      // this bound, so that b[i] can be read below.
      if (i + len + (len & 1) > b.size()) return "parameters cut off at byte " + std::to_string(i);
      e.params.assign(b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i + len));
      i += len;
      if (len & 1) {
        if (b[i] != 0) return "non-zero pad byte at " + std::to_string(i);
        ++i;
      }
    } else {
      e.long_form = true;
      bool more = true;
      while (more) {
        if (i + 2 > b.size()) return "long-form length cut off at byte " + std::to_string(i);
        const int w = word_at(b, i);
        i += 2;
        // The top bit says that another partition follows, the other 15 bits give the length of
        // this one: 0x8004 is 4 bytes with more to come. Each partition has its own pad byte,
        // which is kept out of params.
        more = (w & 0x8000) != 0;
        len = w & 0x7FFF;
        if (i + len + (len & 1) > b.size()) return "partition cut off at byte " + std::to_string(i);
        e.params.insert(e.params.end(), b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i + len));
        i += len;
        if (len & 1) {
          if (b[i] != 0) return "non-zero pad byte at " + std::to_string(i);
          ++i;
        }
      }
    }
    elements->push_back(std::move(e));
    // Without this stop the blank padding would be decoded too: two blanks, 0x2020, look like a
    // header of class 2, id 1 without parameters.
    if (elements->back().cls == 0 && elements->back().id == 2) break;  // END METAFILE
  }
  *end = i;
  return "";
}

CgmFile read_cgm(const std::string& bytes) {
  CgmFile f;
  size_t end = 0;
  f.error = decode_cgm_elements(bytes, &f.elements, &end);
  if (!f.error.empty()) return f;
  if (bytes.size() % 80 != 0) {
    f.error = "file length " + std::to_string(bytes.size()) + " is not a multiple of 80";
    return f;
  }
  if (f.elements.empty() || f.elements.back().cls != 0 || f.elements.back().id != 2) {
    f.error = "no END METAFILE";
    return f;
  }
  for (size_t i = end; i < bytes.size(); ++i) {
    if (bytes[i] != ' ') {
      f.error = "byte " + std::to_string(i) + " after END METAFILE is no blank";
      return f;
    }
  }
  f.padding = bytes.size() - end;
  // Padding only fills up the last 80-byte record, so 0 to 79 blanks are possible.
  if (f.padding >= 80) {
    f.error = "a whole record of padding";
    return f;
  }

  // The structure: metafile head, pictures, end.
  enum { kHead, kBetween, kDescriptors, kBody, kEnd } state = kHead;
  // The colour in force, black until the first LINE COLOUR; each polyline gets a copy, so a later
  // change does not touch it.
  int line_rgb[3] = {0, 0, 0};
  bool have_version = false, have_list = false;
  for (size_t k = 0; k < f.elements.size(); ++k) {
    const CgmElement& e = f.elements[k];
    const std::vector<uint8_t>& p = e.params;
    // Puts the position of the element before the message and returns a copy of the result, so
    // that a case can leave the function in one statement.
    auto fail = [&](const std::string& what) {
      f.error = where(e) + ": " + what;
      return f;
    };
    auto need = [&](size_t n) { return p.size() == n; };
    // Class in the high byte and id in the low one: element 4/1 becomes 0x401.
    const int key = e.cls * 256 + e.id;
    if (k == 0 && key != 0x001) return fail("the file does not start with BEGIN METAFILE");
    switch (key) {
      case 0x001:  // BEGIN METAFILE
        if (k != 0) return fail("second BEGIN METAFILE");
        if (!string_param(p, &f.name, &f.error)) return fail(f.error);
        break;
      case 0x101:  // METAFILE VERSION
        if (state != kHead || !need(2)) return fail("METAFILE VERSION misplaced or of wrong length");
        f.version = word(p, 0);
        have_version = true;
        break;
      case 0x102:  // METAFILE DESCRIPTION
        if (state != kHead) return fail("METAFILE DESCRIPTION misplaced");
        if (!string_param(p, &f.description, &f.error)) return fail(f.error);
        break;
      case 0x10B: {  // METAFILE ELEMENT LIST
        if (state != kHead || p.size() < 2) return fail("METAFILE ELEMENT LIST misplaced or empty");
        const size_t n = static_cast<size_t>(word(p, 0));
        // After the 16-bit count come two 16-bit words per entry, so a list of one entry has 6
        // bytes.
        if (p.size() != 2 + 4 * n) return fail("METAFILE ELEMENT LIST of wrong length");
        have_list = true;
        break;
      }
      case 0x003:  // BEGIN PICTURE
        if (state != kHead && state != kBetween) return fail("BEGIN PICTURE misplaced");
        if (!have_version || !have_list) return fail("metafile head without version or element list");
        // The later cases use pictures.back() without a test for an empty list, because the states
        // they ask for are reached only through this element.
        f.pictures.emplace_back();
        if (!string_param(p, &f.pictures.back().name, &f.error)) return fail(f.error);
        state = kDescriptors;
        break;
      case 0x201: {  // SCALING MODE
        if (state != kDescriptors || !need(6)) return fail("SCALING MODE misplaced or of wrong length");
        CgmPicture& pic = f.pictures.back();
        pic.scaling_mode = word(p, 0);
        // The metric factor is a 32-bit float sent high word first. Its bits are put together as
        // an integer and copied, since a cast would convert the number instead.
        const uint32_t bits = (static_cast<uint32_t>(word(p, 2)) << 16) | static_cast<uint32_t>(word(p, 4));
        std::memcpy(&pic.metric, &bits, 4);
        break;
      }
      case 0x202:  // COLOUR SELECTION MODE
        if (state != kDescriptors || !need(2)) return fail("COLOUR SELECTION MODE misplaced or of wrong length");
        f.pictures.back().colour_mode = word(p, 0);
        break;
      case 0x206:  // VDC EXTENT
        if (state != kDescriptors || !need(8)) return fail("VDC EXTENT misplaced or of wrong length");
        for (int i = 0; i < 4; ++i) f.pictures.back().extent[i] = sword(p, 2 * i);
        break;
      case 0x207:  // BACKGROUND COLOUR
        if (state != kDescriptors || !need(3)) return fail("BACKGROUND COLOUR misplaced or of wrong length");
        for (int i = 0; i < 3; ++i) f.pictures.back().background[i] = p[i];
        break;
      case 0x004:  // BEGIN PICTURE BODY
        if (state != kDescriptors || !need(0)) return fail("BEGIN PICTURE BODY misplaced");
        // The mode starts at -1, so a picture that never sets it fails here as well. This is why
        // LINE COLOUR can count on three direct bytes.
        if (f.pictures.back().colour_mode != 1) return fail("picture without direct colour");
        state = kBody;
        break;
      case 0x504:  // LINE COLOUR
        if (state != kBody || !need(3)) return fail("LINE COLOUR misplaced or of wrong length");
        for (int i = 0; i < 3; ++i) line_rgb[i] = p[i];
        break;
      case 0x401: {  // POLYLINE
        if (state != kBody) return fail("POLYLINE outside a picture body");
        // A point takes 4 bytes, two signed 16-bit coordinates, and a line needs at least two
        // points, hence the minimum of 8.
        if (p.size() % 4 != 0 || p.size() < 8) return fail("POLYLINE of " + std::to_string(p.size()) + " bytes");
        CgmPolyline line;
        line.r = line_rgb[0];
        line.g = line_rgb[1];
        line.b = line_rgb[2];
        for (size_t i = 0; i < p.size(); i += 4) line.points.emplace_back(sword(p, i), sword(p, i + 2));
        f.pictures.back().lines.push_back(std::move(line));
        break;
      }
      case 0x005:  // END PICTURE
        if (state != kBody || !need(0)) return fail("END PICTURE misplaced");
        state = kBetween;
        break;
      case 0x002:  // END METAFILE
        if (state != kBetween || !need(0)) return fail("END METAFILE misplaced");
        state = kEnd;
        break;
      default:
        return fail("unexpected element");
    }
  }
  if (state != kEnd) f.error = "the metafile does not end";
  return f;
}

}  // namespace talvek::test
