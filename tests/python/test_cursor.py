"""Cursor input from Python: clicks, drags and keys of an event script
(TALVEK_EVENTS) read by csrpts, csrmov, csrpol, csrpt1, csrlin, csrrec,
csrpos and csrkey; the lists written back up to the count; nmax below 1;
devices without cursor input; input that ends when no event is left."""

import os
import subprocess
import tempfile
import unittest

import support


def run(body, events=()):
    """Runs the calls of `body` in a child interpreter on a 400 x 300 screen
    window, with an event script of `events`; returns the printed lines."""
    env = dict(os.environ)
    env.pop("TALVEK_EVENTS", None)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "events.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(events) + "\n")
        env["TALVEK_EVENTS"] = path
        head = """
talvek.winsiz(400, 300)
talvek.metafl("XWIN")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.winmod("NONE")
talvek.csruni("PIXE")
"""
        code = support.script(head + "\n".join(line.strip() for line in body.splitlines()) + "\n")
        r = subprocess.run([support.PYTHON, "-c", code], capture_output=True, text=True, timeout=60,
                           cwd=tmp, env=env)
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    return r.stdout.splitlines()


class Points(unittest.TestCase):
    def test_points_written_back_up_to_the_count(self):
        lines = run("""
            x = [0] * 100
            y = [0] * 100
            print(talvek.csrpts(x, y, 100), x[:4], y[:4], sum(x[3:]) + sum(y[3:]))
            """, ["click 10 20", "click 30 40", "click 50 60", "rclick"])
        self.assertEqual(lines, ["3 [10, 30, 50, 0] [20, 40, 60, 0] 0"])

    def test_overflow_keeps_nmax_points(self):
        lines = run("""
            x = [0] * 3
            y = [0] * 3
            print(talvek.csrpts(x, y, 3), x, y)
            """, ["click %d %d" % (i, 2 * i) for i in range(1, 6)] + ["rclick"])
        self.assertEqual(lines, ["3 [1, 2, 3] [2, 4, 6]"])

    def test_movement_and_polygon(self):
        lines = run("""
            x = [0] * 5
            y = [0] * 5
            print(talvek.csrmov(x, y, 5), x, y)
            x = [0] * 5
            y = [0] * 5
            print(talvek.csrpol(x, y, 5), x, y)
            """, ["move 1 1", "press 5 6", "move 7 8", "release 7 8",
                  "press 100 100", "move 150 100", "release 150 100", "move 150 180",
                  "click 150 180", "rclick"])
        self.assertEqual(lines, ["2 [5, 7, 0, 0, 0] [6, 8, 0, 0, 0]",
                                 "3 [100, 150, 150, 0, 0] [100, 100, 180, 0, 0]"])

    def test_nmax_below_one_returns_zero_without_waiting(self):
        lines = run("""
            x = [9, 9]
            y = [9, 9]
            print(talvek.csrmov(x, y, 0), x, y)
            print(talvek.csrpt1())
            """, ["click 3 4"])
        self.assertEqual(lines, ["0 [9, 9] [9, 9]", "(3, 4)"])


class Bands(unittest.TestCase):
    def test_line_and_rectangle(self):
        lines = run("""
            print(talvek.csrlin())
            print(talvek.csrrec())
            """, ["press 10 10", "move 40 50", "release 40 50",
                  "press 300 200", "move 390 250", "move 420 260", "release 430 270"])
        self.assertEqual(lines, ["(10, 10, 40, 50)", "(300, 200, 390, 270)"])


class Keys(unittest.TestCase):
    def test_csrpos_and_csrkey(self):
        lines = run("""
            print(talvek.csrpos(100, 80))
            talvek.csrmod("SET", "POS")
            print(talvek.csrpos(5000, 7))
            talvek.csrmod("STAN", "POS")
            print(talvek.csrpos(20, 30))
            talvek.sendbf()
            print(talvek.csrkey(), talvek.csrkey())
            """, ["key a", "key ESC"])
        # The wait ends at "a"; SET places the pointer on the clip edge and
        # returns at once; Escape ends the next wait, and its character,
        # still queued, is read once by csrkey.
        self.assertEqual(lines[0], "(100, 80, 97)")
        self.assertEqual(lines[1], "(5000, 7, 0)")
        self.assertEqual(lines[2], "(20, 30, 27)")
        self.assertEqual(lines[3], "27 0")


class Devices(unittest.TestCase):
    def test_no_cursor_input_on_files(self):
        r = support.run_python(support.script("""
            talvek.metafl("PDF")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            x = [4, 4]
            print(talvek.csrpos(1, 2), talvek.csrkey(), talvek.csrpts(x, [4, 4], 2), x)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("(1, 2, -1) -1 0 [4, 4]", r.stdout)
        self.assertEqual(r.stdout.count("Bad output device"), 3, r.stdout)

    def test_no_events_left_ends_the_input(self):
        lines = run("""
            print(talvek.csrpts([0, 0], [0, 0], 2))
            print(talvek.csrrec())
            talvek.tlvfin()
            """)
        self.assertIn("0", lines)
        self.assertIn(" <<<< No window events left: the input ends in csrpts!", lines)


if __name__ == "__main__":
    unittest.main()
