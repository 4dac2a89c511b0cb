#!/usr/bin/python3
"""Renders the example scripts and a few pages to every file format, for
checking that a change of the code leaves the files written byte for byte.

  tools/compare_outputs.py render MODULE_DIR OUT_DIR
  tools/compare_outputs.py compare BEFORE_DIR AFTER_DIR

render runs every examples/*.py and the pages below with the module found
in MODULE_DIR (build/release/python), with SOURCE_DATE_EPOCH set so that
the dates written into files do not differ; compare lists every file that
differs or is missing, and exits 1 if there is one.
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# metafl keywords of every file format and the ending of their files.
FORMATS = (("PDF", "pdf"), ("SVG", "svg"), ("PS", "ps"), ("POST", "post.ps"), ("EPS", "eps"),
           ("PNG", "png"), ("TIFF", "tif"), ("PPM", "ppm"), ("BMP", "bmp"), ("GIF", "gif"),
           ("CGM", "cgm"), ("HPGL", "plt"), ("WMF", "wmf"), ("EMF", "emf"), ("JAVA", "java"),
           ("IPE", "ipe"), ("VAZA", "vaz"))

PAGES = r'''
import math, sys
import talvek as t
fmt, name = sys.argv[1], sys.argv[2]

def start(suffix):
    t.metafl(fmt)
    t.setfil(name + suffix)
    t.filmod("DELE")
    t.tlvini()
    t.errmod("ALL", "OFF")
    t.pagera()

# Axes with every label placement: orientations, justifications, labels on
# all four sides, shifted and centred labels, logarithmic powers of ten,
# exponents, dates.
start("_axes")
t.hwfont()
t.setgrf("NAME", "NAME", "LABELS", "LABELS")
t.axspos(350, 850)
t.axslen(1000, 500)
t.labels("EXP", "X")
t.labtyp("VERT", "X")
t.labjus("RIGHT", "Y")
t.labpos("SHIFT", "XY")
t.graf(0.0, 10.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5)
t.endgrf()
t.axspos(1750, 850)
t.axslen(1000, 500)
t.labtyp("HORI", "X")
t.labtyp("VERT", "Y")
t.labjus("INWARDS", "X")
t.labpos("TICKS", "XY")
t.axsscl("LOG", "XY")
t.labels("LOG", "XY")
t.graf(0.0, 3.0, 0.0, 1.0, 0.0, 3.0, 0.0, 1.0)
t.endgrf()
t.axspos(350, 1800)
t.axslen(1000, 600)
t.axsscl("LIN", "XY")
t.basdat(1, 1, 2020)
t.labels("DATE", "X")
t.labels("XEXP", "Y")
t.labtyp("VERTDOWN", "X")
t.labjus("OUTWARDS", "XY")
t.labpos("CENTER", "X")
t.graf(0.0, 60.0, 0.0, 10.0, 0.0, 1e5, 0.0, 2e4)
t.endgrf()
t.axspos(1750, 1800)
t.axslen(1000, 600)
t.labels("FLOAT", "XY")
t.labtyp("HORI", "XY")
t.labjus("LEFT", "XY")
t.labpos("TICKS", "XY")
t.labels("FEXP", "X")
t.graf(0.0, 1000.0, 0.0, 250.0, -5.0, 5.0, -5.0, 2.5)
t.endgrf()
t.tlvfin()

# Text in the instruction alphabet: moves, heights, indices, tab stops,
# underlines, colours, widths, slants and symbols.
start("_text")
t.hwfont()
t.smxalf("INST", "{", "}", 1)
t.height(60)
t.messag("A{E}2{R} b{I}k{R} {H0.5}small{HX} {C2}gap", 200, 200)
t.messag("{P1}tab{G1}x {L1}under{V1} {J1}line", 200, 400)
t.messag("{N2}red{NX} {W2}wide{WX} {Z30}slant{ZX} {S5}sym {T100}at", 200, 600)
t.messag("{K}fixed{KX} {Y0.5}spaced{YX} {D0.5}down{U0.5}up{DX} {O1}off{OX} {A2}{F1}.", 200, 800)
t.messag("{M2}abc{MX} {Q} {H-1} {EX}", 200, 1000)
t.tlvfin()

# Lines, a legend, a contour plot and a shaded surface.
start("_plots")
t.hwfont()
t.axspos(400, 1400)
t.axslen(2000, 1000)
t.graf(0.0, 6.0, 0.0, 1.0, -1.0, 1.0, -1.0, 0.5)
xs = [i * 0.1 for i in range(61)]
t.color("RED")
t.curve(xs, [math.sin(x) for x in xs], 61)
t.color("FORE")
t.legini(" " * 80, 2, 40)
t.leglin(" " * 80, "sin", 1)
t.leglin(" " * 80, "cos", 2)
t.legend(" " * 80, 3)
t.endgrf()
n = 21
g = [0.3 * i for i in range(n)]
z = [[math.sin(a) * math.cos(b) for b in g] for a in g]
t.axspos(400, 2700)
t.axslen(1000, 1000)
t.graf(0.0, 6.0, 0.0, 2.0, 0.0, 6.0, 0.0, 2.0)
for k, lev in enumerate((-0.5, 0.0, 0.5)):
    t.contur(g, n, g, n, z, lev)
t.endgrf()
t.axspos(1700, 2700)
t.graf3(0.0, 6.0, 0.0, 2.0, 0.0, 6.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5)
t.shdmod("SMOOTH", "SURFACE")
t.surshd(g, n, g, n, z)
t.endgrf()
t.tlvfin()
'''


def render(module, out):
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, PYTHONPATH=os.path.abspath(module), SOURCE_DATE_EPOCH="1700000000")
    failed = []
    examples = os.path.join(ROOT, "examples")
    for name in sorted(os.listdir(examples)):
        if name.endswith(".py"):
            r = subprocess.run([sys.executable, os.path.join(examples, name)], cwd=out, env=env,
                               capture_output=True, text=True)
            if r.returncode != 0:
                failed.append("%s: %s" % (name, r.stderr.strip()[-300:]))
    pages = os.path.join(out, "pages.py")
    with open(pages, "w") as f:
        f.write(PAGES)
    for fmt, ext in FORMATS:
        name = "page_" + ext.replace(".", "_")
        r = subprocess.run([sys.executable, pages, fmt, name], cwd=out, env=env, capture_output=True,
                           text=True)
        if r.returncode != 0:
            failed.append("%s: %s" % (fmt, r.stderr.strip()[-300:]))
    os.remove(pages)
    for line in failed:
        print("failed:", line)
    print("%d files in %s" % (len(os.listdir(out)), out))
    return 1 if failed else 0


def compare(before, after):
    names = sorted(set(os.listdir(before)) | set(os.listdir(after)))
    bad = 0
    for name in names:
        a, b = os.path.join(before, name), os.path.join(after, name)
        if not os.path.exists(a) or not os.path.exists(b):
            print("only in one:", name)
            bad += 1
            continue
        with open(a, "rb") as fa, open(b, "rb") as fb:
            if fa.read() != fb.read():
                print("differs:", name)
                bad += 1
    print("%d files compared, %d differ" % (len(names), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("render", "compare"):
        sys.exit(__doc__)
    sys.exit(render(sys.argv[2], sys.argv[3]) if sys.argv[1] == "render" else compare(sys.argv[2], sys.argv[3]))
