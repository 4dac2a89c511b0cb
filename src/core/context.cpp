// The context record's first-use constants and the thread registry.
#include "core/context.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <mutex>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "talvek.h"

namespace talvek {

namespace {

// Most slots thrini takes (a slot per thread that may draw).
constexpr int kMaxThreadSlots = 100000;

// One slot of thread mode. Slots are read without the lock by every thread
// that looks up its own context, so each field is atomic.
struct Slot {
  std::atomic<uint32_t> thread;
  std::atomic<uint32_t> used;
  std::atomic<PlotContext*> ctx;
};

struct Registry {
  std::atomic<int> nthrmd{0};           // thread mode in force
  std::atomic<int> nslots{0};           // number of slots
  std::atomic<Slot*> slots{nullptr};    // the slot table
  std::atomic<PlotContext*> psingl{nullptr};  // shared context without thread mode
  int nthrcl = 0;                       // 1 after a successful thrini
  int nthrcn = 0;                       // slot count that thrini recorded
  // Counts the starts of thread mode, so that a thread that ends gives back
  // only a slot of the table it claimed it in.
  std::atomic<uint64_t> generation{0};
  // The library-wide lock. A thread that holds it may enter it again (the
  // error-file open runs the file policy, which may warn).
  std::recursive_mutex lock;
};

// Frees a context with the buffers it owns.
void free_context(PlotContext* ctx) {
  if (!ctx) return;
  // A plot still open loses its file here: closed before its buffer goes.
  qqfclw(&ctx->core.pplfil, &ctx->core.pplbuf);
  qqfree(ctx->core.ppsmet);
  qqfree(ctx->core.precbf);
  delete ctx;
}

Registry& registry() {
  static Registry r;
  return r;
}

PlotContext* find_own_slot(Registry& r) {
  Slot* slots = r.slots.load();
  if (!slots) return nullptr;
  const uint32_t id = qqtid();
  const int n = r.nslots.load();
  for (int i = 0; i < n; ++i) {
    if (slots[i].used.load() == 1 && slots[i].thread.load() == id) return slots[i].ctx.load();
  }
  return nullptr;
}

Slot* find_own_slot_entry(Registry& r) {
  Slot* slots = r.slots.load();
  if (!slots) return nullptr;
  const uint32_t id = qqtid();
  const int n = r.nslots.load();
  for (int i = 0; i < n; ++i) {
    if (slots[i].used.load() == 1 && slots[i].thread.load() == id) return &slots[i];
  }
  return nullptr;
}

// Gives back the calling thread's slot of the thread mode started as
// generation gen, with its context and the context's sub-records.
void release_own_slot(uint64_t gen) {
  Registry& r = registry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  if (!r.nthrmd.load() || r.generation.load() != gen) return;
  Slot* slot = find_own_slot_entry(r);
  if (!slot) return;
  if (PlotContext* ctx = slot->ctx.load()) qqsubf(ctx);
  free_context(slot->ctx.exchange(nullptr));
  slot->used.store(0);
}

// The calling thread's claim on a slot: a thread that ends gives its slot
// back, so that thrini's n slots serve any number of threads over time, as
// long as no more than n use the library at once.
struct SlotClaim {
  uint64_t generation = 0;  // 0: no slot claimed
  ~SlotClaim() {
    if (generation) release_own_slot(generation);
  }
};
thread_local SlotClaim slot_claim;

// The record of qqnosl, freed when its thread ends.
struct NoSlotContext {
  PlotContext* ctx = nullptr;
  ~NoSlotContext() {
    if (!ctx) return;
    qqsubf(ctx);
    free_context(ctx);
  }
};
thread_local NoSlotContext no_slot_context;

}  // namespace

uint32_t qqtid() {
  static std::atomic<uint32_t> next{1};
  thread_local const uint32_t id = next.fetch_add(1);
  return id;
}

int qqthmd() { return registry().nthrmd.load(); }

void qqthrx() {
  const uint64_t gen = slot_claim.generation;
  slot_claim.generation = 0;
  if (gen) release_own_slot(gen);
}

PlotContext* qqnosl() {
  NoSlotContext& s = no_slot_context;
  if (!s.ctx) {
    s.ctx = qqnew<PlotContext>();
    if (!s.ctx) {
      qqcons("Not enough memory for global variables!\n");
      std::exit(1);
    }
    qqctxi(s.ctx);
  }
  // Whatever the routine would print about this record is not the
  // caller's: its warning was the missing slot.
  s.ctx->core.nmsgun = 0;
  return s.ctx;
}

// How often the calling thread holds the library-wide lock.
thread_local int lock_depth = 0;

void qqlock(int flag) {
  Registry& r = registry();
  if (!r.nthrmd.load()) return;
  if (flag == 0) {
    r.lock.lock();
    ++lock_depth;
    return;
  }
  if (lock_depth > 0) --lock_depth;
  r.lock.unlock();
  // Console text kept under the lock goes out now.
  if (lock_depth == 0) qqconf();
}

bool qqlkhd() { return lock_depth > 0; }

PlotContext* qqgctx() {
  Registry& r = registry();
  if (r.nthrmd.load()) return find_own_slot(r);
  return r.psingl.load();
}

PlotContext* qqthrd(int op, int* status) {
  Registry& r = registry();
  switch (op) {
    case kThrGet: {
      *status = 1;
      if (r.nthrmd.load()) {
        if (PlotContext* ctx = find_own_slot(r)) return ctx;
      } else if (PlotContext* ctx = r.psingl.load()) {
        return ctx;
      }
      Slot* slot = nullptr;
      if (r.nthrmd.load()) {
        LibraryLock guard;
        Slot* slots = r.slots.load();
        const int n = r.nslots.load();
        for (int i = 0; i < n && !slot; ++i) {
          if (slots[i].used.load() == 0) slot = &slots[i];
        }
        if (!slot) {
          // More threads use the library at once than thrini gave slots
          // for: this thread's call is left undone.
          qqcons(">>>> Too many threads!\n");
          *status = 2;
          return nullptr;
        }
        slot->ctx.store(nullptr);
        slot->thread.store(qqtid());
        slot->used.store(1);
        slot_claim.generation = r.generation.load();
      }
      PlotContext* ctx = qqnew<PlotContext>();
      if (!ctx) {
        qqcons("Not enough memory for global variables!\n");
        std::exit(1);
      }
      if (slot)
        slot->ctx.store(ctx);
      else
        r.psingl.store(ctx);
      *status = 0;
      return ctx;
    }
    case kThrFree: {
      *status = 0;
      if (r.nthrmd.load()) {
        if (!r.slots.load()) return nullptr;
        LibraryLock guard;
        if (Slot* slot = find_own_slot_entry(r)) {
          PlotContext* ctx = slot->ctx.exchange(nullptr);
          slot->used.store(0);
          slot_claim.generation = 0;
          free_context(ctx);
        }
      } else {
        free_context(r.psingl.exchange(nullptr));
      }
      return nullptr;
    }
    case kThrStart: {
      const int n = *status;
      Slot* slots = qqafai() ? nullptr : new (std::nothrow) Slot[static_cast<size_t>(n)];
      if (!slots) {
        *status = 2;
        return nullptr;
      }
      for (int i = 0; i < n; ++i) {
        slots[i].thread.store(0);
        slots[i].used.store(0);
        slots[i].ctx.store(nullptr);
      }
      std::lock_guard<std::recursive_mutex> guard(r.lock);
      r.generation.fetch_add(1);
      r.nslots.store(n);
      r.slots.store(slots);
      r.nthrmd.store(1);
      *status = r.psingl.load() ? 3 : 0;
      return nullptr;
    }
    case kThrEnd: {
      // Threads that end give their slots back under the lock.
      std::lock_guard<std::recursive_mutex> guard(r.lock);
      r.nthrmd.store(0);
      *status = 0;
      Slot* slots = r.slots.exchange(nullptr);
      if (slots) {
        const int n = r.nslots.load();
        for (int i = 0; i < n; ++i) {
          if (slots[i].used.load() == 1) {
            free_context(slots[i].ctx.exchange(nullptr));
            slots[i].used.store(0);
          }
        }
        delete[] slots;
      }
      r.nslots.store(0);
      return nullptr;
    }
    case kThrSlot: {
      const int i = *status;
      Slot* slots = r.slots.load();
      if (!slots || i < 0 || i >= r.nslots.load()) {
        *status = 1;
        return nullptr;
      }
      *status = 0;
      return slots[i].ctx.load();
    }
    default:
      *status = 1;
      return nullptr;
  }
}

void qqctxi(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  c.xpi = kPi;
  c.xdeg = kDegToRad;
  c.xeps = kEps;
  c.xpagw = kPageWidth;
  c.xpagh = kPageHeight;
  qqscpy(c.cpagfm, "DA4L", 4);
  c.xunit = 1.0;
  c.xsclfc = 1.0;
  c.xzbres = 1.0;
  c.xhwscl = 1.0;
  c.nmsgun = 6;
  c.nwarnf = 1;
  c.nscrmd = 4;
  c.nlitle = std::endian::native == std::endian::little ? 1 : 0;
  ctx->draw.xshdfc = 1.0;
  c.nbgfst = -1;
  c.ncgmvr = 1;
  c.npdfop = 1;
  c.ntifre = 100;
  c.ntifun = 2;
  c.nbmpre = 2500;
  c.nfldig = 4;
}

}  // namespace talvek

