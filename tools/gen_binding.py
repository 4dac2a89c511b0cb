#!/usr/bin/python3
"""Generates the method table of the Python module from its data table.

Reads the routine prototypes of include/talvek.h and the rows of
src/binding/methods.tsv, works out for every row what each C parameter of
its routine is (input value, output value, array, text buffer, ...), checks
the row's argument and result formats against that, and writes one C++ file
with

  - a call thunk for every routine of the header whose parameter types the
    binding knows (the thunk unpacks an array of slots into a typed call;
    a parameter of a function-pointer type that the header names with a
    typedef is a script callable, passed as the binding's trampoline),
  - the routine table (name, signature code, thunk),
  - one parameter plan per method and the method table that the generic
    wrapper in src/binding/wrapper.cpp runs,
  - one tiny entry function per method and the interpreter's method table,
    each method with its docstring (text signature, the header's comment,
    arguments, result, lists written back, and with --src the levels from
    the library's level checks), and own_doc, the docstrings of the
    module's own functions (--own, a stub fragment).

With --pyi it also writes the type stubs of the module. Any row that does
not fit its routine stops the build with a message that names the row. Run
by CMake at build time with the interpreter the module is built for:

  gen_binding.py --header include/talvek.h --table src/binding/methods.tsv \
                 --out methods_gen.cpp [--include talvek.h] [--src src] \
                 [--own src/binding/own_functions.pyi] [--pyi talvek.pyi]
"""

import argparse
import ast
import glob
import keyword
import os
import re
import sys
import textwrap

# C parameter types the binding can pass, and their one-letter codes.
PARAM_CODES = {
    "int": "i",
    "double": "d",
    "const char*": "s",
    "char*": "t",
    "int*": "I",
    "const int*": "J",
    "double*": "D",
    "const double*": "E",
    "FILE*": "F",
    "const void*": "b",
    "const unsigned char*": "b",
    # The user data of a widget callback: a script object that the binding
    # keeps with the callable; the library receives none.
    "void*": "o",
}
RETURN_CODES = {
    "void": "v",
    "int": "i",
    "double": "d",
    "float": "f",
    "const char*": "s",
    "char*": "S",
    # A stream result reaches the script as 6 (a stream) or 0 (none).
    "FILE*": "u",
}
# How a thunk reads a slot for each parameter code.
SLOT_EXPR = {
    "c": "reinterpret_cast<{type}>(a[{k}].fn)",
    "o": "nullptr",
    "i": "a[{k}].i",
    "d": "a[{k}].d",
    "s": "a[{k}].s",
    "t": "a[{k}].t",
    "I": "a[{k}].pi",
    "J": "a[{k}].pi",
    "D": "a[{k}].pd",
    "E": "a[{k}].pd",
    "F": "a[{k}].fp",
    "b": "static_cast<{type}>(a[{k}].p)",
}
RETURN_STORE = {"v": "", "i": "r->i = ", "d": "r->d = ", "f": "r->f = ", "s": "r->s = ", "S": "r->t = ",
                "u": "r->i = "}
RETURN_SUFFIX = {"u": " ? 6 : 0"}
# The return code the wrapper reads from a routine's signature.
SIGNATURE_RETURN = {"u": "i"}

# The size name of arrays that the row's hook sizes (P[hook]) and its index.
HOOK_SIZE = "hook"
HOOK_DIM = -2  # kDimHook of src/binding/binding.h

FAMILIES = ("plain", "value", "textbuf", "arrays", "arrays-back", "bytes", "callback", "own")
UNITS = ("s#", "i", "d", "s", "O")
MAX_PARAMS = 32

TYPE_WORDS = {"const", "int", "double", "float", "char", "void", "unsigned", "signed", "long", "short",
              "FILE", "struct"}


class TableError(Exception):
    pass


# ---- Header ----------------------------------------------------------------

def normalise_type(text):
    text = re.sub(r"\s+", " ", text.strip())
    text = re.sub(r"\s*\*\s*", "*", text)
    return text


def split_param(text, index):
    """'const double *x' -> ('const double*', 'x'); a nameless type gets p<index>."""
    text = text.strip()
    array = False
    m = re.match(r"^(.*?)\[\s*\]$", text)
    if m:
        text, array = m.group(1).strip(), True
    m = re.match(r"^(.*?)([A-Za-z_]\w*)$", text)
    if m and m.group(1).strip() and m.group(2) not in TYPE_WORDS:
        ctype, name = m.group(1), m.group(2)
    else:
        ctype, name = text, "p%d" % (index + 1)
    ctype = normalise_type(ctype)
    if array:
        ctype += "*"
    return ctype, name


TYPEDEF_FUNCTION = re.compile(r"^typedef .*\(\s*\*\s*([A-Za-z_]\w*)\s*\)\s*\(.*\)$")


