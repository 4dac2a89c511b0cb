// Installed fonts for the drawing contexts: fontconfig picks the file,
// FreeType measures and renders. Faces are opened once per face name,
// weight and slant and kept for the life of the process; every use of a
// face holds one lock, since a FreeType face serves one caller at a time.
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace talvek {

namespace {

struct Face {
  FT_Face face = nullptr;  // null: no installed font for the key
  std::string file;
  int index = 0;
  double ascent = 0, descent = 0;  // the cell above and below the baseline, in font units
};

struct Fonts {
  std::mutex lock;
  FT_Library lib = nullptr;
  bool tried = false;
  std::map<std::string, Face> faces;
};

Fonts& fonts() {
  static Fonts* f = new Fonts;  // lives to the end of the process
  return *f;
}

// Face names that a screen context substitutes before it looks for a font:
// the old names of the standard families stand for their scalable fonts.
const char* substitute(const char* face) {
  static const char* const kSubstitutes[][2] = {
      {"Times", "Times New Roman"}, {"Courier", "Courier New"}, {"Helvetica", "Arial"}};
  for (const auto& s : kSubstitutes)
    if (std::strcmp(face, s[0]) == 0) return s[1];
  return face;
}

// The installed font closest to the logical font (under the lock).
Face* find_face(Fonts& fs, const GdiFont& font) {
  if (!fs.tried) {
    fs.tried = true;
    if (FT_Init_FreeType(&fs.lib) != 0) fs.lib = nullptr;
  }
  if (!fs.lib) return nullptr;
  const bool bold = font.weight >= 600;
  char face_name[sizeof font.face + 1] = {};
  for (size_t i = 0; i < sizeof font.face && font.face[i]; ++i) face_name[i] = font.face[i];
  std::string key = face_name;
  key += bold ? "|b" : "|r";
  key += font.italic ? "i" : "";
  auto it = fs.faces.find(key);
  if (it != fs.faces.end()) return it->second.face ? &it->second : nullptr;
  Face& f = fs.faces[key];
  FcPattern* pat = FcPatternCreate();
  if (!pat) return nullptr;
  if (face_name[0])
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(substitute(face_name)));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    f.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    f.index = index;
  }
  FcPatternDestroy(match);
  if (f.file.empty() || FT_New_Face(fs.lib, f.file.c_str(), f.index, &f.face) != 0) {
    f.face = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(f.face) || f.face->units_per_EM == 0) {
    FT_Done_Face(f.face);
    f.face = nullptr;
    return nullptr;
  }
  // The cell of a screen font: the Windows ascent and descent of the OS/2
  // table where the font has them, else the horizontal header's.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    f.ascent = os2->usWinAscent;
    f.descent = os2->usWinDescent;
  } else {
    f.ascent = f.face->ascender;
    f.descent = -f.face->descender;
  }
  if (f.ascent + f.descent <= 0) {
    f.ascent = f.face->units_per_EM * 0.8;
    f.descent = f.face->units_per_EM * 0.2;
  }
  return &f;
}

// The em of the logical font in pixels: a positive height is the cell, a
// negative one the em itself, 0 a cell of 16.
double em_of(const Face& f, const GdiFont& font) {
  if (font.height < 0) return -static_cast<double>(font.height);
  const double cell = font.height == 0 ? 16.0 : font.height;
  return cell * f.face->units_per_EM / (f.ascent + f.descent);
}

// Sizes the face for the font; false when FreeType refuses the size.
bool size_face(const Face& f, const GdiFont& font) {
  const double em = em_of(f, font);
  if (!(em > 0 && em < 10000)) return false;
  const FT_F26Dot6 size = std::max<FT_F26Dot6>(1, std::lround(em * 64.0));
  return FT_Set_Char_Size(f.face, 0, size, 72, 72) == 0;
}

}  // namespace

std::string qqffil(const GdiFont& font, int* index) {
  Fonts& fs = fonts();
  std::lock_guard<std::mutex> g(fs.lock);
  Face* f = find_face(fs, font);
  if (index) *index = f ? f->index : 0;
  return f ? f->file : std::string();
}

bool qqfmet(const GdiFont& font, GdiMetrics* m) {
  Fonts& fs = fonts();
  std::lock_guard<std::mutex> g(fs.lock);
  Face* f = find_face(fs, font);
  if (!f) return false;
  const double em = em_of(*f, font);
  const double upem = f->face->units_per_EM;
  m->ascent = static_cast<int32_t>(std::lround(em * f->ascent / upem));
  m->descent = static_cast<int32_t>(std::lround(em * f->descent / upem));
  m->leading = std::max<int32_t>(0, m->ascent + m->descent - static_cast<int32_t>(std::lround(em)));
  m->extleading = 0;
  return true;
}

bool qqfadv(const GdiFont& font, int code, int* width) {
  Fonts& fs = fonts();
  std::lock_guard<std::mutex> g(fs.lock);
  Face* f = find_face(fs, font);
  if (!f || !size_face(*f, font)) return false;
  FT_Set_Transform(f->face, nullptr, nullptr);
  if (FT_Load_Char(f->face, static_cast<FT_ULong>(code & 0xFFFF), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
    return false;
  *width = static_cast<int>((f->face->glyph->advance.x + 32) >> 6);
  return true;
}

bool qqfdrw(const GdiFont& font, int code, int x, int y, void (*put)(void* user, int x, int y, int coverage),
            void* user) {
  Fonts& fs = fonts();
  std::lock_guard<std::mutex> g(fs.lock);
  Face* f = find_face(fs, font);
  if (!f || !size_face(*f, font)) return false;
  const double a = font.escapement / 10.0 * 3.14159265358979323846 / 180.0;
  const double s = std::sin(a), c = std::cos(a);
  FT_Matrix rot;
  rot.xx = static_cast<FT_Fixed>(std::lround(c * 65536.0));
  rot.xy = static_cast<FT_Fixed>(std::lround(-s * 65536.0));
  rot.yx = static_cast<FT_Fixed>(std::lround(s * 65536.0));
  rot.yy = rot.xx;
  FT_Set_Transform(f->face, &rot, nullptr);
  const int err = FT_Load_Char(f->face, static_cast<FT_ULong>(code & 0xFFFF),
                               FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
  FT_Set_Transform(f->face, nullptr, nullptr);
  if (err != 0) return false;
  // The baseline origin lies the ascent below the cell's upper left
  // corner, turned with the text.
  const double ascent = em_of(*f, font) * f->ascent / f->face->units_per_EM;
  const int ox = static_cast<int>(std::lround(x + s * ascent));
  const int oy = static_cast<int>(std::lround(y + c * ascent));
  const FT_GlyphSlot slot = f->face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  for (unsigned row = 0; row < bm.rows; ++row) {
    const unsigned char* line = bm.buffer + static_cast<long>(row) * bm.pitch;
    for (unsigned col = 0; col < bm.width; ++col) {
      int cov;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        cov = (line[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0;
      else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
        cov = line[col];
      else
        cov = 0;
      if (cov > 0) put(user, ox + slot->bitmap_left + static_cast<int>(col), oy - slot->bitmap_top + static_cast<int>(row), cov);
    }
  }
  return true;
}

}  // namespace talvek
