// The binding's library lock. Without the library's thread mode every
// thread of the script shares one plot context, and the drawing routines run
// without the interpreter lock: two threads inside the library at once would
// work on the same plot state. So every call into the library from the
// binding is made holding one lock. It is re-entrant for its thread: a
// routine that calls a script callback (projections, pies, widgets, the
// window of a plot that waits) may have the callback call the library again.
// A thread waits for the lock without the interpreter lock, so that the
// thread that holds it can take the interpreter lock for its callbacks.
// With thread mode in force each thread has a context of its own and the
// lock is not taken.
#include <mutex>

#include "binding/binding.h"

namespace talvek::binding {

namespace {

std::recursive_mutex& library_mutex() {
  static std::recursive_mutex m;
  return m;
}

LibraryHooks hooks;

// Set once the thread's end has been announced to the library (thread mode).
thread_local bool thread_end_armed = false;

void thread_ended(PyObject* capsule) {
  (void)capsule;
  if (hooks.thread_end) hooks.thread_end();
}

// In thread mode the library gives a thread's slot back when the thread
// ends. The interpreter tells a joining thread that a thread has ended
// before the thread itself is gone, so the binding announces the end
// earlier: with an object in the thread's state dictionary, which the
// interpreter clears on the ending thread before it lets a join return.
void arm_thread_end() {
  if (thread_end_armed || !hooks.thread_end) return;
  thread_end_armed = true;
  // The method's own exception, if it raised one, stays.
  PyObject *type, *value, *trace;
  PyErr_Fetch(&type, &value, &trace);
  if (PyObject* dict = PyThreadState_GetDict()) {
    PyObject* token = PyCapsule_New(&thread_end_armed, "talvek.thread_end", thread_ended);
    if (token && PyDict_SetItemString(dict, "talvek.thread_end", token) < 0) token = nullptr;
    Py_XDECREF(token);
  }
  PyErr_Clear();
  PyErr_Restore(type, value, trace);
}

}  // namespace

void set_library_hooks(const LibraryHooks& h) { hooks = h; }

LibraryCall::LibraryCall() {
  if (hooks.thread_mode && hooks.thread_mode()) return;
  std::recursive_mutex& m = library_mutex();
  if (!m.try_lock()) {
    Py_BEGIN_ALLOW_THREADS
    m.lock();
    Py_END_ALLOW_THREADS
  }
  taken_ = true;
}

LibraryCall::~LibraryCall() {
  if (taken_) {
    library_mutex().unlock();
  } else if (hooks.thread_mode && hooks.thread_mode()) {
    arm_thread_end();
  }
}

}  // namespace talvek::binding
