"""The standard PostScript fonts through the module: psfont, hwfont, x11fnt."""

import textwrap
import unittest

from support import run_python


class DeviceFonts(unittest.TestCase):
    def test_postscript_text(self):
        r = run_python(textwrap.dedent("""\
            import os, talvek
            os.environ["SOURCE_DATE_EPOCH"] = "931147500"
            talvek.metafl("POST")
            talvek.page(1001, 1401)
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.psfont("helvetica-bold")
            talvek.height(100)
            print("length", talvek.nlmess("AB"))
            talvek.messag("AB", 100, 200)
            talvek.psfont("Garamond")
            talvek.hwfont()
            talvek.x11fnt("-*-times-*", "STAN")
            talvek.tlvfin()
            body = open("talvek.psc").read().split(" scale\\n", 1)[1]
            print("words", " ".join(body.split()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        # A and B of Helvetica-Bold (722 and 722 of 1000) at the capital
        # height 718, and the gap of a tenth of the height between them.
        self.assertIn("length 211\n", out)
        self.assertIn("(Helvetica-Bold) (Helvetica-Bold-German) GermanVec ReEncodeSmall "
                      "(Helvetica-Bold-German) 14.2 font (Helvetica-Bold-German) 39.5 font "
                      "65 ", out)
        self.assertIn("(Times-Roman) (Times-Roman-German) GermanVec ReEncodeSmall", out)
        self.assertIn("Warning 192: Not a standard PostScript font in psfont!   (Garamond)", out)
        self.assertIn("Warning 154: X11 fonts cannot be used in X11FNT!", out)

    def test_outputs_without_postscript_fonts(self):
        r = run_python(textwrap.dedent("""\
            import talvek
            talvek.psfont("Times-Roman")
            talvek.metafl("VAZA")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.psfont("Times-Roman")
            talvek.hwfont()
            print("length", talvek.nlmess("AB") > 0)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 3: Incorrect level in psfont!", r.stdout)
        self.assertIn("Warning 49: Fileformat is not PostScript in psfont!", r.stdout)
        self.assertIn("length True\n", r.stdout)

    def test_argument_errors(self):
        import talvek
        with self.assertRaises(TypeError):
            talvek.psfont(1)
        with self.assertRaises(TypeError):
            talvek.hwfont(1)
        with self.assertRaises(TypeError):
            talvek.x11fnt("a")


if __name__ == "__main__":
    unittest.main()
