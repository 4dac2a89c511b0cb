// The headless window system: windows with their front buffers, the
// system palette, per-thread queues, the event script and the virtual
// clock. Window procedures are always called without the lock held, so a
// procedure may make, destroy or post to windows.
#include "platform/window_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace talvek {

namespace {

struct Window {
  int64_t id;
  std::thread::id owner;
  std::string cls, title;
  int x, y, w, h, tag;
  uint8_t shown, popup, closeon = 1;
  WinProc proc;
  std::vector<uint8_t> front;  // h rows of w * qqxbpp() bytes
};

// An event waiting in a queue: for a window, or for the window that a
// number names when it is taken (fed events).
struct Pending {
  int64_t win;
  int tag;  // with win 0: 0 the window in front, 1..8 the numbered window
  int kind, a, b;
};

struct Queue {
  std::deque<Pending> events;
  bool quit = false;
};

struct System {
  std::mutex lock;
  bool configured = false;
  ScreenMetrics metrics{1920, 1080, 24, 0, 0, 0};
  std::vector<std::unique_ptr<Window>> windows;
  std::map<std::thread::id, Queue> queues;
  std::map<std::thread::id, int64_t> front;  // window in front per thread
  std::map<std::string, std::string> icons;
  uint8_t palette[256][3] = {};
  int64_t next = 0x1000;
  int64_t clock = 0;
  bool script_read = false;
  std::deque<Pending> script;
  void (*hook)(const WinEvent&) = nullptr;
  bool (*words)(const char*, ScriptEmit) = nullptr;  // further script words
  std::string destroyed;  // title of the window destroyed last
  int pointerx = 0, pointery = 0;  // the mouse pointer on the display
  int shape = 2;                   // the pointer's shape (arrow)
};

System& sys() {
  static System* s = new System;  // lives to the end of the process
  return *s;
}

// The ten static colours at each end of an 8-bit system palette.
void static_colours(System& s) {
  static const uint8_t low[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                     {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                     {192, 220, 192}, {166, 202, 240}};
  static const uint8_t high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                      {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                      {0, 255, 255},   {255, 255, 255}};
  std::memset(s.palette, 0, sizeof s.palette);
  std::memcpy(s.palette[0], low, sizeof low);
  std::memcpy(s.palette[246], high, sizeof high);
}

int depth_of(int d) { return d == 4 || d == 8 || d == 16 || d == 24 || d == 32 ? d : 24; }

void configure(System& s) {
  if (s.configured) return;
  s.configured = true;
  if (const char* e = std::getenv("TALVEK_SCREEN")) {
    int w = 0, h = 0, d = 24;
    if (std::sscanf(e, "%dx%dx%d", &w, &h, &d) >= 2 && w >= 64 && h >= 64 && w <= 16384 && h <= 16384) {
      s.metrics.width = w;
      s.metrics.height = h;
      s.metrics.depth = depth_of(d);
    }
  }
  static_colours(s);
}

Window* find(System& s, int64_t id) {
  for (auto& w : s.windows)
    if (w->id == id) return w.get();
  return nullptr;
}

int bytes_per_pixel(const System& s) { return s.metrics.depth > 8 ? 4 : 1; }

void resize_front(System& s, Window& w, int nw, int nh) {
  const int b = bytes_per_pixel(s);
  std::vector<uint8_t> grown(static_cast<size_t>(nw) * nh * b, 0);
  const int cw = std::min(w.w, nw), ch = std::min(w.h, nh);
  for (int y = 0; y < ch; ++y)
    std::memcpy(&grown[static_cast<size_t>(y) * nw * b], &w.front[static_cast<size_t>(y) * w.w * b],
                static_cast<size_t>(cw) * b);
  w.front.swap(grown);
  w.w = nw;
  w.h = nh;
}

// ---- The event script ------------------------------------------------------------

int key_code(const char* name) {
  struct Key {
    const char* name;
    int code;
  };
  static const Key keys[] = {{"RETURN", kKeyReturn}, {"ESC", kKeyEscape}, {"LEFT", kKeyLeft},
                             {"UP", kKeyUp},         {"RIGHT", kKeyRight}, {"DOWN", kKeyDown}};
  for (const Key& k : keys)
    if (std::strcmp(k.name, name) == 0) return k.code;
  return 0;
}

// Where the further words of the line being read go (the lock is held).
thread_local std::deque<Pending>* emitted = nullptr;
void emit_event(int kind, int tag, int a, int b) {
  if (emitted) emitted->push_back({0, tag, kind, a, b});
}

// One line of the script into events; false for a line that is not one.
bool parse_line(const char* line, std::deque<Pending>* out, bool (*words)(const char*, ScriptEmit)) {
  char word[16] = {}, arg[16] = {};
  int n1 = 0, n2 = 0, n3 = 0;
  if (std::sscanf(line, "%15s", word) != 1 || word[0] == '#') return true;
  const std::string w = word;
  if (w == "rclick" || w == "close") {
    int tag = 0;
    if (std::sscanf(line, "%*s %d", &tag) == 1 && (tag < 1 || tag > 8)) return false;
    out->push_back({0, tag, w == "rclick" ? kEvRightUp : kEvClose, 0, 0});
    return true;
  }
  if (w == "key") {
    int tag = 0;
    const int got = std::sscanf(line, "%*s %15s %d", arg, &tag);
    if (got < 1 || (got == 2 && (tag < 1 || tag > 8))) return false;
    const int code = key_code(arg);
    if (code) {
      out->push_back({0, tag, kEvKeyDown, code, 0});
      if (code == kKeyReturn || code == kKeyEscape) out->push_back({0, tag, kEvChar, code, 0});
    } else if (std::strlen(arg) == 1) {
      out->push_back({0, tag, kEvChar, static_cast<unsigned char>(arg[0]), 0});
    } else {
      return false;
    }
    return true;
  }
  // "click X Y [window]" is the mouse; "click ID" (one number) a click on a
  // widget, which the further words below take.
  const bool widget_click = w == "click" && std::sscanf(line, "%*s %d %d", &n1, &n2) == 1;
  if (!widget_click && (w == "click" || w == "press" || w == "release" || w == "move")) {
    const int got = std::sscanf(line, "%*s %d %d %d", &n1, &n2, &n3);
    if (got < 2 || n1 < -32768 || n2 < -32768 || n1 > 32767 || n2 > 32767 || (got == 3 && (n3 < 1 || n3 > 8)))
      return false;
    const int tag = got == 3 ? n3 : 0;
    if (w == "click" || w == "press") out->push_back({0, tag, kEvLeftDown, n1, n2});
    if (w == "click" || w == "release") out->push_back({0, tag, kEvLeftUp, n1, n2});
    if (w == "move") out->push_back({0, tag, kEvMouseMove, n1, n2});
    return true;
  }
  if (w == "resize") {
    const int got = std::sscanf(line, "%*s %d %d %d", &n1, &n2, &n3);
    if (got < 2 || n1 < 1 || n2 < 1 || n1 > 16384 || n2 > 16384 || (got == 3 && (n3 < 1 || n3 > 8))) return false;
    out->push_back({0, got == 3 ? n3 : 0, kEvSize, n1, n2});
    out->push_back({0, got == 3 ? n3 : 0, kEvExitSize, 0, 0});
    return true;
  }
  if (!words) return false;
  emitted = out;
  const bool known = words(line, emit_event);
  emitted = nullptr;
  return known;
}

// Reads the script once per process (at most 4096 lines of 200 characters).
void read_script(System& s, void (*say)(const char*)) {
  if (s.script_read) return;
  s.script_read = true;
  const char* name = std::getenv("TALVEK_EVENTS");
  if (!name || !*name) return;
  std::FILE* fp = std::fopen(name, "r");
  if (!fp) {
    if (say) say("Event script cannot be opened");
    return;
  }
  char line[202];
  for (int k = 0; k < 4096 && std::fgets(line, sizeof line, fp); ++k) {
    if (!parse_line(line, &s.script, s.words) && say) {
      line[std::strcspn(line, "\r\n")] = '\0';
      std::string text = "Event script line ignored: ";
      text += line;
      say(text.c_str());
    }
  }
  std::fclose(fp);
}

// The window that a pending event names, 0 when it names none.
int64_t target(System& s, const Pending& p, std::thread::id self) {
  if (p.win) return find(s, p.win) ? p.win : 0;
  if (p.tag == 0) {
    auto it = s.front.find(self);
    return it != s.front.end() && find(s, it->second) ? it->second : 0;
  }
  int64_t found = 0;
  for (auto& w : s.windows)
    if (w->owner == self && w->tag == p.tag) found = w->id;
  return found;
}

// The display position of a window's client origin.
void client_origin(const System& s, const Window& w, int* x, int* y) {
  *x = w.x + (w.popup ? 0 : s.metrics.framew);
  *y = w.y + (w.popup ? 0 : s.metrics.caption + s.metrics.frameh);
}

void to_event(System& s, const Pending& p, int64_t win, WinEvent* ev) {
  ev->win = win;
  ev->kind = p.kind;
  ev->a = p.a;
  ev->b = p.b;
  // Mouse events carry the pointer with them.
  if (p.kind == kEvMouseMove || p.kind == kEvLeftDown || p.kind == kEvLeftUp)
    if (Window* w = find(s, win)) {
      int ox, oy;
      client_origin(s, *w, &ox, &oy);
      s.pointerx = ox + p.a;
      s.pointery = oy + p.b;
    }
  // A resize by the user changes the window before its procedure hears of it.
  if (p.kind == kEvSize)
    if (Window* w = find(s, win)) resize_front(s, *w, p.a, p.b);
}

// Runs f on the window under the lock; `none` for an unknown window.
template <typename F, typename R>
R with_window(int64_t win, F f, R none) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* w = find(s, win);
  return w ? f(*w) : none;
}

}  // namespace

