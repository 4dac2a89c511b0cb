"""Character codes, fonts and alphabets through the module."""

import textwrap
import unittest

import talvek

from support import run_python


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


if __name__ == "__main__":
    unittest.main()
