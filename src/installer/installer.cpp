// The steps of `setup`: the file list, the folder tree, the copies with
// their progress, the settings and the final text.
#include "installer/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/infile.h"
#include "platform/settings.h"

namespace talvek {

namespace {

// A null pointer becomes an empty string. Blanks are cut at the end only, so those inside a name
// survive.
std::string trimmed(const char* s) {
  std::string t(s ? s : "");
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// One line of input without its line end; false at the end of input.
bool read_line(std::FILE* in, std::string& line) {
  line.clear();
  int c;
  // Separates an empty line from the end of input: a bare newline returns true with an empty
  // string, which accepts the default, and a last line without a newline still counts.
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

std::string lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // can have.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string strip(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::string default_folder() {
  // An empty HOME counts as unset. The fallback is relative and becomes absolute later in qqirun.
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/talvek";
  return "talvek";
}

// An absolute form of the folder (relative to the current folder), without
// trailing slashes (except the root).
std::string absolute(std::string folder) {
  if (!folder.empty() && folder[0] != '/') {
    char cwd[4096];
    // When getcwd fails, the folder stays relative.
    if (::getcwd(cwd, sizeof cwd)) folder = std::string(cwd) + "/" + folder;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool write_all(int fd, const char* data, size_t n) {
  while (n > 0) {
    // write may take fewer bytes than offered, so the loop moves on by what was taken. An
    // interrupted call is repeated.
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

int qqilst(const InstallTable* tables, int ntables, unsigned selection, std::vector<std::string>& list) {
  list.clear();
  for (int t = 0; t < ntables; ++t) {
    const InstallTable& table = tables[t];
    // A table with select 0 passes in any case; others need a common bit with the selection.
    if (table.select != 0 && (selection & table.select) == 0) continue;
    // Tested before anything is added, so the list cannot grow past the limit. The -1 comes with
    // an empty list, not a partial one.
    if (static_cast<int>(list.size()) + table.count > kInstallMaxEntries) {
      list.clear();
      return -1;
    }
    for (int i = 0; i < table.count; ++i) list.push_back(trimmed(table.strings[i]));
  }
  return static_cast<int>(list.size());
}

// Reads leading digits and stops at the first other character: "12x" gives 12, and empty text
// gives 0.
long long qqiwgt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Checked after each digit, so v * 10 stays far inside the range of long long, as does the sum
    // over the file list.
    if (v > 1000000000000LL) return 1000000000000LL;
  }
  return v;
}

int qqipct(long long running, long long total, bool last) {
  // The last file shows 100 even when rounding down would give 99 or when all weights are 0.
  // Otherwise 1000 of 3000 gives 33.
  if (last) return 100;
  if (total <= 0 || running <= 0) return 0;
  const double p = std::floor(100.0 / static_cast<double>(total) * static_cast<double>(running));
  return p >= 100.0 ? 100 : static_cast<int>(p);
}

int qqimkd(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return 0;
  const int e = errno;
  struct stat st {};
  // An existing folder counts as success, so setup can be run again over an installation. stat
  // follows links, so a link to a folder is accepted as well. errno was saved first because stat
  // may change it.
  if (e == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
  return e == 0 ? EIO : e;
}

// Returns 0 for success, 1 when the member cannot be opened, 2 when the temporary file cannot be
// created and 3 for any later failure.
int qqicpy(const std::string& member, const std::string& destination) {
  // A member is read as every outside file is: only a regular file, opened
  // without blocking, up to the size it had when opened.
  std::FILE* in = qqfopr(member.c_str(), "rb");
  if (!in) return 1;
  // The permissions the copy gets.
  struct stat st {};
  if (::stat(member.c_str(), &st) != 0) st.st_mode = 0644;
  // The copy grows beside its destination, because rename replaces a file in one step only within
  // one file system. Until then an older installed file stays complete.
  std::string temp = destination + ".setup-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int out = ::mkstemp(name.data());
  if (out < 0) {
    std::fclose(in);
    return 2;
  }
  temp = name.data();
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const size_t r = std::fread(buffer, 1, sizeof buffer, in);
    if (r == 0) {
      // fread returns 0 at the end and on an error alike; ferror tells a finished copy from a
      // broken one.
      ok = !std::ferror(in);
      break;
    }
    if (!write_all(out, buffer, r)) {
      ok = false;
      break;
    }
  }
  std::fclose(in);
  // mkstemp makes a private file, so the member's permissions are set here, without the set-user
  // and set-group bits: 04755 becomes 0755.
  if (ok && ::fchmod(out, st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0) ok = false;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (ok && ::fsync(out) != 0) ok = false;
  // Runs even after a failure, so the descriptor is released; a late write error reported by close
  // also fails the copy.
  if (::close(out) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), destination.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return 3;
  }
  return 0;
}

int qqirun(std::FILE* in, std::FILE* out, std::FILE* err) {
  // 1. The file list.
  std::vector<std::string> list;
  // The list is flat: member, destination and weight in turn. Member names are opened as they
  // stand, so setup has to run in the distribution folder.
  const int count = qqilst(kInstallTables, kInstallTableCount, kInstallSelection, list);
  if (count < 0) {
    std::fprintf(err, "<<<< Too many files!\n");
    return 1;
  }

  // 2. The welcome text.
  std::fprintf(out,
               "This is the setup program for the graphics software\n"
               "TALVEK %s and Python 3 on Linux.\n\n"
               "The library and its data folder are installed into one folder,\n"
               "and that folder is recorded in your settings file.\n"
               "If you want to continue, press the OK button.\n"
               "OK or Cancel [OK]: ",
               kInstallVersion);
  std::fflush(out);
  std::string answer;
  if (!read_line(in, answer)) {
    std::fprintf(out, "\n");
    return 0;
  }
  answer = lower(strip(answer));
  // Any other answer cancels with result 0; nothing has been written by then.
  if (!(answer.empty() || answer == "ok" || answer == "y" || answer == "yes")) return 0;

  // 4. The installation folder.
  const std::string suggested = default_folder();
  std::fprintf(out, "Installation Directory: [%s] ", suggested.c_str());
  std::fflush(out);
  std::string folder;
  if (!read_line(in, folder)) {
    std::fprintf(out, "\n");
    return 0;  // the end of input cancels
  }
  folder = strip(folder);
  if (folder.empty()) folder = suggested;
  // The path goes into the settings, where a relative one would depend on the folder a program is
  // started from.
  folder = absolute(folder);

  // 5. The folder tree, one level each: the parent must exist.
  std::vector<std::string> folders{folder};
  for (int i = 0; i < kInstallFolderCount; ++i) folders.push_back(folder + "/" + kInstallFolders[i]);
  for (const std::string& f : folders) {
    // A missing folder stops setup at once, while a failed copy further down is counted and the
    // rest continues.
    if (const int e = qqimkd(f); e != 0) {
      std::fprintf(err, "Cannot create directory %s (%s)\n", f.c_str(), std::strerror(e));
      std::fprintf(out, "The installation of TALVEK failed.\n");
      return 1;
    }
  }

  // 6, 7. The copies with their progress.
  long long total = 0;
  // Weights stand at 2, 5, 8 and so on.
  for (int i = 2; i < count; i += 3) total += qqiwgt(list[i]);
  long long running = 0;
  int failures = 0;
  std::fprintf(out, "Copy\n");
  for (int i = 0; i + 2 < count; i += 3) {
    // Added before the copy, so the percentage shown already includes the current file.
    running += qqiwgt(list[i + 2]);
    const int percent = qqipct(running, total, i + 3 >= count);
    const std::string destination = folder + "/" + list[i + 1];
    std::fprintf(out, "%3d%%  From: %s  To: %s\n", percent, list[i].c_str(), destination.c_str());
    std::fflush(out);
    switch (qqicpy(list[i], destination)) {
      case 0:
        break;
      case 1:
        std::fprintf(err, "<<<< Cannot open file %s\n", list[i].c_str());
        ++failures;
        break;
      case 2:
        std::fprintf(err, "<<<< Cannot create file %s\n", destination.c_str());
        ++failures;
        break;
      default:
        std::fprintf(err, "<<<< Cannot copy file %s to %s\n", list[i].c_str(), destination.c_str());
        ++failures;
        break;
    }
  }

  // 9. The settings that the library reads its data folder from.
  char settings[4097] = "";
  // The first failing step skips the rest and counts as one error. The settings are written even
  // when copies failed.
  if (!qqcfgp(settings, 4096) || qqcfgw("Path", folder.c_str()) != 0 ||
      qqcfgw("Version", kInstallVersion) != 0) {
    std::fprintf(err, "<<<< Cannot write the settings file %s\n", settings[0] ? settings : "(no home folder)");
    ++failures;
  }

  // 10. The final text.
  if (failures > 0) {
    std::fprintf(out, "The installation of TALVEK is not complete: %d error%s.\n", failures,
                 failures == 1 ? "" : "s");
    return 1;
  }
  std::fprintf(out,
               "The installation of TALVEK is ready.\n \n"
               "Set the environment variable TALVEK to\n%s\n \n"
               "and add %s/win\n to your path.\n",
               folder.c_str(), folder.c_str());
  return 0;
}

}  // namespace talvek
