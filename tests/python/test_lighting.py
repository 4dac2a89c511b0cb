"""Lighting and materials from Python: the lit colour that getlit returns
for a table of light and material settings against a Phong sum computed
here, and the warnings of the setters."""

import math
import textwrap
import unittest

import talvek

from support import run_python

L = (4.0, -5.0, 4.0)  # default eye and light 1 in the default box


def unit(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def phong(point, normal, lights, amb_m, dif_m, spe_m, expo, eye=L, glob=0.2):
    """One light model term by term: global ambient, then per light its
    ambient, diffuse and specular parts over the attenuation."""
    v = unit(tuple(e - p for e, p in zip(eye, point)))
    out = [glob * a for a in amb_m]
    for pos, amb, dif, spe, att in lights:
        d = math.dist(pos, point)
        lv = tuple((q - p) / d for q, p in zip(pos, point))
        c = sum(n * l for n, l in zip(normal, lv))
        r = sum((2 * c * n - l) * w for n, l, w in zip(normal, lv, v))
        a = att[0] + att[1] * d + att[2] * d * d
        for k in range(3):
            term = amb_m[k] * amb[k]
            term += dif_m[k] * dif[k] * c if c >= 0 else 0.0
            s = spe_m[k] * spe[k]
            if s > 1e-35 and c > 1e-7 and r > 0:
                term += s * r**expo
            out[k] += term / a
    return [min(c, 1.0) for c in out]


ONE = (1.0, 1.0, 1.0)
ZERO = (0.0, 0.0, 0.0)
CASES = [
    # name, setter calls, normal, lights, material ambient, diffuse, specular, exponent
    ("defaults", [], unit(L), [(L, ZERO, ONE, ONE, (1, 0, 0))], (0.2,) * 3, (0.8,) * 3, ZERO, 0),
    ("away", [], unit((-4, 5, -4)), [(L, ZERO, ONE, ONE, (1, 0, 0))], (0.2,) * 3, (0.8,) * 3, ZERO, 0),
    ("red material", [("matop3", 0.9, 0.1, 0.3, "DIFF")], unit((1, -1, 2)),
     [(L, ZERO, ONE, ONE, (1, 0, 0))], (0.2,) * 3, (0.9, 0.1, 0.3), ZERO, 0),
    ("shiny", [("litpos", 1, 0.0, 0.0, 5.0, "ABS"), ("matopt", 0.6, "SPEC"), ("matopt", 3.0, "EXPO"),
               ("matopt", 0.3, "DIFF")],
     (0.0, 0.0, 1.0), [((0, 0, 5), ZERO, ONE, ONE, (1, 0, 0))], (0.2,) * 3, (0.3,) * 3, (0.6,) * 3, 3.0),
    ("attenuated coloured light", [("litop3", 1, 0.2, 0.6, 0.9, "DIFF"), ("litopt", 1, 0.3, "LINE"),
                                   ("litopt", 1, 0.4, "AMBI")],
     unit((0, -1, 1)), [(L, (0.4,) * 3, (0.2, 0.6, 0.9), ONE, (1, 0.3, 0))], (0.2,) * 3, (0.8,) * 3, ZERO, 0),
    ("two lights", [("litmod", 2, "ON"), ("litpos", 2, -3.0, 1.0, 2.0, "ABS"), ("litop3", 2, 0.1, 0.2, 0.3, "DIFF"),
                    ("litopt", 1, 0.5, "DIFF")],
     unit((-1, 0, 1)), [(L, ZERO, (0.5,) * 3, ONE, (1, 0, 0)), ((-3, 1, 2), ZERO, (0.1, 0.2, 0.3), ONE, (1, 0, 0))],
     (0.2,) * 3, (0.8,) * 3, ZERO, 0),
]


class LightingTest(unittest.TestCase):
    def open_3d(self):
        talvek.metafl("VIRT")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.nograf()
        talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)

    def test_getlit_against_a_phong_sum(self):
        point = (0.1, -0.2, 0.3)
        for name, calls, normal, lights, am, dm, sm, ex in CASES:
            with self.subTest(case=name):
                self.open_3d()
                talvek.light("ON")
                for call in calls:
                    getattr(talvek, call[0])(*call[1:])
                want = phong(point, normal, lights, am, dm, sm, ex)
                got = talvek.getlit(*point, *normal)
                self.assertEqual(got >> 24, 1, "an explicit RGB value")
                rgb = (got & 255, (got >> 8) & 255, (got >> 16) & 255)
                for g, w in zip(rgb, want):
                    self.assertLessEqual(abs(g - w * 255), 0.5 + 1e-9)
                talvek.light("OFF")
                talvek.setclr(77)
                self.assertEqual(talvek.getlit(*point, *normal), 77)
                talvek.endgrf()
                talvek.tlvfin()

    def test_setters_warn_and_keep_their_values(self):
        r = run_python(textwrap.dedent("""\
            import talvek
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.light("MAYBE")
            talvek.litmod(9, "ON")
            talvek.litpos(0, 1.0, 1.0, 1.0, "ABS")
            talvek.litopt(1, -1.0, "DIFF")
            talvek.litop3(1, 0.5, -0.5, 0.5, "SPEC")
            talvek.matopt(-1.0, "EXPO")
            talvek.matop3(0.5, 0.5, 0.5, "GLOW")
            talvek.nograf()
            talvek.graf3d(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
            talvek.light("ON")
            print("LIT", talvek.getlit(0.0, 0.0, 0.0, 4 / 57 ** 0.5, -5 / 57 ** 0.5, 4 / 57 ** 0.5))
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertEqual(out.count("Warning 2"), 4, out)
        self.assertEqual(out.count("Warning 1"), 3, out)
        # 0.84 of every component: nothing was stored by the refused calls.
        lit = int(out.split("LIT")[1].split()[0])
        self.assertEqual(lit, 0x01000000 | round(0.84 * 255) * 0x010101)


if __name__ == "__main__":
    unittest.main()
