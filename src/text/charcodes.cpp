// Character codes: the encodings of chacod, UTF-8 decoding and encoding, the
// mapping of decoded codes to the internal character set and its alphabets,
// and the national shift characters of eushft.
#include <cstdint>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// ISO-8859-2 and ISO-8859-3, bytes 160..255 as Unicode (0 = undefined).
const uint16_t kIso2[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// A zero entry comes back from qqcduc as 0, the same answer it gives for a code outside the page.
const uint16_t kIso3[96] = {
    0x00A0, 0x0126, 0x02D8, 0x00A3, 0x00A4, 0x0000, 0x0124, 0x00A7, 0x00A8, 0x0130, 0x015E, 0x011E,
    0x0134, 0x00AD, 0x0000, 0x017B, 0x00B0, 0x0127, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x0125, 0x00B7,
    0x00B8, 0x0131, 0x015F, 0x011F, 0x0135, 0x00BD, 0x0000, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0000,
    0x00C4, 0x010A, 0x0108, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0000, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x0120, 0x00D6, 0x00D7, 0x011C, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x016C, 0x015C, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0000, 0x00E4, 0x010B, 0x0109, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0000, 0x00F1, 0x00F2, 0x00F3,
    0x00F4, 0x0121, 0x00F6, 0x00F7, 0x011D, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x016D, 0x015D, 0x02D9,
};

// ISO-8859-5 and ISO-8859-7 from 160 and KOI8-R from 128, as Unicode (0 =
// undefined): the characters beyond the letters, which the code mapping
// does not give.
const uint16_t kIso5[96] = {
    0x00A0, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040A, 0x040B,
    0x040C, 0x00AD, 0x040E, 0x040F, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x2116, 0x0451, 0x0452, 0x0453,
    0x0454, 0x0455, 0x0456, 0x0457, 0x0458, 0x0459, 0x045A, 0x045B, 0x045C, 0x00A7, 0x045E, 0x045F,
};
// Indexed by code - 128 because KOI8-R has characters in the whole upper half: 0xC0 is entry 64,
// U+044E.
const uint16_t kKoi8[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580,
    0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451,
    0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x00A9, 0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441,
    0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};
// Read by qqcduc; the drawing side in qqcode takes Greek letters from kGreekKeys instead.
const uint16_t kIso7[96] = {
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x037A, 0x00AB,
    0x00AC, 0x00AD, 0x0000, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7,
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, 0x0390, 0x0391, 0x0392, 0x0393,
    0x0394, 0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,
    0x03A0, 0x03A1, 0x0000, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03AA, 0x03AB,
    0x03AC, 0x03AD, 0x03AE, 0x03AF, 0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3,
    0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0000,
};

// Cyrillic keys of А..я (U+0410..U+044F), the key of Ё and ё, and the keys
// of the KOI8-R letters 0xC0..0xFF.
const char kCyrKeys[] = "ABVGD[HZIEKLMNOPRSTYFX]JQW$%&CU^abvgd{hzieklmnoprstyfx}jqw<=>cu~";
// The keys of kCyrKeys in KOI8-R byte order, lower case first, so the index is c - 0xC0: 0xC1
// gives 'a' and 0xE1 gives 'A'.
const char kKoi8Keys[] = "uab}d{fgxieklmnop~rstyhv>=zqcwj<UAB]D[FGXIEKLMNOP^RSTYHV&%ZQCWJ$";

// Greek key (or Greek code 127..147) of U+0386..U+03CE, 0 = no letter.
const uint8_t kGreekKeys[73] = {
    127, 0,   128, 129, 130, 0,   131, 0,   132, 133, 134, 65,  66,  67,  68,  69,  90,  72,  81,
    73,  75,  76,  77,  78,  88,  79,  80,  82,  0,   83,  84,  89,  70,  71,  85,  87,  135, 136,
    137, 138, 139, 140, 141, 97,  98,  99,  100, 101, 122, 104, 113, 105, 107, 108, 109, 110, 120,
    111, 112, 114, 147, 115, 116, 121, 102, 103, 117, 119, 142, 143, 144, 145, 146,
};

// National shift groups: the letters after the shift character and the
// characters they give (Unicode).
struct ShiftGroup {
  // letters[i] pairs with result[i]; the search in qqeush stops at the end of this string, so the
  // unused tail of result is not read.
  const char* letters;
  uint16_t result[12];
};
// The order must match the keyword list in eushft: keyword k sets slot k - 1 of neushc, and qqeush
// uses that slot number as the index here.
const ShiftGroup kShiftGroups[8] = {
    {"AOUaous", {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF}},
    {"AOEaoe", {0xC5, 0xD8, 0xC6, 0xE5, 0xF8, 0xE6}},
    {"Nn!?", {0xD1, 0xF1, 0xA1, 0xBF}},
    {"CcEIei", {0xC7, 0xE7, 0xCB, 0xCF, 0xEB, 0xEF}},
    {"AEIOUaeiou", {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xE1, 0xE9, 0xED, 0xF3, 0xFA}},
    {"AEIOUaeiou", {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9}},
    {"AEIOUaeiou", {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB}},
    {"CcGgIiOoSsUu",
     {0xC7, 0xE7, 0x11E, 0x11F, 0x130, 0x131, 0xD6, 0xF6, 0x15E, 0x15F, 0xDC, 0xFC}},
};

// The message text has to be set before qqwarn; the UTF conversions share warning 174 and differ
// only in this text.
void warn_utf(PlotContext* ctx, const char* text) {
  qqcmsg(ctx, text);
  qqwarn(ctx, 174);
}

bool is_internal_letter(int code) { return code != 185 && code != 186 && code != 263 && code != 264; }

// Byte of a code page of 96 entries (160..255) holding Unicode u, 0 = none.
int page_byte(const uint16_t* page, int u) {
  // u must not be 0: it would match an undefined entry, in kIso3 the one at index 5, and come back
  // as byte 165.
  for (int i = 0; i < 96; ++i)
    if (page[i] == u) return 160 + i;
  return 0;
}

// Internal code of a Latin-1 code 128..255 (ISO1, and UTF-8 up to 255).
int latin1_code(int c) {
  if (c == 161) return 185;
  if (c == 164) return 263;
  if (c == 169) return 264;
  if (c == 191) return 186;
  // The Latin-1 letters start at 192; 215 and 247 are the multiplication and division signs in
  // their midst, which end as blanks here.
  if (c >= 192 && c != 215 && c != 247) return qqucic(c);
  return 32;
}

// Internal code of an ISO-8859-2/-3 code: letters of the internal set only.
int page_code(const uint16_t* page, int c) {
  // Codes 128..159 have no entry in the page, and without this test the index below would be
  // negative.
  if (c < 160) return 32;
  // For example, byte 0xA3 of ISO-8859-2 is entry 3, U+0141, whose internal code is then looked
  // up.
  const int code = qqucic(page[c - 160]);
  return code >= 127 && is_internal_letter(code) ? code : 32;
}

// Cyrillic key of U+0410..U+044F, Ё and ё; 0 for other code points.
int cyrillic_key(int u) {
  // U+0430 is entry 32 of the keys and gives 'a'; the upper case letters fill entries 0..31.
  if (u >= 0x410 && u <= 0x44F) return static_cast<unsigned char>(kCyrKeys[u - 0x410]);
  if (u == 0x401) return '\\';
  if (u == 0x451) return '|';
  return 0;
}

// U+0391 is entry 11 and gives 65, 'A'. Gaps in the Greek block, such as U+0387, hold 0, and
// callers must turn that into a blank.
int greek_key(int u) { return u >= 0x386 && u <= 0x3CE ? kGreekKeys[u - 0x386] : 0; }

// The code of a character under an 8-bit encoding for the national shifts.
int shift_result(int enc, int u) {
  switch (enc) {
    // Under the standard encoding the text holds internal codes, so the Unicode result is
    // converted to one.
    case kEncStan: {
      const int code = qqucic(u);
      return code ? code : 32;
    }
    // Up to 255 the code point is the character code in both encodings. The Turkish results above
    // that, such as 0x11E, become blanks.
    case kEncIso1:
    case kEncUtf8:
      return u <= 255 ? u : 32;
    case kEncIso2:
    case kEncIso3: {
      // U+011E is entry 11 of kIso3 and gives byte 171; a character that the page lacks becomes a
      // blank.
      const int b = page_byte(enc == kEncIso2 ? kIso2 : kIso3, u);
      return b ? b : 32;
    }
    default:
      return 32;
  }
}

}  // namespace