def parse_header(path):
    """Routine name -> dict(ret, ret_type, params=[(code, type, name)], reason).

    A parameter whose type is a function-pointer typedef of the header gets
    the code 'c' (a script callable in family `callback`); a function
    pointer written out in the parameter list is not passed."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("#"))
    text = text.replace('extern "C" {', " ").replace('extern "C"', " ")
    routines, callbacks = {}, set()
    for stmt in text.split(";"):
        stmt = re.sub(r"\s+", " ", stmt.replace("{", " ").replace("}", " ")).strip()
        m = TYPEDEF_FUNCTION.match(stmt)
        if m:
            callbacks.add(m.group(1))
            continue
        if not stmt or stmt.startswith("typedef") or stmt.startswith("struct"):
            continue
        m = re.match(r"^(.*?)\b([A-Za-z_]\w*)\s*\((.*)\)$", stmt)
        if not m:
            continue
        ret_type, name, plist = normalise_type(m.group(1)), m.group(2), m.group(3).strip()
        entry = {"ret_type": ret_type, "params": [], "reason": None}
        if ret_type not in RETURN_CODES:
            entry["reason"] = "return type '%s'" % ret_type
        entry["ret"] = RETURN_CODES.get(ret_type, "?")
        if "(" in plist:
            entry["reason"] = "a function-pointer parameter"
        elif plist and plist != "void":
            for k, p in enumerate(plist.split(",")):
                ctype, pname = split_param(p, k)
                code = "c" if ctype in callbacks else PARAM_CODES.get(ctype)
                if code is None and entry["reason"] is None:
                    entry["reason"] = "parameter type '%s'" % ctype
                entry["params"].append((code, ctype, pname))
        if len(entry["params"]) > MAX_PARAMS:
            entry["reason"] = "more than %d parameters" % MAX_PARAMS
        routines[name] = entry
    return routines


# ---- Table -----------------------------------------------------------------

def split_units(fmt):
    if fmt == "-":
        return []
    units, i = [], 0
    while i < len(fmt):
        for u in UNITS:
            if fmt.startswith(u, i):
                units.append(u)
                i += len(u)
                break
        else:
            raise TableError("unknown format unit '%s' in '%s'" % (fmt[i], fmt))
    return units


def parse_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 6 or len(cols) > 7:
                raise TableError("%s:%d: expected 6 or 7 TAB-separated columns, found %d"
                                 % (path, lineno, len(cols)))
            cols += [""] * (7 - len(cols))
            rows.append({"line": lineno, "method": cols[0].strip(), "routine": cols[1].strip(),
                         "args": cols[2].strip(), "result": cols[3].strip(),
                         "family": cols[4].strip(), "lock": cols[5].strip(),
                         "notes": cols[6].split()})
    return rows


def parse_notes(notes, params):
    """Returns per-parameter notes {name: {...}} and the row flags."""
    names = [p[2] for p in params]
    per, flags = {}, set()
    for note in notes:
        if note == "skip:none":
            flags.add("skip_none")
            continue
        if note == "wtext":
            # Texts in and out are in the widget encoding of the calling
            # thread (swgopt "CODI"), not UTF-8.
            flags.add("wtext")
            continue
        m = re.match(r"^(\w+)\[([\w,]+)\]$", note)
        if m:
            per.setdefault(m.group(1), {})["dims"] = m.group(2).split(",")
        else:
            m = re.match(r"^(\w+):(\d+|inout|noguard|work|bytes|hook|text|back=\w+|size=\w+|len=\w+)$", note)
            if not m:
                raise TableError("unknown note '%s'" % note)
            what = m.group(2)
            d = per.setdefault(m.group(1), {})
            if what.isdigit():
                d["bufsize"] = int(what)
            elif what.startswith("back="):
                d["back"] = what[5:]
            elif what.startswith("size="):
                d["sizeparam"] = what[5:]
            elif what.startswith("len="):
                d["lenof"] = what[4:]
            else:
                d[what] = True
    if per.get("return", {}).pop("text", False):
        # The routine's own text value is a text in the character code.
        flags.add("text_return")
        if not per["return"]:
            del per["return"]
    for name in per:
        if name not in names:
            raise TableError("note names '%s', which is no parameter of the routine (%s)"
                             % (name, ", ".join(names) or "none"))
    return per, flags


def plan_row(row, routine):
    """The parameter plan of one row; checks the formats against the routine."""
    params = routine["params"]
    per, flags = parse_notes(row["notes"], params)
    args = split_units(row["args"])
    results = split_units(row["result"])
    ai = ri = 0

    def take_arg(expected, pname):
        nonlocal ai
        if ai >= len(args):
            raise TableError("parameter '%s' needs an argument unit, but the argument format "
                             "'%s' has no more" % (pname, row["args"]))
        unit = args[ai]
        if expected is not None and unit not in expected:
            raise TableError("parameter '%s' needs argument unit %s, the format has '%s'"
                             % (pname, " or ".join(expected), unit))
        ai += 1
        return unit

    def take_result(expected, pname):
        nonlocal ri
        if ri >= len(results) or results[ri] != expected:
            raise TableError("output parameter '%s' needs result unit '%s' at position %d of "
                             "'%s'" % (pname, expected, ri + 1, row["result"]))
        ri += 1

    def next_arg():
        return args[ai] if ai < len(args) else None

    plan = []
    for k, (code, ctype, pname) in enumerate(params):
        note = per.get(pname, {})
        p = {"code": code, "name": pname, "role": None, "unit": "", "result": False,
             "dims": [], "guard": not note.get("noguard", False), "back": "own",
             "bufsize": note.get("bufsize", 0)}
        if code == "i" and note.get("lenof"):
            # The size of a text buffer that the wrapper lends; no argument.
            p["role"] = "kBufLen"
        elif code in ("i", "d"):
            p["role"], p["unit"] = "kIn", take_arg([code], pname)
        elif code == "s":
            unit = take_arg(["s", "s#"], pname)
            p["role"], p["unit"] = ("kBytesIn", "s#") if unit == "s#" else ("kIn", "s")
        elif code == "b":
            p["role"], p["unit"] = "kBytesIn", take_arg(["s#"], pname)
        elif code == "F":
            p["role"], p["unit"] = "kStream", take_arg(["i"], pname)
        elif code == "c":
            # A script callable; the routine gets the trampoline of its type.
            p["role"], p["unit"] = "kCallback", take_arg(["O"], pname)
            p["callback"] = ctype
        elif code == "o":
            # A script object kept with the row's callable (swgcb).
            if row["family"] != "callback":
                raise TableError("user data '%s' needs a 'callback' row" % pname)
            p["role"], p["unit"] = "kUserObject", take_arg(["O"], pname)
        elif code == "t" and note.get("bytes"):
            # A byte result: a buffer of the size of its int parameter,
            # returned as bytes of the length the routine's value gives.
            # A routine without a value fills the whole buffer, which its
            # row's hook sizes (P[hook]).
            sized = per.get(pname, {}).get("dims") == [HOOK_SIZE]
            if routine["ret"] != "i" and not (routine["ret"] == "v" and sized):
                raise TableError("byte result '%s' needs a routine that returns its length as int"
                                 % pname)
            p["role"] = "kBytesOut"
            take_result("s#", pname)
            p["result"] = True
        elif code == "t" and note.get("hook"):
            # A buffer that the row's `before` hook supplies; the script's
            # text in its place is parsed and not used.
            if row["family"] != "own":
                raise TableError("buffer '%s' supplied by a hook needs an 'own' row" % pname)
            p["role"], p["unit"] = "kIn", take_arg(["s"], pname)
        elif code == "t":
            if note.get("sizeparam"):
                # A buffer sized by an int parameter; a script text in its
                # place is parsed and not used.
                p["role"] = "kTextBuf"
                p["sizeparam"] = note["sizeparam"]
                if next_arg() == "s":
                    p["unit"] = take_arg(["s"], pname)
            elif p["bufsize"]:
                p["role"] = "kTextBuf"
            elif next_arg() == "s":
                p["role"], p["unit"] = "kTextCopy", take_arg(["s"], pname)
            else:
                raise TableError("char* parameter '%s' needs a buffer size note ('%s:80') or "
                                 "an 's' argument" % (pname, pname))
            take_result("s", pname)
            p["result"] = True
        elif code in ("J", "E"):
            p["role"], p["unit"] = "kArrayIn", take_arg(["O"], pname)
        elif code in ("I", "D"):
            scalar = "i" if code == "I" else "d"
            if note.get("work"):
                p["role"] = "kWork"
            elif note.get("inout"):
                p["role"], p["unit"] = "kInOut", take_arg([scalar], pname)
                take_result(scalar, pname)
                p["result"] = True
            elif next_arg() == "O":
                p["role"], p["unit"] = "kArrayBack", take_arg(["O"], pname)
            else:
                p["role"] = "kOut"
                take_result(scalar, pname)
                p["result"] = True
        else:
            raise TableError("parameter '%s' has a type the binding cannot pass" % pname)
        if note.get("bufsize") and p["role"] != "kTextBuf":
            raise TableError("buffer size note on '%s', which is no char* output" % pname)
        if note.get("bytes") and p["role"] != "kBytesOut":
            raise TableError("byte result note on '%s', which is no char* parameter" % pname)
        # A text (drawn or stored by the library) in the character code of
        # chacod, not UTF-8: texts in and text buffers out.
        p["text"] = bool(note.get("text"))
        if p["text"] and not ((p["role"] == "kIn" and p["unit"] == "s") or
                              p["role"] in ("kTextBuf", "kTextCopy")):
            raise TableError("text note on '%s', which is no text argument or text result" % pname)
        plan.append(p)

    # Sizes of arrays and byte buffers: named in a note, else the next int.
    index = {p["name"]: k for k, p in enumerate(plan)}
    for p in plan:
        p["bufparam"] = -1
        if p.get("sizeparam"):
            q = index.get(p["sizeparam"])
            if q is None or plan[q]["code"] != "i" or plan[q]["role"] != "kIn":
                raise TableError("size '%s' of text buffer '%s' is no int input parameter"
                                 % (p["sizeparam"], p["name"]))
            p["bufparam"] = q
        if p["role"] == "kBufLen":
            q = index.get(per[p["name"]]["lenof"])
            if q is None or plan[q]["role"] != "kTextBuf" or not plan[q]["bufsize"]:
                raise TableError("'%s:len=' names no text buffer of a fixed size" % p["name"])
            p["bufparam"] = q
    for k, p in enumerate(plan):
        if p["role"] not in ("kArrayIn", "kArrayBack", "kBytesIn", "kBytesOut", "kWork"):
            if per.get(p["name"], {}).get("dims"):
                raise TableError("size note on '%s', which is no array" % p["name"])
            continue
        dims = per.get(p["name"], {}).get("dims")
        if dims is None and p["role"] == "kWork":
            raise TableError("work array '%s' needs its sizes ('%s[n,m]')" % (p["name"], p["name"]))
        if dims is None:
            following = [q["name"] for q in plan[k + 1:] if q["code"] == "i" and q["role"] == "kIn"]
            if not following:
                raise TableError("array '%s' has no int parameter after it to size it; add a "
                                 "note '%s[n]'" % (p["name"], p["name"]))
            dims = following[:1]
        if len(dims) > 3:
            raise TableError("array '%s' has more than three sizes" % p["name"])
        if len(dims) == 3 and p["code"] in ("I", "J"):
            raise TableError("array '%s': cubes are converted as doubles only" % p["name"])
        for d in dims:
            if d == HOOK_SIZE and "hook" not in index:
                # A size that the row's `before` hook computes.
                own_array = row["family"] == "own" and p["role"] in ("kArrayIn", "kArrayBack")
                byte_buffer = row["family"] == "bytes" and p["role"] in ("kBytesIn", "kBytesOut")
                if not (own_array or byte_buffer):
                    raise TableError("size '%s' of '%s' needs an array of an 'own' row, or a byte "
                                     "buffer of a 'bytes' row, whose hook sets it" % (d, p["name"]))
                continue
            if d not in index or plan[index[d]]["code"] != "i" or plan[index[d]]["role"] != "kIn":
                raise TableError("size '%s' of array '%s' is no int input parameter"
                                 % (d, p["name"]))
        p["dims"] = [HOOK_DIM if d == HOOK_SIZE and d not in index else index[d] for d in dims]
        back = per.get(p["name"], {}).get("back")
        if back is not None:
            if p["role"] != "kArrayBack":
                raise TableError("write-back note on '%s', which is not written back" % p["name"])
            if back == "return":
                if routine["ret"] != "i":
                    raise TableError("'%s:back=return' needs a routine that returns int"
                                     % p["name"])
                p["back"] = "return"
            elif back in index and plan[index[back]]["code"] == "I" and \
                    plan[index[back]]["role"] in ("kOut", "kInOut"):
                p["back"] = index[back]
            else:
                raise TableError("write-back count '%s' of '%s' is no int output parameter"
                                 % (back, p["name"]))

    if ai != len(args):
        raise TableError("argument format '%s' has %d units, the routine takes %d"
                         % (row["args"], len(args), ai))
    ret_in_result = False
    if ri < len(results):
        want = {"i": "i", "d": "d", "f": "f", "s": "s", "S": "s", "u": "i"}.get(routine["ret"])
        if ri + 1 != len(results) or results[ri] != want:
            raise TableError("result format '%s' does not end with the routine's value (%s)"
                             % (row["result"], routine["ret_type"]))
        ret_in_result = True
    if "text_return" in flags and not (ret_in_result and results[-1] == "s"):
        raise TableError("'return:text' needs a routine whose text value ends the result")
    if "text_return" in flags and "wtext" in flags:
        raise TableError("a row is either in the widget encoding (wtext) or has texts (P:text)")
    if "wtext" in flags and any(p["text"] for p in plan):
        raise TableError("a row is either in the widget encoding (wtext) or has texts (P:text)")
    return plan, flags, ret_in_result


def arrays_of(roles):
    return roles & {"kArrayIn", "kArrayBack"}


def check_family(row, plan, ret_in_result, ret=None):
    roles = {p["role"] for p in plan}
    fam = row["family"]
    has_result = ret_in_result or any(p["result"] for p in plan)
    if fam not in FAMILIES:
        raise TableError("unknown family '%s'" % fam)
    callables = [p for p in plan if p["role"] == "kCallback"]
    if fam == "callback" and (len(callables) != 1 or has_result or arrays_of(roles)):
        raise TableError("family 'callback' takes one callable, no arrays, and returns None")
    if callables and fam != "callback":
        raise TableError("a callable parameter needs family 'callback'")
    if "kStream" in roles and fam != "own":
        raise TableError("a FILE* parameter needs family 'own' and a hook")
    arrays = arrays_of(roles)
    if fam == "plain" and (has_result or arrays or "kBytesIn" in roles):
        raise TableError("family 'plain' takes numbers and texts and returns None")
    if fam == "value" and (not has_result or arrays):
        raise TableError("family 'value' returns a result and takes no arrays")
    # A routine may also give back a new text of its own (freed by the
    # wrapper): dwgtxt, itmstr.
    if fam == "textbuf" and not roles & {"kTextBuf", "kTextCopy"} and not (ret_in_result and ret == "S"):
        raise TableError("family 'textbuf' lends a text buffer or returns a new text")
    if fam == "arrays" and (not arrays or "kArrayBack" in roles):
        raise TableError("family 'arrays' takes arrays and writes none back")
    if fam == "arrays-back" and "kArrayBack" not in roles:
        raise TableError("family 'arrays-back' writes an array back")
    if fam == "bytes" and not roles & {"kBytesIn", "kBytesOut"}:
        raise TableError("family 'bytes' takes or returns a byte buffer")
    if "kBytesOut" in roles and fam != "bytes":
        raise TableError("a byte result needs family 'bytes'")
    if row["lock"] not in ("release", "keep"):
        raise TableError("lock must be 'release' or 'keep', not '%s'" % row["lock"])


# ---- Documentation ---------------------------------------------------------
#
# Every method gets a docstring that begins with its text signature,
# "name(a, b, /)\n--\n\n" (the interpreter then gives the function a
# __text_signature__ and inspect.signature works), followed by the header's
# comment on its routine, its arguments, what it returns, which lists it
# writes back in place and the levels at which the routine runs. The levels
# are read from the library's own level checks in its sources
# (scan_levels), so they follow the code. The same facts, typed, make the
# stub file talvek.pyi.

# A script callable in place of a callback parameter of each type: its stub
# type and what its result does (the arguments it receives are the
# parameters of the header's typedef, values in place of pointers).
CALLBACKS = {
    "TlvProjectionFunc": ("Callable[[float, float], Any]",
                          "returns [x, y], the position in plot units"),
    "TlvPieFunc": ("Callable[[int, float, float, int, int, float, int, int, int, int], Any]",
                   "may return a list of the seven values nrad .. iann, which replace them"),
    "TlvWindowFunc": ("Callable[[int, int, int, int, int], Any]", "its result is not used"),
    "TlvSurfaceFunc": ("Callable[[float, float], float | None]",
                       "returns z (anything but a number leaves a gap)"),
    "TlvParamFunc": ("Callable[[float, float, int], float | None]",
                     "returns the coordinate (anything but a number leaves the cells out)"),
    "TlvWidgetFunc": ("Callable[[int], Any]", "its result is not used"),
    "TlvWidgetDataFunc": ("Callable[[int, Any], Any]", "its result is not used"),
    "TlvWidgetFunc2": ("Callable[[int, int, int], Any]", "its result is not used"),
    "TlvWidgetFunc3": ("Callable[[int, int], Any]", "its result is not used"),
}

# Arguments whose meaning a row's hook (hooks.cpp) gives: per method, the
# text for each such parameter (the header's names), and "" for a sentence
# on the method.
_LEGEND_BUFFER = "str, not used (the binding keeps the legend buffer of legini)"
HOOK_NOTES = {
    "legini": {"cbuf": _LEGEND_BUFFER,
               "": "The binding makes the legend buffer of nlin lines of nmaxln characters "
                   "that legend, leglin, nxlegn, nylegn and piegrf use."},
    "legend": {"cbuf": _LEGEND_BUFFER},
    "leglin": {"cbuf": _LEGEND_BUFFER},
    "nxlegn": {"cbuf": _LEGEND_BUFFER},
    "nylegn": {"cbuf": _LEGEND_BUFFER},
    "piegrf": {"cbuf": _LEGEND_BUFFER + "; with nlin not 0 its lines label the segments"},
    "spline": {"xs": "list of at least npts + 1 floats (npts of splmod, 200 by default), "
                     "written back in place: the first count items",
               "ys": "list like xs, written back in place"},
    "splmod": {"": "The output lists of spline follow npts when it is at least 5."},
    "tlvini": {"": "Applies every quick-plot variable set with setvar to the new plot."},
    "metafl": {"": "After it the quick plots keep the chosen output instead of a screen."},
    "imgmod": {"": "After \"RGB\" the pixel methods take and give three bytes per pixel."},
    "unit": {"stream": "int, 0 switches messages off, any other value sends them to the "
                       "console (standard output)"},
    "zbftri": {p: "sequence of 3 %s (the corners)" % t for p, t in
               (("xray", "floats"), ("yray", "floats"), ("zray", "floats"), ("iray", "ints"))},
    "tria3d": {p: "sequence of 3 floats (the corners)" for p in ("x", "y", "z")},
    "trifll": {p: "sequence of 3 floats (the corners)" for p in ("x", "y")},
    "wpixls": {"data": "bytes of nw * nh pixels, one byte each (three after imgmod(\"RGB\"))"},
    "wpxrow": {"data": "bytes of n pixels, one byte each (three after imgmod(\"RGB\"))"},
    "rpixls": {"": "The pixels come back as bytes, one per pixel (three after imgmod(\"RGB\")); "
                   "empty outside image mode or for a block larger than the picture."},
    "rpxrow": {"": "The pixels come back as bytes, one per pixel (three after imgmod(\"RGB\")); "
                   "empty outside image mode or for a row longer than the picture."},
    "wgimg": {"data": "bytes of nw * nh pixels of three bytes (R, G, B), rows from the top"},
    "wgpimg": {"data": "bytes of nw * nh pixels of three bytes (R, G, B), rows from the top"},
    "wgpopb": {"data": "bytes of nw * nh pixels of three bytes (R, G, B), rows from the top"},
    "wgappb": {"data": "bytes of nw * nh pixels of three bytes (R, G, B), rows from the top"},
}

# The meaning of the levels in the docstrings; NO_LEVELS where the sources
# were not scanned (the docstrings then have no levels line).
NO_LEVELS = object()
LEVEL_TEXT = {
    (0, 0): "0 (outside a plot)",
    (0, 1): "0-1 (no axis system open)",
    (0, 3): "0-3 (any)",
    (1, 1): "1 (a plot, no axis system open)",
    (1, 3): "1-3 (inside a plot)",
    (2, 2): "2 (inside a 2-D axis system)",
    (2, 3): "2-3 (inside an axis system)",
    (3, 3): "3 (inside an axis system of graf3 or graf3d)",
    # The parameter routines: their setting takes effect at any level, but
    # tlvini restores the defaults of all of them.
    "param": "1-3 (a call before tlvini gives warning 3, and tlvini resets the setting)",
    "param kept": "1-3 (a call before tlvini gives warning 3, and the setting holds for the plot)",
    None: "0-3 (any)",
}

# The setting routines whose setting tlvini does not reset (the defaults
# routines of src/session/defaults.cpp leave their fields alone).
KEPT_BY_TLVINI = {"tiforg", "tifwin", "pagwin"}

STUB_HEAD = '''\
"""Type stubs of the extension module talvek, the scientific plotting library.

