"""EPS files as pages of other documents: no EPS file the library writes
(the examples, and a page of every kind of plot) holds an operator that an
EPS file must not use, each passes Ghostscript, and its gsave and grestore
pair up. A page of curves, a legend, bars and text that the axis frame
clips, included with clip and trim by latex and dvips and rendered by
Ghostscript, leaves no ink outside the frame of the included box."""

import glob
import math
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

import talvek

import support

EXAMPLES = os.path.join(os.environ.get("TALVEK_SOURCE_DIR", ""), "examples")

# Operators that an EPS file must not use: they reset or replace what the
# including document has set up (clip, matrix, page device, dictionaries),
# or end the job; and the ones that change the device's halftones and
# transfers.
FORBIDDEN = ("banddevice", "clear", "cleardictstack", "copypage", "erasepage", "exitserver", "framedevice",
             "grestoreall", "initclip", "initgraphics", "initmatrix", "quit", "renderbands", "setglobal",
             "setpagedevice", "setshared", "startjob", "nulldevice", "sethalftone", "setscreen", "settransfer",
             "setcolortransfer", "setmatrix", "setdevparams", "defaultmatrix")

N = 12
X = [i / (N - 1) for i in range(N)]
Z = [[math.sin(3 * a) * math.cos(3 * b) for b in X] for a in X]


def clipped_page():
    # Curves, bars and a legend that run out of the axis frame, in several
    # colours, widths and fonts; a line and text after the frame.
    talvek.graf(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5)
    talvek.color("RED")
    talvek.linwid(9)
    talvek.lncap("ROUND")
    talvek.curve([-0.5, 0.3, 1.6], [-0.4, 1.7, 0.2], 3)
    talvek.color("BLUE")
    talvek.psfont("Palatino-Italic")
    talvek.height(50)
    talvek.curve([0.0, 1.0], [0.1, 0.9], 2)
    talvek.legini("", 2, 20)
    talvek.leglin("", "first", 1)
    talvek.leglin("", "second", 2)
    talvek.legend("", 3)
    talvek.bars([0.2, 0.5, 0.8], [0.0] * 3, [0.5, 1.4, 0.8], 3)
    talvek.endgrf()
    talvek.messag("after the frame", 300, 150)
    talvek.line(100, 100, 2800, 2000)


def shaded_surface():
    talvek.graf3d(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5, -1.0, 1.0, -1.0, 1.0)
    talvek.surshd(X, N, X, N, Z)


def zbuffer_surface():
    talvek.graf3d(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5, -1.0, 1.0, -1.0, 1.0)
    talvek.zbfini()
    talvek.surshd(X, N, X, N, Z)
    talvek.zbffin()


def colour_cells():
    talvek.graf3(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5, -1.0, 1.0, -1.0, 1.0)
    talvek.crvmat(Z, N, N, 1, 1)


def filled_contours():
    talvek.graf(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5)
    talvek.conshd(X, N, X, N, Z, [-0.5, 0.0, 0.5], 3)


def contour_lines():
    talvek.graf(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5)
    for level in (-0.5, 0.0, 0.5):
        talvek.contur(X, N, X, N, Z, level)


def pie_chart():
    talvek.piegrf(" ", 0, [1.0, 2.0, 3.0, 4.0], 4)


def image_pixels():
    talvek.graf(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5)
    talvek.imgini()
    row = bytes((17 * i) % 256 for i in range(3 * 200))
    for y in range(100):
        talvek.wpxrow(row, 100, 200 + y, 200)
    talvek.imgfin()


def shaded_triangles():
    talvek.graf3(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5, -1.0, 1.0, -1.0, 1.0)
    talvek.crvtri([0.0, 1.0, 0.0, 1.0], [0.0, 0.0, 1.0, 1.0], [-1.0, 0.0, 0.5, 1.0], 4, [1, 2], [2, 4], [3, 3], 2)


PAGES = (("clipped", clipped_page), ("surshd", shaded_surface), ("surshd z-buffer", zbuffer_surface),
         ("crvmat", colour_cells), ("conshd", filled_contours), ("contur", contour_lines), ("piegrf", pie_chart),
         ("image mode", image_pixels), ("crvtri", shaded_triangles))


def draw_eps(path, routine):
    talvek.metafl("EPS")
    talvek.setfil(path)
    talvek.filmod("DELETE")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.errmod("CHECK", "OFF")  # the points out of the axis scaling are meant
    talvek.axspos(600, 1800)
    talvek.axslen(1600, 1200)
    routine()
    talvek.endgrf()
    talvek.tlvfin()


def operators(text):
    """The executable names of a PostScript text, strings and comments left
    out (enough for what the library writes)."""
    text = re.sub(r"%[^\n]*", " ", text)
    text = re.sub(r"\([^()]*\)", " ", text)
    return re.findall(r"(?<![/\w])[A-Za-z][A-Za-z0-9]*", text)