// Gives the Unicode value of a character code under the current encoding, or 0 when the code has
// none. The standard encoding is handled first because its codes leave ASCII at 127, one earlier
// than the others.
int qqcduc(const PlotContext* ctx, int code) {
  if (code < 0) return 0;
  const int enc = static_cast<int>(ctx->text.nchcod);
  if (enc == kEncStan) return code < 127 ? code : qqicuc(code);
  if (code < 128) return code;
  switch (enc) {
    case kEncIso1:
      return code <= 255 ? code : 0;
    case kEncUtf8:
      return code <= 0x10FFFF ? code : 0;
    case kEncIso2:
    case kEncIso3:
    case kEncIso5:
    case kEncIso7: {
      if (code > 255) return 0;
      if (code < 160) return code;  // the C1 controls
      const uint16_t* page = enc == kEncIso2 ? kIso2 : enc == kEncIso3 ? kIso3 : enc == kEncIso5 ? kIso5 : kIso7;
      // Byte 0xB0 of ISO-8859-5 is entry 16, U+0410. The tests above keep the index within 0..95.
      return page[code - 160];
    }
    case kEncKoi8:
      // No branch for control codes as in the ISO pages: the table itself covers 128..159.
      return code <= 255 ? kKoi8[code - 128] : 0;
    default:
      return 0;
  }
}

