// The release of a context's sub-records: a hook that the plot lifecycle
// fills, since only the level above every subsystem knows them all.
#include <atomic>

#include "core/context.h"

namespace talvek {

namespace {

std::atomic<SubRecordRelease> g_release{nullptr};

}  // namespace

void qqsubh(SubRecordRelease release) { g_release.store(release); }

void qqsubf(PlotContext* ctx) {
  if (SubRecordRelease release = g_release.load()) release(ctx);
}

}  // namespace talvek