# Runs an example with PostScript written as EPS (and nothing else).
EXAMPLE_AS_EPS = textwrap.dedent("""\
    import sys, talvek
    path = sys.argv[1]
    write = talvek.metafl
    talvek.metafl = lambda fmt: write("EPS" if fmt == "PS" else fmt)
    source = open(path).read()
    source = source.replace('("PS", "ps")', '("PS", "eps")')
    exec(compile(source, path, "exec"), {"__file__": path, "__name__": "__main__"})
    """)


class EpsPages(unittest.TestCase):
    def check_eps(self, path):
        with open(path, encoding="latin-1") as f:
            text = f.read()
        self.assertTrue(text.startswith("%!PS-Adobe-3.0 EPSF-3.0\n"))
        ops = operators(text)
        self.assertEqual(sorted(set(FORBIDDEN) & set(ops)), [])
        self.assertEqual(ops.count("gsave"), ops.count("grestore"))
        g = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-dEPSCrop", "-sDEVICE=nullpage", path],
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(g.returncode, 0, g.stderr)
        self.assertEqual(g.stdout + g.stderr, "")

    def test_the_operator_scan_sees_operators(self):
        self.assertEqual(operators("%%Page: 1 1\n(initclip) show initclip /x 1 def 8#177 /Adieresis"),
                         ["show", "initclip", "def"])

    def test_no_page_uses_an_operator_that_eps_forbids(self):
        support.need_programs(self, "gs")
        with tempfile.TemporaryDirectory() as tmp:
            for name, routine in PAGES:
                with self.subTest(page=name):
                    path = os.path.join(tmp, "page.eps")
                    draw_eps(path, routine)
                    self.check_eps(path)

    def test_no_example_uses_an_operator_that_eps_forbids(self):
        support.need_programs(self, "gs")
        scripts = sorted(glob.glob(os.path.join(EXAMPLES, "*.py")))
        self.assertTrue(scripts)
        for script in scripts:
            name = os.path.splitext(os.path.basename(script))[0]
            with self.subTest(example=name), tempfile.TemporaryDirectory() as tmp:
                r = subprocess.run([sys.executable, "-c", EXAMPLE_AS_EPS, script], capture_output=True, text=True,
                                   timeout=120, cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.check_eps(os.path.join(tmp, name + ".eps"))

    def test_a_page_included_with_clip_and_trim_stays_in_its_box(self):
        support.need_programs(self, "latex", "dvips", "gs")
        image = support.need_module(self, "PIL.Image")
        with tempfile.TemporaryDirectory() as tmp:
            draw_eps(os.path.join(tmp, "page.eps"), clipped_page)
            # The box is framed in magenta, a colour that the page does not use.
            with open(os.path.join(tmp, "doc.tex"), "w") as f:
                f.write(textwrap.dedent(r"""
                    \documentclass{article}
                    \usepackage{graphicx}
                    \usepackage{color}
                    \pagestyle{empty}
                    \begin{document}
                    \noindent\setlength{\fboxsep}{0pt}\setlength{\fboxrule}{1pt}%
                    \fcolorbox[rgb]{1,0,1}{1,1,1}{\includegraphics[clip,trim=150 150 150 150]{page.eps}}
                    \end{document}
                    """))
            for argv in (["latex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"],
                         ["dvips", "-q", "-o", "doc.ps", "doc.dvi"],
                         ["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r50", "-o", "doc.png",
                          "doc.ps"]):
                r = subprocess.run(argv, capture_output=True, text=True, timeout=120, cwd=tmp)
                self.assertEqual(r.returncode, 0, argv[0] + ": " + r.stdout[-2000:] + r.stderr)
            with image.open(os.path.join(tmp, "doc.png")) as im:
                im = im.convert("RGB")
                w, h = im.size
                px = im.load()
                frame = [(x, y) for y in range(h) for x in range(w)
                         if px[x, y][0] > 200 and px[x, y][1] < 80 and px[x, y][2] > 200]
                self.assertTrue(frame)
                x1, x2 = min(p[0] for p in frame), max(p[0] for p in frame)
                y1, y2 = min(p[1] for p in frame), max(p[1] for p in frame)
                self.assertGreater(x2 - x1, 50)
                self.assertGreater(y2 - y1, 50)
                inside = outside = 0
                for y in range(h):
                    for x in range(w):
                        r, g, b = px[x, y]
                        if min(r, g, b) > 200:
                            continue
                        if x1 - 1 <= x <= x2 + 1 and y1 - 1 <= y <= y2 + 1:
                            inside += 1
                        else:
                            outside += 1
                self.assertGreater(inside, 1000)
                self.assertEqual(outside, 0)


if __name__ == "__main__":
    unittest.main()
