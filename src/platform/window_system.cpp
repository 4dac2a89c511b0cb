// The headless window system: windows with their front buffers, the
// system palette, per-thread queues, the event script and the virtual
// clock. Window procedures are always called without the lock held, so a
// procedure may make, destroy or post to windows.
//
// With a display back end (display_backend.h) the same records are shown on
// a real display: every change of a front buffer is presented, and a wait
// that finds nothing queued waits for the display's input instead of
// ending. The back end is called with the lock held.
#include "platform/window_system.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/infile.h"
#include "platform/display.h"
#include "platform/display_backend.h"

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
  int64_t within = 0;          // shown inside that window
  int band = 0;                // rows above the client area for embedded windows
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
  const DisplayBackend* be = nullptr;  // the real display, null when headless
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

const BackendHost& host();

// Whether windows go to the X display: TALVEK_DISPLAY decides; without it,
// an event script keeps them headless.
bool want_display(bool* forced) {
  const char* mode = std::getenv("TALVEK_DISPLAY");
  *forced = mode && std::strcmp(mode, "x11") == 0;
  if (mode && std::strcmp(mode, "headless") == 0) return false;
  if (*forced) return true;
  const char* events = std::getenv("TALVEK_EVENTS");
  const char* display = std::getenv("DISPLAY");
  return !(events && *events) && display && *display;
}

void configure(System& s) {
  if (s.configured) return;
  s.configured = true;
  static_colours(s);
  bool forced = false;
  if (!s.be && want_display(&forced)) {
    const DisplayBackend* be = qqx11b();
    std::string why = "the X library cannot be loaded";
    ScreenMetrics m{};
    if (be && be->open(&host(), &m, &why)) {
      s.be = be;
      s.metrics = m;
      return;
    }
    std::fprintf(stderr, "The X display cannot be used (%s): windows are not shown\n", why.c_str());
  }
  if (s.be) return;
  if (const char* e = std::getenv("TALVEK_SCREEN")) {
    int w = 0, h = 0, d = 24;
    if (std::sscanf(e, "%dx%dx%d", &w, &h, &d) >= 2 && w >= 64 && h >= 64 && w <= 16384 && h <= 16384) {
      s.metrics.width = w;
      s.metrics.height = h;
      s.metrics.depth = depth_of(d);
    }
  }
}

Window* find(System& s, int64_t id) {
  for (auto& w : s.windows)
    if (w->id == id) return w.get();
  return nullptr;
}

// ---- The back end's view ------------------------------------------------------------

void host_emit(int64_t win, int kind, int a, int b) {
  System& s = sys();
  Window* w = find(s, win);
  if (!w) return;
  // The greyed close item refuses the display's close button.
  if (kind == kEvClose && !w->closeon) return;
  Queue& q = s.queues[w->owner];
  if (kind == kEvPaint)
    for (const Pending& p : q.events)
      if (p.win == win && p.kind == kEvPaint) return;
  q.events.push_back({win, 0, kind, a, b});
}

bool host_front(int64_t win, const uint8_t** pixels, int* w, int* h) {
  Window* p = find(sys(), win);
  if (!p) return false;
  *pixels = p->front.data();
  *w = p->w;
  *h = p->h;
  return true;
}

void host_moved(int64_t win, int x, int y) {
  System& s = sys();
  // A window with windows inside it keeps the place they were given by.
  for (auto& w : s.windows)
    if (w->within == win) return;
  if (Window* p = find(s, win)) {
    p->x = x;
    p->y = y;
  }
}

const BackendHost& host() {
  static const BackendHost h{host_emit, host_front, host_moved};
  return h;
}

// A window's place as the back end takes it: embedded windows relative to
// the client area of the window they lie in, below its reserved rows.
void back_end_place(System& s, const Window& w, int* x, int* y) {
  *x = w.x;
  *y = w.y;
  if (!w.within) return;
  if (const Window* p = find(s, w.within)) {
    *x = w.x - p->x;
    *y = w.y - p->y + p->band;
  }
}

// The calling thread has a shown window that input can reach.
bool has_shown_window(System& s, std::thread::id self) {
  for (auto& w : s.windows)
    if (w->owner == self && w->shown) return true;
  return false;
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
  std::FILE* fp = qqfopr(name, "r");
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
  if (s.be)
    for (auto& w : s.windows) s.be->destroy(w->id);
  s.configured = s.be != nullptr;
  if (!s.be) s.metrics = ScreenMetrics{1920, 1080, 24, 0, 0, 0};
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
    w->within = spec.within;
    w->front.assign(static_cast<size_t>(w->w) * w->h * bytes_per_pixel(s), 0);
    if (s.be) {
      WindowSpec placed = spec;
      placed.w = w->w;
      placed.h = w->h;
      back_end_place(s, *w, &placed.x, &placed.y);
      s.be->create(id, placed, find(s, spec.within) ? spec.within : 0);
      // A window shown when made comes to the front.
      if (spec.show && !spec.within) s.be->raise(id);
    }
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
  if (s.be && find(s, win)) s.be->destroy(win);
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
  with_window(win, [title](Window& w) {
    w.title = title ? title : "";
    if (const DisplayBackend* be = sys().be) be->title(w.id, w.title.c_str());
    return 0;
  }, 0);
}