Generated by tools/gen_binding.py from include/talvek.h,
src/binding/methods.tsv and src/binding/own_functions.pyi; do not edit.

Every function takes positional arguments only. Sequences of numbers may be
lists, tuples, array.array objects or numpy arrays; lists that a function
writes back into must accept item assignment. Levels tell where a routine
may be called: 0 no plot, 1 a plot is open (tlvini), 2 a 2-D axis system,
3 an axis system of graf3 or graf3d; elsewhere it gives warning 3 and does
nothing (a setting routine of levels 1-3 called before tlvini gives warning
3 too, and tlvini resets the setting). The user guide is docs/guide.md in
the source tree.
"""

from collections.abc import Callable, MutableSequence, Sequence
from typing import Any

from _typeshed import ReadableBuffer
import numpy.typing as _npt

__version__: str

# Numbers in, one after the other (ints are taken as floats).
_Floats = Sequence[float] | _npt.NDArray[Any]
_Ints = Sequence[int] | _npt.NDArray[Any]
# Matrices and cubes: nested sequences, or all values in one flat sequence.
_FloatMatrix = Sequence[Sequence[float]] | Sequence[float] | _npt.NDArray[Any]
_IntMatrix = Sequence[Sequence[int]] | Sequence[int] | _npt.NDArray[Any]
_FloatCube = Sequence[Sequence[Sequence[float]]] | Sequence[float] | _npt.NDArray[Any]
# Lists that the function writes its results back into.
_FloatList = MutableSequence[float] | _npt.NDArray[Any]
_IntList = MutableSequence[int] | _npt.NDArray[Any]
_FloatMatrixList = MutableSequence[MutableSequence[float]] | MutableSequence[float] | _npt.NDArray[Any]
_IntMatrixList = MutableSequence[MutableSequence[int]] | MutableSequence[int] | _npt.NDArray[Any]
# Byte arguments: a bytes-like object, or a text (its UTF-8 bytes).
_Bytes = ReadableBuffer | str
'''


def python_name(name):
    """A C parameter name as a Python parameter name (keywords get a '_')."""
    return name + "_" if keyword.iskeyword(name) else name


def comment_text(lines):
    """The text of a comment's lines: a section heading ("---- Title ---",
    possibly over two lines) is dropped, the rest joined into one paragraph."""
    lines = [re.sub(r"^\s*\*?\s?", "", line).strip() for line in lines]
    if lines and lines[0].startswith("---"):
        end = next((k for k, line in enumerate(lines) if re.search(r"-{3,}$", line)), 0)
        lines = lines[end + 1:]
    return " ".join(line for line in lines if line)


def comment_columns(lines):
    """(column, text) of each line of a comment (its first line still with
    the opening "/*", the closing one removed); a leading " * " counts as
    blanks. A section heading ("---- Title ---", possibly over two lines)
    is dropped, and so are empty lines."""
    out = []
    for k, line in enumerate(lines):
        line = line.replace("\t", "    ")
        if k == 0:
            line = line.replace("/*", "  ", 1).replace("//", "  ", 1)
        line = re.sub(r"^(\s*)\*(?!/)", lambda m: m.group(1) + " ", line)
        text = line.strip()
        out.append((len(line) - len(line.lstrip()), text))
    texts = [t for _, t in out]
    if texts and texts[0].startswith("---"):
        end = next((k for k, t in enumerate(texts) if re.search(r"-{3,}$", t)), 0)
        out = out[end + 1:]
    return [(c, t) for c, t in out if t]


ENTRY = re.compile(r"^([A-Za-z_]\w*(?:, [A-Za-z_]\w*)*):(?:\s+(.*))?$")


def parse_comment(lines, params):
    """A comment's (column, text) lines as dict(text=the description,
    entries=[(names, text)], returns=text or None, warnings=text or None).
    An entry line begins with parameter names of the group (params),
    separated by ", ", or with "Returns" or "Warnings", then ": "; the lines
    indented further than it continue it. The description is the text
    before the first entry."""
    description, entries, current = [], [], None
    for column, text in lines:
        m = ENTRY.match(text)
        names = tuple(m.group(1).split(", ")) if m else ()
        is_entry = m and (names in (("Returns",), ("Warnings",)) or all(n in params for n in names))
        if is_entry and not (current and column > current[0]):
            current = [column, names, [m.group(2) or ""]]
            entries.append(current)
        elif current:
            current[2].append(text)
        else:
            description.append(text)
    out = {"text": " ".join(description), "entries": [], "returns": None, "warnings": None}
    for _, names, parts in entries:
        text = " ".join(p for p in parts if p)
        if names == ("Returns",):
            out["returns"] = text
        elif names == ("Warnings",):
            out["warnings"] = text
        else:
            out["entries"].append((names, text))
    return out


def header_comments(path):
    """Routine name -> its comment in the header (parse_comment), and
    callback typedef name -> its parameter names. Prototypes that follow
    each other without a blank line share the comment above the first; a
    blank line or a new comment ends the group. Section headings do not
    document anything, the text after them does. Routines without a comment
    are not in the result."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    typedefs, groups = {}, []
    pending = group = None
    i = 0
    while i < len(lines):
        s = lines[i].strip()
        if not s:
            pending = group = None
        elif s.startswith("/*"):
            body = [lines[i]]
            while "*/" not in body[-1] and i + 1 < len(lines):
                i += 1
                body.append(lines[i])
            body[-1] = body[-1][:body[-1].index("*/")] if "*/" in body[-1] else body[-1]
            pending, group = comment_columns(body) or None, None
        elif s.startswith("//"):
            pending, group = comment_columns([lines[i]]) or None, None
        elif s.startswith("#") or s.startswith("extern") or s in ("{", "}"):
            pass
        else:
            stmt = s
            while ";" not in stmt and i + 1 < len(lines):
                i += 1
                stmt += " " + lines[i].strip()
            if pending is not None:
                group, pending = (pending, []), None
                groups.append(group)
            decl = stmt.split(";")[0]
            m = TYPEDEF_FUNCTION.match(re.sub(r"\s+", " ", decl))
            if m:
                plist = re.search(r"\)\s*\((.*)\)$", decl).group(1)
                typedefs[m.group(1)] = [split_param(p, k)[1] for k, p in enumerate(plist.split(","))]
                name, params = m.group(1), typedefs[m.group(1)]
            else:
                m = re.match(r"^.*?\b([A-Za-z_]\w*)\s*\((.*)\)\s*$", decl)
                name = m.group(1) if m else None
                plist = m.group(2).strip() if m else ""
                params = [] if plist in ("", "void") else \
                    [split_param(p, k)[1] for k, p in enumerate(plist.split(","))]
            if name and group:
                group[1].append((name, params))
        i += 1
    docs = {}
    for body, members in groups:
        params = {p for _, ps in members for p in ps}
        parsed = parse_comment(body, params)
        for name, _ in members:
            docs[name] = parsed
    return docs, typedefs


