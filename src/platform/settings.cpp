#include "platform/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

int qqcfgr(const char* key, char* buffer, int size) {
  char path[4097];
  if (!qqcfgp(path, 4096)) return 0;
  std::FILE* fp = std::fopen(path, "r");
  if (!fp) return 0;
  const size_t klen = std::strlen(key);
  char line[4200];
  int found = 0;
  while (std::fgets(line, sizeof line, fp)) {
    size_t len = std::strlen(line);
    while (len && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
    if (len > klen && std::strncmp(line, key, klen) == 0 && line[klen] == '=') {
      const char* value = line + klen + 1;
      const size_t vlen = std::strlen(value);
      if (vlen == 0 || static_cast<int>(vlen) > size) continue;
      std::memcpy(buffer, value, vlen + 1);
      found = 1;
    }
  }
  std::fclose(fp);
  return found;
}

int qqcfgw(const char* key, const char* value) {
  // A key or value with a line end would add lines of its own to the file.
  if (!key || !value || !*key || std::strpbrk(key, "=\r\n") || std::strpbrk(value, "\r\n")) return 1;
  char path[4097];
  if (!qqcfgp(path, 4096)) return 1;
  // Keep the other keys of the file.
  std::vector<std::string> lines;
  if (std::FILE* fp = std::fopen(path, "r")) {
    char line[4200];
    const size_t klen = std::strlen(key);
    while (std::fgets(line, sizeof line, fp)) {
      if (std::strncmp(line, key, klen) == 0 && line[klen] == '=') continue;
      lines.emplace_back(line);
    }
    std::fclose(fp);
  }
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
    std::fputs(l.c_str(), fp);
    if (l.empty() || l.back() != '\n') std::fputc('\n', fp);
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
