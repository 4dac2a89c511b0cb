"""Axis systems through the module: the page of the C++ axis tests drawn
from Python with the same bytes, scaling and level warnings, automatic
scaling, gaxpar and flen, and every axis, tick and label setter."""

import os
import unittest

from support import run_python, script

GOLDEN_PAGE = os.path.join(os.environ.get("TALVEK_SOURCE_DIR", ""), "tests", "data", "axes_page.met")




class AxisSystemsFromPython(unittest.TestCase):
    def test_same_page_as_the_library(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(400, 900)
            talvek.axslen(1200, 700)
            talvek.name("Time [s]", "X")
            talvek.name("Amplitude", "Y")
            talvek.ticks(4, "X")
            talvek.graf(0, 10, 0, 2, -1, 1, -1, 0.5)
            talvek.errbar([1, 3.5, 6, 8.5], [-0.5, 0.25, 0.6, 0.1], [0.2, 0.3, 0.1, 0.4],
                          [0.1, 0.2, 0.3, 0.5], 4)
            talvek.endgrf()
            talvek.axspos(1950, 900)
            talvek.axslen(800, 700)
            talvek.axsscl("LOG", "XY")
            talvek.labels("LOG", "XY")
            talvek.labdig(-1, "XY")
            talvek.name("Frequency", "X")
            talvek.graf(-1, 3, -1, 1, 0, 2, 0, 1)
            talvek.endgrf()
            for key in ("SCALE", "LABELS", "NAME"):
                talvek.reset(key)
            talvek.axspos(400, 1800)
            talvek.axslen(2000, 500)
            talvek.labels("TIME", "X")
            talvek.timopt()
            talvek.labtyp("VERT", "X")
            talvek.labels("EXP", "Y")
            talvek.labdig(1, "XY")
            talvek.setgrf("LABE", "TICK", "TICK", "NAME")
            talvek.name("Right axis", "Y")
            talvek.ticpos("CENT", "Y")
            talvek.graf(0, 86400, 0, 10800, -5000, 5000, -5000, 2500)
            talvek.endgrf()
            talvek.tlvfin()
            print(repr(open("talvek.met").read()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(GOLDEN_PAGE, encoding="ascii") as f:
            golden = f.read()
        self.assertEqual(r.stdout.splitlines()[-1], repr(golden))

    def test_scaling_warnings_and_levels(self):
        r = run_python(script("""
            talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.graf(5, 5, 5, 1, 0, 10, 0, 2)
            talvek.errbar([1.0], [1.0], [0.1], [0.1], 1)
            talvek.axsscl("LOG", "Y")
            talvek.graf(0, 10, 0, 2, float("nan"), 2, 0, 1)
            talvek.graf(0, 10, 12, 2, 0, 2, 0, 1)
            talvek.errbar([1.0, 2.0], [-1.0, 10.0], [0.1, 0.1], [0.1, 0.1], 2)
            talvek.endgrf()
            talvek.setscl([0.0, -2.0], 2, "Y")
            talvek.graf(0, 10, 0, 2, 0, 1, 0, 1)
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn(" <<<< Warning 3: Incorrect level in graf!   ( 0)\n", out)
        self.assertIn(" <<<< Warning 10: Begin and end of scaling are equal in graf!\n", out)
        self.assertIn(" <<<< Warning 3: Incorrect level in errbar!   ( 1)\n", out)
        self.assertEqual(out.count("Warning 10:"), 2)
        self.assertIn(" <<<< Warning 12: Startlabel out of scaling in graf!\n", out)
        self.assertIn(" <<<< Warning 27: Non positive values for log scaling in errbar!\n", out)
        self.assertIn("Warning 23: Non positive minimum for log scaling (set to 0.1) in graf!", out)
        self.assertIn("Warning 24: Non positive maximum for log scaling (set to 1.0) in graf!", out)

    def test_gaxpar_flen_and_automatic_scaling(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axslen(2000, 1000)
            print("gaxpar", talvek.gaxpar(0.3, 9.6, "EXTE", "X"))
            print("descending", talvek.gaxpar(9.6, 0.3, "NOEX", "X"))
            print("flen", talvek.flen(-12.345, 2), talvek.flen(999.5, -1))
            talvek.setscl([-3.7, 12.1, 5.0], 3, "X")
            talvek.axslen(1500, 1000)
            talvek.nograf()
            talvek.graf(0, 1, 0, 1, 0, 1, 0, 1)
            talvek.endgrf()
            talvek.setscl([], 0, "RES")
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("gaxpar (0.0, 10.0, 0.0, 1.0, -1)\n", r.stdout)
        self.assertIn("descending (9.6, 0.3, 9.0, -1.0, -1)\n", r.stdout)
        self.assertIn("flen 6 4\n", r.stdout)

    def test_every_setter(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.ax3len(1500, 1000, 800)
            talvek.axsorg(1000, 1000)
            talvek.axstyp("CROS")
            talvek.axclrs(3, "ALL", "XY")
            talvek.axends("NOEN", "X")
            talvek.axsbgd(5)
            talvek.frame(2)
            talvek.frmclr(4)
            talvek.grace(3)
            talvek.center()
            talvek.noline("Z")
            talvek.neglog(1e-3)
            talvek.gapcrv(0.5)
            talvek.gapsiz(1.5, "XY")
            talvek.axis3d(2.0, 2.0, 1.0)
            talvek.autres3d(10, 10, 10)
            talvek.flab3d()
            talvek.ticks(3, "XY")
            talvek.ticlen(30, 20)
            talvek.ticmod("DAYS", "X")
            talvek.logtic("FULL")
            talvek.labdis(20, "XY")
            talvek.labjus("LEFT", "Y")
            talvek.labpos("SHIF", "X")
            talvek.labclr(2, "BAR")
            talvek.labl3d("HORI")
            talvek.labels("PERC", "PIE")
            talvek.digits(2, "Y")
            talvek.intax()
            talvek.mylab("one", 1, "Y")
            talvek.rgtlab()
            talvek.rvynam()
            talvek.labmod("LANG", "GERM", "X")
            talvek.namdis(40, "XY")
            talvek.namjus("LEFT", "X")
            talvek.hname(30)
            talvek.scale("LIN", "XY")
            talvek.ax2grf()
            talvek.graf(-5, 5, -5, 1, -5, 5, -5, 1)
            talvek.axgit()
            talvek.axsers()
            talvek.box2d()
            talvek.endgrf()
            talvek.axslen(1, 1)
            talvek.ticks(-1, "X")
            talvek.labels("ROUND", "X")
            talvek.labmod("COLOR", "RED", "X")
            talvek.hname(0)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        for warning in ("Incorrect parameter in axslen!   ( 1)", "Incorrect parameter in ticks!   ( -1)",
                        "Incorrect parameter in labels!   (ROUND)", "Incorrect parameter in labmod!   (COLOR)",
                        "Incorrect parameter in hname!   ( 0)"):
            self.assertIn(warning, out)
        self.assertEqual(out.count("Warning"), 5, out)


if __name__ == "__main__":
    unittest.main()