def header_docs(path):
    """Routine name -> the description of its comment in the header (see
    header_comments), and callback typedef name -> its parameter names."""
    docs, typedefs = header_comments(path)
    return {name: d["text"] for name, d in docs.items() if d["text"]}, typedefs


# ---- The level checks in the library's sources ----

def neutralise(text):
    """Comments become blanks and the contents of string and character
    literals too (the quotes stay), lines kept: braces and parentheses can
    then be matched by counting."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or
                                                                       text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
            continue
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
            continue
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[i:j]))
        i = j
    return "".join(out)


NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "do", "else", "case",
                 "decltype", "alignof", "alignas", "static_assert", "defined", "noexcept", "throw",
                 "new", "delete", "operator"}


def closing(text, i, open_, close):
    depth = 0
    for j in range(i, len(text)):
        if text[j] == open_:
            depth += 1
        elif text[j] == close:
            depth -= 1
            if depth == 0:
                return j
    return -1


def function_bodies(text):
    """[(name, is_extern_c, body)] of the function definitions of a
    neutralised source file (nested definitions are part of their body)."""
    out, pos = [], 0
    head = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
    while True:
        m = head.search(text, pos)
        if not m:
            break
        close = closing(text, m.end() - 1, "(", ")")
        if close < 0:
            break
        tail = re.match(r"\s*(?:(?:const|noexcept|override|final)\s*)*\{", text[close + 1:])
        before = text[max(0, m.start() - 200):m.start()]
        if m.group(1) not in NOT_FUNCTIONS and tail and not re.search(r"(=|,|\(|\.|->|return)\s*$", before):
            start = close + 1 + tail.end() - 1
            end = closing(text, start, "{", "}")
            if end < 0:
                break
            decl = re.split(r"[;{}]", before)[-1]
            out.append((m.group(1), bool(re.search(r'\bextern\s*"', decl)), text[start:end + 1]))
            pos = end + 1
        else:
            pos = m.end()
    return out


LEVEL_CHECK = re.compile(r"\bqqlevl\s*\(\s*(\d+)\s*,\s*(\d+)\s*,|\b(qqpctx)\s*\(|(?<![\w.>])([A-Za-z_]\w*)\s*\(")


def scan_levels(src_dir, names):
    """Routine name -> (check, more): the levels its level check allows,
    (lo, hi) of qqlevl, "param" for the check of parameter routines
    (qqpctx) or None without a check; and the further checks in its body
    that some of its arguments meet (a tuple of the same kinds). The check
    is the first one in the routine's body, or, where the body calls a
    function of the sources before any check, the first check of that
    function (helpers shared by several routines), on the routine's own
    file first."""
    by_name = {}
    for path in sorted(glob.glob(os.path.join(src_dir, "**", "*.cpp"), recursive=True)):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = neutralise(f.read())
        for name, extern_c, body in function_bodies(text):
            by_name.setdefault(name, []).append((path, extern_c, body))

    def definition(name, path, public):
        found = by_name.get(name, [])
        for want in ((lambda d: d[1]),) if public else ((lambda d: d[0] == path), (lambda d: True)):
            match = [d for d in found if want(d)]
            if match:
                return match[0]
        return None

    def check(m):
        return (int(m.group(1)), int(m.group(2))) if m.group(1) else "param"

    def check_of(name, path, public, seen):
        d = definition(name, path, public)
        if d is None:
            return None
        for m in LEVEL_CHECK.finditer(d[2]):
            if m.group(1) or m.group(3):
                return check(m)
            callee = m.group(4)
            if callee in NOT_FUNCTIONS or callee in seen or callee not in by_name or len(seen) > 4:
                continue
            found = check_of(callee, d[0], False, seen | {callee})
            if found is not None:
                return found
        return None

    def levels_of(name):
        first = check_of(name, None, True, {name})
        more = []
        for m in LEVEL_CHECK.finditer(definition(name, None, True)[2]):
            if (m.group(1) or m.group(3)) and check(m) != first and check(m) not in more:
                more.append(check(m))
        return first, tuple(more)

    missing = sorted(n for n in names if definition(n, None, True) is None)
    if missing:
        raise TableError("no definition extern \"C\" in %s for: %s" % (src_dir, ", ".join(missing)))
    return {n: levels_of(n) for n in names}


# ---- Docstrings and stub entries of the rows ----

def wrap(text, hang="  ", indent=""):
    """Lines of at most 72 characters; hang indents the lines after the
    first, indent the first."""
    return textwrap.fill(text, width=72, initial_indent=indent, subsequent_indent=hang,
                         break_long_words=False, break_on_hyphens=False)


def plural(words):
    """'sequence of n floats' -> 'sequences of n floats' (first word)."""
    first, _, rest = words.partition(" ")
    if first in ("sequence", "list", "matrix", "cube", "callable"):
        first = {"matrix": "matrices"}.get(first, first + "s")
    return (first + " " + rest).strip()


def describe_row(row, routine, plan, flags, ret_in_result, comment, levels, typedefs):
    """The docstring of a row and its stub def (with the docstring)."""
    method = row["method"]
    notes = HOOK_NOTES.get(method, {})
    comment = comment or {"text": "", "entries": [], "returns": None, "warnings": None}
    # The comment's entry of each C parameter: (its names, its text).
    meaning = {n: (names, text) for names, text in comment["entries"] for n in names}
    wtext = "wtext" in flags
    names = {k: python_name(p["name"]) for k, p in enumerate(plan)}

    def size_names(p):
        return [names[d] if d >= 0 else None for d in p["dims"]]

    args, results = [], []  # (name, text, stub type)
    c_names = {names[k]: p["name"] for k, p in enumerate(plan)}
    sizes_guarded = []
    for k, p in enumerate(plan):
        role, code, name = p["role"], p["code"], names[k]
        kind = "ints" if code in ("I", "J") else "floats"
        dims = size_names(p)
        if role in ("kArrayIn", "kArrayBack", "kBytesIn", "kWork") and p["guard"]:
            sizes_guarded += [d for d in dims if d and d not in sizes_guarded]
        if role == "kBytesOut" and routine["ret"] == "i":
            sizes_guarded.append(("bytes", dims[0] if dims and dims[0] else "the size"))
        if role in ("kArrayIn", "kArrayBack"):
            back = role == "kArrayBack"
            shape = " by ".join(d or "?" for d in dims)
            if len(dims) == 1 and dims[0]:
                text = "%s of %s %s" % ("list" if back else "sequence", dims[0], kind)
            elif len(dims) == 1:
                text = "%s of %s" % ("list" if back else "sequence", kind)
            elif len(dims) == 2:
                text = "matrix of %s %s (nested, or flat row after row)" % (shape, kind)
            else:
                text = "cube of %s %s (nested, or flat)" % (shape, kind)
            if back:
                if p["back"] == "own":
                    text += ", written back in place"
                elif p["back"] == "return":
                    text += ", written back in place: as many items as the result says"
                else:
                    text += ", written back in place: the first %s items" % names[p["back"]]
            stub = {(1, False): "_Floats", (1, True): "_FloatList", (2, False): "_FloatMatrix",
                    (2, True): "_FloatMatrixList", (3, False): "_FloatCube", (3, True): "_FloatList"}
            stub = stub[(len(dims), back)]
            if code in ("I", "J"):
                stub = stub.replace("Float", "Int")
            args.append((name, notes.get(p["name"], text), stub))
        elif role == "kIn" and code == "t":
            args.append((name, notes.get(p["name"], "str, not used"), "str"))
        elif role == "kIn":
            text = {"i": "int", "d": "float", "s": "str"}[p["unit"]]
            if p["text"]:
                text += " (in the character code of chacod)"
            args.append((name, notes.get(p["name"], text), {"i": "int", "d": "float", "s": "str"}[p["unit"]]))
        elif role == "kBytesIn":
            dims = [d for d in size_names(p)]
            text = "bytes" + (" (at least %s)" % dims[0] if len(dims) == 1 and dims[0] else "")
            args.append((name, notes.get(p["name"], text), "_Bytes"))
        elif role == "kCallback":
            stub, result = CALLBACKS.get(p["callback"], ("Callable[..., Any]", ""))
            params = ", ".join(typedefs.get(p["callback"], []))
            text = "callable(%s)%s" % (params, ", " + result if result else "")
            args.append((name, notes.get(p["name"], text), stub))
        elif role == "kUserObject":
            args.append((name, notes.get(p["name"], "any object, passed to the callable"), "Any"))
        elif role == "kInOut":
            t = "int" if code == "I" else "float"
            args.append((name, notes.get(p["name"], t + ", the start value (the new value is returned)"), t))
            results.append((name, t))
        elif role == "kStream":
            args.append((name, notes.get(p["name"], "int"), "int"))
        elif role == "kTextBuf":
            if p["unit"]:
                args.append((name, notes.get(p["name"], "str, not used (the text comes back)"), "str"))
            results.append((name, "str"))
        elif role == "kTextCopy":
            args.append((name, notes.get(p["name"], "str (a changed copy comes back)"), "str"))
            results.append((name, "str"))
        elif role == "kOut":
            results.append((name, "int" if code == "I" else "float"))
        elif role == "kBytesOut":
            results.append((name, "bytes"))
    if ret_in_result:
        unit = split_units(row["result"])[-1]
        rtype = {"i": "int", "d": "float", "f": "float", "s": "str"}[unit]
        if unit == "s" and routine["ret"] in ("s", "S"):
            rtype = "str | None"
        label = "length" if any(p["role"] == "kBytesOut" for p in plan) else "value"
        results.append((label, rtype))

    out = []
    if comment["text"]:
        out += [wrap(comment["text"], ""), ""]
    if row["routine"] != method:
        out += ["Calls the library routine %s." % row["routine"], ""]
    # Arguments: "name: type \u2014 meaning"; consecutive ones that one entry
    # of the comment describes on one line, and so are consecutive ones
    # without an entry that have the same type.
    groups = []  # [names, types, entry or None]
    for name, text, _ in args:
        entry = meaning.get(c_names.get(name, name))
        if groups and groups[-1][2] == entry and (entry or groups[-1][1][-1] == text):
            groups[-1][0].append(name)
            groups[-1][1].append(text)
        else:
            groups.append(([name], [text], entry))
    for grp, types, entry in groups:
        if len(set(types)) == 1:
            line = "%s: %s" % (", ".join(grp), plural(types[0]) if len(grp) > 1 else types[0])
        else:
            line = ", ".join("%s: %s" % nt for nt in zip(grp, types))
        if entry and entry[1]:
            line += " \u2014 " + entry[1]
        out.append(wrap(line))
    if wtext:
        out.append("Texts are in the widget code of swgopt(..., \"CODI\").")
    if "" in notes:
        out.append(wrap(notes[""], ""))
    if routine["ret"] == "u" and ret_in_result:
        out.append("The stream comes back as 6, no stream as 0.")
    if sizes_guarded:
        named = [s for s in sizes_guarded if isinstance(s, str)]
        if named:
            line = "With %s below 1 nothing is converted and the routine is not called" % \
                   (" or ".join(named) if len(named) < 3 else ", ".join(named[:-1]) + " or " + named[-1])
            line += "; the result is then None." if "skip_none" in flags else \
                ("; the results are then zeros." if results else ".")
            out.append(wrap(line, ""))
        for s in sizes_guarded:
            if isinstance(s, tuple):
                out.append(wrap("With %s = 0 the routine runs without a buffer: the bytes are "
                                "empty and the value is what the routine answers without one; "
                                "below 0 it is not called and the result is (b'', 0)." % s[1], ""))
    if not results:
        rtext, rstub = "Returns None.", "None"
    elif len(results) == 1:
        n, t = results[0]
        rtext, rstub = ("Returns %s." % t if n in ("value", "length") else "Returns %s: %s." % (n, t)), t
    else:
        rtext = "Returns (%s): %s." % (", ".join(n for n, _ in results),
                                       ", ".join(t for _, t in results))
        rstub = "tuple[%s]" % ", ".join(t for _, t in results)
    if "skip_none" in flags and results:
        rstub += " | None"
    out.append(wrap(rtext, ""))
    # What the results mean: the comment's entries of the results that are
    # not arguments too, then its "Returns:" text.
    shown = []
    for name, _ in results:
        entry = meaning.get(c_names.get(name, name))
        if entry and entry[1] and entry not in shown and not any(n == name for n, _, _ in args):
            shown.append(entry)
            out.append(wrap("%s: %s" % (", ".join(python_name(n) for n in entry[0]), entry[1]),
                            "    ", "  "))
    if comment["returns"] and results:  # a group's comment may tell of others' results
        out.append(wrap(comment["returns"], "  ", "  "))
    if comment["warnings"]:
        out.append(wrap("Warnings: " + comment["warnings"]))
    if levels is not NO_LEVELS:
        out.append(level_line(levels, row["routine"]))
    body = "\n".join(out)
    signature = "%s(%s)" % (method, ", ".join([n for n, _, _ in args] + (["/"] if args else [])))
    stub_params = ", ".join(["%s: %s" % (n, s) for n, _, s in args] + (["/"] if args else []))
    stub = "def %s(%s) -> %s:\n%s\n" % (method, stub_params, rstub, stub_docstring(body))
    return signature + "\n--\n\n" + body, stub


def stub_docstring(body):
    """The docstring of a stub def, indented for the body of the def."""
    lines = body.replace("\\", "\\\\").replace('"""', '\\"\\"\\"').split("\n")
    return '    """' + "\n".join([lines[0]] + [("    " + line) if line else "" for line in lines[1:]]) + \
        '\n    """'


