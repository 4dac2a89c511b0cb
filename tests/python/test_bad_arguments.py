"""Every method of the module, called with wrong and extreme arguments, ends
with a result, a warning or a converter's exception (TypeError, ValueError,
OverflowError, MemoryError): never with a crash, a sanitizer report, a hang
or another exception.

The calls are built by argument_sweep.py from the module's data table, so a
new method joins the sweep by its row. They run in child interpreters (in
the sanitizer build with the sanitizer runtime loaded, as every Python test
there), many calls per child, several children side by side; a child that
dies, reports a sanitizer error or takes longer than the time limit for one
call is ended and the next child goes on after that call. The test fails
naming every call that went wrong."""

import os
import re
import select
import subprocess
import sys
import tempfile
import textwrap
import threading
import time
import unittest

import argument_sweep
import support
import talvek

HERE = os.path.dirname(os.path.abspath(__file__))
CHILD = [sys.executable, os.path.join(HERE, "argument_sweep.py")]
CALL_LIMIT = 20.0  # seconds for one call, state set-up included
WORKERS = 4
# Lines of a sanitizer report (its "WARNING: AddressSanitizer failed to
# allocate" of a refused request is none: the caller sees a null pointer).
SANITIZER_MARKS = ("runtime error", "ERROR: AddressSanitizer", "AddressSanitizer:DEADLYSIGNAL",
                   "ERROR: LeakSanitizer", "UndefinedBehaviorSanitizer:")


def child_environment():
    """The test environment; under the sanitizer runtime a request above
    1 GiB fails as malloc may fail anywhere (a buffer of INT_MAX bytes that
    a script asks for), instead of the runtime ending the process or
    clearing gigabytes."""
    env = dict(os.environ)
    extra = "allocator_may_return_null=1:max_allocation_size_mb=1024"
    env["ASAN_OPTIONS"] = env["ASAN_OPTIONS"] + ":" + extra if env.get("ASAN_OPTIONS") else extra
    return env


def sanitizer(text):
    return any(mark in line for line in text for mark in SANITIZER_MARKS)


def excerpt(text):
    """The sanitizer's messages with the first frames of the first stack
    (they name the library's code), or the first lines of the output."""
    detail, frames = [], 0
    for line in text:
        if "runtime error" in line or "ERROR:" in line or line.startswith("SUMMARY"):
            detail.append(line)
        elif re.match(r"\s*#\d+ ", line) and detail and frames < 4:
            detail.append(line)
            frames += 1
    return detail or [line for line in text if line.strip()][:6]


