// Item lists of the headless controls and the Yes/No question box.
#include "widgets/widget_items.h"

#include <cstdio>
#include <string>

#include "widgets/widget_system.h"
#include "widgets/widget_system_internal.h"

namespace talvek {

using wsys::Ctl;
using wsys::Layer;

namespace {

// Runs f under the layer lock, and only when h is a list box or drop-down list; otherwise f is
// skipped and the caller's default stands. The mutex is not recursive, so f must not lock the
// layer again.
template <typename F>
void with_list(int64_t h, F f) {
  Layer& l = wsys::layer();
  std::lock_guard<std::mutex> g(l.lock);
  Ctl* c = wsys::find(l, h);
  if (c && (c->kind == kWcListBox || c->kind == kWcComboBox)) f(*c);
}

}  // namespace

int qqxwli(int64_t h) {
  int n = 0;
  with_list(h, [&](Ctl& c) { n = static_cast<int>(c.items.size()); });
  return n;
}

void qqxwlr(int64_t h) {
  with_list(h, [](Ctl& c) {
    c.items.clear();
    c.sel = -1;
  });
}

void qqxwld(int64_t h, int k) {
  with_list(h, [k](Ctl& c) {
    if (k < 0 || k >= static_cast<int>(c.items.size())) return;
    c.items.erase(c.items.begin() + k);
    // With item 4 selected, removing item 2 makes the selection 3, so it stays on the same text.
    if (c.sel == k) c.sel = -1;
    else if (c.sel > k) c.sel -= 1;
  });
}

int qqxwyn(const char* caption, const char* text, int default_yes) {
  int yes = default_yes ? 1 : 0;
  // The next answer presses Yes or No; another answer waits for the box or
  // file dialog it belongs to.
  std::string peeked;
  bool answered = false;
  if (qqxwaq(&peeked)) {
    answered = true;
    std::string a;
    // Folds ASCII letters only, so "YES" and "Yes" both compare as "yes".
    for (char ch : peeked) a += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    if (a == "yes" || a == "no") {
      yes = a == "yes";
    } else {
      Layer& l = wsys::layer();
      std::lock_guard<std::mutex> g(l.lock);
      // Goes back to the front, so the order of the queue is unchanged for the next reader.
      l.answers.push_front(peeked);
      answered = false;
    }
  }
  if (!answered && qqxrdy()) {
    yes = qqxwbx(1, caption, text, default_yes, nullptr, nullptr);
  } else {
    // Without a box to show, the question goes to stderr and the default stands.
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
  }
  qqxwlg(std::string("question [") + (caption ? caption : "") + "] " + (text ? text : "") + ": " +
         (yes ? "yes" : "no"));
  return yes;
}

}  // namespace talvek
