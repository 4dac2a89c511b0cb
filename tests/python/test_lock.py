"""The interpreter lock: released around the routines of the releasing
methods, kept around all others.

A routine that prints blocks inside the C library when the process's
standard output is a full pipe (the script's sys.stdout is None, so the
library writes its lines there itself instead of through sys.stdout). The child process below fills its own
standard output pipe, calls the method in a second thread and then, from the
main thread, reports whether that call is still blocked (the main thread
waits until the second thread is about to call, then gives it 0.3 s to get
stuck in the write). The main thread can
only report while the call is blocked if the call released the lock; the
parent reads the report before it drains the pipe, so the answer does not
depend on timing for a method that keeps the lock (no report can come
before the drain)."""

import select
import subprocess
import unittest

import documented_formats
import support
import talvek

CHILD = r"""
import fcntl, os, sys, threading, time
import talvek
fd = 1
flags = fcntl.fcntl(fd, fcntl.F_GETFL)
fcntl.fcntl(fd, fcntl.F_SETFL, flags | os.O_NONBLOCK)
try:
    while True:
        os.write(fd, b"x" * 4096)
except BlockingIOError:
    pass
try:
    while True:
        os.write(fd, b"x")
except BlockingIOError:
    pass
fcntl.fcntl(fd, fcntl.F_SETFL, flags)
# Without sys.stdout the library writes its lines to the process's standard
# output itself, in the thread that calls it.
sys.stdout = None
entered = []
call = threading.Thread(target=lambda: (entered.append(1), %s))
call.start()
while not entered:
    time.sleep(0.001)
time.sleep(0.3)
sys.stderr.write("blocked=%%s\n" %% call.is_alive())
sys.stderr.flush()
call.join()
sys.stderr.write("done\n")
sys.stderr.flush()
"""


def call_blocks_without_lock(call, wait):
    """True when the child's main thread ran while `call` was blocked in the
    library (the lock was released); False when it could not."""
    child = subprocess.Popen([support.PYTHON, "-c", CHILD % call], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    try:
        ready, _, _ = select.select([child.stderr], [], [], wait)
        early = child.stderr.readline().decode() if ready else ""
        # Unblock the call and let the child finish.
        out = child.stdout.read()
        rest = child.stderr.read().decode()
        child.wait(timeout=60)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    report = early + rest
    assert "done" in report, report
    assert len(out) > 65536, len(out)
    return early.strip() == "blocked=True"


class LockTest(unittest.TestCase):
    def test_releasing_methods_let_other_threads_run(self):
        for call in ("talvek.thrfin()", "talvek.linfit([0, 1], [1, 2], 2, 'XXXX')"):
            with self.subTest(call=call):
                self.assertTrue(call_blocks_without_lock(call, wait=30))

    def test_keeping_methods_hold_the_lock(self):
        # The negative control: the same blocked write inside a method that
        # keeps the lock freezes every other thread of the interpreter.
        for call in ("talvek.errmod('XXXX', 'ON')", "talvek.thrini(0)"):
            with self.subTest(call=call):
                self.assertFalse(call_blocks_without_lock(call, wait=1.5))

    def test_lock_flag_of_every_row(self):
        for row in support.table_rows():
            with self.subTest(method=row["method"]):
                want = "release" if row["method"] in documented_formats.RELEASING else "keep"
                self.assertEqual(row["lock"], want)
        for name, *_, lock in talvek._methods():
            with self.subTest(compiled=name):
                self.assertEqual(lock == "release", name in documented_formats.RELEASING)


if __name__ == "__main__":
    unittest.main()
