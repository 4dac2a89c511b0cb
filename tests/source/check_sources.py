#!/usr/bin/env python3
"""Checks two rules of the source tree and names every file and line that
breaks one.

1. Only an output format's own files and the device table branch on device
   codes. A format file is a file of src/formats/ that defines an
   operations table of its own (`const DeviceOps kNameOps = ...`), whatever
   it is called; the device table is src/draw/devices.cpp. Everywhere else
   the device code `ndev` may only be handed to the device-table queries
   (qqdcls, qqdops, qqdext, qqdwin), and a format file hands it to no
   function but these and its own, nor keeps it in a field: so no other
   variable, whatever its name, holds a device code. Besides: no variable named after a device is
   compared with a number or a named constant or switched on (a comparison
   may run over several lines), no device class gives away its code range
   (lo, hi) or has its hatch compared, the device keyword (`cdev`, the
   public getmfl) is compared nowhere, and no format's operations table
   is named.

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
OPS_TABLE = re.compile(r"\b(?:const|constexpr)\s+DeviceOps\s+k\w+Ops\s*=")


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
    """Files of the output formats, relative to src: those of the formats
    folder that define an operations table themselves."""
    folder = src / FORMATS
    if not folder.is_dir():
        return set()
    files = set()
    for path in sorted(folder.glob("*.cpp")):
        if OPS_TABLE.search(strip_code(path.read_text(encoding="utf-8", errors="replace"))):
            files.add(path.relative_to(src).as_posix())
    return files


# A device code read other than as the argument of a device-table query.
NDEV = re.compile(r"\bndev\b")
QUERY_ARG = re.compile(r"\b(?:%s)\s*\(\s*[\w.>\-]*\bndev\s*[,)]" % "|".join(DEVICE_QUERIES))
DECLARATION = re.compile(r"^\s*int32_t\s+ndev\s*;")
# A variable named after a device compared with a number or a named
# constant (kName, NAME), or switched on; the whitespace may break lines.
DEV_NAME = r"\b\w*dev\w*\b"
VALUE = r"(?:-?\d+\b|\bk[A-Z]\w*\b|\b[A-Z][A-Z0-9_]+\b)"
COMPARE = re.compile(
    r"(%s\s*(?:==|!=|<=|>=|<(?![<=])|>(?![>=]))\s*%s)|(%s\s*(?:==|!=|<=|>=|<|>)\s*%s)"
    % (DEV_NAME, VALUE, VALUE, DEV_NAME))
SWITCH = re.compile(r"\bswitch\s*\([^)]*\bdev\w*\b")
LIST_MEMBER = re.compile(r"%s\s*,\s*\{" % DEV_NAME)
OPS_NAME = re.compile(r"\bk\w+Ops\b")
# The fields of a device class that tell its codes, and its hatch spacing
# compared: the class looked up (qqdcls(...)) or a variable bound to one.
CALL_ARGS = r"\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\)"
CLASS_CALL = r"\bqqdcls\s*" + CALL_ARGS
CLASS_VAR = re.compile(r"\b(?:const\s+)?(?:DeviceClass|auto)\s*[&*]?\s*[&*]?\s*(\w+)\s*=\s*&?\s*qqdcls\b")
COMPARE_OP = r"(?:==|!=|<=|>=|<(?![<=])|>(?![>=]))"
# The device keyword compared: by a string comparison, a character of it,
# or an operator.
KEYWORD = r"(?:\bcdev\b|\bgetmfl\s*\(\s*\))"
KEYWORD_USE = [
    re.compile(r"\b\w*cmp\w*\s*\([^;]*?%s" % KEYWORD),
    re.compile(r"(?<!char )%s\s*\[" % KEYWORD),
    re.compile(r"%s\s*%s|%s\s*%s" % (KEYWORD, COMPARE_OP, COMPARE_OP, KEYWORD)),
]
GETMFL = re.compile(r"\bgetmfl\s*\(")
# Definitions of functions (a name, its parameters, then a body).
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "do", "else", "alignof", "decltype",
            "static_assert", "defined", "operator"}
DEFINITION = re.compile(r"\b([A-Za-z_]\w*)\s*" + CALL_ARGS + r"\s*(?:const\s*)?(?:noexcept\s*)?\{")
ASSIGN = re.compile(r"\b(\w+)\s*=(?!=)([^;]*)")
COMPARISON = re.compile(r"==|!=|<=|>=|&&|\|\||\?|(?<![-<])<(?![<=])|(?<![->])>(?![>=])")


def line_of(code, pos):
    return code.count("\n", 0, pos) + 1


def defined_functions(texts):
    names = set()
    for code in texts:
        for m in DEFINITION.finditer(code):
            if m.group(1) not in KEYWORDS:
                names.add(m.group(1))
    return names


def enclosing_call(code, pos):
    """The innermost call whose argument list holds pos: (name, the text of
    that argument), or None outside any call."""
    depth = 0
    i = pos - 1
    while i >= 0:
        c = code[i]
        if c == ")":
            depth += 1
        elif c == "(":
            if depth == 0:
                break
            depth -= 1
        elif c in ";{}" and depth == 0:
            return None
        i -= 1
    if i < 0:
        return None
    m = re.search(r"([A-Za-z_]\w*)\s*$", code[:i])
    if not m or m.group(1) in KEYWORDS:
        return None
    # The argument that holds pos: from the comma or paren before it to the
    # comma or paren after it, at the depth of the call.
    start = i + 1
    depth = 0
    for j in range(i + 1, pos):
        c = code[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            start = j + 1
    end = pos
    depth = 0
    while end < len(code):
        c = code[end]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif c == "," and depth == 0:
            break
        end += 1
    return m.group(1), code[start:end]


def handed_out(code, allowed_calls):
    """Lines of a format file where the device code, or a local variable
    made from it, is handed to a function other than the device-table
    queries and the functions of the format files, or kept in a field of a
    record, which other files may read: (line, what)."""
    tainted = {"ndev"}
    # What a device-table query answers is no device code.
    answers = re.sub(r"\b(?:%s)\s*%s" % ("|".join(DEVICE_QUERIES), CALL_ARGS), "0", code)
    changed = True
    stored = {}
    while changed:
        changed = False
        for m in ASSIGN.finditer(answers):
            name, rhs = m.group(1), m.group(2)
            if name in tainted or COMPARISON.search(rhs):
                continue
            if any(re.search(r"\b%s\b" % re.escape(t), rhs) for t in tainted):
                if re.search(r"(?:\.|->)\s*$", answers[:m.start()]):
                    stored[m.start()] = name
                    continue
                tainted.add(name)
                changed = True
    found = [(line_of(code, pos), "keeps the device code in the field %s" % name)
             for pos, name in sorted(stored.items())]
    pattern = re.compile(r"\b(?:%s)\b" % "|".join(sorted(tainted)))
    for m in pattern.finditer(code):
        call = enclosing_call(code, m.start())
        if not call:
            continue
        name, arg = call
        if name in allowed_calls or COMPARISON.search(arg):
            continue
        found.append((line_of(code, m.start()), "hands the device code to %s outside the format files" % name))
    return sorted(found)


def device_branches(src):
    findings = []
    formats = format_files(src)
    allowed = formats | {TABLE_FILE}
    texts = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        texts[path.relative_to(src).as_posix()] = strip_code(path.read_text(encoding="utf-8", errors="replace"))
    allowed_calls = set(DEVICE_QUERIES) | defined_functions(texts[r] for r in allowed if r in texts)
    for rel, code in texts.items():
        if rel in allowed:
            if rel in formats:
                for number, what in handed_out(code, allowed_calls):
                    findings.append("%s:%d: %s" % (rel, number, what))
            continue
        found = []
        # A query's argument may stand on a line of its own.
        rest_code = QUERY_ARG.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), code)
        for number, (line, rest) in enumerate(zip(code.split("\n"), rest_code.split("\n")), 1):
            if NDEV.search(rest) and not DECLARATION.match(line):
                found.append((number, "reads the device code outside the device table"))
            if OPS_NAME.search(line):
                found.append((number, "names the operations table of a format"))
        # The rest may run over several lines: the whole text is searched.
        for pattern in (COMPARE, SWITCH, LIST_MEMBER):
            for m in pattern.finditer(code):
                found.append((line_of(code, m.start()), "branches on a device code"))
        classes = [CLASS_CALL] + [r"\b%s\b" % re.escape(v) for v in CLASS_VAR.findall(code)]
        for cls in classes:
            for m in re.finditer(r"%s\s*(?:\.|->)\s*(?:lo|hi)\b" % cls, code):
                found.append((line_of(code, m.start()), "reads the code range of a device class"))
            for m in re.finditer(r"%s\s*(?:\.|->)\s*hatch\s*%s" % (cls, COMPARE_OP), code):
                found.append((line_of(code, m.start()), "branches on the hatch of a device class"))
        for m in GETMFL.finditer(code):
            found.append((line_of(code, m.start()), "asks for the device keyword"))
        for pattern in KEYWORD_USE:
            for m in pattern.finditer(code):
                found.append((line_of(code, m.start()), "branches on the device keyword"))
        for number, what in sorted(set(found), key=lambda f: (f[0], ORDER.index(f[1]))):
            findings.append("%s:%d: %s" % (rel, number, what))
    return findings


ORDER = ["reads the device code outside the device table", "branches on a device code",
         "names the operations table of a format", "reads the code range of a device class",
         "branches on the hatch of a device class", "asks for the device keyword",
         "branches on the device keyword"]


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