class Sweep:
    """Runs calls 0..n-1 in children of the command (which takes START END
    and reports on stderr as argument_sweep.run_child does) and collects
    what went wrong, each with the description of its call."""

    def __init__(self, describe, command=CHILD, limit=CALL_LIMIT):
        self.describe, self.command, self.limit = describe, command, limit
        self.findings, self.lock = [], threading.Lock()

    def run(self, n, workers):
        bounds = [n * k // workers for k in range(workers + 1)]
        threads = [threading.Thread(target=self.run_range, args=(bounds[k], bounds[k + 1]))
                   for k in range(workers)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        return self.findings

    def run_range(self, start, end):
        nxt = start
        while nxt < end:
            nxt = self.run_child(nxt, end)

    def report(self, index, what, text):
        call = self.describe(index) if index is not None else "(between calls)"
        with self.lock:
            self.findings.append("%s: %s%s" % (call, what, "".join("\n      " + d for d in excerpt(text))))

    def run_child(self, start, end):
        """Runs one child from start; returns the index where the next child
        starts (after the call that failed, or end)."""
        with tempfile.TemporaryDirectory() as tmp:
            child = subprocess.Popen(self.command + [str(start), str(end)], cwd=tmp,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, env=child_environment())
            current, text, buf, done = None, [], b"", False
            deadline = time.monotonic() + self.limit * 3  # imports and the table
            fd = child.stderr.fileno()
            try:
                while True:
                    left = deadline - time.monotonic()
                    if left <= 0:
                        child.kill()
                        self.report(current, "hang (no end within %g s)" % self.limit, text)
                        return (current + 1) if current is not None else end
                    ready, _, _ = select.select([fd], [], [], left)
                    if not ready:
                        continue
                    chunk = os.read(fd, 65536)
                    if not chunk:
                        break
                    buf += chunk
                    *lines, buf = buf.split(b"\n")
                    for raw in lines:
                        line = raw.decode("utf-8", "replace")
                        if line.startswith("@@B "):
                            current, text = int(line[4:]), []
                            deadline = time.monotonic() + self.limit
                        elif line.startswith("@@E "):
                            outcome = line.split(" ", 2)[2]
                            if sanitizer(text):
                                self.report(current, "sanitizer report", text)
                            elif outcome.startswith("bad "):
                                self.report(current, "unexpected " + outcome[4:], [])
                            current, text = None, []
                        elif line == "@@D":
                            done = True
                        elif line.startswith("@@X "):
                            self.report(None, "leaving the last context: " + line[4:], text)
                        else:
                            text.append(line)
            finally:
                if child.poll() is None and not done:
                    child.kill()
                code = child.wait()
                child.stderr.close()
        if buf:
            text.append(buf.decode("utf-8", "replace"))
        if current is not None:
            self.report(current, "crash (exit status %d)" % code, text)
            return current + 1
        if not done or code != 0 or sanitizer(text):
            self.report(None, "child ended with status %d after call %d" % (code, end - 1), text)
        return end


# A stand-in child that goes wrong in every way the sweep must catch.
FAKE_CHILD = textwrap.dedent("""\
    import os, sys, time
    start, end = int(sys.argv[1]), int(sys.argv[2])
    for i in range(start, end):
        sys.stderr.write("@@B %d\\n" % i)
        sys.stderr.flush()
        if i == 2:
            sys.stderr.write("x.cpp:1:2: runtime error: signed integer overflow\\n")
        if i == 3:
            sys.stderr.write("==1==WARNING: AddressSanitizer failed to allocate 0x7fffffff bytes\\n")
        if i == 4:
            sys.stderr.write("==1==ERROR: AddressSanitizer: heap-buffer-overflow\\n    #0 0x1 in f x.cpp:9\\n")
            sys.stderr.flush()
            os._exit(1)
        if i == 6:
            time.sleep(60)
        outcome = "bad SystemError: error return without exception set" if i == 8 else "ok"
        sys.stderr.write("@@E %d %s\\n" % (i, outcome))
        sys.stderr.flush()
    sys.stderr.write("@@D\\n")
    """)


class TheSweepCatches(unittest.TestCase):
    def test_sanitizer_reports_crashes_hangs_and_other_exceptions(self):
        # Each is named with its call, the child is restarted after a crash
        # and a hang, and the calls after them still run.
        with tempfile.NamedTemporaryFile("w", suffix=".py", delete=False) as f:
            f.write(FAKE_CHILD)
        try:
            sweep = Sweep(lambda i: "call %d" % i, command=[sys.executable, f.name], limit=2.0)
            findings = sorted(sweep.run(10, 2))
        finally:
            os.unlink(f.name)
        self.assertEqual([f.split("\n")[0] for f in findings], [
            "call 2: sanitizer report",
            "call 4: crash (exit status 1)",
            "call 6: hang (no end within 2 s)",
            "call 8: unexpected SystemError: error return without exception set",
        ])
        self.assertIn("x.cpp:1:2: runtime error", findings[0])
        self.assertIn("#0 0x1 in f x.cpp:9", findings[1])


class BadArguments(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.calls = argument_sweep.build_calls(talvek)

    def test_the_sweep_covers_every_method_of_the_module(self):
        # Every function of the module is called (or named with the reason
        # why it is not), and every routine of the table at level 0 and
        # inside a plot unless its level check allows level 0 only.
        called = {c.method for c in self.calls}
        for name in dir(talvek):
            if name.startswith("__") or not callable(getattr(talvek, name)):
                continue
            with self.subTest(method=name):
                self.assertTrue(name in called or name in argument_sweep.NOT_CALLED)
        levels = {}
        for c in self.calls:
            levels.setdefault(c.method, set()).add(c.level)
        self.assertEqual(levels["curve"], {0, 2})
        self.assertEqual(levels["chaspc"], {0, 1})
        self.assertEqual(levels["metafl"], {0})

    def test_the_sweep_holds_the_numpy_arrays(self):
        # The sweep passes numpy arrays only when numpy can be imported: its
        # absence ends this test by the reader rule (a failure in CI, a
        # reported skip elsewhere) rather than leaving the cases out unseen.
        support.need_module(self, "numpy")
        self.assertIsNotNone(argument_sweep.numpy)
        numpy_cases = {name for name, _ in argument_sweep.ARRAY_VALUES if name.startswith("numpy")}
        swept = {argument_sweep.ARRAY_VALUES[c.value][0] for c in self.calls
                 if c.position >= 0 and c.params[c.position].kind == "arr"}
        self.assertIn("numpy ordinary", numpy_cases)
        self.assertEqual(numpy_cases - swept, set())

    def test_the_plots_of_the_sweep_reach_their_levels(self):
        # The states the calls run in are what they claim to be: a fresh
        # context at level 0, a plot at level 1, an axis system at level 2,
        # whatever state the context was in.
        for level in (0, 1, 2):
            for fmt in argument_sweep.FORMATS:
                with self.subTest(level=level, format=fmt), tempfile.TemporaryDirectory() as tmp:
                    code = ("import argument_sweep, talvek\n"
                            "talvek.metafl('PDF'); talvek.tlvini()\n"
                            "argument_sweep.enter(talvek, %d, %r)\n"
                            "print(talvek.getlev())\n" % (level, fmt))
                    r = subprocess.run([sys.executable, "-c", code], cwd=tmp, capture_output=True,
                                       text=True, timeout=60)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertEqual(r.stdout.split()[-1], str(level))

    def test_no_call_crashes_hangs_or_trips_a_sanitizer(self):
        sweep = Sweep(lambda i: self.calls[i].describe())
        findings = sweep.run(len(self.calls), WORKERS)
        if findings:
            # Calls that differ only in what the description does not show
            # are named once.
            unique = sorted(set(findings))
            self.fail("%d of %d calls went wrong:\n  %s"
                      % (len(findings), len(self.calls), "\n  ".join(unique)))


if __name__ == "__main__":
    unittest.main()
