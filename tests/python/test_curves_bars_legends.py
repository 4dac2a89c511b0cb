"""Curves, bar graphs and legends through the module: the legend page of the
C++ tests drawn from Python with the same bytes, the legend buffer that the
module owns and its size check, the warnings of NaN, empty and unequal
arrays, and every setter of curves, bars and legends."""

import os
import unittest

from support import run_python, script

GOLDEN_PAGE = os.path.join(os.environ.get("TALVEK_SOURCE_DIR", ""), "tests", "data", "legend_page.met")




class LegendPage(unittest.TestCase):
    def test_same_page_as_the_library(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(300, 1600)
            talvek.axslen(1100, 1100)
            talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
            x = [0.5 * i for i in range(21)]
            talvek.chncrv("BOTH")
            talvek.curve(x, [5 + 3 * math.sin(v) for v in x], 21)
            talvek.incmrk(4)
            talvek.marker(16)
            talvek.curve(x, [1 + 0.4 * v for v in x], 21)
            talvek.incmrk(-2)
            talvek.curve(x, [9 - 0.3 * v for v in x], 21)
            talvek.incmrk(0)
            talvek.legini("ignored", 3, 16)
            for i, text in enumerate(("sine", "rising", "falling")):
                talvek.leglin("", text, i + 1)
            talvek.legtit("Curves")
            print(talvek.nxlegn(""), talvek.nylegn(""))
            talvek.legend("", 7)
            talvek.endgrf()
            talvek.axspos(1700, 1600)
            talvek.axslen(1100, 1100)
            talvek.graf(0, 4, 0, 1, 0, 10, 0, 2)
            talvek.bargrp(3, 0.1)
            talvek.shdpat(3)
            for v in ([3, 5, 4], [6, 2, 5], [4, 4, 7]):
                talvek.bars([1, 2, 3], [0, 0, 0], v, 3)
            talvek.legini("", 3, 16)
            for i, text in enumerate(("first", "second", "third")):
                talvek.leglin("", text, i + 1)
            talvek.legtit("Bars")
            talvek.nxlegn("")
            talvek.nylegn("")
            talvek.legend("", 8)
            talvek.endgrf()
            talvek.tlvfin()
            print(repr(open("talvek.met").read()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(GOLDEN_PAGE, encoding="ascii") as f:
            golden = f.read()
        lines = r.stdout.splitlines()
        self.assertEqual(lines[-1], repr(golden))
        width, height = (int(v) for v in lines[0].split())
        self.assertGreater(width, 100)
        self.assertGreater(height, 100)


class LegendBuffer(unittest.TestCase):
    def test_before_legini_and_after_a_refused_one(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
            talvek.curve([0, 10], [0, 10], 2)
            # No buffer yet: the library warns and the module returns.
            talvek.legend("x", 7)
            talvek.leglin("x", "text", 1)
            print(talvek.nxlegn("x"), talvek.nylegn("x"))
            # A legend of 80 lines of 256 characters, then a legini that the
            # library refuses: the lines of the first must not be written
            # into the new, smaller buffer.
            talvek.legini("", 80, 256)
            talvek.leglin("", "line 80", 80)
            talvek.legini("", 1, 300)
            talvek.leglin("", "line 80", 80)
            talvek.legini("", -1, 5)
            talvek.legini("", 10 ** 9, 10 ** 9)
            talvek.legend("", 7)
            print(talvek.nxlegn(""))
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn(" <<<< Warning 15: No call to legini before in legend!\n", out)
        self.assertIn(" <<<< Warning 15: No call to legini before in leglin!\n", out)
        self.assertIn("0 0\n", out)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in legini!   ( 300)\n", out)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in legini!   ( -1)\n", out)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in legini!   ( 1000000000)\n", out)
        self.assertIn(" <<<< Warning 15: No call to legini before in nxlegn!\n", out)
        self.assertNotIn("Warning 17:", out)

    def test_a_buffer_of_another_plot_is_too_small(self):
        # Two threads with contexts of their own share the module's buffer:
        # the second legini replaces it by a smaller one, and the first
        # thread's legend finds its lines do not fit.
        r = run_python(script("""
            import threading
            talvek.thrini(2)
            done = threading.Event()
            second = threading.Event()
            def first():
                talvek.setfil("a.met"); talvek.tlvini(); talvek.errmod("PROT", "OFF")
                talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
                talvek.legini("", 20, 40)
                done.set(); second.wait()
                talvek.leglin("", "twenty", 20)
                talvek.legend("", 7)
                talvek.endgrf(); talvek.tlvfin()
            def other():
                done.wait()
                talvek.setfil("b.met"); talvek.tlvini(); talvek.errmod("PROT", "OFF")
                talvek.legini("", 1, 1)
                talvek.tlvfin()
                second.set()
            a = threading.Thread(target=first); b = threading.Thread(target=other)
            a.start(); b.start(); a.join(); b.join()
            talvek.thrfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(" <<<< Warning 17: Not enough store for the legend buffer in leglin!   ( 1)\n", r.stdout)
        self.assertIn(" <<<< Warning 17: Not enough store for the legend buffer in legend!   ( 1)\n", r.stdout)


class CurveWarnings(unittest.TestCase):
    def test_nan_empty_and_unequal_arrays(self):
        r = run_python(script("""
            nan = float("nan")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
            talvek.nancrv("ON")
            talvek.curve([1, 2, 3, 4], [1, nan, 3, 4], 4)
            talvek.polcrv("SPLI")
            talvek.curve([1, 2, 3, 4], [1, nan, 3, 4], 4)
            talvek.polcrv("LINE")
            talvek.nancrv("OFF")
            talvek.curve([1, nan, 3], [nan, 2, 3], 3)
            talvek.curve([], [], 0)
            talvek.curve([1], [1], 1)
            talvek.bars([1, 2], [0, 0], [nan, 1], 2)
            talvek.fbars([1], [1], [2], [0], [nan], 1)
            try:
                talvek.bars([1, 2, 3], [0, 0], [1, 2, 3], 3)
            except MemoryError as e:
                print("MemoryError", e)
            talvek.barpos("TICK")
            talvek.bars([1, 2, 3], [0, 0, 0], [1, 2, 3], 3)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn(" <<<< Warning 160: NaN Values are not handled for spline interpolation in curve!\n", out)
        self.assertEqual(out.count(" <<<< Warning 2: Incorrect parameter in curve!\n"), 1)
        self.assertIn("MemoryError out of range", out)
        self.assertIn(" <<<< Warning 28: Number of bars unequal number of main ticks in bars!\n", out)


class Setters(unittest.TestCase):
    def test_every_setter_stores_and_checks(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            for call in (lambda: talvek.polcrv("STEP"), lambda: talvek.incmrk(-3),
                         lambda: talvek.marker(5), lambda: talvek.hsymbl(40),
                         lambda: talvek.mrkclr(2), lambda: talvek.thkcrv(3),
                         lambda: talvek.chncrv("LINE"), lambda: talvek.inccrv(2),
                         lambda: talvek.chnatt(), lambda: talvek.nancrv("ON"),
                         lambda: talvek.nochek(), lambda: talvek.barwth(-20),
                         lambda: talvek.barmod("VARI", "WIDTH"), lambda: talvek.bargrp(2, 0.2),
                         lambda: talvek.barpos("AXIS"), lambda: talvek.bartyp("3DVE"),
                         lambda: talvek.barclr(1, 2, 3), lambda: talvek.barbor(4),
                         lambda: talvek.baropt(10.0, 30.0), lambda: talvek.chnbar("BOTH"),
                         lambda: talvek.legtyp("TABL"), lambda: talvek.legsel([1, 3], 2),
                         lambda: talvek.legbgd(5), lambda: talvek.legclr(),
                         lambda: talvek.mixleg(), lambda: talvek.lfttit()):
                print(repr(call()))
            talvek.legini("", 3, 10)
            for call in (lambda: talvek.legpat(0, 1, -1, -1, -1, 1), lambda: talvek.legpos(10, 20),
                         lambda: talvek.legopt(3.0, 1.0, 1.0), lambda: talvek.legval(2.0, "SYMB"),
                         lambda: talvek.legtbl(2, "HORI"), lambda: talvek.legtit("T")):
                print(repr(call()))
            talvek.polcrv("WAVE"); talvek.thkcrv(0); talvek.bargrp(0, 0.1)
            talvek.barmod("VARI", "SIZE"); talvek.legval(1.0, "WIDE"); talvek.legtyp("VERT")
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertEqual(out.count("None\n"), 32)
        for text in (" <<<< Warning 2: Incorrect parameter in polcrv!   (WAVE)\n",
                     " <<<< Warning 2: Incorrect parameter in thkcrv!   ( 0)\n",
                     " <<<< Warning 2: Incorrect parameter in bargrp!   ( 0)\n",
                     " <<<< Warning 2: Incorrect parameter in barmod!   (SIZE)\n",
                     " <<<< Warning 2: Incorrect parameter in legval!   (WIDE)\n",
                     " <<<< Warning 182: legtyp must be called before legini in legtyp!\n"):
            self.assertIn(text, out)
        self.assertNotIn("Warning 3", out)

    def test_levels(self):
        r = run_python(script("""
            talvek.curve([0, 1], [0, 1], 2)
            talvek.bars([1], [0], [1], 1)
            talvek.legini("", 1, 1)
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.legini("", 1, 4)
            talvek.legend("", 1)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        for name in ("curve", "bars", "legini", "legend"):
            self.assertIn(" <<<< Warning 3: Incorrect level in %s!" % name, r.stdout)


if __name__ == "__main__":
    unittest.main()
