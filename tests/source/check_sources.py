#!/usr/bin/env python3
"""Checks two rules of the source tree and names every file and line that
breaks one.

1. Only an output format's own files and the device table branch on device
   codes. A format's files are the files of src/formats/ that define a
   DeviceOps table, with their companions (pdf.cpp with pdf_document.cpp);
   the device table is src/draw/devices.cpp. Everywhere else the device
   code `ndev` may only be handed to the device-table queries (qqdcls,
   qqdops, qqdext, qqdwin), no variable named after a device is compared
   with a number or switched on, and no format's operations table is
   named.

2. The foundation, every file of core/ (context, messages, utilities,
   dates, numerics, sort, memory), includes no header of a higher
   subsystem: only headers of core/ and the public talvek.h, besides the
   standard library. context.h holds one area per subsystem and may include
   the area headers (<subsystem>/<name>_area.h).

Usage: check_sources.py [--src DIR]. Exit status 0 when both rules hold,
1 with one line "file:line: what" per finding otherwise.
"""
import argparse
import pathlib
import re
import sys

DEVICE_QUERIES = ("qqdcls", "qqdops", "qqdext", "qqdwin")
TABLE_FILE = "draw/devices.cpp"
FORMATS = "formats"
FOUNDATION = "core"
AREA_HEADER = re.compile(r"^[a-z0-9]+/[a-z0-9_]+_area\.h$")
OPS_TABLE = re.compile(r"\bconst\s+DeviceOps\s+k\w+Ops\s*=")


def strip_code(text):
    """The text with comments and string and character literals blanked
    out (line breaks kept, so that line numbers stay)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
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
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def format_files(src):
    """Files of the output formats, relative to src."""
    stems = set()
    folder = src / FORMATS
    if not folder.is_dir():
        return set()
    for path in sorted(folder.glob("*.cpp")):
        if OPS_TABLE.search(strip_code(path.read_text(encoding="utf-8", errors="replace"))):
            stems.add(path.stem)
    files = set()
    for path in folder.iterdir():
        for stem in stems:
            if path.stem == stem or path.stem.startswith(stem + "_"):
                files.add(path.relative_to(src).as_posix())
    return files


# A device code read other than as the argument of a device-table query.
NDEV = re.compile(r"\bndev\b")
QUERY_ARG = re.compile(r"\b(?:%s)\s*\(\s*[\w.>\-]*\bndev\s*[,)]" % "|".join(DEVICE_QUERIES))
DECLARATION = re.compile(r"^\s*int32_t\s+ndev\s*;")
# A variable named after a device compared with a number, or switched on.
DEV_NAME = r"\b\w*dev\w*\b"
NUMBER = r"-?\d+\b"
COMPARE = re.compile(
    r"(%s\s*(?:==|!=|<=|>=|<(?!<)|>(?!>))\s*%s)|(%s\s*(?:==|!=|<=|>=|<|>)\s*%s)"
    % (DEV_NAME, NUMBER, NUMBER, DEV_NAME))
SWITCH = re.compile(r"\bswitch\s*\([^)]*\bdev\w*\b")
LIST_MEMBER = re.compile(r"%s\s*,\s*\{" % DEV_NAME)
OPS_NAME = re.compile(r"\bk\w+Ops\b")


def device_branches(src):
    findings = []
    allowed = format_files(src) | {TABLE_FILE}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        if rel in allowed:
            continue
        code = strip_code(path.read_text(encoding="utf-8", errors="replace"))
        for number, line in enumerate(code.split("\n"), 1):
            where = "%s:%d" % (rel, number)
            rest = QUERY_ARG.sub("", line)
            if NDEV.search(rest) and not DECLARATION.match(line):
                findings.append("%s: reads the device code outside the device table" % where)
            if COMPARE.search(line) or SWITCH.search(line) or LIST_MEMBER.search(line):
                findings.append("%s: branches on a device code" % where)
            if OPS_NAME.search(line):
                findings.append("%s: names the operations table of a format" % where)
    return findings


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def foundation_includes(src):
    findings = []
    for path in sorted((src / FOUNDATION).rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").split("\n"), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            header = m.group(1)
            if header.startswith("core/") or header == "talvek.h":
                continue
            if rel == "core/context.h" and AREA_HEADER.match(header):
                continue
            findings.append("%s:%d: foundation file includes %s" % (rel, number, header))
    return findings


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    default_src = pathlib.Path(__file__).resolve().parents[2] / "src"
    parser.add_argument("--src", type=pathlib.Path, default=default_src)
    args = parser.parse_args(argv)
    src = args.src
    if not (src / TABLE_FILE).is_file():
        print("%s: no device table here" % (src / TABLE_FILE))
        return 1
    findings = device_branches(src) + foundation_includes(src)
    for f in findings:
        print(f)
    if not findings:
        print("device codes: only the format files and the device table branch on them; "
              "foundation files include no higher subsystem")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
