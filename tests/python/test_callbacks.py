"""User callbacks from Python: the projection (setcbk), pie (piecbk) and
window (wincbk) callbacks, their registration, what the trampolines pass to
the script and take back, errors raised inside a callback, and the
interpreter lock.

Every kind fires from the library's own callers (RealCallerTest): map axis
systems of the projection MYPR call the projection callback, piegrf and
qplpie the pie callback once per segment, and tlvfin the window callback
after the user resized a screen window during the end-of-plot wait (an
event script plays the user). The widget callbacks are fired by the dialog
loop (test_widgets.py) and the surface function by surfun
(test_surfaces.py). The tests of the trampolines themselves fire them many
times with the module's test entry _fire_callback, which calls the same
library callers on the calling thread's context, with the interpreter lock
released or kept."""

import textwrap
import unittest

import talvek

from support import run_python

PREAMBLE = """\
import gc, sys, threading, weakref, talvek

def report(value):
    print("RESULT", repr(value), flush=True)

def fire_projection(release=True, x=3.0, y=4.0, count=1):
    return talvek._fire_callback("projection", release, count, x, y)

# Segment 2 of value 10 (25 %), attributes radius 5, offset 6, angle 45,
# label shifts 7 and 8, draw segment 1, draw label 1.
def fire_pie(release=True, count=1):
    return talvek._fire_callback("pie", release, count, 2, 10.0, 25.0, 5, 6, 45.0, 7, 8, 1, 1)

def fire_window(release=True, count=1):
    return talvek._fire_callback("window", release, count, 1, 10, 20, 300, 200)
"""


def run(body):
    """Runs body after the preamble in a child interpreter; returns the values
    it reported (in order) and the completed process."""
    r = run_python(PREAMBLE + textwrap.dedent(body))
    values = {"__builtins__": {}, "inf": float("inf")}
    results = [eval(line[len("RESULT "):], values) for line in r.stdout.splitlines()
               if line.startswith("RESULT ")]
    return results, r


