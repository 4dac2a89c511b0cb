"""The examples of the user guide (docs/guide.md) run as they stand.

Every ```python block runs in a fresh temporary folder with the built
module and must end without an exception, a warning or a message of the
library; every file it writes is read back by the format's own reader
(PDF: qpdf and pdftoppm; EPS: Ghostscript and the bounding box; SVG:
xmllint; PNG and TIFF: Pillow), with the sizes, colours and resolutions the
guide's text claims. The ```c block is compiled against the built library,
run, and its PDF read back the same way."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import support

SOURCE = os.environ.get("TALVEK_SOURCE_DIR", "")
BUILD = os.environ.get("TALVEK_BUILD_DIR", "")
GUIDE = os.path.join(SOURCE, "docs", "guide.md")
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# The files each example writes, in the order of the guide, under the
# heading of its section. Picture claims: size in pixels, Pillow mode,
# the colour of the corner pixel and the resolution in dots per inch.
EXAMPLES = [
    ("Your first plot to PDF", {"first.pdf": {}}),
    ("A PNG for the web", {"web.png": {"size": (1200, 848), "mode": "RGB", "corner": WHITE}}),
    ("A figure for a journal",
     {"journal.tif": {"size": (1004, 710), "mode": "RGB", "corner": WHITE, "dpi": 300}}),
    ("A figure for a journal", {"figure.eps": {"upright": True}}),
    ("Axes, labels and their decimals, legends", {"axes.svg": {}}),
    ("Missing data", {"gaps.pdf": {"gap": True}}),
    ("Missing data", {"missing.pdf": {"hole": True}}),
    ("Contours and colour bars", {"contours.pdf": {}}),
    ("Maps and the map data packages", {"europe.pdf": {}}),
    ("3-D", {"surface.png": {"size": (853, 603), "mode": "RGB", "corner": WHITE}}),
    ("Images", {"matrix.pdf": {}}),
    ("Images", {"pixels.png": {"size": (200, 100), "mode": "RGB", "corner": BLACK,
                               "at": ((100, 50), (255, 128, 0))}}),
    ("Messages", {"messages.pdf": {}, "run.log": {"text": "Warning 2: Incorrect parameter in color!"}}),
    ("Threads", {"thread0.pdf": {}, "thread1.pdf": {}}),
    ("Windows on an X display", {}),
]
TOOLS = ("qpdf", "pdftoppm", "gs", "xmllint")
# A line of the library's messages (warnings, values out of the axes, notes)
# or a warning wherever it stands; the protocol's count "Warnings: 0" is not.
MESSAGE = re.compile(r"^ <<<< |Warning [0-9]", re.M)


def blocks(language):
    """The code blocks of the guide in that language, each with the heading
    of its section."""
    out, heading, code = [], None, None
    with open(GUIDE, encoding="utf-8") as f:
        for line in f:
            if code is not None:
                if line.startswith("```"):
                    out.append((heading, "".join(code)))
                    code = None
                else:
                    code.append(line)
            elif line.startswith("## "):
                heading = line[3:].strip()
            elif line.strip() == "```" + language:
                code = []
    return out


def run(argv, cwd, env=None):
    return subprocess.run(argv, cwd=cwd, env=env, capture_output=True, text=True, timeout=240)


class Guide(unittest.TestCase):
    def check_pdf(self, folder, name, claims):
        q = run(["qpdf", "--check", name], folder)
        self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
        p = run(["pdftoppm", "-r", "30", "-png", "-aa", "no", "-aaVector", "no", name, "page"], folder)
        self.assertEqual((p.returncode, p.stderr), (0, ""))
        image = support.need_module(self, "PIL.Image")
        with image.open(os.path.join(folder, "page-1.png")) as page:
            rgb = page.convert("RGB")
        colours = rgb.getcolors(1 << 20)
        # More than the white page: axes, curves or fills were drawn.
        self.assertGreater(len(colours), 1)
        self.assertLess(max(colours)[0], rgb.size[0] * rgb.size[1])
        if claims.get("gap"):
            # The frame of the axis system (0..10 by -1..1): the rows and
            # columns that are dark over most of the page's width and the
            # frame's height. Inside it, the column at x = 5 (no data) has
            # no pixel drawn, the columns at x = 3 and 7 the curve.
            w, h = rgb.size
            dark = [[sum(rgb.getpixel((x, y))) < 200 for x in range(w)] for y in range(h)]
            rows = [y for y in range(h) if sum(dark[y]) > w // 2]
            top, bottom = min(rows), max(rows)
            cols = [x for x in range(w)
                    if sum(dark[y][x] for y in range(top, bottom + 1)) > 0.8 * (bottom - top)]
            left, right = min(cols), max(cols)
            self.assertGreater(right - left, w // 2)

            def column(u):
                x = round(left + u / 10.0 * (right - left))
                return sum(rgb.getpixel((x, y)) != WHITE for y in range(top + 4, bottom - 3))

            self.assertEqual(column(5.0), 0)
            self.assertGreater(column(3.0), 0)
            self.assertGreater(column(7.0), 0)
        if claims.get("hole"):
            # The cells of x -0.5..0.5, y -1.5..-0.9 are left white, and
            # the field around them is coloured. The axis system runs from
            # x = -2 to 2 and y = -2 to 2 on the page; find it by the
            # coloured pixels.
            w, h = rgb.size
            filled = [(x, y) for y in range(h) for x in range(w)
                      if rgb.getpixel((x, y)) not in (WHITE, BLACK)]
            x0 = min(x for x, _ in filled)
            x1 = max(x for x, _ in filled)
            y0 = min(y for _, y in filled)
            y1 = max(y for _, y in filled)

            def pixel(u, v):  # axis coordinates to the page picture
                return (round(x0 + (u + 2.0) / 4.0 * (x1 - x0)),
                        round(y1 - (v + 2.0) / 4.0 * (y1 - y0)))

            self.assertEqual(rgb.getpixel(pixel(0.0, -1.2)), WHITE)
            self.assertNotIn(rgb.getpixel(pixel(0.0, -0.2)), (WHITE, BLACK))
            self.assertNotIn(rgb.getpixel(pixel(1.0, -1.2)), (WHITE, BLACK))

    def check_eps(self, folder, name, claims):
        with open(os.path.join(folder, name), encoding="latin-1") as f:
            text = f.read()
        self.assertTrue(text.startswith("%!PS-Adobe-3.0 EPSF-3.0"))
        box = [int(v) for v in re.search(r"^%%BoundingBox:\s*(-?\d+) (-?\d+) (-?\d+) (-?\d+)",
                                         text, re.M).groups()]
        g = run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=bbox", name], folder)
        self.assertEqual(g.returncode, 0, g.stderr)
        drawn = [float(v) for v in re.search(r"%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+)",
                                             g.stderr).groups()]
        # What Ghostscript draws lies within the box the file declares.
        self.assertGreaterEqual(drawn[0], box[0] - 1)
        self.assertGreaterEqual(drawn[1], box[1] - 1)
        self.assertLessEqual(drawn[2], box[2] + 1)
        self.assertLessEqual(drawn[3], box[3] + 1)
        if claims.get("upright"):
            # The landscape plot stands upright: wider than high, both the
            # declared box and the drawing.
            self.assertGreater(box[2] - box[0], box[3] - box[1])
            self.assertGreater(drawn[2] - drawn[0], drawn[3] - drawn[1])

    def check_picture(self, folder, name, claims):
        image = support.need_module(self, "PIL.Image")
        with image.open(os.path.join(folder, name)) as picture:
            picture.load()
            self.assertEqual(picture.size, claims["size"])
            self.assertEqual(picture.mode, claims["mode"])
            if "dpi" in claims:
                self.assertEqual(tuple(round(v) for v in picture.info["dpi"]),
                                 (claims["dpi"], claims["dpi"]))
            rgb = picture.convert("RGB")
        self.assertEqual(rgb.getpixel((2, 2)), claims["corner"])
        if "at" in claims:
            self.assertEqual(rgb.getpixel(claims["at"][0]), claims["at"][1])
        # Something besides the background was drawn.
        self.assertGreater(len(rgb.getcolors(1 << 24)), 1)

    def check_file(self, folder, name, claims):
        ext = os.path.splitext(name)[1]
        if ext == ".pdf":
            self.check_pdf(folder, name, claims)
        elif ext == ".eps":
            self.check_eps(folder, name, claims)
        elif ext == ".svg":
            x = run(["xmllint", "--noout", "--nonet", name], folder)
            self.assertEqual((x.returncode, x.stderr), (0, ""))
        elif ext in (".png", ".tif"):
            self.check_picture(folder, name, claims)
        elif ext == ".log":
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                self.assertIn(claims["text"], f.read())
        else:
            self.fail("no reader for " + name)

    def test_the_guide_has_the_examples(self):
        self.assertEqual([h for h, _ in blocks("python")], [h for h, _ in EXAMPLES])
        self.assertEqual(len(blocks("c")), 1)

    def test_every_python_example_runs_and_its_files_pass_their_readers(self):
        support.need_programs(self, *TOOLS)
        maps = os.path.join(BUILD, "data", "map", "gshhs_i.b")
        env = dict(os.environ, SOURCE_DATE_EPOCH="931147500", TALVEK_DISPLAY="headless")
        for (heading, code), (_, files) in zip(blocks("python"), EXAMPLES):
            with self.subTest(section=heading, files=sorted(files)), \
                    tempfile.TemporaryDirectory() as tmp:
                if "europe.pdf" in files and not os.path.exists(maps):
                    support.missing_reader(self, "the intermediate shorelines " + maps,
                                           "gmt-gshhg-low")
                with open(os.path.join(tmp, "example.py"), "w", encoding="utf-8") as f:
                    f.write(code)
                r = run([sys.executable, "example.py"], tmp, env)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr, "")
                self.assertIsNone(MESSAGE.search(r.stdout), r.stdout)
                written = sorted(n for n in os.listdir(tmp) if n != "example.py")
                self.assertEqual(written, sorted(files))
                for name, claims in files.items():
                    self.check_file(tmp, name, claims)

    def test_the_window_example_runs_on_an_x_display(self):
        # The same script on a display of its own (Xvfb), the X driver
        # chosen by DISPLAY: no message, and no file written.
        support.need_programs(self, "Xvfb")
        from test_x_display import Xvfb
        code = dict(blocks("python"))["Windows on an X display"]
        x = Xvfb()
        self.addCleanup(x.stop)
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "example.py"), "w", encoding="utf-8") as f:
                f.write(code)
            r = run([sys.executable, "example.py"], tmp, x.env())
            self.assertEqual((r.returncode, r.stderr), (0, ""))
            self.assertIsNone(MESSAGE.search(r.stdout), r.stdout)
            self.assertEqual(os.listdir(tmp), ["example.py"])

    def test_the_first_plot_prints_its_protocol(self):
        # The only example that keeps the end-of-run protocol: it names the
        # file written and counts no warning.
        code = blocks("python")[0][1]
        with tempfile.TemporaryDirectory() as tmp:
            r = support.run_python(code, cwd=tmp)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertRegex(r.stdout, r"Warnings: 0 ")
        self.assertRegex(r.stdout, r"Metafile: first\.pdf ")

    def test_the_c_example_builds_and_runs(self):
        support.need_programs(self, "gcc", *TOOLS)
        library = os.environ["TALVEK_SHARED_LIBRARY"]
        libdir = os.path.dirname(library)
        (_, code), = blocks("c")
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "plot.c"), "w", encoding="utf-8") as f:
                f.write(code)
            # A library of the sanitizer build needs the program linked
            # with the sanitizer runtime; the compiler itself runs without
            # the preloaded runtime of the test environment.
            sanitized = "libasan" in os.environ.get("LD_PRELOAD", "")
            flags = ["-fsanitize=address,undefined"] if sanitized else []
            env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
            c = run(["gcc", "-std=c99", "-Wall", "-Wextra", "-Werror"] + flags +
                    ["-o", "plot", "plot.c",
                     "-I", os.path.join(SOURCE, "include"), "-I", os.path.join(BUILD, "include"),
                     "-L", libdir, "-ltalvek", "-lm", "-Wl,-rpath," + libdir], tmp, env)
            self.assertEqual(c.returncode, 0, c.stderr)
            r = run([os.path.join(tmp, "plot")], tmp,
                    dict(os.environ, SOURCE_DATE_EPOCH="931147500"))
            self.assertEqual((r.returncode, r.stderr), (0, ""))
            self.assertIsNone(MESSAGE.search(r.stdout), r.stdout)
            self.assertEqual(sorted(os.listdir(tmp)), ["from_c.pdf", "plot", "plot.c"])
            self.check_pdf(tmp, "from_c.pdf", {})


if __name__ == "__main__":
    unittest.main()