def level_line(levels, routine=None):
    """The docstring's line of the levels (check, more) of scan_levels for
    a routine."""
    first, more = levels
    if first == "param" and routine in KEPT_BY_TLVINI:
        first = "param kept"

    def span(c):
        if c is None or c in ("param", "param kept"):
            return "0-3" if c is None else "1-3"
        return "%d" % c[0] if c[0] == c[1] else "%d-%d" % c
    text = "Levels: %s" % LEVEL_TEXT.get(first, span(first))
    if more:
        spans = [span(c) for c in more]
        word = "level" if len(spans) == 1 and "-" not in spans[0] else "levels"
        text += "; some arguments need %s %s" % (word, " or ".join(spans))
    return text + "."


# ---- The binding's own functions ----

def parse_own(path, levels):
    """The binding's own functions (the quick plots, setvar, ldimg and the
    helpers for tests), written as a stub fragment: [(name, docstring,
    stub def)]. A docstring line "{levels:routine}" becomes the levels
    line of the library routine."""
    with open(path, encoding="utf-8") as f:
        source = f.read()
    tree = ast.parse(source, path)
    out = []
    for node in tree.body:
        if isinstance(node, ast.Expr) and isinstance(node.value, ast.Constant):
            continue  # the fragment's own docstring
        if not isinstance(node, ast.FunctionDef):
            raise TableError("%s:%d: only function definitions are allowed" % (path, node.lineno))
        doc = ast.get_docstring(node)
        if not doc:
            raise TableError("%s:%d: %s has no docstring" % (path, node.lineno, node.name))

        def fill(m):
            name = m.group(1)
            if name not in levels:
                raise TableError("%s: %s names no routine of the library" % (path, m.group(0)))
            return level_line(levels[name], name)[len("Levels: "):-1]  # the docstring has the rest
        doc = re.sub(r"\{levels:(\w+)\}", fill, doc)
        a = node.args
        names = [p.arg for p in a.posonlyargs]
        if a.args or a.kwonlyargs or a.kwarg:
            raise TableError("%s:%d: %s takes positional arguments only ('/')" % (path, node.lineno, node.name))
        defaults = [None] * (len(names) - len(a.defaults)) + [ast.unparse(d) for d in a.defaults]
        parts = [n if d is None else "%s=%s" % (n, d) for n, d in zip(names, defaults)]
        if names:
            parts.append("/")
        if a.vararg:
            parts.append("*" + a.vararg.arg)
        signature = "%s(%s)" % (node.name, ", ".join(parts))
        if node.returns is None:
            raise TableError("%s:%d: %s has no return type" % (path, node.lineno, node.name))
        stub = "def %s(%s) -> %s:\n%s\n" % (node.name, ast.unparse(node.args), ast.unparse(node.returns),
                                          stub_docstring(doc))
        out.append((node.name, signature + "\n--\n\n" + doc, stub))
    return out