using namespace talvek;

extern "C" void thrini(int n) {
  Registry& r = registry();
  if (r.nthrcl) {
    qqcons(">>>> thrini is already called before!\n");
    return;
  }
  // A count beyond any thread count a process can have would only reserve
  // (and clear) gigabytes of slots.
  if (n < 1 || n > kMaxThreadSlots) {
    qqcons(">>>> Invalid parameter in thrini!\n");
    return;
  }
  int status = n;
  qqthrd(kThrStart, &status);
  if (status == 2) {
    // Thread mode stays off and the caller goes on with the shared context.
    qqcons(">>>> Not enough memory in thrini!\n");
    return;
  }
  if (status == 3) qqcons(">>>> A TALVEK routine is called before thrini!\n");
  // Recorded in both cases, so that thrfin can end thread mode and a second
  // thrini cannot start the registry again.
  r.nthrcl = 1;
  r.nthrcn = n;
}

extern "C" void thrfin(void) {
  Registry& r = registry();
  if (!r.nthrcl) {
    qqcons(">>>> thrini is not called before!\n");
    return;
  }
  // Kept out while the contexts go: a thread that ends now gives nothing back.
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  for (int i = 0; i < r.nthrcn; ++i) {
    int status = i;
    if (PlotContext* ctx = qqthrd(kThrSlot, &status)) qqsubf(ctx);
  }
  int status = 0;
  qqthrd(kThrEnd, &status);
  r.nthrcl = 0;
}

extern "C" void delglb(void) {
  PlotContext* ctx = qqgctx();
  if (!ctx || ctx->core.nlevel != 0) return;
  qqsubf(ctx);
  int status = 0;
  qqthrd(kThrFree, &status);
}
