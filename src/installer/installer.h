// The installer `setup`: it copies the distribution from the current folder
// into an installation folder, shows its progress, and records the folder
// and the version in the settings file that the library reads its data
// folder from. The steps are plain procedures so that tests can run them
// one by one; qqirun runs them all as the program does.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace talvek {

// One file table: strings taken three at a time (member name relative to
// the distribution folder, destination relative to the installation folder,
// weight as decimal text); strings may end in blanks.
struct InstallTable {
  const char* const* strings;
  int count;       // number of strings, a multiple of three
  unsigned select;  // 0: always taken; else the bit of the selection word
};

// The built-in tables of the distribution, their selection word, the
// subfolders made under the installation folder, and the version.
extern const InstallTable kInstallTables[];
extern const int kInstallTableCount;
extern const unsigned kInstallSelection;
extern const char* const kInstallFolders[];
extern const int kInstallFolderCount;
extern const char* const kInstallVersion;

constexpr int kInstallMaxEntries = 500;

// Builds the file list (member, destination, weight, member, ...) from the
// tables taken by the selection word, trailing blanks dropped. Returns the
// entry count, or -1 when the list would exceed kInstallMaxEntries.
int qqilst(const InstallTable* tables, int ntables, unsigned selection,
           std::vector<std::string>& list);

// A weight's decimal text as a number (leading digits; 0 for none, never
// negative, at most 1e12).
long long qqiwgt(const std::string& text);

// The percentage shown for a file: the integer part of 100 / total times
// the running sum (the file's own weight included), at most 100; the last
// file always shows 100, and a total of 0 shows 0 until then.
int qqipct(long long running, long long total, bool last);

// Makes one folder level. 0 when it exists afterwards as a folder; else the
// errno of the failure.
int qqimkd(const std::string& path);

// Copies one member to its destination through a temporary file in the
// destination folder that replaces the destination only when the whole copy
// succeeded (an existing file is replaced, and never left half-written).
// The permission bits of the member are kept. Returns 0, or 1 when the
// member cannot be opened, 2 when the destination cannot be created, 3 when
// reading or writing failed.
int qqicpy(const std::string& member, const std::string& destination);

// The whole installation: prompts on in, progress and the final text on
// out, failures on err. Returns the exit code: 0 after a complete
// installation or a cancel, 1 after any failure.
int qqirun(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace talvek