ScreenMetrics qqxmtg() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  configure(s);
  return s.metrics;
}

void qqxmts(const ScreenMetrics& m) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  configure(s);
  s.metrics = m;
  s.metrics.depth = depth_of(m.depth);
}

void qqxrst() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  s.configured = false;
  s.metrics = ScreenMetrics{1920, 1080, 24, 0, 0, 0};
  s.windows.clear();
  s.queues.clear();
  s.front.clear();
  s.icons.clear();
  s.clock = 0;
  s.script_read = false;
  s.script.clear();
  s.hook = nullptr;
  s.pointerx = s.pointery = 0;
  s.shape = 2;
  configure(s);
}

int64_t qqxcrt(const WindowSpec& spec) {
  System& s = sys();
  int64_t id;
  {
    std::lock_guard<std::mutex> g(s.lock);
    configure(s);
    auto w = std::make_unique<Window>();
    id = w->id = ++s.next;
    w->owner = std::this_thread::get_id();
    w->cls = spec.cls ? spec.cls : "";
    w->title = spec.title ? spec.title : "";
    w->x = spec.x;
    w->y = spec.y;
    w->w = std::max(spec.w, 1);
    w->h = std::max(spec.h, 1);
    w->tag = spec.tag;
    w->shown = spec.show;
    w->popup = spec.popup;
    w->proc = spec.proc;
    w->front.assign(static_cast<size_t>(w->w) * w->h * bytes_per_pixel(s), 0);
    s.windows.push_back(std::move(w));
    s.front[std::this_thread::get_id()] = id;
  }
  qqxsnd(id, kEvCreate, 0, 0);
  return id;
}