def c_text(text, indent="\n     "):
    """A C string literal of the text (UTF-8), one literal per line of text."""
    lines = text.split("\n")
    parts = []
    for k, line in enumerate(lines):
        enc = []
        for b in (line + ("\n" if k + 1 < len(lines) else "")).encode("utf-8"):
            if b in (0x5C, 0x22):
                enc.append("\\" + chr(b))
            elif b == 0x0A:
                enc.append("\\n")
            elif 32 <= b < 127:
                enc.append(chr(b))
            else:
                enc.append("\\%03o" % b)
        if enc:
            parts.append('"' + "".join(enc) + '"')
    return indent.join(parts) or '""'


# ---- Output ----------------------------------------------------------------

def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def has_hooks(row, plans):
    """Rows of family `own`, and rows whose byte buffer a hook sizes."""
    return row["family"] == "own" or any(HOOK_DIM in p["dims"] for p in plans[row["method"]][0])


def emit(routines, rows, plans, include, docs=None, own_docs=()):
    """The C++ file; docs gives each method's docstring, own_docs the
    (name, docstring) of the binding's own functions (own_doc)."""
    docs = docs or {}
    out = []
    w = out.append
    w("// Generated by tools/gen_binding.py from src/binding/methods.tsv and include/talvek.h.")
    w("// Do not edit: change the table (or the header) and rebuild.")
    w("#include <Python.h>")
    w("")
    w("#include <cstdio>")
    w("#include <cstring>")
    w("")
    w('#include "binding/binding.h"')
    w('#include "%s"' % include)
    w("")
    w("namespace talvek::binding {")
    w("")
    supported = sorted(n for n, r in routines.items() if r["reason"] is None)
    skipped = sorted(n for n, r in routines.items() if r["reason"] is not None)
    if skipped:
        w("// Routines without a thunk (types the binding cannot pass yet):")
        for n in skipped:
            w("//   %s: %s" % (n, routines[n]["reason"]))
        w("")
    w("namespace {")
    w("")
    for n in supported:
        r = routines[n]
        args = ", ".join(SLOT_EXPR[code].format(k=k, type=ctype)
                         for k, (code, ctype, _) in enumerate(r["params"]))
        unused = []
        if not r["params"]:
            unused.append("(void)a;")
        if r["ret"] == "v":
            unused.append("(void)r;")
        w("void t_%s(Slot* a, Slot* r) {%s %s%s(%s)%s; }"
          % (n, (" " + " ".join(unused)) if unused else "", RETURN_STORE[r["ret"]], n, args,
             RETURN_SUFFIX.get(r["ret"], "")))
    w("")
    w("}  // namespace")
    w("")
    w("const RoutineDesc kRoutines[] = {")
    routine_index = {}
    for i, n in enumerate(supported):
        r = routines[n]
        routine_index[n] = i
        code = SIGNATURE_RETURN.get(r["ret"], r["ret"])
        w("    {%s, %s, t_%s}," % (c_string(n), c_string(code + "".join(p[0] for p in r["params"])), n))
    if not supported:
        w("    {nullptr, nullptr, nullptr},")
    w("};")
    w("const int kRoutineCount = %d;" % len(supported))
    w("")
    own = [row for row in rows if has_hooks(row, plans)]
    for row in own:
        w("extern const Hooks hook_%s;" % row["method"])
    if own:
        w("")
    kinds = sorted({p["callback"] for plan, _, _ in plans.values() for p in plan if p.get("callback")})
    for kind in kinds:
        w("extern const CallbackDesc callback_%s;" % kind)
    if kinds:
        w("")
    w("namespace {")
    w("")
    for row in rows:
        plan = plans[row["method"]][0]
        if not plan:
            continue
        w("const ParamDesc p_%s[] = {" % row["method"])
        for p in plan:
            dims = p["dims"] + [-1] * (3 - len(p["dims"]))
            back = {"own": -1, "return": -2}.get(p["back"], p["back"])
            kind = ("&callback_" + p["callback"]) if p.get("callback") else "nullptr"
            w("    {%s, '%s', %s, %d, {%d, %d, %d}, %d, %s, %s, %d, %d, %s, %s, %s},"
              % (p["role"], p["code"], c_string(p["unit"]), len(p["dims"]), dims[0], dims[1],
                 dims[2], back, "true" if p["guard"] else "false",
                 "true" if p["result"] else "false", p["bufsize"], p["bufparam"], kind,
                 "true" if p["text"] else "false", c_string(p["name"])))
        w("};")
    w("")
    w("}  // namespace")
    w("")
    w("const MethodDesc kMethods[] = {")
    for row in rows:
        plan, flags, ret_in_result = plans[row["method"]]
        fam = "kFam" + "".join(part.capitalize() for part in row["family"].split("-"))
        w("    {%s, %s, %s, %s, %s, %s, %s, %s, &kRoutines[%d], %s, %d, %s, %s, %s},"
          % (c_string(row["method"]), c_string(row["args"] if row["args"] != "-" else ""),
             c_string(row["result"] if row["result"] != "-" else ""), c_string(row["family"]), fam,
             "true" if row["lock"] == "release" else "false",
             "true" if "skip_none" in flags else "false",
             "true" if ret_in_result else "false", routine_index[row["routine"]],
             ("p_" + row["method"]) if plan else "nullptr", len(plan),
             ("&hook_" + row["method"]) if has_hooks(row, plans) else "nullptr",
             "true" if "wtext" in flags else "false",
             "true" if "text_return" in flags else "false"))
    if not rows:
        w("    {},")
    w("};")
    w("const int kMethodCount = %d;" % len(rows))
    w("")
    w("namespace {")
    w("")
    for i, row in enumerate(rows):
        w("PyObject* m_%s(PyObject*, PyObject* args) { return call_method(kMethods[%d], args); }"
          % (row["method"], i))
    w("")
    w("}  // namespace")
    w("")
    w("const PyMethodDef kMethodDefs[] = {")
    for row in rows:
        doc = docs.get(row["method"])
        w("    {%s, m_%s, METH_VARARGS,\n     %s}," % (c_string(row["method"]), row["method"],
                                                   c_text(doc) if doc else "nullptr"))
    w("    {nullptr, nullptr, 0, nullptr},")
    w("};")
    w("")
    w("const char* own_doc(const char* name) {")
    for name, doc in own_docs:
        w("  if (std::strcmp(name, %s) == 0)" % c_string(name))
        w("    return %s;" % c_text(doc, "\n           "))
    w("  (void)name;")
    w("  return nullptr;")
    w("}")
    w("")
    w("}  // namespace talvek::binding")
    return "\n".join(out) + "\n"


