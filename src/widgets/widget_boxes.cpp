// Message boxes, questions and the file dialog on a real display: small
// modal dialogs made of the controls of widget_system.h, run by their own
// loop until the user answers. (Headless, widget_system.cpp and
// widget_items.cpp answer them from the queue of answers.)
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "widgets/widget_items.h"
#include "widgets/widget_system.h"
#include "widgets/widget_system_internal.h"
#include "platform/window_system.h"

namespace talvek {

namespace {

enum : int { kIdOk = 1, kIdNo = 2, kIdName = 3, kIdFiles = 4 };

struct Box {
  int64_t frame = 0, name = 0, files = 0;
  int answer = 0;  // kIdOk or kIdNo once answered
  std::u16string chosen;  // the name field when answered
  std::string folder;
  std::vector<std::string> patterns;
  std::vector<std::string> entries;  // shown in the list, folders with '/'
};

std::map<int64_t, Box*>& boxes() {
  static auto* m = new std::map<int64_t, Box*>;  // the boxes running on this process's threads
  return *m;
}
std::mutex boxes_lock;

Box* box_of(int64_t frame) {
  std::lock_guard<std::mutex> g(boxes_lock);
  auto it = boxes().find(frame);
  return it == boxes().end() ? nullptr : it->second;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The list of the file dialog: the parent, the folders, then the files
// that match a pattern of the mask.
void fill_files(Box& b) {
  b.entries.clear();
  std::vector<std::string> folders, files;
  if (DIR* d = ::opendir(b.folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      if (is_folder(b.folder + "/" + n)) {
        folders.push_back(n + "/");
        continue;
      }
      bool match = b.patterns.empty();
      for (const std::string& p : b.patterns)
        match = match || p == "*.*" || ::fnmatch(p.c_str(), n.c_str(), 0) == 0;
      if (match) files.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  b.entries.push_back("../");
  b.entries.insert(b.entries.end(), folders.begin(), folders.end());
  b.entries.insert(b.entries.end(), files.begin(), files.end());
  qqxwlr(b.files);
  for (const std::string& e : b.entries) qqxwad(b.files, wsys::utf16_of(e).c_str());
}

void answer(int64_t frame, int id) {
  if (Box* b = box_of(frame)) {
    b->answer = id;
    if (b->name) b->chosen = qqxwgx(b->name);
  }
  qqxwds(frame);
}

// A folder of the list was opened: the list shows it.
void enter(Box& b, const std::string& entry) {
  if (entry == "../") {
    const size_t cut = b.folder.find_last_of('/');
    b.folder = cut == std::string::npos ? ".." : cut == 0 ? "/" : b.folder.substr(0, cut);
    if (b.folder == "." ) b.folder = "..";
  } else {
    b.folder = (b.folder == "/" ? "" : b.folder) + "/" + entry.substr(0, entry.size() - 1);
  }
  fill_files(b);
}

int64_t box_proc(int64_t h, int msg, int64_t wp, int64_t lp) {
  Box* b = box_of(h);
  if (!b) return qqxwdf(h, msg, wp, lp);
  if (msg == kWmClose) {
    answer(h, kIdNo);
    return 0;
  }
  if (msg != kWmCommand) return 0;
  const int id = static_cast<int>(wp & 0xFFFF), code = static_cast<int>(wp >> 16 & 0xFFFF);
  if (id == kIdOk || id == kIdNo) {
    if (code == kBnClicked) answer(h, id);
    return 0;
  }
  if (id == kIdFiles && (code == kLbnSelChange || code == kLbnDblClk)) {
    const int k = qqxwgs(b->files);
    if (k < 0 || k >= static_cast<int>(b->entries.size())) return 0;
    const std::string e = b->entries[k];
    const bool folder = !e.empty() && e.back() == '/';
    if (!folder) qqxwst(b->name, wsys::utf16_of(e).c_str());
    if (code == kLbnDblClk) {
      if (folder) enter(*b, e);
      else answer(h, kIdOk);
    }
  }
  (void)lp;
  return 0;
}

// Enter in the name field answers OK, Esc cancels.
int64_t name_proc(int64_t h, int msg, int64_t wp, int64_t lp) {
  if (msg == kWmKeyDown && (wp == kWkReturn || wp == kWkEscape)) {
    answer(qqxwpa(h), wp == kWkReturn ? kIdOk : kIdNo);
    return 0;
  }
  return qqxwdf(h, msg, wp, lp);
}

// Enter on a button presses it, Esc cancels.
int64_t button_proc(int64_t h, int msg, int64_t wp, int64_t lp) {
  if (msg == kWmKeyDown && (wp == kWkReturn || wp == kWkEscape)) {
    answer(qqxwpa(h), wp == kWkReturn ? qqxwid(h) : kIdNo);
    return 0;
  }
  if (msg == kWmKeyDown && wp == kWkTab) {
    // Tab walks the controls of the box.
    const std::vector<int64_t> all = qqxwch(qqxwpa(h));
    std::vector<int64_t> stops;
    for (int64_t c : all)
      if (qqxwkd(c) == kWcButton || qqxwkd(c) == kWcEdit || qqxwkd(c) == kWcListBox) stops.push_back(c);
    auto it = std::find(stops.begin(), stops.end(), h);
    if (it != stops.end() && !stops.empty()) {
      const size_t k = static_cast<size_t>(it - stops.begin());
      qqxwfc(stops[(lp & 1 ? k + stops.size() - 1 : k + 1) % stops.size()]);
    }
    return 0;
  }
  return qqxwdf(h, msg, wp, lp);
}

std::vector<std::u16string> lines_of(const char* text) {
  std::vector<std::u16string> out;
  std::string t = text ? text : "";
  size_t at = 0;
  for (;;) {
    const size_t nl = t.find('\n', at);
    out.push_back(wsys::utf16_of(t.substr(at, nl == std::string::npos ? std::string::npos : nl - at)));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return out;
}

}  // namespace

// kind 0: a message with OK; 1: a question with Yes and No; 2: the file
// dialog (`*value` holds the file name in and out). Returns 1 for OK or
// Yes, 0 for No, Cancel or the close box.
int qqxwbx(int kind, const char* caption, const char* text, int default_yes, const char* mask, std::string* value) {
  const int lh = qqxwlh(), cw = qqxwcw(), margin = 12, bw = 80, bh = 26;
  const std::vector<std::u16string> lines = kind == 2 ? std::vector<std::u16string>{} : lines_of(text);
  int w = kind == 2 ? 60 * cw : 2 * bw + 3 * margin;
  for (const std::u16string& l : lines) w = std::max(w, wsys::text_width(l) + 2 * margin);
  w = std::min(w, 1200);
  const int listh = 12 * lh + 4;
  const int h = kind == 2 ? margin + 3 * lh / 2 + margin + listh + margin + bh + margin
                          : margin + static_cast<int>(lines.size()) * lh + margin + bh + margin;
  const ScreenMetrics m = qqxmtg();
  Box b;
  const std::u16string title = wsys::utf16_of(caption ? caption : "");
  b.frame = qqxwcr({kWcFrame, kWsNoResize, title.c_str(), (m.width - w) / 2, (m.height - h) / 2, w, h, 0, 0,
                    box_proc, 0, nullptr});
  if (!b.frame) return default_yes;
  {
    std::lock_guard<std::mutex> g(boxes_lock);
    boxes()[b.frame] = &b;
  }
  int y = margin;
  for (const std::u16string& l : lines) {
    qqxwcr({kWcStatic, 0, l.c_str(), margin, y, w - 2 * margin, lh, b.frame, 0, nullptr, 0, nullptr});
    y += lh;
  }
  if (kind == 2) {
    const std::string start = value ? *value : "";
    const size_t cut = start.find_last_of('/');
    b.folder = cut == std::string::npos ? "." : cut == 0 ? "/" : start.substr(0, cut);
    if (!is_folder(b.folder)) b.folder = ".";
    const std::string file = cut == std::string::npos ? start : start.substr(cut + 1);
    // The first filter of the mask (description and pattern pairs joined
    // by '+'; a pattern may list several, joined by ';'), or a bare pattern.
    for (const char* p = mask ? mask : ""; *p && b.patterns.empty();) {
      const size_t n = std::strcspn(p, "+|");
      const std::string token(p, n);
      if (token.find_first_of("*?") != std::string::npos && token.find('(') == std::string::npos)
        for (size_t at = 0; at <= token.size();) {
          const size_t end = std::min(token.find(';', at), token.size());
          if (end > at) b.patterns.push_back(token.substr(at, end - at));
          at = end + 1;
        }
      p += n + (p[n] ? 1 : 0);
    }
    b.name = qqxwcr({kWcEdit, kWsBorder, wsys::utf16_of(file).c_str(), margin, y, w - 2 * margin, 3 * lh / 2, b.frame, kIdName,
                     nullptr, 0, nullptr});
    qqxwpr(b.name, name_proc);
    qqxwsc(b.name, static_cast<int>(file.size()), static_cast<int>(file.size()));
    y += 3 * lh / 2 + margin;
    b.files = qqxwcr({kWcListBox, kWsBorder | kWsVScroll, u"", margin, y, w - 2 * margin, listh, b.frame, kIdFiles,
                      nullptr, 0, nullptr});
    fill_files(b);
    y += listh;
  }
  y += margin;
  const bool two = kind != 0;
  const int64_t ok = qqxwcr({kWcButton, 0, kind == 1 ? u"Yes" : u"OK", two ? w / 2 - bw - margin / 2 : (w - bw) / 2,
                             y, bw, bh, b.frame, kIdOk, nullptr, 0, nullptr});
  qqxwpr(ok, button_proc);
  int64_t no = 0;
  if (two) {
    no = qqxwcr({kWcButton, 0, kind == 1 ? u"No" : u"Cancel", w / 2 + margin / 2, y, bw, bh, b.frame, kIdNo,
                 nullptr, 0, nullptr});
    qqxwpr(no, button_proc);
  }
  const int64_t before = qqxwgf();
  qqxwfc(kind == 2 ? b.name : kind == 1 && !default_yes ? no : ok);
  qqxwsh(b.frame, 1);
  qqxwpt(b.frame);
  bool quit = false;
  while (qqxwex(b.frame)) {
    const int got = qqxwgt();
    if (got == 0) quit = true;  // for the loop around the box
    if (got < 0) break;
  }
  if (b.answer == kIdOk && kind == 2 && value) {
    const std::string name = wsys::utf8_of(b.chosen);
    *value = name.empty() || name[0] == '/' ? name : (b.folder == "." ? name : b.folder + "/" + name);
    if (name.empty()) b.answer = kIdNo;
  }
  if (qqxwex(b.frame)) qqxwds(b.frame);
  {
    std::lock_guard<std::mutex> g(boxes_lock);
    boxes().erase(b.frame);
  }
  if (before && qqxwex(before)) qqxwfc(before);
  if (quit) qqxqut();
  return b.answer == kIdOk ? 1 : b.answer == kIdNo ? 0 : (kind == 0 ? 1 : 0);
}

}  // namespace talvek