void qqxdes(int64_t win) {
  System& s = sys();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!find(s, win)) return;
  }
  qqxsnd(win, kEvDestroy, 0, 0);
  std::lock_guard<std::mutex> g(s.lock);
  if (Window* w = find(s, win)) s.destroyed = w->title;
  s.windows.erase(std::remove_if(s.windows.begin(), s.windows.end(), [win](auto& w) { return w->id == win; }),
                  s.windows.end());
  for (auto& [thread, front] : s.front)
    if (front == win) front = 0;
}

std::string qqxdtt() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  return s.destroyed;
}

bool qqxexs(int64_t win) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  return find(s, win) != nullptr;
}

void qqxtit(int64_t win, const char* title) {
  with_window(win, [title](Window& w) { return (w.title = title ? title : "", 0); }, 0);
}

std::string qqxgtt(int64_t win) {
  return with_window(win, [](Window& w) { return w.title; }, std::string());
}

void qqxshw(int64_t win, int show) {
  with_window(win, [show](Window& w) { return w.shown = show ? 1 : 0; }, uint8_t{0});
}

bool qqxvis(int64_t win) {
  return with_window(win, [](Window& w) { return w.shown != 0; }, false);
}

bool qqxgeo(int64_t win, int* x, int* y, int* w, int* h) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* p = find(s, win);
  if (!p) return false;
  *x = p->x;
  *y = p->y;
  *w = p->w;
  *h = p->h;
  return true;
}