// Without a plot context the standard encoding is reported, the one that qqtxdf sets.
int qqtxcd() {
  const PlotContext* ctx = qqgctx();
  return ctx ? static_cast<int>(ctx->text.nchcod) : kEncStan;
}

// Finds the key and the alphabet that draw a sign given in Unicode. *alphabet is written only when
// a key is found, so on a return of 0 the caller's value stands.
int qqsgnk(int u, int* alphabet) {
  int key = 0, part = kAlphMath;
  switch (u) {
    case 0x00B0: key = 'P'; break;  // degree
    case 0x00B1: key = 'F'; break;  // plus-minus
    case 0x00D7: key = 'D'; break;  // multiplication
    case 0x00F7: key = 'E'; break;  // division
    case 0x00B7: key = 127; break;  // middle dot
    case 0x00B5:                    // micro: the Greek mu
      key = 'm';
      part = kAlphGree;
      break;
    default:
      return 0;
  }
  *alphabet = part;
  return key;
}

// Decodes text into codes and returns their number, -1 for malformed UTF-8 or -2 when the array is
// too small. Under the other encodings each byte is one code. After an error the codes decoded so
// far remain in the array.
int qqutfd(PlotContext* ctx, const char* text, int* codes, int size, int encoding) {
  if (!text) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  int n = 0;
  while (*p) {
    int c = *p++;
    if (encoding == kEncUtf8 && c >= 128) {
      int more = 0;
      // The lead byte tells how many bytes follow, and the mask keeps its value bits. For 0xC3
      // 0xA9 that leaves 3, and the loop below makes (3 << 6) | 0x29 = 233.
      if (c >= 192 && c <= 223) {
        more = 1;
        c &= 0x1F;
      } else if (c >= 224 && c <= 239) {
        more = 2;
        c &= 0x0F;
      } else if (c >= 240 && c <= 247) {
        more = 3;
        c &= 0x07;
      } else {
        // Reached by a continuation byte without a lead (128..191) and by 248..255.
        warn_utf(ctx, "Syntax error in UTF string");
        return -1;
      }
      for (int k = 0; k < more; ++k) {
        const int b = *p;  // the terminating zero is no continuation byte
        if (b < 128 || b > 191) {
          warn_utf(ctx, "Syntax error in UTF string");
          return -1;
        }
        c = (c << 6) | (b & 0x3F);
        ++p;
      }
    }
    // Tested only when a code is to be stored, so text that fits exactly passes, and empty text
    // passes even with null codes. Trailing blanks still need room, since they are removed after
    // the loop: "AB " with size 2 gives -2.
    if (n >= size || !codes) {
      warn_utf(ctx, "Not enough space in array");
      return -2;
    }
    codes[n++] = c;
  }
  while (n > 0 && codes[n - 1] == 32) --n;
  // Text of blanks alone ends as 0, like empty or null text.
  return n;
}

