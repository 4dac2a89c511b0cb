// Files the library writes and reads: the existing-file policy with its
// numbered names, output files with a large buffer, and the word reader of
// binary CGM files.
#include "core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"

namespace talvek {

namespace {
constexpr size_t kFileBuffer = 65536;
}  // namespace

int qqfexi(const char* name) {
  struct stat st;
  return ::lstat(name, &st) == 0 ? 1 : 0;
}

int qqfrpl(const char* name) {
  struct stat st;
  if (::lstat(name, &st) != 0) return 0;
  // A link counts by what it points to; the link itself is what is removed.
  if (S_ISLNK(st.st_mode) && ::stat(name, &st) != 0) return 0;
  return S_ISREG(st.st_mode) ? 1 : 0;
}

namespace {

// Index of the first character after the folder part: folders end at the
// last '/' or '\'.
int folder_end(const char* name) {
  int end = 0;
  for (int i = 0; name[i]; ++i)
    if (name[i] == '/' || name[i] == '\\') end = i + 1;
  return end;
}

}  // namespace

int qqfvrs(PlotContext* ctx, char* name) {
  if (!qqfexi(name)) return 0;
  const CoreArea& c = ctx->core;
  if (c.nflmod == 1) {
    // Only a file is replaced: unlink never takes a folder away, and
    // whatever else stands at the path (a FIFO, a device) stays.
    if (!qqfrpl(name) || ::unlink(name) != 0) {
      qqcmsg(ctx, "Plotfile cannot be deleted");
      return 168;
    }
    return 0;
  }
  if (c.nflmod == 2) {
    qqcmsg(ctx, "Plotfile does exist");
    return 169;
  }

  // Split into folder, base and extension.
  char folder[257], base[257], ext[257];
  const int fend = folder_end(name);
  std::memcpy(folder, name, static_cast<size_t>(fend));
  folder[fend] = '\0';
  const char* rest = name + fend;
  const char* dot = std::strrchr(rest, '.');
  if (dot) {
    const int blen = static_cast<int>(dot - rest);
    std::memcpy(base, rest, static_cast<size_t>(blen));
    base[blen] = '\0';
    qqscpy(ext, dot, 256);
  } else {
    qqscpy(base, rest, 256);
    int len = static_cast<int>(std::strlen(base));
    while (len > 0 && base[len - 1] == ' ') --len;
    base[len] = '\0';
    ext[0] = '\0';
  }

  const int digits = c.nfldig < 2 ? 2 : (c.nfldig > 6 ? 6 : c.nfldig);
  int limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  const char* sep = c.nflsep == 0 ? "_" : (c.nflsep == 1 ? "-" : "");
  const bool counting = c.nflmod == 0;

  for (int i = 1; i < limit; ++i) {
    char number[16];
    if (c.nflnum == 1)
      qqicha(i, number, sizeof number, digits, 1);
    else
      qqicha(i, number, sizeof number, 0, 0);
    const int ndig = static_cast<int>(std::strlen(number));
    char cut[257];
    qqscpy(cut, base, 256);
    if (counting) {
      // Base, separator and number together take at most 8 characters.
      int keep = (c.nflsep == 2) ? 8 - ndig : 8 - (ndig + 1);
      if (keep < 0) keep = 0;
      if (static_cast<int>(std::strlen(cut)) > keep) cut[keep] = '\0';
    }
    // A name that does not fit is refused, never cut into another one; a
    // later number gives no shorter name.
    if (std::strlen(folder) + std::strlen(cut) + std::strlen(sep) + std::strlen(number) + std::strlen(ext) > 256)
      return 36;
    char candidate[257];
    candidate[0] = '\0';
    qqscat(candidate, folder, 256);
    qqscat(candidate, cut, 256);
    qqscat(candidate, sep, 256);
    qqscat(candidate, number, 256);
    qqscat(candidate, ext, 256);
    if (!qqfexi(candidate)) {
      qqscpy(name, candidate, 256);
      return 0;
    }
  }
  qqcmsg(ctx, "Too many file versions");
  return 170;
}

// Large plots write megabytes: a buffer of 64 KiB takes a sixteenth of
// the system calls of the default one. Without memory the default stays
// (nothing to report).
FILE* qqfopw(const char* name, const char* mode, char** buffer) {
  std::free(*buffer);
  *buffer = nullptr;
  FILE* fp = std::fopen(name, mode);
  if (!fp) return nullptr;
  *buffer = static_cast<char*>(std::malloc(kFileBuffer));
  if (*buffer) std::setvbuf(fp, *buffer, _IOFBF, kFileBuffer);
  return fp;
}

bool qqfclw(FILE** file, char** buffer) {
  bool ok = true;
  if (*file) {
    const bool failed = std::ferror(*file) != 0;
    ok = std::fclose(*file) == 0 && !failed;
    *file = nullptr;
  }
  // The buffer goes only after the file that uses it.
  std::free(*buffer);
  *buffer = nullptr;
  return ok;
}

bool qqfcld(FILE** file, char** buffer, const char* name, bool failed) {
  // The identity of the file written, to know it again by its name.
  struct stat written;
  const bool known = *file && ::fstat(::fileno(*file), &written) == 0;
  char* none = nullptr;
  const bool ok = qqfclw(file, buffer ? buffer : &none) && !failed;
  if (!ok && known && name) {
    struct stat now;
    if (::lstat(name, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == written.st_dev &&
        now.st_ino == written.st_ino)
      ::unlink(name);
  }
  return ok;
}

bool qqcgmr(CgmWordReader* r, int* word) {
  if (r->next >= r->count) {
    unsigned char bytes[80];
    const size_t got = r->fp ? std::fread(bytes, 1, sizeof bytes, r->fp) : 0;
    r->count = static_cast<int>(got / 2);
    r->next = 0;
    for (int i = 0; i < r->count; ++i)
      r->words[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    if (r->count == 0) return false;  // the end of the file: no word
  }
  *word = r->words[r->next++];
  return true;
}

}  // namespace talvek