void qqxfoc(int64_t win) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  if (find(s, win)) s.front[std::this_thread::get_id()] = win;
}

int64_t qqxfrn() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.front.find(std::this_thread::get_id());
  return it == s.front.end() ? 0 : it->second;
}

void qqxcle(int64_t win, int enabled) {
  with_window(win, [enabled](Window& w) { return w.closeon = enabled ? 1 : 0; }, uint8_t{0});
}

bool qqxclg(int64_t win) {
  return with_window(win, [](Window& w) { return w.closeon == 0; }, false);
}

void qqxico(const char* cls, const char* file) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  s.icons[cls ? cls : ""] = file ? file : "";
}

int qqxbpp() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  configure(s);
  return bytes_per_pixel(s);
}

void qqxput(int64_t win, const uint8_t* pixels, int stride, int w, int h, int sx, int sy) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* p = find(s, win);
  if (!p || !pixels || sx < 0 || sy < 0) return;
  const int b = bytes_per_pixel(s);
  const int cw = std::min(p->w, w - sx), ch = std::min(p->h, h - sy);
  for (int y = 0; y < ch; ++y)
    std::memcpy(&p->front[static_cast<size_t>(y) * p->w * b],
                pixels + static_cast<int64_t>(sy + y) * stride + static_cast<int64_t>(sx) * b,
                static_cast<size_t>(std::max(cw, 0)) * b);
}

int32_t qqxrgb(int64_t win, int x, int y) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* p = find(s, win);
  if (!p || x < 0 || y < 0 || x >= p->w || y >= p->h) return -1;
  const int b = bytes_per_pixel(s);
  const uint8_t* px = &p->front[(static_cast<size_t>(y) * p->w + x) * b];
  if (b == 4) return px[0] << 16 | px[1] << 8 | px[2];
  const uint8_t* c = s.palette[*px];
  return c[0] << 16 | c[1] << 8 | c[2];
}

void qqxpal(int first, int n, const uint8_t* rgb) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  for (int i = 0; i < n; ++i) {
    const int k = first + i;
    if (k < 0 || k > 255) continue;
    std::memcpy(s.palette[k], rgb + 3 * i, 3);
  }
}

void qqxpag(int index, uint8_t rgb[3]) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  std::memcpy(rgb, s.palette[index & 255], 3);
}

void qqxfed(int kind, int tag, int a, int b) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Queue& q = s.queues[std::this_thread::get_id()];
  q.events.push_back({0, tag, kind, a, b});
  if (kind == kEvSize) q.events.push_back({0, tag, kEvExitSize, 0, 0});
}

void qqxpst(int64_t win, int kind, int a, int b) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* w = find(s, win);
  if (!w) return;
  s.queues[w->owner].events.push_back({win, 0, kind, a, b});
}

int qqxsnd(int64_t win, int kind, int a, int b) {
  WinProc proc = nullptr;
  {
    System& s = sys();
    std::lock_guard<std::mutex> g(s.lock);
    Window* w = find(s, win);
    if (!w) return 0;
    proc = w->proc;
  }
  return proc ? proc(WinEvent{win, kind, a, b}) : 0;
}

void qqxqut() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  s.queues[std::this_thread::get_id()].quit = true;
}

int qqxpek(WinEvent* ev) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  const auto self = std::this_thread::get_id();
  Queue& q = s.queues[self];
  while (!q.events.empty()) {
    const Pending p = q.events.front();
    q.events.pop_front();
    if (const int64_t win = target(s, p, self)) {
      to_event(s, p, win, ev);
      return 1;
    }
  }
  return 0;
}