class ProjectionTest(unittest.TestCase):
    def test_called_with_the_coordinates_and_its_list_replaces_them(self):
        results, r = run("""
            calls = []
            def project(x, y):
                calls.append((x, y))
                return [2 * x, y + 1]
            talvek.tlvini()
            talvek.setcbk(project, "MYPR")
            report(fire_projection(release=True))
            report(fire_projection(release=False))
            # Three calls in a row: each takes the result of the one before.
            report(fire_projection(count=3))
            report(calls)
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [
            (6.0, 5.0), (6.0, 5.0), (24.0, 7.0),
            [(3.0, 4.0), (3.0, 4.0), (3.0, 4.0), (6.0, 5.0), (12.0, 6.0)]])

    def test_results_of_every_shape(self):
        # (what the callback returns, the coordinates after (3, 4)).
        cases = [
            ("[1, 2.5]", (1.0, 2.5)),
            ("(1, 2)", (3.0, 4.0)),            # a tuple changes nothing
            ("[1, 2, 3]", (3.0, 4.0)),         # another length changes nothing
            ("[7]", (3.0, 4.0)),
            ("None", (3.0, 4.0)),
            ("'12'", (3.0, 4.0)),
            ("['a', 7]", (3.0, 7.0)),          # an item of another type is skipped
            ("[None, 2**2000]", (3.0, 4.0)),   # an int beyond the doubles is skipped
            ("[True, -0.5]", (1.0, -0.5)),
            ("Sub([5, 6])", (5.0, 6.0)),        # a subclass of list counts
            ("[float('inf'), 1e300]", (float("inf"), 1e300)),
        ]
        body = "class Sub(list): pass\ntalvek.tlvini()\n"
        for returned, _ in cases:
            body += "talvek.setcbk(lambda x, y: %s, 'MYPR')\nreport(fire_projection())\n" % returned
        body += "report(sys.exc_info())\n"
        results, r = run(body)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results[:-1], [expected for _, expected in cases])
        self.assertEqual(results[-1], (None, None, None))

    def test_not_callable_raises_and_keeps_the_callable_registered_before(self):
        results, r = run("""
            talvek.tlvini()
            talvek.setcbk(lambda x, y: [x + 1, y], "MYPR")
            for value in (3, None, "f", [1, 2]):
                try:
                    talvek.setcbk(value, "MYPR")
                except TypeError as e:
                    report(str(e))
            report(fire_projection())
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, ["parameter must be callable"] * 4 + [(4.0, 4.0)])

    def test_key_and_level(self):
        results, r = run("""
            called = []
            f = lambda x, y: called.append(1) or [0, 0]
            talvek.setcbk(f, "MYPR")    # level 0 is accepted, but tlvini clears it
            talvek.tlvini()
            report(fire_projection())
            talvek.setcbk(f, "XXXX")    # warning 2, nothing registered
            report(fire_projection())
            talvek.setcbk(f, "mypr")    # keys are not case sensitive
            report(fire_projection())
            talvek.tlvfin()
            talvek.tlvini()             # a new plot clears it again
            report(fire_projection())
            report(len(called))
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [(3.0, 4.0), (3.0, 4.0), (0.0, 0.0), (3.0, 4.0), 1])
        self.assertIn(" <<<< Warning 2: Incorrect parameter in setcbk!   (XXXX)", r.stdout)
        self.assertNotIn("level in setcbk", r.stdout)


class ErrorTest(unittest.TestCase):
    def test_exception_in_the_callback_is_raised_by_the_method_that_fired_it(self):
        results, r = run("""
            import traceback
            calls = []
            def bad(x, y):
                calls.append(x)
                return [1 / 0, 0]
            talvek.tlvini()
            talvek.setcbk(bad, "MYPR")
            for release in (True, False):
                try:
                    # Five calls: after the first has raised, the rest of the
                    # routine runs without the script.
                    fire_projection(release=release, count=5)
                    report("no exception")
                except ZeroDivisionError as e:
                    report(type(e).__name__)
                    # The traceback reaches into the callback.
                    report(", in bad" in "".join(traceback.format_tb(e.__traceback__)))
            report(len(calls))
            # Nothing is left pending: other methods and the next call work.
            report(talvek.pos2pt(0, 0) is not None)
            talvek.setcbk(lambda x, y: [x, -y], "MYPR")
            report(fire_projection())
            talvek.tlvfin()
            report(sys.exc_info())
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, ["ZeroDivisionError", True, "ZeroDivisionError", True, 2, True,
                                   (3.0, -4.0), (None, None, None)])

    def test_exceptions_of_every_callback_and_of_base_exception_kinds(self):
        results, r = run("""
            class Stop(BaseException): pass
            def stop(*args): raise Stop("from the callback")
            talvek.tlvini()
            talvek.piecbk(lambda *a: {}["key"])
            talvek.wincbk(stop, "SIZE")
            for fire in (fire_pie, fire_window):
                try:
                    fire()
                except BaseException as e:
                    report((type(e).__name__, str(e)))
            # The pie attributes are left as they were after an exception.
            talvek.piecbk(lambda *a: [1, 2, 3, 4, 5, 6, 7])
            report(fire_pie())
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [("KeyError", "'key'"), ("Stop", "from the callback"),
                                   [1, 2, 3.0, 4, 5, 6, 7]])

    def test_a_callback_exception_after_a_threads_call_stays_with_that_thread(self):
        results, r = run("""
            talvek.tlvini()
            def bad(x, y):
                if threading.current_thread() is not threading.main_thread():
                    raise ValueError("worker")
                return [x, y]
            talvek.setcbk(bad, "MYPR")
            seen = []
            def worker():
                try:
                    fire_projection()
                except ValueError as e:
                    seen.append(str(e))
            t = threading.Thread(target=worker)
            t.start(); t.join()
            report(seen)
            report(fire_projection())
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [["worker"], (3.0, 4.0)])


