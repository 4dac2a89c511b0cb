"""The example scripts of examples/ run in a temporary folder with the
built module, and every file they write passes an independent reader: PDF
through qpdf and pdftoppm, SVG through xmllint, PostScript through
Ghostscript, PNG through pngcheck and Pillow."""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

import support

EXAMPLES = os.path.join(os.environ.get("TALVEK_SOURCE_DIR", ""), "examples")
SCRIPTS = sorted(glob.glob(os.path.join(EXAMPLES, "*.py")))
TOOLS = ("qpdf", "pdftoppm", "xmllint", "gs", "pngcheck")
# Examples that also write their plot as a PNG picture.
PNG_EXAMPLES = ("line_plot",)


def run(argv, cwd):
    return subprocess.run(argv, capture_output=True, text=True, timeout=120, cwd=cwd)


class Examples(unittest.TestCase):
    def test_the_examples(self):
        self.assertEqual([os.path.basename(s) for s in SCRIPTS],
                         ["axis_box_3d.py", "bar_chart.py", "contour_plot.py", "filled_contours.py", "line_plot.py",
                          "log_plot.py", "shaded_surface.py", "surface_mesh.py"])

    def test_every_file_passes_its_reader(self):
        support.need_programs(self, *TOOLS)
        image_module = support.need_module(self, "PIL.Image")
        for path in SCRIPTS:
            name = os.path.splitext(os.path.basename(path))[0]
            with self.subTest(example=name), tempfile.TemporaryDirectory() as tmp:
                r = run([sys.executable, path], tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr, "")
                self.assertNotIn("Warning", r.stdout)
                exts = (".pdf", ".ps", ".svg") + ((".png",) if name in PNG_EXAMPLES else ())
                self.assertEqual(sorted(os.listdir(tmp)), sorted(name + ext for ext in exts))

                pdf = name + ".pdf"
                q = run(["qpdf", "--check", pdf], tmp)
                self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
                p = run(["pdftoppm", "-r", "40", "-png", pdf, "page"], tmp)
                self.assertEqual(p.returncode, 0)
                self.assertEqual(p.stderr, "")
                self.assertTrue(os.path.getsize(os.path.join(tmp, "page-1.png")) > 1000)

                x = run(["xmllint", "--noout", "--nonet", name + ".svg"], tmp)
                self.assertEqual(x.returncode, 0, x.stderr)
                self.assertEqual(x.stderr, "")

                g = run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage",
                         name + ".ps"], tmp)
                self.assertEqual(g.returncode, 0, g.stderr)
                self.assertEqual(g.stdout + g.stderr, "")

                if name in PNG_EXAMPLES:
                    c = run(["pngcheck", "-v", name + ".png"], tmp)
                    self.assertEqual(c.returncode, 0, c.stdout)
                    self.assertIn("No errors detected", c.stdout)
                    with image_module.open(os.path.join(tmp, name + ".png")) as image:
                        rgb = image.convert("RGB")
                    # The whole raster page on a black ground, white axes
                    # and the red curve inside the axis frame.
                    self.assertEqual(rgb.size, (853, 603))
                    self.assertEqual(rgb.getpixel((5, 5)), (0, 0, 0))
                    inner = rgb.crop((150, 120, 700, 510))
                    colours = {c for _, c in inner.getcolors(1 << 20)}
                    self.assertIn((255, 0, 0), colours)
                    self.assertIn((255, 255, 255), colours)

    def test_a_broken_file_is_caught(self):
        # Negative controls: the readers reject a truncated PDF and SVG and
        # a PostScript file with an unknown operator, and pngcheck a
        # truncated PNG.
        support.need_programs(self, *TOOLS)
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(EXAMPLES, "line_plot.py")
            self.assertEqual(run([sys.executable, path], tmp).returncode, 0)
            for name in ("line_plot.pdf", "line_plot.svg", "line_plot.ps", "line_plot.png"):
                with open(os.path.join(tmp, name), "rb") as f:
                    data = f.read()
                if name.endswith(".ps"):
                    data = data.replace(b"showpage", b"nosuchoperator showpage", 1)
                else:
                    data = data[: len(data) // 2]
                with open(os.path.join(tmp, "bad_" + name), "wb") as f:
                    f.write(data)
            self.assertNotEqual(run(["qpdf", "--check", "bad_line_plot.pdf"], tmp).returncode, 0)
            self.assertNotEqual(run(["xmllint", "--noout", "--nonet", "bad_line_plot.svg"], tmp).returncode, 0)
            g = run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage",
                     "bad_line_plot.ps"], tmp)
            self.assertNotEqual(g.returncode, 0)
            self.assertNotEqual(run(["pngcheck", "-v", "bad_line_plot.png"], tmp).returncode, 0)


if __name__ == "__main__":
    unittest.main()