// The reverse of qqutfd: writes the codes as bytes and returns the length without the terminating
// zero, or -1. Once the first check has passed, the buffer is terminated on each way out and holds
// the characters converted so far.
int qqutfe(PlotContext* ctx, const int* codes, int n, char* buf, int size, int encoding) {
  if (!buf || size < 1) {
    warn_utf(ctx, "Not enough space in string");
    return -1;
  }
  int pos = 0;
  for (int i = 0; i < n && codes; ++i) {
    unsigned char tmp[4];
    int len = 0;
    const int v = codes[i];
    if (encoding != kEncUtf8) {
      // The 8-bit encodings keep the low byte only: 0x141 is written as 0x41.
      tmp[len++] = static_cast<unsigned char>(v & 0xFF);
    } else if (v < 0 || v > 0x1FFFFF) {
      // Four bytes carry 3 + 6 + 6 + 6 = 21 bits, hence the limit of 0x1FFFFF.
      buf[pos] = '\0';
      warn_utf(ctx, "Number too big for UTF8 conversion");
      return -1;
    } else if (v < 0x80) {
      tmp[len++] = static_cast<unsigned char>(v);
    } else if (v < 0x800) {
      // 233 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, the bytes that qqutfd joins again.
      tmp[len++] = static_cast<unsigned char>(0xC0 | (v >> 6));
      tmp[len++] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
      tmp[len++] = static_cast<unsigned char>(0xE0 | (v >> 12));
      tmp[len++] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
      tmp[len++] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    } else {
      tmp[len++] = static_cast<unsigned char>(0xF0 | (v >> 18));
      tmp[len++] = static_cast<unsigned char>(0x80 | ((v >> 12) & 0x3F));
      tmp[len++] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
      tmp[len++] = static_cast<unsigned char>(0x80 | (v & 0x3F));
    }
    // Testing the whole character before copying keeps a multi-byte sequence from being cut in
    // half.
    if (pos + len + 1 > size) {  // the character and the terminating zero
      buf[pos] = '\0';
      warn_utf(ctx, "Not enough space in string");
      return -1;
    }
    std::memcpy(buf + pos, tmp, static_cast<size_t>(len));
    pos += len;
  }
  buf[pos] = '\0';
  return pos;
}