class PieTest(unittest.TestCase):
    def test_arguments_and_results(self):
        cases = [
            ("[1.9, -2.7, 3, 4, 5, 6, 7]", [1, -2, 3.0, 4, 5, 6, 7]),  # floats truncate toward 0
            ("[1, 2, 3, 4, 5, 6]", [5, 6, 45.0, 7, 8, 1, 1]),          # 6 items change nothing
            ("(1, 2, 3, 4, 5, 6, 7)", [5, 6, 45.0, 7, 8, 1, 1]),       # nor does a tuple
            ("None", [5, 6, 45.0, 7, 8, 1, 1]),
            # Items that cannot be stored are skipped: NaN, a float or an int
            # beyond 32 bits, a text.
            ("[float('nan'), 1e20, 'x', 2**40, -3.99, True, -2**31]",
             [5, 6, 45.0, 7, -3, 1, -2**31]),
            ("[float('inf'), -1e10, 2**2000, 0, 0, 0, 0]", [5, 6, 45.0, 0, 0, 0, 0]),
        ]
        body = "talvek.tlvini()\ncalls = []\n"
        for returned, _ in cases:
            body += "talvek.piecbk(lambda *a: calls.append(a) or %s)\nreport(fire_pie())\n" % returned
        body += "report(calls[0])\nreport(len(calls))\n"
        results, r = run(body)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results[:-2], [expected for _, expected in cases])
        self.assertEqual(results[-2], (2, 10.0, 25.0, 5, 6, 45.0, 7, 8, 1, 1))
        self.assertEqual(results[-1], len(cases))

    def test_registration(self):
        # No pie routine calls the pie callback yet: registration and its
        # errors only, and the firing of a registered one above.
        results, r = run("""
            called = []
            talvek.piecbk(lambda *a: called.append(a))   # level 0: warning, not kept
            talvek.tlvini()
            report(fire_pie())
            for value in (1, "pie", None):
                try:
                    talvek.piecbk(value)
                except TypeError as e:
                    report(str(e))
            try:
                talvek.piecbk()
            except TypeError as e:
                report(str(e))
            report(len(called))
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [[5, 6, 45.0, 7, 8, 1, 1]] + ["parameter must be callable"] * 3
                         + ["piecbk() takes exactly 1 argument (0 given)", 0])
        self.assertIn(" <<<< Warning 3: Incorrect level in piecbk!", r.stdout)


class WindowTest(unittest.TestCase):
    def test_registration_and_removal(self):
        # No screen windows exist yet: the callback is registered and fired
        # as the end of a plot will do after a window was resized.
        results, r = run("""
            calls = []
            talvek.tlvini()
            talvek.wincbk(lambda *a: calls.append(a) or "ignored", "SIZE")
            report(fire_window())
            talvek.wincbk(lambda *a: calls.append(("second",) + a), "NOSI")  # removes it
            report(fire_window())
            talvek.wincbk(lambda *a: calls.append(a), "XXXX")   # warning 2, nothing changes
            report(fire_window())
            for args in ((3, "SIZE"), (lambda *a: None, 3), (lambda *a: None,)):
                try:
                    talvek.wincbk(*args)
                except TypeError as e:
                    report(str(e))
            report(calls)
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [None, None, None, "parameter must be callable",
                                   "wincbk() argument 2 must be str, not int",
                                   "wincbk() takes exactly 2 arguments (1 given)",
                                   [(1, 10, 20, 300, 200)]])
        self.assertIn(" <<<< Warning 2: Incorrect parameter in wincbk!   (XXXX)", r.stdout)


class ReferenceTest(unittest.TestCase):
    def test_slots_keep_their_callables_and_release_replaced_ones(self):
        results, r = run("""
            class Projection:
                def __init__(self, dx): self.dx = dx
                def __call__(self, x, y): return [x + self.dx, y]
            talvek.tlvini()
            talvek.setcbk(Projection(1), "MYPR")   # the binding holds the only reference
            gc.collect()
            report(fire_projection())
            first = Projection(10)
            gone = weakref.ref(first)
            talvek.setcbk(first, "MYPR")
            del first
            report(gone() is not None)
            talvek.setcbk(Projection(100), "MYPR")
            gc.collect()
            report(gone() is None)
            report(fire_projection())
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [(4.0, 4.0), True, True, (103.0, 4.0)])

    def test_a_callback_may_replace_itself_while_it_runs(self):
        results, r = run("""
            class Once:
                def __call__(self, x, y):
                    talvek.setcbk(lambda x, y: [-x, -y], "MYPR")  # drops the last reference to self
                    gc.collect()
                    return [x + 1, y + 1]
            talvek.tlvini()
            once = Once()
            gone = weakref.ref(once)
            talvek.setcbk(once, "MYPR")
            del once
            report(fire_projection(release=True))
            report(gone() is None)
            report(fire_projection(release=False))
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [(4.0, 5.0), True, (-3.0, -4.0)])


