#include "platform/settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/core.h"
#include "core/files.h"
#include "core/infile.h"

namespace talvek {

int qqcfgp(char* buffer, int size) {
  std::string path;
  if (const char* explicit_path = std::getenv("TALVEK_CONFIG"); explicit_path && *explicit_path) {
    path = explicit_path;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    path = std::string(xdg) + "/talvek/settings";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    path = std::string(home) + "/.config/talvek/settings";
  } else {
    return 0;
  }
  if (static_cast<int>(path.size()) > size) return 0;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return 1;
}

namespace {

// The lines of the settings file, each whole however long it is (without
// its line end). False when the file is there but refused (not a regular
// file); a missing file has no lines.
bool read_lines(const char* path, std::vector<std::string>* lines, int* status) {
  std::FILE* fp = qqfopr(path, "r", status);
  if (!fp) return *status != kInNotRegular;
  char* line = nullptr;
  size_t cap = 0;
  ssize_t len;
  while ((len = ::getline(&line, &cap, fp)) >= 0) {
    while (len && (line[len - 1] == '\n' || line[len - 1] == '\r')) --len;
    lines->emplace_back(line, static_cast<size_t>(len));
  }
  std::free(line);
  std::fclose(fp);
  return true;
}

bool has_key(const std::string& line, const char* key, size_t klen) {
  return line.size() > klen && line.compare(0, klen, key) == 0 && line[klen] == '=';
}

}  // namespace

int qqcfgr(const char* key, char* buffer, int size, PlotContext* ctx) {
  char path[4097];
  if (!qqcfgp(path, 4096)) return 0;
  std::vector<std::string> lines;
  int status = kInMissing;
  if (!read_lines(path, &lines, &status)) {
    if (ctx) qqwstr(ctx, 36, path);
    return 0;
  }
  const size_t klen = std::strlen(key);
  int found = 0;
  for (const std::string& line : lines) {
    if (!has_key(line, key, klen) || line.find('\0') != std::string::npos) continue;
    const size_t vlen = line.size() - klen - 1;
    if (vlen == 0 || static_cast<int64_t>(vlen) > size) continue;
    std::memcpy(buffer, line.c_str() + klen + 1, vlen + 1);
    found = 1;
  }
  return found;
}

int qqcfgw(const char* key, const char* value) {
  // A key or value with a line end would add lines of its own to the file.
  if (!key || !value || !*key || std::strpbrk(key, "=\r\n") || std::strpbrk(value, "\r\n")) return 1;
  char path[4097];
  if (!qqcfgp(path, 4096)) return 1;
  // Only a settings file is replaced: a folder, FIFO or device standing at
  // the path stays as it is.
  if (qqfexi(path) && !qqfrpl(path)) return 1;
  // Keep the other keys of the file, every line whole.
  std::vector<std::string> lines;
  int status = kInMissing;
  if (!read_lines(path, &lines, &status)) return 1;
  const size_t klen = std::strlen(key);
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return has_key(l, key, klen); }),
              lines.end());
  // Create the folders of the path.
  std::string dir(path);
  for (size_t pos = 1; (pos = dir.find('/', pos)) != std::string::npos; ++pos) {
    ::mkdir(dir.substr(0, pos).c_str(), 0755);
  }
  // Write a new file beside the old one and put it in place only when it is
  // complete: a failed write leaves the old settings as they were.
  std::string temp = std::string(path) + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return 1;
  std::FILE* fp = ::fdopen(fd, "w");
  if (!fp) {
    ::close(fd);
    ::unlink(name.data());
    return 1;
  }
  for (const std::string& l : lines) {
    std::fwrite(l.data(), 1, l.size(), fp);
    std::fputc('\n', fp);
  }
  std::fprintf(fp, "%s=%s\n", key, value);
  bool ok = std::fflush(fp) == 0 && !std::ferror(fp);
  ok = ::fchmod(fd, 0644) == 0 && ok;
  ok = std::fclose(fp) == 0 && ok;
  if (ok && std::rename(name.data(), path) != 0) ok = false;
  if (!ok) ::unlink(name.data());
  return ok ? 0 : 1;
}

}  // namespace talvek
