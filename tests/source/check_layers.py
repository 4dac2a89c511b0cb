#!/usr/bin/env python3
"""Checks that the folders of src/ form a hierarchy: a folder includes only
headers of folders below it in the layer order, so no two folders include
each other and no cycle runs through several.

The layer order is written once, in docs/ARCHITECTURE.md, as a fenced block
with the info string `layers`: one line per layer, the lowest first, the
folders of a layer separated by blanks, anything after '#' a comment.
Folders of one layer include nothing of each other.

An include is `#include "folder/name.h"` (folder: a folder of src/) or a
path relative to the including file ("name.h", "../folder/name.h"); other
includes (talvek.h, system headers) are not the tree's. The area headers
(<folder>/<name>_area.h) are the parts of the context record and count as
the first folder's of the order, wherever they live: core/context.h
includes them, and they include nothing but that folder and each other.

Usage: check_layers.py [--src DIR] [--order FILE]. Exit status 0 when every
include goes down the order, 1 with one line "file:line: what" per include
that does not (and one line per folder cycle) otherwise.
"""
import argparse
import os
import pathlib
import re
import sys

SUFFIXES = (".cpp", ".h", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
AREA_HEADER = re.compile(r"^[a-z0-9_]+/[a-z0-9_]+_area\.h$")
BLOCK = re.compile(r"^```layers[ \t]*\n(.*?)^```", re.M | re.S)


def strip_comments(text):
    """The text with comments blanked out (line breaks kept); string
    literals stay, since include paths are strings."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text[i] in "\"'":
            q = text[i]
            j = i + 1
            while j < n and text[j] != q and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(text[i:j])
            i = j
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_order(path):
    """The layers from the `layers` block of the file: a list of lists of
    folder names, lowest first. Raises ValueError when there is no block or
    a folder is named twice."""
    text = pathlib.Path(path).read_text(encoding="utf-8")
    m = BLOCK.search(text)
    if not m:
        raise ValueError("%s: no ```layers block with the layer order" % path)
    layers, seen = [], set()
    for line in m.group(1).split("\n"):
        names = line.split("#", 1)[0].split()
        if not names:
            continue
        for name in names:
            if name in seen:
                raise ValueError("%s: folder %s is named twice in the layer order" % (path, name))
            seen.add(name)
        layers.append(names)
    if not layers:
        raise ValueError("%s: the ```layers block names no folder" % path)
    return layers


def source_folders(src):
    """Folders of src that hold sources."""
    return sorted(p.name for p in src.iterdir()
                  if p.is_dir() and any(f.suffix in SUFFIXES for f in p.rglob("*") if f.is_file()))


def included_file(src, folders, rel, header):
    """The tree file (relative to src, POSIX form) that an include names,
    or None when the include is not the tree's."""
    first = header.split("/", 1)[0]
    if "/" in header and first in folders:
        return header
    here = os.path.normpath(os.path.join(os.path.dirname(rel), header))
    if here.startswith("..") or os.path.isabs(here):
        return None
    if (src / here).is_file():
        return pathlib.PurePath(here).as_posix()
    return None


def owner(rel, lowest):
    """The folder a file counts as: its own, the lowest for an area header."""
    return lowest if AREA_HEADER.match(rel) else rel.split("/", 1)[0]


def cycles(edges):
    """Folder cycles of the include graph: its strongly connected parts of
    more than one folder, each as a sorted list."""
    index, low, stack, on, found = {}, {}, [], set(), []
    nodes = sorted({a for a, _ in edges} | {b for _, b in edges})
    succ = {a: sorted({b for x, b in edges if x == a}) for a in nodes}

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in succ[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in nodes:
        if v not in index:
            visit(v)
    return sorted(found)


def check(src, layers):
    """Lines "file:line: what" for every include that does not go down the
    order, every folder the order misses or names in vain, and every folder
    cycle; empty when the tree is a hierarchy."""
    findings = []
    folders = source_folders(src)
    rank = {name: i for i, layer in enumerate(layers) for name in layer}
    lowest = layers[0][0]
    for name in folders:
        if name not in rank:
            findings.append("%s/: folder is not in the layer order" % name)
    for name in sorted(rank):
        if name not in folders:
            findings.append("%s/: folder of the layer order does not exist" % name)
    edges = set()
    for path in sorted(src.rglob("*")):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        if "/" not in rel:
            continue
        here = owner(rel, lowest)
        code = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
        for number, line in enumerate(code.split("\n"), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = included_file(src, folders, rel, m.group(1))
            if target is None:
                continue
            there = owner(target, lowest)
            if there == here:
                continue
            edges.add((here, there))
            if here not in rank or there not in rank or rank[there] < rank[here]:
                continue
            what = "area header" if AREA_HEADER.match(rel) else here
            findings.append("%s:%d: %s includes %s, which is not below it in the layer order"
                            % (rel, number, what, target))
    for part in cycles(edges):
        findings.append("cycle: %s include each other" % ", ".join(part))
    return findings


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    root = pathlib.Path(__file__).resolve().parents[2]
    parser.add_argument("--src", type=pathlib.Path, default=root / "src")
    parser.add_argument("--order", type=pathlib.Path, default=root / "docs" / "ARCHITECTURE.md")
    args = parser.parse_args(argv)
    try:
        layers = read_order(args.order)
    except (OSError, ValueError) as e:
        print(e)
        return 1
    if not args.src.is_dir():
        print("%s: no source folder" % args.src)
        return 1
    findings = check(args.src, layers)
    for f in findings:
        print(f)
    if not findings:
        print("layers: every include goes down the order %s"
              % " < ".join(" ".join(layer) for layer in layers))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