std::string qqxgtt(int64_t win) {
  return with_window(win, [](Window& w) { return w.title; }, std::string());
}

void qqxshw(int64_t win, int show) {
  with_window(win, [show](Window& w) {
    w.shown = show ? 1 : 0;
    if (const DisplayBackend* be = sys().be) {
      be->show(w.id, w.shown);
      if (w.shown && !w.within) be->raise(w.id);
    }
    return w.shown;
  }, uint8_t{0});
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
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  const bool picture = qqicrd(file, &rgba, &w, &h);
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  s.icons[cls ? cls : ""] = file ? file : "";
  if (s.be && picture) s.be->icon(cls ? cls : "", rgba.data(), w, h);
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
  if (s.be && cw > 0 && ch > 0) s.be->present(win, 0, 0, cw, ch);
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
  if (s.be) s.be->palette(s.palette);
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
  if (s.be) s.be->pump();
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
    // On a real display the wait is for its input, while the thread has a
    // window that the user can reach. Other threads may take this thread's
    // events off the connection: the wait looks at the queue again at least
    // ten times a second.
    if (q.events.empty() && s.be && has_shown_window(s, self)) {
      s.be->pump();
      if (!s.queues[self].events.empty()) continue;
      s.be->flush();
      pollfd p{s.be->fd(), POLLIN, 0};
      g.unlock();
      ::poll(&p, 1, 100);
      g.lock();
      if (s.be) s.be->pump();
      continue;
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
  // Windows inside this one move with it.
  for (auto& c : s.windows)
    if (c->within == win) {
      c->x += x - p->x;
      c->y += y - p->y;
    }
  p->x = x;
  p->y = y;
  resize_front(s, *p, std::max(w, 1), std::max(h, 1));
  if (!s.be) return;
  int bx, by;
  back_end_place(s, *p, &bx, &by);
  s.be->place(win, bx, by, p->w, p->h);
}

void qqxbnd(int64_t win, int rows) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* p = find(s, win);
  if (!p || p->band == std::max(rows, 0)) return;
  p->band = std::max(rows, 0);
  if (!s.be) return;
  for (auto& c : s.windows)
    if (c->within == win) {
      int bx, by;
      back_end_place(s, *c, &bx, &by);
      s.be->place(c->id, bx, by, c->w, c->h);
    }
}

void qqxtbe(const DisplayBackend* be, const ScreenMetrics& m) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  configure(s);
  s.be = nullptr;
  if (be) {
    ScreenMetrics opened = m;
    std::string why;
    if (!be->open(&host(), &opened, &why)) return;
    s.be = be;
    s.metrics = opened;
  }
}

const char* qqxdnm() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  configure(s);
  return s.be ? s.be->name : "headless";
}

bool qqxrdy() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  configure(s);
  return s.be != nullptr;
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
  if (s.be) s.be->warp(win, x, y);
}

bool qqxcpg(int64_t win, int* x, int* y) {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  Window* w = find(s, win);
  if (!w) return false;
  if (s.be && s.be->pointer(win, x, y)) return true;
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
  if (s.be && shape >= 1 && shape <= 3) s.be->shape(shape);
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
  int x0 = w->w, y0 = w->h, x1 = -1, y1 = -1;
  for (int i = 0; i < n; ++i) {
    if (x[i] < 0 || y[i] < 0 || x[i] >= w->w || y[i] >= w->h) continue;
    uint8_t* px = &w->front[(static_cast<size_t>(y[i]) * w->w + x[i]) * b];
    for (int k = 0; k < (b == 4 ? 3 : 1); ++k) px[k] = static_cast<uint8_t>(~px[k]);
    x0 = std::min(x0, x[i]);
    y0 = std::min(y0, y[i]);
    x1 = std::max(x1, x[i]);
    y1 = std::max(y1, y[i]);
  }
  if (s.be && x1 >= x0) {
    s.be->present(win, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    s.be->flush();
  }
}

int64_t qqxclk() {
  System& s = sys();
  std::lock_guard<std::mutex> g(s.lock);
  return s.clock;
}

void qqxslp(int ms) {
  System& s = sys();
  std::unique_lock<std::mutex> g(s.lock);
  if (ms <= 0) return;
  s.clock += ms;
  if (!s.be) return;
  // On a real display the time passes, and the windows are repainted
  // meanwhile; what the user does is queued.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    s.be->pump();
    s.be->flush();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{s.be->fd(), POLLIN, 0};
    g.unlock();
    ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
    g.lock();
  }
}

}  // namespace talvek