// Maps one decoded code to the code that is drawn, and moves *alphabet to the alphabet holding it.
// On entry *alphabet is the one in use, and several branches leave it unchanged. Whatever cannot
// be drawn becomes a blank, 32.
int qqcode(PlotContext* ctx, int c, int* alphabet) {
  const TextArea& t = ctx->text;
  if (c < 32) return 32;
  const int enc = static_cast<int>(t.nchcod);
  // ASCII is the same in all encodings, and codes of the standard encoding are internal codes
  // already, up to 264.
  if (c <= 126 || enc == kEncStan) return c <= 264 ? c : 32;
  if (*alphabet == kAlphMath) {
    // Characters are numbered from 32, so a count of 100 reaches code 131. Within that range the
    // code names a mathematical character directly; beyond it the encoding decides. The test of
    // nparts gives a count of 0 when the font lacks this alphabet.
    const int count = t.nparts >= kAlphMath ? t.npchar[kAlphMath - 1] : 0;
    if (c <= count + 31) return c;
  }
  int code = 32;
  switch (enc) {
    case kEncIso1:
      code = c <= 255 ? latin1_code(c) : 32;
      break;
    case kEncIso2:
      code = c <= 255 ? page_code(kIso2, c) : 32;
      break;
    case kEncIso3:
      code = c <= 255 ? page_code(kIso3, c) : 32;
      break;
    case kEncIso5:
    case kEncKoi8:
      // Codes 128..159 hold no letters in either encoding, so they are blanks of the standard
      // alphabet.
      if (c < 160) {
        *alphabet = kAlphStan;
      } else {
        *alphabet = kAlphRuss;
        if (c <= 255) {
          // KOI8-R has its own letter order and table, while ISO-8859-5 runs parallel to Unicode:
          // 0xD0 becomes U+0430 and so 'a'.
          if (enc == kEncKoi8)
            code = c >= 0xC0 ? static_cast<unsigned char>(kKoi8Keys[c - 0xC0]) : 32;
          else if (c >= 0xB0 && c <= 0xEF)
            code = cyrillic_key(0x410 + c - 0xB0);
          else if (c == 0xA1 || c == 0xF1)
            code = cyrillic_key(c == 0xA1 ? 0x401 : 0x451);
        }
      }
      break;
    case kEncIso7:
      if (c < 160) {
        *alphabet = kAlphStan;
      } else {
        *alphabet = kAlphGree;
        // Adding 0x2D0 turns the ISO-8859-7 byte into its code point: 0xB6 gives 0x386 and 0xFE
        // gives 0x3CE, the two ends of the key table.
        if (c >= 0xB6 && c <= 0xFE) code = greek_key(c + 0x2D0);
      }
      break;
    case kEncUtf8:
      if (c <= 255) {
        code = latin1_code(c);
      } else if (c >= 0x386 && c <= 0x3CE) {
        // The alphabet depends on the key: a gap in the Greek block stays in the standard alphabet
        // and becomes a blank at the return.
        code = greek_key(c);
        *alphabet = code ? kAlphGree : kAlphStan;
      } else if (c >= 0x400 && c <= 0x45F) {
        // This gives 0 for the Cyrillic letters outside the Russian set, which the lines below
        // replace by a look-alike where there is one. The two replacements by key must come before
        // the test of code, as they use the Russian alphabet.
        code = cyrillic_key(c);
        if (c == 0x40F) code = ']';  // Џ and џ are drawn as Ц and ц
        if (c == 0x45F) code = '}';
        if (code) {
          *alphabet = kAlphRuss;
        } else {
          *alphabet = kAlphStan;
          // These letters are drawn with Latin shapes, so they need the standard alphabet.
          switch (c) {
            case 0x405: code = 'S'; break;
            case 0x406: code = 'I'; break;
            case 0x408: code = 'J'; break;
            case 0x455: code = 's'; break;
            case 0x456: code = 'i'; break;
            case 0x458: code = 'j'; break;
            case 0x407: code = 145; break;  // Ï
            case 0x457: code = 147; break;  // ï
            case 0x400: code = 149; break;  // É
            case 0x450: code = 164; break;  // è
            default: code = 32; break;
          }
        }
      }
      break;
    default:
      break;
  }
  // Lookups report a missing character as 0; callers get a blank instead.
  return code == 0 ? 32 : code;
}