class LockTest(unittest.TestCase):
    def test_trampolines_take_the_lock_themselves(self):
        # Callbacks fired from inside routines that run without the
        # interpreter lock, from several threads at once: each trampoline
        # takes the lock for its call into the script (the callbacks run
        # script code, call other methods and count shared state) and gives
        # it back (the threads all finish).
        results, r = run("""
            talvek.tlvini()
            counts = {"projection": 0, "pie": 0, "window": 0}
            def project(x, y):
                counts["projection"] += 1
                talvek.pos2pt(x, y)           # a method inside a callback
                return [x + 1, y]
            def pie(*a):
                counts["pie"] += 1
                return [a[3] + 1, a[4], a[5], a[6], a[7], a[8], a[9]]
            def window(*a):
                counts["window"] += 1
            talvek.setcbk(project, "MYPR")
            talvek.piecbk(pie)
            talvek.wincbk(window, "SIZE")
            outs = []
            def worker():
                outs.append(fire_projection(release=True, x=0.0, count=300))
                outs.append(fire_pie(release=True, count=300))
                fire_window(release=True, count=300)
            threads = [threading.Thread(target=worker) for _ in range(4)]
            for t in threads: t.start()
            worker()
            for t in threads: t.join()
            report(counts)
            report(sorted(outs, key=repr))
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results[0], {"projection": 1500, "pie": 1500, "window": 1500})
        self.assertEqual(results[1], [(300.0, 4.0)] * 5 + [[305, 6, 45.0, 7, 8, 1, 1]] * 5)


class RealCallerTest(unittest.TestCase):
    """Each callback kind fired by the public routine that calls it."""

    def test_piegrf_calls_the_pie_callback_per_segment_and_takes_its_attributes(self):
        results, r = run("""
            import os
            def pie_file(name, callback):
                talvek.metafl("SVG")
                talvek.setfil(name)
                talvek.filmod("DELE")
                talvek.tlvini()
                calls = []
                if callback:
                    def pie(seg, value, pct, radius, offset, angle, xs, ys, seg_on, lab_on):
                        calls.append((seg, value, round(pct, 6), seg_on, lab_on))
                        # Segment 2 is not drawn and has no label.
                        return [radius, offset, angle, xs, ys, 0 if seg == 2 else seg_on,
                                0 if seg == 2 else lab_on]
                    talvek.piecbk(pie)
                talvek.piegrf(" ", 0, [1.0, 2.0, 1.0], 3)
                talvek.tlvfin()
                return calls, open(name).read()
            calls, with_cb = pie_file("with.svg", True)
            _, without = pie_file("without.svg", False)
            report(calls)
            report(with_cb.count("<path") + with_cb.count("<polygon") + with_cb.count("<polyline"))
            report(without.count("<path") + without.count("<polygon") + without.count("<polyline"))
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results[0], [(1, 1.0, 25.0, 1, 1), (2, 2.0, 50.0, 1, 1), (3, 1.0, 25.0, 1, 1)])
        # The segment the callback switched off is missing from the file.
        self.assertLess(results[1], results[2])

    def test_qplpie_fires_the_pie_callback_in_both_of_its_passes(self):
        # qplpie runs without the interpreter lock and draws the pie twice
        # (the filled segments, then their outlines with the values).
        results, r = run("""
            calls = []
            def pie(segment, value, *rest):
                calls.append((segment, value))
                return None
            talvek.metafl("SVG")
            talvek.filmod("DELE")
            talvek.tlvini()
            talvek.piecbk(pie)
            talvek.qplpie([3.0, 1.0], 2)
            report(calls)
            report(talvek.getlev())
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [[(1, 3.0), (2, 1.0), (1, 3.0), (2, 1.0)], 0])

    def test_tlvfin_calls_the_window_callback_after_a_resize(self):
        results, r = run("""
            import os
            with open("events", "w") as f:
                f.write("resize 400 300\\nrclick\\n")
            os.environ["TALVEK_EVENTS"] = os.path.abspath("events")
            calls = []
            talvek.metafl("CONS")
            talvek.tlvini()
            talvek.wincbk(lambda *a: calls.append(a), "SIZE")
            talvek.line(0, 0, 100, 100)
            talvek.tlvfin()
            report(len(calls))
            report(calls[0][0] if calls else None)
            report(calls[0][3:] if calls else None)
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [1, 1, (400, 300)])

    def test_map_of_projection_mypr_calls_the_projection_callback(self):
        results, r = run("""
            calls = []
            def project(x, y):
                calls.append((x, y))
                return [x / 180.0, y / 90.0]
            talvek.metafl("SVG")
            talvek.filmod("DELE")
            talvek.tlvini()
            talvek.setcbk(project, "MYPR")
            talvek.projct("MYPR")
            talvek.grafmp(-180.0, 180.0, -180.0, 90.0, -90.0, 90.0, -90.0, 30.0)
            talvek.curvmp([-90.0, 0.0, 90.0], [-45.0, 0.0, 45.0], 3)
            talvek.endgrf()
            talvek.tlvfin()
            report(len(calls) > 0)
            report((0.0, 0.0) in calls and (90.0, 45.0) in calls)
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results, [True, True])


class ModuleTest(unittest.TestCase):
    def test_rows(self):
        rows = {m[0]: m for m in talvek._methods()}
        self.assertEqual(rows["setcbk"], ("setcbk", "setcbk", "Os", "", "callback", "keep"))
        self.assertEqual(rows["piecbk"], ("piecbk", "piecbk", "O", "", "callback", "keep"))
        self.assertEqual(rows["wincbk"], ("wincbk", "wincbk", "Os", "", "callback", "keep"))

    def test_fire_callback_arguments(self):
        with self.assertRaises(ValueError):
            talvek._fire_callback("surface", True, 1)
        with self.assertRaises(TypeError):
            talvek._fire_callback()
        with self.assertRaises(TypeError):
            talvek._fire_callback("projection", True, 1, 2.0)


if __name__ == "__main__":
    unittest.main()