void qqxhok(void (*hook)(const WinEvent& ev)) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  s.hook = hook;
}

namespace {

int next_event(WinEvent* ev, void (*say)(const char* line), bool close_when_empty = true);

}  // namespace

namespace {

// Shows an event taken to the test hook, outside the lock.
int seen(int got, const WinEvent* ev) {
  void (*hook)(const WinEvent&);
  {
    System& s = sys();
    std::lock_guard<std::mutex> g(s.lock);
    hook = s.hook;
  }
  if (got && hook) hook(*ev);
  return got;
}

}  // namespace

int qqxgtn(WinEvent* ev, void (*say)(const char* line)) { return seen(next_event(ev, say, false), ev); }

int qqxget(WinEvent* ev, void (*say)(const char* line)) { return seen(next_event(ev, say), ev); }

namespace {

int next_event(WinEvent* ev, void (*say)(const char* line), bool close_when_empty) {
  System& s = sys();
  std::unique_lock<std::mutex> g(s.lock);
  const auto self = std::this_thread::get_id();
  for (;;) {
    Queue& q = s.queues[self];
    // The quit message comes before anything else: events left in the
    // queue belong to the next wait.
    if (q.quit) {
      q.quit = false;
      return 0;
    }
    if (q.events.empty()) read_script(s, say);
    if (q.events.empty() && !s.script.empty()) {
      q.events.push_back(s.script.front());
      s.script.pop_front();
    }
    if (q.events.empty()) {
      auto it = s.front.find(self);
      const int64_t win = it != s.front.end() && find(s, it->second) ? it->second : 0;
      g.unlock();
      if (!close_when_empty) {
        if (say) say("No window events left: the input ends");
        return 0;
      }
      if (say) say("No window events left: the wait ends as if the window were closed");
      if (!win) return 0;
      *ev = WinEvent{win, kEvClose, 0, 0};
      return 1;
    }
    const Pending p = q.events.front();
    q.events.pop_front();
    if (const int64_t win = target(s, p, self)) {
      to_event(s, p, win, ev);
      return 1;
    }
  }
}

}  // namespace

int qqxdsp(const WinEvent& ev) { return qqxsnd(ev.win, ev.kind, ev.a, ev.b); }

int qqxqln() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.queues.find(std::this_thread::get_id());
  return it == s.queues.end() ? 0 : static_cast<int>(it->second.events.size());
}

void qqxmov(int64_t win, int x, int y, int w, int h) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* p = find(s, win);
  if (!p) return;
  p->x = x;
  p->y = y;
  resize_front(s, *p, std::max(w, 1), std::max(h, 1));
}

void qqxsrd(void (*say)(const char* line)) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  read_script(s, say);
}

void qqxscx(bool (*parser)(const char* line, ScriptEmit emit)) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  s.words = parser;
}

void qqxcps(int64_t win, int x, int y) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* w = find(s, win);
  if (!w) return;
  int ox, oy;
  client_origin(s, *w, &ox, &oy);
  s.pointerx = ox + x;
  s.pointery = oy + y;
}

bool qqxcpg(int64_t win, int* x, int* y) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* w = find(s, win);
  if (!w) return false;
  int ox, oy;
  client_origin(s, *w, &ox, &oy);
  *x = s.pointerx - ox;
  *y = s.pointery - oy;
  return true;
}

void qqxcsh(int shape) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  if (shape >= 1 && shape <= 3) s.shape = shape;
}

int qqxcsq() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  return s.shape;
}

void qqxinv(int64_t win, const int* x, const int* y, int n) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* w = find(s, win);
  if (!w) return;
  const int b = bytes_per_pixel(s);
  for (int i = 0; i < n; ++i) {
    if (x[i] < 0 || y[i] < 0 || x[i] >= w->w || y[i] >= w->h) continue;
    uint8_t* px = &w->front[(static_cast<size_t>(y[i]) * w->w + x[i]) * b];
    for (int k = 0; k < (b == 4 ? 3 : 1); ++k) px[k] = static_cast<uint8_t>(~px[k]);
  }
}

int64_t qqxclk() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  return s.clock;
}

void qqxslp(int ms) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  if (ms > 0) s.clock += ms;
}

}  // namespace talvek