// Replaces each shift character and the letter after it by one national character, in place. This
// works because out never passes i, so no code is overwritten before it is read. The Cyrillic and
// Greek encodings are left alone.
void qqeush(PlotContext* ctx, int* codes, int* n) {
  const TextArea& t = ctx->text;
  const int enc = static_cast<int>(t.nchcod);
  if (!t.neushf || enc == kEncIso5 || enc == kEncKoi8 || enc == kEncIso7 || !codes || !n) return;
  int out = 0;
  int i = 0;
  const int count = *n;
  while (i < count) {
    const int c = codes[i];
    int key = -1;
    for (int k = 0; k < 8 && key < 0; ++k)
      if (t.neushc[k] != 0 && t.neushc[k] == c) key = k;
    // A shift character at the very end has nothing to shift and stays as it is.
    if (key < 0 || i + 1 >= count) {
      codes[out++] = codes[i++];
      continue;
    }
    const int next = codes[i + 1];
    if (next == c) {  // the shift character written twice
      codes[out++] = c;
      i += 2;
      continue;
    }
    const char* letters = kShiftGroups[key].letters;
    int pos = -1;
    for (int j = 0; letters[j] && pos < 0; ++j)
      if (static_cast<unsigned char>(letters[j]) == next) pos = j;
    if (pos < 0) {
      // A printable character is shown in the warning as text, other codes as a number.
      if (next >= 33 && next <= 126) {
        const char text[2] = {static_cast<char>(next), '\0'};
        qqwstr(ctx, 18, text);
      } else {
        qqwint(ctx, 18, next);
      }
      // Only the shift character is copied. The code after it is looked at afresh in the next
      // pass, as it may be a shift character itself.
      codes[out++] = codes[i++];
      continue;
    }
    // With '#' as the German shift character under ISO1, '#' and 'A' become the single code 0xC4.
    codes[out++] = shift_result(enc, kShiftGroups[key].result[pos]);
    i += 2;
  }
  *n = out;
}

// Puts the text settings back to their defaults and loads font 1. The shift characters in neushc
// need no clearing here, since eushft clears them when it finds neushf at 0.
void qqtxdf(PlotContext* ctx) {
  TextArea& t = ctx->text;
  t.nchcod = kEncStan;
  t.neushf = 0;
  t.nalph = kAlphStan;
  t.nbasal = kAlphStan;
  t.nsmxal = 0;
  t.nmixal = 0;
  t.nfnttp = 0;
  t.xitdiv = kItalicDivisor;
  qqldfn(ctx, 1);
}

}  // namespace talvek

using namespace talvek;

extern "C" void chacod(const char* option) {
  PlotContext* ctx = qqpctx("chacod");
  const int k = qqkeyw(ctx, "STAN+ISO1+ISO2+ISO3+ISO5+KOI8+UTF8+ISO7", 8, option);
  // The encoding constants follow the order of the keyword list, so the position less one is the
  // value stored; without a match the encoding stays.
  if (k > 0) ctx->text.nchcod = static_cast<uint32_t>(k - 1);
}

extern "C" void eushft(const char* option, const char* character) {
  PlotContext* ctx = qqpctx("eushft");
  const int k = qqkeyw(ctx, "GERM+DANI+SPAN+FREN+ACUT+GRAV+CIRC+TURK", 8, option);
  if (k == 0) return;
  TextArea& t = ctx->text;
  // The first call after a reset clears what earlier calls left in the slots.
  if (!t.neushf)
    for (int& c : t.neushc) c = 0;
  // Null or empty text gives 0, which leaves this group without a shift character because qqeush
  // skips zero slots.
  const int c = character ? static_cast<unsigned char>(character[0]) : 0;
  for (int i = 0; i < 8; ++i) {
    // One character may serve one group only, since qqeush takes the first slot that matches.
    // Setting the same group again is allowed.
    if (i != k - 1 && c != 0 && t.neushc[i] == c) {
      qqwarn(ctx, 57);
      return;
    }
  }
  t.neushc[k - 1] = c;
  t.neushf = 1;
}

extern "C" int intutf(const int* codes, int n, char* buffer, int nmax) {
  PlotContext* ctx = qqlevl(0, 3, "intutf");
  if (!ctx) return -1;
  // A negative count is taken as 0 and gives an empty string.
  return qqutfe(ctx, codes, n < 0 ? 0 : n, buffer, nmax, kEncUtf8);
}

// Always decodes as UTF-8, whatever chacod has set; -1 also stands for a call at the wrong level.
extern "C" int utfint(const char* text, int* codes, int n) {
  PlotContext* ctx = qqlevl(0, 3, "utfint");
  if (!ctx) return -1;
  return qqutfd(ctx, text, codes, n, kEncUtf8);
}
