"""Character codes, fonts and alphabets through the module."""

import textwrap
import unittest

import talvek

from support import run_python

# The same plot as the C++ test of the text page writes these bytes.
GOLDEN_HI = (
    "      10.0       6.0\n"
    "99.000000099.000000086.0000000 0.1000000 0.5000000 3.0000000 0.1000000 0.4510000\n"
    " 2.0000000 0.1326667 0.5000000 3.0000000 0.1326667 0.4510000 2.0000000 0.1000000\n"
    " 0.4790000 3.0000000 0.1326667 0.4790000 2.0000000 0.1653333 0.5000000 3.0000000\n"
    " 0.1653333 0.5070000 2.0000000 0.1653333 0.4860000 3.0000000 0.1653333 0.4510000\n"
    " 2.0000000 9.0000000\n")


class TextRoutines(unittest.TestCase):
    def test_utf8_both_ways(self):
        text, n = talvek.intutf([65, 252, 8364], 3, "", 20)
        self.assertEqual((text, n), ("A\u00fc\u20ac", 6))
        self.assertEqual(talvek.intutf([], 0, "unused", 20), ("", 0))
        codes = [0] * 6
        self.assertEqual(talvek.utfint("A\u00fc\u20ac", codes, 6), 3)
        self.assertEqual(codes, [65, 252, 8364, 0, 0, 0])
        # The buffer is the one lent: a short buffer holds whole characters only.
        text, n = talvek.intutf([8364, 8364], 2, "", 4)
        self.assertEqual(text, "\u20ac")

    def test_fonts_and_alphabets_in_a_plot(self):
        r = run_python(textwrap.dedent("""\
            import talvek
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            for font in ("complx", "duplx", "triplx", "simplx", "gothic",
                         "helve", "helves", "helvet", "serif", "tlvalf"):
                getattr(talvek, font)()
            talvek.chacod("UTF8"); talvek.eushft("GERM", "!")
            talvek.basalf("GREEK"); print("alphabet", talvek.getalf())
            talvek.basalf("STAN")
            talvek.smxalf("GREE", "[", "]", 1); talvek.mixalf()
            print("mixed", talvek.gmxalf("GREE"))
            talvek.chacod("EBCDIC")
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("alphabet GREEK\n", r.stdout)
        self.assertIn("mixed ('[', ']', 1)\n", r.stdout)
        self.assertIn("Warning 2: Incorrect parameter in chacod!   (EBCDIC)", r.stdout)

    def test_text_output_in_a_plot(self):
        r = run_python(textwrap.dedent("""\
            import os, talvek
            os.environ["SOURCE_DATE_EPOCH"] = "931147500"
            talvek.page(1001, 601)
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.height(36)
            print("length", talvek.nlmess("ABC"), talvek.nlmess("   "))
            talvek.angle(90)
            print("rotated", talvek.nlmess("ABC"))
            talvek.angle(0)
            talvek.chaspc(0.5)
            print("spaced", talvek.nlmess("AB"))
            talvek.chaspc(0.0)
            talvek.fixspc(1.0)
            print("fixed", talvek.nlmess("AB"))
            talvek.reset("FIXSPC")
            talvek.chawth(0.5); talvek.chaang(15.0); talvek.symrot(30.0)
            talvek.txtjus("CENT"); talvek.txtjus("MIDD"); talvek.txtbgd(-1); talvek.frmess(0)
            talvek.messag("Hello", 500, 300)
            talvek.messag("again", 999, 999)
            talvek.paghdr("left", "right", 2, 0)
            talvek.height(0)
            talvek.chawth(3.0)
            talvek.txtjus("SIDE")
            talvek.tlvfin()
            print("file", os.path.getsize("talvek.met") > 200)
            print("after", talvek.nlmess("ABC"))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("length 105 0\n", out)
        self.assertIn("rotated 105\n", out)
        self.assertIn("spaced 88\n", out)
        self.assertIn("fixed 98\n", out)
        self.assertIn("file True\n", out)
        self.assertIn("after 0\n", out)
        self.assertIn("Warning 2: Incorrect parameter in height!   ( 0)", out)
        self.assertIn("Warning 2: Incorrect parameter in chawth!", out)
        self.assertIn("Warning 2: Incorrect parameter in txtjus!   (SIDE)", out)
        self.assertIn("Warning 3: Incorrect level in nlmess!", out)

    def test_same_bytes_as_the_library(self):
        # The C++ test of the text page draws the same plot.
        r = run_python(textwrap.dedent("""\
            import talvek
            talvek.page(1001, 601)
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.height(50)
            talvek.messag("Hi", 100, 100)
            talvek.tlvfin()
            print(repr(open("talvek.met").read()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.splitlines()[-1], repr(GOLDEN_HI))

if __name__ == "__main__":
    unittest.main()
