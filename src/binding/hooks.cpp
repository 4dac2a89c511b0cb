// The extra steps of the `own` methods of the method table. Each row of
// family `own` names a `hook_<method>` here; the generic wrapper runs its
// `before` step after parsing and its `after` step right after the routine.
#include <cstdio>

#include "binding/binding.h"

namespace talvek::binding {

BindingState& binding_state() {
  static BindingState state;
  return state;
}

namespace {

// unit (n): the script's number only chooses between the C runtime's
// standard output (n != 0) and no stream (n == 0, messages off).
int unit_before(Frame& f) {
  f.slot[0].fp = f.slot[0].i != 0 ? stdout : nullptr;
  return 0;
}

}  // namespace

extern const Hooks hook_unit = {unit_before, nullptr};

}  // namespace talvek::binding
