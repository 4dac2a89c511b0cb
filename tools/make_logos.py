"""Draws the twelve picture logos of orvlogo with the library itself and
writes them as GIF files into data/orv/.

Each picture has one pixel per plot unit of its box: the NOTE pictures hold
the vector logo and the library's name beside it, the TEXT pictures the
same with a line of text beneath. Run from the repository root with the
built module on PYTHONPATH: /usr/bin/python3 tools/make_logos.py
"""
import os
import sys

import talvek

ROWS = ((100, (100, 40), (100, 58)), (125, (124, 52), (124, 71)),
        (150, (149, 65), (148, 82)), (175, (176, 76), (176, 96)),
        (200, (200, 100), (200, 120)), (300, (300, 130), (300, 170)))


def fit(text, tallest, room):
    """Sets the largest character height up to `tallest` at which the text
    is at most `room` plot units long; returns it."""
    h = max(tallest, 5)
    talvek.height(h)
    while h > 5 and talvek.nlmess(text) > room:
        h -= 1
        talvek.height(h)
    return h


def draw(path, width, height, mark, text):
    talvek.metafl("GIF")
    talvek.setfil(path)
    talvek.filmod("DELE")
    talvek.page(width, height)
    talvek.winsiz(width, height)
    talvek.scrmod("REVERS")
    talvek.sclmod("FULL")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.zukpos(2, 2)
    talvek.zuksiz(mark)
    talvek.oskupl(4)
    talvek.color("FORE")
    name = fit("talvek", mark // 3, width - mark - 12)
    talvek.messag("talvek", mark + 8, (mark - name) // 2)
    if text:
        fit("scientific plots", height - mark - 10, width - 8)
        talvek.messag("scientific plots", 4, mark + 6)
    talvek.tlvfin()


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "orv")
    os.makedirs(out, exist_ok=True)
    for n, note, text in ROWS:
        draw(os.path.join(out, "logo%d.gif" % n), note[0], note[1], note[1] - 4, False)
        mark = note[1] - 4
        draw(os.path.join(out, "logo%dt.gif" % n), text[0], text[1], mark, True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