def generate(header, table, include="talvek.h", src=None, own=None):
    """The C++ file of the method table (see build)."""
    return build(header, table, include, src, own)[0]


def build(header, table, include="talvek.h", src=None, own=None):
    """The C++ file of the method table and the text of the stub file.
    With src (the library's source folder) the docstrings tell the levels
    of each routine; own is the stub fragment of the binding's own
    functions."""
    routines = parse_header(header)
    rows = parse_table(table)
    errors, plans, seen = [], {}, set()
    for row in rows:
        where = "%s:%d (%s)" % (table, row["line"], row["method"] or "?")
        try:
            if not re.match(r"^[a-z_][a-z0-9_]*$", row["method"]):
                raise TableError("method name '%s' is not a lowercase identifier" % row["method"])
            if row["method"] in seen:
                raise TableError("method '%s' occurs twice" % row["method"])
            seen.add(row["method"])
            routine = routines.get(row["routine"])
            if routine is None:
                raise TableError("routine '%s' is not declared in %s" % (row["routine"], header))
            if routine["reason"]:
                raise TableError("routine '%s' has %s, which the binding cannot pass"
                                 % (row["routine"], routine["reason"]))
            plan, flags, ret_in_result = plan_row(row, routine)
            check_family(row, plan, ret_in_result, routine["ret"])
            plans[row["method"]] = (plan, flags, ret_in_result)
        except TableError as e:
            errors.append("%s: %s" % (where, e))
    if errors:
        raise TableError("\n".join(errors))
    rows = sorted(rows, key=lambda r: r["method"])
    comments, typedefs = header_comments(header)
    own_source = ""
    if own:
        with open(own, encoding="utf-8") as f:
            own_source = f.read()
    levels = None
    if src:
        wanted = {row["routine"] for row in rows} | set(re.findall(r"\{levels:(\w+)\}", own_source))
        levels = scan_levels(src, sorted(wanted))
    docs, stubs = {}, {}
    for row in rows:
        plan, flags, ret_in_result = plans[row["method"]]
        routine = routines[row["routine"]]
        docs[row["method"]], stubs[row["method"]] = describe_row(
            row, routine, plan, flags, ret_in_result, comments.get(row["routine"]),
            levels[row["routine"]] if levels is not None else NO_LEVELS, typedefs)
    own_docs = []
    if own:
        for name, doc, stub in parse_own(own, levels or {}):
            if name in stubs:
                raise TableError("%s: %s is also a row of the table" % (own, name))
            own_docs.append((name, doc))
            stubs[name] = stub
    stub_text = STUB_HEAD + "".join("\n\n" + stubs[name] for name in sorted(stubs))
    return emit(routines, rows, plans, include, docs, own_docs), stub_text


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--header", required=True)
    ap.add_argument("--table", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--include", default="talvek.h",
                    help="header that the generated file includes (default talvek.h)")
    ap.add_argument("--src", help="the library's source folder: the docstrings tell the levels "
                                  "of each routine from its level check")
    ap.add_argument("--own", help="stub fragment of the module's own functions (their docstrings)")
    ap.add_argument("--pyi", help="stub file to write")
    opts = ap.parse_args()
    try:
        text, stub = build(opts.header, opts.table, opts.include, opts.src, opts.own)
    except TableError as e:
        sys.stderr.write("gen_binding: %s\n" % e)
        return 1
    write_if_changed(opts.out, text)
    if opts.pyi:
        write_if_changed(opts.pyi, stub)
    return 0


def write_if_changed(path, text):
    """Leaves a file that holds the text as it is (its time too)."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    if os.path.dirname(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
